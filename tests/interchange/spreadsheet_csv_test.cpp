// Lesson lists written by LibreOffice Calc (kept in data/, made by
// scripts/make_calc_csv.sh) import with every lesson.
#include "interchange/csv_converter.h"
#include "persistence/timetable_file.h"
#include "csv_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString Data = QStringLiteral(GRELO_SOURCE_DIR "/tests/interchange/data/");

struct TSilentOutput : TConverterOutput {
    void Message(const QString& text, const QString&, bool) override { Messages << text; }
    QStringList Messages;
};

// The lesson list converted into a timetable file, read back.
std::unique_ptr<TKoData> Converted(const QString& csv, const TCsvFolder& folder, QStringList* messages = nullptr)
{
    TSilentOutput out;
    TCsvConverter converter(out, false);
    const QString grl = folder.Path(QStringLiteral("ny.grl"));
    EXPECT_TRUE(converter.CsvToTimetable(csv, grl)) << out.Messages.join('\n').toStdString();
    if (messages) *messages = out.Messages;
    return ReadTimetable(TCsvFolder::Read(grl), TTimetableExtras()).Data;
}

QString Comment(const TKoData& d, const char* teacher)
{
    for (int i = 1; i < d.TeacherList.Count(); ++i)
        if (d.TeacherList[i]->ResName == QString::fromUtf8(teacher)) return d.TeacherList[i]->ResComment;
    return QStringLiteral("(no teacher %1)").arg(QString::fromUtf8(teacher));
}

} // namespace

// A sheet with a comment row, a blank row, empty trailing cells, Danish
// letters and a cell holding ";", saved by Calc in Windows-1252.
TEST(SpreadsheetCsvTest, SheetSavedByCalcImportsEveryLesson)
{
    const QString csv = Data + QStringLiteral("calc_lessons.csv");
    TCsvFolder folder;
    QStringList messages;
    const std::unique_ptr<TKoData> d = Converted(csv, folder, &messages);
    ASSERT_TRUE(d);
    EXPECT_EQ(LessonKeys(*d), (std::map<TLessonKey, int>{
                                  {QStringLiteral("ÅR|SØ|7a|DA|7A||"), 3},
                                  {QStringLiteral("ÅR|ÅB|7b|MA|7B||"), 2},
                                  {QStringLiteral("ÅR|ÆL|7ab|IDR|HAL|*|7a,7b"), 2},
                                  {QStringLiteral("ÅR|ØK|7b|HÅ|KØK||"), 1},
                                  {QStringLiteral("2. halvår|ØK|7a|FYSIK/KEMI|LAB||"), 1},
                                  {QStringLiteral("ÅR|SØ|8ø|DA|8Ø||"), 1},
                              }));
    EXPECT_EQ(Comment(*d, "ÅB"), QStringLiteral("Bøgh; Åse")) << "the quoted cell is one value";
    EXPECT_EQ(Comment(*d, "ÆL"), QStringLiteral("Æbelø, Lærke"));
    EXPECT_EQ(Comment(*d, "SØ"), QStringLiteral("Søren Ærø"));
    // The cell holding ";" is the one thing read otherwise than it stands.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Bemærk: ") + csv +
                                    QStringLiteral(" -> line 6: field 4 is one quoted value that holds ';'\n"
                                                   "Bemærk: ") +
                                    csv + QStringLiteral(" -> line 7: field 4 is one quoted value that holds ';'")});
}

// Our own export of the sample school, opened in Calc and saved again: every
// text cell quoted (the header's names too), the empty last column left off,
// LF line ends.
TEST(SpreadsheetCsvTest, OurExportSavedAgainByCalcImportsEveryLesson)
{
    const QString calc = Data + QStringLiteral("M_school_calc.csv");
    ASSERT_TRUE(TCsvFolder::Read(calc).startsWith("\"[$ID\";\"PERIODEBETEGNELSE\";"));
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(calc, list, r.Report())) << r.Errors.join('\n').toStdString();
    EXPECT_TRUE(r.Notes.isEmpty()) << r.Notes.join('\n').toStdString();
    EXPECT_EQ(list.Lines.size(), 803u);

    TCsvFolder folder;
    QStringList messages;
    const std::unique_ptr<TKoData> fromCalc = Converted(calc, folder, &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    TCsvFolder other;
    const std::unique_ptr<TKoData> fromOurs = Converted(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.csv"), other);
    ASSERT_TRUE(fromCalc && fromOurs);
    EXPECT_EQ(fromCalc->ToupleList.Count(), 803);
    EXPECT_EQ(LessonKeys(*fromCalc), LessonKeys(*fromOurs));
    EXPECT_EQ(fromCalc->ClasList.Count(), fromOurs->ClasList.Count());
}
