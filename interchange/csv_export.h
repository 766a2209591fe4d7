// Writing lesson lists: the placed lessons of a timetable, and a list read
// earlier written back.
#pragma once

#include "interchange/csv_lessons.h"

#include <QString>
#include <QStringList>

class TKoData;

// The three exports differ in the day column and the part-class column.
struct TCsvExportOptions {
    bool DayText = false; // the date part of the day's name instead of its number
    bool PartClas = true; // the header names "ERDELETIME"
    QStringList DayNames; // the timetable's day names, day 1 first (for DayText)
};

// "[$ID;PERIODEBETEGNELSE;...;$LEKTION;ERDELETIME;KLASSER]", without
// "ERDELETIME" for the export that leaves out the part-class column.
QString CsvExportHeader(bool partClas);
// The day column of the day-text export: the date ("dd-mm-yyyy") that ends
// the day's name, or the day number when the name carries none. Day numbers
// beyond the names wrap around.
QString CsvDayText(const QStringList& dayNames, int day);
// The header and one line for every placed and enabled lesson, in lesson
// list order.
QStringList CsvExportLines(const TKoData& data, const TCsvExportOptions& options);
// The name with its extension changed to ".csv".
QString CsvExportFileName(const QString& fileName);
// Writes lines in Windows-1252, each ending with CR LF. The file is replaced
// only when the new one is complete; error receives the reason of a failure.
bool WriteCsvFile(const QString& fileName, const QStringList& lines, QString* error = nullptr);
// The export: writes CsvExportLines under CsvExportFileName(fileName), which
// writtenName receives.
bool ExportCsvFile(const TKoData& data, const QString& fileName, const TCsvExportOptions& options,
                   QString* writtenName = nullptr, QString* error = nullptr);

// Fills the day and lesson of every line whose "$DAG" and "$LEKTION" both
// read as 0 (empty or not a number counts as 0) from the first placed lesson
// of the timetable with the line's class, teacher, subject and period: in a
// first pass also with its room, in a second pass whatever its room. A lesson
// fills one line only. The timetable is not changed. Returns the number of
// lines filled.
int MatchCsvLessons(TKoData& data, TCsvLessonList& list);
// Writes the header line as read and every data line in sorted order
// (comments are not written again).
bool WriteCsvLessonList(const QString& fileName, const TCsvLessonList& list, const TCsvReport& report);
