// The programs beside a test program's build folder (grelo, the sample
// maker), for the tests that run them as a user or a script does.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <system_error>

// A program of the build folder that holds the test program, e.g.
// ("apps/grelo", "grelo"); empty when it was not built (or the test
// program's own path cannot be read): those tests then skip themselves.
inline QString BuiltProgram(const char* folder, const char* name)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return QString();
    const std::filesystem::path program = self.parent_path().parent_path() / folder / name;
    return std::filesystem::exists(program) ? QString::fromStdString(program.string()) : QString();
}

inline QString GreloProgram() { return BuiltProgram("apps/grelo", "grelo"); }

// What a program run printed and how it ended (-1: it crashed or did not
// end within the time).
struct TProgramRun {
    int ExitCode = -1;
    QString Out, Err;
};

inline TProgramRun RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                              int milliseconds = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    TProgramRun run;
    if (!p.waitForFinished(milliseconds)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}
