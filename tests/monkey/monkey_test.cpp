// The monkey: the real main window with every window of the program, on a
// saved sample school, driven by random user actions from a seed. An action
// is chosen among what the user can reach at that moment: the open menu, the
// modal window on top (kept acting in from its own event loop until it is
// closed), or else one of the open windows; in it a button, a key of the
// windows' key tables, a click, double click or context menu in a list or a
// timetable grid, the mouse resting over a grid's cell or header (its hint),
// a drag with a modifier, Space pick-and-put, a combo box, a
// spin box, a text, a tab, closing it; in the main window also the commands
// of its command table and its undo drop-down; in the planner window a short
// planning run that is stopped.
//
// After every action: a window takes input (an open modal window is shown and
// enabled, or an open window is enabled), no command failed ("Oops"), and the
// open document's fault totals equal the independent recount. A watchdog
// aborts with the seed and the action list when no action completes for 30 s.
// At the end every window is closed, the document goes back to its oldest
// command bookmark and is saved: when the whole session could be undone (the
// oldest bookmark, or the document itself when there is none, was taken while
// the document was still the starting one), the file must be the starting file
// byte for byte; otherwise it must read back whole with exact totals.
//
// Runs (QT_QPA_PLATFORM=offscreen is set when missing):
//   grelo_monkey_tests                           seeds 1..3, 200 actions each (ctest)
//   grelo_monkey_tests --seed 17 --actions 500   replays one seed
//   grelo_monkey_tests --seeds 20 --actions 500  a long run (seeds 1..20; --first-seed N
//                                                starts at N instead), then
//                                                its figures, one per line
//   --stall 120                                  the watchdog waits 120 s (30 unless told;
//                                                long runs under the sanitizers on a busy
//                                                machine)
//   GRELO_MONKEY_SEED, GRELO_MONKEY_ACTIONS      the same from the environment
//   GRELO_MONKEY_VERBOSE=1                       prints every action as it runs
//   GRELO_MONKEY_SKIP=7,10                       lists actions 7 and 10 without doing them
#include "tests/model/fault_recount.h"
#include "tests/shell/main_window_fixture.h"

#include "bindings_ui/touple_drag.h"
#include "controls/draw_grid.h"
#include "model/kodata.h"
#include "model/touple.h"
#include "persistence/timetable_file.h"
#include "planning/bookmark_library.h"
#include "planning_ui/inform_autopilot_form.h"
#include "planning_ui/planner_window.h"
#include "printing_ui/print_window.h"
#include "shell/program_windows.h"
#include "views_ui/overview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

// --- what the command line asks ---

struct TMonkeyRun {
    std::optional<unsigned long long> Seed; // one seed to replay
    int Seeds = 3;
    unsigned long long FirstSeed = 1; // a long run's seeds are FirstSeed, FirstSeed + 1, ...
    int Actions = 200;
    bool Figures = false; // a long run: print the figures at the end
    bool Verbose = false;
    int StallSeconds = 30;
    QList<int> Skip; // actions planned and listed but not done (to narrow a replay down)
};
TMonkeyRun& RunOptions()
{
    static TMonkeyRun options;
    return options;
}

// Figures over all seeds of the run.
struct TMonkeyFigures {
    long long Actions = 0;
    double Seconds = 0;
    int Failures = 0;
    int Seeds = 0;
    int ByteChecks = 0; // seeds whose saved file was compared byte for byte
};
TMonkeyFigures& Figures()
{
    static TMonkeyFigures figures;
    return figures;
}

// Commands of the main window the monkey leaves alone. Ending the program ends
// the session the monkey drives (the windows are made once, at start-up).
const QStringList ExcludedCommands = {QStringLiteral("FileExitItem")};


// --- the replay text, also for a crash, a sanitizer report or the watchdog ---

std::mutex gLogLock;
std::vector<std::string> gLog; // numbered actions of the seed that runs
unsigned long long gSeed = 0;
std::atomic<bool> gReplayPrinted{false};

void PrintReplay(const char* why)
{
    if (gReplayPrinted.exchange(true)) return;
    std::unique_lock lock(gLogLock, std::try_to_lock); // a crash may come while the log is written
    std::fprintf(stderr, "\n*** monkey: %s\n*** seed %llu; replay: grelo_monkey_tests --seed %llu --actions %d\n", why, gSeed,
                 gSeed, RunOptions().Actions);
    for (const std::string& line : gLog) std::fprintf(stderr, "  %s\n", line.c_str());
    std::fflush(stderr);
}

void OnFatalSignal(int signal)
{
    PrintReplay(signal == SIGSEGV ? "crash (SIGSEGV)" : signal == SIGABRT ? "abort (SIGABRT)" : "fatal signal");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

// The sanitizers call this before their report ends the program.
extern "C" void __asan_on_error() { PrintReplay("AddressSanitizer report"); }

namespace {

// Aborts with the replay text when the action loop stands still.
class TWatchdog {
public:
    explicit TWatchdog(int seconds) : fLimit(seconds)
    {
        Advance();
        fThread = std::thread([this] {
            while (!fStop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (Now() - fLast.load() > fLimit * 1000LL) {
                    PrintReplay("no action completed for the watchdog's time: a window or an event loop hangs");
                    std::abort();
                }
            }
        });
    }
    ~TWatchdog()
    {
        fStop = true;
        fThread.join();
    }
    void Advance() { fLast = Now(); }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    const long long fLimit;
    std::atomic<long long> fLast{0};
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

// --- the session: as the program starts, with its settings and files in a sandbox ---

class TMonkeySession {
public:
    TMonkeySession()
    {
        PrepareProgramWindows(sandbox, document);
        TFormInformAboutAutopilot::ShownNoMore = false;
    }
    ~TMonkeySession()
    {
        windows.reset();
        window.reset();
        SetDefaultInteraction(nullptr);
        ShowRequestKind = srNone;
    }

    // The sample school saved and read back as the program writes it; then
    // the main window with every window, opened on that file.
    bool Start()
    {
        TSilentInteraction silent;
        SetDefaultInteraction(&silent);
        TGrelo& g = sandbox.OpenSchool(QStringLiteral("skole.grl"));
        const bool saved = g.SavetoFile(false);
        StartFile = g.FileName();
        sandbox.Holder().ReplaceGrelo(nullptr);
        TGrelo read(StartFile);
        const bool again = read.LoadFromFile(false) && read.SavetoFile(false);
        SetDefaultInteraction(&MessageBoxes());
        if (!saved || !again) return false;
        StartBytes = TGreloSandbox::Bytes(StartFile);

        window = std::make_unique<TTestKorvelaApp>(QStringList{}, nullptr, nullptr, &document);
        window->MainTimer()->stop(); // its ticks are an action of the monkey
        bool shown = false;
        QObject::connect(window.get(), &TKorvelaApp::firstShowDone, [&shown] { shown = true; });
        window->show();
        if (!WaitFor([&shown] { return shown; })) return false;
        windows = std::make_unique<TProgramWindows>(*window, document);
        // Printing goes to a PDF file in the sandbox, never to a printer or a viewer.
        if (auto* print = window->findChild<TUdskrifter*>()) {
            print->Printer().setOutputFormat(QPrinter::PdfFormat);
            print->Printer().setOutputFileName(sandbox.Path(QStringLiteral("udskrift.pdf")));
            print->OpenHtml = [](const QString&) {};
        }
        return window->LoadDocument(StartFile, true) && document.IsOpen();
    }

    TGreloSandbox sandbox;
    TOpenDocument document;
    std::unique_ptr<TTestKorvelaApp> window;
    std::unique_ptr<TProgramWindows> windows;
    QString StartFile;
    QByteArray StartBytes;
};

// --- small helpers on widgets ---

QString Describe(const QObject* o)
{
    if (!o) return QStringLiteral("(none)");
    QString s = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty()) s += QLatin1Char('\'') + o->objectName() + QLatin1Char('\'');
    if (auto* b = qobject_cast<const QAbstractButton*>(o); b && !b->text().isEmpty())
        s += QStringLiteral(" \"") + b->text().left(30) + QLatin1Char('"');
    return s;
}

QString ModsText(Qt::KeyboardModifiers mods)
{
    QString s;
    if (mods & Qt::ControlModifier) s += QStringLiteral("Ctrl+");
    if (mods & Qt::AltModifier) s += QStringLiteral("Alt+");
    if (mods & Qt::ShiftModifier) s += QStringLiteral("Shift+");
    return s;
}

QString KeyText(Qt::Key key, Qt::KeyboardModifiers mods)
{
    return QKeySequence(QKeyCombination(mods, key)).toString();
}

// Qt's own dialogs (files, colours, fonts, printers): cancelled at once, so the
// monkey never walks the file system or waits on a printer.
bool IsQtStandardDialog(const QWidget* w)
{
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QColorDialog*>(w) ||
           qobject_cast<const QFontDialog*>(w) || qobject_cast<const QAbstractPrintDialog*>(w);
}

// Where two timetable images part, with a little of each.
QString FirstDifference(const QByteArray& a, const QByteArray& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 16);
    auto show = [from](const QByteArray& x) { return QString::fromLatin1(x.mid(from, 40).toHex(' ')); };
    return QStringLiteral("byte %1 of %2/%3: %4 | %5").arg(i).arg(a.size()).arg(b.size()).arg(show(a), show(b));
}

int PlacedBindings(const TKoData& d)
{
    int n = 0;
    for (TTouple* t : d.ToupleList) n += t->IsStart() && t->Scheduled() ? 1 : 0;
    return n;
}

bool IsPopup(const QWidget* w) { return qobject_cast<const QMenu*>(w) || w->windowType() == Qt::Popup; }

struct TKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
};

// The keys of the windows' key tables and the common editing keys.
std::vector<TKey> KeyTable()
{
    std::vector<TKey> keys;
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::AltModifier, Qt::ShiftModifier, Qt::ControlModifier};
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
        for (auto m : mods) keys.push_back({Qt::Key(f), m});
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
        for (auto m : mods) keys.push_back({k, m});
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Space, Qt::Key_Delete,
                      Qt::Key_Insert, Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                      Qt::Key_PageDown, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Print, Qt::Key_1, Qt::Key_2, Qt::Key_5,
                      Qt::Key_A, Qt::Key_L, Qt::Key_F})
        keys.push_back({k, Qt::NoModifier});
    for (Qt::Key k : {Qt::Key_Z, Qt::Key_Y, Qt::Key_C, Qt::Key_V, Qt::Key_A, Qt::Key_F, Qt::Key_P, Qt::Key_S,
                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        keys.push_back({k, Qt::ControlModifier});
    keys.push_back({Qt::Key_Tab, Qt::ShiftModifier});
    // Shift+Insert edits a binding, Ctrl+Insert locks; Ctrl with plus or
    // minus sizes the binding dialog's groups.
    for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Plus, Qt::Key_Minus})
        for (auto m : {Qt::ShiftModifier, Qt::ControlModifier}) keys.push_back({k, m});
    return keys;
}

// --- the monkey ---

class TMonkey : public QObject {
public:
    TMonkey(TMonkeySession& session, unsigned long long seed, int actions)
        : s(session), fRng(seed), fBudget(actions), fWatchdog(RunOptions().StallSeconds), fKeys(KeyTable())
    {
        ToupleDragRunner = [this](QDrag& drag) { return DeliverDrag(drag); };
        qApp->installEventFilter(this);
        const TKoData& d = *s.document.Data();
        fStartImage = WriteTimetable(d, s.document.Grelo()->Extras);
        fClean = true;
    }
    ~TMonkey() override
    {
        qApp->removeEventFilter(this);
        ToupleDragRunner = nullptr;
    }

    // Runs the actions and the end of the seed; the failures found.
    QStringList Run()
    {
        QEventLoop loop;
        fLoop = &loop;
        Schedule(0);
        loop.exec();
        fLoop = nullptr;
        return fFailures;
    }
    int ActionsDone() const { return fNumber; }
    bool ByteChecked() const { return fByteChecked; }

protected:
    // Message boxes that report a command that failed unexpectedly.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->text().contains(QStringLiteral("Oops")))
                Fail(QStringLiteral("a command failed: ") + box->text().simplified());
        return QObject::eventFilter(watched, event);
    }

private:
    // One planned action: its one-line description and what it does.
    struct TPlan {
        QString Text;
        std::function<void()> Do;
    };
    // A row of the action table: whether it applies to the window the user
    // is in, and the plan it makes there.
    struct TAction {
        const char* Name;
        int Weight;
        std::function<bool(QWidget* window)> Applies;
        std::function<TPlan(QWidget* window)> Plan;
    };

    // --- random choices ---
    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(fRng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(fRng) < p; }
    template <class T>
    T* PickOf(const std::vector<T*>& list) { return list.empty() ? nullptr : list[static_cast<size_t>(Pick(int(list.size())))]; }
    Qt::KeyboardModifiers PickMods()
    {
        static const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                     Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier};
        return mods[Pick(6)];
    }

    // --- what the user can reach ---

    // The widgets of type T inside the window (not in another window), shown and enabled.
    template <class T>
    static std::vector<T*> Reachable(QWidget* window)
    {
        std::vector<T*> out;
        for (T* t : window->findChildren<T*>())
            if (t->window() == window && t->isVisible() && t->isEnabled() && t->width() > 0 && t->height() > 0) out.push_back(t);
        return out;
    }
    // Whether input can still go to the widget: it is shown and enabled and
    // nothing modal stands in front of its window.
    static bool Open(QWidget* w)
    {
        if (!w || !w->isVisible() || !w->isEnabled()) return false;
        if (QWidget* popup = QApplication::activePopupWidget()) return w->window() == popup;
        QWidget* modal = QApplication::activeModalWidget();
        return !modal || w->window() == modal;
    }
    static TSchedulingProgressForm* Planner()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TSchedulingProgressForm*>(w)) return p;
        return nullptr;
    }
    bool PlannerBusy() const
    {
        TSchedulingProgressForm* p = Planner();
        return (p && p->Running()) || s.document.PlannerRunActive();
    }

    // The window the next action goes to: the open menu, the modal window on
    // top, or one of the open windows (mostly the newest one).
    QWidget* Target()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        std::vector<QWidget*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isEnabled() && !qobject_cast<QMenu*>(w) &&
                (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                open.push_back(w);
        if (open.empty()) return nullptr;
        for (QWidget* w : open)
            if (w != s.window.get() && Chance(0.8)) return w;
        return PickOf(open);
    }

    // --- the loop ---

    void Schedule(int ms)
    {
        if (fScheduled || fQuit) return;
        fScheduled = true;
        QTimer::singleShot(ms, this, [this] {
            fScheduled = false;
            Step();
        });
    }

    void Step()
    {
        if (fQuit) return;
        // The program is busy with the user's input held back (a wait cursor:
        // the constructive placement paints as it goes): a user can only wait,
        // unless it asks something.
        if (QApplication::overrideCursor() && !QApplication::activeModalWidget()) {
            // A long placement (slow under the sanitizers) may take a while,
            // but not for ever: after two minutes the watchdog counts again.
            const auto now = std::chrono::steady_clock::now();
            if (!fBusySince) fBusySince = now;
            if (now - *fBusySince < std::chrono::minutes(2)) fWatchdog.Advance();
            Schedule(10);
            return;
        }
        fBusySince.reset();
        // A planning run goes on: it is stopped after a short while and
        // nothing else is done until the window has taken the stop in.
        if (TSchedulingProgressForm* p = Planner(); p && p->Running()) {
            Schedule(10);
            const auto now = std::chrono::steady_clock::now();
            if (!fStopAt) fStopAt = now + std::chrono::milliseconds(50 + Pick(400));
            if (now >= *fStopAt && !fStopClicked && Open(p->StartButton())) {
                fStopClicked = true;
                fStopClickedAt = now;
                Perform({QStringLiteral("planner: Stop"), [p] { QTest::mouseClick(p->StartButton(), Qt::LeftButton); }});
            } else if (fStopClicked && now - fStopClickedAt > std::chrono::seconds(20)) {
                Fail(QStringLiteral("the planner did not stop within 20 s of Stop"));
                fQuit = true;
                if (fLoop) fLoop->quit();
            }
            return;
        }
        fStopAt.reset();
        fStopClicked = false;
        Schedule(0);
        if (fNumber >= fBudget || !fFailures.isEmpty()) return Finish();

        QWidget* target = Target();
        if (!target) {
            Fail(QStringLiteral("no window takes input: every window is hidden or disabled"));
            fQuit = true;
            if (fLoop) fLoop->quit();
            return;
        }
        std::vector<const TAction*> applicable;
        int total = 0;
        for (const TAction& a : Actions())
            if (a.Applies(target)) {
                applicable.push_back(&a);
                total += Weight(a, target);
            }
        if (applicable.empty()) {
            Perform({QStringLiteral("nothing to do in ") + Describe(target) + QStringLiteral(": Escape"),
                     [t = QPointer<QWidget>(target)] { if (t) QTest::keyClick(t, Qt::Key_Escape); }});
            return;
        }
        int roll = Pick(total);
        const TAction* chosen = applicable.back();
        for (const TAction* a : applicable) {
            roll -= Weight(*a, target);
            if (roll < 0) {
                chosen = a;
                break;
            }
        }
        ++fInWindow[target];
        if (target == s.window.get()) PrepareFileDialogs();
        TPlan plan = chosen->Plan(target);
        plan.Text = QStringLiteral("[%1] %2: %3").arg(Describe(target), QLatin1String(chosen->Name), plan.Text);
        Perform(std::move(plan));
    }

    // Closing a window gets likelier with every action done in it; the main
    // window is used through its commands more than through its keys.
    int Weight(const TAction& a, QWidget* target) const
    {
        const QLatin1String name(a.Name);
        if (name == QLatin1String("close")) return a.Weight + 2 * fInWindow.value(target, 0);
        if (target == s.window.get() && (name == QLatin1String("key") || name == QLatin1String("button")))
            return a.Weight / 4;
        return a.Weight;
    }

    // Records, runs and checks one action.
    void Perform(TPlan plan)
    {
        if (fNumber > 0) CheckModalTakesInput();
        const int number = ++fNumber;
        const QString line = QStringLiteral("#%1 %2").arg(number).arg(plan.Text);
        {
            std::lock_guard lock(gLogLock);
            gLog.push_back(line.toStdString());
        }
        if (RunOptions().Verbose) std::fprintf(stderr, "%s\n", qPrintable(line));
        fWatchdog.Advance();
        Observe();
        if (RunOptions().Skip.contains(number)) Note(QStringLiteral("(skipped)"));
        else if (plan.Do) plan.Do();
        Check();
        fWatchdog.Advance();
    }

    // --- the invariants ---

    void Fail(const QString& what)
    {
        if (fFailures.size() < 10) fFailures << QStringLiteral("after action #%1: %2").arg(fNumber).arg(what);
    }

    // A modal window that is open takes input. Checked when the next action
    // begins, once the event loop has had its turn: a dialog closed by the
    // last action hands back to its opener only when its own loop returns.
    void CheckModalTakesInput()
    {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && (!modal->isVisible() || !modal->isEnabled()))
            Fail(QStringLiteral("the modal %1 takes no input (%2)")
                     .arg(Describe(modal), modal->isVisible() ? QStringLiteral("disabled") : QStringLiteral("hidden")));
    }

    void Check()
    {
        if (!PlannerBusy() && s.document.IsOpen()) {
            const ::testing::AssertionResult totals = TotalsMatchRecount(*s.document.Data());
            if (!totals) Fail(QStringLiteral("the fault totals differ from the recount: ") + QString::fromUtf8(totals.message()));
        }
        Observe();
    }

    // Follows whether the session can still be undone: the document is the
    // starting one, and which command bookmarks were taken while it was.
    void Observe()
    {
        if (PlannerBusy()) return; // the planner's threads work on the document
        TBookMarkLibrary& history = s.document.UndoHistory();
        for (int i = 0; i < history.GetCount(); ++i) {
            const QString name = history.GetBookMark(i)->FileName;
            if (!fCleanBookmark.contains(name)) fCleanBookmark.insert(name, fClean);
        }
        const bool wasClean = fClean;
        const QByteArray image = s.document.IsOpen() ? WriteTimetable(*s.document.Data(), s.document.Grelo()->Extras) : QByteArray();
        fClean = s.document.IsOpen() && image == fStartImage;
        if (wasClean && !fClean && history.GetCount() == 0)
            Note(s.document.IsOpen() ? QStringLiteral("(the document changed with no command bookmark: %1; %2 bindings placed)").arg(FirstDifference(fStartImage, image)).arg(PlacedBindings(*s.document.Data()))
                                     : QStringLiteral("(the document was closed)"));
    }

    // A remark on the action just logged.
    void Note(const QString& text)
    {
        std::lock_guard lock(gLogLock);
        if (!gLog.empty()) gLog.back() += ' ' + text.toStdString();
        if (RunOptions().Verbose) std::fprintf(stderr, "   %s\n", qPrintable(text));
    }

    // --- the end of the seed: close everything, undo, save, compare ---

    void Finish()
    {
        // Closing everything takes a few actions a window; a window that can
        // never be closed is a trap for the user.
        if (++fEndActions > 400 && fFailures.isEmpty() && !fQuit)
            fFailures << QStringLiteral("the windows could not all be closed at the end of the seed");
        if (QWidget* popup = QApplication::activePopupWidget())
            return Perform({QStringLiteral("end: Escape in ") + Describe(popup),
                            [p = QPointer<QWidget>(popup)] { if (p) QTest::keyClick(p, Qt::Key_Escape); }});
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) return Perform(AnswerBox(box));
            // The binding dialog keeps lessons on its editing table until they
            // form a binding or go back: a user makes the binding, or takes
            // the last step back.
            if (fInWindow[modal] > 6)
                for (const char* name : {"BtnConnectBinding", "Undobutton"}) {
                    auto* b = modal->findChild<QAbstractButton*>(QLatin1String(name));
                    if (b && b->isVisible() && b->isEnabled() && fInWindow[modal] % 4 == (name[0] == 'B' ? 0 : 2)) {
                        ++fInWindow[modal];
                        return Perform({QStringLiteral("end: click ") + Describe(b), [p = QPointer<QAbstractButton>(b)] {
                                            if (p) QTest::mouseClick(p, Qt::LeftButton);
                                        }});
                    }
                }
            if (++fInWindow[modal] > 3)
                return Perform({QStringLiteral("end: close ") + Describe(modal), [m = QPointer<QWidget>(modal)] {
                                    if (!m) return;
                                    if (auto* d = qobject_cast<QDialog*>(m.data())) d->reject();
                                    else m->close();
                                }});
            return Perform({QStringLiteral("end: Escape in ") + Describe(modal),
                            [m = QPointer<QWidget>(modal)] { if (m) QTest::keyClick(m, Qt::Key_Escape); }});
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != s.window.get() && w->isVisible() && !qobject_cast<QMenu*>(w) &&
                (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                // A window that refuses to close (the resource editor with an
                // edit pending) gets Escape in turn, as a user cancels the
                // edit first.
                if (++fInWindow[w] % 2 == 0)
                    return Perform({QStringLiteral("end: Escape in ") + Describe(w), [w = QPointer<QWidget>(w)] {
                                        if (w) QTest::keyClick(w, Qt::Key_Escape);
                                    }});
                return Perform({QStringLiteral("end: close ") + Describe(w), [w = QPointer<QWidget>(w)] {
                                    if (w) w->close();
                                }});
            }
        if (!fFailures.isEmpty() || fQuit) {
            fQuit = true;
            if (fLoop) fLoop->quit();
            return;
        }
        switch (fEndPhase++) {
        case 0: return Perform(EndUndo());
        case 1: return Perform(EndSave());
        default:
            EndCompare();
            fQuit = true;
            if (fLoop) fLoop->quit();
        }
    }

    TPlan EndUndo()
    {
        TBookMarkLibrary& history = s.document.UndoHistory();
        if (!s.document.IsOpen()) {
            fUndoable = false;
            fWhyNot = QStringLiteral("the document was closed at the end");
            return {QStringLiteral("end: open the starting file's place again"), [this] {
                        s.window->LoadDocument(s.StartFile, false);
                    }};
        }
        if (history.GetCount() == 0) {
            fUndoable = fClean;
            if (!fUndoable) fWhyNot = QStringLiteral("the document changed with no command bookmark to go back to");
            return {QStringLiteral("end: no command bookmark to undo to"), {}};
        }
        fUndoable = fCleanBookmark.value(history.GetBookMark(0)->FileName, false);
        if (!fUndoable)
            fWhyNot = QStringLiteral("the oldest command bookmark was taken after a change that cannot be undone");
        return {QStringLiteral("end: undo to the oldest of %1 command bookmarks").arg(history.GetCount()),
                [this] { s.window->UndoToBookmark(0); }};
    }

    TPlan EndSave()
    {
        if (fUndoable && (!s.document.IsOpen() ||
                          WriteTimetable(*s.document.Data(), s.document.Grelo()->Extras) != fStartImage))
            Fail(QStringLiteral("undoing to the oldest command bookmark did not bring back the starting timetable"));
        if (!s.document.IsOpen()) return {QStringLiteral("end: nothing open to save"), {}};
        s.window->SaveNames = QStringList{s.sandbox.Path(QStringLiteral("slut.grl"))};
        return {QStringLiteral("end: save"), [this] {
                    s.window->GemGrelo();
                    if (s.document.IsOpen()) fSavedFile = s.document.Grelo()->FileName();
                }};
    }

    void EndCompare()
    {
        if (fSavedFile.isEmpty()) {
            if (fUndoable) Fail(QStringLiteral("the session could be undone, but nothing was saved at its end"));
            return;
        }
        const QByteArray bytes = TGreloSandbox::Bytes(fSavedFile);
        if (fUndoable) {
            fByteChecked = true;
            if (bytes != s.StartBytes)
                Fail(QStringLiteral("the saved file differs from the starting file (%1 against %2 bytes)")
                         .arg(bytes.size())
                         .arg(s.StartBytes.size()));
        }
        TSilentInteraction silent;
        SetDefaultInteraction(&silent);
        TGrelo read(fSavedFile);
        const bool loaded = read.LoadFromFile(false);
        SetDefaultInteraction(&MessageBoxes());
        if (!loaded || read.ReadIncomplete() || !read.MainData) {
            Fail(QStringLiteral("the saved file does not read back whole"));
            return;
        }
        const ::testing::AssertionResult totals = TotalsMatchRecount(*read.MainData);
        if (!totals) Fail(QStringLiteral("the saved file's totals differ from the recount: ") + QString::fromUtf8(totals.message()));
        if (!fUndoable && RunOptions().Verbose) std::fprintf(stderr, "no byte comparison: %s\n", qPrintable(fWhyNot));
    }

    // --- actions ---

    TPlan AnswerBox(QMessageBox* box)
    {
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
        QAbstractButton* b = PickOf(buttons);
        const QString text = box->text().simplified().left(60);
        if (!b) return {QStringLiteral("message box \"%1\": Escape").arg(text), [box = QPointer<QMessageBox>(box)] {
                            if (box) QTest::keyClick(box, Qt::Key_Escape);
                        }};
        return {QStringLiteral("message box \"%1\": %2").arg(text, b->text()), [b = QPointer<QAbstractButton>(b)] {
                    if (Open(b)) QTest::mouseClick(b, Qt::LeftButton);
                }};
    }

    // Presses on the cell or row, moves far enough to start a drag and lets go
    // at the point (in the widget's coordinates); a drag the program starts is
    // delivered by DeliverDrag.
    void Drag(QWidget* on, QPoint from, QPoint to, Qt::KeyboardModifiers mods)
    {
        QPointer<QWidget> w(on);
        fDragMods = mods;
        QTest::mousePress(w, Qt::LeftButton, mods, from);
        for (QPoint at : {from + QPoint(0, 8), from + QPoint(0, 20), to}) {
            if (!Open(w)) return;
            QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, mods);
            QCoreApplication::sendEvent(w, &move);
        }
        if (Open(w)) QTest::mouseRelease(w, Qt::LeftButton, mods, to);
    }

    // The platform's part of a drag of a lesson: enter, move and drop on a
    // widget of the window that takes drops, at a random point.
    Qt::DropAction DeliverDrag(QDrag& drag)
    {
        auto* source = qobject_cast<QWidget*>(drag.source());
        QWidget* window = source ? source->window() : Target();
        std::vector<QWidget*> targets;
        if (window)
            for (QWidget* w : Reachable<QWidget>(window))
                if (w->acceptDrops()) targets.push_back(w);
        QWidget* over = PickOf(targets);
        if (!over || Chance(0.1)) return Qt::IgnoreAction; // let go outside: the drag is cancelled
        QPoint at(Pick(over->width()), Pick(over->height()));
        if (auto* view = qobject_cast<QAbstractScrollArea*>(over->parentWidget()); view && view->viewport() == over) {
            if (auto* grid = qobject_cast<TDrawGrid*>(view); grid && grid->ColCount() > 1 && grid->RowCount() > 1) {
                const QRect cell = grid->CellRect(1 + Pick(grid->ColCount() - 1), 1 + Pick(grid->RowCount() - 1));
                if (over->rect().contains(cell.center())) at = cell.center();
            }
        }
        const Qt::KeyboardModifiers m = fDragMods;
        QPointer<QWidget> o(over);
        QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(o, &enter);
        if (!o || !enter.isAccepted()) return Qt::IgnoreAction;
        QDragMoveEvent move(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(o, &move);
        if (!o) return Qt::IgnoreAction;
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(o, &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent drop(QPointF(at), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(o, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // A random cell of the grid (fixed ones included), scrolled into sight; its centre.
    std::optional<QPoint> GridPoint(TDrawGrid* grid, bool fixed)
    {
        if (grid->ColCount() < 2 || grid->RowCount() < 2) return std::nullopt;
        const int first = fixed ? 0 : 1;
        const int col = first + Pick(grid->ColCount() - first), row = first + Pick(grid->RowCount() - first);
        grid->ScrollToCell(col, row);
        const QRect cell = grid->CellRect(col, row);
        if (cell.isEmpty() || !grid->viewport()->rect().contains(cell.center())) return std::nullopt;
        return cell.center();
    }
    // A random row of the list, scrolled into sight; its centre.
    std::optional<QPoint> RowPoint(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        if (!model || model->rowCount(view->rootIndex()) == 0) return std::nullopt;
        const QModelIndex index = model->index(Pick(model->rowCount(view->rootIndex())), 0, view->rootIndex());
        view->scrollTo(index);
        const QRect r = view->visualRect(index);
        if (r.isEmpty() || !view->viewport()->rect().contains(r.center())) return std::nullopt;
        return r.center();
    }

    // A click of a random kind (click, double click, right click with its
    // context menu) with a random modifier, chosen when the action is planned.
    struct TClick {
        int Kind = 0; // 0 click, 1 double click, 2 right click
        Qt::KeyboardModifiers Mods;
        QString Text() const
        {
            static const char* kinds[] = {"click", "double click", "right click"};
            return ModsText(Mods) + QLatin1String(kinds[Kind]);
        }
    };
    TClick PickClick()
    {
        const int roll = Pick(6);
        return {roll == 0 ? 1 : roll == 1 ? 2 : 0, Chance(0.7) ? Qt::NoModifier : PickMods()};
    }
    static void Click(QWidget* on, QPoint at, TClick c)
    {
        QPointer<QWidget> w(on);
        if (c.Kind == 1) return QTest::mouseDClick(w, Qt::LeftButton, c.Mods, at);
        if (c.Kind == 0) return QTest::mouseClick(w, Qt::LeftButton, c.Mods, at);
        QTest::mouseClick(w, Qt::RightButton, c.Mods, at);
        if (!Open(w)) return;
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at), c.Mods);
        QCoreApplication::sendEvent(w, &menu);
    }

    // Where keys go: the focus widget of the window, a widget that takes
    // focus, or the window itself.
    QWidget* KeyTarget(QWidget* window)
    {
        QWidget* focus = window->focusWidget();
        if (focus && focus->window() == window && focus->isVisible() && Chance(0.5)) return focus;
        std::vector<QWidget*> focusable;
        for (QWidget* w : Reachable<QWidget>(window))
            if (w->focusPolicy() != Qt::NoFocus) focusable.push_back(w);
        if (!focusable.empty() && Chance(0.6)) return PickOf(focusable);
        return window;
    }

    const std::vector<TAction>& Actions()
    {
        if (!fActions.empty()) return fActions;
        TKorvelaApp* main = s.window.get();
        auto isMain = [main](QWidget* w) { return w == main; };
        auto plain = [](QWidget* w) {
            return !IsPopup(w) && !qobject_cast<QMessageBox*>(w) && !IsQtStandardDialog(w);
        };
        fActions = {
            // The open menu: one of its items, or Escape.
            {"menu", 1, [](QWidget* w) { return IsPopup(w); },
             [this](QWidget* w) -> TPlan {
                 std::vector<QAction*> items;
                 if (auto* menu = qobject_cast<QMenu*>(w))
                     for (QAction* a : menu->actions())
                         if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !menu->actionGeometry(a).isEmpty()) items.push_back(a);
                 QAction* a = Chance(0.85) ? PickOf(items) : nullptr;
                 if (!a) return {QStringLiteral("Escape"), [w = QPointer<QWidget>(w)] { if (w) QTest::keyClick(w, Qt::Key_Escape); }};
                 return {QStringLiteral("item \"%1\"").arg(a->text()), [w = QPointer<QWidget>(w), a = QPointer<QAction>(a)] {
                             auto* menu = qobject_cast<QMenu*>(w.data());
                             if (menu && a && Open(menu)) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                         }};
             }},
            // A message box: one of its buttons.
            {"answer", 1, [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
             [this](QWidget* w) { return AnswerBox(static_cast<QMessageBox*>(w)); }},
            // Qt's own dialogs: cancelled.
            {"cancel", 1, [](QWidget* w) { return IsQtStandardDialog(w); },
             [](QWidget* w) -> TPlan {
                 return {QStringLiteral("cancel"), [w = QPointer<QWidget>(w)] {
                             if (auto* d = qobject_cast<QDialog*>(w.data())) d->reject();
                         }};
             }},
            // A command of the main window's command table.
            {"command", 40, isMain, [this, main](QWidget*) -> TPlan {
                 std::vector<QAction*> commands;
                 for (QAction* a : main->findChildren<QAction*>())
                     if (!a->objectName().isEmpty() && main->Command(a->objectName()) == a && a->isEnabled() &&
                         a->isVisible() && !a->isSeparator() && !a->menu() && !ExcludedCommands.contains(a->objectName()))
                         commands.push_back(a);
                 QAction* a = PickOf(commands);
                 if (!a) return {QStringLiteral("none enabled"), {}};
                 return {a->objectName(), [a = QPointer<QAction>(a)] {
                             if (a && a->isEnabled()) a->trigger();
                         }};
             }},
            // Another start of the program hands the running one a file to
            // open (a double click in the file manager): it comes whatever
            // window is on top, and waits for that window to close.
            {"another start", 1, [](QWidget*) { return true; },
             [this, main](QWidget*) -> TPlan {
                 const QString copy = s.sandbox.Path(QStringLiteral("kopi.grl"));
                 const QString file = Chance(0.5) && QFile::exists(copy) ? copy : s.StartFile;
                 return {QStringLiteral("another start opens ") + QFileInfo(file).fileName(),
                         [main, file] { main->OpenFileFromOutside(file); }};
             }},
            // The main window's clock (backups when due, the status panels).
            {"tick", 2, isMain, [main](QWidget*) -> TPlan { return {QStringLiteral("timer tick"), [main] { main->MainTimerTick(); }}; }},
            // A short planning run, stopped after a fraction of a second.
            {"planner run", 10, [this](QWidget* w) {
                 TSchedulingProgressForm* p = Planner();
                 return p && w == p && !p->Running() && Open(p->StartButton());
             },
             [this](QWidget*) -> TPlan {
                 TSchedulingProgressForm* p = Planner();
                 const int cpus = 1 + Pick(2);
                 return {QStringLiteral("Start with %1 threads").arg(cpus), [p, cpus] {
                             p->CpuSpin()->setValue(cpus);
                             QTest::mouseClick(p->StartButton(), Qt::LeftButton);
                         }};
             }},
            {"button", 22, plain, [this](QWidget* w) -> TPlan {
                 std::vector<QAbstractButton*> buttons;
                 TSchedulingProgressForm* p = Planner();
                 for (QAbstractButton* b : Reachable<QAbstractButton>(w))
                     if (!(p && b == p->StartButton()) && !qobject_cast<QTabBar*>(b->parentWidget())) buttons.push_back(b);
                 QAbstractButton* b = PickOf(buttons);
                 if (!b) return {QStringLiteral("none"), {}};
                 return {Describe(b), [b = QPointer<QAbstractButton>(b)] {
                             if (Open(b)) QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                         }};
             }},
            {"key", 20, plain, [this, main](QWidget* w) -> TPlan {
                 TKey k = fKeys[static_cast<size_t>(Pick(int(fKeys.size())))];
                 // Alt+X is the main window's exit (see ExcludedCommands).
                 if (k.Key == Qt::Key_X) k.Mods = Qt::NoModifier;
                 QWidget* to = KeyTarget(w);
                 (void)main;
                 return {KeyText(k.Key, k.Mods) + QStringLiteral(" on ") + Describe(to), [to = QPointer<QWidget>(to), k] {
                             if (Open(to)) QTest::keyClick(to, k.Key, k.Mods);
                         }};
             }},
            {"list", 12, [plain](QWidget* w) { return plain(w) && !Reachable<QAbstractItemView>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 QAbstractItemView* view = PickOf(Reachable<QAbstractItemView>(w));
                 const std::optional<QPoint> at = RowPoint(view);
                 if (!at) return {Describe(view) + QStringLiteral(": empty"), {}};
                 const TClick c = PickClick();
                 return {Describe(view) + QStringLiteral(" %1 at %2,%3").arg(c.Text()).arg(at->x()).arg(at->y()),
                         [v = QPointer<QAbstractItemView>(view), at, c] {
                             if (Open(v)) Click(v->viewport(), *at, c);
                         }};
             }},
            {"grid", 14, [plain](QWidget* w) { return plain(w) && !Reachable<TDrawGrid>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 TDrawGrid* grid = PickOf(Reachable<TDrawGrid>(w));
                 const std::optional<QPoint> at = GridPoint(grid, Chance(0.15));
                 if (!at) return {Describe(grid) + QStringLiteral(": no cell in sight"), {}};
                 const TClick c = PickClick();
                 return {Describe(grid) + QStringLiteral(" %1 at %2,%3").arg(c.Text()).arg(at->x()).arg(at->y()),
                         [g = QPointer<TDrawGrid>(grid), at, c] {
                             if (Open(g)) Click(g->viewport(), *at, c);
                         }};
             }},
            // The mouse resting over a cell or a header: its hint, and over the
            // overview's headers the colour-match drop-down; at a cell's
            // bottom-right corner (a crowded cell's donkey's ear) sometimes a click.
            {"hover", 4, [plain](QWidget* w) { return plain(w) && !Reachable<TDrawGrid>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 TDrawGrid* grid = PickOf(Reachable<TDrawGrid>(w));
                 const std::optional<QPoint> centre = GridPoint(grid, Chance(0.3));
                 if (!centre) return {Describe(grid) + QStringLiteral(": no cell in sight"), {}};
                 int col = 0, row = 0;
                 grid->MouseToCell(*centre, col, row);
                 const bool corner = Chance(0.4);
                 const QPoint at = corner ? grid->CellRect(col, row).bottomRight() - QPoint(2, 2) : *centre;
                 const bool click = corner && Chance(0.5);
                 return {Describe(grid) + QStringLiteral(" hover at %1,%2%3").arg(at.x()).arg(at.y())
                                              .arg(click ? QStringLiteral(" and click") : QString()),
                         [g = QPointer<TDrawGrid>(grid), at, click] {
                             if (!Open(g)) return;
                             QTest::mouseMove(g->viewport(), at);
                             if (!Open(g)) return;
                             QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
                             QCoreApplication::sendEvent(g->viewport(), &help);
                             QToolTip::hideText();
                             if (click && Open(g)) QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
                         }};
             }},
            // Space picks the lesson of the current cell up, the arrows carry it, Space puts it down.
            {"pick and put", 8, [plain](QWidget* w) { return plain(w) && !Reachable<TDrawGrid>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 TDrawGrid* grid = PickOf(Reachable<TDrawGrid>(w));
                 const std::optional<QPoint> at = GridPoint(grid, false);
                 static const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
                 std::vector<Qt::Key> moves;
                 for (int i = 0, n = 1 + Pick(3); i < n; ++i) moves.push_back(arrows[Pick(4)]);
                 if (!at) return {Describe(grid) + QStringLiteral(": no cell in sight"), {}};
                 QString text = Describe(grid) + QStringLiteral(" at %1,%2: Space").arg(at->x()).arg(at->y());
                 for (Qt::Key k : moves) text += QLatin1Char(' ') + KeyText(k, {});
                 return {text + QStringLiteral(" Space"), [g = QPointer<TDrawGrid>(grid), at, moves] {
                             if (!Open(g)) return;
                             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, *at);
                             if (Open(g)) QTest::keyClick(g, Qt::Key_Space);
                             for (Qt::Key k : moves)
                                 if (Open(g)) QTest::keyClick(g, k);
                             if (Open(g)) QTest::keyClick(g, Qt::Key_Space);
                         }};
             }},
            // A drag from a grid cell or a list row to another place of the window.
            {"drag", 12, [plain](QWidget* w) {
                 return plain(w) && (!Reachable<TDrawGrid>(w).empty() || !Reachable<QAbstractItemView>(w).empty());
             },
             [this](QWidget* w) -> TPlan {
                 std::vector<QAbstractScrollArea*> sources;
                 for (TDrawGrid* g : Reachable<TDrawGrid>(w)) sources.push_back(g);
                 for (QAbstractItemView* v : Reachable<QAbstractItemView>(w)) sources.push_back(v);
                 QAbstractScrollArea* from = PickOf(sources);
                 auto* grid = qobject_cast<TDrawGrid*>(from);
                 const std::optional<QPoint> start = grid ? GridPoint(grid, false) : RowPoint(static_cast<QAbstractItemView*>(from));
                 if (!start) return {Describe(from) + QStringLiteral(": nothing in sight"), {}};
                 // To another cell of the same grid, or anywhere in the window.
                 std::optional<QPoint> end;
                 if (grid && Chance(0.7)) end = GridPoint(grid, false);
                 if (!end) end = from->viewport()->mapFrom(w, QPoint(Pick(w->width()), Pick(w->height())));
                 const Qt::KeyboardModifiers mods = PickMods();
                 return {QStringLiteral("%1 from %2,%3 to %4,%5 %6")
                             .arg(Describe(from)).arg(start->x()).arg(start->y()).arg(end->x()).arg(end->y())
                             .arg(ModsText(mods) + QStringLiteral("drag")),
                         [this, f = QPointer<QAbstractScrollArea>(from), start, end, mods] {
                             if (Open(f)) Drag(f->viewport(), *start, *end, mods);
                         }};
             }},
            {"combo", 4, [plain](QWidget* w) { return plain(w) && !Reachable<QComboBox>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 QComboBox* combo = PickOf(Reachable<QComboBox>(w));
                 static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown};
                 const Qt::Key k = keys[Pick(5)];
                 return {Describe(combo) + QLatin1Char(' ') + KeyText(k, {}), [c = QPointer<QComboBox>(combo), k] {
                             if (Open(c)) QTest::keyClick(c, k);
                         }};
             }},
            {"spin", 3, [plain](QWidget* w) { return plain(w) && !Reachable<QAbstractSpinBox>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 QAbstractSpinBox* spin = PickOf(Reachable<QAbstractSpinBox>(w));
                 const int value = Pick(12);
                 const bool type = Chance(0.5);
                 const Qt::Key step = Chance(0.5) ? Qt::Key_Up : Qt::Key_Down;
                 return {Describe(spin) + (type ? QStringLiteral(" typed %1").arg(value) : QLatin1Char(' ') + KeyText(step, {})),
                         [sp = QPointer<QAbstractSpinBox>(spin), value, type, step] {
                             if (!Open(sp)) return;
                             if (!type) return QTest::keyClick(sp, step);
                             sp->selectAll();
                             QTest::keyClicks(sp, QString::number(value));
                             if (Open(sp)) QTest::keyClick(sp, Qt::Key_Tab);
                         }};
             }},
            {"text", 3, [plain](QWidget* w) {
                 return plain(w) && (!Reachable<QLineEdit>(w).empty() || !Reachable<QPlainTextEdit>(w).empty() ||
                                     !Reachable<QTextEdit>(w).empty());
             },
             [this](QWidget* w) -> TPlan {
                 std::vector<QWidget*> edits;
                 for (QWidget* e : Reachable<QLineEdit>(w)) edits.push_back(e);
                 for (QWidget* e : Reachable<QPlainTextEdit>(w)) edits.push_back(e);
                 for (QWidget* e : Reachable<QTextEdit>(w)) edits.push_back(e);
                 QWidget* edit = PickOf(edits);
                 static const QString texts[] = {QStringLiteral("7a"), QStringLiteral("AN"), QStringLiteral("Mat"),
                                                 QStringLiteral("3"), QStringLiteral(" x"), QStringLiteral("æøå")};
                 const QString text = texts[Pick(6)];
                 const bool erase = Chance(0.3);
                 return {Describe(edit) + (erase ? QStringLiteral(" Backspace x3") : QStringLiteral(" typed \"%1\"").arg(text)),
                         [e = QPointer<QWidget>(edit), text, erase] {
                             if (!Open(e)) return;
                             if (erase)
                                 for (int i = 0; i < 3 && Open(e); ++i) QTest::keyClick(e, Qt::Key_Backspace);
                             else QTest::keyClicks(e, text);
                         }};
             }},
            {"tab", 4, [plain](QWidget* w) { return plain(w) && !Reachable<QTabBar>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 QTabBar* bar = PickOf(Reachable<QTabBar>(w));
                 const int tab = Pick(bar->count());
                 return {Describe(bar) + QStringLiteral(" tab %1").arg(tab), [b = QPointer<QTabBar>(bar), tab] {
                             if (Open(b) && tab < b->count() && b->isTabEnabled(tab))
                                 QTest::mouseClick(b, Qt::LeftButton, {}, b->tabRect(tab).center());
                         }};
             }},
            {"slider", 2, [plain](QWidget* w) { return plain(w) && !Reachable<QSlider>(w).empty(); },
             [this](QWidget* w) -> TPlan {
                 QSlider* slider = PickOf(Reachable<QSlider>(w));
                 static const Qt::Key keys[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
                 const Qt::Key k = keys[Pick(4)];
                 const Qt::KeyboardModifiers m = Chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier;
                 return {Describe(slider) + QLatin1Char(' ') + KeyText(k, m), [sl = QPointer<QSlider>(slider), k, m] {
                             if (Open(sl)) QTest::keyClick(sl, k, m);
                         }};
             }},
            // Closing the window: Escape, or its title bar's close button.
            {"close", 3, [plain, main](QWidget* w) { return plain(w) && w != main; },
             [this](QWidget* w) -> TPlan {
                 if (Chance(0.6))
                     return {QStringLiteral("Escape"), [w = QPointer<QWidget>(w)] { if (Open(w)) QTest::keyClick(w, Qt::Key_Escape); }};
                 return {QStringLiteral("title bar close"), [w = QPointer<QWidget>(w)] { if (w) w->close(); }};
             }},
        };
        return fActions;
    }

    // Answers for the main window's file dialogs, chosen anew before each
    // action in it (by a menu item or a tool button alike).
    void PrepareFileDialogs()
    {
        TTestKorvelaApp& w = *s.window;
        const QString copy = s.sandbox.Path(QStringLiteral("kopi.grl"));
        const QString files[] = {s.StartFile, s.StartFile, s.StartFile, copy, QString()};
        const QString open = files[Pick(5)];
        w.OpenNames = open.isEmpty() || !QFile::exists(open) ? QStringList{} : QStringList{open};
        w.SaveNames = Chance(0.5) ? QStringList{copy} : QStringList{};
        const QString csv = s.sandbox.Path(QStringLiteral("lektioner.csv"));
        w.CsvSaveName = Chance(0.7) ? csv : QString();
        w.CsvOpenName = Chance(0.5) && QFile::exists(csv) ? csv : QString();
    }

    TMonkeySession& s;
    std::mt19937_64 fRng;
    const int fBudget;
    TWatchdog fWatchdog;
    std::vector<TKey> fKeys;
    std::vector<TAction> fActions;
    QEventLoop* fLoop = nullptr;
    bool fScheduled = false;
    bool fQuit = false;
    int fNumber = 0;
    QStringList fFailures;
    QHash<QWidget*, int> fInWindow;
    Qt::KeyboardModifiers fDragMods;
    // The planning run on its way to Stop.
    std::optional<std::chrono::steady_clock::time_point> fStopAt;
    std::optional<std::chrono::steady_clock::time_point> fBusySince;
    bool fStopClicked = false;
    std::chrono::steady_clock::time_point fStopClickedAt;
    // Whether the session can be undone.
    QByteArray fStartImage;
    bool fClean = true;
    QHash<QString, bool> fCleanBookmark;
    int fEndPhase = 0;
    int fEndActions = 0;
    bool fUndoable = false;
    bool fByteChecked = false;
    QString fWhyNot;
    QString fSavedFile;
};

// One seed from start to end; the failures, with the replay text.
QStringList RunSeed(unsigned long long seed, int actions)
{
    {
        std::lock_guard lock(gLogLock);
        gLog.clear();
        gSeed = seed;
        gReplayPrinted = false;
    }
    TMonkeySession session;
    if (!session.Start()) return {QStringLiteral("seed %1: the sample school did not open").arg(seed)};
    const auto begin = std::chrono::steady_clock::now();
    QStringList failures;
    {
        TMonkey monkey(session, seed, actions);
        failures = monkey.Run();
        TMonkeyFigures& f = Figures();
        f.Actions += monkey.ActionsDone();
        f.Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        f.Seeds += 1;
        f.ByteChecks += monkey.ByteChecked() ? 1 : 0;
        if (!failures.isEmpty()) f.Failures += 1;
        if (RunOptions().Figures)
            std::printf("monkey_seed_%llu_actions %d actions%s\n", seed, monkey.ActionsDone(),
                        monkey.ByteChecked() ? " (saved file compared byte for byte)" : "");
    }
    if (!failures.isEmpty()) {
        PrintReplay(qPrintable(failures.join(QStringLiteral("\n*** "))));
        failures.prepend(QStringLiteral("seed %1 (replay: --seed %1 --actions %2)").arg(seed).arg(actions));
    }
    return failures;
}

TEST(MonkeyTest, RandomUserActionsKeepTheProgramAliveTheTotalsExactAndTheSessionUndoable)
{
    const TMonkeyRun& run = RunOptions();
    std::vector<unsigned long long> seeds;
    if (run.Seed) seeds.push_back(*run.Seed);
    else
        for (int i = 0; i < run.Seeds; ++i) seeds.push_back(run.FirstSeed + static_cast<unsigned long long>(i));
    for (unsigned long long seed : seeds) {
        const QStringList failures = RunSeed(seed, run.Actions);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

// The offscreen platform's notes on every window shown say nothing here.
QtMessageHandler gPreviousHandler = nullptr;
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (gPreviousHandler) gPreviousHandler(type, context, text);
    else std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The monkey's own options come off the command line before GoogleTest reads it.
int main(int argc, char** argv)
{
    TMonkeyRun& run = RunOptions();
    if (qEnvironmentVariableIsSet("GRELO_MONKEY_SEED")) run.Seed = qEnvironmentVariable("GRELO_MONKEY_SEED").toULongLong();
    if (qEnvironmentVariableIsSet("GRELO_MONKEY_ACTIONS")) run.Actions = qEnvironmentVariableIntValue("GRELO_MONKEY_ACTIONS");
    run.Verbose = qEnvironmentVariableIntValue("GRELO_MONKEY_VERBOSE") != 0;
    for (const QString& n : qEnvironmentVariable("GRELO_MONKEY_SKIP").split(QLatin1Char(','), Qt::SkipEmptyParts))
        run.Skip << n.toInt();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valued = i + 1 < argc && (a == "--seed" || a == "--seeds" || a == "--first-seed" || a == "--actions" ||
                            a == "--stall");
        if (!valued) {
            rest.push_back(argv[i]);
            continue;
        }
        const char* value = argv[++i];
        if (a == "--seed") run.Seed = std::strtoull(value, nullptr, 10);
        if (a == "--seeds") run.Seeds = std::atoi(value), run.Figures = true;
        if (a == "--first-seed") run.FirstSeed = std::max(1ULL, std::strtoull(value, nullptr, 10));
        if (a == "--stall") run.StallSeconds = std::max(1, std::atoi(value));
        if (a == "--actions") run.Actions = std::atoi(value), run.Figures = run.Figures || !run.Seed;
    }
    rest.push_back(nullptr);
    int count = static_cast<int>(rest.size()) - 1;
    ::testing::InitGoogleTest(&count, rest.data());
    gPreviousHandler = qInstallMessageHandler(QuietMessages);
    std::signal(SIGSEGV, OnFatalSignal);
    std::signal(SIGABRT, OnFatalSignal);
    const int result = RUN_ALL_TESTS();
    if (run.Figures) {
        const TMonkeyFigures& f = Figures();
        std::printf("monkey_actions %lld actions\n", f.Actions);
        std::printf("monkey_actions_per_s %.1f actions/s\n", f.Seconds > 0 ? double(f.Actions) / f.Seconds : 0.0);
        std::printf("monkey_failures %d failures\n", f.Failures);
        std::printf("monkey_byte_checks %d seeds\n", f.ByteChecks);
    }
    return result;
}
