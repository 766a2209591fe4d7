// Planner figures: moves tried per second per thread with one and two
// threads, and the wall time and rounds until no hard fault is left. After
// every run the document's totals are compared with the tests' independent
// recount (recount_equals_totals).
//
// A move tried is one drawn binding and target, as the planner counts its
// iterations: made and kept, made and taken back, or refused before anything
// was placed (a target its class's week cannot take, a switch that runs out
// of the day or lists a binding twice).
//
// Two kinds of throughput sample, and what the machine gives two workers:
// - From a filled timetable (planner_moves_per_s, planner_moves_per_cpu_s;
//   --one prints only these, for one thread): a new plan runs from the fill
//   for the sample's time or until no hard fault is left, whichever comes
//   first. Its moves mix the first phase of a new plan (every move kept, no
//   move log) with the annealing after it, in proportions that depend on how
//   soon the sample reaches zero hard faults, so it suits profiling the same
//   moves before and after a change (--moves), not comparing thread counts.
// - Steady state (planner_steady_*, and planner_throughput_ratio): every
//   sample starts from the same timetable in the same phase of the annealing.
//   The filled school is planned as a new plan with one thread for 400,000
//   moves (the warm-up: the first phase and the start of the cooling; the
//   same seed makes it the same for every sample), with the soft faults
//   counted hard as the autopilot's later rounds count them, so that the hard
//   sum stays above zero and no sample runs out of moves. The warmed-up plan
//   then continues (not a new plan: it keeps its temperature) with 1 or 2
//   threads for 3 s of wall time (1 s with --quick), rounds and hand-overs
//   included. A sample's figure is all threads' moves tried divided by the
//   wall time of its rounds and by the thread count; three samples of 1 and
//   of 2 threads alternate, and the medians are printed. The ratio
//   is 2 x (median per-thread figure with 2 threads) / (median with 1 thread):
//   how many times one thread's moves per second two threads make together.
//   It needs both cores free; on a loaded machine planner_cpu_cost_ratio
//   (moves per processor second with 1 thread / with 2 threads) still shows
//   what the second thread costs per move (rounds, hand-overs, contention).
// - The machine's own figure for two workers (planner_independent_ratio,
//   printed beside the ratio): two warmed-up plans of two separate documents,
//   each run by one thread of this process at the same time, share nothing:
//   no rounds, no hand-over, and their best-so-far figures are put out of
//   reach, so that no improvement ends a run and every pass is moves only.
//   Their moves per second together divided by one such plan's alone (three
//   alternating samples of each, medians). It tells what this machine gives
//   two independent workers of this kind (cores shared with other work,
//   caches, memory), against which planner_throughput_ratio can be read.
#include "model/counter_kinds.h"
#include "model/planning_thread.h"
#include "planning/planning_run.h"
#include "samples/school_generator.h"
#include "tests/model/fault_recount.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// A new plan from a filled timetable, double bookings and red blockings hard,
// prepared as every other run is.
TPlanningRunSettings FilledNewPlan(int threads)
{
    TPlanningRunSettings how;
    how.Fill = TFillStrategy::FillTables;
    how.Plan = TPlanChoice::New;
    how.Threads = threads;
    return how;
}

// Moves tried over a fixed time from a filled timetable, per second and
// thread and per second of processor time (which a machine shared with other
// work does not distort as much), and how the wall time splits into moves
// and the hand-over between rounds.
struct TThroughput {
    double PerSecond = 0;    // per second of wall time and thread
    double PerCpuSecond = 0; // per second of processor time
    int Rounds = 0;
    double Seconds = 0;
    double HandOverSeconds = 0; // wall time in which a thread was not moving, per thread
    bool RecountOk = false;     // the document's totals equal the independent recount
};

// --moves N: the sample ends after N moves instead of after its time, so that
// a profile of one thread (callgrind) compares the same moves before and after.
int64_t MoveLimit = 0;

TThroughput Throughput(TSchoolSize size, int threads, double seconds)
{
    auto doc = MakeSchool(size, 1);
    TPlanningRun run(*doc, FilledNewPlan(threads));
    int64_t moves = 0;
    double moveSeconds = 0;
    run.OnRoundEnd = [&](const TRoundReport& r) {
        moves += r.MovesTried;
        moveSeconds += r.MoveSeconds;
        if (std::getenv("GRELO_BENCH_ROUNDS"))
            std::fprintf(stderr, "round %d %.4fs moves %lld improved %d hard %d soft %d\n", r.Round, r.Seconds,
                         static_cast<long long>(r.MovesTried), r.Improved ? 1 : 0, r.Hard, r.Soft);
    };
    // Ends at zero hard faults: from there on a pass makes no move, and
    // rounds of no moves would count as moves.
    TPlanningBudget budget;
    budget.Seconds = MoveLimit > 0 ? 0 : seconds;
    if (MoveLimit > 0) budget.StopWhen = [&](const TKoData&, const TRoundReport& r) { return moves + r.MovesTried >= MoveLimit; };
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    TThroughput t;
    t.Rounds = run.RunBlocking(budget);
    t.Seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    t.PerCpuSecond = cpu > 0 ? static_cast<double>(moves) / cpu : 0;
    // TotalIterations counts every thread's moves already.
    t.PerSecond = static_cast<double>(moves) / t.Seconds / threads;
    t.HandOverSeconds = std::max(0.0, t.Seconds - moveSeconds / threads);
    t.RecountOk = static_cast<bool>(TotalsMatchRecount(*doc));
    return t;
}

// The hand-over alone: rounds in which no move is made (nothing is counted
// hard, so after the first round of a new plan every pass ends at once and
// reports), in microseconds per round, timed from the end of the first.
double EmptyRoundMicroseconds(TSchoolSize size, int threads, int rounds)
{
    auto doc = MakeSchool(size, 1);
    doc->FillTables();
    doc->ClearClassification();
    doc->RecomputeClassSums();
    TPlanningRunner runner(*doc, threads);
    Clock::time_point first;
    runner.OnRoundEnd = [&](const TRoundReport& r) {
        if (r.Round == 1) first = Clock::now();
    };
    TPlanningBudget budget;
    budget.Rounds = rounds + 1;
    budget.StopAtZeroHard = false;
    runner.RunBlocking(true, budget);
    return 1e6 * std::chrono::duration<double>(Clock::now() - first).count() / rounds;
}

// Every counter that a new plan from the fill counts soft is counted hard,
// the physical conflicts stay hard, the rest as the fill's levels have it.
void CountSoftFaultsHard(TKoData& d)
{
    d.ClearClassification();
    for (int i = 0; i < BugCounterCount; ++i)
        if (!IsUnplannedCounter(i)) d.Classify(i, TKoData::lvHard);
    d.RecomputeClassSums();
}

struct TSteadySample {
    double PerSecond = 0;    // moves per second of wall time and thread
    double PerCpuSecond = 0; // moves per second of processor time
    int64_t Moves = 0;
    int Rounds = 0;
    int FinalHard = 0;
    bool RecountOk = false; // the document's totals equal the independent recount
};

// Moves of the warm-up (see the header): past the first phase of a new plan
// (100,000 moves) and into the cooling.
constexpr int64_t SteadyWarmUpMoves = 400000;

// The filled school after the warm-up (see the header), the same every time.
std::unique_ptr<TKoData> WarmedUpSchool(TSchoolSize size)
{
    auto doc = MakeSchool(size, 1);
    doc->FillTables();
    CountSoftFaultsHard(*doc);
    TPlanningRunner warm(*doc, 1);
    warm.ApplyLevels = CountSoftFaultsHard;
    int64_t moves = 0;
    warm.OnRoundEnd = [&](const TRoundReport& r) { moves += r.MovesTried; };
    TPlanningBudget budget;
    budget.StopAtZeroHard = false;
    budget.StopWhen = [&](const TKoData&, const TRoundReport& r) { return moves + r.MovesTried >= SteadyWarmUpMoves; };
    warm.RunBlocking(true, budget);
    return doc;
}

TSteadySample SteadyThroughput(TSchoolSize size, int threads, double seconds)
{
    auto doc = WarmedUpSchool(size);
    if (std::getenv("GRELO_BENCH_VERBOSE"))
        std::fprintf(stderr, "warmed up: temperature %.3f hard %d first phase %d\n", doc->BugFixParameter, doc->TotalHard,
                     doc->PlanningInitiating ? 1 : 0);
    TPlanningRunner runner(*doc, threads);
    runner.ApplyLevels = CountSoftFaultsHard;
    TSteadySample t;
    double wall = 0;
    runner.OnRoundEnd = [&](const TRoundReport& r) {
        t.Moves += r.MovesTried;
        wall = r.Seconds;
        t.FinalHard = r.Hard;
    };
    TPlanningBudget budget;
    budget.Seconds = seconds;
    budget.StopAtZeroHard = false;
    const std::clock_t c0 = std::clock();
    t.Rounds = runner.RunBlocking(false, budget);
    const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    t.PerSecond = wall > 0 ? static_cast<double>(t.Moves) / wall / threads : 0;
    t.PerCpuSecond = cpu > 0 ? static_cast<double>(t.Moves) / cpu : 0;
    t.RecountOk = static_cast<bool>(TotalsMatchRecount(*doc));
    return t;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Moves per second of `workers` warmed-up plans of separate documents, each
// on its own thread at the same time, with nothing shared (see the header);
// false in recountOk when a document's totals differ from the recount.
double IndependentMovesPerSecond(TSchoolSize size, int workers, double seconds, bool& recountOk)
{
    std::vector<std::unique_ptr<TKoData>> docs;
    for (int w = 0; w < workers; ++w) {
        docs.push_back(WarmedUpSchool(size));
        TKoData& d = *docs.back();
        d.Seed(20261213 + static_cast<uint64_t>(w));
        d.Tag = -1; // publishes no figures for a window
        d.SnapShotPilotRound = d.PilotRound;
        d.SnapShotHard = INT32_MIN;
    }
    TPlanningShared& shared = PlanningShared();
    shared.PlannerCopies.clear();
    shared.PlanningThreadCount.store(1);
    shared.PlanningStopFlag.store(false);
    std::vector<int64_t> moves(static_cast<size_t>(workers), 0);
    std::vector<std::thread> threads;
    const auto t0 = Clock::now();
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            TKoData& d = *docs[static_cast<size_t>(w)];
            const int64_t first = d.TotalIterations;
            // Runs of the planner threads' length, one after another, until
            // the stop flag is up.
            while (!shared.PlanningStopFlag.load())
                d.DoPlanning(d.TotalIterations + 100000);
            moves[static_cast<size_t>(w)] = d.TotalIterations - first;
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    shared.PlanningStopFlag.store(true);
    for (std::thread& t : threads) t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    int64_t all = 0;
    for (int w = 0; w < workers; ++w) {
        all += moves[static_cast<size_t>(w)];
        recountOk = recountOk && static_cast<bool>(TotalsMatchRecount(*docs[static_cast<size_t>(w)]));
    }
    return wall > 0 ? static_cast<double>(all) / wall : 0;
}

void IndependentFigure(TSchoolSize size, double seconds, int repetitions)
{
    std::vector<double> perSecond[2];
    bool recountOk = true;
    for (int rep = 0; rep < repetitions; ++rep)
        for (int workers : {1, 2})
            perSecond[workers - 1].push_back(IndependentMovesPerSecond(size, workers, seconds, recountOk));
    const double one = Median(perSecond[0]), two = Median(perSecond[1]);
    if (!recountOk) std::fprintf(stderr, "independent plans: totals differ from the recount\n");
    std::printf("planner_independent_ratio %s 2/1 %.2f x\n", qPrintable(SchoolSizeName(size)), one > 0 ? two / one : 0.0);
}

void SteadyFigures(TSchoolSize size, double seconds, int repetitions)
{
    const QString n = SchoolSizeName(size);
    std::vector<double> perSecond[2], perCpu[2];
    int64_t rounds[2] = {0, 0};
    double wall[2] = {0, 0};
    bool recountOk = true;
    for (int rep = 0; rep < repetitions; ++rep)
        for (int threads : {1, 2}) {
            const TSteadySample s = SteadyThroughput(size, threads, seconds);
            const size_t i = static_cast<size_t>(threads - 1);
            perSecond[i].push_back(s.PerSecond);
            perCpu[i].push_back(s.PerCpuSecond);
            rounds[i] += s.Rounds;
            wall[i] += seconds;
            recountOk = recountOk && s.RecountOk;
            if (s.FinalHard == 0)
                std::fprintf(stderr, "steady sample %s threads=%d reached zero hard faults: not a steady state\n",
                             qPrintable(n), threads);
            if (std::getenv("GRELO_BENCH_VERBOSE"))
                std::fprintf(stderr, "steady %s threads=%d %.0f moves/s/thread %.0f moves/cpu-s %d rounds hard %d\n",
                             qPrintable(n), threads, s.PerSecond, s.PerCpuSecond, s.Rounds, s.FinalHard);
        }
    for (int threads : {1, 2}) {
        const size_t i = static_cast<size_t>(threads - 1);
        std::printf("planner_steady_moves_per_s %s threads=%d %.0f moves/s\n", qPrintable(n), threads,
                    Median(perSecond[i]));
        std::printf("planner_steady_moves_per_cpu_s %s threads=%d %.0f moves/s\n", qPrintable(n), threads,
                    Median(perCpu[i]));
        std::printf("planner_steady_rounds_per_s %s threads=%d %.1f rounds/s\n", qPrintable(n), threads,
                    rounds[i] / wall[i]);
    }
    std::printf("recount_equals_totals %s steady %s\n", qPrintable(n), recountOk ? "yes" : "NO");
    const double one = Median(perSecond[0]), two = Median(perSecond[1]);
    std::printf("planner_throughput_ratio %s 2/1 %.2f x\n", qPrintable(n), one > 0 ? 2 * two / one : 0.0);
    // What two threads cost per move in processor time, whatever else runs
    // on the machine: 1.00 when a move costs as much with two threads as with one.
    const double cpuOne = Median(perCpu[0]), cpuTwo = Median(perCpu[1]);
    std::printf("planner_cpu_cost_ratio %s 1/2 %.2f x\n", qPrintable(n), cpuTwo > 0 ? cpuOne / cpuTwo : 0.0);
    IndependentFigure(size, seconds, repetitions);
}

void TimeToZeroHard(TSchoolSize size, int threads, double limit)
{
    auto doc = MakeSchool(size, 1);
    TPlanningRun run(*doc, FilledNewPlan(threads));
    TRoundReport last;
    run.OnRoundEnd = [&](const TRoundReport& r) {
        last = r;
        if (std::getenv("GRELO_BENCH_VERBOSE"))
            std::fprintf(stderr, "round %d %.1fs hard %d soft %d phys %d\n", r.Round, r.Seconds, r.Hard, r.Soft,
                         r.PhysicalConflicts);
    };
    TPlanningBudget budget;
    budget.Seconds = limit;
    run.RunBlocking(budget);
    const QString n = SchoolSizeName(size);
    std::printf("planner_zero_hard_s %s threads=%d %.2f s%s\n", qPrintable(n), threads, last.Seconds,
                last.Hard == 0 ? "" : " (not reached)");
    std::printf("planner_zero_hard_rounds %s threads=%d %d rounds\n", qPrintable(n), threads, last.Round);
    std::printf("planner_final_hard %s threads=%d %d faults\n", qPrintable(n), threads, last.Hard);
    std::printf("recount_equals_totals %s zero_hard %s\n", qPrintable(n), TotalsMatchRecount(*doc) ? "yes" : "NO");
    if (last.Hard != 0 && std::getenv("GRELO_BENCH_VERBOSE"))
        for (int i = 0; i < BugCounterCount; ++i)
            if (doc->Total[i]) std::fprintf(stderr, "  %s %d\n", TBugCounters::Names[i], doc->Total[i]);
}
} // namespace

int main(int argc, char** argv)
{
    // --quick: short samples (steady ones of 1 s instead of 3 s, three of each);
    // --throughput: no runs to zero hard faults;
    // --size S|M|L: that school only; --one: one thread's throughput only
    // (for profiling the move); --handover: the empty rounds' figures only.
    bool quick = false, throughputOnly = false, oneOnly = false, handoverOnly = false;
    QString only;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        throughputOnly = throughputOnly || std::strcmp(argv[i], "--throughput") == 0;
        oneOnly = oneOnly || std::strcmp(argv[i], "--one") == 0;
        handoverOnly = handoverOnly || std::strcmp(argv[i], "--handover") == 0;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) only = QString::fromUtf8(argv[++i]);
        if (std::strcmp(argv[i], "--moves") == 0 && i + 1 < argc) MoveLimit = std::atoll(argv[++i]);
    }
    const double sample = quick ? 1.0 : 4.0;
    for (TSchoolSize size : {TSchoolSize::S, TSchoolSize::M, TSchoolSize::L}) {
        const QString n = SchoolSizeName(size);
        if (!only.isEmpty() && n != only) continue;
        if (handoverOnly) {
            for (int threads : {1, 2})
                std::printf("planner_empty_round_us %s threads=%d %.0f us\n", qPrintable(n), threads,
                            EmptyRoundMicroseconds(size, threads, quick ? 500 : 2000));
            continue;
        }
        const TThroughput one = Throughput(size, 1, sample);
        std::printf("planner_moves_per_s %s threads=1 %.0f moves/s\n", qPrintable(n), one.PerSecond);
        std::printf("planner_moves_per_cpu_s %s threads=1 %.0f moves/s\n", qPrintable(n), one.PerCpuSecond);
        std::printf("recount_equals_totals %s threads=1 %s\n", qPrintable(n), one.RecountOk ? "yes" : "NO");
        if (oneOnly) continue;
        const TThroughput two = Throughput(size, 2, sample);
        std::printf("planner_moves_per_s %s threads=2 %.0f moves/s\n", qPrintable(n), two.PerSecond);
        std::printf("planner_moves_per_cpu_s %s threads=2 %.0f moves/s\n", qPrintable(n), two.PerCpuSecond);
        std::printf("recount_equals_totals %s threads=2 %s\n", qPrintable(n), two.RecountOk ? "yes" : "NO");
        SteadyFigures(size, quick ? 1.0 : 3.0, 3);
        for (const TThroughput* t : {&one, &two}) {
            const int threads = t == &one ? 1 : 2;
            std::printf("planner_rounds_per_s %s threads=%d %.1f rounds/s\n", qPrintable(n), threads,
                        t->Rounds / t->Seconds);
            std::printf("planner_handover_us_per_round %s threads=%d %.0f us\n", qPrintable(n), threads,
                        t->Rounds > 0 ? 1e6 * t->HandOverSeconds / t->Rounds : 0.0);
            std::printf("planner_handover_share %s threads=%d %.1f %%\n", qPrintable(n), threads,
                        100 * t->HandOverSeconds / t->Seconds);
        }
        for (int threads : {1, 2})
            std::printf("planner_empty_round_us %s threads=%d %.0f us\n", qPrintable(n), threads,
                        EmptyRoundMicroseconds(size, threads, quick ? 500 : 2000));
        if (!throughputOnly) TimeToZeroHard(size, 2, quick ? 30 : 300);
    }
    return 0;
}
