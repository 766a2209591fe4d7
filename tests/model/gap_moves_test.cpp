// Moves aimed at gaps: drawn only for a class or teacher above its gap
// allowance, they move the binding at an end of the day into the gap.
#include "model/gap_moves.h"

#include "model/kodata.h"
#include "fault_recount.h"
#include "school_builder_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
// One day of four hours: class A has lessons at hours 1, 2 and 4 (a gap at
// 3); its teachers T (hours 1 and 4: gaps 2 and 3) and U (hour 2).
struct TGapDay {
    TSchoolBuilder s{1, 4};
    TClas* a = s.Class("A");
    TTeacher* t = s.Teacher("T");
    TTeacher* u = s.Teacher("U");
    TTouple* first = s.Binding(1, a, t);
    TTouple* second = s.Binding(1, a, u);
    TTouple* last = s.Binding(1, a, t);
    TGapDay()
    {
        s.Reset();
        EXPECT_TRUE(s.Place(first, 1, 1));
        EXPECT_TRUE(s.Place(second, 1, 2));
        EXPECT_TRUE(s.Place(last, 1, 4));
    }
};
} // namespace

TEST(GapMovesTest, AimsAtAGapAboveTheAllowanceAndTheMoveClosesIt)
{
    TGapDay g;
    TKoData& d = g.s.Data();
    g.a->MaxFreePeriods = 0;
    g.t->MaxFreePeriods = 5; // T's gaps are allowed: only A's is aimed at
    d.ResetFaults();
    ASSERT_EQ(g.a->ActualFreePeriods, 1);
    ASSERT_GT(d.Total.ClasFreePeriod, 0);
    for (int draw = 0; draw < 20; ++draw) {
        TTouple* s = nullptr;
        int day = 0, hour = 0;
        ASSERT_TRUE(PickGapMove(d, s, day, hour));
        EXPECT_EQ(day, 1);
        EXPECT_EQ(hour, 3) << "A's gap";
        EXPECT_EQ(s, g.last) << "the lesson at the end nearer to the gap";
    }
    d.ResetDeltaVars();
    ASSERT_TRUE(d.MoveTouple(g.last, 1, 3));
    d.UpdateTotals();
    EXPECT_EQ(g.last->fHour, 3);
    EXPECT_EQ(g.a->ActualFreePeriods, 0);
    EXPECT_EQ(d.Total.ClasFreePeriod, 0);
    EXPECT_TRUE(TotalsMatchRecount(d));
}

TEST(GapMovesTest, AClassGapIsAimedAtWhenItsEndLessonBelongsToABindingOfSeveralClasses)
{
    // Class B: its own lessons at hours 1 and 2, and at hour 4 a lesson of a
    // binding it shares with class A, whose start is A's lesson; A has its own
    // lesson at 3. B's gap at 3 closes when the shared binding moves there.
    TSchoolBuilder s{1, 4};
    TClas* a = s.Class("A");
    TClas* b = s.Class("B");
    TTouple* shared = s.Join({{s.Binding(1, a, s.Teacher("T")), 0}, {s.Binding(1, b, s.Teacher("U")), 0}});
    TTouple* b1 = s.Binding(1, b, s.Teacher("V"));
    TTouple* b2 = s.Binding(1, b, s.Teacher("W"));
    TTouple* a3 = s.Binding(1, a, s.Teacher("X"));
    s.Reset();
    ASSERT_TRUE(s.Place(b1, 1, 1));
    ASSERT_TRUE(s.Place(b2, 1, 2));
    ASSERT_TRUE(s.Place(a3, 1, 3));
    ASSERT_TRUE(s.Place(shared, 1, 4));
    TKoData& d = s.Data();
    a->MaxFreePeriods = b->MaxFreePeriods = 0;
    d.ResetFaults();
    ASSERT_EQ(b->ActualFreePeriods, 1);
    ASSERT_EQ(a->ActualFreePeriods, 0);
    ASSERT_NE(b->fLessons(1, 4), shared) << "B's lesson is not the binding's start";
    for (int draw = 0; draw < 20; ++draw) {
        TTouple* x = nullptr;
        int day = 0, hour = 0;
        ASSERT_TRUE(PickGapMove(d, x, day, hour));
        EXPECT_EQ(x, shared);
        EXPECT_EQ(day, 1);
        EXPECT_EQ(hour, 3);
    }
    d.ResetDeltaVars();
    ASSERT_TRUE(d.MoveTouple(shared, 1, 3));
    d.UpdateTotals();
    EXPECT_EQ(b->ActualFreePeriods, 0);
    EXPECT_EQ(a->ActualFreePeriods, 0) << "A's own lesson went to hour 4";
    EXPECT_EQ(d.Total.ClasFreePeriod, 0);
    EXPECT_TRUE(TotalsMatchRecount(d));
}

TEST(GapMovesTest, NothingIsDrawnWithinTheAllowanceOrForALockedLesson)
{
    struct TCase {
        const char* name;
        int classAllowance, teacherAllowance;
        bool lockEnds;
        bool drawn;
    };
    for (const TCase c : {TCase{"gaps allowed", 1, 2, false, false}, TCase{"teacher above", 1, 0, false, true},
                          TCase{"ends locked", 0, 0, true, false}}) {
        SCOPED_TRACE(c.name);
        TGapDay g;
        TKoData& d = g.s.Data();
        g.a->MaxFreePeriods = c.classAllowance;
        g.t->MaxFreePeriods = c.teacherAllowance;
        if (c.lockEnds) {
            g.first->SetUnmovable(true);
            g.last->SetUnmovable(true);
        }
        d.ResetFaults();
        bool any = false;
        for (int draw = 0; draw < 40; ++draw) {
            TTouple* s = nullptr;
            int day = 0, hour = 0;
            if (!PickGapMove(d, s, day, hour)) continue;
            any = true;
            EXPECT_FALSE(s->fUnmovable);
            EXPECT_TRUE(hour == 2 || hour == 3) << "a gap of T or A";
        }
        EXPECT_EQ(any, c.drawn);
    }
}

TEST(GapMovesTest, TheCountersHardDecideWhetherThePlannerAimsAtGaps)
{
    TGapDay g;
    TKoData& d = g.s.Data();
    d.ClassifyPhysicalHard();
    EXPECT_FALSE(GapCountersHard(d));
    d.ClearClassification();
    d.Classify(biTeacherFreePeriod, TKoData::lvHard);
    EXPECT_TRUE(GapCountersHard(d));
}

// The planner's draw of a binding in conflict: only a binding on a double
// booking or a red blocking is drawn, a locked one never, and nothing when
// there is none.
TEST(GapMovesTest, AConflictedBindingIsOneOnADoubleBookingOrARedBlocking)
{
    struct TCase {
        const char* name;
        bool red, doubleBooked, lockRed;
        std::vector<int> drawn; // indexes into {onRed, booked1, booked2}
    };
    const TCase cases[] = {
        {"none", false, false, false, {}},
        {"a red blocking", true, false, false, {0}},
        {"a double booking", false, true, false, {1, 2}},
        {"both, the red one locked", true, true, true, {1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSchoolBuilder s(1, 4);
        TTeacher* t = s.Teacher("T");
        TTeacher* u = s.Teacher("U");
        TTouple* onRed = s.Binding(1, s.Class("A"), t);
        TTouple* booked1 = s.Binding(1, s.Class("B"), u);
        TTouple* booked2 = s.Binding(1, s.Class("C"), u);
        TTouple* calm = s.Binding(1, s.Class("D"), s.Teacher("V"));
        if (c.red) t->SetBlock(1, 1, -2);
        s.Reset();
        ASSERT_TRUE(s.Place(onRed, 1, 1));
        ASSERT_TRUE(s.Place(booked1, 1, 2));
        ASSERT_TRUE(s.Place(booked2, 1, c.doubleBooked ? 2 : 3));
        ASSERT_TRUE(s.Place(calm, 1, 4));
        if (c.lockRed) onRed->SetUnmovable(true);
        TKoData& d = s.Data();
        ASSERT_TRUE(d.InitPlanningList());
        const TTouple* all[] = {onRed, booked1, booked2};
        std::set<const TTouple*> expected, seen;
        for (int i : c.drawn) expected.insert(all[i]);
        for (int draw = 0; draw < 60; ++draw) {
            TTouple* start = nullptr;
            size_t entry = 99;
            if (!PickConflictedBinding(d, start, entry)) continue;
            ASSERT_LT(entry, d.PlanningList.size());
            EXPECT_EQ(d.PlanningList[entry], start);
            seen.insert(start);
        }
        EXPECT_EQ(seen, expected);
    }
}
