/*
 * Maps the planner window's 36 counter-table rows to fault counters and applies the levels chosen
 * in the options to a document's classification. ApplySchedulingLevels clears the old
 * classification and, when the option is on, classifies the teachers' free-period allowance set up
 * by PrepareTeacherAllowance. It then adds one entry per row, recomputes the class sums and shifts
 * the planner's previous-total terms by the change in the hard sum.
 */
#include "persistence/scheduling_levels.h"

#include "model/kodata.h"
#include "persistence/scheduling_options.h"

#include <algorithm>
#include <array>

namespace {
// Row order is the table's slot order in PrioritySetting, not the stored order of the total
// counters in the options block.
constexpr std::array<TBugIndex, SchedulingCounterRows> Rows = {
    biClasFreePeriod,
    biClasPresentEveryDay,
    biClasStart,
    biClasFinish,
    biClasLessonsPerDay,
    biClasRedBlocking,
    biClasBlueBlocking,
    biClasRedAttractor,
    biClasBlueAttractor,
    biClasLocationChange,
    biClasLocationChangeIllegal,
    biClasPresentEveryDay_MT,
    biClasSubjectOccupanceHighPriority,
    biClasSubjectOccupanceLowPriority,
    biClasSubjectGroup,
    biClasUserRule,
    biClasStandardRule,
    biTeacherFreePeriod,
    biTeacherFreePeriodDistribution,
    biTeacherGroupFreePeriod,
    biTeacherPresentEveryDay,
    biTeacherMaxTimeSpanOfHours,
    biTeacherLessonsPerDay,
    biTeacherRedBlocking,
    biTeacherBlueBlocking,
    biTeacherRedAttractor,
    biTeacherBlueAttractor,
    biTeacherOccupance,
    biTeacherLocationChange,
    biTeacherLocationChangeIllegal,
    biRoomRedBlocking,
    biRoomRedAttractor,
    biRoomOccupance,
    biRoomRedBlocking_B,
    biRoomRedAttractor_B,
    biRoomOccupance_B,
};
} // namespace

// at() throws std::out_of_range for a row outside 0..35.
TBugIndex SchedulingCounter(int row) { return Rows.at(static_cast<size_t>(row)); }

void PrepareTeacherAllowance(TKoData& data)
{
    int allowed = 0;
    // Example: allowances 3 and 4 with a current total of 10 give AllowedTeacherAllFreePeriod 7
    // and TeacherAllFreePeriodToOptimize -3.
    for (int i = 1; i < data.TeacherList.Count(); ++i) allowed += data.TeacherList[i]->MaxFreePeriods;
    data.Total.AllowedTeacherAllFreePeriod = allowed;
    data.Total.TeacherAllFreePeriodToOptimize = allowed - data.Total.TeacherAllFreePeriod;
}

int ApplySchedulingLevels(TKoData& data, const TSchedulingOptions& options)
{
    // Taken before the classification is cleared so the change of TotalHard can be measured
    // afterwards.
    const int oldHard = data.TotalHard;
    data.ClearClassification();
    if (options.DeOptimizeTeacherFreePeriodsChecked) {
        PrepareTeacherAllowance(data);
        data.ClassifyTeacherAllowance();
    }
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        const size_t slot = static_cast<size_t>(row);
        TKoData::TLevel level = TKoData::lvNone;
        switch (options.PrioritySetting[slot]) {
        case plKeep: level = TKoData::lvKeep; break;
        case plHard: level = TKoData::lvHard; break;
        case plSoft: level = TKoData::lvSoft; break;
        default: level = TKoData::lvNone; break;
        }
        // Negative keep values are passed as 0.
        data.Classify(SchedulingCounter(row), level, std::max(0, options.PrioritySettingKeepValues[slot]));
    }
    // NHard is read before RecomputeClassSums runs.
    const int hard = data.NHard;
    data.RecomputeClassSums();
    // The planner's previous-total term follows the change of the hard sum.
    data.TidligereTotalBug += data.TotalHard - oldHard;
    data.TotMulGangeTidlTotBug = data.Tmultiplikator * static_cast<float>(data.TidligereTotalBug);
    return hard;
}
