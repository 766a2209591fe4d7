// The built program planning a small timetable without a window:
// grelo -autoplan FILE -threads 2 -seconds S -out OUT.
#include "tests/support/grelo_program.h"
#include "persistence/scheduling_levels.h"
#include "samples/tight_school.h"
#include "grelo_sandbox.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace {

// A round line as every planning run reports it.
const QRegularExpression RoundLine(
    QStringLiteral("^round (\\d+) \\d+\\.\\d s hard (\\d+) soft (\\d+) none (\\d+) physical (\\d+)$"));

// Outcome of one program run: ExitCode stays -1 when the run timed out or did not end normally,
// Out holds standard output split into non-empty lines, and Err holds standard error as one raw
// string.
struct TRun {
    int ExitCode = -1;
    QStringList Out;
    QString Err;
};

// Starts the program with the home and config directories pointed at a sandbox. It then waits for
// the program to end and only after that reads both output streams, so nothing is parsed while the
// run is going. An optional changeEnv callback may edit the environment.
TRun RunGrelo(const QString& program, const QStringList& args, const QString& home,
             const std::function<void(QProcessEnvironment&)>& changeEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program reads the user's settings: give it a home of its own.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    // Runs after the two home entries are set, so a test can remove or override them as well; the
    // default empty function is skipped.
    if (changeEnv) changeEnv(env);
    p.setProcessEnvironment(env);
    p.start(program, args);
    TRun run;
    // The planning run ends at zero hard faults; its time budget is only a
    // safety net, which a loaded machine or a sanitizer build may need.
    if (!p.waitForFinished(1200000)) {
        // Kills the process and waits again so it is reaped before returning; the returned run
        // keeps ExitCode -1 and empty output, so each caller's exit-code assertion fails instead
        // of hanging.
        p.kill();
        p.waitForFinished();
        return run;
    }
    // A crash is reported as -1 like a timeout, so the exit codes 1 and 2 the tests check can only
    // come from a normal exit.
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Blank lines are dropped, so Out.last() is the last printed non-empty line, which several
    // tests compare exactly.
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}
} // namespace

// Saves an unplaced S school with three counters hard and the rest soft, plans it with -out, and
// checks the input is untouched. It then checks that the printed totals match the totals of the
// file the program saved.
TEST(AutoPlanEndToEndTest, PlansSavesAndPrintsWhatItSaved)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    // An S school, not placed, whose options make double bookings hard.
    TGrelo& g = box.OpenSchool(QStringLiteral("s.grl"));
    // Emptied so the run has bindings to place; the later "filled:" line must report more than
    // zero of them.
    g.MainData->EmptyTables(true, false);
    // Only teacher occupance, room occupance and class red blocking become hard; every other
    // scheduling row is soft, none is set to none.
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        const TBugIndex c = SchedulingCounter(row);
        g.Extras.Options.PrioritySetting[size_t(row)] =
            c == biTeacherOccupance || c == biRoomOccupance || c == biClasRedBlocking ? plHard : plSoft;
    }
    // The program reads these levels from the saved file, so they must be written before the run
    // starts.
    ASSERT_TRUE(g.SavetoFile(false));
    // Kept to compare byte for byte after the run.
    const QByteArray original = TGreloSandbox::Bytes(g.FileName());
    const QString out = box.Path(QStringLiteral("planned.grl"));

    // Two threads and a 900-second budget; the home given is the sandbox root, from box.Path of an
    // empty name.
    const TRun run = RunGrelo(program,
                              {QStringLiteral("-autoplan"), g.FileName(), QStringLiteral("-threads"), QStringLiteral("2"),
                               QStringLiteral("-seconds"), QStringLiteral("900"), QStringLiteral("-out"), out},
                              box.Path(QString()));
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err) << qPrintable(run.Out.join(QLatin1Char('\n')));
    EXPECT_EQ(TGreloSandbox::Bytes(g.FileName()), original) << "with -out the input stays as it was";

    const QRegularExpression filled(QStringLiteral("^filled: (\\d+) enabled bindings were unplaced, (\\d+) stay unplaced$"));
    const QRegularExpression& round = RoundLine;
    const QRegularExpression total(QStringLiteral("^total (\\w+) (-?\\d+)$"));
    // Minus one marks a line never seen, so a run that printed no "filled:" or round line fails
    // the checks below instead of passing on a default zero.
    int rounds = 0, lastHard = -1, unplaced = -1;
    std::map<QString, int> totals;
    for (const QString& line : run.Out) {
        if (const auto m = filled.match(line); m.hasMatch()) {
            EXPECT_GT(m.captured(1).toInt(), 0);
            unplaced = m.captured(2).toInt();
        }
        if (const auto m = round.match(line); m.hasMatch()) {
            // Round numbers must run 1, 2, 3 and so on with no gap; lastHard ends as the hard
            // count of the final round.
            EXPECT_EQ(m.captured(1).toInt(), ++rounds);
            lastHard = m.captured(2).toInt();
        }
        // A counter printed twice keeps its later value.
        if (const auto m = total.match(line); m.hasMatch()) totals[m.captured(1)] = m.captured(2).toInt();
    }
    EXPECT_EQ(unplaced, 0);
    EXPECT_GT(rounds, 0);
    EXPECT_EQ(lastHard, 0) << "an S school reaches zero hard faults";
    EXPECT_EQ(run.Out.last(), QStringLiteral("saved ") + out);
    // One total line per bug counter; the map holds each name once, so the size equals
    // BugCounterCount only if every counter name was printed.
    ASSERT_EQ(totals.size(), size_t(BugCounterCount));

    // Reloads what the program saved and matches each counter, by its name, with the printed
    // total.
    TGrelo planned(out);
    ASSERT_TRUE(planned.LoadFromFile(false));
    for (int i = 0; i < BugCounterCount; ++i) {
        const QString name = QString::fromLatin1(TBugCounters::Names[size_t(i)]);
        EXPECT_EQ(planned.MainData->Total[i], totals[name]) << qPrintable(name);
    }
    EXPECT_EQ(planned.MainData->Total.TeacherOccupance, 0);
    // Planning must not write its own levels into the saved options.
    EXPECT_EQ(planned.Extras.Options, g.Extras.Options);
}

// Plans a series of two with -series 2 and checks each plan is reported as kept and written as its
// own loadable file. It also checks that combining -autopilot with -testplan is refused.
TEST(AutoPlanEndToEndTest, ASeriesKeepsItsPlansAsFilesBesideTheTimetable)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    TGrelo& g = box.OpenSchool(QStringLiteral("serie.grl"));
    for (int row = 0; row < SchedulingCounterRows; ++row)
        g.Extras.Options.PrioritySetting[size_t(row)] = SchedulingCounter(row) == biTeacherOccupance ? plHard : plSoft;
    // Each plan ends with its first collected round.
    g.Extras.Options.HardCheckBoxChecked = true;
    // With this hard limit checked and the minutes limit off, each plan stops at its first
    // collected round, as the comment above says, keeping the 60-second run short.
    g.Extras.Options.HardEditValue = 100000;
    g.Extras.Options.MinutesCheckBoxChecked = false;
    ASSERT_TRUE(g.SavetoFile(false));
    const QString out = box.Path(QStringLiteral("serie_out.grl"));
    const TRun run = RunGrelo(program,
                              {QStringLiteral("-autoplan"), g.FileName(), QStringLiteral("-threads"), QStringLiteral("1"),
                               QStringLiteral("-seconds"), QStringLiteral("60"), QStringLiteral("-series"),
                               QStringLiteral("2"), QStringLiteral("-out"), out},
                              box.Path(QString()));
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err) << qPrintable(run.Out.join(QLatin1Char('\n')));
    // Exactly two "series: plan N kept as M:" lines, one per plan of the series.
    const QStringList kept = run.Out.filter(QRegularExpression(QStringLiteral("^series: plan \\d kept as \\d: ")));
    ASSERT_EQ(kept.size(), 2) << qPrintable(run.Out.join(QLatin1Char('\n')));
    for (int n = 1; n <= 2; ++n) {
        // Plan files are named from the output's stem, for example serie_serie1.grl; each path
        // must appear in the output and load.
        const QString file = box.Path(QStringLiteral("serie_serie%1.grl").arg(n));
        EXPECT_TRUE(run.Out.join(QLatin1Char('\n')).contains(file)) << qPrintable(file);
        TGrelo plan(file);
        EXPECT_TRUE(plan.LoadFromFile(false)) << qPrintable(file);
    }
    EXPECT_FALSE(run.Out.filter(QRegularExpression(QStringLiteral(" plan 2$"))).isEmpty());

    // No -out is given; the run is expected to stop with exit code 2 and name -testplan in its
    // error.
    const TRun bad = RunGrelo(program, {QStringLiteral("-autoplan"), g.FileName(), QStringLiteral("-autopilot"),
                                        QStringLiteral("-testplan")},
                              box.Path(QString()));
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_TRUE(bad.Err.contains(QStringLiteral("-testplan"))) << qPrintable(bad.Err);
}

// Plans a tight school with the autopilot and checks the physical conflicts reported by each
// round. Once one round reaches zero, every later round must stay at zero, and the clash counters
// must end at zero. The saved options must equal the input's.
TEST(AutoPlanEndToEndTest, TheAutopilotNeverBringsBackADoubleBookingOrRedBlockingAnEarlierRoundRemoved)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    // A tight school, nothing but its fixed lessons placed: the construction
    // places it without double bookings, and the later rounds' levels make
    // class gaps, start and finish times hard, which the school's teachers
    // and rooms leave little room for.
    auto g = std::make_unique<TGrelo>(box.Path(QStringLiteral("stram.grl")));
    // Replaces the document with the generated tight school before saving.
    g->MainData = MakeTightSchool(TTightSize::S, 1);
    ApplyLabelsToDocument(ProgramSettings.sGrelo, *g->MainData);
    // The holder takes ownership of the document; the reference stays valid for the whole test.
    TGrelo& school = *box.Holder().Hold(std::move(g));
    ASSERT_TRUE(school.SavetoFile(false));
    const QString out = box.Path(QStringLiteral("stram_lagt.grl"));
    // All pilot rounds share the 16-second budget.
    const TRun run = RunGrelo(program,
                              {QStringLiteral("-autoplan"), school.FileName(), QStringLiteral("-autopilot"),
                               QStringLiteral("-threads"), QStringLiteral("2"), QStringLiteral("-seconds"),
                               QStringLiteral("16"), QStringLiteral("-out"), out},
                              box.Path(QString()));
    const QString all = run.Out.join(QLatin1Char('\n'));
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err) << qPrintable(all);

    // Every round line of the strategy, in order, with its pilot round.
    const QRegularExpression pilotLine(QStringLiteral(
        "^round \\d+ \\d+\\.\\d s hard \\d+ soft \\d+ none \\d+ physical (\\d+) pilot (\\d)/4$"));
    const QRegularExpression total(QStringLiteral("^total (\\w+) (-?\\d+)$"));
    std::vector<std::pair<int, int>> rounds; // pilot round, physical conflicts
    std::map<QString, int> totals;
    for (const QString& line : run.Out) {
        // Captures are stored swapped: group 2, the pilot round, goes first and group 1, the
        // physical conflicts, second.
        if (const auto m = pilotLine.match(line); m.hasMatch())
            rounds.emplace_back(m.captured(2).toInt(), m.captured(1).toInt());
        if (const auto m = total.match(line); m.hasMatch()) totals[m.captured(1)] = m.captured(2).toInt();
    }
    ASSERT_FALSE(rounds.empty()) << qPrintable(all);
    // The time limit is shared: the strategy reaches its last round.
    EXPECT_EQ(rounds.back().first, 4) << qPrintable(all);
    // For rounds (1,3), (2,0), (3,0), (4,0) this finds the second entry and the loop passes; (2,0)
    // followed by (3,1) would fail.
    const auto firstClean = std::find_if(rounds.begin(), rounds.end(), [](const auto& r) { return r.second == 0; });
    ASSERT_NE(firstClean, rounds.end()) << "the construction leaves no double booking: " << qPrintable(all);
    for (auto r = firstClean; r != rounds.end(); ++r)
        EXPECT_EQ(r->second, 0) << "pilot round " << r->first << ": " << qPrintable(all);
    // Seven clash counters, each looked up by its printed name, must total zero in the final
    // output.
    for (const char* clash : {"TeacherOccupance", "RoomOccupance", "RoomOccupance_B", "TeacherRedBlocking",
                              "ClasRedBlocking", "RoomRedBlocking", "RoomRedBlocking_B"})
        EXPECT_EQ(totals[QString::fromLatin1(clash)], 0) << clash;
    // The window's keep values are the user's: the file's options stay as they were.
    TGrelo planned(out);
    ASSERT_TRUE(planned.LoadFromFile(false));
    EXPECT_EQ(planned.Extras.Options, school.Extras.Options);
}

// An unreadable input must fail with its path in the error and must not be created; a non-numeric
// thread count must fail with exit code 2.
TEST(AutoPlanEndToEndTest, UnreadableFileOrBadOptionFailsWithAMessage)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    const QString missing = box.Path(QStringLiteral("mangler.grl"));
    TRun run = RunGrelo(program, {QStringLiteral("-autoplan"), missing, QStringLiteral("-seconds"), QStringLiteral("1")},
                        box.Path(QString()));
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains(missing)) << qPrintable(run.Err);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Even with the same missing file, the test expects exit code 2 and an error naming -threads.
    run = RunGrelo(program, {QStringLiteral("-autoplan"), missing, QStringLiteral("-threads"), QStringLiteral("nul")},
                   box.Path(QString()));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("-threads"))) << qPrintable(run.Err);
}

// -dumptext writes FILE.txt next to the file, starting with the file-version line ended by CR LF.
TEST(AutoPlanEndToEndTest, DumpTextWritesTheDumpBesideTheFile)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    TGrelo& g = box.OpenSchool(QStringLiteral("d.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    const TRun run = RunGrelo(program, {QStringLiteral("-dumptext"), g.FileName()}, box.Path(QString()));
    EXPECT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    EXPECT_TRUE(TGreloSandbox::Bytes(g.FileName() + QStringLiteral(".txt")).startsWith("FileVersion: KO2022_0\r\n"));
}

// A document marked as planned, whose only hard counter already stands at zero. The run must exit
// normally, print the refusal text on standard error and say there is nothing to plan. It must
// report no round at all.
TEST(AutoPlanEndToEndTest, AContinuedPlanWithNothingToImproveIsRefusedWithItsText)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    // Planned before, and the one hard counter is at zero already.
    TGrelo& g = box.OpenSchool(QStringLiteral("p.grl"));
    // A nonzero BugFixParameter makes the run report "continuing the earlier plan" below.
    g.MainData->BugFixParameter = 0.5f;
    // First scheduling row whose counter total is zero; that row becomes the only hard one.
    int zeroRow = -1;
    for (int row = 0; row < SchedulingCounterRows && zeroRow < 0; ++row)
        if (g.MainData->Total[SchedulingCounter(row)] == 0) zeroRow = row;
    ASSERT_GE(zeroRow, 0);
    for (int row = 0; row < SchedulingCounterRows; ++row)
        g.Extras.Options.PrioritySetting[size_t(row)] = row == zeroRow ? plHard : plSoft;
    ASSERT_TRUE(g.SavetoFile(false));
    const QString out = box.Path(QStringLiteral("ud.grl"));

    const TRun run = RunGrelo(program,
                              {QStringLiteral("-autoplan"), g.FileName(), QStringLiteral("-threads"), QStringLiteral("1"),
                               QStringLiteral("-seconds"), QStringLiteral("30"), QStringLiteral("-out"), out},
                              box.Path(QString()));
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    // The refusal message is the program's own UI text, looked up with GetUIText.
    EXPECT_TRUE(run.Err.contains(GetUIText(572))) << qPrintable(run.Err);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("planning: continuing the earlier plan, 1 threads, at most 30 s")))
        << qPrintable(run.Out.join(QLatin1Char('\n')));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("planning: nothing to plan")));
    // No line may match the round pattern, so planning never started.
    EXPECT_TRUE(run.Out.filter(RoundLine).isEmpty());
}

TEST(AutoPlanEndToEndTest, TheSampleMakerReportsItsRoundsAsEveryRunDoes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Planning the M school takes minutes there, beside the other planner tests.
    GTEST_SKIP() << "the ordinary build runs the sample maker";
#endif
    // The sample maker is looked up as a separate built program; a missing build skips the test.
    const QString program = BuiltProgram("samples", "grelo_make_sample");
    if (program.isEmpty()) GTEST_SKIP() << "the sample maker is not built";
    TGreloSandbox box;
    const QString out = box.Path(QStringLiteral("eksempel.grl"));
    // The arguments are the output path and 120.
    const TRun run = RunGrelo(program, {out, QStringLiteral("120")}, box.Path(QString()));
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err) << qPrintable(run.Out.join(QLatin1Char('\n')));
    ASSERT_FALSE(run.Out.isEmpty());
    // Every line except the last must be a round line in the shared format; the last must report
    // the written path with no hard faults.
    for (int i = 0; i + 1 < run.Out.size(); ++i)
        EXPECT_TRUE(RoundLine.match(run.Out[i]).hasMatch()) << qPrintable(run.Out[i]);
    EXPECT_TRUE(run.Out.last().startsWith(QStringLiteral("wrote ") + out + QStringLiteral(": no hard faults")))
        << qPrintable(run.Out.last());
    TGrelo made(out);
    ASSERT_TRUE(made.LoadFromFile(false));
    // The written sample must load and have no physical conflicts.
    EXPECT_EQ(made.MainData->PhysicalConflicts(), 0);
}

// Only on Unix other than macOS. The three display-related variables are removed so no display is
// found, and the program must exit with 1. Its error must be a single line starting "grelo: no
// display".
TEST(AutoPlanEndToEndTest, WithoutADisplayTheWindowSaysWhatToDoInOneLine)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    TGrelo& g = box.OpenSchool(QStringLiteral("s.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    const TRun run = RunGrelo(program, {QStringLiteral("-loadtimetable"), g.FileName()}, box.Path(QString()),
                              [](QProcessEnvironment& env) {
                                  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                                      env.remove(QString::fromLatin1(name));
                              });
    EXPECT_EQ(run.ExitCode, 1);
    const QStringList lines = run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << qPrintable(run.Err);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("grelo: no display"))) << qPrintable(lines[0]);
#else
    // Other platforms skip the check.
    GTEST_SKIP() << "a display is always there";
#endif
}

// A missing input for -dumptext gives exit code 1 and exactly this one-line error. No .txt file is
// created.
TEST(AutoPlanEndToEndTest, DumpTextOfAMissingFileSaysSoAndWritesNothing)
{
    const QString program = GreloProgram();
    if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    TGreloSandbox box;
    const QString missing = box.Path(QStringLiteral("mangler.grl"));
    const TRun run = RunGrelo(program, {QStringLiteral("-dumptext"), missing}, box.Path(QString()));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, QStringLiteral("Error opening file: ") + missing + QLatin1Char('\n'));
    EXPECT_FALSE(QFileInfo::exists(missing + QStringLiteral(".txt")));
}
