/*
 * Checks the plain-text list files: name lists saved one name per line and loaded back, and
 * selection lists whose lines carry a one-letter resource prefix. Each test works in its own
 * temporary folder and compares exact file bytes as well as what the readers return.
 */
#include "persistence/name_list_files.h"
#include "persistence/selection_list_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Gives an empty array when the file cannot be opened.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The ASSERT only ends this helper, not the calling test.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(NameListFileTest, WindowsCodePageWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("timer.ths"));
    const QStringList names{QStringLiteral("08:00-08:45"), QStringLiteral("Første €"), QStringLiteral("Łódź")};
    ASSERT_TRUE(SaveNameListFile(path, names));
    // Each name is stored in a single-byte Windows code page with CR LF after every line.
    // Characters the code page lacks become '?', so the third name reads back changed.
    EXPECT_EQ(ReadBytes(path), QByteArray("08:00-08:45\r\nF\xF8rste \x80\r\n?\xF3" "d?\r\n"));

    QStringList read;
    ASSERT_TRUE(LoadNameListFile(path, read));
    EXPECT_EQ(read, (QStringList{names[0], names[1], QStringLiteral("?ód?")}));
}

TEST(NameListFileTest, BlankLinesSkippedAndUtf8WithMarkAccepted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dage.tds"));
    // A UTF-8 byte-order mark, LF, CR LF and a lone CR as line ends, an empty line and a
    // spaces-only line. Only the two names survive the load.
    WriteBytes(path, QByteArray("\xEF\xBB\xBFMandag\n\n  \r\nL\xC3\xB8rdag\r"));
    QStringList read;
    ASSERT_TRUE(LoadNameListFile(path, read));
    EXPECT_EQ(read, (QStringList{QStringLiteral("Mandag"), QStringLiteral("Lørdag")}));

    read = QStringList{QStringLiteral("old")};
    // A missing file makes the load fail and leaves the output list empty rather than keeping its
    // earlier contents.
    EXPECT_FALSE(LoadNameListFile(dir.filePath(QStringLiteral("mangler.tds")), read));
    EXPECT_TRUE(read.isEmpty());
}

TEST(NameListFileTest, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("timer.ths"));
    ASSERT_TRUE(SaveNameListFile(path, {QStringLiteral("1")}));
    // The save into a folder that does not exist must report failure. The earlier file must still
    // load with its single name.
    EXPECT_FALSE(SaveNameListFile(dir.filePath(QStringLiteral("no/such/folder/x.ths")), {QStringLiteral("2")}));
    QStringList read;
    ASSERT_TRUE(LoadNameListFile(path, read));
    EXPECT_EQ(read, QStringList{QStringLiteral("1")});
}

TEST(SelectionListFileTest, PrefixedLinesOfTheFourKinds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("valg.tsl"));
    const std::vector<TSelectionEntry> entries{{rtTeacher, QStringLiteral("ÅB")}, {rtClas, QStringLiteral("7a")},
                                               {rtRule, QStringLiteral("skipped")}, {rtRoom, QStringLiteral("Fys;1")},
                                               {rtSubject, QStringLiteral("Da")}};
    // The rule entry is not written, and the ';' inside "Fys;1" stays part of the name, so reading
    // gives back every entry except the rule.
    ASSERT_TRUE(WriteSelectionListFile(path, entries));
    EXPECT_EQ(ReadBytes(path), QByteArray("T;\xC5" "B\r\nC;7a\r\nR;Fys;1\r\nS;Da\r\n"));

    const TSelectionListRead r = ReadSelectionListFile(path);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.BadLine, 0);
    EXPECT_EQ(r.Entries, (std::vector<TSelectionEntry>{entries[0], entries[1], entries[3], entries[4]}));
}

TEST(SelectionListFileTest, UnknownPrefixStopsAtItsLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defekt.tsl"));
    WriteBytes(path, "T;AB\r\n\r\nX;foo\r\nC;7a\r\n");
    const TSelectionListRead r = ReadSelectionListFile(path);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.BadLine, 3);
    EXPECT_EQ(r.Entries, (std::vector<TSelectionEntry>{{rtTeacher, QStringLiteral("AB")}}));

    const TSelectionListRead missing = ReadSelectionListFile(dir.filePath(QStringLiteral("mangler.tsl")));
    EXPECT_FALSE(missing.Found);
    EXPECT_TRUE(missing.Entries.empty());
}
