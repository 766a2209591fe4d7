// The converter between lesson lists and timetable files: CSV to timetable,
// export of a timetable's placed lessons, and matching a lesson list against
// a timetable. Its texts are German.
#pragma once

#include "persistence/scheduling_options.h"

#include <QString>
#include <QStringList>
#include <memory>

class TKoData;
class TCsvLessonList;

// Where the converter's messages go: message boxes in the window, standard
// error on the command line.
class TConverterOutput {
public:
    virtual ~TConverterOutput() = default;
    // A message; an empty caption is the program's title. okCancel asks for
    // a box with OK and Cancel buttons (the answer changes nothing).
    virtual void Message(const QString& text, const QString& caption = QString(), bool okCancel = false) = 0;
    // Progress while lesson lists are read and written.
    virtual void Status(const QString& text) {}
};

// The converter's fixed texts.
namespace ConverterTexts {
inline const QString Title = QStringLiteral("Korvela CSV-import/eksport v. 25");
inline const QString Information = QStringLiteral("Information");
inline const QString FileNotFound = QStringLiteral("Dateiname nicht gefunden. Import abgebrochen");
inline const QString CannotOpen = QStringLiteral("Datei kann nicht geöffnet werden: ");
inline const QString ImportAborted = QStringLiteral("Import abgebrochen");
inline const QString ExportAborted = QStringLiteral("Export abgebrochen");
inline const QString CannotSave = QStringLiteral("Datei kann nicht gespeichert werden: ");
inline const QString CouldNotOpen = QStringLiteral("Could not open file ");
inline const QString ExportUnsuccessful = QStringLiteral("Export unsuccessful");
inline const QString CsvWritten = QStringLiteral("CSV-Datei wurde eingegichtet");
inline const QString CsvNotWritten = QStringLiteral("Fehler wärend Einrichtung der CSV-Datei");
inline const QString CsvReadError = QStringLiteral("Fehler beim Lesen der CSV-Datei");
inline const QString ImportDone = QStringLiteral("Import durchgeführt");
inline const QString ImportFailed = QStringLiteral("Fehler wärend Import");
inline const QString ExportDone = QStringLiteral("Export durchgeführt");
inline const QString ExportFailed = QStringLiteral("Fehler wärend Export");
// As the main program reports a timetable file that reads only in part,
// followed by the stage at which reading stopped.
inline const QString ReadErrorText = QStringLiteral("Error reading from file! Error ");
inline const QString ReadErrorCaption = QStringLiteral("Error");
} // namespace ConverterTexts

class TCsvConverter {
public:
    // windowMode: the export reports its success too.
    TCsvConverter(TConverterOutput& output, bool windowMode);

    // Builds a new timetable file (5 days of 8 lessons) from a lesson list.
    // The lesson list is read in full before the timetable file is written,
    // and the file is replaced only by a complete one.
    bool CsvToTimetable(const QString& csvFile, const QString& greloFile);
    // Writes the placed lessons with day numbers and the part-class column
    // (under the name with the extension ".csv").
    bool Export(const QString& greloFile, const QString& csvFile);
    // Fills day and lesson of the unplaced lines of the lesson list from the
    // timetable and writes the list anew; the timetable file is not changed.
    bool Match(const QString& greloFile, const QString& csvFile);
    // Match when the lesson list exists, otherwise export. Both refuse a
    // timetable file that reads only in part, and then write nothing.
    bool MatchOrExport(const QString& greloFile, const QString& csvFile);
    // Two files in either order: a first file without the extension ".grl"
    // is the lesson list to convert into the second; otherwise the first is
    // the timetable, matched against or exported to the second.
    bool RunFiles(const QString& first, const QString& second);

    // The planner's settings written into new timetable files.
    TSchedulingOptions Options;

private:
    // The timetable file read whole; nil (after "Error reading from file!"
    // for a file that reads only in part) when it cannot be.
    std::unique_ptr<TKoData> Load(const QString& greloFile, QString& error);
    // The lines the reader read otherwise than they stand, in one message.
    void ReportNotes(const TCsvLessonList& list);
    bool Save(const TKoData& data, const QString& greloFile, QString& error);

    TConverterOutput& fOutput;
    bool fWindowMode;
};

// Whether a file name has the timetable extension ".grl" (in any case).
bool IsTimetableFileName(const QString& fileName);
