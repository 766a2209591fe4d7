// Side by side with the open-source timetabler FET on the tight sample
// schools: the time each needs to a timetable without hard faults (double
// bookings of teachers and rooms, red blockings), their ratio, and then the
// sums after each of the autopilot's four rounds. The independent recount
// must equal the running totals after every run.
//   bench_fet_compare [--quick] [--threads N] [--sizes TM,TL] [--keep DIR] [--check]
// --sizes takes any of TS, TM, TL, XL (13 hours a day, about 1,000
// bindings, as the largest real schools) and TU (an upper-secondary school:
// a two-week cycle of 10 days of 5 hours, some 250 small groups in parallel
// blocks); the default run plans TM and TL.
// --overload N makes the school infeasible: the teacher with the most
// lessons keeps N cells fewer free of red blockings than lessons (the
// construction must end in its time limit with every binding placed).
// The autopilot holds what earlier rounds reached, as -autoplan does;
// --window-keep runs it as the planner window with no keep value typed.
// Rounds 2-4 that hold mix chain moves into the planner's moves, as
// -autoplan does; --nochain leaves them out (the plain moves alone).
// Rounds 3-4 also follow a move that double-books with an ejection (the
// binding in the way moved elsewhere, both judged as one move), as -autoplan
// does; --noeject leaves it out.
// --probe tries, after each round, every single move from the round's result
// through the move log (plain, chain, and a plain move that double-books
// followed by every move of the binding in its way) and counts those that
// would lower the hard sum, and the counters that refuse the others.
// --repair-start starts grelo from every binding placed on the first free
// cells of its classes (as the first fill places them, with conflicts): the
// construction repairs that start; FET starts from nothing as always. The
// figures' names then end in "_repair".
// --gaps N makes the school's gap rules hard: no gap for any class, each
// teacher at most N gaps a week (FET: students' and teachers' max gaps per
// week at 100 %). --repetition makes each class's subjects taught only in
// single lessons (by teachers free on enough days), at most once a day, a
// rule of high priority and hard (FET:
// at least one day between the activities of a class and subject). The
// figures' names then end in "_gapsN" or "_repetition". --nogapmoves plans
// the gap rules without the moves aimed at gaps. grelo counts a red-blocked
// hour between two lessons as a gap and fet-cl does not, so the gap modes
// take away the red blockings inside a teacher's or class's day (printed);
// --inner-blockings keeps them, and then the two programs meet different
// rules.
// --runs K runs each program K times on each school (grelo with other
// seeds) and prints how many runs got to no hard fault and the medians (a
// run that did not get there counting as the longest): times to a first
// timetable vary widely from run to run, for both programs. --trace prints
// grelo's hard faults after every planner round.
// FET is given the hard rules only, and grelo counts the same faults and no
// others; --soft-others has grelo count its other faults as soft ones too,
// which it then weighs in every move. In the gap modes a team (a class of
// member classes) has no gap rule of its own: its students' days are its
// member classes', which keep the rule, and the FET file has no team as a
// students set.
// --check only tests the instruments (the hidden timetables in grelo and FET);
// --school-seed N plans another school of the same size and tightness.
// fet-cl is looked up on the PATH (Debian package "fet"); without it the FET
// side is skipped with a note.
#include "model/chain_moves.h"
#include "model/construction.h"
#include "model/counter_kinds.h"
#include "model/ejection_moves.h"
#include "model/gap_moves.h"
#include "model/planning_thread.h"
#include "persistence/autopilot.h"
#include "persistence/scheduling_levels.h"
#include "samples/fet_export.h"
#include "samples/tight_school.h"
#include "tests/model/fault_recount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <cstdio>
#include <memory>
#include <set>

namespace {
using Clock = std::chrono::steady_clock;

struct TSettings {
    bool quick = false;
    int threads = 2;
    QStringList sizes{QStringLiteral("TM"), QStringLiteral("TL")};
    QString keep; // folder that keeps the FET files
    bool fet = true;
    bool autopilot = true;
    bool holdReached = true; // false: the planner window's keep values (all 0)
    bool chainMoves = true;  // false: rounds 2-4 without chain moves
    bool ejectionMoves = true; // false: rounds 2-4 without ejection moves
    float pilotTemperature = 0; // the autopilot rounds' starting temperature (0: the planner's)
    double pilotSeconds = 0;    // seconds per autopilot round (0: 10 with --quick, else 60)
    double planSeconds = 0; // the planner's limit after the construction (0 = as FET's)
    bool check = false;
    uint64_t schoolSeed = 1; // only the instruments: the hidden timetables in grelo and in FET
    int overload = 0;        // lessons the busiest teacher has beyond the cells free of red blockings
    TConstructionOptions construction;
    bool repairStart = false; // grelo starts from the first fill (conflicts), repaired
    int gaps = -1;            // teachers' gaps a week allowed, classes none (-1: no gap rule)
    bool repetition = false;  // single-lesson subjects at most once a class day
    bool noGapMoves = false;  // the gap rules without the planner's gap moves
    bool softOthers = false;  // grelo also counts the faults FET is not given, as soft faults
    bool innerBlockings = false; // the gap rules with red blockings inside a day kept
    bool trace = false;          // the hard sum after every planner round
    int runs = 1;                // runs of each program on each school (medians printed when more than one)
    QString Mode() const
    {
        if (repairStart) return QStringLiteral("_repair");
        if (gaps >= 0) return QStringLiteral("_gaps%1").arg(gaps);
        if (repetition) return QStringLiteral("_repetition");
        return {};
    }
    TFetRules FetRules() const
    {
        TFetRules r;
        if (gaps >= 0) r.TeacherMaxGapsPerWeek = gaps, r.StudentsMaxGapsPerWeek = 0;
        r.SubjectOncePerDay = repetition;
        return r;
    }
};

// The counters hard in the mode: double bookings and red blockings, and the
// mode's rule; FET is given no other rule, so grelo counts no other fault
// (with --soft-others every other counter is soft).
void ClassifyForMode(TKoData& d, const TSettings& s)
{
    d.ClearClassification();
    for (int i = 0; i < BugCounterCount; ++i) {
        const bool rule = (s.gaps >= 0 && (i == biClasFreePeriod || i == biTeacherFreePeriod)) ||
                          (s.repetition && i == biClasSubjectOccupanceHighPriority);
        if (IsClashCounter(i) || rule) d.Classify(i, TKoData::lvHard);
        else if (!IsUnplannedCounter(i)) d.Classify(i, s.softOthers ? TKoData::lvSoft : TKoData::lvNone);
    }
    d.RecomputeClassSums();
    d.PlannerOptions.GapMoves = s.gaps >= 0 && !s.noGapMoves;
}

// grelo counts a red-blocked hour between two lessons of a day as a gap, as
// the school's rule has it; fet-cl does not count a time that is not
// available. The gap modes give both the same rule: every red blocking of a
// teacher or class that lies inside its day (between its first and its last
// hour not red-blocked) is taken away; those at a day's ends stay, and there
// the two counts agree. Returns how many were taken away.
int TakeInnerRedBlockings(TKoData& d)
{
    int taken = 0;
    const auto take = [&](TDayRules* r) {
        for (int day = 1; day <= d.Greloperiod(); ++day) {
            int first = 0, last = 0;
            for (int h = 1; h <= d.Grelotimer(); ++h)
                if (r->GetBlock(day, h) != -2) {
                    if (!first) first = h;
                    last = h;
                }
            for (int h = first + 1; first && h < last; ++h)
                if (r->GetBlock(day, h) == -2) {
                    r->SetBlock(day, h, 0);
                    ++taken;
                }
        }
    };
    for (int i = 1; i < d.TeacherList.Count(); ++i) take(d.TeacherList[i]);
    for (int i = 1; i < d.ClasList.Count(); ++i) take(d.ClasList[i]);
    d.ResetFaults();
    return taken;
}

// Gives the school the mode's rules and counts its faults again. Returns the
// number of subjects the repetition rule restricts.
int ApplyModeRules(TKoData& d, const TSettings& s, bool quiet = false)
{
    int restricted = 0;
    if (s.gaps >= 0) {
        // A team's students spend their day in its member classes, which
        // keep the rule with the team's lessons in them; the FET file has no
        // team as a students set, so neither program holds a team's own
        // lessons together.
        int teams = 0;
        for (int i = 1; i < d.ClasList.Count(); ++i) {
            TClas* c = d.ClasList[i];
            c->MaxFreePeriods = c->GetIsHold() ? d.Greloperiod() * d.Grelotimer() : 0;
            teams += c->GetIsHold();
        }
        if (!quiet) std::printf("# teams (classes of member classes) without a gap rule of their own: %d\n", teams);
        for (int i = 1; i < d.TeacherList.Count(); ++i) d.TeacherList[i]->MaxFreePeriods = s.gaps;
        if (!s.innerBlockings) {
            const int taken = TakeInnerRedBlockings(d);
            if (!quiet)
                std::printf("# red blockings inside a teacher's or class's day taken away: %d, so that both programs count "
                        "the same gaps\n", taken);
        }
    }
    if (s.repetition) {
        // A subject qualifies when every class has it in single lessons only,
        // at most once for each day of the week.
        // ... and its teachers have as many days free of red blockings.
        auto daysOpen = [&d](const TTeacher* t) {
            int n = 0;
            for (int day = 1; day <= d.Greloperiod(); ++day) {
                bool open = false;
                for (int h = 1; h <= d.Grelotimer() && !open; ++h) open = t->GetBlock(day, h) != -2;
                n += open;
            }
            return n;
        };
        std::map<std::pair<const TClas*, const TSubject*>, int> lessons;
        std::map<std::pair<const TClas*, const TSubject*>, int> fewestDays;
        std::set<const TSubject*> refused;
        for (TTouple* t : d.ToupleList) {
            if (!t->IsStart() || !t->fEnabled) continue;
            const bool single = t->GetModuleSize() <= 1;
            t->ForEachInBinding([&](TTouple* x) {
                if (!x->fSubject || x->fSubject == d.NoSubject || !x->fClas || x->fClas == d.NoClas) return;
                if (!single) refused.insert(x->fSubject);
                const std::pair<const TClas*, const TSubject*> course{x->fClas, x->fSubject};
                if (++lessons[course] > d.Greloperiod()) refused.insert(x->fSubject);
                auto [it, made] = fewestDays.try_emplace(course, d.Greloperiod());
                t->ForEachInBinding([&](TTouple* y) {
                    if (y->fTeacher && y->fTeacher != d.NoTeacher) it->second = std::min(it->second, daysOpen(y->fTeacher));
                });
            });
        }
        for (const auto& [course, n] : lessons)
            if (n > fewestDays[course]) refused.insert(course.second);
        for (int i = 1; i < d.SubjectList.Count(); ++i) {
            TSubject* sub = d.SubjectList[i];
            const bool on = !refused.count(sub);
            sub->fSubjectRepetition = sub->fHighPriority = on;
            restricted += on;
        }
    }
    d.ResetFaults();
    return restricted;
}


void Line(const char* name, const QString& size, const QString& value, const char* unit)
{
    std::printf("%s %s %s %s\n", name, qPrintable(size), qPrintable(value), unit);
    std::fflush(stdout);
}

bool RecountOk(const TKoData& d, const QString& size, const char* when)
{
    const ::testing::AssertionResult r = TotalsMatchRecount(d);
    std::printf("recount_equals_totals %s %s %s\n", qPrintable(size), when, r ? "yes" : "NO");
    if (!r) std::fprintf(stderr, "%s\n", r.message());
    std::fflush(stdout);
    return static_cast<bool>(r);
}

// Runs fet-cl on the file; the seconds to a timetable, or a negative value
// when it found none in the time limit.
double RunFet(const QString& fetCl, const QString& file, const QString& outDir, int limit, QString& note)
{
    QStringList args{QStringLiteral("--inputfile=") + file, QStringLiteral("--outputdir=") + outDir,
                     QStringLiteral("--timelimitseconds=%1").arg(limit), QStringLiteral("--htmllevel=0"),
                     QStringLiteral("--writetimetablesxml=false")};
    for (const char* o : {"writetimetableconflicts", "writetimetablesstatistics", "writetimetablesdayshorizontal",
                          "writetimetablesdaysvertical", "writetimetablestimehorizontal", "writetimetablestimevertical",
                          "writetimetablessubgroups", "writetimetablesgroups", "writetimetablesyears",
                          "writetimetablesteachers", "writetimetablesteachersfreeperiods", "writetimetablesrooms",
                          "writetimetablessubjects", "writetimetablesactivitytags", "writetimetablesactivities"})
        args << QStringLiteral("--%1=false").arg(QString::fromLatin1(o));
    QProcess p;
    const auto t0 = Clock::now();
    p.start(fetCl, args);
    if (!p.waitForStarted(10000)) {
        note = QStringLiteral("fet-cl could not be started");
        return -1;
    }
    p.waitForFinished(limit * 1000 + 60000);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    QFile log(outDir + QStringLiteral("/logs/result.txt"));
    QString result;
    if (log.open(QIODevice::ReadOnly)) result = QString::fromLocal8Bit(log.readAll());
    if (result.contains(QStringLiteral("successful"), Qt::CaseInsensitive) ||
        out.contains(QStringLiteral("successful"), Qt::CaseInsensitive))
        return seconds;
    note = (result + out).simplified().right(200);
    return -1;
}

// How far a fet-cl run that found no timetable got: the most activities it
// had placed at once (its log of them), or -1 when the log is missing.
int FetMaxPlaced(const QString& outDir)
{
    QFile log(outDir + QStringLiteral("/logs/max_placed_activities.txt"));
    if (!log.open(QIODevice::ReadOnly)) return -1;
    int most = -1;
    static const QRegularExpression reached(QStringLiteral("reached (\\d+) activities placed"));
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = reached.match(line);
        if (m.hasMatch()) most = std::max(most, m.captured(1).toInt());
    }
    return most;
}

// Constructs and plans until no hard fault is left; the wall time.
double PlanToZeroHard(TKoData& d, const QString& name, int threads, double limit, int& hard, TConstructionResult& built,
                      TConstructionOptions options, const TSettings& s, int run)
{
    ClassifyForMode(d, s);
    const auto t0 = Clock::now();
    // Each run its own random numbers: the construction's and the planner's.
    options.Seed += static_cast<uint64_t>(run);
    built = ConstructTimetable(d, options);
    d.RecomputeClassSums();
    std::printf("grelo_construction_hard%s %s %d faults:", qPrintable(s.Mode()), qPrintable(name), d.TotalHard);
    for (int c = 0; c < BugCounterCount; ++c)
        if (d.Total[c] != 0 && CountsHard(d, c)) std::printf(" %s=%d", TBugCounters::Names[static_cast<size_t>(c)], d.Total[c]);
    std::printf("\n");
    if (d.TotalHard > 0) {
        d.PlannerOptions.WarmStart = true;
        TPlanningRunner runner(d, threads);
        runner.Seed += 1000 * static_cast<uint64_t>(run);
        TPlanningBudget budget;
        budget.Seconds = limit;
        budget.StopAtZeroHard = true;
        if (s.trace)
            runner.OnRoundEnd = [t0, &d](const TRoundReport& r) {
                // Between rounds the workers wait: the document can be read.
                std::printf("grelo_trace %.2f s hard %d:", std::chrono::duration<double>(Clock::now() - t0).count(), r.Hard);
                for (int c = 0; c < BugCounterCount; ++c)
                    if (d.Total[c] != 0 && CountsHard(d, c)) std::printf(" %s=%d", TBugCounters::Names[static_cast<size_t>(c)], d.Total[c]);
                std::printf("\n");
            };
        runner.RunBlocking(true, budget);
    }
    d.RecomputeClassSums();
    hard = d.TotalHard;
    if (hard > 0) {
        std::printf("grelo_final_hard_counters%s %s:", qPrintable(s.Mode()), qPrintable(name));
        for (int c = 0; c < BugCounterCount; ++c)
            if (d.Total[c] != 0 && CountsHard(d, c)) std::printf(" %s=%d", TBugCounters::Names[static_cast<size_t>(c)], d.Total[c]);
        std::printf("\n");
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The teacher with the most lessons gets red blockings on free cells until
// it has `over` lessons more than cells without one; the faults are counted
// again. Returns the teacher's initials.
QString Overload(TKoData& d, int over)
{
    TTeacher* busiest = nullptr;
    int most = 0;
    for (int i = 1; i < d.TeacherList.Count(); ++i) {
        TTeacher* t = d.TeacherList[i];
        int n = 0;
        for (TTouple* x : d.ToupleList) n += x->fTeacher == t;
        if (n > most) {
            most = n;
            busiest = t;
        }
    }
    if (!busiest) return QString();
    int open = 0;
    for (int day = 1; day <= d.Greloperiod(); ++day)
        for (int h = 1; h <= d.Grelotimer(); ++h) open += busiest->GetBlock(day, h) != -2;
    for (int day = d.Greloperiod(); day >= 1 && open > most - over; --day)
        for (int h = d.Grelotimer(); h >= 1 && open > most - over; --h)
            if (busiest->GetBlock(day, h) != -2 && busiest->GetOccupance(day, h) == 0) {
                busiest->SetBlock(day, h, -2);
                --open;
            }
    d.ResetFaults();
    return busiest->ResName;
}

// Every double booking of a teacher or room and every lesson on a red
// blocking of a class, teacher or room: the faults PlanToZeroHard takes to 0.
// The document's physical conflicts leave out the classes' red blockings and
// the rooms of priority B.
int Clashes(const TKoData& d)
{
    int clashes = 0;
    for (int i = 0; i < BugCounterCount; ++i)
        if (IsClashCounter(i)) clashes += d.Total[i];
    return clashes;
}

const char* LevelMark(int level)
{
    switch (level) {
    case plKeep: return "(K)";
    case plHard: return "(H)";
    case plSoft: return "(S)";
    default: return "(N)";
    }
}

// Every planner move from the timetable as it stands: each start lesson a
// move may draw (placed, enabled, not locked) with each cell of its class's
// week that it may be drawn to. Returns the number of start lessons.
template <class F>
size_t ForEachMoveTarget(const TKoData& d, F&& probe)
{
    std::set<TTouple*> starts;
    for (TTouple* t : d.ToupleList) {
        TTouple* s = t->fStartTouple ? t->fStartTouple : t;
        if (!s->fUnmovable && s->Scheduled() && s->fEnabled) starts.insert(s);
    }
    for (TTouple* s : starts) {
        TClas* c = s->fClas;
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int hour = 1; hour <= d.Grelotimer(); ++hour) {
                TTouple* o = c && c != d.NoClas ? c->fLessons(day, hour) : nullptr;
                if (o != s && !(o && o->fUnmovable)) probe(s, day, hour);
            }
    }
    return starts.size();
}

// Every single planner move from the timetable as it stands, made through the
// move log, read and taken back: how many lower the hard sum (keep values
// held), and how many keep it and lower the soft sum.
void ProbeSingleMoves(TKoData& d, const QString& size, int round, bool chain)
{
    const TKoData::TPlannerOptions old = d.PlannerOptions;
    d.PlannerOptions.ChainMoves = chain;
    d.PlannerOptions.EjectionMoves = false;
    int64_t tried = 0, made = 0, keepRefused = 0, lowerHard = 0, sameHardLowerSoft = 0, lowerSum = 0, sameHard = 0;
    int bestDh = 0;
    int64_t occHist[5] = {}, occLowerHard[5] = {};
    const size_t bindings = ForEachMoveTarget(d, [&](TTouple* s, int day, int hour) {
        ++tried;
        d.ResetDeltaVars();
        d.BeginMoveLog();
        const bool moved = chain ? PlannerChainMove(d, s, day, hour, true) : d.MoveTouple(s, day, hour);
        d.EndMoveLog();
        if (moved) {
            ++made;
            const int dh = d.SumDeltaHard(), ds = d.SumDeltaSoft();
            if (!d.KeepValuesOk()) {
                ++keepRefused;
                const int occ = d.Delta.TeacherOccupance + d.Delta.RoomOccupance + d.Delta.RoomOccupance_B;
                const int k = occ <= 0 ? 0 : occ >= 4 ? 4 : occ;
                ++occHist[k];
                if (dh < 0) ++occLowerHard[k];
            }
            else {
                lowerHard += dh < 0;
                sameHard += dh == 0;
                sameHardLowerSoft += dh == 0 && ds < 0;
                lowerSum += dh + ds < 0;
                bestDh = std::min(bestDh, dh);
            }
        }
        d.UndoLoggedMove();
    });
    d.PlannerOptions = old;
    std::printf("probe %s round=%d chain=%d bindings=%zu tried=%lld made=%lld keep_refused=%lld lower_hard=%lld "
                "best_dh=%d same_hard=%lld same_hard_lower_soft=%lld lower_hard_plus_soft=%lld\n",
                qPrintable(size), round, chain ? 1 : 0, bindings, (long long)tried, (long long)made,
                (long long)keepRefused, (long long)lowerHard, bestDh, (long long)sameHard, (long long)sameHardLowerSoft,
                (long long)lowerSum);
    std::printf("probe_refused %s round=%d chain=%d new_double_bookings(0,1,2,3,4+) moves", qPrintable(size), round, chain ? 1 : 0);
    for (int k = 0; k < 5; ++k) std::printf(" %lld", (long long)occHist[k]);
    std::printf(" of_them_lower_hard");
    for (int k = 0; k < 5; ++k) std::printf(" %lld", (long long)occLowerHard[k]);
    std::printf("\n");
    std::fflush(stdout);
}

// Every plain move that double-books with one binding, followed by every move
// of that binding to a cell of its class's week (through the move log):
// how many of the compound moves keep the keep values and lower the hard sum.
void ProbeEjections(TKoData& d, const QString& size, int round)
{
    int64_t plainDouble = 0, withOne = 0, compounds = 0, clashFree = 0, keepOk = 0, lowerHard = 0, sameHard = 0,
            plainsWithLower = 0, broken = 0;
    int bestDh = 0;
    int64_t refusedBy[BugCounterCount + 1] = {};
    ForEachMoveTarget(d, [&](TTouple* s, int day, int hour) {
        d.ResetDeltaVars();
        d.BeginMoveLog();
        const bool moved = d.MoveTouple(s, day, hour);
        if (moved && MoveDoubleBooks(d)) {
            ++plainDouble;
            TTouple* b = BindingInTheWay(d);
            TClas* bc = b ? b->fClas : nullptr;
            if (b && !b->fUnmovable && bc && bc != d.NoClas && !d.MoveLogBroken()) {
                ++withOne;
                const TBugCounters delta = d.Delta;
                const int frozen = d.DeltaFrozen;
                const auto mark = d.MoveLogMark();
                bool anyLower = false;
                for (int bd = 1; bd <= d.Greloperiod(); ++bd)
                    for (int bh = 1; bh <= d.Grelotimer(); ++bh) {
                        TTouple* bo = bc->fLessons(bd, bh);
                        if (bo == b || (bo && bo->fUnmovable)) continue;
                        ++compounds;
                        const bool m2 = d.MoveTouple(b, bd, bh);
                        if (d.MoveLogBroken()) {
                            ++broken;
                            break;
                        }
                        if (m2 && !MoveDoubleBooks(d)) {
                            ++clashFree;
                            if (!d.KeepValuesOk()) {
                                if (d.DeltaFrozen > 0) ++refusedBy[BugCounterCount];
                                for (int i = 0; i < BugCounterCount; ++i) refusedBy[i] += d.Delta[i] > 0;
                            }
                            if (d.KeepValuesOk()) {
                                ++keepOk;
                                const int dh = d.SumDeltaHard();
                                lowerHard += dh < 0;
                                sameHard += dh == 0;
                                anyLower = anyLower || dh < 0;
                                bestDh = std::min(bestDh, dh);
                            }
                        }
                        d.UndoLoggedMoveTo(mark);
                        d.Delta = delta;
                        d.DeltaFrozen = frozen;
                    }
                plainsWithLower += anyLower;
            }
        }
        d.EndMoveLog();
        d.UndoLoggedMove();
    });
    std::printf("probe_eject %s round=%d plain_double_booking=%lld one_binding_in_way=%lld compounds=%lld clash_free=%lld "
                "keep_ok=%lld lower_hard=%lld same_hard=%lld best_dh=%d plain_moves_with_a_lower=%lld broken=%lld\n",
                qPrintable(size), round, (long long)plainDouble, (long long)withOne, (long long)compounds,
                (long long)clashFree, (long long)keepOk, (long long)lowerHard, (long long)sameHard, bestDh,
                (long long)plainsWithLower, (long long)broken);
    std::printf("probe_eject_keep_refused_with_rise %s round=%d frozen=%lld", qPrintable(size), round,
                (long long)refusedBy[BugCounterCount]);
    for (int i = 0; i < BugCounterCount; ++i)
        if (refusedBy[i]) std::printf(" %s=%lld", TBugCounters::Names[size_t(i)], (long long)refusedBy[i]);
    std::printf("\n");
    std::fflush(stdout);
}

bool gProbe = false;

bool Autopilot(TKoData& d, const QString& size, int threads, double secondsPerRound, bool holdReached, bool chainMoves,
               bool ejectionMoves, float temperature, const TKoData& hidden)
{
    TSchedulingOptions options;
    bool ok = true;
    d.PlannerOptions.WarmStart = true;
    if (temperature > 0) d.PlannerOptions.WarmTemperature = temperature;
    for (int round = 1; round <= AutopilotRounds; ++round) {
        // As -autoplan: what earlier rounds reached is held (or, as the planner
        // window with no keep value typed, a kept counter above 0 is hard).
        const auto hold = std::make_shared<const TAutopilotHold>(HoldReachedTotals(d, options, round));
        const TAutopilotHold* held = holdReached ? hold.get() : nullptr;
        ApplyAutopilotLevels(d, options, round, held);
        const int startHard = d.TotalHard;
        d.ForceNewPlanning();
        d.PilotRound = round;
        TPlanningRunner runner(d, threads);
        const bool chain = chainMoves && AutopilotChainMoves(round, held);
        const bool eject = ejectionMoves && AutopilotEjectionMoves(round, held);
        runner.ApplyLevels = [&options, round, hold, held, chain, eject](TKoData& copy) {
            ApplyAutopilotLevels(copy, options, round, held ? hold.get() : nullptr);
            copy.PlannerOptions.ChainMoves = chain;
            copy.PlannerOptions.EjectionMoves = eject;
            copy.PlannerOptions.GapMoves = GapCountersHard(copy); // as the planner window
        };
        const auto t0 = Clock::now();
        auto lastImprovement = t0;
        int bestHard = d.TotalHard;
        int64_t moves = 0;
        int plannerRounds = 0;
        runner.OnRoundEnd = [&](const TRoundReport& r) {
            moves += r.MovesTried;
            ++plannerRounds;
            if (r.Hard < bestHard) {
                bestHard = r.Hard;
                lastImprovement = Clock::now();
            }
            d.RecomputeClassSums();
            if (AutopilotRoundDone(d, round, std::chrono::duration<double>(Clock::now() - lastImprovement).count()))
                runner.RequestStop();
        };
        TPlanningBudget budget;
        budget.Seconds = secondsPerRound;
        budget.StopAtZeroHard = true;
        if (!AutopilotRoundDone(d, round, 0)) runner.RunBlocking(false, budget);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        ApplyAutopilotLevels(d, options, round, held);
        const QString r = QStringLiteral("round=%1").arg(round);
        std::printf("autopilot_seconds %s %s %.2f s\n", qPrintable(size), qPrintable(r), seconds);
        std::printf("autopilot_moves %s %s %lld moves in %d planner rounds\n", qPrintable(size), qPrintable(r),
                    static_cast<long long>(moves), plannerRounds);
        std::printf("autopilot_start_hard %s %s %d faults\n", qPrintable(size), qPrintable(r), startHard);
        std::printf("autopilot_hard %s %s %d faults\n", qPrintable(size), qPrintable(r), d.TotalHard);
        std::printf("autopilot_keep %s %s %d faults\n", qPrintable(size), qPrintable(r), d.TotalKeep);
        std::printf("autopilot_soft %s %s %d faults\n", qPrintable(size), qPrintable(r), d.TotalSoft);
        std::printf("autopilot_none %s %s %d faults\n", qPrintable(size), qPrintable(r), d.TotalNone);
        std::printf("autopilot_physical %s %s %d faults\n", qPrintable(size), qPrintable(r), d.PhysicalConflicts());
        {
            // A red-blocked hour between two lessons is a gap, and with red
            // blockings held no lesson can fill it.
            int atRed = 0, all = 0;
            for (int i = 1; i < d.TeacherList.Count(); ++i) {
                const TTeacher* t = d.TeacherList[i];
                for (int day = 1; day <= d.Greloperiod(); ++day)
                    for (int h = 1; h <= d.Grelotimer(); ++h)
                        if (t->GetFreePeriod(day, h)) {
                            ++all;
                            atRed += t->GetBlock(day, h) == -2;
                        }
            }
            std::printf("autopilot_teacher_gaps %s %s %d gaps, %d of them red-blocked hours\n", qPrintable(size),
                        qPrintable(r), all, atRed);
        }
        std::printf("autopilot_clashes %s %s %d faults\n", qPrintable(size), qPrintable(r), Clashes(d));
        {
            // The yardstick: the timetable the school was generated from, free
            // of double bookings and red blockings, counted by the rows the
            // round makes hard.
            int hiddenHard = 0;
            for (int row = 0; row < SchedulingCounterRows; ++row)
                if (AutopilotLevel(round, row) == plHard) hiddenHard += hidden.Total[SchedulingCounter(row)];
            std::printf("autopilot_hidden_round_rows_hard %s %s %d faults\n", qPrintable(size), qPrintable(r), hiddenHard);
        }
        std::printf("autopilot_counters %s %s", qPrintable(size), qPrintable(r));
        for (int row = 0; row < SchedulingCounterRows; ++row) {
            const TBugIndex i = SchedulingCounter(row);
            if (d.Total[i] != 0)
                std::printf(" %s%s=%d", TBugCounters::Names[size_t(i)], LevelMark(AutopilotLevel(round, row)), d.Total[i]);
        }
        std::printf("\n");
        ok = RecountOk(d, size, qPrintable(QStringLiteral("after_autopilot_") + r)) && ok;
        if (gProbe) {
            ProbeSingleMoves(d, size, round, false);
            if (round >= 2) ProbeSingleMoves(d, size, round, true);
            ProbeEjections(d, size, round);
            ok = RecountOk(d, size, qPrintable(QStringLiteral("after_probe_") + r)) && ok;
        }
    }
    return ok;
}

// The instruments: the hidden timetable the generator built the school from
// must have no hard fault in grelo (counted and recounted), and FET must
// accept the same timetable when every activity is fixed at its hidden start;
// otherwise the school or the export is wrong.
bool CheckInstruments(TTightSize size, uint64_t schoolSeed, const QString& name, const QString& fetCl, const QString& folder)
{
    TKoData d;
    GenerateTightSchool(d, size, schoolSeed, true);
    d.ClassifyPhysicalHard();
    d.RecomputeClassSums();
    int unplaced = 0;
    for (TTouple* t : d.ToupleList) unplaced += t->IsStart() && t->fEnabled && !t->Scheduled();
    Line("hidden_unplaced", name, QString::number(unplaced), "bindings");
    Line("hidden_hard", name, QString::number(d.TotalHard), "faults");
    Line("hidden_clashes", name, QString::number(Clashes(d)), "faults");
    std::printf("hidden_counters %s", qPrintable(name));
    for (int row = 0; row < SchedulingCounterRows; ++row)
        if (d.Total[SchedulingCounter(row)] != 0)
            std::printf(" %s=%d", TBugCounters::Names[size_t(SchedulingCounter(row))], d.Total[SchedulingCounter(row)]);
    std::printf("\n");
    bool ok = RecountOk(d, name, "hidden_timetable");
    ok = ok && unplaced == 0 && d.TotalHard == 0 && Clashes(d) == 0;
    if (fetCl.isEmpty()) return ok;
    for (TTouple* t : d.ToupleList)
        if (t->IsStart() && t->Scheduled()) t->SetUnmovable(true);
    const QString file = folder + QStringLiteral("/%1_hidden.fet").arg(name);
    QString error, note;
    if (!WriteFetFile(d, file, &error)) {
        std::printf("# %s could not be written: %s\n", qPrintable(file), qPrintable(error));
        return false;
    }
    const double seconds = RunFet(fetCl, file, folder + QStringLiteral("/fet_hidden_") + name, 60, note);
    if (seconds < 0) {
        std::printf("# fet-cl rejects the hidden timetable of %s: %s\n", qPrintable(name), qPrintable(note));
        return false;
    }
    Line("fet_hidden_fixed_s", name, QString::number(seconds, 'f', 2), "s");
    return ok;
}

} // namespace

// The median of the runs' seconds, a run that got nowhere (negative) counting
// as the longest; negative when that is the median.
double MedianRun(std::vector<double> runs)
{
    if (runs.empty()) return -1;
    for (double& x : runs)
        if (x < 0) x = std::numeric_limits<double>::infinity();
    std::sort(runs.begin(), runs.end());
    const double m = runs[(runs.size() - 1) / 2];
    return std::isinf(m) ? -1 : m;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TSettings s;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quick")) s.quick = true;
        else if (args[i] == QLatin1String("--threads") && i + 1 < args.size()) s.threads = args[++i].toInt();
        else if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) s.sizes = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size()) s.keep = args[++i];
        else if (args[i] == QLatin1String("--nofet")) s.fet = false;
        else if (args[i] == QLatin1String("--noautopilot")) s.autopilot = false;
        else if (args[i] == QLatin1String("--window-keep")) s.holdReached = false;
        else if (args[i] == QLatin1String("--nochain")) s.chainMoves = false;
        else if (args[i] == QLatin1String("--noeject")) s.ejectionMoves = false;
        else if (args[i] == QLatin1String("--probe")) gProbe = true;
        else if (args[i] == QLatin1String("--pilot-temperature") && i + 1 < args.size())
            s.pilotTemperature = args[++i].toFloat();
        else if (args[i] == QLatin1String("--pilot-s") && i + 1 < args.size()) s.pilotSeconds = args[++i].toDouble();
        else if (args[i] == QLatin1String("--check")) s.check = true;
        else if (args[i] == QLatin1String("--overload") && i + 1 < args.size()) s.overload = args[++i].toInt();
        else if (args[i] == QLatin1String("--school-seed") && i + 1 < args.size()) s.schoolSeed = args[++i].toULongLong();
        else if (args[i] == QLatin1String("--plan-s") && i + 1 < args.size()) s.planSeconds = args[++i].toDouble();
        else if (args[i] == QLatin1String("--ejections") && i + 1 < args.size())
            s.construction.EffortPerBinding = args[++i].toInt();
        else if (args[i] == QLatin1String("--depth") && i + 1 < args.size()) s.construction.Depth = args[++i].toInt();
        else if (args[i] == QLatin1String("--branching") && i + 1 < args.size()) s.construction.Branching = args[++i].toInt();
        else if (args[i] == QLatin1String("--calls") && i + 1 < args.size()) s.construction.CallsPerAttempt = args[++i].toInt();
        else if (args[i] == QLatin1String("--repair") && i + 1 < args.size()) s.construction.RepairPasses = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size()) s.construction.Seed = args[++i].toULongLong();
        else if (args[i] == QLatin1String("--search-share") && i + 1 < args.size()) s.construction.SearchShare = args[++i].toDouble();
        else if (args[i] == QLatin1String("--tabu") && i + 1 < args.size()) s.construction.TabuSteps = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--construction-s") && i + 1 < args.size()) s.construction.Seconds = args[++i].toDouble();
        else if (args[i] == QLatin1String("--bounded")) s.construction.Forward = false;
        else if (args[i] == QLatin1String("--repair-start")) s.repairStart = s.construction.RepairPlaced = true;
        else if (args[i] == QLatin1String("--gaps") && i + 1 < args.size()) s.gaps = args[++i].toInt();
        else if (args[i] == QLatin1String("--repetition")) s.repetition = true;
        else if (args[i] == QLatin1String("--nogapmoves")) s.noGapMoves = true;
        else if (args[i] == QLatin1String("--soft-others")) s.softOthers = true;
        else if (args[i] == QLatin1String("--inner-blockings")) s.innerBlockings = true;
        else if (args[i] == QLatin1String("--trace")) s.trace = true;
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) s.runs = std::max(1, args[++i].toInt());
    }
    const QString fetCl = QStandardPaths::findExecutable(QStringLiteral("fet-cl"));
    if (fetCl.isEmpty()) std::printf("# fet-cl not found (Debian package \"fet\"): the FET side is skipped\n");
    QTemporaryDir temp;
    const QString folder = s.keep.isEmpty() ? temp.path() : s.keep;
    QDir().mkpath(folder);
    const int limit = s.quick ? 60 : 300;
    bool ok = true;
    for (const QString& name : s.sizes) {
        TTightSize size;
        if (!TightSizeOfName(name, size)) {
            std::fprintf(stderr, "bench_fet_compare: unknown size %s (TS, TM, TL, XL or TU)\n", qPrintable(name));
            ok = false;
            continue;
        }
        if (s.check) {
            ok = CheckInstruments(size, s.schoolSeed, name, s.fet ? fetCl : QString(), folder) && ok;
            continue;
        }
        TTightness tightness;
        auto doc = MakeTightSchool(size, s.schoolSeed, &tightness);
        std::printf("%s", qPrintable(DescribeTightness(size, tightness)));
        if (s.overload > 0)
            std::printf("# infeasible: teacher %s has %d lessons more than cells free of red blockings\n",
                        qPrintable(Overload(*doc, s.overload)), s.overload);
        const int restricted = ApplyModeRules(*doc, s);
        if (s.gaps >= 0) std::printf("# gap rules hard: classes no gap, teachers at most %d gaps a week\n", s.gaps);
        if (s.repetition) std::printf("# repetition rule hard: %d subjects at most once a class day\n", restricted);
        const QString modeName = s.Mode();
        const QByteArray modeBytes = modeName.toLatin1();
        const char* mode = modeBytes.constData();
        const auto named = [mode](const char* figure) { return QStringLiteral("%1%2").arg(QLatin1String(figure), QLatin1String(mode)); };
        // Seconds to no hard fault of each run; a run that did not get there
        // counts as never, so a median is a time only when more than half of
        // the runs got there.
        std::vector<double> fetRuns, greloRuns;
        if (!fetCl.isEmpty() && s.fet) {
            const QString file = folder + QStringLiteral("/%1.fet").arg(name);
            QString error;
            if (!WriteFetFile(*doc, file, &error, s.FetRules())) {
                std::printf("# %s could not be written: %s\n", qPrintable(file), qPrintable(error));
            } else {
                int64_t activities = 0; // one per enabled binding
                for (const TTouple* t : doc->ToupleList) activities += t->IsStart() && t->fEnabled;
                for (int run = 0; run < s.runs; ++run) {
                    QString note;
                    const QString out = folder + QStringLiteral("/fet_") + name + (run ? QStringLiteral("_%1").arg(run) : QString());
                    const double seconds = RunFet(fetCl, file, out, limit, note);
                    fetRuns.push_back(seconds);
                    if (seconds < 0) {
                        std::printf("# fet-cl found no timetable for %s within %d s: %s\n", qPrintable(name), limit,
                                    qPrintable(note));
                        // How far it got, beside grelo's hard faults left.
                        std::printf("%s %s %d of %lld activities\n", qPrintable(named("fet_max_placed")), qPrintable(name),
                                    FetMaxPlaced(out), static_cast<long long>(activities));
                    }
                    else Line(qPrintable(named("fet_zero_hard_s")), name, QString::number(seconds, 'f', 2), "s");
                }
            }
        }
        for (int run = 0; run < s.runs; ++run) {
            if (run > 0) {
                doc = MakeTightSchool(size, s.schoolSeed, nullptr);
                if (s.overload > 0) Overload(*doc, s.overload);
                ApplyModeRules(*doc, s, true);
            }
            int hard = -1;
            TConstructionResult built;
            if (s.repairStart) {
                doc->ClassifyPhysicalHard();
                doc->FillTables();
                doc->RecomputeClassSums();
                Line(qPrintable(QStringLiteral("grelo_start_conflicts%1").arg(QLatin1String(mode))), name,
                     QString::number(Clashes(*doc)), "faults");
            }
            const double grelo = PlanToZeroHard(*doc, name, s.threads, s.planSeconds > 0 ? s.planSeconds : limit, hard,
                                                built, s.construction, s, run);
            Line("grelo_construction_s", name, QString::number(built.Seconds, 'f', 3), "s");
            Line("grelo_construction_unplaced", name, QString::number(built.Unplaced.size()), "bindings");
            Line("grelo_construction_conflicted", name, QString::number(built.Conflicted), "bindings");
            Line("grelo_construction_search_left", name, QString::number(built.SearchLeft), "bindings");
            Line("grelo_construction_ejections", name, QString::number(built.Ejections), "ejections");
            Line("grelo_construction_tabu_steps", name, QString::number(built.TabuSteps), "steps");
            Line("grelo_construction_search_steps", name, QString::number(built.SearchSteps), "steps");
            if (s.repairStart) Line("grelo_construction_taken_out_repair", name, QString::number(built.TakenOut), "bindings");
            Line(qPrintable(named(hard == 0 ? "grelo_zero_hard_s" : "grelo_not_zero_hard_s")), name,
                 QString::number(grelo, 'f', 2), "s");
            Line(qPrintable(named("grelo_final_hard")), name, QString::number(hard), "faults");
            greloRuns.push_back(hard == 0 ? grelo : -1);
            if (s.runs == 1 && !fetRuns.empty() && fetRuns[0] > 0 && hard == 0)
                Line(qPrintable(named("grelo_fet_time_ratio")), name, QString::number(grelo / fetRuns[0], 'f', 3), "x");
            ok = RecountOk(*doc, name, "after_zero_hard") && ok;
        }
        if (s.runs > 1) {
            const double fetMedian = MedianRun(fetRuns), greloMedian = MedianRun(greloRuns);
            const auto reached = [](const std::vector<double>& v) {
                return QStringLiteral("%1/%2").arg(std::count_if(v.begin(), v.end(), [](double x) { return x >= 0; })).arg(v.size());
            };
            if (!fetRuns.empty()) {
                Line(qPrintable(named("fet_reached_runs")), name, reached(fetRuns), "runs");
                if (fetMedian >= 0) Line(qPrintable(named("fet_median_zero_hard_s")), name, QString::number(fetMedian, 'f', 2), "s");
            }
            Line(qPrintable(named("grelo_reached_runs")), name, reached(greloRuns), "runs");
            if (greloMedian >= 0) Line(qPrintable(named("grelo_median_zero_hard_s")), name, QString::number(greloMedian, 'f', 2), "s");
            if (fetMedian > 0 && greloMedian >= 0)
                Line(qPrintable(named("grelo_fet_median_time_ratio")), name, QString::number(greloMedian / fetMedian, 'f', 3), "x");
        }
        // The autopilot's rounds have levels of their own: they go with the
        // plain mode only.
        if (s.autopilot && modeName.isEmpty()) {
            TKoData hidden;
            GenerateTightSchool(hidden, size, s.schoolSeed, true);
            hidden.RecomputeClassSums();
            ok = Autopilot(*doc, name, s.threads, s.pilotSeconds > 0 ? s.pilotSeconds : s.quick ? 10 : 60, s.holdReached,
                           s.chainMoves, s.ejectionMoves, s.pilotTemperature, hidden) &&
                 ok;
        }
    }
    return ok ? 0 : 1;
}
