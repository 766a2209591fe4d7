/*
 * Writes and reads colour files as text lines of kind letter, initials and colour. ColourFileText
 * walks the kinds in kLetters order and writes every non-standard resource. SaveColourFile goes
 * through QSaveFile, so the target changes only on commit. LoadColourFileText parses every line
 * before touching the data and applies the colours only when every line parsed.
 */
#include "resources/colour_file.h"

#include "model/kodata.h"
#include "persistence/windows_1252.h"
#include "resources/text_lines.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace {
struct TKindLetter {
    QChar Letter;
    TRessourceType Kind;
};
// This table fixes both the order kinds are written in and the only letters the loader applies.
const TKindLetter kLetters[] = {{QLatin1Char('T'), rtTeacher},
                                {QLatin1Char('C'), rtClas},
                                {QLatin1Char('R'), rtRoom},
                                {QLatin1Char('S'), rtSubject},
                                {QLatin1Char('X'), rtRule}};

struct TColourLine {
    TRessourceType Kind;
    QString Initials;
    TColor Colour;
};
} // namespace

QByteArray ColourFileText(const TKoData& data)
{
    QString text;
    for (const TKindLetter& k : kLetters) {
        // The list is only read here.
        const TRessourceList& list = *const_cast<TKoData&>(data).GetListFromRessource(k.Kind);
        for (const TGreloObject* r : list) {
            if (r->StandardRessource) continue;
            // The cast to int32_t writes colours with the high bit set as negative numbers. The
            // loader's range check accepts both signed and unsigned forms.
            text += k.Letter + QLatin1Char(';') + r->ResName + QLatin1Char(';') +
                    QString::number(static_cast<int32_t>(r->Color)) + QStringLiteral("\r\n");
        }
    }
    return StringToWindows1252(text);
}

bool SaveColourFile(const TKoData& data, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = ColourFileText(data);
    if (file.write(bytes) != bytes.size()) {
        // On a short write the save is cancelled, so any existing file stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TColourFileLoad LoadColourFile(TKoData& data, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TColourFileLoad result;
        result.Error = ReadErrorText(path, 0, QString(), QStringLiteral("File cannot be opened"));
        return result;
    }
    return LoadColourFileText(data, file.readAll(), path);
}

TColourFileLoad LoadColourFileText(TKoData& data, const QByteArray& bytes, const QString& path)
{
    TColourFileLoad result;
    const QStringList lines = TextLines(Windows1252ToString(bytes));
    std::vector<TColourLine> entries;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) continue;
        const int first = line.indexOf(QLatin1Char(';'));
        // The initials are everything between the first and last semicolon, so they may themselves
        // contain semicolons. For example, "T;A;B;255" gives initials "A;B" and colour 255.
        const int last = line.lastIndexOf(QLatin1Char(';'));
        const QString letter = first < 0 ? line : line.left(first);
        const TKindLetter* kind = nullptr;
        for (const TKindLetter& k : kLetters)
            if (letter == QString(k.Letter)) kind = &k;
        if (!kind) {
            // Another kind of resource: not one this timetable can colour.
            if (first > 0 && letter.size() == 1 && letter[0].isLetter()) continue;
            result.Error = ReadErrorText(path, i + 1, line, QStringLiteral("Kind letter expected"));
            return result;
        }
        // Equal positions mean the line has only one semicolon.
        if (last <= first) {
            result.Error = ReadErrorText(path, i + 1, line, QStringLiteral("Initials and colour expected"));
            return result;
        }
        bool ok = false;
        const qlonglong colour = line.mid(last + 1).trimmed().toLongLong(&ok);
        // An empty colour text fails toLongLong and lands here too.
        if (!ok || colour < INT32_MIN || colour > UINT32_MAX) {
            result.Error = ReadErrorText(path, i + 1, line, QStringLiteral("Colour expected"));
            return result;
        }
        entries.push_back({kind->Kind, line.mid(first + 1, last - first - 1), static_cast<TColor>(colour)});
    }
    for (const TColourLine& e : entries) {
        const TRessourceList& list = *data.GetListFromRessource(e.Kind);
        // Every non-standard resource of the kind with those initials is coloured. A line repeated
        // in the file counts again in Coloured.
        for (TGreloObject* r : list)
            if (!r->StandardRessource && r->ResName == e.Initials) {
                r->Color = e.Colour;
                ++result.Coloured;
            }
    }
    result.Ok = true;
    return result;
}
