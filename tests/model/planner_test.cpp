// The planning engine's own rules: the figures of a new annealing, the
// thread-weighted move budget, which moves are kept, cooling, the
// best-so-far tests and the report of the best copy.
#include "fault_recount.h"
#include "school_builder_fixture.h"

#include "model/annealing.h"
#include "model/planning_shared.h"
#include "model/planning_thread.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The shared planner state is process-wide: every test starts and ends with it idle.
class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override { Idle(); }
    void TearDown() override { Idle(); }
    static void Idle()
    {
        TPlanningShared& s = PlanningShared();
        s.PlanningStopFlag.store(false);
        s.BestProposal.store(-1);
        s.PlanningThreadCount.store(1);
        s.MidRoundSnapshot.store(false);
        s.PlannerCopies.clear();
    }
};

// The multiplier of a cooling step, straight from its definition.
double Multiplier(double b) { return (std::exp(1 / b) + 1) / (std::exp(1 / (0.99 * b)) + 1); }

// A filled sample school with teacher and room double bookings as hard faults.
std::unique_ptr<TKoData> FilledSchool(uint64_t seed = 2)
{
    auto doc = MakeSchool(TSchoolSize::S, seed);
    doc->FillTables();
    doc->ClassifyPhysicalHard();
    return doc;
}

int StartLessons(const TKoData& d)
{
    int n = 0;
    for (const TTouple* t : d.ToupleList) n += t->IsStart();
    return n;
}

// A small school whose one teacher has more lessons than hours: the planner
// always has hard faults to work on, and its moves are cheap.
std::unique_ptr<TKoData> CrowdedSchool()
{
    TSchoolBuilder b(5, 6);
    TTeacher* t = b.Teacher("AN");
    for (const char* name : {"1a", "1b", "2a", "2b"}) {
        TClas* c = b.Class(name);
        for (int i = 0; i < 10; ++i) b.Binding(1, c, t);
    }
    b.Reset();
    auto doc = b.Take();
    doc->FillTables();
    doc->ClassifyPhysicalHard();
    return doc;
}

} // namespace

TEST_F(PlannerTest, ANewPlanningStartsFromTheFiguresOfTheLessonCount)
{
    TSchoolBuilder b;
    TClas* c = b.Class("1a");
    for (int i = 0; i < 40; ++i) b.Binding(2, c);
    for (int i = 0; i < 20; ++i) b.Binding(1, c);
    TKoData& d = b.Data();
    ASSERT_EQ(d.ToupleList.Count(), 100);
    d.BugFixParameter = 0.3f;
    d.TotalIterations = 77;
    d.AB = 5;
    d.PilotRound = 4;
    d.SnapShotHard = 3;
    d.SnapShotTeacherTotalAllFreePeriods = 9;

    d.ForceNewPlanning();
    EXPECT_TRUE(d.PlanningInitiating);
    EXPECT_EQ(d.InitAntalByt, 1000) << "10 moves per lesson, not per binding";
    EXPECT_EQ(d.AntalByt, 1000);
    EXPECT_EQ(d.AntalBytKonst, 20000);
    EXPECT_EQ(d.Konst, 20000.0f);
    EXPECT_EQ(d.BugFixParameter, 1.0f);
    EXPECT_NEAR(d.Tmultiplikator, Multiplier(1.0), 1e-6);
    EXPECT_NEAR(d.Tmultiplikator, 0.99263, 1e-5);
    EXPECT_EQ(d.TotalIterations, 0);
    EXPECT_EQ(d.TidligereTotalBug, 0);
    EXPECT_EQ(d.TotMulGangeTidlTotBug, 0.0f);
    EXPECT_EQ(d.AB, 0);
    EXPECT_EQ(d.PilotRound, 1);
    EXPECT_EQ(d.SnapShotPilotRound, 1);
    for (int figure : {d.SnapShotHard, d.SnapShotSoft, d.SnapShotKeep, d.SnapShotNone, d.SnapShotPhysicalConflicts})
        EXPECT_EQ(figure, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(d.SnapShotTeacherTotalAllFreePeriods, 0);
    EXPECT_EQ(d.SnapShotBugFixParameter, 1.0f);

    // The first cooling step below 0.7 gives the phase its budget of 200 moves per lesson.
    d.PlanningInitiating = false;
    d.BugFixParameter = 0.69f;
    d.TotalHard = 9;
    d.TotMulGangeTidlTotBug = 3;
    d.AB = d.AntalByt + 1;
    d.CoolDown();
    EXPECT_EQ(d.AntalByt, 20000);
    EXPECT_EQ(d.AB, 0);
}

// Preparing a continued planning keeps the temperature and the phase; only
// the snapshot starts afresh. Preparing a new one starts the annealing over.
TEST_F(PlannerTest, PreparingKeepsOrRestartsTheAnnealing)
{
    auto doc = FilledSchool();
    doc->BugFixParameter = 0.4f;
    doc->TotalIterations = 1234;
    doc->SnapShotList.push_back({0, 1, 1, false, false});
    doc->SnapShotHard = 2;
    ASSERT_TRUE(doc->PrepareToPlan(false));
    EXPECT_EQ(doc->BugFixParameter, 0.4f);
    EXPECT_EQ(doc->TotalIterations, 1234);
    EXPECT_FALSE(doc->PlanningInitiating);
    EXPECT_TRUE(doc->SnapShotList.empty());
    EXPECT_EQ(doc->SnapShotHard, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(doc->SnapShotPilotRound, 0) << "any schedule of the round beats no snapshot";
    EXPECT_EQ(doc->TotalHard, doc->SumTotalHard());

    ASSERT_TRUE(doc->PrepareToPlan(true));
    EXPECT_EQ(doc->BugFixParameter, 1.0f);
    EXPECT_EQ(doc->TotalIterations, 0);
    EXPECT_TRUE(doc->PlanningInitiating);
    EXPECT_EQ(doc->SnapShotPilotRound, 0);
}

// ---------------------------------------------------------------------------
// Cooling

struct TCoolingCase {
    const char* name;
    float b;
    bool initiating;
    int hard;
    float target; // TotMulGangeTidlTotBug
    int ab;       // moves of the phase so far
    int budget;   // AntalByt
    enum { kNone, kHot, kPhase } step;
};

class CoolingTest : public PlannerTest, public ::testing::WithParamInterface<TCoolingCase> {};

TEST_P(CoolingTest, FollowsTheCoolingRule)
{
    const TCoolingCase& c = GetParam();
    TKoData d;
    d.BugFixParameter = c.b;
    d.PlanningInitiating = c.initiating;
    d.TotalHard = c.hard;
    d.TotMulGangeTidlTotBug = c.target;
    d.AB = c.ab;
    d.AntalByt = c.budget;
    d.AntalBytKonst = 5000;
    d.TidligereTotalBug = -1;
    d.Tmultiplikator = 0.5f;
    d.CoolDown();
    const float cooled = std::max(0.001f, 0.99f * c.b);
    switch (c.step) {
    case TCoolingCase::kNone:
        EXPECT_EQ(d.BugFixParameter, c.b);
        EXPECT_EQ(d.TotMulGangeTidlTotBug, c.target);
        EXPECT_EQ(d.TidligereTotalBug, -1);
        EXPECT_EQ(d.AB, c.ab);
        EXPECT_EQ(d.AntalByt, c.budget);
        break;
    case TCoolingCase::kHot:
        // Above 0.7 every pass cools, and the hard sum itself is the target.
        EXPECT_EQ(d.BugFixParameter, cooled);
        EXPECT_EQ(d.TidligereTotalBug, c.hard);
        EXPECT_EQ(d.TotMulGangeTidlTotBug, static_cast<float>(c.hard));
        EXPECT_EQ(d.Tmultiplikator, 0.5f);
        EXPECT_EQ(d.AB, c.ab);
        EXPECT_EQ(d.AntalByt, c.budget);
        break;
    case TCoolingCase::kPhase: {
        // A new phase: its target lies just below the hard sum, with a fresh budget.
        EXPECT_EQ(d.BugFixParameter, cooled);
        EXPECT_EQ(d.TidligereTotalBug, c.hard);
        EXPECT_EQ(d.AB, 0);
        EXPECT_EQ(d.AntalByt, 5000);
        ASSERT_TRUE(std::isfinite(d.Tmultiplikator));
        EXPECT_GT(d.Tmultiplikator, 0.0f);
        EXPECT_LT(d.Tmultiplikator, 1.0f);
        const double expected = c.b > 0.01f ? Multiplier(c.b) : std::exp(1.0 / c.b - 1.0 / (0.99 * c.b));
        EXPECT_NEAR(d.Tmultiplikator / expected, 1.0, 1e-4);
        EXPECT_NEAR(d.TotMulGangeTidlTotBug, c.hard * d.Tmultiplikator, 1e-4);
        EXPECT_LT(d.TotMulGangeTidlTotBug, static_cast<float>(c.hard));
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoolingTest,
    ::testing::Values(TCoolingCase{"hot", 0.9f, false, 7, 3, 50, 10, TCoolingCase::kHot},
                      TCoolingCase{"hotWithoutHardFaults", 0.9f, false, 0, 3, 0, 10, TCoolingCase::kHot},
                      TCoolingCase{"hotWhileInitiating", 1.0f, true, 7, 0, 0, 10, TCoolingCase::kHot},
                      TCoolingCase{"budgetSpent", 0.5f, false, 10, 5, 101, 100, TCoolingCase::kPhase},
                      TCoolingCase{"targetReached", 0.5f, false, 5, 5.5f, 3, 100, TCoolingCase::kPhase},
                      TCoolingCase{"atSevenTenths", 0.7f, false, 10, 5, 101, 100, TCoolingCase::kPhase},
                      TCoolingCase{"stillSearching", 0.5f, false, 10, 5, 100, 100, TCoolingCase::kNone},
                      TCoolingCase{"noHardFaults", 0.5f, false, 0, 5, 1000, 100, TCoolingCase::kNone},
                      TCoolingCase{"initiating", 0.5f, true, 10, 20, 1000, 100, TCoolingCase::kNone},
                      TCoolingCase{"nearTheFloor", 0.0014f, false, 10, 5, 101, 100, TCoolingCase::kPhase},
                      TCoolingCase{"atTheFloor", 0.001f, false, 10, 5, 101, 100, TCoolingCase::kPhase}),
    [](const auto& info) { return std::string(info.param.name); });

// At the lowest temperatures the planner still has a target below the hard
// sum, so it goes on moving and spends its budget.
TEST_F(PlannerTest, AtTheLowestTemperatureThePlannerStillMoves)
{
    auto doc = CrowdedSchool();
    ASSERT_TRUE(doc->PrepareToPlan(false));
    ASSERT_GT(doc->TotalHard, 0);
    // No snapshot is ever beaten, so the run is not cut short.
    doc->SnapShotPilotRound = doc->PilotRound = 1;
    doc->SnapShotHard = -1;
    doc->BugFixParameter = 0.0014f;
    doc->AntalBytKonst = 10;
    doc->AntalByt = 0;
    for (int pass = 0; pass < 40; ++pass) {
        const int64_t start = doc->TotalIterations;
        EXPECT_TRUE(doc->DoPlanning(start + 50));
        EXPECT_EQ(doc->TotalIterations, start + 50) << "pass " << pass;
        // Each pass spent the phase's budget of 10 moves and cooled.
        ASSERT_TRUE(std::isfinite(doc->TotMulGangeTidlTotBug)) << "pass " << pass;
        ASSERT_LT(doc->TotMulGangeTidlTotBug, static_cast<float>(doc->TotalHard)) << "pass " << pass;
    }
    EXPECT_EQ(doc->BugFixParameter, 0.001f) << "the floor";
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}

// ---------------------------------------------------------------------------
// Acceptance

struct TAcceptCase {
    const char* name;
    bool keepOk, initiating;
    int dh, ds;
    float f;
    double draw; // the uniform number drawn, when one is
    bool kept;
    bool draws;
};

class AcceptMoveTest : public ::testing::TestWithParam<TAcceptCase> {};

TEST_P(AcceptMoveTest, KeepsOrUndoes)
{
    const TAcceptCase& c = GetParam();
    int draws = 0;
    const bool kept = AcceptMove(c.keepOk, c.initiating, c.dh, c.ds, c.f, [&] {
        ++draws;
        return c.draw;
    });
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(draws, c.draws ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptMoveTest,
    ::testing::Values(
        TAcceptCase{"betterHard", true, false, -2, 50, 0.5f, 0.9, true, false},
        TAcceptCase{"sameHardBetterSoft", true, false, 0, -3, 0.5f, 0.9, true, false},
        TAcceptCase{"noChange", true, false, 0, 0, 0.5f, 0.9, true, false},
        TAcceptCase{"keptCounterBroken", false, false, -5, -5, 1.0f, 0.0, false, false},
        TAcceptCase{"keptCounterBrokenWhileInitiating", false, true, -5, -5, 1.0f, 0.0, false, false},
        TAcceptCase{"worseWhileInitiating", true, true, 500, 500, 1.0f, 0.9, true, false},
        TAcceptCase{"farWorseHard", true, false, 81, 0, 1.0f, 0.0, false, false},
        TAcceptCase{"farWorseHardWhenCold", true, false, 15, -9, 0.18f, 0.0, false, false},
        TAcceptCase{"worseHardWithinReach", true, false, 80, 0, 1.0f, 1e-36, true, true},
        TAcceptCase{"worseHardLuckyDraw", true, false, 1, 0, 1.0f, 0.36, true, true},
        TAcceptCase{"worseHardUnluckyDraw", true, false, 1, 0, 1.0f, 0.37, false, true},
        TAcceptCase{"worseHardBetterSoft", true, false, 1, -100, 1.0f, 0.5, false, true},
        TAcceptCase{"betterHardWorseSoft", true, false, -1, 100, 0.5f, 0.99, true, false},
        TAcceptCase{"farWorseSoft", true, false, 0, 81, 1.0f, 0.0, false, false},
        TAcceptCase{"worseSoftLuckyDraw", true, false, 0, 2, 0.5f, 0.018, true, true},
        TAcceptCase{"worseSoftUnluckyDraw", true, false, 0, 2, 0.5f, 0.019, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A worse move is kept with probability e^(-d/f).
TEST(AcceptMoveTest, WorseMovesAreKeptWithTheirProbability)
{
    TKoData d;
    d.Seed(11);
    struct TRate {
        int dh, ds;
        float f;
    };
    for (const TRate& r : {TRate{1, 0, 1.0f}, TRate{2, 5, 0.5f}, TRate{0, 3, 2.0f}}) {
        int kept = 0;
        const int n = 100000;
        for (int i = 0; i < n; ++i) kept += AcceptMove(true, false, r.dh, r.ds, r.f, [&] { return d.RandomUnit(); });
        const double expected = std::exp(-(r.dh > 0 ? r.dh : r.ds) / r.f);
        EXPECT_NEAR(static_cast<double>(kept) / n, expected, 0.006) << r.dh << " " << r.ds << " at " << r.f;
    }
}

// ---------------------------------------------------------------------------
// Runs

// A run's budget counts each move once per planner thread, so that the
// threads together try as many moves as one thread would.
TEST_F(PlannerTest, EveryMoveCountsOncePerThread)
{
    auto doc = FilledSchool();
    ASSERT_GT(doc->TotalHard, 0);
    ASSERT_TRUE(doc->PrepareToPlan(true));
    doc->Tag = 2;
    PlanningShared().PlanningThreadCount.store(4);
    EXPECT_TRUE(doc->DoPlanning(400));
    EXPECT_EQ(doc->TotalIterations, 400) << "100 moves";
    EXPECT_EQ(doc->AB, 400);
    // One pass of the initiating run: it cooled once and left the initiating phase.
    EXPECT_EQ(doc->BugFixParameter, 0.99f);
    EXPECT_FALSE(doc->PlanningInitiating);
    EXPECT_EQ(doc->TidligereTotalBug, doc->TotalHard);
    EXPECT_EQ(doc->TotMulGangeTidlTotBug, static_cast<float>(doc->TotalHard));
    // The initiating run ends with a snapshot, reported as the best proposal.
    EXPECT_EQ(GetBestProposal(), 2);
    EXPECT_TRUE(PlanningShared().PlanningStopFlag.load());
    EXPECT_FALSE(PlanningShared().MidRoundSnapshot.load());
    EXPECT_EQ(static_cast<int>(doc->SnapShotList.size()), StartLessons(*doc));
    EXPECT_EQ(doc->SnapShotHard, doc->TotalHard);
    EXPECT_EQ(doc->TotalHard, doc->SumTotalHard());
    EXPECT_EQ(doc->TotalSoft, doc->SumTotalSoft());
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}

// A planner thread runs until its copy has counted 100000 moves per thread.
TEST_F(PlannerTest, AThreadsRunSpendsItsThreadWeightedBudget)
{
    auto doc = CrowdedSchool();
    ASSERT_TRUE(doc->PrepareToPlan(true));
    PlanningShared().PlanningThreadCount.store(4);
    {
        TPlanningThread thread(*doc, nullptr);
        thread.Join();
        thread.CleanUp();
    }
    EXPECT_EQ(doc->TotalIterations, 400000);
    EXPECT_EQ(PlanningShared().RunningPlanningThreads.load(), 0);
    EXPECT_TRUE(TotalsMatchRecount(*doc));
}

// Inside a cold run, the first schedule better than the snapshot is
// reported at once, saved, and ends the run; the saved figures reach every copy.
TEST_F(PlannerTest, ABetterScheduleIsSavedAndReportedMidRun)
{
    auto doc = FilledSchool();
    ASSERT_TRUE(doc->PrepareToPlan(false));
    TKoData other;
    PlanningShared().PlannerCopies = {doc.get(), &other};
    doc->Tag = 0;
    doc->BugFixParameter = 0.5f;
    doc->PilotRound = 2; // the snapshot is from an earlier round
    doc->SnapShotPilotRound = 1;
    EXPECT_TRUE(doc->DoPlanning(1000));
    EXPECT_EQ(doc->TotalIterations, 1) << "the first move already beat the snapshot";
    EXPECT_EQ(GetBestProposal(), 0);
    EXPECT_TRUE(PlanningShared().MidRoundSnapshot.load());
    ASSERT_EQ(static_cast<int>(doc->SnapShotList.size()), StartLessons(*doc));
    for (const TSnapshotRecord& r : doc->SnapShotList) {
        const TTouple* t = doc->ToupleList[r.ToupleIndex];
        EXPECT_EQ(std::make_pair(r.Day, r.Hour), std::make_pair(t->Day(), t->Hour()));
    }
    for (const TKoData* copy : {static_cast<const TKoData*>(doc.get()), static_cast<const TKoData*>(&other)}) {
        EXPECT_EQ(copy->SnapShotPilotRound, 2);
        EXPECT_EQ(copy->SnapShotHard, doc->TotalHard);
        EXPECT_EQ(copy->SnapShotSoft, doc->TotalSoft);
        EXPECT_EQ(copy->SnapShotPhysicalConflicts, doc->PhysicalConflicts());
    }
}

// Once one copy has reported, later reports are ignored: another copy's run
// ends without a report and without a snapshot.
TEST_F(PlannerTest, ReportsAfterTheStopFlagAreIgnored)
{
    SetBestProposal(-1);
    EXPECT_EQ(GetBestProposal(), -1);
    EXPECT_FALSE(PlanningShared().PlanningStopFlag.load()) << "clearing the proposal does not stop the run";
    SetBestProposal(2);
    EXPECT_EQ(GetBestProposal(), 2);
    EXPECT_TRUE(PlanningShared().PlanningStopFlag.load());
    SetBestProposal(3);
    SetBestProposal(-1);
    EXPECT_EQ(GetBestProposal(), 2);

    auto doc = FilledSchool();
    ASSERT_TRUE(doc->PrepareToPlan(false));
    doc->Tag = 1;
    doc->BugFixParameter = 0.5f;
    doc->PilotRound = 2;
    doc->SnapShotPilotRound = 1;
    ASSERT_TRUE(doc->ThisScheduleIsTheBestSoFar());
    const std::vector<std::pair<int, int>> before = [&] {
        std::vector<std::pair<int, int>> p;
        for (const TTouple* t : doc->ToupleList) p.emplace_back(t->Day(), t->Hour());
        return p;
    }();
    EXPECT_TRUE(doc->DoPlanning(1000));
    EXPECT_EQ(GetBestProposal(), 2);
    EXPECT_TRUE(doc->SnapShotList.empty());
    EXPECT_EQ(doc->SnapShotPilotRound, 1);
    EXPECT_EQ(doc->TotalIterations, 0) << "no move after the flag";
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], std::make_pair(doc->ToupleList[static_cast<int>(i)]->Day(),
                                            doc->ToupleList[static_cast<int>(i)]->Hour()));
}

// While a new planning initiates, every move is kept unless it puts a lesson
// on a frozen cell or lets a kept counter rise above its limit.
TEST_F(PlannerTest, FrozenCellsAndKeptCountersHoldThroughARun)
{
    auto doc = FilledSchool(3);
    TKoData& d = *doc;
    for (int i = 1; i < d.TeacherList.Count(); ++i)
        for (int h = 1; h <= d.Grelotimer(); ++h) d.TeacherList[i]->SetLock(5, h, true);
    d.ClearClassification();
    d.Classify(biTeacherOccupance, TKoData::lvHard);
    d.Classify(biRoomOccupance, TKoData::lvHard);
    const int limit = d.Total.ClasFreePeriod;
    d.Classify(biClasFreePeriod, TKoData::lvKeep, limit);
    ASSERT_EQ(d.NKeep, 1);
    std::vector<std::pair<int, int>> before;
    for (const TTouple* t : d.ToupleList) before.emplace_back(t->Day(), t->Hour());
    ASSERT_TRUE(d.PrepareToPlan(true));
    EXPECT_TRUE(d.DoPlanning(3000));
    EXPECT_EQ(d.TotalIterations, 3000);

    int moved = 0;
    for (int i = 0; i < d.ToupleList.Count(); ++i) {
        const TTouple* t = d.ToupleList[i];
        const std::pair<int, int> at(t->Day(), t->Hour());
        moved += at != before[static_cast<size_t>(i)];
        if (t->Day() == 5 && t->Teacher() != d.NoTeacher && !t->IgnoreTeacher()) {
            EXPECT_EQ(at, before[static_cast<size_t>(i)]) << t->ToString().toStdString() << " moved onto a frozen day";
        }
    }
    EXPECT_GT(moved, d.ToupleList.Count() / 4) << "the run kept many moves";
    EXPECT_LE(d.Total.ClasFreePeriod, limit);
    EXPECT_TRUE(TotalsMatchRecount(d));
}

// ---------------------------------------------------------------------------
// The best-so-far tests

struct TBestCase {
    const char* name;
    bool initiating;
    int snapshotRound; // the current round is 2
    int hard, physical, soft, none; // the snapshot's, against 10, 4, 20, 30 now
    bool best, justAsGood;
};

class BestSoFarTest : public PlannerTest, public ::testing::WithParamInterface<TBestCase> {};

TEST_P(BestSoFarTest, ComparesWithTheSnapshot)
{
    const TBestCase& c = GetParam();
    TKoData d;
    d.PlanningInitiating = c.initiating;
    d.PilotRound = 2;
    d.TotalHard = 10;
    d.Total.TeacherOccupance = 3; // physical conflicts 4
    d.Total.RoomRedBlocking = 1;
    d.TotalSoft = 20;
    d.TotalNone = 30;
    d.SnapShotPilotRound = c.snapshotRound;
    d.SnapShotHard = c.hard;
    d.SnapShotPhysicalConflicts = c.physical;
    d.SnapShotSoft = c.soft;
    d.SnapShotNone = c.none;
    ASSERT_EQ(d.PhysicalConflicts(), 4);
    EXPECT_EQ(d.ThisScheduleIsTheBestSoFar(), c.best);
    EXPECT_EQ(d.ThisScheduleIsJustAsGoodAsTheBestSoFar(), c.justAsGood);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestSoFarTest,
    ::testing::Values(TBestCase{"earlierRound", false, 1, 0, 0, 0, 0, true, false},
                      TBestCase{"earlierRoundWhileInitiating", true, 1, 0, 0, 0, 0, false, false},
                      TBestCase{"fewerHard", false, 2, 11, 0, 0, 0, true, false},
                      TBestCase{"fewerHardOtherwiseEqual", false, 2, 11, 4, 20, 30, true, true},
                      TBestCase{"moreHard", false, 2, 9, 9, 99, 99, false, false},
                      TBestCase{"fewerPhysical", false, 2, 10, 5, 0, 30, true, false},
                      TBestCase{"morePhysicalFewerSoft", false, 2, 10, 3, 99, 30, false, false},
                      TBestCase{"fewerSoft", false, 2, 10, 4, 21, 30, true, true},
                      TBestCase{"allEqual", false, 2, 10, 4, 20, 30, false, true},
                      TBestCase{"allEqualWhileInitiating", true, 2, 10, 4, 20, 30, false, true},
                      TBestCase{"moreNone", false, 2, 10, 4, 20, 29, false, false},
                      TBestCase{"noSnapshot", false, 2, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, true, true}),
    [](const auto& info) { return std::string(info.param.name); });
