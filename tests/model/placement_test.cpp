// Placing, removing and fitting bindings; filling, emptying and deleting.
#include "fault_recount.h"
#include "school_builder_fixture.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "samples/school_generator.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>


namespace {
// Bundles a document with a scripted interaction. The constructor installs the interaction, so
// every dialog the document raises is recorded in ui.Said and answered from ui.Answers.
struct Doc {
    TKoData data;
    TScriptedInteraction ui;
    Doc() { data.SetInteraction(&ui); }
    // Creates a primary binding of size consecutive hours for class c, with an optional teacher
    // and room. The returned lesson is the first hour, and fNextTouple reaches the following
    // hours.
    TTouple* Binding(TClas* c, TTeacher* t, int size = 1, TRoom* r = nullptr)
    {
        return data.CreatePrimaryBinding(t, c, r, size, nullptr, nullptr, nullptr);
    }
};
} // namespace

TEST(PlacementTest, FitTestAtTheEndOfTheDay)
{
    Doc doc;
    TClas* c = doc.data.AddRessource<TClas>("7a");
    TTouple* dbl = doc.Binding(c, nullptr, 2);
    const int H = doc.data.Grelotimer();
    // With a two-hour block, the test treats 0 as fits, 1 as class cell taken and 2 as off the
    // day. At the last hour H the second hour would fall past the day, so the result is 2. At H-1
    // the block covers H-1 and H, so it is 0.
    EXPECT_EQ(doc.data.PossibleToPlaceModule(dbl, 1, H), 2);
    EXPECT_EQ(doc.data.PossibleToPlaceModule(dbl, 1, H - 1), 0);
    // Hour 0 lies outside the day, so it is rejected like an overrun.
    EXPECT_EQ(doc.data.PossibleToPlaceModule(dbl, 1, 0), 2);
    // Asked for the second hour of the block, the block starts an hour earlier.
    EXPECT_EQ(doc.data.PossibleToPlaceModule(dbl->fNextTouple, 1, 1), 2);
    // Setting the second hour at (2,2) places the block so that it starts at (2,1), as the next
    // two checks confirm.
    EXPECT_EQ(doc.data.SetModule(dbl->fNextTouple, 2, 2), 0);
    EXPECT_EQ(dbl->Day(), 2);
    EXPECT_EQ(dbl->Hour(), 1);
    // A new single lesson at (2,2) collides with the block's second hour.
    EXPECT_EQ(doc.data.PossibleToPlaceModule(doc.Binding(c, nullptr), 2, 2), 1) << "class cell taken";
}

TEST(PlacementTest, GroupLessonOccupiesEveryMember)
{
    Doc doc;
    TClas* a = doc.data.AddRessource<TClas>("8a");
    TClas* b = doc.data.AddRessource<TClas>("8b");
    TClas* year = doc.data.AddRessource<TClas>("8ÅRG");
    TClas* all = doc.data.AddRessource<TClas>("UDSK");
    // A two-level group: all holds year, and year holds 8a and 8b. Placing a lesson on all must
    // reach every nested member.
    year->fHoldMedlemmer = {a, b};
    all->fHoldMedlemmer = {year};
    TTouple* t = doc.Binding(all, nullptr);
    ASSERT_EQ(doc.data.SetModule(t, 2, 3), 0);
    for (TClas* c : {all, year, a, b}) EXPECT_EQ(c->GetLesson(2, 3), t) << c->ResName.toStdString();
    // A lesson for a member class is refused with 1, because the group lesson already fills that
    // member's cell.
    EXPECT_EQ(doc.data.PossibleToPlaceModule(doc.Binding(b, nullptr), 2, 3), 1);
    // Removing the lesson must clear the cell in all four classes, not only in the class it was
    // created for.
    doc.data.RemoveModule(t);
    for (TClas* c : {all, year, a, b}) EXPECT_EQ(c->GetLesson(2, 3), nullptr);
    EXPECT_FALSE(t->Scheduled());
}

TEST(PlacementTest, TeachersMayBeDoubleBookedAndAreCounted)
{
    Doc doc;
    TTeacher* t = doc.data.AddRessource<TTeacher>("AB");
    TTouple* x = doc.Binding(doc.data.AddRessource<TClas>("1a"), t);
    TTouple* y = doc.Binding(doc.data.AddRessource<TClas>("1b"), t);
    // Faults and delta counters are reset first, so the total below counts only the two placements
    // made here.
    doc.data.ResetFaults();
    doc.data.ResetDeltaVars();
    EXPECT_EQ(doc.data.SetModule(x, 1, 1), 0);
    EXPECT_EQ(doc.data.SetModule(y, 1, 1), 0);
    doc.data.UpdateTotals();
    // Two lessons of one teacher in the same cell give one extra booking. Both placements still
    // return 0, because teachers are not refused.
    EXPECT_EQ(doc.data.Total.TeacherOccupance, 1);
    EXPECT_EQ(doc.data.TeacherTrouble(x, 1, 1) & 16, 16);
    TTouple* z = doc.Binding(doc.data.AddRessource<TClas>("1c"), t);
    TTouple* probe = z;
    // The probe is passed by reference. On failure it is overwritten with the start lesson in the
    // way, so it must be reset before the next call.
    EXPECT_FALSE(doc.data.PossibleToChainPlaceModule(probe, 1, 1));
    EXPECT_EQ(probe, x->StartTouple()) << "the chain test names the teacher's lesson in the way";
    probe = z;
    EXPECT_TRUE(doc.data.PossibleToChainPlaceModule(probe, 1, 2));
}

TEST(PlacementTest, LockedBindingsStayAndLocksNeedAPlacedBinding)
{
    Doc doc;
    TClas* c = doc.data.AddRessource<TClas>("2a");
    TTouple* t = doc.Binding(c, nullptr, 2);
    t->SetUnmovable(true);
    // Locking is ignored while the binding has no place.
    EXPECT_FALSE(t->Unmovable()) << "an unplaced lesson cannot be locked";
    doc.data.SetModule(t, 1, 1);
    // Setting the auto-lock on the second hour locks the whole block. Both hours report unmovable.
    t->fNextTouple->SetAutoLock(true);
    EXPECT_TRUE(t->AutoLock());
    EXPECT_TRUE(t->Unmovable());
    EXPECT_TRUE(t->fNextTouple->Unmovable());
    // RemoveModule returns 0 and leaves a locked binding where it is.
    EXPECT_EQ(doc.data.RemoveModule(t), 0);
    EXPECT_TRUE(t->Scheduled());
    // Blocking the binding at its own cell clears the lock of both hours.
    doc.data.BlockModule(t, 1, 1);
    EXPECT_FALSE(t->Unmovable());
    EXPECT_FALSE(t->fNextTouple->Unmovable());
}

TEST(PlacementTest, FillTablesReportsWhatDoesNotFit)
{
    Doc doc;
    // AdjustToSize takes days, then hours per day, as the shrinking test below shows. One day of
    // two hours cannot hold the 2+1 hours needed here.
    doc.data.AdjustToSize(1, 2);
    TClas* c = doc.data.AddRessource<TClas>("3a");
    doc.Binding(c, nullptr, 2);
    doc.Binding(c, nullptr, 1);
    EXPECT_FALSE(doc.data.FillTables());
    ASSERT_FALSE(doc.ui.Said.empty());
    // After the failed fill, the last message is this pair, and TextParams carry "1" and the class
    // name.
    EXPECT_EQ(doc.ui.Said.back(), std::make_pair(248, 194));
    EXPECT_EQ(TextParams[0], "1");
    EXPECT_EQ(TextParams[1], "3a");
    doc.data.EmptyTables(true, false);
    // With three hours both bindings fit, and the fill reports a different message.
    doc.data.AdjustToSize(1, 3);
    EXPECT_TRUE(doc.data.FillTables());
    EXPECT_EQ(doc.ui.Said.back(), std::make_pair(248, 602));
}

TEST(PlacementTest, EmptyTablesKeepsOrClearsLocks)
{
    Doc doc;
    TClas* c = doc.data.AddRessource<TClas>("4a");
    TTouple* locked = doc.Binding(c, nullptr);
    TTouple* loose = doc.Binding(c, nullptr);
    doc.data.FillTables();
    locked->SetUnmovable(true);
    // This call consults no answer, because Answers is still empty. It keeps the locked lesson and
    // unplaces only the loose one.
    doc.data.EmptyTables(true, true);
    EXPECT_TRUE(locked->Scheduled());
    EXPECT_FALSE(loose->Scheduled());
    // Asked: Cancel changes nothing, No unlocks and empties.
    doc.ui.Answers = {TAnswer::Cancel, TAnswer::No};
    doc.data.EmptyTables(false, false);
    EXPECT_TRUE(locked->Scheduled());
    doc.data.EmptyTables(false, false);
    EXPECT_FALSE(locked->Scheduled());
    EXPECT_FALSE(locked->Unmovable());
}

TEST(PlacementTest, CanDeleteRefusals)
{
    Doc doc;
    TKoData& d = doc.data;
    TRoom* group = d.AddRessource<TRoom>("HAL");
    TRoom* member = d.AddRessource<TRoom>("HAL1");
    member->SetGroup(group);
    TClas* a = d.AddRessource<TClas>("5a");
    TClas* h = d.AddRessource<TClas>("5H");
    h->fHoldMedlemmer = {a};
    TTeacher* mt = d.AddRessource<TTeacher>("KL");
    a->MainTeacher = mt;
    TTeacher* used = d.AddRessource<TTeacher>("BR");
    doc.Binding(h, used);
    // Each case pairs a resource with the message CanDelete must record when it refuses. The
    // refused resources are the built-in no-teacher, a room group and its member, a class inside a
    // group, a class's main teacher and a teacher used by a binding.
    struct Case {
        TGreloObject* res;
        std::pair<int, int> said;
    };
    const Case cases[] = {{d.NoTeacher, {163, 75}}, {member, {248, 73}}, {group, {248, 73}},
                          {a, {248, 76}},          {mt, {248, 74}},     {used, {248, 77}}};
    for (const Case& c : cases) {
        EXPECT_FALSE(d.CanDelete(c.res)) << c.res->ResName.toStdString();
        EXPECT_EQ(doc.ui.Said.back(), c.said) << c.res->ResName.toStdString();
    }
    TSubject* free = d.AddRessource<TSubject>("XX");
    const int subjects = d.SubjectList.Count();
    // A subject nothing refers to is accepted, and CanDelete also removes it, so the list shrinks
    // by one.
    EXPECT_TRUE(d.CanDelete(free));
    EXPECT_EQ(d.SubjectList.Count(), subjects - 1);
}

TEST(PlacementTest, DeletingAClassTakesItsPresenceOutOfTheTotals)
{
    Doc doc;
    TClas* a = doc.data.AddRessource<TClas>("6a");
    a->MainTeacher = doc.data.AddRessource<TTeacher>("MT");
    doc.data.ResetFaults();
    // After ResetFaults, the single class with a main teacher contributes 5 to both presence
    // totals.
    EXPECT_EQ(doc.data.Total.ClasPresentEveryDay, 5);
    EXPECT_EQ(doc.data.Total.ClasPresentEveryDay_MT, 5);
    a->MainTeacher = doc.data.TeacherList[1];
    // Deleting the class takes both of its contributions out, leaving 0.
    EXPECT_TRUE(doc.data.CanDelete(a));
    EXPECT_EQ(doc.data.Total.ClasPresentEveryDay, 0);
    EXPECT_EQ(doc.data.Total.ClasPresentEveryDay_MT, 0);
}

// A deleted class, teacher or room takes its attractor cells out of the
// totals with it; what other resources count stays.
TEST(PlacementTest, DeletingTakesTheAttractorsOutOfTheTotals)
{
    TSchoolBuilder b;
    TScriptedInteraction ui;
    b->SetInteraction(&ui);
    TClas* c = b.Class("6a");
    // Judging by the totals below, the value 2 counts as a red attractor and 1 as a blue one. A
    // room with RoomPriority_B counts its red cell in RoomRedAttractor_B.
    c->SetBlock(1, 1, 1);
    c->SetBlock(2, 2, 2);
    TTeacher* t = b.Teacher("AT");
    t->SetBlock(1, 1, 2);
    t->SetBlock(3, 3, 1);
    TRoom* r = b.Room("LOK");
    r->SetBlock(1, 1, 2);
    TRoom* rb = b.Room("LOKB");
    rb->RoomPriority_B = true;
    rb->SetBlock(2, 2, 2);
    // Another class, teacher and room with the same cells, and a lesson of theirs.
    TClas* oc = b.Class("6b");
    TTeacher* ot = b.Teacher("OT");
    TRoom* orm = b.Room("R2");
    // Through their common TDayRules base, 6b and OT each get a red cell at (4,4). Together with
    // R2 this gives each kind a second red attractor that must survive the deletions.
    for (TDayRules* x : {static_cast<TDayRules*>(oc), static_cast<TDayRules*>(ot)}) x->SetBlock(4, 4, 2);
    orm->SetBlock(4, 4, 2);
    TTouple* x = b.Binding(1, oc, ot, orm);
    b.Reset();
    ASSERT_TRUE(b.Place(x, 1, 1));
    ASSERT_TRUE(TotalsMatchRecount(b.Data()));
    // Before deleting, each red total is 2. For classes these are 6a at (2,2) and 6b. For teachers
    // they are AT at (1,1) and OT. For rooms they are LOK and R2.
    ASSERT_EQ(b->Total.ClasRedAttractor, 2);
    ASSERT_EQ(b->Total.TeacherRedAttractor, 2);
    ASSERT_EQ(b->Total.RoomRedAttractor, 2);

    for (TGreloObject* res : std::initializer_list<TGreloObject*>{c, t, r, rb}) {
        const std::string name = res->ResName.toStdString();
        ASSERT_TRUE(b->CanDelete(res)) << name;
        // TotalsMatchRecount compares the running totals with a full recount, so drift after any
        // single deletion is caught.
        EXPECT_TRUE(TotalsMatchRecount(b.Data())) << "after deleting " << name;
    }
    EXPECT_EQ(b->Total.ClasBlueAttractor, 0);
    // Only the other resources' cells remain: one red each, no blue, and no B-room red.
    EXPECT_EQ(b->Total.ClasRedAttractor, 1);
    EXPECT_EQ(b->Total.TeacherBlueAttractor, 0);
    EXPECT_EQ(b->Total.TeacherRedAttractor, 1);
    EXPECT_EQ(b->Total.RoomRedAttractor, 1);
    EXPECT_EQ(b->Total.RoomRedAttractor_B, 0);
    // Deleting these unused resources raises no dialog.
    EXPECT_TRUE(ui.Said.empty());
}

// A deleted resource leaves no lesson pointing at it as the resource it was
// imported with.
TEST(PlacementTest, DeletingForgetsTheResourceAsImported)
{
    Doc doc;
    TTeacher* gone = doc.data.AddRessource<TTeacher>("GONE");
    TTeacher* now = doc.data.AddRessource<TTeacher>("NOW");
    TTouple* t = doc.Binding(doc.data.AddRessource<TClas>("7a"), now);
    // The binding now differs from its import only through the teacher that is about to be
    // deleted.
    t->fImportedTeacher = gone;
    ASSERT_TRUE(doc.data.CanDelete(gone));
    EXPECT_EQ(t->fImportedTeacher, nullptr);
    // Clearing the imported link does not make the binding count as unchanged.
    EXPECT_TRUE(t->RessourceChanged(true)) << "the lesson still differs from what was imported";
}

TEST(PlacementTest, DeleteBindingOnlyWhenUnplacedAndConfirmed)
{
    Doc doc;
    TClas* c = doc.data.AddRessource<TClas>("7a");
    TTouple* t = doc.Binding(c, nullptr, 3);
    const int before = doc.data.ToupleList.Count();
    doc.data.SetModule(t, 1, 1);
    // A placed binding is refused and the refusal is reported.
    EXPECT_FALSE(doc.data.DeleteBinding(t, false));
    EXPECT_EQ(doc.ui.Said.back(), std::make_pair(163, 644));
    doc.data.RemoveModule(t);
    doc.ui.Answers = {TAnswer::No};
    // Once unplaced, deletion asks first, and the No answer keeps every lesson.
    EXPECT_FALSE(doc.data.DeleteBinding(t, false));
    EXPECT_EQ(doc.data.ToupleList.Count(), before);
    // Deleting through any hour of the block removes all three hours, since each hour is its own
    // list entry.
    EXPECT_TRUE(doc.data.DeleteBinding(t->fNextTouple, true));
    EXPECT_EQ(doc.data.ToupleList.Count(), before - 3);
}

TEST(PlacementTest, BlockingEditorKeepsAttractorTotals)
{
    Doc doc;
    TTeacher* t = doc.data.AddRessource<TTeacher>("AT");
    doc.data.ResetFaults();
    doc.data.ResChBlockingChanged(t, 2, 3, blBlocking, bvMust);
    EXPECT_EQ(t->GetBlock(2, 3), 2);
    // A must cell is stored as block value 2 and counted as one red attractor.
    EXPECT_EQ(doc.data.Total.TeacherRedAttractor, 1);
    doc.data.ResChBlockingChanged(t, 2, 3, blBlocking, bvShould);
    // Changing the cell to should moves its count from red to blue, so the totals follow each
    // edit.
    EXPECT_EQ(doc.data.Total.TeacherRedAttractor, 0);
    EXPECT_EQ(doc.data.Total.TeacherBlueAttractor, 1);
    // Setting hours 1 to 8 of day 2 back to neutral leaves the day with no allowed start hours.
    for (int h = 1; h <= 8; ++h) doc.data.ResChBlockingChanged(t, 2, h, blAllowMeet, bvNeutral);
    EXPECT_EQ(t->fAllowedStart(2, 1), 1) << "a day without allowed start hours is all 1";
    doc.data.ResChBlockingChanged(t, 2, 1, blAllowMeet, mvAllowMeet);
    EXPECT_EQ(t->fAllowedStart(2, 1), 0);
    EXPECT_EQ(t->fAllowedStart(2, 3), 2);
}

TEST(PlacementTest, ChangeAllowedBetweenHours)
{
    TKoData d;
    // No hour changes are allowed by default.
    EXPECT_FALSE(d.ChangeAllowed(3, 3));
    d.SetAllowedLocationChange(4, true);
    // A change from 3 to 6 spans hour 4, which is now allowed. A change from 5 to 6 does not reach
    // it.
    EXPECT_TRUE(d.ChangeAllowed(3, 6));
    EXPECT_FALSE(d.ChangeAllowed(5, 6));
    EXPECT_TRUE(d.GetAllowedLocationChange(4));
    EXPECT_FALSE(d.GetAllowedLocationChange(12)) << "asking beyond the day grows the grid";
}

TEST(PlacementTest, AllowedStartPositions)
{
    Doc doc;
    TClas* c = doc.data.AddRessource<TClas>("8a");
    TTeacher* t = doc.data.AddRessource<TTeacher>("PL");
    // Class 8a is blocked at day 1 hour 2, and teacher PL at day 3 hour 5. Both negative values
    // forbid a start that covers them.
    c->SetBlock(1, 2, -2);
    t->SetBlock(3, 5, -1);
    TTouple* b = doc.Binding(c, t, 2);
    doc.data.InitTouplePlaceMatrix(b);
    const int H = doc.data.Grelotimer();
    EXPECT_FALSE(b->GetPlaceMatrix(1, H)) << "the block would run past the day";
    // A two-hour start at (1,1) also needs (1,2), and (1,1) and (1,2) are both excluded. On day 3,
    // starts at 4 and 5 touch hour 5, so 6 is the first free start.
    EXPECT_FALSE(b->GetPlaceMatrix(1, 1)) << "its second hour is blocked for the class";
    EXPECT_FALSE(b->GetPlaceMatrix(1, 2));
    EXPECT_TRUE(b->GetPlaceMatrix(1, 3));
    EXPECT_FALSE(b->GetPlaceMatrix(3, 4));
    EXPECT_FALSE(b->GetPlaceMatrix(3, 5));
    EXPECT_TRUE(b->GetPlaceMatrix(3, 6));
    EXPECT_FALSE(b->HasNoFreePositions());
    doc.data.SetModule(b, 2, 3);
    b->SetUnmovable(true);
    // Rebuilt after locking, the matrix holds only the binding's current cell.
    doc.data.InitTouplePlaceMatrix(b);
    EXPECT_TRUE(b->GetPlaceMatrix(2, 3));
    EXPECT_FALSE(b->GetPlaceMatrix(1, 3)) << "a locked binding may only stay";
}

TEST(DeepCopyTest, CopyIsEqualAndSharesNothing)
{
    auto src = MakeSchool(TSchoolSize::S, 7);
    src->FillTables();
    src->ToupleList[3]->StartTouple()->SetUnmovable(true);
    TKoData copy;
    // Assign builds a deep copy of a filled sample school that contains one locked block.
    copy.Assign(*src);
    ASSERT_EQ(copy.ToupleList.Count(), src->ToupleList.Count());
    ASSERT_EQ(copy.ClasList.Count(), src->ClasList.Count());
    EXPECT_TRUE(copy.Total == src->Total);
    EXPECT_EQ(copy.NoClas->ResName, "-");
    EXPECT_NE(copy.NoClas, src->NoClas);
    // Reports whether a pointer belongs to the source, by scanning every source lesson and every
    // resource list. Null counts as absent, so unset links pass.
    auto inSource = [&](const void* p) {
        if (!p) return false;
        for (TTouple* t : src->ToupleList)
            if (t == p) return true;
        for (TRessourceList* l : {static_cast<TRessourceList*>(&src->ClasList), static_cast<TRessourceList*>(&src->TeacherList),
                                  static_cast<TRessourceList*>(&src->RoomList), static_cast<TRessourceList*>(&src->SubjectList),
                                  static_cast<TRessourceList*>(&src->RuleList), static_cast<TRessourceList*>(&src->PeriodList)})
            for (TGreloObject* o : *l)
                if (o == p) return true;
        return false;
    };
    for (int i = 0; i < copy.ToupleList.Count(); ++i) {
        TTouple* a = copy.ToupleList[i];
        TTouple* b = src->ToupleList[i];
        EXPECT_EQ(a->Day(), b->Day());
        EXPECT_EQ(a->Hour(), b->Hour());
        EXPECT_EQ(a->Unmovable(), b->Unmovable());
        EXPECT_EQ(a->Clas()->ResName, b->Clas()->ResName);
        // Every link of a copied lesson must point into the copy, including its chain, concurrent
        // and resource partners and its standard rule.
        for (const void* p : {static_cast<const void*>(a->Clas()), static_cast<const void*>(a->Teacher()),
                              static_cast<const void*>(a->Room()), static_cast<const void*>(a->Subject()),
                              static_cast<const void*>(a->Rule()), static_cast<const void*>(a->StartTouple()),
                              static_cast<const void*>(a->fNextTouple), static_cast<const void*>(a->fConcurrentTouple),
                              static_cast<const void*>(a->fRessourceTouple), static_cast<const void*>(a->StandardRule)})
            EXPECT_FALSE(inSource(p)) << "lesson " << i;
    }
    for (TClas* c : copy.ClasList) {
        EXPECT_FALSE(inSource(c->MainTeacher));
        for (TClas* m : c->fHoldMedlemmer) EXPECT_FALSE(inSource(m));
        for (int d = 1; d <= copy.Greloperiod(); ++d)
            for (int h = 1; h <= copy.Grelotimer(); ++h) EXPECT_FALSE(inSource(c->GetLesson(d, h)));
    }
    for (TRoom* r : copy.RoomList) EXPECT_FALSE(inSource(r->GetGroup()));
    // Changing the copy leaves the source alone.
    const TBugCounters before = src->Total;
    // Emptying the copy must leave the source's totals and placements as they were.
    copy.EmptyTables(true, false);
    EXPECT_TRUE(src->Total == before);
    EXPECT_TRUE(src->ToupleList[0]->Scheduled() || !src->ToupleList[0]->Enabled());
}

TEST(AdjustToSizeTest, ShrinkingTheDayUnplacesWhatNoLongerFits)
{
    Doc doc;
    TClas* c = doc.data.AddRessource<TClas>("9a");
    TTouple* early = doc.Binding(c, nullptr, 2);
    TTouple* late = doc.Binding(c, nullptr, 1);
    doc.data.SetModule(early, 1, 1);
    doc.data.SetModule(late, 1, 7);
    // Shrinking to six hours keeps the block at hours 1 and 2 and unplaces the lesson at hour 7.
    // The class's lesson grid is cut to six columns.
    doc.data.AdjustToSize(5, 6);
    EXPECT_TRUE(early->Scheduled());
    EXPECT_FALSE(late->Scheduled());
    EXPECT_EQ(c->fLessons.Cols(), 6);
    EXPECT_EQ(doc.data.Grelotimer(), 6);
}
