// Gap moves: a planner move aimed at a gap. A class or teacher with more
// gaps than it is allowed is drawn, one of its days with a gap, and the
// binding at one end of that day is moved into the gap, so that the day
// closes up. The move itself is the planner's plain move (MoveTouple), judged
// like any other; only where it goes is chosen. Nothing is allocated.
#pragma once

class TKoData;
class TTouple;

// Draws a gap move: the start lesson to move and the cell to move it to.
// False when no class or teacher drawn has a gap above its allowance (the
// planner then makes its random move).
bool PickGapMove(TKoData& data, TTouple*& start, int& day, int& hour);

// Whether the classes' or teachers' gaps above their allowance count as hard
// faults (the planner then aims moves at them).
bool GapCountersHard(const TKoData& data);
