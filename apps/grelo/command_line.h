// The main program's starts without a window:
//   grelo -dumptext FILE.grl        writes FILE.grl.txt
//   grelo -autoplan FILE.grl [-threads N] [-seconds S] [-out OUT.grl] [-RANDOM]
//   grelo -ics FILE.grl -from YYYY-MM-DD -to YYYY-MM-DD -out FOLDER [-period]   (ics_command.h)
//   grelo -summary FILE.grl         prints a summary of the timetable
//   grelo FILE.grl                  opens the window; without a display the
//                                   summary and OpenInWindowHint on stderr
#pragma once

#include <QStringList>
#include <cstdio>
#include <optional>

// Runs the command the arguments (without the program name) name and returns
// the exit code; nothing when they name none (the window starts).
std::optional<int> RunCommandLine(const QStringList& args, std::FILE* out = stdout, std::FILE* err = stderr);

// The line a file name alone prints after its summary when no display could
// be reached: how to open the file in the window.
QString OpenInWindowHint(const QString& file);

// The -autoplan options.
struct TAutoPlanOptions {
    QString File;
    QString Out;      // empty: over File, with the safety copy
    int Threads = 0;  // 0: the processor count, at most 8
    double Seconds = 300;
    bool Random = false;
    // The planner window's strategies: the autopilot's four rounds, test
    // planning's six, and a series of SeriesPlans plans (0: no series) whose
    // five best are kept as files beside the timetable.
    bool Autopilot = false;
    bool TestPlanning = false;
    int SeriesPlans = 0;
};
// Parses the arguments after "-autoplan"; false with a message in `error`.
bool ParseAutoPlanOptions(const QStringList& args, TAutoPlanOptions& options, QString& error);
int AutoPlan(const TAutoPlanOptions& options, std::FILE* out, std::FILE* err);
