/*
 * Tests the resource layer of the model: natural ordering of resource names, list order with the
 * standard entry kept first, class day rules in simple and advanced mode, clamping when a day
 * shrinks or grows, room groups whose capacity and grids follow their members, nested class
 * groups, and occurrence grids that grow on write. The room-group tests compare the live
 * occupance, default-occupance and need grids with those of a copy that counts everything again,
 * and after each placement they check that the totals match a full recount.
 */
#include "fault_recount.h"
#include "school_builder_fixture.h"

#include "model/kodata.h"

#include <gtest/gtest.h>

namespace {
// Maps any comparison result to -1, 0 or 1, so the tests check only the direction of
// CompareResNames.
int Sign(int v) { return (v > 0) - (v < 0); }

// Occupancy, blocked capacity and attractor need of every room.
std::vector<int> RoomGrids(const TKoData& data)
{
    // Concatenates the three grids of every room in list order. Two results are equal only if the
    // rooms, their order and every cell match.
    std::vector<int> v;
    for (const TRoom* r : data.RoomList) {
        v.insert(v.end(), r->fOccupance.Data().begin(), r->fOccupance.Data().end());
        v.insert(v.end(), r->fDefaultOccupance.Data().begin(), r->fDefaultOccupance.Data().end());
        v.insert(v.end(), r->fOccupanceNeed.Data().begin(), r->fOccupanceNeed.Data().end());
    }
    return v;
}

// What counting the whole school again gives for the room grids.
std::vector<int> RebuiltRoomGrids(const TKoData& data)
{
    // Assign copies the school into a fresh TKoData, and ResetFaults recounts it from scratch. The
    // school passed in is left untouched.
    TKoData copy;
    copy.Assign(data);
    copy.ResetFaults();
    return RoomGrids(copy);
}
} // namespace

// sign is the expected direction of a against b; the test also checks b against a for the opposite
// sign.
struct NameOrder {
    const char* a;
    const char* b;
    int sign;
};
class CompareResNamesTest : public ::testing::TestWithParam<NameOrder> {};
TEST_P(CompareResNamesTest, NaturalOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ(Sign(CompareResNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(CompareResNames(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.sign) << "antisymmetric";
}
// Digit runs are expected to compare by value: 7B before 10A, LAB2 before LAB10, 9.a before 10.a,
// and even a 20-digit run before a 21-digit run, both too large for 64 bits. A name also sorts
// before any longer name it is a prefix of, as with A before A2, and AB sorts before B.
INSTANTIATE_TEST_SUITE_P(Names, CompareResNamesTest,
                         ::testing::Values(NameOrder{"7B", "10A", -1}, NameOrder{"B2", "b10", -1},
                                           NameOrder{"a2", "a2", 0}, NameOrder{"9.a", "10.a", -1},
                                           NameOrder{"A", "A2", -1}, NameOrder{"LAB2", "LAB10", -1},
                                           NameOrder{"x99999999999999999999", "x100000000000000000000", -1},
                                           NameOrder{"HAL", "HAL1", -1}, NameOrder{"AB", "B", -1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Names that differ only in case must not compare equal; the test does not fix which of them comes
// first.
TEST(CompareResNamesTest, CaseOnlyDifferenceIsDecidedButNotZero)
{
    EXPECT_NE(CompareResNames("a2", "A2"), 0);
}

// Even though "!" sorts before the other names, entry 0 stays NoTeacher. A fresh school also holds
// six rules, entry 0 plus the five built-ins from srFirst to srFollowingDays.
TEST(RessourceListTest, StandardEntryStaysFirstWhateverItsName)
{
    TKoData data;
    data.AddRessource<TTeacher>("AAA");
    data.AddRessource<TTeacher>("!");
    data.AddRessource<TTeacher>("ZZ");
    ASSERT_EQ(data.TeacherList.Count(), 4);
    EXPECT_EQ(data.TeacherList[0], data.NoTeacher);
    EXPECT_EQ(data.TeacherList[1]->ResName, "!");
    EXPECT_EQ(data.TeacherList[3]->ResName, "ZZ");
    EXPECT_EQ(data.RuleList.Count(), 6);
    EXPECT_EQ(data.RuleList[1], data.srFirst);
    EXPECT_EQ(data.RuleList[5], data.srFollowingDays);
    TRule* user = data.AddRessource<TRule>("!!");
    // The user rule "!!" lands at index 6, after the built-ins, although its name would sort
    // first.
    EXPECT_EQ(data.RuleList.GetIndexOf(user), 6) << "user rules sort after the built-in ones";
}

// An unsorted list keeps insertion order. AddHold adds the group and then its members, giving h,
// a, b, and it returns false when the group is already there.
TEST(RessourceListTest, UnsortedAppendsAndAddHold)
{
    TKoData data;
    TClas* a = data.AddRessource<TClas>("7a");
    TClas* b = data.AddRessource<TClas>("7b");
    TClas* h = data.AddRessource<TClas>("7H");
    h->fHoldMedlemmer = {a, b};
    TRessourceList list(false);
    EXPECT_TRUE(AddHold(list, h));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(AddHold(list, h));
    EXPECT_EQ(list[0], h);
    EXPECT_EQ(list.GetIndexOf(b), 2);
}

// In simple mode the getter returns how many hours lie between the given hour and the allowed
// range. With latest start 2, hour 4 gives 2 and hour 2 gives 0; with earliest finish 5, hour 3
// gives 2 and hour 6 gives 0.
TEST(DayRulesTest, SimpleModeAllowedStartAndFinish)
{
    TClas c(5, 8);
    c.SimpleLatestStart = 2;
    EXPECT_EQ(c.GetAllowedStart(1, 4), 2);
    EXPECT_EQ(c.GetAllowedStart(1, 2), 0);
    c.SimpleEarliestFinish = 5;
    EXPECT_EQ(c.GetAllowedFinish(1, 3), 2);
    EXPECT_EQ(c.GetAllowedFinish(1, 6), 0);
}

TEST(DayRulesTest, AdvancedRowsHoldDistancesToAllowedHours)
{
    TClas c(5, 8);
    c.AdvParm = true;
    // Setting 1 marks hours 4 to 8 of day 1 as not allowed. The getter then counts the distance
    // back to hour 3, the last allowed hour, so hour 6 gives 3.
    for (int h = 4; h <= 8; ++h) c.SetAllowedStart(1, h, 1);
    const int expected[] = {0, 0, 0, 1, 2, 3, 4, 5};
    for (int h = 1; h <= 8; ++h) EXPECT_EQ(c.GetAllowedStart(1, h), expected[h - 1]) << h;
    EXPECT_EQ(c.GetLatestAllowedStart(1), 3);
    // A run bounded on both sides counts to the nearer allowed hour.
    for (int h = 2; h <= 7; ++h) c.SetAllowedFinish(2, h, 1);
    const int finish[] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int h = 1; h <= 8; ++h) EXPECT_EQ(c.GetAllowedFinish(2, h), finish[h - 1]) << h;
    // A day without any allowed hour becomes all 1.
    for (int h = 1; h <= 8; ++h) c.SetAllowedStart(3, h, 1);
    for (int h = 1; h <= 8; ++h) EXPECT_EQ(c.GetAllowedStart(3, h), 1);
    EXPECT_EQ(c.GetLatestAllowedStart(3), 8);
}

// Shrinking to 6 hours clamps SimpleMaxLessons from 8 to 6 and MaxFreePeriods from 40 to 20.
// Growing to 7 days gives each new class day a minimum and maximum of 1, while each new teacher
// day gets a maximum of 8.
TEST(DayRulesTest, ShrinkingTheDayClampsSimpleValues)
{
    TClas c(5, 8);
    c.SimpleMaxLessons = 8;
    c.MaxFreePeriods = 40;
    c.SetSize(5, 6);
    EXPECT_EQ(c.SimpleMaxLessons, 6);
    EXPECT_EQ(c.MaxFreePeriods, 20);
    c.SetSize(7, 6);
    EXPECT_EQ(c.fMinLessons(7, 1), 1);
    EXPECT_EQ(c.fMaxLessons(7, 1), 1);
    TTeacher t(5, 8);
    t.SetSize(6, 8);
    EXPECT_EQ(t.fMaxLessons(6, 1), 8) << "new teacher days may hold a full day";
}

// Group capacity is the sum of its members' capacities, 2 + 1 = 3. A -2 block on R1 at (1,1) puts
// 2 into the group's occupance and default occupance and leaves 3 - 2 = 1 of group capacity. A 2
// block at (3,3) adds 1 of need.
TEST(RoomTest, GroupCountsFollowMembersAndBlockings)
{
    TKoData data;
    TRoom* g = data.AddRessource<TRoom>("G");
    TRoom* r = data.AddRessource<TRoom>("R1");
    TRoom* s = data.AddRessource<TRoom>("R2");
    r->Capacity = 2;
    r->SetGroup(g);
    s->SetGroup(g);
    EXPECT_TRUE(g->IsGroup);
    EXPECT_EQ(g->Capacity, 3);
    r->SetBlock(1, 1, -2);
    r->SetBlock(1, 2, -1);
    r->SetBlock(2, 3, -2);
    r->SetBlock(3, 3, 2);
    EXPECT_EQ(g->GetOccupance(1, 1), 2);
    EXPECT_EQ(g->GetDefaultOccupance(1, 1), 2);
    EXPECT_EQ(g->GetGroupCapacity(1, 1), 1);
    EXPECT_EQ(g->GetOccupanceNeed(3, 3), 1);
    r->SetBlock(1, 1, 0);
    EXPECT_EQ(g->GetOccupance(1, 1), 0);
    r->SetBlock(1, 1, -2);
    // Leaving the group takes its blocked capacity out of the group.
    r->SetGroup(nullptr);
    EXPECT_EQ(g->GetOccupance(1, 1), 0);
    EXPECT_EQ(g->GetOccupance(1, 2), 0);
    EXPECT_EQ(g->GetOccupance(2, 3), 0);
    EXPECT_EQ(g->Capacity, 1);
    s->SetGroup(nullptr);
    EXPECT_FALSE(g->IsGroup);
    // With no members left the group is no longer a group, yet its capacity stays at 1.
    EXPECT_EQ(g->Capacity, 1);
}

// A member room cleared in the resource editor leaves its groups with all it
// had passed on to them: the planner then counts the groups right.
TEST(RoomTest, ClearingAMemberLeavesItsGroupsWithWhatItPassedOn)
{
    TSchoolBuilder b;
    TRoom* m = b.Room("M", 1, 2);
    TRoom* n = b.Room("N");
    TRoom* p = b.Room("P");
    TRoom* inner = b.RoomGroup("GI", {m, n});
    TRoom* outer = b.RoomGroup("GO", {inner, p});
    m->SetBlock(1, 1, -1);
    m->SetBlock(1, 2, -2);
    m->SetBlock(2, 1, -2);
    n->SetBlock(1, 3, 2);
    ASSERT_EQ(inner->Capacity, 3);
    std::vector<TTouple*> lessons;
    for (int i = 0; i < 4; ++i) {
        TClas* c = b.Class(QStringLiteral("%1a").arg(i + 1));
        // The first two lessons use the inner group and the last two use the outer group.
        lessons.push_back(b.Binding(1, c, nullptr, i < 2 ? inner : outer));
    }
    b.Reset();
    ASSERT_TRUE(TotalsMatchRecount(b.Data()));

    m->Clear();
    EXPECT_EQ(m->GetGroup(), nullptr);
    EXPECT_EQ(inner->Capacity, 1) << "the group keeps only the other member's capacity";
    EXPECT_EQ(outer->Capacity, 2) << "and so does the group above it";
    EXPECT_EQ(RoomGrids(b.Data()), RebuiltRoomGrids(b.Data()));
    // Nothing was placed in the groups, so clearing the member changed no total;
    // every placement into them now counts as a recount sees it.
    ASSERT_TRUE(TotalsMatchRecount(b.Data()));
    // The cells are M's three blocked cells, N's attractor cell and one untouched cell. Each
    // placement and each round of removals is checked against a recount.
    for (auto [day, hour] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{1, 3}, std::pair{3, 4}}) {
        for (TTouple* t : lessons) {
            ASSERT_TRUE(b.Place(t, day, hour));
            ASSERT_TRUE(TotalsMatchRecount(b.Data())) << "placed in " << t->Room()->ResName.toStdString() << " at "
                                                      << day << "/" << hour;
        }
        for (TTouple* t : lessons) b.Remove(t);
        ASSERT_TRUE(TotalsMatchRecount(b.Data()));
    }
}

// Joining and leaving a group with lessons placed: the groups' grids are
// those that counting the school again gives.
TEST(RoomTest, GroupGridsFollowAMemberThatJoinsOrLeaves)
{
    TSchoolBuilder b;
    TRoom* m = b.Room("M", 1, 2);
    TRoom* n = b.Room("N");
    TRoom* inner = b.RoomGroup("GI", {m, n});
    TRoom* outer = b.RoomGroup("GO", {inner, b.Room("P")});
    TRoom* other = b.RoomGroup("GA", {b.Room("Q")});
    m->SetBlock(1, 1, -1);
    m->SetBlock(2, 2, 2);
    inner->SetBlock(2, 3, -2);
    TClas* a = b.Class("1a");
    TClas* c = b.Class("1b");
    b.Reset();
    ASSERT_TRUE(b.Place(b.Binding(2, a, nullptr, m), 1, 1));
    ASSERT_TRUE(b.Place(b.Binding(1, c, nullptr, m), 2, 2));
    ASSERT_TRUE(b.Place(b.Binding(1, a, nullptr, inner), 2, 3));
    ASSERT_EQ(RoomGrids(b.Data()), RebuiltRoomGrids(b.Data()));

    m->SetGroup(other);
    EXPECT_EQ(RoomGrids(b.Data()), RebuiltRoomGrids(b.Data())) << "a member moved to another group";
    inner->SetGroup(nullptr);
    EXPECT_EQ(RoomGrids(b.Data()), RebuiltRoomGrids(b.Data())) << "a group left its group";
    inner->SetGroup(outer);
    m->SetGroup(inner);
    EXPECT_EQ(RoomGrids(b.Data()), RebuiltRoomGrids(b.Data())) << "both back where they were";
    // Capacities are back to their starting values: GI 2 + 1, GO 3 + 1, and GA with Q alone.
    EXPECT_EQ(inner->Capacity, 3);
    EXPECT_EQ(outer->Capacity, 4);
    EXPECT_EQ(other->Capacity, 1);
}

TEST(ClasTest, NestedTeachingGroups)
{
    TKoData data;
    TClas* a = data.AddRessource<TClas>("8a");
    TClas* b = data.AddRessource<TClas>("8b");
    TClas* c = data.AddRessource<TClas>("9a");
    TClas* year8 = data.AddRessource<TClas>("8ÅRG");
    TClas* elective = data.AddRessource<TClas>("VALG");
    TClas* other = data.AddRessource<TClas>("8X");
    year8->fHoldMedlemmer = {a, b};
    elective->fHoldMedlemmer = {year8, c};
    other->fHoldMedlemmer = {b};
    // ContainsClas reaches a through year8 and is true for the group itself. HoldOverlap is true
    // for groups that share member b, but false for a group against itself.
    EXPECT_TRUE(elective->ContainsClas(a));
    EXPECT_TRUE(elective->ContainsClas(elective));
    EXPECT_FALSE(year8->ContainsClas(c));
    EXPECT_TRUE(other->HoldOverlap(year8));
    EXPECT_FALSE(other->HoldOverlap(c));
    EXPECT_FALSE(other->HoldOverlap(other));
}

TEST(ClasTest, OccurrenceGridsGrowOnWrite)
{
    TClas c(5, 8);
    // Reads outside the stored columns return 0. Writing column 40 grows the grid by columns only,
    // so the rows stay at 5, one per day.
    EXPECT_EQ(c.GetSubjectOccurance(2, 0), 0);
    EXPECT_EQ(c.GetSubjectOccurance(2, 40), 0);
    c.SetSubjectOccurance(2, 40, 3);
    c.SetSubjectOccurance(2, 0, 3);
    EXPECT_EQ(c.GetSubjectOccurance(2, 40), 3);
    EXPECT_EQ(c.fSubjectOccurance.Rows(), 5);
}
