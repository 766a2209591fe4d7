// The grid model behind every drawn timetable (the normal view, each column
// of the overview, printed and HTML pages): the placed lessons of one
// teacher, class, room or subject collected into a grid of days x hours.
//
// A cell (THour) holds one record per lesson shown there, in lesson order; a
// crowded cell (parallel lessons, group members, double bookings) has several
// lines and a current line that the views step through. GetText turns a line
// into the column texts, colours and widths that the table options' show
// order asks for.
//
// The model only reads the document. It is stale after any change of the
// document until its owner reloads it: whole (LoadTimeTable, or a setter
// below that changes what is shown), one day (SetData) or one cell
// (LoadHour). Days and hours are 1-based in every call; a call outside the
// grid answers none, 0, -1 or empty and changes nothing.
//
// Which lessons belong to the resource R of type t (the loading test): a
// teacher's, room's or subject's lessons are those with R as their teacher,
// room or subject; a class's are those whose class contains R (its own and
// those of teaching groups it is a member of). Rules, periods and any other
// type show nothing. The overlay hint uses the cell test, which for a class
// asks for R as the lesson's own class.
//
// QtCore only; single-threaded per instance (a print thread builds its own).
#pragma once

#include "timetable/hour_cell.h"

#include "model/grelo_object.h"

#include <QString>
#include <array>
#include <vector>

class TKoData;
class TRessourceList;
class TTableOptions;

// The column texts of one cell line (GetText): output positions 1..6 at
// index 0..5.
struct TTAnswer {
    std::array<QString, RecordColumns> Txt;
    std::array<TColor, RecordColumns> Col{};
    std::array<int, RecordColumns> Width{}; // 0 for a column not shown
    std::array<TRessourceType, RecordColumns> RT{};
};

// How printing (and the HTML export) asks for the cells; the views leave
// both off.
struct TTimeTablePrintMode {
    // The no-resource entries ("-") show no text; with the table options'
    // text mode for this type, a cell whose binding has a text shows that
    // text instead of its lines.
    bool Printing = false;
    // While printing: a lesson is shown too when its binding has, at the same
    // offset, a lesson of this resource (the team's other lessons).
    bool TeamMarking = false;
    bool operator==(const TTimeTablePrintMode&) const = default;
};

class TTimeTable {
public:
    // Without a document the grid is 5 x 8 and empty.
    explicit TTimeTable(const TKoData* data = nullptr, TGreloObject* ressource = nullptr);

    // Another document (after an undo all objects are new): no resource,
    // sized to the document.
    void SetDocument(const TKoData* data);
    const TKoData* Document() const { return fData; }
    // A different resource (or none) reloads the whole grid.
    void SetRessource(TGreloObject* ressource);
    TGreloObject* GetRessource() const { return fRessource; }
    TRessourceType RessourceType() const { return fRessource ? fRessource->Kind() : rtAny; }
    // The resource's name; empty without resource.
    QString GetName() const;

    // Show a teaching group's lesson once per direct member class (the member
    // in the class column); off at creation. A change reloads the grid.
    void SetExpandHoldmedlemmer(bool expand);
    bool ExpandHoldmedlemmer() const { return fExpandHoldmedlemmer; }
    // A change reloads the grid.
    void SetPrintMode(const TTimeTablePrintMode& mode);
    const TTimeTablePrintMode& PrintMode() const { return fPrintMode; }
    // The show order, widths and text mode GetText uses; nullptr (the
    // default) means the process-wide TableOptions. Not owned.
    void SetTableOptions(const TTableOptions* options) { fOptions = options; }

    // Grid size. SetSize keeps the records of the cells that remain.
    int Days() const { return static_cast<int>(fDays.size()); }
    int Hours() const { return fDays.empty() ? 0 : static_cast<int>(fDays.front().size()); }
    void SetSize(int days, int hours);

    // Rebuilds the whole grid (sized to the document).
    void LoadTimeTable();
    // Rebuilds day d only: the result equals that day of a whole rebuild.
    void SetData(int d);
    // Adds the bindings placed at (d, h) that belong to the resource and are
    // not in the grid yet, in all their hours. It only adds: after a binding
    // was removed or moved, reload the days it left and entered (SetData).
    void LoadHour(int d, int h);

    // The cell, or nullptr outside the grid.
    const THour* Cell(int d, int h) const;
    // The lesson of the current line, or of line `line`; nullptr for an
    // empty cell or a line outside 0..count-1.
    TTouple* GetTouple(int d, int h) const;
    TTouple* GetToupleAtLine(int d, int h, int line) const;
    // Lines of the cell: its records, or in the print-time text mode the
    // lines of its binding's text.
    int GetLineCount(int d, int h) const;

    // Current line. SetLineNumber clamps to the cell's records and beeps
    // (the document's interaction) when it had to.
    int GetLineNumber(int d, int h) const;
    void SetLineNumber(int d, int h, int line);
    void FirstLine(int d, int h);
    bool LineDown(int d, int h);
    bool LineUp(int d, int h);

    int GetDifferentBindings(int d, int h) const;
    // Sums of DifferentBindings over a day, over the week.
    int PositionsOccupiedDay(int d) const;
    int PositionsOccupied() const;
    // First / last hour of day d with a record; -1 for an empty day.
    int FirstHour(int d) const;
    int LastHour(int d) const;

    // Appends to `list` each resource of type `rt` of the cell's lessons that
    // the list does not hold yet.
    void GetDifferentRessources(int d, int h, TRessourceType rt, TRessourceList& list) const;
    // Markers of a composite binding, for the binding of the current line:
    // Multiple - the binding holds parallel lessons (a concurrent or
    // resource-linked lesson somewhere along its hours); Hidden - in hour h
    // the binding also engages another resource of this grid's type.
    bool MultipleRessources(int d, int h) const;
    bool HiddenRessources(int d, int h) const;
    // The descriptions (TTouple::ToString) of the document's lessons at
    // (d, h) that pass the cell test, in document order, one per line
    // (CR LF between lines); empty outside the grid.
    QString GetOverlayHintString(int d, int h) const;

    // The lesson has a record in some hour of its day.
    bool IsRegistered(const TTouple* touple) const;

    // Column texts of line `line` of the cell in the table options' show
    // order for this grid's type. `wwwwPixels` > 0 turns the option widths
    // (percent of the width of "wwww") into pixels. A lesson for part of its
    // class gets "*" in front of the first column with a width. In the
    // print-time text mode the binding's text line fills the first shown of
    // positions 1..5, as wide as all shown columns together. False (and an
    // empty answer) for an empty cell or a line outside the cell.
    bool GetText(int wwwwPixels, int d, int h, int line, TTAnswer& answer) const;

    // The resources related to this one (a class's teachers, a teacher's
    // classes), appended in name order.
    void GetInvolvedRessources(TRessourceList& list) const;

private:
    THour* MutableCell(int d, int h);
    const TTableOptions& Options() const;
    void Beep() const;
    bool LoadingTest(const TTouple* t) const;
    bool CellTest(const TTouple* t) const;
    bool Involves(const TTouple* t) const;
    void RegisterTouple(TTouple* t);
    void AddRecords(TTouple* t);
    void FillRecord(TToupleRecord& r, const TTouple* t) const;
    QString TextOf(const TGreloObject* r) const;
    bool ShowsTypes() const;
    // The text lines of the cell's binding when the print-time text mode
    // applies to it, else nullptr.
    const QStringList* TextModeLines(int d, int h) const;

    const TKoData* fData = nullptr;
    TGreloObject* fRessource = nullptr;
    bool fExpandHoldmedlemmer = false;
    TTimeTablePrintMode fPrintMode;
    const TTableOptions* fOptions = nullptr;
    std::vector<std::vector<THour>> fDays;
};
