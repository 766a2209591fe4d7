// The one preparation of a planning run: fill, levels, new plan or continue,
// and the refusal of a continued run that has nothing to improve.
#include "planning/planning_run.h"

#include "model/kodata.h"
#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"
#include "samples/school_generator.h"
#include "samples/tight_school.h"
#include "tests/model/fault_recount.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Options that make one counter hard and every other soft.
TSchedulingOptions OneHard(TBugIndex hard)
{
    TSchedulingOptions o;
    // Every row of the counter table gets a level, so the options' hard set holds exactly the one
    // counter asked for; the preparation test below relies on this when it expects d.NHard to be
    // 1.
    for (int row = 0; row < SchedulingCounterRows; ++row)
        o.PrioritySetting[size_t(row)] = SchedulingCounter(row) == hard ? plHard : plSoft;
    return o;
}

// The first counter of the table whose total is (or is not) zero.
TBugIndex CounterWithTotal(const TKoData& d, bool zero)
{
    // The first row whose total matches wins. With zero true it finds a counter without faults,
    // which makes the hard sum 0 once that counter alone is hard.
    for (int row = 0; row < SchedulingCounterRows; ++row)
        if ((d.Total[SchedulingCounter(row)] == 0) == zero) return SchedulingCounter(row);
    // No row fits: the test is marked failed but still gets row 0's counter, so the caller goes on
    // with a valid index.
    ADD_FAILURE() << "no counter with that total";
    return SchedulingCounter(0);
}

TPlanningBudget OneRound()
{
    TPlanningBudget b;
    // One round is enough for the refusal cases, and StopAtZeroHard is off so that a hard sum of 0
    // is not itself a reason to stop.
    b.Rounds = 1;
    b.StopAtZeroHard = false;
    return b;
}

// A filled S school that talks to the scripted user.
struct TSchool {
    std::unique_ptr<TKoData> Data = MakeSchool(TSchoolSize::S, 3);
    TScriptedInteraction Ui;
    TSchool(bool fill = true)
    {
        Data->SetInteraction(&Ui);
        if (fill) Data->FillTables();
        // Forgetting after the fill leaves only what the run says in Ui.Said, so tests can compare
        // it whole.
        Ui.Forget();
    }
};
} // namespace

TEST(PlanningRunPreparationTest, FillsUnplacedBindingsAndClassifiesByTheOptions)
{
    TSchool school(false);
    TKoData& d = *school.Data;
    // Counted before the run is built, since Prepare fills the tables and changes this number.
    const int unplaced = UnplacedBindings(d);
    ASSERT_GT(unplaced, 0);

    // Without options: double bookings and red blockings hard, the rest soft.
    TPlanningRun physical(d, TPlanningRunSettings{});
    const TPlanningRunPrepared& p = physical.Prepare();
    EXPECT_EQ(p.UnplacedBefore, unplaced);
    EXPECT_EQ(p.UnplacedAfter, UnplacedBindings(d));
    EXPECT_LT(p.UnplacedAfter, unplaced);
    EXPECT_FALSE(p.LevelsFromOptions);
    EXPECT_EQ(p.HardLevels, d.NHard);
    EXPECT_GT(p.HardLevels, 1);
    EXPECT_TRUE(p.NewPlan) << "never planned: a new plan";
    // Preparing twice changes nothing.
    EXPECT_EQ(&physical.Prepare(), &p);

    // With options that make a counter hard, the options decide.
    const TSchedulingOptions options = OneHard(biTeacherOccupance);
    TPlanningRunSettings how;
    how.Options = &options;
    // The options' levels are written into the document itself, so NHard and TotalHard can be read
    // from d right after Prepare.
    TPlanningRun fromOptions(d, how);
    EXPECT_TRUE(fromOptions.Prepare().LevelsFromOptions);
    EXPECT_EQ(d.NHard, 1);
    EXPECT_EQ(d.TotalHard, d.Total.TeacherOccupance);
}

TEST(PlanningRunPreparationTest, LeaveKeepsUnplacedBindingsOutAndAPlannedTimetableContinues)
{
    TSchool school(false);
    TKoData& d = *school.Data;
    const int unplaced = UnplacedBindings(d);
    // A parameter below 1 marks the timetable as planned before, so the plan continues; PilotRound
    // 3 shows that Prepare puts the round back to 1.
    d.BugFixParameter = 0.5f;
    d.PilotRound = 3;
    TPlanningRunSettings how;
    how.Fill = TFillStrategy::Leave;
    TPlanningRun run(d, how);
    const TPlanningRunPrepared& p = run.Prepare();
    EXPECT_EQ(p.UnplacedAfter, unplaced);
    EXPECT_EQ(UnplacedBindings(d), unplaced);
    EXPECT_FALSE(p.NewPlan) << "planned before: it continues";
    EXPECT_EQ(d.PilotRound, 1) << "a run starts in the first strategy round";
}

// Every binding placed, with conflicts (a first fill): the constructive
// strategy repairs before the run; the first fill's strategy leaves it.
TEST(PlanningRunPreparationTest, TheConstructionRepairsAPlacedTimetableWithConflicts)
{
    // The same tight school goes through both strategies: Construct takes clashing bindings out
    // and places them again without conflicts, FillTables keeps the clashes as filled.
    for (const TFillStrategy fill : {TFillStrategy::Construct, TFillStrategy::FillTables}) {
        auto d = MakeTightSchool(TTightSize::S, 3);
        d->FillTables();
        d->RecomputeClassSums();
        ASSERT_EQ(UnplacedBindings(*d), 0);
        const int before = d->PhysicalConflicts();
        ASSERT_GT(before, 0);
        TPlanningRunSettings how;
        how.Fill = fill;
        TPlanningRun run(*d, how);
        const TPlanningRunPrepared& p = run.Prepare();
        EXPECT_EQ(p.ConflictsBefore, before);
        EXPECT_EQ(p.ConflictsAfter, d->PhysicalConflicts());
        if (fill == TFillStrategy::Construct) {
            EXPECT_GT(p.TakenOut, 0);
            EXPECT_EQ(p.ConflictsAfter, 0);
        } else {
            EXPECT_EQ(p.TakenOut, 0);
            EXPECT_EQ(p.ConflictsAfter, before);
        }
        // Even after Construct has taken bindings out, every one ends up placed again.
        EXPECT_EQ(p.UnplacedAfter, 0);
        EXPECT_TRUE(TotalsMatchRecount(*d));
    }
}

// When a continued run is refused (UI text 572), by the planner window's
// strategies and stop criteria.
struct TRefusalCase {
    const char* Name;
    // Decides whether the one hard counter is picked with a nonzero total or a zero one.
    bool HardFaultsLeft;
    bool Autopilot;
    bool TestPlacing;
    bool SeriesMet;
    TPlanChoice Plan;
    bool Refused;
};

// Lets gtest name a failing case by its Name instead of printing its bytes.
void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

class PlanningRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(PlanningRefusalTest, AContinuedRunWithNothingToImproveIsRefusedWithItsText)
{
    const TRefusalCase& c = GetParam();
    TSchool school;
    TKoData& d = *school.Data;
    d.BugFixParameter = 0.5f; // planned before
    const TSchedulingOptions options = OneHard(CounterWithTotal(d, !c.HardFaultsLeft));
    TPlanningRunSettings how;
    how.Options = &options;
    how.Plan = c.Plan;
    how.Autopilot = c.Autopilot;
    how.TestPlacing = c.TestPlacing;
    // A criterion that always holds, as if the series' stop criteria were already met before the
    // run.
    if (c.SeriesMet) how.SeriesCriteriaMet = [](const TKoData&) { return true; };
    TPlanningRun run(d, how);
    const int rounds = run.RunBlocking(OneRound());

    // The refusal must be said exactly once, and only when refused.
    const bool said572 = std::count(school.Ui.Said.begin(), school.Ui.Said.end(), std::pair<int, int>{248, 572}) == 1;
    EXPECT_EQ(said572, c.Refused);
    // A refused run does no round at all; an accepted one does at least one.
    EXPECT_EQ(rounds == 0, c.Refused);
    EXPECT_FALSE(run.Running());
}

// With no hard fault an automatic continue is refused, but the autopilot or test placing still
// runs; met series criteria refuse a continue even with hard faults, never a new plan.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanningRefusalTest,
    ::testing::Values(TRefusalCase{"NoHardFault", false, false, false, false, TPlanChoice::Automatic, true},
                      TRefusalCase{"NoHardFaultWithAutopilot", false, true, false, false, TPlanChoice::Continue, false},
                      TRefusalCase{"NoHardFaultWithTestPlacing", false, false, true, false, TPlanChoice::Continue, false},
                      TRefusalCase{"HardFaultsLeft", true, false, false, false, TPlanChoice::Continue, false},
                      TRefusalCase{"SeriesCriteriaMet", true, false, false, true, TPlanChoice::Continue, true},
                      TRefusalCase{"ANewPlanIsNeverRefused", false, false, false, true, TPlanChoice::New, false}),
    [](const ::testing::TestParamInfo<TRefusalCase>& info) { return std::string(info.param.Name); });

TEST(PlanningRunTest, NothingPlacedIsRefusedWithItsText)
{
    TSchool school(false);
    TPlanningRunSettings how;
    how.Fill = TFillStrategy::Leave;
    TPlanningRun run(*school.Data, how);
    EXPECT_EQ(run.RunBlocking(OneRound()), 0);
    // Nothing placed and nothing filled: the run stops with this one text and says nothing else.
    EXPECT_EQ(school.Ui.Said, (std::vector<std::pair<int, int>>{{248, 407}}));
}

TEST(PlanningRunTest, TheDocumentTalksToItsOwnUserAgainAfterTheRun)
{
    TSchool school;
    TPlanningRunSettings how;
    how.Threads = 2;
    int reports = 0;
    {
        TPlanningRun run(*school.Data, how);
        run.OnRoundEnd = [&](const TRoundReport&) { ++reports; };
        TPlanningBudget budget = OneRound();
        budget.Rounds = 2;
        // RunBlocking returns the rounds done, here the full budget of 2, each reported once
        // through OnRoundEnd.
        EXPECT_EQ(run.RunBlocking(budget), 2);
        EXPECT_EQ(&school.Data->Interaction(), &school.Ui);
    }
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(&school.Data->Interaction(), &school.Ui);
}
