/*
 * Turns the program's arguments into one of the windowless commands and returns its exit code, or
 * nothing so that the window starts. RunCommandLine looks at the first argument, matched without
 * regard to case. It runs -dumptext and -summary here, and sends -autoplan through
 * ParseAutoPlanOptions to AutoPlan. It hands -ics, -print and -html to their own command
 * functions. Each command here that works on a timetable first installs a TConsoleScope, so model
 * messages go to the error stream and the document is closed when the command returns. For the
 * commands parsed here, usage errors give exit code 2, failed work 1 and success 0.
 */
#include "apps/grelo/command_line.h"

#include "apps/grelo/console_interaction.h"
#include "apps/grelo/ics_command.h"
#include "apps/grelo/print_command.h"
#include "bindings/binding_creator.h"
#include "model/construction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/grelo_dump.h"
#include "persistence/grelo_workflow.h"
#include "persistence/kdm.h"
#include "persistence/timetable_file.h"
#include "planning/planner_session.h"
#include "planning/planning_run.h"
#include "shell/startup.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <chrono>

namespace {

// The file is checked before the console is installed, so a missing file gets the startup's own
// error text. On success the printed name is the input name with .txt appended, for example
// FILE.grl.txt.
int DumpText(const QString& file, std::FILE* out, std::FILE* err)
{
    if (!QFileInfo(file).isFile()) {
        std::fprintf(err, "%s\n", qPrintable(StartupFileErrorText(file)));
        return 1;
    }
    TConsoleScope console(err);
    if (!DumpTextFile(file)) {
        std::fprintf(err, "grelo: no dump of %s was written\n", qPrintable(file));
        return 1;
    }
    std::fprintf(out, "%s\n", qPrintable(file + QStringLiteral(".txt")));
    return 0;
}

// Bindings are the tuples for which IsStart holds, lessons are all tuples, and placed are those
// that are Scheduled. For teachers, classes, rooms and subjects, one less than each list's Count()
// is printed.
int Summary(const QString& file, std::FILE* out, std::FILE* err)
{
    if (!QFileInfo(file).isFile()) {
        std::fprintf(err, "%s\n", qPrintable(StartupFileErrorText(file)));
        return 1;
    }
    TConsoleScope console(err);
    TGrelo grelo(file);
    // A file that exists but fails to load gives exit code 1 without a line of its own here.
    if (!grelo.LoadFromFile(false)) return 1;
    const TKoData& d = *grelo.MainData;
    int bindings = 0, placed = 0;
    for (TTouple* t : d.ToupleList) {
        if (t->IsStart()) ++bindings;
        if (t->Scheduled()) ++placed;
    }
    std::fprintf(out, "%s (%s): %d teachers, %d classes, %d rooms, %d subjects\n", qPrintable(file),
                 qPrintable(grelo.sFileVersion), d.TeacherList.Count() - 1, d.ClasList.Count() - 1,
                 d.RoomList.Count() - 1, d.SubjectList.Count() - 1);
    std::fprintf(out, "%d bindings, %d lessons, %d placed, %d enabled bindings unplaced\n", bindings,
                 d.ToupleList.Count(), placed, UnplacedBindings(d));
    // Only counters that are not zero are listed, each name left-aligned in 36 columns.
    for (int i = 0; i < BugCounterCount; ++i)
        if (d.Total[i] != 0) std::fprintf(out, "  %-36s %d\n", TBugCounters::Names[size_t(i)], d.Total[i]);
    std::fprintf(out, "Physical conflicts: %d\n", d.PhysicalConflicts());
    return 0;
}
} // namespace

QString OpenInWindowHint(const QString& file)
{
    return QStringLiteral("grelo: no display, so the summary; to open %1 in the window, run grelo %1 in a desktop "
                          "session or under a virtual display (xvfb-run -a grelo %1)")
        .arg(file);
}

// Options and the file name may come in any order. The value lambda takes the next argument and
// moves i past it, so in -seconds -5 the -5 is read as a value and then rejected by the range
// check instead of being taken as an option. The first argument that is not an option is the file,
// and a second one is an error. The checks for a file and for the two exclusive strategies run
// only after every argument is read.
bool ParseAutoPlanOptions(const QStringList& args, TAutoPlanOptions& o, QString& error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& v) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            v = args[++i];
            return true;
        };
        QString v;
        if (IsOption(a, "-threads")) {
            if (!value(v)) return false;
            bool ok = false;
            o.Threads = v.toInt(&ok);
            if (!ok || o.Threads < 1 || o.Threads > 100) {
                error = QStringLiteral("-threads takes a number from 1 to 100, not ") + v;
                return false;
            }
        } else if (IsOption(a, "-seconds")) {
            if (!value(v)) return false;
            bool ok = false;
            o.Seconds = v.toDouble(&ok);
            // Written as "not greater than zero" so that NaN is rejected too.
            if (!ok || !(o.Seconds > 0)) {
                error = QStringLiteral("-seconds takes a positive number, not ") + v;
                return false;
            }
        } else if (IsOption(a, "-autopilot")) {
            o.Autopilot = true;
        } else if (IsOption(a, "-testplan")) {
            o.TestPlanning = true;
        } else if (IsOption(a, "-series")) {
            if (!value(v)) return false;
            bool ok = false;
            o.SeriesPlans = v.toInt(&ok);
            if (!ok || o.SeriesPlans < 1 || o.SeriesPlans > 999) {
                error = QStringLiteral("-series takes a number of plans from 1 to 999, not ") + v;
                return false;
            }
        } else if (IsOption(a, "-out")) {
            if (!value(o.Out)) return false;
        } else if (IsOption(a, "-RANDOM")) {
            o.Random = true;
        } else if (a.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        } else if (o.File.isEmpty()) {
            o.File = a;
        } else {
            error = QStringLiteral("more than one timetable file: ") + a;
            return false;
        }
    }
    if (o.File.isEmpty()) {
        error = QStringLiteral("-autoplan needs a timetable file");
        return false;
    }
    // -series may go with either strategy; only these two exclude each other.
    if (o.Autopilot && o.TestPlanning) {
        error = QStringLiteral("-autopilot and -testplan exclude each other");
        return false;
    }
    return true;
}

// Loads the timetable and lets Prepare fill and repair it. It then plans, either with one budgeted
// run or with a planner session of rounds. Finally it prints every counter total and saves, over
// the file or to -out. The loaded TGrelo is owned by the console scope's document, so g and d stay
// valid until the function returns.
int AutoPlan(const TAutoPlanOptions& options, std::FILE* out, std::FILE* err)
{
    TConsoleScope console(err);
    TKDM settings; // the school's name for the file header; nothing is written back
    TGrelo* g = console.Document.Hold(std::make_unique<TGrelo>(options.File));
    if (!g->LoadFromFile(false)) {
        std::fprintf(err, "grelo: %s could not be read; nothing was planned\n", qPrintable(options.File));
        return 1;
    }
    TKoData& d = *g->MainData;
    TPlanningRunSettings how;
    how.Options = &g->Extras.Options;
    how.Fill = TFillStrategy::Construct;
    // A very hard school may need more than the window's 10 s to get every
    // binding placed: a quarter of the time limit, at least 10 s, at most all.
    how.ConstructionSeconds = std::min(options.Seconds, std::max(10.0, options.Seconds / 4));
    // Threads is 0 only when -threads was not given, since the parser accepts 1 to 100. An ideal
    // count of 16, for example, gives 8 threads.
    how.Threads = options.Threads > 0 ? options.Threads : std::clamp(QThread::idealThreadCount(), 1, 8);
    // Only -RANDOM sets a seed from the clock; otherwise the seed stays as TPlanningRunSettings
    // starts it.
    if (options.Random) how.Seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    TPlanningRun run(d, how);
    // Prepare runs before OnRoundEnd is set, so its filling and repairs show only through the
    // returned counts printed below.
    const TPlanningRunPrepared& prepared = run.Prepare();
    if (prepared.UnplacedBefore > 0)
        std::fprintf(out, "filled: %d enabled bindings were unplaced, %d stay unplaced\n", prepared.UnplacedBefore,
                     prepared.UnplacedAfter);
    if (prepared.TakenOut > 0)
        std::fprintf(out, "repaired: %d bindings on a double booking, red blocking or hard repetition placed again, %d conflicts before, %d after\n",
                     prepared.TakenOut, prepared.ConflictsBefore, prepared.ConflictsAfter);
    if (prepared.LevelsFromOptions)
        std::fprintf(out, "levels: from the file's scheduling options, %d hard\n", prepared.HardLevels);
    else
        std::fprintf(out, "levels: double bookings and red blockings hard, the rest soft\n");
    // The output is flushed after each round so progress shows during a long run, even when out is
    // a pipe or a file.
    run.OnRoundEnd = [out](const TRoundReport& r) {
        std::fprintf(out, "%s\n", qPrintable(RoundReportLine(r)));
        std::fflush(out);
    };
    // Any strategy or series goes through the planner session. Plain -autoplan makes one run with
    // a budget of the time limit and StopAtZeroHard set.
    const bool session = options.Autopilot || options.TestPlanning || options.SeriesPlans > 0;
    std::fprintf(out, "planning: %s, %d threads, at most %g s\n",
                 prepared.NewPlan ? "a new plan" : "continuing the earlier plan", how.Threads, options.Seconds);
    std::fflush(out);
    if (!session) {
        TPlanningBudget budget;
        budget.Seconds = options.Seconds;
        budget.StopAtZeroHard = true;
        if (run.RunBlocking(budget) == 0) std::fprintf(out, "planning: nothing to plan\n");
    } else {
        // The window's strategies: one run per strategy round, or per plan of a series.
        TPlannerSessionSettings s;
        s.Run = how;
        s.Run.Fill = TFillStrategy::Leave; // placed above
        s.Run.Plan = prepared.NewPlan ? TPlanChoice::New : TPlanChoice::Continue;
        // Autopilot takes precedence over test planning here, though the parser already keeps both
        // from being set.
        s.Pilot = options.Autopilot ? TPilot::Autopilot : options.TestPlanning ? TPilot::TestPlacing : TPilot::None;
        s.Series = options.SeriesPlans > 0;
        s.SeriesPlans = options.SeriesPlans;
        s.TimetableFile = options.File;
        s.Seconds = options.Seconds;
        // Nobody types keep values or moves the rounds on here: each round
        // holds what the rounds before it reached, and the rounds share the
        // time limit.
        s.HoldReached = options.Autopilot;
        s.ShareSeconds = options.Autopilot;
        // In a series the line leaves out the shared time limit.
        if (s.Pilot == TPilot::Autopilot)
            std::fprintf(out, "autopilot: each round holds what the rounds before it reached%s\n",
                         s.Series ? "" : "; the rounds share the time limit");
        TPlannerSession planner(d, s);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an existing plan file as it was. The lambda returns false if either opening
        // or committing fails.
        planner.SavePlanAs = [&d, g](const QString& file) {
            QSaveFile f(file);
            if (!f.open(QIODevice::WriteOnly)) return false;
            WriteTimetable(f, d, g->Extras);
            return f.commit();
        };
        // LastRound is read from the planner at each call, since the callbacks run inside
        // RunBlocking.
        planner.OnPilotRound = [out, &planner](int round) {
            std::fprintf(out, "pilot round %d/%d\n", round, planner.LastRound());
            std::fflush(out);
        };
        planner.OnRound = [out, &s](const TSessionRound& r) {
            QString line = RoundReportLine(r.Round);
            if (r.PilotRound > 0) line += QStringLiteral(" pilot %1/%2").arg(r.PilotRound).arg(r.LastRound);
            if (s.Series) line += QStringLiteral(" plan %1").arg(r.Plan);
            std::fprintf(out, "%s\n", qPrintable(line));
            std::fflush(out);
        };
        // place is 0-based and negative when the plan is not among the kept results; it is printed
        // 1-based.
        planner.OnPlanStored = [out, &planner](int plan, int place) {
            if (place < 0) std::fprintf(out, "series: plan %d is worse than the five kept\n", plan);
            else
                std::fprintf(out, "series: plan %d kept as %d: %s\n", plan, place + 1,
                             qPrintable(planner.Series().Result(place).FileName));
            std::fflush(out);
        };
        if (planner.RunBlocking() == 0) std::fprintf(out, "planning: nothing to plan\n");
        // A plan as good as one kept before goes first and moves the others
        // down a place: where each plan ends up, best first.
        if (s.Series)
            for (int place = 0; place < TSeriesResults::Places; ++place) {
                const TSeriesResult& r = planner.Series().Result(place);
                // Only places marked Valid are printed.
                if (r.Valid)
                    std::fprintf(out, "series: place %d: %s (hard %d, soft %d)\n", place + 1, qPrintable(r.FileName),
                                 r.Hard, r.Soft);
            }
    }
    // Class sums are recomputed before the totals are printed. Every counter is printed here, zero
    // or not, unlike in Summary.
    d.RecomputeClassSums();
    for (int i = 0; i < BugCounterCount; ++i)
        std::fprintf(out, "total %s %d\n", TBugCounters::Names[size_t(i)], d.Total[i]);

    // Without -out the loaded file name stays, so the plan is saved over the input.
    if (!options.Out.isEmpty()) g->SetFileName(options.Out);
    TGreloFileCommands commands(console.Document);
    // A failed save gives exit code 1 even though planning finished.
    if (!commands.SaveWithSafetyCopy(*g)) {
        std::fprintf(err, "grelo: the planned timetable could not be saved to %s\n", qPrintable(g->FileName()));
        return 1;
    }
    std::fprintf(out, "saved %s\n", qPrintable(g->FileName()));
    return 0;
}

// Returns nullopt for no arguments, and for a first argument that names no command and is not a
// lone file name, so that the caller starts the window.
std::optional<int> RunCommandLine(const QStringList& args, std::FILE* out, std::FILE* err)
{
    if (args.isEmpty()) return std::nullopt;
    if (IsOption(args[0], "-dumptext")) {
        if (args.size() != 2) {
            std::fprintf(err, "grelo: usage: grelo -dumptext FILE.grl\n");
            return 2;
        }
        return DumpText(args[1], out, err);
    }
    if (IsOption(args[0], "-autoplan")) {
        TAutoPlanOptions options;
        QString error;
        if (!ParseAutoPlanOptions(args.mid(1), options, error)) {
            std::fprintf(err, "grelo: %s\nusage: grelo -autoplan FILE.grl [-threads N] [-seconds S] [-out OUT.grl] [-RANDOM] [-autopilot | -testplan] [-series N]\n",
                         qPrintable(error));
            return 2;
        }
        return AutoPlan(options, out, err);
    }
    // -ics, -print and -html parse their own arguments and give exit code 1, not 2, on a usage
    // error.
    if (IsOption(args[0], "-ics")) return RunIcsCommand(args.mid(1), out, err);
    if (IsOption(args[0], "-print")) return RunPrintCommand(args.mid(1), false, out, err);
    if (IsOption(args[0], "-html")) return RunPrintCommand(args.mid(1), true, out, err);
    if (IsOption(args[0], "-summary")) {
        if (args.size() != 2) {
            std::fprintf(err, "grelo: usage: grelo -summary FILE.grl\n");
            return 2;
        }
        return Summary(args[1], out, err);
    }
    if (args.size() == 1 && !args[0].startsWith(QLatin1Char('-'))) {
        // A file name alone opens the window; here no display could be
        // reached, so the summary, and how to get the window.
        const int code = Summary(args[0], out, err);
        // The hint goes to err, and only after a successful summary, so that out holds just the
        // summary.
        if (code == 0) std::fprintf(err, "%s\n", qPrintable(OpenInWindowHint(args[0])));
        return code;
    }
    return std::nullopt;
}
