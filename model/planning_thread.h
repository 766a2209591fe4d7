// The planner's worker threads and the rounds in which they run.
#pragma once

#include "model/kodata.h"
#include "model/planning_shared.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One worker: runs DoPlanning on its document copy until the run ends.
class TPlanningThread {
public:
    // Starts at once. Prepare (may be empty) runs first on the worker thread;
    // OnEnd is called on the worker thread as it finishes; the owner posts
    // the clean-up to its own thread from there.
    TPlanningThread(TKoData& data, std::function<void(TPlanningThread*)> onEnd,
                    std::function<void()> prepare = {});
    ~TPlanningThread();
    TPlanningThread(const TPlanningThread&) = delete;
    TPlanningThread& operator=(const TPlanningThread&) = delete;

    TKoData& Data() { return fData; }
    // Runs on the owner's thread once the worker has ended.
    void CleanUp();
    void SignalBestProposal() { SetBestProposal(fData.Tag); }
    void Join();

private:
    void Execute();

    TKoData& fData;
    std::function<void(TPlanningThread*)> fOnEnd;
    std::function<void()> fPrepare;
    std::thread fThread;
};

struct TRoundReport;

// When a series of rounds stops.
struct TPlanningBudget {
    double Seconds = 0; // 0 = no time limit
    int Rounds = 0;     // 0 = no round limit
    bool StopAtZeroHard = true;
    // The caller's own criterion (the planner window's strategies), tested at
    // each round's end on the document, which then holds the round's result;
    // report is the round's report so far (Finished not yet set).
    std::function<bool(const TKoData& document, const TRoundReport& report)> StopWhen;
};

// What the owner learns at the end of each round.
struct TRoundReport {
    int Round = 0;
    double Seconds = 0;
    int Hard = 0, Soft = 0, None = 0, Keep = 0;
    int PhysicalConflicts = 0;
    int64_t MovesTried = 0; // moves tried by all threads in this round
    // Seconds the threads spent in their moves this round, summed over the
    // threads; the rest of a round's time is the hand-over between rounds.
    double MoveSeconds = 0;
    // A copy found a better timetable inside this round's runs.
    bool Improved = false;
    // Since the start, or the last round in which a copy found a better
    // timetable inside its run.
    double SecondsSinceImprovement = 0;
    bool Finished = false;  // no further round follows
};

// Runs rounds of all planner threads over copies of a document (entry 0 is the
// document itself). The owner gives Post, which must run a call on the owner's
// thread (a UI posts a queued call; RunBlocking drains its own queue).
// Between rounds the owner takes the best copy's snapshot into the document,
// so that it holds the best timetable; every other copy takes it on its own
// worker thread at the start of the next round, all of them at once.
class TPlanningRunner {
public:
    TPlanningRunner(TKoData& document, int threads);
    ~TPlanningRunner();

    std::function<void(std::function<void()>)> Post;
    std::function<void(const TRoundReport&)> OnRoundEnd;
    // Classifies the counters of a copy at the start of each round, as the
    // planner window applies its levels to every copy (may be empty).
    std::function<void(TKoData&)> ApplyLevels;
    // Seed of copy i is Seed + i, so that the threads search differently.
    uint64_t Seed = 20261213;
    // The strategy round the planner window is in (the document's
    // PilotRound, set after the preparation); 0 leaves it as it is.
    int PilotRound = 0;

    // Prepares the copies and starts the first round; false when there is
    // nothing to plan (the document's PrepareToPlan refused).
    bool Start(bool forceNew, const TPlanningBudget& budget);
    void RequestStop();
    bool Running() const { return fRunning; }
    int Round() const { return fRound; }
    // For callers without an event loop: starts and runs rounds on this thread
    // until the budget is met; returns the number of rounds.
    int RunBlocking(bool forceNew, const TPlanningBudget& budget);

private:
    void StartRound();
    void ThreadEnded(TPlanningThread* thread);
    void RoundEnded();
    void Finish();

    TKoData& fDocument;
    int fThreadCount;
    std::vector<std::unique_ptr<TKoData>> fCopies;
    std::vector<std::unique_ptr<TPlanningThread>> fThreads;
    TPlanningBudget fBudget;
    std::chrono::steady_clock::time_point fStarted;
    std::chrono::steady_clock::time_point fLastCollection;
    std::chrono::steady_clock::time_point fLastImprovement;
    int fBestCopy = -1;
    std::vector<int64_t> fIterationsAtRoundStart; // written by each worker for its copy
    std::vector<TSnapshotRecord> fBestSnapshot;   // the round's best, read by the workers
    TKoData::TPlanningFigures fBestFigures;
    std::vector<char> fRestorePending;            // per copy: take the best snapshot first
    std::vector<std::chrono::steady_clock::time_point> fMovesStarted; // written by each worker for its copy
    std::vector<double> fMoveSeconds;             // written by each worker for its copy
    std::mutex fLevelsMutex;
    int fRound = 0;
    bool fRunning = false;
    bool fStopRequested = false;
};
