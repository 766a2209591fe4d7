// An independent recount of the fault counters, from the placed lessons and
// the resources' settings alone, for comparison with the running totals.
#pragma once

#include "model/bug_counters.h"

#include <gtest/gtest.h>

class TKoData;

// All 44 totals of the document's current timetable, computed from scratch.
// Reads only lesson positions, links, resources and ignore marks, and the
// resources' settings; none of the grids or counters that placement keeps.
// AllowedTeacherAllFreePeriod is a setting, taken over from data.Total.
TBugCounters RecountFaults(const TKoData& data);

// Names every counter whose running total differs from the recount.
::testing::AssertionResult TotalsMatchRecount(const TKoData& data);
