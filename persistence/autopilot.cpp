#include "persistence/autopilot.h"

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
    if (round < 1 || round > AutopilotRounds || row < 0 || row >= SchedulingCounterRows) return plNone;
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

int ApplyAutopilotLevels(TKoData& data, const TSchedulingOptions& options, int round)
{
    TSchedulingOptions levels = options;
    // The autopilot replaces the teachers' free-period allowance.
    levels.DeOptimizeTeacherFreePeriodsChecked = false;
    SetAutopilotRound(levels, round);
    return ApplySchedulingLevels(data, levels);
}

bool AutopilotRoundDone(const TKoData& data, int round, double secondsSinceImprovement)
{
    if (data.TotalHard == 0) return true;
    if (round == 2 && data.TotalHard == data.Total.ClasSubjectOccupanceHighPriority) return true;
    return round == 3 && secondsSinceImprovement > 300;
}
