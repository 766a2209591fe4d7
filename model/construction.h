// A constructive placement of the unplaced bindings before the planner runs.
// The forward search keeps the plan free of double bookings and red
// blockings: the most constrained bindings are placed first where they fit;
// then a binding left out takes the position whose bindings in the way are
// the cheapest to take out, and those wait for their turn (what is taken out
// goes straight to a free position when it has one). The search learns what
// each position costs: b at a cell taking out w at its cell costs more each
// time it happens, and a binding taken out often costs a little more, so the
// search does not run in circles. The bounded search with ejection chains
// (most constrained first, the bindings in the way placed again a few levels
// deep) stays selectable. A tabu search then moves (or swaps with the one
// binding in its classes' way) the bindings that stand on a double booking
// or a red blocking, cells that stay on a conflict weighing more as it goes
// on. What still cannot be placed that way is placed where only its
// classes' cells must be free, with as few double bookings and red
// blockings as possible, so every binding is placed whenever the classes'
// weeks allow it. A subject kept to once a class's day whose repetitions
// count hard by the document's levels is kept so while placing: a lesson of
// it already on the class's day is in the way as a double booking would be
// (and a repair takes out a binding that stands on such a repetition).
// While the classes' or the teachers' gaps count hard, a position's score
// also weighs the gaps it adds to their days.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TKoData;
class TTouple;

struct TConstructionOptions {
    uint64_t Seed = 20261213;
    // Search steps allowed per binding to be placed (the forward search:
    // bindings placed), before the bindings left over are placed allowing
    // double bookings.
    int EffortPerBinding = 20000;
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
    double SearchShare = 0.8;
    // After this many seconds the search stops and what is left is placed
    // allowing double bookings (0 = no limit).
    double Seconds = 10;
    // Told, about ten times a second while the placement runs, the part of
    // the time limit used (0 without a limit); a window shows it and keeps
    // painting.
    std::function<void(double share)> Progress;
    // The first search: the forward search with learnt costs (true) or the
    // bounded search with ejection chains (false).
    bool Forward = true;
    // Repair: placed bindings that stand on a double booking or a red
    // blocking (locked ones excepted) are taken out and placed again with
    // the others. The timetable is handed back as it was when the repair
    // ends with more of those bookings or with one of them unplaced.
    bool RepairPlaced = false;
};

struct TConstructionResult {
    int Placed = 0;                 // bindings placed that were not placed before
    int Moved = 0;                  // placed bindings moved to make room
    int Conflicted = 0;             // bindings left on a double booking or a red blocking
    std::vector<TTouple*> Unplaced; // start lessons of enabled bindings still unplaced
    int64_t Ejections = 0;
    int64_t TabuSteps = 0;
    int64_t SearchSteps = 0;
    int SearchLeft = 0;             // bindings the first search left out (placed later with faults, or unplaced)
    int TakenOut = 0;               // repair: placed bindings taken out because they stood on a conflict
    bool RepairKeptOld = false;     // repair: the result was worse, the timetable stays as it was
    double Seconds = 0;
};

// Places every enabled, unplaced binding of the document; locked bindings
// stay where they are, other placed bindings may be moved. The fault totals
// are updated (one step, accepted).
TConstructionResult ConstructTimetable(TKoData& data, const TConstructionOptions& options = {});
