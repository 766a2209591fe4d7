// The automatic planner's run loop: simulated annealing over random moves.
#include "model/kodata.h"

#include "model/annealing.h"
#include "model/chain_moves.h"
#include "model/display_figures.h"
#include "model/ejection_moves.h"
#include "model/gap_moves.h"
#include "model/planning_shared.h"

#include <array>
#include <cmath>
#include <exception>
#include <mutex>

// Resets the annealing to a fresh start at temperature 1.0, with move budgets scaled by the number
// of bindings: for 50 bindings a phase may spend 500 moves until the first phase below 0.7 ends,
// and 10000 after that. The snapshot figures start at INT32_MAX so that any timetable beats them.
// A warm start skips the hot first pass and begins at the chosen temperature, with the current
// hard sum as target.
void TKoData::ForceNewPlanning()
{
    const int n = ToupleList.Count();
    PlanningInitiating = true;
    AntalBytKonst = 200 * n;
    InitAntalByt = 10 * n;
    BugFixParameter = 1.0f;
    TotalIterations = 0;
    TidligereTotalBug = 0;
    Konst = static_cast<float>(AntalBytKonst);
    Tmultiplikator = CoolingMultiplier(BugFixParameter);
    AntalByt = InitAntalByt;
    TotMulGangeTidlTotBug = 0;
    AB = 0;
    PilotRound = 1;
    SnapShotPilotRound = 1;
    SnapShotHard = SnapShotSoft = SnapShotKeep = SnapShotNone = INT32_MAX;
    SnapShotPhysicalConflicts = INT32_MAX;
    SnapShotTeacherTotalAllFreePeriods = 0;
    SnapShotBugFixParameter = 1.0f;
    if (PlannerOptions.WarmStart) {
        PlanningInitiating = false;
        BugFixParameter = PlannerOptions.WarmTemperature;
        Tmultiplikator = CoolingMultiplier(BugFixParameter);
        AntalByt = AntalBytKonst;
        TidligereTotalBug = TotalHard;
        TotMulGangeTidlTotBug = static_cast<float>(TotalHard);
    }
}

bool TKoData::PrepareToPlan(bool forceNew)
{
    // Without forceNew, a PlanningRefusal callback that returns true stops the planning before
    // anything is changed.
    if (!forceNew && PlanningRefusal && PlanningRefusal(*this)) {
        Interaction().Inform(248, 572);
        return false;
    }
    PlanningTargets.Clear(); // red blockings may have changed since the last run
    if (!InitPlanningList()) {
        Interaction().Inform(248, 407);
        return false;
    }
    // Class sums are recomputed first because ForceNewPlanning reads TotalHard when it starts
    // warm.
    RecomputeClassSums();
    if (forceNew) ForceNewPlanning();
    // The best-so-far snapshot is emptied on every preparation, forced or not, and its figures are
    // set to INT32_MAX so that the run's first snapshot replaces them.
    SnapShotList.clear();
    SnapShotPilotRound = 0;
    SnapShotHard = SnapShotSoft = SnapShotKeep = SnapShotNone = INT32_MAX;
    SnapShotPhysicalConflicts = INT32_MAX;
    SnapShotTeacherTotalAllFreePeriods = 0;
    SnapShotBugFixParameter = 1.0f;
    return true;
}

// Compares in strict order: a snapshot from an earlier pilot round always loses, then fewer hard
// faults win, then fewer double bookings and red blockings, then fewer soft faults. Snapshot
// 3/2/40 against current 3/2/39 gives true, and equal figures give false. The hot first pass never
// counts as best.
bool TKoData::ThisScheduleIsTheBestSoFar() const
{
    if (PlanningInitiating) return false;
    const int round = SnapshotFigure(SnapShotPilotRound);
    if (round < PilotRound) return true;
    const int hard = SnapshotFigure(SnapShotHard);
    if (TotalHard < hard) return true;
    if (TotalHard != hard) return false;
    const int conflicts = SnapshotFigure(SnapShotPhysicalConflicts), physical = PhysicalConflicts();
    if (physical < conflicts) return true;
    return physical == conflicts && TotalSoft < SnapshotFigure(SnapShotSoft);
}

// Unlike the check above, each figure is tested on its own, TotalNone included, and ties pass.
// With a snapshot of hard 5 and soft 10, a timetable with hard 3 and soft 12 is not as good,
// because its soft sum is higher.
bool TKoData::ThisScheduleIsJustAsGoodAsTheBestSoFar() const
{
    if (SnapshotFigure(SnapShotPilotRound) < PilotRound) return false;
    if (SnapshotFigure(SnapShotHard) < TotalHard) return false;
    if (SnapshotFigure(SnapShotPhysicalConflicts) < PhysicalConflicts()) return false;
    if (SnapshotFigure(SnapShotSoft) < TotalSoft) return false;
    if (SnapshotFigure(SnapShotNone) < TotalNone) return false;
    return true;
}

// Each call lowers the temperature by one percent in one of two regimes. Above 0.7, every call
// cools and moves the target to the current hard sum; starting from 1.0, it takes 36 calls to pass
// 0.7.
void TKoData::CoolDown()
{
    float& b = BugFixParameter;
    if (TotalHard > 0 && b <= 0.7f && !PlanningInitiating && (TotalHard <= TotMulGangeTidlTotBug || AB > AntalByt)) {
        // A phase below 0.7 ends when the hard sum reached its target or its
        // move budget is spent; the next target lies just below the hard sum.
        TidligereTotalBug = TotalHard;
        Tmultiplikator = CoolingMultiplier(b);
        b = 0.99f * b;
        AntalByt = AntalBytKonst;
        // The new target is the old hard sum scaled by the multiplier for the temperature before
        // this cooling step.
        TotMulGangeTidlTotBug = static_cast<float>(TidligereTotalBug) * Tmultiplikator;
        AB = 0;
    } else if (b > 0.7f) {
        TidligereTotalBug = TotalHard;
        TotMulGangeTidlTotBug = static_cast<float>(TotalHard);
        b = 0.99f * b;
    }
    // At or below 0.7 with no hard faults, only this floor applies.
    if (b < 0.001f) b = 0.001f;
}

namespace {
std::mutex DisplayLock;
// Holds the last figures each copy published for the planner window, one slot per Tag.
std::array<TDisplayFigures, MaxDisplayCopies> DisplayCopies; // guarded by DisplayLock
} // namespace

void PublishDisplayFigures(const TKoData& copy)
{
    if (copy.Tag < 0 || copy.Tag >= MaxDisplayCopies) return;
    // With try_to_lock, the figures are skipped rather than waited for while a reader or another
    // publisher holds the lock, so a planner thread never blocks on the window; a later publish
    // brings them up to date.
    std::unique_lock lock(DisplayLock, std::try_to_lock);
    if (!lock.owns_lock()) return;
    TDisplayFigures& f = DisplayCopies[static_cast<size_t>(copy.Tag)];
    f.Valid = true;
    f.Total = copy.Total;
    f.Hard = copy.TotalHard;
    f.Soft = copy.TotalSoft;
    f.Keep = copy.SumTotalKeep();
    f.None = copy.TotalNone;
    f.TotalIterations = copy.TotalIterations;
    f.BugFixParameter = copy.BugFixParameter;
}

bool ReadDisplayFigures(int tag, TDisplayFigures& figures)
{
    if (tag < 0 || tag >= MaxDisplayCopies) return false;
    std::lock_guard lock(DisplayLock);
    // The whole slot is copied under the lock, so all the figures read belong to one publish.
    figures = DisplayCopies[static_cast<size_t>(tag)];
    return figures.Valid;
}

void ClearDisplayFigures()
{
    std::lock_guard lock(DisplayLock);
    DisplayCopies.fill(TDisplayFigures{});
}

// Runs moves until TotalIterations, an absolute figure, reaches newMaxIterations or the shared
// stop flag rises. It returns false only when stopped inside the move loop. Each outer pass runs
// moves until the hard sum falls below the phase target (in the first pass at 1.0, until the
// budget), keeps a good enough timetable, and then cools.
bool TKoData::DoPlanning(int64_t newMaxIterations)
{
    TPlanningShared& shared = PlanningShared();
    const auto stop = [&shared] { return shared.PlanningStopFlag.load(std::memory_order_relaxed); };
    const int threads = std::max(1, shared.PlanningThreadCount.load());
    // Acceptance uses the temperature floored at 0.18 and fixed for the whole call; CoolDown's
    // changes take effect in the next call.
    const float f = BugFixParameter <= 0.18f ? 0.18f : BugFixParameter;
    const int D = FGreloPeriod, H = FGreloTimer;
    // Moves since the figures were last published for the window.
    int unpublished = 0;
    // The target cells are rebuilt only when they no longer match the planning list's size or the
    // hard red kinds.
    if (!PlanningTargets.Built(PlanningList.size(), HardRedKinds(*this))) BuildMoveTargets(*this);
    while (TotalIterations < newMaxIterations && !stop()) {
        if (TotalHard != 0 || f == 1.0f) {
            while (TotalIterations < newMaxIterations && (TotalHard >= TotMulGangeTidlTotBug || f == 1.0f)) {
                // Each move adds the thread count, so the figures of all copies together count
                // every thread's moves. The count is taken before any break below, so a pass that
                // finds nothing to move still uses up the budget.
                TotalIterations += threads;
                AB += threads;
                if (PlanningList.empty()) break;
                try {
                    TTouple* s = nullptr;
                    size_t entry = 0;
                    // Up to 1000 random draws look for a scheduled, movable binding, and a pick
                    // that has a start binding is replaced by it. If no draw succeeds, the pass
                    // ends.
                    for (int tries = 0; tries < 1000; ++tries) {
                        entry = static_cast<size_t>(RandomInt(0, static_cast<int>(PlanningList.size()) - 1));
                        TTouple* pick = PlanningList[entry];
                        TTouple* start = pick->fStartTouple ? pick->fStartTouple : pick;
                        if (!start->fUnmovable && start->Scheduled()) {
                            s = start;
                            break;
                        }
                    }
                    if (!s) break;
                    // While gaps count hard, one move in four takes a binding
                    // that stands on a double booking or red blocking, if one
                    // is found.
                    if (PlannerOptions.GapMoves && RandomInt(0, 3) == 0) PickConflictedBinding(*this, s, entry);
                    TClas* c = s->fClas;
                    // The target is drawn among the cells the binding can take
                    // without a hard red blocking, or from the whole week.
                    const TMoveTargets::TRange targets = PlanningTargets.Ranges[entry];
                    // Cells are numbered from 0 across the week, H per day: with H = 8, cell 19 is
                    // day 3, hour 4.
                    const uint16_t* cells = PlanningTargets.Cells.data() + targets.First;
                    const int nCells = static_cast<int>(targets.Count);
                    int day = 0, hour = 0;
                    // A target is drawn again while the class already has s or an unmovable
                    // binding there, and a binding without a class takes any cell. After 1000
                    // failures, day stays 0 and no move is made.
                    for (int tries = 0; tries < 1000; ++tries) {
                        if (nCells > 0) {
                            const int cell = static_cast<int>(cells[RandomInt(0, nCells - 1)]);
                            day = cell / H + 1;
                            hour = cell % H + 1;
                        } else {
                            day = RandomInt(1, D);
                            hour = RandomInt(1, H);
                        }
                        TTouple* o = c && c != NoClas ? c->fLessons(day, hour) : nullptr;
                        if (o != s && !(o && o->fUnmovable)) break;
                        day = 0;
                    }
                    if (PlannerOptions.GapMoves && RandomInt(0, 3) == 0) {
                        TTouple* g = nullptr;
                        int gd = 0, gh = 0;
                        if (PickGapMove(*this, g, gd, gh)) {
                            s = g;
                            day = gd;
                            hour = gh;
                        }
                    }
                    ResetDeltaVars();
                    // The move keeps what it overwrites, so a refused move is
                    // taken back without placing its bindings again; the first
                    // phase, which keeps nearly every move, does without.
                    const bool logged = !PlanningInitiating;
                    if (logged) BeginMoveLog();
                    // Chain moves are used whenever they are enabled, ejection moves only in
                    // logged phases, and otherwise a plain MoveTouple.
                    const bool moved =
                        day != 0 && (PlannerOptions.ChainMoves                  ? PlannerChainMove(*this, s, day, hour, logged)
                                     : PlannerOptions.EjectionMoves && logged ? PlannerEjectionMove(*this, s, day, hour)
                                                                              : MoveTouple(s, day, hour));
                    EndMoveLog();
                    if (moved) {
                        // The deltas were summed since ResetDeltaVars, so they cover this move
                        // only. Accepted deltas are added to the totals after UpdateTotals.
                        const int dh = SumDeltaHard(), ds = SumDeltaSoft(), dn = SumDeltaNone();
                        if (AcceptMove(KeepValuesOk(), PlanningInitiating, dh, ds, f, [this] { return RandomUnit(); })) {
                            UpdateTotals();
                            TotalHard += dh;
                            TotalSoft += ds;
                            TotalNone += dn;
                        } else if (logged) {
                            UndoLoggedMove();
                        } else {
                            RegretLastMove();
                        }
                    }
                } catch (const std::exception& e) {
                    // A failing move still closes its log and is reported, and the loop goes on
                    // with the next move.
                    EndMoveLog();
                    Interaction().ShowMessage(QStringLiteral("Catastrophic planning failure line 735: ") +
                                              QString::fromUtf8(e.what()));
                }
                // Figures reach the window every 2048 moves of this thread.
                if (++unpublished >= 2048) {
                    unpublished = 0;
                    PublishDisplayFigures(*this);
                }
                if (stop()) {
                    PublishDisplayFigures(*this);
                    return false;
                }
                // Below 0.7, every move is checked against the best snapshot. SetBestProposal also
                // raises the shared stop flag, so the first better timetable found by any copy
                // ends the runs of all copies. MidRoundSnapshot tells the runner the improvement
                // came from inside a run.
                if (f <= 0.7f && ThisScheduleIsTheBestSoFar()) {
                    SetBestProposal(Tag);
                    SnapshotSchedule(SnapShotList, *this);
                    shared.MidRoundSnapshot.store(true);
                }
                if (stop()) break;
            }
        } else {
            // Nothing to move: the pass still spends the call's budget, so a
            // timetable without hard faults does not keep the thread spinning.
            TotalIterations += threads;
        }
        if (!stop()) {
            try {
                // At the end of a pass, the timetable is kept while still in the first pass, when
                // hot with no hard faults, or when no figure is worse than the best. This also
                // raises the stop flag unless it is already up.
                if (PlanningInitiating || (f > 0.7f && TotalHard == 0) || ThisScheduleIsJustAsGoodAsTheBestSoFar()) {
                    SetBestProposal(Tag);
                    SnapshotSchedule(SnapShotList, *this);
                    shared.MidRoundSnapshot.store(false);
                }
            } catch (const std::exception& e) {
                Interaction().ShowMessage(QStringLiteral("Catastrophic planning failure line 770: ") +
                                          QString::fromUtf8(e.what()));
            }
        }
        try {
            CoolDown();
        } catch (const std::exception& e) {
            // A failing cool-down raises the stop flag, which ends the runs of all copies.
            shared.PlanningStopFlag.store(true);
            Interaction().ShowMessage(QStringLiteral("Catastrophic planning failure line 807: ") +
                                      QString::fromUtf8(e.what()));
        }
    }
    // Once a call completes, the first pass is over: the next call runs at 0.99, with its target
    // starting from the current hard sum.
    if (PlanningInitiating) {
        PlanningInitiating = false;
        TidligereTotalBug = TotalHard;
        TotMulGangeTidlTotBug = static_cast<float>(TotalHard);
    }
    PublishDisplayFigures(*this);
    return true;
}
