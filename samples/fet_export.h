// Writes the hard part of a timetable as an input file of the open-source
// timetabler FET, so that the two planners can be compared on the same school:
// every enabled binding is one activity with all its teachers, the classes it
// occupies (teaching groups as their member classes) and its module size; its
// rooms as a preferred room at 100 % (several rooms, or a room group, as a
// virtual room); red blockings of teachers, classes and rooms as not-available
// times; locked bindings as preferred starting times at 100 %. Soft settings
// are left out. What FET cannot express is counted in the result: teachers or
// rooms with a capacity above 1 and red blockings of teaching groups.
#pragma once

#include <QByteArray>
#include <QString>

class TKoData;

struct TFetExport {
    QByteArray Xml;
    int Activities = 0;
    int FixedActivities = 0;
    int NotExpressed = 0; // settings of the hard part that the file cannot hold
};

// Rules of the school beyond the hard part, written as constraints at 100 %
// when asked for: the teachers' and the students' gaps a week (-1: none),
// and each class's subjects with a repetition rule of high priority at most
// once a day (the activities of one class and subject on different days).
struct TFetRules {
    int TeacherMaxGapsPerWeek = -1;
    int StudentsMaxGapsPerWeek = -1;
    bool SubjectOncePerDay = false;
};

TFetExport ExportFet(const TKoData& data, const QString& institution, const TFetRules& rules = {});
// Writes the file; false (with the reason) when it cannot be written.
bool WriteFetFile(const TKoData& data, const QString& path, QString* error = nullptr, const TFetRules& rules = {});
