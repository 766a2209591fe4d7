// The per-user settings store. On Windows this is the current user's registry
// key "\Software\Korvela\grelo\10"; elsewhere Qt's native per-user store of
// organisation "Korvela", application "grelo". Every key lies under the group
// "10"; value names keep their Danish letters.
//
// Readers never fail: a missing value, or one of a type that cannot be taken
// as the wanted one, gives the caller's default.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The main key as the program's key paths write it, and the settings group it
// stands for.
inline const QString GreloMainKey = QStringLiteral("\\Software\\Korvela\\grelo\\10");
inline const QString GreloSettingsGroup = QStringLiteral("10");

// Sub-keys below the main key.
namespace GreloKeys {
inline const QString Startup = QStringLiteral("Startup");
inline const QString Folders = QStringLiteral("Biblioteker");
inline const QString Backup = QStringLiteral("Backup");
inline const QString Program = QStringLiteral("Program");
inline const QString DayNames = QStringLiteral("Grelo/Dagstrenge");
inline const QString HourNames = QStringLiteral("Grelo/Timestrenge");
inline const QString TableOptions = QStringLiteral("Grelo/Indstillinger");
inline const QString FormPlacements = QStringLiteral("FormPlacements");
inline const QString Print = QStringLiteral("Udskrift");
} // namespace GreloKeys

// Makes the settings object every reader and writer uses.
std::unique_ptr<QSettings> OpenGreloSettings();
// Points the store at an explicit INI file (tests, portable set-ups); an
// empty name goes back to the user's own store.
void SetGreloSettingsFile(const QString& iniFile);
QString GreloSettingsFile();

// The settings group of a key: "Startup", "Grelo\Dagstrenge" and
// "\Software\Korvela\grelo\10\Startup" all name sub-keys of the main key; an
// empty key is the main key itself. Another absolute key path gives an empty
// result (no group of this program).
QString SettingsGroupOf(const QString& key);
// Group plus value name, e.g. "10/Startup/Åben_Sidste_Grelo"; empty when the
// key is not one of this program's.
QString SettingsPathOf(const QString& key, const QString& field);

// Conversions of a stored value; nullopt-like failure is reported through ok.
int SettingToInt(const QVariant& v, bool* ok);
bool SettingToBool(const QVariant& v, bool* ok);
QString SettingToString(const QVariant& v, bool* ok);

// Typed reads by full path (see SettingsPathOf).
bool ReadSettingBool(const QSettings& s, const QString& path, bool def);
int ReadSettingInt(const QSettings& s, const QString& path, int def);
QString ReadSettingString(const QSettings& s, const QString& path, const QString& def);
// Writes; Booleans are stored as the integers 0 and 1.
void WriteSettingBool(QSettings& s, const QString& path, bool value);
void WriteSettingInt(QSettings& s, const QString& path, int value);
void WriteSettingString(QSettings& s, const QString& path, const QString& value);

// True when anything (a value or a sub-key) lies in the group.
bool SettingsGroupExists(QSettings& s, const QString& group);
