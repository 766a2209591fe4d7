/*
 * Turns a timetable's placed lessons into lesson-list lines, writes lesson lists to disk, and
 * fills the unplaced lines of a list from a timetable. CsvExportLines builds the header and the
 * data lines. ExportCsvFile gives the target the ".csv" extension and passes the lines to
 * WriteCsvFile. WriteCsvFile encodes them as Windows-1252 with CR LF and commits them through
 * QSaveFile. MatchCsvLessons first links the list's names to timetable resources with
 * LinkCsvRessources, then hands placed lessons to lines in two passes. WriteCsvLessonList writes a
 * list read earlier back through the same writer.
 */
#include "interchange/csv_export.h"

#include "persistence/windows_1252.h"
#include "model/kodata.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <array>
#include <map>

namespace {

// Gives an empty name both for a missing resource and for the timetable's placeholder object, so
// an unset field is written empty instead of with the placeholder's name.
QString NameOf(const TGreloObject* r, const TGreloObject* none) { return r && r != none ? r->ResName : QString(); }

// "" and "x" give 0, and "3" gives 3. An empty or non-numeric day or lesson therefore counts the
// same as 0.
int NumberOrZero(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QString CsvExportHeader(bool partClas)
{
    QStringList names;
    // The column order comes from this list, not from the enum. Without partClas the part-class
    // name is dropped, leaving nine names.
    for (TCsvColumn c : {ccID, ccPeriod, ccTeacher, ccClas, ccSubject, ccRoom, ccDay, ccLesson, ccPartClas, ccMembers})
        if (c != ccPartClas || partClas) names << CsvColumnName(c);
    return QLatin1Char('[') + names.join(QLatin1Char(';')) + QLatin1Char(']');
}

QString CsvDayText(const QStringList& dayNames, int day)
{
    // The pattern is anchored at the end, so only a name that ends in a ten-character date counts.
    static const QRegularExpression dated(QStringLiteral("\\d\\d-\\d\\d-\\d{4}$"));
    if (dayNames.isEmpty() || day < 1) return QString::number(day);
    // Day numbers beyond the names wrap around: with 5 names, day 7 takes index (7-1)%5 = 1, the
    // second name.
    const QString& name = dayNames[(day - 1) % dayNames.size()];
    return dated.match(name).hasMatch() ? name.right(10) : QString::number(day);
}

QStringList CsvExportLines(const TKoData& data, const TCsvExportOptions& options)
{
    QStringList lines;
    lines << CsvExportHeader(options.PartClas);
    const TToupleList& touples = data.ToupleList;
    // The ID is the lesson's index in the whole ToupleList, skipped lessons included, so exported
    // IDs can have gaps.
    for (int i = 0; i < touples.Count(); ++i) {
        const TTouple* t = touples[i];
        if (!t->Scheduled() || !t->Enabled()) continue;
        QStringList members;
        // Members are listed only for a real class, joined with commas.
        if (t->Clas() && t->Clas() != data.NoClas)
            for (const TClas* m : t->Clas()->fHoldMedlemmer) members << m->ResName;
        // The values appear in the same order as the column list in CsvExportHeader.
        const QString fields[] = {
            QString::number(i),
            NameOf(t->Period(), data.NoPeriod),
            NameOf(t->Teacher(), data.NoTeacher),
            NameOf(t->Clas(), data.NoClas),
            NameOf(t->Subject(), data.NoSubject),
            NameOf(t->Room(), data.NoRoom),
            options.DayText ? CsvDayText(options.DayNames, t->Day()) : QString::number(t->Day()),
            QString::number(t->Hour()),
            options.PartClas && t->fIsPartClas ? QStringLiteral("*") : QString(),
            members.join(QLatin1Char(',')),
        };
        QString line;
        // Every field is followed by ";", the last one included, so each data line ends with a
        // separator.
        for (const QString& f : fields) line += f + QLatin1Char(';');
        lines << line;
    }
    return lines;
}

QString CsvExportFileName(const QString& fileName)
{
    // The extension is looked for only in the file-name part, so a dot in a directory is not
    // taken. For "dir.v2/plan.grl", base is "plan.grl" with its dot at 4; 8-4 = 4 characters are
    // cut, giving "dir.v2/plan.csv".
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return fileName + QStringLiteral(".csv");
    return fileName.left(fileName.size() - (base.size() - dot)) + QStringLiteral(".csv");
}

bool WriteCsvFile(const QString& fileName, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    // Each line, including the last, ends with CR LF.
    for (const QString& line : lines) {
        bytes += StringToWindows1252(line);
        bytes += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile f(fileName);
    // A short write counts as a failure as well as a failed open or commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        // Discards the unfinished temporary file so that any existing target stays as it was.
        f.cancelWriting();
        return false;
    }
    return true;
}

bool ExportCsvFile(const TKoData& data, const QString& fileName, const TCsvExportOptions& options, QString* writtenName,
                   QString* error)
{
    const QString name = CsvExportFileName(fileName);
    // writtenName is set before writing, so it names the target even when writing fails.
    if (writtenName) *writtenName = name;
    return WriteCsvFile(name, CsvExportLines(data, options), error);
}

int MatchCsvLessons(TKoData& data, TCsvLessonList& list)
{
    LinkCsvRessources(data, list);
    // Only Scheduled is checked here; unlike the export, disabled placed lessons are matched too.
    std::vector<TTouple*> placed;
    for (TTouple* t : data.ToupleList)
        if (t->Scheduled()) placed.push_back(t);
    // This flag is shared by both passes, so a lesson taken in the room pass is not offered again
    // in the second pass.
    std::vector<bool> taken(placed.size(), false);

    // A name with no link keys on the timetable's placeholder object for that kind.
    auto resolve = [&](TRessourceType kind, TCsvColumn column, const TCsvLine& line, TGreloObject* none) {
        TGreloObject* r = list.Linked(kind, list.Value(line, column));
        return r ? r : none;
    };
    int filled = 0;
    // The first pass keys on the room as well; the second puts nullptr in the room slot on both
    // sides, so any room matches.
    for (const bool withRoom : {true, false}) {
        using TKey = std::array<const TGreloObject*, 5>;
        // Keys compare resource pointers, not names.
        auto keyOf = [&](const TTouple* t) -> TKey {
            return {t->Clas(), t->Teacher(), t->Subject(), t->Period(), withRoom ? t->Room() : nullptr};
        };
        // The untaken placed lessons of each key, in lesson list order.
        std::map<TKey, std::vector<size_t>> candidates;
        for (size_t i = 0; i < placed.size(); ++i)
            if (!taken[i]) candidates[keyOf(placed[i])].push_back(i);
        // Counts, per key, how many candidates this pass has already handed out.
        std::map<TKey, size_t> next;
        for (TCsvLine& line : list.Lines) {
            // Lines that already have a day or a lesson are left alone.
            if (NumberOrZero(list.Value(line, ccDay)) != 0 || NumberOrZero(list.Value(line, ccLesson)) != 0) continue;
            const TKey key = {
                resolve(rtClas, ccClas, line, data.NoClas), resolve(rtTeacher, ccTeacher, line, data.NoTeacher),
                resolve(rtSubject, ccSubject, line, data.NoSubject), resolve(rtPeriod, ccPeriod, line, data.NoPeriod),
                withRoom ? resolve(rtRoom, ccRoom, line, data.NoRoom) : nullptr};
            const auto bucket = candidates.find(key);
            if (bucket == candidates.end()) continue;
            // With two lines of one key and three candidates, the first line gets candidate 0 and
            // the second candidate 1, leaving next[key] at 2.
            size_t& at = next[key];
            // When there are more lines than lessons, the rest stay unfilled and are tried again
            // in the room-free pass.
            if (at >= bucket->second.size()) continue;
            const size_t i = bucket->second[at++];
            taken[i] = true;
            list.SetValue(line, ccDay, QString::number(placed[i]->Day()));
            list.SetValue(line, ccLesson, QString::number(placed[i]->Hour()));
            ++filled;
        }
    }
    return filled;
}

bool WriteCsvLessonList(const QString& fileName, const TCsvLessonList& list, const TCsvReport& report)
{
    report.ReportStatus(QStringLiteral("Writing to file: ") + fileName);
    QStringList lines;
    // One extra slot is reserved for the header.
    lines.reserve(static_cast<qsizetype>(list.Lines.size()) + 1);
    // The header is written as it was read, not rebuilt from the column map.
    lines << list.Header;
    for (const TCsvLine& line : list.Lines) lines << line.Text();
    QString error;
    if (!WriteCsvFile(fileName, lines, &error)) {
        report.ReportError(QStringLiteral("Could not write file ") + fileName + QStringLiteral(": ") + error);
        return false;
    }
    report.ReportStatus(QStringLiteral("File written."));
    return true;
}
