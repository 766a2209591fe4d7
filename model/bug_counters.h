// The 44 fault counters, in their fixed order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#define GRELO_BUG_COUNTERS(X)                                                                                  \
    X(ClasAllFreePeriod) X(ClasFreePeriod) X(ClasPresentEveryDay) X(ClasPresentEveryDay_MT) X(ClasStart)      \
    X(ClasFinish) X(ClasLessonsPerDay) X(ClasRedBlocking) X(ClasBlueBlocking) X(ClasRedAttractor)             \
    X(ClasBlueAttractor) X(ClasLocationChange) X(ClasLocationChangeIllegal)                                   \
    X(ClasSubjectOccupanceHighPriority) X(ClasSubjectOccupanceLowPriority) X(ClasSubjectGroup)                \
    X(ClasUserRule) X(ClasStandardRule) X(TeacherAllFreePeriodToOptimize) X(TeacherFreePeriodDistribution)    \
    X(TeacherPresentEveryDay) X(AllowedTeacherAllFreePeriod) X(TeacherAllFreePeriod)                          \
    X(TeacherGroupFreePeriod) X(TeacherFreePeriod) X(TeacherLessonsPerDay) X(TeacherRedBlocking)              \
    X(TeacherBlueBlocking) X(TeacherRedAttractor) X(TeacherBlueAttractor) X(TeacherOccupance)                 \
    X(TeacherLocationChange) X(TeacherLocationChangeIllegal) X(TeacherMaxTimeSpanOfHours) X(RoomRedBlocking)  \
    X(RoomBlueBlocking) X(RoomRedAttractor) X(RoomBlueAttractor) X(RoomOccupance) X(RoomRedBlocking_B)        \
    X(RoomBlueBlocking_B) X(RoomRedAttractor_B) X(RoomBlueAttractor_B) X(RoomOccupance_B)

enum TBugIndex : int {
#define GRELO_BUG_ENUM(name) bi##name,
    GRELO_BUG_COUNTERS(GRELO_BUG_ENUM)
#undef GRELO_BUG_ENUM
        BugCounterCount
};
static_assert(BugCounterCount == 44);

struct TBugCounters {
#define GRELO_BUG_FIELD(name) int32_t name = 0;
    GRELO_BUG_COUNTERS(GRELO_BUG_FIELD)
#undef GRELO_BUG_FIELD

    static const std::array<int32_t TBugCounters::*, BugCounterCount> Fields;
    static const std::array<const char*, BugCounterCount> Names;

    int32_t& operator[](int i) { return this->*Fields[static_cast<size_t>(i)]; }
    int32_t operator[](int i) const { return this->*Fields[static_cast<size_t>(i)]; }
    void Clear() { *this = TBugCounters{}; }
    bool operator==(const TBugCounters& o) const
    {
        for (int i = 0; i < BugCounterCount; ++i)
            if ((*this)[i] != o[i]) return false;
        return true;
    }
};
