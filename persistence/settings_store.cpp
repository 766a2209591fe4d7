/*
 * Opens the program's QSettings store and maps key paths to full value paths, with typed readers
 * and writers over them. The INI-file override is a global guarded by gFileMutex;
 * OpenGreloSettings copies it under the lock and builds a new settings object on every call.
 * Callers join a key and a value name with SettingsPathOf, then use ReadSetting* or WriteSetting*,
 * which treat an empty path as "not this program's key".
 */
#include "persistence/settings_store.h"

#include <QMutex>
#include <QMutexLocker>
#include <limits>

namespace {
QMutex gFileMutex;
QString gSettingsFile;

const QString kOrganisation = QStringLiteral("Korvela");
const QString kApplication = QStringLiteral("grelo");
} // namespace

std::unique_ptr<QSettings> OpenGreloSettings()
{
    QString file;
    {
        QMutexLocker lock(&gFileMutex);
        // The name is copied under the lock and the settings object is built outside it.
        file = gSettingsFile;
    }
    // A non-empty override uses INI format; otherwise the native per-user store is used.
    if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

void SetGreloSettingsFile(const QString& iniFile)
{
    QMutexLocker lock(&gFileMutex);
    gSettingsFile = iniFile;
}

QString GreloSettingsFile()
{
    QMutexLocker lock(&gFileMutex);
    return gSettingsFile;
}

QString SettingsGroupOf(const QString& key)
{
    QString k = key;
    // Backslashes become slashes so registry-style paths and Qt group paths compare alike. For
    // example, "\Software\Korvela\grelo\10\Startup" becomes "/Software/Korvela/grelo/10/Startup",
    // loses the main prefix below and ends as "10/Startup"; "Grelo\Dagstrenge" ends as
    // "10/Grelo/Dagstrenge".
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString main = QString(GreloMainKey).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "Software\Korvela\..." without the leading separator is the same key.
    if (k.startsWith(main.mid(1), Qt::CaseInsensitive)) k.prepend(QLatin1Char('/'));
    if (k.startsWith(QLatin1Char('/'))) {
        if (k.compare(main, Qt::CaseInsensitive) == 0) return GreloSettingsGroup;
        // An absolute path outside the main key gives an empty group, which makes SettingsPathOf
        // empty, so reads then return their default and writes do nothing.
        if (!k.startsWith(main + QLatin1Char('/'), Qt::CaseInsensitive)) return QString();
        k = k.mid(main.size());
    }
    while (k.startsWith(QLatin1Char('/'))) k.remove(0, 1);
    while (k.endsWith(QLatin1Char('/'))) k.chop(1);
    return k.isEmpty() ? GreloSettingsGroup : GreloSettingsGroup + QLatin1Char('/') + k;
}

QString SettingsPathOf(const QString& key, const QString& field)
{
    const QString group = SettingsGroupOf(key);
    if (group.isEmpty() || field.isEmpty()) return QString();
    return group + QLatin1Char('/') + field;
}

// ok is cleared first so every failing branch reports failure. Int is taken as is; unsigned and
// 64-bit values only within int range, so 3000000000 fails; Bool gives 1 or 0; a string is trimmed
// and parsed as decimal (" 42 " gives 42); any other type fails.
int SettingToInt(const QVariant& v, bool* ok)
{
    *ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
        *ok = true;
        return v.toInt();
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool good = false;
        const qlonglong x = v.toLongLong(&good);
        if (!good || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return 0;
        *ok = true;
        return static_cast<int>(x);
    }
    case QMetaType::Bool:
        *ok = true;
        return v.toBool() ? 1 : 0;
    case QMetaType::QString:
        return v.toString().trimmed().toInt(ok, 10);
    default:
        return 0;
    }
}

// The strings "true" and "false" are matched without regard to case before the integer path, so
// "TRUE" and "1" both give true and "yes" fails.
bool SettingToBool(const QVariant& v, bool* ok)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            *ok = true;
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            *ok = true;
            return false;
        }
    }
    return SettingToInt(v, ok) != 0;
}

QString SettingToString(const QVariant& v, bool* ok)
{
    *ok = v.typeId() == QMetaType::QString;
    return *ok ? v.toString() : QString();
}

bool ReadSettingBool(const QSettings& s, const QString& path, bool def)
{
    if (path.isEmpty() || !s.contains(path)) return def;
    bool ok = false;
    const bool b = SettingToBool(s.value(path), &ok);
    return ok ? b : def;
}

int ReadSettingInt(const QSettings& s, const QString& path, int def)
{
    if (path.isEmpty() || !s.contains(path)) return def;
    bool ok = false;
    const int i = SettingToInt(s.value(path), &ok);
    return ok ? i : def;
}

QString ReadSettingString(const QSettings& s, const QString& path, const QString& def)
{
    if (path.isEmpty() || !s.contains(path)) return def;
    bool ok = false;
    QString t = SettingToString(s.value(path), &ok);
    return ok ? t : def;
}

void WriteSettingBool(QSettings& s, const QString& path, bool value)
{
    // Stored as 1 or 0, which SettingToBool reads back through SettingToInt whether the store
    // returns an integer or its decimal string.
    if (!path.isEmpty()) s.setValue(path, value ? 1 : 0);
}

void WriteSettingInt(QSettings& s, const QString& path, int value)
{
    if (!path.isEmpty()) s.setValue(path, value);
}

void WriteSettingString(QSettings& s, const QString& path, const QString& value)
{
    if (!path.isEmpty()) s.setValue(path, value);
}

bool SettingsGroupExists(QSettings& s, const QString& group)
{
    if (group.isEmpty()) return false;
    // beginGroup and endGroup are paired so the object's current group is the same afterwards.
    s.beginGroup(group);
    const bool any = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return any;
}
