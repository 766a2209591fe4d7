// Where the planner draws a move's target: the cells at which the whole
// binding keeps off the red blockings that count hard.
#include "model/move_targets.h"

#include "model/gap_moves.h"
#include "model/kodata.h"
#include "model/planning_shared.h"
#include "fault_recount.h"
#include "school_builder_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {
using TCells = std::set<std::pair<int, int>>;

TCells TargetsOf(const TKoData& d, size_t entry)
{
    TCells cells;
    const TMoveTargets& m = d.PlanningTargets;
    const TMoveTargets::TRange r = m.Ranges[entry];
    for (uint32_t i = r.First; i < r.First + r.Count; ++i)
        cells.insert({static_cast<int>(m.Cells[i]) / d.Grelotimer() + 1, static_cast<int>(m.Cells[i]) % d.Grelotimer() + 1});
    return cells;
}
} // namespace

TEST(MoveTargetsTest, AnEntryGetsTheCellsWhereItsBindingKeepsOffHardRedBlockings)
{
    struct TCase {
        const char* name;
        bool clasHard, teacherHard, roomHard, clasBlocked;
        TCells expected;
    };
    // Two days of four hours; a binding of two hours of class A with teacher
    // T (red at day 1 hour 2, day 2 hour 1) in room R (red at day 2 hour 4).
    const TCase cases[] = {
        {"all hard", true, true, true, false, {{1, 3}, {2, 2}}},
        {"the teacher's soft", true, false, true, false, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}},
        {"none hard", false, false, false, false, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}},
        {"the class red at day 1 hour 4", true, true, true, true, {{2, 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSchoolBuilder s(2, 4);
        TClas* a = s.Class("A");
        TTeacher* t = s.Teacher("T");
        TRoom* r = s.Room("R");
        TTouple* b = s.Binding(2, a, t, r);
        t->SetBlock(1, 2, -2);
        t->SetBlock(2, 1, -2);
        r->SetBlock(2, 4, -2);
        if (c.clasBlocked) a->SetBlock(1, 4, -2);
        s.Reset();
        ASSERT_TRUE(s.Place(b, 1, 3));
        TKoData& d = s.Data();
        d.ClearClassification();
        if (c.clasHard) d.Classify(biClasRedBlocking, TKoData::lvHard);
        if (c.teacherHard) d.Classify(biTeacherRedBlocking, TKoData::lvHard);
        if (c.roomHard) d.Classify(biRoomRedBlocking, TKoData::lvHard);
        ASSERT_TRUE(d.InitPlanningList());
        ASSERT_EQ(d.PlanningList.size(), 2u) << "both lessons of the binding";
        BuildMoveTargets(d);
        ASSERT_TRUE(d.PlanningTargets.Built(2, HardRedKinds(d)));
        EXPECT_EQ(TargetsOf(d, 0), c.expected);
        EXPECT_EQ(TargetsOf(d, 1), c.expected) << "the second lesson's entry moves the same binding";
        d.ClearClassification();
        EXPECT_EQ(d.PlanningTargets.Built(2, HardRedKinds(d)), !(c.clasHard || c.teacherHard || c.roomHard))
            << "other levels call for other lists";
    }
}

// The lists are made once a run and kept by the rounds after it, which make
// the planning list again: they must follow a list that changed, even to one
// of the same length, and red blockings that changed before a new run.
TEST(MoveTargetsTest, TheListsFollowTheBindingsAndBlockingsOfTheRun)
{
    PlanningShared().PlanningStopFlag.store(false);
    PlanningShared().PlanningThreadCount.store(1);
    TSchoolBuilder s(2, 2);
    TTeacher* t = s.Teacher("T");
    TTeacher* u = s.Teacher("U");
    TTouple* x = s.Binding(1, s.Class("A"), t);
    TTouple* y = s.Binding(1, s.Class("B"), u);
    t->SetBlock(1, 1, -2);
    u->SetBlock(2, 2, -2);
    s.Reset();
    ASSERT_TRUE(s.Place(x, 1, 2));
    TKoData& d = s.Data();
    d.ClearClassification();
    d.Classify(biTeacherRedBlocking, TKoData::lvHard);
    d.RecomputeClassSums();
    ASSERT_TRUE(d.PrepareToPlan(true));
    ASSERT_TRUE(d.DoPlanning(d.TotalIterations)); // makes the lists, moves nothing
    ASSERT_EQ(d.PlanningList, std::vector<TTouple*>{x});
    EXPECT_EQ(TargetsOf(d, 0), (TCells{{1, 2}, {2, 1}, {2, 2}}));

    // A round in which the planning list stays the same keeps the lists.
    ASSERT_TRUE(d.InitPlanningList());
    EXPECT_TRUE(d.PlanningTargets.Built(1, HardRedKinds(d)));

    // One binding in place of the other: the same length, other cells.
    s.Remove(x);
    ASSERT_TRUE(s.Place(y, 1, 1));
    ASSERT_TRUE(d.InitPlanningList());
    ASSERT_EQ(d.PlanningList, std::vector<TTouple*>{y});
    ASSERT_TRUE(d.DoPlanning(d.TotalIterations));
    EXPECT_EQ(TargetsOf(d, 0), (TCells{{1, 1}, {1, 2}, {2, 1}}));

    // The teacher's red blocking moves before the next run.
    u->SetBlock(2, 2, 0);
    u->SetBlock(1, 2, -2);
    ASSERT_TRUE(d.PrepareToPlan(true));
    ASSERT_TRUE(d.DoPlanning(d.TotalIterations));
    EXPECT_EQ(TargetsOf(d, 0), (TCells{{1, 1}, {2, 1}, {2, 2}}));
    PlanningShared().PlanningStopFlag.store(false);
}

// While a new plan initiates, the planner keeps every move it makes; a
// lesson alone in its class, whose teacher is red nearly everywhere, ends
// that phase on one of the two cells it may take.
TEST(MoveTargetsTest, ThePlannerMovesABindingOnlyToItsTargets)
{
    PlanningShared().PlanningStopFlag.store(false);
    PlanningShared().PlanningThreadCount.store(1);
    TSchoolBuilder s(5, 6);
    TTeacher* t = s.Teacher("T");
    TTouple* x = s.Binding(1, s.Class("A"), t);
    for (int d = 1; d <= 5; ++d)
        for (int h = 1; h <= 6; ++h)
            if (!(d == 2 && h == 3) && !(d == 4 && h == 5)) t->SetBlock(d, h, -2);
    for (const char* name : {"B", "C", "D"}) {
        TClas* c = s.Class(name);
        for (int i = 0; i < 3; ++i) s.Binding(1, c, s.Teacher(QStringLiteral("%1%2").arg(name).arg(i)));
    }
    s.Reset();
    TKoData& d = s.Data();
    d.FillTables();
    d.ClassifyPhysicalHard();
    d.Classify(biTeacherRedBlocking, TKoData::lvHard);
    d.RecomputeClassSums();
    ASSERT_EQ(d.Total.TeacherRedBlocking, 1) << "the fill put the lesson on a red blocking";
    ASSERT_TRUE(d.PrepareToPlan(true));
    ASSERT_TRUE(d.DoPlanning(2000));
    const std::pair<int, int> at(x->fDay, x->fHour);
    EXPECT_TRUE(at == std::make_pair(2, 3) || at == std::make_pair(4, 5)) << at.first << "," << at.second;
    EXPECT_EQ(d.Total.TeacherRedBlocking, 0);
    EXPECT_TRUE(TotalsMatchRecount(d));
    PlanningShared().PlanningStopFlag.store(false);
}
