// Planner figures: moves tried per second per thread with one and two
// threads, and the wall time and rounds until no hard fault is left.
#include "planning_ui/planning_run.h"
#include "samples/school_generator.h"

#include <chrono>
#include <ctime>
#include <cstdio>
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

// Moves tried per second and thread over a fixed time, from a filled timetable;
// also per second of processor time, which a machine shared with other work
// does not distort as much.
double MovesPerSecond(TSchoolSize size, int threads, double seconds, double* perCpuSecond = nullptr)
{
    auto doc = MakeSchool(size, 1);
    TPlanningRun run(*doc, FilledNewPlan(threads));
    int64_t moves = 0;
    run.OnRoundEnd = [&](const TRoundReport& r) { moves += r.MovesTried; };
    TPlanningBudget budget;
    budget.Seconds = seconds;
    budget.StopAtZeroHard = false;
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    run.RunBlocking(budget);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    if (perCpuSecond) *perCpuSecond = cpu > 0 ? static_cast<double>(moves) / cpu : 0;
    // TotalIterations counts every thread's moves already.
    return static_cast<double>(moves) / elapsed / threads;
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
    // --quick: short samples; --size S|M|L: one school only; --one: one thread's
    // throughput only (for profiling the move).
    bool quick = false, oneOnly = false;
    QString only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        else if (std::strcmp(argv[i], "--one") == 0) oneOnly = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) only = QString::fromLatin1(argv[++i]);
    }
    const double sample = quick ? 1.0 : 4.0;
    for (TSchoolSize size : {TSchoolSize::S, TSchoolSize::M, TSchoolSize::L}) {
        const QString n = SchoolSizeName(size);
        if (!only.isEmpty() && n != only) continue;
        double oneCpu = 0, twoCpu = 0;
        const double one = MovesPerSecond(size, 1, sample, &oneCpu);
        std::printf("planner_moves_per_s %s threads=1 %.0f moves/s\n", qPrintable(n), one);
        std::printf("planner_moves_per_cpu_s %s threads=1 %.0f moves/s\n", qPrintable(n), oneCpu);
        if (oneOnly) continue;
        const double two = MovesPerSecond(size, 2, sample, &twoCpu);
        std::printf("planner_moves_per_s %s threads=2 %.0f moves/s\n", qPrintable(n), two);
        std::printf("planner_moves_per_cpu_s %s threads=2 %.0f moves/s\n", qPrintable(n), twoCpu);
        std::printf("planner_throughput_ratio %s 2/1 %.2f x\n", qPrintable(n), 2 * two / one);
        TimeToZeroHard(size, 2, quick ? 30 : 300);
    }
    return 0;
}
