// The planning windows as a user uses them: reached from the main window's
// commands, driven with mouse and keys on the offscreen platform; what they
// show is checked against the document and the independent recount.
#include "tests/model/fault_recount.h"
#include "tests/shell/main_window_fixture.h"

#include "model/clas.h"
#include "model/kodata.h"
#include "model/touple.h"
#include "model/teacher.h"
#include "persistence/autopilot.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"
#include "persistence/timetable_file.h"
#include "planning_ui/continue_scheduling_form.h"
#include "planning_ui/fault_form.h"
#include "planning/fault_list.h"
#include "planning/fault_status.h"
#include "planning_ui/fault_status_form.h"
#include "planning/lock_freeze.h"
#include "planning/logic_checks.h"
#include "planning_ui/lock_freeze_forms.h"
#include "planning/pilot_rounds.h"
#include "planning_ui/logic_report_form.h"
#include "planning_ui/inform_autopilot_form.h"
#include "planning/planning_run.h"
#include "planning_ui/planner_window.h"
#include "planning/series_results.h"
#include "shell/program_windows.h"
#include "views_ui/normal_view.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QAction>
#include <QSaveFile>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <set>

namespace {

template <class T>
T* OpenWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

void ClickItem(QTreeWidget* list, int row, bool twice = false)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    const QPoint at = list->visualItemRect(item).center();
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void ClickListRow(QListWidget* list, int row, Qt::KeyboardModifiers mods = {})
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
}

// A track bar to a level by keys: Home is keep, each Right one level on.
void SetLevel(QSlider* slider, int level, Qt::KeyboardModifiers mods = {})
{
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home, mods);
    for (int i = 0; i < level; ++i) QTest::keyClick(slider, Qt::Key_Right, mods);
}

class PlanningWindowsTest : public MainWindowFixture {
protected:
    PlanningWindowsTest() { TFormInformAboutAutopilot::ShownNoMore = false; }

    // The main window with the planning windows, on a filled sample school.
    TKoData& OpenSample(TSchoolSize size, const std::function<void(TKoData&)>& change = {})
    {
        if (!windows) windows = std::make_unique<TProgramWindows>(Window(), document);
        TSilentInteraction silent;
        SetDefaultInteraction(&silent);
        TGrelo& g = sandbox.OpenSchool(QStringLiteral("school.grl"), size);
        SetDefaultInteraction(&MessageBoxes());
        if (change) change(*g.MainData);
        g.MainData->ResetFaults();
        document.Announce(TDocumentChange::Replaced);
        return *document.Data();
    }
    ~PlanningWindowsTest() override { windows.reset(); }

    // The start runs the logic report first; on the sample it has findings,
    // which the user reads and closes.
    void ExpectLogicReport(TKoData& d)
    {
        if (RunLogicChecks(d, TLogicRequest{}).empty()) return;
        driver.Then<TLogicReport>([](TLogicReport* report) {
            EXPECT_GT(report->List()->topLevelItemCount(), 0);
            // Read and closed as a user does: the report takes keys while the
            // main window waits for the planner.
            EXPECT_TRUE(report->isEnabled()) << "the logic report is greyed out";
            QTest::keyClick(report, Qt::Key_Escape);
            if (report->isVisible()) {
                ADD_FAILURE() << "Escape did not close the logic report";
                report->reject();
            }
        });
    }

    // The continue dialog: expects "Fortsæt lægning" enabled or not and
    // clicks the named button.
    void ExpectContinueDialog(bool continueEnabled, const char* button)
    {
        driver.Then<TFormContinueScheduling>([continueEnabled, button](TFormContinueScheduling* form) {
            EXPECT_EQ(form->windowTitle(), GetUIText(428));
            EXPECT_EQ(form->ContinueButton()->text(), GetUIText(106));
            EXPECT_EQ(form->NewPlanButton()->text(), GetUIText(567));
            EXPECT_EQ(form->CancelButton()->text(), GetUIText(50));
            EXPECT_EQ(form->ContinueButton()->isEnabled(), continueEnabled);
            QPushButton* chosen = form->findChild<QPushButton*>(QLatin1String(button));
            QTest::mouseClick(chosen->isEnabled() ? chosen : form->CancelButton(), Qt::LeftButton);
        });
    }
    // The timetable as its file would hold it.
    QByteArray TimetableBytes(const TKoData& d)
    {
        return WriteTimetable(d, document.Grelo()->Extras);
    }
    // Everything a start asks before the continue dialog.
    void ExpectStartQuestions(TKoData& d)
    {
        ExpectLogicReport(d);
        if (UnplacedBindings(d) > 0) driver.Answer(QMessageBox::No);
    }

    std::unique_ptr<TProgramWindows> windows;
};

void SetSpin(QSpinBox* spin, int value)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
    QTest::keyClick(spin, Qt::Key_Tab);
}

void SetChecked(QCheckBox* box, bool checked)
{
    if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(box->isChecked(), checked);
}

// --- the planner window ---

TEST_F(PlanningWindowsTest, PlanningRunsLiveAndStopsWithTheBestTimetableInTheDocument)
{
    TKoData& d = OpenSample(TSchoolSize::M);
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Window().isEnabled()); // the main window waits for the planner

    // Every counter on the window, then every group to none (Shift moves the whole group), then teacher and
    // room double bookings hard and the classes' free periods kept at 2.
    SetChecked(form->ShowAllBox(), true);
    for (int row : {0, 12, 17, 30, 33}) SetLevel(form->LevelSlider(row), plNone, Qt::ShiftModifier);
    for (int row = 0; row < SchedulingCounterRows; ++row) ASSERT_EQ(form->LevelSlider(row)->value(), plNone) << row;
    SetLevel(form->LevelSlider(27), plHard);
    SetLevel(form->LevelSlider(32), plHard);
    SetLevel(form->LevelSlider(0), plKeep);
    form->KeepEdit(0)->selectAll();
    QTest::keyClicks(form->KeepEdit(0), QStringLiteral("2"));
    EXPECT_EQ(d.NHard + d.NKeep, 3);
    const int before = form->HardLabel()->text().toInt();
    ASSERT_GT(before, 0) << "the sample has double bookings to remove";
    EXPECT_EQ(before, d.TotalHard);

    form->CpuSpin()->selectAll();
    QTest::keyClicks(form->CpuSpin(), QStringLiteral("2"));
    ExpectStartQuestions(d);
    ExpectContinueDialog(d.BugFixParameter != 1.0f, "NewPlan");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(form->Running());
    EXPECT_EQ(form->StartButton()->text(), GetUIText(571));
    EXPECT_EQ(form->MinimiseButton()->text(), GetUIText(62));
    EXPECT_TRUE(form->MinimiseButton()->isEnabled());
    EXPECT_FALSE(form->LevelSlider(0)->isEnabled());
    // "Minimer" puts the program's windows away while planning goes on.
    QTest::mouseClick(form->MinimiseButton(), Qt::LeftButton);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(Window().isMinimized());
    EXPECT_TRUE(form->Running());
    // The window's own labels follow the threads while they work.
    EXPECT_TRUE(WaitFor([&] { return !form->Running() || form->HardLabel()->text().toInt() < before; }, 60000));
    EXPECT_TRUE(WaitFor([&] { return !form->Running() || form->CpuLabel()->text() == GetUIText(1010) + QStringLiteral(" 2/2"); }, 60000));
    if (form->Running()) {
        EXPECT_EQ(form->CpuBar()->value(), 100);
    }
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Running(); }, 60000));

    EXPECT_EQ(form->StartButton()->text(), GetUIText(564));
    EXPECT_EQ(form->MinimiseButton()->text(), GetUIText(183));
    // Stopping brings them back.
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(Window().isMinimized());
    EXPECT_EQ(form->CpuLabel()->text(), GetUIText(1010) + QStringLiteral(" 0/2"));
    EXPECT_EQ(form->CpuBar()->value(), 0);
    EXPECT_TRUE(TotalsMatchRecount(d));
    d.RecomputeClassSums();
    EXPECT_LT(d.TotalHard, before);
    EXPECT_EQ(form->HardLabel()->text().toInt(), d.TotalHard);
    EXPECT_EQ(form->TotalLabel(27)->text().toInt(), d.Total.TeacherOccupance);

    // Closing stores the levels with the timetable and gives the main window back.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Close")), Qt::LeftButton);
    EXPECT_TRUE(Window().isEnabled());
    const TSchedulingOptions& o = document.Grelo()->Extras.Options;
    EXPECT_EQ(o.PrioritySetting[27], plHard);
    EXPECT_EQ(o.PrioritySetting[1], plNone);
    EXPECT_EQ(o.PrioritySetting[0], plKeep);
    EXPECT_EQ(o.PrioritySettingKeepValues[0], 2);
}

// "Vis grelo" on the idle planner: the planner closes, the normal view
// shows the fault list of every resource type, and the planner comes back
// when the view closes. The window is opaque only while it is active.
TEST_F(PlanningWindowsTest, ShowTimetableGoesToTheFaultsAndComesBack)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MinimiseButton()->text(), GetUIText(183));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_DOUBLE_EQ(form->windowOpacity(), 1.0);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_NEAR(form->windowOpacity(), 128.0 / 255.0, 0.01);
    other.hide();

    std::set<TRessourceType> kinds;
    TSingleGrelo* view = nullptr;
    driver.Then<TSingleGrelo>([&](TSingleGrelo* v) { view = v; });
    driver.Then<TFaultForm>([&](TFaultForm* faults) {
        for (const TFaultObject& f : faults->Faults()) kinds.insert(f.Ressource->Kind());
        faults->reject();
        QTimer::singleShot(0, view, [&view] {
            if (view) view->reject();
        });
    });
    QTest::mouseClick(form->MinimiseButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return driver.Done() && view && !view->isVisible(); }, 20000));
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    // The sample has faults of teachers and of classes: the list held both kinds.
    TFaultListRequest request;
    request.Counters = AllFaultCounters();
    std::set<TRessourceType> expected;
    for (const TFaultObject& f : ListFaults(d, request)) expected.insert(f.Ressource->Kind());
    EXPECT_EQ(kinds, expected);
    EXPECT_GT(kinds.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return OpenWindow<TSchedulingProgressForm>() != nullptr; }, 20000));
    QTest::mouseClick(OpenWindow<TSchedulingProgressForm>()->findChild<QPushButton*>(QStringLiteral("Close")), Qt::LeftButton);
    EXPECT_TRUE(Window().isEnabled());
}

// With "Konstruktiv placering" kept, the unplaced bindings the start offers
// to place go in by the constructive placement: every one placed, no double
// booking, the totals exact, even when the user then cancels the run.
TEST_F(PlanningWindowsTest, UnplacedBindingsGoInByTheConstructivePlacementWhenChosen)
{
    TKoData& d = OpenSample(TSchoolSize::S, [](TKoData& data) { data.EmptyTables(true, false); });
    ASSERT_GT(UnplacedBindings(d), 0);
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->ConstructBox()->isChecked());
    EXPECT_EQ(form->ConstructBox()->text(), GetUIText(1164));

    ExpectLogicReport(d);
    driver.Answer(QMessageBox::Yes); // place the unplaced bindings
    driver.Answer(QMessageBox::Ok);  // all placed
    driver.Answer(QMessageBox::Yes); // both free-period rows of the teachers are on
    ExpectContinueDialog(false, "Cancel");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(UnplacedBindings(d), 0);
    EXPECT_EQ(d.PhysicalConflicts(), 0);
    EXPECT_TRUE(TotalsMatchRecount(d));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Close")), Qt::LeftButton);
}

// The teachers' free-period allowance stored with the timetable is a hard
// entry only while the window shows it checked: no hidden hard faults.
TEST_F(PlanningWindowsTest, TheStoredFreePeriodAllowanceIsShownWithItsFigureAndCountsOnlyWhileShown)
{
    TKoData& d = OpenSample(TSchoolSize::S, [](TKoData& data) {
        // More allowed free periods than the timetable has: hard entries to gain.
        for (int i = 1; i < data.TeacherList.Count(); ++i) data.TeacherList[i]->MaxFreePeriods = 6;
    });
    document.Grelo()->Extras.Options.DeOptimizeTeacherFreePeriodsChecked = true;
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->FreePeriodBox()->isVisible());
    EXPECT_TRUE(form->FreePeriodBox()->isChecked());
    EXPECT_EQ(form->FreePeriodLabel()->text(),
              QStringLiteral("(%1/%2)").arg(d.Total.TeacherAllFreePeriod).arg(d.Total.AllowedTeacherAllFreePeriod));
    // Every row to none: the hard sum is the allowance entry alone.
    SetChecked(form->ShowAllBox(), true);
    for (int row : {0, 12, 17, 30, 33}) SetLevel(form->LevelSlider(row), plNone, Qt::ShiftModifier);
    const int toOptimize = d.Total.TeacherAllFreePeriodToOptimize;
    ASSERT_GT(toOptimize, 0);
    EXPECT_EQ(form->HardLabel()->text().toInt(), toOptimize);
    // Unchecked by the user: nothing is hard, and the file keeps the choice.
    QTest::mouseClick(form->FreePeriodBox(), Qt::LeftButton);
    EXPECT_EQ(form->HardLabel()->text().toInt(), 0);
    EXPECT_EQ(d.TotalHard, 0);
    EXPECT_FALSE(document.Grelo()->Extras.Options.DeOptimizeTeacherFreePeriodsChecked);
    // Checked again, then the autopilot hides and unchecks it.
    QTest::mouseClick(form->FreePeriodBox(), Qt::LeftButton);
    EXPECT_EQ(form->HardLabel()->text().toInt(), toOptimize);
    TFormInformAboutAutopilot::ShownNoMore = true;
    QTest::mouseClick(form->AutopilotBox(), Qt::LeftButton);
    EXPECT_FALSE(form->FreePeriodBox()->isVisible());
    EXPECT_FALSE(form->FreePeriodBox()->isChecked());
    form->close();
    EXPECT_FALSE(document.Grelo()->Extras.Options.DeOptimizeTeacherFreePeriodsChecked);
}

TEST_F(PlanningWindowsTest, ClosingThePlannerGivesTheKeysBackToTheMainWindow)
{
    OpenSample(TSchoolSize::S);
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_Escape);
    ASSERT_FALSE(form->isVisible());
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &Window(); }));
}

// The planner asked for while a dialog of the main window is open (a view
// that closed asks for it again) comes once the dialog has closed: it would
// otherwise grey the dialog out under the waiting main window.
TEST_F(PlanningWindowsTest, ThePlannerAskedForWhileADialogIsOpenComesWhenItCloses)
{
    OpenSample(TSchoolSize::S);
    bool usable = false;
    driver.Then<TAutoFrysMoedetiderForm>([&](TAutoFrysMoedetiderForm* dialog) {
        Window().Command(QStringLiteral("MenuSchedulingProgress"))->trigger();
        QTest::qWait(200);
        usable = dialog->isEnabled() && dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Trigger("MenuAutoFreeze");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(usable) << "the dialog stays usable";
    ASSERT_TRUE(WaitFor([] { return OpenWindow<TSchedulingProgressForm>() != nullptr; }));
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Window().isEnabled());
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(Window().isEnabled());
}

TEST_F(PlanningWindowsTest, AutopilotStartsInItsFirstRoundWithThatRoundsLevels)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    // Turning the autopilot on tells what it does, until the user declines.
    driver.Then<TFormInformAboutAutopilot>([](TFormInformAboutAutopilot* info) {
        const QLabel* text = info->findChild<QLabel*>(QStringLiteral("Text"));
        EXPECT_EQ(text->text(), GetUIText(27) + QStringLiteral("\n\n") + GetUIText(28) + QStringLiteral("\n\n") + GetUIText(29));
        QTest::mouseClick(info->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form->AutopilotBox(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(form->AutopilotBox()->isChecked());
    QTest::mouseClick(form->TestBox(), Qt::LeftButton);
    EXPECT_FALSE(form->AutopilotBox()->isChecked()) << "the two strategies exclude each other";
    driver.Then<TFormInformAboutAutopilot>([](TFormInformAboutAutopilot* info) {
        QTest::mouseClick(info->NoMoreBox(), Qt::LeftButton);
        QTest::mouseClick(info->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form->AutopilotBox(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    // Declined: off and on again without it.
    QTest::mouseClick(form->AutopilotBox(), Qt::LeftButton);
    QTest::mouseClick(form->AutopilotBox(), Qt::LeftButton);
    ASSERT_TRUE(form->AutopilotBox()->isChecked());
    EXPECT_EQ(form->RoundLabel()->text(), GetUIText(1041, QStringLiteral("0"), QStringLiteral("4")));
    // Both teacher free-period rows at work would be asked about; leave them out.
    SetLevel(form->LevelSlider(18), plNone);
    SetLevel(form->LevelSlider(19), plNone);

    ExpectStartQuestions(d);
    ExpectContinueDialog(CanContinuePlan(d, true), "NewPlan");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(form->Running());
    ASSERT_FALSE(form->PilotRoundsSeen().empty());
    EXPECT_EQ(form->PilotRoundsSeen().front(), 1);
    EXPECT_EQ(form->RoundLabel()->text(), GetUIText(1041, QStringLiteral("1"), QStringLiteral("4")));
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Running(); }, 60000));
    // Round 1 of the autopilot: present every day and the standard rules hard, nothing else.
    EXPECT_TRUE(TotalsMatchRecount(d));
    EXPECT_FALSE(form->AutopilotBox()->isChecked()) << "a stop unchecks the strategy";
    // The rounds the session went through came one after the other.
    for (size_t i = 0; i < form->PilotRoundsSeen().size(); ++i)
        EXPECT_EQ(form->PilotRoundsSeen()[i], static_cast<int>(i) + 1);
    form->close();
}

TEST_F(PlanningWindowsTest, ContinueIsOfferedOnlyForATimetablePlannedBefore)
{
    TKoData& d = OpenSample(TSchoolSize::S, [](TKoData& d) { d.BugFixParameter = 1.0f; });
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    SetLevel(form->LevelSlider(18), plNone);
    SetLevel(form->LevelSlider(19), plNone);
    const QByteArray before = TimetableBytes(d);

    // Never planned: only a new plan; cancel starts nothing.
    ExpectStartQuestions(d);
    ExpectContinueDialog(false, "Cancel");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(form->StartButton()->text(), GetUIText(564));
    EXPECT_TRUE(form->LevelSlider(0)->isEnabled());
    EXPECT_EQ(TimetableBytes(d), before) << "a cancelled start leaves the timetable as it was";

    // Planned before (cooled): the plan can be continued.
    document.Change(TDocumentChange::PlanningState, [](TKoData& d) { d.BugFixParameter = 0.5f; });
    ExpectStartQuestions(d);
    ExpectContinueDialog(true, "Cancel");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(form->Running());
    form->close();
}

TEST_F(PlanningWindowsTest, RowsOfRulesNotInUseHideAndAContinuedAutopilotSkipsItsDoneRounds)
{
    // No class must be present every day and no lesson has a standard rule:
    // the two counters hard in the autopilot's first round are 0.
    TKoData& d = OpenSample(TSchoolSize::S, [](TKoData& d) {
        for (int i = 1; i < d.ClasList.Count(); ++i) {
            d.ClasList[i]->AdvParm = false;
            d.ClasList[i]->SimpleMustBePresent = false;
        }
        for (TTouple* t : d.ToupleList)
            if (d.IsStandardRule(t->Rule())) {
                t->SetRule(nullptr);
                t->StandardRule = nullptr;
            }
        d.BugFixParameter = 1.0f;
    });
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->RowShown(1)) << "present every day is not in use";
    EXPECT_FALSE(form->RowShown(16)) << "no standard rule is in use";
    EXPECT_TRUE(form->RowShown(27)) << "teacher double bookings always count";
    const int height = form->height();
    SetChecked(form->ShowAllBox(), true);
    for (int row = 0; row < SchedulingCounterRows; ++row) EXPECT_TRUE(form->RowShown(row)) << row;
    EXPECT_GT(form->height(), height) << "the window grows with the rows";
    SetChecked(form->ShowAllBox(), false);
    EXPECT_FALSE(form->RowShown(1));

    for (int row = 0; row < SchedulingCounterRows; ++row)
        if (AutopilotLevel(1, row) == plHard) {
            EXPECT_EQ(d.Total[SchedulingCounter(row)], 0) << row;
        }
    driver.Then<TFormInformAboutAutopilot>([](TFormInformAboutAutopilot* info) { info->OkButton()->click(); });
    QTest::mouseClick(form->AutopilotBox(), Qt::LeftButton);
    SetLevel(form->LevelSlider(18), plNone);
    SetLevel(form->LevelSlider(19), plNone);
    ExpectStartQuestions(d);
    ExpectContinueDialog(true, "Continue");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(form->Running());
    ASSERT_FALSE(form->PilotRoundsSeen().empty());
    EXPECT_GE(form->PilotRoundsSeen().front(), 2) << "round 1's criterion held already";
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Running(); }, 60000));
    EXPECT_TRUE(TotalsMatchRecount(d));
    form->close();
}

TEST_F(PlanningWindowsTest, SeriesKeepsTheBestPlansInTheTop5AndOpensTheirFaultStatus)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    ASSERT_TRUE(document.Grelo()->SavetoFile(false)); // the plans are kept beside it
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->SeriesPanel()->isVisible());
    QTest::mouseClick(form->SeriesBox(), Qt::LeftButton);
    ASSERT_TRUE(form->SeriesPanel()->isVisible());
    QTest::mouseClick(form->TestBox(), Qt::LeftButton);
    EXPECT_FALSE(form->SeriesPanel()->isVisible()) << "test planning closes the series panel";
    QTest::mouseClick(form->SeriesBox(), Qt::LeftButton);
    EXPECT_FALSE(form->TestBox()->isChecked());
    ASSERT_TRUE(form->SeriesPanel()->isVisible());

    // Each plan ends with its first round: hard faults at most 100000, no minutes.
    SetChecked(form->HardCriterionBox(), true);
    SetSpin(form->HardCriterionEdit(), 100000);
    SetChecked(form->MinutesCriterionBox(), false);
    SetChecked(form->RoundsCriterionBox(), false);
    SetChecked(form->OptiCriterionBox(), false);
    SetSpin(form->SeriesPlansSpin(), 3);
    SetSpin(form->CpuSpin(), 1);
    SetLevel(form->LevelSlider(18), plNone);
    SetLevel(form->LevelSlider(19), plNone);
    // Hour names changed after the timetable was read (as a bell-time import
    // changes them) go into the kept plans as into a save.
    const TScheduleLabels labelsBefore = ProgramSettings.sGrelo;
    ProgramSettings.sGrelo.SetHourStrings({QStringLiteral("08:05-08:50"), QStringLiteral("08:55-09:40")});
    ExpectStartQuestions(d);
    ExpectContinueDialog(CanContinuePlan(d, false), "NewPlan");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(WaitFor([&] { return !form->Running(); }, 60000));
    EXPECT_TRUE(TotalsMatchRecount(d));
    {
        const auto kept = TSeriesResults::FileNames(document.Grelo()->FileName());
        QFile f(kept[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const TGreloReadResult read = ReadGreloBytes(f.readAll(), document.Grelo()->Extras);
        ASSERT_TRUE(read.Loaded.Data) << qPrintable(read.ErrorText);
        EXPECT_EQ(read.Loaded.Extras.Labels.HourName(1), QStringLiteral("08:05-08:50"));
        EXPECT_EQ(read.Loaded.Extras.Labels.HourName(2), QStringLiteral("08:55-09:40"));
    }
    ProgramSettings.sGrelo = labelsBefore;

    // The criteria are the timetable's.
    const TSchedulingOptions& o = document.Grelo()->Extras.Options;
    EXPECT_TRUE(o.HardCheckBoxChecked);
    EXPECT_EQ(o.HardEditValue, 100000);
    EXPECT_FALSE(o.MinutesCheckBoxChecked);

    // Three plans kept, best first; the last two places empty.
    EXPECT_EQ(form->SeriesLabel()->text(), GetUIText(632, QStringLiteral("3")));
    QListWidget* top = form->Top5List();
    ASSERT_TRUE(top->isVisible());
    ASSERT_EQ(top->count(), TSeriesResults::Places);
    const auto files = TSeriesResults::FileNames(document.Grelo()->FileName());
    for (int place = 0; place < 3; ++place) {
        TFaultStatus status;
        ASSERT_EQ(ReadFaultStatusFile(files[size_t(place)], status), TFaultStatusRead::Read) << place;
        EXPECT_EQ(top->item(place)->text(), GetUIText(1160, QString::number(place + 1), QString::number(status.Hard),
                                                     QString::number(status.Soft)));
    }
    EXPECT_EQ(top->item(3)->text(), GetUIText(1161, QStringLiteral("4")));
    EXPECT_EQ(top->item(4)->text(), GetUIText(1161, QStringLiteral("5")));

    // A kept plan's fault status, read from its file.
    TFaultStatus second;
    ASSERT_EQ(ReadFaultStatusFile(files[1], second), TFaultStatusRead::Read);
    driver.Then<TShowFaultStatusForm>([&](TShowFaultStatusForm* status) {
        EXPECT_EQ(status->FileName(), files[1]);
        EXPECT_EQ(status->HardLabel()->text().toInt(), second.Hard);
        EXPECT_EQ(status->SoftLabel()->text().toInt(), second.Soft);
        status->reject();
    });
    ClickListRow(top, 1);
    EXPECT_TRUE(driver.Done());
    // An empty place opens nothing.
    ClickListRow(top, 4);

    // Loading a kept plan closes the planned timetable first, asking about
    // its unsaved changes: Cancel keeps it open as it is.
    const TKoData* planned = document.Data();
    const QByteArray plannedBytes = document.Grelo()->FileBytes();
    driver.Then<TShowFaultStatusForm>([&](TShowFaultStatusForm* status) {
        QTest::mouseClick(status->LoadButton(), Qt::LeftButton);
    });
    driver.Answer(QMessageBox::Cancel);
    ClickListRow(top, 0);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << qPrintable(driver.Unexpected.join('\n'));
    EXPECT_EQ(document.Data(), planned);
    EXPECT_EQ(document.Grelo()->FileBytes(), plannedBytes);
    form->close();
}

// --- the fault list ---

TEST_F(PlanningWindowsTest, FaultListShowsEveryFaultSortsAndGoesToIt)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    std::vector<std::tuple<TGreloObject*, int, int>> shownAt;
    Window().Windows().ShowSingleTable = [&](TGreloObject* r, int day, int hour) { shownAt.emplace_back(r, day, hour); };
    TFaultObject expected;
    driver.Then<TFaultForm>([&](TFaultForm* form) {
        QTreeWidget* list = form->List();
        // The rows add up to the totals, counter by counter.
        const TBugCounters recount = RecountFaults(d);
        std::map<int, int> sums;
        for (const TFaultObject& f : form->Faults()) sums[f.Counter] += f.Count;
        for (TBugIndex c : AllFaultCounters()) EXPECT_EQ(sums[c], recount[c]) << "counter " << c;
        ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(form->Faults().size()));
        ASSERT_GT(list->topLevelItemCount(), 1);
        EXPECT_EQ(form->CountLabel()->text(), QStringLiteral("1:%1").arg(list->topLevelItemCount()));

        // A click on "Fundet" sorts by the found value, 9 before 10.
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
        // (Whole numbers among themselves; a time span such as 7.5 pads as text.)
        int last = -1;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            bool whole = false;
            const int v = list->topLevelItem(row)->text(4).toInt(&whole);
            if (!whole) continue;
            EXPECT_LE(last, v) << "row " << row;
            last = v;
        }
        EXPECT_GT(last, 0);
        // Go to the second row.
        ClickItem(list, 1);
        EXPECT_EQ(form->CountLabel()->text(), QStringLiteral("2:%1").arg(list->topLevelItemCount()));
        expected = form->Faults()[1];
        ClickItem(list, 1, true);
    });
    Trigger("MenuFaultList");
    ASSERT_TRUE(driver.Done());
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_EQ(std::get<0>(shownAt[0]), expected.Ressource);
    EXPECT_EQ(std::get<1>(shownAt[0]), expected.DayNumber);
    EXPECT_EQ(std::get<2>(shownAt[0]), expected.HourNumber);
}

TEST_F(PlanningWindowsTest, FaultListFilterAndHardOnly)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    TFaultForm form(document);
    form.Prepare(fkAllKinds, nullptr, true);
    const size_t all = form.Faults().size();
    // Leave out teacher double bookings by the filter: the panel closes and the list follows.
    form.show();
    QTest::mouseClick(form.FilterButton(), Qt::LeftButton);
    EXPECT_EQ(form.FilterButton()->text(), GetUIText(530));
    // The open filter fits a screen 1000 pixels wide and 740 high, every box on it.
    const QSize least = form.minimumSizeHint();
    EXPECT_LE(least.width(), 1000);
    EXPECT_LE(least.height(), 740);
    form.resize(least.expandedTo(QSize(760, 460)).boundedTo(QSize(1000, 740)));
    QCoreApplication::processEvents();
    for (int counter = 0; counter < int(BugCounterCount); ++counter)
        if (QCheckBox* b = form.CounterBox(TBugIndex(counter))) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(form.rect().contains(QRect(b->mapTo(&form, QPoint(0, 0)), b->size()))) << counter;
        }
    QCheckBox* box = form.CounterBox(biTeacherOccupance);
    ASSERT_NE(box, nullptr);
    box->setChecked(false);
    QTest::mouseClick(form.FilterButton(), Qt::LeftButton);
    int occupance = 0;
    for (const TFaultObject& f : form.Faults()) occupance += f.Counter == biTeacherOccupance;
    EXPECT_EQ(occupance, 0);
    EXPECT_LE(form.Faults().size(), all);
    // Only the counters the planner treats as hard or keep.
    TSchedulingOptions o;
    for (int row = 0; row < SchedulingCounterRows; ++row) o.PrioritySetting[static_cast<size_t>(row)] = plSoft;
    o.PrioritySetting[27] = plHard;
    ApplySchedulingLevels(d, o);
    QTest::mouseClick(form.HardOnlyBox(), Qt::LeftButton);
    EXPECT_FALSE(form.FilterButton()->isEnabled());
    int sum = 0;
    for (const TFaultObject& f : form.Faults()) {
        EXPECT_EQ(f.Counter, biTeacherOccupance);
        sum += f.Count;
    }
    EXPECT_EQ(sum, d.Total.TeacherOccupance);
}

// --- the logic report ---

TEST_F(PlanningWindowsTest, LogicReportSaysNothingIsWrongOnACleanSchool)
{
    // A school without lessons has nothing to contradict.
    Window();
    auto g = std::make_unique<TGrelo>(sandbox.Path(QStringLiteral("empty.grl")));
    g->MainData = std::make_unique<TKoData>();
    OpenDocument().Replace(std::move(g));
    TLogicReport report(document);
    bool goTo = true;
    driver.Answer(QMessageBox::Ok);
    EXPECT_FALSE(report.RunLogicReport(fkAllKinds, nullptr, false, goTo));
    EXPECT_FALSE(goTo);
    EXPECT_TRUE(driver.Done());
    // Quiet: no message.
    EXPECT_FALSE(report.RunLogicReport(fkAllKinds, nullptr, true, goTo));
}

TEST_F(PlanningWindowsTest, LogicReportListsASeededContradictionFromTheMainWindow)
{
    QString className;
    OpenSample(TSchoolSize::S, [&className](TKoData& d) {
        // A class whose every hour is blocked red has no usable hour for its lessons.
        TClas* c = d.ClasList[1];
        className = c->ResName;
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int hour = 1; hour <= d.Grelotimer(); ++hour) c->SetBlock(day, hour, bvRedBlocking);
    });
    bool listed = false;
    driver.Then<TLogicReport>([&](TLogicReport* report) {
        QTreeWidget* list = report->List();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            listed = listed || list->topLevelItem(row)->text(0).endsWith(QLatin1Char(' ') + className);
        EXPECT_EQ(report->CountLabel()->text(), QStringLiteral("1:%1").arg(list->topLevelItemCount()));
        // A double-click on a finding without a binding does nothing.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(2).isEmpty()) {
                ClickItem(list, row, true);
                EXPECT_TRUE(report->isVisible());
                break;
            }
        report->reject();
    });
    Trigger("MenuLogicReport");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(listed);
}

// --- locking and freezing ---

TEST_F(PlanningWindowsTest, LockedLessonsStayWhereTheyWereThroughAPlanningRun)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    TGreloObject* teacher = nullptr;
    driver.Then<TAutoLockForm>([&](TAutoLockForm* form) {
        QListWidget* teachers = form->List(0);
        ClickListRow(teachers, 1); // the first teacher after the placeholder
        teacher = form->Ressource(0, 1);
        EXPECT_EQ(teachers->item(1)->data(Qt::UserRole).toInt(), int(TLockState::Free));
        QTest::mouseClick(form->OnButton(), Qt::LeftButton);
        EXPECT_EQ(teachers->item(1)->data(Qt::UserRole).toInt(), int(TLockState::Locked));
        QTest::keyClick(form, Qt::Key_Escape);
    });
    Trigger("MenuAutoLock");
    ASSERT_TRUE(driver.Done());
    ASSERT_NE(teacher, nullptr);
    std::vector<std::tuple<TTouple*, int, int>> locked;
    for (TTouple* t : d.ToupleList)
        if (t->AutoLock()) {
            EXPECT_TRUE(t->Unmovable());
            locked.emplace_back(t, t->Day(), t->Hour());
        }
    ASSERT_FALSE(locked.empty());

    TPlanningRunSettings settings;
    settings.Threads = 2;
    settings.Plan = TPlanChoice::New;
    auto run = document.NewPlanningRun(settings);
    TPlanningBudget budget;
    budget.Rounds = 3;
    run->RunBlocking(budget);
    run.reset();
    for (const auto& [t, day, hour] : locked) {
        EXPECT_EQ(t->Day(), day);
        EXPECT_EQ(t->Hour(), hour);
    }
    EXPECT_TRUE(TotalsMatchRecount(d));
}

TEST_F(PlanningWindowsTest, FreezingLocksTheEmptyHoursAroundEachDayAndReleasingClearsThem)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    TAutoFrysMoedetiderForm form(document);
    form.ShowLists(false);
    QListWidget* classes = form.List(1);
    ASSERT_GT(classes->count(), 1);
    // The placeholder is not listed: row 0 is the first real class.
    TGreloObject* c = form.Ressource(1, 0);
    EXPECT_EQ(c, d.ClasList[1]);
    ClickListRow(classes, 0);
    QTest::mouseClick(form.OnButton(), Qt::LeftButton);
    EXPECT_EQ(classes->item(0)->data(Qt::UserRole).toInt(), int(TFreezeState::Frozen));
    bool any = false;
    for (int day = 1; day <= d.Greloperiod(); ++day)
        for (int hour = 1; hour <= d.Grelotimer(); ++hour) {
            any = any || c->GetLock(day, hour);
            // A locked hour is never one with a lesson.
            if (c->GetLock(day, hour)) EXPECT_EQ(static_cast<TClas*>(c)->GetLesson(day, hour), nullptr);
        }
    EXPECT_TRUE(any);
    QTest::mouseClick(form.OffButton(), Qt::LeftButton);
    for (auto v : c->FLockMatrix.Data()) EXPECT_FALSE(v);
    form.close();
}

// The lock dialog's list menu: the selection of the three lists goes to a
// file and comes back; "Use colors" draws the entries in their resources'
// colours in both dialogs; every row is as high as the others, lock or none;
// size, place and colour mode come back in another showing.
TEST_F(PlanningWindowsTest, LockDialogSelectionFilesColoursAndRowsAndBothDialogsRememberThemselves)
{
    ProgramSettings.sProgram.SaveWindowPosition = true;
    TKoData& d = OpenSample(TSchoolSize::S);
    TTeacher* coloured = d.TeacherList[2];
    document.Change(TDocumentChange::Resources, [&](TKoData&) { coloured->Color = 0x0000FF; }); // red
    const QString file = sandbox.Path(QStringLiteral("valg.tsl"));
    QRect placed;
    {
        TAutoLockForm form(document);
        form.ShowLists(false);
        QListWidget* teachers = form.List(0);
        QListWidget* rooms = form.List(2);
        // Lock one teacher: its row gets the lock and keeps the list's row height.
        ClickListRow(teachers, 1);
        QTest::mouseClick(form.OnButton(), Qt::LeftButton);
        ASSERT_EQ(teachers->item(1)->data(Qt::UserRole).toInt(), int(TLockState::Locked));
        const int height = teachers->visualItemRect(teachers->item(0)).height();
        for (int row = 0; row < teachers->count(); ++row)
            EXPECT_EQ(teachers->visualItemRect(teachers->item(row)).height(), height) << row;

        // The menu offers the selection files and the colours.
        const QList<QAction*> menu = teachers->actions();
        EXPECT_TRUE(menu.contains(form.MILoadSelections));
        EXPECT_TRUE(menu.contains(form.MISaveSelections));
        EXPECT_TRUE(menu.contains(form.MIUseColours));
        EXPECT_EQ(form.MILoadSelections->text(), GetUIText(292));
        EXPECT_EQ(form.MISaveSelections->text(), GetUIText(491));
        ClickListRow(teachers, 3);
        ClickListRow(rooms, 2);
        form.ChooseSaveFile = [&] { return file; };
        form.MISaveSelections->trigger();
        ASSERT_TRUE(QFile::exists(file));
        teachers->clearSelection();
        rooms->clearSelection();
        form.ChooseLoadFile = [&] { return file; };
        form.MILoadSelections->trigger();
        ASSERT_EQ(teachers->selectedItems().size(), 1);
        EXPECT_EQ(teachers->selectedItems()[0]->text(), form.Ressource(0, 3)->ResName);
        ASSERT_EQ(rooms->selectedItems().size(), 1);
        EXPECT_EQ(rooms->selectedItems()[0]->text(), form.Ressource(2, 2)->ResName);

        // "Use colors": the teacher's row in red, its name readable on it.
        int row = 0;
        while (form.Ressource(0, row) != coloured) ++row;
        EXPECT_NE(teachers->item(row)->background().color(), QColor(255, 0, 0));
        form.MIUseColours->trigger();
        EXPECT_EQ(teachers->item(row)->background().color(), QColor(255, 0, 0));
        EXPECT_EQ(teachers->visualItemRect(teachers->item(row)).height(), height);
        form.setGeometry(QRect(QPoint(60, 70), QSize(700, 520)));
        placed = form.geometry();
        form.close();
    }
    {
        TAutoLockForm again(document);
        again.ShowLists(false);
        EXPECT_EQ(again.size(), placed.size());
        EXPECT_TRUE(again.MIUseColours->isChecked()) << "the colour mode outlives the dialog";
        int row = 0;
        while (again.Ressource(0, row) != coloured) ++row;
        EXPECT_EQ(again.List(0)->item(row)->background().color(), QColor(255, 0, 0));
        again.close();
    }
    // The freeze dialog: colours, no selection files, a colour mode of its own.
    TAutoFrysMoedetiderForm freeze(document);
    freeze.ShowLists(false);
    EXPECT_EQ(freeze.MILoadSelections, nullptr);
    EXPECT_TRUE(freeze.List(0)->actions().contains(freeze.MIUseColours));
    EXPECT_FALSE(freeze.MIUseColours->isChecked());
    freeze.MIUseColours->trigger();
    int row = 0;
    while (freeze.Ressource(0, row) != coloured) ++row;
    EXPECT_EQ(freeze.List(0)->item(row)->background().color(), QColor(255, 0, 0));
    freeze.close();
}

// The two subject-repetition rows keep their common label and carry their
// priority beside it; the question about the teachers' two free-period rows
// comes only when the window shows both, and names them as it shows them.
TEST_F(PlanningWindowsTest, RepetitionRowsAreToldApartAndTheFreePeriodQuestionNamesRowsShown)
{
    TKoData& d = OpenSample(TSchoolSize::S, [](TKoData& data) {
        for (TTeacher* t : data.TeacherList) {
            t->OptimalFreePeriodsMinLessons = 0;
            t->OptimalFreePeriodsMaxLessons = 0;
        }
    });
    Trigger("MenuSchedulingProgress");
    auto* form = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(form, nullptr);
    SetChecked(form->ShowAllBox(), true);
    EXPECT_EQ(form->NameLabel(12)->text(), GetUIText(584));
    EXPECT_EQ(form->NameLabel(13)->text(), GetUIText(584));
    EXPECT_EQ(form->MarkLabel(12)->text(), GetUIText(222));
    EXPECT_EQ(form->MarkLabel(13)->text(), GetUIText(352));
    EXPECT_TRUE(form->MarkLabel(12)->isVisible());
    EXPECT_EQ(form->NameLabel(12)->toolTip(), GetUIText(1258));
    EXPECT_EQ(form->NameLabel(13)->toolTip(), GetUIText(1259));
    // The mark stands beside the label, not on it.
    const QRect name(form->NameLabel(12)->mapTo(form, QPoint(0, 0)),
                     form->NameLabel(12)->fontMetrics().boundingRect(form->NameLabel(12)->text()).size());
    const QRect mark(form->MarkLabel(12)->mapTo(form, QPoint(0, 0)), form->MarkLabel(12)->size());
    EXPECT_FALSE(name.intersects(mark));

    // Both rows shown and at work: asked, by the names the window shows.
    ASSERT_TRUE(form->RowShown(18));
    ASSERT_TRUE(form->RowShown(19));
    SetLevel(form->LevelSlider(18), plHard);
    SetLevel(form->LevelSlider(19), plHard);
    ExpectStartQuestions(d);
    driver.Answer(QMessageBox::No);
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(driver.Done());
    EXPECT_FALSE(form->Running());
    const QString teachers = GetUIText(612) + QStringLiteral(": ");
    const QString question = driver.Texts.last();
    EXPECT_TRUE(question.contains(QLatin1Char('"') + teachers + form->NameLabel(18)->text() + QLatin1Char('"')));
    EXPECT_TRUE(question.contains(QLatin1Char('"') + teachers + form->NameLabel(19)->text() + QLatin1Char('"')));
    EXPECT_TRUE(question.contains(GetUIText(608)));

    // Without "Show all counters" the grouping row (no teacher uses it) is
    // not shown: nothing asked, the start goes on to the continue dialog.
    SetChecked(form->ShowAllBox(), false);
    ASSERT_TRUE(form->RowShown(18));
    ASSERT_FALSE(form->RowShown(19));
    const qsizetype asked = driver.Texts.size();
    ExpectStartQuestions(d);
    ExpectContinueDialog(d.BugFixParameter != 1.0f, "Cancel");
    QTest::mouseClick(form->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(driver.Done());
    for (qsizetype i = asked; i < driver.Texts.size(); ++i) EXPECT_FALSE(driver.Texts[i].contains(GetUIText(608)));
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Close")), Qt::LeftButton);
}

// --- the fault status ---

TEST_F(PlanningWindowsTest, FaultStatusOfTheOpenTimetableAndOfAFile)
{
    TKoData& d = OpenSample(TSchoolSize::S);
    // The last move: a placed binding taken off the grid, so the changes
    // have signs of both kinds.
    document.Change(TDocumentChange::Placements, [](TKoData& data) {
        for (TTouple* t : data.ToupleList)
            if (t->Scheduled() && t->IsStart()) {
                data.ResetDeltaVars();
                data.RemoveModule(t);
                data.UpdateTotals();
                break;
            }
    });
    ASSERT_EQ(d.NKeep + d.NHard + d.NSoft + d.NNone, 0) << "not planned since it was read";
    // The sums are those the planner window shows for the timetable's levels,
    // counted without changing the document.
    int hard = -1, soft = -1;
    driver.Then<TShowFaultStatusForm>([&](TShowFaultStatusForm* form) {
        hard = form->HardLabel()->text().toInt();
        soft = form->SoftLabel()->text().toInt();
        for (int row = 0; row < SchedulingCounterRows; ++row)
            EXPECT_EQ(form->CounterLabel(row)->text().toInt(), d.Total[SchedulingCounter(row)]) << row;
        EXPECT_FALSE(form->LoadButton()->isVisible());
        EXPECT_FALSE(form->DeltasExplanation()->isVisible());
        QTest::mouseClick(form->DeltasButton(), Qt::LeftButton);
        // The last move's changes, signed, and what they mean.
        EXPECT_TRUE(form->DeltasExplanation()->isVisible());
        EXPECT_EQ(form->DeltasExplanation()->text(), GetUIText(1260));
        for (int row = 0; row < SchedulingCounterRows; ++row) {
            const int change = d.Delta[SchedulingCounter(row)];
            EXPECT_EQ(form->CounterLabel(row)->text(), (change > 0 ? QStringLiteral("+") : QString()) + QString::number(change))
                << row;
        }
        // The two subject-repetition rows carry their priority beside the label.
        const auto marks = form->findChildren<QLabel*>();
        int high = 0, low = 0;
        for (const QLabel* l : marks) {
            high += l->text() == GetUIText(222) && l->toolTip() == GetUIText(1258);
            low += l->text() == GetUIText(352) && l->toolTip() == GetUIText(1259);
        }
        EXPECT_EQ(high, 1);
        EXPECT_EQ(low, 1);
        QTest::mouseClick(form->TotalsButton(), Qt::LeftButton);
        EXPECT_FALSE(form->DeltasExplanation()->isVisible());
        form->reject();
    });
    Trigger("MenuFaultStatus");
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(d.NKeep + d.NHard + d.NSoft + d.NNone, 0);
    Trigger("MenuSchedulingProgress");
    auto* planner = OpenWindow<TSchedulingProgressForm>();
    ASSERT_NE(planner, nullptr);
    EXPECT_EQ(planner->HardLabel()->text().toInt(), hard);
    EXPECT_EQ(planner->SoftLabel()->text().toInt(), soft);
    EXPECT_GT(hard + soft, 0);
    planner->close();
    d.RecomputeClassSums();

    // A file: its stored figures, without opening it.
    const QString file = sandbox.Path(QStringLiteral("other.grl"));
    {
        QSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        WriteTimetable(out, d, document.Grelo()->Extras);
        ASSERT_TRUE(out.commit());
    }
    TShowFaultStatusForm form(document);
    ASSERT_TRUE(form.SetFileValue(file, false));
    EXPECT_EQ(form.HardLabel()->text().toInt(), d.TotalHard);
    EXPECT_EQ(form.CounterLabel(27)->text().toInt(), d.Total.TeacherOccupance);
    EXPECT_TRUE(form.LoadButton()->isVisible());
    form.close();
    // A file that is not a timetable: the message and nothing else.
    const QString junk = sandbox.Path(QStringLiteral("junk.grl"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("not a timetable");
    j.close();
    driver.Answer(QMessageBox::Ok);
    EXPECT_FALSE(form.SetFileValue(junk, false));
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
