/*
 * Decides how a start runs and brings up the windowed program. RunGreloApplication picks a path
 * from the first argument and the environment: "-print" and windowless switches go to the
 * command-line runner on a windowless application object, a missing display prints a hint and
 * ends, and otherwise a QApplication runs TGreloStartup::Start and the event loop. Start checks
 * the start files, then uses TSingleInstance: a later start forwards its request and ends, the
 * first builds the splash, document, main window and program windows. Files forwarded before the
 * main window exists wait in fEarlyFiles and are opened once it is shown.
 */
#include "shell/startup.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/grelo_dump.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"
#include "persistence/settings_store.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "document/open_document.h"
#include "shell/program_windows.h"
#include "controls/screenshot_tour.h"
#include "shell/single_instance.h"
#include "controls/ui_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {
// Compares whole strings without regard to case, so "-LoadTimetable" matches "-loadtimetable" but
// "-loadtimetable2" does not.
bool Is(const QString& arg, const char* name) { return arg.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

bool IsLoneFileName(const QStringList& args)
{
    // Exactly one argument that is no switch and not ShowTxtId: "plan.grl" counts, while "plan.grl
    // ShowTxtId" has two arguments and does not.
    return args.size() == 1 && !args[0].startsWith(QLatin1Char('-')) && !Is(args[0], "ShowTxtId");
}
} // namespace

bool IsWindowlessStart(const QStringList& args, bool display)
{
    if (args.isEmpty()) return false;
    // The windowless switches count only as the first argument.
    if (Is(args[0], "-dumptext") || Is(args[0], "-autoplan") || Is(args[0], "-ics") || Is(args[0], "-html") ||
        Is(args[0], "-summary"))
        return true;
    // A lone file name runs without a window only when no display is reachable; with one, it opens
    // in the window.
    return !display && IsLoneFileName(args);
}

QString StartFileArgument(const QStringList& args)
{
    // "-loadtimetable" with nothing after it gives an empty name, which the isFile check in Start
    // then reports as an error.
    if (args.size() >= 2 && Is(args[0], "-loadtimetable")) return args[1];
    if (IsLoneFileName(args)) return args[0];
    return QString();
}

QString StartupFileErrorText(const QString& fileName) { return QStringLiteral("Error opening file: ") + fileName; }

TGreloStartup::TGreloStartup(TStartupOptions options) : fOptions(std::move(options)) {}

TGreloStartup::~TGreloStartup()
{
    // Only a start that made the window owns the document.
    if (!fMain) return;
    // The program windows and the main window go before the document; the document is emptied with
    // Replace(nullptr) before it is freed.
    fWindows.reset();
    fMain.reset();
    fDocument->Replace(nullptr);
    fDocument.reset();
}

std::optional<int> TGreloStartup::Start(const QStringList& args)
{
    // Shared services first: texts, the model's messages, the settings.
    for (const QString& a : args)
        if (Is(a, "ShowTxtId")) ShowTxtId = true;
    // A hook already set is kept.
    if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
    SetDefaultInteraction(&MessageBoxes());
    GreloUI().Interaction = &MessageBoxes();
    // value() gives an empty string for a missing argument, so the checks below need no size test.
    const QString first = args.value(0);
    const QString file = args.value(1);
    SetRandomSeedSwitch(Is(first, "-RANDOM"));
    fKdm = std::make_unique<TKDM>();

    const QString startFile = StartFileArgument(args);
    // Both switches need an existing file as second argument; without one the message shows "Error
    // opening file: " with an empty name, and the exit code is 1.
    if ((Is(first, "-showfaultstatus") || Is(first, "-dumptext")) && !QFileInfo(file).isFile()) {
        UIMessageBox(StartupFileErrorText(file), GetUIText(605), TButtons::Ok, TMessageKind::Error);
        return 1;
    }
    // Covers "-loadtimetable" without a usable file and a lone name that is no file, such as a
    // mistyped "plan.grl".
    if ((Is(first, "-loadtimetable") || !startFile.isEmpty()) && !QFileInfo(startFile).isFile()) {
        UIMessageBox(StartupFileErrorText(startFile), GetUIText(605), TButtons::Ok, TMessageKind::Error);
        return 1;
    }
    if (Is(first, "-showfaultstatus")) {
        if (ShowFaultStatus) return ShowFaultStatus(file);
        UIMessageBox(QStringLiteral("Fejlstatus kan ikke vises: vinduet findes ikke i denne udgave."), GetUIText(605),
                     TButtons::Ok, TMessageKind::Error);
        return 1;
    }
    // Reached only when no command-line runner took "-dumptext" first.
    if (Is(first, "-dumptext")) return DumpTextFile(file) ? 0 : 1;

    // One program per user: a later start brings the first to the front,
    // and has it open the later start's file.
    fInstance = std::make_unique<TSingleInstance>(fOptions.InstanceKey);
    // The answer of an Ask is not used; Reached() decides, so a request that was written but not
    // acknowledged in time still ends this start with 0.
    if (!fInstance->TryBecomeFirst()) {
        if (startFile.isEmpty()) fInstance->AskFirstToShow(fOptions.AskFirstTimeoutMs);
        else fInstance->AskFirstToOpen(startFile, fOptions.AskFirstTimeoutMs);
        const bool reached = fInstance->Reached();
        fInstance.reset();
        if (reached) return 0;
        // The program holds its lock but does not take the request (it hangs,
        // or is still starting): say so rather than end as if it were done.
        UIMessageBox(startFile.isEmpty() ? GetUIText(1406) : GetUIText(1407).arg(QDir::toNativeSeparators(startFile)),
                     GetUIText(605), TButtons::Ok, TMessageKind::Error);
        return 1;
    }
    // Files asked for while the windows are still being made wait for them.
    QObject::connect(fInstance.get(), &TSingleInstance::openRequested, fInstance.get(),
                     [this](const QString& file) {
                         if (fMain) fMain->OpenFileFromOutside(file);
                         else fEarlyFiles << file;
                     }, Qt::QueuedConnection);

    auto splash = std::make_unique<TAboutBox>();
    splash->show();
    splash->repaint();
    // Processing events lets the splash paint before the slow building of document and windows.
    QCoreApplication::processEvents();

    // The open document follows the settings just read.
    fDocument = std::make_unique<TOpenDocument>();
    fDocument->SeedFromClock = RandomSeedSwitch();
    fMain = std::make_unique<TKorvelaApp>(args, fKdm.get(), nullptr, fDocument.get());
    TKorvelaApp* window = fMain.get();
    QObject::connect(fInstance.get(), &TSingleInstance::showRequested, window, [window] { BringToFront(window); });
    // Built after the main window and declared after it, so it is destroyed first.
    fWindows = std::make_unique<TProgramWindows>(*window, *fDocument);

    splash->close();
    splash.reset();
    if (ProgramSettings.sProgram.APPMaximized) window->showMaximized();
    else window->show();
    // exchange empties fEarlyFiles first; from here on fMain is set and new requests go straight
    // to the window.
    for (const QString& early : std::exchange(fEarlyFiles, {})) window->OpenFileFromOutside(early);
    return std::nullopt;
}

QString NoDisplayText(const std::function<QString(const char* name)>& env)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // With QT_QPA_PLATFORM unset, a set DISPLAY or WAYLAND_DISPLAY is enough.
    const bool x11 = !env("DISPLAY").isEmpty();
    const bool wayland = !env("WAYLAND_DISPLAY").isEmpty();
    const QString platforms = env("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        if (x11 || wayland) return QString();
    } else {
        // A list of platforms to try, each with its options after ':'.
        for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
            // "xcb" needs DISPLAY, names beginning "wayland" need WAYLAND_DISPLAY, and any other
            // name, such as "offscreen", counts as usable. "wayland;xcb" with only DISPLAY set
            // passes on its second entry.
            if (name == QLatin1String("xcb") ? x11 : name.startsWith(QLatin1String("wayland")) ? wayland : true)
                return QString();
        }
    }
    return QStringLiteral("grelo: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                          "start it in a desktop session, under a virtual display (xvfb-run -a make run), or "
                          "without a window (grelo -summary FILE.grl, grelo -autoplan FILE.grl, grelo -dumptext FILE.grl).");
#else
    // Outside those systems a window is always assumed possible.
    Q_UNUSED(env);
    return QString();
#endif
}

int RunGreloApplication(int argc, char** argv, const TCommandLineRunner& commandLine)
{
    QStringList raw;
    for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    // "-print" is tried before the display check; with no platform set it runs offscreen. A runner
    // that returns nothing gives exit code 2.
    if (commandLine && !raw.isEmpty() && Is(raw[0], "-print")) {
        // Pages are drawn with fonts: the graphics library without a window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        if (const std::optional<int> code = commandLine(app.arguments().mid(1))) return *code;
        return 2;
    }
    // Without a display Qt would abort with a long report; say what to do.
    const QString noDisplay = NoDisplayText([](const char* name) { return qEnvironmentVariable(name); });
    // Without a runner, windowless switches fall through to the windowed start.
    if (commandLine && IsWindowlessStart(raw, noDisplay.isEmpty())) {
        QCoreApplication app(argc, argv);
        if (const std::optional<int> code = commandLine(app.arguments().mid(1))) return *code;
        return 2;
    }
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    // The desktop matches the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("grelo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("grelo")));
    // The settings file is set before the start-up reads any settings.
    if (const QString ini = qEnvironmentVariable("GRELO_SETTINGS_INI"); !ini.isEmpty()) SetGreloSettingsFile(ini);

    int result = 0;
    {
        // The scope ends TGreloStartup, both on the early return and after the loop, while the
        // QApplication still exists.
        TGreloStartup startup;
        if (const std::optional<int> code = startup.Start(app.arguments().mid(1))) return *code;
        const QString shot = qEnvironmentVariable("GRELO_SCREENSHOT");
        const QString shotFolder = qEnvironmentVariable("GRELO_SCREENSHOT_DIR");
        // A screenshot folder takes precedence over GRELO_SCREENSHOT.
        if (!shotFolder.isEmpty()) {
            // The main window first, then every window that registered a step.
            TKorvelaApp* w = startup.MainWindow();
            // After the first showing and a further 500 ms, the main window is saved, then the
            // tour runs; the exit code is 0 only if that picture was saved and no tour step
            // failed.
            QObject::connect(w, &TKorvelaApp::firstShowDone, w, [w, shotFolder] {
                QTimer::singleShot(500, w, [w, shotFolder] {
                    QDir().mkpath(shotFolder);
                    const QString file = QDir(shotFolder).filePath(QStringLiteral("main_window.png"));
                    const bool saved = w->grab().save(file);
                    std::fprintf(stderr, "grelo: screenshot %s %s\n", qPrintable(file), saved ? "written" : "failed");
                    RunScreenshotTour(shotFolder, [saved](int failed) {
                        QCoreApplication::exit(saved && failed == 0 ? 0 : 1);
                    });
                });
            });
        } else if (!shot.isEmpty()) {
            TKorvelaApp* w = startup.MainWindow();
            QObject::connect(w, &TKorvelaApp::firstShowDone, w, [w, shot] {
                QTimer::singleShot(500, w, [w, shot] {
                    const bool saved = w->grab().save(shot);
                    std::fprintf(stderr, "grelo: screenshot %s %s\n", qPrintable(shot), saved ? "written" : "failed");
                    QCoreApplication::exit(saved ? 0 : 1);
                });
            });
        }
        result = app.exec();
    }
    return result;
}
