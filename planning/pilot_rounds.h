// The planner window's strategies: the autopilot (four rounds of ever
// stricter levels per fault counter) and test planning (six rounds, each
// testing one group of constraints on its own). Each round gives every row of
// the counter table a level; a round is done when its criterion holds.
#pragma once

#include "persistence/autopilot.h"
#include "persistence/scheduling_options.h"

class TKoData;

enum class TPilot { None, Autopilot, TestPlacing };

constexpr int TestPlacingRounds = 6;

// The strategy's last round: 4, 6, or 0 without a strategy.
int PilotLastRound(TPilot pilot);
// The level (plKeep, plHard, plSoft or plNone) of a counter table row in a
// round of the strategy (the options' own level without a strategy).
int PilotLevel(TPilot pilot, int round, int row, const TSchedulingOptions& options);
// Sets the options' levels to the round's column; keep values stay as set.
void SetPilotRound(TSchedulingOptions& options, TPilot pilot, int round);
// Classifies the document's counters: the options' levels, or the round's
// column of the strategy, with the options' keep values; with the autopilot,
// the hold's rows kept at its values. Returns the number of hard entries.
int ApplyPilotLevels(TKoData& data, const TSchedulingOptions& options, TPilot pilot, int round,
                     const TAutopilotHold* hold = nullptr);
// The round's stop criterion: no hard fault; with the autopilot also round 2
// with only high-priority subject repetitions left, and round 3 after more
// than 300 seconds without improvement.
bool PilotRoundDone(const TKoData& data, TPilot pilot, int round, double secondsSinceImprovement);
// A plan can be continued when the timetable was planned before (its cooling
// has moved from 1), or, with the autopilot, when every counter that is hard
// in the autopilot's first round is already 0.
bool CanContinuePlan(const TKoData& data, bool autopilot);
