// The binding operations: copy, take one lesson out, glue one in, remove from
// the timetable, disband, split, the binding text and a room's rebuild.
#include "binding_school_fixture.h"

#include "bindings/binding_creator.h"
#include "bindings/binding_operations.h"

#include <gtest/gtest.h>

namespace {

// Pictures every lesson of the document in list order, so comparing two results catches a change
// to any lesson, also one outside the binding under test.
std::vector<std::string> Everything(TKoData& data)
{
    std::vector<TTouple*> all;
    for (TTouple* t : data.ToupleList) all.push_back(t);
    return Picture(all);
}

// A group double beside a double of one member, as most copy cases need.
struct Composite {
    // The school comes first because members are initialised in declaration order and every member
    // below builds on it.
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* g = school.Group("G", {a, school.Class("b")});
    TTouple* pg = school.Binding(2, g, school.Teacher("T1"), school.Room("R1"), school.Subject("DA"), school->srRim);
    TTouple* pa = school.Binding(2, a, school.Teacher("T2"), school.Room("R2"), school.Subject("MA"));
    // Both doubles join at offset 0, so the start is a two-hour binding of four lessons with the
    // group and its member side by side in each hour.
    TTouple* start = school.Join({{pg, 0}, {pa, 0}});
};

// ---------------------------------------------------------------------------
// CopyBinding

TEST(CopyBindingTest, SilentCopiesAreEqualBindingsOfNewLessons)
{
    Composite c;
    // Every source lesson is switched off first, so the checks below show whether copies take that
    // state from the source.
    c.start->ForEachInBinding([](TTouple* x) { x->fEnabled = false; });
    const int count = c.school->ToupleList.Count();
    // Copying from pa, a member of the composite, copies the whole binding: two copies of four
    // lessons each give the 8 new lessons checked next, and with the last argument true nothing is
    // said to the user.
    TTouple* copy = CopyBinding(c.school.Data(), c.pa, 2, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(c.school->ToupleList.Count(), count + 8);
    EXPECT_TRUE(c.school.Ui.Said.empty());
    EXPECT_TRUE(TKoData::EqualBindings(copy, c.start));
    for (TTouple* x : Lessons(copy)) {
        EXPECT_FALSE(x->fEnabled) << "the copy inherits the enabled state";
        EXPECT_GE(c.school->ToupleList.GetIndexOf(x), count + 4) << "the last copy is made of the last new lessons";
    }
    // Each copy lesson carries the list index of its source lesson.
    for (TTouple* x : Lessons(copy))
        EXPECT_EQ(c.school->ToupleList[x->TempID]->fStartTouple, c.start);
    // A null source gives null, not a copy.
    EXPECT_EQ(CopyBinding(c.school.Data(), nullptr, 1, true), nullptr);
}

TEST(CopyBindingTest, ReusesEqualFreeBindingsAndAsksOnceForNewOnes)
{
    Composite c;
    // A free double just like the member's primary binding, and one that differs.
    TTouple* spare = c.school.Binding(2, c.a, c.pa->Teacher(), c.pa->Room(), c.pa->Subject());
    TTouple* other = c.school.Binding(2, c.a, c.pa->Teacher(), c.pa->Room(), c.pg->Subject());
    const int count = c.school->ToupleList.Count();
    // Two copies need four primary doubles, two like pg and two like pa; the spare fills one, so
    // three new doubles (six lessons) are made, and with the last argument false the user is asked
    // first.
    TTouple* copy = CopyBinding(c.school.Data(), c.start, 2, false);
    ASSERT_NE(copy, nullptr);
    // A single recorded pair: the question came once for all new doubles, not once per double.
    EXPECT_EQ(c.school.Ui.Said, (std::vector<std::pair<int, int>>{{663, 355}}));
    EXPECT_EQ(c.school->ToupleList.Count(), count + 6) << "three new primary doubles, the spare reused";
    EXPECT_TRUE(TKoData::EqualBindings(copy, c.start));
    EXPECT_NE(StartOf(spare), spare) << "the spare is part of the first copy";
    EXPECT_EQ(StartOf(other), other) << "a binding that differs is not reused";
}

TEST(CopyBindingTest, NoToNewLessonsEndsWithWhatWasMade)
{
    Composite c;
    const std::vector<std::string> before = Everything(c.school.Data());
    // The scripted user answers No to the first question.
    c.school.Ui.Answers = {TAnswer::No};
    // Three copies with no spare doubles need new lessons, so the question comes; after No the
    // call gives null and the document matches its picture from before the call.
    EXPECT_EQ(CopyBinding(c.school.Data(), c.start, 3, false), nullptr);
    EXPECT_EQ(Everything(c.school.Data()), before);
}

// ---------------------------------------------------------------------------
// Taking one lesson out and gluing one in

struct PlacedDouble {
    TBindingSchool school;
    TClas* a = school.Class("a");
    TTouple* dbl = school.Binding(2, a, school.Teacher("T1"), school.Room("R1"));
    TTouple* extra = school.Binding(1, a, school.Teacher("T2"), school.Room("R2"));
    // extra sits at offset 1, beside dbl's second lesson, so the binding spans two hours with
    // three lessons.
    TTouple* start = school.Join({{dbl, 0}, {extra, 1}});
    PlacedDouble()
    {
        // Reset comes after every class is made and before any Place; GlueRefusals repeats it
        // after adding classes.
        school.Reset();
        // Day 2 from hour 3 puts the two hours at 3 and 4, the numbers the tests below check.
        EXPECT_TRUE(school.Place(start, 2, 3));
    }
};

TEST(SingleLessonTest, TakenOutOfAPlacedAutoLockedBinding)
{
    PlacedDouble p;
    p.start->SetAutoLock(true);
    TTouple* rest = nullptr;
    // rest receives the start of what remains, here dbl, which keeps its place and auto lock while
    // extra leaves the timetable as a one-hour binding of its own.
    ASSERT_TRUE(RemoveSingleToupleFromBinding(p.school.Data(), p.extra, DirectBindingMoves(), &rest));
    EXPECT_EQ(rest, p.dbl);
    EXPECT_EQ(p.dbl->Day(), 2);
    EXPECT_EQ(p.dbl->Hour(), 3);
    EXPECT_EQ(p.dbl->fNextTouple->Hour(), 4);
    EXPECT_TRUE(p.dbl->AutoLock());
    EXPECT_TRUE(p.dbl->fNextTouple->Unmovable());
    // This was extra's slot; with extra gone the link beside dbl's second lesson is null.
    EXPECT_EQ(p.dbl->fNextTouple->fRessourceTouple, nullptr);
    EXPECT_FALSE(p.extra->Scheduled());
    EXPECT_FALSE(p.extra->AutoLock());
    EXPECT_EQ(p.extra->fStartTouple, p.extra);
    EXPECT_EQ(p.extra->GetModuleSize(), 1);
    EXPECT_TRUE(TotalsMatchRecount(p.school.Data()));
}

TEST(SingleLessonTest, TakingOutALessonTheRestNeedsChangesNothing)
{
    TBindingSchool school;
    TTouple* pb = school.Binding(2, school.Class("b"));
    // A double for class a and one for class b joined in parallel.
    TTouple* start = school.Join({{school.Binding(2, school.Class("a")), 0}, {pb, 0}});
    school.Reset();
    ASSERT_TRUE(school.Place(start, 2, 3));
    // Locked after placing, so the checks show a refused removal keeps the lock.
    start->SetUnmovable(true);
    const std::vector<std::string> before = Everything(school.Data());
    // Picture and totals are taken before the call to prove the refusal touched nothing.
    const TBugCounters totals = school->Total;
    // Without its second lesson class b would lack the last hour of the block.
    EXPECT_FALSE(RemoveSingleToupleFromBinding(school.Data(), pb->fNextTouple));
    // The refusal is reported through the scripted user as one error code.
    EXPECT_EQ(school.Ui.Errors, std::vector<int>{38});
    EXPECT_EQ(Everything(school.Data()), before);
    EXPECT_EQ(start->Day(), 2);
    EXPECT_TRUE(start->Unmovable());
    EXPECT_EQ(school->Total, totals);
}

TEST(SingleLessonTest, GluedIntoAPlacedBinding)
{
    PlacedDouble p;
    // The lock is set before gluing, so the new lesson's Unmovable shows the lock spreads to it.
    p.start->SetUnmovable(true);
    TTouple* lesson = p.school.Binding(1, p.a, p.school.Teacher("T3"));
    // The target is dbl's second lesson at offset 1, so the lesson lands at offset 1, day 2, hour
    // 3 + 1 = 4; the call returns the binding's start, dbl.
    TTouple* glued = AddSingleToupleToBinding(p.school.Data(), p.dbl->fNextTouple, lesson);
    ASSERT_EQ(glued, p.dbl);
    EXPECT_EQ(lesson->fStartTouple, p.dbl);
    EXPECT_EQ(lesson->fStartOffSet, 1);
    EXPECT_EQ(lesson->Day(), 2);
    EXPECT_EQ(lesson->Hour(), 4);
    EXPECT_TRUE(lesson->Unmovable()) << "the lock is restored on the whole binding";
    // dbl's two lessons, extra and the glued lesson make four.
    EXPECT_EQ(Lessons(p.dbl).size(), 4u);
    EXPECT_TRUE(TotalsMatchRecount(p.school.Data()));
}

TEST(SingleLessonTest, GlueRefusals)
{
    PlacedDouble p;
    const std::vector<std::string> before = Everything(p.school.Data());
    // A placed lesson is refused outright.
    EXPECT_EQ(AddSingleToupleToBinding(p.school.Data(), p.dbl, p.extra), nullptr);
    // A null target is refused too, but the message list below holds only two refusals, from the
    // placed sources, so this call says nothing.
    EXPECT_EQ(AddSingleToupleToBinding(p.school.Data(), nullptr, p.extra), nullptr);
    TTouple* placedOther = p.school.Binding(1, p.school.Class("x"));
    TTouple* c = p.school.Binding(1, p.school.Class("c"));
    p.school.Reset(); // the new classes' empty days
    ASSERT_TRUE(p.school.Place(placedOther, 1, 1));
    // A lesson placed on its own is refused the same way as one inside a placed binding.
    EXPECT_EQ(AddSingleToupleToBinding(p.school.Data(), p.dbl, placedOther), nullptr);
    const QString refused = QString::fromLatin1(ScheduledSourceToupleText);
    EXPECT_EQ(p.school.Ui.Messages, (QStringList{refused, refused}));
    // Class c in the second hour only: the connect fails and the target stays as it was.
    EXPECT_EQ(AddSingleToupleToBinding(p.school.Data(), p.dbl->fNextTouple, c), nullptr);
    EXPECT_EQ(p.school.Ui.Errors, std::vector<int>{39});
    EXPECT_EQ(c->fStartTouple, c);
    EXPECT_TRUE(p.start->Scheduled());
    // Lessons made during the test are left out, since the earlier picture has no lines for them.
    std::vector<TTouple*> old;
    for (TTouple* t : p.school->ToupleList)
        if (t != placedOther && t != c) old.push_back(t);
    EXPECT_EQ(Picture(old), before);
    EXPECT_TRUE(TotalsMatchRecount(p.school.Data()));
}

TEST(SingleLessonTest, GluingALessonOfAnotherBindingTakesItOutFirst)
{
    TBindingSchool school;
    TClas* b = school.Class("b");
    TTouple* target = school.Binding(1, b);
    TTouple* keep = school.Binding(2, b);
    TTouple* lesson = school.Binding(1, b);
    // lesson starts beside keep's second hour, so it belongs to another binding than target.
    school.Join({{keep, 0}, {lesson, 1}});
    // lesson first leaves keep's binding, then joins target beside it; the returned start is
    // target.
    ASSERT_EQ(AddSingleToupleToBinding(school.Data(), target, lesson), target);
    EXPECT_EQ(Lessons(keep).size(), 2u);
    EXPECT_EQ(keep->fConcurrentTouple, nullptr);
    EXPECT_EQ(target->fRessourceTouple, lesson);
}

// ---------------------------------------------------------------------------
// Removing from the timetable and disbanding

TEST(RemoveFromTableTest, LockedBindingOnlyWhenTheUserAgrees)
{
    PlacedDouble p;
    // A null lesson and a binding that is not placed both give false.
    EXPECT_FALSE(RemoveBindingFromTable(p.school.Data(), nullptr));
    EXPECT_FALSE(RemoveBindingFromTable(p.school.Data(), p.school.Binding(1, p.a)));
    p.start->SetUnmovable(true);
    p.school.Ui.Answers = {TAnswer::No};
    // Any lesson of the binding works: extra is passed, not start.
    EXPECT_FALSE(RemoveBindingFromTable(p.school.Data(), p.extra));
    EXPECT_TRUE(p.start->Scheduled());
    EXPECT_EQ(p.school.Ui.Said, (std::vector<std::pair<int, int>>{{100, 640}}));
    // No scripted answer is left and the removal goes through: all three lessons leave the
    // timetable and lose the lock.
    EXPECT_TRUE(RemoveBindingFromTable(p.school.Data(), p.extra));
    for (TTouple* x : Lessons(p.start)) {
        EXPECT_FALSE(x->Scheduled());
        EXPECT_FALSE(x->Unmovable());
    }
    EXPECT_TRUE(TotalsMatchRecount(p.school.Data()));
}

TEST(DisbandTest, IntoPrimaryBindingsRestoresEachAsCreated)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* g = school.Group("G", {a});
    TSubject* s = school.Subject("DA");
    // A three-hour group binding with rule srFirst; pa has the same teacher and subject for the
    // member class.
    TTouple* pg = school.Binding(3, g, school.Teacher("T1"), nullptr, s, school->srFirst);
    TTouple* pa = school.Binding(3, a, school.Teacher("T1"), nullptr, s);
    TTouple* extra = school.Binding(1, a, school.Teacher("T2"), nullptr, s);
    std::vector<std::vector<std::string>> alone;
    // Pictures taken before joining, so each primary binding can later be compared with how it
    // looked when created.
    for (TTouple* p : {pg, pa, extra}) alone.push_back(Picture(p));
    // pa and pg side by side over three hours, with extra beside pa's last hour.
    TTouple* start = school.Join({{pa, 0}, {extra, 2}, {pg, 0}});
    start->ForEachInBinding([](TTouple* x) { x->fEnabled = false; });
    // false asks for the primary bindings back, not one-hour ones; starting from pa's second
    // lesson shows any lesson identifies the binding.
    ASSERT_TRUE(DisbandBinding(school.Data(), pa->fNextTouple, false));
    int i = 0;
    for (TTouple* p : {pg, pa, extra}) {
        std::vector<std::string> expected = alone[static_cast<size_t>(i++)];
        // "enabled=1" has 9 characters and each line holds it once, so this turns the created
        // picture into the disabled one that disbanding keeps.
        for (std::string& line : expected) line.replace(line.find("enabled=1"), 9, "enabled=0");
        EXPECT_EQ(Picture(p), expected);
    }
    EXPECT_TRUE(school.Ui.Messages.isEmpty());
}

TEST(DisbandTest, CompletelyIntoOneHourBindings)
{
    PlacedDouble p;
    const std::vector<TTouple*> lessons = Lessons(p.start);
    // true breaks every lesson into a one-hour binding of its own, unplaced, with every link and
    // primary field pointing back to itself.
    ASSERT_TRUE(DisbandBinding(p.school.Data(), p.extra, true));
    for (TTouple* x : lessons) {
        EXPECT_FALSE(x->Scheduled());
        EXPECT_EQ(x->fStartTouple, x);
        EXPECT_EQ(x->fPrimStartTouple, x);
        EXPECT_EQ(x->fStartOffSet, 0);
        EXPECT_EQ(x->GetModuleSize(), 1);
        EXPECT_EQ(x->fPrimModuleSize, 1);
        EXPECT_EQ(x->fNextTouple, nullptr);
    }
    EXPECT_TRUE(TotalsMatchRecount(p.school.Data()));
    EXPECT_FALSE(DisbandBinding(p.school.Data(), nullptr, true));
}

TEST(DisbandTest, RefusedRemovalEndsTheDisband)
{
    PlacedDouble p;
    p.start->SetUnmovable(true);
    const std::vector<std::string> before = Everything(p.school.Data());
    p.school.Ui.Answers = {TAnswer::No};
    // Disbanding a placed, locked binding first removes it from the table; with No the whole
    // disband stops and returns false.
    EXPECT_FALSE(DisbandBinding(p.school.Data(), p.start, false));
    EXPECT_EQ(Everything(p.school.Data()), before);
}

// ---------------------------------------------------------------------------
// Splitting at a position

struct Triple {
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TTouple* pa = school.Binding(3, a, school.Teacher("T1"));
    TTouple* pb = school.Binding(3, b, school.Teacher("T2"));
    TTouple* extra = school.Binding(1, a, school.Teacher("T3"));
    // Three hours with a and b in parallel and extra beside a's middle hour: seven lessons.
    TTouple* start = school.Join({{pa, 0}, {pb, 0}, {extra, 1}});
};

TEST(SplitBindingTest, BeforeASecondPosition)
{
    Triple t;
    TTouple* first = nullptr;
    TTouple* second = nullptr;
    TTouple* a1 = t.pa->fNextTouple;
    // Position 1 splits before the second hour: first keeps a0 and b0 (one hour, two lessons);
    // second gets a1, a2, b1, b2 and extra (two hours, five lessons), with a1 as its start.
    ASSERT_TRUE(SplitBindingAt(t.school.Data(), a1, 1, first, second));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetModuleSize(), 1);
    EXPECT_EQ(Lessons(first).size(), 2u);
    EXPECT_EQ(second->GetModuleSize(), 2);
    EXPECT_EQ(Lessons(second).size(), 5u);
    EXPECT_EQ(first, t.pa);
    EXPECT_EQ(a1->fStartTouple, second);
    EXPECT_EQ(t.pa->fNextTouple, nullptr);
    // extra's offset drops from 1 to 0 because its hour is now the first hour of second.
    EXPECT_EQ(t.extra->fStartOffSet, 0);
    EXPECT_EQ(a1->fRessourceTouple, t.extra) << "the extra lesson stays beside its class's hour";
    // The primary bindings are one-hour ones now.
    for (TTouple* x : Lessons(second)) {
        EXPECT_EQ(x->fPrimStartTouple, x);
        EXPECT_EQ(x->fPrimModuleSize, 1);
    }
}

TEST(SplitBindingTest, AtZeroEveryPositionStandsAlone)
{
    Triple t;
    const std::vector<TTouple*> lessons = Lessons(t.start);
    TTouple* b1 = t.pb->fNextTouple;
    TTouple* first = t.start;
    // Both outputs start non-null so the test can see them set to null.
    TTouple* second = t.start;
    // Position 0 splits at every hour: each hour becomes a one-hour binding and no first or second
    // part is reported.
    ASSERT_TRUE(SplitBindingAt(t.school.Data(), t.start, 0, first, second));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    for (TTouple* x : lessons) {
        EXPECT_EQ(StartOf(x)->GetModuleSize(), 1);
        EXPECT_EQ(x->fStartOffSet, 0);
    }
    EXPECT_EQ(Lessons(b1).size(), 3u) << "a, the extra lesson and b";
}

TEST(SplitBindingTest, Refusals)
{
    Triple t;
    TTouple* first = nullptr;
    TTouple* second = nullptr;
    EXPECT_FALSE(SplitBindingAt(t.school.Data(), nullptr, 1, first, second));
    // 3 equals the module size and -1 is below zero; both are refused like a null lesson.
    EXPECT_FALSE(SplitBindingAt(t.school.Data(), t.start, 3, first, second));
    EXPECT_FALSE(SplitBindingAt(t.school.Data(), t.start, -1, first, second));
    t.school.Reset();
    ASSERT_TRUE(t.school.Place(t.start, 1, 1));
    const std::vector<std::string> before = Everything(t.school.Data());
    // A placed binding is refused and left exactly as it was.
    EXPECT_FALSE(SplitBindingAt(t.school.Data(), t.start, 1, first, second)) << "placed";
    EXPECT_EQ(Everything(t.school.Data()), before);
}

TEST(SplitBindingTest, SplitWithIllegalPartsLeavesTheBindingAsItWas)
{
    TBindingSchool school;
    TClas* m = school.Class("m");
    TClas* h = school.Group("H", {m});
    // H is a group holding m: one hour of H at 0, three hours of m at 0, one hour of H at 2.
    TTouple* start = school.Join({{school.Binding(1, h), 0}, {school.Binding(3, m), 0}, {school.Binding(1, h), 2}});
    const std::vector<std::string> before = Everything(school.Data());
    TTouple* first = nullptr;
    TTouple* second = nullptr;
    // The second part would be m, m and H in its second hour: H misses the first.
    EXPECT_FALSE(SplitBindingAt(school.Data(), start, 1, first, second));
    // The refused split reports one error code, leaves first null and rolls back every change.
    EXPECT_EQ(school.Ui.Errors, std::vector<int>{39});
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(Everything(school.Data()), before);
}

// ---------------------------------------------------------------------------
// Text and rebuilds

TEST(BindingTextTest, NamesInOrder)
{
    TBindingSchool school;
    TTouple* t = school.Binding(1, school.Class("7a"), school.Teacher("AN"), school.Room("R1"),
                                school.Subject("DA"), school.Rule("U"));
    // The text lists teacher, class, subject, room and rule, separated by spaces.
    EXPECT_EQ(BindingText(t), "AN 7a DA R1 U");
    // With no resources each of the five places shows a dash.
    EXPECT_EQ(BindingText(school.Binding(1, nullptr)), "- - - - -");
    EXPECT_EQ(BindingText(nullptr), "");
}

TEST(RecreateBindingsTest, RoomBecomingAGroupStopsItsDoubleCount)
{
    TBindingSchool school;
    TRoom* hall = school.Room("HAL");
    TRoom* other = school.Room("R2");
    TTouple* x = school.Binding(1, school.Class("a"), nullptr, hall);
    TTouple* y = school.Binding(1, school.Class("b"), nullptr, hall);
    TTouple* elsewhere = school.Binding(1, school.Class("c"), nullptr, other);
    TTouple* z = school.Binding(1, school.Class("d"), nullptr, other);
    // Joining the two hall lessons marks y to ignore the room, as the assertion confirms; the
    // other pair gets the same mark on z.
    school.Join({{x, 0}, {y, 0}});
    school.Join({{elsewhere, 0}, {z, 0}});
    ASSERT_TRUE(y->fIgnoreRoom);
    // Making H2 a member of hall turns hall into a group.
    school.Room("H2")->SetGroup(hall);
    ASSERT_TRUE(hall->IsGroup);
    other->IsGroup = true; // not rebuilt: its marks stay as they were
    // Only bindings with hall are rebuilt, so y loses its mark while z keeps its mark although its
    // room was flagged as a group directly.
    RecreateBindings(school.Data(), hall);
    EXPECT_FALSE(y->fIgnoreRoom);
    EXPECT_TRUE(z->fIgnoreRoom);
}

} // namespace
