#include "model/planning_thread.h"

#include "model/display_figures.h"
#include "model/planning_shared.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

TPlanningThread::TPlanningThread(TKoData& data, std::function<void(TPlanningThread*)> onEnd,
                                 std::function<void()> prepare)
    : fData(data), fOnEnd(std::move(onEnd)), fPrepare(std::move(prepare))
{
    TPlanningShared& shared = PlanningShared();
    {
        std::unique_lock lock(shared.RunningThreadsLock);
        shared.RunningPlanningThreads.fetch_add(1);
    }
    fData.Owner = this;
    fThread = std::thread([this] { Execute(); });
}

TPlanningThread::~TPlanningThread() { Join(); }

void TPlanningThread::Join()
{
    if (fThread.joinable()) fThread.join();
}

void TPlanningThread::Execute()
{
    try {
        if (fPrepare) fPrepare();
        const int threads = std::max(1, PlanningShared().PlanningThreadCount.load());
        while (!fData.DoPlanning(fData.TotalIterations + static_cast<int64_t>(threads) * 100000)) {
        }
    } catch (const std::exception& e) {
        fData.Interaction().ShowMessage(QStringLiteral("Critical exception: ") + QString::fromUtf8(e.what()));
    }
    if (fOnEnd) fOnEnd(this);
}

void TPlanningThread::CleanUp()
{
    Join();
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
    fThreads.clear();
    std::vector<TKoData*> copies = shared.PlannerCopies;
    for (size_t i = 0; i < copies.size(); ++i) {
        TKoData* copy = copies[i];
        const bool restore = fRestorePending[i] != 0;
        fRestorePending[i] = 0;
        // Runs on the copy's own worker: the copies take the best snapshot
        // in parallel instead of one after the other on the owner's thread.
        auto prepare = [this, copy, i, restore] {
            if (restore) {
                copy->RestoreSnapshot(fBestSnapshot, fBestFigures);
                copy->SnapShotList = fBestSnapshot;
            }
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
        auto ended = [this, i](TPlanningThread* t) {
            fMoveSeconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - fMovesStarted[i]).count();
            Post([this, t] { ThreadEnded(t); });
        };
        fThreads.push_back(std::make_unique<TPlanningThread>(*copy, ended, prepare));
    }
}

void TPlanningRunner::ThreadEnded(TPlanningThread* thread)
{
    thread->CleanUp();
    int running;
    {
        std::shared_lock lock(PlanningShared().RunningThreadsLock);
        running = PlanningShared().RunningPlanningThreads.load();
    }
    if (running == 0) RoundEnded();
}

void TPlanningRunner::RoundEnded()
{
    fThreads.clear();
    TPlanningShared& shared = PlanningShared();
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - fStarted).count();
    // Every move adds the thread count to its copy's iteration figure.
    int64_t moves = 0;
    for (size_t i = 0; i < shared.PlannerCopies.size() && i < fIterationsAtRoundStart.size(); ++i)
        moves += shared.PlannerCopies[i]->TotalIterations - fIterationsAtRoundStart[i];
    moves /= std::max<int64_t>(1, static_cast<int64_t>(shared.PlannerCopies.size()));
    const int reported = GetBestProposal();
    // A snapshot saved inside a run is a better timetable than the best so far.
    const bool improved = reported >= 0 && shared.MidRoundSnapshot.load();
    if (improved) fLastImprovement = now;
    if (reported >= 0 && reported < static_cast<int>(shared.PlannerCopies.size())) fBestCopy = reported;
    // Collect the round: a copy that reported an improvement becomes the best
    // copy, and every copy goes on from its snapshot. Without a report the
    // copies go on where they are, but the best copy is taken back at least
    // every ten seconds and at the end.
    bool collected = false;
    auto collect = [&] {
        if (fBestCopy < 0) return;
        // The document is restored here; the other copies when their next
        // round starts, from the snapshot and figures captured now.
        collected = true;
        fLastCollection = now;
        TKoData* source = shared.PlannerCopies[static_cast<size_t>(fBestCopy)];
        fBestSnapshot = source->SnapShotList;
        fBestFigures = source->PlanningFigures();
        if (source == &fDocument) {
            fDocument.RestoreSnapshot(fBestSnapshot, fDocument);
        } else {
            fDocument.RestoreSnapshot(fBestSnapshot, fBestFigures);
            fDocument.SnapShotList = fBestSnapshot;
        }
        for (size_t i = 1; i < shared.PlannerCopies.size(); ++i) fRestorePending[i] = 1;
    };
    if (reported >= 0 || std::chrono::duration<double>(now - fLastCollection).count() > 10) collect();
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
    report.Improved = improved;
    report.SecondsSinceImprovement = std::chrono::duration<double>(now - fLastImprovement).count();
    figures();
    const bool done = fStopRequested || (fBudget.StopAtZeroHard && fDocument.TotalHard == 0) ||
                      (fBudget.Rounds > 0 && fRound >= fBudget.Rounds) ||
                      (fBudget.Seconds > 0 && elapsed >= fBudget.Seconds) ||
                      (fBudget.StopWhen && fBudget.StopWhen(fDocument, report));
    // The document holds the best timetable when the rounds end.
    if (done && !collected) {
        collect();
        figures();
    }
    report.Finished = done;
    if (OnRoundEnd) OnRoundEnd(report);
    if (done || fStopRequested) Finish();
    else StartRound();
}

void TPlanningRunner::Finish()
{
    fRunning = false;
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
    auto previous = Post;
    Post = [&](std::function<void()> call) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(call));
        }
        ready.notify_one();
    };
    if (!Start(forceNew, budget)) {
        Post = previous;
        return 0;
    }
    while (fRunning) {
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
        }
        call();
    }
    Post = previous;
    return fRound;
}
