// Placement figures: a binding placed and removed with full fault accounting,
// and filling the whole timetable from empty.
#include "model/kodata.h"
#include "samples/school_generator.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void Run(TSchoolSize size)
{
    const QString name = SchoolSizeName(size);
    auto data = MakeSchool(size);
    // Fill from empty, several times, and keep the best.
    double best = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
        data->EmptyTables(true, false);
        const auto t0 = Clock::now();
        data->FillTables();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    std::printf("fill_tables_ms %s %.3f ms\n", qPrintable(name), best * 1e3);

    // Place and remove every binding in turn at free positions of an empty
    // timetable, lesson accounting included.
    data->EmptyTables(true, false);
    std::vector<TTouple*> starts;
    for (TTouple* t : data->ToupleList)
        if (t->IsStart()) starts.push_back(t);
    long operations = 0, lessons = 0;
    volatile int sink = 0;
    const auto t0 = Clock::now();
    for (int rep = 0; rep < 20; ++rep)
        for (TTouple* s : starts) {
            const int day = 1 + (operations % data->Greloperiod());
            data->ResetDeltaVars();
            if (data->SetModule(s, day, 1) == 0) {
                data->RemoveModule(s);
                ++operations;
                s->ForEachInBinding([&](TTouple*) { ++lessons; });
            }
            sink = sink + data->Delta.ClasStart;
        }
    const double total = Seconds(t0, Clock::now()) * 1e9;
    std::printf("place_remove_ns %s %.0f ns\n", qPrintable(name), total / static_cast<double>(operations));
    std::printf("lesson_place_remove_ns %s %.0f ns\n", qPrintable(name), total / static_cast<double>(lessons));

    // The same on a full timetable: a binding taken out and put back.
    data->FillTables();
    operations = 0;
    const auto t1 = Clock::now();
    for (int rep = 0; rep < 20; ++rep)
        for (TTouple* s : starts) {
            if (!s->Scheduled()) continue;
            const int d = s->Day(), h = s->Hour();
            data->ResetDeltaVars();
            data->RemoveModule(s);
            data->SetModule(s, d, h);
            ++operations;
        }
    std::printf("remove_place_full_ns %s %.0f ns\n", qPrintable(name),
                Seconds(t1, Clock::now()) * 1e9 / static_cast<double>(std::max(1L, operations)));
}
} // namespace

int main()
{
    for (TSchoolSize s : {TSchoolSize::S, TSchoolSize::M, TSchoolSize::L}) Run(s);
    return 0;
}
