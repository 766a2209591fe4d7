#include "model/bug_counters.h"

const std::array<int32_t TBugCounters::*, BugCounterCount> TBugCounters::Fields = {
#define GRELO_BUG_PTR(name) &TBugCounters::name,
    GRELO_BUG_COUNTERS(GRELO_BUG_PTR)
#undef GRELO_BUG_PTR
};

const std::array<const char*, BugCounterCount> TBugCounters::Names = {
#define GRELO_BUG_NAME(name) #name,
    GRELO_BUG_COUNTERS(GRELO_BUG_NAME)
#undef GRELO_BUG_NAME
};
