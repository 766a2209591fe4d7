// Load and save times of the timetable file for the sample schools, one
// figure per line: name, size, value, unit.
#include "bindings/binding_creator.h"
#include "persistence/timetable_file.h"
#include "samples/school_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
// Runs f `rounds` times and returns the shortest run in milliseconds. With zero rounds it returns
// 1e300.
template <class F>
double BestMs(int rounds, F&& f)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}
} // namespace

int main()
{
    // The hook is set before any file is read or written, so wherever the model calls it, the
    // binding creator's rebuild of every binding is used.
    TKoData::RebuildBindingsHook = RebuildAllBindings;
    for (TSchoolSize size : {TSchoolSize::S, TSchoolSize::M, TSchoolSize::L}) {
        auto data = MakeSchool(size);
        RebuildAllBindings(*data);
        data->FillTables();
        const TTimetableExtras extras;
        // Written once and untimed: these bytes give the size figure and are the input of every
        // timed load.
        const QByteArray file = WriteTimetable(*data, extras);
        const QByteArray name = SchoolSizeName(size).toUtf8();
        // Every timed save writes the same filled document again, and its bytes are discarded.
        const double save = BestMs(10, [&] { (void)WriteTimetable(*data, extras); });
        const double load = BestMs(10, [&] { (void)ReadTimetable(file, extras); });
        std::printf("file_kb %s %.1f kB\n", name.constData(), file.size() / 1024.0);
        std::printf("save_ms %s %.2f ms\n", name.constData(), save);
        std::printf("load_ms %s %.2f ms\n", name.constData(), load);
    }
    return 0;
}
