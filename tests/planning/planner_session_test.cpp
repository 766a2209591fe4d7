// The planner window's strategies as sessions: the levels of every pilot
// round, the rounds a strategy goes through, and series planning keeping the
// best plans as files.
#include "planning/planner_session.h"

#include "model/kodata.h"
#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"
#include "persistence/timetable_file.h"
#include "planning/fault_status.h"
#include "samples/school_generator.h"
#include "tests/model/fault_recount.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <deque>

namespace {

// The counter table's pilot columns, row by row: Auto 1-4, then Test 1-6.
constexpr const char* PilotTable[SchedulingCounterRows] = {
    "NHKK NHNNNN", "HKKK HKNNNN", "NHKK NHNNNN", "NHKK NHNNNN", "NHKK NHNNNN", "NHKK NHNNNN",
    "NNNH NNNNNN", "NHKK NHNNNN", "NNNH NNNNNN", "NHKK NNNNNN", "NHKK NHNNNN", "NNHK NHNNNN",
    "NHHK NNHNNN", "NNNH NNNNNN", "NNNH NNNNNN", "NHKK NNHNNN", "HKKK NNHNNN", "NNHK NNNNNN",
    "NNNH NNNNNN", "NNHK NNNNNN", "NHHK NNNHNN", "NNNN NNNNNN", "NNHK NNNHNN", "NHKK NNNHNN",
    "NNNH NNNNNN", "NHKK NNNHNN", "NNNH NNNNNN", "NHKK NNNHNN", "NHKK NNNNNN", "NHKK NNNHNN",
    "NHKK NNNNHN", "NHKK NNNNHN", "NHKK NNNNHN", "NNHK NNNNNH", "NNHK NNNNNH", "NNHK NNNNNH",
};

int Level(char c) { return c == 'K' ? plKeep : c == 'H' ? plHard : c == 'S' ? plSoft : plNone; }
int TableLevel(TPilot pilot, int round, int row)
{
    const char* line = PilotTable[row];
    return Level(pilot == TPilot::Autopilot ? line[round - 1] : line[5 + round - 1]);
}

TEST(PilotRoundsTest, EveryRoundGivesEveryRowTheLevelOfTheTable)
{
    const TSchedulingOptions options;
    for (int round = 1; round <= 4; ++round)
        for (int row = 0; row < SchedulingCounterRows; ++row)
            EXPECT_EQ(PilotLevel(TPilot::Autopilot, round, row, options), TableLevel(TPilot::Autopilot, round, row))
                << "autopilot round " << round << " row " << row + 1;
    for (int round = 1; round <= 6; ++round)
        for (int row = 0; row < SchedulingCounterRows; ++row)
            EXPECT_EQ(PilotLevel(TPilot::TestPlacing, round, row, options), TableLevel(TPilot::TestPlacing, round, row))
                << "test round " << round << " row " << row + 1;
}

TEST(PilotRoundsTest, AHoldKeepsWhatEarlierRoundsReachedWhereNoKeepValueWasTyped)
{
    auto row = [](TBugIndex counter) {
        for (int r = 0; r < SchedulingCounterRows; ++r)
            if (SchedulingCounter(r) == counter) return r;
        return -1;
    };
    struct TCase {
        int round;
        TBugIndex counter;
        int total, typed, held; // held -1: the round's level and the typed keep value
    } cases[] = {
        {3, biClasStart, 7, 0, 7},        // kept in round 3, nothing typed: held where it is
        {3, biClasStart, 7, 3, -1},       // a typed keep value stays the user's
        {3, biClasStart, 0, 0, 0},
        {2, biClasStart, 0, 0, -1},       // hard in round 2 and not a clash
        {2, biTeacherOccupance, 0, 0, 0}, // hard in round 2: a clash that is gone stays gone
        {2, biTeacherOccupance, 2, 0, -1},
        {2, biRoomOccupance_B, 0, 0, 0},  // none in round 2
        {1, biClasRedBlocking, 0, 0, 0},
        {1, biClasStart, 0, 0, -1},
    };
    for (const TCase& c : cases) {
        TKoData d;
        TSchedulingOptions options;
        const size_t slot = static_cast<size_t>(row(c.counter));
        d.Total[c.counter] = c.total;
        options.PrioritySettingKeepValues[slot] = c.typed;
        const TAutopilotHold hold = HoldReachedTotals(d, options, c.round);
        EXPECT_EQ(hold[slot], c.held) << TBugCounters::Names[size_t(c.counter)] << " round " << c.round;
        // The levels the round runs with: a held row is kept, never hard.
        ApplyPilotLevels(d, options, TPilot::Autopilot, c.round, &hold);
        const int windowHard = d.TotalHard;
        if (c.held >= 0) EXPECT_EQ(d.TotalHard, 0);
        ApplyPilotLevels(d, options, TPilot::Autopilot, c.round);
        if (c.held > 0) EXPECT_EQ(d.TotalHard, c.total) << "the window makes a kept counter above 0 hard";
        if (c.held < 0) EXPECT_EQ(d.TotalHard, windowHard);
    }
    // The planner window holds the clashes that are gone and nothing else: a
    // kept counter keeps the keep value the user typed (0: hard above 0).
    TKoData d;
    d.Total[biClasStart] = 7;
    const TAutopilotHold window = HoldReachedTotals(d, TSchedulingOptions{}, 3, false);
    EXPECT_EQ(window[static_cast<size_t>(row(biClasStart))], -1);
    EXPECT_EQ(window[static_cast<size_t>(row(biTeacherOccupance))], 0);
    EXPECT_EQ(window[static_cast<size_t>(row(biRoomRedBlocking))], 0);
}

// Chain and ejection moves only where a move that double-books is refused by
// the hold: the autopilot's rounds after the first that hold what was reached
// (ejections from the third).
TEST(PilotRoundsTest, ChainMovesAreMixedInOnlyInTheAutopilotsLaterHoldingRounds)
{
    TSchedulingOptions options;
    TAutopilotHold none;
    none.fill(-1);
    const auto hold = std::make_shared<const TAutopilotHold>(none);
    struct TCase {
        bool autopilot;
        int round;
        bool held, chain, eject;
    } cases[] = {
        {true, 1, true, false, false},  {true, 2, true, true, false},   {true, 3, true, true, true},
        {true, 4, true, true, true},    {true, 3, false, false, false}, {false, 3, true, false, false},
        {false, 0, false, false, false},
    };
    for (const TCase& c : cases) {
        TKoData d;
        d.PlannerOptions.ChainMoves = !c.chain; // a run before with the other setting
        d.PlannerOptions.EjectionMoves = !c.eject;
        TPlanningRunSettings s;
        s.Options = &options;
        s.Autopilot = c.autopilot;
        s.TestPlacing = !c.autopilot && c.round > 0;
        s.PilotRound = c.round;
        if (c.held) s.Hold = hold;
        ApplyPlanningLevels(d, s);
        EXPECT_EQ(d.PlannerOptions.ChainMoves, c.chain) << "autopilot " << c.autopilot << " round " << c.round;
        EXPECT_EQ(d.PlannerOptions.EjectionMoves, c.eject) << "autopilot " << c.autopilot << " round " << c.round;
    }
}

// A session whose runs end at once: each run's single round ends when the
// test drains the posted calls, so the strategy's decisions can be followed
// step by step on a document that does not change.
struct TInstantSession {
    TInstantSession(TKoData& d, TPilot p, const std::function<void(TPlannerSessionSettings&)>& tune = {})
        : options(), document(d), pilot(p)
    {
        TPlannerSessionSettings s;
        s.Run.Options = &options;
        s.Run.Fill = TFillStrategy::Leave;
        s.Pilot = pilot;
        if (tune) tune(s);
        session = std::make_unique<TPlannerSession>(d, s);
        session->Post = [this](std::function<void()> f) { posted.push_back(std::move(f)); };
        session->MakeRun = [this](TPlanningRunSettings settings, std::function<void(const TRoundReport&)> onRound) {
            last = onRound;
            return std::make_unique<TPlanningRun>(document, settings);
        };
        session->StartRun = [this](TPlanningRun&, const TPlanningBudget&) {
            // The levels the round runs with.
            int hardOrKept = 0;
            for (int row = 0; row < SchedulingCounterRows; ++row)
                hardOrKept += TableLevel(pilot, session->PilotRound(), row) <= plHard;
            levelsPerRound.push_back(document.NHard + document.NKeep == hardOrKept);
            rounds.push_back(session->PilotRound());
            TRoundReport r;
            r.Round = 1;
            r.Finished = true;
            // What the round did to the document, and how long ago it last improved.
            if (Round) Round(document);
            r.SecondsSinceImprovement = SecondsSinceImprovement;
            posted.push_back([this, r] { last(r); });
            return true;
        };
    }
    void Drain()
    {
        while (!posted.empty()) {
            auto f = std::move(posted.front());
            posted.pop_front();
            f();
        }
    }
    TSchedulingOptions options;
    TKoData& document;
    TPilot pilot;
    std::unique_ptr<TPlannerSession> session;
    std::deque<std::function<void()>> posted;
    std::function<void(const TRoundReport&)> last;
    std::vector<int> rounds;
    std::vector<bool> levelsPerRound;
    std::function<void(TKoData&)> Round;
    double SecondsSinceImprovement = 0;
};

TEST(PlannerSessionTest, StrategiesGoThroughEveryRoundWithItsLevelsWhenNothingIsLeftToRemove)
{
    for (TPilot pilot : {TPilot::Autopilot, TPilot::TestPlacing}) {
        TScriptedInteraction ui;
        // A school without lessons has no faults: every round's criterion holds.
        auto d = std::make_unique<TKoData>();
        d->SetInteraction(&ui);
        d->RecomputeClassSums();
        ASSERT_EQ(d->TotalHard, 0);
        TInstantSession s(*d, pilot);
        ASSERT_TRUE(s.session->Start());
        s.Drain();
        EXPECT_FALSE(s.session->Running());
        const int last = PilotLastRound(pilot);
        // Every round below the last is planned although its criterion holds;
        // the last, whose criterion holds too, is reached but not planned.
        std::vector<int> expected;
        for (int r = 1; r < last; ++r) expected.push_back(r);
        EXPECT_EQ(s.rounds, expected);
        EXPECT_EQ(s.session->PilotRound(), last);
        EXPECT_EQ(d->PilotRound, last);
        for (size_t i = 0; i < s.levelsPerRound.size(); ++i) EXPECT_TRUE(s.levelsPerRound[i]) << "round " << i + 1;
        // Test planning says it is done; the autopilot lets the timetable cool on.
        if (pilot == TPilot::TestPlacing) EXPECT_EQ(ui.Texts(), std::vector<int>{618});
        else EXPECT_FLOAT_EQ(d->BugFixParameter, 0.18f);
    }
}

// The planner window's session never hands back more double bookings and red
// blockings than it was given: a round that traded its way into one is
// replaced by the best timetable seen when the session ends.
TEST(PlannerSessionTest, TheWindowsSessionEndsWithNoMorePhysicalConflictsThanItWasGiven)
{
    for (const bool guarded : {true, false}) {
        TSchoolBuilder school;
        TClas* a = school.Class(QStringLiteral("1a"));
        TClas* b = school.Class(QStringLiteral("1b"));
        TTeacher* t = school.Teacher(QStringLiteral("AN"));
        TTouple* first = school.Binding(1, a, t);
        TTouple* second = school.Binding(1, b, t);
        school.Reset();
        ASSERT_TRUE(school.Place(first, 1, 1));
        ASSERT_TRUE(school.Place(second, 1, 2));
        TKoData& d = school.Data();
        TScriptedInteraction ui;
        d.SetInteraction(&ui);
        ASSERT_EQ(d.PhysicalConflicts(), 0);
        TInstantSession s(d, TPilot::None, [guarded](TPlannerSessionSettings& settings) {
            settings.KeepPhysicalConflictsDown = guarded;
        });
        // The round ends with the teacher booked twice in the first hour.
        s.Round = [second](TKoData& doc) {
            doc.ResetDeltaVars();
            doc.RemoveModule(second);
            doc.SetModule(second, 1, 1);
            doc.UpdateTotals();
        };
        ASSERT_TRUE(s.session->Start());
        s.Drain();
        EXPECT_FALSE(s.session->Running());
        EXPECT_EQ(d.PhysicalConflicts(), guarded ? 0 : 1) << "guarded " << guarded;
        EXPECT_EQ(second->Hour(), guarded ? 2 : 1);
        EXPECT_TRUE(TotalsMatchRecount(d));
    }
}

// A strategy round that has stopped improving is done, so that the window's
// autopilot goes through its rounds and ends instead of running for ever.
TEST(PlannerSessionTest, AStalledAutopilotRoundMovesOnAndTheLastEndsTheSession)
{
    for (const double stall : {0.0, 60.0}) {
        TScriptedInteraction ui;
        auto d = std::make_unique<TKoData>();
        d->SetInteraction(&ui);
        // A fault hard in every round that no round removes.
        d->Total[SchedulingCounter(1)] = 5;
        TInstantSession s(*d, TPilot::Autopilot, [stall](TPlannerSessionSettings& settings) {
            settings.StallSeconds = stall;
        });
        s.SecondsSinceImprovement = 90;
        ASSERT_TRUE(s.session->Start());
        s.Drain();
        EXPECT_FALSE(s.session->Running());
        EXPECT_EQ(s.rounds, stall > 0 ? std::vector<int>({1, 2, 3, 4}) : std::vector<int>({1})) << "stall " << stall;
    }
}

TEST(PlannerSessionTest, SeriesOfThreePlansKeepsTheBestAsFilesBestFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TScriptedInteraction ui;
    std::unique_ptr<TKoData> d = MakeSchool(TSchoolSize::S, 3);
    d->SetInteraction(&ui);
    d->FillTables();
    TTimetableExtras extras;
    const QString file = dir.filePath(QStringLiteral("school.grl"));
    auto save = [&](const QString& name) {
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly)) return false;
        WriteTimetable(out, *d, extras);
        return out.commit();
    };
    ASSERT_TRUE(save(file));

    TSchedulingOptions o;
    for (int row = 0; row < SchedulingCounterRows; ++row) o.PrioritySetting[size_t(row)] = plSoft;
    o.PrioritySetting[27] = plHard; // teacher double bookings
    // Each plan ends as soon as its first collected round is in.
    o.HardCheckBoxChecked = true;
    o.HardEditValue = 1000000;
    o.MinutesCheckBoxChecked = false;
    TPlannerSessionSettings s;
    s.Run.Options = &o;
    s.Run.Threads = 1;
    s.Run.Plan = TPlanChoice::New;
    s.Series = true;
    s.SeriesPlans = 3;
    s.TimetableFile = file;
    TPlannerSession session(*d, s);
    session.SavePlanAs = save;
    std::vector<int> places;
    session.OnPlanStored = [&](int, int place) { places.push_back(place); };
    EXPECT_GT(session.RunBlocking(), 0);

    EXPECT_EQ(session.Series().Count(), 3);
    EXPECT_EQ(places.size(), 3u);
    const auto names = TSeriesResults::FileNames(file);
    for (int place = 0; place < TSeriesResults::Places; ++place) {
        const TSeriesResult& r = session.Series().Result(place);
        EXPECT_EQ(r.Valid, place < 3) << place;
        if (!r.Valid) continue;
        EXPECT_EQ(r.FileName, names[size_t(place)]);
        // The file holds the plan's figures.
        TFaultStatus status;
        ASSERT_EQ(ReadFaultStatusFile(r.FileName, status), TFaultStatusRead::Read);
        EXPECT_EQ(status.Hard, r.Hard) << place;
        if (place > 0) EXPECT_FALSE(SeriesResultBetter(r, session.Series().Result(place - 1))) << place;
    }
}

} // namespace
