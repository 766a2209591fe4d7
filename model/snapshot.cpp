// Saving and restoring the positions of all bindings, and the planner
// figures that travel with a document copy.
#include "model/kodata.h"

#include "model/planning_shared.h"

#include <atomic>
#include <mutex>
#include <type_traits>

namespace {
// Every binding's position and locks, appended to list.
void AppendPositions(const TKoData& data, std::vector<TSnapshotRecord>& list)
{
    for (int i = 0; i < data.ToupleList.Count(); ++i) {
        const TTouple* t = data.ToupleList[i];
        if (t->IsStart()) list.push_back({i, t->fDay, t->fHour, t->fUnmovable, t->fAutoLock});
    }
}
} // namespace

bool TKoData::InitPlanningList()
{
    // Every round of a run makes the list again. The move targets follow
    // from the list and the red blockings alone (a new run drops them in
    // PrepareToPlan), so a round that finds the same list keeps them instead
    // of making them anew.
    const size_t before = PlanningList.size();
    bool same = true;
    size_t n = 0;
    for (TTouple* t : ToupleList) {
        if (!t->Scheduled() || t->fUnmovable) continue;
        if (n < before) {
            same = same && PlanningList[n] == t;
            PlanningList[n] = t;
        } else {
            PlanningList.push_back(t);
        }
        ++n;
    }
    PlanningList.resize(n);
    if (!same || n != before) PlanningTargets.Clear();
    return !PlanningList.empty();
}

void TKoData::SnapshotSchedule(std::vector<TSnapshotRecord>& list, TKoData& data)
{
    std::unique_lock lock(PlanningShared().SnapshotLock);
    list.clear();
    // Other planner threads read these figures of their copies while we write.
    auto store = [](auto& field, auto value) {
        std::atomic_ref<std::remove_reference_t<decltype(field)>>(field).store(value, std::memory_order_relaxed);
    };
    const int physical = data.PhysicalConflicts();
    auto copyFigures = [&](TKoData& to) {
        store(to.SnapShotPilotRound, data.PilotRound);
        store(to.SnapShotHard, data.TotalHard);
        store(to.SnapShotSoft, data.TotalSoft);
        store(to.SnapShotKeep, data.TotalKeep);
        store(to.SnapShotNone, data.TotalNone);
        store(to.SnapShotPhysicalConflicts, physical);
        store(to.SnapShotTeacherTotalAllFreePeriods, static_cast<int>(data.Total.TeacherAllFreePeriod));
        store(to.SnapShotBugFixParameter, data.BugFixParameter);
    };
    copyFigures(*this);
    for (TKoData* copy : PlanningShared().PlannerCopies)
        if (copy && copy != this) copyFigures(*copy);
    AppendPositions(data, list);
}

std::vector<TSnapshotRecord> TKoData::Positions() const
{
    std::vector<TSnapshotRecord> list;
    AppendPositions(*this, list);
    return list;
}

void TKoData::RestoreSnapshot(const std::vector<TSnapshotRecord>& list, TKoData& data)
{
    if (list.empty()) return;
    std::unique_lock lock(PlanningShared().SnapshotLock);
    // The result is that of emptying the timetable and placing every binding
    // again at its saved position with its saved locks; only the bindings
    // that stand elsewhere are actually taken off and placed again.
    ResetDeltaVars();
    RestorePositions(list);
    UpdateTotals();
    CopyPlanningParameters(data);
}

void TKoData::RestorePositions(const std::vector<TSnapshotRecord>& list)
{
    TDeferDays defer(*this);
    auto at = [this](const TSnapshotRecord& r) -> TTouple* {
        return r.ToupleIndex >= 0 && r.ToupleIndex < ToupleList.Count() ? ToupleList[r.ToupleIndex] : nullptr;
    };
    auto unlock = [](TTouple* t) {
        t->ForEachInBinding([](TTouple* x) {
            x->fAutoLock = false;
            x->fUnmovable = false;
        });
    };
    std::vector<char> saved(static_cast<size_t>(ToupleList.Count()), 0);
    for (const TSnapshotRecord& r : list) {
        TTouple* t = at(r);
        if (!t) continue;
        saved[static_cast<size_t>(r.ToupleIndex)] = 1;
        const bool wanted = r.Day >= 1 && r.Hour >= 1;
        if (t->Scheduled() && (!wanted || t->fDay != r.Day || t->fHour != r.Hour)) {
            unlock(t);
            RemoveModule(t);
        }
    }
    // Bindings the snapshot does not know are taken off as well.
    for (int i = 0; i < ToupleList.Count(); ++i) {
        TTouple* t = ToupleList[i];
        if (!saved[static_cast<size_t>(i)] && t->IsStart() && t->Scheduled()) {
            unlock(t);
            RemoveModule(t);
        }
    }
    for (const TSnapshotRecord& r : list) {
        TTouple* t = at(r);
        if (!t) continue;
        unlock(t);
        if (r.Day < 1 || r.Hour < 1) continue;
        if (!t->Scheduled()) SetModule(t, r.Day, r.Hour);
        if (t->Scheduled()) {
            if (r.AutoLock) t->SetAutoLock(true);
            else if (r.Unmovable) t->SetUnmovable(true);
        }
    }
}

void TKoData::RestoreSnapshot(const std::vector<TSnapshotRecord>& list, const TPlanningFigures& figures)
{
    if (list.empty()) return;
    ResetDeltaVars();
    RestorePositions(list);
    UpdateTotals();
    std::unique_lock lock(PlanningShared().SnapshotLock);
    CopyPlanningParameters(figures);
}

TKoData::TPlanningFigures TKoData::PlanningFigures() const
{
    TPlanningFigures f;
    f.PilotRound = PilotRound;
    f.PlanningInitiating = PlanningInitiating;
    f.InitAntalByt = InitAntalByt;
    f.AntalBytKonst = AntalBytKonst;
    f.BugFixParameter = BugFixParameter;
    f.TotalIterations = TotalIterations;
    f.TidligereTotalBug = TidligereTotalBug;
    f.Konst = Konst;
    f.Tmultiplikator = Tmultiplikator;
    f.AntalByt = AntalByt;
    f.TotMulGangeTidlTotBug = TotMulGangeTidlTotBug;
    f.AB = AB;
    f.SnapShotPilotRound = SnapshotFigure(SnapShotPilotRound);
    f.SnapShotHard = SnapshotFigure(SnapShotHard);
    f.SnapShotSoft = SnapshotFigure(SnapShotSoft);
    f.SnapShotKeep = SnapshotFigure(SnapShotKeep);
    f.SnapShotNone = SnapshotFigure(SnapShotNone);
    f.SnapShotPhysicalConflicts = SnapshotFigure(SnapShotPhysicalConflicts);
    f.Planning_Lille_Sats = Planning_Lille_Sats;
    f.AllowedTeacherAllFreePeriod = Total.AllowedTeacherAllFreePeriod;
    return f;
}

void TKoData::CopyPlanningParameters(const TPlanningFigures& f)
{
    PilotRound = f.PilotRound;
    PlanningInitiating = f.PlanningInitiating;
    InitAntalByt = f.InitAntalByt;
    AntalBytKonst = f.AntalBytKonst;
    BugFixParameter = f.BugFixParameter;
    TotalIterations = f.TotalIterations;
    TidligereTotalBug = f.TidligereTotalBug;
    Konst = f.Konst;
    Tmultiplikator = f.Tmultiplikator;
    AntalByt = f.AntalByt;
    TotMulGangeTidlTotBug = f.TotMulGangeTidlTotBug;
    AB = f.AB;
    SnapShotPilotRound = f.SnapShotPilotRound;
    SnapShotHard = f.SnapShotHard;
    SnapShotSoft = f.SnapShotSoft;
    SnapShotKeep = f.SnapShotKeep;
    SnapShotNone = f.SnapShotNone;
    SnapShotPhysicalConflicts = f.SnapShotPhysicalConflicts;
    Planning_Lille_Sats = f.Planning_Lille_Sats;
    SnapShotBugFixParameter = f.BugFixParameter;
    RecomputeClassSums();
    Total.AllowedTeacherAllFreePeriod = f.AllowedTeacherAllFreePeriod;
    Total.TeacherAllFreePeriodToOptimize = Total.AllowedTeacherAllFreePeriod - Total.TeacherAllFreePeriod;
}

void TKoData::PreserveSchedule(bool preserveLocked)
{
    SnapShotList.clear();
    for (int i = 0; i < ToupleList.Count(); ++i) {
        TTouple* t = ToupleList[i];
        if (t->IsStart()) SnapShotList.push_back({i, t->fDay, t->fHour, t->fUnmovable, t->fAutoLock});
    }
    EmptyTables(true, preserveLocked);
}

void TKoData::CopyPlanningParameters(const TKoData& data)
{
    if (&data != this) {
        PilotRound = data.PilotRound;
        PlanningInitiating = data.PlanningInitiating;
        InitAntalByt = data.InitAntalByt;
        AntalBytKonst = data.AntalBytKonst;
        BugFixParameter = data.BugFixParameter;
        TotalIterations = data.TotalIterations;
        TidligereTotalBug = data.TidligereTotalBug;
        Konst = data.Konst;
        Tmultiplikator = data.Tmultiplikator;
        AntalByt = data.AntalByt;
        TotMulGangeTidlTotBug = data.TotMulGangeTidlTotBug;
        AB = data.AB;
        SnapShotPilotRound = data.SnapShotPilotRound;
        SnapShotHard = data.SnapShotHard;
        SnapShotSoft = data.SnapShotSoft;
        SnapShotKeep = data.SnapShotKeep;
        SnapShotNone = data.SnapShotNone;
        SnapShotPhysicalConflicts = data.SnapShotPhysicalConflicts;
        Planning_Lille_Sats = data.Planning_Lille_Sats;
    }
    SnapShotBugFixParameter = data.BugFixParameter;
    RecomputeClassSums();
    Total.AllowedTeacherAllFreePeriod = data.Total.AllowedTeacherAllFreePeriod;
    Total.TeacherAllFreePeriodToOptimize = Total.AllowedTeacherAllFreePeriod - Total.TeacherAllFreePeriod;
}
