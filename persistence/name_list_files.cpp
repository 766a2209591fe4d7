/*
 * Reads and writes text files as lists of lines. Reading takes UTF-8 when the file starts with a
 * byte order mark, and otherwise the single-byte code page through kHigh. Writing always uses that
 * code page with CR LF endings.
 */
#include "persistence/name_list_files.h"

#include <QFile>
#include <QSaveFile>

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString FromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes 0x80..0x9F go through the table, where a zero entry keeps the byte's own value;
        // every other byte becomes the same code point.
        if (b >= 0x80 && b <= 0x9F) out += QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b));
        else out += QChar(char16_t(b));
    }
    return out;
}

QByteArray ToCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        // A character the code page cannot hold is written as '?'.
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] && kHigh[i] == u) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}
} // namespace

bool ReadListFileLines(const QString& path, QStringList& lines, bool keepBlank)
{
    // The list is cleared first, so a file that cannot be opened leaves an empty list.
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(bytes.mid(3));
    else text = FromCp1252(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Endings are unified first, then one final newline is dropped so it adds no empty last line.
    // For example, "a\r\n\r\nb\r\n" gives a, an empty line and b with keepBlank, and a and b
    // without it.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return true;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (keepBlank || !line.trimmed().isEmpty()) lines << line;
    return true;
}

bool WriteListFileLines(const QString& path, const QStringList& lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& line : lines) bytes += ToCp1252(line) + "\r\n";
    // cancelWriting discards the temporary file, so the target is left untouched.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool LoadNameListFile(const QString& path, QStringList& names) { return ReadListFileLines(path, names); }

bool SaveNameListFile(const QString& path, const QStringList& names) { return WriteListFileLines(path, names); }
