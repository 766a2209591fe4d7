/*
 * A main window that ties the open timetable document to its menus, tool bar, status bar, start
 * panel and flash panel. TCommandTable calls RunRow for each command row, and RunCommand wraps
 * most of them with an optional undo bookmark, disabling of the other commands, exception
 * reporting and a status refresh. Document changes arrive through the changed signal and lead to
 * SetButtonsActive, which recomputes the command state. Window requests, files from outside and
 * the start file are deferred by timers until no dialog or command is in the way. The constructor
 * sets global hooks and file choosers, and the destructor clears them again.
 */
#include "shell/main_window.h"

#include "interchange/csv_export.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/grelo_workflow.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"
#include "persistence/schedule_labels.h"
#include "planning/bookmark_library.h"
#include "shell/about_box.h"
#include "controls/ctrl_list_box.h"
#include "shell/extra_menu.h"
#include "shell/flash_panel.h"
#include "controls/form_placement.h"
#include "shell/main_commands.h"
#include "shell/new_schedule.h"
#include "controls/select_ressource_dialogs.h"
#include "shell/settings_form.h"
#include "shell/single_instance.h"
#include "shell/start_panel.h"
#include "shell/startup.h"
#include "controls/toolbar_icons.h"
#include "controls/ui_services.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

// ---------------------------------------------------------------------------
// The window's own background: colour or picture under a gradient strip.

class TMainBackground : public QWidget {
public:
    // Opaque painting is right here because paintEvent fills the whole rectangle before drawing
    // anything else.
    explicit TMainBackground(TKorvelaApp* owner) : QWidget(owner), fOwner(owner)
    {
        setObjectName(QStringLiteral("JvGradientMainform"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The strip height is shared by the painter, the right-click test and the start panel's top
    // margin, which keeps the panel below the strip.
    static constexpr int GradientHeight = 120;
    // Called on a right click below the gradient strip. The window sets it to its colour chooser.
    std::function<void()> OnRightClick;

protected:
    // Paints in layers: the settings colour, then the picture scaled with its aspect kept and
    // centred, then the strip on top. For example, a 400x200 picture in an 800x600 area is drawn
    // 800x400 at y = 100, and its top 20 pixels lie under the strip.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor colour = ToQColor(ProgramSettings.sProgram.BackGroundColor);
        p.fillRect(rect(), colour);
        const QPixmap& pic = fOwner->BackPic();
        if (!pic.isNull()) {
            const QSize s = pic.size().scaled(size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), pic);
        }
        QLinearGradient g(0, 0, 0, GradientHeight);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, ToQColor(11759960));
        p.fillRect(QRect(0, 0, width(), GradientHeight), g);
    }
    // A right click on the strip itself does nothing.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton && event->position().y() >= GradientHeight && OnRightClick)
            OnRightClick();
    }

private:
    TKorvelaApp* fOwner;
};

// ---------------------------------------------------------------------------

namespace {
// Set by the constructor and cleared by the destructor only if it still points to that window.
// Instance() returns it.
TKorvelaApp* gMainWindow = nullptr;
// Read once by the constructor into SeedFromClock, so a later SetRandomSeedSwitch changes only
// what RandomSeedSwitch returns.
bool gRandomSeedSwitch = false;

// Turns a menu caption into plain text: "&Save\tCtrl+S" becomes "Save". The part after a tab and
// every ampersand are removed.
QString Plain(const QString& caption)
{
    QString s = caption.section(QLatin1Char('\t'), 0, 0);
    s.remove(QLatin1Char('&'));
    return s;
}

const QString GreloFilter = QStringLiteral("*.grl (*.grl);;*.bak (*.bak);;*.* (*)");
} // namespace

bool RandomSeedSwitch() { return gRandomSeedSwitch; }
void SetRandomSeedSwitch(bool on) { gRandomSeedSwitch = on; }

QString OopsText(const QString& where)
{
    return QStringLiteral("Oops... something unexpected happened. Please try again! [Main: ") + where +
           QStringLiteral("]");
}

// The usable width leaves room for one "w". A name that fits is returned unchanged. Otherwise
// "..." goes after the first three characters, and characters just after it are removed until the
// text fits. For example, "C:/data/school.grl" becomes "C:/..." plus as much of the path's end as
// fits. The text never drops below six characters, so it can still be too wide.
QString ShortenStatusName(const QString& name, int width, const std::function<int(const QString&)>& widthOf)
{
    const int usable = width - widthOf(QStringLiteral("w"));
    if (widthOf(name) <= usable) return name;
    QString s = name.left(3) + QStringLiteral("...") + name.mid(3);
    while (widthOf(s) > usable && s.size() > 6) s.remove(6, 1);
    return s;
}

TKorvelaApp* TKorvelaApp::Instance() { return gMainWindow; }

// Without a document argument the window uses the program's OpenDocument(). The start file is kept
// only if it names an existing file. Otherwise FirstShow falls back to the last schedule.
TKorvelaApp::TKorvelaApp(const QStringList& args, TKDM* kdm, QWidget* parent, TOpenDocument* document)
    : QMainWindow(parent), fDocument(document ? *document : OpenDocument()), fKdm(kdm)
{
    // Set first, so that code called during construction can find the window through Instance()
    // and MainFrame().
    gMainWindow = this;
    SetMainFrame(this);
    setObjectName(QStringLiteral("KorvelaApp"));
    // "-loadtimetable FILE", or a file name alone (a double click in the file manager).
    if (const QString start = StartFileArgument(args); !start.isEmpty() && QFileInfo(start).isFile())
        fStartFile = start;

    setWindowTitle(GetUIText(605) + QLatin1Char(' ') + GreloVersionText());
    resize(994, 781);
    setAcceptDrops(true);

    // Status bar: empty, document, backup.
    for (int i = 0; i < 3; ++i) {
        // Panel 0 is an empty spacer. Panel 1 shows the document name and panel 2 the backup
        // state, both written by UpdateStatusPanels.
        fPanels[i] = new QLabel(this);
        fPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        fPanels[i]->setFrameShape(QFrame::Panel);
        fPanels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(fPanels[i]);
    }
    statusBar()->setSizeGripEnabled(false);
    fPanels[1]->setText(QStringLiteral("Grelo:"));
    fPanels[2]->setText(QStringLiteral("Backup:"));

    // Central area: background with the gradient, the flash panel under it.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fBackground = new TMainBackground(this);
    // The panel's layout is set on the background itself, so the start panel lies over the painted
    // background, below the strip.
    fBackground->OnRightClick = [this] { BackgroundRightClick(); };
    layout->addWidget(fBackground, 1);
    // Without an open timetable the background shows the ways in.
    auto* startLayout = new QHBoxLayout(fBackground);
    startLayout->setContentsMargins(24, TMainBackground::GradientHeight + 16, 24, 24);
    fStartPanel = new TStartPanel(fBackground);
    startLayout->addStretch(1);
    startLayout->addWidget(fStartPanel, 3, Qt::AlignTop);
    startLayout->addStretch(1);
    // The start panel's buttons trigger the command actions, so they take the same path, with the
    // same checks and bookmarks, as the menu items.
    fStartPanel->NewTimetable = [this] { Command(QStringLiteral("menuOpretnytgrelo"))->trigger(); };
    fStartPanel->OpenTimetable = [this] { Command(QStringLiteral("menuHentGrelo"))->trigger(); };
    fStartPanel->ImportCsv = [this] { Command(QStringLiteral("MenuItem_CSV_Import"))->trigger(); };
    fStartPanel->OpenRecent = [this](const QString& file) { OpenRecentFile(file); };
    // The flash panel gets the status bar so that it can hide the bar while it shows.
    fFlashPanel = new TFlashPanel(statusBar(), central);
    layout->addWidget(fFlashPanel);
    setCentralWidget(central);

    fSpeedPanel = new QToolBar(this);
    fSpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    fSpeedPanel->setIconSize(QSize(32, 32));
    fSpeedPanel->setMovable(false);
    fSpeedPanel->setFloatable(false);
    fSpeedPanel->setStyleSheet(QStringLiteral(
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6fb, stop:1 #c9d2e8);"
        " border-bottom: 1px solid #8090b0; spacing: 2px; padding: 2px; }"
        " QToolButton { min-width: 36px; min-height: 34px; }"));
    addToolBar(Qt::TopToolBarArea, fSpeedPanel);

    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    // Every menu item and button triggers RunRow with its row, which runs the row's action.
    fCommands = new TCommandTable(this, [this](const TCommandRow& row, QAction* sender) { RunRow(row, sender); });
    fCommands->Build(menuBar(), fSpeedPanel, TMainCommands::Menus(), TMainCommands::Rows(*this), TMainCommands::Buttons());
    fUndoPopup = new QMenu(this);
    fUndoPopup->setObjectName(QStringLiteral("PopUpUndoList"));
    fUndoPopup->setToolTipsVisible(true);
    // After Build, because the extra items go into the Help menu and show the MenuSeparator row
    // that Build created.
    CreateExtraMenu();

    fNewSchedule = new TNewSchedule(this);
    fSettingsForm = new TSettingsForm(this);
    fSelectNewDlg = new TSelectNewDlg(this);
    fChangeToRessourceDlg = new TChangeToRessourceDlg(this);
    fVaelgGreloRessource = new TFormVaelgGreloRessource(this);
    fVaelgFlereRessourcer = new TFormVaelgFlereRessourcer(this);
    fSettingsForm->SetOpenDocument(&fDocument);
    // A static hook of TKDM. The destructor resets it, so no later open calls into a destroyed
    // window.
    TKDM::OnAfterGreloOpen = [this](TKoData& opened) {
        if (!fSettingsForm) return;
        // The settings window works on the document just opened, never on
        // one that an open or an undo has let go.
        fSettingsForm->SetDocument(&opened);
        fSettingsForm->UpdateLimits();
    };

    // The open document's dialogs; its changes reach the status bar and the
    // commands.
    TGreloFileCommands& files = fDocument.Files();
    // The document asks the window for file names through these callbacks. The destructor sets
    // them to nullptr again.
    files.ChooseOpenName = [this](const QString& folder) { return ChooseOpenFile(folder); };
    files.ChooseSaveName = [this](const QString& folder, const QString& proposed, bool askOverwrite) {
        return ChooseSaveFile(folder, proposed, askOverwrite);
    };
    fDocument.ChooseCsvFile = [this](const QString& folder) { return ChooseCsvOpenFile(folder); };
    // An empty optional means the user cancelled the dialog. The file name is reset each time, so
    // no earlier name is proposed.
    fDocument.ChooseNewTimetable = [this]() -> std::optional<TNewTimetableChoice> {
        fNewSchedule->SetFileName(QString());
        if (fNewSchedule->exec() != QDialog::Accepted) return std::nullopt;
        return TNewTimetableChoice{fNewSchedule->FileName(), fNewSchedule->Days(), fNewSchedule->Lessons()};
    };
    fDocument.SeedFromClock = gRandomSeedSwitch;
    fDocument.FollowSettings();
    connect(&fDocument, &TOpenDocument::changed, this, &TKorvelaApp::DocumentChanged);
    GreloUI().ShowFlash = [this](const QString& text) { ShowFlash(text); };
    GreloUI().HideFlash = [this] { HideFlash(); };

    ApplyBackground();
    RestoreFormPlacement(this);

    fMainTimer = new QTimer(this);
    fMainTimer->setObjectName(QStringLiteral("MainTimer"));
    fMainTimer->setInterval(1000);
    connect(fMainTimer, &QTimer::timeout, this, &TKorvelaApp::MainTimerTick);
    fMainTimer->start();

    // Installed for the whole application, so eventFilter sees Ctrl+S and F1 in every window,
    // modal dialogs included.
    qApp->installEventFilter(this);
    // The commands stay disabled until FirstShow has handled the start file.
    SetButtonsActive(false);
    UpdateStatusPanels();
}

TKorvelaApp::~TKorvelaApp()
{
    // Undoes every hook the constructor set, so that nothing calls into this window after it is
    // gone. The globals are cleared only if another window has not taken them over.
    qApp->removeEventFilter(this);
    disconnect(&fDocument, nullptr, this, nullptr);
    TGreloFileCommands& files = fDocument.Files();
    files.ChooseOpenName = nullptr;
    files.ChooseSaveName = nullptr;
    fDocument.ChooseCsvFile = nullptr;
    fDocument.ChooseNewTimetable = nullptr;
    GreloUI().ShowFlash = nullptr;
    GreloUI().HideFlash = nullptr;
    TKDM::OnAfterGreloOpen = nullptr;
    if (gMainWindow == this) gMainWindow = nullptr;
    if (MainFrame() == this) SetMainFrame(nullptr);
}

TInteraction& TKorvelaApp::Ui() const { return DefaultInteraction(); }

TBookMarkLibrary& TKorvelaApp::UndoHistory() const { return fDocument.UndoHistory(); }

QAction* TKorvelaApp::Command(const QString& name) const { return fCommands->Action(name); }

QMenu* TKorvelaApp::HelpMenu() const { return fCommands->Menu(QStringLiteral("MenuHelp")); }

// When the document is replaced, the settings form moves to the new data. These kinds of change
// re-evaluate the commands with the current enable flag, so a running command's disabling is not
// lifted.
void TKorvelaApp::DocumentChanged(TDocumentChanges kinds)
{
    if ((kinds & TDocumentChange::Replaced) && fSettingsForm) fSettingsForm->SetDocument(fDocument.Data());
    // The commands follow the document (its lessons, size and undo history);
    // the window's own enabling stays as it is.
    if (kinds & (TDocumentChange::Replaced | TDocumentChange::Session | TDocumentChange::Bindings |
                 TDocumentChange::LabelsAndSize))
        SetButtonsActive(fButtonsEnabled);
    UpdateStatusPanels();
}

// When the file gives no items, MenuSeparator stays hidden and the Help menu is unchanged.
void TKorvelaApp::CreateExtraMenu()
{
    const QStringList lines = ReadExtraMenuFile(QDir(ProgramFolder()).filePath(QStringLiteral("extra.mnu")));
    const QList<TExtraMenuItem> items = ParseExtraMenu(lines);
    if (items.isEmpty()) return;
    Command(QStringLiteral("MenuSeparator"))->setVisible(true);
    AddExtraMenuItems(HelpMenu(), items, [this](const TExtraMenuItem& item) { OpenExtraItem(item); });
}

// A refused command is reported with the command text in TextParams[0]. Allowed targets go to the
// desktop's handler.
void TKorvelaApp::OpenExtraItem(const TExtraMenuItem& item)
{
    QString reason;
    const QUrl target = ExtraMenuTarget(item.Command, ProgramFolder(), &reason);
    if (target.isEmpty()) {
        TextParams[0] = item.Command;
        Ui().Error(163, 78);
        return;
    }
    OpenExternal(target);
}

// Derives the command state from the document. For example, with lessons, Greloperiod() 1 and
// Grelotimer() 2, the sum is 3 and planning is allowed; with 1 and 1 it is not. The start panel
// follows the new state too.
void TKorvelaApp::SetButtonsActive(bool enable)
{
    fButtonsEnabled = enable;
    const TKoData* d = fDocument.Data();
    TCommandState state;
    state.Enabled = enable;
    state.DocumentOpen = d != nullptr;
    state.HasLessons = d && d->ToupleList.Count() > 0;
    state.Plannable = state.HasLessons && d->Greloperiod() + d->Grelotimer() > 2;
    state.Undoable = fDocument.UndoHistory().GetExistMovesToUndo();
    fCommands->Enable(state);
    UpdateStartPanel();
}

// ButtonImage is negative for a menu item, which is then explained by its plain caption. A tool
// button gives its tooltip and its image index.
TCommandStep TKorvelaApp::CommandStep(QAction* sender) const
{
    // A menu item is explained by its caption, a tool button by its hint and
    // tagged with its image (the undo menu shows that image).
    const int image = TCommandTable::ButtonImage(sender);
    return {image >= 0 ? sender->toolTip() : Plain(sender->text()), image};
}

void TKorvelaApp::RecordCommandBookmark(QAction* sender)
{
    // A null sender, as from ReplaceDocumentWith, records no bookmark.
    if (!sender) return;
    fDocument.RecordCommandBookmark(CommandStep(sender));
}

void TKorvelaApp::ReportOops(const QString& where, const char* what)
{
    QString text = OopsText(where);
    if (what && *what) text += QLatin1Char('\n') + QString::fromLocal8Bit(what);
    Ui().ShowMessage(text);
}

// The bookmark is recorded before the commands are disabled, and a failure anywhere in the try
// block, including in the bookmark, is reported under the action's object name. The re-enable
// after it always enables the commands, whatever state they had before.
void TKorvelaApp::RunCommand(QAction* sender, bool bookmark, bool disable, const std::function<void()>& body)
{
    const QString where = sender ? sender->objectName() : QStringLiteral("?");
    try {
        if (bookmark) RecordCommandBookmark(sender);
        if (disable) SetButtonsActive(false);
        body();
    } catch (const std::exception& e) {
        ReportOops(where, e.what());
    } catch (...) {
        ReportOops(where, nullptr);
    }
    if (disable) SetButtonsActive(true);
    UpdateStatusPanels();
}

// Rows without an action do nothing. cfDirect rows run bare. The others go through RunCommand,
// which disables the other commands unless the row has cfKeepEnabled.
void TKorvelaApp::RunRow(const TCommandRow& row, QAction* sender)
{
    if (!row.Action) return;
    if (row.Flags & cfDirect) {
        row.Action(sender);
        return;
    }
    RunCommand(sender, row.Flags & cfBookmark, !(row.Flags & cfKeepEnabled), [&row, sender] { row.Action(sender); });
}

// ---------------------------------------------------------------------------
// Documents

bool TKorvelaApp::LoadDocument(const QString& fileName, bool rememberAsLast)
{
    // The status bar is refreshed whether or not the open succeeded.
    const bool loaded = fDocument.Open(fileName, rememberAsLast);
    UpdateStatusPanels();
    return loaded;
}

QString TKorvelaApp::DoBackup()
{
    const QString path = fDocument.Backup();
    UpdateStatusPanels();
    return path;
}

// Refuses to start when no document is open, while a save is running (Ctrl+S can arrive through
// eventFilter during one), or during a planner run. The earlier enable state is restored, not
// simply turned on.
bool TKorvelaApp::RunSaveCommand(const QString& name, const std::function<bool()>& save)
{
    if (!fDocument.IsOpen() || fSaving || fDocument.PlannerRunActive()) return false;
    const bool was = fButtonsEnabled;
    fSaving = true;
    SetButtonsActive(false);
    bool saved = false;
    try {
        // Only std::exception is caught and reported here.
        saved = save();
    } catch (const std::exception& e) {
        ReportOops(name, e.what());
    }
    fSaving = false;
    SetButtonsActive(was);
    UpdateStatusPanels();
    return saved;
}

bool TKorvelaApp::GemGrelo()
{
    return RunSaveCommand(QStringLiteral("MenuGemgrelo"), [this] { return fDocument.Save(); });
}

bool TKorvelaApp::GemGreloSom()
{
    return RunSaveCommand(QStringLiteral("MenuGemgrelosom"), [this] { return fDocument.SaveAs(); });
}

bool TKorvelaApp::LukGrelo()
{
    // Nothing open counts as closed, so callers can go on to open another file.
    if (!fDocument.IsOpen()) return true;
    if (!fDocument.Close()) {
        UpdateStatusPanels();
        return false;
    }
    // The commands are turned off after a successful close; callers such as RunCommand and
    // FirstShow turn them back on.
    SetButtonsActive(false);
    UpdateStatusPanels();
    return true;
}

void TKorvelaApp::CloseCommand()
{
    // Clearing LastSchedule keeps the next start from reopening the timetable the user closed.
    if (LukGrelo()) ProgramSettings.sStartup.LastSchedule.clear();
}

void TKorvelaApp::OpenRecentFile(const QString& fileName)
{
    // The Open command's action is the sender, so a failure is reported under its name. No
    // bookmark is recorded, and the commands stay disabled while the old document closes and the
    // file loads.
    RunCommand(Command(QStringLiteral("menuHentGrelo")), false, true, [this, fileName] {
        if (!LukGrelo()) return;
        LoadDocument(fileName, true);
    });
}

void TKorvelaApp::UpdateStartPanel()
{
    if (!fStartPanel) return;
    // With no document open, g is null and the start panel shows.
    const TGrelo* g = fDocument.Grelo();
    // Every timetable opened or saved joins the recent files.
    if (g && !g->FileName().isEmpty() && g->FileName() != fRememberedFile) {
        fRememberedFile = g->FileName();
        RememberRecentFile(fRememberedFile);
    }
    const bool show = !g;
    // Refreshed only when it becomes visible, so the recent list is not rebuilt on every status
    // update.
    if (show && !fStartPanel->isVisible()) fStartPanel->Refresh();
    fStartPanel->setVisible(show);
    // A command counts as available to the panel only if its action exists, is enabled and is
    // visible.
    auto enabled = [this](const char* name) {
        const QAction* a = Command(QLatin1String(name));
        return a && a->isEnabled() && a->isVisible();
    };
    // Buttons and list follow the commands they run, and rest while one runs.
    fStartPanel->SetEnabledCommands(enabled("menuOpretnytgrelo") && fButtonsEnabled, enabled("menuHentGrelo"),
                                    enabled("MenuItem_CSV_Import") && fButtonsEnabled);
}

void TKorvelaApp::OpenCommand()
{
    if (!LukGrelo()) return;
    // An empty name means the dialog was cancelled, and nothing is loaded.
    const QString file = ChooseOpenFile(ProgramSettings.Folders.GreloDir);
    if (file.isEmpty()) return;
    LoadDocument(file, true);
}

// Creates through the document's NewTimetable. The commands are enabled again afterwards whether
// or not a timetable was made.
bool TKorvelaApp::Opretnytgrelo()
{
    SetButtonsActive(false);
    bool created = false;
    try {
        created = fDocument.NewTimetable();
    } catch (const std::exception& e) {
        ReportOops(QStringLiteral("menuOpretnytgrelo"), e.what());
    }
    SetButtonsActive(true);
    UpdateStatusPanels();
    return created;
}

void TKorvelaApp::WinLDImportCommand()
{
    if (!LukGrelo()) return;
    // ImportWinLD returns the path of the timetable it made, or an empty string, in which case
    // nothing is loaded.
    const QString made = fWindows.ImportWinLD();
    if (!made.isEmpty()) LoadDocument(made, true);
}

void TKorvelaApp::CsvImport()
{
    // The resource view is reset only after an import that succeeded, and only if that hook is
    // set.
    if (fDocument.ImportCsv() && fWindows.ResetNormalViewRessource) fWindows.ResetNormalViewRessource();
}

void TKorvelaApp::CsvExport(bool dayText, bool partClas)
{
    TGrelo* g = fDocument.Grelo();
    if (!g) return;
    // Only the file-name part of the proposed export name is kept. The folder comes from the
    // GreloDir setting.
    const QString proposed = QFileInfo(CsvExportFileName(g->FileName())).fileName();
    const QString file = ChooseCsvSaveFile(ProgramSettings.Folders.GreloDir, proposed);
    if (file.isEmpty()) return;
    TCsvExportOptions options;
    options.DayText = dayText;
    options.PartClas = partClas;
    options.DayNames = ProgramSettings.sGrelo.DayStrings();
    QString written, error;
    // On failure, TextParams[0] takes the drive of the file written so far, or else of the chosen
    // file.
    if (ExportCsvFile(*g->MainData, file, options, &written, &error)) {
        Ui().Inform(248, 180);
    } else {
        TextParams[0] = DriveOf(written.isEmpty() ? file : written);
        Ui().Error(163, 209);
    }
}

// Any exception is caught. The report says how far the command got: a failure inside
// ShowSingleTable leaves step 2 and is reported as "[Main: 1.2]".
void TKorvelaApp::SingleTableCommand(QAction* sender)
{
    // The step reached is part of the report of an unexpected failure.
    int step = 0;
    try {
        RecordCommandBookmark(sender);
        step = 1;
        SetButtonsActive(false);
        step = 2;
        if (fWindows.ShowSingleTable) fWindows.ShowSingleTable(nullptr, 1, 1);
        step = 3;
    } catch (...) {
        Ui().ShowMessage(OopsText(QStringLiteral("1.") + QString::number(step)));
    }
    SetButtonsActive(true);
    UpdateStatusPanels();
}

void TKorvelaApp::PlannerCommand(QAction* sender)
{
    if (!fWindows.ShowPlanner) return;
    // The main window waits disabled while the planner window is up, and so
    // would a dialog of its that is open now (asked for again when a view
    // closes): the planner comes when that dialog has closed.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        QPointer<TKorvelaApp> self(this);
        QTimer::singleShot(50, this, [self, sender = QPointer<QAction>(sender)] {
            if (self) self->PlannerCommand(sender);
        });
        return;
    }
    try {
        if (sender) RecordCommandBookmark(sender);
        SetButtonsActive(false);
        // The whole window is disabled until the planner calls back. The callback enables it again
        // and takes the keys back.
        setEnabled(false);
        QPointer<TKorvelaApp> self(this);
        fWindows.ShowPlanner([self] {
            if (!self) return;
            self->setEnabled(true);
            self->SetButtonsActive(true);
            self->UpdateStatusPanels();
            // The keys come back to the main window once the planner window
            // has gone (Ctrl+S and the other shortcuts work without a click).
            QTimer::singleShot(0, self, [self] {
                if (!self || !self->isVisible()) return;
                self->raise();
                self->activateWindow();
            });
        });
    } catch (const std::exception& e) {
        // If ShowPlanner throws, the callback never runs, so the window is enabled here.
        setEnabled(true);
        ReportOops(QStringLiteral("MenuSchedulingProgress"), e.what());
        SetButtonsActive(true);
    }
}

void TKorvelaApp::SettingsCommand()
{
    // The form is pointed at the current document and interaction before each showing, because the
    // document may have changed since the last one.
    fSettingsForm->SetDocument(fDocument.Data());
    fSettingsForm->SetInteraction(&Ui());
    fSettingsForm->exec();
}

void TKorvelaApp::AboutCommand()
{
    TAboutBox box(this);
    box.exec();
}

// Looks for grelo.pdf beside the program first. If it is not there and the installed folder
// exists, that folder's copy is used, so with the program in /usr/bin it looks in
// /usr/share/grelo.
void TKorvelaApp::HelpCommand()
{
    // Beside the program (the build folder, Windows), else where the
    // installed package keeps it: <prefix>/share/grelo beside <prefix>/bin.
    const QDir beside(ProgramFolder());
    const QDir installed(QDir::cleanPath(beside.absoluteFilePath(QStringLiteral("../share/grelo"))));
    QString path = beside.filePath(QStringLiteral("grelo.pdf"));
    if (!QFileInfo::exists(path) && installed.exists()) path = installed.filePath(QStringLiteral("grelo.pdf"));
    if (!QFileInfo::exists(path)) {
        // Where the guide was looked for, so that it can be put there.
        TextParams[0] = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absolutePath()));
        Ui().Error(163, 1380);
    } else if (!OpenExternal(QUrl::fromLocalFile(path))) {
        TextParams[0] = path;
        Ui().Error(163, 78);
    }
}

// ---------------------------------------------------------------------------
// Window requests

void TKorvelaApp::OpenMe(int callingWindow) { fWantsToShow << callingWindow; }

// Maps the request kind to the button whose action it stands for. A positive kind is a posted
// request: it needs that action enabled and runs through RunCommand with a bookmark and disabling.
// A negative kind runs the window directly. The planner always goes through PlannerCommand. A kind
// with no button returns false.
bool TKorvelaApp::OpenRequested(int kind, TGreloObject* ressource, TTouple* touple)
{
    // A negative kind: the command itself (its caller took the bookmark).
    const bool request = kind > 0;
    kind = std::abs(kind);
    QString button;
    switch (kind) {
    case srRessource: button = QStringLiteral("RessourcesBtn"); break;
    case srBinding: button = QStringLiteral("BindingsButton"); break;
    case srSingleTable:
    case srSingleFaults: button = QStringLiteral("SingleTableButton"); break;
    case srMultiTable: button = QStringLiteral("MultiTableButton"); break;
    case srSearch: button = QStringLiteral("SearchAndReplaceButton"); break;
    case srPlanner: button = QStringLiteral("SchedulingProgressButton"); break;
    default: return false;
    }
    QAction* b = Command(button);
    if (request && (!b || !b->isEnabled())) return false;
    if (kind == srPlanner) {
        PlannerCommand(b);
        return true;
    }
    auto open = [&] {
        switch (kind) {
        case srRessource: fWindows.ShowRessource(ressource); break;
        case srBinding: {
            TGreloObject* r = ressource;
            // Without a named resource, the binding window opens on the second teacher if there
            // are several, else on the first, else on none.
            if (!r && fDocument.Data()) {
                const auto& teachers = fDocument.Data()->TeacherList;
                r = teachers.Count() > 1 ? teachers.Item(1) : teachers.Count() > 0 ? teachers.Item(0) : nullptr;
            }
            fWindows.ShowBindingWindow(r, touple);
            break;
        }
        case srSingleTable: fWindows.ShowSingleTable(ressource, 1, 1); break;
        case srSingleFaults:
            if (fWindows.ShowSingleTableFaults) fWindows.ShowSingleTableFaults();
            break;
        case srMultiTable: fWindows.ShowMultiTable(ressource); break;
        case srSearch: fWindows.ShowSearchAndReplace(); break;
        default: break;
        }
    };
    if (!request) {
        open();
        return true;
    }
    RunCommand(b, true, true, open);
    return true;
}

// Whether the document still holds the object (compared by address only: a
// request may name one that a command freed since it was posted).
static bool DocumentHolds(const TKoData* d, const void* object)
{
    if (!d || !object) return false;
    for (const TRessourceList* l : {static_cast<const TRessourceList*>(&d->TeacherList), static_cast<const TRessourceList*>(&d->ClasList),
                                    static_cast<const TRessourceList*>(&d->RoomList), static_cast<const TRessourceList*>(&d->SubjectList),
                                    static_cast<const TRessourceList*>(&d->RuleList), static_cast<const TRessourceList*>(&d->PeriodList)})
        for (int i = 0; i < l->Count(); ++i)
            if (l->Item(i) == object) return true;
    for (int i = 0; i < d->ToupleList.Count(); ++i)
        if (d->ToupleList[i] == object) return true;
    return false;
}

// The request is read from the shared ShowRequest fields. ShowRequestKind is reset before
// OpenRequested so that a request posted during it can be told apart. Only when none was posted is
// the newest queued OpenMe window taken and posted next.
void TKorvelaApp::ShowRequest()
{
    const int kind = ShowRequestKind;
    TGreloObject* ressource = ShowRequestRessource;
    TTouple* touple = ShowRequestTouple;
    // A command run after the request was posted may have changed the
    // document: what it no longer holds is not shown.
    if (ressource && !DocumentHolds(fDocument.Data(), ressource)) ressource = nullptr;
    if (touple && !DocumentHolds(fDocument.Data(), touple)) touple = nullptr;
    ShowRequestKind = srNone;
    if (kind > 0) OpenRequested(kind, ressource, touple);
    if (ShowRequestKind == srNone && !fWantsToShow.isEmpty()) {
        ShowRequestKind = fWantsToShow.takeLast();
        ShowRequestRessource = nullptr;
        PostShowRequest();
    }
}

// ---------------------------------------------------------------------------
// Undo list

void TKorvelaApp::ShowUndoList()
{
    // Lists the steps newest first. Each action's data is the step's index in the history, which
    // is what UndoToBookmark takes.
    fUndoPopup->clear();
    const TBookMarkLibrary& history = fDocument.UndoHistory();
    for (int i = history.GetCount() - 1; i >= 0; --i) {
        const PKorvelaBookMark bm = history.GetBookMark(i);
        // TimeStamp is a fraction of a day: 0.5 gives 43,200,000 ms, that is 12:00.
        const QTime time = QTime(0, 0).addMSecs(static_cast<int>(std::lround(bm->TimeStamp * 86400000.0)));
        QAction* a = fUndoPopup->addAction(QStringLiteral("(") + QLocale::system().toString(time, QLocale::ShortFormat) +
                                           QStringLiteral(") ") + UndoStepCaption(bm->Explanation));
        a->setData(i);
        a->setToolTip(UndoStepCaption(bm->Explanation));
        // The icon is set only for a tag that is a valid tool image.
        if (bm->Tag >= 0 && bm->Tag < ToolImageCount) a->setIcon(ToolImage(bm->Tag));
        connect(a, &QAction::triggered, this, [this, i] { UndoToBookmark(i); });
    }
    QPoint at = mapToGlobal(QPoint(0, 0));
    // The popup opens below the undo button when it is on the tool bar, else at the window's
    // top-left corner.
    if (QWidget* button = fSpeedPanel->widgetForAction(Command(QStringLiteral("ToolButtonUndo"))))
        at = button->mapToGlobal(QPoint(0, button->height()));
    fUndoPopup->popup(at);
}

void TKorvelaApp::UndoToBookmark(int number)
{
    const PKorvelaBookMark chosen = fDocument.UndoHistory().GetBookMark(number);
    // An index that no longer names a step, or a closed document, does nothing.
    if (!chosen || !fDocument.IsOpen()) return;
    // The present state is explained by the undo command and the step it
    // goes back to, with the undo button's image.
    const TCommandStep present{GetUIText(354) + QLatin1Char('|') + chosen->Explanation, tiUndo};
    // Undo is not bookmarked again, because the present state is already handed to UndoToBookmark.
    RunCommand(Command(QStringLiteral("MenuItemUndo")), false, true,
               [this, number, present] { fDocument.UndoToBookmark(number, present); });
}

// ---------------------------------------------------------------------------
// Flash panel and status bar

void TKorvelaApp::ShowFlash(const QString& text) { fFlashPanel->ShowFlash(text); }
void TKorvelaApp::HideFlash() { fFlashPanel->HideFlash(); }
void TKorvelaApp::StartFlashProgress(const QString& text, bool showNow) { fFlashPanel->StartFlashProgress(text, showNow); }
void TKorvelaApp::SetFlashProgress(double fraction) { fFlashPanel->SetFlashProgress(fraction); }
bool TKorvelaApp::FlashVisible() const { return fFlashPanel->FlashVisible(); }
QString TKorvelaApp::FlashText() const { return fFlashPanel->FlashText(); }
int TKorvelaApp::FlashPosition() const { return fFlashPanel->FlashPosition(); }

QString TKorvelaApp::StatusText(int panel) const { return fPanels[panel]->text(); }
int TKorvelaApp::StatusWidth(int panel) const { return fPanels[panel]->width(); }

void TKorvelaApp::MainTimerTick()
{
    // The document's file timer gets the seconds per tick, at least 1: 1000 ms gives 1.
    fDocument.Files().TimerTick(std::max(1, fMainTimer->interval() / 1000));
    UpdateStatusPanels();
}

void TKorvelaApp::UpdateStatusPanels()
{
    const TGrelo* g = fDocument.Grelo();
    // The backup panel shows one of three texts. Holding boxes in use or backup turned off takes
    // precedence over an open document.
    int state = 238;
    if (fDocument.HoldingBoxesInUse() > 0 || !ProgramSettings.sBackup.Active) state = 246;
    else if (g) state = 5;
    const QString backup = GetUIText(32) + QStringLiteral(": ") + GetUIText(state);
    fPanels[2]->setText(backup);
    const QFontMetrics fm(fPanels[2]->font());
    // The backup panel's width is fixed to its text plus one "w" and 20 pixels. It must be set
    // before LayoutStatusPanels, which shares the rest of the bar.
    fPanels[2]->setFixedWidth(fm.horizontalAdvance(backup + QLatin1Char('w')) + 20);
    LayoutStatusPanels();
    // This runs before the early return, so the start panel follows even when no document is open.
    UpdateStartPanel();
    if (!g) {
        fPanels[1]->setText(GetUIText(403));
        return;
    }
    const QFontMetrics fm1(fPanels[1]->font());
    // The name is shortened to panel 1's width as just laid out.
    fPanels[1]->setText(ShortenStatusName(g->FileName(), fPanels[1]->width(),
                                          [&fm1](const QString& s) { return fm1.horizontalAdvance(s); }));
}

void TKorvelaApp::LayoutStatusPanels()
{
    // Panels 0 and 1 split what panel 2 leaves. A 1000-pixel bar with a 200-pixel backup panel
    // gives 400 each. A negative half becomes 0.
    const int half = (statusBar()->width() - fPanels[2]->width()) / 2;
    fPanels[0]->setFixedWidth(std::max(0, half));
    fPanels[1]->setFixedWidth(std::max(0, half));
}

void TKorvelaApp::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The document name is re-shortened to the new width.
    UpdateStatusPanels();
}

// ---------------------------------------------------------------------------
// Window events

void TKorvelaApp::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first showing starts FirstShow. Later shows, such as after minimising, do nothing
    // more.
    if (fFirstShowDone) return;
    fFirstShowDone = true;
    // After the window is on screen: the start file may ask questions.
    QTimer::singleShot(0, this, &TKorvelaApp::FirstShow);
}

void TKorvelaApp::FirstShow()
{
    TStartupSettings& startup = ProgramSettings.sStartup;
    try {
        // Only when no document is open yet. A start file from the command line wins over the last
        // schedule. A failed load asks a question only when auto-open is on.
        if (!fDocument.IsOpen() && (startup.AutoOpenLastSchedule || !fStartFile.isEmpty())) {
            const QString file = fStartFile.isEmpty() ? startup.LastSchedule : fStartFile;
            if (!file.isEmpty() && QFileInfo(file).isFile() && !LoadDocument(file, false) &&
                startup.AutoOpenLastSchedule) {
                TextParams[0] = file;
                // No drops the remembered file and lets the user choose another. Yes and Cancel
                // leave things as they are.
                if (Ui().Ask(100, 647, TButtons::YesNoCancel) == TAnswer::No) {
                    startup.LastSchedule.clear();
                    RunCommand(Command(QStringLiteral("menuHentGrelo")), false, true, [this] { OpenCommand(); });
                }
            }
        }
    } catch (const std::exception& e) {
        ReportOops(QStringLiteral("FormShow"), e.what());
    }
    fSpeedPanel->show();
    statusBar()->show();
    update();
    // The commands enabled here were disabled by the constructor.
    SetButtonsActive(true);
    UpdateStatusPanels();
    fFirstShowFinished = true;
    emit firstShowDone();
    // Files sent from outside before this point were queued by OpenOutsideFiles and are opened
    // now.
    if (!fOutsideFiles.isEmpty()) OpenOutsideFiles();
}

void TKorvelaApp::closeEvent(QCloseEvent* event)
{
    // A close that was already confirmed, such as one repeated during shutdown, is accepted
    // without asking again.
    if (fClosing) {
        event->accept();
        return;
    }
    SetButtonsActive(false);
    bool close = LukGrelo();
    if (close && ProgramSettings.sProgram.ConfirmTermination)
        close = Ui().Ask(100, 280, TButtons::YesNoCancel) == TAnswer::Yes;
    if (!close) {
        SetButtonsActive(true);
        event->ignore();
        return;
    }
    fClosing = true;
    // The table lines are stored for every hour of the document's day.
    const int hours = fDocument.Data() ? fDocument.Data()->Grelotimer() : 8;
    fDocument.Replace(nullptr);
    ProgramSettings.MainWindowRect = normalGeometry();
    SaveFormPlacement(this);
    // With a TKDM, it writes the exit settings. Otherwise the program settings are written
    // directly.
    if (fKdm) fKdm->WriteAtExit(hours);
    else ProgramSettings.SetRegistrySettings();
    fDocument.UndoHistory().Clear();
    fMainTimer->stop();
    event->accept();
}

void TKorvelaApp::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The maximised state is kept in the settings whenever the window state changes.
    if (event->type() == QEvent::WindowStateChange) ProgramSettings.sProgram.APPMaximized = isMaximized();
}

void TKorvelaApp::keyPressEvent(QKeyEvent* event)
{
    // The key is accepted even when the command is disabled, so it does not reach the base class.
    auto run = [this, event](const char* name) {
        QAction* a = Command(QLatin1String(name));
        if (a && a->isEnabled()) a->trigger();
        event->accept();
    };
    // Keypad keys count like the others, so Alt+F9 works with or without the keypad modifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_F9: return run("RessourcesBtn");
        case Qt::Key_F10: return run("BindingsButton");
        case Qt::Key_F11: return run("SingleTableButton");
        case Qt::Key_F12: return run("MultiTableButton");
        default: break;
        }
    } else if (mods == Qt::NoModifier) {
        if (event->key() == Qt::Key_F11) return run("MISearch");
        if (event->key() == Qt::Key_F12) return run("MenuLogicReport");
    }
    QMainWindow::keyPressEvent(event);
}

bool TKorvelaApp::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+S saves from every window of the program, unless lessons lie on an
    // editing table (or the planner is working on the document); F1 opens
    // the help document from every window.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored; any other modifier besides Ctrl makes it some other key.
        const bool ctrlS = key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        // ShortcutOverride is accepted too, so no widget's own Ctrl+S shortcut takes the key
        // first. Only the KeyPress that is not an auto-repeat saves, so holding the keys saves
        // once. When the conditions fail, the event passes on unchanged.
        if (ctrlS && fDocument.HoldingBoxesInUse() == 0 && !fDocument.PlannerRunActive() && fDocument.IsOpen()) {
            event->accept();
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) GemGrelo();
            return true;
        }
        // F1 asks for help in every window of the program, modal dialogs too.
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) HelpCommand();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKorvelaApp::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TKorvelaApp::dropEvent(QDropEvent* event)
{
    QStringList names;
    // Only local files are kept. Other URLs are dropped without notice.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    event->acceptProposedAction();
    // Handled after the drop has ended, so that the source is not kept waiting
    // by questions.
    QTimer::singleShot(0, this, [this, names] { HandleDroppedFiles(names); });
}

void TKorvelaApp::HandleDroppedFiles(const QStringList& fileNames)
{
    for (const QString& name : fileNames) {
        QString upper = name;
        // Only ASCII letters are upper-cased, so the suffix compare does not depend on the locale.
        for (QChar& c : upper)
            if (c.unicode() < 128) c = c.toUpper();
        const QString ext = QFileInfo(upper).suffix();
        // A BMP becomes the background and is remembered in the settings. The colour setting takes
        // the palette's button colour.
        if (ext == QLatin1String("BMP")) {
            QPixmap pic;
            if (pic.load(name)) {
                fBackPic = pic;
                ProgramSettings.sProgram.Background = name;
                ProgramSettings.sProgram.BackGroundColor = FromQColor(palette().color(QPalette::Button));
                ApplyBackground();
            }
            continue;
        }
        // Files that are neither BMP nor GRL are reported one by one, and the loop goes on.
        if (ext.toLower() != QLatin1String("grl")) {
            Ui().Inform(248, 652);
            continue;
        }
        // Each GRL file replaces the one before it. The loop stops at the first one whose
        // predecessor could not be closed.
        if (!ReplaceDocumentWith(name)) break;
    }
}

bool TKorvelaApp::ReplaceDocumentWith(const QString& fileName)
{
    // False only when closing the current document was refused. A failed load still returns true.
    bool replaced = true;
    RunCommand(nullptr, false, true, [this, &fileName, &replaced] {
        if (!LukGrelo()) {
            replaced = false;
            return;
        }
        LoadDocument(fileName, false);
    });
    return replaced;
}

void TKorvelaApp::OpenFileFromOutside(const QString& fileName)
{
    BringToFront(this);
    // Requests are queued, so one that arrives while the program is busy is kept for later.
    fOutsideFiles << fileName;
    OpenOutsideFiles();
}

void TKorvelaApp::OpenOutsideFiles()
{
    // Not under an open dialog (it may hold lessons or the document it
    // edits), a planning run, a running command or the start-up's own file.
    const bool busy = !fFirstShowFinished || fClosing || QApplication::activeModalWidget() != nullptr ||
                      !fButtonsEnabled || !isEnabled() || fDocument.PlannerRunActive();
    // While busy, a 200 ms timer calls this again until the way is clear. The timer starts only if
    // files are waiting.
    if (busy) {
        if (!fOutsideTimer) {
            fOutsideTimer = new QTimer(this);
            fOutsideTimer->setInterval(200);
            connect(fOutsideTimer, &QTimer::timeout, this, &TKorvelaApp::OpenOutsideFiles);
        }
        if (!fOutsideFiles.isEmpty()) fOutsideTimer->start();
        return;
    }
    if (fOutsideTimer) fOutsideTimer->stop();
    // The latest request wins when several came while busy: each would have
    // replaced the one before.
    if (fOutsideFiles.isEmpty()) return;
    const QString file = fOutsideFiles.takeLast();
    fOutsideFiles.clear();
    if (!QFileInfo(file).isFile()) {
        // A name that is no longer a file is reported in a message box rather than opened.
        UIMessageBox(StartupFileErrorText(file), GetUIText(605), TButtons::Ok, TMessageKind::Error);
        return;
    }
    ReplaceDocumentWith(file);
}

void TKorvelaApp::ApplyBackground()
{
    const QString picture = ProgramSettings.sProgram.Background;
    // A picture already loaded, for example a dropped one, is kept. The file named in the settings
    // is loaded only when none is.
    if (fBackPic.isNull() && !picture.isEmpty() && QFileInfo::exists(picture)) fBackPic.load(picture);
    // The window's own colour is the background's; menu and bars keep theirs.
    fBackground->update();
}

void TKorvelaApp::BackgroundRightClick()
{
    const QColor chosen = ChooseBackgroundColor(ToQColor(ProgramSettings.sProgram.BackGroundColor));
    // An invalid colour means the dialog was cancelled, and nothing changes.
    if (!chosen.isValid()) return;
    ProgramSettings.sProgram.BackGroundColor = FromQColor(chosen);
    // A chosen colour replaces the picture both in the settings and on screen.
    ProgramSettings.sProgram.Background.clear();
    fBackPic = QPixmap();
    ApplyBackground();
}

// ---------------------------------------------------------------------------
// Dialogs

QString TKorvelaApp::ChooseOpenFile(const QString& folder)
{
    return QFileDialog::getOpenFileName(this, GetUIText(295), folder, GreloFilter);
}

QString TKorvelaApp::ChooseSaveFile(const QString& folder, const QString& proposed, bool askOverwrite)
{
    // When askOverwrite is false, the dialog does not ask about an existing file.
    return QFileDialog::getSaveFileName(this, GetUIText(494), QDir(folder).filePath(proposed), GreloFilter, nullptr,
                                        askOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

QString TKorvelaApp::ChooseCsvOpenFile(const QString& folder)
{
    return QFileDialog::getOpenFileName(this, GetUIText(368), folder, QStringLiteral("CSV (*.csv)"));
}

QString TKorvelaApp::ChooseCsvSaveFile(const QString& folder, const QString& proposed)
{
    return QFileDialog::getSaveFileName(this, GetUIText(367), QDir(folder).filePath(proposed),
                                        QStringLiteral("CSV (*.csv)"));
}

QColor TKorvelaApp::ChooseBackgroundColor(const QColor& current) { return QColorDialog::getColor(current, this); }

// Returns whether the desktop accepted the URL, which HelpCommand uses to choose its error.
bool TKorvelaApp::OpenExternal(const QUrl& url) { return QDesktopServices::openUrl(url); }
