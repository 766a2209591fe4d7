// A constructive placement of the unplaced bindings before the planner runs:
// the most constrained bindings first, each at a position where none of its
// classes, teachers or rooms is taken and no red blocking lies; when no such
// position is left, the binding takes the position whose occupants are the
// cheapest to move and those are placed again in turn (an ejection chain).
// A binding ejected often grows dearer to eject, so the chain does not
// circle. A tabu search then moves (or swaps with the one binding in its
// classes' way) the bindings that stand on a double booking or a red
// blocking, cells that stay on a conflict weighing more as it goes on.
// What still cannot be placed that way is placed where only its
// classes' cells must be free, with as few double bookings and red
// blockings as possible, so every binding is placed whenever the classes'
// weeks allow it.
#pragma once

#include <cstdint>
#include <vector>

class TKoData;
class TTouple;

struct TConstructionOptions {
    uint64_t Seed = 20261213;
    // Search steps allowed per binding to be placed, before the bindings
    // left over are placed allowing double bookings.
    int EffortPerBinding = 2000;
    // The bounded search behind each placement: how deep bindings in the
    // way are placed again, how many positions are tried at each level and
    // how many steps one placement may take.
    int Depth = 8;
    int Branching = 6;
    int CallsPerAttempt = 400;
    // Passes that take the bindings left on a double booking out and place
    // them again.
    int RepairPasses = 40;
    // Steps of the tabu search that moves bindings off double bookings and
    // red blockings after the first placement.
    int64_t TabuSteps = 200000;
    // The part of the time limit the first search may use; the rest is
    // left to the tabu search and the repair passes.
    double SearchShare = 0.3;
    // After this many seconds the search stops and what is left is placed
    // allowing double bookings (0 = no limit).
    double Seconds = 10;
};

struct TConstructionResult {
    int Placed = 0;                 // bindings placed that were not placed before
    int Moved = 0;                  // placed bindings moved to make room
    int Conflicted = 0;             // bindings left on a double booking or a red blocking
    std::vector<TTouple*> Unplaced; // start lessons of enabled bindings still unplaced
    int64_t Ejections = 0;
    int64_t TabuSteps = 0;
    double Seconds = 0;
};

// Places every enabled, unplaced binding of the document; locked bindings
// stay where they are, other placed bindings may be moved. The fault totals
// are updated (one step, accepted).
TConstructionResult ConstructTimetable(TKoData& data, const TConstructionOptions& options = {});
