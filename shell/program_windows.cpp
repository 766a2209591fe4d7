/*
 * Creates the program's secondary windows and connects them to the main window. Each block makes
 * one window or one group of windows, stores its hooks in main.Windows() and adds its screenshot
 * steps. The local pointers printWindow, normalView, ressourceEditor, faultList and logicReport
 * are set by earlier blocks and captured by later ones, so the blocks must keep their order. Hooks
 * that look up main.Windows() only when they are called can reach windows made further down. Most
 * windows are owned by fWindows and destroyed in reverse order of creation; the print window and
 * windows that have a Qt parent are deleted through their parent.
 */
#include "shell/program_windows.h"

#include "bindings_ui/binding_dialog.h"
#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_status_report.h"
#include "interchange_ui/exchange_commands.h"
#include "model/kodata.h"
#include "model/teacher.h"
#include "persistence/table_options.h"
#include "planning_ui/fault_form.h"
#include "planning_ui/fault_status_form.h"
#include "planning_ui/inform_autopilot_form.h"
#include "planning_ui/lock_freeze_forms.h"
#include "planning_ui/logic_report_form.h"
#include "planning_ui/planner_window.h"
#include "printing_ui/print_window.h"
#include "printing_ui/select_multi_print_form.h"
#include "resources_ui/ressource_window.h"
#include "controls/ctrl_list_box.h"
#include "shell/main_window.h"
#include "views_ui/overview.h"
#include "shell/new_schedule.h"
#include "document/open_document.h"
#include "controls/screenshot_tour.h"
#include "views_ui/search_and_replace_window.h"
#include "shell/settings_form.h"
#include "views_ui/normal_view.h"
#include "bindings_ui/touple_drag.h"
#include "views/drop_trial.h"
#include "controls/ui_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// A screenshot step whose window is hidden again afterwards.
void AddShot(const QString& name, std::function<QWidget*()> show)
{
    // Only Name and Show are filled; the step's other fields keep their defaults.
    TScreenshotStep step;
    step.Name = name;
    step.Show = std::move(show);
    AddScreenshotStep(std::move(step));
}
} // namespace

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (controls/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    // The windows that the normal view opens over itself are given to it below.
    TUdskrifter* printWindow = nullptr;
    // These stay nullptr until their block has run, so a block placed above its source would
    // capture nullptr.
    TSingleGrelo* normalView = nullptr;
    TRessourceWindow* ressourceEditor = nullptr;
    TFaultForm* faultList = nullptr;
    TLogicReport* logicReport = nullptr;
    // The views' settings item: the settings window on its display page for that view.
    auto displaySettings = [&main, &document](TTableType type) {
        return [&main, &document, type] {
            TSettingsForm* form = main.SettingsForm();
            // Without a settings form the settings item does nothing.
            if (!form) return;
            TableOptions.TableType = type;
            form->SetDocument(document.Data());
            form->ShowPage(TSettingsForm::pgDisplay);
            form->exec();
        };
    };
    // Whether the program has the window a view may ask for.
    auto requestAvailable = [&main](int kind) {
        // The hooks are checked when the view asks, not when this lambda is made, so windows
        // registered in later blocks count. Any other request kind is reported as unavailable.
        const TGreloWindows& w = main.Windows();
        switch (kind) {
        case srRessource: return bool(w.ShowRessource);
        case srBinding: return bool(w.ShowBindingWindow);
        case srSingleTable: return bool(w.ShowSingleTable);
        case srMultiTable: return bool(w.ShowMultiTable);
        case srSearch: return bool(w.ShowSearchAndReplace);
        default: return false;
        }
    };
    // Pictures of the main window's File menu, opened as a click on it opens
    // it, and of the new-timetable dialog with a name typed in.
    AddScreenshotStep({QStringLiteral("file_menu"),
                       [&main]() -> QWidget* {
                           QMenu* menu = main.menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
                           // Without a File menu the step returns nullptr and no picture of the
                           // menu is shown.
                           if (!menu) return nullptr;
                           const QRect item = main.menuBar()->actionGeometry(menu->menuAction());
                           // The menu opens at the bottom-left corner of its menu bar item, in
                           // global coordinates, where a click would open it.
                           menu->popup(main.menuBar()->mapToGlobal(item.bottomLeft()));
                           return menu;
                       },
                       [&main] {
                           // Close looks the menu up again by name instead of keeping a pointer
                           // from Show.
                           if (QMenu* menu = main.menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"))) menu->hide();
                       }});
    // The step is added only when the main window has a new-timetable dialog.
    if (TNewSchedule* n = main.NewScheduleDialog())
        AddScreenshotStep({QStringLiteral("new_schedule"),
                           [n]() -> QWidget* {
                               n->SetFileName(QStringLiteral("Nordskolen 2027"));
                               n->show();
                               return n;
                           },
                           [n] { n->hide(); }});

    {
        // The print window: modal from the main window's print command.
        auto print = std::make_unique<TUdskrifter>(document, &main);
        // The unique_ptr owns the window only until the release below, so an exception in between
        // still deletes it.
        TUdskrifter* w = print.get();
        printWindow = w;
        main.Windows().ShowPrint = [w] {
            // Prepare runs before every exec, not once at creation.
            w->Prepare();
            w->exec();
        };
        AddScreenshotStep({QStringLiteral("print_window"), [w]() -> QWidget* {
                               w->Prepare();
                               for (int i = 0; i < 2; ++i)
                                   for (int r = 0; r < std::min(3, w->Lists[i]->count()); ++r) w->Lists[i]->item(r)->setSelected(true);
                               w->show();
                               return w;
                           },
                           [w] { w->hide(); }});
        AddScreenshotStep({QStringLiteral("print_preview"), [w]() -> QWidget* { return w->ShowPreview(); },
                           [w] { w->done(0); }});
        // From here on the main window, as Qt parent, deletes it; the print window is not put in
        // fWindows.
        print.release(); // owned by the main window
    }

    // The resource editor.
    {
        // No parent: fWindows owns the editor and deletes it.
        auto* editor = new TRessourceWindow(document);
        ressourceEditor = editor;
        fWindows.emplace_back(editor);
        main.Windows().ShowRessource = [editor](TGreloObject* r) { editor->ShowFor(r); };
        if (TNewSchedule* n = main.NewScheduleDialog()) {
            // The hook is chained, not replaced: an OnAccepted set earlier runs first, then the
            // editor forgets its list positions. The settings form's resize hooks below are
            // chained the same way.
            auto before = n->OnAccepted;
            n->OnAccepted = [before, editor] {
                if (before) before();
                editor->ForgetListPositions();
            };
        }
        if (TSettingsForm* f = main.SettingsForm()) {
            auto before = f->BeforeResize;
            // Before a resize the editor hides. Afterwards it refreshes its edit values from the
            // resized data that AfterResize passes on.
            f->BeforeResize = [before, editor] {
                if (before) before();
                editor->HideForResize();
            };
            auto after = f->AfterResize;
            f->AfterResize = [after, editor](TKoData& d) {
                if (after) after(d);
                editor->UpdateComponentEditValues();
            };
        }
        AddScreenshotStep({.Name = QStringLiteral("ressource_window"), .Show = [editor, &document]() -> QWidget* {
                               // A teacher with blockings to show.
                               TGreloObject* shown = nullptr;
                               // Finds the first non-standard teacher with a non-zero block on any
                               // day 1..Greloperiod and hour 1..Grelotimer. The !shown guards end
                               // the inner loops once one is found. When no teacher matches, or no
                               // document is open, ShowFor gets nullptr.
                               if (TKoData* d = document.IsOpen() ? document.Data() : nullptr)
                                   for (TTeacher* t : d->TeacherList)
                                       for (int day = 1; !shown && !t->StandardRessource && day <= d->Greloperiod(); ++day)
                                           for (int h = 1; !shown && h <= d->Grelotimer(); ++h)
                                               if (t->GetBlock(day, h) != 0) shown = t;
                               editor->ShowFor(shown);
                               return editor;
                           }});
    }

    // The normal view.
    {
        // The view stays in the unique_ptr until it is moved into fWindows at the end of this
        // block.
        auto view = std::make_unique<TSingleGrelo>(document);
        TSingleGrelo* v = view.get();
        normalView = v;
        // Captures printWindow, which the print block above has already set.
        v->PrintTimetable = [printWindow](TGreloObject* r) { printWindow->PrintTimetableOf(r); };
        v->ShowSettings = displaySettings(ttSingle);
        // The hooks hold the raw pointer; the view lives in fWindows as long as this object does.
        main.Windows().ShowSingleTable = [v](TGreloObject* r, int day, int hour) { v->ShowSingleTable(r, day, hour); };
        main.Windows().ShowSingleTableFaults = [v] { v->ShowSingleTableFaults(); };
        main.Windows().ResetNormalViewRessource = [v] { v->ResetSingleTimeTableRessource(); };
        v->RequestAvailable = requestAvailable;
        // A class whose week shows fault frames, and a teacher with a crowded cell.
        auto pick = [&document](bool clas) -> TGreloObject* {
            TKoData* data = document.Data();
            if (!data) return nullptr;
            TGreloObject* best = nullptr;
            int bestScore = -1;
            TTimeTable model(data);
            TRessourceList* list = data->GetListFromRessource(clas ? rtClas : rtTeacher);
            for (int i = 0; list && i < list->Count(); ++i) {
                TGreloObject* r = (*list)[i];
                if (r->StandardRessource) continue;
                model.SetRessource(r);
                int score = 0;
                for (int d = 1; d <= model.Days(); ++d)
                    for (int h = 1; h <= model.Hours(); ++h) {
                        TTouple* t = model.GetTouple(d, h);
                        if (!t) continue;
                        if (clas) score += data->ClasTrouble(t, d, h) ? 1 : 0;
                        else score += model.GetDifferentBindings(d, h) > 1 ? 1 : 0;
                    }
                if (score > bestScore) bestScore = score, best = r;
            }
            return best;
        };
        // Two steps are made, one for the class and one for the teacher, and each picks again when
        // it is shown.
        for (const bool clas : {true, false}) {
            TScreenshotStep step;
            step.Name = clas ? QStringLiteral("normal_view_class") : QStringLiteral("normal_view_teacher");
            step.Show = [v, pick, clas]() -> QWidget* {
                v->resize(1000, 640);
                v->Open(pick(clas));
                return v;
            };
            step.Close = [v] { v->hide(); };
            step.SettleMs = 600;
            AddScreenshotStep(step);
        }
        // A lesson of that class picked up in the grid and held over the cell
        // where it would do best: the tint on every cell, its legend, and the
        // outcome in the information line. The drag is held until the picture
        // is taken and then let go outside the grid, so nothing moves.
        auto held = std::make_shared<QPointer<QEventLoop>>();
        TScreenshotStep drag;
        drag.Name = QStringLiteral("normal_view_drag");
        drag.Show = [v, held, &document]() -> QWidget* {
            // The one-hour lesson, of any class, whose tint shows the most
            // cells where it would do better.
            TKoData* data = document.Data();
            if (!data) return nullptr;
            TGreloObject* clas = nullptr;
            // Candidates are lessons that are movable, not auto-locked, alone in their cell and
            // one hour long. Each is tried over the whole week, and the one with the most Fewer
            // outcomes wins. mostFewer starts at -1, so the first candidate is kept even with no
            // Fewer outcome, and ties keep the earlier one.
            int fromDay = 0, fromHour = 0, mostFewer = -1;
            TTimeTable m(data);
            TDropTrial trial(*data, document.ChainMode());
            for (int i = 0; i < data->ClasList.Count(); ++i) {
                TGreloObject* r = data->ClasList[i];
                if (r->StandardRessource) continue;
                m.SetRessource(r);
                for (int d = 1; d <= m.Days(); ++d)
                    for (int h = 1; h <= m.Hours(); ++h) {
                        TTouple* t = m.GetTouple(d, h);
                        if (!t || t->Unmovable() || t->AutoLock() || m.GetDifferentBindings(d, h) != 1 ||
                            t->StartTouple()->GetModuleSize() != 1)
                            continue;
                        int fewer = 0;
                        for (const TDropTrialResult& o : trial.TryWeek(t)) fewer += o.Outcome == TDropOutcome::Fewer ? 1 : 0;
                        if (fewer > mostFewer) mostFewer = fewer, clas = r, fromDay = d, fromHour = h;
                    }
            }
            // No candidate in any class: no picture.
            if (!clas) return nullptr;
            v->resize(1000, 640);
            v->Open(clas);
            // ToupleDragRunner is global: from here until Close, any drag of a lesson is run by
            // this function. It sends a drag enter at the centre of cell (1,1) and then a move to
            // the chosen cell.
            ToupleDragRunner = [v, held, fromDay, fromHour](QDrag& run) -> Qt::DropAction {
                QWidget* cells = v->Grid()->viewport();
                const QPoint from = v->Grid()->CellRect(1, 1).center();
                QDragEnterEvent enter(from, Qt::MoveAction, run.mimeData(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(cells, &enter);
                // The best outcome the tint shows, on a cell of its own.
                QPoint target = from;
                int best = -1;
                for (int d = 1; d <= v->Model().Days(); ++d)
                    for (int h = 1; h <= v->Model().Hours(); ++h)
                        if (const TDropTrialResult* r = (d != fromDay || h != fromHour) ? v->TintAt(d, h) : nullptr) {
                            const int rank = r->Outcome == TDropOutcome::Fewer ? 3 : r->Outcome == TDropOutcome::Same ? 2
                                             : r->Outcome == TDropOutcome::MoreSoft ? 1 : 0;
                            if (rank > best) best = rank, target = v->Grid()->CellRect(d, h).center();
                        }
                QDragMoveEvent move(target, Qt::MoveAction, run.mimeData(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(cells, &move);
                // This nested loop keeps the drag over the target, with its tint shown, until
                // Close quits it or 30 seconds pass.
                QEventLoop wait;
                *held = &wait;
                QTimer::singleShot(30000, &wait, &QEventLoop::quit);
                wait.exec();
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(cells, &leave);
                // A leave and IgnoreAction: no drop is made, so the timetable is unchanged.
                return Qt::IgnoreAction;
            };
            // The press and the move that pick the lesson up, once the view shows.
            QTimer::singleShot(300, v, [v, fromDay, fromHour] {
                QWidget* cells = v->Grid()->viewport();
                const QPoint at = v->Grid()->CellRect(fromDay, fromHour).center();
                const QPoint to = at + QPoint(20, 0);
                QMouseEvent press(QEvent::MouseButtonPress, at, cells->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(cells, &press);
                QMouseEvent move(QEvent::MouseMove, to, cells->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(cells, &move);
                QMouseEvent release(QEvent::MouseButtonRelease, to, cells->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QCoreApplication::sendEvent(cells, &release);
            });
            return v;
        };
        // Close ends a drag that is still held, clears the global hook so later drags are not
        // routed here, and hides the view.
        drag.Close = [v, held] {
            if (*held) (*held)->quit();
            ToupleDragRunner = nullptr;
            v->hide();
        };
        drag.SettleMs = 1500;
        AddScreenshotStep(drag);
        // The view goes into fWindows only after every hook that captures v has been set.
        fWindows.push_back(std::move(view));
    }

    // Exchange with other systems: calendar export, WinLD and MPL files,
    // period and bell-time imports (interchange_ui/exchange_commands.h).
    {
        auto exchange = std::make_unique<TExchangeCommands>(document, &main);
        // With QPointer each hook does nothing once the exchange object is gone; ImportWinLD then
        // returns an empty name, meaning no file was made.
        QPointer<TExchangeCommands> x(exchange.get());
        TGreloWindows& w = main.Windows();
        w.ShowCalendarExport = [x] { if (x) x->ShowCalendarExport(); };
        w.ExportWinLD = [x] { if (x) x->ExportWinLD(); };
        w.ImportWinLD = [x] { return x ? x->ImportWinLD() : QString(); };
        w.ExportMordal = [x] { if (x) x->ExportMordal(); };
        w.ImportPeriods = [x] { if (x) x->ImportPeriods(); };
        w.ImportBellTimes = [x] { if (x) x->ImportBellTimes(); };
        AddScreenshotStep({QStringLiteral("calendar_export"),
                           [x]() -> QWidget* { return x ? x->ShowCalendarFormModeless() : nullptr; },
                           [x] { if (x) x->CloseCalendarForm(); }});
        fWindows.push_back(std::move(exchange));
    }

    // --- planning: the logic report, the planner window, the fault list and
    // the fault status, the lock and the freeze dialogs ---
    {
        // Parented to the main window and also held in fWindows.
        auto* logic = new TLogicReport(document, &main);
        logicReport = logic;
        fWindows.emplace_back(logic);
        main.Windows().ShowLogicReport = [logic] {
            // The goTo answer is not used by the main window's command.
            bool goTo = false;
            logic->RunLogicReport(fkAllKinds, nullptr, false, goTo);
        };
        AddShot(QStringLiteral("logic_report"), [logic] {
                               logic->Prepare(fkAllKinds, nullptr);
                               logic->show();
                               return static_cast<QWidget*>(logic);
                           });

        // The planner has no parent; fWindows owns it.
        auto* planner = new TSchedulingProgressForm(document);
        fWindows.emplace_back(planner);
        // The main window waits disabled while the planner window is up, and
        // so would every window it holds: the report of the planner's start
        // belongs to the planner window.
        auto* plannerLogic = new TLogicReport(document, planner);
        planner->LogicReport = [plannerLogic](bool& goTo) {
            return plannerLogic->RunLogicReport(fkAllKinds, nullptr, true, goTo);
        };
        // Each call makes a new fault status form on the stack over the planner. OpenTimetable
        // loads the file only when LukGrelo returns true, that is, when the open timetable was
        // closed and not kept.
        planner->ShowFaultStatusOfFile = [planner, &document, &main](const QString& file) {
            TShowFaultStatusForm status(document, planner);
            status.OpenTimetable = [&main](const QString& f) { return main.LukGrelo() && main.LoadDocument(f, true); };
            status.SetFileValue(file);
        };
        main.Windows().ShowPlanner = [planner](std::function<void()> closed) { planner->ShowPlanner(std::move(closed)); };
        // A picture's run is stopped as the user stops it, and waited for.
        const auto stopRun = [](TSchedulingProgressForm* planner) {
            if (!planner->Running()) return;
            QEventLoop wait;
            QObject::connect(planner, &TSchedulingProgressForm::stopped, &wait, &QEventLoop::quit);
            QTimer::singleShot(30000, &wait, &QEventLoop::quit);
            planner->StartButton()->click();
            wait.exec();
        };
        AddScreenshotStep({QStringLiteral("planner_window"),
                           [planner] {
                               planner->ShowPlanner();
                               planner->CpuSpin()->setValue(2);
                               planner->StartPlanning(false);
                               return static_cast<QWidget*>(planner);
                           },
                           [planner, stopRun] {
                               stopRun(planner);
                               planner->close();
                           },
                           3000});
        AddScreenshotStep({QStringLiteral("planner_series"),
                           [planner] {
                               planner->ShowPlanner();
                               planner->SeriesBox()->setChecked(true);
                               return static_cast<QWidget*>(planner);
                           },
                           [planner] {
                               planner->SeriesBox()->setChecked(false);
                               planner->close();
                           },
                           400});

        // The planner running with the autopilot (its information box is
        // answered "not again" for the picture and put back afterwards).
        AddScreenshotStep({QStringLiteral("planner_autopilot"),
                           [planner] {
                               planner->ShowPlanner();
                               planner->CpuSpin()->setValue(2);
                               // The saved value is forced to true only while the autopilot box is
                               // checked, then restored, so the user's own setting stays as it
                               // was.
                               const bool noMore = TFormInformAboutAutopilot::ShownNoMore;
                               TFormInformAboutAutopilot::ShownNoMore = true;
                               planner->AutopilotBox()->setChecked(true);
                               TFormInformAboutAutopilot::ShownNoMore = noMore;
                               planner->StartPlanning(false);
                               return static_cast<QWidget*>(planner);
                           },
                           [planner, stopRun] {
                               stopRun(planner);
                               planner->AutopilotBox()->setChecked(false);
                               planner->close();
                           },
                           2500});

        auto* faults = new TFaultForm(document, &main);
        faultList = faults;
        fWindows.emplace_back(faults);
        main.Windows().ShowFaultList = [faults, &main] {
            // When the user picks a fault that has a resource and the normal view is registered,
            // the normal view opens on that resource, day and hour.
            const std::optional<TFaultObject> f = faults->ShowFaultList(fkAllKinds, nullptr, true);
            if (f && f->Ressource && main.Windows().ShowSingleTable)
                main.Windows().ShowSingleTable(f->Ressource, f->DayNumber, f->HourNumber);
        };
        AddShot(QStringLiteral("fault_list"), [faults] {
                               faults->Prepare(fkAllKinds, nullptr, true);
                               faults->show();
                               return static_cast<QWidget*>(faults);
                           });

        auto* status = new TShowFaultStatusForm(document, &main);
        fWindows.emplace_back(status);
        // Loading a file closes the open timetable first, asking to save it.
        status->OpenTimetable = [&main](const QString& file) { return main.LukGrelo() && main.LoadDocument(file, true); };
        main.Windows().ShowFaultStatus = [status] { status->ShowOpenTimetable(); };
        // The normal view's fault list (F2-F4), fault status (F9) and logic report (F12).
        normalView->ChooseFault = [faults](unsigned kinds, TGreloObject* r, TGreloObject*& at, int& day, int& hour) {
            // Returns false when nothing was chosen or the fault has no resource; at, day and hour
            // are left unchanged then.
            const std::optional<TFaultObject> f = faults->ShowFaultList(kinds, r, true);
            if (!f || !f->Ressource) return false;
            at = f->Ressource;
            day = f->DayNumber;
            hour = f->HourNumber;
            return true;
        };
        normalView->ShowFaultStatus = [status] { status->ShowOpenTimetable(); };
        normalView->RunLogicReport = [logic](unsigned kinds, TGreloObject* r) {
            bool goTo = false;
            logic->RunLogicReport(kinds, r, false, goTo);
            // The goTo answer goes back to the view that asked.
            return goTo;
        };
        main.Windows().ShowFaultStatusOfFile = [status](const QString& file) { status->SetFileValue(file); };
        // The resource editor's fault list (F4) and logic report (F12), of every kind.
        if (ressourceEditor) {
            ressourceEditor->ShowFaultList = [faults] { faults->ShowFaultList(fkAllKinds, nullptr, false); };
            ressourceEditor->RunLogicReport = [logic] {
                bool goTo = false;
                logic->RunLogicReport(fkAllKinds, nullptr, false, goTo);
                return goTo;
            };
        }
        AddShot(QStringLiteral("fault_status"), [status] {
                               status->ShowOpenTimetable(false);
                               return static_cast<QWidget*>(status);
                           });

        auto* lock = new TAutoLockForm(document, &main);
        fWindows.emplace_back(lock);
        main.Windows().ShowAutoLock = [lock] { lock->ShowLists(); };
        AddShot(QStringLiteral("lock_dialog"), [lock] {
                               lock->ShowLists(false);
                               return static_cast<QWidget*>(lock);
                           });

        auto* freeze = new TAutoFrysMoedetiderForm(document, &main);
        fWindows.emplace_back(freeze);
        main.Windows().ShowAutoFreeze = [freeze] { freeze->ShowLists(); };
        AddShot(QStringLiteral("freeze_dialog"), [freeze] {
                               freeze->ShowLists(false);
                               return static_cast<QWidget*>(freeze);
                           });
    }

    // The binding editor, the status report and the binding dialog.
    {
        // None of the three has a parent. The report and the dialog are given the editor, and the
        // dialog is also given the report.
        auto* editor = new TBindingEditor(nullptr, &document);
        auto* report = new TBindingStatusReport(nullptr, &document, editor);
        auto* dialog = new TBindingDialog(nullptr, &document, editor);
        dialog->SetStatusReport(report);
        // Pushed as editor, report, dialog, so the destructor deletes the dialog and the report
        // before the editor they hold.
        fWindows.emplace_back(editor);
        fWindows.emplace_back(report);
        fWindows.emplace_back(dialog);
        main.Windows().ShowBindingWindow = [dialog](TGreloObject* r, TTouple* t) { dialog->ShowBindingWindow(r, t); };
        main.Windows().EditBinding = [editor](TTouple* t) { return editor->EditBinding(t); };
        if (normalView) normalView->EditBinding = [editor](TTouple* t) { return editor->EditBinding(t); };
        // F11 (search and replace, made below), F4 and F12 of the binding dialog.
        dialog->ShowSearchAndReplace = [&main] {
            if (main.Windows().ShowSearchAndReplace) main.Windows().ShowSearchAndReplace();
        };
        if (faultList) dialog->ShowFaultList = [faultList] { faultList->ShowFaultList(fkAllKinds, nullptr, false); };
        if (logicReport)
            dialog->RunLogicReport = [logicReport] {
                bool goTo = false;
                logicReport->RunLogicReport(fkAllKinds, nullptr, false, goTo);
                return goTo;
            };
        // Pictures on the open sample school: its first teacher and its first binding.
        auto firstTeacher = [&document]() -> TGreloObject* {
            TKoData* d = document.Data();
            // Index 1, passing over index 0, the built-in teacher; fewer than two teachers gives
            // nullptr.
            return d && d->TeacherList.Count() > 1 ? d->TeacherList[1] : nullptr;
        };
        AddScreenshotStep({QStringLiteral("binding_dialog"), [dialog, firstTeacher]() -> QWidget* {
                               dialog->PrepareShowing(firstTeacher(), nullptr);
                               dialog->show();
                               return dialog;
                           },
                           [dialog] { dialog->hide(); }});
        AddScreenshotStep({QStringLiteral("binding_editor"), [editor, &document]() -> QWidget* {
                               TKoData* d = document.Data();
                               TTouple* longest = nullptr;
                               // The longest start lesson by module size; the first of equal sizes
                               // is kept. The step returns nullptr when BeginEdit refuses.
                               if (d)
                                   for (TTouple* t : d->ToupleList)
                                       if (t->StartTouple() == t && (!longest || t->GetModuleSize() > longest->GetModuleSize()))
                                           longest = t;
                               if (!editor->BeginEdit(longest)) return nullptr;
                               editor->show();
                               return editor;
                           },
                           [editor] {
                               // The edit is rejected and then ended, so the picture changes
                               // nothing.
                               editor->reject();
                               editor->EndEdit();
                           }});
        AddScreenshotStep({QStringLiteral("binding_status_report"), [report, firstTeacher]() -> QWidget* {
                               report->PrepareShowing(firstTeacher());
                               report->show();
                               return report;
                           },
                           [report] { report->hide(); }});
    }

    // Search and replace (modal).
    {
        auto* w = new TSearchAndReplace(document);
        fWindows.emplace_back(w);
        main.Windows().ShowSearchAndReplace = [w] { w->exec(); };
        // Returns false when no binding editor is registered.
        w->EditBinding = [&main](TTouple* t) { return main.Windows().EditBinding && main.Windows().EditBinding(t); };
        AddScreenshotStep({QStringLiteral("search_and_replace"), [w]() -> QWidget* {
                               w->show();
                               // A search that lists something: the first teacher after the built-in one.
                               if (w->SearchLists[skTeacher]->count() > 2) w->SearchLists[skTeacher]->setCurrentIndex(2);
                               return w;
                           }});
    }

    // Overview (modal).
    {
        auto* w = new TMultiGrelo(document);
        fWindows.emplace_back(w);
        main.Windows().ShowMultiTable = [w](TGreloObject* r) { w->ShowMultiTable(r); };
        // Captures printWindow from the print block.
        w->PrintOverview = [printWindow](const std::vector<TGreloObject*>& list) { printWindow->PrintOverviewOf(list); };
        w->EditBinding = [&main](TTouple* t) { return main.Windows().EditBinding && main.Windows().EditBinding(t); };
        if (normalView) {
            // Copies the normal view's hooks, which the planning block set, so this block must
            // stay below it.
            w->ChooseFault = normalView->ChooseFault;
            w->ShowFaultStatus = normalView->ShowFaultStatus;
            w->RunLogicReport = normalView->RunLogicReport;
        }
        w->ShowSettings = displaySettings(ttMulti);
        w->RequestAvailable = requestAvailable;
        AddScreenshotStep({QStringLiteral("overview"), [w]() -> QWidget* {
                               w->LineUp(rtTeacher);
                               w->show();
                               // A teacher with bindings left to place, so that the list shows some.
                               int col = 1;
                               if (TKoData* d = w->Document().Data())
                                   for (TTouple* t : d->ToupleList)
                                       if (col == 1 && t->IsStart() && !t->Scheduled() && t->Enabled())
                                           for (int c = 1; c <= w->Columns().Count(); ++c)
                                               if (w->RessourceFromCol(c) == t->Teacher()) col = c;
                               // The blocking buttons as Alt shows them under a cell.
                               w->TableGrid->SetCurrent(col, 2);
                               w->TableGrid->ScrollToCell(col, 2);
                               w->PlaceBlockButtons(col, 2);
                               // The colour-match drop-down as a mouse resting over the header brings it.
                               w->ShowColorMatchAt(col);
                               return w;
                           }});
        // The print chooser over the teachers' columns, two of them chosen.
        auto chooser = std::make_shared<QPointer<TSelectMultiPrintForm>>();
        AddScreenshotStep({QStringLiteral("overview_print_chooser"),
                           [w, chooser]() -> QWidget* {
                               w->LineUp(rtTeacher);
                               std::vector<TGreloObject*> shown;
                               for (int c = 1; c <= w->Columns().Count(); ++c)
                                   if (TGreloObject* r = w->RessourceFromCol(c)) shown.push_back(r);
                               // A new chooser without a parent is made on every showing, listing
                               // the resources of every teacher column.
                               auto* f = new TSelectMultiPrintForm(shown, {});
                               *chooser = f;
                               // The first two resources are selected, or fewer when the list is
                               // shorter.
                               for (int i = 0; i < std::min(2, f->RessourceSelectListBox->count()); ++i)
                                   f->RessourceSelectListBox->item(i)->setSelected(true);
                               f->show();
                               return f;
                           },
                           [chooser] { delete chooser->data(); }});
    }
}

// Pops from the back, so the windows are destroyed in reverse order of creation and each is
// deleted before any earlier window it holds.
TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
