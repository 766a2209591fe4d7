// Writes the bundled sample timetable: the generator's M school, filled and
// planned until no hard fault is left, with scheduling options that make
// double bookings and red blockings hard and everything else soft.
//   grelo_make_sample [OUT.grl] [SECONDS]
#include "bindings/binding_creator.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "persistence/scheduling_levels.h"
#include "planning/planning_run.h"
#include "samples/school_generator.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {
// True for the red-blocking and occupancy counters of classes, teachers and rooms, including the
// _B room counters. main makes these rows hard and every other row soft.
bool PhysicalRow(TBugIndex counter)
{
    switch (counter) {
    case biClasRedBlocking:
    case biTeacherRedBlocking:
    case biTeacherOccupance:
    case biRoomRedBlocking:
    case biRoomOccupance:
    case biRoomRedBlocking_B:
    case biRoomOccupance_B: return true;
    default: return false;
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Without arguments, writes samples/M_school.grl and plans for 900 seconds. A non-numeric
    // SECONDS reads as 0.
    const QString out = args.size() > 1 ? args[1] : QStringLiteral("samples/M_school.grl");
    const double seconds = args.size() > 2 ? args[2].toDouble() : 900;
    // The rebuild hook is installed before the school is generated.
    TKoData::RebuildBindingsHook = RebuildAllBindings;
    ProgramSettings.sUserInfo.Name = QStringLiteral("Eksempelskolen");

    TGrelo grelo(out);
    grelo.MainData = MakeSchool(TSchoolSize::M, 1);
    TKoData& d = *grelo.MainData;
    ApplyLabelsToDocument(ProgramSettings.sGrelo, d);
    TSchedulingOptions& options = grelo.Extras.Options;
    for (int row = 0; row < SchedulingCounterRows; ++row)
        options.PrioritySetting[size_t(row)] = PhysicalRow(SchedulingCounter(row)) ? plHard : plSoft;

    TPlanningRunSettings how;
    how.Options = &options;
    how.Threads = 2;
    how.Plan = TPlanChoice::New;
    TPlanningRun run(d, how);
    int shownHard = -1;
    // Prints a line only when the hard count changes or the run finishes, which keeps the log
    // short over long runs.
    run.OnRoundEnd = [&shownHard](const TRoundReport& r) {
        if (r.Hard == shownHard && !r.Finished) return;
        shownHard = r.Hard;
        std::printf("%s\n", qPrintable(RoundReportLine(r)));
        std::fflush(stdout);
    };
    TPlanningBudget budget;
    budget.Seconds = seconds;
    run.RunBlocking(budget);
    // The sums are recomputed so that TotalHard reflects the final plan before the zero check.
    d.RecomputeClassSums();
    if (d.TotalHard != 0) {
        std::fprintf(stderr, "grelo_make_sample: %d hard faults left after %g s; nothing written\n", d.TotalHard,
                     seconds);
        return 1;
    }
    if (!grelo.SavetoFile(false)) {
        std::fprintf(stderr, "grelo_make_sample: %s could not be written\n", qPrintable(out));
        return 1;
    }

    // The file must read back to the same totals.
    TGrelo check(out);
    // Loading the file back and comparing every Total counter proves the saved file reproduces the
    // plan; a failed load exits with 1 and no message.
    if (!check.LoadFromFile(false)) return 1;
    for (int i = 0; i < BugCounterCount; ++i)
        if (check.MainData->Total[i] != d.Total[i]) {
            std::fprintf(stderr, "grelo_make_sample: %s reads back with %s %d instead of %d\n", qPrintable(out),
                         TBugCounters::Names[size_t(i)], check.MainData->Total[i], d.Total[i]);
            return 1;
        }
    std::printf("wrote %s: no hard faults, %d soft\n", qPrintable(out), d.TotalSoft);
    return 0;
}
