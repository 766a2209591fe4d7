// The resource editor's files and checks without a window.
#include "model/clas.h"
#include "tests/model/fault_recount.h"
#include "model/kodata.h"
#include "model/room.h"
#include "model/rule.h"
#include "tests/model/school_builder_fixture.h"
#include "model/teacher.h"
#include "resources/colour_file.h"
#include "resources/ressource_checks.h"
#include "resources/rule_file.h"

#include <gtest/gtest.h>

namespace {

// Tests the resource editor's files and checks directly on the model, with no window. It covers
// time spans parsed from text, rule files of semicolon-separated lines read into and written from
// the rules, and colour files keyed by kind and initials. It also covers the checks that keep a
// class group or room group from containing itself. TSchoolBuilder gives each test a small
// timetable of chosen days and hours, and TotalsMatchRecount compares the model's kept totals with
// an independent count.
TEST(TimeSpanTest, HoursMinutesAndDecimals)
{
    struct Case {
        const char* text;
        std::optional<double> hours;
    };
    // Empty text is zero hours. A colon gives hours and minutes (0:45 is 0.75) and a comma or a
    // point gives decimals. Minutes of 75, a minus sign, a trailing colon and stray letters all
    // give no value.
    const Case cases[] = {{"", 0.0},          {"7:30", 7.5},        {"7,5", 7.5},         {"7.25", 7.25},
                          {"0:45", 0.75},     {"7:75", std::nullopt}, {"-1", std::nullopt}, {"7:", std::nullopt},
                          {"abc", std::nullopt}, {"7:3x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseTimeSpan(QString::fromLatin1(c.text)), c.hours) << c.text;
}

TEST(RuleFileTest, AWiderFileFillsTheDaysAndHoursTheTimetableHas)
{
    // Written for 10 days of 9 hours: every value is day * 10 + hour, cut to -2..2.
    QByteArray text = "ScheduleSize;10;9\r\nRule;WIDE;Fra en anden skole\r\n";
    // The values run through -2..2: day 3, hour 4 gives (3 + 4) % 5 - 2 = 0.
    auto value = [](int d, int h) { return (d + h) % 5 - 2; };
    for (int d = 1; d <= 10; ++d) {
        for (int h = 1; h <= 9; ++h) text += QByteArray::number(value(d, h)) + ';';
        text += "\r\n";
    }
    // The timetable has 5 days of 8 hours, smaller than the 10 x 9 the file was written for.
    TSchoolBuilder b(5, 8);
    b.Teacher("AN");
    b.Class("7a");
    b.Reset();
    TKoData& d = b.Data();
    // The rule count before loading, so the load is seen to add exactly one rule.
    const int rules = d.RuleList.Count();
    const TRuleFileLoad r = LoadRuleFileText(d, text, QStringLiteral("wide.trd"));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.RulesCreated, 1);
    ASSERT_EQ(d.RuleList.Count(), rules + 1);
    TRule* wide = nullptr;
    for (TRule* x : d.RuleList)
        if (x->ResName == QStringLiteral("WIDE")) wide = x;
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->ResComment, QStringLiteral("Fra en anden skole"));
    // Only the 5 x 8 cells the timetable has are compared; the file's extra days and hours have no
    // place to go.
    for (int day = 1; day <= 5; ++day)
        for (int h = 1; h <= 8; ++h) ASSERT_EQ(wide->GetBlock(day, h), value(day, h)) << day << "/" << h;
    EXPECT_TRUE(TotalsMatchRecount(d));

    // Written again, the file has the timetable's size and reads back the same.
    const QByteArray saved = RuleFileText(d);
    // Written out, the header carries the timetable's own size, not the size of the file that was
    // read.
    EXPECT_TRUE(saved.startsWith("ScheduleSize;5;8\r\n"));
    const TRuleFileLoad again = LoadRuleFileText(d, saved, QStringLiteral("same.trd"));
    ASSERT_TRUE(again.Ok);
    // Loading again creates no rule, since WIDE is already there, and writing afterwards gives the
    // same bytes.
    EXPECT_EQ(again.RulesCreated, 0);
    EXPECT_EQ(RuleFileText(d), saved);
}

TEST(RuleFileTest, DamagedFilesChangeNothingAndSayWhere)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Each case breaks the format at one point: the header, the line tag, a value's range, too few
    // day lines, or a short value line. The last two cases differ only in a trailing semicolon.
    const Case cases[] = {
        {"", "ScheduleSize expected"},
        {"ScheduleSize;x;8\r\n", "ScheduleSize expected"},
        {"ScheduleSize;1;2\r\nRegel;A;\r\n0;0;\r\n", "Rule expected"},
        {"ScheduleSize;1;2\r\nRule;A;\r\n0;9;\r\n", "Block value out of range"},
        {"ScheduleSize;2;2\r\nRule;A;\r\n0;0;\r\n", "Unexpected end of file"},
        {"ScheduleSize;1;2\r\nRule;A;\r\n0;1;\r\nRule;B;\r\n0;\r\n", "Block value expected"},
        {"ScheduleSize;1;2\r\nRule;A;\r\n0;1;\r\nRule;B;\r\n0\r\n", "Block values expected"},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case, so one failed load cannot affect the next.
        TSchoolBuilder b(5, 8);
        TKoData& d = b.Data();
        const int rules = d.RuleList.Count();
        const TRuleFileLoad r = LoadRuleFileText(d, QByteArray(c.text), QStringLiteral("bad.trd"));
        EXPECT_FALSE(r.Ok) << c.text;
        // The message names the file and the line, and ends with the reason.
        EXPECT_TRUE(r.Error.startsWith(QStringLiteral("Error reading file \"bad.trd\" line "))) << r.Error.toStdString();
        EXPECT_TRUE(r.Error.endsWith(QString::fromLatin1(c.message))) << r.Error.toStdString();
        // No rule is added from a failed file, even where an earlier rule in it, like A, was
        // whole.
        EXPECT_EQ(d.RuleList.Count(), rules) << c.text;
    }
}

TEST(ColourFileTest, ColoursGoByKindAndInitials)
{
    TSchoolBuilder b(5, 8);
    TTeacher* t = b.Teacher("AN");
    // Two resources share the initials AN but differ in kind, so the file has to keep them apart
    // by the T and C tags.
    TClas* c = b.Class("AN"); // the same initials, another kind
    TRoom* r = b.Room("R1");
    t->Color = 255;
    c->Color = 65280;
    r->Color = 0x102030;
    TKoData& d = b.Data();
    const QByteArray text = ColourFileText(d);
    EXPECT_TRUE(text.contains("T;AN;255\r\n"));
    EXPECT_TRUE(text.contains("C;AN;65280\r\n"));
    // Teachers are written before classes.
    EXPECT_TRUE(text.indexOf("T;") < text.indexOf("C;"));
    // The colours are cleared so the load has to put each one back.
    t->Color = c->Color = r->Color = 0;
    // An unknown kind Q and unknown initials NOBODY are passed over without failing the load.
    const TColourFileLoad load = LoadColourFileText(d, text + "Q;AN;7\r\nT;NOBODY;9\r\n", QStringLiteral("c.tcs"));
    ASSERT_TRUE(load.Ok) << load.Error.toStdString();
    EXPECT_EQ(t->Color, 255);
    EXPECT_EQ(c->Color, 65280);
    EXPECT_EQ(r->Color, 0x102030);

    // The first line is sound and the second has a colour that is not a number; the load fails,
    // and the first line's colour is not applied either.
    const TColourFileLoad bad = LoadColourFileText(d, "T;AN;1\r\nR;R1;blue\r\n", QStringLiteral("c.tcs"));
    EXPECT_FALSE(bad.Ok);
    EXPECT_EQ(t->Color, 255) << "a damaged file changes nothing";
}

TEST(GroupCheckTest, AGroupNeverHoldsItself)
{
    TSchoolBuilder b(5, 8);
    TClas* a = b.Class("7a");
    TClas* c = b.Class("7b");
    TClas* g1 = b.Class("G1");
    // G1 holds 7a and 7b, and G2 holds G1.
    g1->fHoldMedlemmer = {a, c};
    TClas* g2 = b.Class("G2");
    g2->fHoldMedlemmer = {g1};
    // Giving G1 the member G2, which already holds G1, would make G1 contain itself through that
    // member.
    EXPECT_TRUE(ClasGroupWouldContainItself(g1, {a, g2})) << "through a member";
    EXPECT_TRUE(ClasGroupWouldContainItself(g1, {g1}));
    // G2 taking G1 and 7b adds no loop, because G1 does not hold G2.
    EXPECT_FALSE(ClasGroupWouldContainItself(g2, {g1, c}));

    TRoom* r1 = b.Room("R1");
    TRoom* r2 = b.Room("R2");
    TRoom* top = b.Room("TOP");
    // R1 is in R2 and R2 is in TOP, so TOP contains R1 through R2.
    r1->SetGroup(r2);
    r2->SetGroup(top);
    // R1 taking TOP as a member would close the loop.
    EXPECT_TRUE(RoomGroupWouldContainItself(r1, {top})) << "the group above";
    EXPECT_TRUE(RoomGroupWouldContainItself(r1, {r1}));
    EXPECT_FALSE(RoomGroupWouldContainItself(top, {b.Room("R3")}));
}

} // namespace
