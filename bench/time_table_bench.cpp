// Grid model figures on the planned L school: a view's model reloaded for a
// teacher and for a class (as after every drop), the same built new, and one
// day reloaded. Each figure is the mean over every teacher or class (the best
// of several rounds) and, for the reloads, the slowest resource.
#include "model/kodata.h"
#include "samples/school_generator.h"
#include "timetable/time_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {
using Clock = std::chrono::steady_clock;

struct TFigure {
    double mean = 1e18, max = 1e18; // microseconds
};

using TStep = std::function<void(TGreloObject*)>;

// Times `run` for every resource of the list (after an untimed `prepare`):
// the mean over the resources and the slowest one, each the best of `rounds`.
TFigure Measure(const TRessourceList& list, const TStep& prepare, const TStep& run, int rounds = 7)
{
    std::vector<double> best(static_cast<size_t>(list.Count()), 1e18);
    for (int round = 0; round < rounds; ++round)
        for (int i = 1; i < list.Count(); ++i) {
            prepare(list.Item(i));
            const auto t0 = Clock::now();
            run(list.Item(i));
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            best[static_cast<size_t>(i)] = std::min(best[static_cast<size_t>(i)], us);
        }
    TFigure f{0, 0};
    for (int i = 1; i < list.Count(); ++i) {
        f.mean += best[static_cast<size_t>(i)];
        f.max = std::max(f.max, best[static_cast<size_t>(i)]);
    }
    f.mean /= std::max(1, list.Count() - 1);
    return f;
}
} // namespace

int main()
{
    auto data = MakeSchool(TSchoolSize::L);
    data->FillTables();
    const QString name = SchoolSizeName(TSchoolSize::L);
    volatile int sink = 0;

    // The view keeps its model and reloads it.
    TTimeTable view(data.get());
    auto show = [&](TGreloObject* r) { view.SetRessource(r); };
    auto nothing = [](TGreloObject*) {};
    auto reload = [&](TGreloObject*) {
        view.LoadTimeTable();
        sink = sink + view.PositionsOccupied();
    };
    auto fresh = [&](TGreloObject* r) {
        TTimeTable grid(data.get(), r);
        sink = sink + grid.PositionsOccupied();
    };
    auto day = [&](TGreloObject*) {
        view.SetData(3);
        sink = sink + view.PositionsOccupiedDay(3);
    };

    const TFigure teacher = Measure(data->TeacherList, show, reload);
    const TFigure clas = Measure(data->ClasList, show, reload);
    const TFigure teacherNew = Measure(data->TeacherList, nothing, fresh);
    const TFigure clasNew = Measure(data->ClasList, nothing, fresh);
    const TFigure clasDay = Measure(data->ClasList, show, day);
    std::printf("timetable_model_teacher_us %s %.1f us\n", qPrintable(name), teacher.mean);
    std::printf("timetable_model_teacher_max_us %s %.1f us\n", qPrintable(name), teacher.max);
    std::printf("timetable_model_class_us %s %.1f us\n", qPrintable(name), clas.mean);
    std::printf("timetable_model_class_max_us %s %.1f us\n", qPrintable(name), clas.max);
    std::printf("timetable_model_new_teacher_us %s %.1f us\n", qPrintable(name), teacherNew.mean);
    std::printf("timetable_model_new_class_us %s %.1f us\n", qPrintable(name), clasNew.mean);
    std::printf("timetable_model_class_day_us %s %.1f us\n", qPrintable(name), clasDay.mean);
    return 0;
}
