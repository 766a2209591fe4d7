// The grid model: which lessons a resource's grid holds, how a cell orders and
// counts them, the current line, resizing and the composite markers. The
// week is drawn in time_table_school_fixture.h.
#include "time_table_school_fixture.h"

#include "timetable/time_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TimeTableTest : public ::testing::Test {
protected:
    TTimeTableSchool s;

    // The class texts of a cell's records, in line order.
    static QStringList ClassColumn(const TTimeTable& grid, int d, int h)
    {
        QStringList texts;
        for (const TToupleRecord& r : grid.Cell(d, h)->Records()) texts << r.Txt[rtClas];
        return texts;
    }
};

// Positions occupied (bindings summed over the cells) of each resource's grid:
// the loading test of every type, group lessons shown to their member classes.
TEST_F(TimeTableTest, EachTypeCollectsItsLessons)
{
    struct Case {
        TGreloObject* r;
        int occupied;
    };
    const Case cases[] = {
        {s.an, 4},  {s.bo, 3},  {s.ce, 3},  {s.a, 6},  {s.b, 4},  {s.c, 4},        {s.all, 1},
        {s.ip, 2},  {s.r1, 6},  {s.r2, 5},  {s.ma, 3}, {s.da, 3}, {s.idr, 3},      {s.data.srFirst, 0},
        {s.data.NoPeriod, 0},   {nullptr, 0},
    };
    for (const Case& c : cases) {
        TTimeTable grid(&s.data, c.r);
        EXPECT_EQ(grid.Days(), 5);
        EXPECT_EQ(grid.Hours(), 6);
        EXPECT_EQ(grid.PositionsOccupied(), c.occupied) << (c.r ? qPrintable(c.r->ResName) : "none");
    }
}

TEST_F(TimeTableTest, RulesAndPeriodsShowNothing)
{
    s.team->fRule = s.data.srFirst; // a rule the lesson really has
    for (TGreloObject* r : {static_cast<TGreloObject*>(s.data.srFirst), static_cast<TGreloObject*>(s.data.NoPeriod)}) {
        TTimeTable grid(&s.data, r);
        for (int d = 1; d <= grid.Days(); ++d) {
            EXPECT_EQ(grid.FirstHour(d), -1);
            EXPECT_EQ(grid.PositionsOccupiedDay(d), 0);
        }
        EXPECT_EQ(grid.GetOverlayHintString(1, 2), QString());
    }
}

TEST_F(TimeTableTest, ThreeHourModuleIsRecordedOncePerCell)
{
    // AN teaches both classes of the three-hour binding, which the loading
    // reaches from each of AN's six lessons; each lesson gets one record.
    TTimeTable grid(&s.data, s.an);
    for (int h = 2; h <= 4; ++h) {
        const THour& cell = *grid.Cell(1, h);
        for (TTouple* t : {s.At(s.a, s.an, 1, h), s.At(s.c, s.an, 1, h)}) {
            EXPECT_EQ(std::count_if(cell.Records().begin(), cell.Records().end(),
                                    [t](const TToupleRecord& r) { return r.Touple == t; }),
                      1)
                << "hour " << h;
            EXPECT_TRUE(grid.IsRegistered(t));
        }
    }
    EXPECT_EQ(ClassColumn(grid, 1, 2), QStringList({"7a", "7c"}));
    EXPECT_EQ(grid.GetDifferentBindings(1, 2), 1);
    // The double booking (added first) sorts between the binding's lines by
    // class name and counts as one more binding, not two.
    EXPECT_EQ(ClassColumn(grid, 1, 3), QStringList({"7a", "7b", "7c"}));
    EXPECT_EQ(grid.GetDifferentBindings(1, 3), 2);
    EXPECT_EQ(grid.PositionsOccupiedDay(1), 4);
    EXPECT_EQ(grid.FirstHour(1), 2);
    EXPECT_EQ(grid.LastHour(1), 4);
    EXPECT_EQ(grid.FirstHour(2), -1);
    EXPECT_EQ(grid.LastHour(2), -1);
    EXPECT_FALSE(grid.IsRegistered(s.waiting));

    // In 7a's grid the extra teacher's lesson follows the class's own lesson.
    TTimeTable clas(&s.data, s.a);
    ASSERT_EQ(clas.GetLineCount(1, 3), 2);
    EXPECT_EQ(clas.GetToupleAtLine(1, 3, 0), s.At(s.a, s.an, 1, 3));
    EXPECT_EQ(clas.GetToupleAtLine(1, 3, 1), s.At(s.a, s.bo, 1, 3));
    EXPECT_EQ(clas.GetLineCount(1, 2), 1);
}

TEST_F(TimeTableTest, ClassGridShowsItsTeachingGroups)
{
    TTimeTable grid(&s.data, s.a);
    ASSERT_EQ(grid.GetLineCount(2, 1), 1);
    const TToupleRecord& r = grid.Cell(2, 1)->Record(0);
    EXPECT_EQ(r.Touple, s.allLesson);
    EXPECT_EQ(r.Txt[rtClas], "7ALL");
    EXPECT_EQ(r.Color[rtClas], s.all->Color);
    EXPECT_EQ(r.Txt[rtTeacher], "CE");
    EXPECT_EQ(r.Color[rtTeacher], s.ce->Color);
    // The group beside the class in one binding: two lines, one binding.
    EXPECT_EQ(ClassColumn(grid, 3, 3), QStringList({"7a", "7IP"}));
    EXPECT_EQ(grid.GetDifferentBindings(3, 3), 1);

    // The overlay hint names only the lessons of the class itself.
    EXPECT_EQ(grid.GetOverlayHintString(2, 1), QString());
    EXPECT_EQ(grid.GetOverlayHintString(3, 3), s.At(s.a, s.bo, 3, 3)->ToString());
    EXPECT_EQ(TTimeTable(&s.data, s.all).GetOverlayHintString(2, 1), s.allLesson->ToString());
}

TEST_F(TimeTableTest, OverlayHintListsTheCellsLessonsInDocumentOrder)
{
    TTimeTable grid(&s.data, s.an);
    const QStringList lines = grid.GetOverlayHintString(1, 3).split(QStringLiteral("\r\n"));
    std::vector<TTouple*> expected = {s.At(s.a, s.an, 1, 3), s.At(s.b, s.an, 1, 3), s.At(s.c, s.an, 1, 3)};
    std::sort(expected.begin(), expected.end(), [&](TTouple* x, TTouple* y) {
        return s.data.ToupleList.GetIndexOf(x) < s.data.ToupleList.GetIndexOf(y);
    });
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i], expected[static_cast<size_t>(i)]->ToString());
    for (auto [d, h] : {std::pair{0, 3}, {6, 3}, {1, 0}, {1, 7}}) EXPECT_EQ(grid.GetOverlayHintString(d, h), QString());
}

TEST_F(TimeTableTest, GroupMembersExpandToOneLineEach)
{
    TTimeTable grid(&s.data, s.ce);
    EXPECT_EQ(ClassColumn(grid, 2, 1), QStringList({"7ALL"}));

    grid.SetExpandHoldmedlemmer(true);
    ASSERT_EQ(ClassColumn(grid, 2, 1), QStringList({"7a", "7b", "7c"}));
    for (int line = 0; line < 3; ++line) {
        const TToupleRecord& r = grid.Cell(2, 1)->Record(line);
        EXPECT_EQ(r.Touple, s.allLesson);
        EXPECT_EQ(r.Color[rtClas], (std::array{s.a, s.b, s.c}[static_cast<size_t>(line)]->Color));
        EXPECT_EQ(r.Txt[rtSubject], "IDR");
    }
    EXPECT_EQ(grid.GetDifferentBindings(2, 1), 1);
    EXPECT_EQ(grid.GetLineNumber(2, 1), 0);
    EXPECT_EQ(ClassColumn(grid, 3, 3), QStringList({"7a", "7b"}));
    // A lesson of a class without members keeps its one line.
    EXPECT_EQ(ClassColumn(TTimeTable(&s.data, s.an), 1, 2), QStringList({"7a", "7c"}));
}

TEST_F(TimeTableTest, CurrentLineClampsAndBeeps)
{
    TTimeTable grid(&s.data, s.an);
    const TTouple* lines[] = {s.At(s.a, s.an, 1, 3), s.other, s.At(s.c, s.an, 1, 3)};
    enum Op { Set, Down, Up, First };
    struct Step {
        Op op;
        int value; // the line to set
        int line;  // the line afterwards
        int beeps; // beeps so far
        bool moved;
    };
    const Step steps[] = {
        {Set, 2, 2, 0, false}, {Down, 0, 2, 0, false}, {Set, 7, 2, 1, false}, {Up, 0, 1, 1, true},
        {Up, 0, 0, 1, true},   {Up, 0, 0, 1, false},   {Set, -1, 0, 2, false}, {Down, 0, 1, 2, true},
        {Set, 0, 0, 2, false}, {Set, 1, 1, 2, false},  {First, 0, 0, 2, false},
    };
    int i = 0;
    for (const Step& st : steps) {
        bool moved = false;
        switch (st.op) {
        case Set: grid.SetLineNumber(1, 3, st.value); break;
        case Down: moved = grid.LineDown(1, 3); break;
        case Up: moved = grid.LineUp(1, 3); break;
        case First: grid.FirstLine(1, 3); break;
        }
        EXPECT_EQ(moved, st.moved) << "step " << i;
        EXPECT_EQ(grid.GetLineNumber(1, 3), st.line) << "step " << i;
        EXPECT_EQ(grid.GetTouple(1, 3), lines[st.line]) << "step " << i;
        EXPECT_EQ(s.user.Beeps, st.beeps) << "step " << i;
        ++i;
    }

    // A reload puts the line back on the first record.
    grid.SetLineNumber(1, 3, 2);
    grid.LoadTimeTable();
    EXPECT_EQ(grid.GetLineNumber(1, 3), 0);

    // An empty cell has no lesson and stays on line 0.
    s.user.Forget();
    EXPECT_EQ(grid.GetTouple(5, 6), nullptr);
    grid.SetLineNumber(5, 6, 0);
    EXPECT_EQ(s.user.Beeps, 0);
    grid.SetLineNumber(5, 6, 1);
    EXPECT_EQ(s.user.Beeps, 1);
    EXPECT_EQ(grid.GetLineNumber(5, 6), 0);
    EXPECT_FALSE(grid.LineDown(5, 6));
    EXPECT_FALSE(grid.LineUp(5, 6));

    // Lines outside a cell have no lesson.
    EXPECT_EQ(grid.GetToupleAtLine(1, 3, 1), s.other);
    EXPECT_EQ(grid.GetToupleAtLine(1, 3, 3), nullptr);
    EXPECT_EQ(grid.GetToupleAtLine(1, 3, -1), nullptr);
}

TEST_F(TimeTableTest, ResizingKeepsTheRemainingCells)
{
    TTimeTable grid(&s.data, s.an);
    grid.SetSize(1, 3);
    EXPECT_EQ(grid.Days(), 1);
    EXPECT_EQ(grid.Hours(), 3);
    EXPECT_EQ(grid.GetLineCount(1, 3), 3);
    EXPECT_EQ(grid.GetLineCount(1, 2), 2);
    EXPECT_EQ(grid.Cell(1, 4), nullptr);
    EXPECT_EQ(grid.GetTouple(3, 3), nullptr);
    EXPECT_EQ(grid.PositionsOccupied(), 3);

    grid.SetSize(5, 6);
    EXPECT_EQ(grid.GetLineCount(1, 3), 3);
    EXPECT_EQ(grid.GetLineCount(1, 4), 0);
    EXPECT_EQ(grid.LastHour(1), 3);

    // Loading sizes the grid to the document again.
    grid.SetSize(2, 2);
    grid.LoadTimeTable();
    EXPECT_EQ(grid.Days(), 5);
    EXPECT_EQ(grid.Hours(), 6);
    EXPECT_EQ(grid.LastHour(1), 4);
}

TEST_F(TimeTableTest, WithoutDocumentTheGridIsAnEmptyWeek)
{
    TTimeTable grid;
    EXPECT_EQ(grid.Days(), 5);
    EXPECT_EQ(grid.Hours(), 8);
    EXPECT_EQ(grid.GetName(), QString());
    grid.SetRessource(s.an);
    EXPECT_EQ(grid.PositionsOccupied(), 0);
    EXPECT_EQ(grid.GetName(), "AN");
    grid.LoadHour(1, 3);
    grid.SetData(1);
    EXPECT_EQ(grid.GetTouple(1, 3), nullptr);

    // A document arrives: no resource until one is chosen.
    grid.SetDocument(&s.data);
    EXPECT_EQ(grid.GetRessource(), nullptr);
    EXPECT_EQ(grid.Hours(), 6);
    grid.SetRessource(s.an);
    EXPECT_EQ(grid.PositionsOccupied(), 4);
}

// The markers of the binding on the cell's current line.
TEST_F(TimeTableTest, CompositeMarkers)
{
    struct Case {
        TGreloObject* r;
        int d, h, line;
        bool multiple, hidden;
    };
    const Case cases[] = {
        {s.an, 1, 2, 0, true, false},   // both classes with AN
        {s.an, 1, 3, 0, true, true},    // the extra teacher BO in hour 3
        {s.an, 1, 4, 0, true, false},
        {s.an, 1, 3, 1, false, false},  // the single lesson booked beside it
        {s.a, 1, 2, 0, true, true},     // 7c beside 7a
        {s.a, 2, 1, 0, false, true},    // the group 7ALL
        {s.ce, 2, 1, 0, false, false},
        {s.r1, 1, 2, 0, true, true},    // R2 for 7c
        {s.ma, 1, 2, 0, true, false},
        {s.an, 5, 6, 0, false, false},  // empty cell
    };
    for (const Case& c : cases) {
        TTimeTable grid(&s.data, c.r);
        grid.SetLineNumber(c.d, c.h, c.line);
        EXPECT_EQ(grid.MultipleRessources(c.d, c.h), c.multiple) << qPrintable(c.r->ResName) << " " << c.d << "," << c.h;
        EXPECT_EQ(grid.HiddenRessources(c.d, c.h), c.hidden) << qPrintable(c.r->ResName) << " " << c.d << "," << c.h;
    }
}

TEST_F(TimeTableTest, TeamMarkingWhilePrintingShowsTheTeamsLessons)
{
    TTimeTable grid(&s.data, s.bo);
    EXPECT_EQ(grid.GetLineCount(1, 3), 1);
    EXPECT_EQ(grid.GetLineCount(3, 3), 1);

    // Only while printing.
    grid.SetPrintMode({false, true});
    EXPECT_EQ(grid.GetLineCount(1, 3), 1);

    grid.SetPrintMode({true, true});
    // The extra hour: every lesson of the binding at that offset.
    EXPECT_EQ(ClassColumn(grid, 1, 3), QStringList({"7a", "7a", "7c"}));
    EXPECT_EQ(grid.GetLineCount(1, 2), 0);
    EXPECT_EQ(grid.GetLineCount(1, 4), 0);
    EXPECT_EQ(ClassColumn(grid, 3, 3), QStringList({"7a", "7IP"}));
    EXPECT_EQ(ClassColumn(grid, 3, 4), QStringList({"7a", "7IP"}));

    grid.SetPrintMode({true, false});
    EXPECT_EQ(grid.GetLineCount(1, 3), 1);
}

TEST_F(TimeTableTest, DifferentRessourcesOfACell)
{
    TTimeTable grid(&s.data, s.an);
    TRessourceList classes(false);
    grid.GetDifferentRessources(1, 3, rtClas, classes);
    grid.GetDifferentRessources(1, 3, rtClas, classes);
    EXPECT_EQ(std::vector<TGreloObject*>(classes.begin(), classes.end()),
              (std::vector<TGreloObject*>{s.a, s.b, s.c}));

    TTimeTable clas(&s.data, s.a);
    TRessourceList teachers(false);
    teachers.Add(s.ce);
    clas.GetDifferentRessources(1, 3, rtTeacher, teachers);
    EXPECT_EQ(std::vector<TGreloObject*>(teachers.begin(), teachers.end()),
              (std::vector<TGreloObject*>{s.ce, s.an, s.bo}));
    clas.GetDifferentRessources(5, 6, rtTeacher, teachers);
    EXPECT_EQ(teachers.Count(), 3);
}

TEST_F(TimeTableTest, InvolvedRessources)
{
    TRessourceList teachers(false);
    TTimeTable(&s.data, s.a).GetInvolvedRessources(teachers);
    EXPECT_EQ(std::vector<TGreloObject*>(teachers.begin(), teachers.end()),
              (std::vector<TGreloObject*>{s.an, s.bo, s.ce}));
    TRessourceList classes(false);
    TTimeTable(&s.data, s.bo).GetInvolvedRessources(classes);
    EXPECT_EQ(std::vector<TGreloObject*>(classes.begin(), classes.end()), (std::vector<TGreloObject*>{s.a, s.b}));
}

} // namespace
