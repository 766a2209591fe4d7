// The main window: the frame around the open document (document/open_document.h)
// with the menu and the toolbar (built from its command table,
// shell/main_commands.cpp), the status bar and the flash panel. It opens the
// windows that other windows request (window requests) and records a command
// bookmark before every command that can change the timetable.
#pragma once

#include "shell/command_table.h"
#include "document/open_document.h"
#include "controls/ui_services.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class TBookMarkLibrary;
class TFlashPanel;
class TChangeToRessourceDlg;
class TFormVaelgFlereRessourcer;
class TFormVaelgGreloRessource;
class TGrelo;
class TGreloObject;
class TInteraction;
class TKDM;
class TMainBackground;
class TStartPanel;
class TNewSchedule;
class TSelectNewDlg;
class TSettingsForm;
class TTouple;
struct TExtraMenuItem;

// The windows that later parts add register here, each with one hook:
//   mainWindow->Windows().ShowSingleTable = [view](TGreloObject* r, int day, int hour) { view->ShowFor(r, day, hour); };
// A command (menu item, button, window request) whose window is missing stays
// disabled. The views and dialogs are modal: the call returns when the window
// has closed. A window that wants another one opened sets ShowRequestKind (and
// the resource and lesson) and calls PostShowRequest (controls/ui_services.h).
struct TGreloWindows {
    std::function<void(TGreloObject* ressource)> ShowRessource;                        // resource editor
    std::function<void(TGreloObject* ressource, TTouple* touple)> ShowBindingWindow;    // binding dialog
    std::function<bool(TTouple* touple)> EditBinding;                                   // binding editor (modal)
    std::function<void(TGreloObject* ressource, int day, int hour)> ShowSingleTable;    // normal view
    std::function<void(TGreloObject* ressource)> ShowMultiTable;                        // overview
    std::function<void()> ShowSingleTableFaults; // normal view, faults of every resource type
    std::function<void()> ShowSearchAndReplace;
    // Shows the planner window without waiting; it calls closed when it closes.
    std::function<void(std::function<void()> closed)> ShowPlanner;
    std::function<void()> ShowPrint;
    std::function<void()> ShowLogicReport; // teachers, classes and rooms, not silent
    std::function<void()> ShowAutoLock;
    std::function<void()> ShowAutoFreeze;
    std::function<void()> ShowFaultList;   // every fault of the open timetable, with the way to it
    std::function<void()> ShowFaultStatus; // the open timetable's fault counters
    std::function<void(const QString& fileName)> ShowFaultStatusOfFile;
    std::function<void()> ShowCalendarExport;
    std::function<void()> ExportWinLD;
    std::function<void()> ExportMordal;
    // Runs the WinLD import and returns the timetable file it made (empty: none).
    std::function<QString()> ImportWinLD;
    std::function<void()> ImportPeriods;
    std::function<void()> ImportBellTimes;
    // The normal view forgets its resource (after a CSV import).
    std::function<void()> ResetNormalViewRessource;
};

class TKorvelaApp : public QMainWindow, public TMainFrame {
    Q_OBJECT
public:
    // args: the command line without the program name ("-loadtimetable"
    // file opens that file on the first showing). kdm writes the settings at
    // exit (without one they are written directly). document: the open
    // document the window frames (nullptr: OpenDocument()).
    explicit TKorvelaApp(const QStringList& args = {}, TKDM* kdm = nullptr, QWidget* parent = nullptr,
                         TOpenDocument* document = nullptr);
    ~TKorvelaApp() override;

    // The program's main window, or nullptr.
    static TKorvelaApp* Instance();
    TOpenDocument& Document() const { return fDocument; }

    // --- operations other windows use ---
    void SetButtonsActive(bool enable);
    // An automatic backup now; its full path, or empty when none was taken.
    QString DoBackup();
    // Save under the (time-stamped) name; save as; close with the prompts
    // (false when the user cancelled); new timetable (true when one was saved).
    bool GemGrelo();
    bool GemGreloSom();

    bool LukGrelo();
    bool Opretnytgrelo();
    // Pushes a window code onto WantsToShow.
    void OpenMe(int callingWindow) override;
    const QList<int>& WantsToShow() const { return fWantsToShow; }
    TBookMarkLibrary& UndoHistory() const;
    // The windows of the request table register here (see TGreloWindows).
    TGreloWindows& Windows() { return fWindows; }

    // Loads a file as the open document (the open command, the start-up, the
    // imports and dropped files); false when it could not be loaded, no
    // document being open then. rememberAsLast: the file becomes Sidste_Grelo.
    bool LoadDocument(const QString& fileName, bool rememberAsLast);
    // The handler of a window request (queued by PostShowRequest).
    void ShowRequest() override;
    // Dropped files, handled in order.
    void HandleDroppedFiles(const QStringList& fileNames);
    // A file another start of the program asks this one to open (a double
    // click in the file manager): the window comes to the front and the file
    // is opened as a dropped one is, once no dialog is open, no planning run
    // is active and no command is running; until then it waits its turn.
    void OpenFileFromOutside(const QString& fileName);
    // The one-second timer: backups when due and the status panels.
    void MainTimerTick();

    // --- flash panel ---
    void ShowFlash(const QString& text) override;
    void HideFlash() override;
    void StartFlashProgress(const QString& text, bool showNow) override;
    void SetFlashProgress(double fraction) override;
    QWidget* FrameWidget() override { return this; }
    bool FlashVisible() const;
    QString FlashText() const;
    int FlashPosition() const;

    // --- for the windows to come and for tests ---
    // A menu item or tool button of the command table by its object name.
    QAction* Command(const QString& name) const;
    QString StatusText(int panel) const;
    int StatusWidth(int panel) const;
    TNewSchedule* NewScheduleDialog() const { return fNewSchedule; }
    TSettingsForm* SettingsForm() const { return fSettingsForm; }
    TSelectNewDlg* SelectNewDlg() const { return fSelectNewDlg; }
    TChangeToRessourceDlg* ChangeToRessourceDlg() const { return fChangeToRessourceDlg; }
    TFormVaelgGreloRessource* VaelgGreloRessource() const { return fVaelgGreloRessource; }
    TFormVaelgFlereRessourcer* VaelgFlereRessourcer() const { return fVaelgFlereRessourcer; }
    QMenu* HelpMenu() const;
    QMenu* UndoPopup() const { return fUndoPopup; }
    QTimer* MainTimer() const { return fMainTimer; }
    const QPixmap& BackPic() const { return fBackPic; }
    // Fills and shows the undo list (the undo button and menu item).
    void ShowUndoList();
    // Chooses an entry of the undo list (a bookmark number).
    void UndoToBookmark(int number);

signals:
    // The first showing has opened its document (or found none).
    void firstShowDone();

protected:
    // Dialogs, replaceable in tests. Empty: cancelled.
    virtual QString ChooseOpenFile(const QString& folder);
    virtual QString ChooseSaveFile(const QString& folder, const QString& proposed, bool askOverwrite);
    virtual QString ChooseCsvOpenFile(const QString& folder);
    virtual QString ChooseCsvSaveFile(const QString& folder, const QString& proposed);
    virtual QColor ChooseBackgroundColor(const QColor& current);
    // Opens a document or address with the desktop's viewer.
    virtual bool OpenExternal(const QUrl& url);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows of the command table (shell/main_commands.cpp).
    friend struct TMainCommands;

    TInteraction& Ui() const;
    void CreateExtraMenu();
    void OpenExtraItem(const TExtraMenuItem& item);
    void FirstShow();
    void DocumentChanged(TDocumentChanges kinds);
    void UpdateStatusPanels();
    void LayoutStatusPanels();
    void ApplyBackground();
    void BackgroundRightClick();

    // Runs a command: commands disabled before and enabled after, exceptions
    // reported; bookmark first when asked.
    void RunCommand(QAction* sender, bool bookmark, bool disable, const std::function<void()>& body);
    // A row of the command table, as its flags say.
    void RunRow(const TCommandRow& row, QAction* sender);
    void RecordCommandBookmark(QAction* sender);
    TCommandStep CommandStep(QAction* sender) const;
    void ReportOops(const QString& where, const char* what);

    // Commands
    void OpenCommand();
    // Opens a file of the start panel's recent files, as the open command
    // opens the file chosen.
    void OpenRecentFile(const QString& fileName);
    // The start panel shown without an open timetable, its buttons following
    // their commands; the open timetable's file joins the recent files.
    void UpdateStartPanel();
    void CloseCommand();
    void CsvImport();
    void CsvExport(bool dayText, bool partClas);
    void SingleTableCommand(QAction* sender);
    void PlannerCommand(QAction* sender);
    void SettingsCommand();
    void AboutCommand();
    void HelpCommand();
    void WinLDImportCommand();
    // Opens a window of the request table; false when its button is disabled.
    bool OpenRequested(int kind, TGreloObject* ressource, TTouple* touple);

    TOpenDocument& fDocument;
    TKDM* fKdm = nullptr;
    QString fStartFile;
    bool fFirstShowDone = false;
    bool fFirstShowFinished = false;
    // Files other starts asked to open, oldest first, and what retries them.
    QStringList fOutsideFiles;
    QTimer* fOutsideTimer = nullptr;
    void OpenOutsideFiles();
    // Closes the open document with its questions and opens fileName; false
    // when the user kept the open document.
    bool ReplaceDocumentWith(const QString& fileName);
    bool fClosing = false;
    // A save command with the buttons off and failures reported.
    bool RunSaveCommand(const QString& name, const std::function<bool()>& save);
    bool fSaving = false;
    bool fButtonsEnabled = false;

    QList<int> fWantsToShow;
    TGreloWindows fWindows;
    QPixmap fBackPic;

    TCommandTable* fCommands = nullptr;
    QToolBar* fSpeedPanel = nullptr;
    QMenu* fUndoPopup = nullptr;
    TMainBackground* fBackground = nullptr;
    TStartPanel* fStartPanel = nullptr;
    QString fRememberedFile; // the last file put in the recent files
    TFlashPanel* fFlashPanel = nullptr;
    QLabel* fPanels[3] = {nullptr, nullptr, nullptr};
    QTimer* fMainTimer = nullptr;

    TNewSchedule* fNewSchedule = nullptr;
    TSettingsForm* fSettingsForm = nullptr;
    TSelectNewDlg* fSelectNewDlg = nullptr;
    TChangeToRessourceDlg* fChangeToRessourceDlg = nullptr;
    TFormVaelgGreloRessource* fVaelgGreloRessource = nullptr;
    TFormVaelgFlereRessourcer* fVaelgFlereRessourcer = nullptr;
};

// The file name as status panel 1 shows it in `width` pixels (widthOf
// measures a text): unchanged when it fits in width less the width of "w";
// otherwise its first 3 characters, "..." and the rest from the 4th, then the
// 7th character removed until it fits or is 6 characters long.
QString ShortenStatusName(const QString& name, int width, const std::function<int(const QString&)>& widthOf);

// The fixed report of a command that failed unexpectedly.
QString OopsText(const QString& where);

// The start-up switches of the windowed program.
bool RandomSeedSwitch();
void SetRandomSeedSwitch(bool on);
