// Planner figures: moves tried per second per thread with one and two
// threads, and the wall time and rounds until no hard fault is left.
#include "model/planning_thread.h"
#include "planning_ui/planning_run.h"
#include "samples/school_generator.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    if (last.Hard != 0 && std::getenv("GRELO_BENCH_VERBOSE"))
        for (int i = 0; i < BugCounterCount; ++i)
            if (doc->Total[i]) std::fprintf(stderr, "  %s %d\n", TBugCounters::Names[i], doc->Total[i]);
}
} // namespace

int main(int argc, char** argv)
{
    // --quick: short samples; --throughput: no runs to zero hard faults;
    // --size S|M|L: that school only; --one: one thread's throughput only
    // (for profiling the move).
    bool quick = false, throughputOnly = false, oneOnly = false;
    QString only;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        throughputOnly = throughputOnly || std::strcmp(argv[i], "--throughput") == 0;
        oneOnly = oneOnly || std::strcmp(argv[i], "--one") == 0;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) only = QString::fromUtf8(argv[++i]);
        if (std::strcmp(argv[i], "--moves") == 0 && i + 1 < argc) MoveLimit = std::atoll(argv[++i]);
    }
    const double sample = quick ? 1.0 : 4.0;
    for (TSchoolSize size : {TSchoolSize::S, TSchoolSize::M, TSchoolSize::L}) {
        const QString n = SchoolSizeName(size);
        if (!only.isEmpty() && n != only) continue;
        const TThroughput one = Throughput(size, 1, sample);
        std::printf("planner_moves_per_s %s threads=1 %.0f moves/s\n", qPrintable(n), one.PerSecond);
        std::printf("planner_moves_per_cpu_s %s threads=1 %.0f moves/s\n", qPrintable(n), one.PerCpuSecond);
        if (oneOnly) continue;
        const TThroughput two = Throughput(size, 2, sample);
        std::printf("planner_moves_per_s %s threads=2 %.0f moves/s\n", qPrintable(n), two.PerSecond);
        std::printf("planner_moves_per_cpu_s %s threads=2 %.0f moves/s\n", qPrintable(n), two.PerCpuSecond);
        std::printf("planner_throughput_ratio %s 2/1 %.2f x\n", qPrintable(n), 2 * two.PerSecond / one.PerSecond);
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
