// What a printout or an HTML export is made from: the document, the selected
// resources, the options, and the table options and labels as they stood
// when the command started. It is prepared on the UI thread; the preview's
// render thread reads nothing else, so a copy is made for it.
//
// Print-empty mode ("Tomme udskrifter"): the timetables are printed as blank
// forms. With "only the bindings the user locked" as well, the document is
// copied, every binding the user did not lock is taken out of the copy, and
// the copy is printed with its lessons.
#pragma once

#include "model/kodata.h"
#include "persistence/schedule_labels.h"
#include "persistence/table_options.h"
#include "printing/print_options.h"
#include "timetable/time_table.h"

#include <QString>
#include <memory>
#include <vector>

class TPrintSource {
public:
    // `selection`: resources of `data` (teachers, classes, rooms, subjects in
    // list order). `copy`: read a deep copy instead of `data` (a render
    // thread); a copy is made anyway for the locked-bindings mode.
    TPrintSource(const TKoData& data, const std::vector<TGreloObject*>& selection, const TPrintOptions& options,
                 const TTableOptions& table, const TScheduleLabels& labels, bool copy);
    ~TPrintSource();
    TPrintSource(const TPrintSource&) = delete;
    TPrintSource& operator=(const TPrintSource&) = delete;

    const TKoData& Data() const { return fCopy ? *fCopy : *fData; }
    // The selection, as resources of Data().
    const std::vector<TGreloObject*>& Selection() const { return fSelection; }
    const TPrintOptions& Options() const { return fOptions; }
    // The table options with the print window's text mode.
    const TTableOptions& Table() const { return fTable; }
    const TScheduleLabels& Labels() const { return fLabels; }
    // The blank-form mode: cells show no lessons.
    bool Empty() const { return fEmpty; }
    // The grid model's print mode (team marking from the options).
    TTimeTablePrintMode Mode() const;
    // A grid model of a resource of Data() in the print mode.
    std::unique_ptr<TTimeTable> TimeTableOf(TGreloObject* ressource) const;

    // The timetable file's full path (page header) and the document's memo.
    QString FileName;
    TRessourceMemo GlobalMemo;

private:
    const TKoData* fData;
    std::unique_ptr<TKoData> fCopy;
    std::vector<TGreloObject*> fSelection;
    TPrintOptions fOptions;
    TTableOptions fTable;
    TScheduleLabels fLabels;
    bool fEmpty = false;
};

// The resources of the four kinds in `list`, in the print order: teachers,
// classes, rooms, subjects, each in its list's order.
std::vector<TGreloObject*> PrintOrder(const TKoData& data, const std::vector<TGreloObject*>& list);
// Every resource of the kinds (teachers, classes, rooms, subjects) except the
// no-resource entries, in print order.
std::vector<TGreloObject*> AllOfKinds(const TKoData& data, const std::vector<TRessourceType>& kinds);

// Days D1..D2 and hours H1..H2 of a page's options. With "Standard" hours
// H2 is lastLessonHour (the last hour with a lesson; 0 for none); with
// "Definér" the chosen hours, where the single timetable's extra end entry
// means lastLessonHour too.
struct TPrintRange {
    int D1 = 1, D2 = 0, H1 = 1, H2 = 0;
    int DayCount() const { return D2 >= D1 ? D2 - D1 + 1 : 0; }
    int HourCount() const { return H2 >= H1 ? H2 - H1 + 1 : 0; }
};
TPrintRange PageRange(const TPageOptions& options, int page, int days, int hours, int lastLessonHour);
// The last hour with a lesson on any day of the grid, 0 when it has none.
int LastLessonHour(const TTimeTable& table);

// The printing order of a book of `pages` book pages (a multiple of 4): the
// book page at each position 1..pages, for printer type 0..3.
std::vector<int> BookSheetOrder(int pages, int printerType);
// Book pages rounded up to whole sheets: 4 * ceil(used / 4).
int BookPageCount(int usedPages);

// Black text on this background (else white): r / 1.1 and b / 1.2 rounded,
// g as it is; black when the rounded average of the smallest and largest is
// at least 110.
bool BlackTextOn(TColor background);

// The selected resources free at (d, h): teachers and classes with a free
// period there and rooms that are not occupied; for all free positions also
// teachers without occupation, classes without a lesson and subjects without
// a lesson.
std::vector<TGreloObject*> FreeRessourcesAt(const TKoData& data, const std::vector<TGreloObject*>& selection, int d,
                                            int h, bool allFreePositions);

// The clock time spanned by day d of the grid (first to last lesson hour), in
// hours; 0 for an empty day or without bell times.
double DayTimeSpan(const TTimeTable& table, const TScheduleLabels& labels, int d);
