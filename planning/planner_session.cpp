/*
 * Drives one planning session as a chain of planning runs ("steps"), each planning one strategy
 * round of one plan. Start chains the steps through posted callbacks, and RunBlocking chains them
 * in a loop. After each step, Next decides whether to stop, advance the pilot round, or store the
 * plan and restore the series' starting state for the next plan. The round, plan, step and round
 * counters, the timers and the best-so-far snapshot are shared by all of these methods, and Begin
 * must reset them before the first step. Document edits go through Change, and a shared alive flag
 * makes callbacks that arrive after destruction do nothing.
 */
#include "planning/planner_session.h"

#include "model/kodata.h"

#include <algorithm>
#include <limits>

namespace {
// Elapsed seconds on the monotonic clock.
double Since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

const TSchedulingOptions& NoOptions()
{
    // Default options, used when the run carries none.
    static const TSchedulingOptions none;
    return none;
}

// Where every binding of the document stands, without touching the planner
// copies' snapshot figures.
std::vector<TSnapshotRecord> PositionsOf(const TKoData& d)
{
    std::vector<TSnapshotRecord> list;
    for (int i = 0; i < d.ToupleList.Count(); ++i) {
        const TTouple* t = d.ToupleList[i];
        // Only binding starts are stored, with their list index, position and lock flags.
        if (t->IsStart()) list.push_back({i, t->Day(), t->Hour(), t->Unmovable(), t->AutoLock()});
    }
    return list;
}
} // namespace

TPlannerSession::TPlannerSession(TKoData& document, TPlannerSessionSettings settings)
    : fDocument(document), fSettings(std::move(settings))
{
}

// The flag is cleared before the run is destroyed, so round callbacks and posted steps that arrive
// later do nothing.
TPlannerSession::~TPlannerSession()
{
    *fAlive = false;
    fRun.reset();
}

double TPlannerSession::SessionSeconds() const { return Since(fStarted); }
double TPlannerSession::PlanSeconds() const { return Since(fPlanStarted); }

void TPlannerSession::Change(const std::function<void(TKoData&)>& edit)
{
    // When ChangeDocument is set, the edit goes through that hook instead of touching the document
    // directly.
    if (ChangeDocument) ChangeDocument(edit);
    else edit(fDocument);
}

void TPlannerSession::ApplyRoundLevels(TKoData& d, int round)
{
    const TSchedulingOptions& o = fSettings.Run.Options ? *fSettings.Run.Options : NoOptions();
    // The hold is rebuilt for each round and exists only for the autopilot with a hold setting on.
    fHold.reset();
    if ((fSettings.HoldReached || fSettings.HoldClashes) && fSettings.Pilot == TPilot::Autopilot)
        fHold = std::make_shared<const TAutopilotHold>(HoldReachedTotals(d, o, round, fSettings.HoldReached));
    ApplyPilotLevels(d, o, fSettings.Pilot, round, fHold.get());
}

bool TPlannerSession::SharesSeconds() const
{
    // Time is shared among rounds only with a strategy, outside a series, and with a positive
    // budget.
    return fSettings.ShareSeconds && fSettings.Pilot != TPilot::None && !fSettings.Series && fSettings.Seconds > 0;
}

bool TPlannerSession::SeriesCriteriaMet(const TKoData& d) const
{
    // While the plan is still being set up, no criterion counts.
    if (d.PlanningInitiating) return false;
    const TSchedulingOptions& o = fSettings.Run.Options ? *fSettings.Run.Options : NoOptions();
    // With a strategy only its last round counts for the hard faults.
    const bool lastRound = fSettings.Pilot == TPilot::None || fPilotRound >= LastRound();
    if (lastRound && d.TotalHard == 0) return true;
    if (o.HardCheckBoxChecked && lastRound && TKoData::SnapshotFigure(d.SnapShotHard) <= o.HardEditValue) return true;
    // The rounds value counts thousands of iterations, so 5 means 5000.
    if (o.RoundsCheckBoxChecked && d.TotalIterations >= static_cast<int64_t>(o.RoundsEditValue) * 1000) return true;
    // Optimization is measured as (1 - cooling) × 100, so a cooling of 0.4 counts as 60.
    if (o.OptiCheckBoxChecked && (1.0 - d.BugFixParameter) * 100.0 >= o.OptiEditValue) return true;
    // Minutes are whole minutes since this plan started, rounded down.
    return o.MinutesCheckBoxChecked && static_cast<int>(Since(fPlanStarted) / 60.0) >= o.MinutesEditValue;
}

bool TPlannerSession::PrepareSeries()
{
    // A series needs a timetable file. Without one the session reports an error and does not
    // begin.
    if (fSettings.TimetableFile.isEmpty()) {
        fDocument.Interaction().Error(248, 166);
        return false;
    }
    if (!fSeries.Prepare(fSettings.TimetableFile, fDocument.Interaction())) return false;
    // Every plan of the series starts from this state.
    fSeriesStart.clear();
    fDocument.SnapshotSchedule(fSeriesStart, fDocument);
    fSeriesStartFigures = fDocument.PlanningFigures();
    return true;
}

TPlanningRunSettings TPlannerSession::StepSettings() const
{
    TPlanningRunSettings s = fSettings.Run;
    // From the second step on, the fill strategy is Leave, so later steps keep the existing
    // placement.
    if (fSteps > 0) s.Fill = TFillStrategy::Leave;
    s.Autopilot = fSettings.Pilot == TPilot::Autopilot;
    s.TestPlacing = fSettings.Pilot == TPilot::TestPlacing;
    s.PilotRound = fPilotRound;
    s.Hold = fHold;
    s.Plan = fNewPlan ? TPlanChoice::New : TPlanChoice::Continue;
    // Each plan of a series searches from its own seed.
    s.Seed = fSettings.Run.Seed + 7919u * static_cast<uint64_t>(fPlan - 1);
    // The lambda captures this. The run that holds it is owned by the session and is reset in the
    // destructor.
    if (fSettings.Series) s.SeriesCriteriaMet = [this](const TKoData& d) { return SeriesCriteriaMet(d); };
    else s.SeriesCriteriaMet = nullptr;
    return s;
}

bool TPlannerSession::Stalled(const TRoundReport& report) const
{
    return fSettings.StallSeconds > 0 && fSettings.Pilot != TPilot::None &&
           report.SecondsSinceImprovement > fSettings.StallSeconds;
}

void TPlannerSession::KeepIfBest()
{
    // A tie replaces the stored best, so the latest of equally good timetables is kept.
    if (!fSettings.KeepPhysicalConflictsDown) return;
    const int conflicts = fDocument.PhysicalConflicts();
    if (!fBest.empty() && conflicts > fBestConflicts) return;
    fBest = PositionsOf(fDocument);
    fBestFigures = fDocument.PlanningFigures();
    fBestConflicts = conflicts;
}

bool TPlannerSession::StepDone(const TKoData& d, const TRoundReport& report) const
{
    if (fSettings.Pilot != TPilot::None &&
        (PilotRoundDone(d, fSettings.Pilot, fPilotRound, report.SecondsSinceImprovement) || Stalled(report)))
        return true;
    return fSettings.Series && SeriesCriteriaMet(d);
}

TPlanningBudget TPlannerSession::StepBudget() const
{
    TPlanningBudget b;
    b.StopAtZeroHard = true;
    // The remaining session time, with at least 1 ms left.
    if (fSettings.Seconds > 0) b.Seconds = std::max(0.001, fSettings.Seconds - SessionSeconds());
    // With 600 s left in round 2 of 4, this step gets 600 / 3 = 200 s.
    if (SharesSeconds()) b.Seconds /= std::max(1, LastRound() - fPilotRound + 1);
    b.StopWhen = [this](const TKoData& d, const TRoundReport& r) { return StepDone(d, r); };
    return b;
}

void TPlannerSession::RoundEnded(const TRoundReport& report)
{
    fRunRounds = report.Round;
    fLastReport = report;
    // Between rounds the document holds the round's best timetable.
    KeepIfBest();
    TSessionRound r;
    r.Round = report;
    // Rounds are numbered across the whole session by adding the rounds of earlier steps.
    r.Round.Round = fRoundsBefore + report.Round;
    r.Round.Seconds = SessionSeconds();
    r.PilotRound = fPilotRound;
    r.LastRound = LastRound();
    r.Plan = fPlan;
    if (OnRound) OnRound(r);
    // Blocking sessions skip posting, because RunBlocking's loop does this bookkeeping itself.
    if (report.Finished && !fBlocking && Post) {
        // The next run starts after the ended one has left its call.
        Post([this, alive = fAlive] {
            if (*alive) StepFinished();
        });
    }
}

bool TPlannerSession::StartStep(bool blocking, int* rounds)
{
    const TPlanningRunSettings settings = StepSettings();
    auto onRound = [this, alive = fAlive](const TRoundReport& r) {
        if (*alive) RoundEnded(r);
    };
    // The previous run is destroyed before the next one is created.
    fRun.reset();
    // When set, the factory hook supplies the run and takes over its callbacks and posting.
    if (MakeRun) {
        fRun = MakeRun(settings, onRound);
    } else {
        fRun = std::make_unique<TPlanningRun>(fDocument, settings);
        fRun->OnRoundEnd = onRound;
        fRun->Post = Post;
    }
    if (!fRun) return false;
    ++fSteps;
    fRunRounds = 0;
    const TPlanningBudget budget = StepBudget();
    if (blocking) {
        *rounds = fRun->RunBlocking(budget);
        return *rounds > 0;
    }
    return StartRun ? StartRun(*fRun, budget) : fRun->Start(budget);
}

void TPlannerSession::StoreSeriesResult()
{
    fDocument.RecomputeClassSums();
    // The plan is stored with round at least 1, and the snapshot list is emptied afterwards.
    const int place = fSeries.Store(fDocument, std::max(1, fPilotRound), SavePlanAs);
    fDocument.SnapShotList.clear();
    if (OnPlanStored) OnPlanStored(fPlan, place);
}

bool TPlannerSession::AdvancePilot()
{
    ++fPilotRound;
    const TPilot pilot = fSettings.Pilot;
    const int round = fPilotRound;
    // The round is captured by value, so the edit sees it even if a hook applies the edit later.
    Change([this, round](TKoData& d) {
        ApplyRoundLevels(d, round);
        d.PilotRound = round;
    });
    fNewPlan = true;
    if (OnPilotRound) OnPilotRound(fPilotRound);
    // A round whose criterion holds already is still planned unless it is the last.
    return !PilotRoundDone(fDocument, pilot, fPilotRound, 0) || fPilotRound < LastRound();
}

TPlannerSession::TNext TPlannerSession::NextPlan()
{
    StoreSeriesResult();
    // A plan count of 0 means the series has no limit. The last plan is stored before stopping.
    if (fSettings.SeriesPlans > 0 && fPlan >= fSettings.SeriesPlans) return TNext::Stop;
    ++fPlan;
    fPlanStarted = std::chrono::steady_clock::now();
    fPilotRound = fSettings.Pilot != TPilot::None ? 1 : 0;
    // Every plan of the series repeats the first plan's new-or-continue choice.
    fNewPlan = fFirstPlanNew;
    const bool newPlan = fNewPlan;
    Change([this, newPlan](TKoData& d) {
        // Back to the state the series began with.
        d.RestoreSnapshot(fSeriesStart, fSeriesStartFigures);
        // The document's round is set to 1 even without a strategy, matching the round used just
        // below.
        d.PilotRound = 1;
        if (newPlan) {
            d.BugFixParameter = 1.0f;
            d.PlanningInitiating = true;
        }
        ApplyRoundLevels(d, std::max(1, fPilotRound));
    });
    if (fSettings.Pilot != TPilot::None && OnPilotRound) OnPilotRound(fPilotRound);
    return TNext::Run;
}

TPlannerSession::TNext TPlannerSession::Next()
{
    // Once the budget is spent, the flag stays set for the rest of the session.
    if (fSettings.Seconds > 0 && SessionSeconds() >= fSettings.Seconds) fBudgetSpent = true;
    if (fStopRequested || fBudgetSpent) {
        // An unfinished plan is still stored, unless it has not got past its setup.
        if (fSettings.Series && !fDocument.PlanningInitiating) StoreSeriesResult();
        return TNext::Stop;
    }
    // The sums are refreshed before the criteria below read the document.
    fDocument.RecomputeClassSums();
    if (fSettings.Series && SeriesCriteriaMet(fDocument)) return NextPlan();
    const TPilot pilot = fSettings.Pilot;
    const bool roundDone = pilot != TPilot::None &&
                           (PilotRoundDone(fDocument, pilot, fPilotRound, fLastReport.SecondsSinceImprovement) ||
                            Stalled(fLastReport));
    // A round whose share of the time is spent moves on as a done one does.
    if ((roundDone || SharesSeconds()) && fPilotRound < LastRound()) {
        if (AdvancePilot()) return TNext::Run;
        // When advancing yields nothing left to plan, a series moves on to its next plan;
        // otherwise execution falls through to stop.
        if (fSettings.Series) return NextPlan();
    }
    // The strategy's last round, or the plan, is done.
    if (pilot == TPilot::TestPlacing && fPilotRound >= LastRound() && PilotRoundDone(fDocument, pilot, fPilotRound, 0))
        fDocument.Interaction().Inform(248, 618);
    // The information message appears only when test planning finished its last round without hard
    // faults.
    return TNext::Stop;
}

void TPlannerSession::StepFinished()
{
    fRoundsBefore += fRunRounds;
    fRunRounds = 0;
    fRun.reset();
    // If Next asks for another step but that step cannot start, the session stops.
    if (Next() == TNext::Run && StartStep(false, nullptr)) return;
    Stopped();
}

void TPlannerSession::Stopped()
{
    // fRunning makes this run only once per session.
    if (!fRunning) return;
    fRunning = false;
    fRun.reset();
    // The best timetable is restored only when the current one has more physical conflicts.
    if (fSettings.KeepPhysicalConflictsDown && !fBest.empty() && fDocument.PhysicalConflicts() > fBestConflicts) {
        // Back to the best timetable seen: no more double bookings and red
        // blockings than the session was given.
        Change([this](TKoData& d) {
            d.RestoreSnapshot(fBest, fBestFigures);
            d.RecomputeClassSums();
        });
    }
    fBest.clear();
    if (fSettings.Pilot == TPilot::Autopilot && fPilotRound >= LastRound()) {
        fDocument.RecomputeClassSums();
        // A finished last autopilot round sets the cooling to a fixed value.
        if (PilotRoundDone(fDocument, TPilot::Autopilot, fPilotRound, fLastReport.SecondsSinceImprovement))
            Change([](TKoData& d) { d.BugFixParameter = 0.18f; });
    }
    if (OnStopped) OnStopped();
}

bool TPlannerSession::Begin()
{
    fStarted = fPlanStarted = std::chrono::steady_clock::now();
    fStopRequested = false;
    fBudgetSpent = false;
    fPilotRound = fSettings.Pilot != TPilot::None ? 1 : 0;
    fPlan = 1;
    fSteps = fRoundsBefore = fRunRounds = 0;
    // The timetable the session was given is the first candidate for its end.
    fBest.clear();
    KeepIfBest();
    const TPlanChoice choice = fSettings.Run.Plan;
    // Automatic starts a new plan only when the cooling is still exactly 1.
    fNewPlan = choice == TPlanChoice::New || (choice == TPlanChoice::Automatic && fDocument.BugFixParameter == 1.0f);
    fFirstPlanNew = fNewPlan;
    // The series' start snapshot is taken after the best candidate has been recorded.
    if (fSettings.Series && !PrepareSeries()) return false;
    const TPilot pilot = fSettings.Pilot;
    fHold.reset();
    if (pilot != TPilot::None) {
        // A continued plan begins at the first round whose criterion does
        // not hold yet.
        Change([&](TKoData& d) {
            d.PilotRound = 1;
            ApplyRoundLevels(d, 1);
            if (fNewPlan) return;
            // Rounds are skipped while done, but the loop stops at the last round even if that
            // round is done too.
            while (PilotRoundDone(d, pilot, fPilotRound, 0) && fPilotRound < LastRound()) {
                ++fPilotRound;
                ApplyRoundLevels(d, fPilotRound);
                d.PilotRound = fPilotRound;
            }
        });
        if (OnPilotRound) OnPilotRound(fPilotRound);
    }
    fRunning = true;
    return true;
}

bool TPlannerSession::Start()
{
    // A running session refuses a second start.
    if (fRunning) return false;
    fBlocking = false;
    if (!Begin()) return false;
    // If the first step cannot start, the running state is undone.
    if (StartStep(false, nullptr)) return true;
    fRunning = false;
    fRun.reset();
    return false;
}

int TPlannerSession::RunBlocking()
{
    if (fRunning) return 0;
    fBlocking = true;
    if (!Begin()) return 0;
    for (;;) {
        int rounds = 0;
        const bool ran = StartStep(true, &rounds);
        // This loop repeats StepFinished's bookkeeping, because no posted callback runs in
        // blocking mode.
        fRoundsBefore += fRunRounds;
        fRunRounds = 0;
        fRun.reset();
        if (!ran || Next() == TNext::Stop) break;
    }
    Stopped();
    return Rounds();
}

void TPlannerSession::RequestStop()
{
    fStopRequested = true;
    // The flag is read by Next, and the active run is told to stop as well.
    if (fRun) fRun->RequestStop();
}
