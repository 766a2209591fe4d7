// The running fault totals against an independent recount, on random
// timetables and on small hand-made cases.
#include "fault_recount.h"
#include "school_builder_fixture.h"

#include "bindings/binding_creator.h"
#include "samples/school_generator.h"
#include "support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string Describe(const TTouple* t) { return t->ToString().toStdString(); }

// Clock hours of a day from lesson hour first to last: 45-minute lessons and a
// half-hour break after the third.
double LessonClock(int first, int last) { return 0.75 * (last - first + 1) + (first <= 3 && last >= 4 ? 0.5 : 0.0); }

// ---------------------------------------------------------------------------
// A random school built so that every counter can move.

class TRandomSchool {
public:
    explicit TRandomSchool(uint64_t seed) : fRandom(seed) {}

    std::unique_ptr<TKoData> Make()
    {
        const int D = Rand(4, 5), H = Rand(6, 8);
        TSchoolBuilder b(D, H);
        TKoData& data = b.Data();
        data.UseMultiLocations = true;
        for (int h = 1; h <= H; ++h) data.SetAllowedLocationChange(h, h == 2 || (h != 3 && Chance(0.3)));
        data.TimeSpanOfHours = LessonClock;

        for (int i = 0; i < 7; ++i) fTeachers.push_back(Teacher(b, i, D, H));
        MakeRooms(b);
        // Repetition with high and low priority, two subject groups, and one subject left to chance.
        fSubjects = {b.Subject("S0", true, true, 1),  b.Subject("S1", true, false, 1),
                     b.Subject("S2", true, false, 2), b.Subject("S3", false, false, 2),
                     b.Subject("S4", true, true, 0),  b.Subject("S5", Chance(0.5), Chance(0.5), Rand(0, 2))};
        for (int i = 0; i < 2; ++i) {
            TRule* r = b.Rule(QStringLiteral("U%1").arg(i));
            Scatter(r, D, H, 0.25);
            fUserRules.push_back(r);
        }
        fStandardRules = {data.srFirst, data.srLast, data.srRim, data.srNotFollowingDays, data.srFollowingDays};

        std::vector<TClas*> plain;
        for (char c : std::string("abcde")) plain.push_back(b.Class(QString(QLatin1Char(c))));
        TClas* g1 = b.Group(QStringLiteral("G1"), {plain[0], plain[1]});
        TClas* g2 = b.Group(QStringLiteral("G2"), {plain[1], plain[2]});
        TClas* g3 = b.Group(QStringLiteral("G3"), {g1, plain[3]}); // a group whose member is a group
        for (int i = 1; i < data.ClasList.Count(); ++i) Configure(data.ClasList[i], D, H);
        plain[0]->AdvParm = false; // a class that wants its main teacher every day
        plain[0]->SimpleMustBePresent = true;
        plain[0]->MainTeacher = fTeachers[1];

        for (TClas* c : plain) {
            for (int i = 0; i < 6; ++i) Primary(b, 1, c);
            for (int i = 0; i < 2; ++i) Primary(b, 2, c);
            Primary(b, 3, c);
            // Day-spread rules need several lessons of one subject.
            TSubject* s = fSubjects[static_cast<size_t>(Rand(0, 5))];
            for (int i = 0; i < 3; ++i)
                b.Binding(1, c, Teacher(), Room(), s, fStandardRules[static_cast<size_t>(3 + i % 2)]);
        }
        for (int i = 0; i < 2; ++i) Primary(b, 1, g1), Primary(b, 1, g2);
        Primary(b, 2, g1);
        Primary(b, 1, g3);
        Primary(b, 2, g3);

        TClas *a = plain[0], *bb = plain[1], *c = plain[2], *d = plain[3], *e = plain[4];
        b.Join({{Primary(b, 1, g1), 0}, {Primary(b, 1, c), 0}});  // two classes in parallel
        b.Join({{Primary(b, 2, g1), 0}, {Primary(b, 2, a), 0}});  // a member beside its group
        b.Join({{Primary(b, 2, bb), 0}, {Primary(b, 1, bb), 1}}); // extra teacher and room at offset 1
        b.Join({{Primary(b, 2, g2), 0}, {Primary(b, 2, c), 0}, {Primary(b, 1, c), 0}}); // resource chain at offset 0
        b.Join({{Primary(b, 3, d), 0}, {Primary(b, 1, nullptr), 2}});                   // a lesson without class inside
        {
            TTeacher* t = fTeachers[static_cast<size_t>(Rand(0, 6))];
            TRoom* r = fRooms[static_cast<size_t>(Rand(0, static_cast<int>(fRooms.size()) - 1))];
            TSubject* s = fSubjects[static_cast<size_t>(Rand(0, 5))];
            b.Join({{b.Binding(1, g3, t, r, s), 0}, {b.Binding(1, e, t, r, s), 0}}); // one teacher, one room, twice
        }
        {
            TSubject* s = fSubjects[static_cast<size_t>(Rand(0, 5))];
            b.Join({{b.Binding(1, g1, Teacher(), Room(), s, data.srFollowingDays), 0},
                    {b.Binding(1, a, Teacher(), Room(), s, data.srFollowingDays), 0}});
            b.Join({{b.Binding(2, bb, Teacher(), Room(), s, data.srNotFollowingDays), 0},
                    {b.Binding(2, g2, Teacher(), Room(), s, data.srRim), 0}});
        }
        Primary(b, 1, nullptr);
        Primary(b, 2, nullptr);
        b.Join({{Primary(b, 1, nullptr), 0}, {Primary(b, 1, nullptr), 0}});

        b.Reset();
        int allowance = 0;
        for (TTeacher* t : fTeachers) allowance += t->MaxFreePeriods;
        data.Total.AllowedTeacherAllFreePeriod = allowance;
        data.UpdateTotals();
        return b.Take();
    }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(fRandom) < p; }
    int BlockValue()
    {
        static const int values[] = {-2, -1, 1, 2};
        return values[Rand(0, 3)];
    }
    template <class R>
    void Scatter(R* r, int D, int H, double p)
    {
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                if (Chance(p)) r->SetBlock(d, h, BlockValue());
                if (Chance(0.02)) r->SetLock(d, h, true);
            }
    }

    TTeacher* Teacher(TSchoolBuilder& b, int i, int D, int H)
    {
        TTeacher* t = b.Teacher(QStringLiteral("T%1").arg(i));
        t->AdvParm = Chance(0.3);
        if (t->AdvParm)
            for (int d = 1; d <= D; ++d) {
                t->SetMustBePresent(d, Chance(0.3));
                t->SetMinLessons(d, Rand(0, 3));
                t->SetMaxLessons(d, Rand(2, H));
            }
        else {
            t->SimpleMinLessons = Rand(0, 3);
            t->SimpleMaxLessons = Rand(3, H);
            t->SimpleMustBePresent = Chance(0.25);
        }
        t->MaxFreePeriods = Rand(0, 6);
        if (Chance(0.4)) {
            t->OptimalFreePeriodsMinLessons = Rand(1, 2);
            t->OptimalFreePeriodsMaxLessons = Rand(t->OptimalFreePeriodsMinLessons, 3);
        }
        t->Capacity = i == 0 ? 2 : 1;
        if (i < 2 || Chance(0.3)) t->MaxTimeSpanOfHours = 0.5 * Rand(8, 30);
        t->MaxLocationChanges = Rand(0, 2);
        Scatter(t, D, H, 0.12);
        return t;
    }

    void MakeRooms(TSchoolBuilder& b)
    {
        const int D = b->Greloperiod(), H = b->Grelotimer();
        for (int i = 0; i < 5; ++i) fRooms.push_back(b.Room(QStringLiteral("R%1").arg(i), Rand(1, 3), i == 0 ? 2 : 1));
        TRoom* m1 = b.Room(QStringLiteral("M1"), 2);
        TRoom* m2 = b.Room(QStringLiteral("M2"), 2, 2);
        TRoom* m3 = b.Room(QStringLiteral("M3"), 3);
        TRoom* inner = b.RoomGroup(QStringLiteral("GI"), {m1, m2});
        TRoom* outer = b.RoomGroup(QStringLiteral("GO"), {inner, m3}); // a room group inside a room group
        TRoom* h1 = b.Room(QStringLiteral("H1"), 1);
        TRoom* h2 = b.Room(QStringLiteral("H2"), 1);
        TRoom* hall = b.RoomGroup(QStringLiteral("HAL"), {h1, h2});
        for (TRoom* r : {m1, m3, inner, outer, hall, h1}) fRooms.push_back(r);
        for (int i = 1; i < b->RoomList.Count(); ++i) {
            TRoom* r = b->RoomList[i];
            r->RoomPriority_B = Chance(0.25);
            Scatter(r, D, H, r->FGroup ? 0.25 : 0.08);
        }
        // Both counter sets get blockings and attractors.
        fRooms[1]->RoomPriority_B = hall->RoomPriority_B = true;
        fRooms[2]->RoomPriority_B = false;
        for (int d = 1; d <= D; ++d) {
            fRooms[1]->SetBlock(d, 2, -2);
            fRooms[2]->SetBlock(d, 3, -2);
            h1->SetBlock(d, 1, 2);
            fRooms[3]->SetBlock(d, 4, 2);
        }
    }

    void Configure(TClas* c, int D, int H)
    {
        c->AdvParm = Chance(0.4);
        if (c->AdvParm)
            for (int d = 1; d <= D; ++d) {
                c->SetMustBePresent(d, Chance(0.6));
                c->SetMinLessons(d, Rand(0, 4));
                c->SetMaxLessons(d, Rand(3, H));
                for (int h = 1; h <= H; ++h) {
                    c->SetAllowedStart(d, h, Chance(0.3) ? 1 : 0);
                    c->SetAllowedFinish(d, h, Chance(0.3) ? 1 : 0);
                }
            }
        else {
            c->SimpleMinLessons = Rand(0, 5);
            c->SimpleMaxLessons = Rand(4, H);
            c->SimpleLatestStart = Rand(1, 3);
            c->SimpleEarliestFinish = Rand(2, std::min(6, H));
            c->SimpleMustBePresent = Chance(0.7);
        }
        c->MaxFreePeriods = Rand(0, 3);
        c->MaxLocationChanges = Rand(0, 2);
        c->MainTeacher = Chance(0.8) ? fTeachers[static_cast<size_t>(Rand(0, 6))] : nullptr;
        Scatter(c, D, H, 0.1);
    }

    TTeacher* Teacher() { return Chance(0.1) ? nullptr : fTeachers[static_cast<size_t>(Rand(0, 6))]; }
    TRoom* Room()
    {
        return Chance(0.15) ? nullptr : fRooms[static_cast<size_t>(Rand(0, static_cast<int>(fRooms.size()) - 1))];
    }
    TSubject* Subject() { return Chance(0.1) ? nullptr : fSubjects[static_cast<size_t>(Rand(0, 5))]; }
    TRule* Rule()
    {
        const int x = Rand(0, 99);
        if (x < 10) return fUserRules[static_cast<size_t>(Rand(0, 1))];
        if (x < 30) return fStandardRules[static_cast<size_t>(Rand(0, 4))];
        return nullptr;
    }
    TTouple* Primary(TSchoolBuilder& b, int size, TClas* c)
    {
        return b.Binding(size, c, Teacher(), Room(), Subject(), Rule());
    }

    std::mt19937_64 fRandom;
    std::vector<TTeacher*> fTeachers;
    std::vector<TRoom*> fRooms;
    std::vector<TSubject*> fSubjects;
    std::vector<TRule*> fUserRules, fStandardRules;
};

// A sample school with working-span limits and frozen cells added.
std::unique_ptr<TKoData> SampleSchool(TSchoolSize size)
{
    auto data = MakeSchool(size, 7);
    data->TimeSpanOfHours = LessonClock;
    for (int i = 1; i < data->TeacherList.Count(); ++i)
        if (i % 3 == 0) data->TeacherList[i]->MaxTimeSpanOfHours = 14 + i % 5;
    data->ClasList[1]->SetLock(2, 3, true);
    data->TeacherList[2]->SetLock(1, 1, true);
    data->RoomList[1]->SetLock(3, 2, true);
    return data;
}

// ---------------------------------------------------------------------------
// Random steps of the kinds the views and the planner take.

class TRandomSteps {
public:
    TRandomSteps(TKoData& data, uint64_t seed) : fData(data), fRandom(seed)
    {
        for (TTouple* t : data.ToupleList)
            if (t->IsStart()) fBindings.push_back(t);
    }

    // One step between ResetDeltaVars and UpdateTotals; says what it did.
    std::string Step()
    {
        const int kind = Rand(0, 99);
        fData.ResetDeltaVars();
        std::string what;
        if (kind < 30) what = SetModuleStep();
        else if (kind < 38) what = RemoveModuleStep();
        else if (kind < 53) what = PlaceHeadsStep();
        else if (kind < 60) what = RemoveHeadsStep();
        else what = MoveStep();
        fData.UpdateTotals();
        if (fRegretted && !(fData.Total == fBeforeMove)) fRegretRestored = false;
        fRegretted = false;
        return what;
    }

    // A regretted move must leave the totals as they were.
    bool RegretRestored() const { return fRegretRestored; }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }

    TTouple* Pick(bool placed)
    {
        for (int tries = 0; tries < 50; ++tries) {
            TTouple* s = fBindings[static_cast<size_t>(Rand(0, static_cast<int>(fBindings.size()) - 1))];
            if (s->Scheduled() == placed) return s;
        }
        return nullptr;
    }

    // The head lessons of a binding: next links first, then concurrency links.
    static void Heads(TTouple* t, std::vector<TTouple*>& out)
    {
        if (!t) return;
        out.push_back(t);
        Heads(t->fNextTouple, out);
        Heads(t->fConcurrentTouple, out);
    }

    std::string At(int d, int h) { return " at " + std::to_string(d) + "/" + std::to_string(h); }

    std::string SetModuleStep()
    {
        TTouple* s = fBindings[static_cast<size_t>(Rand(0, static_cast<int>(fBindings.size()) - 1))];
        const bool wasPlaced = s->Scheduled();
        if (wasPlaced) fData.RemoveModule(s);
        int d = 0, h = 0, r = 1;
        for (int tries = 0; tries < 10 && r != 0; ++tries) {
            d = Rand(1, fData.Greloperiod());
            h = Rand(1, fData.Grelotimer());
            r = fData.SetModule(s, d, h);
        }
        return std::string(wasPlaced ? "RemoveModule+" : "") + "SetModule " + Describe(s) + At(d, h) + " -> " +
               std::to_string(r);
    }

    std::string RemoveModuleStep()
    {
        TTouple* s = Pick(true);
        if (!s) return "nothing to remove";
        fData.RemoveModule(s);
        return "RemoveModule " + Describe(s);
    }

    std::string PlaceHeadsStep()
    {
        TTouple* s = Pick(false);
        if (!s) return "nothing to place";
        for (int tries = 0; tries < 20; ++tries) {
            const int d = Rand(1, fData.Greloperiod()), h = Rand(1, fData.Grelotimer());
            if (fData.PossibleToPlaceModule(s, d, h) != 0) continue;
            std::vector<TTouple*> heads;
            Heads(s, heads);
            for (TTouple* x : heads) fData.PlaceTouple(x, d, h + x->StartOffSet());
            return "PlaceTouple heads of " + Describe(s) + At(d, h);
        }
        return "no room for " + Describe(s);
    }

    std::string RemoveHeadsStep()
    {
        TTouple* s = Pick(true);
        if (!s) return "nothing to remove";
        std::vector<TTouple*> heads;
        Heads(s, heads);
        const std::string what = "RemoveTouple heads of " + Describe(s) + At(s->Day(), s->Hour());
        for (TTouple* x : heads)
            if (x->Scheduled()) fData.RemoveTouple(x, x->Day(), x->Hour());
        return what;
    }

    std::string MoveStep()
    {
        TTouple* s = Pick(true);
        if (!s) return "nothing to move";
        const TBugCounters before = fData.Total;
        const int d = Rand(1, fData.Greloperiod()), h = Rand(1, fData.Grelotimer());
        const std::string what = "MoveTouple " + Describe(s) + " from " + std::to_string(s->Day()) + "/" +
                                 std::to_string(s->Hour()) + " to " + std::to_string(d) + "/" + std::to_string(h);
        if (!fData.MoveTouple(s, d, h)) return what + " refused";
        if (Rand(0, 1) == 0) return what;
        fData.RegretLastMove();
        fRegretted = true;
        fBeforeMove = before;
        return what + ", regretted";
    }

    TKoData& fData;
    std::mt19937_64 fRandom;
    std::vector<TTouple*> fBindings;
    bool fRegretted = false;
    TBugCounters fBeforeMove;
    bool fRegretRestored = true;
};

struct TRandomRun {
    const char* name;
    std::function<std::unique_ptr<TKoData>()> make;
    int steps;
    bool everyCounterMoves; // the school is built so that every counter changes
};

// Counters that stay as they are in the totals whatever is placed.
bool NeverCounted(int k)
{
    return k == biClasAllFreePeriod || k == biAllowedTeacherAllFreePeriod || k == biRoomBlueBlocking ||
           k == biRoomBlueAttractor || k == biRoomBlueBlocking_B || k == biRoomBlueAttractor_B;
}

class FaultTotalsTest : public ::testing::TestWithParam<TRandomRun> {};

TEST_P(FaultTotalsTest, RunningTotalsEqualRecountAfterEveryStep)
{
    const TRandomRun& run = GetParam();
    std::unique_ptr<TKoData> data = run.make();
    const TBugCounters empty = data->Total;
    ASSERT_TRUE(TotalsMatchRecount(*data)) << "baseline of the empty timetable";

    data->FillTables();
    ASSERT_TRUE(TotalsMatchRecount(*data)) << "after FillTables";
    TRandomSteps steps(*data, 99);
    TBugCounters lo = data->Total, hi = data->Total;
    for (int i = 1; i <= run.steps; ++i) {
        const std::string what = steps.Step();
        ASSERT_TRUE(TotalsMatchRecount(*data)) << "step " << i << ": " << what;
        for (int k = 0; k < BugCounterCount; ++k) {
            lo[k] = std::min(lo[k], data->Total[k]);
            hi[k] = std::max(hi[k], data->Total[k]);
        }
    }
    for (int k = 0; k < BugCounterCount; ++k) {
        if (!run.everyCounterMoves || NeverCounted(k)) continue;
        EXPECT_LT(lo[k], hi[k]) << TBugCounters::Names[static_cast<size_t>(k)] << " never moved";
    }
    EXPECT_TRUE(steps.RegretRestored()) << "a regretted move changed the totals";

    int placed = 0;
    for (TTouple* t : data->ToupleList) placed += t->Scheduled();
    EXPECT_GT(placed, data->ToupleList.Count() / 3) << "the timetable should be well filled by now";

    const TBugCounters full = data->Total;
    data->ResetFaults();
    EXPECT_TRUE(TotalsMatchRecount(*data)) << "ResetFaults on the full timetable";
    for (int i = 0; i < BugCounterCount; ++i) {
        if (i == biAllowedTeacherAllFreePeriod || i == biTeacherAllFreePeriodToOptimize) continue;
        EXPECT_EQ(data->Total[i], full[i]) << "ResetFaults changed " << TBugCounters::Names[static_cast<size_t>(i)];
    }

    data->Total.AllowedTeacherAllFreePeriod = empty.AllowedTeacherAllFreePeriod;
    data->EmptyTables(true, false);
    for (TTouple* t : data->ToupleList) ASSERT_FALSE(t->Scheduled());
    EXPECT_TRUE(TotalsMatchRecount(*data)) << "after EmptyTables";
    for (int i = 0; i < BugCounterCount; ++i)
        EXPECT_EQ(data->Total[i], empty[i]) << "EmptyTables left " << TBugCounters::Names[static_cast<size_t>(i)];
}

INSTANTIATE_TEST_SUITE_P(
    Schools, FaultTotalsTest,
    ::testing::Values(TRandomRun{"random1", [] { return TRandomSchool(1).Make(); }, 2000, true},
                      TRandomRun{"random2", [] { return TRandomSchool(2).Make(); }, 2000, true},
                      TRandomRun{"random3", [] { return TRandomSchool(3).Make(); }, 2000, true},
                      TRandomRun{"random4", [] { return TRandomSchool(4).Make(); }, 2000, true},
                      TRandomRun{"random5", [] { return TRandomSchool(5).Make(); }, 2000, true},
                      TRandomRun{"random6", [] { return TRandomSchool(6).Make(); }, 2000, true},
                      TRandomRun{"sampleS", [] { return SampleSchool(TSchoolSize::S); }, 1500, false},
                      TRandomRun{"sampleM", [] { return SampleSchool(TSchoolSize::M); }, 1000, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---------------------------------------------------------------------------
// Small timetables whose counts are known by hand.

namespace {

struct TCounterCase {
    const char* name;
    std::function<void(TSchoolBuilder&)> build; // builds, sets the baseline and places
    std::vector<std::pair<TBugIndex, int>> expected;
};

// One class and one teacher, both wanting 4..6 lessons a day; n lessons on day 1.
std::function<void(TSchoolBuilder&)> LessonsOnDayOne(int n)
{
    return [n](TSchoolBuilder& b) {
        TClas* c = b.Class("7a");
        TTeacher* t = b.Teacher("AN");
        c->SimpleMinLessons = t->SimpleMinLessons = 4;
        c->SimpleMaxLessons = t->SimpleMaxLessons = 6;
        std::vector<TTouple*> lessons;
        for (int i = 0; i < n; ++i) lessons.push_back(b.Binding(1, c, t));
        b.Reset();
        for (int i = 0; i < n; ++i) ASSERT_TRUE(b.Place(lessons[static_cast<size_t>(i)], 1, i + 1));
    };
}

// A teacher attractor at (1, 1) and `lessons` lessons of two classes there.
std::function<void(TSchoolBuilder&)> TeacherAttractor(int value, int lessons)
{
    return [value, lessons](TSchoolBuilder& b) {
        TTeacher* t = b.Teacher("AN");
        t->SetBlock(1, 1, value);
        TTouple* x = b.Binding(1, b.Class("7a"), t);
        TTouple* y = b.Binding(1, b.Class("7b"), t);
        b.Reset();
        if (lessons > 0) {
            ASSERT_TRUE(b.Place(x, 1, 1));
        }
        if (lessons > 1) {
            ASSERT_TRUE(b.Place(y, 1, 1));
        }
    };
}

// Single lessons of one subject under a day-spread rule, on the given days.
std::function<void(TSchoolBuilder&)> DaySpread(bool following, std::vector<int> days)
{
    return [following, days](TSchoolBuilder& b) {
        TClas* c = b.Class("7a");
        TSubject* s = b.Subject("KR");
        TRule* rule = following ? b->srFollowingDays : b->srNotFollowingDays;
        std::vector<TTouple*> lessons;
        for (size_t i = 0; i < days.size(); ++i) lessons.push_back(b.Binding(1, c, nullptr, nullptr, s, rule));
        b.Reset();
        std::vector<int> used(8, 0);
        for (size_t i = 0; i < days.size(); ++i)
            ASSERT_TRUE(b.Place(lessons[i], days[i], ++used[static_cast<size_t>(days[i])]));
    };
}

// A room group of two rooms (capacities 1 and `second`, the first blocked at
// (1, 1) when asked) and `lessons` lessons in the group at (1, 1).
std::function<void(TSchoolBuilder&)> RoomGroupLoad(int second, bool firstBlocked, int lessons)
{
    return [=](TSchoolBuilder& b) {
        TRoom* r1 = b.Room("R1", 1, firstBlocked ? 2 : 1);
        TRoom* r2 = b.Room("R2", 1, second);
        TRoom* group = b.RoomGroup("HAL", {r1, r2});
        if (firstBlocked) r1->SetBlock(1, 1, -2);
        std::vector<TTouple*> l;
        for (int i = 0; i < lessons; ++i) l.push_back(b.Binding(1, nullptr, nullptr, group));
        b.Reset();
        for (TTouple* x : l) ASSERT_TRUE(b.Place(x, 1, 1));
    };
}

class CounterCaseTest : public ::testing::TestWithParam<TCounterCase> {};

TEST_P(CounterCaseTest, RunningTotalAndRecountMatchTheHandCount)
{
    TSchoolBuilder b;
    GetParam().build(b);
    const TBugCounters recount = RecountFaults(b.Data());
    for (const auto& [counter, value] : GetParam().expected) {
        const char* name = TBugCounters::Names[static_cast<size_t>(counter)];
        EXPECT_EQ(b->Total[counter], value) << name << ", running total";
        EXPECT_EQ(recount[counter], value) << name << ", recount";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterCaseTest,
    ::testing::Values(
        // Lessons per day with minimum 4 and maximum 6: the tent below, the excess above.
        TCounterCase{"day0", LessonsOnDayOne(0), {{biClasLessonsPerDay, 0}, {biTeacherLessonsPerDay, 0}}},
        TCounterCase{"day1", LessonsOnDayOne(1), {{biClasLessonsPerDay, 1}, {biTeacherLessonsPerDay, 1}}},
        TCounterCase{"day2", LessonsOnDayOne(2), {{biClasLessonsPerDay, 2}, {biTeacherLessonsPerDay, 2}}},
        TCounterCase{"day3", LessonsOnDayOne(3), {{biClasLessonsPerDay, 1}, {biTeacherLessonsPerDay, 1}}},
        TCounterCase{"day4", LessonsOnDayOne(4), {{biClasLessonsPerDay, 0}, {biTeacherLessonsPerDay, 0}}},
        TCounterCase{"day8", LessonsOnDayOne(8), {{biClasLessonsPerDay, 2}, {biTeacherLessonsPerDay, 2}}},
        // A teacher attractor is met once, however many lessons lie there.
        TCounterCase{"redAttractorEmpty", TeacherAttractor(2, 0), {{biTeacherRedAttractor, 1}}},
        TCounterCase{"redAttractorOne", TeacherAttractor(2, 1), {{biTeacherRedAttractor, 0}, {biTeacherOccupance, 0}}},
        TCounterCase{"redAttractorTwo", TeacherAttractor(2, 2), {{biTeacherRedAttractor, 0}, {biTeacherOccupance, 1}}},
        TCounterCase{"blueAttractorTwo", TeacherAttractor(1, 2), {{biTeacherBlueAttractor, 0}}},
        // MaxFreePeriods 3 and 5 gaps (3 on day 1, 1 each on days 2 and 3); ceil(3/5) = 1 a day.
        TCounterCase{"teacherGaps",
                     [](TSchoolBuilder& b) {
                         TTeacher* t = b.Teacher("AN");
                         t->MaxFreePeriods = 3;
                         const std::pair<int, int> cells[] = {{1, 1}, {1, 5}, {2, 1}, {2, 3}, {3, 1}, {3, 3}};
                         std::vector<TTouple*> l;
                         for (size_t i = 0; i < std::size(cells); ++i) l.push_back(b.Binding(1, nullptr, t));
                         b.Reset();
                         for (size_t i = 0; i < l.size(); ++i)
                             ASSERT_TRUE(b.Place(l[i], cells[i].first, cells[i].second));
                     },
                     {{biTeacherFreePeriod, 2}, {biTeacherAllFreePeriod, 3}, {biTeacherFreePeriodDistribution, 2}}},
        // Day-spread rules.
        TCounterCase{"followingIsolatedDay", DaySpread(true, {1, 2, 4}), {{biClasStandardRule, 1}}},
        TCounterCase{"followingJoined", DaySpread(true, {1, 2, 4, 5}), {{biClasStandardRule, 0}}},
        TCounterCase{"notFollowing", DaySpread(false, {1, 2}), {{biClasStandardRule, 1}}},
        TCounterCase{"notFollowingTwiceADay", DaySpread(false, {1, 2, 2}), {{biClasStandardRule, 3}}},
        // Room groups pool their members' capacity; a blocked member takes all of its own out.
        TCounterCase{"roomGroupFull", RoomGroupLoad(1, false, 2), {{biRoomOccupance, 0}}},
        TCounterCase{"roomGroupOver", RoomGroupLoad(1, false, 3), {{biRoomOccupance, 1}}},
        TCounterCase{"roomGroupBlockedMember", RoomGroupLoad(1, true, 2), {{biRoomOccupance, 1}}},
        // The empty timetable: every must-be-present class day counts (5 + 2 + 0 days).
        TCounterCase{"emptyPresence",
                     [](TSchoolBuilder& b) {
                         TTeacher* t = b.Teacher("AN");
                         b.Class("7a")->SimpleMustBePresent = true;
                         TClas* adv = b.Class("7b");
                         adv->AdvParm = true;
                         for (int d = 1; d <= 5; ++d) adv->SetMustBePresent(d, d == 1 || d == 3);
                         adv->MainTeacher = t;
                         b.Class("7c")->SimpleMustBePresent = false;
                         b.Reset();
                     },
                     {{biClasPresentEveryDay, 7}, {biClasPresentEveryDay_MT, 2}}},
        // A main teacher counts for the members of a group, and on a lesson
        // whose teacher is counted by another lesson of the binding.
        TCounterCase{"mainTeacherThroughGroup",
                     [](TSchoolBuilder& b) {
                         TTeacher* t = b.Teacher("AN");
                         TClas* a = b.Class("7a");
                         TClas* c = b.Class("7b");
                         a->MainTeacher = c->MainTeacher = t;
                         a->SimpleMustBePresent = c->SimpleMustBePresent = true;
                         TTouple* group = b.Binding(1, b.Group("7AB", {a, c}), t);
                         TTouple* pair = b.Join({{b.Binding(1, b.Class("7x"), t), 0}, {b.Binding(1, c, t), 0}});
                         b.Reset();
                         ASSERT_TRUE(b.Place(group, 1, 1));
                         ASSERT_TRUE(b.Place(pair, 2, 1));
                     },
                     {{biClasPresentEveryDay_MT, 4 + 3}}},
        // A lesson's subject counts for its class even where another lesson
        // of the binding (here the group's) carries the class's hour.
        TCounterCase{"subjectThroughGroup",
                     [](TSchoolBuilder& b) {
                         TClas* a = b.Class("7a");
                         TSubject* s1 = b.Subject("EN", true, true);
                         TSubject* s2 = b.Subject("TY", true);
                         TTouple* x =
                             b.Join({{b.Binding(1, b.Group("7AB", {a, b.Class("7b")}), nullptr, nullptr, s1), 0},
                                     {b.Binding(1, a, nullptr, nullptr, s2), 0}});
                         TTouple* y = b.Binding(1, a, nullptr, nullptr, s1);
                         TTouple* z = b.Binding(1, a, nullptr, nullptr, s2);
                         b.Reset();
                         ASSERT_TRUE(b.Place(x, 1, 1));
                         ASSERT_TRUE(b.Place(y, 1, 2));
                         ASSERT_TRUE(b.Place(z, 1, 3));
                     },
                     {{biClasSubjectOccupanceHighPriority, 1}, {biClasSubjectOccupanceLowPriority, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lesson on a frozen cell of any of its resources makes the step unacceptable.
class FrozenCellTest : public ::testing::TestWithParam<TRessourceType> {};

TEST_P(FrozenCellTest, StepOnFrozenCellIsNotKept)
{
    TSchoolBuilder b;
    TClas* c = b.Class("7a");
    TTeacher* t = b.Teacher("AN");
    TRoom* r = b.Room("LOK");
    TTouple* x = b.Binding(1, c, t, r);
    const TRessourceType kind = GetParam();
    TGreloObject* frozen = kind == rtClas      ? static_cast<TGreloObject*>(c)
                           : kind == rtTeacher ? static_cast<TGreloObject*>(t)
                                               : r;
    frozen->SetLock(1, 1, true);
    b.Reset();

    b->ResetDeltaVars();
    ASSERT_EQ(b->SetModule(x, 1, 2), 0);
    EXPECT_TRUE(b->KeepValuesOk()) << "next to the frozen cell";
    b->RemoveModule(x);
    ASSERT_EQ(b->SetModule(x, 1, 1), 0);
    EXPECT_FALSE(b->KeepValuesOk()) << "on the frozen cell";
    b->UpdateTotals();

    b->ResetDeltaVars();
    b->RemoveModule(x);
    EXPECT_TRUE(b->KeepValuesOk()) << "taking a lesson off a frozen cell";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrozenCellTest, ::testing::Values(rtClas, rtTeacher, rtRoom));

} // namespace

// ---------------------------------------------------------------------------
// Deleting resources from a planned school.

namespace {

// A random school, filled and then changed by random steps.
std::unique_ptr<TKoData> PlannedRandomSchool(uint64_t seed)
{
    auto data = TRandomSchool(seed).Make();
    data->FillTables();
    TRandomSteps steps(*data, seed + 50);
    for (int i = 0; i < 300; ++i) steps.Step();
    return data;
}

// Takes a resource out of use as a planner does before deleting it: the
// bindings that use it leave the timetable (each an accepted step) and are
// deleted; it leaves its teaching group or room group, its members leave it,
// and it stops being a main teacher. Such changes of the school are followed
// by counting again and rebuilding the bindings.
void TakeOutOfUse(TKoData& d, TGreloObject* r)
{
    std::vector<TTouple*> bindings;
    for (TTouple* t : d.ToupleList)
        if (t->Teacher() == r || t->Clas() == r || t->Room() == r || t->Subject() == r || t->Rule() == r)
            if (std::find(bindings.begin(), bindings.end(), t->StartTouple()) == bindings.end())
                bindings.push_back(t->StartTouple());
    for (TTouple* s : bindings) {
        d.ResetDeltaVars();
        s->SetUnmovable(false);
        d.RemoveModule(s);
        d.UpdateTotals();
    }
    for (TTouple* s : bindings) ASSERT_TRUE(d.DeleteBinding(s, true));

    bool changed = false;
    for (TClas* c : d.ClasList) {
        auto& members = c->fHoldMedlemmer;
        const auto kept = std::remove(members.begin(), members.end(), r);
        changed = changed || kept != members.end();
        members.erase(kept, members.end());
        if (c->MainTeacher == r) {
            c->MainTeacher = nullptr;
            changed = true;
        }
    }
    if (r->Kind() == rtRoom) {
        auto* room = static_cast<TRoom*>(r);
        for (TRoom* m : d.RoomList)
            if (m->GetGroup() == room) {
                m->SetGroup(nullptr);
                changed = true;
            }
        if (room->GetGroup()) {
            room->SetGroup(nullptr);
            changed = true;
        }
    }
    if (!changed) return;
    d.ResetFaults();
    RebuildAllBindings(d);
}

bool HasAttractor(const TGreloObject* r)
{
    const TIntMatrix* cells = r->Kind() == rtClas      ? &static_cast<const TClas*>(r)->fBlocking
                              : r->Kind() == rtTeacher ? &static_cast<const TTeacher*>(r)->fBlocking
                              : r->Kind() == rtRoom    ? &static_cast<const TRoom*>(r)->fBlocking
                                                       : nullptr;
    return cells && std::any_of(cells->Data().begin(), cells->Data().end(), [](int v) { return v > 0; });
}

class DeleteRessourceTest : public ::testing::TestWithParam<TRessourceType> {};

// Every resource of the kind, deleted from its own copy of a planned school:
// the totals are still those of a recount.
TEST_P(DeleteRessourceTest, TotalsStayThoseOfARecount)
{
    const TRessourceType kind = GetParam();
    const auto planned = PlannedRandomSchool(3);
    const int first = kind == rtRule ? 6 : 1;
    const int count = planned->GetListFromRessource(kind)->Count();
    ASSERT_GT(count, first);
    int withAttractors = 0;
    for (int i = first; i < count; ++i) {
        TKoData d;
        d.Assign(*planned);
        TScriptedInteraction ui;
        d.SetInteraction(&ui);
        TGreloObject* r = d.GetListFromRessource(kind)->Item(i);
        const std::string name = r->ResName.toStdString();
        TakeOutOfUse(d, r);
        ASSERT_TRUE(TotalsMatchRecount(d)) << name << " out of use";
        withAttractors += HasAttractor(r);
        ASSERT_TRUE(d.CanDelete(r)) << name;
        EXPECT_TRUE(ui.Said.empty()) << name;
        EXPECT_EQ(d.GetListFromRessource(kind)->Count(), count - 1);
        EXPECT_TRUE(TotalsMatchRecount(d)) << "after deleting " << name;
    }
    if (kind == rtClas || kind == rtTeacher || kind == rtRoom) EXPECT_GT(withAttractors, 0) << "nothing to show";
}

std::string KindName(const ::testing::TestParamInfo<TRessourceType>& info)
{
    static const char* const names[] = {"teacher", "class", "room", "subject", "rule"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteRessourceTest, ::testing::Values(rtClas, rtTeacher, rtRoom, rtSubject, rtRule),
                         KindName);

// ---------------------------------------------------------------------------
// The blocking editor's write-through on a planned school.

// Where every lesson stands and how it is locked.
struct TLessonState {
    int Day, Hour, PrevDay, PrevHour;
    bool Unmovable, AutoLock;
    bool operator==(const TLessonState&) const = default;
};
std::vector<TLessonState> LessonStates(const TKoData& d)
{
    std::vector<TLessonState> out;
    for (const TTouple* t : d.ToupleList)
        out.push_back({t->Day(), t->Hour(), t->fPrevDay, t->fPrevHour, t->fUnmovable, t->fAutoLock});
    return out;
}

class BlockingChangeTest : public ::testing::TestWithParam<TRessourceType> {};

// Random cells of random resources of the kind get random values on every
// layer, under placed lessons and beside them: after each change the totals
// are those of a recount, and no lesson has moved or lost its lock.
TEST_P(BlockingChangeTest, TotalsStayThoseOfARecount)
{
    const TRessourceType kind = GetParam();
    auto d = PlannedRandomSchool(4);
    const std::vector<TLessonState> placed = LessonStates(*d);
    const TRessourceList& list = *d->GetListFromRessource(kind);
    const int first = kind == rtRule ? 6 : 1;
    std::mt19937_64 random(kind * 7 + 1);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int underLessons = 0;
    for (int i = 0; i < 600; ++i) {
        TGreloObject* r = list[rand(first, list.Count() - 1)];
        const int day = rand(1, d->Greloperiod()), hour = rand(1, d->Grelotimer());
        const int level = rand(blBlocking, blAllowGo);
        const int value = level == blBlocking ? rand(bvMustNot, bvMust)
                          : rand(0, 1)        ? bvNeutral
                          : level == blAllowMeet ? mvAllowMeet
                                                 : mvAllowGo;
        for (const TTouple* t : d->ToupleList) underLessons += t->Day() == day && t->Hour() == hour;
        d->ResChBlockingChanged(r, day, hour, level, value);
        if (level == blBlocking) {
            const int now = kind == rtClas      ? static_cast<TClas*>(r)->GetBlock(day, hour)
                            : kind == rtTeacher ? static_cast<TTeacher*>(r)->GetBlock(day, hour)
                            : kind == rtRoom    ? static_cast<TRoom*>(r)->GetBlock(day, hour)
                                                : static_cast<TRule*>(r)->GetBlock(day, hour);
            ASSERT_EQ(now, value - 3);
        }
        ASSERT_TRUE(TotalsMatchRecount(*d)) << "change " << i << ": " << r->ResName.toStdString() << " " << day
                                            << "/" << hour << " level " << level << " value " << value;
    }
    EXPECT_GT(underLessons, 100) << "the changes should often lie under placed lessons";
    EXPECT_TRUE(LessonStates(*d) == placed) << "a lesson moved or lost its lock";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlockingChangeTest, ::testing::Values(rtClas, rtTeacher, rtRoom, rtRule), KindName);

// Hand-counted: a red blocking under a class's lesson, a room member's
// blocking under its group's lessons, and an allowed start hour of a placed day.
TEST(BlockingChangeTest, CellsUnderPlacedLessons)
{
    TSchoolBuilder b(5, 8);
    TClas* c = b.Class("7a");
    TTeacher* t = b.Teacher("AN");
    TRoom* m1 = b.Room("M1");
    TRoom* m2 = b.Room("M2");
    TRoom* g = b.RoomGroup("G", {m1, m2});
    TTouple* x = b.Binding(2, c, t, g);
    b.Reset();
    ASSERT_TRUE(b.Place(x, 2, 3));
    TKoData& d = b.Data();

    d.ResChBlockingChanged(c, 2, 3, blBlocking, bvMustNot);
    EXPECT_EQ(d.Total.ClasRedBlocking, 1);
    d.ResChBlockingChanged(t, 2, 4, blBlocking, bvShouldNot);
    EXPECT_EQ(d.Total.TeacherBlueBlocking, 1);
    d.ResChBlockingChanged(m1, 2, 3, blBlocking, bvMustNot);
    d.ResChBlockingChanged(m2, 2, 3, blBlocking, bvMustNot);
    EXPECT_EQ(d.Total.RoomOccupance, 1) << "both members blocked: the group's lesson has no room left";
    d.ResChBlockingChanged(m2, 2, 3, blBlocking, bvShould);
    EXPECT_EQ(d.Total.RoomOccupance, 0);
    EXPECT_EQ(d.Total.RoomRedAttractor, 0) << "the member's wish is met by the group's lesson";
    c->AdvParm = true;
    d.ResetFaults();
    d.ResChBlockingChanged(c, 2, 3, blAllowMeet, bvNeutral);
    d.ResChBlockingChanged(c, 2, 1, blAllowMeet, bvNeutral);
    EXPECT_EQ(d.Total.ClasStart, 1) << "the day starts at an hour one away from the allowed ones";
    EXPECT_TRUE(TotalsMatchRecount(d));
    EXPECT_EQ(x->Day(), 2);
    EXPECT_EQ(x->Hour(), 3);
}

} // namespace

// ---------------------------------------------------------------------------
// What the views and the logic report ask of single classes and teachers.

namespace {

class CellQueriesTest : public ::testing::TestWithParam<uint64_t> {};

// The illegal building changes found hour by hour, and the teachers' badly
// sized gap runs found day by day, add up to the totals of their counters.
TEST_P(CellQueriesTest, AddUpToTheTotals)
{
    auto data = TRandomSchool(GetParam()).Make();
    data->FillTables();
    TRandomSteps steps(*data, GetParam() + 7);
    const int D = data->Greloperiod(), H = data->Grelotimer();
    int seenClas = 0, seenTeacher = 0, seenRuns = 0;
    for (int i = 0; i <= 400; ++i) {
        if (i > 0) steps.Step();
        if (i % 20 != 0) continue;
        ASSERT_TRUE(TotalsMatchRecount(*data)) << "step " << i;
        int clas = 0, teacher = 0, runs = 0;
        for (int d = 1; d <= D; ++d) {
            for (int k = 1; k < data->ClasList.Count(); ++k)
                for (int h = 1; h <= H; ++h) clas += data->ClasList[k]->IsIllegalChange(*data, d, h);
            for (int k = 1; k < data->TeacherList.Count(); ++k) {
                const TTeacher* t = data->TeacherList[k];
                for (int h = 1; h <= H; ++h) teacher += t->IsIllegalChange(*data, d, h);
                runs += t->SubOptimalFreePeriodsThisDay(d);
            }
        }
        EXPECT_EQ(clas, data->Total.ClasLocationChangeIllegal) << "step " << i;
        EXPECT_EQ(teacher, data->Total.TeacherLocationChangeIllegal) << "step " << i;
        EXPECT_EQ(runs, data->Total.TeacherGroupFreePeriod) << "step " << i;
        seenClas = std::max(seenClas, clas);
        seenTeacher = std::max(seenTeacher, teacher);
        seenRuns = std::max(seenRuns, runs);
    }
    EXPECT_GT(seenClas, 0);
    EXPECT_GT(seenTeacher, 0);
    EXPECT_GT(seenRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(Schools, CellQueriesTest, ::testing::Values(1, 2, 3));

} // namespace
