// The planner window's autopilot: four rounds of ever stricter levels per
// fault counter, from "present every day and the standard rules" to every
// counter kept at its value. The levels of a round are applied to a document
// the same way the planner window does, so -autoplan, the benchmarks and the
// window share them.
#pragma once

#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"

#include <array>

class TKoData;

constexpr int AutopilotRounds = 4;

// The level (plKeep, plHard, plSoft or plNone) of a counter table row in an
// autopilot round (1..4).
int AutopilotLevel(int round, int row);
// Sets the options' levels to the round's column; keep values stay as set.
void SetAutopilotRound(TSchedulingOptions& options, int round);
// What a round holds where the program, not a user, chooses keep values
// (the command line's autopilot and the benchmarks): per counter table row a
// keep value that replaces the row's level and keep value, or -1 for the
// round's level with the options' keep value.
using TAutopilotHold = std::array<int, SchedulingCounterRows>;
// The hold for a round that starts on the document's timetable, so that no
// round gives back what the rounds before it reached:
//   - a row kept in the round whose keep value in the options is 0 (none
//     typed) is held at the total it has now, instead of being hard while
//     that total is above 0;
//   - a double booking or red blocking row (teachers, rooms, classes) that is
//     0 now is held at 0 whatever its level in the round.
// keptTotals false holds the double bookings and red blockings alone (the
// planner window, where the keep values are the user's).
TAutopilotHold HoldReachedTotals(const TKoData& data, const TSchedulingOptions& options, int round,
                                 bool keptTotals = true);
// Classifies the document's counters for the round, with the keep values of
// the options (a kept counter above its value is hard for now), and the
// hold's rows kept at its values. Returns the number of hard entries.
int ApplyAutopilotLevels(TKoData& data, const TSchedulingOptions& options, int round,
                         const TAutopilotHold* hold = nullptr);
// Whether the planner mixes chain moves into its moves (TKoData::
// PlannerOptions.ChainMoves) in a round: in the rounds after the first that
// hold what was reached, where a move that double-books a teacher or room is
// refused and a chain move keeps the switched lessons free of it.
inline bool AutopilotChainMoves(int round, const TAutopilotHold* hold) { return hold && round >= 2; }
// Whether a move that double-books tries an ejection first (TKoData::
// PlannerOptions.EjectionMoves): in the holding rounds that keep the class
// counters (3 and 4). In round 2 it lowers no hard sum, and the lessons it
// moves leave the next round more teacher gaps to start from.
inline bool AutopilotEjectionMoves(int round, const TAutopilotHold* hold) { return hold && round >= 3; }
// Sets the options' levels to the round's column and the hold's rows to keep
// at its values.
void SetAutopilotRound(TSchedulingOptions& options, int round, const TAutopilotHold& hold);
// The round's stop criterion: no hard fault; in round 2 also when only
// high-priority subject repetitions are left as hard faults; in round 3 also
// after more than 300 seconds without improvement.
bool AutopilotRoundDone(const TKoData& data, int round, double secondsSinceImprovement);
