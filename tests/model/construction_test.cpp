// The constructive placement: it places what fits without double bookings
// or red blockings by moving bindings in the way, keeps locked bindings, and
// leaves the totals equal to the independent recount.
#include "model/construction.h"
#include "model/kodata.h"
#include "school_builder_fixture.h"
#include "fault_recount.h"
#include "samples/school_generator.h"
#include "samples/tight_school.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace {
int UnplacedEnabled(const TKoData& d)
{
    int n = 0;
    for (TTouple* t : d.ToupleList) n += t->IsStart() && t->fEnabled && !t->Scheduled();
    return n;
}
} // namespace

TEST(ConstructionTest, MovesAPlacedBindingOutOfTheOnlyPlaceThatIsLeft)
{
    // One day of two hours. Y (class B) may only take hour 1, so X, which
    // shares Y's teacher and stands at hour 1, must go to hour 2, and Z
    // (class A, like X) to hour 1.
    TSchoolBuilder s(1, 2);
    TClas* a = s.Class("A");
    TClas* b = s.Class("B");
    TTeacher* t = s.Teacher("T");
    TTeacher* u = s.Teacher("U");
    TTouple* x = s.Binding(1, a, t);
    TTouple* y = s.Binding(1, b, t);
    TTouple* z = s.Binding(1, a, u);
    b->SetBlock(1, 2, -2);
    s.Reset();
    ASSERT_TRUE(s.Place(x, 1, 1));

    const TConstructionResult r = ConstructTimetable(s.Data());
    EXPECT_EQ(r.Placed, 2);
    EXPECT_EQ(r.Moved, 1);
    EXPECT_EQ(r.Conflicted, 0);
    EXPECT_TRUE(r.Unplaced.empty());
    EXPECT_EQ(x->fHour, 2);
    EXPECT_EQ(y->fHour, 1);
    EXPECT_EQ(z->fHour, 1);
    EXPECT_EQ(s->PhysicalConflicts(), 0);
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

TEST(ConstructionTest, TeachingGroupsTakeTheirMembersCells)
{
    // G spans A and B. A's own teacher may not teach hour 1, so A's binding
    // goes to hour 2, G to hour 1 and B's binding to hour 2.
    TSchoolBuilder s(1, 2);
    TClas* a = s.Class("A");
    TClas* b = s.Class("B");
    TClas* g = s.Group("G", {a, b});
    TTouple* ga = s.Binding(1, g, s.Teacher("T"));
    TTeacher* u = s.Teacher("U");
    TTouple* aa = s.Binding(1, a, u);
    TTouple* bb = s.Binding(1, b, s.Teacher("V"));
    u->SetBlock(1, 1, -2);
    s.Reset();

    const TConstructionResult r = ConstructTimetable(s.Data());
    EXPECT_EQ(r.Placed, 3);
    EXPECT_EQ(r.Conflicted, 0);
    EXPECT_EQ(ga->fHour, 1);
    EXPECT_EQ(aa->fHour, 2);
    EXPECT_EQ(bb->fHour, 2);
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

TEST(ConstructionTest, KeepsLockedBindingsAndReportsWhatDoesNotFit)
{
    TSchoolBuilder s(1, 1);
    TClas* a = s.Class("A");
    TTouple* locked = s.Binding(1, a, s.Teacher("T"));
    TTouple* other = s.Binding(1, a, s.Teacher("U"));
    s.Reset();
    ASSERT_TRUE(s.Place(locked, 1, 1));
    locked->SetUnmovable(true);

    const TConstructionResult r = ConstructTimetable(s.Data());
    EXPECT_EQ(r.Placed, 0);
    ASSERT_EQ(r.Unplaced.size(), 1u);
    EXPECT_EQ(r.Unplaced[0], other);
    EXPECT_TRUE(locked->Scheduled());
    EXPECT_TRUE(locked->fUnmovable);
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

TEST(ConstructionTest, DoubleBooksOnlyWhenNothingElseIsLeft)
{
    // Both bindings need teacher T and there is one hour per class: they
    // are placed all the same, with one double booking.
    TSchoolBuilder s(1, 1);
    TTeacher* t = s.Teacher("T");
    s.Binding(1, s.Class("A"), t);
    s.Binding(1, s.Class("B"), t);
    s.Reset();

    const TConstructionResult r = ConstructTimetable(s.Data());
    EXPECT_EQ(r.Placed, 2);
    EXPECT_TRUE(r.Unplaced.empty());
    EXPECT_EQ(r.Conflicted, 2);
    EXPECT_EQ(s->Total.TeacherOccupance, 1);
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

TEST(ConstructionTest, PlacesEverySampleBindingWithExactTotals)
{
    auto d = MakeSchool(TSchoolSize::S, 3);
    const TConstructionResult r = ConstructTimetable(*d);
    EXPECT_TRUE(r.Unplaced.empty());
    EXPECT_EQ(UnplacedEnabled(*d), 0);
    EXPECT_EQ(d->PhysicalConflicts(), 0);
    EXPECT_TRUE(TotalsMatchRecount(*d));
}

// With the first search given almost no effort, the greedy pass leaves
// double bookings; the tabu search moves and swaps bindings until none is
// left, and the totals stay exact.
TEST(ConstructionTest, TheTabuSearchTakesWhatTheFirstPassLeftOffTheDoubleBookings)
{
    TConstructionOptions hurried;
    hurried.EffortPerBinding = 1;
    hurried.Depth = 1;
    hurried.RepairPasses = 0;
    hurried.Seconds = 0;
    hurried.Forward = false;
    for (const int64_t steps : {int64_t(0), int64_t(20000)}) {
        SCOPED_TRACE(steps);
        auto d = MakeSchool(TSchoolSize::M, 3);
        d->ClassifyPhysicalHard();
        hurried.TabuSteps = steps;
        const TConstructionResult r = ConstructTimetable(*d, hurried);
        EXPECT_TRUE(r.Unplaced.empty());
        if (steps == 0) EXPECT_GT(d->PhysicalConflicts(), 0) << "the greedy pass alone leaves double bookings";
        else EXPECT_EQ(d->PhysicalConflicts(), 0);
        EXPECT_TRUE(TotalsMatchRecount(*d));
    }
}

TEST(ConstructionTest, PlacesASmallTightSchoolWithoutHardFaults)
{
    // Teachers' loads near their available hours, double and triple lessons,
    // parallel groups and fixed lessons (and the upper-secondary school's
    // two-week cycle of small groups in parallel blocks): the forward search
    // places every binding without a double booking or a red blocking, and
    // the bounded search (still selectable) places every binding too.
    int64_t ejections = 0;
    for (const auto& [size, seed] : {std::pair{TTightSize::S, 1}, {TTightSize::S, 2}, {TTightSize::S, 3}, {TTightSize::U, 2}}) {
        SCOPED_TRACE(TightSizeName(size).toStdString() + " " + std::to_string(seed));
        TTightness t;
        auto d = MakeTightSchool(size, static_cast<uint64_t>(seed), &t);
        EXPECT_GT(t.TeacherLoad, 0.8);
        d->ClassifyPhysicalHard();
        TConstructionOptions options;
        options.Seconds = 0; // no clock: the same every time
        const TConstructionResult r = ConstructTimetable(*d, options);
        ejections += r.Ejections;
        EXPECT_TRUE(r.Unplaced.empty());
        EXPECT_EQ(r.Conflicted, 0);
        EXPECT_EQ(r.Placed, t.Bindings - t.FixedBindings);
        EXPECT_EQ(UnplacedEnabled(*d), 0);
        d->RecomputeClassSums();
        EXPECT_EQ(d->TotalHard, 0);
        EXPECT_EQ(d->PhysicalConflicts(), 0);
        EXPECT_EQ(d->Total.ClasRedBlocking, 0);
        EXPECT_TRUE(TotalsMatchRecount(*d));
    }
    EXPECT_GT(ejections, 0) << "the first pass alone places them all: the school is not tight";
    auto d = MakeTightSchool(TTightSize::S, 1);
    TConstructionOptions bounded;
    bounded.Seconds = 0;
    bounded.Forward = false;
    bounded.TabuSteps = 2000;
    const TConstructionResult r = ConstructTimetable(*d, bounded);
    EXPECT_TRUE(r.Unplaced.empty());
    EXPECT_TRUE(TotalsMatchRecount(*d));
}

// Schools that cannot be planned without faults: the construction ends
// within its step budget (no clock here), places every binding it can, and
// reports the ones it cannot place; the rest of the school stays free of
// double bookings and red blockings.
TEST(ConstructionTest, AnInfeasibleSchoolEndsWithEverythingElsePlaced)
{
    struct TCase {
        const char* name;
        bool overloadTeacher; // T teaches four hours but may teach only three
        bool noCellForDouble; // a fixed lesson leaves class A no two free hours in a row
    };
    for (const TCase c : {TCase{"overloaded teacher", true, false}, TCase{"binding no cell allows", false, true},
                          TCase{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        // Two days of three hours; classes A-D, each with six cells.
        TSchoolBuilder s(2, 3);
        TClas* cls[4] = {s.Class("A"), s.Class("B"), s.Class("C"), s.Class("D")};
        TTeacher* t = s.Teacher("T");
        std::vector<TTouple*> others;
        std::vector<TTouple*> byT;
        TTouple* fixed = nullptr;
        TTouple* doubleA = nullptr;
        for (int i = 0; i < 4; ++i) {
            TClas* k = cls[i];
            if (c.overloadTeacher) byT.push_back(s.Binding(1, k, t));
            const QString n = QStringLiteral("U%1").arg(i);
            if (i == 0 && c.noCellForDouble) {
                fixed = s.Binding(1, k, s.Teacher(n + QStringLiteral("f")));
                doubleA = s.Binding(2, k, s.Teacher(n + QStringLiteral("d")));
            } else {
                others.push_back(s.Binding(2, k, s.Teacher(n)));
            }
            others.push_back(s.Binding(1, k, s.Teacher(n + QStringLiteral("x"))));
        }
        // T may teach only on day 1.
        if (c.overloadTeacher)
            for (int h = 1; h <= 3; ++h) t->SetBlock(2, h, -2);
        s.Reset();
        if (fixed) {
            // Hour 2 on both days: no two free hours in a row are left to A.
            ASSERT_TRUE(s.Place(fixed, 1, 2));
            fixed->SetUnmovable(true);
            TTouple* second = s.Binding(1, cls[0], s.Teacher("Uy"));
            s.Reset();
            ASSERT_TRUE(s.Place(second, 2, 2));
            second->SetUnmovable(true);
        }
        s->ClassifyPhysicalHard();
        TConstructionOptions options;
        options.Seconds = 0; // no clock: the step budgets alone end it
        options.EffortPerBinding = 2000;
        options.TabuSteps = 20000;
        const TConstructionResult r = ConstructTimetable(s.Data(), options);
        const int toPlace = static_cast<int>(others.size() + byT.size()) + (doubleA ? 1 : 0);
        EXPECT_LE(r.SearchSteps, static_cast<int64_t>(options.EffortPerBinding) * toPlace);
        if (doubleA) {
            ASSERT_EQ(r.Unplaced.size(), 1u);
            EXPECT_EQ(r.Unplaced[0], doubleA);
            EXPECT_FALSE(doubleA->Scheduled());
        } else {
            EXPECT_TRUE(r.Unplaced.empty());
        }
        for (TTouple* b : others) EXPECT_TRUE(b->Scheduled());
        for (TTouple* b : byT) EXPECT_TRUE(b->Scheduled());
        EXPECT_EQ(s->Total.ClasRedBlocking, 0);
        if (c.overloadTeacher) {
            // One of T's four lessons stands on a double booking or on a red blocking.
            EXPECT_EQ(s->Total.TeacherOccupance + s->Total.TeacherRedBlocking, 1);
            EXPECT_GE(r.Conflicted, 1);
            EXPECT_LE(r.Conflicted, 2);
        } else {
            EXPECT_EQ(s->PhysicalConflicts(), 0);
            EXPECT_EQ(r.Conflicted, 0);
        }
        EXPECT_TRUE(TotalsMatchRecount(s.Data()));
    }
}

// A placement that runs into its time limit tells its caller, several times,
// the growing part of the limit used, and still ends with exact totals.
TEST(ConstructionTest, TellsTheShareOfItsTimeLimitWhileItRuns)
{
    // One teacher with five lessons and four free cells: never solved, so the
    // search runs until the clock stops it.
    TSchoolBuilder s(2, 3);
    TTeacher* t = s.Teacher("T");
    for (int i = 0; i < 5; ++i) s.Binding(1, s.Class(QStringLiteral("K%1").arg(i)), t);
    for (int h = 1; h <= 2; ++h) t->SetBlock(2, h, -2);
    s.Reset();
    s->ClassifyPhysicalHard();
    TConstructionOptions options;
    options.Seconds = 0.5;
    options.EffortPerBinding = 1 << 30;
    options.TabuSteps = int64_t(1) << 40;
    std::vector<double> shares;
    options.Progress = [&shares](double share) { shares.push_back(share); };
    ConstructTimetable(s.Data(), options);
    ASSERT_GE(shares.size(), 2u);
    for (size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], 0.0);
        EXPECT_LE(shares[i], 1.0);
        if (i > 0) EXPECT_GE(shares[i], shares[i - 1]);
    }
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

// Long bindings, bindings joined across classes, several bindings of one
// course and a fixed lesson: every binding is placed without a hard fault
// and the fixed lesson stays.
TEST(ConstructionTest, PlacesLongJoinedAndRepeatedBindingsAroundAFixedLesson)
{
    TSchoolBuilder s(2, 8);
    TClas* a = s.Class("A");
    TClas* b = s.Class("B");
    TTeacher* t1 = s.Teacher("T1");
    TTeacher* t2 = s.Teacher("T2");
    TTeacher* t5 = s.Teacher("T5");
    std::vector<TTouple*> all;
    all.push_back(s.Binding(6, a, t1)); // only on day 2
    all.push_back(s.Binding(6, b, t2)); // only on day 1
    all.push_back(s.Join({{s.Binding(2, a, s.Teacher("T3")), 0}, {s.Binding(2, b, s.Teacher("T4")), 0}}));
    TSubject* ma = s.Subject("MA");
    for (int i = 0; i < 3; ++i) all.push_back(s.Binding(2, a, t5, nullptr, ma));
    for (int i = 0; i < 2; ++i) all.push_back(s.Binding(2, b, t5, nullptr, ma));
    TTouple* fixed = s.Binding(1, b, s.Teacher("T6"));
    for (int h = 1; h <= 8; ++h) {
        t1->SetBlock(1, h, -2);
        t2->SetBlock(2, h, -2);
    }
    s.Reset();
    ASSERT_TRUE(s.Place(fixed, 2, 8));
    fixed->SetUnmovable(true);
    s->ClassifyPhysicalHard();
    TConstructionOptions options;
    options.Seconds = 0;
    const TConstructionResult r = ConstructTimetable(s.Data(), options);
    EXPECT_TRUE(r.Unplaced.empty());
    EXPECT_EQ(r.Placed, static_cast<int>(all.size()));
    EXPECT_EQ(r.Conflicted, 0);
    for (TTouple* x : all) EXPECT_TRUE(x->Scheduled());
    EXPECT_EQ(all[0]->fDay, 2);
    EXPECT_EQ(all[1]->fDay, 1);
    EXPECT_EQ(fixed->fDay, 2);
    EXPECT_EQ(fixed->fHour, 8);
    EXPECT_EQ(s->PhysicalConflicts(), 0);
    EXPECT_EQ(s->Total.ClasRedBlocking, 0);
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

// A timetable placed with conflicts (as the first fill leaves it): the
// repair takes the bindings on a double booking or red blocking out and
// places them again; a locked binding stays where it is.
TEST(ConstructionTest, RepairsAFirstFillWithoutMovingLockedBindings)
{
    for (const uint64_t seed : {1, 2}) {
        SCOPED_TRACE(seed);
        // The user has locked one binding where the school's hidden
        // timetable has it (so the school stays feasible); the first fill
        // places every other binding on the first free class cells.
        auto d = std::make_unique<TKoData>();
        GenerateTightSchool(*d, TTightSize::S, seed, true);
        TTouple* kept = nullptr;
        for (TTouple* t : d->ToupleList)
            if (!kept && t->IsStart() && t->Scheduled() && !t->fUnmovable && t->GetModuleSize() > 1) kept = t;
        ASSERT_NE(kept, nullptr);
        const int day = kept->fDay, hour = kept->fHour;
        d->ResetDeltaVars();
        for (TTouple* t : d->ToupleList)
            if (t->IsStart() && t->Scheduled() && !t->fUnmovable && t != kept) d->RemoveModule(t);
        d->UpdateTotals();
        kept->SetUnmovable(true);
        d->ClassifyPhysicalHard();
        d->FillTables();
        d->RecomputeClassSums();
        ASSERT_EQ(UnplacedEnabled(*d), 0);
        const int before = d->PhysicalConflicts();
        ASSERT_GT(before, 0) << "the first fill left no conflict to repair";

        TConstructionOptions options;
        options.Seconds = 0;
        options.RepairPlaced = true;
        const TConstructionResult r = ConstructTimetable(*d, options);
        EXPECT_GT(r.TakenOut, 0);
        EXPECT_FALSE(r.RepairKeptOld);
        EXPECT_TRUE(r.Unplaced.empty());
        EXPECT_EQ(UnplacedEnabled(*d), 0);
        EXPECT_EQ(kept->fDay, day);
        EXPECT_EQ(kept->fHour, hour);
        d->RecomputeClassSums();
        EXPECT_EQ(d->PhysicalConflicts(), 0) << "a tight but feasible school is repaired to no conflict";
        EXPECT_EQ(d->Total.ClasRedBlocking, 0);
        EXPECT_TRUE(TotalsMatchRecount(*d));
    }
}

// A conflict no position can remove (a teacher with more lessons than cells
// free of red blockings): the repair never hands back more conflicts than
// it was given, and no binding that was placed ends unplaced.
TEST(ConstructionTest, ARepairThatCannotHelpLeavesTheTimetableNoWorse)
{
    TSchoolBuilder s(1, 3);
    TTeacher* t = s.Teacher("T");
    std::vector<TTouple*> lessons;
    for (const char* c : {"A", "B", "C"}) lessons.push_back(s.Binding(1, s.Class(c), t));
    t->SetBlock(1, 3, -2); // three lessons, two hours
    s.Reset();
    ASSERT_TRUE(s.Place(lessons[0], 1, 1));
    ASSERT_TRUE(s.Place(lessons[1], 1, 1));
    ASSERT_TRUE(s.Place(lessons[2], 1, 2));
    s->ClassifyPhysicalHard();
    s->RecomputeClassSums();
    const int before = s->PhysicalConflicts();
    ASSERT_EQ(before, 1);
    TConstructionOptions options;
    options.Seconds = 0;
    options.RepairPlaced = true;
    options.EffortPerBinding = 500;
    options.TabuSteps = 2000;
    const TConstructionResult r = ConstructTimetable(s.Data(), options);
    EXPECT_GT(r.TakenOut, 0);
    EXPECT_LE(s->PhysicalConflicts(), before);
    for (TTouple* l : lessons) EXPECT_TRUE(l->Scheduled());
    EXPECT_TRUE(TotalsMatchRecount(s.Data()));
}

// The construction without a clock (the same every time) on a tight school
// that it places whole and without a double booking, the totals exact.
static void ConstructWithoutClock(TKoData& d)
{
    TConstructionOptions options;
    options.Seconds = 0;
    const TConstructionResult r = ConstructTimetable(d, options);
    EXPECT_TRUE(r.Unplaced.empty());
    d.RecomputeClassSums();
    EXPECT_EQ(d.PhysicalConflicts(), 0);
    EXPECT_TRUE(TotalsMatchRecount(d));
}

// A subject kept to once a class's day, its repetitions hard: the
// construction keeps them out as it keeps out double bookings. The subjects
// kept so are those the school's hidden timetable already teaches at most
// once a class's day in single lessons, so a timetable without a repetition
// exists; with the rule soft the same construction leaves repetitions.
TEST(ConstructionTest, AHardRepetitionRuleIsKeptWhilePlacing)
{
    int repeatedWhenSoft = 0;
    for (const uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        TKoData hidden;
        GenerateTightSchool(hidden, TTightSize::S, seed, true);
        std::set<int> spread;
        for (int i = 1; i < hidden.SubjectList.Count(); ++i) spread.insert(i);
        std::map<std::tuple<const TClas*, const TSubject*, int>, int> perDay;
        for (TTouple* t : hidden.ToupleList) {
            if (!t->Scheduled() || !t->Subject() || !t->fClas) continue;
            const int at = hidden.SubjectList.GetIndexOf(t->Subject());
            if (t->StartTouple() || t->fNextTouple || ++perDay[{t->fClas, t->Subject(), t->Day()}] > 1) spread.erase(at);
        }
        ASSERT_FALSE(spread.empty());
        for (const bool hard : {false, true}) {
            auto d = MakeTightSchool(TTightSize::S, seed);
            for (int i : spread) d->SubjectList[i]->fSubjectRepetition = d->SubjectList[i]->fHighPriority = true;
            d->ResetFaults();
            d->ClassifyPhysicalHard();
            if (hard) d->Classify(biClasSubjectOccupanceHighPriority, TKoData::lvHard);
            ConstructWithoutClock(*d);
            if (hard) EXPECT_EQ(d->Total.ClasSubjectOccupanceHighPriority, 0);
            else repeatedWhenSoft += d->Total.ClasSubjectOccupanceHighPriority;
        }
    }
    EXPECT_GT(repeatedWhenSoft, 0) << "the rule soft, nothing repeats: the test shows nothing";
}

// The gap rules hard: the construction weighs the gaps a position adds to
// its classes' and teachers' days, so the same schools come out with fewer
// gaps than with the rules soft, still without a double booking.
TEST(ConstructionTest, HardGapRulesLeaveFewerGaps)
{
    int gaps[2] = {0, 0};
    for (const uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        for (const bool hard : {false, true}) {
            auto d = MakeTightSchool(TTightSize::S, seed);
            for (int i = 1; i < d->ClasList.Count(); ++i) d->ClasList[i]->MaxFreePeriods = 0;
            for (int i = 1; i < d->TeacherList.Count(); ++i) d->TeacherList[i]->MaxFreePeriods = 2;
            d->ResetFaults();
            d->ClassifyPhysicalHard();
            if (hard) {
                d->Classify(biClasFreePeriod, TKoData::lvHard);
                d->Classify(biTeacherFreePeriod, TKoData::lvHard);
            }
            ConstructWithoutClock(*d);
            gaps[hard] += d->Total.ClasFreePeriod + d->Total.TeacherFreePeriod;
        }
    }
    EXPECT_LT(gaps[1], gaps[0]) << "with the rules soft " << gaps[0] << ", hard " << gaps[1];
}
