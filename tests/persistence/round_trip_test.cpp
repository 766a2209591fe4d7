/*
 * Checks that a timetable written to bytes reads back to the same document and, when written
 * again, gives identical bytes. The parameterised test builds a placed sample school and its
 * extras through the shared fixture, writes them and reads them back with empty current extras. It
 * then compares placements, fault counters, planner state and extras, writes the loaded document
 * again and compares the two files byte by byte with FirstDifference. The remaining tests read the
 * saved layout directly: header bytes, a demonstration header's seed, the trailing overview
 * columns, a size too large for the header's bytes, and room groups being settled on load.
 */
#include "persistence/value_reader.h"
#include "kind_file_fixture.h"
#include "school_file_fixture.h"

#include <gtest/gtest.h>

namespace {
// The first position at which two files differ, -1 when they are equal.
qsizetype FirstDifference(const QByteArray& a, const QByteArray& b)
{
    // Only the common prefix is scanned. If it matches but the lengths differ, the shorter length
    // is the first difference: "abc" against "abcd" gives n = 3, no mismatch, and a result of 3.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? -1 : n;
}

// One lesson's position and its two lock flags. The defaulted == lets EXPECT_EQ compare whole
// vectors.
struct TPlacement {
    int Day, Hour;
    bool Unmovable, AutoLock;
    bool operator==(const TPlacement&) const = default;
};
// Follows ToupleList order, so the comparison also requires the reader to keep the lessons in
// their written order.
std::vector<TPlacement> Placements(const TKoData& d)
{
    std::vector<TPlacement> p;
    for (TTouple* t : d.ToupleList) p.push_back({t->Day(), t->Hour(), t->Unmovable(), t->AutoLock()});
    return p;
}
} // namespace

class SchoolRoundTripTest : public ::testing::TestWithParam<TSchoolSize> {};

TEST_P(SchoolRoundTripTest, SavedFileReadsBackToTheSameDocumentAndBytes)
{
    auto data = MakePlacedSchool(GetParam());
    TTimetableExtras extras = MakeExtras(*data);
    const QByteArray first = WriteTimetable(*data, extras);

    // ReadBack starts from empty current extras, so every extra checked below must have come from
    // the file.
    TLoadedTimetable loaded = ReadBack(first);
    EXPECT_EQ(loaded.Kind, fitKo2022_0);
    const TKoData& d = *loaded.Data;
    EXPECT_EQ(Placements(d), Placements(*data));
    // The message names the counter that differs.
    for (int i = 0; i < BugCounterCount; ++i) EXPECT_EQ(d.Total[i], data->Total[i]) << TBugCounters::Names[i];
    // This checks the source document. It confirms that MakeExtras applied the bell times, so the
    // equality above covers a counter that is actually set.
    EXPECT_GT(data->Total.TeacherMaxTimeSpanOfHours, 0) << "the labels' clock spans are applied";
    // 5,000,000,000 is above 2^32, so the count only survives if it is stored in more than 32
    // bits.
    EXPECT_EQ(d.TotalIterations, 5'000'000'000LL);
    EXPECT_EQ(loaded.Extras.Options, extras.Options);
    EXPECT_EQ(loaded.Extras.Labels.HourStrings(), extras.Labels.HourStrings());
    EXPECT_EQ(loaded.Extras.Memo, extras.Memo);
    // This is the school name that MakeExtras passed to PrepareFileHeader.
    EXPECT_EQ(loaded.Extras.Header.OwnerName(), "Vestre Skole");
    // The loaded column list has at least 30 entries, or as many as the longest of the teacher,
    // class and room lists. ASSERT stops the test before the indexing below.
    ASSERT_EQ(loaded.Extras.OverviewColumns.size(),
              size_t(std::max({30, d.TeacherList.Count(), d.ClasList.Count(), d.RoomList.Count()})));
    EXPECT_EQ(loaded.Extras.OverviewColumns[2]->ResName, extras.OverviewColumns[2]->ResName);
    // Column 1 was nullptr in MakeExtras and must come back empty.
    EXPECT_EQ(loaded.Extras.OverviewColumns[1], nullptr);
    EXPECT_EQ(d.TeacherList[1]->ResMemo, data->TeacherList[1]->ResMemo);
    // MakePlacedSchool set this lock at the last day and last hour, the far corner of the lock
    // table.
    EXPECT_TRUE(d.SubjectList[1]->GetLock(d.Greloperiod(), d.Grelotimer()));

    const QByteArray second = WriteTimetable(*loaded.Data, loaded.Extras);
    // -1 means the files are identical. On failure, the sizes help tell a truncated file from
    // changed content.
    EXPECT_EQ(FirstDifference(first, second), -1) << "sizes " << first.size() << " and " << second.size();
}

// The name generator turns each school size into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Sizes, SchoolRoundTripTest,
                         ::testing::Values(TSchoolSize::S, TSchoolSize::M, TSchoolSize::L),
                         [](const auto& info) { return SchoolSizeName(info.param).toStdString(); });

// The document is 6 days by 7 hours, while the header set below says 5 days by 8 hours. The saved
// header must carry the document's own 7 and 6.
TEST(SavedLayoutTest, HeaderCarriesTheDocumentsOwnSize)
{
    // The header record still holds the size of another timetable.
    TKoData data;
    data.AdjustToSize(6, 7);
    TTimetableExtras extras;
    extras.Header.SetDays(5);
    extras.Header.SetHours(8);
    PrepareFileHeader(extras.Header, QString());

    // The file is read only as far as the header record: the file kind, then the scheduling
    // options block, then 128 header bytes.
    TValueReader r(WriteTimetable(data, extras));
    EXPECT_EQ(ReadFileKind(r), fitKo2022_0);
    TSchedulingOptions().ReadStream(r, fitKo2022_0);
    std::array<uint8_t, 128> header;
    r.Read(header.data(), 128);
    EXPECT_EQ(header[20], 7) << "hours";
    EXPECT_EQ(header[21], 6) << "days";
    // The first 20 header bytes are all zero.
    EXPECT_TRUE(std::all_of(header.begin(), header.begin() + 20, [](uint8_t b) { return b == 0; }));
    TFileHeader h;
    h.SetFileBytes(header);
    // With an empty name, PrepareFileHeader gives the header this version text and owner name.
    EXPECT_EQ(h.VersionText(), "KO2022_0");
    EXPECT_EQ(h.OwnerName(), "VAK Virodod");
}

// An owner of "DEMO" survives PrepareFileHeader even though a school name is passed, and the
// version text "4711" comes back as the random seed.
TEST(SavedLayoutTest, DemonstrationHeaderKeepsItsSeed)
{
    TKoData data;
    TTimetableExtras extras;
    extras.Header.SetOwnerName(QStringLiteral("DEMO"));
    extras.Header.SetVersionText(QStringLiteral("4711"));
    PrepareFileHeader(extras.Header, QStringLiteral("Vestre Skole"));
    TLoadedTimetable f = ReadBack(WriteTimetable(data, extras));
    EXPECT_EQ(f.Extras.Header.OwnerName(), "DEMO");
    EXPECT_EQ(f.RandomSeed, 4711u);
    EXPECT_FALSE(f.BadDemoSeed);
}

TEST(SavedLayoutTest, FileEndsWithOverviewColumnsAndNoSelection)
{
    TKoData data;
    TTeacher* kept = data.AddRessource<TTeacher>(QStringLiteral("AN"));
    TTeacher* gone = data.AddRessource<TTeacher>(QStringLiteral("BO"));
    TTimetableExtras extras;
    // Columns: gone, then kept, then an empty column. The expectations below treat gone's column
    // as empty after the CanDelete call.
    extras.OverviewColumns = {gone, kept, nullptr};
    ASSERT_TRUE(data.CanDelete(gone));
    const QByteArray file = WriteTimetable(data, extras);
    // 30 columns of two one-byte integers each, then the selection (0, -1).
    const QByteArray tail = file.right(2 + 30 * 4 + 4);
    EXPECT_EQ(tail.left(2).toHex(), "021e");
    EXPECT_EQ(tail.mid(2, 4).toHex(), "020702ff") << "a deleted resource is an empty column";
    EXPECT_EQ(tail.mid(6, 4).toHex(), "02000201") << "teacher AN is now at position 1";
    EXPECT_EQ(tail.mid(10, 4).toHex(), "020702ff");
    // The last four bytes are the selection.
    EXPECT_EQ(tail.right(4).toHex(), "020002ff");
}

TEST(SavedLayoutTest, LargestTimetableKeepsItsSize)
{
    // 366 days do not fit the header's byte; the planning state holds them.
    TKoData data;
    // 366 is above the 255 a byte can hold, and the header stores 255 (checked last). The true
    // size must therefore come back from the planning state.
    data.AdjustToSize(366, 40);
    // A block at the very last cell shows that the per-class table is read at its full 366 by 40
    // size.
    data.AddRessource<TClas>(QStringLiteral("1a"))->SetBlock(366, 40, -2);
    TLoadedTimetable f = ReadBack(WriteTimetable(data, TTimetableExtras{}));
    EXPECT_EQ(f.Data->Greloperiod(), 366);
    EXPECT_EQ(f.Data->Grelotimer(), 40);
    EXPECT_EQ(f.Data->ClasList[1]->GetBlock(366, 40), -2);
    EXPECT_EQ(f.Extras.Header.Days(), 255);
}

TEST(SavedLayoutTest, RoomGroupsSettleOnTheFirstLoad)
{
    // A member marked as a group of its own, and a group whose stored
    // capacity is not its members' sum: loading settles both, and the saved
    // file reads back to itself.
    TKindFileBuilder b(CurrentFileKind);
    // The builder writes a file in which the member Hall1 is marked as a group and given capacity
    // 3.
    b.Hall1IsGroup = true;
    b.Hall1Capacity = 3;
    TLoadedTimetable f = ReadBack(b.Build());
    // Index 1 is the hall group and index 2 its member.
    const TRoom* hall = f.Data->RoomList[1];
    const TRoom* hall1 = f.Data->RoomList[2];
    EXPECT_TRUE(hall->IsGroup);
    EXPECT_FALSE(hall1->IsGroup);
    // After loading, the group's capacity equals its member's capacity.
    EXPECT_EQ(hall->Capacity, hall1->Capacity);
    const QByteArray saved = WriteTimetable(*f.Data, f.Extras);
    TLoadedTimetable g = ReadBack(saved);
    // The first load changes the data. This check compares a second write with the first saved
    // file, so that change happens only once.
    EXPECT_EQ(WriteTimetable(*g.Data, g.Extras), saved);
}
