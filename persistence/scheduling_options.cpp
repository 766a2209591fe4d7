/*
 * Reads and writes the scheduling options block of a timetable file and maps its priority slots
 * across file kinds. WriteStream writes the document's fault sums and planner figures, all 37
 * total counters in StoredCounters order, then the slot count with both slot arrays and the check
 * box settings. Reading is split: ReadStoredFaultFigures reads the leading figures and counters,
 * while ReadStream skips those and reads the planner state and options. ReadStream translates each
 * stored slot index through PrioritySlot for older kinds.
 */
#include "persistence/scheduling_options.h"

#include "model/kodata.h"
#include "persistence/value_reader.h"
#include "persistence/value_writer.h"

#include <algorithm>

namespace {
// The total counters of the options block, in their stored order.
constexpr int32_t TBugCounters::* StoredCounters[] = {
    &TBugCounters::ClasFreePeriod,
    &TBugCounters::ClasPresentEveryDay,
    &TBugCounters::ClasStart,
    &TBugCounters::ClasFinish,
    &TBugCounters::ClasLessonsPerDay,
    &TBugCounters::ClasRedBlocking,
    &TBugCounters::ClasBlueBlocking,
    &TBugCounters::ClasRedAttractor,
    &TBugCounters::ClasBlueAttractor,
    &TBugCounters::ClasSubjectOccupanceHighPriority,
    &TBugCounters::ClasSubjectOccupanceLowPriority,
    &TBugCounters::ClasSubjectGroup,
    &TBugCounters::ClasUserRule,
    &TBugCounters::ClasStandardRule,
    &TBugCounters::TeacherFreePeriod,
    &TBugCounters::TeacherLessonsPerDay,
    &TBugCounters::TeacherRedBlocking,
    &TBugCounters::TeacherBlueBlocking,
    &TBugCounters::TeacherRedAttractor,
    &TBugCounters::TeacherBlueAttractor,
    &TBugCounters::TeacherOccupance,
    &TBugCounters::RoomRedBlocking,
    &TBugCounters::RoomRedAttractor,
    &TBugCounters::RoomOccupance,
    &TBugCounters::RoomRedBlocking_B,
    &TBugCounters::RoomRedAttractor_B,
    &TBugCounters::RoomOccupance_B,
    &TBugCounters::TeacherAllFreePeriod,
    &TBugCounters::TeacherFreePeriodDistribution,
    &TBugCounters::ClasLocationChange,
    &TBugCounters::ClasLocationChangeIllegal,
    &TBugCounters::TeacherLocationChange,
    &TBugCounters::TeacherLocationChangeIllegal,
    &TBugCounters::TeacherGroupFreePeriod,
    &TBugCounters::TeacherMaxTimeSpanOfHours,
    &TBugCounters::TeacherPresentEveryDay,
    &TBugCounters::ClasPresentEveryDay_MT,
};
// The written counter count comes from this array, so adding a counter here changes the file
// layout; the assertion pins it at 37.
constexpr int StoredCounterCount = int(std::size(StoredCounters));
static_assert(StoredCounterCount == 37);
// Files before the counter count was stored hold this many counters.
constexpr int OldStoredCounterCount = 21;
} // namespace

TStoredFaultFigures ReadStoredFaultFigures(TValueReader& r, TFileIDTypes kind)
{
    TStoredFaultFigures f;
    f.Keep = r.ReadInteger();
    f.Hard = r.ReadInteger();
    f.Soft = r.ReadInteger();
    f.None = r.ReadInteger();
    f.Physical = r.ReadInteger();
    f.TotalIterations = r.ReadInt64();
    f.BugFixParameter = r.ReadFloat();
    r.ReadFloat(); // Konst
    // Kinds before fitKo2000 store no count and always hold 21 counters.
    const int counters = kind >= fitKo2000 ? r.ReadCount(2) : OldStoredCounterCount;
    for (int i = 0; i < counters; ++i) {
        const int32_t v = r.ReadInteger();
        // Counters beyond the 37 known ones are read and dropped so the stream stays aligned; with
        // fewer, the rest of Total keeps its default.
        if (i < StoredCounterCount) f.Total.*StoredCounters[i] = v;
    }
    f.Counters = std::min(counters, StoredCounterCount);
    return f;
}

int PrioritySlot(int i, TFileIDTypes kind)
{
    int j = i;
    // Translates a stored index from an older file kind into today's slot by inserting the slots
    // that kind lacked. Example for a kind before fitKo2013_0: i = 9 keeps j = 9, then k becomes
    // 11.
    if (kind < fitKo2020_0 && i > 18) j = i + 2;
    else if (kind < fitKo2020_1 && i > 10) j = i + 1;
    int k = j;
    if (kind < fitKo2013_0) {
        if (j >= 9) k += 2;
        if (j >= 22) k += 2;
    }
    if (kind < fitKo2015_1 && j > 17) k += 1;
    // The clamp keeps the slot inside the array when a count is larger than expected; excess
    // values then land in the last slot.
    return std::min(k, TSchedulingOptions::SlotCount - 1);
}

void TSchedulingOptions::WriteStream(TValueWriter& w, const TKoData& data) const
{
    w.WriteInteger(data.SumTotalKeep());
    w.WriteInteger(data.SumTotalHard());
    w.WriteInteger(data.SumTotalSoft());
    w.WriteInteger(data.SumTotalNone());
    w.WriteInteger(data.PhysicalConflicts());
    w.WriteInteger(data.TotalIterations);
    w.WriteFloat(data.BugFixParameter);
    w.WriteFloat(data.Konst);
    w.WriteInteger(StoredCounterCount);
    for (auto field : StoredCounters) w.WriteInteger(data.Total.*field);
    // The slot count comes before both arrays, and the reader uses that one count for both.
    w.WriteInteger(SlotCount);
    for (int v : PrioritySetting) w.WriteInteger(v);
    for (int v : PrioritySettingKeepValues) w.WriteInteger(v);
    w.WriteBoolean(HardCheckBoxChecked);
    w.WriteInteger(HardEditValue);
    w.WriteBoolean(RoundsCheckBoxChecked);
    w.WriteInteger(RoundsEditValue);
    w.WriteBoolean(OptiCheckBoxChecked);
    w.WriteInteger(OptiEditValue);
    w.WriteBoolean(MinutesCheckBoxChecked);
    w.WriteInteger(MinutesEditValue);
    // TeacherFreePeriodPerDayChecked is not written; the reader takes it only from kinds fitKo2005
    // to fitKo2011_1.
    w.WriteBoolean(DeOptimizeTeacherFreePeriodsChecked);
}

TOptionsPlanningState TSchedulingOptions::ReadStream(TValueReader& r, TFileIDTypes kind)
{
    // The five fault figures are skipped here; ReadStoredFaultFigures reads them from the same
    // position.
    for (int i = 0; i < 5; ++i) r.ReadInteger();
    TOptionsPlanningState state;
    state.TotalIterations = r.ReadInt64();
    state.BugFixParameter = r.ReadFloat();
    state.Konst = r.ReadFloat();
    const int counters = kind >= fitKo2000 ? r.ReadCount(2) : OldStoredCounterCount;
    // The counter values are discarded; only the count decides how many values to skip.
    for (int i = 0; i < counters; ++i) r.ReadInteger();

    // Read into copies so that a failure leaves these options as they were.
    auto priority = PrioritySetting;
    auto keep = PrioritySettingKeepValues;
    const int c = r.ReadCount(2);
    for (int i = 0; i < c; ++i) priority[static_cast<size_t>(PrioritySlot(i, kind))] = r.ReadInteger();
    // Kinds before fitKo2003A hold no keep values, so the copied current values stay.
    if (kind >= fitKo2003A)
        for (int i = 0; i < c; ++i) keep[static_cast<size_t>(PrioritySlot(i, kind))] = r.ReadInteger();
    TSchedulingOptions o = *this;
    o.PrioritySetting = priority;
    o.PrioritySettingKeepValues = keep;
    o.HardCheckBoxChecked = r.ReadBoolean();
    o.HardEditValue = r.ReadInteger();
    o.RoundsCheckBoxChecked = r.ReadBoolean();
    o.RoundsEditValue = r.ReadInteger();
    o.OptiCheckBoxChecked = r.ReadBoolean();
    o.OptiEditValue = r.ReadInteger();
    o.MinutesCheckBoxChecked = r.ReadBoolean();
    o.MinutesEditValue = r.ReadInteger();
    // Both flags start at false and are read only from the kinds that hold them, so older files
    // never inherit the values in memory.
    o.DeOptimizeTeacherFreePeriodsChecked = false;
    o.TeacherFreePeriodPerDayChecked = false;
    if (kind >= fitKo2003A) o.DeOptimizeTeacherFreePeriodsChecked = r.ReadBoolean();
    if (kind >= fitKo2005 && kind <= fitKo2011_1) o.TeacherFreePeriodPerDayChecked = r.ReadBoolean();
    *this = o;
    // The planner figures go to the caller; only the options themselves are kept in this object.
    return state;
}
