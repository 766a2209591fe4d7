#include "interchange/csv_export.h"
#include "interchange/csv_lessons.h"
#include "csv_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString Header =
    QStringLiteral("[KLASSEBETEGNELSE;LÆRERBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;PERIODEBETEGNELSE;$DAG;$LEKTION]");

// A timetable of class 7a with teacher AN in Danish: two lessons in room 7A
// (placed Tuesday 2 and Wednesday 5, in that list order), one in the hall
// (Monday 1) and one unplaced; and math with BO in 7A on Friday 3.
class CsvMatchTest : public ::testing::Test {
protected:
    CsvMatchTest()
    {
        d = EmptyData();
        TClas* a = d->AddRessource<TClas>(QStringLiteral("7a"));
        TTeacher* an = d->AddRessource<TTeacher>(QStringLiteral("AN"));
        TTeacher* bo = d->AddRessource<TTeacher>(QStringLiteral("BO"));
        TSubject* da = d->AddRessource<TSubject>(QStringLiteral("DA"));
        TSubject* ma = d->AddRessource<TSubject>(QStringLiteral("MA"));
        TRoom* r7a = d->AddRessource<TRoom>(QStringLiteral("7A"));
        TRoom* hal = d->AddRessource<TRoom>(QStringLiteral("HAL"));
        TPeriod* year = d->AddRessource<TPeriod>(QString::fromUtf8("ÅR"));
        d->ResetFaults();
        auto lesson = [&](TTeacher* t, TSubject* s, TRoom* r, int day, int hour) {
            TTouple* x = d->CreatePrimaryBinding(t, a, r, 1, year, nullptr, s);
            if (day) {
                EXPECT_EQ(d->SetModule(x, day, hour), 0);
            }
            return x;
        };
        lesson(an, da, hal, 1, 1);
        lesson(an, da, r7a, 2, 2);
        lesson(an, da, r7a, 3, 5);
        lesson(an, da, r7a, 0, 0);
        lesson(bo, ma, r7a, 5, 3);
    }

    // Matches the lines and gives back each line's class..room, day and lesson.
    QStringList Match(const QStringList& lines, int* filled = nullptr)
    {
        TRecordedReport r;
        EXPECT_TRUE(ParseCsvLessons(QStringList{Header} + lines, QStringLiteral("m.csv"), list, r.Report()))
            << r.Errors.join('\n').toStdString();
        const int n = MatchCsvLessons(*d, list);
        if (filled) *filled = n;
        QStringList out;
        for (const TCsvLine& l : list.Lines) out << l.Text();
        return out;
    }

    std::unique_ptr<TKoData> d;
    TCsvLessonList list;
};

} // namespace

TEST_F(CsvMatchTest, RoomMatchesFirstThenLessonsWithAnyRoom)
{
    int filled = 0;
    // Sorted by class, teacher, subject, room: the line without a room comes
    // first, yet the lines whose room matches take their lessons first.
    const QStringList out =
        Match({"7a;AN;DA;HAL;ÅR;0;0", "7a;AN;DA;;ÅR;;", "7a;AN;DA;7A;ÅR;0;x", "7a;BO;MA;LAB;ÅR;0;0"}, &filled);
    EXPECT_EQ(out, (QStringList{"7a;AN;DA;;ÅR;3;5",      // second pass: the 7A lesson left over
                                "7a;AN;DA;7A;ÅR;2;2",    // first pass: the first 7A lesson in list order
                                "7a;AN;DA;HAL;ÅR;1;1",   // first pass
                                "7a;BO;MA;LAB;ÅR;5;3"})) // second pass: the room is not in the timetable
        << out.join('\n').toStdString();
    EXPECT_EQ(filled, 4);
}

TEST_F(CsvMatchTest, PlacedLinesAreLeftAloneAndTakeNoLesson)
{
    const QStringList out = Match({"7a;AN;DA;7A;ÅR;4;4", "7a;AN;DA;7A;ÅR;0;0"});
    EXPECT_EQ(out, (QStringList{"7a;AN;DA;7A;ÅR;4;4", "7a;AN;DA;7A;ÅR;2;2"}));
}

TEST_F(CsvMatchTest, OneLessonFillsOneLine)
{
    int filled = 0;
    const QStringList out = Match({"7a;BO;MA;7A;ÅR;0;0", "7a;BO;MA;7A;ÅR;0;0"}, &filled);
    EXPECT_EQ(out, (QStringList{"7a;BO;MA;7A;ÅR;5;3", "7a;BO;MA;7A;ÅR;0;0"}));
    EXPECT_EQ(filled, 1);
}

TEST_F(CsvMatchTest, TimetableIsNotChanged)
{
    std::vector<std::pair<int, int>> before;
    for (TTouple* t : d->ToupleList) before.emplace_back(t->Day(), t->Hour());
    const int count = d->ToupleList.Count();
    Match({"7a;AN;DA;7A;ÅR;0;0", "7a;AN;DA;HAL;ÅR;0;0"});
    std::vector<std::pair<int, int>> after;
    for (TTouple* t : d->ToupleList) after.emplace_back(t->Day(), t->Hour());
    EXPECT_EQ(after, before);
    EXPECT_EQ(d->ToupleList.Count(), count);
}

TEST_F(CsvMatchTest, WrittenListHasTheHeaderAsReadAndSortedLinesWithoutComments)
{
    TCsvFolder folder;
    const QString file = folder.WriteLines(QStringLiteral("m.csv"), {"# from the office", "  " + Header,
                                                                     "\"7a\";\"BO\";\"MA\";\"7A\";\"ÅR\";\"\";\"\"",
                                                                     "# more", "7a;AN;DA;HAL;ÅR;0;0"});
    TRecordedReport r;
    ASSERT_TRUE(ReadCsvLessons(file, list, r.Report()));
    MatchCsvLessons(*d, list);
    ASSERT_TRUE(WriteCsvLessonList(file, list, r.Report()));
    EXPECT_EQ(TCsvFolder::Read(file),
              CsvBytes({Header, "7a;AN;DA;HAL;ÅR;1;1", "\"7a\";\"BO\";\"MA\";\"7A\";\"ÅR\";\"5\";\"3\""}));
    EXPECT_EQ(r.Statuses.mid(3), (QStringList{"Writing to file: " + file, "File written."}));
}
