/*
 * Turns the per-row letter columns into scheduling levels for each autopilot round and applies
 * them. SetAutopilotRound writes a round's levels into the options, and HoldReachedTotals picks
 * the rows to pin at their current totals. ApplyAutopilotLevels combines both on a copy of the
 * options before classifying the document.
 */
#include "persistence/autopilot.h"

#include "model/counter_kinds.h"
#include "model/kodata.h"
#include "persistence/scheduling_levels.h"

#include <array>

namespace {
// Per row of the counter table, the levels of rounds 1 to 4.
constexpr std::array<const char*, SchedulingCounterRows> Columns = {
    "NHKK", "HKKK", "NHKK", "NHKK", "NHKK", "NHKK", "NNNH", "NHKK", "NNNH", "NHKK", "NHKK", "NNHK",
    "NHHK", "NNNH", "NNNH", "NHKK", "HKKK", "NNHK", "NNNH", "NNHK", "NHHK", "NNNN", "NNHK", "NHKK",
    "NNNH", "NHKK", "NNNH", "NHKK", "NHKK", "NHKK", "NHKK", "NHKK", "NHKK", "NNHK", "NNHK", "NNHK",
};
} // namespace

int AutopilotLevel(int round, int row)
{
    // A round or row outside the range gives plNone instead of reading past the table.
    if (round < 1 || round > AutopilotRounds || row < 0 || row >= SchedulingCounterRows) return plNone;
    // Row 1 is "HKKK", so round 1 reads 'H' and gives plHard, while rounds 2 to 4 give plKeep. 'N'
    // falls to the default.
    switch (Columns[static_cast<size_t>(row)][round - 1]) {
    case 'K': return plKeep;
    case 'H': return plHard;
    case 'S': return plSoft;
    default: return plNone;
    }
}

void SetAutopilotRound(TSchedulingOptions& options, int round)
{
    for (int row = 0; row < SchedulingCounterRows; ++row)
        options.PrioritySetting[static_cast<size_t>(row)] = AutopilotLevel(round, row);
}

void SetAutopilotRound(TSchedulingOptions& options, int round, const TAutopilotHold& hold)
{
    SetAutopilotRound(options, round);
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        const size_t slot = static_cast<size_t>(row);
        // -1 leaves the round's level and keep value; 0 is a real hold at zero.
        if (hold[slot] < 0) continue;
        options.PrioritySetting[slot] = plKeep;
        options.PrioritySettingKeepValues[slot] = hold[slot];
    }
}

TAutopilotHold HoldReachedTotals(const TKoData& data, const TSchedulingOptions& options, int round, bool keptTotals)
{
    TAutopilotHold hold;
    hold.fill(-1);
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        const size_t slot = static_cast<size_t>(row);
        const int total = data.Total[SchedulingCounter(row)];
        // A kept row with no typed keep value is pinned at its current total; a total of 3 is kept
        // at 3.
        if (keptTotals && AutopilotLevel(round, row) == plKeep) {
            if (options.PrioritySettingKeepValues[slot] == 0) hold[slot] = total;
        } else if (total == 0 && IsClashCounter(SchedulingCounter(row))) {
            hold[slot] = 0;
        }
    }
    return hold;
}

int ApplyAutopilotLevels(TKoData& data, const TSchedulingOptions& options, int round, const TAutopilotHold* hold)
{
    // The copy leaves the caller's options unchanged.
    TSchedulingOptions levels = options;
    // The autopilot replaces the teachers' free-period allowance.
    levels.DeOptimizeTeacherFreePeriodsChecked = false;
    if (hold) SetAutopilotRound(levels, round, *hold);
    else SetAutopilotRound(levels, round);
    return ApplySchedulingLevels(data, levels);
}

bool AutopilotRoundDone(const TKoData& data, int round, double secondsSinceImprovement)
{
    if (data.TotalHard == 0) return true;
    if (round == 2 && data.TotalHard == data.Total.ClasSubjectOccupanceHighPriority) return true;
    // Rounds 1 and 4 stop only when no hard fault is left.
    return round == 3 && secondsSinceImprovement > 300;
}
