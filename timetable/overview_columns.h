// The columns of the overview: one grid model (TTimeTable) per column, each
// showing one resource or none, and the column resource list that the
// timetable file stores. Line-up by kind or from the stored list, blanking,
// inserting, removing and swapping columns, filling columns from a list,
// and the column set files (".tsl": one "T;", "C;", "R;" or "S;" line with
// the name per column). QtCore only: the overview window draws them.
#pragma once

#include "model/grelo_object.h"
#include "timetable/time_table.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TKoData;

class TOverviewColumns {
public:
    // The column count N: the largest of 30 and the sizes of the teacher,
    // class and room lists (each with its built-in entry).
    static int ColumnCount(const TKoData* data);
    // Rows of the grid are (day, hour) pairs after the header row.
    static int DayFrom(int row, int hours) { return (row - 1) / hours + 1; }
    static int HourFrom(int row, int hours) { return (row - 1) % hours + 1; }

    // Another document: every column becomes empty.
    void SetDocument(const TKoData* data);
    const TKoData* Document() const { return fData; }

    // Models held (N + 1 after a line-up); a column outside them has none.
    int Count() const { return static_cast<int>(fModels.size()); }
    TTimeTable* Model(int col) const;
    TGreloObject* Ressource(int col) const;
    void SetRessource(int col, TGreloObject* ressource);

    // One column per teacher, class or room of the document in list order,
    // without the built-in first entry; empty columns up to N + 1.
    void LineUp(TRessourceType kind);
    // Columns from the stored list: a resource no longer in the document
    // gives an empty column; empty columns up to N + 1.
    void LineUpFrom(const std::vector<TGreloObject*>& list);
    // Every column empty.
    void Blank();
    // Fills columns from col to the right with the resources (as far as
    // columns remain); with clearNext the column after the last one filled
    // is emptied.
    void FillFrom(int col, const std::vector<TGreloObject*>& list, bool clearNext);
    void InsertColumn(int col);
    void RemoveColumn(int col);
    void Swap(int a, int b);
    // Reloads every column that shows a resource.
    void ReloadAll();
    void ReloadDay(int day);

    // The column resource list as the file stores it: N entries.
    std::vector<TGreloObject*> Ressources() const;

    // Column set file lines: one per column with a teacher, class, room or subject.
    QStringList SetupLines() const;
    // Lines naming resources that are not found, or of another kind, add nothing.
    void LoadSetup(const QStringList& lines);

private:
    void PadToCount();

    const TKoData* fData = nullptr;
    std::vector<std::unique_ptr<TTimeTable>> fModels;
};
