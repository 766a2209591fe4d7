// The drag tests and actions of the timetable views and the binding list
// box. A test changes nothing; with doIt the action is carried out when the
// test passes.
#pragma once

class TKoData;
class TTouple;

// Whether the lesson can leave its binding and leave a legal binding behind.
bool CanTakeLessonOutOfBinding(TKoData& data, TTouple* touple);

// Splits the primary binding of `source` off its binding. `result` receives
// the start lesson of the binding that remains (nil when none, or when
// nothing was done). True when the split is legal.
bool SplitOffPrimaryBinding(TKoData& data, TTouple*& result, TTouple* source, bool doIt);

// Whether the lesson may be glued into the target's binding.
bool CanGlueLessonToBinding(TKoData& data, TTouple* lesson, TTouple* target);

// Connects the source's binding with the target's so that the source lesson
// lands on the target lesson's position; with doIt, `target` becomes the
// start lesson of the connected binding. A nil target becomes the source.
bool ConnectBindingsAt(TKoData& data, TTouple*& source, TTouple*& target, bool doIt);

// Whether the primary binding of the lesson can be split off its binding and
// connected with the target's binding (test only).
bool CanMovePrimaryToBinding(TKoData& data, TTouple* lesson, TTouple* target);
