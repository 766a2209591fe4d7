#include "tests/persistence/kind_file_fixture.h"
#include "tests/persistence/school_file_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {
// Reads and returns the error, or fails the test when the file is accepted.
std::optional<EReadError> ReadError(const QByteArray& bytes)
{
    try {
        ReadBack(bytes);
    } catch (const EReadError& e) {
        return e;
    }
    return std::nullopt;
}
} // namespace

struct BadFile {
    const char* name;
    std::function<void(TKindFileBuilder&)> spoil;
    const char* message; // a part of the error's message
};
class BadFileTest : public ::testing::TestWithParam<BadFile> {};
TEST_P(BadFileTest, IsRefusedWithTheOffsetOfTheFault)
{
    const auto& c = GetParam();
    TKindFileBuilder b(CurrentFileKind);
    c.spoil(b);
    const QByteArray bytes = b.Build();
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
        BadFile{"OffsetBeyondAnyDay", [](auto& b) { b.OffsetOfLesson1 = 300; }, "offset 300"},
        BadFile{"NoDays", [](auto& b) { b.Days = 0; }, "0 days"},
        BadFile{"TooManyHours", [](auto& b) { b.Hours = 41; }, "41 hours"},
        BadFile{"CountBeyondRecords", [](auto& b) { b.TeacherCount = 2; }, "expected"},
        BadFile{"AbsurdCount", [](auto& b) { b.TeacherCount = 100000000; }, "exceeds what is left"},
        BadFile{"AbsurdRoomCapacity", [](auto& b) { b.Hall1Capacity = 2000000000; }, "room capacity 2000000000"},
        BadFile{"AbsurdGrid", [](auto& b) { b.TeacherGridRows = 1000000; }, "matrix of 1000000 x 7 exceeds"}),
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

TEST(BadFileTest, EveryTruncationIsRefused)
{
    for (TFileIDTypes kind : {fitKo98_2, fitKo2009_1, CurrentFileKind}) {
        const QByteArray whole = TKindFileBuilder(kind).Build();
        ASSERT_NO_THROW(ReadBack(whole));
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const std::optional<EReadError> e = ReadError(whole.left(n));
            ASSERT_TRUE(e.has_value()) << "kind " << kind << " cut at " << n;
            EXPECT_LE(e->Offset(), n);
        }
    }
}

TEST(BadFileTest, TruncatedSchoolReportsTheStage)
{
    auto data = MakePlacedSchool(TSchoolSize::S);
    const QByteArray whole = WriteTimetable(*data, MakeExtras(*data));
    // Cut inside the lesson list (the last quarter) and inside the header.
    const std::optional<EReadError> lessons = ReadError(whole.left(whole.size() * 3 / 4));
    ASSERT_TRUE(lessons.has_value());
    EXPECT_EQ(lessons->Stage(), 7);
    const std::optional<EReadError> header = ReadError(whole.left(400));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->Stage(), 1);
}

TEST(BadFileTest, DamagedBytesGiveAReadErrorOrAWholeDocument)
{
    // Random damage must never crash the reader nor escape as anything but
    // a read error.
    const QByteArray whole = TKindFileBuilder(CurrentFileKind).Build();
    std::mt19937 random(20261213);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = whole;
        const int hits = 1 + int(random() % 4);
        for (int i = 0; i < hits; ++i) bytes[qsizetype(random() % uint32_t(bytes.size()))] = char(random());
        try {
            // What is accepted saves to a file that reads back to itself.
            TLoadedTimetable f = ReadBack(bytes);
            const QByteArray saved = WriteTimetable(*f.Data, f.Extras);
            TLoadedTimetable g = ReadBack(saved);
            ASSERT_EQ(WriteTimetable(*g.Data, g.Extras), saved) << "round " << round;
        } catch (const EReadError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 1000);
}
