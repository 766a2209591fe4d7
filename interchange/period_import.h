// Period names from the school administration system: a semicolon-separated
// file (Windows-1252) under the header "betegnelse;startdato;slutdato" whose
// lines name one period each in their first field; the dates are not used.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TInteraction;
class TKoData;

// The fixed texts of the import.
namespace PeriodImportTexts {
inline const QString Header = QStringLiteral("betegnelse;startdato;slutdato"); // compared in lower case
inline const QString Loading = QStringLiteral("Indlæser perioder fra filen ");   // status, followed by the file name
inline const QString WrongFormat = QStringLiteral("Forkert filformat. Import afbrudt.");
inline const QString Done = QStringLiteral("Perioder indlæst!");
inline const QString DialogFilter = QStringLiteral("CSV|*.csv");
} // namespace PeriodImportTexts

namespace PeriodImportUITexts {
constexpr int Caption = 163;
constexpr int CannotOpen = 78;      // %1 file
constexpr int NotText = 752;        // %1 file, %2 line
} // namespace PeriodImportUITexts

// The names of a period file's lines (the first field of every line after
// the header, empty ones included), read whole. A file that cannot be read,
// lacks the header or is no text is reported (wrong header:
// PeriodImportTexts::WrongFormat; a control character: its line) and gives
// false.
bool ReadPeriodFile(const QString& fileName, QStringList& names, TInteraction& ui);
// Adds a period for every name that is not empty and that no period of the
// document has (compared case-sensitively), in the order of the names.
// Returns the number of periods added.
int AddPeriods(TKoData& data, const QStringList& names);
// The names that are not empty, each counted once.
int DistinctNames(const QStringList& names);
// The done message: the fixed text, then how many periods were added and how
// many names the document had already.
QString PeriodsImportedText(int added, int present);
// The import: status, reading the whole file, then the new periods and the
// done message. A refused file changes nothing. Returns the number of
// periods added, or -1 when the file was refused.
int ImportPeriods(TKoData& data, const QString& fileName, TInteraction& ui,
                  const std::function<void(const QString&)>& status = {});
