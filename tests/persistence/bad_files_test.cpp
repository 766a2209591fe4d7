#include "tests/model/fault_recount.h"
#include "kind_file_fixture.h"
#include "school_file_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {
// Reads and returns the error; none when the file is accepted.
std::optional<EReadError> ReadError(const QByteArray& bytes)
{
    try {
        ReadBack(bytes);
    } catch (const EReadError& e) {
        return e;
    }
    return std::nullopt;
}

// A document that was read (whole or in part) is sound: it writes a file
// that reads back completely and writes the same again, and its running
// totals are what a recount finds.
void ExpectSound(const TLoadedTimetable& f, const std::string& where)
{
    EXPECT_TRUE(TotalsMatchRecount(*f.Data)) << where;
    const QByteArray saved = WriteTimetable(*f.Data, f.Extras);
    const TLoadedTimetable g = ReadBack(saved);
    EXPECT_FALSE(g.ReadIncomplete) << where;
    EXPECT_EQ(WriteTimetable(*g.Data, g.Extras), saved) << where;
}
} // namespace

struct BadFile {
    const char* name;
    std::function<void(TKindFileBuilder&)> spoil;
    const char* message; // a part of the error's message
    // Where the bytes run out before what the file announces, the read breaks
    // off and the document keeps what was read whole; a file stating what no
    // document can hold is refused.
    bool breaksOff = false;
};
class BadFileTest : public ::testing::TestWithParam<BadFile> {};
TEST_P(BadFileTest, IsRefusedOrBreaksOffAtTheFault)
{
    const auto& c = GetParam();
    TKindFileBuilder b(CurrentFileKind);
    c.spoil(b);
    const QByteArray bytes = b.Build();
    if (c.breaksOff) {
        const TLoadedTimetable f = ReadBack(bytes);
        ASSERT_TRUE(f.ReadIncomplete) << c.name;
        EXPECT_EQ(f.ReadErrorStage, rsDocument);
        EXPECT_TRUE(f.ReadErrorText.contains(QLatin1String(c.message))) << f.ReadErrorText.toStdString();
        EXPECT_EQ(f.Data->ClasList.Count(), 1) << "the teacher list broke off; nothing after it is read";
        ExpectSound(f, c.name);
        return;
    }
    const std::optional<EReadError> e = ReadError(bytes);
    ASSERT_TRUE(e.has_value()) << c.name;
    EXPECT_TRUE(e->Message().contains(QLatin1String(c.message))) << e->Text().toStdString();
    EXPECT_GE(e->Offset(), 0);
    EXPECT_LT(e->Offset(), bytes.size());
}
INSTANTIATE_TEST_SUITE_P(
    Faults, BadFileTest,
    ::testing::Values(
        BadFile{"TeacherBeyondList", [](auto& b) { b.TeacherOfLesson0 = 2; }, "teacher 2 is not in its list of 2"},
        BadFile{"NegativeTeacher", [](auto& b) { b.TeacherOfLesson0 = -1; }, "teacher -1"},
        BadFile{"StartBeyondList", [](auto& b) { b.StartOfLesson1 = 2; }, "start lesson 2"},
        BadFile{"RuleBeyondList", [](auto& b) { b.RuleOfLesson0 = 7; }, "rule 7"},
        BadFile{"GroupMemberOfItself", [](auto& b) { b.ClassMembers = {1, 3}; }, "member of itself"},
        BadFile{"RoomGroupsInACircle", [](auto& b) { b.HallGroup = 2; }, "circle"},
        BadFile{"LessonsLinkedInACircle", [](auto& b) { b.NextOfLesson0 = 1, b.NextOfLesson1 = 0; }, "circle"},
        BadFile{"LessonLinkedTwice", [](auto& b) { b.NextOfLesson0 = 1, b.ConcurrentOfLesson0 = 1; }, "linked twice"},
        BadFile{"LessonLinkedToItself", [](auto& b) { b.NextOfLesson1 = 1; }, "linked twice"},
        // The next lesson of a binding that is a binding of its own as well.
        BadFile{"LinkedLessonStartsItsOwnBinding", [](auto& b) { b.NextOfLesson0 = 1; }, "names another start"},
        BadFile{"OffsetBeyondAnyDay", [](auto& b) { b.OffsetOfLesson1 = 300; }, "offset 300"},
        BadFile{"NoDays", [](auto& b) { b.Days = 0; }, "0 days"},
        BadFile{"TooManyHours", [](auto& b) { b.Hours = 41; }, "41 hours"},
        BadFile{"CountBeyondRecords", [](auto& b) { b.TeacherCount = 2; }, "expected", true},
        BadFile{"AbsurdCount", [](auto& b) { b.TeacherCount = 100000000; }, "exceeds what is left", true},
        BadFile{"AbsurdRoomCapacity", [](auto& b) { b.Hall1Capacity = 2000000000; }, "room capacity 2000000000"},
        BadFile{"AbsurdGrid", [](auto& b) { b.TeacherGridRows = 1000000; }, "matrix of 1000000 x 7 exceeds", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadFileTest, UnknownVersionStrings)
{
    for (const QString& version : {QStringLiteral("KO2022_0 "), QStringLiteral("UNKNOWN")}) {
        TKindFileBuilder b(CurrentFileKind);
        b.Version = version;
        try {
            ReadBack(b.Build());
            ADD_FAILURE() << version.toStdString() << " accepted";
        } catch (const EUnknownFileFormat& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Ukendt filformat: ") + version);
        }
    }
}

TEST(BadFileTest, ACutFileIsRefusedInItsOptionsAndOpensInPartAfterThem)
{
    for (TFileIDTypes kind : {fitKo98_2, fitKo2009_1, CurrentFileKind}) {
        const QByteArray whole = TKindFileBuilder(kind).Build();
        ASSERT_FALSE(ReadBack(whole).ReadIncomplete);
        bool opened = false;
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const std::string where = "kind " + std::to_string(kind) + " cut at " + std::to_string(n);
            try {
                const TLoadedTimetable f = ReadBack(whole.left(n));
                opened = true;
                ASSERT_TRUE(f.ReadIncomplete) << where;
                EXPECT_GE(f.ReadErrorStage, rsHeader) << where;
                ExpectSound(f, where);
            } catch (const EReadError& e) {
                ASSERT_FALSE(opened) << where << ": refused after a shorter piece opened";
                EXPECT_LE(e.Stage(), rsOptions) << where;
                EXPECT_LE(e.Offset(), n);
            }
        }
        EXPECT_TRUE(opened);
    }
}

TEST(BadFileTest, ASchoolCutInItsLessonsKeepsEveryBindingReadWhole)
{
    auto data = MakePlacedSchool(TSchoolSize::S);
    const QByteArray whole = WriteTimetable(*data, MakeExtras(*data));
    const TLoadedTimetable all = ReadBack(whole);
    const TLoadedTimetable cut = ReadBack(whole.left(whole.size() * 3 / 4));
    ASSERT_TRUE(cut.ReadIncomplete);
    EXPECT_EQ(cut.ReadErrorStage, rsDocument);
    EXPECT_EQ(cut.Data->ClasList.Count(), all.Data->ClasList.Count());
    EXPECT_EQ(cut.Data->RoomList.Count(), all.Data->RoomList.Count());
    const TKoData& a = *all.Data;
    const TKoData& c = *cut.Data;
    ASSERT_GT(c.ToupleList.Count(), 0);
    ASSERT_LT(c.ToupleList.Count(), a.ToupleList.Count());

    // The kept lessons are the whole file's lessons in their order, each at
    // its place and in a binding of the same size.
    auto key = [](const TTouple* t) {
        return std::make_tuple(t->fTeacher->ResName, t->fClas->ResName, t->fSubject->ResName, t->fRoom->ResName,
                               t->fDay, t->fHour, t->fStartOffSet);
    };
    auto bindingSize = [](const TKoData& d, const TTouple* t) {
        int n = 0;
        for (const TTouple* u : d.ToupleList) n += u->StartTouple() == t->StartTouple();
        return n;
    };
    int j = 0;
    for (const TTouple* t : c.ToupleList) {
        while (j < a.ToupleList.Count() && key(a.ToupleList[j]) != key(t)) ++j;
        ASSERT_LT(j, a.ToupleList.Count()) << "a kept lesson that the whole file does not have";
        EXPECT_EQ(bindingSize(c, t), bindingSize(a, a.ToupleList[j]));
        ++j;
    }
    ExpectSound(cut, "cut in the lessons");

    // Cut inside the header: the options and nothing else.
    const TLoadedTimetable header = ReadBack(whole.left(400));
    ASSERT_TRUE(header.ReadIncomplete);
    EXPECT_EQ(header.ReadErrorStage, rsHeader);
    EXPECT_EQ(header.Data->ToupleList.Count(), 0);
    EXPECT_TRUE(header.Extras.Options == all.Extras.Options);
}

TEST(BadFileTest, DamagedBytesGiveAReadErrorOrAWholeDocument)
{
    // Random damage must never crash the reader nor escape as anything but
    // a read error.
    const QByteArray whole = TKindFileBuilder(CurrentFileKind).Build();
    std::mt19937 random(20261213);
    int refused = 0, brokenOff = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = whole;
        const int hits = 1 + int(random() % 4);
        for (int i = 0; i < hits; ++i) bytes[qsizetype(random() % uint32_t(bytes.size()))] = char(random());
        try {
            // What is accepted saves to a file that reads back to itself.
            TLoadedTimetable f = ReadBack(bytes);
            brokenOff += f.ReadIncomplete;
            const QByteArray saved = WriteTimetable(*f.Data, f.Extras);
            TLoadedTimetable g = ReadBack(saved);
            ASSERT_EQ(WriteTimetable(*g.Data, g.Extras), saved) << "round " << round;
        } catch (const EReadError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 100) << brokenOff;
    EXPECT_GT(brokenOff, 100) << refused;
    EXPECT_GT(refused + brokenOff, 1000);
}
