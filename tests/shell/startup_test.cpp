#include "main_window_fixture.h"

#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "shell/single_instance.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <atomic>
#include <thread>

namespace {
// A key of its own for every start-up in this test program.
QString TestKey()
{
    static int n = 0;
    return QStringLiteral("grelo-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n);
}
} // namespace

class StartupTest : public MainWindowFixture {
protected:
    StartupTest()
    {
        options.InstanceKey = TestKey();
        options.AskFirstTimeoutMs = 3000;
        // The start-up reads the settings store: it holds the sandbox's folders.
        ProgramSettings.SetRegistrySettings();
    }
    // Starts and waits until the first showing has opened its document.
    std::optional<int> Start(TGreloStartup& startup, const QStringList& args)
    {
        const std::optional<int> code = startup.Start(args);
        if (code) return code;
        bool shown = false;
        QObject::connect(startup.MainWindow(), &TKorvelaApp::firstShowDone, [&shown] { shown = true; });
        EXPECT_TRUE(WaitFor([&shown] { return shown; }));
        return code;
    }
    TStartupOptions options;
};

TEST_F(StartupTest, LoadTimetableOpensTheFileEvenWithoutOpenLast)
{
    const QString path = WriteSchool(QStringLiteral("skole.grl"));
    ProgramSettings.sStartup.AutoOpenLastSchedule = false;
    ProgramSettings.SetRegistrySettings();
    TGreloStartup startup(options);
    ASSERT_FALSE(Start(startup, {QStringLiteral("-loadtimetable"), path}).has_value());
    ASSERT_NE(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(OpenDocument().Grelo()->FileName(), path);
    // The start-up load does not make the file the last one.
    EXPECT_TRUE(ProgramSettings.sStartup.LastSchedule.isEmpty());
    EXPECT_TRUE(startup.MainWindow()->Command(QStringLiteral("FillTableButton"))->isEnabled());
    EXPECT_EQ(TKorvelaApp::Instance(), startup.MainWindow());
    // The document's questions come as message boxes.
    EXPECT_EQ(&OpenDocument().Grelo()->MainData->Interaction(), &MessageBoxes());
}

TEST_F(StartupTest, OpenLastThatFailsAsksAndOffersTheOpenDialogOnNo)
{
    const QString broken = sandbox.Path(QStringLiteral("gammel.grl"));
    TGreloSandbox::Write(broken, "not a timetable");
    ProgramSettings.sStartup.AutoOpenLastSchedule = true;
    ProgramSettings.sStartup.LastSchedule = broken;
    ProgramSettings.SetRegistrySettings();
    TGreloStartup startup(options);
    // The loader's own message, then the question; "Ja" keeps the name for
    // the next start.
    driver.Answer(QMessageBox::Ok).Answer(QMessageBox::Yes);
    ASSERT_FALSE(Start(startup, {}).has_value());
    ASSERT_TRUE(driver.Done());
    ASSERT_EQ(driver.Texts.size(), 2);
    EXPECT_EQ(driver.Texts[1], UIMessageText(GetUIText(647, broken)));
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, broken);
}

TEST_F(StartupTest, MissingStartFileIsReportedAndTheProgramEnds)
{
    const QString missing = sandbox.Path(QStringLiteral("findes-ikke.grl"));
    for (const char* option : {"-loadtimetable", "-showfaultstatus", "-dumptext"}) {
        TGreloStartup startup(options);
        driver.Answer(QMessageBox::Ok);
        const std::optional<int> code = startup.Start({QLatin1String(option), missing});
        ASSERT_TRUE(code.has_value()) << option;
        EXPECT_NE(*code, 0) << option;
        EXPECT_EQ(startup.MainWindow(), nullptr);
        EXPECT_EQ(driver.Texts.last(), StartupFileErrorText(missing)) << option;
    }
    EXPECT_EQ(driver.Texts.size(), 3);
}

TEST_F(StartupTest, SecondStartIsRefusedAndBringsTheFirstToTheFront)
{
    TGreloStartup first(options);
    ASSERT_FALSE(Start(first, {}).has_value());
    TKorvelaApp* window = first.MainWindow();
    window->MainTimer()->stop();
    window->showMinimized();
    ASSERT_TRUE(WaitFor([window] { return window->isMinimized(); }));

    // The second start runs on a thread of its own, as another process would,
    // while this one answers.
    std::atomic<int> code{-1};
    std::thread second([&] {
        TGreloStartup other(options);
        const std::optional<int> c = other.Start({});
        code = c ? *c : 99;
    });
    ASSERT_TRUE(WaitFor([&] { return code.load() != -1; }));
    second.join();
    EXPECT_EQ(code.load(), 0);
    ASSERT_TRUE(WaitFor([window] { return !window->isMinimized(); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TKorvelaApp::Instance(), window);
}

// A later start with a file name alone, as a file manager's "open with"
// makes it, on a thread of its own as another process would, while this one
// answers; its exit code.
int StartAnother(const TStartupOptions& options, const QStringList& args)
{
    std::atomic<int> code{-1};
    std::thread second([&] {
        TGreloStartup other(options);
        const std::optional<int> c = other.Start(args);
        code = c ? *c : 99;
    });
    EXPECT_TRUE(WaitFor([&] { return code.load() != -1; }));
    second.join();
    return code.load();
}

QString Canonical(const TGreloStartup& startup)
{
    const TGrelo* g = startup.Document()->Grelo();
    return g ? QFileInfo(g->FileName()).canonicalFilePath() : QString();
}

TEST_F(StartupTest, AFileNameAloneOpensInTheRunningWindow)
{
    const QString first = WriteSchool(QStringLiteral("a.grl"));
    const QString later = WriteSchool(QStringLiteral("b.grl"));
    ProgramSettings.sStartup.AutoOpenLastSchedule = false;
    ProgramSettings.SetRegistrySettings();
    // The first start opens its file as "-loadtimetable" would.
    TGreloStartup running(options);
    ASSERT_FALSE(Start(running, {first}).has_value());
    ASSERT_EQ(Canonical(running), QFileInfo(first).canonicalFilePath());
    TKorvelaApp* window = running.MainWindow();
    window->MainTimer()->stop();
    window->showMinimized();
    ASSERT_TRUE(WaitFor([window] { return window->isMinimized(); }));

    // The later start names its file relative to its own folder; the running
    // one, in another folder, opens the same file and comes to the front.
    const QString folder = QDir::currentPath();
    QDir::setCurrent(QFileInfo(later).absolutePath());
    const int code = StartAnother(options, {QStringLiteral("b.grl")});
    QDir::setCurrent(folder);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(WaitFor([&] { return Canonical(running) == QFileInfo(later).canonicalFilePath(); }));
    EXPECT_TRUE(WaitFor([window] { return !window->isMinimized(); }));
    EXPECT_EQ(TKorvelaApp::Instance(), window);
    EXPECT_TRUE(window->Command(QStringLiteral("FillTableButton"))->isEnabled());
}

TEST_F(StartupTest, AFileAskedForUnderADialogWaitsForItAndTheSaveQuestion)
{
    const QString first = WriteSchool(QStringLiteral("a.grl"));
    const QString later = WriteSchool(QStringLiteral("b.grl"));
    TGreloStartup running(options);
    ASSERT_FALSE(Start(running, {QStringLiteral("-loadtimetable"), first}).has_value());
    running.MainWindow()->MainTimer()->stop();
    sandbox.Attach(running.Document()->Holder());
    TGreloSandbox::ChangeSomething();

    // A dialog of the program is open when the request comes: the document
    // it works on must stay until it is closed.
    QDialog dialog(running.MainWindow());
    dialog.setModal(true);
    bool keptUnderDialog = false;
    driver.Then<QDialog>([&](QDialog* d) {
        EXPECT_EQ(StartAnother(options, {later}), 0);
        // Time for the request to arrive and be retried a few times.
        QDeadlineTimer wait(600);
        while (!wait.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Not even asked yet: the question would stand over the dialog.
        keptUnderDialog = Canonical(running) == QFileInfo(first).canonicalFilePath() && driver.Texts.isEmpty();
        d->reject();
    });
    // Then the changed document is closed with its question: "Cancel" keeps it.
    driver.Answer(QMessageBox::Cancel);
    dialog.exec();
    EXPECT_TRUE(keptUnderDialog);
    ASSERT_TRUE(WaitFor([&] { return driver.Done(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.Texts, QStringList{UIMessageText(GetUIText(489))});
    EXPECT_EQ(Canonical(running), QFileInfo(first).canonicalFilePath());

    // Asked again, "No" drops the change and the later file opens.
    driver.Answer(QMessageBox::No);
    EXPECT_EQ(StartAnother(options, {later}), 0);
    ASSERT_TRUE(WaitFor([&] { return Canonical(running) == QFileInfo(later).canonicalFilePath(); }));
    EXPECT_TRUE(driver.Done());
    sandbox.Attach(document.Holder());
}

TEST_F(StartupTest, AFileNameAloneThatIsMissingIsReportedAndNothingStarts)
{
    const QString missing = sandbox.Path(QStringLiteral("findes-ikke.grl"));
    TGreloStartup startup(options);
    driver.Answer(QMessageBox::Ok);
    const std::optional<int> code = startup.Start({missing});
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(startup.MainWindow(), nullptr);
    EXPECT_EQ(driver.Texts, QStringList{StartupFileErrorText(missing)});
}

// A program that holds the lock but takes no request (hung, or still
// starting): a later start says that its file was not opened and ends with
// a failure, instead of ending as if the running one had opened it.
TEST_F(StartupTest, AStartThatCannotReachTheRunningOneSaysSo)
{
    const QString later = WriteSchool(QStringLiteral("b.grl"));
    TSingleInstance names(options.InstanceKey);
    QLockFile held(names.LockFilePath());
    ASSERT_TRUE(held.tryLock(0));
    options.AskFirstTimeoutMs = 300;
    for (const QStringList& args : {QStringList{later}, QStringList{}}) {
        driver.Texts.clear();
        TGreloStartup startup(options);
        driver.Answer(QMessageBox::Ok);
        const std::optional<int> code = startup.Start(args);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 1);
        EXPECT_EQ(startup.MainWindow(), nullptr);
        EXPECT_EQ(driver.Texts, QStringList{args.isEmpty() ? GetUIText(1406)
                                                           : GetUIText(1407).arg(QDir::toNativeSeparators(later))});
    }
}

TEST(SingleInstanceTest, TheLockDecidesAndALeftoverLockIsTakenOver)
{
    EnsureOffscreenApp();
    const QString key = TestKey();
    {
        TSingleInstance first(key);
        ASSERT_TRUE(first.TryBecomeFirst());
        TSingleInstance second(key);
        EXPECT_FALSE(second.TryBecomeFirst());
        EXPECT_FALSE(second.IsFirst());
    }
    // The first has ended: the next start is the first again.
    TSingleInstance third(key);
    ASSERT_TRUE(third.TryBecomeFirst());
    const QString lockPath = third.LockFilePath();

    // A lock left by a program that no longer runs (a crash) does not block.
    TSingleInstance crashed(TestKey());
    {
        QFile f(crashed.LockFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("999999\ngrelo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    EXPECT_TRUE(crashed.TryBecomeFirst());
    EXPECT_NE(crashed.LockFilePath(), lockPath);
}

TEST(SingleInstanceTest, AFileNameReachesTheFirstAsWrittenAndAbsolute)
{
    EnsureOffscreenApp();
    const QString key = TestKey();
    TSingleInstance first(key);
    ASSERT_TRUE(first.TryBecomeFirst());
    QStringList received;
    QObject::connect(&first, &TSingleInstance::openRequested, [&received](const QString& f) { received << f; });
    // Letters beyond ASCII, spaces, a percent sign, a line break (it would end
    // the message), and a name relative to the later start's folder.
    const QStringList names = {QStringLiteral("/tmp/skema æøå 2025.grl"), QStringLiteral("/tmp/100% færdig.grl"),
                               QStringLiteral("/tmp/to\nlinjer.grl"), QStringLiteral("relativ.grl")};
    for (const QString& name : names) {
        std::atomic<int> answered{-1};
        std::thread later([&] {
            TSingleInstance second(key);
            answered = second.AskFirstToOpen(name, 3000) ? 1 : 0;
        });
        EXPECT_TRUE(WaitFor([&] { return answered.load() != -1; }));
        later.join();
        EXPECT_EQ(answered.load(), 1) << qPrintable(name);
    }
    ASSERT_TRUE(WaitFor([&] { return received.size() == names.size(); }));
    for (int i = 0; i + 1 < names.size(); ++i) EXPECT_EQ(received[i], names[i]);
    EXPECT_EQ(received.last(), QDir::current().absoluteFilePath(QStringLiteral("relativ.grl")));
}

TEST(StartupArgumentsTest, WindowlessStartsGoToTheCommandLine)
{
    struct TCase {
        QStringList Args;
        bool Windowless;        // with a display
        bool WindowlessBlind;   // without one
        const char* StartFile;  // what the window opens
    };
    const TCase cases[] = {
        {{}, false, false, ""},
        {{QStringLiteral("-dumptext"), QStringLiteral("a.grl")}, true, true, ""},
        {{QStringLiteral("-AUTOPLAN"), QStringLiteral("a.grl")}, true, true, ""},
        {{QStringLiteral("-summary"), QStringLiteral("a.grl")}, true, true, ""},
        {{QStringLiteral("a.grl")}, false, true, "a.grl"},
        {{QStringLiteral("-ics"), QStringLiteral("a.grl"), QStringLiteral("-from"), QStringLiteral("2025-09-01")}, true, true, ""},
        {{QStringLiteral("ShowTxtId")}, false, false, ""},
        {{QStringLiteral("-RANDOM")}, false, false, ""},
        {{QStringLiteral("-loadtimetable"), QStringLiteral("a.grl")}, false, false, "a.grl"},
        {{QStringLiteral("-LoadTimetable"), QStringLiteral("b.grl"), QStringLiteral("ShowTxtId")}, false, false, "b.grl"},
        {{QStringLiteral("-showfaultstatus"), QStringLiteral("a.grl")}, false, false, ""},
        {{QStringLiteral("a.grl"), QStringLiteral("b.grl")}, false, false, ""},
    };
    for (const TCase& c : cases) {
        const std::string args = c.Args.join(' ').toStdString();
        EXPECT_EQ(IsWindowlessStart(c.Args, true), c.Windowless) << args;
        EXPECT_EQ(IsWindowlessStart(c.Args, false), c.WindowlessBlind) << args;
        EXPECT_EQ(StartFileArgument(c.Args), QLatin1String(c.StartFile)) << args;
    }
}

// Whether a start with a window can reach a display, by the environment.
struct TDisplayCase {
    const char* Platform;
    const char* Display;
    const char* Wayland;
    bool Starts;
};

class NoDisplayTest : public ::testing::TestWithParam<TDisplayCase> {};

TEST_P(NoDisplayTest, AStartWithoutADisplaySaysWhatToDoInOneLine)
{
    const TDisplayCase& c = GetParam();
    const QString text = NoDisplayText([&c](const char* name) {
        const std::string n(name);
        return QString::fromLatin1(n == "QT_QPA_PLATFORM" ? c.Platform : n == "DISPLAY" ? c.Display : n == "WAYLAND_DISPLAY" ? c.Wayland : "");
    });
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    EXPECT_EQ(text.isEmpty(), c.Starts) << qPrintable(text);
    if (!c.Starts) {
        EXPECT_FALSE(text.contains(QLatin1Char('\n')));
        EXPECT_TRUE(text.contains(QStringLiteral("xvfb-run"))) << qPrintable(text);
    }
#else
    EXPECT_TRUE(text.isEmpty());
#endif
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDisplayTest,
                         ::testing::Values(TDisplayCase{"", "", "", false}, TDisplayCase{"", ":0", "", true},
                                           TDisplayCase{"", "", "wayland-0", true},
                                           TDisplayCase{"offscreen", "", "", true},
                                           TDisplayCase{"xcb", "", "wayland-0", false},
                                           TDisplayCase{"xcb", ":1", "", true},
                                           TDisplayCase{"wayland", ":0", "", false},
                                           TDisplayCase{"wayland;xcb", ":0", "", true},
                                           TDisplayCase{"minimal:enable_fonts", "", "", true}));
