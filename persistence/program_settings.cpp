/*
 * Loads and saves the process-wide settings record through a QSettings store and derives its
 * folder values. GetRegistrySettings reads each value with the current value as default, then
 * passes the two stored folders to SetFolders, which fills the folder values from them, and last
 * lets the schedule labels read their own keys. SetRegistrySettings writes the same keys back plus
 * the window rectangle. The forms without an argument open the program's store, and when saving
 * they sync it and report its status. Folders are kept in two forms, without and with a trailing
 * separator, built by the helpers in the anonymous namespace.
 */
#include "persistence/program_settings.h"

#include "persistence/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The one instance declared extern in the header; its members start at the defaults given in their
// struct declarations.
TProgramSettings ProgramSettings;

namespace {
// Joins a group key and a value name into a settings path; the name is decoded as UTF-8 because
// several value names hold non-ASCII letters such as "Å" and "ø".
QString P(const QString& key, const char* name) { return SettingsPathOf(key, QString::fromUtf8(name)); }

// Adds a forward slash unless the text already ends in either separator; an empty folder stays
// empty, so the "B" form of an unset folder is empty too and never becomes a bare "/".
QString WithSeparator(const QString& dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))) return dir;
    return dir + QLatin1Char('/');
}

// Strips every trailing slash or backslash but keeps at least one character, so a root such as "/"
// survives, while a path ending in two backslashes loses both.
QString WithoutSeparator(QString dir)
{
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))) dir.chop(1);
    return dir;
}
} // namespace

QString TProgramSettings::DocumentsFolder()
{
    // Falls back to the home folder when Qt reports no Documents location; cleanPath turns
    // separators into forward slashes and drops "." and ".." parts before the trailing separator
    // is stripped.
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty()) d = QDir::homePath();
    return WithoutSeparator(QDir::cleanPath(d));
}

bool TProgramSettings::SameFolder(const QString& a, const QString& b)
{
    // Both paths are normalised the same way, so "C:\Data\" and "c:/data" compare equal on
    // Windows, where case is ignored; elsewhere case counts.
    const QString x = WithoutSeparator(QDir::cleanPath(QDir::fromNativeSeparators(a)));
    const QString y = WithoutSeparator(QDir::cleanPath(QDir::fromNativeSeparators(b)));
#ifdef Q_OS_WIN
    return x.compare(y, Qt::CaseInsensitive) == 0;
#else
    return x == y;
#endif
}

void TProgramSettings::SetProgramDir(const QString& dir)
{
    // Both forms are set together so that ProgramDirB is always ProgramDir plus one separator.
    Folders.ProgramDir = WithoutSeparator(dir);
    Folders.ProgramDirB = WithSeparator(Folders.ProgramDir);
}

void TProgramSettings::SetFolders(const QString& greloFiler, const QString& udskriftsFiler)
{
    // DocumentsDir is filled here only when still empty, so a caller that sets folders before
    // GetRegistrySettings still gets a Documents fallback.
    if (Folders.DocumentsDir.isEmpty()) Folders.DocumentsDir = DocumentsFolder();
    const QString docs = Folders.DocumentsDir;
    // The record keeps the requested text even when that folder does not exist; only the folder
    // values below are checked on disk.
    sFilPlacering.GreloFiler = greloFiler.isEmpty() ? docs : greloFiler;
    sFilPlacering.UdskriftsFiler = udskriftsFiler.isEmpty() ? docs : udskriftsFiler;
    // The documents folder where nothing else is set: a new account may not
    // have it yet, and every save and backup would fail there.
    auto documents = [&docs]() -> QString {
        // Tries to create the Documents folder when it is missing; if that fails too, the home
        // folder is used.
        if (QFileInfo(docs).isDir() || QDir().mkpath(docs)) return docs;
        return WithoutSeparator(QDir::homePath());
    };
    // An existing folder replaces the value; a missing one keeps the value already in place, and
    // only an empty value falls back to documents(). The separator form is rebuilt in every case,
    // so a stored folder on a detached drive leaves GreloDir as an earlier call set it.
    auto takeOver = [&documents](const QString& dir, QString& plain, QString& withSep) {
        if (QFileInfo(dir).isDir()) plain = WithoutSeparator(dir);
        else if (plain.isEmpty()) plain = documents();
        withSep = WithSeparator(plain);
    };
    takeOver(sFilPlacering.GreloFiler, Folders.GreloDir, Folders.GreloDirB);
    takeOver(sFilPlacering.UdskriftsFiler, Folders.OutputDir, Folders.OutputDirB);
}

void TProgramSettings::GetRegistrySettings(QSettings& s)
{
    // Refreshed before anything else so SetFolders below falls back to the current user's
    // Documents folder.
    Folders.DocumentsDir = DocumentsFolder();

    const QString& st = GreloKeys::Startup;
    // Each read passes the current member as default, so a missing or unusable value leaves the
    // member as it was.
    sStartup.AutoOpenLastSchedule = ReadSettingBool(s, P(st, "Åben_Sidste_Grelo"), sStartup.AutoOpenLastSchedule);
    sStartup.LastSchedule = ReadSettingString(s, P(st, "Sidste_Grelo"), sStartup.LastSchedule);

    // The folders are read with an empty default: a missing key then means the Documents folder in
    // SetFolders.
    const QString greloFiler = ReadSettingString(s, P(GreloKeys::Folders, "GreloBibliotek"), QString());
    const QString udskriftsFiler = ReadSettingString(s, P(GreloKeys::Folders, "UdskriftsBibliotek"), QString());

    sBackup.Active = ReadSettingBool(s, P(GreloKeys::Backup, "AutomatiskBackup"), sBackup.Active);
    sBackup.Interval = ReadSettingInt(s, P(GreloKeys::Backup, "AutomatiskBackupInterval"), sBackup.Interval);

    const QString& pr = GreloKeys::Program;
    sProgram.ConfirmTermination = ReadSettingBool(s, P(pr, "Bekræft_Afslut"), sProgram.ConfirmTermination);
    sProgram.ConfirmResDelete = ReadSettingBool(s, P(pr, "Bekræft_Ressource_Sletning"), sProgram.ConfirmResDelete);
    sProgram.ConfirmBindingDelete =
        ReadSettingBool(s, P(pr, "Bekræft_Bindings_Sletning"), sProgram.ConfirmBindingDelete);
    sProgram.Background = ReadSettingString(s, P(pr, "BagGrundsBillede"), sProgram.Background);
    sProgram.BackGroundColor = ReadSettingInt(s, P(pr, "BagGrundsFarve"), sProgram.BackGroundColor);
    sProgram.SaveWindowPosition = ReadSettingBool(s, P(pr, "GemVinduesPosition"), sProgram.SaveWindowPosition);
    sProgram.APPMaximized = ReadSettingBool(s, P(pr, "Maksimeret"), sProgram.APPMaximized);
    sProgram.AutoSaveOnExit = ReadSettingBool(s, P(pr, "Automatisk_gemmefunktion"), sProgram.AutoSaveOnExit);
    sProgram.AutoAppendTimeStampToFilename =
        ReadSettingBool(s, P(pr, "AutoAppendTimeStampToFilename"), sProgram.AutoAppendTimeStampToFilename);
    sGreloSettings.BindinglistShowAll =
        ReadSettingBool(s, P(pr, "BindingListShowAll"), sGreloSettings.BindinglistShowAll);

    // Called after all reads so the folder values are derived once from both stored folders; the
    // labels then read their own keys from the same store.
    SetFolders(greloFiler, udskriftsFiler);
    sGrelo.LoadFromRegistry(s);
}

void TProgramSettings::SetRegistrySettings(QSettings& s) const
{
    // Written at the store's top level, outside the program's groups, on every save.
    WriteSettingString(s, SettingsPathOf(QString(), QStringLiteral("Version")), QStringLiteral("10"));

    const QString& st = GreloKeys::Startup;
    WriteSettingBool(s, P(st, "Åben_Sidste_Grelo"), sStartup.AutoOpenLastSchedule);
    // The last schedule is stored only while auto-open is on; otherwise an empty text replaces it.
    WriteSettingString(s, P(st, "Sidste_Grelo"), sStartup.AutoOpenLastSchedule ? sStartup.LastSchedule : QString());
    WriteSettingInt(s, P(st, "Vindue_Venstre"), MainWindowRect.left());
    WriteSettingInt(s, P(st, "Vindue_Top"), MainWindowRect.top());
    WriteSettingInt(s, P(st, "Vindue_Vidde"), MainWindowRect.width());
    WriteSettingInt(s, P(st, "Vindue_Højde"), MainWindowRect.height());

    // A folder equal to the Documents folder is not written; a value written
    // earlier stays.
    const QString docs = Folders.DocumentsDir.isEmpty() ? DocumentsFolder() : Folders.DocumentsDir;
    // docs falls back to DocumentsFolder() when the folder values were never set, e.g. before any
    // GetRegistrySettings; an empty record folder is not written either.
    if (!sFilPlacering.GreloFiler.isEmpty() && !SameFolder(sFilPlacering.GreloFiler, docs))
        WriteSettingString(s, P(GreloKeys::Folders, "GreloBibliotek"), sFilPlacering.GreloFiler);
    if (!sFilPlacering.UdskriftsFiler.isEmpty() && !SameFolder(sFilPlacering.UdskriftsFiler, docs))
        WriteSettingString(s, P(GreloKeys::Folders, "UdskriftsBibliotek"), sFilPlacering.UdskriftsFiler);

    WriteSettingBool(s, P(GreloKeys::Backup, "AutomatiskBackup"), sBackup.Active);
    WriteSettingInt(s, P(GreloKeys::Backup, "AutomatiskBackupInterval"), sBackup.Interval);

    const QString& pr = GreloKeys::Program;
    WriteSettingBool(s, P(pr, "Bekræft_Afslut"), sProgram.ConfirmTermination);
    WriteSettingBool(s, P(pr, "Bekræft_Ressource_Sletning"), sProgram.ConfirmResDelete);
    WriteSettingBool(s, P(pr, "Bekræft_Bindings_Sletning"), sProgram.ConfirmBindingDelete);
    WriteSettingString(s, P(pr, "BagGrundsBillede"), sProgram.Background);
    WriteSettingInt(s, P(pr, "BagGrundsFarve"), sProgram.BackGroundColor);
    WriteSettingBool(s, P(pr, "GemVinduesPosition"), sProgram.SaveWindowPosition);
    WriteSettingBool(s, P(pr, "Maksimeret"), sProgram.APPMaximized);
    WriteSettingBool(s, P(pr, "Automatisk_gemmefunktion"), sProgram.AutoSaveOnExit);
    WriteSettingBool(s, P(pr, "AutoAppendTimeStampToFilename"), sProgram.AutoAppendTimeStampToFilename);
    WriteSettingBool(s, P(pr, "BindingListShowAll"), sGreloSettings.BindinglistShowAll);

    // The label lists are written last; their groups are removed and rewritten there.
    sGrelo.SaveToRegistry(s);
}

void TProgramSettings::GetRegistrySettings()
{
    // The store is opened for this call only.
    auto s = OpenGreloSettings();
    GetRegistrySettings(*s);
}

bool TProgramSettings::SetRegistrySettings() const
{
    auto s = OpenGreloSettings();
    SetRegistrySettings(*s);
    // sync pushes the values to storage before status is read, so a write failure shows up in the
    // returned value.
    s->sync();
    return s->status() == QSettings::NoError;
}
