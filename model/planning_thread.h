// The planner's worker threads and the rounds in which they run.
#pragma once

#include "model/kodata.h"
#include "model/planning_shared.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Lets its waiters through each time it is opened (a generation count, so
// that an opening is never missed by a waiter that comes late).
class TRoundGate {
public:
    uint64_t Generation() const { return fGeneration.load(); }
    void Open();
    // Returns once the gate was opened after `seen` (a Generation read before),
    // looking for it for up to spinMicroseconds before sleeping; true when it
    // was open before the thread slept.
    bool WaitPast(uint64_t seen, int spinMicroseconds = 0);

private:
    std::atomic<uint64_t> fGeneration{0};
    std::mutex fMutex;
    std::condition_variable fOpened;
};

// Whether a waiter for a hand-over between rounds looks for it before it
// sleeps (most rounds of a new plan end after a few moves, and a thread put
// to sleep and woken again on another core costs more than such a round).
// Only while the run's workers leave a core free, else the looking keeps a
// processor from the thread it waits for; and less often after looks that
// found nothing: a round that runs long, or a machine whose other work
// leaves the threads one core, where a look only delays that thread.
class THandOverLook {
public:
    static constexpr int Microseconds = 50;
    // The run's workers, on a machine of `cores` processors (0: this machine's).
    void SetWorkers(int workers, unsigned cores = 0);
    // The look before the next wait: Microseconds, or 0 for none.
    int Next();
    // Whether the last wait's look found the hand-over.
    void Found(bool found);

private:
    bool fFreeCore = false;
    int fSkip = 0, fMisses = 0;
};

// One worker: runs DoPlanning on its document copy until the run ends, and
// stays for further runs (the rounds of a TPlanningRunner) until it is joined.
class TPlanningThread {
public:
    // Starts the first run at once. Prepare (may be empty) runs first on the
    // worker thread; OnEnd is called on the worker thread as each run
    // finishes; the owner posts the clean-up to its own thread from there.
    TPlanningThread(TKoData& data, std::function<void(TPlanningThread*)> onEnd,
                    std::function<void()> prepare = {});
    ~TPlanningThread();
    TPlanningThread(const TPlanningThread&) = delete;
    TPlanningThread& operator=(const TPlanningThread&) = delete;

    TKoData& Data() { return fData; }
    // Once a run has ended (after its OnEnd began): the copy is no longer
    // running. Runs on the owner's thread, or at the end of OnEnd.
    void CleanUp();
    // Starts another run on the same thread, once the last one was cleaned up.
    void Run(std::function<void()> prepare);
    void SignalBestProposal() { SetBestProposal(fData.Tag); }
    // Lets the current run end, then ends the thread.
    void Join();

private:
    void Begin();
    void Execute();

    TKoData& fData;
    std::function<void(TPlanningThread*)> fOnEnd;
    std::function<void()> fPrepare; // written by the owner before it opens fStart
    TRoundGate fStart;              // opened for each run, and to end the thread
    std::atomic<bool> fQuit{false};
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
// When a round ends, every worker takes the best copy's snapshot into its own
// copy, all at once (the document too, on its own worker), so that the owner
// finds the document holding the best timetable and only reports the round.
// The workers stay alive from round to round.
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
    // On the worker of copy i as its run ends: the last one to stop collects
    // the round's best, every worker takes it into its own copy (the document
    // too, on its worker), and the last one done hands the round to the owner.
    void WorkerEnded(TPlanningThread* thread, size_t i);
    void Collect(std::chrono::steady_clock::time_point now); // with no run going
    void RoundEnded();
    bool WorseThanStart(const TRoundReport& report) const;
    void Finish();

    TKoData& fDocument;
    int fThreadCount;
    std::vector<std::unique_ptr<TKoData>> fCopies;
    std::vector<std::unique_ptr<TPlanningThread>> fThreads; // alive from Start to Finish
    TPlanningBudget fBudget;
    std::chrono::steady_clock::time_point fStarted;
    // Written between rounds by the last worker to stop, read by the owner.
    std::chrono::steady_clock::time_point fLastCollection;
    std::chrono::steady_clock::time_point fLastImprovement;
    int fBestCopy = -1;
    bool fRoundImproved = false;
    bool fRoundCollected = false;
    std::vector<int64_t> fIterationsAtRoundStart; // written by each worker for its copy
    std::vector<TSnapshotRecord> fBestSnapshot;   // the round's best, read by the workers
    TKoData::TPlanningFigures fBestFigures;
    std::vector<char> fRestorePending;            // per copy: take the best snapshot
    std::vector<std::chrono::steady_clock::time_point> fMovesStarted; // written by each worker for its copy
    std::vector<double> fMoveSeconds;             // written by each worker for its copy
    std::atomic<size_t> fStopped{0};              // workers whose moves have ended this round
    std::atomic<size_t> fHandedOver{0};           // workers that have taken the round's best
    TRoundGate fCollected;                        // opened when the round's best is collected
    std::mutex fLevelsMutex;
    // The timetable the run was given, and its figures by the run's levels:
    // a run never hands back a worse one (more hard faults, or as many and
    // more double bookings and red blockings, or as many of both and more
    // soft faults), also when its search never came back to where it began.
    std::vector<TSnapshotRecord> fStartPositions;
    int fStartHard = 0, fStartPhysical = 0, fStartSoft = 0;
    int fRound = 0;
    bool fRunning = false;
    bool fStopRequested = false;
};
