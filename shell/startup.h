// The start of the windowed program: command-line switches, the one-instance
// rule, the splash, the windows, and the message loop.
//
// Switches (first argument, case-insensitive):
//   -loadtimetable FILE   opens FILE on the first showing of the main window
//   FILE                  the same (a file manager's "open with"); without a
//                         display its summary is printed instead
//   -showfaultstatus FILE shows only the fault status window for FILE
//   -RANDOM               the planner's random numbers are seeded from the clock
//   ShowTxtId             (anywhere) every UI text is prefixed with its number
// With another start running, a later one hands it its file to open and ends.
// Starts without a window (-dumptext, -autoplan, -summary, ...) are the
// command-line module's; RunGreloApplication hands them to it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TAboutBox;
class TKDM;
class TKorvelaApp;
class TOpenDocument;
class TProgramWindows;
class TSingleInstance;

// Runs a start without a window and returns its exit code (nothing when the
// arguments name none).
using TCommandLineRunner = std::function<std::optional<int>(const QStringList& args)>;

// Whether the arguments (without the program name) name a start without a
// window: "-dumptext", "-autoplan", "-ics", "-html", "-summary", or, when no
// display can be reached, one lone argument that is neither a switch nor
// "ShowTxtId" (a file name alone: its summary instead of the window).
bool IsWindowlessStart(const QStringList& args, bool display);

// The file a start with a window opens: "-loadtimetable FILE", or a file
// name alone; empty when the arguments name none.
QString StartFileArgument(const QStringList& args);

// The fixed message of a start-up file that does not exist.
QString StartupFileErrorText(const QString& fileName);

struct TStartupOptions {
    // Names the single-instance lock and socket.
    QString InstanceKey = QStringLiteral("grelo");
    // How long a second start tries to reach the first.
    int AskFirstTimeoutMs = 3000;
};

// The start-up on an existing QApplication (the program's, or a test's).
class TGreloStartup {
public:
    explicit TGreloStartup(TStartupOptions options = {});
    ~TGreloStartup();
    TGreloStartup(const TGreloStartup&) = delete;
    TGreloStartup& operator=(const TGreloStartup&) = delete;

    // Runs the start-up up to the shown main window and returns nothing, or
    // an exit code when the program ends here (bad start file, fault status
    // only, another instance running).
    std::optional<int> Start(const QStringList& args);

    TKorvelaApp* MainWindow() const { return fMain.get(); }
    // The open document of the windowed program (made with the main window).
    TOpenDocument* Document() const { return fDocument.get(); }
    TSingleInstance* Instance() const { return fInstance.get(); }

    // The fault status window of "-showfaultstatus" (given the file; it is
    // shown modally and the program ends). Without one the switch reports
    // that the window is not available.
    inline static std::function<int(const QString& fileName)> ShowFaultStatus;

private:
    TStartupOptions fOptions;
    std::unique_ptr<TSingleInstance> fInstance;
    QStringList fEarlyFiles;
    std::unique_ptr<TKDM> fKdm;
    std::unique_ptr<TOpenDocument> fDocument;
    std::unique_ptr<TKorvelaApp> fMain;
    // Declared after the main window: the windows go first.
    std::unique_ptr<TProgramWindows> fWindows;
};

// What a start with a window says instead of starting when no display can
// be reached (Linux and the other X11 and Wayland systems): one line that
// says what to do; empty when a window can open. env reads an environment
// variable (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY).
QString NoDisplayText(const std::function<QString(const char* name)>& env);

// The whole program: a start without a window goes to commandLine (on a
// QCoreApplication); otherwise the QApplication, the start-up and the message
// loop. With the environment variable GRELO_SCREENSHOT set to a file name the
// main window is saved there as a picture once its document is open, and the
// program ends. GRELO_SETTINGS_INI points the settings at an INI file.
int RunGreloApplication(int argc, char** argv, const TCommandLineRunner& commandLine = {});
