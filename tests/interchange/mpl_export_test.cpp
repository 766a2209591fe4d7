// The MPL file: its exact layout on a small school, and the refusals.
#include "interchange/mpl_export.h"
#include "persistence/file_header.h"
#include "csv_fixture.h"
#include "qt_print_to.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Builds a small school with one lesson of each kind the MPL file has to carry: a double lesson,
// two classes in parallel, an unplaced teaching-group lesson and a lesson with no teacher or room.
// The header sets 5 days and 8 hours.
class MplExportTest : public ::testing::Test {
protected:
    MplExportTest()
    {
        TClas* a = school.Class("7a");
        TClas* b = school.Class("7b");
        TClas* ab = school.Group("7ab", {a, b});
        TTeacher* t1 = school.Teacher("AB");
        // The comment holds non-ASCII letters, so the reference file also fixes how such letters
        // are encoded.
        t1->ResComment = QStringLiteral("Søren Ærø");
        TTeacher* t2 = school.Teacher("CDE");
        TRoom* r1 = school.Room("R1");
        TRoom* hal = school.Room("HAL");
        TSubject* da = school.Subject("DA");
        TSubject* ma = school.Subject("MA");
        school.Reset();
        // A double lesson on Monday, hours 2 and 3.
        EXPECT_TRUE(school.Place(school.Binding(2, a, t1, r1, da), 1, 2));
        // Two classes in parallel on Wednesday, hour 1.
        TTouple* parallel = school.Join({{school.Binding(1, a, t1, r1, ma), 0}, {school.Binding(1, b, t2, hal, ma), 0}});
        EXPECT_TRUE(school.Place(parallel, 3, 1));
        // A teaching group's lesson, not placed.
        school.Binding(1, ab, t2, hal, ma);
        // A lesson without teacher and room in the last cell of the week.
        EXPECT_TRUE(school.Place(school.Binding(1, b, nullptr, nullptr, da), 5, 8));
        header.SetOwnerName(QStringLiteral("Skolen på Bakken"));
        header.SetDays(5);
        header.SetHours(8);
    }
    TSchoolBuilder school;
    TFileHeader header;
    TCsvFolder folder;
    TScriptedInteraction ui;
};

TEST_F(MplExportTest, WritesTheRecordsByteForByte)
{
    QString written;
    // The name is given with ".MPL", but the written file comes back as "skole.mpl", so the
    // extension is lower-cased; written receives the path actually used.
    ASSERT_TRUE(ExportMplFile(school.Data(), header, folder.Path("skole.MPL"), ui, &written))
        << ui.Messages.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(written).fileName(), "skole.mpl");
    // A clean export neither reports anything nor asks anything.
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.Said.empty());
    // The reference file is checked for content first, so a missing reference fails here with a
    // clear cause.
    const QByteArray expected = TCsvFolder::Read(GRELO_SOURCE_DIR "/tests/interchange/data/mpl_expected.mpl");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(TCsvFolder::Read(written), expected);
}

TEST_F(MplExportTest, PadsNamesToFiveAndTwoDigitNumbers)
{
    // MplPad5 right-pads with spaces to five characters and leaves a longer name whole: "" becomes
    // five spaces and "ABCDEF" stays six characters.
    EXPECT_EQ(MplPad5(""), "     ");
    EXPECT_EQ(MplPad5("AB"), "AB   ");
    EXPECT_EQ(MplPad5("ABCDEF"), "ABCDEF");
    // More than 9 days and hours: no leading zero; a teacher whose name fills
    // the width gets no space before the comment.
    header.SetDays(12);
    header.SetHours(10);
    school.Teacher("ABCDE")->ResComment = QStringLiteral("Fem");
    const QStringList lines = MplExportLines(school.Data(), header);
    // With 12 days and 10 hours, the third line ends with the day count and then the hour count,
    // "12" followed by "10".
    EXPECT_EQ(lines[2], "B31210");
    // "ABCDE" fills all five places, so the quoted comment follows the name directly after "L0".
    EXPECT_TRUE(lines.contains("L0ABCDE\"Fem\""));
}

TEST_F(MplExportTest, AGroupOfGroupsStandsForItsClasses)
{
    TClas* c = school.Class("8a");
    TClas* d = school.Class("8b");
    TClas* e = school.Class("9a");
    // "89" holds the group "8ab" and the class "9a", so the export has to go through the nested
    // group to reach 8a, 8b and 9a.
    TClas* all = school.Group("89", {school.Group("8ab", {c, d}), e});
    EXPECT_TRUE(school.Place(school.Binding(1, all, nullptr, nullptr, nullptr), 2, 5));
    const QStringList lines = MplExportLines(school.Data(), header);
    // An empty teacher and an empty subject are each padded to five spaces, ten in all.
    const QString noTeacherNoSubject(10, ' ');
    // Each of the three classes gets its own U1 record and its own "PL205" record for day 2, hour
    // 5, and "Dateiende" closes the file.
    EXPECT_EQ(lines.mid(lines.size() - 10),
              QStringList({"U0", "U1   8a   " + noTeacherNoSubject, "U1   8b   " + noTeacherNoSubject,
                           "U1   9a   " + noTeacherNoSubject, "PL205     ", "PL205     ", "PL205     ", "U0", "U0",
                           "Dateiende"}));
}

TEST_F(MplExportTest, RefusesNamesLongerThanFiveCharacters)
{
    school.Room("HALLEN");
    school.Teacher("ABCDEFG");
    school.Subject("MATEMA");
    EXPECT_FALSE(ExportMplFile(school.Data(), header, folder.Path("skole.mpl"), ui));
    // The names are listed teacher, subject, room, not in the order they were made, so the listing
    // follows the kind of resource.
    EXPECT_EQ(ui.Messages, QStringList{"Error -> Folgende Ressourcenkürtzel haben mehr als fünf Buchstaben:\n\n\r"
                                       "ABCDEFG, MATEMA, HALLEN\n\n\r"
                                       "Bitte korrigieren Sie Ihre Eingaben um die Export durchzuführen"});
    // The names are checked before any file is created.
    EXPECT_FALSE(QFileInfo::exists(folder.Path("skole.mpl")));
}

TEST_F(MplExportTest, AFileThatCannotBeCreatedIsReported)
{
    // The folder "mangler" does not exist, so the file cannot be created; the message gives the
    // full path.
    const QString name = folder.Path("mangler/skole.mpl");
    EXPECT_FALSE(ExportMplFile(school.Data(), header, name, ui));
    EXPECT_EQ(ui.Messages, QStringList{"Error creating file " + name});
}

} // namespace
