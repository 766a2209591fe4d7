// What a lesson list's import made, said when it is done: the resources,
// bindings and lessons of the new timetable, that the list's day and hour
// columns are not taken over (every lesson comes unplaced), and the rooms
// that the list itself uses for several lessons at one hour. Such a room,
// imported as one room, is double-booked in every plan; the school means a
// room group (a hall, a set of labs), and the summary says so.
#pragma once

#include <QString>
#include <QStringList>

class TCsvLessonList;
class TKoData;

struct TCsvCrowdedRoom {
    QString Name;
    int MostLessons = 0; // the most lessons the list places in it at one hour
    int Hours = 0;       // the hours at which it holds more than one
};

struct TCsvImportSummary {
    int Classes = 0, Teachers = 0, Rooms = 0, Subjects = 0, Periods = 0;
    int Bindings = 0, Lessons = 0;
    int PlacedLines = 0; // lines that give a day and an hour
    std::vector<TCsvCrowdedRoom> CrowdedRooms; // in name order
};

// The summary of a timetable just built from list (the list still read).
TCsvImportSummary SummarizeCsvImport(const TKoData& data, const TCsvLessonList& list);
// The rooms that list uses for more than one lesson at one day and hour.
std::vector<TCsvCrowdedRoom> CsvCrowdedRooms(const TCsvLessonList& list);
// The summary's lines, as the import shows them.
QString CsvImportSummaryText(const TCsvImportSummary& summary);
