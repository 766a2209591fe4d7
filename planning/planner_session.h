// A planning session: what the planner window runs when the user presses
// start, and what -autoplan runs with the window's strategies. A session is a
// sequence of planning runs (TPlanningRun, each run rounds of all planner
// threads over copies of the document):
//   - a plain plan runs until no hard fault is left (or it is stopped);
//   - the autopilot (four rounds) and test planning (six rounds) run one run
//     per strategy round; when a round's criterion holds, the best timetable
//     is in the document, the copies are freed, and the next round starts a
//     new annealing with its own levels;
//   - series planning repeats whole plans from the state the series began
//     with, each until the series stop criteria hold, and keeps the five best
//     as files (TSeriesResults).
//
// Threads: everything here runs on the owner's thread. A run's end is handed
// on through Post, so the next run never starts inside the one that ended.
// RunBlocking serves callers without an event loop.
#pragma once

#include "planning/pilot_rounds.h"
#include "planning/planning_run.h"
#include "planning/series_results.h"

#include <chrono>
#include <functional>
#include <memory>

struct TPlannerSessionSettings {
    // Options (levels, keep values, series stop criteria), fill, threads,
    // seed and the choice of a new plan. The fill runs before the first run
    // only; the strategy fields are the session's.
    TPlanningRunSettings Run;
    TPilot Pilot = TPilot::None;
    bool Series = false;
    // Series: the timetable file beside which the five results are kept.
    QString TimetableFile;
    // Series: stop after this many plans (0: until stopped).
    int SeriesPlans = 0;
    // The whole session stops after this many seconds (0: no limit).
    double Seconds = 0;
    // For the command line's autopilot, where nobody watches the rounds or
    // types keep values (the window leaves both off):
    //   - each autopilot round holds what the rounds before it reached
    //     (HoldReachedTotals): no round gives back a double booking or red
    //     blocking that was gone, nor raises a counter it keeps;
    //   - with a time limit and no series, each strategy round may take the
    //     time left divided by the rounds left, and the strategy moves on to
    //     its next round when that share is spent.
    bool HoldReached = false;
    bool ShareSeconds = false;
    // For the planner window, where a user watches:
    //   - each autopilot round holds the double bookings and red blockings
    //     that the rounds before it brought to 0 (the keep values stay the
    //     user's);
    //   - a strategy round that has not improved for StallSeconds is done
    //     (the last one ends the session), so that no round runs for ever;
    //   - the session never hands back more physical conflicts (double
    //     bookings and red blockings) than it was given: it ends at the best
    //     timetable seen by that measure, the latest of equals.
    bool HoldClashes = false;
    double StallSeconds = 0;
    bool KeepPhysicalConflictsDown = false;
};

// After every round of the planner threads.
struct TSessionRound {
    TRoundReport Round; // Round counts on over the runs, Seconds from the session's start
    int PilotRound = 0; // 0 without a strategy
    int LastRound = 0;
    int Plan = 1;       // series: the plan (1..)
};

class TPlannerSession {
public:
    TPlannerSession(TKoData& document, TPlannerSessionSettings settings);
    ~TPlannerSession();
    TPlannerSession(const TPlannerSession&) = delete;
    TPlannerSession& operator=(const TPlannerSession&) = delete;

    // --- how the runs are made (the window uses the open document's) ---
    // Makes a run whose round ends reach onRoundEnd; empty: a TPlanningRun of
    // the document.
    std::function<std::unique_ptr<TPlanningRun>(TPlanningRunSettings settings,
                                                std::function<void(const TRoundReport&)> onRoundEnd)>
        MakeRun;
    // Starts a run; empty: TPlanningRun::Start.
    std::function<bool(TPlanningRun& run, const TPlanningBudget& budget)> StartRun;
    // Runs a call on the owner's thread (Start only).
    std::function<void(std::function<void()>)> Post;
    // A change of the document between runs (the window announces it).
    std::function<void(const std::function<void(TKoData&)>& edit)> ChangeDocument;
    // Series: saves the document under a file name.
    std::function<bool(const QString& file)> SavePlanAs;

    // --- what the owner hears ---
    std::function<void(const TSessionRound&)> OnRound;
    // A strategy round begins (its levels are in the document).
    std::function<void(int pilotRound)> OnPilotRound;
    // Series: a plan ended and was compared with the five best (place 0..4,
    // -1 when it was worse than all of them).
    std::function<void(int plan, int place)> OnPlanStored;
    // Once, when the session has stopped.
    std::function<void()> OnStopped;

    // Prepares the series files and starts the first run; false (after the
    // message) when nothing starts.
    bool Start();
    // Runs the whole session on this thread; the number of planner rounds.
    int RunBlocking();
    // Stops after the running round; the document then holds the best timetable.
    void RequestStop();
    bool Running() const { return fRunning; }
    bool StopRequested() const { return fStopRequested; }

    int PilotRound() const { return fPilotRound; }
    int LastRound() const { return PilotLastRound(fSettings.Pilot); }
    int Plan() const { return fPlan; }
    int Rounds() const { return fRoundsBefore + fRunRounds; }
    const TSeriesResults& Series() const { return fSeries; }
    // Seconds since the current plan started (series: each plan anew).
    double PlanSeconds() const;
    TPlanningRun* CurrentRun() const { return fRun.get(); }
    TKoData& Document() { return fDocument; }

    // The series stop criteria of the options (hard faults on the snapshot,
    // rounds, cooling, minutes of the plan), or no hard fault left.
    bool SeriesCriteriaMet(const TKoData& data) const;

private:
    enum class TNext { Stop, Run };
    bool Begin();
    bool PrepareSeries();
    bool StartStep(bool blocking, int* rounds);
    TPlanningRunSettings StepSettings() const;
    TPlanningBudget StepBudget() const;
    bool StepDone(const TKoData& data, const TRoundReport& report) const;
    TNext Next();
    TNext NextPlan();
    bool AdvancePilot();
    void StoreSeriesResult();
    void Change(const std::function<void(TKoData&)>& edit);
    // Gives the document the levels of the strategy's round (with the hold
    // the round starts from, when the session holds what was reached).
    void ApplyRoundLevels(TKoData& data, int round);
    bool SharesSeconds() const;
    void RoundEnded(const TRoundReport& report);
    void StepFinished();
    void Stopped();
    double SessionSeconds() const;
    bool Stalled(const TRoundReport& report) const;
    // The document's timetable as a candidate for the session's end.
    void KeepIfBest();

    TKoData& fDocument;
    TPlannerSessionSettings fSettings;
    std::unique_ptr<TPlanningRun> fRun;
    std::shared_ptr<const TAutopilotHold> fHold; // the current autopilot round's, with HoldReached
    TSeriesResults fSeries;
    std::vector<TSnapshotRecord> fSeriesStart;
    TKoData::TPlanningFigures fSeriesStartFigures;
    std::chrono::steady_clock::time_point fStarted, fPlanStarted;
    int fPilotRound = 0;
    int fPlan = 1;
    int fSteps = 0;        // runs started
    int fRoundsBefore = 0; // rounds of the runs before the current one
    int fRunRounds = 0;
    bool fNewPlan = true;  // the current step begins a new annealing
    bool fFirstPlanNew = true;
    bool fBlocking = false;
    TRoundReport fLastReport;
    // KeepPhysicalConflictsDown: the best timetable seen, its conflicts and
    // planning figures.
    std::vector<TSnapshotRecord> fBest;
    TKoData::TPlanningFigures fBestFigures;
    int fBestConflicts = 0;
    bool fRunning = false;
    bool fStopRequested = false;
    bool fBudgetSpent = false;
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};
