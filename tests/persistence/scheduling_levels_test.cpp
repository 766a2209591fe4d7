// The planner window's levels turned into the document's classification.
#include "model/kodata.h"
#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

namespace {
// A small school generated with seed 1 and placed by FillTables, with every priority level set to
// plNone. It also records the first counter row whose total after filling is above 1, together
// with that total.
struct TLevelsFixture {
    std::unique_ptr<TKoData> data = MakeSchool(TSchoolSize::S, 1);
    TSchedulingOptions options;
    int row = -1; // a row whose total is not 0 after filling
    int total = 0;
    TLevelsFixture()
    {
        data->FillTables();
        options.PrioritySetting.fill(plNone);
        // The loop stops at the first matching row, because the condition also requires row to
        // still be negative.
        for (int r = 0; r < SchedulingCounterRows && row < 0; ++r)
            if (data->Total[SchedulingCounter(r)] > 1) row = r;
        if (row >= 0) total = data->Total[SchedulingCounter(row)];
    }
};

struct TLevelCase {
    int level;
    int keepDelta; // keep value relative to the total
    int nKeep, nHard, nSoft;
};
class SchedulingLevelsTest : public ::testing::TestWithParam<TLevelCase> {};
} // namespace

// ApplySchedulingLevels returns the number of hard entries and sets the keep, soft and none counts
// and totals on the document.
TEST_P(SchedulingLevelsTest, RowLevelGivesTheClassification)
{
    const TLevelCase& c = GetParam();
    TLevelsFixture f;
    ASSERT_GE(f.row, 0);
    f.options.PrioritySetting[size_t(f.row)] = c.level;
    f.options.PrioritySettingKeepValues[size_t(f.row)] = f.total + c.keepDelta;
    EXPECT_EQ(ApplySchedulingLevels(*f.data, f.options), c.nHard);
    EXPECT_EQ(f.data->NKeep, c.nKeep);
    EXPECT_EQ(f.data->NSoft, c.nSoft);
    // Rows given no level make up the rest of SchedulingCounterRows.
    EXPECT_EQ(f.data->NNone, SchedulingCounterRows - c.nKeep - c.nHard - c.nSoft);
    EXPECT_EQ(f.data->TotalHard, c.nHard ? f.total : 0);
    EXPECT_EQ(f.data->TotalKeep, c.nKeep ? f.total : 0);
    EXPECT_EQ(f.data->TotalSoft, c.nSoft ? f.total : 0);
}

// Example with a total of 5: a keep value of 5 holds the row, while a keep value of 4 means the
// row is currently above its value, so it counts as hard.
INSTANTIATE_TEST_SUITE_P(Levels, SchedulingLevelsTest,
                         ::testing::Values(TLevelCase{plKeep, 0, 1, 0, 0},   // held at its value
                                           TLevelCase{plKeep, -1, 0, 1, 0},  // above it: hard for now
                                           TLevelCase{plHard, 0, 0, 1, 0}, TLevelCase{plSoft, 0, 0, 0, 1},
                                           TLevelCase{plNone, 0, 0, 0, 0}));

TEST(SchedulingLevelsAllowanceTest, TeachersAllowanceIsAnExtraHardEntry)
{
    TLevelsFixture f;
    int allowed = 0;
    for (int i = 1; i < f.data->TeacherList.Count(); ++i) {
        // Each teacher from index 1 is allowed two free periods; allowed sums these.
        f.data->TeacherList[i]->MaxFreePeriods = 2;
        allowed += 2;
    }
    f.options.DeOptimizeTeacherFreePeriodsChecked = true;
    // The option adds the teachers' allowance as one extra hard entry.
    EXPECT_EQ(ApplySchedulingLevels(*f.data, f.options), 1);
    EXPECT_EQ(f.data->Total.AllowedTeacherAllFreePeriod, allowed);
    // The hard total is the allowance minus the teachers' counted free periods.
    EXPECT_EQ(f.data->TotalHard, allowed - f.data->Total.TeacherAllFreePeriod);
}
