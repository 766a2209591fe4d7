// What the planner window shows of a planner copy while its thread works.
// The thread publishes its copy's counters now and then (every few thousand
// moves and at the end of each run) without ever waiting: when the window
// holds the lock, the thread skips that publication. The window reads the
// figures of a copy by its Tag under the same lock, so it never reads a
// document that a thread is changing.
#pragma once

#include "model/bug_counters.h"

#include <cstdint>

class TKoData;

struct TDisplayFigures {
    bool Valid = false;
    TBugCounters Total;
    int Hard = 0, Soft = 0, Keep = 0, None = 0;
    int64_t TotalIterations = 0;
    float BugFixParameter = 1.0f;
};

// Copies per run that have figures (Tag 0 .. MaxDisplayCopies - 1).
constexpr int MaxDisplayCopies = 128;

// Publishes the copy's figures under its Tag (skipped when the lock is taken).
void PublishDisplayFigures(const TKoData& copy);
// The figures last published for the copy with this Tag; false when none were.
bool ReadDisplayFigures(int tag, TDisplayFigures& figures);
// Forgets every copy's figures (a new run begins).
void ClearDisplayFigures();
