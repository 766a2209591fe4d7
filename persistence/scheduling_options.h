// The planner's settings per timetable: a level and a keep value per fault
// counter and the stop criteria of series planning. Stored in the timetable
// file; edited in the planner window.
#pragma once

#include "model/bug_counters.h"
#include "persistence/file_kinds.h"

#include <array>
#include <cstdint>

class TKoData;
class TValueReader;
class TValueWriter;

// Levels of PrioritySetting.
enum TPriorityLevel : int { plKeep = 0, plHard = 1, plSoft = 2, plNone = 3 };

// The planner state that also opens the options block of a file.
struct TOptionsPlanningState {
    int64_t TotalIterations = 0;
    double BugFixParameter = 1.0;
    double Konst = 0;
};

class TSchedulingOptions {
public:
    static constexpr int SlotCount = 38;

    // Slots 0..35 follow the planner window's counter table (36 used).
    std::array<int, SlotCount> PrioritySetting{};
    std::array<int, SlotCount> PrioritySettingKeepValues{};
    bool HardCheckBoxChecked = true;
    int HardEditValue = 0;
    bool RoundsCheckBoxChecked = false;
    int RoundsEditValue = 9999999;
    bool OptiCheckBoxChecked = false;
    int OptiEditValue = 99;
    bool MinutesCheckBoxChecked = true;
    int MinutesEditValue = 15;
    bool DeOptimizeTeacherFreePeriodsChecked = false;
    bool TeacherFreePeriodPerDayChecked = false; // stored only, by some older files

    bool operator==(const TSchedulingOptions&) const = default;

    // The options block of the current kind, with the document's fault sums,
    // planner state and total counters.
    void WriteStream(TValueWriter& writer, const TKoData& data) const;
    // The options block of a file of the given kind. Slots that receive no
    // stored value keep their contents; the document's figures are skipped
    // except the planner state, which is returned.
    TOptionsPlanningState ReadStream(TValueReader& reader, TFileIDTypes kind);
};

// The figures an options block stores before its settings: the fault sums,
// the planner state and the total counters (fewer in files of older kinds).
struct TStoredFaultFigures {
    int Keep = 0, Hard = 0, Soft = 0, None = 0, Physical = 0;
    int64_t TotalIterations = 0;
    double BugFixParameter = 1.0;
    TBugCounters Total;
    int Counters = 0; // how many counters the file stored
};
// Reads them from the start of an options block (the reader stands just
// after the version string); raises the reader's error when they cannot be read.
TStoredFaultFigures ReadStoredFaultFigures(TValueReader& reader, TFileIDTypes kind);

// The slot that the i-th stored priority (or keep) value of a
// file of the given kind goes to; never beyond the last slot.
int PrioritySlot(int i, TFileIDTypes kind);
