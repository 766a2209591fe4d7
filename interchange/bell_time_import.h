// Bell times from the school administration system: an hour-name file (one
// name a line, such as 08:00-08:45) becomes the hour names of the labels.
#pragma once

#include <QString>
#include <QStringList>

class TInteraction;
class TKoData;
class TScheduleLabels;

namespace BellTimeImportUITexts {
constexpr int Caption = 163;
constexpr int CannotOpen = 78;   // %1 file
constexpr int NotText = 752;     // %1 file, %2 line
constexpr int TooManyNames = 753; // %1 file, %2 the most hours with names, %3 line
constexpr int AskCaption = 663;
constexpr int AskRemoveNonBellTimes = 520;
} // namespace BellTimeImportUITexts

// The names of an hour-name file, read whole (blank lines skipped). A file
// that cannot be read, is no text or names more hours than can have names is
// reported (with its line) and gives false.
bool ReadHourNameFile(const QString& fileName, QStringList& names, TInteraction& ui);
// Replaces the labels' hour and day names at once, as the settings window
// takes its two lists, while the document (when one is open) keeps its
// placement; the document's clock spans and fault totals follow the new
// labels.
void RegisterBellTimes(TScheduleLabels& labels, const QStringList& hourNames, const QStringList& dayNames,
                       TKoData* data);
// The import: reads the file whole; when the labels compute timetable time
// from bell times (BeregnGrelotid) and some names are no bell times, asks
// whether to remove them (otherwise bell times are no longer used for
// timetable time), and keeps the bell times sorted by their start; then
// registers the names with the labels' day names, and says how many hour
// names (bell times among them) it took. A refused file changes nothing.
bool ImportBellTimes(TScheduleLabels& labels, TKoData* data, const QString& fileName, TInteraction& ui);
// What the import says when done: the file, the hour names and the bell
// times among them.
QString BellTimesImportedText(const QString& fileName, const QStringList& hourNames);
