// Binding operations on placed and unplaced bindings keep the running fault
// totals equal to an independent recount of the timetable.
#include "binding_school_fixture.h"

#include "bindings/binding_creator.h"
#include "bindings/binding_drag.h"
#include "bindings/binding_operations.h"
#include "bindings/legal_binding_test.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A week of six hours: a teaching group with its members, an extra teacher
// and room, a lesson without class, day rules, blockings and a double-booked
// teacher, everything placed.
struct FaultSchool {
    TBindingSchool school{5, 6};
    TClas* a = school.Class("a");
    TClas* b = school.Class("b");
    TClas* c = school.Class("c");
    TClas* g = school.Group("G", {a, b});
    TTeacher* t1 = school.Teacher("T1");
    TTeacher* t2 = school.Teacher("T2");
    TTeacher* t3 = school.Teacher("T3");
    TTeacher* t4 = school.Teacher("T4");
    TRoom* r1 = school.Room("R1", 1);
    TRoom* r2 = school.Room("R2", 2);
    TRoom* r3 = school.Room("R3", 1);
    TRoom* hall = school.RoomGroup("HAL", {school.Room("H1", 2), school.Room("H2", 2)});
    TSubject* s1 = school.Subject("DA");
    TSubject* s2 = school.Subject("IDR");
    TSubject* s3 = school.Subject("FY");

    // Set in the constructor so that each operation case can reach the lessons it works on.
    TTouple* groupDouble = nullptr; // G, a and b in parallel
    TTouple* bOfGroup = nullptr;
    TTouple* withExtra = nullptr;   // c double with an extra teacher and room in its second hour
    TTouple* extra = nullptr;
    TTouple* cSingle = nullptr;
    TTouple* aSingle = nullptr;
    TTouple* triple = nullptr;

    FaultSchool()
    {
        TKoData& data = school.Data();
        data.UseMultiLocations = true;
        // Blockings on a teacher and a class, plus limits and subject flags, so that the fault
        // totals cover several kinds.
        t1->SetBlock(2, 1, bvRedBlocking);
        t2->SetBlock(1, 3, bvBlueAttractor);
        a->SetBlock(3, 6, bvRedAttractor);
        c->MaxFreePeriods = 0;
        s1->fSubjectRepetition = true;
        s1->fHighPriority = true;

        // Made on its own so that cases can address b's part of the group binding.
        bOfGroup = school.Binding(2, b, t3, hall, s2);
        groupDouble = school.Join({{school.Binding(2, g, t1, r1, s1, data.srFirst), 0},
                                   {school.Binding(2, a, t2, r2, s1), 0},
                                   {bOfGroup, 0}});
        extra = school.Binding(1, c, t4, r3, s3);
        withExtra = school.Join({{school.Binding(2, c, t1, r1, s3), 0}, {extra, 1}});
        cSingle = school.Binding(1, c, t2, r2, s1, data.srNotFollowingDays);
        // Same subject and day rule as cSingle; the two are placed on days 2 and 3.
        TTouple* cNext = school.Binding(1, c, t2, r2, s1, data.srNotFollowingDays);
        aSingle = school.Binding(1, a, t4, hall, s2);
        TTouple* free = school.Binding(1, nullptr, t3, r3); // T3 twice in the first hour
        triple = school.Binding(3, b, t4, r3, s1);

        school.Reset();
        // Place takes a day and an hour, as the check of groupDouble's Day and Hour after a
        // rebuild shows.
        EXPECT_TRUE(school.Place(groupDouble, 1, 1));
        EXPECT_TRUE(school.Place(withExtra, 1, 3));
        EXPECT_TRUE(school.Place(cSingle, 2, 1));
        EXPECT_TRUE(school.Place(cNext, 3, 1));
        EXPECT_TRUE(school.Place(aSingle, 2, 2));
        EXPECT_TRUE(school.Place(free, 1, 1));
        EXPECT_TRUE(school.Place(triple, 3, 2));
        // The placements must have produced some teacher occupance, or the recount comparisons
        // would prove little.
        EXPECT_GT(data.Total.TeacherOccupance, 0);
    }

    // Places every unplaced binding wherever it fits, as one step.
    void Fill() { school->FillTables(); }
};

struct OperationCase {
    const char* name;
    std::function<void(FaultSchool&)> op;
};

class PlacedOperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(PlacedOperationTest, TotalsMatchTheRecount)
{
    FaultSchool f;
    // The starting totals must already match the recount, so that any mismatch afterwards comes
    // from the operation.
    ASSERT_TRUE(TotalsMatchRecount(f.school.Data())) << "before";
    GetParam().op(f);
    int placed = 0;
    // At least one lesson must remain placed, so that a case which clears the table cannot pass
    // trivially.
    for (TTouple* t : f.school->ToupleList) placed += t->Scheduled() ? 1 : 0;
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(TotalsMatchRecount(f.school.Data()));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PlacedOperationTest,
    ::testing::Values(
        OperationCase{"RebuildOnePlaced",
                      [](FaultSchool& f) {
                          // Rebuilding through a non-start lesson keeps the whole binding at day
                          // 1, hour 1.
                          RebuildBinding(f.school.Data(), f.bOfGroup);
                          EXPECT_EQ(f.groupDouble->Day(), 1);
                          EXPECT_EQ(f.groupDouble->Hour(), 1);
                      }},
        OperationCase{"RebuildAll",
                      [](FaultSchool& f) {
                          // A full rebuild must also leave the running totals equal, not just
                          // consistent.
                          const TBugCounters before = f.school->Total;
                          RebuildAllBindings(f.school.Data());
                          EXPECT_EQ(f.school->Total, before);
                      }},
        OperationCase{"TakeExtraLessonOut",
                      [](FaultSchool& f) {
                          EXPECT_TRUE(RemoveSingleToupleFromBinding(f.school.Data(), f.extra));
                          EXPECT_TRUE(f.withExtra->Scheduled());
                      }},
        OperationCase{"RefusedTakeOut",
                      [](FaultSchool& f) {
                          // b has no other lesson in that binding, so the take-out is refused and
                          // the lesson stays placed.
                          EXPECT_FALSE(RemoveSingleToupleFromBinding(f.school.Data(), f.bOfGroup));
                          EXPECT_TRUE(f.bOfGroup->Scheduled());
                      }},
        OperationCase{"GlueLesson",
                      [](FaultSchool& f) {
                          TTouple* lesson = f.school.Binding(1, f.c, f.t2, f.hall, f.s2);
                          // The new lesson is glued beside extra and is placed along with it.
                          EXPECT_TRUE(AddSingleToupleToBinding(f.school.Data(), f.extra, lesson));
                          EXPECT_TRUE(lesson->Scheduled());
                      }},
        OperationCase{"RemoveFromTable",
                      [](FaultSchool& f) { EXPECT_TRUE(RemoveBindingFromTable(f.school.Data(), f.groupDouble)); }},
        OperationCase{"DisbandIntoPrimaries",
                      [](FaultSchool& f) {
                          // false breaks the binding into its primary bindings; DisbandCompletely
                          // passes true. Fill then places what was taken off.
                          EXPECT_TRUE(DisbandBinding(f.school.Data(), f.groupDouble, false));
                          f.Fill();
                      }},
        OperationCase{"DisbandCompletely",
                      [](FaultSchool& f) {
                          EXPECT_TRUE(DisbandBinding(f.school.Data(), f.withExtra, true));
                          f.Fill();
                      }},
        OperationCase{"ConnectPlacedBindings",
                      [](FaultSchool& f) {
                          TTouple* source = f.aSingle;
                          TTouple* target = f.cSingle;
                          // The target is taken off the table before its links change, so it is
                          // placed again afterwards.
                          ASSERT_TRUE(ConnectBindingsAt(f.school.Data(), source, target, true));
                          EXPECT_FALSE(target->Scheduled()) << "taken off before the links change";
                          EXPECT_TRUE(f.school.Place(target, 4, 1));
                      }},
        OperationCase{"SplitOffPlacedPrimary",
                      [](FaultSchool& f) {
                          TTouple* rest = nullptr;
                          ASSERT_TRUE(SplitOffPrimaryBinding(f.school.Data(), rest, f.bOfGroup, true));
                          EXPECT_EQ(rest, f.groupDouble);
                          f.Fill();
                      }},
        OperationCase{"SplitAtPosition",
                      [](FaultSchool& f) {
                          // The triple is taken off the table first, then split at position 1 into
                          // first and second.
                          ASSERT_TRUE(RemoveBindingFromTable(f.school.Data(), f.triple));
                          TTouple *first = nullptr, *second = nullptr;
                          ASSERT_TRUE(SplitBindingAt(f.school.Data(), f.triple, 1, first, second));
                          f.Fill();
                          EXPECT_TRUE(first->Scheduled());
                      }},
        OperationCase{"CopyPlaced",
                      [](FaultSchool& f) {
                          // Copying a placed binding; Fill then places the copy.
                          ASSERT_TRUE(CopyBinding(f.school.Data(), f.groupDouble, 2, true));
                          f.Fill();
                      }},
        OperationCase{"RecreateHall", [](FaultSchool& f) { RecreateBindings(f.school.Data(), f.hall); }},
        OperationCase{"ExtractTeacher",
                      [](FaultSchool& f) {
                          TLegalBindingTest test(f.school.Data());
                          // Extracting T2 from the placed group binding must also keep the totals
                          // equal to the recount.
                          ASSERT_TRUE(test.ExtractRessource(f.t2, f.groupDouble, nullptr));
                          f.Fill();
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleSchoolTest, RebuildingAndDisbandingAFilledSchoolKeepsTheTotals)
{
    // A generated small school, with faults reset and the timetable filled before the first
    // recount.
    std::unique_ptr<TKoData> data = MakeSchool(TSchoolSize::S);
    data->ResetFaults();
    data->FillTables();
    ASSERT_TRUE(TotalsMatchRecount(*data));
    const TBugCounters before = data->Total;
    RebuildAllBindings(*data);
    EXPECT_EQ(data->Total, before);
    EXPECT_TRUE(TotalsMatchRecount(*data));

    // Every composite binding back into its primary bindings, then the timetable filled again.
    std::vector<TTouple*> composite;
    // Composite bindings are start lessons with a concurrent or resource link.
    for (TTouple* t : data->ToupleList)
        if (t->IsStart() && (t->fConcurrentTouple || t->fRessourceTouple)) composite.push_back(t);
    ASSERT_FALSE(composite.empty());
    // Each composite binding is broken into its primaries, then the recount is compared both
    // before and after the refill.
    for (TTouple* t : composite) ASSERT_TRUE(DisbandBinding(*data, t, false));
    EXPECT_TRUE(TotalsMatchRecount(*data));
    data->FillTables();
    EXPECT_TRUE(TotalsMatchRecount(*data));
}

} // namespace
