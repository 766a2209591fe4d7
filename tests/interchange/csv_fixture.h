// Shared test code for the lesson lists: files in a temporary folder written
// in Windows-1252, a report that records what the reader says, and lesson
// descriptions to compare timetables with files.
#pragma once

#include "interchange/csv_lessons.h"
#include "model/kodata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

// Lines joined with CR LF (and one after the last), in Windows-1252.
QByteArray CsvBytes(const QStringList& lines);
// The standard header of the export with the part-class column.
QString FullHeader();

class TCsvFolder {
public:
    TCsvFolder();
    QString Path(const QString& name) const { return fDir.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) const;
    QString WriteLines(const QString& name, const QStringList& lines) const { return Write(name, CsvBytes(lines)); }
    static QByteArray Read(const QString& path);

private:
    QTemporaryDir fDir;
};

struct TRecordedReport {
    QStringList Errors, Statuses, Notes;
    TCsvReport Report()
    {
        return {[this](const QString& s) { Errors << s; }, [this](const QString& s) { Statuses << s; },
                [this](const QString& s) { Notes << s; }};
    }
};

// What identifies a lesson in a list: period, teacher, class, subject, room,
// part-class mark and members ("-" names stand for no resource).
using TLessonKey = QString;
// Counts of lesson keys: of every lesson of a timetable, or of every line of
// an export (fields 2 to 6, the part-class field and the members).
std::map<TLessonKey, int> LessonKeys(const TKoData& data);
std::map<TLessonKey, int> LessonKeys(const QStringList& exportLines);

// The start lessons of a document, in lesson list order.
std::vector<TTouple*> StartTouples(const TKoData& data);
// A document of the given size with standard resources only.
std::unique_ptr<TKoData> EmptyData(int days = 5, int hours = 8);
