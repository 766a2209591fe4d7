/*
 * Stores per-window values under one group path built once in the constructor. Each read or write
 * opens the settings afresh and addresses a value as group/name. Geometry is kept as four integers
 * and a maximized flag, and lists are spread over numbered keys so each element is read or
 * defaulted on its own.
 */
#include "persistence/form_placement_store.h"

#include "persistence/settings_store.h"

TFormPlacementStore::TFormPlacementStore(const QString& windowName)
{
    QString name = windowName;
    // Replacing both kinds of slash turns "a/b" into "a_b" instead of a nested key. An empty name
    // becomes "_" so that the path never ends in a bare separator.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty()) name = QStringLiteral("_");
    fGroup = SettingsGroupOf(GreloKeys::FormPlacements) + QLatin1Char('/') + name;
}

void TFormPlacementStore::WriteGeometry(const QRect& r, bool maximized) const
{
    auto s = OpenGreloSettings();
    WriteSettingInt(*s, Path(QStringLiteral("Left")), r.left());
    WriteSettingInt(*s, Path(QStringLiteral("Top")), r.top());
    WriteSettingInt(*s, Path(QStringLiteral("Width")), r.width());
    WriteSettingInt(*s, Path(QStringLiteral("Height")), r.height());
    WriteSettingBool(*s, Path(QStringLiteral("Maximized")), maximized);
}

bool TFormPlacementStore::ReadGeometry(QRect& r, bool& maximized) const
{
    auto s = OpenGreloSettings();
    const int w = ReadSettingInt(*s, Path(QStringLiteral("Width")), 0);
    const int h = ReadSettingInt(*s, Path(QStringLiteral("Height")), 0);
    // The size is read first. Without a positive width and height, r and maximized stay untouched
    // and the call returns false.
    if (w <= 0 || h <= 0) return false;
    r = QRect(ReadSettingInt(*s, Path(QStringLiteral("Left")), 0), ReadSettingInt(*s, Path(QStringLiteral("Top")), 0),
              w, h);
    maximized = ReadSettingBool(*s, Path(QStringLiteral("Maximized")), false);
    return true;
}

void TFormPlacementStore::WriteInt(const QString& name, int value) const
{
    auto s = OpenGreloSettings();
    WriteSettingInt(*s, Path(name), value);
}

int TFormPlacementStore::ReadInt(const QString& name, int def) const
{
    auto s = OpenGreloSettings();
    return ReadSettingInt(*s, Path(name), def);
}

void TFormPlacementStore::WriteBool(const QString& name, bool value) const
{
    auto s = OpenGreloSettings();
    WriteSettingBool(*s, Path(name), value);
}

bool TFormPlacementStore::ReadBool(const QString& name, bool def) const
{
    auto s = OpenGreloSettings();
    return ReadSettingBool(*s, Path(name), def);
}

void TFormPlacementStore::WriteIntList(const QString& name, const QList<int>& values) const
{
    auto s = OpenGreloSettings();
    // Keys are numbered from 1, so {5, 7} under "Col" writes Col1=5 and Col2=7. Keys left over
    // from an earlier, longer list stay as they were.
    for (int i = 0; i < values.size(); ++i) WriteSettingInt(*s, Path(name + QString::number(i + 1)), values[i]);
}

QList<int> TFormPlacementStore::ReadIntList(const QString& name, const QList<int>& defaults) const
{
    auto s = OpenGreloSettings();
    QList<int> out = defaults;
    // The defaults fix the length: only as many keys are read as defaults are given, each falling
    // back to its own default.
    for (int i = 0; i < out.size(); ++i) out[i] = ReadSettingInt(*s, Path(name + QString::number(i + 1)), out[i]);
    return out;
}

void TFormPlacementStore::WriteBoolList(const QString& name, const QList<bool>& values) const
{
    auto s = OpenGreloSettings();
    for (int i = 0; i < values.size(); ++i) WriteSettingBool(*s, Path(name + QString::number(i + 1)), values[i]);
}

QList<bool> TFormPlacementStore::ReadBoolList(const QString& name, const QList<bool>& defaults) const
{
    auto s = OpenGreloSettings();
    QList<bool> out = defaults;
    for (int i = 0; i < out.size(); ++i) out[i] = ReadSettingBool(*s, Path(name + QString::number(i + 1)), out[i]);
    return out;
}
