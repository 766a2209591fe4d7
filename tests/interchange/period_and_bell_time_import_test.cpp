// Period names and bell times from the school administration system.
#include "interchange/bell_time_import.h"
#include "interchange/period_import.h"
#include "model/ui_texts.h"
#include "persistence/schedule_labels.h"
#include "csv_fixture.h"
#include "qt_print_to.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

namespace {

// Collects the period names a test compares. The standard entry is left out and the names are
// sorted, so the import's order does not matter.
QStringList PeriodNames(const TKoData& data)
{
    QStringList names;
    for (const TPeriod* p : data.PeriodList)
        if (!p->StandardRessource) names << p->ResName;
    names.sort();
    return names;
}

class PeriodImportTest : public ::testing::Test {
protected:
    // "ÅR" exists before every import, so each test can see how a name already present is counted.
    PeriodImportTest() { school->AddRessource<TPeriod>("ÅR"); }
    // Writes the lines to perioder.csv and imports them. Each status text the import sends is kept
    // in statuses. Returns the import's count.
    int Import(const QStringList& lines)
    {
        const QString file = folder.WriteLines("perioder.csv", lines);
        return ImportPeriods(school.Data(), file, ui, [this](const QString& s) { statuses << s; });
    }
    TSchoolBuilder school;
    TCsvFolder folder;
    TScriptedInteraction ui;
    QStringList statuses;
};

TEST(PeriodImportHeader, TheHeaderMustBeExactlyTheThreeColumnsInAnyCase)
{
    // Each header comes with whether it is accepted. Case does not matter, but a trailing ";", a
    // missing column, a quoted column or a data line in its place is refused.
    const std::pair<QString, bool> headers[] = {
        {"betegnelse;startdato;slutdato", true},  {"Betegnelse;Startdato;Slutdato", true},
        {"BETEGNELSE;STARTDATO;SLUTDATO", true},  {"betegnelse;startdato;slutdato;", false},
        {"betegnelse;startdato", false},          {"\"betegnelse\";startdato;slutdato", false},
        {"1. periode;01-08-2025;31-10-2025", false},
    };
    // Each header gets a new school, folder and interaction, so no result carries over to the next
    // header.
    for (const auto& [header, accepted] : headers) {
        TSchoolBuilder school;
        TCsvFolder folder;
        TScriptedInteraction ui;
        const QString file = folder.WriteLines("perioder.csv", {header, "Efterår;01-08-2025;31-12-2025"});
        // The import returns the number of periods added (1 here) or -1 for a refused file.
        EXPECT_EQ(ImportPeriods(school.Data(), file, ui), accepted ? 1 : -1) << header.toStdString();
        // A refusal names the header expected and the line found.
        const QString refused = "Forkert filformat. Import afbrudt.\nFørste linje skal være \"betegnelse;startdato;slutdato\", "
                                "men filen begynder med \"" + header + "\".";
        EXPECT_EQ(ui.Messages, QStringList{accepted ? "Perioder indlæst! 1 nye perioder tilføjet; 0 fandtes allerede."
                                                    : refused})
            << header.toStdString();
        // A refused header adds nothing, not even the well-formed data line after it.
        EXPECT_EQ(PeriodNames(school.Data()), accepted ? QStringList{"Efterår"} : QStringList{});
        // A refusal is given as a message, not as a numbered error.
        EXPECT_TRUE(ui.Errors.empty());
    }
    // An empty file has no header either.
    TSchoolBuilder school;
    TCsvFolder folder;
    TScriptedInteraction ui;
    // Write with no content makes a file of zero bytes.
    EXPECT_EQ(ImportPeriods(school.Data(), folder.Write("tom.csv", {}), ui), -1);
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(ui.Messages[0].startsWith("Forkert filformat. Import afbrudt.\nFørste linje skal være \"betegnelse;"));
}

TEST_F(PeriodImportTest, AddsEveryNewNameOnce)
{
    // The quotes around "2. periode" are stripped. The line with an empty name is skipped. "3.
    // periode" is taken without dates. The second "1. periode" is not added again. "år" and "ÅR"
    // are different names. The empty last line is skipped.
    const QStringList file = {"Betegnelse;Startdato;Slutdato",
                              "1. periode;01-08-2025;31-10-2025",
                              "\"2. periode\";\"01-11-2025\";\"31-01-2026\"",
                              ";01-02-2026;30-04-2026",
                              "3. periode",
                              "1. periode;01-08-2025;31-10-2025",
                              "år;01-08-2025;30-06-2026",
                              "ÅR;01-08-2025;30-06-2026",
                              ""};
    // 4 counts "1. periode", "2. periode", "3. periode" and "år"; "ÅR" is the one already there.
    EXPECT_EQ(Import(file), 4);
    // One status is sent per import, and it names the file.
    EXPECT_EQ(statuses, QStringList{"Indlæser perioder fra filen " + folder.Path("perioder.csv")});
    // Five distinct names, "ÅR" among them already there.
    EXPECT_EQ(ui.Messages, QStringList{"Perioder indlæst! 4 nye perioder tilføjet; 1 fandtes allerede."});
    EXPECT_EQ(PeriodNames(school.Data()), QStringList({"1. periode", "2. periode", "3. periode", "ÅR", "år"}));
    // The same file again adds nothing, and says so.
    ui.Forget();
    // A file with only known names returns 0, not -1; it is not an error.
    EXPECT_EQ(Import(file), 0);
    EXPECT_EQ(ui.Messages, QStringList{"Perioder indlæst! 0 nye perioder tilføjet; 5 fandtes allerede."});
    EXPECT_EQ(PeriodNames(school.Data()).size(), 5);
}

TEST_F(PeriodImportTest, AFileThatIsNoTextChangesNothing)
{
    EXPECT_EQ(Import({"betegnelse;startdato;slutdato", "1. periode;;", QString("2. peri") + QChar(0x01) + "ode;;"}), -1);
    const QString file = folder.Path("perioder.csv");
    // This refusal goes through the numbered error 752 rather than the message list.
    EXPECT_EQ(ui.Errors, std::vector<int>{752});
    // The text of 752 as reported equals that text filled with the file name and line "3".
    EXPECT_EQ(GetUIText(752), GetUIText(752, file, "3"));
    EXPECT_TRUE(ui.Messages.empty()) << "no done message";
    EXPECT_EQ(PeriodNames(school.Data()), QStringList{"ÅR"});

    ui.Forget();
    // A file that does not exist also returns -1. It is reported as the pair 163, 78, whose text
    // names the file.
    EXPECT_EQ(ImportPeriods(school.Data(), folder.Path("mangler.csv"), ui), -1);
    EXPECT_EQ(ui.Said, (std::vector<std::pair<int, int>>{{163, 78}}));
    EXPECT_EQ(GetUIText(78), GetUIText(78, folder.Path("mangler.csv")));
}

// ---------------------------------------------------------------------------

class BellTimeImportTest : public ::testing::Test {
protected:
    // Two lessons of 7a are placed: a double at day 1, hour 1 and a single at day 3, hour 4. The
    // labels start as hours "1" and "2" and two day names, so a test can see what an import
    // changes.
    BellTimeImportTest()
    {
        TClas* a = school.Class("7a");
        TTeacher* t = school.Teacher("AN");
        school.Reset();
        EXPECT_TRUE(school.Place(school.Binding(2, a, t), 1, 1));
        EXPECT_TRUE(school.Place(school.Binding(1, a, t), 3, 4));
        labels.SetHourStrings({"1", "2"});
        labels.SetDayStrings({"Mandag", "Tirsdag"});
    }
    // Gives the day, hour and start offset of each lesson in list order. Comparing these before
    // and after shows that the import moves no lesson.
    std::vector<std::tuple<int, int, int>> Positions()
    {
        std::vector<std::tuple<int, int, int>> out;
        for (const TTouple* t : school->ToupleList) out.emplace_back(t->Day(), t->Hour(), t->StartOffSet());
        return out;
    }
    // Each call writes ringetider.ths again, so one test can import several files under the same
    // name.
    QString File(const QStringList& lines) { return folder.WriteLines("ringetider.ths", lines); }
    TSchoolBuilder school;
    TScheduleLabels labels;
    TCsvFolder folder;
    TScriptedInteraction ui;
};

TEST_F(BellTimeImportTest, TheFileBecomesTheHourNamesAndThePlacementStays)
{
    const auto before = Positions();
    // The blank second line is dropped. "Frikvarter" is kept as an hour name though it is no bell
    // time, because BeregnGrelotid is off.
    ASSERT_TRUE(ImportBellTimes(labels, &school.Data(), File({"08:50-09:35", "", "08:00-08:45", "Frikvarter"}), ui));
    // The file's order is kept; the names are not sorted by start.
    EXPECT_EQ(labels.HourStrings(), QStringList({"08:50-09:35", "08:00-08:45", "Frikvarter"}));
    EXPECT_EQ(labels.DayStrings(), QStringList({"Mandag", "Tirsdag"}));
    EXPECT_EQ(Positions(), before);
    EXPECT_TRUE(ui.Said.empty());
    // Of the three names, only the two time spans are counted as bell times.
    EXPECT_EQ(ui.Messages, QStringList{"3 timenavne indlæst, heraf 2 ringetider, fra filen " + folder.Path("ringetider.ths") + "."});
}

TEST_F(BellTimeImportTest, WithBellTimesForTimetableTimeNamesThatAreNoBellTimesMayGo)
{
    // With BeregnGrelotid on, a name that is no bell time makes the import ask; the scripted
    // answer is Yes.
    labels.BeregnGrelotid = true;
    ui.Answers = {TAnswer::Yes};
    ASSERT_TRUE(ImportBellTimes(labels, &school.Data(), File({"08:50-09:35", "Frikvarter", "08:00-08:45"}), ui));
    // The question asked is the pair 663, 520.
    EXPECT_EQ(ui.Said, (std::vector<std::pair<int, int>>{{663, 520}}));
    // Sorted by their start, as the settings window keeps them.
    EXPECT_EQ(labels.HourStrings(), QStringList({"08:00-08:45", "08:50-09:35"}));
    // The done message is built by BellTimesImportedText from the hour names as they end up.
    EXPECT_EQ(ui.Messages, QStringList{BellTimesImportedText(folder.Path("ringetider.ths"), labels.HourStrings())});
    EXPECT_TRUE(ui.Messages[0].startsWith("2 timenavne indlæst, heraf 2 ringetider"));
    EXPECT_TRUE(labels.BeregnGrelotid);
    ASSERT_TRUE(school->TimeSpanOfHours);
    // Hours 1 and 2 are now 08:00-08:45 and 08:50-09:35. From the start of hour 1 to the end of
    // hour 2 is 95 minutes, which is 95/60 hours.
    EXPECT_DOUBLE_EQ(school->TimeSpanOfHours(1, 2), 95.0 / 60.0);

    // Kept: then the bell times no longer compute timetable time.
    ui.Forget();
    // With No, "Frikvarter" stays and the file's order is kept.
    ui.Answers = {TAnswer::No};
    ASSERT_TRUE(ImportBellTimes(labels, &school.Data(), File({"08:50-09:35", "Frikvarter"}), ui));
    EXPECT_EQ(labels.HourStrings(), QStringList({"08:50-09:35", "Frikvarter"}));
    EXPECT_FALSE(labels.BeregnGrelotid);
    // The hook is cleared along with the flag, so no timetable time is computed from these names.
    EXPECT_FALSE(school->TimeSpanOfHours);
}

TEST_F(BellTimeImportTest, AMalformedFileChangesNothing)
{
    const auto before = Positions();
    // One malformed file: its lines, the error number expected, and the text that error must then
    // read.
    struct TCase {
        const char* Name;
        QStringList Lines;
        int Text;
        QString Expected;
    };
    QStringList many;
    // 256 names plus the blank line inserted at index 3 make a file of 257 lines; the refusal text
    // carries "255" and "257".
    for (int i = 0; i < 256; ++i) many << QString("Time %1").arg(i + 1);
    many.insert(3, "");
    const TCase cases[] = {
        {"control character", {"08:00-08:45", "", QString("08:50") + QChar(0x07) + "-09:35"}, 752,
         GetUIText(752, folder.Path("ringetider.ths"), "3")},
        {"more names than hours", many, 753, GetUIText(753, folder.Path("ringetider.ths"), "255", "257")},
    };
    for (const TCase& c : cases) {
        // Clears the previous case's recordings, so each case sees only its own report.
        ui.Forget();
        EXPECT_FALSE(ImportBellTimes(labels, &school.Data(), File(c.Lines), ui)) << c.Name;
        EXPECT_EQ(ui.Errors, std::vector<int>{c.Text}) << c.Name;
        EXPECT_EQ(GetUIText(c.Text), c.Expected) << c.Name;
        // A refused file leaves the hour names "1" and "2" as they were.
        EXPECT_EQ(labels.HourStrings(), QStringList({"1", "2"})) << c.Name;
    }
    ui.Forget();
    // A missing file is refused with the pair 163, 78, the same as in the period import.
    EXPECT_FALSE(ImportBellTimes(labels, &school.Data(), folder.Path("mangler.ths"), ui));
    EXPECT_EQ(ui.Said, (std::vector<std::pair<int, int>>{{163, 78}}));
    EXPECT_EQ(labels.HourStrings(), QStringList({"1", "2"}));
    EXPECT_EQ(Positions(), before);
}

} // namespace
