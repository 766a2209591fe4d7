// The planner window's counter table and how its levels classify a
// document's fault counters for the planner.
#pragma once

#include "model/bug_counters.h"

class TKoData;
class TSchedulingOptions;

// Rows of the counter table (slots 0..35 of PrioritySetting).
constexpr int SchedulingCounterRows = 36;
// The fault counter of a row.
TBugIndex SchedulingCounter(int row);

// Sums the teachers' allowed free periods (the placeholder left out) into
// AllowedTeacherAllFreePeriod and sets TeacherAllFreePeriodToOptimize, as
// opening the planner window does.
void PrepareTeacherAllowance(TKoData& data);

// Classifies the counters from the options as the planner window enters them:
// keep (hard while the total is above the keep value), hard, soft or none per
// row, and the teachers' free-period allowance as an extra hard entry when
// that option is on. The class sums are recomputed. Returns the number of
// hard entries.
int ApplySchedulingLevels(TKoData& data, const TSchedulingOptions& options);
