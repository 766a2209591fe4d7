// The planner really plans: from a filled timetable with teacher and room
// double bookings, it reaches a timetable without hard faults.
#include "model/planning_thread.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

namespace {
void ExpectTotalsOfARecount(const TKoData& d)
{
    TKoData copy;
    copy.Assign(d);
    copy.ResetFaults();
    for (int i = 0; i < BugCounterCount; ++i) EXPECT_EQ(copy.Total[i], d.Total[i]) << TBugCounters::Names[i];
}
} // namespace

TEST(PlannerQualityTest, ReachesZeroHardFaultsOnTheSampleSchool)
{
    auto doc = MakeSchool(TSchoolSize::M, 1);
    doc->FillTables();
    doc->ClassifyPhysicalHard();
    ASSERT_GT(doc->TotalHard, 0);
    TPlanningRunner runner(*doc, 2);
    TPlanningBudget budget;
    budget.Seconds = 600; // a safety net; it normally takes seconds
    runner.RunBlocking(true, budget);
    doc->RecomputeClassSums();
    EXPECT_EQ(doc->TotalHard, 0);
    EXPECT_EQ(doc->PhysicalConflicts(), 0);
    ExpectTotalsOfARecount(*doc);
}
