// grelo -print FILE.grl -type N -pdf OUT.pdf [-select FILE.tsl] and
// grelo -html FILE.grl -type N -out OUT.html: run as a script runs them.
#include "tests/support/grelo_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>

namespace {

// Result of one run of the program: its exit code and its standard output and error as text.
// ExitCode stays -1 until a run fills it in.
struct TRun {
    int ExitCode = -1;
    QString Out, Err;
};

class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = GreloProgram();
        // Every test is skipped when GreloProgram() returns an empty path, so these tests need the
        // built program.
        if (program.isEmpty()) GTEST_SKIP() << "the grelo program is not built";
    }
    TRun Run(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME, XDG_CONFIG_HOME and the settings file all point into the temporary folder, so a
        // run neither reads nor writes the user's own settings.
        env.insert("HOME", tmp.path());
        env.insert("XDG_CONFIG_HOME", tmp.path());
        env.insert("GRELO_SETTINGS_INI", dir.filePath("settings.ini"));
        // Removing DISPLAY and QT_QPA_PLATFORM runs the program with no display, as a script on a
        // server runs it.
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        const TProgramRun r = RunProgram(program, args, env);
        return {r.ExitCode, r.Out, r.Err};
    }
    QString Out(const QString& name) const { return dir.filePath(name); }

    const QString sample = QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl");
    QString program;
    QTemporaryDir tmp;
    // Members are built in declaration order, so tmp exists before dir takes its path.
    QDir dir{tmp.path()};
};

TEST_F(PrintCommandTest, PrintsTheSelectedResourcesToPdf)
{
    QFile tsl(Out("valg.tsl"));
    ASSERT_TRUE(tsl.open(QIODevice::WriteOnly));
    // Three selection lines ending in CRLF. The run below must report them as "3 resources".
    tsl.write("C;0.a\r\nC;0.b\r\nT;AM\r\n");
    tsl.close();
    // An empty settings file at the path given in GRELO_SETTINGS_INI.
    QFile ini(Out("settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const TRun run = Run({"-print", sample, "-type", "4", "-pdf", Out("navne.pdf"), "-select", Out("valg.tsl")});
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    EXPECT_TRUE(run.Out.contains("1 pages, 3 resources")) << qPrintable(run.Out);
    // The text inside the PDF is checked only where pdftotext is installed. Otherwise only the
    // program's own report is checked.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        // The "-" makes pdftotext write the text to standard output.
        p.start("pdftotext", {Out("navne.pdf"), "-"});
        p.waitForFinished();
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains("0.a") && text.contains("0.b") && text.contains("AM")) << qPrintable(text);
    }
}

TEST_F(PrintCommandTest, WritesTheHtmlExport)
{
    const TRun run = Run({"-html", sample, "-type", "0", "-out", Out("skema.html")});
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    QFile f(Out("skema.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll();
    EXPECT_TRUE(page.contains("charset=windows-1252"));
    EXPECT_TRUE(page.contains("<B>0.a"));
}

TEST_F(PrintCommandTest, BadCallsExitWithOneAndAMessage)
{
    struct Bad { QStringList args; const char* says; };
    // Each case pairs its arguments with the part of the message expected on standard error.
    const Bad cases[] = {
        {{"-print", sample, "-type", "9", "-pdf", Out("x.pdf")}, "print type from 0 to 7"},
        {{"-print", sample, "-type", "0"}, "-pdf OUT.pdf"},
        {{"-html", sample, "-type", "7", "-out", Out("x.html")}, "no HTML form"},
        {{"-print", Out("none.grl"), "-type", "0", "-pdf", Out("x.pdf")}, "could not be read"},
        {{"-print", sample, "-type", "0", "-pdf", Out("x.pdf"), "-select", Out("none.tsl")}, "selection file"},
        {{"-print", sample, "-type", "0", "-pdf", Out("no/such/folder/x.pdf")}, "could not be written"},
    };
    for (const Bad& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 1) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.says))) << qPrintable(run.Err);
    }
    // No failing case may leave x.pdf behind, not even the cases that name it.
    EXPECT_FALSE(QFile::exists(Out("x.pdf")));
}

} // namespace
