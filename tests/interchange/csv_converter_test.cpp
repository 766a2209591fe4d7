/*
 * Tests the CSV converter in two ways: inside the process, and as the built grelocsv program. The
 * converter imports a lesson list into a new timetable file, exports a timetable's placed lessons
 * to a list, and matches a list against a timetable, filling in day and lesson. A recording output
 * collects every message and status, so each test can check exactly what a user would be shown.
 * Each fixture works in its own temporary folder. The failure tests check that a bad list, or an
 * unreadable or partly read timetable, is refused with messages and leaves every file on disk as
 * it was. The program tests run the executable without a display and read its exit status and
 * standard error.
 */
#include "interchange/csv_converter.h"
#include "interchange/csv_export.h"
#include "persistence/file_header.h"
#include "persistence/timetable_file.h"
#include "persistence/windows_1252.h"
#include "samples/school_generator.h"
#include "csv_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace ConverterTexts;

namespace {

// Replaces the converter's output with a recorder. Messages are kept in call order with their
// caption and button kind, and status lines are kept separately, so a test can assert both the
// count and the order of what was reported.
struct TRecordingOutput : TConverterOutput {
    struct TMessage {
        QString Text, Caption;
        // Kept as passed; the missing-list test expects it to be true for the file-not-found
        // message.
        bool OkCancel;
    };
    void Message(const QString& text, const QString& caption, bool okCancel) override
    {
        Messages.push_back({text, caption, okCancel});
    }
    void Status(const QString& text) override { Statuses << text; }
    // Gives only the message texts, in order. Used both for equality checks and to print what was
    // reported when an assertion fails.
    QStringList Texts() const
    {
        QStringList out;
        for (const TMessage& m : Messages) out << m.Text;
        return out;
    }
    std::vector<TMessage> Messages;
    QStringList Statuses;
};

// Reads the bytes through TCsvFolder::Read, which gives an empty array when the file cannot be
// opened, and parses them with default extras.
TLoadedTimetable LoadFile(const QString& path) { return ReadTimetable(TCsvFolder::Read(path), TTimetableExtras()); }

// A short header without $ID and ERDELETIME: eight columns. A full data line therefore has eight
// fields, the last, KLASSER, being a comma list of member classes.
const QString Header = QStringLiteral(
    "[PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;$DAG;$LEKTION;KLASSER]");

class CsvConverterTest : public ::testing::Test {
protected:
    // A placed sample school as a timetable file.
    QString SchoolFile(const QString& name = QStringLiteral("skole.grl"))
    {
        // Sample school whose lessons are placed by FillTables, so that an export has day and
        // lesson values to write.
        auto school = MakeSchool(TSchoolSize::S);
        school->FillTables();
        const QString path = folder.Write(name, WriteTimetable(*school, TTimetableExtras()));
        return path;
    }
    TCsvFolder folder;
    TRecordingOutput out;
    // With false, a successful run reports no message; the export test shows that with true a
    // written list is also reported as a message.
    TCsvConverter converter{out, false};
};

} // namespace

TEST_F(CsvConverterTest, CsvToTimetableWritesANewTimetableOfTheLessons)
{
    // The two IDR lines differ only in the order of their member classes. The expectations below
    // show they become one lesson of module size 2. So five lines give five touples but only four
    // starting ones: three of size 1 and one of size 2.
    const QString csv =
        folder.WriteLines("ind.csv", {Header, "ÅR;AN;7ab;IDR;HAL;0;0;7b,7a", "ÅR;AN;7ab;IDR;HAL;0;0;7a,7b",
                                      "ÅR;SØ;7a;DA;7A;0;0;", "ÅR;SØ;7a;DA;7A;0;0;", "ÅR;SØ;7a;DA;7A;0;0;"});
    const QString grl = folder.Path("ny.grl");
    ASSERT_TRUE(converter.CsvToTimetable(csv, grl)) << out.Texts().join('\n').toStdString();
    EXPECT_TRUE(out.Messages.empty());
    EXPECT_TRUE(out.Statuses.contains("Finished reading"));

    TLoadedTimetable loaded = LoadFile(grl);
    const TKoData& d = *loaded.Data;
    EXPECT_EQ(d.Greloperiod(), 5);
    EXPECT_EQ(d.Grelotimer(), 8);
    EXPECT_EQ(d.ToupleList.Count(), 5);
    std::vector<int> modules;
    // Only start touples are counted, because the two touples of a module of size 2 make one
    // lesson.
    for (TTouple* t : StartTouples(d)) modules.push_back(t->GetModuleSize());
    std::sort(modules.begin(), modules.end());
    EXPECT_EQ(modules, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(loaded.Extras.Header.VersionText(), "KO2022_0");
}

TEST_F(CsvConverterTest, ExportWritesThePlacedLessonsUnderACsvName)
{
    const QString grl = SchoolFile();
    // Given a name ending in .txt, the list is written under the same name ending in .csv, as the
    // read of ud.csv below checks. Its bytes must equal the export lines encoded by CsvBytes.
    ASSERT_TRUE(converter.Export(grl, folder.Path("ud.txt"))) << out.Texts().join('\n').toStdString();
    EXPECT_TRUE(out.Messages.empty()) << "success is shown only in the window";
    const QByteArray written = TCsvFolder::Read(folder.Path("ud.csv"));
    EXPECT_EQ(written, CsvBytes(CsvExportLines(*LoadFile(grl).Data, {})));
    // More than 100 line ends guard against both sides being equally empty.
    EXPECT_GT(written.count('\n'), 100);

    // With the second argument true, success adds exactly one message, CsvWritten.
    TCsvConverter window(out, true);
    ASSERT_TRUE(window.Export(grl, folder.Path("ud2.csv")));
    EXPECT_EQ(out.Texts(), QStringList{CsvWritten});
}

TEST_F(CsvConverterTest, CsvToTimetableToCsvKeepsEveryLesson)
{
    const QString grl = SchoolFile();
    ASSERT_TRUE(converter.Export(grl, folder.Path("a.csv")));
    const QString copy = folder.Path("kopi.grl");
    ASSERT_TRUE(converter.CsvToTimetable(folder.Path("a.csv"), copy)) << out.Texts().join('\n').toStdString();
    QStringList exported;
    {
        TCsvLessonList list;
        TRecordedReport r;
        // The exported list is read again through the converter's own CSV reader, so its header
        // and lines have the form that LessonKeys for export lines expects.
        ASSERT_TRUE(ReadCsvLessons(folder.Path("a.csv"), list, r.Report()));
        exported << list.Header;
        for (const TCsvLine& l : list.Lines) exported << l.Text();
    }
    // Lesson keys leave out day and lesson, so this checks that every lesson survives the round
    // trip, duplicates counted, not where it is placed.
    EXPECT_EQ(LessonKeys(*LoadFile(copy).Data), LessonKeys(exported));
}

TEST_F(CsvConverterTest, MatchFillsUnplacedLinesInBothPassesAndLeavesTheTimetableFile)
{
    const QString grl = SchoolFile();
    const QByteArray before = TCsvFolder::Read(grl);
    // placed[0] is the header, so indexes 1 to 3 are the first three lessons. Fields 6 and 7 hold
    // the day and lesson that the match must restore.
    const QStringList placed = CsvExportLines(*LoadFile(grl).Data, {});
    // Three lines of the school with day and lesson taken out: one as it is,
    // one with a room the timetable does not know, one left as it was.
    QStringList f1 = placed[1].split(';'), f2 = placed[2].split(';'), f3 = placed[3].split(';');
    // The list holds a comment line, the full header, a line with day and lesson emptied, a line
    // with an unknown room and day and lesson 0, and an untouched placed line. The data lines
    // built here carry an extra empty eleventh field.
    const QString csv = folder.WriteLines(
        "match.csv",
        {"# kommentar", FullHeader(),
         QStringList{f1[0], f1[1], f1[2], f1[3], f1[4], f1[5], "", "", f1[8], f1[9], ""}.join(';'),
         QStringList{f2[0], f2[1], f2[2], f2[3], f2[4], "UKENDT", "0", "0", f2[8], f2[9], ""}.join(';'), placed[3]});
    ASSERT_TRUE(converter.RunFiles(grl, csv)) << out.Texts().join('\n').toStdString();
    // Matching rewrites only the list; the timetable must stay equal byte for byte.
    EXPECT_EQ(TCsvFolder::Read(grl), before) << "the timetable file is not changed";

    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(csv, list, r.Report()));
    QStringList days;
    for (const TCsvLine& l : list.Lines) days << list.Value(l, ccDay) + "/" + list.Value(l, ccLesson);
    days.sort();
    QStringList expected = {f1[6] + "/" + f1[7], f2[6] + "/" + f2[7], f3[6] + "/" + f3[7]};
    expected.sort();
    EXPECT_EQ(days, expected);
    // The list is written anew, so the comment line does not survive the match.
    EXPECT_FALSE(TCsvFolder::Read(csv).contains("kommentar"));
    EXPECT_TRUE(out.Statuses.contains("Writing to file: " + csv));
}

TEST_F(CsvConverterTest, FilesInEitherOrder)
{
    // The extension check ignores case: SKOLE.GRL counts as a timetable, while x.grl.csv does not.
    // RunFiles uses this to choose between export, import and match from the argument order.
    const QString grl = SchoolFile("SKOLE.GRL");
    EXPECT_TRUE(IsTimetableFileName(grl));
    EXPECT_FALSE(IsTimetableFileName(folder.Path("x.grl.csv")));
    // Timetable first, list missing: export (to the name with ".csv").
    ASSERT_TRUE(converter.RunFiles(grl, folder.Path("ny.csv")));
    ASSERT_TRUE(QFileInfo::exists(folder.Path("ny.csv")));
    // List first: a new timetable.
    ASSERT_TRUE(converter.RunFiles(folder.Path("ny.csv"), folder.Path("fra_liste.grl")));
    EXPECT_GT(LoadFile(folder.Path("fra_liste.grl")).Data->ToupleList.Count(), 0);
    EXPECT_TRUE(out.Messages.empty()) << out.Texts().join('\n').toStdString();
}

// --- failures -----------------------------------------------------------------

TEST_F(CsvConverterTest, MissingListStopsTheImportAndWritesNothing)
{
    // The list does not exist, so the import stops before any timetable is written.
    EXPECT_FALSE(converter.CsvToTimetable(folder.Path("ingen.csv"), folder.Path("ny.grl")));
    ASSERT_EQ(out.Messages.size(), 1u);
    EXPECT_EQ(out.Messages[0].Text, FileNotFound);
    EXPECT_EQ(out.Messages[0].Caption, Information);
    EXPECT_TRUE(out.Messages[0].OkCancel);
    EXPECT_FALSE(QFileInfo::exists(folder.Path("ny.grl")));
}

// name labels each instance in generated test names and, through PrintTo, in failure output.
struct BadListCase {
    const char* name;
    QByteArray bytes;
};
void PrintTo(const BadListCase& c, std::ostream* os) { *os << c.name; }
class CsvConverterBadListTest : public ::testing::TestWithParam<BadListCase> {};

// Each bad list is tried twice. Once it is tried over an existing timetable, whose bytes must stay
// as they were, and once with a new path, which must not be created. The first message carries the
// reader's error prefix, and the last names the list that could not be opened.
TEST_P(CsvConverterBadListTest, LeavesTheTimetableFileAsItWas)
{
    TCsvFolder folder;
    TRecordingOutput out;
    TCsvConverter converter(out, false);
    const QByteArray old = "an older timetable";
    const QString grl = folder.Write("skole.grl", old);
    const QString csv = folder.Write("ind.csv", GetParam().bytes);
    EXPECT_FALSE(converter.CsvToTimetable(csv, grl));
    ASSERT_GE(out.Messages.size(), 2u);
    EXPECT_TRUE(out.Messages.front().Text.startsWith("Fejl: ")) << out.Messages.front().Text.toStdString();
    EXPECT_EQ(out.Messages.back().Text, CannotOpen + csv);
    EXPECT_EQ(TCsvFolder::Read(grl), old);
    EXPECT_FALSE(QFileInfo::exists(folder.Path("ny.grl")));
    EXPECT_FALSE(converter.CsvToTimetable(csv, folder.Path("ny.grl")));
    EXPECT_FALSE(QFileInfo::exists(folder.Path("ny.grl"))) << "no empty timetable is left behind";
}

// The explicit lengths keep the embedded zero bytes, where constructing from a plain char pointer
// would stop at the first zero. The Conflict list gives the same class, subject and room twice,
// with different teachers and member classes.
INSTANTIATE_TEST_SUITE_P(
    Lists, CsvConverterBadListTest,
    ::testing::Values(BadListCase{"Junk", QByteArray("\x7F"
                                                     "ELF\x02\x01\x01\x00\x00\x00\x00\x00",
                                                     12)},
                      BadListCase{"Empty", QByteArray()},
                      BadListCase{"BinaryAfterTheHeader", CsvBytes({Header, "ÅR;AN;7a;DA;7A;0;0;"}) + QByteArray("7a\x00\x01;DA\r\n", 9)},
                      BadListCase{"Conflict",
                                  CsvBytes({Header, "ÅR;AN;7ab;ID;HAL;0;0;7a,7b", "ÅR;BO;7ab;ID;HAL;0;0;7a"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvConverterTest, UnreadableTimetableStopsExportAndMatch)
{
    const QString bad = folder.Write("kaput.grl", "KO2022_0 but not really");
    EXPECT_FALSE(converter.Export(bad, folder.Path("ud.csv")));
    ASSERT_EQ(out.Messages.size(), 2u);
    // Export reports CouldNotOpen then ExportUnsuccessful, while matching reports CannotOpen then
    // ExportAborted. Each first message continues after a newline with the reader's detail.
    EXPECT_TRUE(out.Messages[0].Text.startsWith(CouldNotOpen + bad + "\n"));
    EXPECT_EQ(out.Messages[1].Text, ExportUnsuccessful);
    EXPECT_EQ(out.Messages[1].Caption, Information);
    EXPECT_FALSE(QFileInfo::exists(folder.Path("ud.csv")));

    out.Messages.clear();
    const QByteArray list = CsvBytes({Header, "ÅR;AN;7a;DA;7A;0;0;"});
    const QString csv = folder.Write("liste.csv", list);
    EXPECT_FALSE(converter.MatchOrExport(bad, csv));
    ASSERT_EQ(out.Messages.size(), 2u);
    EXPECT_TRUE(out.Messages[0].Text.startsWith(CannotOpen + bad + "\n"));
    EXPECT_EQ(out.Messages[1].Text, ExportAborted);
    // A refused match leaves the list byte for byte.
    EXPECT_EQ(TCsvFolder::Read(csv), list);

    out.Messages.clear();
    // A missing timetable gives only FileNotFound, with no second message.
    EXPECT_FALSE(converter.Export(folder.Path("ingen.grl"), folder.Path("ud.csv")));
    EXPECT_EQ(out.Texts(), QStringList{FileNotFound});
}

TEST_F(CsvConverterTest, ShortLinesAndStrayQuotesImportAndAreReportedWithFileAndLine)
{
    const QString csv = folder.WriteLines("kort.csv", {Header, "ÅR;AN;7a;DA;7A", "ÅR;AN;\"7a;DA;7A;0;0;", "ÅR;BO;7b;MA"});
    const QString grl = folder.Path("ny.grl");
    ASSERT_TRUE(converter.CsvToTimetable(csv, grl)) << out.Texts().join('\n').toStdString();
    // All notes of one read arrive joined by newlines in a single message.
    ASSERT_EQ(out.Messages.size(), 1u) << "one report of every line read otherwise than it stands";
    EXPECT_EQ(out.Messages[0].Caption, Information);
    EXPECT_EQ(out.Messages[0].Text.split('\n'),
              (QStringList{"Bemærk: " + csv + " -> line 2: 5 fields, but column '$LEKTION' is field 7; "
                                              "the missing fields are read as empty",
                           "Bemærk: " + csv + " -> line 3: field 3 has a double quote at one end only; it is left out",
                           "Bemærk: " + csv + " -> line 4: 4 fields, but column '$LEKTION' is field 7; "
                                              "the missing fields are read as empty"}));
    TLoadedTimetable loaded = LoadFile(grl);
    EXPECT_EQ(LessonKeys(*loaded.Data), (std::map<TLessonKey, int>{{"ÅR|AN|7a|DA|7A||", 2}, {"ÅR|BO|7b|MA|||", 1}}));

    // Matching reports the same lines, and writes each back as it was read.
    out.Messages.clear();
    ASSERT_TRUE(converter.RunFiles(SchoolFile(), csv)) << out.Texts().join('\n').toStdString();
    ASSERT_EQ(out.Messages.size(), 1u);
    EXPECT_EQ(out.Messages[0].Text.count("Bemærk: " + csv + " -> line "), 3);
    EXPECT_TRUE(TCsvFolder::Read(csv).contains(StringToWindows1252(QStringLiteral("\r\nÅR;AN;\"7a;DA;7A;0;0;\r\n"))));
}

// A timetable file that reads only in part holds a part of the school; it is
// neither exported nor matched as if it were the whole.
TEST_F(CsvConverterTest, TimetableReadOnlyInPartIsNeitherExportedNorMatched)
{
    const QByteArray whole = TCsvFolder::Read(SchoolFile());
    // Three quarters of the file; the assertions below pin that this cut falls inside the lesson
    // list and still leaves more than ten lessons read.
    const QByteArray cutBytes = whole.left(whole.size() * 3 / 4);
    {
        TLoadedTimetable part = ReadTimetable(cutBytes, TTimetableExtras());
        ASSERT_TRUE(part.ReadIncomplete);
        ASSERT_EQ(part.ReadErrorStage, 7) << "cut in the lesson list";
        ASSERT_GT(part.Data->ToupleList.Count(), 10) << "what was read holds lessons that could be exported";
    }
    const QString cut = folder.Write("afbrudt.grl", cutBytes);
    // Three messages are expected: the read error first, then one not checked here, and last the
    // refusal of the step. The cut file is never rewritten.
    auto expectRefused = [&](const QString& lastMessage) {
        ASSERT_EQ(out.Messages.size(), 3u) << out.Texts().join('\n').toStdString();
        EXPECT_EQ(out.Messages[0].Text, "Error reading from file! Error 7");
        EXPECT_EQ(out.Messages[0].Caption, "Error");
        EXPECT_EQ(out.Messages[2].Text, lastMessage);
        EXPECT_EQ(TCsvFolder::Read(cut), cutBytes);
        out.Messages.clear();
    };

    // Export: no list is written.
    EXPECT_FALSE(converter.RunFiles(cut, folder.Path("ud.csv")));
    expectRefused(ExportUnsuccessful);
    EXPECT_TRUE(out.Messages.empty());
    EXPECT_FALSE(QFileInfo::exists(folder.Path("ud.csv")));

    // Match: the list stays as it was.
    const QByteArray list = CsvBytes({FullHeader(), "1;ÅR;AN;7a;DA;7A;;;;;"});
    const QString csv = folder.Write("liste.csv", list);
    EXPECT_FALSE(converter.RunFiles(cut, csv));
    expectRefused(ExportAborted);
    EXPECT_EQ(TCsvFolder::Read(csv), list);
}

TEST_F(CsvConverterTest, UnreadableListStopsTheMatchAndKeepsTheList)
{
    const QString grl = SchoolFile();
    const QByteArray list = CsvBytes({"[$ID;KLASSEBETEGNELSE]", "1;7a"});
    const QString csv = folder.Write("liste.csv", list);
    EXPECT_FALSE(converter.MatchOrExport(grl, csv));
    ASSERT_FALSE(out.Messages.empty());
    EXPECT_EQ(out.Messages.back().Text, CsvReadError);
    // The header lacks six of the columns the reader needs, and each missing column gives its own
    // message.
    EXPECT_EQ(out.Messages.size(), 8u) << "six missing columns, the header, and the converter's own text";
    EXPECT_EQ(TCsvFolder::Read(csv), list);
}

// --- the program --------------------------------------------------------------

// Runs the converter program built beside this test, with its settings in the
// test's folder. Skipped when the program has not been built.
class GrelocsvProgramTest : public CsvConverterTest {
protected:
    QString Program() const
    {
        // /proc/self/exe resolves to the running test binary, so the program is looked for
        // relative to the build tree. This works only where /proc exists.
        const QString tests = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
        return tests + QStringLiteral("/../apps/grelocsv/grelocsv");
    }
    int Run(const QStringList& args, QString* standardError = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A private home and config folder keep the program's settings inside the temporary
        // folder. Removing both display variables makes the program run without a window.
        env.insert("HOME", folder.Path("home"));
        env.insert("XDG_CONFIG_HOME", folder.Path("config"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        p.setProcessEnvironment(env);
        p.start(Program(), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (standardError) *standardError = QString::fromLocal8Bit(p.readAllStandardError());
        // A crash gives -1, which cannot be confused with the exit codes 0 and 1 checked by the
        // tests.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(GrelocsvProgramTest, ConvertsWithoutAWindowAndReportsThroughItsExitStatus)
{
    if (!QFileInfo::exists(Program())) GTEST_SKIP() << "grelocsv is not built";
    const QString grl = SchoolFile();
    QString err;
    EXPECT_EQ(Run({grl, folder.Path("ud.csv")}, &err), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.Path("ud.csv")));
    EXPECT_EQ(Run({folder.Path("ud.csv"), folder.Path("igen.grl")}, &err), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.Path("igen.grl")));

    // A missing list ends with exit status 1 and names the problem on standard error.
    EXPECT_EQ(Run({folder.Path("mangler.csv"), folder.Path("x.grl")}, &err), 1);
    EXPECT_TRUE(err.contains(FileNotFound)) << err.toStdString();
    folder.Write("tom.csv", {});
    EXPECT_EQ(Run({folder.Path("tom.csv"), folder.Path("x.grl")}, &err), 1);
    // With no timetable written for either failed run, x.grl must still not exist.
    EXPECT_TRUE(err.contains("Fejl: Invalid format: File is empty: " + folder.Path("tom.csv"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.Path("x.grl")));
}

TEST_F(GrelocsvProgramTest, TimetableReadOnlyInPartEndsWithExitStatus1AndChangesNoFile)
{
    if (!QFileInfo::exists(Program())) GTEST_SKIP() << "grelocsv is not built";
    const QByteArray whole = TCsvFolder::Read(SchoolFile());
    const QByteArray cutBytes = whole.left(whole.size() * 3 / 4);
    const QString cut = folder.Write("afbrudt.grl", cutBytes);
    QString err;
    EXPECT_EQ(Run({cut, folder.Path("ud.csv")}, &err), 1);
    // Without a window, messages go to standard error prefixed by their caption.
    EXPECT_TRUE(err.contains("Error: Error reading from file! Error 7\n")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.Path("ud.csv")));

    const QByteArray list = CsvBytes({FullHeader(), "1;ÅR;AN;7a;DA;7A;;;;;"});
    const QString csv = folder.Write("liste.csv", list);
    EXPECT_EQ(Run({cut, csv}, &err), 1);
    EXPECT_TRUE(err.contains("Error: Error reading from file! Error 7\n")) << err.toStdString();
    EXPECT_EQ(TCsvFolder::Read(csv), list);
    EXPECT_EQ(TCsvFolder::Read(cut), cutBytes);
}

TEST_F(GrelocsvProgramTest, ShortLineImportsAndItsLineIsReported)
{
    if (!QFileInfo::exists(Program())) GTEST_SKIP() << "grelocsv is not built";
    const QString csv = folder.WriteLines("kort.csv", {Header, "ÅR;AN;7a;DA;7A;0;0;", "ÅR;AN;7a;DA"});
    QString err;
    EXPECT_EQ(Run({csv, folder.Path("ny.grl")}, &err), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("Bemærk: " + csv + " -> line 3: 4 fields")) << err.toStdString();
    // The full line and the short line each give one touple.
    EXPECT_EQ(LoadFile(folder.Path("ny.grl")).Data->ToupleList.Count(), 2);
}

// The bundled lesson list of the sample school, made by our own export from
// the sample timetable, converts back with every lesson of every class.
TEST_F(GrelocsvProgramTest, TheSampleListConvertsBackWithEveryLesson)
{
    if (!QFileInfo::exists(Program())) GTEST_SKIP() << "grelocsv is not built";
    // GRELO_SOURCE_DIR comes from the build and points at the source tree, where the sample list
    // and timetable are kept.
    const QString samples = QStringLiteral(GRELO_SOURCE_DIR "/samples/");
    QString err;
    ASSERT_EQ(Run({samples + "M_school.csv", folder.Path("igen.grl")}, &err), 0) << err.toStdString();
    // Counts touples per class, teacher and subject, leaving out room, period and placement, so
    // the two timetables are compared only on what lessons exist.
    auto lessonsOf = [](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        TLoadedTimetable loaded = ReadTimetable(f.readAll(), TTimetableExtras{});
        std::map<std::tuple<QString, QString, QString>, int> hours;
        for (TTouple* t : loaded.Data->ToupleList)
            ++hours[{t->GetResName(rtClas), t->GetResName(rtTeacher), t->GetResName(rtSubject)}];
        return hours;
    };
    const auto original = lessonsOf(samples + "M_school.grl");
    const auto again = lessonsOf(folder.Path("igen.grl"));
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(again, original);
}
