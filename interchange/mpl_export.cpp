/*
 * Checks the timetable's names and, when none is too long, writes it as MPL record lines under the
 * file name with ".mpl". ExportMplFile calls MplLongNames first because MplPad5 pads but never
 * cuts, so a name over five characters would shift every later column of its record.
 * MplExportLines writes the header records from the file header, then one record per real
 * resource, then the lessons grouped under their binding's start lesson. Each start and offset
 * gives one "U0" block. A teaching group is expanded into its member classes by AddClasses, and
 * its "PL" record is repeated once per class so that it matches the "U1" records.
 */
#include "interchange/mpl_export.h"

#include "interchange/csv_export.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "persistence/file_header.h"

#include <QFileInfo>
#include <map>
#include <vector>

namespace {

// A name as the file holds it: empty for the no-resource entry.
QString NameOf(const TGreloObject* r) { return r && !r->StandardRessource ? r->ResName : QString(); }

// Pads 0 to 9 with a leading zero, so 5 gives "05" and 12 gives "12"; a negative number is written
// as QString::number gives it.
QString TwoDigits(int n) { return n < 10 && n >= 0 ? QLatin1Char('0') + QString::number(n) : QString::number(n); }

// The real resources of a list: without the no-resource entry.
template <class T, class F>
void ForEachReal(const TResList<T>& list, F&& f)
{
    for (T* r : list)
        if (!r->StandardRessource) f(r);
}

// The classes a class stands for: itself, or the members of a teaching group
// (a member that is a group itself stands for its own members, so that every
// class named in a lesson is one of the "K0" records).
void AddClasses(const TClas* c, std::vector<const TClas*>& out)
{
    // A null class is kept and later becomes an empty name through NameOf. Groups are expanded
    // recursively: for a group G of A and B, where B is a group of C and D, the result is A, C, D.
    if (!c || !c->GetIsHold()) out.push_back(c);
    else
        for (const TClas* m : c->fHoldMedlemmer) AddClasses(m, out);
}

// Called twice per lesson, once for "U1" and once for "PL", so both loops see the same list of
// classes in the same order.
std::vector<const TClas*> ClassesOf(const TTouple* t)
{
    std::vector<const TClas*> out;
    AddClasses(t->Clas(), out);
    return out;
}

} // namespace

// The ClasList pass also covers teaching groups. They are never written as "K0" records, but their
// names are still checked. The length is QString::size, so it is counted in UTF-16 units.
QStringList MplLongNames(const TKoData& data)
{
    QStringList names;
    auto collect = [&](const auto& list) {
        ForEachReal(list, [&](const TGreloObject* r) {
            if (r->ResName.size() > 5) names << r->ResName;
        });
    };
    collect(data.TeacherList);
    collect(data.ClasList);
    collect(data.SubjectList);
    collect(data.RoomList);
    return names;
}

QString MplLongNamesMessage(const QStringList& names)
{
    // The list of names is set off from the fixed texts by the separator "\n\n\r" on each side.
    return MplTexts::LongNames + QStringLiteral("\n\n\r") + names.join(QStringLiteral(", ")) +
           QStringLiteral("\n\n\r") + MplTexts::PleaseCorrect;
}

// Since truncate is false, "7A" becomes "7A   ", while "ABCDEF" stays six characters long.
QString MplPad5(const QString& name) { return name.leftJustified(5, QLatin1Char(' '), false); }

QStringList MplExportLines(const TKoData& data, const TFileHeader& header)
{
    QStringList lines;
    lines << QStringLiteral("A0");
    // The owner name is cut to TFileHeader::OwnerNameWidth characters.
    lines << QStringLiteral("A1") + header.OwnerName().left(TFileHeader::OwnerNameWidth);
    // For example, 5 days of 8 lessons gives "B30508".
    lines << QStringLiteral("B3") + TwoDigits(header.Days()) + TwoDigits(header.Hours());
    ForEachReal(data.SubjectList, [&](const TSubject* s) { lines << QStringLiteral("F0") + s->ResName; });
    ForEachReal(data.RoomList, [&](const TRoom* r) { lines << QStringLiteral("R0") + r->ResName; });
    ForEachReal(data.TeacherList, [&](const TTeacher* t) {
        QString line = QStringLiteral("L0") + t->ResName;
        // The padding to 7 counts the "L0" prefix, so the quoted comment starts in column 8.
        // "L0ab" becomes "L0ab   " followed by the comment in quotes. A five-letter name fills the
        // 7 characters by itself.
        if (!t->ResComment.isEmpty())
            line = line.leftJustified(7, QLatin1Char(' ')) + QLatin1Char('"') + t->ResComment + QLatin1Char('"');
        lines << line;
    });
    ForEachReal(data.ClasList, [&](const TClas* c) {
        // Teaching groups get no record of their own; the lessons name their member classes
        // instead.
        if (!c->GetIsHold()) lines << QStringLiteral("K0") + c->ResName;
    });

    // The lessons of each binding, in lesson list order.
    std::map<const TTouple*, std::vector<const TTouple*>> ofStart;
    // Every lesson that has a start lesson is listed under that start, in ToupleList order. Each
    // offset's loop below filters this list.
    for (const TTouple* t : data.ToupleList)
        if (t->StartTouple()) ofStart[t->StartTouple()].push_back(t);
    // operator[] leaves an empty list for a start that no lesson names. Such a start still writes
    // one bare "U0" per offset.
    for (const TTouple* start : data.ToupleList) {
        if (!start->IsStart()) continue;
        const std::vector<const TTouple*>& binding = ofStart[start];
        for (int offset = 0; offset < start->GetModuleSize(); ++offset) {
            // Written for every offset of the module, even an offset that has no lessons.
            lines << QStringLiteral("U0");
            for (const TTouple* t : binding) {
                if (t->StartOffSet() != offset) continue;
                // One "U1" record per class: three spaces, then class, teacher and subject, each
                // padded to five characters.
                for (const TClas* c : ClassesOf(t))
                    lines << QStringLiteral("U1   ") + MplPad5(NameOf(c)) + MplPad5(NameOf(t->Teacher())) +
                                 MplPad5(NameOf(t->Subject()));
            }
            for (const TTouple* t : binding) {
                if (t->StartOffSet() != offset) continue;
                // The day is written as it is, the hour as two digits and the room padded. Day 2,
                // hour 3, room "R12" gives "PL203R12  ".
                const QString pl = QStringLiteral("PL") + QString::number(t->Day()) + TwoDigits(t->Hour()) +
                                   MplPad5(NameOf(t->Room()));
                const size_t classes = ClassesOf(t).size();
                // Repeated once per class, so that the number of "PL" records at an offset equals
                // the number of "U1" records.
                for (size_t i = 0; i < classes; ++i) lines << pl;
            }
        }
    }
    lines << QStringLiteral("U0") << QStringLiteral("U0") << QStringLiteral("Dateiende");
    return lines;
}

QString MplFileName(const QString& fileName)
{
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return fileName + QStringLiteral(".mpl");
    // The extension is looked for in the base name only, so a dot in a folder name is ignored.
    // "/x/plan.txt" becomes "/x/plan.mpl", and "/a.b/plan" becomes "/a.b/plan.mpl".
    return fileName.left(fileName.size() - (base.size() - dot)) + QStringLiteral(".mpl");
}

bool ExportMplFile(const TKoData& data, const TFileHeader& header, const QString& fileName, TInteraction& ui,
                   QString* writtenName)
{
    const QStringList tooLong = MplLongNames(data);
    // The refusal comes before any file is touched.
    if (!tooLong.isEmpty()) {
        ui.ShowMessage(MplLongNamesMessage(tooLong));
        return false;
    }
    const QString name = MplFileName(fileName);
    // Set before writing, so the caller has the name even when the write fails.
    if (writtenName) *writtenName = name;
    if (!WriteCsvFile(name, MplExportLines(data, header))) {
        ui.ShowMessage(MplTexts::CannotCreate + name);
        return false;
    }
    return true;
}
