// One cell of a timetable grid (one day and hour of one resource): the
// records of the lessons shown there, kept in lesson order, and the cell's
// current line. Filled by the grid model (timetable/time_table.h); QtCore only.
#pragma once

#include "model/colors.h"

#include <QString>
#include <array>
#include <vector>

class TTouple;

// Number of resource columns a record keeps: rtTeacher .. rtPeriod.
constexpr int RecordColumns = 6;

// One lesson shown in a cell. Txt and Color are indexed by resource type
// (rtTeacher, rtClas, rtRoom, rtSubject, rtRule, rtPeriod): the name and the
// colour of the lesson's resource of that type as the cell shows it (a group
// lesson expanded to its members shows the member in the class column; while
// printing the no-resource entries have no text).
struct TToupleRecord {
    TTouple* Touple = nullptr;
    std::array<QString, RecordColumns> Txt;
    std::array<TColor, RecordColumns> Color{};
};

class THour {
public:
    int Count() const { return static_cast<int>(fRecords.size()); }
    bool Empty() const { return fRecords.empty(); }
    // Record i, 0 <= i < Count().
    const TToupleRecord& Record(int i) const { return fRecords[static_cast<size_t>(i)]; }
    const std::vector<TToupleRecord>& Records() const { return fRecords; }

    // Empties the cell: no records, line 0, no bindings. Keeps its storage
    // for the next load.
    void Clear();
    // Inserts the record before the first record whose lesson comes later in
    // the lesson order (TTouple::Cmp); records of one lesson keep the order
    // they were added in. Returns the record's index.
    int Add(TToupleRecord&& record);

    // Number of distinct bindings (chain starts) among the records.
    int DifferentBindings() const { return fDifferentBindings; }

    // The current line, 0-based; 0 in an empty cell.
    int Line() const { return fLine; }
    // Sets the line; 0 always succeeds. A line beyond the last record goes to
    // the last one, a negative line to 0; both return false (the caller
    // beeps).
    bool SetLine(int line);
    // One line down / up; false (and no move) at the last / first line.
    bool LineDown();
    bool LineUp();

private:
    std::vector<TToupleRecord> fRecords;
    int fLine = 0;
    int fDifferentBindings = 0;
};
