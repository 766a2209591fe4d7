/*
 * Exchanges lessons with WinLD in both directions. The export numbers the couplings of the placed
 * lessons, turns teaching groups into shares per member class, and merges the lessons into one
 * line per class, teacher and subject with counts of whole and part-class lessons. It then writes
 * a placement file beside the distribution. The import turns each comma-separated line into
 * lesson-list lines under CsvExportHeader(true) and writes them to an intermediate file, which
 * ReadCsvLessons then reads. The import stops at the first invalid line.
 */
#include "interchange/winld_exchange.h"

#include "interchange/csv_export.h"
#include "interchange/separated_fields.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/windows_1252.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

QString NameOf(const TGreloObject* r) { return r && !r->StandardRessource ? r->ResName : QString(); }

// One lesson of the distribution: a placed lesson, or one member's share of a
// teaching group's lesson.
struct TWinLDLesson {
    const TClas* Clas;
    const TTeacher* Teacher;
    const TSubject* Subject;
    const TRoom* Room;
    // 0 when the lesson shares no binding offset with another lesson; otherwise a number from 1
    // up.
    int Coupling;
    bool PartClas;
};

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The prefix of every import error; the line number counts from 1, blank lines included.
QString InvalidLine(const QString& fileName, int lineNumber)
{
    return QStringLiteral("Invalid format: %1 -> line %2: ").arg(fileName).arg(lineNumber);
}

// A lesson count: empty counts as 0 when allowed; otherwise a whole number
// from 0 to the most a line may ask for.
bool ReadCount(const QString& field, bool emptyIsZero, int& count)
{
    // The field is trimmed, so " 3 " reads as 3, while "3.0" or "x" fail toInt. Field 5 is read
    // with emptyIsZero false, so it must be present; field 15 may be empty.
    const QString s = field.trimmed();
    if (s.isEmpty()) {
        count = 0;
        return emptyIsZero;
    }
    bool ok = false;
    count = s.toInt(&ok);
    // The upper limit caps how many lesson-list lines a single WinLD line can produce.
    return ok && count >= 0 && count <= WinLDMaxLessonsPerLine;
}

// The fields of a WinLD line, separated by ",". The export writes every
// field in double quotes as it stands, so a name holding a comma gives a line
// of more than 15 plain fields; such a line is read with every quoted field
// running to its closing quote when that gives exactly 15 fields. Every
// other line is split at each comma.
QList<QString> WinLDFields(const QString& line)
{
    QList<QString> plain;
    for (QStringView f : QStringView(line).split(QLatin1Char(','))) plain << UnquoteField(f);
    // Lines of up to 15 plain fields are taken as they split. A shorter line is allowed, and its
    // missing fields are read as empty by the caller.
    if (plain.size() <= 15) return plain;
    QList<QString> quoted;
    qsizetype from = 0;
    // The "<=" lets a trailing comma yield a final empty field, as it does in the plain split.
    while (from <= line.size()) {
        qsizetype to = -1;
        if (from < line.size() && line[from] == QLatin1Char('"')) {
            // A quoted field must close with a quote followed by a comma. For the last field, the
            // line must end in a quote, and at least two characters are needed so that a lone
            // quote does not count as both the opening and the closing one. For example, "7,A"
            // ends at the quote before the following comma and reads as 7,A.
            const qsizetype close = line.indexOf(QStringLiteral("\","), from + 1);
            if (close >= 0) to = close + 1;
            else if (line.size() - from >= 2 && line.endsWith(QLatin1Char('"'))) to = line.size();
        }
        // An unquoted field, or a quote without a closing one, runs to the next comma.
        if (to < 0) to = line.indexOf(QLatin1Char(','), from);
        if (to < 0) to = line.size();
        quoted << UnquoteField(QStringView(line).mid(from, to - from));
        from = to + 1;
    }
    // When the quote-aware reading does not give exactly 15 fields, the plain split is used.
    return quoted.size() == 15 ? quoted : plain;
}

} // namespace

// Each of the hundreds, tens and units digits becomes a letter counted from "A". For example, 12
// gives "ABC", and 1234 gives "MDE" (12, 3, 4). Uncoupled lessons (k of 0 or less) get an empty
// code.
QString WinLDCouplingCode(int k)
{
    if (k <= 0) return {};
    // Beyond 999 the first letter goes on past "J", so that codes stay unique.
    QString code;
    for (int digit : {k / 100, k / 10 % 10, k % 10}) code += QChar(char16_t(u'A' + digit));
    return code;
}

QStringList WinLDExportLines(const TKoData& data, const QString& schoolCode)
{
    // The placed lessons in lesson list order.
    std::vector<TTouple*> placed;
    // A lesson counts as placed when its day is above 0.
    for (TTouple* t : data.ToupleList)
        if (t->Day() > 0) placed.push_back(t);

    // Coupling numbers: the lessons of one binding at one offset, when there
    // are at least two of them, share a number.
    std::unordered_map<const TTouple*, int> coupling;
    int k = 1;
    // Numbers count up from 1 in the order of the first placed lesson of each set. Lessons that
    // already have a number are skipped, so each set is numbered once. A set of fewer than two
    // lessons leaves its lessons at 0.
    for (TTouple* t : placed) {
        if (coupling.count(t)) continue;
        std::vector<TTouple*> same;
        TKoData::CollectBindingTouples(t, true, same);
        if (same.size() < 2) continue;
        for (TTouple* x : same) coupling[x] = k;
        ++k;
    }
    auto couplingOf = [&](const TTouple* t) {
        const auto it = coupling.find(t);
        return it == coupling.end() ? 0 : it->second;
    };

    // Teaching groups are taken apart: one lesson per member, added at the
    // end (a member that is a group itself is taken apart in turn).
    std::vector<TWinLDLesson> lessons;
    std::vector<TWinLDLesson> shares;
    for (const TTouple* t : placed) {
        const TWinLDLesson l{t->Clas(), t->Teacher(), t->Subject(), t->Room(), couplingOf(t), t->fIsPartClas};
        // The null check keeps a lesson without a class among the direct lessons.
        if (l.Clas && l.Clas->GetIsHold()) shares.push_back(l);
        else lessons.push_back(l);
    }
    // The loop goes by index because push_back on shares may reallocate the vector. For the same
    // reason, group is copied by value rather than held as a reference.
    for (size_t i = 0; i < shares.size(); ++i) {
        const TWinLDLesson group = shares[i];
        for (const TClas* m : group.Clas->fHoldMedlemmer) {
            TWinLDLesson l = group;
            l.Clas = m;
            // A member share keeps the group lesson's teacher, subject, room, coupling and
            // part-class flag. A member that is a group itself is pushed back onto shares and
            // expanded when the loop reaches it.
            if (m->GetIsHold()) shares.push_back(l);
            else lessons.push_back(l);
        }
    }

    // One line per class, teacher and subject, taken from the end: the last
    // lesson not yet written, then every other lesson of its key from the end
    // to the start.
    using TKey = std::array<const void*, 3>;
    struct TKeyHash {
        size_t operator()(const TKey& k) const
        {
            return std::hash<const void*>()(k[0]) ^ (std::hash<const void*>()(k[1]) * 31) ^
                   (std::hash<const void*>()(k[2]) * 131);
        }
    };
    std::unordered_map<TKey, std::vector<size_t>, TKeyHash> byKey;
    auto keyOf = [](const TWinLDLesson& l) { return TKey{l.Clas, l.Teacher, l.Subject}; };
    // Each key's indices are stored in ascending order, so walking them from the end visits the
    // latest lesson first.
    for (size_t i = 0; i < lessons.size(); ++i) byKey[keyOf(lessons[i])].push_back(i);

    QStringList lines;
    int lineNumber = 0;
    // Walking from the end, the first lesson met for a key is its last one. The key is erased once
    // its line is written, so earlier lessons of the same key are skipped. Lines are numbered in
    // writing order.
    for (size_t i = lessons.size(); i-- > 0;) {
        const auto found = byKey.find(keyOf(lessons[i]));
        if (found == byKey.end()) continue; // written with a later lesson
        const std::vector<size_t>& same = found->second;
        const TWinLDLesson& last = lessons[i];
        int code = 0, whole = 0, part = 0;
        // The code is the coupling of the latest coupled lesson of the key. For example, couplings
        // 0, 4 and 0, with one part-class lesson among them, give code 4, whole 2 and part 1.
        for (size_t j = same.size(); j-- > 0;) {
            const TWinLDLesson& l = lessons[same[j]];
            if (code == 0) code = l.Coupling;
            ++(l.PartClas ? part : whole);
        }
        // The fields are: 1 line number, 2 class, 3 subject, 4 teacher, 5 whole-class count, 6
        // coupling code, 7 room (of the last lesson only), 10 school code, 15 part-class count
        // (empty when there is none). The other fields are empty.
        const QString fields[15] = {
            QString::number(++lineNumber),
            NameOf(last.Clas),
            NameOf(last.Subject),
            NameOf(last.Teacher),
            QString::number(whole),
            WinLDCouplingCode(code),
            NameOf(last.Room),
            QString(),
            QString(),
            schoolCode,
            QString(),
            QString(),
            QString(),
            QString(),
            part > 0 ? QString::number(part) : QString(),
        };
        QStringList quoted;
        for (const QString& f : fields) quoted << Quoted(f);
        lines << quoted.join(QLatin1Char(','));
        byKey.erase(found);
    }
    return lines;
}

bool ExportWinLD(const TKoData& data, const QString& fileName, const QString& schoolCode,
                 const QString& placementFolder, TInteraction& ui, QString* placementWritten)
{
    QString error;
    // The distribution file is written first; if it fails, the placement file is not attempted.
    if (!WriteCsvFile(fileName, WinLDExportLines(data, schoolCode), &error)) {
        ui.ShowMessage(GetUIText(WinLDUITexts::WriteFailed, QDir::toNativeSeparators(fileName)) +
                       QLatin1Char('\n') + error);
        return false;
    }
    TCsvExportOptions options;
    options.DayText = false;
    options.PartClas = true;
    QString written;
    const bool placed = ExportCsvFile(data, QDir(placementFolder).filePath(WinLDTexts::PlacementFile), options,
                                      &written, &error);
    // Set even on failure, so the message below names the file that could not be written.
    if (placementWritten) *placementWritten = written;
    if (!placed) {
        ui.ShowMessage(GetUIText(WinLDUITexts::WriteFailed, QDir::toNativeSeparators(written)) + QLatin1Char('\n') +
                       error);
        return false;
    }
    // Both files named, so that the placements are found beside the
    // distribution.
    TextParams[0] = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    TextParams[1] = QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath());
    ui.Inform(WinLDUITexts::CaptionDone, WinLDUITexts::Done);
    return true;
}

bool WinLDToCsvLines(const QStringList& winldLines, const QString& fileName, QStringList& csvLines,
                     const TCsvReport& report)
{
    QStringList out;
    // The lines built below have twelve fields in the order of TCsvColumn.
    out << CsvExportHeader(true);
    bool anyLine = false;
    for (int i = 0; i < winldLines.size(); ++i) {
        // Blank lines are skipped but still counted in the line numbers.
        const QString line = winldLines[i].trimmed();
        const int number = i + 1;
        if (line.isEmpty()) continue;
        anyLine = true;
        for (QChar c : line)
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
                report.ReportError(InvalidLine(fileName, number) +
                                   QStringLiteral("control character 0x%1; this is not a WinLD file")
                                       .arg(c.unicode(), 2, 16, QLatin1Char('0')));
                return false;
            }
        int whole = 0, part = 0;
        const QList<QString> fields = WinLDFields(line);
        // Fields are counted from 1; a field past the end of the line is empty.
        const auto field = [&fields](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
        const QString f5 = field(5);
        if (!ReadCount(f5, false, whole)) {
            report.ReportError(InvalidLine(fileName, number) +
                               QStringLiteral("field 5 (\"%1\") is not a number of lessons from 0 to %2")
                                   .arg(f5)
                                   .arg(WinLDMaxLessonsPerLine));
            return false;
        }
        const QString f15 = field(15);
        if (!ReadCount(f15, true, part)) {
            report.ReportError(InvalidLine(fileName, number) +
                               QStringLiteral("field 15 (\"%1\") is not a number of lessons from 0 to %2")
                                   .arg(f15)
                                   .arg(WinLDMaxLessonsPerLine));
            return false;
        }
        // $ID, teacher, class, subject and room, as the lesson list orders them.
        QStringList values;
        // Fields 1, 4, 2, 3 and 7 give id, teacher, class, subject and room. A ";" or a quote at
        // the edge of a value is refused, because the lesson-list reader would split it at the ";"
        // or drop the quote.
        for (int n : {1, 4, 2, 3, 7}) {
            const QString v = field(n);
            if (v.contains(QLatin1Char(';')) || v.startsWith(QLatin1Char('"')) || v.endsWith(QLatin1Char('"'))) {
                report.ReportError(InvalidLine(fileName, number) +
                                   QStringLiteral("field %1 (\"%2\") holds \";\" or a double quote at its edge, "
                                                  "which a lesson list cannot carry")
                                       .arg(n)
                                       .arg(v));
                return false;
            }
            values << v;
        }
        // The period is left empty and day and lesson are set to 0, so the lessons come in
        // unplaced. For example, "3;;AB;7A;MA;R1;0;0;" is followed by ";;;" for a whole-class
        // lesson and by "*;;;" for a part-class lesson, which puts "*" in the part-class field.
        const QString common = values[0] + QStringLiteral(";;") + values[1] + QLatin1Char(';') + values[2] +
                               QLatin1Char(';') + values[3] + QLatin1Char(';') + values[4] +
                               QStringLiteral(";0;0;");
        // A line with both counts at 0 adds no lesson-list lines, but it still counts as a line
        // for the empty-file check.
        for (int n = 0; n < whole; ++n) out << common + QStringLiteral(";;;");
        for (int n = 0; n < part; ++n) out << common + QStringLiteral("*;;;");
    }
    // A file that holds only blank lines is refused as empty.
    if (!anyLine) {
        report.ReportError(QStringLiteral("Invalid format: File is empty: ") + fileName);
        return false;
    }
    // csvLines is changed only when the whole file has converted.
    csvLines = out;
    return true;
}

bool ConvertWinLDFile(const QString& winldFile, const QString& csvFile, const TCsvReport& report)
{
    report.ReportStatus(WinLDTexts::Loading + winldFile);
    QFile f(winldFile);
    if (!f.open(QIODevice::ReadOnly)) {
        report.ReportError(QStringLiteral("Could not open file ") + winldFile);
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        report.ReportError(QStringLiteral("Could not read file ") + winldFile + QStringLiteral(": ") +
                           f.errorString());
        return false;
    }
    QString text = Windows1252ToString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList csvLines;
    // A final empty line left after the split is skipped as blank by WinLDToCsvLines.
    if (!WinLDToCsvLines(text.split(QLatin1Char('\n')), winldFile, csvLines, report)) return false;
    QString error;
    if (!WriteCsvFile(csvFile, csvLines, &error)) {
        report.ReportError(QStringLiteral("Could not write file ") + csvFile + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

bool ReadWinLDLessons(const QString& winldFile, const QString& intermediateFile, TCsvLessonList& list,
                      const TCsvReport& report)
{
    if (!ConvertWinLDFile(winldFile, intermediateFile, report)) return false;
    return ReadCsvLessons(intermediateFile, list, report);
}

bool ReadWinLDLessons(const QString& winldFile, TCsvLessonList& list, const TCsvReport& report)
{
    // QTemporaryDir removes the folder and the intermediate file when it goes out of scope, which
    // happens only after ReadCsvLessons has returned.
    const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("grelo-winld-XXXXXX")));
    if (!folder.isValid()) {
        report.ReportError(QStringLiteral("Could not make a folder in ") + QDir::toNativeSeparators(QDir::tempPath()) +
                           QStringLiteral(": ") + folder.errorString());
        return false;
    }
    return ReadWinLDLessons(winldFile, folder.filePath(WinLDTexts::IntermediateFile), list, report);
}

// Counts the lessons whose Tag is above 0.
int WinLDTagCount(const TKoData& data)
{
    int n = 0;
    for (const TTouple* t : data.ToupleList)
        if (t->Tag > 0) ++n;
    return n;
}
