/*
 * Main window of the windowed program. It builds the menu bar and tool bar as QActions, listed by
 * name in fActions and in fCommands with an enabling rule and an optional availability test, which
 * SetButtonsActive applies against the current document. Most commands go through RunCommand,
 * which can record an undo bookmark and can disable the commands while the body runs. It turns any
 * exception into an "Oops" message, then re-enables the commands and refreshes the status bar.
 * Opening, closing, saving and backups use the shared GreloFileCommands workflow; the constructor
 * installs its dialog and state callbacks and the destructor removes them. A one-second timer
 * drives the workflow's timer, and the flash panel replaces the status bar during long work.
 */
#include "ui/korvela_app.h"

#include "interchange/csv_export.h"
#include "interchange/csv_lessons.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/grelo_workflow.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"
#include "persistence/schedule_labels.h"
#include "persistence/table_options.h"
#include "persistence/timetable_import.h"
#include "planning_ui/bookmark_library.h"
#include "planning_ui/move_library.h"
#include "ui/about_box.h"
#include "ui/ctrl_list_box.h"
#include "ui/extra_menu.h"
#include "ui/form_placement.h"
#include "ui/new_schedule.h"
#include "ui/select_ressource_dialogs.h"
#include "ui/settings_form.h"
#include "ui/toolbar_icons.h"
#include "ui/ui_services.h"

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
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

// ---------------------------------------------------------------------------
// The window's own background: colour or picture under a gradient strip.

class TMainBackground : public QWidget {
public:
    // The central background. It paints the configured colour, then the owner's picture scaled to
    // fit and centred, then a gradient strip across the top.
    explicit TMainBackground(TKorvelaApp* owner) : QWidget(owner), fOwner(owner)
    {
        setObjectName(QStringLiteral("JvGradientMainform"));
        // paintEvent fills the whole rectangle, so Qt need not clear the widget before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Height in pixels of the gradient strip. Right clicks inside the strip are ignored.
    static constexpr int GradientHeight = 120;
    std::function<void()> OnRightClick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor colour = ToQColor(ProgramSettings.sProgram.BackGroundColor);
        p.fillRect(rect(), colour);
        const QPixmap& pic = fOwner->BackPic();
        if (!pic.isNull()) {
            // The picture keeps its aspect ratio. For example, 800 x 600 in a 1000 x 500 widget
            // becomes 666 x 500, drawn at x 167.
            const QSize s = pic.size().scaled(size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), pic);
        }
        // The strip is painted last, so it lies over the picture.
        QLinearGradient g(0, 0, 0, GradientHeight);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, ToQColor(11759960));
        p.fillRect(QRect(0, 0, width(), GradientHeight), g);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only right clicks below the strip reach the handler, and only when a handler is set.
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
// When on, every opened document except a demo is seeded from the system clock in
// AfterDocumentOpened.
bool gRandomSeedSwitch = false;

QString Plain(const QString& caption)
{
    // Turns a menu caption into plain text: the part before the tab, with "&" removed. For
    // example, "&Save\tCtrl+S" becomes "Save". Bookmarks and tool buttons use it as their text.
    QString s = caption.section(QLatin1Char('\t'), 0, 0);
    s.remove(QLatin1Char('&'));
    return s;
}

const QString GreloFilter = QStringLiteral("*.grl (*.grl);;*.bak (*.bak);;*.* (*)");
} // namespace

// Enabling rules read in SetButtonsActive. D needs a document, T needs lessons, E needs the
// window's enabled state, H needs days plus hours above 2, and U needs moves to undo. The combined
// values need all of their letters.
enum class TKorvelaApp::TRule { None, D, T, E, ED, ET, ETH, EDU };

// One registered action with its rule and an optional availability test. A false test disables the
// action whatever the rule says.
struct TKorvelaApp::TCommand {
    QAction* Action = nullptr;
    TRule Rule = TRule::None;
    std::function<bool()> Available;
};

bool RandomSeedSwitch() { return gRandomSeedSwitch; }
void SetRandomSeedSwitch(bool on) { gRandomSeedSwitch = on; }

QString OopsText(const QString& where)
{
    return QStringLiteral("Oops... something unexpected happened. Please try again! [Main: ") + where +
           QStringLiteral("]");
}

QString ShortenStatusName(const QString& name, int width, const std::function<int(const QString&)>& widthOf)
{
    // The room left for the text is the panel width minus the width of one "w".
    const int usable = width - widthOf(QStringLiteral("w"));
    if (widthOf(name) <= usable) return name;
    // When the name does not fit, "..." goes in after its first three characters. Characters just
    // after the dots are then removed one at a time until the text fits or only the six leading
    // characters remain. For example, "abcdefgh" becomes "abc...defgh", then "abc...efgh", and so
    // on.
    QString s = name.left(3) + QStringLiteral("...") + name.mid(3);
    while (widthOf(s) > usable && s.size() > 6) s.remove(6, 1);
    return s;
}

TKorvelaApp* TKorvelaApp::Instance() { return gMainWindow; }

TKorvelaApp::TKorvelaApp(const QStringList& args, TKDM* kdm, QWidget* parent) : QMainWindow(parent), fKdm(kdm)
{
    gMainWindow = this;
    setObjectName(QStringLiteral("KorvelaApp"));
    // A start file is taken only when the first argument is -loadtimetable (any case) and the
    // second names an existing file. FirstShow opens it later.
    if (args.size() >= 2 && args[0].compare(QLatin1String("-loadtimetable"), Qt::CaseInsensitive) == 0 &&
        QFileInfo(args[1]).isFile())
        fStartFile = args[1];

    setWindowTitle(GetUIText(605) + QLatin1Char(' ') + GreloVersionText());
    resize(994, 781);
    setAcceptDrops(true);
    fUndoHistory = std::make_unique<TBookMarkLibrary>();
    // Keeps at most 20 bookmarks. A restored bookmark goes through AfterDocumentOpened, so the
    // restored document gets the interaction and the commands are re-evaluated.
    fUndoHistory->SetMaxBookMarks(20);
    fUndoHistory->OnRestored = [this](TGrelo& g) { AfterDocumentOpened(g); };

    // Central area: background with the gradient, the flash panel under it.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fBackground = new TMainBackground(this);
    fBackground->OnRightClick = [this] { BackgroundRightClick(); };
    layout->addWidget(fBackground, 1);
    fFlashPanel = new QWidget(central);
    fFlashPanel->setObjectName(QStringLiteral("FlashPanel"));
    fFlashPanel->setAutoFillBackground(true);
    auto* flashLayout = new QHBoxLayout(fFlashPanel);
    flashLayout->setContentsMargins(6, 2, 6, 2);
    fFlashLabel = new QLabel(fFlashPanel);
    fFlashLabel->setObjectName(QStringLiteral("FlashLabel"));
    fFlashProgressBar = new QProgressBar(fFlashPanel);
    fFlashProgressBar->setObjectName(QStringLiteral("FlashProgressBar"));
    fFlashProgressBar->setRange(0, 100);
    fFlashProgressBar->hide();
    flashLayout->addWidget(fFlashLabel, 1);
    flashLayout->addWidget(fFlashProgressBar, 1);
    // The flash panel starts hidden. ShowFlash and HideFlash swap it with the status bar.
    fFlashPanel->hide();
    layout->addWidget(fFlashPanel);
    setCentralWidget(central);

    // Status bar: empty, document, backup.
    for (int i = 0; i < 3; ++i) {
        fPanels[i] = new QLabel(this);
        fPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        fPanels[i]->setFrameShape(QFrame::Panel);
        fPanels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(fPanels[i]);
    }
    statusBar()->setSizeGripEnabled(false);
    fPanels[1]->setText(QStringLiteral("Grelo:"));
    fPanels[2]->setText(QStringLiteral("Backup:"));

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

    // CreateCommands must run first, because the extra menu is added to fHelpMenu and shows
    // fHelpSeparator, both created there.
    CreateCommands();
    CreateExtraMenu();

    fNewSchedule = new TNewSchedule(this);
    fSettingsForm = new TSettingsForm(this);
    fSelectNewDlg = new TSelectNewDlg(this);
    fChangeToRessourceDlg = new TChangeToRessourceDlg(this);
    fVaelgGreloRessource = new TFormVaelgGreloRessource(this);
    fVaelgFlereRessourcer = new TFormVaelgFlereRessourcer(this);
    fSettingsForm->AfterResize = [this](TKoData&) { UpdateStatusPanels(); };
    // A static hook on TKDM that captures this window. The destructor clears it, like the other
    // callbacks below.
    TKDM::OnAfterGreloOpen = [this](TKoData&) {
        if (fSettingsForm) fSettingsForm->UpdateLimits();
    };

    // The document workflow's dialogs and the window's state.
    TGreloFileCommands& files = GreloFileCommands();
    // The workflow calls back into this window for file dialogs and program state. Each lambda
    // captures this, so the destructor resets every one of them.
    files.ChooseOpenName = [this](const QString& folder) { return ChooseOpenFile(folder); };
    files.ChooseSaveName = [this](const QString& folder, const QString& proposed, bool askOverwrite) {
        return ChooseSaveFile(folder, proposed, askOverwrite);
    };
    // The workflow is told that lessons are parked whenever an editing table holds lessons
    // (HoldingBoxesInUse above 0).
    files.LessonsParked = [] { return HoldingBoxesInUse > 0; };
    files.PlannerRunActive = [] { return PlannerRunActive; };
    // Clearing the move history empties both the undo bookmarks and the move library.
    files.ClearMoveHistory = [this] {
        fUndoHistory->Clear();
        MoveLibrary().Clear();
    };
    files.AfterOpen = [this](TGrelo& g) { AfterDocumentOpened(g); };
    GreloUI().ShowFlash = [this](const QString& text) { ShowFlash(text); };
    GreloUI().HideFlash = [this] { HideFlash(); };

    ApplyBackground();
    RestoreFormPlacement(this);

    fMainTimer = new QTimer(this);
    fMainTimer->setObjectName(QStringLiteral("MainTimer"));
    // Ticks every 1000 ms. MainTimerTick passes the interval to the workflow in whole seconds.
    fMainTimer->setInterval(1000);
    connect(fMainTimer, &QTimer::timeout, this, &TKorvelaApp::MainTimerTick);
    fMainTimer->start();

    // An application-wide filter, so that eventFilter sees Ctrl+S in every window of the program.
    qApp->installEventFilter(this);
    // Commands stay disabled until FirstShow has run.
    SetButtonsActive(false);
    UpdateStatusPanels();
}

TKorvelaApp::~TKorvelaApp()
{
    // Every callback that captures this window is removed, so none can be called after the window
    // is gone.
    qApp->removeEventFilter(this);
    TGreloFileCommands& files = GreloFileCommands();
    files.ChooseOpenName = nullptr;
    files.ChooseSaveName = nullptr;
    files.LessonsParked = nullptr;
    files.PlannerRunActive = nullptr;
    files.ClearMoveHistory = nullptr;
    files.AfterOpen = nullptr;
    GreloUI().ShowFlash = nullptr;
    GreloUI().HideFlash = nullptr;
    TKDM::OnAfterGreloOpen = nullptr;
    // fCommands owns its TCommand records. The QActions are children of the window and are deleted
    // with it.
    qDeleteAll(fCommands);
    if (gMainWindow == this) gMainWindow = nullptr;
}

TInteraction& TKorvelaApp::Ui() const { return DefaultInteraction(); }

// ---------------------------------------------------------------------------
// Commands

QAction* TKorvelaApp::AddCommand(QMenu* menu, const QString& name, const QString& caption, TRule rule,
                                 std::function<void()> handler, std::function<bool()> available)
{
    // The action is parented to the window, and the menu is optional. Callers passing an empty
    // handler connect their own slot afterwards.
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (menu) menu->addAction(a);
    if (handler) connect(a, &QAction::triggered, this, std::move(handler));
    // Registered under its object name, which is the key that Command(), keyPressEvent and
    // OpenRequested look up.
    fActions.insert(name, a);
    fCommands << new TCommand{a, rule, std::move(available)};
    return a;
}

QAction* TKorvelaApp::AddButton(const QString& name, int hintText, int image, TRule rule, QAction* menuItem)
{
    // The button takes the menu item's plain text, a UI text as tooltip and its image index as
    // data. RecordCommandBookmark later uses that index as the bookmark's Tag.
    auto* a = new QAction(ToolImage(image), Plain(menuItem->text()), this);
    a->setObjectName(name);
    a->setToolTip(GetUIText(hintText));
    a->setData(image);
    // Marks the action as a tool button, so its bookmarks are named by the tooltip rather than the
    // menu text.
    a->setProperty("toolButton", true);
    fSpeedPanel->addAction(a);
    fActions.insert(name, a);
    TCommand* menuCommand = nullptr;
    // The button copies the menu item's availability test, so both are enabled alike. If the item
    // is not found, the button has no test.
    for (TCommand* c : fCommands)
        if (c->Action == menuItem) menuCommand = c;
    fCommands << new TCommand{a, rule, menuCommand ? menuCommand->Available : std::function<bool()>()};
    return a;
}

void TKorvelaApp::CreateCommands()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // Builds an availability test that is true while the given window hook is set. The hook is
    // read each time SetButtonsActive runs, not when the menu is built.
    auto has = [](const auto& handler) { return [&handler] { return static_cast<bool>(handler); }; };
    TGreloWindows& w = fWindows;
    // Looks an action up by name when it is triggered. This is needed because the action does not
    // exist yet while its own handler is being built.
    auto self = [this](const QString& name) { return fActions.value(name); };

    // File
    QMenu* file = bar->addMenu(GetUIText(192));
    file->setObjectName(QStringLiteral("FileMenu"));
    AddCommand(file, QStringLiteral("menuOpretnytgrelo"), GetUIText(115), TRule::None, [this] { Opretnytgrelo(); });
    // Runs without a bookmark but with the commands disabled.
    QAction* open = AddCommand(file, QStringLiteral("menuHentGrelo"), GetUIText(295), TRule::None,
                               [this, self] { RunCommand(self(QStringLiteral("menuHentGrelo")), false, true, [this] { OpenCommand(); }); });
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommand(file, QStringLiteral("MenuGemgrelo"), GetUIText(494) + QStringLiteral("\tCtrl+S"), TRule::D,
               [this] { GemGrelo(); });
    QAction* saveAs = AddCommand(file, QStringLiteral("MenuGemgrelosom"), GetUIText(485), TRule::D, [this] { GemGreloSom(); });
    AddCommand(file, QStringLiteral("menuLukgrelo"), GetUIText(94), TRule::D, [this] { CloseCommand(); });
    file->addSeparator();
    // Hidden commands are still registered, so they take part in enabling and can be found by
    // name.
    AddCommand(file, QStringLiteral("MenuItem_WinLD_Import"), QStringLiteral("Import von WinLD"), TRule::None,
               [this] { WinLDImportCommand(); }, has(w.ImportWinLD))->setVisible(false);
    AddCommand(file, QStringLiteral("MenuItem_WinLD_Export"), QStringLiteral("Export nach WinLD"), TRule::ED,
               [this, self] { RunCommand(self(QStringLiteral("MenuItem_WinLD_Export")), false, true, [this] { fWindows.ExportWinLD(); }); },
               has(w.ExportWinLD))->setVisible(false);
    AddCommand(file, QStringLiteral("MenuItem_CSV_Import"), GetUIText(368), TRule::E, [this] { CsvImport(); });
    AddCommand(file, QStringLiteral("MenuItem_CSV_Export"), GetUIText(367), TRule::ED, [this] { CsvExport(false, true); });
    AddCommand(file, QStringLiteral("MenuItem_CSV_Import_Periods"), QStringLiteral("Importer periodebetegnelser fra Pendo"),
               TRule::D, [this, self] { RunCommand(self(QStringLiteral("MenuItem_CSV_Import_Periods")), false, true, [this] { fWindows.ImportPeriods(); }); },
               has(w.ImportPeriods))->setVisible(false);
    AddCommand(file, QStringLiteral("MenuItem_CSV_Import_BellTime"), QStringLiteral("Importer ringetider fra Pendo"),
               TRule::None, [this, self] { RunCommand(self(QStringLiteral("MenuItem_CSV_Import_BellTime")), false, false, [this] { fWindows.ImportBellTimes(); }); },
               has(w.ImportBellTimes))->setVisible(false);
    QMenu* importFrom = file->addMenu(GetUIText(244));
    importFrom->menuAction()->setObjectName(QStringLiteral("MenuItem_ImportFromTimetable"));
    // Tag is both the case passed to ImportFromOtherTimetable and the action's data, which that
    // method uses to find its sender.
    struct TImportItem {
        const char* Name;
        QString Caption;
        int Tag;
        bool Visible;
    };
    const TImportItem imports[] = {
        {"MenuItem_ImportFromTimetable_Rooms", GetUIText(477), 2, true},
        {"MenuItem_ImportFromTimetable_Clases", GetUIText(418) + QStringLiteral(", ") + GetUIText(90), 1, true},
        {"MenuItem_ImportFromTimetable_Teachers", QStringLiteral("Lærerindstillinger fra andet grelo"), 0, false},
        {"MenuItem_ImportFromTimetable_Subjects", QStringLiteral("Fag fra andet grelo"), 3, false},
        {"MenuItem_ImportFromTimetable_Rules", QStringLiteral("Regler fra andet grelo"), 4, false},
        {"MenuItem_ImportFromTimetable_Periods", QStringLiteral("Perioder fra andet grelo"), 5, false},
        {"MenuItem_ImportFromTimetable_Colors", GetUIText(290), 6, true},
    };
    for (const TImportItem& item : imports) {
        const int tag = item.Tag;
        QAction* a = AddCommand(importFrom, QLatin1String(item.Name), item.Caption, TRule::None,
                                [this, tag] { ImportFromOtherTimetable(tag); });
        a->setData(tag);
        a->setVisible(item.Visible);
    }
    AddCommand(file, QStringLiteral("MenuItem_CSV_Export_UniC"), QStringLiteral("Eksporter CSV-fil til itslearning (Intra)"),
               TRule::ED, [this] { CsvExport(false, false); })->setVisible(false);
    AddCommand(file, QStringLiteral("MenuItem_CSV_Export_Daytext"), QStringLiteral("Eksporter til fagdagsgrelo og UC-system"),
               TRule::ED, [this] { CsvExport(true, true); })->setVisible(false);
    AddCommand(file, QStringLiteral("MenuItem_ExportToMordal"), QStringLiteral("Export nach Mordal"), TRule::ED,
               [this, self] { RunCommand(self(QStringLiteral("MenuItem_ExportToMordal")), false, false, [this] { fWindows.ExportMordal(); }); },
               has(w.ExportMordal));
    AddCommand(file, QStringLiteral("MenuItem_ICalendar_Export"), GetUIText(369), TRule::ED,
               [this, self] { RunCommand(self(QStringLiteral("MenuItem_ICalendar_Export")), false, true, [this] { fWindows.ShowCalendarExport(); }); },
               has(w.ShowCalendarExport));
    file->addSeparator();
    QAction* print = AddCommand(file, QStringLiteral("menuUdskriv"), GetUIText(435), TRule::D,
                                [this, self] { RunCommand(self(QStringLiteral("menuUdskriv")), false, true, [this] { fWindows.ShowPrint(); }); },
                                has(w.ShowPrint));
    file->addSeparator();
    QAction* exit = AddCommand(file, QStringLiteral("FileExitItem"), GetUIText(173), TRule::None, [this] { close(); });
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

    // Input
    QMenu* input = bar->addMenu(GetUIText(254));
    input->setObjectName(QStringLiteral("MenuInput"));
    // No handler is passed here. The connect below runs the command through RunCommand with this
    // action as sender, taking a bookmark.
    QAction* ressources = AddCommand(input, QStringLiteral("MenuRessourcer"), GetUIText(472), TRule::D, {},
                                     has(w.ShowRessource));
    connect(ressources, &QAction::triggered, this,
            [this, ressources] { RunCommand(ressources, true, true, [this] { fWindows.ShowRessource(nullptr); }); });
    QAction* bindings = AddCommand(input, QStringLiteral("MenuBindinger"), GetUIText(643), TRule::ED, {},
                                   has(w.ShowBindingWindow));
    connect(bindings, &QAction::triggered, this, [this, bindings] {
        // A negative kind makes OpenRequested open the window directly, because this RunCommand
        // has already taken the bookmark and disabled the commands.
        RunCommand(bindings, true, true, [this] { OpenRequested(-srBinding, nullptr, nullptr); });
    });
    QAction* deleteAll = AddCommand(input, QStringLiteral("MainMenuDeleteAllBindings"), GetUIText(133), TRule::T, {});
    // DeleteAllBindings runs its own RunCommand and takes its bookmark only after the user
    // confirms.
    connect(deleteAll, &QAction::triggered, this, [this] { DeleteAllBindings(); });

    // Timetable
    QMenu* grelo = bar->addMenu(GetUIText(593));
    grelo->setObjectName(QStringLiteral("Grelo1"));
    QAction* single = AddCommand(grelo, QStringLiteral("Faggrelo1"), GetUIText(541), TRule::T, {}, has(w.ShowSingleTable));
    connect(single, &QAction::triggered, this, [this, single] { SingleTableCommand(single); });
    QAction* multi = AddCommand(grelo, QStringLiteral("Oversigtsgrelo1"), GetUIText(384), TRule::T, {}, has(w.ShowMultiTable));
    connect(multi, &QAction::triggered, this,
            [this, multi] { RunCommand(multi, true, true, [this] { fWindows.ShowMultiTable(nullptr); }); });
    QAction* planner = AddCommand(grelo, QStringLiteral("MenuSchedulingProgress"), GetUIText(428), TRule::ETH, {},
                                  has(w.ShowPlanner));
    connect(planner, &QAction::triggered, this, [this, planner] { PlannerCommand(planner); });

    // Tools
    QMenu* tools = bar->addMenu(GetUIText(628));
    tools->setObjectName(QStringLiteral("MenuTools"));
    QAction* logic = AddCommand(tools, QStringLiteral("MenuLogicReport"), GetUIText(320), TRule::T, {}, has(w.ShowLogicReport));
    connect(logic, &QAction::triggered, this,
            [this, logic] { RunCommand(logic, false, true, [this] { fWindows.ShowLogicReport(); }); });
    QAction* fill = AddCommand(tools, QStringLiteral("MenuFillTables"), GetUIText(250), TRule::T, {});
    connect(fill, &QAction::triggered, this, [this, fill] { RunCommand(fill, true, true, [this] { FillTablesCommand(); }); });
    QAction* empty = AddCommand(tools, QStringLiteral("MenuEmptyTables"), GetUIText(159), TRule::T, {});
    connect(empty, &QAction::triggered, this, [this, empty] { RunCommand(empty, true, true, [this] { EmptyTablesCommand(); }); });
    QAction* lock = AddCommand(tools, QStringLiteral("MenuAutoLock"), GetUIText(310), TRule::T, {}, has(w.ShowAutoLock));
    connect(lock, &QAction::triggered, this, [this, lock] { RunCommand(lock, true, true, [this] { fWindows.ShowAutoLock(); }); });
    QAction* freeze = AddCommand(tools, QStringLiteral("MenuAutoFreeze"), GetUIText(21), TRule::T, {}, has(w.ShowAutoFreeze));
    // Takes a bookmark but leaves the commands enabled while the window opens.
    connect(freeze, &QAction::triggered, this,
            [this, freeze] { RunCommand(freeze, true, false, [this] { fWindows.ShowAutoFreeze(); }); });
    tools->addSeparator();
    AddCommand(tools, QStringLiteral("MenuOptions"), GetUIText(418), TRule::E, [this] { SettingsCommand(); });
    // Enabled only while the commands are enabled and there are moves to undo.
    QAction* undo = AddCommand(tools, QStringLiteral("MenuItemUndo"), GetUIText(354), TRule::EDU, [this] { ShowUndoList(); });
    QAction* search = AddCommand(tools, QStringLiteral("MISearch"), GetUIText(502), TRule::ED, {}, has(w.ShowSearchAndReplace));
    connect(search, &QAction::triggered, this,
            [this, search] { RunCommand(search, true, true, [this] { fWindows.ShowSearchAndReplace(); }); });

    // Help
    fHelpMenu = bar->addMenu(GetUIText(219));
    fHelpMenu->setObjectName(QStringLiteral("MenuHelp"));
    AddCommand(fHelpMenu, QStringLiteral("HelpIndex"), GetUIText(220), TRule::None, [this] { HelpCommand(); });
    AddCommand(fHelpMenu, QStringLiteral("AboutItem"), GetUIText(0), TRule::None, [this] { AboutCommand(); });
    fHelpSeparator = fHelpMenu->addSeparator();
    fHelpSeparator->setObjectName(QStringLiteral("MenuSeparator"));
    // The separator stays hidden unless the extra menu adds items below it.
    fHelpSeparator->setVisible(false);

    // Toolbar: Open | SaveAs | Undo | Resources, Bindings | Search | Single, Multi | Fill | Logic, Planner | Print
    auto forward = [](QAction* button, QAction* item) {
        QObject::connect(button, &QAction::triggered, item, [item] { item->trigger(); });
    };
    QAction* openButton = AddButton(QStringLiteral("OpenButton"), 230, tiOpen, TRule::E, open);
    forward(openButton, open);
    fSpeedPanel->addSeparator();
    QAction* saveAsButton = AddButton(QStringLiteral("SaveAsBtn"), 485, tiSaveAs, TRule::ED, saveAs);
    forward(saveAsButton, saveAs);
    fSpeedPanel->addSeparator();
    QAction* undoButton = AddButton(QStringLiteral("ToolButtonUndo"), 354, tiUndo, TRule::EDU, undo);
    forward(undoButton, undo);
    fSpeedPanel->addSeparator();
    QAction* ressourcesButton = AddButton(QStringLiteral("RessourcesBtn"), 233, tiRessources, TRule::ED, ressources);
    connect(ressourcesButton, &QAction::triggered, this, [this, ressourcesButton] {
        RunCommand(ressourcesButton, true, true, [this] { fWindows.ShowRessource(nullptr); });
    });
    QAction* bindingsButton = AddButton(QStringLiteral("BindingsButton"), 224, tiBindings, TRule::ED, bindings);
    connect(bindingsButton, &QAction::triggered, this, [this, bindingsButton] {
        RunCommand(bindingsButton, true, true, [this] { OpenRequested(-srBinding, nullptr, nullptr); });
    });
    fSpeedPanel->addSeparator();
    QAction* searchButton = AddButton(QStringLiteral("SearchAndReplaceButton"), 502, tiSearch, TRule::ED, search);
    connect(searchButton, &QAction::triggered, this, [this, searchButton] {
        RunCommand(searchButton, true, true, [this] { fWindows.ShowSearchAndReplace(); });
    });
    fSpeedPanel->addSeparator();
    QAction* singleButton = AddButton(QStringLiteral("SingleTableButton"), 235, tiSingleTable, TRule::ET, single);
    connect(singleButton, &QAction::triggered, this, [this, singleButton] { SingleTableCommand(singleButton); });
    QAction* multiButton = AddButton(QStringLiteral("MultiTableButton"), 229, tiMultiTable, TRule::ET, multi);
    connect(multiButton, &QAction::triggered, this, [this, multiButton] {
        RunCommand(multiButton, true, true, [this] { fWindows.ShowMultiTable(nullptr); });
    });
    fSpeedPanel->addSeparator();
    QAction* fillButton = AddButton(QStringLiteral("FillTableButton"), 226, tiFillTable, TRule::ET, fill);
    connect(fillButton, &QAction::triggered, this,
            [this, fillButton] { RunCommand(fillButton, true, true, [this] { FillTablesCommand(); }); });
    fSpeedPanel->addSeparator();
    QAction* logicButton = AddButton(QStringLiteral("LogicReportButton"), 228, tiLogicReport, TRule::ET, logic);
    forward(logicButton, logic);
    QAction* plannerButton = AddButton(QStringLiteral("SchedulingProgressButton"), 231, tiPlanner, TRule::ETH, planner);
    connect(plannerButton, &QAction::triggered, this, [this, plannerButton] { PlannerCommand(plannerButton); });
    fSpeedPanel->addSeparator();
    QAction* printButton = AddButton(QStringLiteral("PrintButton"), 232, tiPrint, TRule::ET, print);
    forward(printButton, print);

    // An empty popup, filled each time ShowUndoList runs.
    fUndoPopup = new QMenu(this);
    fUndoPopup->setObjectName(QStringLiteral("PopUpUndoList"));
    fUndoPopup->setToolTipsVisible(true);
}

void TKorvelaApp::CreateExtraMenu()
{
    // Read from extra.mnu in the program folder. When it yields no items, the help menu stays
    // unchanged.
    const QStringList lines = ReadExtraMenuFile(QDir(ProgramFolder()).filePath(QStringLiteral("extra.mnu")));
    const QList<TExtraMenuItem> items = ParseExtraMenu(lines);
    if (items.isEmpty()) return;
    fHelpSeparator->setVisible(true);
    AddExtraMenuItems(fHelpMenu, items, [this](const TExtraMenuItem& item) { OpenExtraItem(item); });
}

void TKorvelaApp::OpenExtraItem(const TExtraMenuItem& item)
{
    QString reason;
    const QUrl target = ExtraMenuTarget(item.Command, ProgramFolder(), &reason);
    // A command that yields no target reports error 163/78, with the command in TextParams[0].
    if (target.isEmpty()) {
        TextParams[0] = item.Command;
        Ui().Error(163, 78);
        return;
    }
    OpenExternal(target);
}

void TKorvelaApp::SetButtonsActive(bool enable)
{
    // The enabled state is stored, so AfterDocumentOpened can apply it again with the new
    // document's flags.
    fButtonsEnabled = enable;
    const TGrelo* g = CurrentGrelo();
    const bool d = g != nullptr;
    const bool t = d && g->MainData->ToupleList.Count() > 0;
    // For example, 1 day and 1 hour give 2, so ETH commands stay off; 1 day and 2 hours turn them
    // on.
    const bool h = t && g->MainData->Greloperiod() + g->MainData->Grelotimer() > 2;
    const bool u = d && fUndoHistory->GetExistMovesToUndo();
    for (const TCommand* c : fCommands) {
        bool on = true;
        switch (c->Rule) {
        // None, D and T ignore the enabled state, so commands under those rules stay usable while
        // RunCommand has disabled the others.
        case TRule::None: on = true; break;
        case TRule::D: on = d; break;
        case TRule::T: on = t; break;
        case TRule::E: on = enable; break;
        case TRule::ED: on = enable && d; break;
        case TRule::ET: on = enable && t; break;
        case TRule::ETH: on = enable && h; break;
        case TRule::EDU: on = enable && u; break;
        }
        // A false availability test overrides the rule.
        if (c->Available && !c->Available()) on = false;
        c->Action->setEnabled(on);
    }
}

void TKorvelaApp::RecordCommandBookmark(QAction* sender)
{
    // No bookmark is taken without a document or without a sender.
    if (!sender || !CurrentGrelo()) return;
    const bool button = sender->property("toolButton").toBool();
    const QString explanation = button ? sender->toolTip() : Plain(sender->text());
    // Tag holds the button's image index, or -1 for a menu item. ShowUndoList shows an icon only
    // for a valid index.
    if (PKorvelaBookMark bm = fUndoHistory->RecordBookmark(explanation, nullptr, nullptr))
        bm->Tag = button ? sender->data().toInt() : -1;
}

void TKorvelaApp::ReportOops(const QString& where, const char* what)
{
    QString text = OopsText(where);
    if (what && *what) text += QLatin1Char('\n') + QString::fromLocal8Bit(what);
    Ui().ShowMessage(text);
}

void TKorvelaApp::RunCommand(QAction* sender, bool bookmark, bool disable, const std::function<void()>& body)
{
    // The sender's object name identifies the failing command in the Oops text. A null sender
    // shows "?".
    const QString where = sender ? sender->objectName() : QStringLiteral("?");
    try {
        // The bookmark is taken before anything changes, so undo returns to the state before the
        // command.
        if (bookmark) RecordCommandBookmark(sender);
        if (disable) SetButtonsActive(false);
        body();
    } catch (const std::exception& e) {
        ReportOops(where, e.what());
    } catch (...) {
        ReportOops(where, nullptr);
    }
    // Re-enables unconditionally, whatever the state was before the command.
    if (disable) SetButtonsActive(true);
    UpdateStatusPanels();
}

// ---------------------------------------------------------------------------
// Documents

bool TKorvelaApp::LoadDocument(const QString& fileName, bool rememberAsLast)
{
    // The remembered last schedule is restored if loading fails, so a broken file does not replace
    // it.
    const QString last = ProgramSettings.sStartup.LastSchedule;
    TGrelo* g = SetCurrentGrelo(std::make_unique<TGrelo>(fileName));
    if (!g->LoadFromFile(true)) {
        // On failure no document is left current.
        SetCurrentGrelo(nullptr);
        ProgramSettings.sStartup.LastSchedule = last;
        UpdateStatusPanels();
        return false;
    }
    // With rememberAsLast false the previous last schedule stays. The import and startup paths
    // rely on this.
    ProgramSettings.sStartup.LastSchedule = rememberAsLast ? fileName : last;
    AfterDocumentOpened(*g);
    return true;
}

void TKorvelaApp::AfterDocumentOpened(TGrelo& grelo)
{
    grelo.MainData->SetInteraction(&Ui());
    // Seeds from the system clock only when the seed switch is on and the document is not a demo.
    if (gRandomSeedSwitch && !grelo.Extras.Header.IsDemo())
        grelo.MainData->Seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Re-evaluates every command against the new document while keeping the stored enabled state.
    SetButtonsActive(fButtonsEnabled);
    UpdateStatusPanels();
}

QString TKorvelaApp::DoBackup()
{
    // The returned path is empty when no backup was made. ImportFromOtherTimetable stops in that
    // case.
    const QString path = GreloFileCommands().Backup();
    UpdateStatusPanels();
    return path;
}

bool TKorvelaApp::RunSaveCommand(const QString& name, const std::function<bool()>& save)
{
    // Refused without a document, while a save is already running (for example Ctrl+S during a
    // save), and while the planner is running.
    if (!CurrentGrelo() || fSaving || PlannerRunActive) return false;
    // Restores the state from before the save instead of forcing the commands on.
    const bool was = fButtonsEnabled;
    fSaving = true;
    SetButtonsActive(false);
    bool saved = false;
    try {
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
    return RunSaveCommand(QStringLiteral("MenuGemgrelo"), [] { return GreloFileCommands().Save(); });
}

bool TKorvelaApp::GemGreloSom()
{
    return RunSaveCommand(QStringLiteral("MenuGemgrelosom"), [] { return GreloFileCommands().SaveAs(); });
}

bool TKorvelaApp::LukGrelo()
{
    // With no document there is nothing to close, and that counts as success.
    if (!CurrentGrelo()) return true;
    // When Close answers false the document stays open. Callers then stop, for example OpenCommand
    // does not open another file.
    if (!GreloFileCommands().Close()) {
        UpdateStatusPanels();
        return false;
    }
    // Bookmarks belong to the closed document: going back to one of them
    // later would put its contents under another document's name.
    fUndoHistory->Clear();
    MoveLibrary().Clear();
    SetButtonsActive(false);
    UpdateStatusPanels();
    return true;
}

void TKorvelaApp::CloseCommand()
{
    RunCommand(Command(QStringLiteral("menuLukgrelo")), false, true, [this] {
        // Only an explicit, successful close forgets the last schedule, so FirstShow will not
        // reopen it automatically.
        if (LukGrelo()) ProgramSettings.sStartup.LastSchedule.clear();
    });
}

void TKorvelaApp::OpenCommand()
{
    // The current document is closed before the dialog, so cancelling the dialog leaves no
    // document open.
    if (!LukGrelo()) return;
    const QString file = ChooseOpenFile(ProgramSettings.Folders.GreloDir);
    if (file.isEmpty()) return;
    LoadDocument(file, true);
}

bool TKorvelaApp::Opretnytgrelo()
{
    // The body is a lambda so that each early return still reaches the re-enable and status update
    // below.
    SetButtonsActive(false);
    fNewSchedule->SetFileName(QString());
    bool created = false;
    try {
        [&] {
            if (CurrentGrelo() && !LukGrelo()) return;
            if (fNewSchedule->exec() != QDialog::Accepted) return;
            const QString name = QFileInfo(fNewSchedule->FileName()).fileName();
            // Only the file name from the dialog is used. The file is placed in the timetable
            // folder with the .grl extension.
            const QString path =
                ChangeFileExt(TKDM::AB(ProgramSettings.Folders.GreloDir) + name, QStringLiteral(".grl"));
            TextParams[0] = path;
            // An existing file is replaced only after a Yes. Any other answer stops before a
            // document is made.
            if (QFileInfo::exists(path) && Ui().Ask(100, 421, TButtons::YesNoCancel) != TAnswer::Yes) return;
            TGrelo* g = SetCurrentGrelo(std::make_unique<TGrelo>(path));
            g->MainData->AdjustToSize(fNewSchedule->Days(), fNewSchedule->Lessons());
            ApplyLabelsToDocument(ProgramSettings.sGrelo, *g->MainData);
            g->MainData->SetInteraction(&Ui());
            TextParams[0] = path;
            ShowFlash(GetUIText(662));
            // The new document is written at once, with the flash panel shown during the write.
            const bool written = g->SavetoFile(false);
            HideFlash();
            // Only after a successful write are the after-open hook run and the table options
            // loaded for the document's hours.
            if (written) {
                TKDM::AfterGreloOpen(*g->MainData);
                TableOptions.LoadFromRegistry(g->MainData->Grelotimer());
                Ui().Inform(248, 595);
            }
            created = written;
        }();
    } catch (const std::exception& e) {
        ReportOops(QStringLiteral("menuOpretnytgrelo"), e.what());
    }
    SetButtonsActive(true);
    UpdateStatusPanels();
    return created;
}

void TKorvelaApp::WinLDImportCommand()
{
    RunCommand(Command(QStringLiteral("MenuItem_WinLD_Import")), false, true, [this] {
        // The current document is closed first. ImportWinLD returns the name of the file it made,
        // or an empty name, and that file is opened and remembered.
        if (!LukGrelo()) return;
        const QString made = fWindows.ImportWinLD();
        if (!made.isEmpty()) LoadDocument(made, true);
    });
}

void TKorvelaApp::CsvImport()
{
    RunCommand(Command(QStringLiteral("MenuItem_CSV_Import")), false, true, [this] {
        if (!LukGrelo()) return;
        const QString file = ChooseCsvOpenFile(ProgramSettings.Folders.GreloDir);
        if (file.isEmpty()) return;
        TCsvLessonList list;
        TCsvReport report;
        report.Error = [this](const QString& message) { Ui().ShowMessage(message); };
        report.Status = [this](const QString& message) { ShowFlash(message); };
        // Read errors are shown as messages, and progress appears on the flash panel, hidden again
        // just below.
        const bool read = ReadCsvLessons(file, list, report);
        HideFlash();
        if (!read) {
            TextParams[0] = file;
            Ui().Error(163, 78);
        } else {
            // The lines read otherwise than they stand, in one report of
            // at most 20 lines.
            if (!list.Notes.isEmpty()) {
                // For example, 27 notes show the first 20 plus UI text 731 with "7".
                constexpr int shown = 20;
                QStringList report = list.Notes.mid(0, shown);
                if (list.Notes.size() > shown)
                    report << GetUIText(731, QString::number(list.Notes.size() - shown));
                Ui().ShowMessage(GetUIText(730, file) + QLatin1Char('\n') + report.join(QLatin1Char('\n')));
            }
            Ui().Inform(248, 255);
            // The lessons are built only if a new document was created and written. Otherwise
            // nothing is built.
            if (Opretnytgrelo()) {
                TKoData& d = *CurrentGrelo()->MainData;
                BuildTimetableFromCsv(d, list);
                d.AdjustToSize(d.Greloperiod(), d.Grelotimer());
                if (fWindows.ResetNormalViewRessource) fWindows.ResetNormalViewRessource();
                Ui().Inform(248, 243);
            }
        }
        list.Clear();
        // Whatever document is then current has its faults reset, is written and is loaded again
        // from its file, which also remembers it as the last schedule.
        if (TGrelo* g = CurrentGrelo()) {
            g->MainData->ResetFaults();
            g->SavetoFile(false);
            // The document is read again from its file, as after an open.
            const QString path = g->FileName();
            SetCurrentGrelo(nullptr);
            LoadDocument(path, true);
        }
    });
}

void TKorvelaApp::CsvExport(bool dayText, bool partClas)
{
    // The action used in the error report: day-text export first, then export with or without part
    // classes.
    const char* name = dayText ? "MenuItem_CSV_Export_Daytext" : partClas ? "MenuItem_CSV_Export" : "MenuItem_CSV_Export_UniC";
    RunCommand(Command(QLatin1String(name)), false, true, [this, dayText, partClas] {
        TGrelo* g = CurrentGrelo();
        if (!g) return;
        const QString proposed = QFileInfo(CsvExportFileName(g->FileName())).fileName();
        const QString file = ChooseCsvSaveFile(ProgramSettings.Folders.GreloDir, proposed);
        if (file.isEmpty()) return;
        TCsvExportOptions options;
        options.DayText = dayText;
        options.PartClas = partClas;
        options.DayNames = ProgramSettings.sGrelo.DayStrings();
        QString written, error;
        if (ExportCsvFile(*g->MainData, file, options, &written, &error)) {
            Ui().Inform(248, 180);
        } else {
            // On failure the error names the drive of the written path, or of the chosen file when
            // nothing was written.
            TextParams[0] = DriveOf(written.isEmpty() ? file : written);
            Ui().Error(163, 209);
        }
    });
}

void TKorvelaApp::ImportFromOtherTimetable(int tag)
{
    QAction* sender = nullptr;
    // The import action whose data equals the tag becomes the sender, so RunCommand reports under
    // its name.
    for (QAction* a : fActions)
        if (a->objectName().startsWith(QLatin1String("MenuItem_ImportFromTimetable_")) && a->data().toInt() == tag)
            sender = a;
    RunCommand(sender, false, true, [this, tag] {
        // The working document is backed up, and that backup file becomes the document the import
        // goes into.
        const QString backup = DoBackup();
        if (backup.isEmpty()) return;
        // The next backup must not delete this one: it is the target.
        GreloFileCommands().KeepLatestBackup();
        const QString name = CurrentGrelo()->FileName();
        const QString last = ProgramSettings.sStartup.LastSchedule;
        CloseTable();
        std::unique_ptr<TGrelo> source;
        const QString file = ChooseOpenFile(ProgramSettings.Folders.GreloDir);
        // The source is loaded without being remembered, then taken out of the current slot so the
        // backup can be loaded in its place.
        if (!file.isEmpty() && LoadDocument(file, false)) source = TakeCurrentGrelo();
        const bool loaded = LoadDocument(backup, false);
        // The open document stays the one that was worked on.
        ProgramSettings.sStartup.LastSchedule = last;
        if (!loaded) return;
        TGrelo* target = CurrentGrelo();
        // The reloaded backup takes the original file name, so saving writes to the original file,
        // not the backup.
        target->SetFileName(name);
        if (!source) return;
        TKoData& d = *target->MainData;
        d.PreserveSchedule(false);
        QStringList report;
        // Only tags 1, 2 and 6 import anything. Other tags reload and rename the document, then
        // show an empty report.
        switch (tag) {
        case 1: ImportClassSettings(d, *source->MainData, report); break;
        case 2: ImportRooms(d, *source->MainData, report); break;
        case 6: ImportColours(d, *source->MainData, report); break;
        default: break;
        }
        // The source document is released before the report is shown.
        source.reset();
        UIMessageBox(report.join(QLatin1Char('\n')), GetUIText(243), TButtons::Ok);
        // Together with PreserveSchedule(false) before the import, this restores the document from
        // its SnapShotList afterwards.
        d.RestoreSnapshot(d.SnapShotList, d);
    });
}

void TKorvelaApp::DeleteAllBindings()
{
    QAction* sender = Command(QStringLiteral("MainMenuDeleteAllBindings"));
    RunCommand(sender, false, true, [this, sender] {
        // The bookmark is taken only after a Yes, so a cancelled command leaves no bookmark.
        if (!CurrentGrelo() || Ui().Ask(100, 133, TButtons::YesNoCancel) != TAnswer::Yes) return;
        RecordCommandBookmark(sender);
        TKoData& d = *CurrentGrelo()->MainData;
        d.SnapShotList.clear();
        d.EmptyTables(true, false);
        ProgramSettings.sGreloSettings.BindinglistShowAll = false;
        while (d.ToupleList.Count() > 0) d.FreeTouple(d.ToupleList[d.ToupleList.Count() - 1]);
        d.ResetFaults();
    });
}

void TKorvelaApp::FillTablesCommand()
{
    // The show-all setting takes the result of FillTables.
    if (TGrelo* g = CurrentGrelo()) ProgramSettings.sGreloSettings.BindinglistShowAll = g->MainData->FillTables();
}

void TKorvelaApp::EmptyTablesCommand()
{
    TGrelo* g = CurrentGrelo();
    if (!g) return;
    // Empties the tables, turns off show-all in the binding list and sets BugFixParameter back to
    // 1.0.
    g->MainData->EmptyTables(false, false);
    ProgramSettings.sGreloSettings.BindinglistShowAll = false;
    g->MainData->BugFixParameter = 1.0f;
}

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
    // The commands are re-enabled whether or not an exception occurred.
    SetButtonsActive(true);
    UpdateStatusPanels();
}

void TKorvelaApp::PlannerCommand(QAction* sender)
{
    // Without a planner hook nothing happens, and the commands keep their state.
    if (!fWindows.ShowPlanner) return;
    try {
        if (sender) RecordCommandBookmark(sender);
        SetButtonsActive(false);
        // The whole window stays disabled until the planner calls back when it is done.
        setEnabled(false);
        // QPointer turns a callback arriving after the window is destroyed into no-op.
        QPointer<TKorvelaApp> self(this);
        fWindows.ShowPlanner([self] {
            if (!self) return;
            self->setEnabled(true);
            self->SetButtonsActive(true);
            self->UpdateStatusPanels();
        });
    } catch (const std::exception& e) {
        // If starting the planner throws, the window and the commands are enabled again right
        // away.
        setEnabled(true);
        ReportOops(QStringLiteral("MenuSchedulingProgress"), e.what());
        SetButtonsActive(true);
    }
}

void TKorvelaApp::SettingsCommand()
{
    RunCommand(Command(QStringLiteral("MenuOptions")), false, true, [this] {
        // The settings dialog gets the current document, or nullptr when none is open.
        fSettingsForm->SetDocument(CurrentGrelo() ? CurrentGrelo()->MainData.get() : nullptr);
        fSettingsForm->SetInteraction(&Ui());
        fSettingsForm->exec();
    });
}

void TKorvelaApp::AboutCommand()
{
    RunCommand(Command(QStringLiteral("AboutItem")), false, true, [this] {
        TAboutBox box(this);
        box.exec();
    });
}

void TKorvelaApp::HelpCommand()
{
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("grelo.pdf"));
    // A missing file, or one the system cannot open, reports error 163/78 with the path.
    if (!QFileInfo::exists(path) || !OpenExternal(QUrl::fromLocalFile(path))) {
        TextParams[0] = path;
        Ui().Error(163, 78);
    }
}

// ---------------------------------------------------------------------------
// Window requests

void TKorvelaApp::OpenMe(int callingWindow) { fWantsToShow << callingWindow; }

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
    // The planner always goes through PlannerCommand with the button as sender, so a bookmark is
    // taken.
    if (kind == srPlanner) {
        PlannerCommand(b);
        return true;
    }
    auto open = [&] {
        switch (kind) {
        case srRessource: fWindows.ShowRessource(ressource); break;
        case srBinding: {
            TGreloObject* r = ressource;
            // Without a given resource the binding window gets the second teacher, skipping the
            // list's built-in first entry. When the list has only one entry, that entry is used.
            if (!r && CurrentGrelo()) {
                const auto& teachers = CurrentGrelo()->MainData->TeacherList;
                r = teachers.Count() > 1 ? teachers.Item(1) : teachers.Count() > 0 ? teachers.Item(0) : nullptr;
            }
            fWindows.ShowBindingWindow(r, touple);
            break;
        }
        case srSingleTable: fWindows.ShowSingleTable(ressource, 1, 1); break;
        case srSingleFaults: fWindows.ShowSingleTableFaults(); break;
        case srMultiTable: fWindows.ShowMultiTable(ressource); break;
        case srSearch: fWindows.ShowSearchAndReplace(); break;
        default: break;
        }
    };
    // Direct opens skip RunCommand, because the calling command has already taken the bookmark and
    // disabled the commands.
    if (!request) {
        open();
        return true;
    }
    // A request opens the window through RunCommand, with a bookmark and the commands disabled.
    RunCommand(b, true, true, open);
    return true;
}

void TKorvelaApp::ShowRequest()
{
    // The pending request is read and cleared before the window opens, so the opened window can
    // post a new one.
    const int kind = ShowRequestKind;
    TGreloObject* ressource = ShowRequestRessource;
    TTouple* touple = ShowRequestTouple;
    ShowRequestKind = srNone;
    if (kind > 0) OpenRequested(kind, ressource, touple);
    // If nothing new was posted, the most recently queued caller from fWantsToShow is posted next,
    // with no resource.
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
    fUndoPopup->clear();
    // Lists bookmarks newest first, from the highest index down.
    for (int i = fUndoHistory->GetCount() - 1; i >= 0; --i) {
        const PKorvelaBookMark bm = fUndoHistory->GetBookMark(i);
        // TimeStamp is a fraction of a day, turned into milliseconds since midnight. For example,
        // 0.5 shows 12:00.
        const QTime time = QTime(0, 0).addMSecs(static_cast<int>(std::lround(bm->TimeStamp * 86400000.0)));
        QAction* a = fUndoPopup->addAction(QStringLiteral("(") + QLocale::system().toString(time, QLocale::ShortFormat) +
                                           QStringLiteral(") ") + bm->Explanation);
        a->setData(i);
        a->setToolTip(bm->Explanation);
        if (bm->Tag >= 0 && bm->Tag < ToolImageCount) a->setIcon(ToolImage(bm->Tag));
        connect(a, &QAction::triggered, this, [this, i] { UndoToBookmark(i); });
    }
    // The popup opens under the undo button when it is on the tool bar, otherwise at the window's
    // top-left corner.
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (QWidget* button = fSpeedPanel->widgetForAction(Command(QStringLiteral("ToolButtonUndo"))))
        at = button->mapToGlobal(QPoint(0, button->height()));
    fUndoPopup->popup(at);
}

void TKorvelaApp::UndoToBookmark(int number)
{
    const PKorvelaBookMark chosen = fUndoHistory->GetBookMark(number);
    if (!chosen || !CurrentGrelo()) return;
    const QString explanation = chosen->Explanation;
    RunCommand(Command(QStringLiteral("MenuItemUndo")), false, true, [this, number, explanation] {
        // Nothing is trimmed meanwhile; the undo itself can be undone.
        fUndoHistory->SetMaxBookMarks(0);
        // The new bookmark's text is UI text 354, then "|", then the chosen bookmark's
        // explanation, with the undo image as its tag.
        if (PKorvelaBookMark now = fUndoHistory->RecordBookmark(GetUIText(354) + QLatin1Char('|') + explanation,
                                                                nullptr, nullptr))
            now->Tag = tiUndo;
        fUndoHistory->GotoBookMark(number, false);
        // Back to the normal limit of 20 once the jump is done.
        fUndoHistory->SetMaxBookMarks(20);
    });
}

// ---------------------------------------------------------------------------
// Flash panel and status bar

void TKorvelaApp::ShowFlash(const QString& text)
{
    // A plain flash message shows no progress bar.
    fFlashProgressBar->hide();
    statusBar()->hide();
    fFlashLabel->setText(text);
    fFlashPanel->show();
    // An immediate repaint makes the text visible before long work that does not return to the
    // event loop.
    fFlashLabel->repaint();
}

void TKorvelaApp::HideFlash()
{
    fFlashPanel->hide();
    statusBar()->show();
}

void TKorvelaApp::StartFlashProgress(const QString& text, bool showNow)
{
    fFlashProgressBar->show();
    fFlashLabel->setText(text);
    fFlashProgressBar->setRange(0, 100);
    fFlashProgressBar->setValue(0);
    // Without showNow the panel appears at the first SetFlashProgress call.
    if (showNow) {
        statusBar()->hide();
        fFlashPanel->show();
        fFlashPanel->repaint();
    }
}

void TKorvelaApp::SetFlashProgress(double fraction)
{
    if (fFlashPanel->isHidden()) {
        statusBar()->hide();
        fFlashPanel->show();
    }
    // The fraction is clamped to 0..1 and turned into percent. For example, 0.456 gives 46, and
    // any value of 1 or more reaches 100 and hides the panel.
    const int position = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    fFlashProgressBar->setValue(position);
    if (position >= 100) HideFlash();
    else fFlashProgressBar->repaint();
}

bool TKorvelaApp::FlashVisible() const { return !fFlashPanel->isHidden(); }
QString TKorvelaApp::FlashText() const { return fFlashLabel->text(); }
int TKorvelaApp::FlashPosition() const { return fFlashProgressBar->value(); }

QString TKorvelaApp::StatusText(int panel) const { return fPanels[panel]->text(); }
int TKorvelaApp::StatusWidth(int panel) const { return fPanels[panel]->width(); }

void TKorvelaApp::MainTimerTick()
{
    // Passes the interval in whole seconds, at least 1.
    GreloFileCommands().TimerTick(std::max(1, fMainTimer->interval() / 1000));
    UpdateStatusPanels();
}

void TKorvelaApp::UpdateStatusPanels()
{
    const TGrelo* g = CurrentGrelo();
    int state = 238;
    // Shows state 246 while lessons are parked or backups are off, 5 with a document, and 238
    // otherwise.
    if (HoldingBoxesInUse > 0 || !ProgramSettings.sBackup.Active) state = 246;
    else if (g) state = 5;
    const QString backup = GetUIText(32) + QStringLiteral(": ") + GetUIText(state);
    fPanels[2]->setText(backup);
    const QFontMetrics fm(fPanels[2]->font());
    // Panel 2 is sized to its text plus one "w" and 20 pixels. It must be sized before the layout
    // splits the remaining width.
    fPanels[2]->setFixedWidth(fm.horizontalAdvance(backup + QLatin1Char('w')) + 20);
    LayoutStatusPanels();
    if (!g) {
        fPanels[1]->setText(GetUIText(403));
        return;
    }
    const QFontMetrics fm1(fPanels[1]->font());
    // The file name is shortened to the panel width set by LayoutStatusPanels just above.
    fPanels[1]->setText(ShortenStatusName(g->FileName(), fPanels[1]->width(),
                                          [&fm1](const QString& s) { return fm1.horizontalAdvance(s); }));
}

void TKorvelaApp::LayoutStatusPanels()
{
    // Panels 0 and 1 share the width left beside panel 2. For example, a 800-pixel bar with a
    // 200-pixel panel 2 gives 300 pixels each.
    const int half = (statusBar()->width() - fPanels[2]->width()) / 2;
    fPanels[0]->setFixedWidth(std::max(0, half));
    fPanels[1]->setFixedWidth(std::max(0, half));
}

void TKorvelaApp::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    UpdateStatusPanels();
}

// ---------------------------------------------------------------------------
// Window events

void TKorvelaApp::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show schedules FirstShow.
    if (fFirstShowDone) return;
    fFirstShowDone = true;
    // After the window is on screen: the start file may ask questions.
    QTimer::singleShot(0, this, &TKorvelaApp::FirstShow);
}

void TKorvelaApp::FirstShow()
{
    TStartupSettings& startup = ProgramSettings.sStartup;
    try {
        // A start file takes precedence over the remembered last schedule. Nothing is opened when
        // a document is already current.
        if (!CurrentGrelo() && (startup.AutoOpenLastSchedule || !fStartFile.isEmpty())) {
            const QString file = fStartFile.isEmpty() ? startup.LastSchedule : fStartFile;
            // A failed load asks a question only when auto-open is on. After the answer No, the
            // last schedule is forgotten and the open command runs.
            if (!file.isEmpty() && QFileInfo(file).isFile() && !LoadDocument(file, false) &&
                startup.AutoOpenLastSchedule) {
                TextParams[0] = file;
                if (Ui().Ask(100, 647, TButtons::YesNoCancel) == TAnswer::No) {
                    startup.LastSchedule.clear();
                    RunCommand(Command(QStringLiteral("menuHentGrelo")), false, true, [this] { OpenCommand(); });
                }
            }
        }
    } catch (const std::exception& e) {
        ReportOops(QStringLiteral("FormShow"), e.what());
    }
    // Tool bar, status bar and commands become active only after the start file has been dealt
    // with. firstShowDone follows at the end.
    fSpeedPanel->show();
    statusBar()->show();
    update();
    SetButtonsActive(true);
    UpdateStatusPanels();
    emit firstShowDone();
}

void TKorvelaApp::closeEvent(QCloseEvent* event)
{
    // A close that has already been confirmed is accepted at once.
    if (fClosing) {
        event->accept();
        return;
    }
    SetButtonsActive(false);
    // LukGrelo may ask about the document first. The confirmation question is asked only after it
    // has closed.
    bool close = LukGrelo();
    if (close && ProgramSettings.sProgram.ConfirmTermination)
        close = Ui().Ask(100, 280, TButtons::YesNoCancel) == TAnswer::Yes;
    if (!close) {
        SetButtonsActive(true);
        // A refused close puts the commands back and keeps the window open.
        event->ignore();
        return;
    }
    fClosing = true;
    // The document is dropped before the window placement and the settings are written.
    SetCurrentGrelo(nullptr);
    ProgramSettings.MainWindowRect = normalGeometry();
    SaveFormPlacement(this);
    // With a TKDM the exit write goes through it, with the current hours per day; otherwise the
    // registry settings are written directly.
    if (fKdm) fKdm->WriteAtExit(CurrentHoursPerDay());
    else ProgramSettings.SetRegistrySettings();
    fUndoHistory->Clear();
    fMainTimer->stop();
    event->accept();
}

void TKorvelaApp::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only the maximized state is stored here.
    if (event->type() == QEvent::WindowStateChange) ProgramSettings.sProgram.APPMaximized = isMaximized();
}

void TKorvelaApp::keyPressEvent(QKeyEvent* event)
{
    // The key is consumed even when the action is disabled, so it does not reach the base class.
    auto run = [this, event](const char* name) {
        QAction* a = Command(QLatin1String(name));
        if (a && a->isEnabled()) a->trigger();
        event->accept();
    };
    // The keypad modifier is ignored, so keypad keys count as plain keys.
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
    // editing table (or the planner is working on the document).
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Matches Ctrl+S with no other modifier, ignoring the keypad flag.
        const bool ctrlS = key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        // When saving is not possible the event is passed on untouched.
        if (ctrlS && HoldingBoxesInUse == 0 && !PlannerRunActive && CurrentGrelo()) {
            // Accepting the shortcut override keeps shortcuts in other windows from taking the
            // key. The save itself runs only on a key press that is not an auto-repeat.
            event->accept();
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) GemGrelo();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKorvelaApp::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts any drag that carries URLs. Which files are used is decided after the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TKorvelaApp::dropEvent(QDropEvent* event)
{
    QStringList names;
    // Only local files are collected.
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
        // Only ASCII letters are upper-cased, so the extension is compared the same way whatever
        // the locale.
        for (QChar& c : upper)
            if (c.unicode() < 128) c = c.toUpper();
        const QString ext = QFileInfo(upper).suffix();
        // A .bmp file becomes the background picture, and the background colour takes the
        // palette's button colour.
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
        // Files that are not .grl get message 652 and are skipped.
        if (ext.toLower() != QLatin1String("grl")) {
            Ui().Inform(248, 652);
            continue;
        }
        bool stop = false;
        // Each .grl file closes the current document and then loads in its place. When closing is
        // refused, the remaining files are dropped.
        RunCommand(nullptr, false, true, [this, &name, &stop] {
            if (!LukGrelo()) {
                stop = true;
                return;
            }
            LoadDocument(name, false);
        });
        if (stop) break;
    }
}

void TKorvelaApp::ApplyBackground()
{
    const QString picture = ProgramSettings.sProgram.Background;
    // The picture named in the settings is loaded only when no picture is held yet. A dropped
    // picture is already set before this runs.
    if (fBackPic.isNull() && !picture.isEmpty() && QFileInfo::exists(picture)) fBackPic.load(picture);
    // The window's own colour is the background's; menu and bars keep theirs.
    fBackground->update();
}

void TKorvelaApp::BackgroundRightClick()
{
    const QColor chosen = ChooseBackgroundColor(ToQColor(ProgramSettings.sProgram.BackGroundColor));
    // A cancelled colour dialog returns an invalid colour and changes nothing.
    if (!chosen.isValid()) return;
    ProgramSettings.sProgram.BackGroundColor = FromQColor(chosen);
    // Choosing a colour removes any background picture, both from the settings and from memory.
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
    // With askOverwrite false the dialog does not ask before replacing an existing file.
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

bool TKorvelaApp::OpenExternal(const QUrl& url) { return QDesktopServices::openUrl(url); }
