/*
 * Keeps a cell's lesson records in Cmp order as Add inserts them, counts bindings by chain start,
 * and holds a current line that SetLine, LineDown and LineUp keep within the records.
 */
#include "timetable/hour_cell.h"

#include "model/touple.h"

#include <algorithm>

namespace {
const TTouple* ChainStart(const TTouple* t) { return t->StartTouple() ? t->StartTouple() : t; }
} // namespace

void THour::Clear()
{
    fRecords.clear();
    fLine = 0;
    fDifferentBindings = 0;
}

int THour::Add(TToupleRecord&& record)
{
    const TTouple* start = ChainStart(record.Touple);
    // Counted once per binding, whatever the order the records arrive in.
    const bool newBinding = std::none_of(fRecords.begin(), fRecords.end(),
                                         [start](const TToupleRecord& r) { return ChainStart(r.Touple) == start; });
    if (newBinding) ++fDifferentBindings;
    // With records A, B, B, C, adding another B lands at index 3, after the existing Bs.
    const auto at = std::upper_bound(fRecords.begin(), fRecords.end(), record.Touple,
                                     [](const TTouple* t, const TToupleRecord& r) { return t->Cmp(r.Touple) < 0; });
    const auto index = at - fRecords.begin();
    fRecords.insert(at, std::move(record));
    return static_cast<int>(index);
}

bool THour::SetLine(int line)
{
    const int last = std::max(0, Count() - 1);
    if (line == 0 || (line > 0 && line <= last)) {
        fLine = line;
        return true;
    }
    fLine = line < 0 ? 0 : last;
    return false;
}

bool THour::LineDown()
{
    // In an empty cell Count() - 1 is -1, so the line stays 0.
    if (fLine >= Count() - 1) return false;
    ++fLine;
    return true;
}

bool THour::LineUp()
{
    if (fLine <= 0) return false;
    --fLine;
    return true;
}
