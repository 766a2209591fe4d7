// The WinLD exchange: the distribution's lines, the files the export writes,
// the round trip through the import, and the files the import refuses.
#include "interchange/csv_export.h"
#include "interchange/winld_exchange.h"
#include "model/ui_texts.h"
#include "persistence/timetable_file.h"
#include "csv_fixture.h"
#include "qt_print_to.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <tuple>

namespace {

TEST(WinLDCouplingCode, ThreeLettersOfTheDigits)
{
    // Each decimal digit becomes a letter, A for 0 through J for 9, and the code has three
    // letters: 12 gives A, B, C, and 999 gives J, J, J. 0 gives no code.
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "AAB"}, {12, "ABC"}, {100, "BAA"}, {999, "JJJ"}};
    for (const auto& [k, code] : cases) EXPECT_EQ(WinLDCouplingCode(k), code) << k;
}

// What a lesson of the distribution is: class, teacher, subject, room and
// part-class mark (names; "" for none).
using TKey = std::tuple<QString, QString, QString, QString, bool>;

// A null pointer and the standard "none" entry both give "", so a missing resource and the none
// resource produce the same key.
QString NameOr(const TGreloObject* r) { return r && !r->StandardRessource ? r->ResName : QString(); }

// The classes a class stands for: itself, or the classes of a teaching
// group's members (which may be groups themselves).
void AddClasses(const TClas* c, std::vector<const TClas*>& out)
{
    // A teaching group is not counted itself. When its members are groups too, the recursion
    // continues until it reaches classes.
    if (!c->GetIsHold()) out.push_back(c);
    for (const TClas* m : c->fHoldMedlemmer) AddClasses(m, out);
}

// The placed lessons of a timetable, teaching groups counted once per class.
std::map<TKey, int> PlacedLessons(const TKoData& data, bool withRoom = true)
{
    std::map<TKey, int> keys;
    for (const TTouple* t : data.ToupleList) {
        // A day of 0 or less means the lesson is not placed, and such lessons are not in the
        // distribution.
        if (t->Day() <= 0) continue;
        std::vector<const TClas*> classes;
        AddClasses(t->Clas(), classes);
        // A teaching group's lesson counts once for each class it stands for, so it can be
        // compared with an import that has one lesson per class.
        for (const TClas* c : classes)
            ++keys[{NameOr(c), NameOr(t->Teacher()), NameOr(t->Subject()), withRoom ? NameOr(t->Room()) : QString(),
                    t->fIsPartClas}];
    }
    return keys;
}

// Every lesson of a timetable, placed or not.
std::map<TKey, int> AllLessons(const TKoData& data, bool withRoom = true)
{
    // Groups are not expanded here. This map is taken of the imported timetable and compared with
    // PlacedLessons of the source.
    std::map<TKey, int> keys;
    for (const TTouple* t : data.ToupleList)
        ++keys[{NameOr(t->Clas()), NameOr(t->Teacher()), NameOr(t->Subject()),
                withRoom ? NameOr(t->Room()) : QString(), t->fIsPartClas}];
    return keys;
}

// The school holds five placed lessons of different kinds, each marked below with what the export
// must make of it, plus one unplaced lesson the export must leave out.
class WinLDExchangeTest : public ::testing::Test {
protected:
    WinLDExchangeTest()
    {
        TClas* a = school.Class("7a");
        TClas* b = school.Class("7b");
        TClas* c = school.Class("7c");
        TClas* abc = school.Group("7abc", {a, b, c});
        TTeacher* ab = school.Teacher("AB");
        TTeacher* cde = school.Teacher("CDE");
        TTeacher* ef = school.Teacher("EF");
        TRoom* r1 = school.Room("R1");
        TRoom* hal = school.Room("HAL");
        TSubject* da = school.Subject("DA");
        TSubject* ma = school.Subject("MA");
        TSubject* idr = school.Subject("IDR");
        TSubject* ty = school.Subject("TY");
        school.Reset();
        // A double lesson of one class: no coupling code.
        EXPECT_TRUE(school.Place(school.Binding(2, a, ab, r1, da), 1, 1));
        // Two classes in parallel: one coupling code.
        EXPECT_TRUE(school.Place(
            school.Join({{school.Binding(1, a, ab, r1, ma), 0}, {school.Binding(1, b, cde, hal, ma), 0}}), 2, 1));
        // A teaching group of three classes: a line per member.
        EXPECT_TRUE(school.Place(school.Binding(1, abc, ef, hal, idr), 3, 1));
        // One part-class and one whole-class lesson of one class, teacher and
        // subject: one line with both counts.
        TTouple* part = school.Binding(1, c, ab, r1, ty);
        // The part-class mark makes this a different lesson from the whole-class TY lesson of the
        // same class, teacher and subject.
        part->fIsPartClas = true;
        EXPECT_TRUE(school.Place(part, 4, 1));
        EXPECT_TRUE(school.Place(school.Binding(1, c, ab, r1, ty), 4, 2));
        // Not placed: not in the distribution.
        school.Binding(1, a, ab, r1, da);
    }
    TSchoolBuilder school;
    TCsvFolder folder;
    TScriptedInteraction ui;
    TRecordedReport report;
};

TEST_F(WinLDExchangeTest, OneLinePerClassTeacherAndSubjectFromTheEnd)
{
    // Lines are numbered from 1, and the group lesson becomes three lines: 7c, 7b and 7a. Field 5
    // is the whole-class count, field 15 the part-class count and field 10 the school code. Field
    // 6 is the coupling code "AAB", which is WinLDCouplingCode(1) and is shared by the two
    // parallel MA lines.
    EXPECT_EQ(WinLDExportLines(school.Data(), "SC123"),
              QStringList({
                  R"("1","7c","IDR","EF","1","","HAL","","","SC123","","","","","")",
                  R"("2","7b","IDR","EF","1","","HAL","","","SC123","","","","","")",
                  R"("3","7a","IDR","EF","1","","HAL","","","SC123","","","","","")",
                  R"("4","7c","TY","AB","1","","R1","","","SC123","","","","","1")",
                  R"("5","7b","MA","CDE","1","AAB","HAL","","","SC123","","","","","")",
                  R"("6","7a","MA","AB","1","AAB","R1","","","SC123","","","","","")",
                  R"("7","7a","DA","AB","2","","R1","","","SC123","","","","","")",
              }));
}

TEST_F(WinLDExchangeTest, ExportWritesTheDistributionAndThePlacements)
{
    const QString file = folder.Path("winld.txt");
    QString placements;
    // The fourth argument is the folder for the placements file, and placements receives that
    // file's path.
    ASSERT_TRUE(ExportWinLD(school.Data(), file, "SC123", folder.Path(""), ui, &placements))
        << ui.Messages.join('\n').toStdString();
    // A successful export gives one notice, the pair 248, 1363.
    EXPECT_EQ(ui.Said, (std::vector<std::pair<int, int>>{{248, 1363}}));
    // The distribution file holds exactly WinLDExportLines, written as CSV bytes.
    EXPECT_EQ(TCsvFolder::Read(file), CsvBytes(WinLDExportLines(school.Data(), "SC123")));
    EXPECT_EQ(QFileInfo(placements).fileName(), "Platzierungen.csv");
    // The done message names both files.
    EXPECT_EQ(GetUIText(1363), GetUIText(1363, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()),
                                         QDir::toNativeSeparators(QFileInfo(placements).absoluteFilePath())));
    TCsvExportOptions options;
    // The placements file is the ordinary CSV export with default options.
    EXPECT_EQ(TCsvFolder::Read(placements), CsvBytes(CsvExportLines(school.Data(), options)));
    // Every lesson's Tag is 0 after the export.
    for (const TTouple* t : school->ToupleList) EXPECT_EQ(t->Tag, 0) << "the document is left as it was";
}

TEST_F(WinLDExchangeTest, AFileThatCannotBeWrittenIsReported)
{
    // The folder "mangler" is missing, so the distribution cannot be written.
    const QString file = folder.Path("mangler/winld.txt");
    EXPECT_FALSE(ExportWinLD(school.Data(), file, "SC", folder.Path(""), ui));
    ASSERT_EQ(ui.Messages.size(), 1);
    // The message starts with text 751 for the file followed by a newline; what comes after is not
    // checked.
    EXPECT_TRUE(ui.Messages[0].startsWith(GetUIText(751, file) + '\n')) << ui.Messages[0].toStdString();
    EXPECT_TRUE(ui.Said.empty());
    // Once the distribution fails, the placements file is not written.
    EXPECT_FALSE(QFileInfo::exists(folder.Path("Platzierungen.csv")));
}

// Export, import into a new timetable: the same lessons, each class's share
// of a teaching group as its own lesson.
TEST_F(WinLDExchangeTest, RoundTripGivesTheSameLessons)
{
    const QString file = folder.Path("winld.txt");
    ASSERT_TRUE(ExportWinLD(school.Data(), file, "SC", folder.Path(""), ui));
    TCsvLessonList list;
    // The intermediate lesson list goes to tmp_winld.csv in the test's own folder.
    ASSERT_TRUE(ReadWinLDLessons(file, folder.Path("tmp_winld.csv"), list, report.Report()))
        << report.Errors.join('\n').toStdString();
    // The first status names the file being loaded.
    EXPECT_EQ(report.Statuses.value(0), "Lade Datei " + file);
    auto imported = EmptyData();
    BuildTimetableFromCsv(*imported, list);
    // The imported lessons are unplaced, so all of them are compared with the placed lessons of
    // the source, where each class of 7abc counts separately.
    EXPECT_EQ(AllLessons(*imported), PlacedLessons(school.Data()));
    // WinLDTagCount of the imported timetable is 0.
    EXPECT_EQ(WinLDTagCount(*imported), 0);
}

TEST(WinLDSampleSchool, RoundTripOfTheSampleSchoolKeepsEveryLesson)
{
    TCsvFolder folder;
    TScriptedInteraction ui;
    TRecordedReport report;
    TLoadedTimetable loaded =
        ReadTimetable(TCsvFolder::Read(GRELO_SOURCE_DIR "/samples/M_school.grl"), TTimetableExtras());
    ASSERT_TRUE(loaded.Data);
    ASSERT_TRUE(ExportWinLD(*loaded.Data, folder.Path("m.txt"), "M", folder.Path(""), ui));
    TCsvLessonList list;
    ASSERT_TRUE(ReadWinLDLessons(folder.Path("m.txt"), folder.Path("tmp_winld.csv"), list, report.Report()))
        << report.Errors.join('\n').toStdString();
    auto imported = EmptyData();
    BuildTimetableFromCsv(*imported, list);
    // A line carries one room for all lessons of its class, teacher and
    // subject; everything else comes back lesson for lesson.
    EXPECT_EQ(AllLessons(*imported, false), PlacedLessons(*loaded.Data, false));
}

TEST(WinLDImport, CountsBecomeWholeAndPartClassLines)
{
    TRecordedReport report;
    QStringList csv;
    ASSERT_TRUE(WinLDToCsvLines({R"("7","7a","DA","AB","3","ABC","R1","","","SC","","","","","1")", "",
                                 R"("8","","IDR","","0","","","","","SC","","","","","2")",
                                 // Commas in a room and the school code, as the export writes them.
                                 R"("9","7b","MA","CD","1","","A,B","","","12,3","","","","","1")"},
                                "in.txt", csv, report.Report()));
    // Each lesson becomes its own line, with an empty ERDELETIME for a whole class and "*" for a
    // part class. Field 1 becomes $ID, day and hour are 0, and the coupling code and school code
    // are not carried over.
    EXPECT_EQ(csv, QStringList({
                       "[$ID;PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;"
                       "$DAG;$LEKTION;ERDELETIME;KLASSER]",
                       "7;;AB;7a;DA;R1;0;0;;;;",
                       "7;;AB;7a;DA;R1;0;0;;;;",
                       "7;;AB;7a;DA;R1;0;0;;;;",
                       "7;;AB;7a;DA;R1;0;0;*;;;",
                       "8;;;;IDR;;0;0;*;;;",
                       "8;;;;IDR;;0;0;*;;;",
                       "9;;CD;7b;MA;A,B;0;0;;;;",
                       "9;;CD;7b;MA;A,B;0;0;*;;;",
                   }));
}

// One refused file: a case name, its lines, and the error pattern, in which %1 stands for the file
// path.
struct TBadWinLD {
    const char* Name;
    QStringList Lines;
    QString Error; // after "Fejl: "
};
// For a failing parameter, gtest prints only the case name.
void PrintTo(const TBadWinLD& c, std::ostream* os) { *os << c.Name; }

class WinLDImportRefusalTest : public ::testing::TestWithParam<TBadWinLD> {};

TEST_P(WinLDImportRefusalTest, NamesTheFileAndLineAndChangesNothing)
{
    const TBadWinLD& c = GetParam();
    TCsvFolder folder;
    TRecordedReport report;
    const QString file = folder.WriteLines("bad.txt", c.Lines);
    const QString csv = folder.Path("tmp_winld.csv");
    TCsvLessonList list;
    // The value set here shows whether a refused import leaves the list as it was.
    list.FileName = "untouched";
    EXPECT_FALSE(ReadWinLDLessons(file, csv, list, report.Report()));
    // Every refusal is exactly one error, prefixed "Fejl: ", with the file path filled in.
    EXPECT_EQ(report.Errors, QStringList{"Fejl: " + QString(c.Error).arg(file)});
    EXPECT_FALSE(QFileInfo::exists(csv)) << "no lesson list is written";
    EXPECT_EQ(list.FileName, "untouched");
}

const QString Good = R"("1","7a","DA","AB","3","","R1","","","SC","","","","","")";

INSTANTIATE_TEST_SUITE_P(
    Files, WinLDImportRefusalTest,
    ::testing::Values(
        TBadWinLD{"CountNotANumber",
                  {Good, R"("2","7a","MA","AB","tre","","R1","","","SC","","","","","")"},
                  R"(Invalid format: %1 -> line 2: field 5 ("tre") is not a number of lessons from 0 to 9999)"},
        TBadWinLD{"CountNegative",
                  {R"("2","7a","MA","AB","-1","","R1")"},
                  R"(Invalid format: %1 -> line 1: field 5 ("-1") is not a number of lessons from 0 to 9999)"},
        TBadWinLD{"CountTooLarge",
                  {Good, Good, R"("2","7a","MA","AB","100000","","R1")"},
                  R"(Invalid format: %1 -> line 3: field 5 ("100000") is not a number of lessons from 0 to 9999)"},
        TBadWinLD{"ShortLine", {Good, "", "noget andet"},
                  R"(Invalid format: %1 -> line 3: field 5 ("") is not a number of lessons from 0 to 9999)"},
        TBadWinLD{"PartCountNotANumber",
                  {R"("2","7a","MA","AB","1","","R1","","","SC","","","","","x")"},
                  R"(Invalid format: %1 -> line 1: field 15 ("x") is not a number of lessons from 0 to 9999)"},
        TBadWinLD{"SemicolonInAName",
                  {Good, R"("2","7a;7b","MA","AB","1","","R1")"},
                  R"(Invalid format: %1 -> line 2: field 2 ("7a;7b") holds ";" or a double quote at its edge, )"
                  R"(which a lesson list cannot carry)"},
        TBadWinLD{"StrayQuote",
                  {R"("2","7a","MA",""AB","1","","R1")"},
                  R"(Invalid format: %1 -> line 1: field 4 (""AB") holds ";" or a double quote at its edge, )"
                  R"(which a lesson list cannot carry)"},
        TBadWinLD{"ControlCharacter",
                  {Good, QString(R"("2","7a","MA","AB","1","","R1)") + QChar(0x02) + "\""},
                  "Invalid format: %1 -> line 2: control character 0x02; this is not a WinLD file"},
        TBadWinLD{"Empty", {"", "  "}, "Invalid format: File is empty: %1"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The program's import writes its lesson list in a folder of its own: a file
// or a link of the intermediate file's name left in the temporary folder is
// neither read nor written, and nothing stays behind.
TEST(WinLDImport, TheIntermediateListCannotBeTakenOverInTheTemporaryFolder)
{
    // temp is made the temporary folder through TMPDIR; elsewhere holds the input and the file a
    // link could reach.
    TCsvFolder temp;
    TCsvFolder elsewhere;
    // The old value is kept for restoring; isNull tells an unset TMPDIR from an empty one.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.Path("").toUtf8());
    // A stale list of other lessons, and in a second run a link to a file
    // that must not be written.
    const QString stale = temp.WriteLines("tmp_winld.csv", {FullHeader(), "1;;XX;9z;FY;;0;0;;;"});
    const QString victim = elsewhere.Write("victim.txt", "keep");
    const QString winld = elsewhere.WriteLines("in.txt", {R"("1","7a","DA","AB","2","","R1","","","SC","","","","","")"});

    // Run 0 finds the stale file; run 1 finds it replaced by a symbolic link to victim.
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            ASSERT_TRUE(QFile::remove(stale));
            ASSERT_TRUE(QFile::link(victim, stale));
        }
        TRecordedReport report;
        TCsvLessonList list;
        // This form chooses the place of the intermediate list itself.
        ASSERT_TRUE(ReadWinLDLessons(winld, list, report.Report())) << report.Errors.join('\n').toStdString();
        auto imported = EmptyData();
        BuildTimetableFromCsv(*imported, list);
        EXPECT_EQ(LessonKeys(*imported).size(), 1u) << "run " << run;
        // The only lesson is the one of in.txt with its count of 2, so nothing came from the stale
        // list.
        EXPECT_EQ(LessonKeys(*imported).begin()->second, 2) << "run " << run;
        EXPECT_EQ(imported->TeacherList.Count(), 2) << "only AB besides the none entry";
        // After each run the temporary folder holds only the stale name, so the import's own
        // folder has been removed.
        EXPECT_EQ(QDir(temp.Path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{"tmp_winld.csv"})
            << "its own folder is gone";
    }
    // The link's target is unchanged after run 1.
    EXPECT_EQ(TCsvFolder::Read(victim), "keep");
    if (oldTmp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", oldTmp);
}

TEST(WinLDImport, AFileThatCannotBeOpenedIsReported)
{
    TCsvFolder folder;
    TRecordedReport report;
    TCsvLessonList list;
    // A missing input file gives one error naming its path.
    EXPECT_FALSE(ReadWinLDLessons(folder.Path("mangler.txt"), folder.Path("tmp.csv"), list, report.Report()));
    EXPECT_EQ(report.Errors, QStringList{"Fejl: Could not open file " + folder.Path("mangler.txt")});
}

} // namespace
