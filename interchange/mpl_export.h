// The MPL file of a substitution-planning program: the whole timetable
// (resources, lessons and placements) as lines that begin with a two-letter
// record code, in Windows-1252 with CR LF.
#pragma once

#include <QString>
#include <QStringList>

class TFileHeader;
class TInteraction;
class TKoData;

// The program's fixed (German) texts of the export.
namespace MplTexts {
inline const QString LongNames = QStringLiteral("Error -> Folgende Ressourcenkürtzel haben mehr als fünf Buchstaben:");
inline const QString PleaseCorrect =
    QStringLiteral("Bitte korrigieren Sie Ihre Eingaben um die Export durchzuführen");
inline const QString CannotCreate = QStringLiteral("Error creating file ");
// The save dialog.
inline const QString DialogTitle = QStringLiteral("VAK Datei exportieren");
inline const QString DialogFilter = QStringLiteral("MPL-Datei (*.MPL)|*.MPL");
inline const QString DefaultExt = QStringLiteral("MPL");
} // namespace MplTexts

// The names the file cannot hold: every teacher, class, subject and room (in
// this order, each list in order) whose name is longer than 5 characters.
QStringList MplLongNames(const TKoData& data);
// The message that lists them.
QString MplLongNamesMessage(const QStringList& names);
// The name followed by spaces up to 5 characters (a longer one is not cut).
QString MplPad5(const QString& name);
// Every line of the file: "A0", "A1" + owner, "B3" + days + lessons per day
// (from the header), the subjects ("F0"), rooms ("R0"), teachers ("L0") and
// classes that are no teaching groups ("K0"), then per start lesson and
// offset a "U0", its "U1" records (one per class of a teaching group) and
// its "PL" records, and the end "U0", "U0", "Dateiende".
QStringList MplExportLines(const TKoData& data, const TFileHeader& header);
// The name with its extension changed to ".mpl".
QString MplFileName(const QString& fileName);
// The export: refuses (with the message) a timetable with names longer than
// 5 characters, then writes MplExportLines under MplFileName(fileName),
// which writtenName receives. A file that cannot be written is reported
// ("Error creating file " and the name) and stays as it was.
bool ExportMplFile(const TKoData& data, const TFileHeader& header, const QString& fileName, TInteraction& ui,
                   QString* writtenName = nullptr);
