// Chain moves: a binding goes to another day, and every binding whose
// lesson would share a class cell, a teacher or a full room with a switched
// lesson at its new cell is switched too, the other way, until the two time
// blocks exchange a whole connected set of bindings. The switched bindings
// then bring no new double booking of a teacher or room among themselves.
#pragma once

class TKoData;
class TTouple;

// Moves the binding of touple to (day, hour) of another day as a chain. The
// switched bindings are in data.SwitchBlock (list 0 moved by the binding's
// shift, list 1 by the opposite one), so that RegretLastMove and the move log
// take the move back as they take back MoveTouple's. False, with the
// timetable unchanged, when the chain reaches a locked binding, leaves the
// week or would put a lesson on a red blocking of its classes, teacher or
// room, when a binding does not fit at its new cell, or for a move within
// the day, or when a teacher or room at a cell the chain reaches has a
// lesson there that no class cell shows (one without a class).
bool ChainMoveTouple(TKoData& data, TTouple* touple, int day, int hour);

// The planner's move while data.PlannerOptions.ChainMoves is on: the plain
// move (MoveTouple) first; a move to another day that would create a double
// booking of a teacher or room, or that is refused, is taken back (through
// the move log when logged, else RegretLastMove) and made as a chain move
// instead. Draws no random number beyond MoveTouple's. With
// data.PlannerOptions.EjectionMoves on, a logged plain move that double-books
// first tries an ejection (EjectCollision, ejection_moves.h), which draws its
// own numbers; the chain follows only when that fails.
bool PlannerChainMove(TKoData& data, TTouple* touple, int day, int hour, bool logged);

// Carries out a move to another day whose switch lists are made (when
// found): every listed binding is taken out and placed again shifted by
// (dd, dh) for list 0 and (-dd, -dh) for list 1; when one does not fit,
// everything goes back where it stood. Then the listed bindings' marks are
// cleared, and the lists too when nothing moved. Shared by the plain and the
// chain move.
bool ShiftSwitchLists(TKoData& data, bool found, int dd, int dh);
