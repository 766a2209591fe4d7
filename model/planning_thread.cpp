#include "model/planning_thread.h"

#include "model/display_figures.h"
#include "model/planning_shared.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {
// Looks whether done() holds for up to `microseconds` without giving the
// processor away (the clock is read every 64 looks); true when it held.
template <class F>
bool LookFor(int microseconds, F done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (int looks = 1;; ++looks) {
        if (done()) return true;
        if ((looks & 63) == 0 && std::chrono::steady_clock::now() >= until) return false;
    }
}
} // namespace

void THandOverLook::SetWorkers(int workers, unsigned cores)
{
    // Asked once: the question reads a file of the system each time.
    static const unsigned machine = std::thread::hardware_concurrency();
    if (cores == 0) cores = machine;
    fFreeCore = workers >= 1 && static_cast<unsigned>(workers) < cores;
}

int THandOverLook::Next()
{
    if (!fFreeCore) return 0;
    if (fSkip > 0) {
        --fSkip;
        return 0;
    }
    return Microseconds;
}

void THandOverLook::Found(bool found)
{
    // After n looks in a row that found nothing, the next 2^n waits (at most
    // 64) go without.
    if (found) fMisses = 0;
    else fSkip = 1 << std::min(++fMisses, 6);
}

void TRoundGate::Open()
{
    {
        std::lock_guard lock(fMutex);
        fGeneration.fetch_add(1);
    }
    fOpened.notify_all();
}

bool TRoundGate::WaitPast(uint64_t seen, int spinMicroseconds)
{
    // A short look before sleeping when the opener is running (a hand-over
    // often takes microseconds), without giving the processor away: on a
    // machine busy with other work a waiter that keeps yielding keeps it from
    // the thread it waits for.
    if (fGeneration.load() != seen) return true;
    if (spinMicroseconds > 0 && LookFor(spinMicroseconds, [&] { return fGeneration.load() != seen; })) return true;
    std::unique_lock lock(fMutex);
    fOpened.wait(lock, [&] { return fGeneration.load() != seen; });
    return false;
}

TPlanningThread::TPlanningThread(TKoData& data, std::function<void(TPlanningThread*)> onEnd,
                                 std::function<void()> prepare)
    : fData(data), fOnEnd(std::move(onEnd)), fPrepare(std::move(prepare))
{
    Begin();
    fThread = std::thread([this] { Execute(); });
}

TPlanningThread::~TPlanningThread() { Join(); }

void TPlanningThread::Begin()
{
    TPlanningShared& shared = PlanningShared();
    {
        std::unique_lock lock(shared.RunningThreadsLock);
        shared.RunningPlanningThreads.fetch_add(1);
    }
    fData.Owner = this;
}

void TPlanningThread::Run(std::function<void()> prepare)
{
    fPrepare = std::move(prepare);
    Begin();
    fStart.Open();
}

void TPlanningThread::Join()
{
    if (!fThread.joinable()) return;
    fQuit.store(true);
    fStart.Open();
    fThread.join();
}

void TPlanningThread::Execute()
{
    // The first run starts at once; each further one when Run opens the gate
    // once more, and Join opens it a last time.
    THandOverLook look;
    for (uint64_t seen = 0;; ++seen) {
        try {
            if (fPrepare) fPrepare();
            const int threads = std::max(1, PlanningShared().PlanningThreadCount.load());
            look.SetWorkers(threads);
            while (!fData.DoPlanning(fData.TotalIterations + static_cast<int64_t>(threads) * 100000)) {
            }
        } catch (const std::exception& e) {
            fData.Interaction().ShowMessage(QStringLiteral("Critical exception: ") + QString::fromUtf8(e.what()));
        }
        if (fOnEnd) fOnEnd(this);
        // The next run waits for the owner's thread, which has to be woken
        // and needs a processor to open the gate: a worker that looked for it
        // would keep that processor from it when the workers fill the cores.
        // With a core left over for the owner the worker looks first (see
        // THandOverLook).
        const int lookFor = look.Next();
        const bool found = fStart.WaitPast(seen, lookFor);
        if (lookFor > 0) look.Found(found);
        if (fQuit.load()) return;
    }
}

void TPlanningThread::CleanUp()
{
    TPlanningShared& shared = PlanningShared();
    std::unique_lock lock(shared.RunningThreadsLock);
    shared.RunningPlanningThreads.fetch_sub(1);
    fData.Owner = nullptr;
}

TPlanningRunner::TPlanningRunner(TKoData& document, int threads)
    : fDocument(document), fThreadCount(std::max(1, threads))
{
}

TPlanningRunner::~TPlanningRunner()
{
    PlanningShared().PlanningStopFlag.store(true);
    for (auto& t : fThreads)
        if (t) t->Join();
    fThreads.clear();
    PlanningShared().PlannerCopies.clear();
}

bool TPlanningRunner::Start(bool forceNew, const TPlanningBudget& budget)
{
    if (fRunning) return false;
    fBudget = budget;
    fStopRequested = false;
    if (!fDocument.PrepareToPlan(forceNew)) return false;
    if (PilotRound > 0) fDocument.PilotRound = PilotRound;
    fStartPositions = fDocument.Positions();
    fStartHard = fDocument.TotalHard;
    fStartPhysical = fDocument.PhysicalConflicts();
    fStartSoft = fDocument.TotalSoft;
    TPlanningShared& shared = PlanningShared();
    shared.PlanningThreadCount.store(fThreadCount);
    fCopies.clear();
    shared.PlannerCopies.assign(1, &fDocument);
    fDocument.Tag = 0;
    fDocument.Seed(Seed);
    for (int i = 1; i < fThreadCount; ++i) {
        auto copy = std::make_unique<TKoData>();
        copy->SetInteraction(&fDocument.Interaction());
        copy->Assign(fDocument);
        copy->InitPlanningList();
        copy->Tag = i;
        copy->Seed(Seed + static_cast<uint64_t>(i));
        shared.PlannerCopies.push_back(copy.get());
        fCopies.push_back(std::move(copy));
    }
    fStarted = std::chrono::steady_clock::now();
    fLastCollection = fStarted;
    fLastImprovement = fStarted;
    fBestCopy = -1;
    fRound = 0;
    fRestorePending.assign(shared.PlannerCopies.size(), 0);
    fThreads.clear();
    fIterationsAtRoundStart.assign(shared.PlannerCopies.size(), 0);
    fMovesStarted.assign(shared.PlannerCopies.size(), fStarted);
    fMoveSeconds.assign(shared.PlannerCopies.size(), 0);
    fRunning = true;
    StartRound();
    return true;
}

void TPlanningRunner::StartRound()
{
    TPlanningShared& shared = PlanningShared();
    shared.PlanningStopFlag.store(false);
    shared.MidRoundSnapshot.store(false);
    SetBestProposal(-1);
    ++fRound;
    fStopped.store(0);
    fHandedOver.store(0);
    fRoundImproved = false;
    fRoundCollected = false;
    const std::vector<TKoData*>& copies = shared.PlannerCopies;
    for (size_t i = 0; i < copies.size(); ++i) {
        TKoData* copy = copies[i];
        auto prepare = [this, copy, i] {
            if (ApplyLevels) {
                std::lock_guard lock(fLevelsMutex);
                ApplyLevels(*copy);
            }
            copy->RecomputeClassSums();
            copy->InitPlanningList();
            PublishDisplayFigures(*copy);
            fIterationsAtRoundStart[i] = copy->TotalIterations;
            fMovesStarted[i] = std::chrono::steady_clock::now();
        };
        if (i < fThreads.size()) {
            fThreads[i]->Run(prepare);
        } else {
            auto ended = [this, i](TPlanningThread* t) { WorkerEnded(t, i); };
            fThreads.push_back(std::make_unique<TPlanningThread>(*copy, ended, prepare));
        }
    }
}

void TPlanningRunner::WorkerEnded(TPlanningThread* thread, size_t i)
{
    const auto now = std::chrono::steady_clock::now();
    fMoveSeconds[i] = std::chrono::duration<double>(now - fMovesStarted[i]).count();
    const size_t workers = fRestorePending.size(); // one per copy, fixed for the run
    const uint64_t gate = fCollected.Generation();
    if (fStopped.fetch_add(1) + 1 == workers) {
        Collect(now);
        fCollected.Open();
    } else {
        fCollected.WaitPast(gate, 20); // the others are running: each stops within a move
    }
    if (fRestorePending[i]) {
        fRestorePending[i] = 0;
        TKoData& copy = thread->Data();
        try {
            copy.RestoreSnapshot(fBestSnapshot, fBestFigures);
            copy.SnapShotList = fBestSnapshot;
        } catch (const std::exception& e) {
            copy.Interaction().ShowMessage(QStringLiteral("Critical exception: ") + QString::fromUtf8(e.what()));
        }
    }
    thread->CleanUp();
    if (fHandedOver.fetch_add(1) + 1 == workers) Post([this] { RoundEnded(); });
}

void TPlanningRunner::Collect(std::chrono::steady_clock::time_point now)
{
    TPlanningShared& shared = PlanningShared();
    const int reported = GetBestProposal();
    // A snapshot saved inside a run is a better timetable than the best so far.
    if (reported >= 0 && shared.MidRoundSnapshot.load()) {
        fRoundImproved = true;
        fLastImprovement = now;
    }
    if (reported >= 0 && reported < static_cast<int>(shared.PlannerCopies.size())) fBestCopy = reported;
    // A copy that reported an improvement becomes the best copy, and every
    // copy goes on from its snapshot. Without a report the copies go on where
    // they are, but the best copy is taken back at least every ten seconds
    // (and at the end, by the owner).
    if (fBestCopy < 0) return;
    if (reported < 0 && std::chrono::duration<double>(now - fLastCollection).count() <= 10) return;
    fRoundCollected = true;
    fLastCollection = now;
    const TKoData* source = shared.PlannerCopies[static_cast<size_t>(fBestCopy)];
    fBestSnapshot = source->SnapShotList;
    fBestFigures = source->PlanningFigures();
    std::fill(fRestorePending.begin(), fRestorePending.end(), 1);
}

void TPlanningRunner::RoundEnded()
{
    TPlanningShared& shared = PlanningShared();
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - fStarted).count();
    // Every move adds the thread count to its copy's iteration figure.
    int64_t moves = 0;
    for (size_t i = 0; i < shared.PlannerCopies.size() && i < fIterationsAtRoundStart.size(); ++i)
        moves += shared.PlannerCopies[i]->TotalIterations - fIterationsAtRoundStart[i];
    moves /= std::max<int64_t>(1, static_cast<int64_t>(shared.PlannerCopies.size()));
    TRoundReport report;
    auto figures = [&] {
        fDocument.RecomputeClassSums();
        report.Hard = fDocument.TotalHard;
        report.Soft = fDocument.TotalSoft;
        report.None = fDocument.TotalNone;
        report.Keep = fDocument.TotalKeep;
        report.PhysicalConflicts = fDocument.PhysicalConflicts();
    };
    report.Round = fRound;
    report.Seconds = elapsed;
    report.MovesTried = moves;
    for (double s : fMoveSeconds) report.MoveSeconds += s;
    report.Improved = fRoundImproved;
    report.SecondsSinceImprovement = std::chrono::duration<double>(now - fLastImprovement).count();
    figures();
    const bool done = fStopRequested || (fBudget.StopAtZeroHard && fDocument.TotalHard == 0) ||
                      (fBudget.Rounds > 0 && fRound >= fBudget.Rounds) ||
                      (fBudget.Seconds > 0 && elapsed >= fBudget.Seconds) ||
                      (fBudget.StopWhen && fBudget.StopWhen(fDocument, report));
    // The document holds the best timetable when the rounds end.
    if (done && !fRoundCollected && fBestCopy >= 0) {
        fLastCollection = now;
        TKoData* source = shared.PlannerCopies[static_cast<size_t>(fBestCopy)];
        if (source != &fDocument) {
            fDocument.RestoreSnapshot(source->SnapShotList, source->PlanningFigures());
            fDocument.SnapShotList = source->SnapShotList;
        } else {
            fDocument.RestoreSnapshot(fDocument.SnapShotList, fDocument);
        }
        figures();
    }
    if (done && WorseThanStart(report)) {
        fDocument.RestoreSnapshot(fStartPositions, fDocument.PlanningFigures());
        figures();
    }
    report.Finished = done;
    if (OnRoundEnd) OnRoundEnd(report);
    if (done || fStopRequested) Finish();
    else StartRound();
}

bool TPlanningRunner::WorseThanStart(const TRoundReport& r) const
{
    if (r.Hard != fStartHard) return r.Hard > fStartHard;
    if (r.PhysicalConflicts != fStartPhysical) return r.PhysicalConflicts > fStartPhysical;
    return r.Soft > fStartSoft;
}

void TPlanningRunner::Finish()
{
    fRunning = false;
    fThreads.clear(); // the workers wait for a next run: they end now
    PlanningShared().PlannerCopies.clear();
    fCopies.clear();
}

void TPlanningRunner::RequestStop()
{
    fStopRequested = true;
    PlanningShared().PlanningStopFlag.store(true);
}

int TPlanningRunner::RunBlocking(bool forceNew, const TPlanningBudget& budget)
{
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> queue;
    // Calls posted, and taken from the queue (by this thread only).
    std::atomic<uint64_t> posted{0};
    uint64_t taken = 0;
    auto previous = Post;
    Post = [&](std::function<void()> call) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(call));
            posted.fetch_add(1);
        }
        ready.notify_one();
    };
    THandOverLook look;
    look.SetWorkers(fThreadCount);
    if (!Start(forceNew, budget)) {
        Post = previous;
        return 0;
    }
    while (fRunning) {
        // With a core left over, a look for the round's end before sleeping
        // (see THandOverLook): a round that ends within it is handed on
        // without this thread being put to sleep and woken.
        if (const int lookFor = look.Next(); lookFor > 0 && posted.load() == taken)
            look.Found(LookFor(lookFor, [&] { return posted.load() != taken; }));
        // A time budget also ends a round that is still running.
        std::function<void()> call;
        {
            std::unique_lock lock(mutex);
            while (queue.empty()) {
                if (fBudget.Seconds > 0 && !fStopRequested &&
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - fStarted).count() >= fBudget.Seconds)
                    RequestStop();
                ready.wait_for(lock, std::chrono::milliseconds(50));
            }
            call = std::move(queue.front());
            queue.pop_front();
            ++taken;
        }
        call();
    }
    Post = previous;
    return fRound;
}
