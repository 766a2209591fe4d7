/*
 * Turns a loaded timetable into a plain-text listing and writes it out. AddGrelo appends lines to
 * Lines in a fixed order: the file version, the resource lists, the fault totals, the tuple and
 * binding counts, then one block per tuple. In each block the tuple's links print as positions in
 * the tuple list. SaveToFile encodes all collected lines and writes them in one go. DumpTextFile
 * chains a load, one AddGrelo call and the save.
 */
#include "persistence/grelo_dump.h"

#include "model/kodata.h"
#include "persistence/ansi_codepage.h"
#include "persistence/grelo_document.h"

#include <QHash>
#include <QSaveFile>

namespace {
// Divides the dump's sections and closes each tuple's block.
const QString Separator = QString(63, QLatin1Char('-'));

// The fault totals the dump lists, in its order.
constexpr TBugIndex DumpedCounters[] = {
    biClasFreePeriod,
    biClasPresentEveryDay,
    biClasStart,
    biClasFinish,
    biClasLessonsPerDay,
    biClasRedBlocking,
    biClasBlueBlocking,
    biClasRedAttractor,
    biClasBlueAttractor,
    biClasSubjectOccupanceHighPriority,
    biClasSubjectOccupanceLowPriority,
    biClasSubjectGroup,
    biClasUserRule,
    biClasStandardRule,
    biTeacherFreePeriod,
    biTeacherLessonsPerDay,
    biTeacherPresentEveryDay,
    biTeacherRedBlocking,
    biTeacherBlueBlocking,
    biTeacherRedAttractor,
    biTeacherBlueAttractor,
    biTeacherOccupance,
    biRoomRedBlocking,
    biRoomRedAttractor,
    biRoomOccupance,
    biRoomRedBlocking_B,
    biRoomRedAttractor_B,
    biRoomOccupance_B,
    biTeacherAllFreePeriod,
    biTeacherFreePeriodDistribution,
    biClasLocationChange,
    biClasLocationChangeIllegal,
    biTeacherLocationChange,
    biTeacherLocationChangeIllegal,
};
// The figure the dump states as the number of total values.
constexpr int MaxTotalValues = 37;

// Pads with spaces up to width; a longer text is not cut, since leftJustified truncates only when
// asked to.
QString Label(const char* text, int width) { return QString::fromLatin1(text).leftJustified(width, QLatin1Char(' ')); }
QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// A missing object lists as an empty name.
QString NameOf(const TGreloObject* o) { return o ? o->ResName : QString(); }
} // namespace

QString DumpQuotedName(const QString& name)
{
    // Names without these characters pass unchanged; otherwise O"Neil, for example, becomes
    // "O""Neil". A comma inside a name therefore cannot split the comma-joined resource lists.
    if (!name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('"')))
        return name;
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void TGreloDump::AddGrelo(const TGrelo& grelo)
{
    // Lines only grows, so a second call appends a second dump after the first.
    const TKoData& d = *grelo.MainData;
    QStringList& out = Lines;
    out << QStringLiteral("FileVersion: ") + grelo.sFileVersion << Separator;

    // Each resource kind takes two lines: the label with the count, then the quoted names joined
    // by commas and indented two spaces. An empty list gives an indented empty line.
    auto resources = [&](const char* label, const TRessourceList& list) {
        QStringList names;
        for (const TGreloObject* o : list) names << DumpQuotedName(o->ResName);
        out << QString::fromLatin1(label) + QString::number(list.Count());
        out << QStringLiteral("  ") + names.join(QLatin1Char(','));
    };
    resources("Teachers: ", d.TeacherList);
    resources("Classes: ", d.ClasList);
    resources("Subjects: ", d.SubjectList);
    resources("Rooms: ", d.RoomList);
    resources("Rules: ", d.RuleList);
    out << Separator;

    out << QStringLiteral("Fault counts: ") << QStringLiteral("MaxTotalValues: %1").arg(MaxTotalValues);
    // Each total is read by its counter enum and titled from TBugCounters::Names at the same
    // index, so the order of DumpedCounters alone decides the order of these lines.
    for (TBugIndex i : DumpedCounters)
        out << QStringLiteral("Total%1: %2").arg(QString::fromLatin1(TBugCounters::Names[size_t(i)])).arg(d.Total[i]);
    out << Separator;

    // Maps each tuple to its position so the links below can print as indices. The same pass
    // counts the tuples that start their own primary or secondary binding, that is, those whose
    // start pointer points back at themselves.
    QHash<const TTouple*, int> index;
    int primary = 0, secondary = 0;
    for (int i = 0; i < d.ToupleList.Count(); ++i) {
        const TTouple* t = d.ToupleList[i];
        index.insert(t, i);
        if (t->fPrimStartTouple == t) ++primary;
        if (t->fStartTouple == t) ++secondary;
    }
    out << QStringLiteral("Number of Tuples: %1").arg(d.ToupleList.Count());
    out << QStringLiteral("Number of Primary Bindings: %1").arg(primary);
    out << QStringLiteral("Number of Secondary Bindings: %1").arg(secondary);
    out << Separator;

    // A null link and a pointer to a tuple outside ToupleList both print as -1.
    auto pos = [&](const TTouple* t) { return QString::number(t ? index.value(t, -1) : -1); };
    for (int i = 0; i < d.ToupleList.Count(); ++i) {
        const TTouple* t = d.ToupleList[i];
        out << Label("Index =", 26) + QString::number(i);
        out << Label("StartTouple =", 25) + pos(t->fStartTouple);
        out << Label("PrimStartTouple =", 25) + pos(t->fPrimStartTouple);
        out << Label("NextTouple =", 25) + pos(t->fNextTouple);
        out << Label("ConcurrentTouple =", 25) + pos(t->fConcurrentTouple);
        out << Label("RessourceTouple =", 25) + pos(t->fRessourceTouple);
        out << QString();
        out << Label("StartOffset =", 25) + QString::number(t->fStartOffSet);
        out << Label("PrimStartOffSet =", 25) + QString::number(t->fPrimStartOffSet);
        // Ignore flags print as 1 or 0 after the resource name; the Rule line's separator has one
        // space more than the others.
        const QString ignore = QStringLiteral("   Ignore =     ");
        out << Label("Teacher =", 18) + NameOf(t->fTeacher) + ignore + Flag(t->fIgnoreTeacher);
        out << Label("Clas =", 16) + NameOf(t->fClas) + ignore + Flag(t->GetIgnoreClas(t->fClas));
        out << Label("Room =", 16) + NameOf(t->fRoom) + ignore + Flag(t->fIgnoreRoom);
        out << Label("Subject =", 16) + NameOf(t->fSubject) + ignore + Flag(t->GetIgnoreSubject(t->fClas));
        out << Label("Rule =", 16) + NameOf(t->fRule) + QStringLiteral("   Ignore =      ") + Flag(t->fIgnoreRule);
        out << Label("Period =", 16) + NameOf(t->fPeriod);
        out << QStringLiteral("Standard rule = ") + NameOf(t->StandardRule);
        out << Label("Day =", 16) + QString::number(t->fDay);
        out << Label("Hour =", 16) + QString::number(t->fHour);
        out << Label("Unmovable =", 15) + Flag(t->fUnmovable);
        out << Label("AutoLock =", 15) + Flag(t->fAutoLock);
        out << Label("ModuleSize =", 15) + QString::number(t->GetModuleSize());
        out << Label("Enabled =", 15) + Flag(t->fEnabled);
        out << Separator;
    }
}

bool TGreloDump::SaveToFile(const QString& fileName) const
{
    QByteArray bytes;
    // StringToAnsi converts each line on its own, and every line is ended by CR LF, the last one
    // included.
    for (const QString& line : Lines) bytes += StringToAnsi(line) + "\r\n";
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target only at commit. A short write
    // skips the commit, so an existing file keeps its old content.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool DumpTextFile(const QString& fileName)
{
    // The dump goes next to the source with .txt appended to the full name, so a.grl gives
    // a.grl.txt.
    TGrelo grelo(fileName);
    if (!grelo.LoadFromFile(false)) return false;
    TGreloDump dump;
    dump.AddGrelo(grelo);
    return dump.SaveToFile(fileName + QStringLiteral(".txt"));
}
