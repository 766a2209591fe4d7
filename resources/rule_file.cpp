/*
 * Writes the document's user rules as semicolon-separated Windows-1252 text and reads such text
 * back into the document. LoadRuleFileText parses every line into TFileRule records first. It then
 * checks the initials against the rule list, and only after that writes the blockings, creating
 * rules that are missing. UserRule is the lookup both the checks and the writing use, and it
 * searches the same range of the rule list the writer emits: index 6 onward.
 */
#include "resources/rule_file.h"

#include "model/kodata.h"
#include "persistence/windows_1252.h"
#include "resources/text_lines.h"

#include <QFile>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace {
const QString kScheduleSize = QStringLiteral("ScheduleSize");
const QString kRule = QStringLiteral("Rule");

// One rule as the file gives it.
struct TFileRule {
    QString Initials;
    QString Comment;
    std::vector<std::vector<int>> Days; // file days x file hours
};

// A whole number in a field, nothing else.
std::optional<int> Number(const QString& field)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

TRule* UserRule(const TKoData& data, const QString& initials)
{
    // Entries before index 6 are never matched here, so a file rule named like one of them is not
    // reused and the loader refuses it instead.
    for (int i = 6; i < data.RuleList.Count(); ++i)
        if (data.RuleList[i]->ResName == initials) return data.RuleList[i];
    return nullptr;
}
} // namespace

QByteArray RuleFileText(const TKoData& data)
{
    const int D = data.Greloperiod(), H = data.Grelotimer();
    // The first line holds the document's day and hour counts, e.g. "ScheduleSize;5;8" for 5 days
    // of 8 hours.
    QString text = QStringLiteral("%1;%2;%3\r\n").arg(kScheduleSize).arg(D).arg(H);
    for (int i = 6; i < data.RuleList.Count(); ++i) {
        const TRule* r = data.RuleList[i];
        text += kRule + QLatin1Char(';') + r->ResName + QLatin1Char(';') + r->ResComment + QStringLiteral("\r\n");
        for (int d = 1; d <= D; ++d) {
            // Every value, the last included, is followed by ';', so a 3-hour row reads "0;-1;2;";
            // the loader accepts the empty field after the last value.
            for (int h = 1; h <= H; ++h) text += QString::number(r->GetBlock(d, h)) + QLatin1Char(';');
            text += QStringLiteral("\r\n");
        }
    }
    return StringToWindows1252(text);
}

bool SaveRuleFile(const TKoData& data, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = RuleFileText(data);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TRuleFileLoad LoadRuleFile(TKoData& data, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TRuleFileLoad result;
        result.Error = ReadErrorText(path, 0, QString(), QStringLiteral("File cannot be opened"));
        return result;
    }
    return LoadRuleFileText(data, file.readAll(), path);
}

TRuleFileLoad LoadRuleFileText(TKoData& data, const QByteArray& bytes, const QString& path)
{
    TRuleFileLoad result;
    const QStringList lines = TextLines(Windows1252ToString(bytes));
    int at = 0; // index of the next line
    // Stores the message with the one-based line number and that line's text (empty past the end),
    // and returns the result with Ok still false.
    auto fail = [&](int index, const char* what) {
        const QString line = index < lines.size() ? lines[index] : QString();
        result.Error = ReadErrorText(path, index + 1, line, QString::fromLatin1(what));
        return result;
    };

    if (lines.isEmpty()) return fail(0, "ScheduleSize expected");
    const QStringList size = lines[0].split(QLatin1Char(';'));
    const std::optional<int> fileDays = size.size() >= 3 ? Number(size[1]) : std::nullopt;
    const std::optional<int> fileHours = size.size() >= 3 ? Number(size[2]) : std::nullopt;
    // The first line must be the ScheduleSize keyword with 1..366 days and 1..40 hours; fields
    // after H are not checked.
    if (size[0] != kScheduleSize || !fileDays || !fileHours || *fileDays < 1 || *fileDays > 366 || *fileHours < 1 ||
        *fileHours > 40)
        return fail(0, "ScheduleSize expected");
    at = 1;

    std::vector<TFileRule> rules;
    while (at < lines.size()) {
        const QString& head = lines[at];
        const int firstSep = head.indexOf(QLatin1Char(';'));
        // firstSep is tested too because left(-1) returns the whole line, so a bare "Rule" would
        // otherwise pass.
        if (head.left(firstSep) != kRule || firstSep < 0) return fail(at, "Rule expected");
        const int secondSep = head.indexOf(QLatin1Char(';'), firstSep + 1);
        TFileRule rule;
        rule.Initials = secondSep < 0 ? head.mid(firstSep + 1) : head.mid(firstSep + 1, secondSep - firstSep - 1);
        rule.Comment = secondSep < 0 ? QString() : head.mid(secondSep + 1);
        if (rule.Initials.trimmed().isEmpty()) return fail(at, "Rule initials expected");
        ++at;
        for (int d = 1; d <= *fileDays; ++d, ++at) {
            if (at >= lines.size()) return fail(at, "Unexpected end of file");
            const QStringList fields = lines[at].split(QLatin1Char(';'));
            if (fields.size() < *fileHours) return fail(at, "Block values expected");
            std::vector<int> values;
            for (int h = 0; h < *fileHours; ++h) {
                const std::optional<int> v = Number(fields[h]);
                if (!v) return fail(at, "Block value expected");
                if (*v < bvRedBlocking || *v > bvRedAttractor) return fail(at, "Block value out of range");
                values.push_back(*v);
            }
            // Fields past the hour count must be blank, which admits the trailing ';' the writer
            // puts on each row.
            for (int h = *fileHours; h < fields.size(); ++h)
                if (!fields[h].trimmed().isEmpty()) return fail(at, "Too many block values");
            rule.Days.push_back(std::move(values));
        }
        rules.push_back(std::move(rule));
    }

    // A new rule whose initials a built-in rule has cannot join the list:
    // found before anything changes.
    for (const TFileRule& f : rules) {
        // Initials that match a user rule are fine; any other list entry with the same initials
        // stops the load before the document is touched.
        if (UserRule(data, f.Initials)) continue;
        for (const TRule* r : data.RuleList)
            if (r->ResName == f.Initials) return fail(0, "Rule already in list");
    }

    // The file is whole: now the document takes it.
    const int D = std::min(data.Greloperiod(), *fileDays);
    const int H = std::min(data.Grelotimer(), *fileHours);
    for (const TFileRule& f : rules) {
        TRule* rule = UserRule(data, f.Initials);
        if (rule) {
            // A second file rule with the same initials also lands here, on the rule the first one
            // created, and its blockings overwrite the first one's.
            ++result.RulesChanged;
        } else {
            rule = new TRule(data.Greloperiod(), data.Grelotimer());
            rule->ResName = f.Initials;
            rule->ResComment = f.Comment;
            if (!data.RuleList.AddUnique(rule)) {
                delete rule;
                return fail(0, "Rule already in list");
            }
            ++result.RulesCreated;
        }
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h)
                data.ResChBlockingChanged(rule, d, h, blBlocking, f.Days[static_cast<size_t>(d - 1)][static_cast<size_t>(h - 1)] + 3);
    }
    result.Ok = true;
    return result;
}
