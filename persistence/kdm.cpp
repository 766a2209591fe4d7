/*
 * Carries the program's settings between the settings store and memory and offers small path and
 * file helpers. The constructor reads ProgramSettings and TableOptions, and WriteAtExit writes
 * both back. The Reg functions open the store afresh on each call. They turn a key and field into
 * a store path through SettingsPathOf, or a key into a group through SettingsGroupOf.
 * AfterGreloOpen is the step a load ends with.
 */
#include "persistence/kdm.h"

#include "model/interaction.h"
#include "model/kodata.h"
#include "persistence/program_settings.h"
#include "persistence/settings_store.h"
#include "persistence/table_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TKDM::TKDM()
{
    // Without an application object there is no program folder to take, so the settings are read
    // without setting it.
    if (QCoreApplication::instance()) ProgramSettings.SetProgramDir(QCoreApplication::applicationDirPath());
    GetRegistrySettings();
    TableOptions.LoadFromRegistry(8);
}

bool TKDM::WriteAtExit(int hours)
{
    // Both writes run before their results are combined, so a failed settings write does not skip
    // the table options.
    const bool settings = SetRegistrySettings();
    // Zero or negative hours fall back to 8.
    const bool options = TableOptions.SaveToRegistry(hours > 0 ? hours : 8);
    return settings && options;
}

void TKDM::GetRegistrySettings() { ProgramSettings.GetRegistrySettings(); }

bool TKDM::SetRegistrySettings() { return ProgramSettings.SetRegistrySettings(); }

QVariant TKDM::RegReadValue(const QString& key, const QString& field, const QVariant& def)
{
    const QString path = SettingsPathOf(key, field);
    auto s = OpenGreloSettings();
    // An empty path or a value the store lacks gives the default unchanged.
    if (path.isEmpty() || !s->contains(path)) return def;
    // A typed default picks the matching reader, which also gets the default to fall back on.
    switch (def.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return ReadSettingInt(*s, path, def.toInt());
    case QMetaType::Bool:
        return ReadSettingBool(*s, path, def.toBool());
    case QMetaType::QString:
        return ReadSettingString(*s, path, def.toString());
    default:
        break;
    }
    // With an untyped default, a stored string stays a string, anything SettingToInt accepts
    // becomes an int, and the rest becomes an invalid QVariant.
    const QVariant v = s->value(path);
    bool ok = false;
    if (v.typeId() == QMetaType::QString) return v.toString();
    const int i = SettingToInt(v, &ok);
    return ok ? QVariant(i) : QVariant();
}

bool TKDM::RegWriteValue(const QString& key, const QString& field, const QVariant& value)
{
    const QString path = SettingsPathOf(key, field);
    if (path.isEmpty()) return false;
    auto s = OpenGreloSettings();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int i = SettingToInt(value, &ok);
        // A value SettingToInt cannot take leaves the switch, which leads to the message and
        // false.
        if (!ok) break;
        WriteSettingInt(*s, path, i);
        return true;
    }
    case QMetaType::Bool:
        WriteSettingBool(*s, path, value.toBool());
        return true;
    case QMetaType::QString:
        WriteSettingString(*s, path, value.toString());
        return true;
    default:
        break;
    }
    DefaultInteraction().ShowMessage(QStringLiteral("Wrong variant type for registry!"));
    return false;
}

bool TKDM::RegKeyExists(const QString& key)
{
    const QString group = SettingsGroupOf(key);
    auto s = OpenGreloSettings();
    return SettingsGroupExists(*s, group);
}

bool TKDM::RegValueExists(const QString& key, const QString& field)
{
    const QString path = SettingsPathOf(key, field);
    auto s = OpenGreloSettings();
    return !path.isEmpty() && s->contains(path);
}

void TKDM::RegDeleteKey(const QString& key)
{
    const QString group = SettingsGroupOf(key);
    auto s = OpenGreloSettings();
    if (SettingsGroupExists(*s, group)) s->remove(group);
}

void TKDM::RegDeleteValue(const QString& key, const QString& field)
{
    const QString path = SettingsPathOf(key, field);
    auto s = OpenGreloSettings();
    if (!path.isEmpty() && s->contains(path)) s->remove(path);
}

QString TKDM::AB(const QString& dir)
{
    // An empty text stays empty rather than turning into a root separator; "C:/x" becomes "C:/x/".
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))) return dir;
    return dir + QLatin1Char('/');
}

QString TKDM::RB(const QString& dir)
{
    // Only one separator is removed: "a//" becomes "a/".
    if (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))) return dir.left(dir.size() - 1);
    return dir;
}

QString TKDM::GetGreloName(const QString& dirName)
{
    // Either separator counts. With none, lastIndexOf gives -1 and the whole text is returned;
    // "C:\a/b.grl" gives "b.grl".
    const qsizetype i = std::max(dirName.lastIndexOf(QLatin1Char('/')), dirName.lastIndexOf(QLatin1Char('\\')));
    return dirName.mid(i + 1);
}

bool TKDM::Korvela_EmptyDir(const QString& dirName)
{
    // An empty name would mean the current folder.
    if (dirName.trimmed().isEmpty()) return false;
    QDir dir(dirName);
    // Only files are listed, so subfolders and their contents stay. A folder that does not exist
    // lists nothing and gives true.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.'))) continue;
        if (!dir.remove(name)) return false;
    }
    return true;
}

bool TKDM::CopyGrelo(const QString& greloName, const QString& destName)
{
    const QFileInfo src(greloName), dst(destName);
    if (!src.isFile()) return false;
    // canonicalFilePath is empty for a missing file, hence the exists test before the paths are
    // compared.
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath()) return true;
    QDir folder = dst.absoluteDir();
    if (!folder.exists() && !QDir().mkdir(folder.absolutePath())) return false;
    const QString part = dst.absoluteFilePath() + QStringLiteral(".part");
    // QFile::copy and QFile::rename do not overwrite, so a leftover .part file is removed first,
    // and the old destination is removed before the rename.
    QFile::remove(part);
    if (!QFile::copy(src.absoluteFilePath(), part)) {
        QFile::remove(part);
        return false;
    }
    if (dst.exists() && !QFile::remove(dst.absoluteFilePath())) {
        QFile::remove(part);
        return false;
    }
    return QFile::rename(part, dst.absoluteFilePath());
}

void TKDM::AfterGreloOpen(TKoData& data)
{
    // The bookkeeping is refreshed before the hook runs, so the hook sees it up to date.
    data.UpdateRessources();
    if (OnAfterGreloOpen) OnAfterGreloOpen(data);
}
