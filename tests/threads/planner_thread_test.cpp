// The planner's rounds of worker threads over copies of one document.
#include "model/construction.h"
#include "tests/model/fault_recount.h"
#include "model/planning_thread.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::pair<int, int>> Positions(const TKoData& d)
{
    std::vector<std::pair<int, int>> p;
    for (TTouple* t : d.ToupleList) p.emplace_back(t->Day(), t->Hour());
    return p;
}

} // namespace

class PlannerRoundsTest : public ::testing::TestWithParam<int> {};

// The document ends every round with the best snapshot, and every other copy
// takes it on its own worker before it plans again.
TEST_P(PlannerRoundsTest, EveryCopyStartsARoundWithTheBestSnapshot)
{
    const int threads = GetParam();
    auto doc = MakeSchool(TSchoolSize::M, 11);
    doc->FillTables();
    doc->ClassifyPhysicalHard();
    TPlanningRunner runner(*doc, threads);
    int rounds = 0, started = 0;
    std::vector<std::pair<int, int>> best;
    TBugCounters bestTotals;
    runner.ApplyLevels = [&](TKoData& c) {
        ++started;
        if (best.empty()) return;
        EXPECT_EQ(Positions(c), best) << "copy " << c.Tag;
        EXPECT_TRUE(c.Total == bestTotals) << "copy " << c.Tag;
        EXPECT_TRUE(TotalsMatchRecount(c)) << "copy " << c.Tag;
    };
    runner.OnRoundEnd = [&](const TRoundReport& r) {
        ++rounds;
        const auto& copies = PlanningShared().PlannerCopies;
        ASSERT_EQ(static_cast<int>(copies.size()), threads);
        EXPECT_EQ(copies[0], doc.get());
        for (TKoData* c : copies) EXPECT_EQ(c->Owner, nullptr);
        EXPECT_GE(GetBestProposal(), 0); // every round of a new plan reports
        best = Positions(*doc);
        bestTotals = doc->Total;
        EXPECT_TRUE(TotalsMatchRecount(*doc));
        // The workers have handed the best over before the owner hears of the
        // round: every copy holds the document's timetable with exact totals,
        // and the document holds the snapshot whose figures were reported.
        for (TKoData* c : copies) {
            EXPECT_EQ(Positions(*c), best) << "copy " << c->Tag;
            EXPECT_TRUE(c->Total == bestTotals) << "copy " << c->Tag;
            EXPECT_TRUE(TotalsMatchRecount(*c)) << "copy " << c->Tag;
            EXPECT_EQ(c->SnapShotHard, doc->TotalHard) << "copy " << c->Tag;
            EXPECT_EQ(c->SnapShotSoft, doc->TotalSoft) << "copy " << c->Tag;
        }
        EXPECT_EQ(r.Hard, doc->SumTotalHard());
        EXPECT_EQ(PlanningShared().RunningPlanningThreads.load(), 0);
    };
    TPlanningBudget budget;
    budget.Rounds = 4;
    budget.StopAtZeroHard = false;
    EXPECT_EQ(runner.RunBlocking(true, budget), 4);
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(started, 4 * threads);
    EXPECT_FALSE(runner.Running());
    EXPECT_TRUE(PlanningShared().PlannerCopies.empty());
    EXPECT_TRUE(TotalsMatchRecount(*doc));
    for (TTouple* t : doc->ToupleList) EXPECT_TRUE(t->Scheduled() || !t->Enabled());
}

// One worker leaves a core free on most machines: its hand-overs are looked for.
INSTANTIATE_TEST_SUITE_P(Threads, PlannerRoundsTest, ::testing::Values(1, 2, 4));

// A waiter looks for a hand-over only while the workers leave a core free,
// and goes without for longer after each look in a row that found nothing.
TEST(HandOverLookTest, LooksWhileACoreIsFreeAndLessAfterMisses)
{
    const int look = THandOverLook::Microseconds;
    auto next = [](THandOverLook& l, int waits) {
        std::vector<int> v;
        for (int i = 0; i < waits; ++i) v.push_back(l.Next());
        return v;
    };
    THandOverLook full;
    full.SetWorkers(2, 2);
    EXPECT_EQ(next(full, 3), (std::vector<int>{0, 0, 0}));
    full.SetWorkers(0, 2); // no run yet
    EXPECT_EQ(full.Next(), 0);

    THandOverLook l;
    l.SetWorkers(1, 2);
    EXPECT_EQ(next(l, 2), (std::vector<int>{look, look}));
    l.Found(false); // one miss: two waits without
    EXPECT_EQ(next(l, 3), (std::vector<int>{0, 0, look}));
    l.Found(false); // two in a row: four without
    EXPECT_EQ(next(l, 5), (std::vector<int>{0, 0, 0, 0, look}));
    l.Found(true); // a find starts again from no miss
    EXPECT_EQ(next(l, 1), (std::vector<int>{look}));
    l.Found(false);
    EXPECT_EQ(next(l, 3), (std::vector<int>{0, 0, look}));
    for (int i = 0; i < 10; ++i) l.Found(false); // at most 64 without
    EXPECT_EQ(next(l, 65).back(), look);
    EXPECT_EQ(next(l, 1), (std::vector<int>{look}));
}

TEST(PlannerRoundsTest, AStopRequestEndsTheRun)
{
    auto doc = MakeSchool(TSchoolSize::S, 2);
    doc->FillTables();
    doc->ClassifyPhysicalHard();
    TPlanningRunner runner(*doc, 2);
    runner.OnRoundEnd = [&](const TRoundReport& r) {
        if (r.Round == 1) runner.RequestStop();
    };
    TPlanningBudget budget;
    budget.StopAtZeroHard = false;
    EXPECT_EQ(runner.RunBlocking(true, budget), 1);
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}

TEST(PlannerRoundsTest, NothingToPlanIsRefused)
{
    TKoData doc;
    TPlanningRunner runner(doc, 2);
    EXPECT_EQ(runner.RunBlocking(true, TPlanningBudget{}), 0);
    EXPECT_FALSE(runner.Running());
}

// The planner really plans: from a timetable with teacher and room double
// bookings (a hurried constructive placement that stops before its repair),
// it reaches a timetable without hard faults. The small school and the few
// faults keep the moves this needs few enough for the thread sanitizer on a
// loaded machine; the time budget is only a safety net.
TEST(PlannerQualityTest, ReachesZeroHardFaultsOnTheSampleSchool)
{
    auto doc = MakeSchool(TSchoolSize::S, 1);
    doc->ClassifyPhysicalHard();
    TConstructionOptions hurried;
    hurried.EffortPerBinding = 1;
    hurried.Depth = 1;
    hurried.RepairPasses = 0;
    hurried.TabuSteps = 0;
    hurried.Seconds = 0;
    ConstructTimetable(*doc, hurried);
    doc->RecomputeClassSums();
    ASSERT_GT(doc->TotalHard, 0);
    TPlanningRunner runner(*doc, 2);
    TPlanningBudget budget;
    budget.Seconds = 600; // a safety net; it normally takes seconds
    runner.RunBlocking(true, budget);
    doc->RecomputeClassSums();
    EXPECT_EQ(doc->TotalHard, 0);
    EXPECT_EQ(doc->PhysicalConflicts(), 0);
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}

// A warm start goes on from the timetable as it stands: the constructed
// timetable is not scrambled by a first phase that accepts every move, and
// the levels hook classifies every copy at the start of each round.
TEST(PlannerRoundsTest, AWarmStartKeepsAGoodTimetableAndAppliesTheLevels)
{
    auto doc = MakeSchool(TSchoolSize::S, 2);
    doc->FillTables();
    doc->ClassifyPhysicalHard();
    doc->PlannerOptions.WarmStart = true;
    doc->ForceNewPlanning();
    EXPECT_FALSE(doc->PlanningInitiating);
    EXPECT_FLOAT_EQ(doc->BugFixParameter, doc->PlannerOptions.WarmTemperature);
    const int hardBefore = doc->SumTotalHard();
    TPlanningRunner runner(*doc, 2);
    int applied = 0;
    runner.ApplyLevels = [&](TKoData& copy) {
        ++applied;
        copy.ClassifyPhysicalHard();
    };
    TPlanningBudget budget;
    budget.Rounds = 3;
    budget.StopAtZeroHard = false;
    const int rounds = runner.RunBlocking(false, budget);
    EXPECT_EQ(applied, 2 * rounds);
    doc->RecomputeClassSums();
    EXPECT_LE(doc->TotalHard, hardBefore);
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}

// A run never hands back a worse timetable than it was given: a new plan
// whose first phase scrambles a timetable without hard faults, stopped after
// that phase's first round, gives the timetable back as it was.
TEST(PlannerRoundsTest, ARunThatEndsWorseThanItBeganGivesBackTheTimetableItWasGiven)
{
    auto doc = MakeSchool(TSchoolSize::S, 2);
    doc->ClassifyPhysicalHard();
    ConstructTimetable(*doc, TConstructionOptions{});
    doc->RecomputeClassSums();
    ASSERT_EQ(doc->TotalHard, 0);
    const auto before = Positions(*doc);
    const int softBefore = doc->TotalSoft;
    TPlanningRunner runner(*doc, 2);
    int roundHard = -1;
    runner.OnRoundEnd = [&](const TRoundReport& r) { roundHard = r.Hard; };
    TPlanningBudget budget;
    budget.Rounds = 1;
    budget.StopAtZeroHard = false;
    ASSERT_EQ(runner.RunBlocking(true, budget), 1);
    doc->RecomputeClassSums();
    EXPECT_EQ(roundHard, 0) << "the round's report gives the figures handed back";
    EXPECT_EQ(doc->TotalHard, 0);
    EXPECT_LE(doc->TotalSoft, softBefore);
    if (doc->TotalSoft == softBefore) EXPECT_EQ(Positions(*doc), before);
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}
