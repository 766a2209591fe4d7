// The autopilot's rounds: the levels of each round, their classification of
// a document with the keep values, and the rounds' stop criteria.
#include "model/kodata.h"
#include "persistence/autopilot.h"
#include "persistence/scheduling_levels.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

namespace {
struct TRoundCase {
    TBugIndex counter;
    int levels[AutopilotRounds];
};
class AutopilotLevelTest : public ::testing::TestWithParam<TRoundCase> {};

int RowOf(TBugIndex counter)
{
    for (int row = 0; row < SchedulingCounterRows; ++row)
        if (SchedulingCounter(row) == counter) return row;
    return -1;
}
} // namespace

TEST_P(AutopilotLevelTest, RowsFollowTheTable)
{
    const TRoundCase& c = GetParam();
    const int row = RowOf(c.counter);
    ASSERT_GE(row, 0);
    for (int round = 1; round <= AutopilotRounds; ++round)
        EXPECT_EQ(AutopilotLevel(round, row), c.levels[round - 1]) << TBugCounters::Names[size_t(c.counter)] << " round " << round;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutopilotLevelTest,
    ::testing::Values(TRoundCase{biClasFreePeriod, {plNone, plHard, plKeep, plKeep}},
                      TRoundCase{biClasPresentEveryDay, {plHard, plKeep, plKeep, plKeep}},
                      TRoundCase{biClasBlueBlocking, {plNone, plNone, plNone, plHard}},
                      TRoundCase{biClasPresentEveryDay_MT, {plNone, plNone, plHard, plKeep}},
                      TRoundCase{biClasSubjectOccupanceHighPriority, {plNone, plHard, plHard, plKeep}},
                      TRoundCase{biClasStandardRule, {plHard, plKeep, plKeep, plKeep}},
                      TRoundCase{biTeacherMaxTimeSpanOfHours, {plNone, plNone, plNone, plNone}},
                      TRoundCase{biTeacherOccupance, {plNone, plHard, plKeep, plKeep}},
                      TRoundCase{biRoomOccupance_B, {plNone, plNone, plHard, plKeep}}));

TEST(AutopilotTest, RoundsClassifyWithTheKeepValues)
{
    auto d = MakeSchool(TSchoolSize::S, 1);
    d->FillTables();
    TSchedulingOptions options;
    // Round 1: present every day and the standard rules are hard, the rest none.
    EXPECT_EQ(ApplyAutopilotLevels(*d, options, 1), 2);
    EXPECT_EQ(d->NKeep, 0);
    EXPECT_EQ(d->NSoft, 0);
    EXPECT_EQ(d->TotalHard, d->Total.ClasPresentEveryDay + d->Total.ClasStandardRule);
    // Round 4 with a keep value at a counter's total holds it; below, it is hard.
    // (The first counter that round 4 keeps and the filled school has faults of.)
    int row = -1;
    for (int r = 0; r < SchedulingCounterRows && row < 0; ++r)
        if (AutopilotLevel(4, r) == plKeep && d->Total[SchedulingCounter(r)] > 0) row = r;
    ASSERT_GE(row, 0);
    const int total = d->Total[SchedulingCounter(row)];
    options.PrioritySettingKeepValues[size_t(row)] = total;
    ApplyAutopilotLevels(*d, options, 4);
    const int keptAtTotal = d->NKeep, hardAtTotal = d->NHard;
    options.PrioritySettingKeepValues[size_t(row)] = total - 1;
    ApplyAutopilotLevels(*d, options, 4);
    EXPECT_EQ(d->NKeep, keptAtTotal - 1);
    EXPECT_EQ(d->NHard, hardAtTotal + 1);
    // The options passed in keep their own levels.
    EXPECT_EQ(options.PrioritySetting[size_t(row)], TSchedulingOptions().PrioritySetting[size_t(row)]);
}

TEST(AutopilotTest, StopCriteria)
{
    TKoData d;
    d.TotalHard = 0;
    EXPECT_TRUE(AutopilotRoundDone(d, 1, 0));
    d.TotalHard = 3;
    d.Total.ClasSubjectOccupanceHighPriority = 3;
    EXPECT_FALSE(AutopilotRoundDone(d, 1, 1000));
    EXPECT_TRUE(AutopilotRoundDone(d, 2, 0));
    EXPECT_FALSE(AutopilotRoundDone(d, 3, 300));
    EXPECT_TRUE(AutopilotRoundDone(d, 3, 301));
    EXPECT_FALSE(AutopilotRoundDone(d, 4, 1000));
}
