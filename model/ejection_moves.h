// Ejection moves: a planner move that double-books a teacher or room is
// followed, within the same move log, by a move of the one binding it
// collides with to another cell of its class's week, and the two are judged,
// kept or taken back as one move. Where a plain move can only exchange
// lessons of one class, the ejection lets the lesson in the way go elsewhere.
#pragma once

class TKoData;
class TRoom;
class TTouple;

// After a plain move made while the move log is on (the moved bindings in
// data.SwitchBlock) that double-books a teacher or room: when every double
// booking at the moved lessons' cells is with one other binding, that binding
// is moved (MoveTouple) to a cell of its class's week where its first
// lesson's teachers and rooms stand free of lessons and red blockings, and so
// do those of the lesson there at the cell it leaves; up to three such cells,
// drawn at random, are tried until the two moves together leave no double
// booking and no kept counter above its value. Returns
//   - ejDone: the compound move stands, Delta holds both moves and
//     UndoLoggedMove takes both back;
//   - ejFailed: the timetable, Delta and the switch lists are as the plain
//     move left them;
//   - ejGone: the move log could not take the ejection back, so both moves
//     were taken back by placing again; the timetable is as before the plain
//     move and Delta is clear (nothing to accept or undo).
enum TEjection { ejDone, ejFailed, ejGone };
TEjection EjectCollision(TKoData& data);

// The one binding (its start) that the plain move just made (its bindings in
// data.SwitchBlock) double-books a teacher or room with; null when there are
// several, or none that a class cell shows.
TTouple* BindingInTheWay(TKoData& data);

// Whether the plain move just made (Delta) double-books a teacher or room.
bool MoveDoubleBooks(const TKoData& data);

// The planner's move while data.PlannerOptions.EjectionMoves is on and chain
// moves are off, the move log on: MoveTouple, followed by EjectCollision when
// it double-books. False when nothing stands moved.
bool PlannerEjectionMove(TKoData& data, TTouple* touple, int day, int hour);

// Whether the lesson takes the room: its own room or a group its room
// belongs to, unless the lesson ignores rooms.
bool LessonUsesRoom(const TTouple* lesson, const TRoom* room);
