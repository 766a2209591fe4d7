// The built program writing calendar files without a window:
// grelo -ics FILE.grl -from YYYY-MM-DD -to YYYY-MM-DD -out FOLDER [-period].
#include "tests/support/grelo_program.h"
#include "model/ui_texts.h"
#include "csv_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <filesystem>

namespace {

// ExitCode stays -1 unless set from a run. Out holds the program's output split into lines, with
// empty lines dropped.
struct TRun {
    int ExitCode = -1;
    QStringList Out;
    QString Err;
};

// Each test runs the built program as a separate process. The fixture skips the tests when
// GreloProgram gives an empty path.
class IcsCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = GreloProgram();
        if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    }
    TRun Run(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program reads the user's settings: give it a home of its own.
        env.insert("HOME", home.Path(""));
        env.insert("XDG_CONFIG_HOME", home.Path(""));
        const TProgramRun r = RunProgram(program, QStringList{"-ics"} + args, env);
        return {r.ExitCode, r.Out.split('\n', Qt::SkipEmptyParts), r.Err};
    }
    // Lists only files, sorted by name. A folder that was never created gives an empty list.
    QStringList Files() const { return QDir(out.Path("kalender")).entryList(QDir::Files, QDir::Name); }

    const QString sample = QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl");
    QString program;
    // Two temporary folders, each removed with the fixture, keep the settings apart from the
    // calendar files being checked.
    TCsvFolder home, out;
};

TEST_F(IcsCommandTest, WritesACalendarForEveryTeacherClassAndRoom)
{
    const TRun run = Run({sample, "-from", "2025-09-01", "-to", "2025-12-19", "-out", out.Path("kalender")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // 40 teachers, 54 classes and 38 rooms.
    EXPECT_EQ(Files().size(), 40 + 54 + 38);
    // The program prints one line for each file it writes.
    EXPECT_EQ(run.Out.size(), Files().size());
    ASSERT_TRUE(Files().contains("Korvela_T_AM.ics"));
    EXPECT_TRUE(Files().contains("Korvela_C_VALG89.ics"));
    EXPECT_TRUE(Files().contains("Korvela_R_HAL.ics"));
    const QByteArray bytes = TCsvFolder::Read(out.Path("kalender/Korvela_T_AM.ics"));
    // The file starts with the UTF-8 byte order mark and then the calendar's first line, ended by
    // CR LF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\n"));
    // The -to date 2025-12-19 gives an end of midnight on the following day, 20251220T000000.
    EXPECT_TRUE(bytes.contains(";UNTIL=20251220T000000\r\n"));
}

TEST_F(IcsCommandTest, RefusesWithAMessageAndWritesNothing)
{
    struct TCase {
        const char* Name;
        QStringList Args;
        QString Err;
    };
    const QString folder = out.Path("kalender");
    const TCase cases[] = {
        {"no dated day names", {sample, "-from", "2025-09-01", "-to", "2025-09-05", "-out", folder, "-period"},
         GetUIText(70)},
        {"start after end", {sample, "-from", "2025-09-05", "-to", "2025-09-01", "-out", folder}, GetUIText(162)},
        {"no such date", {sample, "-from", "2025-02-30", "-to", "2025-09-01", "-out", folder},
         "-from takes a date written YYYY-MM-DD, not 2025-02-30"},
        {"no folder", {sample, "-from", "2025-09-01", "-to", "2025-09-05"}, "-ics needs the folder"},
        {"unknown option", {sample, "-weeks", "3"}, "unknown option -weeks"},
        {"no file", {out.Path("mangler.grl"), "-from", "2025-09-01", "-to", "2025-09-05", "-out", folder},
         "could not be read; no calendar files were written"},
    };
    // Every case must fail with exit code 1, print nothing to standard output and leave the
    // calendar folder without files.
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        EXPECT_TRUE(run.Err.contains(c.Err)) << c.Name << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << c.Name;
        EXPECT_TRUE(Files().isEmpty()) << c.Name;
    }
}

} // namespace
