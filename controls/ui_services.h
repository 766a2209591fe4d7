// Services of the windowed program that every window uses: the message box
// for the numbered UI texts, the message-box interaction of the model, the
// flash panel, window requests and the process-wide state of the main window.
#pragma once

#include "model/interaction.h"

#include <QString>
#include <functional>

class QWidget;
class TGreloObject;
class TTouple;

// The text as a message box shows it: every two-character sequence "\n"
// becomes a line break.
QString UIMessageText(const QString& text);
// A modal application message box; returns the button pressed.
enum class TMessageKind { Information, Warning, Error, Question };
TAnswer UIMessageBox(const QString& text, const QString& caption, TButtons buttons,
                     TMessageKind kind = TMessageKind::Information);

// The model's questions and messages as message boxes. Fixed messages carry
// the program's name as caption.
class TMessageBoxInteraction : public TInteraction {
public:
    void Inform(int captionText, int messageText) override;
    void Error(int captionText, int messageText) override;
    TAnswer Ask(int captionText, int messageText, TButtons buttons) override;
    void ShowMessage(const QString& text) override;
    void ShowReport(int captionText, const QString& text) override;
    void Beep() override;
};
// The program's one instance (default interaction and the documents').
TMessageBoxInteraction& MessageBoxes();

// An undo step's explanation as an undo list shows it: the parts that the
// explanation keeps apart ("what|which binding") joined with a dash.
QString UndoStepCaption(const QString& explanation);

// The flash panel of the main window: a one-line message or a progress strip
// in place of the status bar. Without a main window these do nothing.
void ShowFlash(const QString& text);
void HideFlash();
void StartFlashProgress(const QString& text, bool showNow);
void SetFlashProgress(double fraction);

// The program's main window as the other windows reach it: its flash panel
// and its window requests. The main window registers itself (SetMainFrame) at
// creation and unregisters at its end; without one the services below do
// nothing.
class TMainFrame {
public:
    virtual ~TMainFrame() = default;
    virtual void ShowFlash(const QString& text) = 0;
    virtual void HideFlash() = 0;
    virtual void StartFlashProgress(const QString& text, bool showNow) = 0;
    virtual void SetFlashProgress(double fraction) = 0;
    // Carries out the request set in ShowRequestKind (called queued).
    virtual void ShowRequest() = 0;
    virtual void OpenMe(int callingWindow) = 0;
    // The frame as a widget (parent of dialogs), or nullptr.
    virtual QWidget* FrameWidget() = 0;
};
void SetMainFrame(TMainFrame* frame);
TMainFrame* MainFrame();

// Runs a call on the UI thread, after the events already queued (the posted
// window message of other threads and of windows that must return first).
void PostToUiThread(std::function<void()> call);

// Window requests: a window sets the kind (and resource and lesson) and posts
// the request; the main window records an undo bookmark, opens the window and
// afterwards re-opens the windows that asked for it with OpenMe.
enum TShowRequest : int {
    srNone = 0,
    srRessource = 1,     // resource editor
    srBinding = 2,       // binding dialog
    srSingleTable = 3,   // normal timetable view
    srMultiTable = 4,    // overview timetable view
    srSingleFaults = 5,  // normal view showing faults of every resource type
    srSearch = 7,        // search and replace
    srPlanner = 8        // planner window
};
extern int ShowRequestKind;
extern TGreloObject* ShowRequestRessource;
extern TTouple* ShowRequestTouple;
// Posts the request to the main window (carried out after the caller returns).
void PostShowRequest();
// The calling window is shown again when the requested window has closed.
void OpenMe(int callingWindow);

// Editing tables in use, a planning run in progress and a pending backup are
// the open document's state: OpenDocument().HoldingBoxesInUse() and its
// siblings (document/open_document.h).

// "major.minor" of the program's version.
QString GreloVersionText();
// The folder beside the program that holds grelo.pdf, extra.mnu and
// vakdeal.dat: the program settings' program folder, else the executable's.
QString ProgramFolder();
