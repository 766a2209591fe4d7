// Binding operations built on the binding creator: copy, add one lesson,
// take one lesson out, remove from the timetable, disband, split, rebuild
// the bindings of a room, and the binding's one-line text.
#pragma once

#include "bindings/binding_moves.h"

#include <QString>

class TKoData;
class TRoom;
class TTouple;

// Makes `count` copies of the source's binding and returns the start lesson
// of the last one made (nil for a nil source or when nothing was made).
// Unless silent, a composite binding reuses equal simple unplaced bindings of
// the document and the user is asked once before new lessons are created.
TTouple* CopyBinding(TKoData& data, TTouple* source, int count, bool silent);

// Takes the lesson out of its binding; it stays as a free one-hour binding,
// off the grid. A placed rest is put back at the same day and hours with its
// lock restored. When the rest would not form a binding (the creator shows
// why) everything is left as it was and the result is false. `rest` receives
// the remaining binding's start lesson, nil when there is none.
bool RemoveSingleToupleFromBinding(TKoData& data, TTouple* touple, const TBindingMoves& moves = DirectBindingMoves(),
                                   TTouple** rest = nullptr);

// Glues the lesson into the target's binding at the target lesson's position
// and returns the new start lesson. A placed lesson is refused with a message;
// a lesson of a larger binding is first taken out of it. A placed target is
// put back where it was with its lock restored. A failed connect leaves the
// target's binding as it was and returns nil.
TTouple* AddSingleToupleToBinding(TKoData& data, TTouple* target, TTouple* lesson,
                                  const TBindingMoves& moves = DirectBindingMoves());

// Teacher, class, subject, room and rule names, separated by blanks.
QString BindingText(const TTouple* touple);

// Takes a placed binding off the grid as one accepted step; a locked one only
// when the user agrees. False for nil, unplaced or refused.
bool RemoveBindingFromTable(TKoData& data, TTouple* touple);

// Takes the binding apart: completely into one-hour bindings, otherwise into
// its primary bindings. A placed binding is first removed from the grid.
bool DisbandBinding(TKoData& data, TTouple* touple, bool completely);

// Splits an unplaced binding before position `index`: positions 0 .. index - 1
// become `first`, the rest `second`. Index 0 makes every position a binding of
// its own (first and second nil). All primary bindings become one-hour ones.
// A split whose parts would not be legal leaves the binding as it was (false).
bool SplitBindingAt(TKoData& data, TTouple* touple, int index, TTouple*& first, TTouple*& second);

// Rebuilds every binding that uses the room or its group.
void RecreateBindings(TKoData& data, TRoom* room);

// The exact failure texts of these operations.
extern const char* const ScheduledSourceToupleText;
extern const char* const CatastrophicFailureText;
