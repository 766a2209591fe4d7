// Lesson lists for school administration systems and learning platforms:
// semicolon-separated text in Windows-1252, one lesson a line, under a
// bracketed header line that names the columns.
#pragma once

#include "model/ressource_list.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QIODevice;
class TKoData;

enum TCsvColumn : int {
    ccID,          // "$ID"
    ccPeriod,      // "PERIODEBETEGNELSE"
    ccTeacher,     // "LÆRERBETEGNELSE"
    ccClas,        // "KLASSEBETEGNELSE"
    ccSubject,     // "FAGBETEGNELSE"
    ccRoom,        // "LOKALEBETEGNELSE"
    ccDay,         // "$DAG"
    ccLesson,      // "$LEKTION"
    ccPartClas,    // "ERDELETIME"
    ccMembers,     // "KLASSER"
    ccTeacherName, // "LÆRERNAVN"
    ccBellTime     // "RINGETIDSBETEGNELSE"
};
constexpr int CsvColumnCount = 12;

QString CsvColumnName(TCsvColumn column);
// The columns an imported file must have: period, teacher, class, subject,
// room, day and lesson.
bool CsvColumnRequired(TCsvColumn column);

// The longest line the reader accepts, in bytes; lesson lines are far shorter.
constexpr qsizetype CsvMaxLineBytes = 64 * 1024;

// The 1-based column number of a name in a header line: the name must be
// followed by ";" (or "]" for the last column) and preceded by "[" or ";";
// the first occurrence counts. 0 when absent.
int CsvColumnNumber(const QString& header, const QString& name);

// One data line, kept as its fields split at ";" with their quotes, so that
// it can be written back as it was read.
class TCsvLine {
public:
    TCsvLine() = default;
    TCsvLine(const QString& text, int lineNumber);
    // Fields as the reader took them apart (a quoted value may hold ";").
    TCsvLine(QStringList rawFields, int lineNumber) : fRaw(std::move(rawFields)), fLineNumber(lineNumber) {}

    QString Text() const { return fRaw.join(QLatin1Char(';')); }
    int LineNumber() const { return fLineNumber; }
    int FieldCount() const { return static_cast<int>(fRaw.size()); }
    // Field n (1-based) by the separated-field rule; empty when missing.
    QString Field(int n) const;
    // Replaces the value of field n, keeping the quotes it was written with;
    // missing fields up to n are added empty.
    void SetField(int n, const QString& value);
    const QStringList& RawFields() const { return fRaw; }

private:
    QStringList fRaw;
    int fLineNumber = 0;
};

// A teaching group as the file describes it: its members, sorted.
struct TCsvGroup {
    QString Clas;
    QStringList Members;
};

// What the reader makes of a file, and afterwards the resources the names
// stand for.
class TCsvLessonList {
public:
    QString FileName;
    QString Header;                                   // the header line as read
    std::array<int, CsvColumnCount> Columns{};        // 1-based column numbers; 0 when absent
    std::vector<TCsvLine> Lines;                      // the data lines, sorted
    QStringList ClasNames;                            // in the order first met
    QStringList TeacherNames;                         // sorted
    QStringList TeacherFullNames;                     // parallel to TeacherNames when the file names them
    QStringList SubjectNames, RoomNames, PeriodNames; // sorted, without duplicates
    std::vector<TCsvGroup> Groups;
    QStringList Conflicts; // classes or groups described in two ways
    // Lines read otherwise than they stand (missing fields, stray quotes,
    // a quoted value holding ";"): one note each, naming file and line.
    QStringList Notes;

    bool HasColumn(TCsvColumn c) const { return Columns[c] > 0; }
    // The line's value in that column; empty when the file lacks the column.
    QString Value(const TCsvLine& line, TCsvColumn c) const;
    void SetValue(TCsvLine& line, TCsvColumn c, const QString& value) const;
    // Whether two lines belong to one run (equal class, room, teacher,
    // subject, period and part-class fields).
    bool SameKey(const TCsvLine& a, const TCsvLine& b) const;

    // The resource a name was linked to; nil when none was.
    TGreloObject* Linked(TRessourceType kind, const QString& name) const;
    void Link(TRessourceType kind, const QString& name, TGreloObject* object);
    void ClearLinks();

    void Clear();

private:
    std::array<QHash<QString, TGreloObject*>, rtPeriod + 1> fLinks;
};

// Where the reader and the operations built on it report: every error is one
// message beginning "Fejl: ", shown on its own; progress goes to Status; a
// line read otherwise than it stands is a note beginning "Bemærk: " (also
// kept in the list's Notes, for one report after the read).
struct TCsvReport {
    std::function<void(const QString&)> Error;
    std::function<void(const QString&)> Status;
    std::function<void(const QString&)> Note;
    void ReportError(const QString& message) const;
    void ReportStatus(const QString& message) const;
    void ReportNote(const QString& message) const;
};

// Reads a lesson list file into list: the data lines sorted, the names
// collected, the groups and their conflicts recorded. False after an error
// (each reported). Lists from spreadsheets read as they were meant: a header
// whose names are quoted, a line that stops before the last column (the
// missing fields are empty), a quote at one end of a field only (it is left
// out) and a quoted value that holds ";" (one value); each such line gives a
// note. Binary data and a line too long for a lesson are refused.
bool ReadCsvLessons(const QString& fileName, TCsvLessonList& list, const TCsvReport& report);
// The same from an open device (the file's bytes); fileName is only used in
// messages.
bool ReadCsvLessons(QIODevice& device, const QString& fileName, TCsvLessonList& list, const TCsvReport& report);
// The same from lines already read (untrimmed, in file order; line numbers
// count from 1); fileName is only used in messages.
bool ParseCsvLessons(const QStringList& lines, const QString& fileName, TCsvLessonList& list, const TCsvReport& report);

// How a run of k equal lines is cut into modules (bindings of consecutive
// lessons) in a week of `days` days of `lessonsPerDay` lessons.
std::vector<int> CsvModuleSizes(int k, int lessonsPerDay, int days);

// The builder. Creates the teachers (with their full names as comments),
// classes, teaching groups with their settings, subjects, rooms and periods
// named in the list (names already present are not added twice; empty names
// stand for no resource).
void CreateCsvRessources(TKoData& data, const TCsvLessonList& list);
// Links every name of the list to the document's resource of that name.
void LinkCsvRessources(TKoData& data, TCsvLessonList& list);
// Creates the lessons: every run of equal lines becomes bindings by the
// module rule; every lesson then takes over its resources as imported.
// Returns the number of lessons created.
int CreateCsvLessons(TKoData& data, const TCsvLessonList& list);
// All three, then the fault baseline of the new lessons.
int BuildTimetableFromCsv(TKoData& data, TCsvLessonList& list);
