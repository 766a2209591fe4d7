// What the fault status window shows: every counter of the planner's table,
// the keep, hard, soft and none sums, the rounds and the cooling, either of
// the open timetable (its totals or the last move's changes) or as a
// timetable file stores them, read without opening the timetable.
#pragma once

#include "persistence/scheduling_levels.h"

#include <QString>
#include <array>
#include <cstdint>

class TKoData;
class TSchedulingOptions;

struct TFaultStatus {
    std::array<int, SchedulingCounterRows> Counters{}; // by row of the counter table
    int Keep = 0, Hard = 0, Soft = 0, None = 0;
    int64_t TotalIterations = 0;
    double BugFixParameter = 1.0;
    bool HasFigures = false; // false: a file of a kind that stores none
};

// The open timetable's totals, or (lastMove) the changes of the last step.
TFaultStatus FaultStatusOf(const TKoData& data, bool lastMove);
// The same for the open timetable: a document not yet classified for the
// planner (no planning since it was read) has its sums counted under the
// timetable's planning options, as the planner window would count them,
// without changing the document.
TFaultStatus FaultStatusOf(const TKoData& data, bool lastMove, const TSchedulingOptions& options);

enum class TFaultStatusRead { Read, CannotOpen, Unreadable };
// Reads the figures stored at the start of a timetable file.
TFaultStatusRead ReadFaultStatusFile(const QString& fileName, TFaultStatus& status);

// "Runde" and "Svede %" as the planner window shows them.
inline int64_t StatusRounds(const TFaultStatus& s) { return s.TotalIterations / 1000; }
int StatusCoolingPercent(double bugFixParameter);
