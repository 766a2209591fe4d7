// Exchange with a German lesson-distribution program (WinLD): the lesson
// distribution as a text file of 15 quoted fields a line, one line per class,
// teacher and subject with its lesson counts, and the placements as a lesson
// list ("Platzierungen.csv"). The import goes through the lesson list reader:
// the WinLD file becomes a lesson list first.
#pragma once

#include "interchange/csv_lessons.h"

#include <QString>
#include <QStringList>

class TInteraction;
class TKoData;

namespace WinLDTexts {
inline const QString Loading = QStringLiteral("Lade Datei ");            // status, followed by the file name
inline const QString TagWarning = QStringLiteral("Warning: TagCount = "); // followed by the count
// The placements are written beside the distribution under this name, with
// the lesson list's extension ".csv".
inline const QString PlacementFile = QStringLiteral("Platzierungen.CSV");
// The lesson list the import writes on its way, in a folder of its own in
// the temporary folder.
inline const QString IntermediateFile = QStringLiteral("tmp_winld.csv");
// The file dialogs.
inline const QString DialogFilter = QStringLiteral("TXT|*.txt");
inline const QString DefaultExt = QStringLiteral("txt");
} // namespace WinLDTexts

namespace WinLDUITexts {
constexpr int CaptionDone = 248;
constexpr int Done = 1363;       // both files are written: %1 distribution, %2 placements
constexpr int WriteFailed = 751; // %1 file; followed by the reason
} // namespace WinLDUITexts

// The most lessons one WinLD line may ask for in either count.
constexpr int WinLDMaxLessonsPerLine = 9999;

// The coupling code of coupling number k: "A" plus the hundreds, the tens
// and the units digit (1 gives "AAB", 12 gives "ABC"); 0 gives "".
QString WinLDCouplingCode(int k);

// The lines of the distribution: the placed lessons, teaching groups taken
// apart into their member classes; lessons of one binding at one offset
// share a coupling code; one line per class, teacher and subject with its
// whole-class and part-class counts and the room of the last of its lessons.
QStringList WinLDExportLines(const TKoData& data, const QString& schoolCode);
// The export: the distribution under fileName, then the placements (the
// lesson list with day numbers and the part-class column) as
// PlacementFile in placementFolder, which placementWritten receives. A file
// that cannot be written is reported and ends the export; the done message
// follows the placements. Nothing in the document changes.
bool ExportWinLD(const TKoData& data, const QString& fileName, const QString& schoolCode,
                 const QString& placementFolder, TInteraction& ui, QString* placementWritten = nullptr);

// The lesson list lines of a WinLD file's lines (without line ends, line 1
// first): the export header with the part-class column, then for every line
// field 5 times a whole-class line and field 15 times a part-class line.
// A line that cannot be carried over (a count that is no whole number, a
// value holding ";" or a double quote at its edge, a control character) is
// reported with fileName and its line number, and nothing is returned.
bool WinLDToCsvLines(const QStringList& winldLines, const QString& fileName, QStringList& csvLines,
                     const TCsvReport& report);
// Reads a WinLD file (Windows-1252) and writes its lesson list to csvFile;
// csvFile is written only when the whole WinLD file could be read.
bool ConvertWinLDFile(const QString& winldFile, const QString& csvFile, const TCsvReport& report);
// The import up to the lesson list: converts through intermediateFile and
// reads that with the lesson list reader. list is left alone when the WinLD
// file is refused.
bool ReadWinLDLessons(const QString& winldFile, const QString& intermediateFile, TCsvLessonList& list,
                      const TCsvReport& report);
// The import as the program runs it: through IntermediateFile in a folder
// of its own, made for the call in the system's temporary folder (readable by
// the user alone) and removed afterwards, so that neither another run nor a
// file or link left in the temporary folder can take the list's place.
bool ReadWinLDLessons(const QString& winldFile, TCsvLessonList& list, const TCsvReport& report);
// The lessons with a Tag above 0 (after an import there should be none).
int WinLDTagCount(const TKoData& data);
