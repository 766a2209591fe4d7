// The built program started with a timetable file but no window: -summary,
// and a file name alone where no display can be reached (the window's start
// is the start-up tests').
#include "tests/support/grelo_program.h"
#include "model/kodata.h"
#include "persistence/grelo_document.h"
#include "tests/persistence/grelo_sandbox.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <functional>

namespace {

// Result of one run: exit code, standard output whole, and standard error split into its non-empty
// lines.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QStringList Err;
};

class CommandLineStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = GreloProgram();
        // Skipping rather than failing lets the suite run where only the library was built.
        if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    }
    // Runs the program; display: whether a window could open.
    TRun Run(const QStringList& args, bool display)
    {
        // Starts from the caller's environment so that paths and libraries still resolve; only the
        // entries below are changed.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program reads the user's settings: give it a home of its own.
        env.insert(QStringLiteral("HOME"), home.Path(QString()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Path(QString()));
        // With every display variable removed, the program cannot reach a display unless the next
        // line adds one back.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        // The offscreen platform stands for a reachable display without opening a real window.
        if (display) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const TProgramRun r = RunProgram(program, args, env);
        // SkipEmptyParts makes a silent standard error an empty list, which the emptiness and
        // one-line checks below rely on.
        return {r.ExitCode, r.Out, r.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
    }

    const QString sample = QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl");
    QString program;
    // Sandbox directory used as HOME and XDG_CONFIG_HOME, so runs never read or write the user's
    // own settings.
    TGreloSandbox home;
};

TEST_F(CommandLineStartTest, SummaryCountsWhatTheFileHolds)
{
    // The file is loaded here as well, so the expected counts come from the same data the program
    // reads.
    TGrelo g(sample);
    ASSERT_TRUE(g.LoadFromFile(false));
    const TKoData& d = *g.MainData;
    int bindings = 0, placed = 0;
    // Each flag adds 0 or 1: a lesson that is a start adds to bindings, a scheduled one adds to
    // placed.
    for (TTouple* t : d.ToupleList) {
        bindings += t->IsStart();
        placed += t->Scheduled();
    }
    const TRun run = Run({QStringLiteral("-summary"), sample}, true);
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err.join(QLatin1Char('\n')));
    EXPECT_TRUE(run.Err.isEmpty()) << qPrintable(run.Err.join(QLatin1Char('\n')));
    const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << qPrintable(run.Out);
    // Each list is expected at its Count() less one; a TeacherList with 31 entries must print as
    // 30 teachers.
    EXPECT_EQ(lines[0], QStringLiteral("%1 (%2): %3 teachers, %4 classes, %5 rooms, %6 subjects")
                            .arg(sample, g.sFileVersion)
                            .arg(d.TeacherList.Count() - 1)
                            .arg(d.ClasList.Count() - 1)
                            .arg(d.RoomList.Count() - 1)
                            .arg(d.SubjectList.Count() - 1));
    // Only the start of the second line is compared; whatever follows the placed count is not
    // checked.
    EXPECT_TRUE(lines[1].startsWith(
        QStringLiteral("%1 bindings, %2 lessons, %3 placed, ").arg(bindings).arg(d.ToupleList.Count()).arg(placed)))
        << qPrintable(lines[1]);
    // Checking the last line leaves any lines between the second and the last unchecked.
    EXPECT_EQ(lines.last(), QStringLiteral("Physical conflicts: %1").arg(d.PhysicalConflicts()));
}

TEST_F(CommandLineStartTest, AFileNameAloneWithoutADisplayPrintsTheSummaryAndHowToOpenIt)
{
    const TRun summary = Run({QStringLiteral("-summary"), sample}, true);
    const TRun alone = Run({sample}, false);
    ASSERT_EQ(alone.ExitCode, 0) << qPrintable(alone.Err.join(QLatin1Char('\n')));
    EXPECT_FALSE(alone.Out.isEmpty());
    // Without a display the program must print exactly what -summary prints for the same file.
    EXPECT_EQ(alone.Out, summary.Out);
    // One line, on standard error so that the summary can be read by a script.
    ASSERT_EQ(alone.Err.size(), 1) << qPrintable(alone.Err.join(QLatin1Char('\n')));
    EXPECT_TRUE(alone.Err[0].startsWith(QStringLiteral("grelo: no display"))) << qPrintable(alone.Err[0]);
    EXPECT_TRUE(alone.Err[0].contains(QStringLiteral("xvfb-run -a grelo ") + sample)) << qPrintable(alone.Err[0]);
}

TEST_F(CommandLineStartTest, AMissingFileOrAWrongArgumentCountIsRefused)
{
    // The file is never created, so opening it must fail.
    const QString missing = home.Path(QStringLiteral("findes-ikke.grl"));
    struct TCase {
        QStringList Args;
        bool Display;
        int Code;
        QString Err;
    };
    // A missing file exits with 1 with or without a display; a wrong argument count exits with 2,
    // here shown both with no file and with two files after an upper-case flag.
    const TCase cases[] = {
        {{QStringLiteral("-summary"), missing}, true, 1, QStringLiteral("Error opening file: ") + missing},
        {{missing}, false, 1, QStringLiteral("Error opening file: ") + missing},
        {{QStringLiteral("-summary")}, true, 2, QStringLiteral("grelo: usage: grelo -summary FILE.grl")},
        {{QStringLiteral("-SUMMARY"), sample, sample}, false, 2, QStringLiteral("grelo: usage: grelo -summary FILE.grl")},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args, c.Display);
        EXPECT_EQ(run.ExitCode, c.Code) << qPrintable(c.Args.join(' '));
        EXPECT_TRUE(run.Out.isEmpty()) << qPrintable(run.Out);
        // Standard error must hold exactly that one line and nothing more.
        EXPECT_EQ(run.Err, QStringList{c.Err}) << qPrintable(c.Args.join(' '));
    }
}
} // namespace
