// Taking colours, class settings and rooms over from another timetable.
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/timetable_import.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {
// The first report line each import must give: the Done text with the section's name in
// parentheses.
QString Heading(int what)
{
    return GetUIText(ImportTexts::Done) + QStringLiteral(" (") + GetUIText(what) + QLatin1Char(')');
}

// A room; joining a group makes that room a group of the members' capacity.
TRoom* Room(TKoData& d, const char* name, TRoom* group = nullptr)
{
    auto* r = d.AddRessource<TRoom>(QString::fromUtf8(name));
    if (group) r->SetGroup(group);
    return r;
}

// Looks a room up by exact name and returns nullptr when there is none, which is why the tests
// assert non-null before dereferencing.
TRoom* Find(const TKoData& d, const char* name)
{
    for (TRoom* r : d.RoomList)
        if (r->ResName == QString::fromUtf8(name)) return r;
    return nullptr;
}
} // namespace

// Only resources with exactly the same name take the other timetable's colour. "Cd" keeps its
// colour because the other holds "CD". The report holds only the heading, with no line per
// resource.
TEST(TimetableImportTest, ColoursGoToExactNamesakesOnly)
{
    TKoData data, other;
    auto* same = data.AddRessource<TTeacher>(QStringLiteral("AB"));
    auto* otherCase = data.AddRessource<TTeacher>(QStringLiteral("Cd"));
    auto* room = data.AddRessource<TRoom>(QStringLiteral("Fys"));
    same->Color = otherCase->Color = room->Color = 1;
    other.AddRessource<TTeacher>(QStringLiteral("AB"))->Color = 7;
    other.AddRessource<TTeacher>(QStringLiteral("CD"))->Color = 9;
    other.AddRessource<TRoom>(QStringLiteral("Fys"))->Color = 5;

    QStringList report;
    ImportColours(data, other, report);
    EXPECT_EQ(Str(report), Str(Heading(ImportTexts::Colours)));
    EXPECT_EQ(same->Color, 7);
    EXPECT_EQ(otherCase->Color, 1);
    EXPECT_EQ(room->Color, 5);
}

// The other timetable has 6 days of 10 hours while data keeps its own size. After the import both
// are 5 by 8. The block at (2, 3) comes over, and the class's grid is 5 by 8, too small for the
// block at (6, 9).
TEST(TimetableImportTest, ClassSettingsComeFromAResizedCopy)
{
    TKoData data, other;
    other.AdjustToSize(6, 10);
    auto* mine = data.AddRessource<TClas>(QStringLiteral("7a"));
    auto* theirs = other.AddRessource<TClas>(QStringLiteral("7a"));
    theirs->Color = 5;
    theirs->MaxFreePeriods = 3;
    theirs->SimpleMaxLessons = 6;
    theirs->SetBlock(2, 3, bvRedBlocking);
    theirs->SetBlock(6, 9, bvRedBlocking);

    QStringList report;
    ImportClassSettings(data, other, report);
    EXPECT_EQ(Str(report), Str(Heading(ImportTexts::ClassSettings)));
    EXPECT_EQ(data.Greloperiod(), 5);
    EXPECT_EQ(data.Grelotimer(), 8);
    EXPECT_EQ(other.Greloperiod(), 5);
    EXPECT_EQ(other.Grelotimer(), 8);
    EXPECT_EQ(mine->Color, 5);
    EXPECT_EQ(mine->MaxFreePeriods, 3);
    EXPECT_EQ(mine->SimpleMaxLessons, 6);
    EXPECT_EQ(mine->GetBlock(2, 3), bvRedBlocking);
    EXPECT_EQ(mine->fBlocking.Rows(), 5);
    EXPECT_EQ(mine->fBlocking.Cols(), 8);
}

// Sal1 already belongs to Sal here, so the other timetable's Gym group cannot be taken. Gym comes
// as a plain room, Gym2 comes without a group, and the conflict line names the group and its
// members. Hal takes its two members, so its capacity is 2.
TEST(TimetableImportTest, RoomsComeOnceAndConflictingGroupsAreReported)
{
    TKoData data, other;
    TRoom* sal = Room(data, "Sal");
    TRoom* sal1 = Room(data, "Sal1", sal);
    Room(other, "Fys");
    TRoom* hal = Room(other, "Hal");
    Room(other, "Hal1", hal);
    Room(other, "Hal2", hal);
    TRoom* gym = Room(other, "Gym");
    Room(other, "Sal1", gym); // already in another group here
    Room(other, "Gym2", gym);

    QStringList report;
    ImportRooms(data, other, report);
    const QString conflict = GetUIText(ImportTexts::GroupNotTaken) + QStringLiteral(" Gym, ") +
                             GetUIText(ImportTexts::Members) + QStringLiteral(": Gym2, Sal1");
    EXPECT_EQ(Str(report), Str(QStringList{Heading(ImportTexts::Rooms), conflict}));
    ASSERT_NE(Find(data, "Fys"), nullptr);
    ASSERT_NE(Find(data, "Hal"), nullptr);
    EXPECT_TRUE(Find(data, "Hal")->IsGroup);
    EXPECT_EQ(Find(data, "Hal")->Capacity, 2);
    EXPECT_EQ(Find(data, "Hal1")->GetGroup(), Find(data, "Hal"));
    EXPECT_EQ(Find(data, "Hal2")->GetGroup(), Find(data, "Hal"));
    EXPECT_EQ(sal1->GetGroup(), sal);
    ASSERT_NE(Find(data, "Gym2"), nullptr);
    EXPECT_EQ(Find(data, "Gym2")->GetGroup(), nullptr);
    EXPECT_FALSE(Find(data, "Gym")->IsGroup) << "a group that was not taken comes as a plain room";
    // Sal1 is matched by name and not added a second time.
    const int rooms = data.RoomList.Count();
    EXPECT_EQ(rooms, 1 + 2 + 6);

    // A second import matches every room by name, adds none and reports the same conflict again.
    report.clear();
    ImportRooms(data, other, report);
    EXPECT_EQ(data.RoomList.Count(), rooms);
    EXPECT_EQ(Str(report), Str(QStringList{Heading(ImportTexts::Rooms), conflict}));
}

// A group whose name is a plain room in data is not taken. The report gets a line beyond the
// heading, and Hal1 joins no group.
TEST(TimetableImportTest, AGroupWhoseNameIsAPlainRoomHereIsReported)
{
    TKoData data, other;
    Room(data, "Hal");
    TRoom* hal = Room(other, "Hal");
    Room(other, "Hal1", hal);
    QStringList report;
    ImportRooms(data, other, report);
    ASSERT_EQ(report.size(), 2);
    EXPECT_EQ(Find(data, "Hal1")->GetGroup(), nullptr);
}
