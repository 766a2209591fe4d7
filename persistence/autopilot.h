// The planner window's autopilot: four rounds of ever stricter levels per
// fault counter, from "present every day and the standard rules" to every
// counter kept at its value. The levels of a round are applied to a document
// the same way the planner window does, so -autoplan, the benchmarks and the
// window share them.
#pragma once

#include "persistence/scheduling_options.h"

class TKoData;

constexpr int AutopilotRounds = 4;

// The level (plKeep, plHard, plSoft or plNone) of a counter table row in an
// autopilot round (1..4).
int AutopilotLevel(int round, int row);
// Sets the options' levels to the round's column; keep values stay as set.
void SetAutopilotRound(TSchedulingOptions& options, int round);
// Classifies the document's counters for the round, with the keep values of
// the options (a kept counter above its value is hard for now). Returns the
// number of hard entries.
int ApplyAutopilotLevels(TKoData& data, const TSchedulingOptions& options, int round);
// The round's stop criterion: no hard fault; in round 2 also when only
// high-priority subject repetitions are left as hard faults; in round 3 also
// after more than 300 seconds without improvement.
bool AutopilotRoundDone(const TKoData& data, int round, double secondsSinceImprovement);
