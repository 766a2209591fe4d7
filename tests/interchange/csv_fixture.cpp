/*
 * Helpers shared by the CSV tests. CsvBytes encodes lines as Windows-1252 with CRLF ends,
 * TCsvFolder writes and reads files in a temporary folder, and two LessonKeys overloads reduce a
 * timetable or a list of export lines to the same key-to-count map, so the two can be compared. A
 * key joins period, teacher, class, subject, room, a part-class mark and sorted member classes
 * with '|'.
 */
#include "csv_fixture.h"

#include "bindings/binding_creator.h"
#include "persistence/windows_1252.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
// Binding rebuilds after loading go through the binding creator, as in the programs.
const bool HookSet = (TKoData::RebuildBindingsHook = RebuildAllBindings, true);

// Null and the timetable's placeholder object both map to an empty name, matching an empty CSV
// field.
QString NameOr(const TGreloObject* r, const TGreloObject* none) { return r && r != none ? r->ResName : QString(); }
} // namespace

QByteArray CsvBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) out += StringToWindows1252(l) + "\r\n";
    return out;
}

QString FullHeader()
{
    return QStringLiteral("[$ID;PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;"
                          "LOKALEBETEGNELSE;$DAG;$LEKTION;ERDELETIME;KLASSER]");
}

TCsvFolder::TCsvFolder() { EXPECT_TRUE(fDir.isValid()); }

QString TCsvFolder::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(bytes), bytes.size());
    return path;
}

QByteArray TCsvFolder::Read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, which tests compare against directly.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

std::map<TLessonKey, int> LessonKeys(const TKoData& data)
{
    std::map<TLessonKey, int> keys;
    for (const TTouple* t : data.ToupleList) {
        QStringList members;
        for (const TClas* m : t->Clas()->fHoldMedlemmer) members << m->ResName;
        members.sort();
        // The part-class mark takes the position that field 8, ERDELETIME, takes in the keys of
        // export lines.
        const QStringList k = {NameOr(t->Period(), data.NoPeriod), NameOr(t->Teacher(), data.NoTeacher),
                               NameOr(t->Clas(), data.NoClas),     NameOr(t->Subject(), data.NoSubject),
                               NameOr(t->Room(), data.NoRoom),     t->fIsPartClas ? QStringLiteral("*") : QString(),
                               members.join(QLatin1Char(','))};
        ++keys[k.join(QLatin1Char('|'))];
    }
    return keys;
}

std::map<TLessonKey, int> LessonKeys(const QStringList& exportLines)
{
    std::map<TLessonKey, int> keys;
    for (const QString& line : exportLines) {
        if (line.startsWith(QLatin1Char('['))) continue;
        const QStringList f = line.split(QLatin1Char(';'));
        // Skipping empty parts makes an empty KLASSER field give an empty member string, as a
        // touple without members does.
        QStringList members = f.value(9).split(QLatin1Char(','), Qt::SkipEmptyParts);
        members.sort();
        const QStringList k = {
            f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), f.value(8), members.join(QLatin1Char(','))};
        ++keys[k.join(QLatin1Char('|'))];
    }
    return keys;
}

std::vector<TTouple*> StartTouples(const TKoData& data)
{
    std::vector<TTouple*> out;
    for (TTouple* t : data.ToupleList)
        if (t->IsStart()) out.push_back(t);
    return out;
}

std::unique_ptr<TKoData> EmptyData(int days, int hours)
{
    auto d = std::make_unique<TKoData>();
    // Resizes only when the requested size differs from the default one.
    if (days != d->Greloperiod() || hours != d->Grelotimer()) d->AdjustToSize(days, hours);
    return d;
}
