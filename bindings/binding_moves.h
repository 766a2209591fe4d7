// How the binding operations take a binding off the timetable and put it
// back, and the backup that lets a failed change leave the lessons as they were.
#pragma once

#include "model/touple.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TKoData;

// The two placement steps a binding operation needs. The move history gives
// its own (recorded for undo); without one, DirectBindingMoves places on the
// document directly, each step accepted into the totals at once.
struct TBindingMoves {
    // Takes the binding of the lesson off the grid.
    std::function<void(TKoData&, TTouple*)> Remove;
    // Places the binding so that the lesson lands on (day, hour); true when placed.
    std::function<bool(TKoData&, TTouple*, int, int)> Place;
};
const TBindingMoves& DirectBindingMoves();

// The placement step of a view's move: places the binding of `touple` so that
// the lesson lands on (day, hour). A placed binding is moved (MoveTouple), an
// unplaced one placed (SetModule); in chain mode the binding is taken off
// first and the bindings the document names as in the way are taken off one
// by one until it fits or one of them cannot go. Day and hour 0 take it off
// the grid. The step counters hold the change (the caller clears them
// first); true when the totals should take it (UpdateTotals). A lesson that
// is unmovable is the caller's to refuse.
bool PlacementStep(TKoData& data, TTouple* touple, int day, int hour, bool chainMode);

// Where a binding stood and how it was locked before an operation took it apart.
struct TPlacedBinding {
    bool Placed = false;
    int Day = 0;
    int StartHour = 0; // hour of the block's first position
    bool Unmovable = false;
    bool AutoLock = false;
};

// Notes placement and locks of the lesson's binding; a placed binding has
// both lock flags cleared on every lesson and is taken off the grid (an
// unplaced one carries no locks, except while a file is being read).
TPlacedBinding TakeBindingOff(TKoData& data, TTouple* lesson, const TBindingMoves& moves);
// Places the binding of `lesson` back so that the lesson keeps the hour it
// had at position `oldOffSet`; when placed, auto-lock is set again if it was
// set, otherwise unmovable if that was set. True when the binding is placed.
bool PutBindingBack(TKoData& data, const TPlacedBinding& state, TTouple* lesson, int oldOffSet,
                    const TBindingMoves& moves);

// Copies of lessons' binding fields, taken while their bindings are not
// placed, so that a connect that fails can be undone completely.
class TBindingBackup {
public:
    TBindingBackup();
    ~TBindingBackup();
    TBindingBackup(const TBindingBackup&) = delete;
    TBindingBackup& operator=(const TBindingBackup&) = delete;

    // Saves the lesson (once).
    void Add(TTouple* t);
    // Saves every lesson of the lesson's binding.
    void AddBinding(TTouple* t);
    // Writes every saved lesson back.
    void Restore();

private:
    std::vector<std::pair<TTouple*, std::unique_ptr<TTouple>>> fSaved;
};

// The start lesson of the lesson's binding (the lesson itself while it has none).
inline TTouple* StartOf(TTouple* t) { return t && t->fStartTouple ? t->fStartTouple : t; }

// Every lesson of the binding, in the walk order resource, next, concurrency.
std::vector<TTouple*> BindingLessons(TTouple* t);
