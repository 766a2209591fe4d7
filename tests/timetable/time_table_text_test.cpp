// Column texts of a cell line (GetText) in the table options' show order,
// the part-class mark, the print-time texts and the binding-text mode. The
// week is drawn in time_table_school_fixture.h.
#include "time_table_school_fixture.h"

#include "persistence/table_options.h"
#include "timetable/time_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using TTexts = std::array<QString, 6>;

class TimeTableTextTest : public ::testing::Test {
protected:
    TTimeTableSchool s;
    TTableOptions options;

    TTimeTable Grid(TGreloObject* r, TTimeTablePrintMode mode = {})
    {
        TTimeTable grid(&s.data, r);
        grid.SetTableOptions(&options);
        grid.SetPrintMode(mode);
        return grid;
    }
    static TTAnswer Text(const TTimeTable& grid, int d, int h, int line, int wwww = 0)
    {
        TTAnswer answer;
        EXPECT_TRUE(grid.GetText(wwww, d, h, line, answer)) << d << "," << h << " line " << line;
        return answer;
    }
};

// The default show order of each kind of timetable.
TEST_F(TimeTableTextTest, DefaultShowOrderOfEachType)
{
    struct Case {
        TGreloObject* r;
        int d, h, line;
        TTexts txt;
        std::array<TRessourceType, 6> rt;
    };
    const Case cases[] = {
        {s.an, 1, 2, 0, {"7a", "MA", "R1", "", "", ""}, {rtClas, rtSubject, rtRoom, rtRule, rtTeacher, rtPeriod}},
        {s.a, 2, 1, 0, {"CE", "IDR", "-", "", "", ""}, {rtTeacher, rtSubject, rtRoom, rtRule, rtClas, rtPeriod}},
        {s.r1, 1, 3, 1, {"AN", "7b", "DA", "", "", ""}, {rtTeacher, rtClas, rtSubject, rtRule, rtRoom, rtPeriod}},
        {s.da, 3, 3, 0, {"BO", "7a", "R2", "", "", ""}, {rtTeacher, rtClas, rtRoom, rtRule, rtSubject, rtPeriod}},
    };
    for (const Case& c : cases) {
        const TTimeTable grid = Grid(c.r);
        const TTAnswer a = Text(grid, c.d, c.h, c.line);
        EXPECT_EQ(a.Txt, c.txt) << qPrintable(c.r->ResName);
        EXPECT_EQ(a.RT, c.rt) << qPrintable(c.r->ResName);
        EXPECT_EQ(a.Width, (std::array{100, 100, 100, 0, 0, 0})) << qPrintable(c.r->ResName);
        // Every column keeps its resource's colour, shown or not.
        const TTouple* t = grid.GetToupleAtLine(c.d, c.h, c.line);
        for (size_t p = 0; p < 6; ++p) EXPECT_EQ(a.Col[p], t->RessourceOf(c.rt[p])->Color) << p;
    }
}

TEST_F(TimeTableTextTest, ChosenOrderAndPixelWidths)
{
    options.SetShowOrder(rtTeacher, 1, 50, true, rtSubject);
    options.SetShowOrder(rtTeacher, 2, 70, false, rtRoom);
    options.SetShowOrder(rtTeacher, 3, 80, true, rtClas);
    options.SetShowOrder(rtTeacher, 6, 30, true, rtTeacher);
    const TTAnswer a = Text(Grid(s.an), 1, 2, 0, 40);
    EXPECT_EQ(a.Txt, (TTexts{"MA", "", "7a", "", "", "AN"}));
    EXPECT_EQ(a.Width, (std::array{20, 0, 32, 0, 0, 12}));
    EXPECT_EQ(a.RT[0], rtSubject);
    EXPECT_EQ(a.RT[1], rtRoom);
    EXPECT_EQ(a.Col[1], s.r1->Color);
    EXPECT_EQ(a.Col[5], s.an->Color);
}

// A lesson for part of its class marks the first column that has a width.
TEST_F(TimeTableTextTest, PartClassMarksTheFirstColumnWithAWidth)
{
    s.At(s.a, s.an, 1, 2)->fIsPartClas = true;
    struct Case {
        const char* what;
        std::function<void(TTableOptions&)> set;
        TTexts txt;
    };
    const Case cases[] = {
        {"default", [](TTableOptions&) {}, {"*7a", "MA", "R1", "", "", ""}},
        {"class hidden", [](TTableOptions& o) { o.fShowOrderTeacher[0].Show = false; }, {"", "*MA", "R1", "", "", ""}},
        {"class without width", [](TTableOptions& o) { o.SetShowWidth(rtClas, 0); }, {"7a", "*MA", "R1", "", "", ""}},
    };
    for (const Case& c : cases) {
        options = TTableOptions();
        c.set(options);
        EXPECT_EQ(Text(Grid(s.an), 1, 2, 0).Txt, c.txt) << c.what;
    }
    // Only that lesson.
    EXPECT_EQ(Text(Grid(s.an), 1, 2, 1).Txt[0], "7c");
}

TEST_F(TimeTableTextTest, NothingForAnEmptyCellOrALineBeyondIt)
{
    const TTimeTable grid = Grid(s.an);
    for (auto [d, h, line] : {std::tuple{5, 6, 0}, {1, 2, 2}, {1, 2, -1}, {0, 2, 0}, {1, 9, 0}}) {
        TTAnswer a;
        a.Txt[0] = "old";
        a.Width[0] = 5;
        EXPECT_FALSE(grid.GetText(0, d, h, line, a)) << d << "," << h << " line " << line;
        EXPECT_EQ(a.Txt, TTexts{});
        EXPECT_EQ(a.Width, (std::array{0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(TimeTableTextTest, ExpandedMemberInTheClassColumn)
{
    TTimeTable grid = Grid(s.ce);
    grid.SetExpandHoldmedlemmer(true);
    for (int line = 0; line < 3; ++line) {
        const TTAnswer a = Text(grid, 2, 1, line);
        const TClas* member = std::array{s.a, s.b, s.c}[static_cast<size_t>(line)];
        EXPECT_EQ(a.Txt[0], member->ResName);
        EXPECT_EQ(a.Col[0], member->Color);
    }
}

TEST_F(TimeTableTextTest, PrintingLeavesTheNoRessourceEntriesBlank)
{
    EXPECT_EQ(Text(Grid(s.ce), 2, 1, 0).Txt, (TTexts{"7ALL", "IDR", "-", "", "", ""}));
    const TTimeTable printed = Grid(s.ce, {true, false});
    EXPECT_EQ(Text(printed, 2, 1, 0).Txt, (TTexts{"7ALL", "IDR", "", "", "", ""}));
    EXPECT_EQ(Text(printed, 2, 1, 0).Col[2], s.data.NoRoom->Color);
    EXPECT_EQ(printed.Cell(2, 1)->Record(0).Txt[rtPeriod], QString());
}

// Printing with binding texts: a cell whose first line's binding has a text
// shows that text over the width of all shown columns.
TEST_F(TimeTableTextTest, BindingTextWhilePrinting)
{
    s.team->ResMemo = QStringList{"Projekt", "uge 12"};
    options.TextMode = true;
    options.TextModeTeacher = true;
    const std::array<TRessourceType, 6> order{rtClas, rtSubject, rtRoom, rtRule, rtTeacher, rtPeriod};

    const TTimeTable printed = Grid(s.an, {true, false});
    // Every cell of the binding, whatever lines it had.
    EXPECT_EQ(printed.GetLineCount(1, 3), 2);
    EXPECT_EQ(printed.GetLineCount(1, 2), 2);
    EXPECT_EQ(printed.GetLineCount(1, 4), 2);
    s.team->ResMemo = QStringList{"Projekt", "uge 12", "lab"};
    EXPECT_EQ(printed.GetLineCount(1, 2), 3);
    for (int line = 0; line < 4; ++line) {
        const TTAnswer a = Text(printed, 1, 2, line, 40);
        const QString text = line < 3 ? (*s.team->ResMemo)[line] : QString();
        EXPECT_EQ(a.Txt, (TTexts{text, "", "", "", "", ""})) << line;
        EXPECT_EQ(a.Width, (std::array{120, 0, 0, 0, 0, 0})) << line;
        EXPECT_EQ(a.Col, (std::array<TColor, 6>{})) << line;
        EXPECT_EQ(a.RT, order) << line;
    }

    // The first shown of positions 1..5 takes the text; the width counts
    // position 6 too.
    options.fShowOrderTeacher[0].Show = false;
    options.fShowOrderTeacher[5].Show = true;
    TTAnswer a = Text(printed, 1, 2, 1);
    EXPECT_EQ(a.Txt[1], "uge 12");
    EXPECT_EQ(a.Width, (std::array{0, 300, 0, 0, 0, 0}));
    // Nothing when only position 6 is shown.
    for (size_t p = 0; p < 5; ++p) options.fShowOrderTeacher[p].Show = false;
    EXPECT_FALSE(printed.GetText(0, 1, 2, 0, a));
    EXPECT_EQ(a.Txt, TTexts{});
    options = TTableOptions();
    options.TextMode = true;
    options.TextModeTeacher = true;

    // Only while printing, only for the kinds chosen, only with a text.
    EXPECT_EQ(Grid(s.an).GetLineCount(1, 2), 2);
    EXPECT_EQ(Text(Grid(s.an), 1, 2, 0).Txt[0], "7a");
    EXPECT_EQ(Grid(s.a, {true, false}).GetLineCount(1, 3), 2);
    options.TextModeClas = true;
    EXPECT_EQ(Grid(s.a, {true, false}).GetLineCount(1, 3), 3);
    options.TextMode = false;
    EXPECT_EQ(Grid(s.a, {true, false}).GetLineCount(1, 3), 2);
    options.TextMode = true;
    EXPECT_EQ(Grid(s.bo, {true, false}).GetLineCount(3, 3), 1); // its binding has no text
}

} // namespace
