/*
 * Writes and reads resource selection lists through one prefix table, kPrefixes, which both
 * directions share so a written file reads back the same. Writing drops entries whose kind has no
 * prefix; reading keeps entries in file order and stops at the first non-blank line with an
 * unknown prefix.
 */
#include "persistence/selection_list_file.h"

#include "persistence/name_list_files.h"

#include <QFile>

namespace {
struct TPrefix {
    TRessourceType Kind;
    const char* Text;
};
constexpr TPrefix kPrefixes[] = {{rtTeacher, "T;"}, {rtClas, "C;"}, {rtRoom, "R;"}, {rtSubject, "S;"}};
} // namespace

QString SelectionPrefix(TRessourceType kind)
{
    for (const TPrefix& p : kPrefixes)
        if (p.Kind == kind) return QString::fromLatin1(p.Text);
    return QString();
}

bool WriteSelectionListFile(const QString& path, const std::vector<TSelectionEntry>& entries)
{
    QStringList lines;
    for (const TSelectionEntry& e : entries) {
        const QString prefix = SelectionPrefix(e.Kind);
        if (!prefix.isEmpty()) lines << prefix + e.Name;
    }
    return WriteListFileLines(path, lines);
}

TSelectionListRead ReadSelectionListFile(const QString& path)
{
    TSelectionListRead r;
    QStringList lines;
    // A missing or unreadable file returns with Found false and no entries.
    if (!QFile::exists(path) || !ReadListFileLines(path, lines, true)) return r;
    r.Found = true;
    // i counts every line, blank ones too, so BadLine matches the line number in the file.
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) continue;
        bool known = false;
        for (const TPrefix& p : kPrefixes) {
            if (line.startsWith(QLatin1String(p.Text))) {
                // mid(2) strips the two-character prefix: "R;A12" gives a room entry named "A12".
                r.Entries.push_back({p.Kind, line.mid(2)});
                known = true;
                break;
            }
        }
        if (!known) {
            // Entries keeps the lines read before this one; later lines are not read.
            r.BadLine = i + 1;
            break;
        }
    }
    return r;
}
