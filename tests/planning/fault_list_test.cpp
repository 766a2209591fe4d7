// The fault list: its rows add up to the fault totals (and to the independent
// recount) counter by counter, on the sample schools and on random schools
// where every counter moves; the single cases of the list's own rules.
#include "planning/fault_list.h"

#include "tests/model/fault_recount.h"
#include "tests/model/random_school.h"
#include "tests/model/school_builder_fixture.h"
#include "persistence/scheduling_levels.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <map>

namespace {

// Adds up Count per counter across the rows. A counter with no rows has no entry, which the test
// reads as 0.
std::map<int, int> RowSums(const std::vector<TFaultObject>& rows)
{
    std::map<int, int> sums;
    for (const TFaultObject& f : rows) sums[f.Counter] += f.Count;
    return sums;
}

// A named way to build a school; the name becomes the test's name.
struct TSchoolCase {
    const char* name;
    std::function<std::unique_ptr<TKoData>()> make;
};

// A random school, filled and changed by random steps of the views and the planner.
std::unique_ptr<TKoData> SteppedRandomSchool(uint64_t seed)
{
    // The steps take a seed derived from the school's, so each seed gives one fixed school and one
    // fixed series of 400 steps.
    auto data = TRandomSchool(seed).Make();
    data->FillTables();
    TRandomSteps steps(*data, seed + 50);
    for (int i = 0; i < 400; ++i) steps.Step();
    return data;
}

// A sample school whose faults are reset and whose tables are then filled. The sums test compares
// its rows with the totals that follow.
std::unique_ptr<TKoData> FilledSample(TSchoolSize size)
{
    auto data = SampleSchool(size);
    data->ResetFaults();
    data->FillTables();
    return data;
}

class FaultListSumsTest : public ::testing::TestWithParam<TSchoolCase> {};

// The totals must first agree with an independent recount. Then, for each counter, the rows of the
// full list must add up to both; a counter without rows counts as 0.
TEST_P(FaultListSumsTest, RowsOfEveryCounterAddUpToItsTotal)
{
    std::unique_ptr<TKoData> data = GetParam().make();
    ASSERT_TRUE(TotalsMatchRecount(*data));
    const TBugCounters recount = RecountFaults(*data);
    TFaultListRequest all;
    all.Counters = AllFaultCounters();
    const std::vector<TFaultObject> rows = ListFaults(*data, all);
    const std::map<int, int> sums = RowSums(rows);
    for (TBugIndex c : AllFaultCounters()) {
        const auto it = sums.find(c);
        const int sum = it == sums.end() ? 0 : it->second;
        EXPECT_EQ(sum, data->Total[c]) << TBugCounters::Names[size_t(c)];
        EXPECT_EQ(sum, recount[c]) << TBugCounters::Names[size_t(c)];
    }
    // Every row must point at a resource, count at least one fault and lie within the week's days
    // and hours, both counted from 1. It must also carry a description.
    for (const TFaultObject& f : rows) {
        ASSERT_NE(f.Ressource, nullptr);
        EXPECT_GT(f.Count, 0);
        EXPECT_GE(f.DayNumber, 1);
        EXPECT_LE(f.DayNumber, data->Greloperiod());
        EXPECT_GE(f.HourNumber, 1);
        EXPECT_LE(f.HourNumber, data->Grelotimer());
        EXPECT_FALSE(f.Desc.isEmpty());
    }

    // Resource by resource, the rows are the same.
    size_t single = 0;
    // Lists faults one class, teacher and room at a time, with that resource's own counters. Each
    // row must belong to the resource asked for, and together the rows must be as many as in the
    // full list.
    for (TRessourceList* list : {static_cast<TRessourceList*>(&data->ClasList), static_cast<TRessourceList*>(&data->TeacherList),
                                 static_cast<TRessourceList*>(&data->RoomList)})
        for (int i = 0; i < list->Count(); ++i) {
            TFaultListRequest one;
            one.Ressource = list->Item(i);
            one.Counters = FaultCountersOfKind(one.Ressource);
            for (const TFaultObject& f : ListFaults(*data, one)) {
                EXPECT_EQ(f.Ressource, one.Ressource);
                ++single;
            }
        }
    // Only the number of rows is compared, not the rows themselves.
    EXPECT_EQ(single, rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    Schools, FaultListSumsTest,
    ::testing::Values(TSchoolCase{"sampleS", [] { return FilledSample(TSchoolSize::S); }},
                      TSchoolCase{"sampleM", [] { return FilledSample(TSchoolSize::M); }},
                      TSchoolCase{"random1", [] { return SteppedRandomSchool(1); }},
                      TSchoolCase{"random2", [] { return SteppedRandomSchool(2); }},
                      TSchoolCase{"random3", [] { return SteppedRandomSchool(3); }},
                      TSchoolCase{"random4", [] { return SteppedRandomSchool(4); }},
                      TSchoolCase{"random5", [] { return SteppedRandomSchool(5); }},
                      TSchoolCase{"random6", [] { return SteppedRandomSchool(6); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The random schools between them give rows of every counter the list shows,
// so the sums above are tested for every kind of fault.
TEST(FaultListTest, TheRandomSchoolsHaveFaultsOfEveryCounter)
{
    // Summed over the six schools, since one school alone need not cover every counter.
    std::map<int, int> seen;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        auto data = SteppedRandomSchool(seed);
        TFaultListRequest all;
        all.Counters = AllFaultCounters();
        for (const auto& [c, n] : RowSums(ListFaults(*data, all))) seen[c] += n;
    }
    for (TBugIndex c : AllFaultCounters()) EXPECT_GT(seen[c], 0) << TBugCounters::Names[size_t(c)];
}

// One class on a 5 x 8 week; lessons on day 1 at the given hours.
struct TOneClass {
    // Declared first so that b exists when c and t are created from it; member order sets the
    // order of initialisation.
    TSchoolBuilder b;
    TClas* c = b.Class("7a");
    TTeacher* t = b.Teacher("AN");
    TOneClass(std::initializer_list<int> hours, const std::function<void(TOneClass&)>& setup = {})
    {
        // Set before setup so the setup can override them. The lessons are made after setup.
        c->SimpleMustBePresent = false;
        c->SimpleMinLessons = 0;
        c->SimpleLatestStart = 8;
        c->SimpleEarliestFinish = 1;
        if (setup) setup(*this);
        std::vector<TTouple*> lessons;
        // One lesson per requested hour, each binding the class with the teacher. After b.Reset()
        // each lesson must be placed at its hour on day 1.
        for (size_t i = 0; i < hours.size(); ++i) lessons.push_back(b.Binding(1, c, t));
        b.Reset();
        size_t i = 0;
        for (int h : hours) EXPECT_TRUE(b.Place(lessons[i++], 1, h));
    }
    std::vector<TFaultObject> Rows(TBugIndex counter)
    {
        TFaultListRequest r;
        r.Counters = {counter};
        return ListFaults(b.Data(), r);
    }
};

TEST(FaultListTest, FreePeriodsAboveTheAllowanceAreOneRowWithFoundAndAllowed)
{
    // Hours 1, 3, 5 and 7 leave 2, 4 and 6 free. Three against an allowance of 2 is one row, with
    // Found 3, Allowed 2, a count of 1 and no day.
    TOneClass school({1, 3, 5, 7}, [](TOneClass& s) { s.c->MaxFreePeriods = 2; }); // three free periods
    const auto rows = school.Rows(biClasFreePeriod);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Found, "3");
    EXPECT_EQ(rows[0].Allowed, "2");
    EXPECT_EQ(rows[0].Count, 1);
    EXPECT_TRUE(rows[0].Day.isEmpty());
}

TEST(FaultListTest, WithoutFreePeriodsAllowedEachFreePeriodIsARow)
{
    // Without an allowance, each free period of day 1 is its own row, at hours 2, 4 and 6.
    TOneClass school({1, 3, 5, 7});
    const auto rows = school.Rows(biClasFreePeriod);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].DayNumber, 1);
    EXPECT_EQ(rows[0].HourNumber, 2);
    EXPECT_EQ(rows[2].HourNumber, 6);
    for (const TFaultObject& f : rows) EXPECT_EQ(f.Count, 1);
}

TEST(FaultListTest, ATeacherWithFiveFreePeriodsMayHaveOneADay)
{
    // The teacher has three free periods on day 1.
    TOneClass school({1, 3, 6}, [](TOneClass& s) { s.t->MaxFreePeriods = 5; });
    // An allowance of 5 on a 5-day week is one a day. 3 found against 1 allowed gives a count of
    // 2, which also equals the teacher free-period total.
    const auto rows = school.Rows(biTeacherFreePeriodDistribution);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Ressource, school.t);
    EXPECT_EQ(rows[0].Found, "3"); // hours 2, 4 and 5
    EXPECT_EQ(rows[0].Allowed, "1");
    EXPECT_EQ(rows[0].Count, 2);
    EXPECT_EQ(rows[0].Count, school.b->Total.TeacherFreePeriodDistribution);
}

// The sort key pads numbers to five digits, so "9" becomes "00009" and sorts before "00010"; as
// plain text "10" would come first. Column 4 sorts on Found and column 1 on the day.
TEST(FaultListTest, SortingOnFoundPutsNineBeforeTen)
{
    std::vector<TFaultObject> rows(2);
    rows[0].Found = "10";
    rows[1].Found = "9";
    SortFaults(rows, 4);
    EXPECT_EQ(rows[0].Found, "9");
    EXPECT_EQ(FaultSortKey(rows[0], 4).left(5), "00009");
    // Day numbers sort as numbers too, before their names.
    rows[0].DayNumber = 10;
    rows[1].DayNumber = 2;
    SortFaults(rows, 1);
    EXPECT_EQ(rows[0].DayNumber, 2);
}

// Only counters classed hard or kept are returned. The soft one is left out, so no row of it may
// appear.
TEST(FaultListTest, OnlyHardFaultsLeaveOutWhatThePlannerTreatsAsSoft)
{
    auto data = FilledSample(TSchoolSize::S);
    data->ClearClassification();
    data->Classify(biTeacherOccupance, TKoData::lvHard);
    data->Classify(biClasFreePeriod, TKoData::lvKeep, 1000);
    data->Classify(biClasLessonsPerDay, TKoData::lvSoft);
    const std::vector<TBugIndex> hard = HardAndKeptCounters(*data);
    EXPECT_EQ(hard, (std::vector<TBugIndex>{biTeacherOccupance, biClasFreePeriod}));
    TFaultListRequest r;
    r.Counters = hard;
    for (const TFaultObject& f : ListFaults(*data, r)) EXPECT_NE(f.Counter, biClasLessonsPerDay);
}

// Kinds limits the walk to teachers, so every row belongs to a teacher. Progress is called one
// time fewer than there are teachers.
TEST(FaultListTest, KindsLimitTheResourcesWalked)
{
    auto data = FilledSample(TSchoolSize::S);
    TFaultListRequest r;
    r.Counters = AllFaultCounters();
    r.Kinds = fkTeachers;
    int calls = 0;
    r.Progress = [&calls](double) { ++calls; };
    const auto rows = ListFaults(*data, r);
    for (const TFaultObject& f : rows) EXPECT_EQ(f.Ressource->Kind(), rtTeacher);
    EXPECT_EQ(calls, data->TeacherList.Count() - 1);
}

} // namespace
