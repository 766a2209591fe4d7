/*
 * Tries a drop on the live document and then undoes it. TFaultWeights splits the fault counters
 * into a hard and a soft sum. TDropTrial places the binding through PlacementStep, measures how
 * those sums change, and then puts every lesson and the saved counters back. Snapshot stores each
 * lesson's position and flags by its index in ToupleList, so Restore needs the list unchanged in
 * count and order between the two calls. TryWeek takes one snapshot and calls Try for every cell,
 * and fInWeek tells Try not to take its own.
 */
#include "views/drop_trial.h"

#include "bindings/binding_moves.h"
#include "model/clas_closure.h"
#include "model/kodata.h"

#include <algorithm>
#include <random>

namespace {
// Finds which counter a pointer addresses by comparing it with the address of each field of
// data.Total. Returns -1 when it matches none, and callers then skip that level.
int IndexOfTotal(const TKoData& data, const int32_t* p)
{
    for (int i = 0; i < BugCounterCount; ++i)
        if (&(data.Total.*TBugCounters::Fields[static_cast<size_t>(i)]) == p) return i;
    return -1;
}

// Calls f for the start lesson and every lesson reached by next and
// concurrency links: the lessons that carry the placement (a resource-linked
// lesson moves with the lesson it hangs on).
template <class F>
void ForEachHead(TTouple* t, F& f)
{
    // A null link ends a branch; the lesson itself is visited before its next link, then its
    // concurrency link.
    if (!t) return;
    f(t);
    ForEachHead(t->fNextTouple, f);
    ForEachHead(t->fConcurrentTouple, f);
}

// A lesson that stands in a class cell the binding would take at (day, start
// hour + offset), preferring a locked one; nil when the cells are free.
TTouple* InTheWay(const TKoData& data, TTouple* touple, int day, int hour)
{
    // Hours count from the binding's start: for hour 4 and offset 1 the start is 3, so a head
    // lesson with offset 2 is tested at hour 5.
    TTouple* s = StartOf(touple);
    const int start = hour - touple->fStartOffSet;
    TTouple* found = nullptr;
    auto test = [&](TTouple* x) {
        const int h = start + x->fStartOffSet;
        // Lessons without a real class, and hours outside the day, take no class cell and are
        // passed over.
        if (!x->fClas || x->fClas == data.NoClas || h < 1 || h > data.Grelotimer()) return;
        ForClasClosure(x->fClas, [&](TClas* c) {
            if (c == data.NoClas) return;
            TTouple* there = c->GetLesson(day, h);
            // Lessons of the dragged binding itself are never in the way, since they move with it.
            if (!there || StartOf(there) == s) return;
            // A locked lesson replaces an unlocked one found earlier, never the other way round.
            if (!found || (!found->fUnmovable && there->fUnmovable)) found = there;
        });
    };
    ForEachHead(s, test);
    return found;
}
} // namespace

// --- weights ---

TFaultWeights TFaultWeights::Of(const TKoData& data)
{
    TFaultWeights w;
    // Levels set by the planner win whenever any exist; otherwise the default classification below
    // is used.
    if (data.NKeep + data.NHard + data.NSoft + data.NNone > 0) {
        for (int i = 0; i < data.NHard; ++i)
            if (int c = IndexOfTotal(data, data.TotalHardValue[static_cast<size_t>(i)]); c >= 0) w.fHard.push_back(c);
        for (int i = 0; i < data.NSoft; ++i)
            if (int c = IndexOfTotal(data, data.TotalSoftValue[static_cast<size_t>(i)]); c >= 0) w.fSoft.push_back(c);
        // Each kept counter is paired with the limit at the same index of KeepValue.
        for (int i = 0; i < data.NKeep; ++i)
            if (int c = IndexOfTotal(data, data.TotalKeepValue[static_cast<size_t>(i)]); c >= 0)
                w.fKeep.emplace_back(c, data.KeepValue[static_cast<size_t>(i)]);
        return w;
    }
    // The levels a planning run gives when none are set, read from a
    // document classified that way (the document's own stay untouched).
    static const TFaultWeights physical = [] {
        // Built once, on first use, from a document of its own, so the levels of data are neither
        // read nor changed.
        TKoData scratch;
        scratch.ClassifyPhysicalHard();
        return Of(scratch);
    }();
    return physical;
}

int TFaultWeights::Hard(const TBugCounters& totals) const
{
    int sum = 0;
    for (int c : fHard) sum += totals[c];
    // A kept counter adds only its excess: a total of 5 with limit 3 adds 2, and a total of 2 adds
    // nothing.
    for (const auto& [c, limit] : fKeep) sum += std::max(0, totals[c] - limit);
    return sum;
}

int TFaultWeights::Soft(const TBugCounters& totals) const
{
    int sum = 0;
    for (int c : fSoft) sum += totals[c];
    return sum;
}

TDropOutcome OutcomeOf(int hard, int soft)
{
    // Hard faults decide first: hard -1 with soft +3 gives Fewer, and hard 0 with soft +1 gives
    // MoreSoft.
    if (hard > 0) return TDropOutcome::MoreHard;
    if (hard < 0) return TDropOutcome::Fewer;
    if (soft > 0) return TDropOutcome::MoreSoft;
    if (soft < 0) return TDropOutcome::Fewer;
    return TDropOutcome::Same;
}

// --- trial ---

TDropTrial::TDropTrial(TKoData& data, bool chainMode)
    : fData(data), fChainMode(chainMode), fWeights(TFaultWeights::Of(data))
{
}

void TDropTrial::Snapshot()
{
    fLessons.clear();
    fLessons.reserve(static_cast<size_t>(fData.ToupleList.Count()));
    // One entry per lesson, at the same index the lesson has in ToupleList.
    for (TTouple* t : fData.ToupleList)
        fLessons.push_back({t->fDay, t->fHour, t->fPrevDay, t->fPrevHour, t->Tag, t->fEnabled, t->fUnmovable,
                            t->fAutoLock});
}

void TDropTrial::Restore()
{
    auto& list = fData.ToupleList;
    std::vector<TTouple*> moved;
    for (int i = 0; i < list.Count(); ++i) {
        TTouple* t = list[i];
        const TLessonState& was = fLessons[static_cast<size_t>(i)];
        // Only lessons whose cell changed matter, and each binding is gathered once through its
        // start lesson.
        if (t->fDay == was.Day && t->fHour == was.Hour) continue;
        TTouple* s = StartOf(t);
        if (std::find(moved.begin(), moved.end(), s) == moved.end()) moved.push_back(s);
    }
    if (!moved.empty()) {
        // Indices of the lessons, to find their former places.
        auto indexOf = [&](TTouple* t) { return list.GetIndexOf(t); };
        TKoData::TDeferDays defer(fData);
        // Every moved binding is taken off before any is put back, so no former cell is still held
        // by another binding that has not yet returned.
        for (TTouple* s : moved) {
            auto off = [&](TTouple* x) {
                if (x->Scheduled()) fData.RemoveTouple(x, x->fDay, x->fHour);
            };
            ForEachHead(s, off);
        }
        for (TTouple* s : moved) {
            auto back = [&](TTouple* x) {
                const int i = indexOf(x);
                if (i < 0) return;
                const TLessonState& was = fLessons[static_cast<size_t>(i)];
                // A day or hour of 0 marks a lesson that was unplaced, and it stays off the grid.
                if (was.Day > 0 && was.Hour > 0) fData.PlaceTouple(x, was.Day, was.Hour);
            };
            ForEachHead(s, back);
        }
    }
    // Flags and marks are written back for every lesson, moved or not, since a placement step may
    // change them on lessons it leaves in place.
    for (int i = 0; i < list.Count(); ++i) {
        TTouple* t = list[i];
        const TLessonState& was = fLessons[static_cast<size_t>(i)];
        t->fPrevDay = was.PrevDay;
        t->fPrevHour = was.PrevHour;
        t->Tag = was.Tag;
        t->fEnabled = was.Enabled;
        t->fUnmovable = was.Unmovable;
        t->fAutoLock = was.AutoLock;
    }
}

TDropTrialResult TDropTrial::Try(TTouple* touple, int day, int hour)
{
    TDropTrialResult r;
    if (!touple) return r;
    TTouple* s = StartOf(touple);
    const int start = hour - touple->fStartOffSet;
    // The start hour must lie inside the day: dropping a lesson with offset 2 on hour 2 gives
    // start 0 and is refused.
    if (start < 1) {
        r.Refusal = utDropBeforeFirstHour;
        return r;
    }
    if (start + s->GetModuleSize() - 1 > fData.Grelotimer()) {
        r.Refusal = utDropAfterLastHour;
        return r;
    }
    // A day outside the week is refused with no text.
    if (day < 1 || day > fData.Greloperiod()) return r;
    // A lock counts only for a placed binding; an unplaced locked binding can still be dropped.
    if (touple->Scheduled() && (touple->fUnmovable || s->fUnmovable)) {
        r.Refusal = utDropLockedBinding;
        return r;
    }
    auto wayRefusal = [&] {
        TTouple* way = InTheWay(fData, touple, day, hour);
        return way && way->fUnmovable ? utDropLockedCell : way ? utDropClassBusy : utDropNoMove;
    };
    // Outside chain mode, an unplaced binding that does not fit is refused without touching the
    // document.
    if (!fChainMode && !touple->Scheduled() && fData.PossibleToPlaceModule(touple, day, hour) != 0) {
        r.Refusal = wayRefusal();
        return r;
    }

    // Inside TryWeek the snapshot has already been taken.
    if (!fInWeek) Snapshot();
    const TBugCounters total = fData.Total, delta = fData.Delta;
    const int deltaFrozen = fData.DeltaFrozen, firstDestDay = fData.FirstDestDay;
    // The generator state is saved so that the real drop afterwards draws the same numbers.
    const std::mt19937_64 random = fData.Random();
    const auto switchBlock = fData.SwitchBlock;
    const int hardBefore = fWeights.Hard(total), softBefore = fWeights.Soft(total);

    fData.ResetDeltaVars();
    // Totals are updated only when the step reports a placement.
    if (PlacementStep(fData, touple, day, hour, fChainMode)) fData.UpdateTotals();
    // Landing and the fault changes are read before Restore, by the dragged lesson's own cell.
    const bool landed = touple->fDay == day && touple->fHour == hour;
    const int hard = fWeights.Hard(fData.Total) - hardBefore, soft = fWeights.Soft(fData.Total) - softBefore;
    // A refused move may have taken bindings off on its way; the reason is
    // read from the cells as they were, after everything is back.
    Restore();
    fData.Total = total;
    fData.Delta = delta;
    fData.DeltaFrozen = deltaFrozen;
    fData.FirstDestDay = firstDestDay;
    fData.Random() = random;
    fData.SwitchBlock = switchBlock;

    if (!landed) {
        r.Refusal = wayRefusal();
        return r;
    }
    r.Hard = hard;
    r.Soft = soft;
    r.Outcome = OutcomeOf(hard, soft);
    return r;
}

std::vector<TDropTrialResult> TDropTrial::TryWeek(TTouple* touple)
{
    const int days = fData.Greloperiod(), hours = fData.Grelotimer();
    // With 8 hours a day, day 2 hour 3 is element 1 * 8 + 2 = 10.
    std::vector<TDropTrialResult> week(static_cast<size_t>(days * hours));
    // Each trial leaves the document as it found it: one snapshot serves all.
    Snapshot();
    fInWeek = true;
    for (int d = 1; d <= days; ++d)
        for (int h = 1; h <= hours; ++h) week[static_cast<size_t>((d - 1) * hours + h - 1)] = Try(touple, d, h);
    fInWeek = false;
    return week;
}
