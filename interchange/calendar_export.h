// Calendar files (iCalendar, RFC 5545) of the placed lessons: one file per
// teacher, class or room. A week timetable ("Ugegrelo") gives every lesson a
// weekly event between two dates; a period timetable ("Periodegrelo") gives
// every lesson one event on the date that ends its day's name.
#pragma once

#include "model/grelo_object.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TInteraction;
class TKoData;
class TScheduleLabels;
class TTouple;

// What the calendar dialog (or the command line) chooses.
struct TICalendarOptions {
    // Teachers, classes and rooms, written in this order (the dialog lists
    // the teachers first, then the classes, then the rooms).
    std::vector<TGreloObject*> Ressources;
    QDate StartDate; // first day of the export period
    QDate EndDate;   // last day of the export period
    bool IsWeekdayPeriod = true; // a week timetable; false: a period timetable
    QString Folder;              // the files are named Folder/Korvela_<kind>_<name>.ics
};

// UI texts of the calendar export.
namespace CalendarTexts {
constexpr int Caption = 181;        // "Eksporter til kalender"
constexpr int CaptionError = 163;
constexpr int NotWeek = 71;         // first line of a refused week timetable
constexpr int NotPeriod = 70;       // first line of a refused period timetable
constexpr int StartAfterEnd = 162;
constexpr int TooManyDays = 498;
constexpr int DatedDayName = 127;   // %1 day number, %2 its name
constexpr int UndatedDayNames = 128;
constexpr int StartBeforeFirstDay = 565; // %1 the first day's name
constexpr int EndAfterLastDay = 161;     // %1 the last day's name
constexpr int CaptionDone = 248;
constexpr int Done = 180;
constexpr int WriteFailed = 750;    // %1 file; followed by the reason
} // namespace CalendarTexts

// The teachers, classes and rooms of the document that the kinds ask for, in
// document order, without the no-resource entries.
std::vector<TGreloObject*> CalendarRessources(const TKoData& data, bool teachers = true, bool classes = true,
                                              bool rooms = true);

// The date at the end of a day's name ("... dd-mm-yyyy"); invalid when the
// name carries none.
QDate CalendarDayDate(const TScheduleLabels& labels, int day);
// Whether the timetable's days can be a period timetable: day 1 carries a
// date and every further day a later one. first and last receive the dates
// of the first and the last day.
bool CalendarDayDates(const TKoData& data, const TScheduleLabels& labels, QDate* first = nullptr,
                      QDate* last = nullptr);
// The tests before writing: the whole message (its first line names the kind
// of timetable), or empty when the choice can be written.
QString CalendarCheckMessage(const TKoData& data, const TScheduleLabels& labels, const TICalendarOptions& options);

// base + "_" + kind letter (T, C or R) + "_" + the resource's name with each
// of \ / : * ? " < > | replaced by "-" + ".ics".
QString CalendarFileName(const QString& baseName, const TGreloObject* ressource);
// The files of the resources' calendars, in the order of resList: each one's
// CalendarFileName, except that a name already given to an earlier resource
// (compared without regard to case, as Windows compares file names) gets
// "_2", "_3", ... before ".ics", so that no calendar replaces another one.
QStringList CalendarFileNames(const QString& baseName, const std::vector<TGreloObject*>& resList);

// The clock times of an hour, in minutes after midnight: the hour's name when
// it is a bell time such as "8.00-8.45" or "08:00 - 08:45", otherwise hour h
// runs from h + 7 to h + 8 o'clock (past midnight for h of 17 and above).
struct TCalendarHourTimes {
    int Start = 0;
    int End = 0;
};
TCalendarHourTimes CalendarHourTimes(const TScheduleLabels& labels, int hour);

// A text value with backslash, semicolon, comma and line breaks escaped, and
// other control characters left out.
QString ICalendarText(const QString& value);
// One content line in UTF-8, folded after at most 75 octets (continuation
// lines begin with a space), never inside a character; each piece ends with
// CR LF.
QByteArray ICalendarFoldedLine(const QString& line);

// The writer; lives while it writes.
class TICalendar {
public:
    TICalendar(const TKoData& data, const TScheduleLabels& labels);

    // Writes one file per resource of resList, in its order, named by
    // CalendarFileNames (files of that name are replaced). Stops at the first file that cannot be written:
    // error receives its name and the reason; the files already written stay.
    // written receives the names of the files written.
    bool Create(const std::vector<TGreloObject*>& resList, const QString& baseName, const QDate& startDate,
                const QDate& endDate, bool isWeekdayPeriod, QString* error = nullptr, QStringList* written = nullptr);

    // The content lines (unfolded) of one resource's calendar.
    QStringList Lines(const TGreloObject* ressource);
    // The date of a lesson on that day; invalid when it lies outside the
    // period (or the day's name carries no date in a period timetable).
    QDate LessonDate(int day) const;

    // The fields of the file being built.
    QStringList fStrList;
    QDate fPeriodStartDate;
    QDate fPeriodEndDate;
    bool fIsWeekdayPeriod = true;

private:
    void AddLesson(const TTouple* t, TRessourceType kind);
    const TKoData& fData;
    const TScheduleLabels& fLabels;
};

// The export as the dialog runs it: the tests before writing (a refusal is
// shown and nothing is written), then the files; a file that cannot be
// written is shown and ends the export. Tells the user when it is done.
// True when every file was written.
bool ExportCalendars(const TKoData& data, const TScheduleLabels& labels, const TICalendarOptions& options,
                     TInteraction& ui, QStringList* written = nullptr);
