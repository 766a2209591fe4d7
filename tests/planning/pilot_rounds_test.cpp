// Double bookings and red blockings under the strategies' rounds: a school
// with a teacher and a room booked twice and a lesson on each kind of red
// blocking, classified with each round's levels. The autopilot's first round
// leaves them out of the hard sum (it settles present-every-day and the
// standard rules first); every later round counts them as hard, or holds
// them at the keep value the planner gave.
#include "model/kodata.h"
#include "persistence/scheduling_levels.h"
#include "planning/pilot_rounds.h"
#include "tests/model/fault_recount.h"
#include "tests/model/school_builder_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
// The counters a double booking or a red blocking raises.
const std::vector<TBugIndex> Physical = {biTeacherOccupance, biRoomOccupance, biTeacherRedBlocking,
                                         biRoomRedBlocking, biClasRedBlocking};

bool Holds(const std::array<const int32_t*, MaxClassifiedCounters>& refs, int n, const int32_t* counter)
{
    return std::find(refs.begin(), refs.begin() + n, counter) != refs.begin() + n;
}

const int32_t* TotalOf(const TKoData& d, TBugIndex i) { return &(d.Total.*TBugCounters::Fields[size_t(i)]); }

int RowOf(TBugIndex counter)
{
    for (int row = 0; row < SchedulingCounterRows; ++row)
        if (SchedulingCounter(row) == counter) return row;
    return -1;
}

class PilotPhysicalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TClas* a = b.Class("7a");
        TClas* c = b.Class("7b");
        t = b.Teacher("AN");
        TTeacher* u = b.Teacher("BO");
        TRoom* r = b.Room("R1");
        TRoom* s = b.Room("R2");
        u->SetBlock(2, 1, -2);
        s->SetBlock(3, 1, -2);
        a->SetBlock(4, 1, -2);
        first = b.Binding(1, a, t, r);
        TTouple* second = b.Binding(1, c, t, r);
        TTouple* onTeacherRed = b.Binding(1, a, u);
        TTouple* onRoomRed = b.Binding(1, c, nullptr, s);
        TTouple* onClassRed = b.Binding(1, a);
        sameClass = b.Binding(1, a);
        third = b.Binding(1, b.Class("7c"), t);
        b.Reset();
        ASSERT_TRUE(b.Place(first, 1, 1));
        ASSERT_TRUE(b.Place(second, 1, 1));
        ASSERT_TRUE(b.Place(onTeacherRed, 2, 1));
        ASSERT_TRUE(b.Place(onRoomRed, 3, 1));
        ASSERT_TRUE(b.Place(onClassRed, 4, 1));
    }

    TSchoolBuilder b;
    TTeacher* t = nullptr;
    TTouple* first = nullptr;
    TTouple* sameClass = nullptr;
    TTouple* third = nullptr;
};
} // namespace

TEST_F(PilotPhysicalTest, CountedAndClassBookedOnlyOnce)
{
    TKoData& d = b.Data();
    const TBugCounters recount = RecountFaults(d);
    for (TBugIndex i : Physical) EXPECT_EQ(recount[i], 1) << TBugCounters::Names[size_t(i)];
    EXPECT_EQ(d.PhysicalConflicts(), 4);
    EXPECT_TRUE(TotalsMatchRecount(d));
    // A class is never booked twice: its cell refuses a second lesson.
    EXPECT_FALSE(b.Place(sameClass, 1, 1));
    EXPECT_FALSE(sameClass->Scheduled());
    EXPECT_TRUE(TotalsMatchRecount(d));
}

TEST_F(PilotPhysicalTest, HardInEveryAutopilotRoundAfterTheFirst)
{
    TKoData& d = b.Data();
    const TSchedulingOptions options; // keep values 0
    for (int round = 1; round <= PilotLastRound(TPilot::Autopilot); ++round) {
        ApplyPilotLevels(d, options, TPilot::Autopilot, round);
        int physicalHard = 0;
        for (TBugIndex i : Physical) {
            const int32_t* total = TotalOf(d, i);
            const bool hard = Holds(d.TotalHardValue, d.NHard, total);
            if (hard) physicalHard += *total;
            if (round == 1) {
                EXPECT_FALSE(hard) << TBugCounters::Names[size_t(i)];
                EXPECT_TRUE(Holds(d.TotalNoneValue, d.NNone, total)) << TBugCounters::Names[size_t(i)];
            } else {
                // Kept at 0 but already above it: hard for the round.
                EXPECT_TRUE(hard) << TBugCounters::Names[size_t(i)] << " round " << round;
            }
        }
        EXPECT_EQ(physicalHard, round == 1 ? 0 : 5) << "round " << round;
        EXPECT_GE(d.TotalHard, physicalHard);
        EXPECT_EQ(d.TotalHard, d.SumTotalHard());
        EXPECT_TRUE(TotalsMatchRecount(d));
    }
}

TEST_F(PilotPhysicalTest, KeptDoubleBookingCannotGrow)
{
    TKoData& d = b.Data();
    TSchedulingOptions options;
    options.PrioritySettingKeepValues[size_t(RowOf(biTeacherOccupance))] = 1;
    for (int round : {3, 4}) {
        ApplyPilotLevels(d, options, TPilot::Autopilot, round);
        EXPECT_TRUE(Holds(d.TotalKeepValue, d.NKeep, &d.Total.TeacherOccupance)) << "round " << round;
        EXPECT_FALSE(Holds(d.TotalHardValue, d.NHard, &d.Total.TeacherOccupance)) << "round " << round;
    }
    // A third lesson of the teacher at the same hour is refused by the keep test.
    d.ResetDeltaVars();
    ASSERT_EQ(d.SetModule(third, 1, 1), 0);
    EXPECT_EQ(d.Delta.TeacherOccupance, 1);
    EXPECT_FALSE(d.KeepValuesOk());
}

TEST_F(PilotPhysicalTest, TestPlacingCountsThemInTheirOwnRounds)
{
    TKoData& d = b.Data();
    const TSchedulingOptions options;
    // Test round 4 tests the teachers, 5 the rooms, 2 the classes' days.
    const std::vector<std::pair<TBugIndex, int>> roundOf = {{biTeacherOccupance, 4}, {biTeacherRedBlocking, 4},
                                                            {biRoomOccupance, 5},    {biRoomRedBlocking, 5},
                                                            {biClasRedBlocking, 2}};
    for (int round = 1; round <= PilotLastRound(TPilot::TestPlacing); ++round) {
        ApplyPilotLevels(d, options, TPilot::TestPlacing, round);
        for (const auto& [i, own] : roundOf)
            EXPECT_EQ(Holds(d.TotalHardValue, d.NHard, TotalOf(d, i)), round == own)
                << TBugCounters::Names[size_t(i)] << " round " << round;
    }
}
