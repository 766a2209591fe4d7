// Random schools built so that every fault counter can move, the sample
// schools with working-span limits and frozen cells, and random steps of the
// kinds the views and the planner take: the recount tests' material, shared
// with the tests of everything that reads the fault counters.
#pragma once

#include "school_builder_fixture.h"

#include "samples/school_generator.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace random_school {

// Converts the lesson's Qt text to a std::string so the step reports below can be joined with
// plain string concatenation.
inline std::string Describe(const TTouple* t) { return t->ToString().toStdString(); }

// Clock hours of a day from lesson hour first to last: 45-minute lessons and a
// half-hour break after the third.
inline double LessonClock(int first, int last) { return 0.75 * (last - first + 1) + (first <= 3 && last >= 4 ? 0.5 : 0.0); }

// ---------------------------------------------------------------------------
// A random school built so that every counter can move.

class TRandomSchool {
public:
    // hours > 0 fixes the lessons per day (days longer than 64 hours take
    // the day evaluation's long-day path).
    explicit TRandomSchool(uint64_t seed, int hours = 0) : fRandom(seed), fHours(hours) {}

    // Builds the school in one pass: day and hour counts and location-change hours, then teachers,
    // rooms, subjects and rules, then classes and groups, then lessons and joins. Reset, the
    // free-period allowance and UpdateTotals come last, so Total describes the finished school.
    // fTeachers, fRooms and fUserRules are appended to and never cleared.
    std::unique_ptr<TKoData> Make()
    {
        // drawn is taken from the generator even when fHours overrides it, so the number of calls
        // on fRandom up to this point is the same with or without a fixed hour count.
        const int D = Rand(4, 5), drawn = Rand(6, 8), H = fHours > 0 ? fHours : drawn;
        TSchoolBuilder b(D, H);
        TKoData& data = b.Data();
        data.UseMultiLocations = true;
        // Hour 2 always allows a location change and hour 3 never does, so both outcomes are
        // always present. Because of short-circuiting, Chance is called only for the other hours.
        for (int h = 1; h <= H; ++h) data.SetAllowedLocationChange(h, h == 2 || (h != 3 && Chance(0.3)));
        // Installs LessonClock as the day's span function. For example, hours 2 to 5 give 0.75*4 +
        // 0.5 = 3.5 clock hours, because the break after hour 3 falls inside the span.
        data.TimeSpanOfHours = LessonClock;

        // Seven teachers, T0 to T6. Every later teacher pick uses Rand(0, 6), which depends on
        // this count.
        for (int i = 0; i < 7; ++i) fTeachers.push_back(Teacher(b, i, D, H));
        // MakeRooms reads the day and hour counts back from the builder, so it must run after the
        // builder exists, as it does here.
        MakeRooms(b);
        // Repetition with high and low priority, two subject groups, and one subject left to chance.
        fSubjects = {b.Subject("S0", true, true, 1),  b.Subject("S1", true, false, 1),
                     b.Subject("S2", true, false, 2), b.Subject("S3", false, false, 2),
                     b.Subject("S4", true, true, 0),  b.Subject("S5", Chance(0.5), Chance(0.5), Rand(0, 2))};
        // Two user rules, U0 and U1, each with a block on about a quarter of the cells and a rare
        // lock.
        for (int i = 0; i < 2; ++i) {
            TRule* r = b.Rule(QStringLiteral("U%1").arg(i));
            Scatter(r, D, H, 0.25);
            fUserRules.push_back(r);
        }
        // Rule() indexes this vector with 0..4, and the day-spread loop uses only indices 3 and 4,
        // which are srNotFollowingDays and srFollowingDays.
        fStandardRules = {data.srFirst, data.srLast, data.srRim, data.srNotFollowingDays, data.srFollowingDays};

        std::vector<TClas*> plain;
        for (char c : std::string("abcde")) plain.push_back(b.Class(QString(QLatin1Char(c))));
        // G1 and G2 share plain class b, and G3 reaches a and b through G1, so group lessons
        // overlap with member lessons in several ways.
        TClas* g1 = b.Group(QStringLiteral("G1"), {plain[0], plain[1]});
        TClas* g2 = b.Group(QStringLiteral("G2"), {plain[1], plain[2]});
        TClas* g3 = b.Group(QStringLiteral("G3"), {g1, plain[3]}); // a group whose member is a group
        // Skips ClasList entry 0 and configures every later entry the same way, the groups G1 to
        // G3 included.
        for (int i = 1; i < data.ClasList.Count(); ++i) Configure(data.ClasList[i], D, H);
        plain[0]->AdvParm = false; // a class that wants its main teacher every day
        plain[0]->SimpleMustBePresent = true;
        plain[0]->MainTeacher = fTeachers[1];

        // Every plain class gets nine random bindings: six of size 1, two of size 2 and one of
        // size 3.
        for (TClas* c : plain) {
            for (int i = 0; i < 6; ++i) Primary(b, 1, c);
            for (int i = 0; i < 2; ++i) Primary(b, 2, c);
            Primary(b, 3, c);
            // Day-spread rules need several lessons of one subject.
            TSubject* s = fSubjects[static_cast<size_t>(Rand(0, 5))];
            // i % 2 alternates the rule: i = 0, 1 and 2 give indices 3, 4 and 3, which are
            // not-following-days, following-days and not-following-days again.
            for (int i = 0; i < 3; ++i)
                b.Binding(1, c, Teacher(), Room(), s, fStandardRules[static_cast<size_t>(3 + i % 2)]);
        }
        // The comma operator makes each pass create one G1 lesson and one G2 lesson, two of each
        // in all.
        for (int i = 0; i < 2; ++i) Primary(b, 1, g1), Primary(b, 1, g2);
        Primary(b, 2, g1);
        Primary(b, 1, g3);
        Primary(b, 2, g3);

        // The second plain class is named bb because b already names the builder.
        TClas *a = plain[0], *bb = plain[1], *c = plain[2], *d = plain[3], *e = plain[4];
        b.Join({{Primary(b, 1, g1), 0}, {Primary(b, 1, c), 0}});  // two classes in parallel
        b.Join({{Primary(b, 2, g1), 0}, {Primary(b, 2, a), 0}});  // a member beside its group
        b.Join({{Primary(b, 2, bb), 0}, {Primary(b, 1, bb), 1}}); // extra teacher and room at offset 1
        b.Join({{Primary(b, 2, g2), 0}, {Primary(b, 2, c), 0}, {Primary(b, 1, c), 0}}); // resource chain at offset 0
        b.Join({{Primary(b, 3, d), 0}, {Primary(b, 1, nullptr), 2}});                   // a lesson without class inside
        {
            // The teacher, room and subject are drawn once and shared by both joined bindings, so
            // G3 and e claim the same resources at the same time.
            TTeacher* t = fTeachers[static_cast<size_t>(Rand(0, 6))];
            TRoom* r = fRooms[static_cast<size_t>(Rand(0, static_cast<int>(fRooms.size()) - 1))];
            TSubject* s = fSubjects[static_cast<size_t>(Rand(0, 5))];
            b.Join({{b.Binding(1, g3, t, r, s), 0}, {b.Binding(1, e, t, r, s), 0}}); // one teacher, one room, twice
        }
        {
            // One subject is shared by all four bindings, so the following-days,
            // not-following-days and rim rules meet lessons of the same subject in G1, a, b and
            // G2.
            TSubject* s = fSubjects[static_cast<size_t>(Rand(0, 5))];
            b.Join({{b.Binding(1, g1, Teacher(), Room(), s, data.srFollowingDays), 0},
                    {b.Binding(1, a, Teacher(), Room(), s, data.srFollowingDays), 0}});
            b.Join({{b.Binding(2, bb, Teacher(), Room(), s, data.srNotFollowingDays), 0},
                    {b.Binding(2, g2, Teacher(), Room(), s, data.srRim), 0}});
        }
        // Bindings with no class, alone and joined in pairs.
        Primary(b, 1, nullptr);
        Primary(b, 2, nullptr);
        b.Join({{Primary(b, 1, nullptr), 0}, {Primary(b, 1, nullptr), 0}});

        // Reset runs only after every resource and binding exists. The allowance and UpdateTotals
        // that follow are what give Total its starting values.
        b.Reset();
        // Sums each teacher's MaxFreePeriods into the school-wide teacher free-period allowance.
        int allowance = 0;
        for (TTeacher* t : fTeachers) allowance += t->MaxFreePeriods;
        data.Total.AllowedTeacherAllFreePeriod = allowance;
        data.UpdateTotals();
        return b.Take();
    }

private:
    // Inclusive at both ends, so Rand(0, 6) returns 0 to 6.
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }
    // True with probability p. Since the real draw lies in [0, 1), p = 0 is never true and p = 1
    // is always true.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(fRandom) < p; }
    // Never returns 0, so a scattered block always sets a nonzero value.
    int BlockValue()
    {
        static const int values[] = {-2, -1, 1, 2};
        return values[Rand(0, 3)];
    }
    // Works for any resource that has SetBlock and SetLock. Each cell, with days and hours counted
    // from 1, gets a block with chance p and, independently, a lock with chance 0.02, so one cell
    // can get both.
    template <class R>
    void Scatter(R* r, int D, int H, double p)
    {
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                if (Chance(p)) r->SetBlock(d, h, BlockValue());
                if (Chance(0.02)) r->SetLock(d, h, true);
            }
    }

    // With chance 0.3 a teacher gets advanced per-day settings (presence, minimum 0..3, maximum
    // 2..H). Otherwise the teacher gets one simple setting for all days (minimum 0..3, maximum
    // 3..H).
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
        // When set, the optimal-free-period bounds keep min <= max because max is drawn from
        // Rand(min, 3). For example, min 2 gives max 2 or 3.
        if (Chance(0.4)) {
            t->OptimalFreePeriodsMinLessons = Rand(1, 2);
            t->OptimalFreePeriodsMaxLessons = Rand(t->OptimalFreePeriodsMinLessons, 3);
        }
        // Only T0 gets Capacity 2.
        t->Capacity = i == 0 ? 2 : 1;
        // T0 and T1 always get a span limit; the others get one with chance 0.3. 0.5*Rand(8, 30)
        // gives 4.0 to 15.0 in half-hour steps.
        if (i < 2 || Chance(0.3)) t->MaxTimeSpanOfHours = 0.5 * Rand(8, 30);
        t->MaxLocationChanges = Rand(0, 2);
        Scatter(t, D, H, 0.12);
        return t;
    }

    // Five plain rooms, then nested groups (GI inside GO) and a hall group of two rooms, followed
    // by random priorities and blocks on every room after list entry 0.
    void MakeRooms(TSchoolBuilder& b)
    {
        const int D = b->Greloperiod(), H = b->Grelotimer();
        // The last Room argument is 2 only for R0 here and for M2 below.
        for (int i = 0; i < 5; ++i) fRooms.push_back(b.Room(QStringLiteral("R%1").arg(i), Rand(1, 3), i == 0 ? 2 : 1));
        TRoom* m1 = b.Room(QStringLiteral("M1"), 2);
        TRoom* m2 = b.Room(QStringLiteral("M2"), 2, 2);
        TRoom* m3 = b.Room(QStringLiteral("M3"), 3);
        TRoom* inner = b.RoomGroup(QStringLiteral("GI"), {m1, m2});
        TRoom* outer = b.RoomGroup(QStringLiteral("GO"), {inner, m3}); // a room group inside a room group
        TRoom* h1 = b.Room(QStringLiteral("H1"), 1);
        TRoom* h2 = b.Room(QStringLiteral("H2"), 1);
        TRoom* hall = b.RoomGroup(QStringLiteral("HAL"), {h1, h2});
        // fRooms ends with 11 entries: R0 to R4, then M1, M3, GI, GO, HAL and H1. M2 and H2 are
        // reached only through their groups. Indices 1 to 3 are R1 to R3.
        for (TRoom* r : {m1, m3, inner, outer, hall, h1}) fRooms.push_back(r);
        // Rooms with FGroup set are blocked on about a quarter of the cells and other rooms on
        // about 8%. Entry 0 of RoomList is skipped.
        for (int i = 1; i < b->RoomList.Count(); ++i) {
            TRoom* r = b->RoomList[i];
            r->RoomPriority_B = Chance(0.25);
            Scatter(r, D, H, r->FGroup ? 0.25 : 0.08);
        }
        // Both counter sets get blockings and attractors.
        fRooms[1]->RoomPriority_B = hall->RoomPriority_B = true;
        // R1 and HAL are forced to RoomPriority_B true and R2 to false, so the fixed blocks below
        // reach both settings. R1 hour 2 and R2 hour 3 get -2 every day, while H1 hour 1 and R3
        // hour 4 get 2.
        fRooms[2]->RoomPriority_B = false;
        for (int d = 1; d <= D; ++d) {
            fRooms[1]->SetBlock(d, 2, -2);
            fRooms[2]->SetBlock(d, 3, -2);
            h1->SetBlock(d, 1, 2);
            fRooms[3]->SetBlock(d, 4, 2);
        }
    }

    // Advanced mode (chance 0.4) marks each start and finish hour with chance 0.3 and sets per-day
    // presence and lesson bounds. Simple mode sets a latest start of 1..3 and an earliest finish
    // of 2..min(6, H).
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
        // The class has no main teacher with chance 0.2.
        c->MainTeacher = Chance(0.8) ? fTeachers[static_cast<size_t>(Rand(0, 6))] : nullptr;
        Scatter(c, D, H, 0.1);
    }

    // These overloads take no builder and pick from the lists already built. They return null with
    // chance 0.1, 0.15 and 0.1, so lessons without a teacher, room or subject occur.
    TTeacher* Teacher() { return Chance(0.1) ? nullptr : fTeachers[static_cast<size_t>(Rand(0, 6))]; }
    TRoom* Room()
    {
        return Chance(0.15) ? nullptr : fRooms[static_cast<size_t>(Rand(0, static_cast<int>(fRooms.size()) - 1))];
    }
    TSubject* Subject() { return Chance(0.1) ? nullptr : fSubjects[static_cast<size_t>(Rand(0, 5))]; }
    // x runs from 0 to 99: 0 to 9 pick a user rule (10%), 10 to 29 pick a built-in rule (20%), and
    // the rest return no rule (70%).
    TRule* Rule()
    {
        const int x = Rand(0, 99);
        if (x < 10) return fUserRules[static_cast<size_t>(Rand(0, 1))];
        if (x < 30) return fStandardRules[static_cast<size_t>(Rand(0, 4))];
        return nullptr;
    }
    // A binding whose teacher, room, subject and rule are each drawn at random and may each be
    // null.
    TTouple* Primary(TSchoolBuilder& b, int size, TClas* c)
    {
        return b.Binding(size, c, Teacher(), Room(), Subject(), Rule());
    }

    // Every random choice made in this class comes from this one generator, so the same seed and
    // hours repeat the same draws.
    std::mt19937_64 fRandom;
    int fHours = 0;
    std::vector<TTeacher*> fTeachers;
    std::vector<TRoom*> fRooms;
    std::vector<TSubject*> fSubjects;
    std::vector<TRule*> fUserRules, fStandardRules;
};

// A sample school with working-span limits and frozen cells added.
inline std::unique_ptr<TKoData> SampleSchool(TSchoolSize size)
{
    // Every third teacher index gets a span limit of 14 + i % 5. For example, teacher 3 gets 17
    // and teacher 6 gets 15.
    auto data = MakeSchool(size, 7);
    data->TimeSpanOfHours = LessonClock;
    for (int i = 1; i < data->TeacherList.Count(); ++i)
        if (i % 3 == 0) data->TeacherList[i]->MaxTimeSpanOfHours = 14 + i % 5;
    // Freezes one cell each of a class, a teacher and a room. This needs at least two classes,
    // three teachers and two rooms in the sample.
    data->ClasList[1]->SetLock(2, 3, true);
    data->TeacherList[2]->SetLock(1, 1, true);
    data->RoomList[1]->SetLock(3, 2, true);
    return data;
}

// ---------------------------------------------------------------------------
// Random steps of the kinds the views and the planner take.

class TRandomSteps {
public:
    // Collects only start lessons, once, so every step acts on whole bindings. Lessons created
    // after construction are never picked.
    TRandomSteps(TKoData& data, uint64_t seed) : fData(data), fRandom(seed)
    {
        for (TTouple* t : data.ToupleList)
            if (t->IsStart()) fBindings.push_back(t);
    }

    // One step between ResetDeltaVars and UpdateTotals; says what it did.
    std::string Step()
    {
        // Step odds: SetModule 30%, RemoveModule 8%, placing heads 15%, removing heads 7%, and
        // MoveTouple the remaining 40%.
        const int kind = Rand(0, 99);
        fData.ResetDeltaVars();
        std::string what;
        if (kind < 30) what = SetModuleStep();
        else if (kind < 38) what = RemoveModuleStep();
        else if (kind < 53) what = PlaceHeadsStep();
        else if (kind < 60) what = RemoveHeadsStep();
        else what = MoveStep();
        fData.UpdateTotals();
        // Checks a move that was taken back in this step: if the recomputed totals differ from the
        // copy saved before the move, fRegretRestored becomes false and stays false.
        if (fRegretted && !(fData.Total == fBeforeMove)) fRegretRestored = false;
        // Cleared every step, so the check above only looks at a move taken back in the current
        // step.
        fRegretted = false;
        return what;
    }

    // A regretted move must leave the totals as they were.
    bool RegretRestored() const { return fRegretRestored; }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }

    // Tries up to 50 random bindings whose placed state matches the argument, and returns null if
    // none turns up, for example when nothing is placed yet.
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

    // For example, At(2, 5) gives " at 2/5".
    std::string At(int d, int h) { return " at " + std::to_string(d) + "/" + std::to_string(h); }

    // Picks any binding, placed or not, and removes it first if it is placed. It then tries up to
    // 10 random cells until SetModule returns 0. r starts at 1 so the loop runs at least once. If
    // every try fails, a binding that was placed ends up unplaced, and the report shows the last
    // cell and its return code.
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

    // Checks the cell with PossibleToPlaceModule, then places each head by hand at its start
    // offset instead of calling SetModule. For example, a head with offset 2 placed at hour 3 goes
    // to hour 5.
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

    // The report is built before the removals, so it shows the day and hour the binding had.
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

    // Moves a placed binding to a random cell. Half of the successful moves are kept and half are
    // taken back. A taken-back move saves the totals from before the move so that Step can compare
    // them.
    std::string MoveStep()
    {
        TTouple* s = Pick(true);
        if (!s) return "nothing to move";
        // Copied after Step's ResetDeltaVars and before the move, which is the state a restored
        // move must match.
        const TBugCounters before = fData.Total;
        const int d = Rand(1, fData.Greloperiod()), h = Rand(1, fData.Grelotimer());
        const std::string what = "MoveTouple " + Describe(s) + " from " + std::to_string(s->Day()) + "/" +
                                 std::to_string(s->Hour()) + " to " + std::to_string(d) + "/" + std::to_string(h);
        // Every other move is logged and, when taken back, undone from its log
        // as the planner does; the others are taken back by placing again.
        const bool logged = (++fMoves % 2) == 0;
        // The log brackets only the MoveTouple call, so UndoLoggedMove sees exactly that one move.
        if (logged) fData.BeginMoveLog();
        const bool moved = fData.MoveTouple(s, d, h);
        if (logged) fData.EndMoveLog();
        // A refused move leaves nothing to take back and sets no flag.
        if (!moved) return what + " refused";
        // Half of the successful moves are kept as they are.
        if (Rand(0, 1) == 0) return what;
        if (logged) fData.UndoLoggedMove();
        else fData.RegretLastMove();
        fRegretted = true;
        fBeforeMove = before;
        return what + (logged ? ", undone from the log" : ", regretted");
    }

    TKoData& fData;
    std::mt19937_64 fRandom;
    std::vector<TTouple*> fBindings;
    bool fRegretted = false;
    int fMoves = 0;
    TBugCounters fBeforeMove;
    // Starts true and is only ever set to false, so one bad restore fails the whole run.
    bool fRegretRestored = true;
};

} // namespace random_school

using random_school::LessonClock;
using random_school::SampleSchool;
using random_school::TRandomSchool;
using random_school::TRandomSteps;
