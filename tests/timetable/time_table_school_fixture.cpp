/*
 * Builds the small placed week that the grid tests share, and compares two grids cell by cell. The
 * constructor colours the resources, creates every binding before any placement, resets the
 * builder and then places four bindings, leaving `waiting` in the list. At finds a placed lesson
 * by class, teacher and position. SameGrid checks the sizes first and then each cell's count,
 * line, binding count and records.
 */
#include "time_table_school_fixture.h"

#include "timetable/time_table.h"

#include <gtest/gtest.h>

TTimeTableSchool::TTimeTableSchool()
{
    data.SetInteraction(&user);
    // Each resource gets its own colour, so a test that reads a column's colour can tell which
    // resource it came from.
    a->Color = 0x0000FF;
    b->Color = 0x00FF00;
    c->Color = 0xFF0000;
    all->Color = 0x808080;
    an->Color = 0x112233;
    r1->Color = 0x445566;
    ma->Color = 0x778899;

    // Made before the team binding, so the cell at Monday 3 gets its lines
    // in the order 7b, 7a, 7c.
    other = school.Binding(1, b, an, r1, da);
    // The second value of each pair is the hour within the joined binding: 0 for the three-hour
    // lessons and 1 for 7a's extra lesson, which therefore lands in the second hour, Monday 3.
    team = school.Join({{school.Binding(3, a, an, r1, ma), 0},
                        {school.Binding(3, c, an, r2, ma), 0},
                        {school.Binding(1, a, bo, r2, ma), 1}});
    allLesson = school.Binding(1, all, ce, nullptr, idr);
    split = school.Join({{school.Binding(2, ip, ce, r1, idr), 0}, {school.Binding(2, a, bo, r2, da), 0}});
    waiting = school.Binding(1, b, bo, r2, ma);

    school.Reset();
    // Starting at Monday 2, the team covers hours 2 to 4, so `other` at Monday 3 books AN and R1 a
    // second time in that cell.
    EXPECT_TRUE(school.Place(team, 1, 2));
    EXPECT_TRUE(school.Place(other, 1, 3));
    EXPECT_TRUE(school.Place(allLesson, 2, 1));
    EXPECT_TRUE(school.Place(split, 3, 3));
}

TTouple* TTimeTableSchool::At(TClas* clas, TTeacher* teacher, int day, int hour)
{
    // The first lesson matching all four fields is returned; when none matches, a non-fatal
    // failure is recorded and nullptr is returned.
    for (TTouple* t : data.ToupleList)
        if (t->Clas() == clas && t->Teacher() == teacher && t->Day() == day && t->Hour() == hour) return t;
    ADD_FAILURE() << "no lesson of " << qPrintable(clas->ResName) << " with " << qPrintable(teacher->ResName)
                  << " at " << day << "," << hour;
    return nullptr;
}

::testing::AssertionResult SameGrid(const TTimeTable& x, const TTimeTable& y)
{
    // With different sizes it fails before reading any cell, so the loops below only index cells
    // that exist in both grids.
    if (x.Days() != y.Days() || x.Hours() != y.Hours())
        return ::testing::AssertionFailure() << "sizes " << x.Days() << "x" << x.Hours() << " and " << y.Days()
                                             << "x" << y.Hours();
    for (int d = 1; d <= x.Days(); ++d)
        for (int h = 1; h <= x.Hours(); ++h) {
            const THour& p = *x.Cell(d, h);
            const THour& q = *y.Cell(d, h);
            bool same = p.Count() == q.Count() && p.Line() == q.Line() &&
                        p.DifferentBindings() == q.DifferentBindings();
            // The record loop runs only after the counts are equal, so Record(i) exists on both
            // sides; it stops at the first difference.
            for (int i = 0; same && i < p.Count(); ++i)
                same = p.Record(i).Touple == q.Record(i).Touple && p.Record(i).Txt == q.Record(i).Txt &&
                       p.Record(i).Color == q.Record(i).Color;
            if (!same)
                return ::testing::AssertionFailure()
                       << qPrintable(x.GetName()) << " differs at day " << d << " hour " << h << ": " << p.Count()
                       << " records, line " << p.Line() << ", " << p.DifferentBindings() << " bindings against "
                       << q.Count() << ", " << q.Line() << ", " << q.DifferentBindings();
        }
    return ::testing::AssertionSuccess();
}
