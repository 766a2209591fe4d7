/*
 * Tests for reading lesson list files. Each test writes a Windows-1252 file into a temporary
 * folder with TCsvFolder, reads it with ReadCsvLessons into a TCsvLessonList, and compares what
 * TRecordedReport gathered from the errors, statuses and notes with exact texts. Parameterised
 * suites cover the error texts, finding a column by name, lines read leniently and the module size
 * rule. Single tests cover sorting, member lists, collected names and the code page. A line keeps
 * the text it was read from, so a list written back shows the same quotes and spacing.
 */
#include "interchange/csv_lessons.h"
#include "interchange/separated_fields.h"
#include "persistence/windows_1252.h"
#include "csv_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <random>

namespace {

// Eight columns: period first, then teacher, class, subject, room, day and lesson, with the
// members column KLASSER last. So a data line here reads "ÅR;AN;7a;...", and the required columns
// end at field 7.
const QString Header7 = QStringLiteral(
    "[PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;$DAG;$LEKTION;KLASSER]");

// Gives one column's value from each line in list order, which is the sorted order the reader
// leaves the lines in.
QStringList Values(const TCsvLessonList& list, TCsvColumn c)
{
    QStringList out;
    for (const TCsvLine& l : list.Lines) out << list.Value(l, c);
    return out;
}

} // namespace

// --- errors, with their exact texts ---------------------------------------

struct ReaderErrorCase {
    // Used both by PrintTo and by the lambda that names each test, so every name must be unique
    // and usable as a test name.
    const char* name;
    QStringList lines;  // empty: a file of no bytes at all
    QStringList errors; // %1 is the file name
};

// Googletest finds this overload by argument lookup and prints only the case name in failure
// messages, instead of the bytes of the struct.
void PrintTo(const ReaderErrorCase& c, std::ostream* os) { *os << c.name; }
class CsvReaderErrorTest : public ::testing::TestWithParam<ReaderErrorCase> {};

// Each case must fail and report exactly the listed errors, in that order. It must never report
// the "Finished reading" status, so reading stops before its end.
TEST_P(CsvReaderErrorTest, ReportsEachErrorAndFails)
{
    const ReaderErrorCase& c = GetParam();
    TCsvFolder folder;
    // With no lines, Write with no bytes gives a zero-length file. The OnlyBlankLines case goes
    // through WriteLines instead and still counts as empty.
    const QString file = c.lines.isEmpty() ? folder.Write(QStringLiteral("x.csv"), {})
                                           : folder.WriteLines(QStringLiteral("x.csv"), c.lines);
    TCsvLessonList list;
    TRecordedReport r;
    EXPECT_FALSE(ReadCsvLessons(file, list, r.Report()));
    QStringList expected;
    // The messages carry the full path of the temporary file, so it is put into each expected
    // text.
    for (const QString& e : c.errors) expected << e.arg(file);
    EXPECT_EQ(r.Errors, expected);
    EXPECT_FALSE(r.Statuses.contains(QStringLiteral("Finished reading")));
}

// In MissingColumns only KLASSEBETEGNELSE is present, so there is one error for each of the six
// other required columns in a fixed order, and the header error comes last. For groups, 7ab must
// name the same members every time, whatever their order. A class seen without members and later
// with members conflicts too. In GroupOfGroups the name reported is the class of the later line:
// ALLE, which names the earlier group 7ab, and 9ab, which 0ALLE named before it. X names itself.
// The names are joined in sorted order.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvReaderErrorTest,
    ::testing::Values(
        ReaderErrorCase{"EmptyFile", {}, {"Fejl: Invalid format: File is empty: %1"}},
        ReaderErrorCase{"OnlyBlankLines", {"", "   ", "\t"}, {"Fejl: Invalid format: File is empty: %1"}},
        ReaderErrorCase{"NoHeader",
                        {"# a comment", "ÅR;AN;7a;DA;7A;0;0;"},
                        {"Fejl: Invalid format: %1 -> Missing header information"}},
        ReaderErrorCase{"MissingColumns",
                        {"[$ID;KLASSEBETEGNELSE]", "1;7a"},
                        {"Fejl: Column 'PERIODEBETEGNELSE' does not exist in header",
                         "Fejl: Column 'LÆRERBETEGNELSE' does not exist in header",
                         "Fejl: Column 'FAGBETEGNELSE' does not exist in header",
                         "Fejl: Column 'LOKALEBETEGNELSE' does not exist in header",
                         "Fejl: Column '$DAG' does not exist in header",
                         "Fejl: Column '$LEKTION' does not exist in header",
                         "Fejl: %1: Invalid  header format: -> [$ID;KLASSEBETEGNELSE]"}},
        ReaderErrorCase{
            "GroupWithFewerMembers",
            {Header7, "ÅR;AN;7ab;ID;HAL;0;0;7b,7a", "ÅR;AN;7ab;ID;HAL;0;0;7a,7b", "ÅR;BO;7ab;ID;HAL;0;0;7a"},
            {"Fejl: \nDer er flere klasser/hold med samme navn: 7ab.\n"
             "Dette skal rettes, før indlæsning er mulig."}},
        ReaderErrorCase{"ClassLaterGivenMembers",
                        {Header7, "ÅR;AN;7ab;ID;HAL;0;0;", "ÅR;BO;7ab;ID;HAL;0;0;7a,7b"},
                        {"Fejl: \nDer er flere klasser/hold med samme navn: 7ab.\n"
                         "Dette skal rettes, før indlæsning er mulig."}},
        // A group of groups either way round, and a group that names itself.
        ReaderErrorCase{"GroupOfGroups",
                        {Header7, "ÅR;AN;7ab;ID;HAL;0;0;7a,7b", "ÅR;AN;ALLE;ID;HAL;0;0;7ab,8ab",
                         "ÅR;AN;0ALLE;ID;HAL;0;0;9ab", "ÅR;AN;9ab;ID;HAL;0;0;9a,9b", "ÅR;AN;X;ID;HAL;0;0;X,7a"},
                        {"Fejl: \nDer er flere klasser/hold med samme navn: 9ab,ALLE,X.\n"
                         "Dette skal rettes, før indlæsning er mulig."}},
        ReaderErrorCase{"BinaryJunk",
                        {Header7, QString::fromLatin1("ab\x01\x02junk")},
                        {"Fejl: Invalid format: %1 -> line 2: control character 0x01; this is not a lesson list"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed seed gives the same 100000 bytes on every run. Only the "Fejl: " prefix of the first
// error is checked, because which check trips first depends on the bytes.
TEST(CsvReader, RandomBytesGiveAnErrorNotALessonList)
{
    std::mt19937 random(7);
    QByteArray junk("[$ID;PERIODEBETEGNELSE]\r\n");
    // Masking with 0xFF keeps each value within one byte before the cast.
    for (int i = 0; i < 100000; ++i) junk.append(static_cast<char>(random() & 0xFF));
    TCsvFolder folder;
    TCsvLessonList list;
    TRecordedReport r;
    EXPECT_FALSE(ReadCsvLessons(folder.Write(QStringLiteral("junk.csv"), junk), list, r.Report()));
    ASSERT_FALSE(r.Errors.isEmpty());
    EXPECT_TRUE(r.Errors[0].startsWith(QStringLiteral("Fejl: "))) << r.Errors[0].toStdString();
}

// The header and one valid lesson line come first, and then one line of 100 blocks of 1 << 20
// bytes, 104857600 bytes in all. That makes the long line the third line of the file, well over
// the 65536-byte limit in the error text.
TEST(CsvReader, HundredMegabyteLineIsRefusedWithoutReadingItWhole)
{
    TCsvFolder folder;
    const QString path = folder.Path(QStringLiteral("long.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CsvBytes({Header7, QStringLiteral("ÅR;AN;7a;DA;7A;0;0;")}));
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i) ASSERT_EQ(f.write(block), block.size());
        // The line end after the blocks makes the long line a complete line rather than a line cut
        // off at the end of the file.
        f.write("\r\n");
    }
    TCsvLessonList list;
    TRecordedReport r;
    EXPECT_FALSE(ReadCsvLessons(path, list, r.Report()));
    EXPECT_EQ(r.Errors,
              QStringList{
                  QStringLiteral("Fejl: Invalid format: %1 -> line 3: the line is longer than 65536 bytes").arg(path)});
    // After a failed read no lines are kept, not even the valid second line read before the long
    // one.
    EXPECT_TRUE(list.Lines.empty());
}

TEST(CsvReader, MissingFileIsAnError)
{
    TCsvFolder folder;
    TCsvLessonList list;
    TRecordedReport r;
    EXPECT_FALSE(ReadCsvLessons(folder.Path(QStringLiteral("none.csv")), list, r.Report()));
    // Unlike the format errors, this text has no "Invalid format" part and names the path on its
    // own.
    EXPECT_EQ(r.Errors, QStringList{"Fejl: Could not open file " + folder.Path(QStringLiteral("none.csv"))});
}

// --- header and fields -----------------------------------------------------

struct ColumnCase {
    const char* header;
    const char* name;
    int number;
};
class CsvColumnNumberTest : public ::testing::TestWithParam<ColumnCase> {};
// Column numbers count from 1, and 0 means not found. A name must match a whole field between
// separators, with the brackets counting as its ends. So "X$DAG", "$DAGE" and " $DAG" do not
// match, and without the closing bracket the last name is not found. With a name twice, as in
// "[$ID;$DAG;$DAG]", the first gives 2.
TEST_P(CsvColumnNumberTest, FoundOnlyUnderItsExactName)
{
    const auto& c = GetParam();
    EXPECT_EQ(CsvColumnNumber(QString::fromUtf8(c.header), QString::fromUtf8(c.name)), c.number)
        << c.header << " / " << c.name;
}
INSTANTIATE_TEST_SUITE_P(Headers, CsvColumnNumberTest,
                         ::testing::Values(ColumnCase{"[$ID;$DAG;$LEKTION]", "$ID", 1},
                                           ColumnCase{"[$ID;$DAG;$LEKTION]", "$LEKTION", 3},
                                           ColumnCase{"[$ID;$DAG;$DAG]", "$DAG", 2},
                                           ColumnCase{"[X$DAG;$DAG]", "$DAG", 2}, ColumnCase{"[$DAGE;$ID]", "$DAG", 0},
                                           ColumnCase{"[$ID; $DAG]", "$DAG", 0}, ColumnCase{"[$ID;$DAG", "$DAG", 0}));

// Fields count from 1. Field 0 and any field past the last one give an empty string. Only one
// quote is taken off each end, so the field written ""c"" comes back as "c" with its quotes, and
// the quotes inside field 5 stay.
TEST(SeparatedFields, MissingFieldsAreEmptyAndOneQuoteIsRemovedAtEachEnd)
{
    const QString line = QStringLiteral("a;\"b\";\"\"c\"\";;\"Bo \"Bas\" Jensen\"");
    EXPECT_EQ(SeparatedField(line, 1), "a");
    EXPECT_EQ(SeparatedField(line, 2), "b");
    EXPECT_EQ(SeparatedField(line, 3), "\"c\"");
    EXPECT_EQ(SeparatedField(line, 4), "");
    EXPECT_EQ(SeparatedField(line, 5), "Bo \"Bas\" Jensen");
    EXPECT_EQ(SeparatedField(line, 6), "");
    EXPECT_EQ(SeparatedField(line, 0), "");
}

// LÆRERNAVN is not required, yet its value is collected into TeacherFullNames with its inner
// quotes kept.
TEST(CsvReader, QuotedFieldsGiveTheirValuesAndWriteBackAsRead)
{
    TCsvFolder folder;
    const QString file = folder.WriteLines(
        QStringLiteral("q.csv"),
        {"[PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;$DAG;$LEKTION;LÆRERNAVN]",
         "\"ÅR\";\"AN\";\"7a\";\"DA\";\"7A\";\"0\";\"0\";\"Anne \"Nanna\" Hansen\""});
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(file, list, r.Report())) << r.Errors.join('\n').toStdString();
    ASSERT_EQ(list.Lines.size(), 1u);
    const TCsvLine& l = list.Lines[0];
    EXPECT_EQ(list.Value(l, ccPeriod), "ÅR");
    EXPECT_EQ(list.Value(l, ccClas), "7a");
    EXPECT_EQ(list.TeacherFullNames, QStringList{"Anne \"Nanna\" Hansen"});
    EXPECT_EQ(l.Text(), "\"ÅR\";\"AN\";\"7a\";\"DA\";\"7A\";\"0\";\"0\";\"Anne \"Nanna\" Hansen\"");
    // A copy is changed so the list's own line is not. Field 6 is the $DAG column of this header,
    // and SetField keeps the quotes that were around the old value.
    TCsvLine copy = l;
    copy.SetField(6, QStringLiteral("3"));
    EXPECT_EQ(copy.Field(6), "3");
    EXPECT_TRUE(copy.Text().contains(QStringLiteral(";\"3\";"))) << "the quotes stay";
    // The first status text is Danish and the other two are English, and all three are compared
    // exactly.
    EXPECT_EQ(r.Statuses, (QStringList{"Åbner filen " + file, "Reading ressource data...", "Finished reading"}));
}

// --- lines read otherwise than they stand, each noted with file and line ----

struct LenientCase {
    // Used as the test name through the lambda at the end of the suite.
    const char* name;
    QString line;       // the data line, line 3 of its file
    QStringList values; // period, teacher, class, subject, room, day, lesson, members
    QStringList notes;  // %1 is the file name
};
void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }
class CsvReaderLenientTest : public ::testing::TestWithParam<LenientCase> {};

// The blank line between the header and the data makes the data line the third line of the file,
// which the notes name. It also shows that blank lines still count when lines are numbered.
TEST_P(CsvReaderLenientTest, ReadsTheLineAndNotesIt)
{
    const LenientCase& c = GetParam();
    TCsvFolder folder;
    const QString file = folder.WriteLines(QStringLiteral("l.csv"), {Header7, "", c.line});
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(file, list, r.Report())) << r.Errors.join('\n').toStdString();
    EXPECT_TRUE(r.Errors.isEmpty());
    ASSERT_EQ(list.Lines.size(), 1u);
    const TCsvLine& l = list.Lines[0];
    QStringList values;
    for (TCsvColumn col : {ccPeriod, ccTeacher, ccClas, ccSubject, ccRoom, ccDay, ccLesson, ccMembers})
        values << list.Value(l, col);
    EXPECT_EQ(values, c.values);
    QStringList expected;
    for (const QString& n : c.notes) expected << n.arg(file);
    EXPECT_EQ(r.Notes, expected);
    // Each note is both reported and kept in list.Notes, with the same texts.
    EXPECT_EQ(list.Notes, expected);
    // Whatever was read differently, the line's text stays as it stood in the file.
    EXPECT_EQ(l.Text(), c.line) << "a line is written back as it was read";
    EXPECT_TRUE(r.Statuses.contains(QStringLiteral("Finished reading")));
}

// Only required columns count for missing fields: a line that stops before $LEKTION is noted,
// while the missing optional KLASSER field is not. A quote at only one end of a field is dropped,
// and it does not pair with a later quoted field. A lone quote leaves the field empty. A quoted
// value that spans a ';' is read as one field, and its doubled quotes stay doubled. With several
// problems, the notes come in field order and the count note comes last.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvReaderLenientTest,
    ::testing::Values(
        LenientCase{"ShortLine",
                    "ÅR;AN;7a;DA",
                    {"ÅR", "AN", "7a", "DA", "", "", "", ""},
                    {"Bemærk: %1 -> line 3: 4 fields, but column '$LEKTION' is field 7; "
                     "the missing fields are read as empty"}},
        LenientCase{"TrailingEmptyFieldsLeftOff", "ÅR;AN;7a;DA;7A;2", {"ÅR", "AN", "7a", "DA", "7A", "2", "", ""},
                    {"Bemærk: %1 -> line 3: 6 fields, but column '$LEKTION' is field 7; "
                     "the missing fields are read as empty"}},
        LenientCase{"StrayOpeningQuote",
                    "ÅR;AN;\"7a;DA;7A;0;0;",
                    {"ÅR", "AN", "7a", "DA", "7A", "0", "0", ""},
                    {"Bemærk: %1 -> line 3: field 3 has a double quote at one end only; it is left out"}},
        LenientCase{"StrayOpeningQuoteBeforeAQuotedField",
                    "ÅR;AN;\"7a;DA;\"7A\";0;0;",
                    {"ÅR", "AN", "7a", "DA", "7A", "0", "0", ""},
                    {"Bemærk: %1 -> line 3: field 3 has a double quote at one end only; it is left out"}},
        LenientCase{"StrayClosingQuote",
                    "ÅR;AN;7a;DA\";7A;0;0;",
                    {"ÅR", "AN", "7a", "DA", "7A", "0", "0", ""},
                    {"Bemærk: %1 -> line 3: field 4 has a double quote at one end only; it is left out"}},
        LenientCase{"LoneQuote",
                    "ÅR;AN;7a;DA;\";0;0;",
                    {"ÅR", "AN", "7a", "DA", "", "0", "0", ""},
                    {"Bemærk: %1 -> line 3: field 5 has a double quote at one end only; it is left out"}},
        // A spreadsheet quotes a value that holds the separator.
        LenientCase{"QuotedValueHoldsTheSeparator",
                    "ÅR;AN;7ab;\"Dansk; skriftlig\";7A;0;0;7a,7b",
                    {"ÅR", "AN", "7ab", "Dansk; skriftlig", "7A", "0", "0", "7a,7b"},
                    {"Bemærk: %1 -> line 3: field 4 is one quoted value that holds ';'"}},
        LenientCase{"QuotedSeparatorAlone",
                    "ÅR;AN;7a;\";\";7A;0;0;",
                    {"ÅR", "AN", "7a", ";", "7A", "0", "0", ""},
                    {"Bemærk: %1 -> line 3: field 4 is one quoted value that holds ';'"}},
        LenientCase{"QuotedValueWithDoubledQuoteAndSeparatorAtTheEnd",
                    "ÅR;AN;7a;DA;7A;0;0;\"Bo \"\"B\"\"; vikar\"",
                    {"ÅR", "AN", "7a", "DA", "7A", "0", "0", "Bo \"\"B\"\"; vikar"},
                    {"Bemærk: %1 -> line 3: field 8 is one quoted value that holds ';'"}},
        LenientCase{"SeveralAtOnce",
                    "\"ÅR;\"AN;7a;\"x;y\"",
                    {"ÅR", "AN", "7a", "x;y", "", "", "", ""},
                    {"Bemærk: %1 -> line 3: field 1 has a double quote at one end only; it is left out",
                     "Bemærk: %1 -> line 3: field 2 has a double quote at one end only; it is left out",
                     "Bemærk: %1 -> line 3: field 4 is one quoted value that holds ';'",
                     "Bemærk: %1 -> line 3: 4 fields, but column '$LEKTION' is field 7; "
                     "the missing fields are read as empty"}},
        // Every text quoted, as spreadsheets write it: nothing to note.
        LenientCase{"EveryTextQuoted",
                    "\"ÅR\";\"AN\";\"7a\";\"DA\";\"7A\";3;2;\"\"",
                    {"ÅR", "AN", "7a", "DA", "7A", "3", "2", ""},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The quotes around the header's first and last names also hold the brackets, and the trailing ';'
// gives an empty cell. None of this is noted. With $ID as column 1, ERDELETIME becomes the
// part-class column 9 and KLASSER the members column 10.
TEST(CsvReader, HeaderWithQuotedNamesAndLfLineEndsReadsAsOurOwn)
{
    // Our export as a spreadsheet saves it again: every text quoted, the
    // header's names too, a trailing empty cell, LF alone.
    TCsvFolder folder;
    const QString quoted = QStringLiteral(
        "\"[$ID\";\"PERIODEBETEGNELSE\";\"LÆRERBETEGNELSE\";\"KLASSEBETEGNELSE\";\"FAGBETEGNELSE\";"
        "\"LOKALEBETEGNELSE\";\"$DAG\";\"$LEKTION\";\"ERDELETIME\";\"KLASSER]\";");
    const QByteArray bytes = StringToWindows1252(quoted + "\n1;\"ÅR\";\"SØ\";\"7ab\";\"IDR\";\"HAL\";3;2;\"*\";\"7a,7b\";\n"
                                                 "2;\"ÅR\";\"SØ\";\"7a\";\"DA\";;4;1;;;\n");
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(folder.Write(QStringLiteral("calc.csv"), bytes), list, r.Report()))
        << r.Errors.join('\n').toStdString();
    EXPECT_TRUE(r.Notes.isEmpty()) << r.Notes.join('\n').toStdString();
    EXPECT_EQ(list.Header, quoted) << "written back as read";
    EXPECT_EQ(list.Columns[ccID], 1);
    EXPECT_EQ(list.Columns[ccMembers], 10);
    EXPECT_EQ(list.Columns[ccPartClas], 9);
    // Sorting puts 7a before 7ab, even though the file has 7ab first.
    EXPECT_EQ(Values(list, ccClas), (QStringList{"7a", "7ab"}));
    EXPECT_EQ(Values(list, ccRoom), (QStringList{"", "HAL"}));
    EXPECT_EQ(Values(list, ccPartClas), (QStringList{"", "*"}));
    ASSERT_EQ(list.Groups.size(), 1u);
    EXPECT_EQ(list.Groups[0].Members, (QStringList{"7a", "7b"}));
    EXPECT_EQ(list.TeacherNames, QStringList{QString::fromUtf8("SØ")});
}

// --- lines, groups, sorting, names ------------------------------------------

TEST(CsvReader, SkipsCommentsSecondHeadersBlankRowsAndReadsCrOnlyLines)
{
    TCsvFolder folder;
    QByteArray bytes = CsvBytes(
        {"  # comment", "   " + Header7 + "   ", "ÅR;AN;7a;DA;7A;0;0;", ";;;;;;;", "\"\";;;;;;;", "[another header]"});
    // Old Mac line ends, and no line end after the last line.
    bytes += StringToWindows1252(QStringLiteral("ÅR;BO;7b;MA;7B;0;0;\rÅR;BO;7b;MA;7B;0;0;"));
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(folder.Write(QStringLiteral("c.csv"), bytes), list, r.Report()));
    EXPECT_EQ(list.Header, Header7);
    EXPECT_EQ(Values(list, ccClas), (QStringList{"7a", "7b", "7b"}));
}

// A member list is cleaned by dropping empty entries and repeats and sorting it. So "7b,,7a" and
// "7a,7b,7a" describe the same group. ClassNames also holds 7b, which appears only as a member.
TEST(CsvReader, MemberListsInAnyOrderDescribeOneGroup)
{
    TCsvFolder folder;
    const QString file =
        folder.WriteLines(QStringLiteral("g.csv"), {Header7, "ÅR;AN;7ab;ID;HAL;0;0;\"7b,,7a\"",
                                                    "ÅR;AN;7ab;ID;HAL;0;0;7a,7b,7a", "ÅR;AN;7a;DA;7A;0;0;"});
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(file, list, r.Report())) << r.Errors.join('\n').toStdString();
    ASSERT_EQ(list.Groups.size(), 1u);
    EXPECT_EQ(list.Groups[0].Clas, "7ab");
    EXPECT_EQ(list.Groups[0].Members, (QStringList{"7a", "7b"}));
    EXPECT_EQ(list.ClasNames, (QStringList{"7a", "7ab", "7b"}));
    // The normalised list replaces the text it came from, quotes kept.
    EXPECT_EQ(list.Lines[1].Text(), "ÅR;AN;7ab;ID;HAL;0;0;\"7a,7b\"");
    EXPECT_EQ(list.Lines[2].Text(), "ÅR;AN;7ab;ID;HAL;0;0;7a,7b");
}

// The key columns sort in the order the header gives them, skipping $DAG, and the comparison goes
// by code order, so "AN" and "OL" both come before "an". Full names come from the first line of
// each teacher after sorting: AN's first sorted line, 1a, has no name, so its name is "", not
// "Anne". Empty periods and rooms are left out of the name lists, and "P2" comes before "ÅR".
TEST(CsvReader, SortsByTheKeyColumnsInHeaderOrderAndCollectsNames)
{
    // Teacher before class in this header: the teacher decides first.
    const QString header = QStringLiteral(
        "[LÆRERBETEGNELSE;$DAG;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;PERIODEBETEGNELSE;$LEKTION;LÆRERNAVN]");
    TCsvFolder folder;
    const QString file = folder.WriteLines(
        QStringLiteral("s.csv"), {header, "OL;0;1a;MA;;ÅR;0;O. Olsen", "AN;0;2a;DA;2A;ÅR;0;Anne",
                                  "OL;0;1a;DA;1A;P2;0;Ole Olsen", "an;0;1a;DA;1A;ÅR;0;anne", "AN;0;1a;DA;1A;;0;"});
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(file, list, r.Report())) << r.Errors.join('\n').toStdString();
    QStringList order;
    for (const TCsvLine& l : list.Lines)
        order << list.Value(l, ccTeacher) + "/" + list.Value(l, ccClas) + "/" + list.Value(l, ccSubject);
    EXPECT_EQ(order, (QStringList{"AN/1a/DA", "AN/2a/DA", "OL/1a/DA", "OL/1a/MA", "an/1a/DA"}));
    EXPECT_EQ(list.TeacherNames, (QStringList{"AN", "OL", "an"}));
    EXPECT_EQ(list.TeacherFullNames, (QStringList{"", "Ole Olsen", "anne"})) << "the first line met gives the name";
    EXPECT_EQ(list.PeriodNames, (QStringList{"P2", "ÅR"}));
    EXPECT_EQ(list.RoomNames, (QStringList{"1A", "2A"}));
    EXPECT_EQ(list.SubjectNames, (QStringList{"DA", "MA"}));
}

// --- Windows-1252 ------------------------------------------------------------

struct CodePageCase {
    unsigned char byte;
    char16_t ch;
};
class Windows1252Test : public ::testing::TestWithParam<CodePageCase> {};
// Bytes such as 0x81 and 0x8D map to the code point of the same value, so they also survive the
// round trip.
TEST_P(Windows1252Test, ByteAndCharacterMapBothWays)
{
    const auto& c = GetParam();
    EXPECT_EQ(Windows1252ToChar(c.byte).unicode(), c.ch);
    EXPECT_EQ(static_cast<unsigned char>(CharToWindows1252(QChar(c.ch))), c.byte);
}
INSTANTIATE_TEST_SUITE_P(Table, Windows1252Test,
                         ::testing::Values(CodePageCase{0x41, u'A'}, CodePageCase{0x80, u'€'},
                                           CodePageCase{0x81, 0x0081}, CodePageCase{0x8A, u'Š'},
                                           CodePageCase{0x8D, 0x008D}, CodePageCase{0x8F, 0x008F},
                                           CodePageCase{0x90, 0x0090}, CodePageCase{0x9D, 0x009D},
                                           CodePageCase{0x9F, u'Ÿ'}, CodePageCase{0xA0, 0x00A0},
                                           CodePageCase{0xC6, u'Æ'}, CodePageCase{0xD8, u'Ø'}, CodePageCase{0xE5, u'å'},
                                           CodePageCase{0xF8, u'ø'}, CodePageCase{0xFF, u'ÿ'}));

// All 256 bytes come back unchanged. Each character outside the code page gives one '?': the emoji
// is two UTF-16 units yet gives one, so four foreign characters give four. 0x0085 gives '?' even
// though other control code points such as 0x81 have a byte.
TEST(Windows1252, EveryByteReadsBackAndForeignCharactersBecomeOneQuestionMark)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(StringToWindows1252(Windows1252ToString(all)), all);
    EXPECT_EQ(StringToWindows1252(QString::fromUtf8("Ω‐Ā😀æ")), QByteArray("????\xE6"));
    EXPECT_EQ(CharToWindows1252(QChar(0x0085)), '?') << "a control character the code page has no byte for";
}

// The bytes are written raw, with no conversion, so the header names only match if the reader
// decodes 0xC6 as Æ.
TEST(CsvReader, DanishLettersInTheCodePage)
{
    TCsvFolder folder;
    // "LÆRERBETEGNELSE" must be found with Æ as the single byte 0xC6.
    QByteArray bytes =
        "[PERIODEBETEGNELSE;L\xC6RERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;$DAG;$LEKTION;"
        "L\xC6RERNAVN]\r\n"
        "\xC5R;S\xD8;7\xE6;H\xC5ND;K\xD8K;0;0;S\xF8ren \xC5se\r\n";
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(folder.Write(QStringLiteral("dk.csv"), bytes), list, r.Report()))
        << r.Errors.join('\n').toStdString();
    EXPECT_EQ(list.TeacherNames, QStringList{QString::fromUtf8("SØ")});
    EXPECT_EQ(list.TeacherFullNames, QStringList{QString::fromUtf8("Søren Åse")});
    EXPECT_EQ(list.ClasNames, QStringList{QString::fromUtf8("7æ")});
    EXPECT_EQ(list.RoomNames, QStringList{QString::fromUtf8("KØK")});
}

// --- the module rule -----------------------------------------------------------

struct ModuleCase {
    // k is the number of lines of one lesson, spread over days of lessonsPerDay lessons each.
    int k, lessonsPerDay, days;
    std::vector<int> sizes;
};
void PrintTo(const ModuleCase& c, std::ostream* os)
{
    *os << c.k << " lines, " << c.days << " days of " << c.lessonsPerDay;
}
class CsvModuleSizesTest : public ::testing::TestWithParam<ModuleCase> {};
// The expected sizes always add up to k. For example, 7 over 5 days gives 1,1,1,2,2, with the
// larger modules last. 45 lessons in a week of 40 give six modules, 8,7,7,7,8,8. With 2 lessons a
// day, 12 give six modules of 2, and with 1 a day, 2 give 1,1. With one day, 4 stay one module of
// 4.
TEST_P(CsvModuleSizesTest, RunsBecomeModules)
{
    const auto& c = GetParam();
    EXPECT_EQ(CsvModuleSizes(c.k, c.lessonsPerDay, c.days), c.sizes)
        << c.k << " in " << c.days << "x" << c.lessonsPerDay;
}
INSTANTIATE_TEST_SUITE_P(Runs, CsvModuleSizesTest,
                         ::testing::Values(ModuleCase{1, 8, 5, {1}}, ModuleCase{2, 8, 5, {2}},
                                           ModuleCase{2, 1, 5, {1, 1}}, ModuleCase{3, 8, 5, {1, 1, 1}},
                                           ModuleCase{5, 8, 5, {1, 1, 1, 1, 1}}, ModuleCase{7, 8, 5, {1, 1, 1, 2, 2}},
                                           ModuleCase{12, 8, 5, {2, 2, 2, 3, 3}},
                                           // More lessons than the week has: whole days first.
                                           ModuleCase{45, 8, 5, {8, 7, 7, 7, 8, 8}},
                                           ModuleCase{12, 2, 5, {2, 2, 2, 2, 2, 2}}, ModuleCase{4, 8, 1, {4}}));
