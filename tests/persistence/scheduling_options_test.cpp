#include "persistence/scheduling_options.h"
#include "persistence/timetable_file.h"
#include "kind_file_fixture.h"

#include <gtest/gtest.h>

#include <set>

struct SlotCase {
    TFileIDTypes kind;
    int i;
    int slot;
};
class PrioritySlotTest : public ::testing::TestWithParam<SlotCase> {};
TEST_P(PrioritySlotTest, MapsStoredValuesToSlots)
{
    const auto& c = GetParam();
    EXPECT_EQ(PrioritySlot(c.i, c.kind), c.slot) << "kind " << c.kind << " value " << c.i;
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrioritySlotTest,
    ::testing::Values(SlotCase{fitKo2022_0, 0, 0}, SlotCase{fitKo2022_0, 37, 37}, SlotCase{fitKo2020_1, 20, 20},
                      // One counter came in before slot 11 with kind 33.
                      SlotCase{fitKo2020_0, 10, 10}, SlotCase{fitKo2020_0, 11, 12}, SlotCase{fitKo2020_0, 36, 37},
                      // And one more before slot 19 with kind 32.
                      SlotCase{fitKo2017_1, 18, 19}, SlotCase{fitKo2017_1, 19, 21},
                      // Before kind 28 one more at 18; before kind 24 two at 9 and two at 22.
                      SlotCase{fitKo2015_0, 17, 19}, SlotCase{fitKo2012_1, 8, 8}, SlotCase{fitKo2012_1, 9, 11},
                      SlotCase{fitKo2012_1, 20, 27}, SlotCase{fitKo2003, 24, 31}, SlotCase{fitKo2003, 36, 37},
                      // Never beyond the last slot.
                      SlotCase{fitKo2022_0, 40, 37}));

TEST(SchedulingOptionsTest, OldFileFillsDistinctSlotsAndLeavesTheRest)
{
    // 25 values of a kind-14 file: each lands in a slot of its own (none
    // piles up on slot 24); slots that get nothing keep what they held.
    TKindFileBuilder b(fitKo2003);
    for (int i = 0; i < 25; ++i) b.Priorities.push_back(1000 + i);
    TTimetableExtras current;
    current.Options.PrioritySetting.fill(-1);
    current.Options.PrioritySettingKeepValues.fill(-2);
    const TSchedulingOptions o = ReadTimetable(b.Build(), current).Extras.Options;
    std::set<int> seen;
    int untouched = 0;
    for (int v : o.PrioritySetting) {
        if (v == -1) ++untouched;
        else seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_EQ(untouched, 13);
    EXPECT_EQ(o.PrioritySetting[31], 1024);
    EXPECT_EQ(o.PrioritySettingKeepValues, current.Options.PrioritySettingKeepValues) << "kind 14 has no keep values";
}

TEST(SchedulingOptionsTest, DefaultsOfTheSeriesCriteria)
{
    const TSchedulingOptions o;
    EXPECT_TRUE(o.HardCheckBoxChecked);
    EXPECT_EQ(o.HardEditValue, 0);
    EXPECT_FALSE(o.RoundsCheckBoxChecked);
    EXPECT_EQ(o.RoundsEditValue, 9999999);
    EXPECT_FALSE(o.OptiCheckBoxChecked);
    EXPECT_EQ(o.OptiEditValue, 99);
    EXPECT_TRUE(o.MinutesCheckBoxChecked);
    EXPECT_EQ(o.MinutesEditValue, 15);
    EXPECT_FALSE(o.DeOptimizeTeacherFreePeriodsChecked);
}
