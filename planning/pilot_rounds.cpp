/*
 * Gives each counter-table row a level for a strategy's round, writes those levels into scheduling
 * options, and classifies the document's counters with them. Test planning reads a fixed letter
 * table, the autopilot delegates to its own functions, and without a strategy the options' own
 * levels stand. The same strategy choice also selects each round's stop criterion and decides
 * whether an earlier plan can be continued.
 */
#include "planning/pilot_rounds.h"

#include "model/kodata.h"
#include "persistence/autopilot.h"
#include "persistence/scheduling_levels.h"

#include <array>

namespace {
// Per row of the counter table, the levels of test rounds 1 to 6: classes,
// their days, subjects and rules, teachers, rooms, rooms of priority B.
constexpr std::array<const char*, SchedulingCounterRows> TestColumns = {
    "NHNNNN", "HKNNNN", "NHNNNN", "NHNNNN", "NHNNNN", "NHNNNN", "NNNNNN", "NHNNNN", "NNNNNN",
    "NNNNNN", "NHNNNN", "NHNNNN", "NNHNNN", "NNNNNN", "NNNNNN", "NNHNNN", "NNHNNN", "NNNNNN",
    "NNNNNN", "NNNNNN", "NNNHNN", "NNNNNN", "NNNHNN", "NNNHNN", "NNNNNN", "NNNHNN", "NNNNNN",
    "NNNHNN", "NNNNNN", "NNNHNN", "NNNNHN", "NNNNHN", "NNNNHN", "NNNNNH", "NNNNNH", "NNNNNH",
};

// A round or row out of range gives plNone. For example, row 1, round 2 reads the second letter of
// "HKNNNN", 'K', which gives plKeep. Every letter other than K, H and S, including 'N', gives
// plNone.
int TestLevel(int round, int row)
{
    if (round < 1 || round > TestPlacingRounds || row < 0 || row >= SchedulingCounterRows) return plNone;
    switch (TestColumns[static_cast<size_t>(row)][round - 1]) {
    case 'K': return plKeep;
    case 'H': return plHard;
    case 'S': return plSoft;
    default: return plNone;
    }
}
} // namespace

int PilotLastRound(TPilot pilot)
{
    switch (pilot) {
    case TPilot::Autopilot: return AutopilotRounds;
    case TPilot::TestPlacing: return TestPlacingRounds;
    default: return 0;
    }
}

int PilotLevel(TPilot pilot, int round, int row, const TSchedulingOptions& options)
{
    switch (pilot) {
    case TPilot::Autopilot: return AutopilotLevel(round, row);
    case TPilot::TestPlacing: return TestLevel(round, row);
    // Without a strategy, a row out of range gives plNone instead of indexing the options.
    default: return row >= 0 && row < SchedulingCounterRows ? options.PrioritySetting[static_cast<size_t>(row)] : plNone;
    }
}

void SetPilotRound(TSchedulingOptions& options, TPilot pilot, int round)
{
    // Without a strategy the options stay untouched.
    if (pilot == TPilot::None) return;
    for (int row = 0; row < SchedulingCounterRows; ++row)
        options.PrioritySetting[static_cast<size_t>(row)] = PilotLevel(pilot, round, row, options);
}

int ApplyPilotLevels(TKoData& data, const TSchedulingOptions& options, TPilot pilot, int round,
                     const TAutopilotHold* hold)
{
    if (pilot == TPilot::None) return ApplySchedulingLevels(data, options);
    // The work is done on a copy, so the caller's options keep their free-period setting and
    // levels.
    TSchedulingOptions levels = options;
    // The strategies replace the teachers' free-period allowance.
    levels.DeOptimizeTeacherFreePeriodsChecked = false;
    // A hold applies only to the autopilot. In every other case the round's column is used.
    if (hold && pilot == TPilot::Autopilot) SetAutopilotRound(levels, round, *hold);
    else SetPilotRound(levels, pilot, round);
    return ApplySchedulingLevels(data, levels);
}

bool PilotRoundDone(const TKoData& data, TPilot pilot, int round, double secondsSinceImprovement)
{
    switch (pilot) {
    case TPilot::Autopilot: return AutopilotRoundDone(data, round, secondsSinceImprovement);
    // Test planning ignores the seconds and finishes a round as soon as no hard fault is left.
    case TPilot::TestPlacing: return data.TotalHard == 0;
    default: return false;
    }
}

bool CanContinuePlan(const TKoData& data, bool autopilot)
{
    // The comparison is exact, so any cooling that has moved away from 1.0f allows continuing.
    if (data.BugFixParameter != 1.0f) return true;
    if (!autopilot) return false;
    for (int row = 0; row < SchedulingCounterRows; ++row)
        if (AutopilotLevel(1, row) == plHard && data.Total[SchedulingCounter(row)] != 0) return false;
    return true;
}
