#include "model/kodata.h"

#include <gtest/gtest.h>

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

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
INSTANTIATE_TEST_SUITE_P(Names, CompareResNamesTest,
                         ::testing::Values(NameOrder{"7B", "10A", -1}, NameOrder{"B2", "b10", -1},
                                           NameOrder{"a2", "a2", 0}, NameOrder{"9.a", "10.a", -1},
                                           NameOrder{"A", "A2", -1}, NameOrder{"LAB2", "LAB10", -1},
                                           NameOrder{"x99999999999999999999", "x100000000000000000000", -1},
                                           NameOrder{"HAL", "HAL1", -1}, NameOrder{"AB", "B", -1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CompareResNamesTest, CaseOnlyDifferenceIsDecidedButNotZero)
{
    EXPECT_NE(CompareResNames("a2", "A2"), 0);
}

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
    EXPECT_EQ(data.RuleList.GetIndexOf(user), 6) << "user rules sort after the built-in ones";
}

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
    EXPECT_EQ(g->Capacity, 1);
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
    EXPECT_EQ(c.GetSubjectOccurance(2, 0), 0);
    EXPECT_EQ(c.GetSubjectOccurance(2, 40), 0);
    c.SetSubjectOccurance(2, 40, 3);
    c.SetSubjectOccurance(2, 0, 3);
    EXPECT_EQ(c.GetSubjectOccurance(2, 40), 3);
    EXPECT_EQ(c.fSubjectOccurance.Rows(), 5);
}
