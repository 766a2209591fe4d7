#include "ui/program_windows.h"

#include "model/kodata.h"
#include "planning_ui/fault_form.h"
#include "planning_ui/fault_status_form.h"
#include "planning_ui/lock_freeze_forms.h"
#include "planning_ui/logic_report_form.h"
#include "planning_ui/scheduling_progress_form.h"
#include "ui/korvela_app.h"
#include "ui/open_document.h"
#include "ui/screenshot_tour.h"

#include <QEventLoop>
#include <QObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// A screenshot step whose window is hidden again afterwards.
void AddShot(const QString& name, std::function<QWidget*()> show)
{
    TScreenshotStep step;
    step.Name = name;
    step.Show = std::move(show);
    AddScreenshotStep(std::move(step));
}
} // namespace

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    // --- planning: the logic report, the planner window, the fault list and
    // the fault status, the lock and the freeze dialogs ---
    {
        auto* logic = new TLogicReport(document, &main);
        fWindows.emplace_back(logic);
        main.Windows().ShowLogicReport = [logic] {
            bool goTo = false;
            logic->RunLogicReport(fkAllKinds, nullptr, false, goTo);
        };
        AddShot(QStringLiteral("logic_report"), [logic] {
                               logic->Prepare(fkAllKinds, nullptr);
                               logic->show();
                               return static_cast<QWidget*>(logic);
                           });

        auto* planner = new TSchedulingProgressForm(document);
        fWindows.emplace_back(planner);
        planner->LogicReport = [logic](bool& goTo) { return logic->RunLogicReport(fkAllKinds, nullptr, true, goTo); };
        main.Windows().ShowPlanner = [planner](std::function<void()> closed) { planner->ShowPlanner(std::move(closed)); };
        AddScreenshotStep({QStringLiteral("planner_window"),
                           [planner] {
                               planner->ShowPlanner();
                               planner->CpuSpin()->setValue(2);
                               planner->StartPlanning(false);
                               return static_cast<QWidget*>(planner);
                           },
                           [planner] {
                               if (planner->Running()) {
                                   QEventLoop wait;
                                   QObject::connect(planner, &TSchedulingProgressForm::stopped, &wait, &QEventLoop::quit);
                                   QTimer::singleShot(30000, &wait, &QEventLoop::quit);
                                   planner->StartButton()->click();
                                   wait.exec();
                               }
                               planner->close();
                           },
                           3000});

        auto* faults = new TFaultForm(document, &main);
        fWindows.emplace_back(faults);
        main.Windows().ShowFaultList = [faults, &main] {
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
        status->OpenTimetable = [&main](const QString& file) { return main.LoadDocument(file, true); };
        main.Windows().ShowFaultStatus = [status] { status->ShowOpenTimetable(); };
        main.Windows().ShowFaultStatusOfFile = [status](const QString& file) { status->SetFileValue(file); };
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
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
