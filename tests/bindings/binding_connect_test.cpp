// Connects and splits tried on copies first (TLegalBindingTest), and the drag
// tests and actions built on them.
#include "binding_school_fixture.h"

#include "bindings/binding_drag.h"
#include "bindings/binding_moves.h"
#include "bindings/legal_binding_test.h"

#include <gtest/gtest.h>

namespace {

// Every lesson of the document, pictured.
std::vector<std::string> Everything(TKoData& data)
{
    // Collects every lesson of ToupleList so one Picture call renders the whole document. Tests
    // compare this before and after a call to show that no link or mark changed.
    std::vector<TTouple*> all;
    for (TTouple* t : data.ToupleList) all.push_back(t);
    return Picture(all);
}

// Builds a binding headed by group G, with its members a and b beside it, and a double of c that
// shares teacher T1 and subject DA. It connects c onto a's lesson, then splits c off again and
// expects every lesson's picture to be exactly as before.
TEST(ConnectTest, ConnectTwoBindingsAndSplitBackLinkForLink)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TClas* c = school.Class("c");
    TClas* g = school.Group("G", {a, b});
    TTeacher* shared = school.Teacher("T1");
    TSubject* s = school.Subject("DA");
    TTouple* lessonOfA = school.Binding(2, a, school.Teacher("T2"), nullptr, s);
    // Each pair is a binding and its offset; all three start at offset 0, so G, a and b run in
    // parallel over both hours. Join returns the start of the joined binding.
    TTouple* first = school.Join({{school.Binding(2, g, shared, nullptr, s, school->srFirst), 0},
                                  {lessonOfA, 0},
                                  {school.Binding(2, b, school.Teacher("T3")), 0}});
    TTouple* second = school.Binding(2, c, shared, nullptr, s);
    // The lessons are captured before the connect, because the connect rewrites the links of these
    // same objects. Picturing the same vectors after the split shows whether the split restored
    // each link and mark.
    const std::vector<TTouple*> firstLessons = Lessons(first), secondLessons = Lessons(second);
    const std::vector<std::string> firstBefore = Picture(firstLessons), secondBefore = Picture(secondLessons);
    // Taken to show that the copies made by the connect's trial leave ToupleList at its old size.
    const int count = school->ToupleList.Count();

    // Source and target are passed by reference. The target is a's lesson rather than the
    // binding's start, and on success it is replaced by the start of the connected binding, which
    // is first.
    TTouple* source = second;
    TTouple* target = lessonOfA;
    ASSERT_TRUE(ConnectBindingsAt(school.Data(), source, target, true));
    ASSERT_EQ(target, first) << "the group still heads the connected binding";
    // Three doubles joined give 6 lessons, and c's double adds 2, so 8 lessons are expected.
    EXPECT_EQ(Lessons(target).size(), firstLessons.size() + secondLessons.size());
    // c's double lines up with the existing two hours, so the block does not grow.
    EXPECT_EQ(target->GetModuleSize(), 2);
    EXPECT_EQ(second->fStartTouple, first);
    // T1 teaches both G and c in the same hour. The c lesson is marked so that the teacher is not
    // counted twice.
    EXPECT_TRUE(second->fIgnoreTeacher) << "the shared teacher counts once per hour";
    EXPECT_EQ(school->ToupleList.Count(), count) << "the copies of the test are gone";
    EXPECT_TRUE(school.Ui.Said.empty());

    TTouple* rest = nullptr;
    // Given c's second lesson, the call splits off the whole primary binding that the lesson
    // belongs to. It writes the start of what remains into rest.
    ASSERT_TRUE(SplitOffPrimaryBinding(school.Data(), rest, second->fNextTouple, true));
    EXPECT_EQ(rest, first);
    // Equal pictures show that the split exactly undoes the connect, down to module sizes and
    // ignore marks.
    EXPECT_EQ(Picture(firstLessons), firstBefore);
    EXPECT_EQ(Picture(secondLessons), secondBefore);
    EXPECT_EQ(school->ToupleList.Count(), count);
}

// Three refused connects, each checked to leave the document unchanged and to show no message.
TEST(ConnectTest, RefusedConnectLeavesEveryLessonUntouched)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TClas* c = school.Class("c");
    TTouple* dbl = school.Binding(2, a, school.Teacher("T"));
    TTouple* single = school.Binding(1, b, school.Teacher("T"));
    // G1 and G2 share class b. That shared member is what the second refusal relies on.
    TClas* g1 = school.Group("G1", {a, b});
    TClas* g2 = school.Group("G2", {b, c});
    TTouple* l1 = school.Binding(1, g1);
    TTouple* l2 = school.Binding(1, g2);
    const std::vector<std::string> before = Everything(school.Data());

    // b would start in the second hour: not a legal binding.
    TTouple* source = single;
    // Aiming at dbl's second lesson would align single with the second hour, so class b would have
    // no first hour.
    TTouple* target = dbl->fNextTouple;
    EXPECT_FALSE(ConnectBindingsAt(school.Data(), source, target, true));
    // On refusal the reference parameter keeps the lesson it was given.
    EXPECT_EQ(target, dbl->fNextTouple);
    // Two teaching groups sharing a member are never connected.
    EXPECT_FALSE(ConnectBindingsAt(school.Data(), l1, l2, true));
    // The pair is refused whether the call performs the connect (true) or only tests it (false).
    EXPECT_FALSE(ConnectBindingsAt(school.Data(), l1, l2, false));
    // Two lessons of one binding cannot be connected with each other.
    TTouple* inside = dbl;
    TTouple* same = dbl->fNextTouple;
    // Both arguments are lessons of dbl itself.
    EXPECT_FALSE(ConnectBindingsAt(school.Data(), inside, same, true));

    // A whole-document comparison catches any link that a refused attempt left changed.
    EXPECT_EQ(Everything(school.Data()), before);
    EXPECT_TRUE(school.Ui.Said.empty()) << "the connect test is silent";
}

TEST(ConnectTest, ConnectBindingsAtShortCuts)
{
    TBindingSchool school;
    TTouple* x = school.Binding(1, school.Class("a"));
    TTouple* y = school.Binding(1, school.Class("b"));
    TTouple* none = nullptr;
    // A null source is refused before anything else is looked at.
    EXPECT_FALSE(ConnectBindingsAt(school.Data(), none, y, true));
    TTouple* target = nullptr;
    // A null target is accepted, and the target becomes the source's own binding start.
    EXPECT_TRUE(ConnectBindingsAt(school.Data(), x, target, true));
    EXPECT_EQ(target, x) << "without a target the source's own binding is the result";
    TTouple* t2 = y;
    // With false as the last argument the call only tests. It reports success, but x gains no
    // concurrent link.
    EXPECT_TRUE(ConnectBindingsAt(school.Data(), x, t2, false));
    EXPECT_EQ(x->fConcurrentTouple, nullptr) << "a test changes nothing";
    ASSERT_TRUE(ConnectBindingsAt(school.Data(), x, t2, true));
    // After the real connect, y heads the binding and x hangs on it as its concurrent lesson.
    EXPECT_EQ(t2, y) << "the target's binding comes first";
    EXPECT_EQ(y->fConcurrentTouple, x);
}

TEST(ConnectTest, ConnectedBlockMustFitIntoTheDay)
{
    // Lessons without a class may lie anywhere, so only the day's length limits them.
    TBindingSchool school(5, 2);
    TTouple* x = school.Binding(2, nullptr, school.Teacher("T"));
    TTouple* y = school.Binding(2, nullptr, school.Teacher("U"));
    TTouple* source = x;
    TTouple* target = y->fNextTouple; // x would run from the second to the third hour
    // Aligning x's first hour with y's second lesson would push x past the end of the day, so even
    // the test-only call refuses.
    EXPECT_FALSE(ConnectBindingsAt(school.Data(), source, target, false));
    target = y;
    ASSERT_TRUE(ConnectBindingsAt(school.Data(), source, target, true));
    // Both lessons now report the same start, a single binding of size 2.
    EXPECT_EQ(StartOf(x), StartOf(y));
    EXPECT_EQ(StartOf(x)->GetModuleSize(), 2);
}

TEST(ConnectTest, SilentTryConnectStillReportsTheSplitOffPart)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TTouple* pa = school.Binding(2, a);
    TTouple* pb0 = school.Binding(1, b);
    // a double at offset 0, with one b lesson at 0 and another at 1.
    TTouple* start = school.Join({{pa, 0}, {pb0, 0}, {school.Binding(1, b), 1}});
    const std::vector<std::string> before = Everything(school.Data());
    const int count = school->ToupleList.Count();
    {
        // AddBinding works on copies, which is why ToupleList grows while the test object exists.
        TLegalBindingTest test(school.Data());
        test.AddBinding(start, 0);
        EXPECT_GT(school->ToupleList.Count(), count) << "the test works on copies";
        test.Disconnect(pa, true);
        test.Disconnect(pb0, true);
        // Left behind: b in the second hour, legal alone. Split off: a double and b only in the first hour.
        EXPECT_FALSE(test.TryConnect(true));
        EXPECT_EQ(school.Ui.Errors, std::vector<int>{38});
    }
    // The scope ends here, and the test's destructor has removed its copies from the document.
    EXPECT_EQ(school->ToupleList.Count(), count) << "the copies are freed with the test";
    EXPECT_EQ(Everything(school.Data()), before);
}

// DoConnect on a's double at 0 and b's single at 1 leaves b without its first hour. It returns
// null, reports error 39 and the major binding message, and restores the real lessons.
TEST(ConnectTest, DoConnectThatFailsOnTheRealLessonsUndoesEverything)
{
    TBindingSchool school;
    TTouple* dbl = school.Binding(2, school.Class("a"));
    TTouple* single = school.Binding(1, school.Class("b"));
    const std::vector<std::string> before = Everything(school.Data());
    TLegalBindingTest test(school.Data());
    test.AddBinding(dbl, 0);
    test.AddBinding(single, 1);
    EXPECT_EQ(test.DoConnect(), nullptr);
    EXPECT_EQ(school.Ui.Errors, std::vector<int>{39});
    EXPECT_EQ(school.Ui.Messages, QStringList{QString::fromLatin1(MajorBindingErrorText)});
    EXPECT_EQ(Everything(school.Data()), before);
}

TEST(ConnectTest, ExtractRessourceSplitsOffThePrimaryBindingsUsingIt)
{
    TBindingSchool school;
    TTeacher* t2 = school.Teacher("T2");
    TTouple* pa = school.Binding(2, school.Class("a"), school.Teacher("T1"));
    TTouple* pb = school.Binding(2, school.Class("b"), t2);
    // The pictures and count are taken before Join, so the final checks expect the join itself to
    // be undone too.
    const std::vector<std::string> a = Picture(pa), b = Picture(pb);
    const int count = school->ToupleList.Count();
    TTouple* start = school.Join({{pa, 0}, {pb, 0}});
    {
        TLegalBindingTest test(school.Data());
        // A null resource is refused.
        EXPECT_FALSE(test.ExtractRessource(nullptr, start, nullptr));
        // Extracting t2 splits off pb, the primary binding that uses t2. pa is then left alone and
        // returns to its unjoined state.
        ASSERT_TRUE(test.ExtractRessource(t2, start, nullptr));
    }
    EXPECT_EQ(Picture(pa), a);
    EXPECT_EQ(Picture(pb), b);
    // The test's copies are freed, so the count matches the one taken before the join.
    EXPECT_EQ(school->ToupleList.Count(), count);
}

TEST(SplitOffTest, RefusedWhenTheRestWouldHaveAGap)
{
    TBindingSchool school;
    TClas* m = school.Class("m");
    TClas* h = school.Group("H", {m});
    TTouple* member = school.Binding(3, m);
    // H lessons at offsets 0 and 2 around m's triple. Splitting m off would leave H with a gap at
    // offset 1.
    TTouple* start = school.Join({{school.Binding(1, h), 0}, {member, 0}, {school.Binding(1, h), 2}});
    ASSERT_TRUE(start);
    const std::vector<std::string> before = Everything(school.Data());
    TTouple* rest = member;
    EXPECT_FALSE(SplitOffPrimaryBinding(school.Data(), rest, member, true));
    // On refusal rest is cleared to null rather than kept as passed.
    EXPECT_EQ(rest, nullptr);
    EXPECT_EQ(Everything(school.Data()), before);
    EXPECT_TRUE(school.Ui.Said.empty());
}

TEST(SplitOffTest, ShortCutsAndTestOnly)
{
    TBindingSchool school;
    TTouple* rest = nullptr;
    // A null lesson is refused.
    EXPECT_FALSE(SplitOffPrimaryBinding(school.Data(), rest, nullptr, true));
    TTouple* one = school.Binding(1, school.Class("a"));
    EXPECT_TRUE(SplitOffPrimaryBinding(school.Data(), rest, one, true));
    // For a one-hour binding the call succeeds but does nothing, so rest stays null.
    EXPECT_EQ(rest, nullptr) << "a one-hour binding: nothing is done";
    TTouple* pa = school.Binding(2, school.Class("b"));
    TTouple* free = school.Binding(1, nullptr);
    // b's double at offset 0, with a lesson without class hanging at offset 1.
    school.Join({{pa, 0}, {free, 1}});
    const std::vector<std::string> before = Everything(school.Data());
    // Two test-only calls, one for each primary binding. Both are allowed, and the following check
    // shows that neither changed anything.
    EXPECT_TRUE(SplitOffPrimaryBinding(school.Data(), rest, free, false));
    EXPECT_TRUE(SplitOffPrimaryBinding(school.Data(), rest, pa, false));
    EXPECT_EQ(Everything(school.Data()), before) << "tests change nothing";
    // The real split leaves free as its own one-hour binding and pa with no concurrent link.
    ASSERT_TRUE(SplitOffPrimaryBinding(school.Data(), rest, free, true));
    EXPECT_EQ(rest, pa);
    EXPECT_EQ(free->fStartTouple, free);
    EXPECT_EQ(pa->fConcurrentTouple, nullptr);
}

TEST(DragTest, CanTakeLessonOutOfBinding)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TTouple* pa = school.Binding(2, a);
    TTouple* pb = school.Binding(2, school.Class("b"));
    TTouple* extra = school.Binding(1, a);
    TTouple* free = school.Binding(1, nullptr);
    // a has two lessons at hour 1 (pa's second lesson and extra) but only one at hour 0.
    school.Join({{pa, 0}, {pb, 0}, {extra, 1}, {free, 0}});
    EXPECT_FALSE(CanTakeLessonOutOfBinding(school.Data(), nullptr));
    EXPECT_TRUE(CanTakeLessonOutOfBinding(school.Data(), extra)) << "a keeps its other lesson at that hour";
    EXPECT_TRUE(CanTakeLessonOutOfBinding(school.Data(), pa->fNextTouple)) << "the extra lesson stays";
    EXPECT_FALSE(CanTakeLessonOutOfBinding(school.Data(), pa)) << "a would lose its first hour";
    EXPECT_FALSE(CanTakeLessonOutOfBinding(school.Data(), pb));
    EXPECT_TRUE(CanTakeLessonOutOfBinding(school.Data(), free)) << "no class";
    // A fresh one-hour binding may always be taken out.
    EXPECT_TRUE(CanTakeLessonOutOfBinding(school.Data(), school.Binding(1, a))) << "one hour";
}

TEST(DragTest, CanGlueLessonToBinding)
{
    TBindingSchool school;
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TClas* c = school.Class("c");
    // A two-hour binding of a and b in parallel; dbl is its start.
    TTouple* dbl = school.Join({{school.Binding(2, a), 0}, {school.Binding(2, b), 0}});
    TTouple* oneA = school.Binding(1, a);
    TTouple* oneC = school.Binding(1, c);
    TTouple* g1 = school.Binding(1, school.Group("G1", {a, b}));
    TTouple* g2 = school.Binding(1, school.Group("G2", {b, c}));
    struct Case {
        TTouple* lesson;
        TTouple* target;
        bool can;
        const char* why;
    } cases[] = {
        {nullptr, dbl, false, "no lesson"},
        {oneA, oneA, false, "onto itself"},
        {oneA, nullptr, true, "onto an empty cell"},
        {g1, g2, false, "groups sharing a member"},
        {oneC, g1, true, "two one-hour bindings"},
        {school.Binding(1, nullptr), dbl, true, "no class"},
        {oneA, dbl->fNextTouple, true, "class already in the binding"},
        {oneC, dbl, false, "class not in the binding"},
    };
    // Each case prints its reason, so a failing row names itself.
    for (const Case& k : cases) EXPECT_EQ(CanGlueLessonToBinding(school.Data(), k.lesson, k.target), k.can) << k.why;
}

TEST(DragTest, CanMovePrimaryToBindingLeavesNoTrace)
{
    TBindingSchool school;
    TTouple* pa = school.Binding(2, school.Class("a"));
    TTouple* pc = school.Binding(2, school.Class("c"));
    school.Join({{pa, 0}, {pc, 0}});
    TTouple* twoHours = school.Binding(2, school.Class("d"));
    TTouple* oneHour = school.Binding(1, school.Class("e"));
    const std::vector<std::string> before = Everything(school.Data());
    // pc's second lesson is aligned with twoHours' second lesson, so both hours of pc find a
    // partner.
    EXPECT_TRUE(CanMovePrimaryToBinding(school.Data(), pc->fNextTouple, twoHours->fNextTouple));
    EXPECT_FALSE(CanMovePrimaryToBinding(school.Data(), pc, oneHour)) << "e would lack the second hour";
    // A null target means moving to an empty cell, which is allowed.
    EXPECT_TRUE(CanMovePrimaryToBinding(school.Data(), pc, nullptr));
    // All three calls only test; the document must be unchanged afterwards.
    EXPECT_EQ(Everything(school.Data()), before);
}

} // namespace
