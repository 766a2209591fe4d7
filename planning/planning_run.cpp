#include "planning/planning_run.h"

#include "model/construction.h"
#include "model/counter_kinds.h"
#include "model/gap_moves.h"
#include "model/kodata.h"
#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"
#include "planning/pilot_rounds.h"

#include <algorithm>
#include <utility>

// The document's interaction while a run lasts. On the owner's thread it is
// the interaction the document had; on a planner thread a message is handed
// to the owner's thread through the runner's Post, and a question gets the
// cautious answer, since a planner thread cannot wait for the user.
class TPlanningRun::TOwnerThreadInteraction : public TInteraction {
public:
    TOwnerThreadInteraction(TInteraction* target, TPlanningRunner& runner)
        : fTarget(target), fRunner(runner), fOwner(std::this_thread::get_id())
    {
    }
    // What the document had (nullptr: the default interaction).
    TInteraction* Target() const { return fTarget; }

    void Inform(int caption, int text) override
    {
        Say([caption, text](TInteraction& i) { i.Inform(caption, text); });
    }
    void Error(int caption, int text) override
    {
        Say([caption, text](TInteraction& i) { i.Error(caption, text); });
    }
    TAnswer Ask(int caption, int text, TButtons buttons) override
    {
        if (OnOwnerThread()) return Resolved(fTarget).Ask(caption, text, buttons);
        switch (buttons) {
        case TButtons::Ok: return TAnswer::Ok;
        case TButtons::YesNo: return TAnswer::No;
        default: return TAnswer::Cancel;
        }
    }
    void ShowMessage(const QString& text) override
    {
        Say([text](TInteraction& i) { i.ShowMessage(text); });
    }
    void ShowReport(int caption, const QString& text) override
    {
        Say([caption, text](TInteraction& i) { i.ShowReport(caption, text); });
    }

private:
    static TInteraction& Resolved(TInteraction* i) { return i ? *i : DefaultInteraction(); }
    bool OnOwnerThread() const { return std::this_thread::get_id() == fOwner; }
    void Say(std::function<void(TInteraction&)> say)
    {
        if (OnOwnerThread()) {
            say(Resolved(fTarget));
            return;
        }
        TInteraction* target = fTarget;
        fRunner.Post([target, say = std::move(say)] { say(Resolved(target)); });
    }

    TInteraction* fTarget;
    TPlanningRunner& fRunner;
    std::thread::id fOwner;
};

namespace {
// The refusal test that the document's PrepareToPlan consults, for as long as
// a run starts.
class TRefusalScope {
public:
    explicit TRefusalScope(std::function<bool(const TKoData&)> refusal)
        : fPrevious(std::exchange(TKoData::PlanningRefusal, std::move(refusal)))
    {
    }
    ~TRefusalScope() { TKoData::PlanningRefusal = std::move(fPrevious); }
    TRefusalScope(const TRefusalScope&) = delete;
    TRefusalScope& operator=(const TRefusalScope&) = delete;

private:
    std::function<bool(const TKoData&)> fPrevious;
};
} // namespace

namespace {
// Whether a double booking or red blocking counted hard is in the timetable.
bool HardClashesLeft(const TKoData& d)
{
    for (int c = 0; c < BugCounterCount; ++c)
        if (IsClashCounter(c) && d.Total[c] != 0 && CountsHard(d, c)) return true;
    return false;
}
} // namespace

int UnplacedBindings(const TKoData& data)
{
    int n = 0;
    for (TTouple* t : data.ToupleList)
        if (t->IsStart() && t->Enabled() && !t->Scheduled()) ++n;
    return n;
}

int FillUnplacedBindings(TKoData& data, TFillStrategy fill, double constructionSeconds, int* takenOut)
{
    if (takenOut) *takenOut = 0;
    switch (fill) {
    case TFillStrategy::Leave: break;
    case TFillStrategy::FillTables: data.FillTables(); break;
    case TFillStrategy::Construct: {
        TConstructionOptions options;
        options.Seconds = constructionSeconds;
        options.RepairPlaced = true;
        const TConstructionResult built = ConstructTimetable(data, options);
        if (takenOut) *takenOut = built.RepairKeptOld ? 0 : built.TakenOut;
        data.PlannerOptions.WarmStart = true;
        break;
    }
    }
    return UnplacedBindings(data);
}

bool ApplyPlanningLevels(TKoData& data, const TSchedulingOptions* options)
{
    const bool fromOptions = options && ApplySchedulingLevels(data, *options) > 0;
    if (!fromOptions) data.ClassifyPhysicalHard();
    data.PlannerOptions.GapMoves = GapCountersHard(data);
    return fromOptions;
}

bool ApplyPlanningLevels(TKoData& data, const TPlanningRunSettings& settings)
{
    const TPilot pilot = settings.PilotRound <= 0 ? TPilot::None
                         : settings.Autopilot     ? TPilot::Autopilot
                         : settings.TestPlacing   ? TPilot::TestPlacing
                                                  : TPilot::None;
    data.PlannerOptions.ChainMoves =
        pilot == TPilot::Autopilot && AutopilotChainMoves(settings.PilotRound, settings.Hold.get());
    data.PlannerOptions.EjectionMoves =
        pilot == TPilot::Autopilot && AutopilotEjectionMoves(settings.PilotRound, settings.Hold.get());
    if (pilot == TPilot::None || !settings.Options) return ApplyPlanningLevels(data, settings.Options);
    const bool fromOptions = ApplyPilotLevels(data, *settings.Options, pilot, settings.PilotRound, settings.Hold.get()) > 0;
    if (!fromOptions) data.ClassifyPhysicalHard();
    data.PlannerOptions.GapMoves = GapCountersHard(data);
    return fromOptions;
}

bool RefusesContinuedRun(const TKoData& data, const TPlanningRunSettings& settings)
{
    if (settings.SeriesCriteriaMet && settings.SeriesCriteriaMet(data)) return true;
    return !settings.Autopilot && !settings.TestPlacing && data.SumTotalHard() == 0;
}

QString RoundReportLine(const TRoundReport& r)
{
    return QStringLiteral("round %1 %2 s hard %3 soft %4 none %5 physical %6")
        .arg(r.Round)
        .arg(r.Seconds, 0, 'f', 1)
        .arg(r.Hard)
        .arg(r.Soft)
        .arg(r.None)
        .arg(r.PhysicalConflicts);
}

// ---------------------------------------------------------------------------

TPlanningRun::TPlanningRun(TKoData& document, TPlanningRunSettings settings)
    : fDocument(document), fSettings(std::move(settings))
{
}

TPlanningRun::~TPlanningRun()
{
    // The threads end before the document gets its interaction back; what
    // they posted meanwhile finds the run gone.
    *fAlive = false;
    fRunner.reset();
    Unroute();
    Stopped();
}

void TPlanningRun::Stopped()
{
    if (!fStarted) return;
    fStarted = false;
    if (OnStopped) OnStopped();
}

const TPlanningRunPrepared& TPlanningRun::Prepare()
{
    if (fPrepareDone) return fPrepared;
    fPrepareDone = true;
    TKoData& d = fDocument;
    fPrepared.UnplacedBefore = UnplacedBindings(d);
    fPrepared.ConflictsBefore = fPrepared.ConflictsAfter = d.PhysicalConflicts();
    // A timetable placed with conflicts (a first fill, an import with
    // positions, a new blocking) is repaired by the construction first,
    // when the run's levels make those conflicts hard faults.
    // The construction also keeps the run's hard rules it knows (a subject
    // kept to once a day): it reads them from the levels.
    bool repair = false;
    if (fSettings.Fill == TFillStrategy::Construct) {
        ApplyPlanningLevels(d, fSettings);
        repair = fPrepared.ConflictsBefore > 0 && HardClashesLeft(d);
    }
    fPrepared.UnplacedAfter = fPrepared.UnplacedBefore > 0 || repair
                                  ? FillUnplacedBindings(d, fSettings.Fill, fSettings.ConstructionSeconds, &fPrepared.TakenOut)
                                  : fPrepared.UnplacedBefore;
    fPrepared.ConflictsAfter = d.PhysicalConflicts();
    fPrepared.LevelsFromOptions = ApplyPlanningLevels(d, fSettings);
    fPrepared.HardLevels = d.NHard;
    // A timetable planned before has cooled below the starting temperature.
    fPrepared.NewPlan = fSettings.Plan == TPlanChoice::New ||
                        (fSettings.Plan == TPlanChoice::Automatic && d.BugFixParameter == 1.0f);
    // Every run starts in the first strategy round; a new plan sets it anyway.
    if (!fPrepared.NewPlan) d.PilotRound = std::max(1, fSettings.PilotRound);
    return fPrepared;
}

void TPlanningRun::Route()
{
    if (fRouting) return;
    TInteraction* own = &fDocument.Interaction();
    if (own == &DefaultInteraction()) own = nullptr;
    fRouting = std::make_unique<TOwnerThreadInteraction>(own, *fRunner);
    fDocument.SetInteraction(fRouting.get());
}

void TPlanningRun::Unroute()
{
    if (!fRouting) return;
    fDocument.SetInteraction(fRouting->Target());
    fRouting.reset();
}

bool TPlanningRun::StartRunner(const TPlanningBudget& budget, bool blocking, int* rounds)
{
    if (fRunner && fRunner->Running()) return false;
    Prepare();
    fRunner.reset();
    fRunner = std::make_unique<TPlanningRunner>(fDocument, fSettings.Threads);
    fRunner->Seed = fSettings.Seed;
    fRunner->PilotRound = fSettings.PilotRound;
    if (fSettings.Options) {
        // Every copy gets the levels again at the start of each round (a kept
        // counter that came down to its value is kept again), from a copy of
        // the options that nothing changes while the threads read it.
        TPlanningRunSettings levels = fSettings;
        auto options = std::make_shared<const TSchedulingOptions>(*fSettings.Options);
        levels.Options = options.get();
        levels.SeriesCriteriaMet = nullptr;
        fRunner->ApplyLevels = [levels, options](TKoData& copy) { ApplyPlanningLevels(copy, levels); };
    }
    fRunner->OnRoundEnd = [this](const TRoundReport& r) {
        if (OnRoundEnd) OnRoundEnd(r);
        if (!r.Finished) return;
        Unroute();
        Stopped();
    };
    // The copies take the document's interaction when the runner makes them.
    Route();
    const TRefusalScope refusal([this](const TKoData& d) { return RefusesContinuedRun(d, fSettings); });
    const bool forceNew = fPrepared.NewPlan;
    if (blocking) {
        *rounds = fRunner->RunBlocking(forceNew, budget);
        Unroute();
        return *rounds > 0;
    }
    fRunner->Post = [post = Post, alive = fAlive](std::function<void()> call) {
        post([alive, call = std::move(call)] {
            if (*alive) call();
        });
    };
    fStarted = true;
    if (!fRunner->Start(forceNew, budget)) {
        fStarted = false;
        Unroute();
        return false;
    }
    return true;
}

bool TPlanningRun::Start(const TPlanningBudget& budget) { return StartRunner(budget, false, nullptr); }

int TPlanningRun::RunBlocking(const TPlanningBudget& budget)
{
    int rounds = 0;
    StartRunner(budget, true, &rounds);
    return rounds;
}

void TPlanningRun::RequestStop()
{
    if (fRunner) fRunner->RequestStop();
}

bool TPlanningRun::Running() const { return fRunner && fRunner->Running(); }

int TPlanningRun::Round() const { return fRunner ? fRunner->Round() : 0; }
