// The binding creator: its legality check with the messages, and every link
// and mark it writes.
#include "binding_school_fixture.h"

#include "bindings/binding_creator.h"

#include <gtest/gtest.h>

namespace {

// One lesson of a class (nullptr: no class) at a position.
struct Brick {
    // A null name or an unknown name resolves to school->NoClas, a lesson without class.
    const char* clas;
    // Written directly into fStartOffSet, before any normalisation.
    int pos;
};

struct LegalityCase {
    const char* name;
    std::vector<Brick> bricks;
    // Expected return of ConnectBricksOk, a combination of cb flags, or 0 when the bricks are
    // legal.
    int bits;
    int message; // UI text of the error box, 0 for none
};

class LegalityTest : public ::testing::TestWithParam<LegalityCase> {};

// Each brick becomes a one-hour binding added with AddTouple, so positions come only from the
// bricks.
TEST_P(LegalityTest, BitsAndMessage)
{
    const LegalityCase& c = GetParam();
    TBindingSchool school;
    TClas* a = school.Class("A");
    TClas* b = school.Class("B");
    TClas* m = school.Class("M");
    TClas* h = school.Group("H", {m});
    auto clas = [&](const char* n) -> TClas* {
        const QString s = n ? QString::fromLatin1(n) : QString();
        return s == "A" ? a : s == "B" ? b : s == "M" ? m : s == "H" ? h : school->NoClas;
    };
    TBindingCreator bc(school.Data());
    for (const Brick& brick : c.bricks) {
        TTouple* t = school.Binding(1, clas(brick.clas));
        t->fStartOffSet = brick.pos;
        bc.AddTouple(t);
    }
    EXPECT_EQ(bc.ConnectBricksOk(), c.bits);
    if (c.message) {
        ASSERT_EQ(school.Ui.Said.size(), 1u);
        // Exactly one thing is shown, and its pair starts with 163.
        EXPECT_EQ(school.Ui.Said[0], std::make_pair(163, c.message));
    } else {
        EXPECT_TRUE(school.Ui.Said.empty());
    }
    // Failed or not, the lessons are the document's: they must not be freed here.
    bc.Clear();
}

// In the H and M cases, M is a member of group H. M's lesson at offset 1 fills the group's gap,
// but H at offset 1 cannot fill its member's gap. Offsets 3 and 4 are shifted to 0 and 1 before
// checking, so that case is legal.
INSTANTIATE_TEST_SUITE_P(
    Bricks, LegalityTest,
    ::testing::Values(
        // The missing hour is also a gap; the message names the more telling fault.
        LegalityCase{"SecondClassMissesTheLastHour", {{"A", 0}, {"A", 1}, {"B", 0}}, cbNoLastLesson | cbGap, 38},
        LegalityCase{"SecondClassMissesTheFirstHour", {{"A", 0}, {"A", 1}, {"B", 1}}, cbNoFirstLesson | cbGap, 39},
        LegalityCase{"GapInTheMiddle", {{"A", 0}, {"A", 2}}, cbGap, 36},
        LegalityCase{"MemberCoversTheGroupsMiddleHour", {{"H", 0}, {"H", 2}, {"M", 0}, {"M", 1}, {"M", 2}}, 0, 0},
        LegalityCase{"GroupDoesNotCoverItsMember", {{"H", 0}, {"H", 1}, {"H", 2}, {"M", 0}, {"M", 2}}, cbGap, 36},
        LegalityCase{"MemberOnlyInTheMiddle",
                     {{"H", 0}, {"H", 2}, {"M", 1}},
                     cbNoFirstLesson | cbNoLastLesson | cbGap,
                     39},
        LegalityCase{"LessonsWithoutClassNeedNotCover", {{"A", 0}, {"A", 1}, {"A", 2}, {nullptr, 1}}, 0, 0},
        LegalityCase{"OnlyLessonsWithoutClass", {{nullptr, 2}, {nullptr, 5}}, 0, 0},
        LegalityCase{"PositionsAreNormalisedFirst", {{"A", 3}, {"A", 4}, {"B", 3}, {"B", 4}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// b's single at offset 1 would lack the first hour. In silent mode the failure shows nothing, yet
// the creator still empties its lists.
TEST(BindingCreatorTest, SilentCheckShowsNothingAndBuildsNothing)
{
    TBindingSchool school;
    TClas* a = school.Class("A");
    TClas* b = school.Class("B");
    TTouple* a2 = school.Binding(2, a);
    TTouple* b1 = school.Binding(1, b);
    TBindingCreator bc(school.Data());
    bc.SetSilent(true);
    bc.AddBinding(a2, 0);
    bc.AddBinding(b1, 1);
    // Returns null on failure and the start lesson on success.
    EXPECT_EQ(bc.ConnectAndRemoveAll(), nullptr);
    EXPECT_TRUE(school.Ui.Said.empty());
    EXPECT_EQ(bc.Count(), 0) << "the lists are emptied on failure too";
    // The lessons keep the cleared links the creator gave them.
    EXPECT_EQ(a2->fStartTouple, nullptr);
    EXPECT_EQ(a2->fNextTouple, nullptr);
}

// Offsets 4, 3 and 5 have their smallest, 3, subtracted, becoming 1, 0 and 2. The lesson that was
// at 3 becomes the start, and the next chain follows the new positions 0, 1, 2.
TEST(BindingCreatorTest, PositionsThreeToFiveBecomeZeroToTwo)
{
    TBindingSchool school;
    TClas* a = school.Class("A");
    std::vector<TTouple*> lessons;
    TBindingCreator bc(school.Data());
    for (int pos : {4, 3, 5}) {
        TTouple* t = school.Binding(1, a);
        t->fStartOffSet = pos;
        bc.AddTouple(t);
        lessons.push_back(t);
    }
    TTouple* start = bc.ConnectAndRemoveAll();
    ASSERT_EQ(start, lessons[1]) << "the first lesson of the class at the first position";
    EXPECT_EQ(lessons[0]->fStartOffSet, 1);
    EXPECT_EQ(lessons[1]->fStartOffSet, 0);
    EXPECT_EQ(lessons[2]->fStartOffSet, 2);
    EXPECT_EQ(start->GetModuleSize(), 3);
    // GetModuleSize on the start gives 3, while the raw field on the others stays 0.
    EXPECT_EQ(lessons[0]->fModuleSize, 0) << "the module size lives on the start lesson";
    EXPECT_EQ(start->fNextTouple, lessons[0]);
    EXPECT_EQ(lessons[0]->fNextTouple, lessons[2]);
    EXPECT_EQ(lessons[2]->fNextTouple, nullptr);
    for (TTouple* t : lessons) EXPECT_EQ(t->fStartTouple, start);
}

TEST(BindingCreatorTest, DoubleLessonCountsItsSubjectOnce)
{
    TBindingSchool school;
    TTeacher* t = school.Teacher("AN");
    TRoom* r = school.Room("R1");
    TTouple* first = school.Binding(2, school.Class("7a"), t, r, school.Subject("DA"));
    TTouple* second = first->fNextTouple;
    // Rebuilding a plain double in place. Only the second lesson carries the ignore mark S.
    RebuildBinding(school.Data(), first);
    EXPECT_EQ(Picture(first), (std::vector<std::string>{
                                  "#1 7a start=#1 res=- next=#2 conc=- pos=0 size=2 prim=#1/0/2 ignore= members= "
                                  "subjectMembers= standard=- enabled=1",
                                  "#2 7a start=#1 res=- next=- conc=- pos=1 size=2 prim=#1/1/2 ignore=S members= "
                                  "subjectMembers= standard=- enabled=1"}));
    EXPECT_FALSE(second->fIgnoreTeacher) << "one teacher at two different hours counts twice";
}

TEST(BindingCreatorTest, TeachingGroupWithItsMembersInParallel)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TClas* c = school.Class("c");
    TClas* g = school.Group("G", {a, b});
    TSubject* s = school.Subject("IDR");
    // The group comes last in the list, yet heads the binding.
    TTouple* la = school.Binding(1, a, school.Teacher("T1"), nullptr, s, school->srLast);
    TTouple* lb = school.Binding(1, b, school.Teacher("T2"), nullptr, s);
    TTouple* lc = school.Binding(1, c, school.Teacher("T3"), nullptr, s, school->srRim);
    TTouple* lg = school.Binding(1, g, school.Teacher("T4"), nullptr, s, school->srFirst);
    TTouple* start = school.Join({{la, 0}, {lb, 0}, {lc, 0}, {lg, 0}});
    ASSERT_EQ(start, lg);
    EXPECT_EQ(lg->fConcurrentTouple, la);
    EXPECT_EQ(la->fConcurrentTouple, lb);
    EXPECT_EQ(lb->fConcurrentTouple, lc);
    EXPECT_EQ(lc->fConcurrentTouple, nullptr);
    // The group's lesson counts its members' hour; theirs are already counted.
    EXPECT_FALSE(lg->fIgnoreClas);
    EXPECT_TRUE(la->fIgnoreClas);
    EXPECT_TRUE(lb->fIgnoreClas);
    // c is not a member of G, so its hour and subject still count.
    EXPECT_FALSE(lc->fIgnoreClas);
    // And their subject too.
    EXPECT_TRUE(la->fIgnoreSubject);
    EXPECT_FALSE(lc->fIgnoreSubject);
    // Standard rules: the group's own; its members take none; another class its own.
    EXPECT_EQ(lg->StandardRule, school->srFirst);
    EXPECT_EQ(la->StandardRule, nullptr);
    EXPECT_EQ(lb->StandardRule, nullptr);
    EXPECT_EQ(lc->StandardRule, school->srRim);
    for (TTouple* t : {lg, la, lb, lc}) EXPECT_FALSE(t->fIgnoreTeacher);
}

TEST(BindingCreatorTest, ExtraTeacherAndSecondRoomAtOneOffset)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TSubject* s = school.Subject("FY");
    TTouple* dbl = school.Binding(2, a, school.Teacher("T1"), school.Room("R1"), s);
    TTouple* extra = school.Binding(1, a, school.Teacher("T2"), school.Room("R2"), s);
    // extra at offset 1 is attached to dbl's second lesson through fRessourceTouple, not the
    // concurrency chain.
    TTouple* start = school.Join({{dbl, 0}, {extra, 1}});
    ASSERT_EQ(start, dbl);
    TTouple* second = dbl->fNextTouple;
    EXPECT_EQ(start->GetModuleSize(), 2);
    EXPECT_EQ(second->fRessourceTouple, extra);
    EXPECT_EQ(extra->fNextTouple, nullptr);
    EXPECT_EQ(extra->fStartOffSet, 1);
    EXPECT_TRUE(extra->fIgnoreClas) << "the class is counted once at that hour";
    EXPECT_FALSE(extra->fIgnoreTeacher);
    EXPECT_FALSE(extra->fIgnoreRoom);
    // Lessons yields each hour's lesson, then the resource lesson hanging on it.
    EXPECT_EQ(Lessons(start), (std::vector<TTouple*>{dbl, second, extra}));
}

TEST(BindingCreatorTest, ResourcesUsedTwiceAtOneHourCountOnce)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TTeacher* t = school.Teacher("AN");
    TRoom* r = school.Room("R");
    TRoom* hall = school.RoomGroup("HAL", {school.Room("H1"), school.Room("H2")});
    TRule* rule = school.Rule("U");
    // first and second share teacher t, the hall group and rule U at the same hour. sameClass
    // shares class a and rule U with first, and sameRoom shares room r with sameClass.
    TTouple* first = school.Binding(1, a, t, hall, nullptr, rule);
    TTouple* second = school.Binding(1, b, t, hall, nullptr, rule);
    TTouple* sameClass = school.Binding(1, a, school.Teacher("X"), r, nullptr, rule);
    TTouple* sameRoom = school.Binding(1, b, school.Teacher("Y"), r);
    school.Join({{first, 0}, {second, 0}, {sameClass, 0}, {sameRoom, 0}});
    EXPECT_FALSE(first->fIgnoreTeacher);
    EXPECT_TRUE(second->fIgnoreTeacher) << "only the later lesson in list order";
    EXPECT_FALSE(first->fIgnoreRoom);
    EXPECT_FALSE(second->fIgnoreRoom) << "a room group is never marked";
    EXPECT_FALSE(sameClass->fIgnoreRoom);
    EXPECT_TRUE(sameRoom->fIgnoreRoom);
    // second is in class b, unlike first, so its rule counts. sameClass is in class a like first,
    // so its rule is marked.
    EXPECT_FALSE(second->fIgnoreRule) << "a rule counts per class";
    EXPECT_TRUE(sameClass->fIgnoreRule);
}

TEST(BindingCreatorTest, DayRulesCountOncePerClassAndSubject)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TClas* g = school.Group("G", {a});
    TSubject* s = school.Subject("MA");
    TRule* following = school->srFollowingDays;
    TRule* notFollowing = school->srNotFollowingDays;
    // ga and aa sit in parallel at offset 0 with the same subject and rule. b's two lessons sit at
    // offsets 0 and 1.
    TTouple* ga = school.Binding(2, g, nullptr, nullptr, s, following);
    TTouple* aa = school.Binding(2, a, nullptr, nullptr, s, following);
    TTouple* b0 = school.Binding(1, b, nullptr, nullptr, s, notFollowing);
    TTouple* b1 = school.Binding(1, b, nullptr, nullptr, s, notFollowing);
    school.Join({{ga, 0}, {aa, 0}, {b0, 0}, {b1, 1}});
    EXPECT_FALSE(ga->fIgnoreRule);
    EXPECT_TRUE(aa->fIgnoreRule) << "the member's rule is counted by its group";
    EXPECT_FALSE(b0->fIgnoreRule);
    EXPECT_TRUE(b1->fIgnoreRule) << "same class and subject at another hour";
    // Day rules such as srFollowingDays are not kept as StandardRule.
    EXPECT_EQ(ga->StandardRule, nullptr) << "day rules are no position rules";
}

TEST(BindingCreatorTest, LessonsWithoutClassHangAtTheEndOfTheConcurrencyChain)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TTouple* free1 = school.Binding(1, nullptr, school.Teacher("T"));
    TTouple* free2 = school.Binding(1, nullptr, school.Teacher("U"));
    TTouple* triple = school.Binding(3, a);
    // The lessons without class are at offsets 1 and 2, and the triple of a is at 0.
    TTouple* start = school.Join({{free1, 1}, {free2, 2}, {triple, 0}});
    ASSERT_EQ(start, triple) << "a class heads the binding, not the lessons without one";
    EXPECT_EQ(triple->fConcurrentTouple, free1) << "to the first one at the smallest position";
    EXPECT_EQ(free1->fStartOffSet, 1);
    // The lessons without class are chained with fNextTouple like the hours of a binding.
    EXPECT_EQ(free1->fNextTouple, free2);
    EXPECT_EQ(start->GetModuleSize(), 3);
    // 3 hours of the triple plus 2 lessons without class.
    EXPECT_EQ(Lessons(start).size(), 5u);
}

TEST(BindingCreatorTest, RemoveToupleMakesOneLessonFreeAndDropsUnusedClasses)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TTouple* pa = school.Binding(2, a, school.Teacher("T"), nullptr, nullptr, school->srFirst);
    TTouple* pb = school.Binding(2, b);
    TTouple* pb2 = pb->fNextTouple;
    TTouple* start = school.Join({{pa, 0}, {pb, 0}});
    ASSERT_TRUE(start);
    TBindingCreator bc(school.Data());
    // AddBinding lists every lesson of the binding, as the count check in
    // AddBindingAndPrimaryBindingAndTempIDs shows.
    bc.AddBinding(start, 0);
    // pb2 becomes a one-hour lesson of its own. The rest of pb's primary binding is broken up.
    bc.RemoveTouple(pb2);
    EXPECT_EQ(pb2->fStartTouple, pb2);
    EXPECT_EQ(pb2->fStartOffSet, 0);
    EXPECT_EQ(pb2->GetModuleSize(), 1);
    EXPECT_EQ(pb2->fPrimStartTouple, pb2);
    // The rest of its primary binding becomes one-hour primaries, without a binding until the connect.
    EXPECT_EQ(pb->fPrimStartTouple, pb);
    EXPECT_EQ(pb->fPrimModuleSize, 1);
    EXPECT_EQ(pb->fStartTouple, nullptr);
    EXPECT_EQ(pb->fModuleSize, 0);
    EXPECT_EQ(pa->fPrimModuleSize, 2) << "other primary bindings are kept";
    // With pb removed, class b has no lesson left in the creator.
    bc.RemoveTouple(pb);
    EXPECT_EQ(pb->StandardRule, nullptr);
    // Class b left with its last lesson: the double of a alone is legal.
    EXPECT_EQ(bc.ConnectAndRemoveAll(), pa);
    EXPECT_EQ(pa->GetModuleSize(), 2);
    EXPECT_EQ(pa->fConcurrentTouple, nullptr);
    EXPECT_EQ(pa->StandardRule, school->srFirst);
}

TEST(BindingCreatorTest, DisconnectPrimaryBindingRestoresItWhole)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TSubject* s = school.Subject("DA");
    TTouple* pa = school.Binding(3, a, school.Teacher("T"), nullptr, s);
    TTouple* pb = school.Binding(1, b, school.Teacher("T"));
    const std::vector<std::string> alone = Picture(pa);
    // 1 + 3 + 1 + 1 = 6 lessons are joined, and AddBinding lists all of them.
    school.Join({{pb, 0}, {pa, 0}, {school.Binding(1, b), 1}, {school.Binding(1, b), 2}});
    ASSERT_NE(Picture(pa), alone);
    TBindingCreator bc(school.Data());
    bc.AddBinding(pa, 0);
    bc.DisconnectPrimaryBinding(pa);
    // Disconnecting pa's primary binding leaves 3 lessons listed, and pa's picture is that of the
    // unjoined triple.
    EXPECT_EQ(bc.Count(), 3);
    EXPECT_EQ(Picture(pa), alone);
    // Clears the lists so that the creator's destructor does not free the document's lessons.
    bc.Clear();
}

TEST(BindingCreatorTest, AddBindingAndPrimaryBindingAndTempIDs)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TTouple* dbl = school.Binding(2, a);
    TTouple* other = school.Binding(1, a);
    TBindingCreator bc(school.Data());
    // Passing the second lesson lists the whole double. The offset 2 is written onto the start.
    bc.AddBinding(dbl->fNextTouple, 2);
    // Adding an already listed binding again is ignored.
    bc.AddBinding(dbl, 2); // already listed: nothing
    EXPECT_EQ(bc.Count(), 2);
    EXPECT_EQ(dbl->fStartOffSet, 2);
    EXPECT_EQ(dbl->fNextTouple, nullptr) << "links are cleared as lessons are listed";
    bc.AddPrimaryBinding(other);
    EXPECT_EQ(bc.Count(), 3);
    dbl->TempID = 7;
    other->TempID = 7;
    TTouple* found = nullptr;
    // Both lessons share TempID 7; the search returns the one listed first.
    EXPECT_TRUE(bc.SearchTempID(7, found));
    EXPECT_EQ(found, dbl) << "the first listed";
    // A failed search also resets found to null.
    EXPECT_FALSE(bc.SearchTempID(8, found));
    EXPECT_EQ(found, nullptr);
    // RemoveAll gives each lesson back its own one-hour binding.
    bc.RemoveAll();
    for (TTouple* t : {dbl, other}) {
        EXPECT_EQ(t->fStartTouple, t);
        EXPECT_EQ(t->GetModuleSize(), 1);
    }
}

TEST(BindingCreatorTest, DestroyingACreatorFreesTheLessonsStillListed)
{
    TBindingSchool school;
    TTouple* dbl = school.Binding(2, school.Class("a"));
    school.Binding(1, school.Class("b"));
    {
        TBindingCreator bc(school.Data());
        bc.AddBinding(dbl, 0);
    }
    // dbl's two lessons were still listed when the creator was destroyed, so only b's lesson
    // remains in the document.
    ASSERT_EQ(school->ToupleList.Count(), 1);
    EXPECT_EQ(school->ToupleList[0]->GetResName(rtClas), "b");
}

TEST(BindingCreatorTest, RebuildThatNoLongerPassesKeepsTheOldLinks)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TTouple* start = school.Join({{school.Binding(2, a), 0}, {school.Binding(2, school.Class("b")), 0}});
    const std::vector<std::string> before = Picture(start);
    // c has no lesson at offset 0, so the rebuild must fail with the missing-first-hour error.
    start->fNextTouple->fClas = school.Class("c"); // a resource replaced: c misses the first hour
    RebuildBinding(school.Data(), start);
    EXPECT_EQ(school.Ui.Errors, std::vector<int>{39});
    // With class a restored, an unchanged picture shows that the failed rebuild kept every old
    // link.
    start->fNextTouple->fClas = a;
    EXPECT_EQ(Picture(start), before);
}

} // namespace
