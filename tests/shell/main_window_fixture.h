// The main window on the offscreen platform with settings, timetables and
// bookmarks in a temporary folder, real message boxes answered by a driver,
// and the file dialogs and the desktop viewer replaced by queues.
#pragma once

#include "model/kodata.h"
#include "persistence/grelo_document.h"
#include "tests/persistence/grelo_sandbox.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "tests/support/modal_driver.h"
#include "tests/support/offscreen_app.h"
#include "document/open_document.h"
#include "controls/ui_services.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QUrl>
#include <memory>

// Processes events until the condition holds (false after the time limit).
template <class Pred>
bool WaitFor(Pred pred, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class TTestKorvelaApp : public TKorvelaApp {
public:
    using TKorvelaApp::TKorvelaApp;
    QStringList OpenNames; // answers of the open dialog, in order (empty: cancel)
    QStringList SaveNames;
    QString CsvSaveName;
    QString CsvOpenName; // the answer of the lesson list's open dialog
    QList<QUrl> Opened;
    // A drop from the desktop (the platform delivers it to the window).
    void Drop(QDropEvent* event) { dropEvent(event); }

protected:
    QString ChooseOpenFile(const QString&) override { return OpenNames.isEmpty() ? QString() : OpenNames.takeFirst(); }
    QString ChooseSaveFile(const QString&, const QString&, bool) override
    {
        return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
    }
    QString ChooseCsvSaveFile(const QString&, const QString&) override { return CsvSaveName; }
    QString ChooseCsvOpenFile(const QString&) override { return CsvOpenName; }
    bool OpenExternal(const QUrl& url) override
    {
        Opened << url;
        return true;
    }
};

// The program's windows as at start-up, on the document layer of a test: the
// offscreen platform, message boxes as the interaction, no pending window
// request, and the sandbox's helpers working on the layer's document.
inline void PrepareProgramWindows(TGreloSandbox& sandbox, TOpenDocument& document)
{
    EnsureOffscreenApp();
    sandbox.Attach(document.Holder());
    GreloUI().Interaction = &MessageBoxes();
    SetDefaultInteraction(&MessageBoxes());
    ProgramSettings.sProgram.ConfirmTermination = false;
    TAboutBox::ResetFirstActivation();
    ShowRequestKind = srNone;
}

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture() { PrepareProgramWindows(sandbox, document); }
    ~MainWindowFixture() override
    {
        window.reset();
        SetDefaultInteraction(nullptr);
        ShowRequestKind = srNone;
        EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    }

    // A filled small school written to the timetable folder; no document open.
    QString WriteSchool(const QString& name, const std::function<void(TKoData&)>& change = {})
    {
        TSilentInteraction silent;
        SetDefaultInteraction(&silent);
        TGrelo& g = sandbox.OpenSchool(name);
        SetDefaultInteraction(&MessageBoxes());
        if (change) change(*g.MainData);
        EXPECT_TRUE(g.SavetoFile(false));
        const QString path = g.FileName();
        sandbox.Holder().ReplaceGrelo(nullptr);
        // As the program itself writes it after reading it.
        TGrelo read(path);
        EXPECT_TRUE(read.LoadFromFile(false));
        EXPECT_TRUE(read.SavetoFile(false));
        return path;
    }

    TTestKorvelaApp& Window()
    {
        if (!window) {
            window = std::make_unique<TTestKorvelaApp>();
            window->MainTimer()->stop(); // ticks are driven by the tests
            bool shown = false;
            QObject::connect(window.get(), &TKorvelaApp::firstShowDone, [&shown] { shown = true; });
            window->show();
            EXPECT_TRUE(WaitFor([&shown] { return shown; }));
        }
        return *window;
    }

    // Runs the command through its action, as a click does.
    void Trigger(const char* name)
    {
        QAction* a = Window().Command(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    bool Enabled(const char* name) { return Window().Command(QLatin1String(name))->isEnabled(); }

    TGreloSandbox sandbox;
    // The window's open document, fresh for every test (after the sandbox:
    // its undo histories live in the sandbox's temporary folder).
    TOpenDocument document;
    TModalDriver driver;
    std::unique_ptr<TTestKorvelaApp> window;
};
