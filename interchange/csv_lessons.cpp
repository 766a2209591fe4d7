/*
 * Reads lesson-list files: bytes into lines, lines into a header, sorted data lines and the
 * resource names. ReadCsvLessons opens a file or device and splits the bytes into Windows-1252
 * lines under a length cap. ParseCsvLessons then trims the lines, finds the header and maps
 * columns to field numbers. It also splits and notes quoted fields, normalises member lists, sorts
 * the lines stably, collects names and rejects conflicting class definitions. TCsvLine keeps its
 * fields raw with quotes; Field strips them and SetField keeps them. TCsvLessonList also maps
 * names to timetable objects via Link and Linked. CsvModuleSizes splits a lesson count into
 * blocks.
 */
#include "interchange/csv_lessons.h"

#include "interchange/separated_fields.h"
#include "persistence/windows_1252.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

// CsvColumnName indexes this array by enum value, so its order must follow TCsvColumn.
const std::array<QString, CsvColumnCount> ColumnNames = {
    QStringLiteral("$ID"),
    QStringLiteral("PERIODEBETEGNELSE"),
    QStringLiteral("LÆRERBETEGNELSE"),
    QStringLiteral("KLASSEBETEGNELSE"),
    QStringLiteral("FAGBETEGNELSE"),
    QStringLiteral("LOKALEBETEGNELSE"),
    QStringLiteral("$DAG"),
    QStringLiteral("$LEKTION"),
    QStringLiteral("ERDELETIME"),
    QStringLiteral("KLASSER"),
    QStringLiteral("LÆRERNAVN"),
    QStringLiteral("RINGETIDSBETEGNELSE"),
};

// Leading and trailing spaces and control characters removed.
QString TrimLine(const QString& s)
{
    // The limit 0x20 covers the space and every control character, tab included; characters above
    // it, such as a non-breaking space, stay.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= 0x20) ++from;
    while (to > from && s[to - 1].unicode() <= 0x20) --to;
    return s.mid(from, to - from);
}

// Compares UTF-16 code units, independent of locale: "Z" sorts before "a".
bool OrdinalLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

QString LinePrefix(const QString& fileName, int lineNumber)
{
    return QStringLiteral("Invalid format: %1 -> line %2: ").arg(fileName).arg(lineNumber);
}

QString NotePrefix(const QString& fileName, int lineNumber)
{
    return QStringLiteral("%1 -> line %2: ").arg(fileName).arg(lineNumber);
}

bool Opens(const QString& f) { return f.startsWith(QLatin1Char('"')); }
// Requires a length above 1, so a lone quote counts as opening but not as closing.
bool Closes(const QString& f) { return f.size() > 1 && f.endsWith(QLatin1Char('"')); }

// Where a quoted value that begins at `from` ends, read as a spreadsheet
// writes it: at a quote followed by ";" or the end of the line, a doubled
// quote inside standing for one. -1 when nothing closes it, or when a single
// quote stands inside (no spreadsheet wrote that).
qsizetype ClosingQuote(const QString& text, qsizetype from)
{
    const qsizetype n = text.size();
    for (qsizetype j = from + 1; j < n; ++j) {
        if (text[j] != QLatin1Char('"')) continue;
        // A doubled quote is skipped as a pair and does not close the value.
        if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
            ++j;
            continue;
        }
        // A quote followed by anything other than ";" or the line's end gives -1.
        return j + 1 == n || text[j + 1] == QLatin1Char(';') ? j : -1;
    }
    return -1;
}

// The fields of a data line, split at ";". A spreadsheet quotes a value that
// holds the separator: a field that opens with a quote runs on to the quote
// that closes it as a spreadsheet writes it, and is one value. A quote at
// one end of a field that nothing closes is a stray one, left out of the
// value. Every such field is noted.
QStringList DataFields(const QString& text, const QString& fileName, int lineNumber, QStringList& notes)
{
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (true) {
        qsizetype semi = text.indexOf(QLatin1Char(';'), pos);
        if (semi < 0) semi = n;
        const QString f = text.mid(pos, semi - pos);
        const int field = static_cast<int>(fields.size()) + 1;
        if (Opens(f)) {
            // For `"a;b";c`, pos 0, semi 2 and close 4: since 4 >= 2, `"a;b"` becomes one field
            // with its quotes and reading resumes at 6.
            const qsizetype close = ClosingQuote(text, pos);
            // A value that closes just before its own ";" (close = semi-1) is an ordinary quoted
            // field and takes the path below.
            if (close >= semi) {
                fields << text.mid(pos, close - pos + 1);
                notes << NotePrefix(fileName, lineNumber) +
                             QStringLiteral("field %1 is one quoted value that holds ';'").arg(field);
                // A closing quote at the line's end ends the fields.
                if (close + 1 >= n) break;
                pos = close + 2;
                continue;
            }
        }
        if (Opens(f) != Closes(f))
            notes << NotePrefix(fileName, lineNumber) +
                         QStringLiteral("field %1 has a double quote at one end only; it is left out").arg(field);
        // The field is stored as it stands; TCsvLine::Field passes it through UnquoteField when it
        // is read.
        fields << f;
        if (semi >= n) break;
        pos = semi + 1;
    }
    return fields;
}

// A line as it reads with every field's quotes left out: a header whose
// column names a spreadsheet has quoted reads as one that is not quoted.
QString Unquoted(const QString& text)
{
    // Splits at every ";", ignoring quotes; the result is used only to recognise header and
    // comment lines.
    QStringList fields = text.split(QLatin1Char(';'));
    for (QString& f : fields) f = UnquoteField(f);
    return fields.join(QLatin1Char(';'));
}

bool AllFieldsEmpty(const TCsvLine& line)
{
    for (int n = 1; n <= line.FieldCount(); ++n)
        if (!line.Field(n).trimmed().isEmpty()) return false;
    return true;
}

// Sorted, without duplicates, without empty names.
QStringList SortedUnique(const QSet<QString>& names)
{
    QStringList out;
    out.reserve(names.size());
    // Empty names are dropped here because lines with empty cells add "" to the sets.
    for (const QString& n : names)
        if (!n.isEmpty()) out << n;
    std::sort(out.begin(), out.end(), OrdinalLess);
    return out;
}

QStringList MemberList(const QString& field)
{
    // "b,a,,b" becomes ["a","b"].
    QStringList parts = field.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::sort(parts.begin(), parts.end(), OrdinalLess);
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    return parts;
}

} // namespace

QString CsvColumnName(TCsvColumn column) { return ColumnNames[column]; }

// With the array's order, the required columns are the seven from PERIODEBETEGNELSE through
// $LEKTION.
bool CsvColumnRequired(TCsvColumn column) { return column >= ccPeriod && column <= ccLesson; }

// A match must end in ";" or "]" and be preceded by "[" or ";", so a name inside a longer one is
// not taken. In "[$ID;PERIODEBETEGNELSE;$DAG]", "$DAG" has two ";" before it and gives 3. An
// absent name gives 0.
int CsvColumnNumber(const QString& header, const QString& name)
{
    for (const QChar end : {QLatin1Char(';'), QLatin1Char(']')}) {
        const QString key = name + end;
        qsizetype at = header.indexOf(key);
        while (at >= 0) {
            const bool starts = at > 0 && (header[at - 1] == QLatin1Char('[') || header[at - 1] == QLatin1Char(';'));
            if (starts) return static_cast<int>(header.left(at).count(QLatin1Char(';'))) + 1;
            at = header.indexOf(key, at + 1);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// TCsvLine

TCsvLine::TCsvLine(const QString& text, int lineNumber) : fRaw(text.split(QLatin1Char(';'))), fLineNumber(lineNumber) {}

// Field numbers are 1-based; out of range gives an empty value, so missing trailing fields read as
// empty.
QString TCsvLine::Field(int n) const
{
    if (n < 1 || n > fRaw.size()) return {};
    return UnquoteField(fRaw[n - 1]);
}

void TCsvLine::SetField(int n, const QString& value)
{
    // The line is padded with empty fields up to n.
    if (n < 1) return;
    while (fRaw.size() < n) fRaw << QString();
    QString& f = fRaw[n - 1];
    // The field's existing quotes are kept around the new value: raw `"3"` set to 5 becomes `"5"`.
    // A lone `"` becomes `"5`, since it opens but does not close. The value itself is not escaped.
    const bool opens = f.startsWith(QLatin1Char('"'));
    const bool closes = f.size() > (opens ? 1 : 0) && f.endsWith(QLatin1Char('"'));
    f = (opens ? QStringLiteral("\"") : QString()) + value + (closes ? QStringLiteral("\"") : QString());
}

// ---------------------------------------------------------------------------
// TCsvLessonList

QString TCsvLessonList::Value(const TCsvLine& line, TCsvColumn c) const
{
    // A column number of 0 means the column is absent, and its value reads as empty.
    return Columns[c] > 0 ? line.Field(Columns[c]) : QString();
}

void TCsvLessonList::SetValue(TCsvLine& line, TCsvColumn c, const QString& value) const
{
    if (Columns[c] > 0) line.SetField(Columns[c], value);
}

bool TCsvLessonList::SameKey(const TCsvLine& a, const TCsvLine& b) const
{
    // These are the same columns that ParseCsvLessons sorts by.
    for (TCsvColumn c : {ccClas, ccRoom, ccTeacher, ccSubject, ccPeriod, ccPartClas})
        if (Value(a, c) != Value(b, c)) return false;
    return true;
}

TGreloObject* TCsvLessonList::Linked(TRessourceType kind, const QString& name) const
{
    // Only kinds 0 through rtPeriod have a map; other kinds, like unknown names, give nullptr.
    if (kind < 0 || kind > rtPeriod) return nullptr;
    return fLinks[kind].value(name, nullptr);
}

void TCsvLessonList::Link(TRessourceType kind, const QString& name, TGreloObject* object)
{
    if (kind >= 0 && kind <= rtPeriod) fLinks[kind].insert(name, object);
}

void TCsvLessonList::ClearLinks()
{
    for (auto& l : fLinks) l.clear();
}

// Resets every member by assigning a freshly built list.
void TCsvLessonList::Clear() { *this = TCsvLessonList(); }

void TCsvReport::ReportError(const QString& message) const
{
    // A missing callback is skipped, so a report without an Error handler stays silent.
    if (Error) Error(QStringLiteral("Fejl: ") + message);
}

void TCsvReport::ReportStatus(const QString& message) const
{
    if (Status) Status(message);
}

void TCsvReport::ReportNote(const QString& message) const
{
    if (Note) Note(message);
}

// ---------------------------------------------------------------------------
// Reading

bool ReadCsvLessons(const QString& fileName, TCsvLessonList& list, const TCsvReport& report)
{
    // The list is cleared even when the file cannot be opened.
    list.Clear();
    report.ReportStatus(QStringLiteral("Åbner filen ") + fileName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        report.ReportError(QStringLiteral("Could not open file ") + fileName);
        return false;
    }
    return ReadCsvLessons(f, fileName, list, report);
}

bool ReadCsvLessons(QIODevice& device, const QString& fileName, TCsvLessonList& list, const TCsvReport& report)
{
    list.Clear();
    // Lines end with CR LF, LF or CR. A line longer than any lesson line can
    // be is refused before it is held in memory whole.
    QStringList lines;
    QByteArray current;
    // Makes CR LF one line ending; an LF that directly follows a CR is dropped. "a\r\n\nb" gives
    // "a", "" and "b", and the empty line is discarded later.
    bool afterCR = false;
    std::vector<char> buffer(64 * 1024);
    qint64 n;
    while ((n = device.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0) {
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[static_cast<size_t>(i)];
            if (c == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\n' || c == '\r') {
                // Each line is decoded on its own.
                lines << Windows1252ToString(current);
                current.clear();
                continue;
            }
            // The check runs before appending, so a line of exactly CsvMaxLineBytes bytes passes
            // and the next byte fails. The reported number counts raw lines, empty ones included.
            if (current.size() >= CsvMaxLineBytes) {
                report.ReportError(LinePrefix(fileName, static_cast<int>(lines.size()) + 1) +
                                   QStringLiteral("the line is longer than %1 bytes").arg(CsvMaxLineBytes));
                return false;
            }
            current.append(c);
        }
    }
    // A negative read is an error; 0 is the normal end.
    if (n < 0) {
        report.ReportError(QStringLiteral("Could not read file ") + fileName + QStringLiteral(": ") +
                           device.errorString());
        return false;
    }
    // Keeps a last line that has no line ending.
    if (!current.isEmpty()) lines << Windows1252ToString(current);
    return ParseCsvLessons(lines, fileName, list, report);
}

bool ParseCsvLessons(const QStringList& rawLines, const QString& fileName, TCsvLessonList& list,
                     const TCsvReport& report)
{
    // The list is cleared here too because this function can be called directly.
    list.Clear();
    list.FileName = fileName;

    // 1. The non-empty trimmed lines; anything that is not text ends the read.
    std::vector<std::pair<QString, int>> lines;
    // Numbers come from the raw lines, 1-based, so notes and errors point at file lines.
    for (int i = 0; i < rawLines.size(); ++i) {
        const QString t = TrimLine(rawLines[i]);
        if (t.isEmpty()) continue;
        // A control character other than tab inside a trimmed line rejects the whole file.
        for (QChar c : t)
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
                report.ReportError(LinePrefix(fileName, i + 1) +
                                   QStringLiteral("control character 0x%1; this is not a lesson list")
                                       .arg(c.unicode(), 2, 16, QLatin1Char('0')));
                return false;
            }
        lines.emplace_back(t, i + 1);
    }
    if (lines.empty()) {
        report.ReportError(QStringLiteral("Invalid format: File is empty: ") + fileName);
        return false;
    }

    // 2. The header: the first line that begins with "[", read with its
    // column names unquoted (a spreadsheet quotes them).
    std::vector<QString> plain;
    plain.reserve(lines.size());
    // plain runs parallel to lines by index.
    for (const auto& l : lines) plain.push_back(Unquoted(l.first));
    const auto header =
        std::find_if(plain.begin(), plain.end(), [](const QString& l) { return l.startsWith(QLatin1Char('[')); });
    if (header == plain.end()) {
        report.ReportError(QStringLiteral("Invalid format: ") + fileName +
                           QStringLiteral(" -> Missing header information"));
        return false;
    }
    // The header is kept as written, quotes included, while the columns are found in its unquoted
    // form.
    list.Header = lines[static_cast<size_t>(header - plain.begin())].first;

    // 3. The columns.
    bool missing = false;
    // The highest field number among the required columns, for the short-line note below.
    int lastRequired = 0;
    TCsvColumn lastRequiredColumn = ccPeriod;
    for (int c = 0; c < CsvColumnCount; ++c) {
        const auto column = static_cast<TCsvColumn>(c);
        list.Columns[c] = CsvColumnNumber(*header, CsvColumnName(column));
        if (!CsvColumnRequired(column)) continue;
        // Every missing required column is reported before the read fails.
        if (list.Columns[c] == 0) {
            report.ReportError(QStringLiteral("Column '") + CsvColumnName(column) +
                               QStringLiteral("' does not exist in header"));
            missing = true;
        } else if (list.Columns[c] > lastRequired) {
            lastRequired = list.Columns[c];
            lastRequiredColumn = column;
        }
    }
    if (missing) {
        report.ReportError(fileName + QStringLiteral(": Invalid  header format: -> ") + list.Header);
        return false;
    }

    // The data lines: every line that is neither a header nor a comment. A
    // line of empty fields (a spreadsheet's blank row) is skipped. A line
    // that stops before the last required column reads its missing fields
    // as empty; it and the fields whose quotes are read otherwise than they
    // stand are noted.
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [text, number] = lines[i];
        // Only the first "[" line is the header; any later one is skipped like a comment.
        if (plain[i].startsWith(QLatin1Char('[')) || plain[i].startsWith(QLatin1Char('#'))) continue;
        QStringList notes;
        TCsvLine line(DataFields(text, fileName, number, notes), number);
        // Blank rows are tested after splitting, so ";;;" is skipped too.
        if (AllFieldsEmpty(line)) continue;
        // A short line is noted but still kept.
        if (line.FieldCount() < lastRequired)
            notes << NotePrefix(fileName, number) +
                         QStringLiteral("%1 fields, but column '%2' is field %3; the missing fields are read as empty")
                             .arg(line.FieldCount())
                             .arg(CsvColumnName(lastRequiredColumn))
                             .arg(lastRequired);
        for (const QString& n : notes) {
            list.Notes << QStringLiteral("Bemærk: ") + n;
            report.ReportNote(list.Notes.last());
        }
        list.Lines.push_back(std::move(line));
    }

    // 4. Group lists: members sorted, empty and repeated ones dropped.
    if (list.HasColumn(ccMembers))
        for (TCsvLine& line : list.Lines)
            if (line.FieldCount() >= list.Columns[ccMembers])
                line.SetField(list.Columns[ccMembers], MemberList(list.Value(line, ccMembers)).join(QLatin1Char(',')));

    // 5. Sort by class, room, teacher, subject, period and part-class, in the
    // order in which those columns stand in the header; equal keys keep the
    // file order.
    std::vector<int> keyColumns;
    for (TCsvColumn c : {ccClas, ccRoom, ccTeacher, ccSubject, ccPeriod, ccPartClas})
        if (list.HasColumn(c)) keyColumns.push_back(list.Columns[c]);
    // Key fields are sorted by field number, so the key order follows the header, not this list.
    std::sort(keyColumns.begin(), keyColumns.end());
    {
        // Keys are built once instead of inside each comparison.
        std::vector<QStringList> keys;
        keys.reserve(list.Lines.size());
        for (const TCsvLine& line : list.Lines) {
            QStringList k;
            for (int col : keyColumns) k << line.Field(col);
            keys.push_back(std::move(k));
        }
        std::vector<size_t> order(list.Lines.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // A stable sort keeps file order among equal keys.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (qsizetype i = 0; i < keys[a].size(); ++i) {
                const int c = QString::compare(keys[a][i], keys[b][i], Qt::CaseSensitive);
                if (c != 0) return c < 0;
            }
            return false;
        });
        std::vector<TCsvLine> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(std::move(list.Lines[i]));
        list.Lines = std::move(sorted);
    }

    report.ReportStatus(QStringLiteral("Reading ressource data..."));

    // 6. and 7. The names.
    QSet<QString> periods, subjects, rooms, classesSeen;
    // Maps a class name to its index in Groups.
    QHash<QString, size_t> groupIndex;
    QSet<QString> conflicts;
    // Each conflicting name is recorded once, in the order it was found.
    auto conflict = [&](const QString& c) {
        if (!conflicts.contains(c)) {
            conflicts.insert(c);
            list.Conflicts << c;
        }
    };
    const bool fullNames = list.HasColumn(ccTeacherName);
    for (const TCsvLine& line : list.Lines) {
        const QString clas = list.Value(line, ccClas);
        // Lines with an empty class add no class name.
        if (!clas.isEmpty()) {
            const QStringList members = MemberList(list.Value(line, ccMembers));
            // The first line of a class decides it: with members it becomes a group, and its
            // members become class names too.
            if (!classesSeen.contains(clas)) {
                classesSeen.insert(clas);
                list.ClasNames << clas;
                if (!members.isEmpty()) {
                    groupIndex.insert(clas, list.Groups.size());
                    list.Groups.push_back({clas, members});
                    bool nested = false;
                    for (const QString& m : members) {
                        if (!classesSeen.contains(m)) {
                            classesSeen.insert(m);
                            list.ClasNames << m;
                        }
                        // A member that is already a group makes a conflict; only groups met
                        // earlier in sorted order are caught.
                        nested = nested || groupIndex.contains(m);
                    }
                    if (nested) conflict(clas);
                }
            } else if (!members.isEmpty()) {
                const auto g = groupIndex.constFind(clas);
                if (g == groupIndex.constEnd() || list.Groups[*g].Members != members) conflict(clas);
            }
        }
        // Empty values enter these sets and are removed by SortedUnique.
        subjects.insert(list.Value(line, ccSubject));
        rooms.insert(list.Value(line, ccRoom));
        periods.insert(list.Value(line, ccPeriod));
        const QString teacher = list.Value(line, ccTeacher);
        if (!teacher.isEmpty()) {
            // Teacher names are kept sorted by binary-search insertion. The full name comes from
            // the first line, in sorted order, with that teacher, at the same index.
            const auto at = std::lower_bound(list.TeacherNames.begin(), list.TeacherNames.end(), teacher, OrdinalLess);
            if (at == list.TeacherNames.end() || *at != teacher) {
                const qsizetype index = at - list.TeacherNames.begin();
                list.TeacherNames.insert(index, teacher);
                if (fullNames) list.TeacherFullNames.insert(index, list.Value(line, ccTeacherName));
            }
        }
    }
    list.PeriodNames = SortedUnique(periods);
    list.SubjectNames = SortedUnique(subjects);
    list.RoomNames = SortedUnique(rooms);

    // 8. Conflicts.
    if (!list.Conflicts.isEmpty()) {
        // Conflicts fail the read even though all names were collected.
        report.ReportError(QStringLiteral("\nDer er flere klasser/hold med samme navn: ") +
                           list.Conflicts.join(QLatin1Char(',')) + QStringLiteral(".") + QStringLiteral("\n") +
                           QStringLiteral("Dette skal rettes, før indlæsning er mulig."));
        return false;
    }
    report.ReportStatus(QStringLiteral("Finished reading"));
    return true;
}

// The sizes always sum to k: the last loop round divides by 1 and takes the rest. For k 2 with
// more than one lesson a day, the result is the single block {2}. For k 7, 8 a day over 5 days:
// {1,1,1,2,2}.
std::vector<int> CsvModuleSizes(int k, int lessonsPerDay, int days)
{
    std::vector<int> sizes;
    if (k <= 0) return sizes;
    if (k == 2 && lessonsPerDay > 1) return {2};
    // A lessonsPerDay or days of 0 or less counts as 1.
    const int perDay = std::max(1, lessonsPerDay);
    days = std::max(1, days);
    const int week = perDay * days;
    // Full days are taken off first while k exceeds a week. For k 45 with 8 a day over 5 days, 8
    // comes off and the remaining 37 spreads as 7,7,7,8,8.
    while (k > week) {
        sizes.push_back(perDay);
        k -= perDay;
    }
    for (int i = 0; i < days; ++i) {
        const int m = k / (days - i);
        if (m > 0) {
            sizes.push_back(m);
            k -= m;
        }
    }
    return sizes;
}
