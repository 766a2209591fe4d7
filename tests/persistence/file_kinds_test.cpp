/*
 * Checks that file version strings map to file kinds one to one, and that a file built by
 * TKindFileBuilder for each readable kind is read field by field. Kinds are compared by their enum
 * order, so a field that appeared at kind k is expected from k on, and on older kinds takes a
 * default or the setting the caller passed in. One test runs per kind; a separate test fixes how a
 * lesson's rule number maps to built-in and user rules before and after fitKo2013_0.
 */
#include "model/kodata.h"
#include "persistence/timetable_file.h"
#include "persistence/value_reader.h"
#include "kind_file_fixture.h"
#include "school_file_fixture.h"

#include <gtest/gtest.h>

// Only exact strings map: dropping the trailing character or using lower case gives nullopt, while
// "UNKNOWN" is a kind of its own. The loop proves FileVersionString and FileKindOf are inverse for
// every kind.
TEST(FileKindsTest, VersionStringsMapExactly)
{
    EXPECT_EQ(FileKindOf(QStringLiteral("KO2022_0")), fitKo2022_0);
    EXPECT_EQ(FileKindOf(QStringLiteral("KO2002A\"")), fitKo2002);
    EXPECT_EQ(FileKindOf(QStringLiteral("KO97GRL20B3")), fitKo97_2B3);
    EXPECT_EQ(FileKindOf(QStringLiteral("UNKNOWN")), fitUnknown);
    EXPECT_EQ(FileKindOf(QStringLiteral("KO2002A")), std::nullopt);
    EXPECT_EQ(FileKindOf(QStringLiteral("ko2022_0")), std::nullopt);
    for (int i = 0; i < FileIDTypeCount; ++i)
        EXPECT_EQ(FileKindOf(FileVersionString(TFileIDTypes(i))), TFileIDTypes(i)) << i;
}

class OldKindTest : public ::testing::TestWithParam<int> {
protected:
    TFileIDTypes Kind() const { return TFileIDTypes(GetParam()); }
    // Has(k) is true for k itself and every newer kind, because kinds are ordered by age.
    bool Has(TFileIDTypes k) const { return Kind() >= k; }
    // Current settings the file may leave alone.
    static TTimetableExtras Current()
    {
        // The -1, -2 and one-name/two-name settings differ from what the built file holds, so each
        // expectation can tell a field read from the file from one left alone; e.g.
        // PrioritySettingKeepValues[0] reads 200 from fitKo2003A on and stays -2 before.
        TTimetableExtras c;
        for (int i = 0; i < TSchedulingOptions::SlotCount; ++i) {
            c.Options.PrioritySetting[size_t(i)] = -1;
            c.Options.PrioritySettingKeepValues[size_t(i)] = -2;
        }
        c.Labels.SetDayStrings({QStringLiteral("D1")});
        c.Labels.SetHourStrings({QStringLiteral("H1"), QStringLiteral("H2")});
        return c;
    }
};

TEST_P(OldKindTest, ReadsEveryFieldTheKindHolds)
{
    // Current() is passed as the starting extras, so fields the kind does not store keep its
    // values.
    TLoadedTimetable f = ReadTimetable(TKindFileBuilder(Kind()).Build(), Current());
    ASSERT_EQ(f.Kind, Kind());
    const TKoData& d = *f.Data;
    const TTimetableExtras& x = f.Extras;

    // Size: from the header, or from the planning state from kind 20 on.
    EXPECT_EQ(d.Greloperiod(), 6);
    EXPECT_EQ(d.Grelotimer(), 7);

    // Options.
    EXPECT_EQ(x.Options.PrioritySetting[0], 100);
    EXPECT_EQ(x.Options.PrioritySettingKeepValues[0], Has(fitKo2003A) ? 200 : -2);
    EXPECT_EQ(x.Options.RoundsEditValue, 500);
    EXPECT_EQ(x.Options.DeOptimizeTeacherFreePeriodsChecked, Has(fitKo2003A));
    // This flag is stored only by kinds fitKo2005 through fitKo2011_1, so both older and newer
    // kinds read false.
    EXPECT_EQ(x.Options.TeacherFreePeriodPerDayChecked, Kind() >= fitKo2005 && Kind() <= fitKo2011_1);

    // Labels: day names from kind 10 on; hour names never stored, so kept.
    EXPECT_EQ(x.Labels.DayStrings(),
              Has(fitKo99_3A) ? QStringList({"Mandag", "Tirsdag"}) : QStringList({"D1"}));
    // Hour names are never in the file, so every kind keeps Current()'s two names.
    EXPECT_EQ(x.Labels.HourStrings(), QStringList({"H1", "H2"}));
    EXPECT_EQ(x.Labels.BeregnGrelotid, Has(fitKo2015_2));
    EXPECT_EQ(x.Memo, QStringList({QStringLiteral("Skoleårets skema")}));

    // Planning state.
    EXPECT_EQ(d.TotalIterations, Has(fitKo2009_1) ? 6'000'000'000LL : 77);
    EXPECT_EQ(d.BugFixParameter, Has(fitKo2009_1) ? 0.625f : 0.75f);
    EXPECT_EQ(d.InitAntalByt, Has(fitKo2009_1) ? 23 : 0);
    EXPECT_EQ(d.TotalKeep, Has(fitKo2009_1) ? 13 : 0);
    EXPECT_EQ(d.UseMultiLocations, Has(fitKo2013_0));
    EXPECT_EQ(d.fAllowedLocationChanges.GetOrZero(3, 1), Has(fitKo2013_1));
    // The matrix has 7 rows on every kind; only its entry (3,1) depends on the kind.
    EXPECT_EQ(d.fAllowedLocationChanges.Rows(), 7);

    // Resources.
    ASSERT_EQ(d.TeacherList.Count(), 2);
    const TTeacher* t = d.TeacherList[1];
    EXPECT_EQ(t->ResName, "AB");
    EXPECT_EQ(t->ResMemo, QStringList({"memo 1", "memo 2"}));
    EXPECT_EQ(t->Capacity, 2);
    EXPECT_EQ(t->MaxFreePeriods, 3);
    EXPECT_EQ(t->SimpleEarliestFinish, 4);
    EXPECT_EQ(t->ResControlCount, Has(fitKo98_2A) ? 7 : 0);
    EXPECT_EQ(t->MaxLocationChanges, Has(fitKo2013_2) ? 2 : 0);
    EXPECT_EQ(t->OptimalFreePeriodsMaxLessons, Has(fitKo2015_1) ? 2 : 0);
    EXPECT_EQ(t->MaxTimeSpanOfHours, Has(fitKo2017_0) ? 6.5 : 0.0);
    EXPECT_EQ(t->GetLock(1, 2), Has(fitKo2003));
    EXPECT_EQ(t->GetBlock(1, 1), -2);
    // Repairs: a minimum of 0 becomes 1, a maximum of 0 the hours per day.
    EXPECT_EQ(t->fMinLessons(2, 1), 1);
    // 7 matches Grelotimer above.
    EXPECT_EQ(t->fMaxLessons(4, 1), 7);

    ASSERT_EQ(d.ClasList.Count(), 4);
    const TClas* a = d.ClasList[1];
    const TClas* group = d.ClasList[3];
    EXPECT_EQ(a->ResName, "1a");
    EXPECT_EQ(a->ResControlCount, Has(fitKo98_2A) ? 8 : 0);
    EXPECT_EQ(a->fMaxLessons(6, 1), 1) << "a class's maximum of 0 becomes 1";
    EXPECT_EQ(group->fHoldMedlemmer.size(), Has(fitKo2010_1) ? 2u : 0u);
    // MainTeacher resolves to the same TTeacher object as TeacherList[1], not a copy.
    EXPECT_EQ(a->MainTeacher, Has(fitKo2020_1) ? t : nullptr);

    const TSubject* s = d.SubjectList[1];
    EXPECT_EQ(s->fSubjectGroup, 2);
    EXPECT_EQ(s->fHighPriority, !Has(fitKo2006_1)) << "old files take the repetition flag";

    ASSERT_EQ(d.RoomList.Count(), 3);
    const TRoom* hall = d.RoomList[1];
    const TRoom* hall1 = d.RoomList[2];
    EXPECT_EQ(hall1->GetGroup(), hall);
    EXPECT_TRUE(hall->IsGroup);
    EXPECT_EQ(hall1->ResControlCount, Has(fitKo98_2A) ? 9 : 0);
    EXPECT_EQ(hall1->RoomPriority_B, Has(fitKo2021_0));
    // Kinds before fitKo2013_0 store no location, and the room reads 1.
    EXPECT_EQ(hall1->GetLocation(), Has(fitKo2013_0) ? 3 : 1);

    ASSERT_EQ(d.RuleList.Count(), 7);
    EXPECT_EQ(d.RuleList[6]->ResName, "EFTM");
    EXPECT_EQ(d.PeriodList.Count(), Has(fitKo2017_1) ? 2 : 1);

    // Lessons.
    ASSERT_EQ(d.ToupleList.Count(), 2);
    const TTouple* l0 = d.ToupleList[0];
    const TTouple* l1 = d.ToupleList[1];
    EXPECT_EQ(l0->Tag, 0);
    EXPECT_EQ(l0->Teacher(), t);
    EXPECT_EQ(l0->Room(), hall1);
    EXPECT_EQ(l0->Rule(), d.RuleList[6]) << "the user rule, whatever the number of built-in rules";
    // Lesson 1's rule number names a built-in rule, which resolves to the srNotFollowingDays
    // member.
    EXPECT_EQ(l1->Rule(), d.srNotFollowingDays);
    EXPECT_EQ(l0->Period(), Has(fitKo2017_1) ? d.PeriodList[1] : d.NoPeriod);
    EXPECT_EQ(std::make_pair(l0->Day(), l0->Hour()), std::make_pair(2, 3));
    EXPECT_TRUE(l0->Unmovable());
    EXPECT_EQ(l1->Enabled(), !Has(fitKo2006));
    EXPECT_EQ(l0->fIsPartClas, Has(fitKo2012_1));
    // Lessons of older kinds fill fImportedTeacher with the lesson's teacher; from fitKo2015_0 it
    // stays null. fImportedPeriod flips the same way at fitKo2017_1.
    EXPECT_EQ(l0->fImportedTeacher, Has(fitKo2015_0) ? nullptr : t);
    EXPECT_EQ(l0->fImportedClas, a);
    EXPECT_EQ(l0->fImportedPeriod, Has(fitKo2017_1) ? nullptr : d.NoPeriod);

    // Views.
    ASSERT_EQ(x.OverviewColumns.size(), 30u);
    EXPECT_EQ(x.OverviewColumns[0], t);
    EXPECT_EQ(x.OverviewColumns[1], group);
    EXPECT_EQ(x.OverviewColumns[2], hall1);
    EXPECT_EQ(x.OverviewColumns[3], s);
    EXPECT_EQ(x.OverviewColumns[4], nullptr) << "rules are no columns";
    EXPECT_EQ(x.OverviewColumns[5], nullptr) << "no teacher has ID 9";
    // Before fitKo2003B the view is not stored and reads as class type with index -1.
    EXPECT_EQ(x.NormalView.Type, Has(fitKo2003B) ? rtRoom : rtClas);
    EXPECT_EQ(x.NormalView.Index, Has(fitKo2003B) ? 1 : -1);
}

namespace {
// Keeps only letters, digits and underscores of the version string, the characters gtest allows in
// a parameter name; "KO2002A\"" gives "KO2002A".
std::string KindName(int kind)
{
    std::string name;
    for (char c : FileVersionString(TFileIDTypes(kind)).toStdString())
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
    return name;
}
} // namespace

// Range is half-open, so the last kind run is FileIDTypeCount - 1.
INSTANTIATE_TEST_SUITE_P(AllReadableKinds, OldKindTest, ::testing::Range(int(fitKorvela_Dos), FileIDTypeCount),
                         [](const auto& info) { return KindName(info.param); });

TEST(OldKindRuleTest, FiveBuiltInRulesUpToKind2012)
{
    // Rule 5 of an old file is its first user rule; rule 4 stays srNotFollowingDays.
    TKindFileBuilder b(fitKo2012_1);
    // Up to fitKo2012_1 there are five built-in rules, numbered 0 to 4, so 5 is the first user
    // rule, EFTM.
    b.RuleOfLesson0 = 5;
    b.RuleOfLesson1 = 4;
    TLoadedTimetable f = ReadBack(b.Build());
    EXPECT_EQ(f.Data->ToupleList[0]->Rule()->ResName, "EFTM");
    EXPECT_EQ(f.Data->ToupleList[1]->Rule(), f.Data->srNotFollowingDays);
    // From kind 24 on rule 5 is srFollowingDays.
    TKindFileBuilder c(fitKo2013_0);
    // From fitKo2013_0 index 5 is a built-in rule, so the same number now gives srFollowingDays.
    c.RuleOfLesson0 = 5;
    TLoadedTimetable g = ReadBack(c.Build());
    EXPECT_EQ(g.Data->ToupleList[0]->Rule(), g.Data->srFollowingDays);
}
