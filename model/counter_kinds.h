// Kinds of fault counter that the planner's levels treat alike.
#pragma once

#include "model/bug_counters.h"

class TKoData;

// Double bookings and red blockings: the conflicts a timetable handed out
// cannot have.
constexpr bool IsClashCounter(int counter)
{
    switch (counter) {
    case biTeacherOccupance:
    case biRoomOccupance:
    case biRoomOccupance_B:
    case biTeacherRedBlocking:
    case biClasRedBlocking:
    case biRoomRedBlocking:
    case biRoomRedBlocking_B: return true;
    default: return false;
    }
}

// Sums and blue marks that no planner level ever counts.
constexpr bool IsUnplannedCounter(int counter)
{
    switch (counter) {
    case biClasAllFreePeriod:
    case biTeacherAllFreePeriodToOptimize:
    case biAllowedTeacherAllFreePeriod:
    case biTeacherAllFreePeriod:
    case biRoomBlueBlocking:
    case biRoomBlueAttractor:
    case biRoomBlueBlocking_B:
    case biRoomBlueAttractor_B: return true;
    default: return false;
    }
}

// Whether the document's levels count the counter (a TBugIndex) as hard.
bool CountsHard(const TKoData& data, int counter);
