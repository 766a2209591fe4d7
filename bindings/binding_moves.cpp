/*
 * Supplies the placement steps shared by the binding operations: direct removal and placement, the
 * step of a view's move, the off-and-back pair around an operation, and the lesson backup.
 * TakeBindingOff records day, block start hour and locks and clears the locks before taking the
 * binding off. After the lessons are re-linked, PutBindingBack places the new binding at the
 * recorded hour and sets the lock again.
 */
#include "bindings/binding_moves.h"

#include "model/kodata.h"

#include <algorithm>

const TBindingMoves& DirectBindingMoves()
{
    static const TBindingMoves moves{
        [](TKoData& data, TTouple* t) {
            // Each direct step clears the step counters, changes the grid and accepts the change
            // into the totals at once.
            data.ResetDeltaVars();
            data.RemoveModule(t);
            data.UpdateTotals();
        },
        [](TKoData& data, TTouple* t, int day, int hour) {
            data.ResetDeltaVars();
            // SetModule returning 0 means the binding was placed.
            const bool placed = data.SetModule(t, day, hour) == 0;
            data.UpdateTotals();
            return placed;
        }};
    return moves;
}

bool PlacementStep(TKoData& d, TTouple* touple, int day, int hour, bool chainMode)
{
    if (!touple) return false;
    // (0, 0) is the off-grid target: removal counts as done.
    if (day == 0 && hour == 0) {
        d.RemoveModule(touple);
        return true;
    }
    if (chainMode) {
        if (touple->Scheduled()) d.RemoveModule(touple);
        // Each round takes one blocking binding off; there are never more
        // rounds than lessons.
        for (int guard = d.ToupleList.Count() + 1; guard > 0; --guard) {
            TTouple* blocking = touple;
            // blocking comes back naming the lesson in the way when the binding does not fit.
            if (d.PossibleToChainPlaceModule(blocking, day, hour)) {
                d.SetModule(touple, day, hour);
                break;
            }
            // No blocker, a locked one or an unplaced one ends the chain; the binding then stays
            // off the grid, yet true is returned.
            if (!blocking || blocking->Unmovable() || !blocking->Scheduled()) break;
            d.RemoveModule(blocking);
            // A blocker that is still placed would be met again on the next round, so the chain
            // stops.
            if (blocking->Scheduled()) break;
        }
        return true;
    }
    return touple->Scheduled() ? d.MoveTouple(touple, day, hour) : d.SetModule(touple, day, hour) == 0;
}

TPlacedBinding TakeBindingOff(TKoData& data, TTouple* lesson, const TBindingMoves& moves)
{
    TPlacedBinding state;
    TTouple* s = StartOf(lesson);
    if (!s) return state;
    state.Placed = s->Scheduled();
    state.Day = s->Day();
    // Hour of position 0: start lesson at hour 5 with offset 2 gives 3.
    state.StartHour = s->Hour() - s->StartOffSet();
    state.Unmovable = s->Unmovable();
    state.AutoLock = s->AutoLock();
    // An unplaced binding keeps its lock flags.
    if (!state.Placed) return state;
    s->ForEachInBinding([](TTouple* x) {
        x->fUnmovable = false;
        x->fAutoLock = false;
    });
    // Locks are cleared on every lesson before removal; state holds them for PutBindingBack.
    moves.Remove(data, s);
    return state;
}

bool PutBindingBack(TKoData& data, const TPlacedBinding& state, TTouple* lesson, int oldOffSet,
                    const TBindingMoves& moves)
{
    if (!state.Placed || !lesson) return false;
    // Old block start plus the lesson's old position keeps the lesson on its hour even when its
    // offset in the rebuilt binding changed.
    if (!moves.Place(data, lesson, state.Day, state.StartHour + oldOffSet)) return false;
    TTouple* s = StartOf(lesson);
    if (!s->Scheduled()) return false;
    // Auto-lock takes precedence over unmovable.
    if (state.AutoLock) s->SetAutoLock(true);
    else if (state.Unmovable) s->SetUnmovable(true);
    return true;
}

TBindingBackup::TBindingBackup() = default;
TBindingBackup::~TBindingBackup() = default;

void TBindingBackup::Add(TTouple* t)
{
    if (!t) return;
    // Only the first copy is kept, so Restore brings back the fields as they were at the first
    // Add.
    for (const auto& [saved, copy] : fSaved)
        if (saved == t) return;
    auto copy = std::make_unique<TTouple>(1, 1);
    copy->Assign(*t);
    fSaved.emplace_back(t, std::move(copy));
}

void TBindingBackup::AddBinding(TTouple* t)
{
    for (TTouple* x : BindingLessons(t)) Add(x);
}

void TBindingBackup::Restore()
{
    // Every saved lesson must still exist when this runs.
    for (const auto& [t, copy] : fSaved) t->Assign(*copy);
}

std::vector<TTouple*> BindingLessons(TTouple* t)
{
    std::vector<TTouple*> lessons;
    if (!t) return lessons;
    // Walking from the start makes any lesson of the binding give the same list.
    TTouple* s = StartOf(t);
    auto add = [&](TTouple* x) { lessons.push_back(x); };
    TTouple::Walk(s, add);
    return lessons;
}
