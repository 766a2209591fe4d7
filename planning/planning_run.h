// One planning run, prepared the same way wherever it starts: the planner
// window, the command line's -autoplan, the sample maker and the benchmarks.
//
// Prepare: the enabled bindings that are not placed are placed (by the
// chosen fill), the fault counters get their levels (keep, hard, soft, none)
// from the timetable's scheduling options, and the run is a new plan or
// continues the earlier one. Start or RunBlocking then run the rounds
// (TPlanningRunner); a continued run that has nothing to improve is refused
// with UI text 572, a timetable with nothing placed with UI text 407.
//
// Threads: everything here runs on the owner's thread, the one that calls
// Start or RunBlocking. While the run lasts the document and its copies talk
// to the user through a stand-in that hands every message of a planner thread
// to the owner's thread (through Post); no planner thread calls the owner's
// interaction itself.
#pragma once

#include "model/interaction.h"
#include "model/planning_thread.h"
#include "persistence/autopilot.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>

class TSchedulingOptions;

// How the enabled bindings that are not placed get into the timetable before
// a run.
enum class TFillStrategy {
    Leave,      // they stay out of the run
    FillTables, // the document's fill (TKoData::FillTables)
    // The constructive placement (ConstructTimetable: most constrained first,
    // bindings in the way moved aside); a new plan then goes on from the
    // constructed timetable instead of starting with a random phase.
    Construct,
};

enum class TPlanChoice {
    Automatic, // continue a timetable planned before, otherwise a new plan
    New,
    Continue,
};

struct TPlanningRunSettings {
    TFillStrategy Fill = TFillStrategy::FillTables;
    // The constructive placement's time limit: when it is spent, what is left
    // is placed allowing double bookings.
    double ConstructionSeconds = 10;
    // The levels of the counters come from these options; without options,
    // or when they make no counter hard, teacher and room double bookings and
    // red blockings are hard and every other fault soft.
    const TSchedulingOptions* Options = nullptr;
    TPlanChoice Plan = TPlanChoice::Automatic;
    int Threads = 1;
    // Copy i of the run searches with Seed + i.
    uint64_t Seed = 20261213;
    // The planner window's strategies: a continued run without hard faults is
    // refused unless one of them is on.
    bool Autopilot = false;
    bool TestPlacing = false;
    // With a strategy, its round (1..) whose levels the counters get instead
    // of the options' own levels (keep values still from the options); it
    // becomes the document's PilotRound.
    int PilotRound = 0;
    // With the autopilot: rows kept at values the program chose for the
    // round (TAutopilotHold); none: the round's levels and the options' keep
    // values.
    std::shared_ptr<const TAutopilotHold> Hold;
    // The planner window's series stop criteria; a continued run is refused
    // when they are met already.
    std::function<bool(const TKoData&)> SeriesCriteriaMet;
};

// What the preparation did, for the caller's report.
struct TPlanningRunPrepared {
    int UnplacedBefore = 0; // enabled bindings not placed before the fill
    int UnplacedAfter = 0;
    // The constructive placement's repair: double bookings and red blockings
    // of teachers and rooms before and after it, and the placed bindings it
    // took out to place again (0 when there was nothing to repair).
    int ConflictsBefore = 0;
    int ConflictsAfter = 0;
    int TakenOut = 0;
    bool LevelsFromOptions = false; // false: double bookings and red blockings hard
    int HardLevels = 0;             // counters classified hard
    bool NewPlan = false;
};

// Enabled bindings that are not placed.
int UnplacedBindings(const TKoData& data);
// Places them by the strategy; returns how many stay unplaced. The
// constructive placement also takes the placed bindings that stand on a
// double booking or a red blocking out and places them again (a lesson the
// user locked stays); `takenOut` gets their number.
int FillUnplacedBindings(TKoData& data, TFillStrategy fill, double constructionSeconds = 10, int* takenOut = nullptr);
// Classifies the counters by the options (see TPlanningRunSettings::Options);
// true when the options gave the levels.
bool ApplyPlanningLevels(TKoData& data, const TSchedulingOptions* options);
// The same for a run: with a strategy round, that round's levels.
bool ApplyPlanningLevels(TKoData& data, const TPlanningRunSettings& settings);
// A continued run has nothing to do: no hard fault and neither strategy on,
// or the series criteria are met.
bool RefusesContinuedRun(const TKoData& data, const TPlanningRunSettings& settings);
// "round N S s hard H soft S none N physical P", as -autoplan prints it.
QString RoundReportLine(const TRoundReport& report);

class TPlanningRun {
public:
    TPlanningRun(TKoData& document, TPlanningRunSettings settings);
    // Stops the threads and gives the document its own interaction back.
    ~TPlanningRun();
    TPlanningRun(const TPlanningRun&) = delete;
    TPlanningRun& operator=(const TPlanningRun&) = delete;

    // Runs a call on the owner's thread (a window posts a queued call);
    // RunBlocking brings its own.
    std::function<void(std::function<void()>)> Post;
    // After every round, on the owner's thread.
    std::function<void(const TRoundReport&)> OnRoundEnd;
    // Once, when a run that Start began has stopped: after its last round,
    // or when the run goes away while its threads still work.
    std::function<void()> OnStopped;

    // Fill, levels and the choice of plan; done once, by the first call (Start
    // and RunBlocking call it when the caller has not).
    const TPlanningRunPrepared& Prepare();
    const TPlanningRunPrepared& Prepared() const { return fPrepared; }
    // Starts the first round; false (after the refusal's message) when the
    // run does not start.
    bool Start(const TPlanningBudget& budget);
    // For callers without an event loop: runs the rounds on this thread until
    // the budget is met; the number of rounds (0: refused).
    int RunBlocking(const TPlanningBudget& budget);
    void RequestStop();
    bool Running() const;
    int Round() const;
    TKoData& Document() { return fDocument; }

private:
    class TOwnerThreadInteraction;
    bool StartRunner(const TPlanningBudget& budget, bool blocking, int* rounds);
    void Stopped();
    void Route();
    void Unroute();

    TKoData& fDocument;
    TPlanningRunSettings fSettings;
    TPlanningRunPrepared fPrepared;
    bool fPrepareDone = false;
    bool fStarted = false; // Start began a run that has not stopped
    std::unique_ptr<TOwnerThreadInteraction> fRouting;
    std::unique_ptr<TPlanningRunner> fRunner;
    // False once the run is gone: calls it posted and that arrive later are
    // dropped (read and written on the owner's thread only).
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};
