/*
 * Runs the planner window: one row per scheduling counter, grouped into boxes for classes,
 * subjects and rules, teachers and two kinds of room, each with a gauge, a total, a keep value and
 * a priority slider, plus sums, a plot, strategy check boxes and a series panel. Slider and keep
 * edits go through StoreOptions into the document's scheduling options and then, by
 * ApplySchedulingLevels, into the document, which is refreshed and shown. StartStop leads to
 * StartSession, which asks its questions, copies the options into fRunOptions and starts a
 * TPlannerSession whose callbacks are posted back to this window. While the session runs, a 200 ms
 * timer shows the best figures of the planning copies. SessionStopped gives the controls back.
 */
#include "planning_ui/planner_window.h"

#include "model/counter_kinds.h"
#include "model/display_figures.h"
#include "model/kodata.h"
#include "model/planning_shared.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/scheduling_options.h"
#include "persistence/timetable_file.h"
#include "planning_ui/continue_scheduling_form.h"
#include "planning_ui/inform_autopilot_form.h"
#include "planning_ui/sum_plot.h"
#include "controls/alpha_blend.h"
#include "document/open_document.h"
#include "controls/ui_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The label of each counter row (UI texts).
constexpr std::array<int, SchedulingCounterRows> RowLabels = {
    205, 1000, 1001, 1002, 1003, 453, 47, 452, 46, 1004, 1005, 1006,  // classes
    584, 584, 576, 1007, 1008,                                         // subjects and rules
    205, 608, 609, 1000, 1009, 1003, 453, 47, 452, 46, 412, 1004, 1005, // teachers
    453, 452, 412,                                                     // rooms, high priority
    453, 452, 412};                                                    // rooms, low priority

// The group (tag) of each row: 1 classes, 4 subjects and rules, 2 teachers,
// 3 rooms, 5 rooms of the generic kind.
int RowGroup(int row)
{
    // Rows 0-11 are group 1, 12-16 group 4, 17-29 group 2, 30-32 group 3, and 33 onward group 5;
    // row 20, for example, is in group 2. The bounds match the layout of RowLabels.
    if (row < 12) return 1;
    if (row < 17) return 4;
    if (row < 30) return 2;
    if (row < 33) return 3;
    return 5;
}

QString GroupCaption(int group)
{
    // Groups 3 and 5 share the rooms caption and differ only in its last text.
    switch (group) {
    case 1: return GetUIText(90);
    case 4: return GetUIText(588);
    case 2: return GetUIText(612);
    case 3: return GetUIText(477) + QStringLiteral(", ") + GetUIText(443) + QLatin1Char(' ') + GetUIText(222);
    default: return GetUIText(477) + QStringLiteral(", ") + GetUIText(443) + QLatin1Char(' ') + GetUIText(352);
    }
}

// Whether the document uses the rule that a counter row counts (rows that
// can never count a fault are left out of the window).
bool RowInUse(const TKoData& d, int row)
{
    // The row numbers follow the order of RowLabels and RowGroup; every row from 35 on falls to
    // the default case.
    switch (row) {
    case 0: return d.UseClasFreePeriods();
    case 1: return d.UseClasPresentEveryDay();
    case 2: return d.UseClasStartTime();
    case 3: return d.UseClasFinishTime();
    case 4: return d.UseClasLessonsPerDay();
    case 5: return d.UseClasRedBlockings();
    case 6: return d.UseClasBlueBlockings();
    case 7: return d.UseClasRedAttractor();
    case 8: return d.UseClasBlueAttractor();
    case 9: return d.UseClasLocationChange();
    case 10: return d.UseClasLocationChangeIllegal();
    case 11: return d.UseClasPresentEveryDay_MT();
    case 12: return d.UseSubjectOccupanceHighPriority();
    case 13: return d.UseSubjectOccupanceLowPriority();
    case 14: return d.UseSubjectGroup();
    case 15: return d.UseUserRule();
    case 16: return d.UseStandardRule();
    case 17: return d.UseTeacherFreePeriods();
    case 18: return d.UseTeacherFreePeriodDistribution();
    case 19: return d.UseTeacherGroupFreePeriod();
    case 20: return d.UseTeacherPresentEveryDay();
    case 21: return d.UseTeacherMaxTimeSpanOfHours();
    case 22: return d.UseTeacherLessonsPerDay();
    case 23: return d.UseTeacherRedBlockings();
    case 24: return d.UseTeacherBlueBlockings();
    case 25: return d.UseTeacherRedAttractor();
    case 26: return d.UseTeacherBlueAttractor();
    case 27: return d.UseTeacherOccupance();
    case 28: return d.UseTeacherLocationChange();
    case 29: return d.UseTeacherLocationChangeIllegal();
    case 30: return d.UseRoomRedBlockings();
    case 31: return d.UseRoomRedAttractor();
    case 32: return d.UseRoomOccupance();
    case 33: return d.UseRoomRedBlockings_B();
    case 34: return d.UseRoomRedAttractor_B();
    default: return d.UseRoomOccupance_B();
    }
}

QSpinBox* CriterionEdit(QWidget* parent, const char* name, int maximum)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    // The spin box accepts 0 up to maximum.
    edit->setRange(0, maximum);
    return edit;
}

int KeepValueOf(const QLineEdit* edit)
{
    bool ok = false;
    const int v = edit->text().toInt(&ok);
    // Empty or non-numeric text counts as 0.
    return ok ? v : 0;
}

int UnplacedEnabledBindings(const TKoData& d)
{
    return UnplacedBindings(d);
}

} // namespace

// The timer is created stopped; only StartSession starts it. While idle and visible, the window
// follows document changes: a replaced document, or changed resources or bindings, lays out the
// rows again, and placement, state or binding changes refresh the figures. While a run is going,
// these changes are ignored because Refresh then reads the copies' figures.
TSchedulingProgressForm::TSchedulingProgressForm(TOpenDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Window), fDocument(document)
{
    setObjectName(QStringLiteral("SchedulingProgressForm"));
    setWindowTitle(GetUIText(428));
    Build();
    FollowActivationOpacity(this);
    fTimer = new QTimer(this);
    fTimer->setInterval(200);
    connect(fTimer, &QTimer::timeout, this, &TSchedulingProgressForm::Refresh);
    connect(&fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges c) {
        if (Running() || !isVisible()) return;
        if (c & (TDocumentChange::Replaced | TDocumentChange::Resources | TDocumentChange::Bindings)) LayoutRows();
        if (c & (TDocumentChange::Placements | TDocumentChange::Replaced | TDocumentChange::PlanningState |
                 TDocumentChange::Bindings))
            Refresh();
    });
}

TSchedulingProgressForm::~TSchedulingProgressForm()
{
    // Asks a running session to stop before the reset below destroys it.
    if (fSession && fSession->Running()) {
        fSession->RequestStop();
        // The run's threads end with the run itself (its destructor waits for them).
    }
    fSession.reset();
}

void TSchedulingProgressForm::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // Indexed by group number 1 to 5, so index 0 stays unused.
    std::array<QGridLayout*, 6> grids{};
    // This order sets the order of the boxes: classes, then subjects and rules on the left;
    // teachers, then the two room kinds on the right.
    for (int group : {1, 4, 2, 3, 5}) {
        auto* box = new QGroupBox(GroupCaption(group), this);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(1);
        grid->setContentsMargins(6, 2, 6, 2);
        grids[static_cast<size_t>(group)] = grid;
        fGroups[static_cast<size_t>(group)] = box;
        (group == 1 || group == 4 ? left : right)->addWidget(box);
    }
    left->addStretch();
    right->addStretch();
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        TRow& r = fRows[static_cast<size_t>(row)];
        r.Group = RowGroup(row);
        QGridLayout* grid = grids[static_cast<size_t>(r.Group)];
        // Each row takes the next free line of its group's grid.
        const int line = grid->rowCount();
        r.Name = new QLabel(GetUIText(RowLabels[static_cast<size_t>(row)]));
        r.Name->setMinimumWidth(150); // the gauges of every group in one line
        r.Gauge = new QProgressBar;
        // A count above 50 fills the gauge; ShowFigures clamps to the same range.
        r.Gauge->setRange(0, 50);
        r.Gauge->setTextVisible(false);
        r.Gauge->setFixedSize(90, 10);
        r.Total = new QLabel(QStringLiteral("0"));
        r.Total->setObjectName(QStringLiteral("Total%1").arg(row));
        r.Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.Total->setMinimumWidth(34);
        r.Keep = new QLineEdit;
        r.Keep->setObjectName(QStringLiteral("Keep%1").arg(row));
        r.Keep->setMaxLength(3);
        // The validator's 0 to 999 matches the three-character limit.
        r.Keep->setValidator(new QIntValidator(0, 999, r.Keep));
        r.Keep->setFixedWidth(36);
        r.Level = new QSlider(Qt::Horizontal);
        r.Level->setObjectName(QStringLiteral("Level%1").arg(row));
        // One page step moves the slider by one priority level.
        r.Level->setRange(plKeep, plNone);
        r.Level->setPageStep(1);
        r.Level->setFixedWidth(64);
        r.Level->setToolTip(GetUIText(1042));
        // Lets eventFilter see the modifiers of the mouse and key events that move the slider.
        r.Level->installEventFilter(this);
        grid->addWidget(r.Name, line, 0);
        if (row == 12 || row == 13) {
            // The two subject-repetition rows share their label: a mark
            // beside it and a hint tell the high-priority row from the low.
            r.Mark = new QLabel(GetUIText(row == 12 ? 222 : 352));
            r.Mark->setObjectName(QStringLiteral("Mark%1").arg(row));
            r.Mark->setForegroundRole(QPalette::PlaceholderText);
            const QString hint = GetUIText(row == 12 ? 1258 : 1259);
            r.Mark->setToolTip(hint);
            r.Name->setToolTip(hint);
            // Shares the name's cell, aligned right, so the mark sits beside the shared label.
            grid->addWidget(r.Mark, line, 0, Qt::AlignRight);
        }
        grid->addWidget(r.Gauge, line, 1);
        grid->addWidget(r.Total, line, 2);
        grid->addWidget(r.Keep, line, 3);
        grid->addWidget(r.Level, line, 4);
        connect(r.Level, &QSlider::valueChanged, this, [this, row](int v) { LevelMoved(row, v); });
        // Every keystroke in a keep field applies the settings to the document at once.
        connect(r.Keep, &QLineEdit::textEdited, this, [this] { ApplyLevelsToDocument(); });
    }

    // Sums, figures and the plot.
    auto* figures = new QGridLayout;
    top->addLayout(figures);
    auto sumLabel = [this](const QString& name) {
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(name);
        l->setMinimumWidth(50);
        return l;
    };
    fKeepSum = sumLabel(QStringLiteral("KeepSum"));
    fHardSum = sumLabel(QStringLiteral("HardSum"));
    fSoftSum = sumLabel(QStringLiteral("SoftSum"));
    fNoneSum = sumLabel(QStringLiteral("NoneSum"));
    fRounds = sumLabel(QStringLiteral("Rounds"));
    fCooling = sumLabel(QStringLiteral("Cooling"));
    auto* hardName = new QLabel(GetUIText(1030), this);
    hardName->setStyleSheet(QStringLiteral("color: #c00000"));
    auto* softName = new QLabel(GetUIText(1031), this);
    softName->setStyleSheet(QStringLiteral("color: #0030c0"));
    figures->addWidget(new QLabel(GetUIText(1032), this), 0, 0);
    figures->addWidget(fKeepSum, 0, 1);
    figures->addWidget(hardName, 0, 2);
    figures->addWidget(fHardSum, 0, 3);
    figures->addWidget(softName, 0, 4);
    figures->addWidget(fSoftSum, 0, 5);
    figures->addWidget(new QLabel(GetUIText(1033), this), 0, 6);
    figures->addWidget(fNoneSum, 0, 7);
    figures->addWidget(new QLabel(GetUIText(1016), this), 1, 0);
    figures->addWidget(fRounds, 1, 1);
    figures->addWidget(new QLabel(GetUIText(1017), this), 1, 2);
    figures->addWidget(fCooling, 1, 3);
    fUnplaced = new QLabel(this);
    figures->addWidget(fUnplaced, 1, 4, 1, 3);
    fShowAll = new QCheckBox(GetUIText(1150), this);
    fShowAll->setObjectName(QStringLiteral("ShowAll"));
    fShowAll->setToolTip(GetUIText(1163));
    figures->addWidget(fShowAll, 1, 7);
    connect(fShowAll, &QCheckBox::toggled, this, [this] { LayoutRows(); });

    fPlot = new TSumPlot(this);
    fPlot->setToolTip(GetUIText(1040));
    top->addWidget(fPlot);

    // Strategies and threads.
    auto* options = new QHBoxLayout;
    top->addLayout(options);
    fAutopilot = new QCheckBox(GetUIText(1011), this);
    fAutopilot->setObjectName(QStringLiteral("Autopilot"));
    fTest = new QCheckBox(GetUIText(1012), this);
    fTest->setObjectName(QStringLiteral("TestPlacing"));
    fSeries = new QCheckBox(GetUIText(1013), this);
    fSeries->setObjectName(QStringLiteral("Series"));
    fSeriesPlans = new QSpinBox(this);
    fSeriesPlans->setObjectName(QStringLiteral("SeriesPlans"));
    // From 0 to 999 plans in a series; 5 at first.
    fSeriesPlans->setRange(0, 999);
    fSeriesPlans->setValue(5);
    fSeriesPlans->setToolTip(GetUIText(1039));
    fSeriesLabel = new QLabel(this);
    fSeriesLabel->setObjectName(QStringLiteral("SeriesLabel"));
    fPilotLabel = new QLabel(this);
    fPilotLabel->setObjectName(QStringLiteral("PilotRound"));
    fCpuLabel = new QLabel(this);
    fCpuLabel->setObjectName(QStringLiteral("CpuLabel"));
    fCpuLabel->setMinimumWidth(60);
    fCpuBar = new QProgressBar(this);
    fCpuBar->setObjectName(QStringLiteral("CpuBar"));
    fCpuBar->setRange(0, 100);
    fCpuBar->setTextVisible(false);
    fCpuBar->setFixedSize(60, 10);
    fCpu = new QSpinBox(this);
    fCpu->setObjectName(QStringLiteral("Cpu"));
    fCpu->setRange(1, 100);
    // One thread per core by default, at least 1; the range allows 1 to 100.
    fCpu->setValue(std::max(1, QThread::idealThreadCount()));
    // The teachers' free-period allowance: a hard entry while it is checked
    // and shown; the strategies hide and replace it.
    fFreePeriods = new QCheckBox(GetUIText(1188), this);
    fFreePeriods->setObjectName(QStringLiteral("FreePeriodOption"));
    fFreePeriods->setToolTip(GetUIText(1189));
    fFreePeriodFigure = new QLabel(this);
    fFreePeriodFigure->setObjectName(QStringLiteral("FreePeriodFigure"));
    fFreePeriodFigure->setToolTip(GetUIText(1189));
    options->addWidget(fAutopilot);
    options->addWidget(fTest);
    options->addWidget(fPilotLabel);
    options->addWidget(fSeries);
    options->addWidget(fFreePeriods);
    options->addWidget(fFreePeriodFigure);
    fConstruct = new QCheckBox(GetUIText(1164), this);
    fConstruct->setObjectName(QStringLiteral("Construct"));
    fConstruct->setToolTip(GetUIText(1165));
    fConstruct->setChecked(true);
    options->addWidget(fConstruct);
    options->addStretch();
    options->addWidget(fCpuLabel);
    options->addWidget(fCpuBar);
    options->addWidget(fCpu);
    top->addWidget(BuildSeriesPanel());
    // While idle, the CPU figure shows 0 threads against the new maximum.
    connect(fCpu, &QSpinBox::valueChanged, this, [this] {
        if (!Running()) ShowCpu(0);
    });
    // Free periods exclude test planning; either way the settings are applied to the document
    // again.
    connect(fFreePeriods, &QCheckBox::toggled, this, [this](bool on) {
        if (on) fTest->setChecked(false);
        ApplyLevelsToDocument();
    });
    // The autopilot turns off test planning and the free-period allowance and hides the
    // allowance's controls. The information window is offered only while idle.
    connect(fAutopilot, &QCheckBox::toggled, this, [this](bool on) {
        if (on) fTest->setChecked(false);
        if (on) fFreePeriods->setChecked(false);
        fFreePeriods->setVisible(!on);
        fFreePeriodFigure->setVisible(!on);
        fPilotLabel->setText(on ? GetUIText(1041, QStringLiteral("0"), QStringLiteral("4")) : QString());
        if (on && !Running()) TFormInformAboutAutopilot::Inform(this);
    });
    // Test planning turns off the autopilot and the free-period allowance.
    connect(fTest, &QCheckBox::toggled, this, [this](bool on) {
        if (on) fAutopilot->setChecked(false);
        if (on) fFreePeriods->setChecked(false);
        fPilotLabel->setText(on ? GetUIText(1041, QStringLiteral("0"), QStringLiteral("6")) : QString());
    });
    // Test planning and series planning exclude each other: a click on test
    // planning closes the series panel.
    connect(fTest, &QCheckBox::clicked, this, [this] {
        if (fSeries->isChecked()) fSeries->setChecked(false);
    });
    // Series planning turns off test planning and opens or closes its panel.
    connect(fSeries, &QCheckBox::toggled, this, [this](bool on) {
        if (on) fTest->setChecked(false);
        ShowSeriesPanel(on);
    });

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    fInfo = new QLabel(this);
    fInfo->setObjectName(QStringLiteral("Info"));
    fStart = new QPushButton(GetUIText(564), this);
    fStart->setObjectName(QStringLiteral("StartStop"));
    fClose = new QPushButton(GetUIText(93), this);
    fClose->setObjectName(QStringLiteral("Close"));
    fMinimise = new QPushButton(GetUIText(183), this);
    fMinimise->setObjectName(QStringLiteral("Minimise"));
    buttons->addWidget(fInfo, 1);
    buttons->addWidget(fMinimise);
    buttons->addWidget(fStart);
    buttons->addWidget(fClose);
    connect(fMinimise, &QPushButton::clicked, this, &TSchedulingProgressForm::MinimiseClicked);
    connect(fStart, &QPushButton::clicked, this, &TSchedulingProgressForm::StartStop);
    // close goes through closeEvent, which can refuse.
    connect(fClose, &QPushButton::clicked, this, &QWidget::close);
}

// Makes two pages in a stack, the stop criteria and the Top 5, switched by fTop5Toggle. It must
// run after Build has created fSeriesPlans and fSeriesLabel, which it moves into its pages.
QWidget* TSchedulingProgressForm::BuildSeriesPanel()
{
    fSeriesPanel = new QGroupBox(GetUIText(1013), this);
    fSeriesPanel->setObjectName(QStringLiteral("SeriesPanel"));
    auto* panel = new QVBoxLayout(fSeriesPanel);
    panel->setContentsMargins(6, 2, 6, 2);
    auto* head = new QHBoxLayout;
    panel->addLayout(head);
    fTop5Toggle = new QPushButton(GetUIText(1159), fSeriesPanel);
    fTop5Toggle->setObjectName(QStringLiteral("Top5Toggle"));
    fTimeBar = new QProgressBar(fSeriesPanel);
    fTimeBar->setObjectName(QStringLiteral("TimeBar"));
    fTimeBar->setRange(0, 100);
    fTimeBar->setTextVisible(false);
    fTimeBar->setFixedHeight(10);
    head->addWidget(new QLabel(GetUIText(1158), fSeriesPanel));
    head->addWidget(fTimeBar, 1);
    head->addWidget(fTop5Toggle);

    fSeriesPages = new QStackedWidget(fSeriesPanel);
    panel->addWidget(fSeriesPages);
    // Page 0: the stop criteria of each plan and the number of plans.
    auto* settings = new QWidget(fSeriesPages);
    auto* criteria = new QGridLayout(settings);
    criteria->setContentsMargins(0, 0, 0, 0);
    fHardCheck = new QCheckBox(GetUIText(1153), settings);
    fHardCheck->setObjectName(QStringLiteral("HardCriterion"));
    // Each criterion is a check box and a spin box from 0 up to the given maximum.
    fHardEdit = CriterionEdit(settings, "HardCriterionValue", 999999);
    fRoundsCheck = new QCheckBox(GetUIText(1154), settings);
    fRoundsCheck->setObjectName(QStringLiteral("RoundsCriterion"));
    fRoundsEdit = CriterionEdit(settings, "RoundsCriterionValue", 9999999);
    fOptiCheck = new QCheckBox(GetUIText(1155), settings);
    fOptiCheck->setObjectName(QStringLiteral("OptiCriterion"));
    fOptiEdit = CriterionEdit(settings, "OptiCriterionValue", 100);
    fMinutesCheck = new QCheckBox(GetUIText(1156), settings);
    fMinutesCheck->setObjectName(QStringLiteral("MinutesCriterion"));
    fMinutesEdit = CriterionEdit(settings, "MinutesCriterionValue", 99999);
    criteria->addWidget(new QLabel(GetUIText(1157), settings), 0, 0, 1, 4);
    criteria->addWidget(fHardCheck, 1, 0);
    criteria->addWidget(fHardEdit, 1, 1);
    criteria->addWidget(fRoundsCheck, 1, 2);
    criteria->addWidget(fRoundsEdit, 1, 3);
    criteria->addWidget(fOptiCheck, 2, 0);
    criteria->addWidget(fOptiEdit, 2, 1);
    criteria->addWidget(fMinutesCheck, 2, 2);
    criteria->addWidget(fMinutesEdit, 2, 3);
    criteria->addWidget(new QLabel(GetUIText(1039), settings), 3, 0);
    // Moves the spin box that Build created into the settings page.
    fSeriesPlans->setParent(settings);
    criteria->addWidget(fSeriesPlans, 3, 1);
    fSeriesPages->addWidget(settings);
    // Page 1: the five best plans kept as files.
    auto* best = new QWidget(fSeriesPages);
    auto* bestLayout = new QVBoxLayout(best);
    bestLayout->setContentsMargins(0, 0, 0, 0);
    fSeriesLabel->setParent(best);
    fTop5 = new QListWidget(best);
    fTop5->setObjectName(QStringLiteral("Top5"));
    fTop5->setToolTip(GetUIText(1162));
    // High enough for five rows, plus a margin.
    fTop5->setFixedHeight(5 * fTop5->fontMetrics().height() + 12);
    bestLayout->addWidget(fSeriesLabel);
    bestLayout->addWidget(fTop5);
    fSeriesPages->addWidget(best);
    // Fills five rows from fTop5Results before any series has run.
    ShowTop5();
    connect(fTop5Toggle, &QPushButton::clicked, this, [this] {
        // The button's text names the page a click leads to.
        const bool toTop5 = fSeriesPages->currentIndex() == 0;
        fSeriesPages->setCurrentIndex(toTop5 ? 1 : 0);
        fTop5Toggle->setText(GetUIText(toTop5 ? 1157 : 1159));
    });
    connect(fTop5, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Top5Clicked(fTop5->row(item)); });
    // Hidden until series planning is checked.
    fSeriesPanel->hide();
    return fSeriesPanel;
}

void TSchedulingProgressForm::ShowSeriesPanel(bool open)
{
    // Returns early when nothing changes, and resizes only a visible window.
    if (fSeriesPanel->isVisible() == open) return;
    fSeriesPanel->setVisible(open);
    if (isVisible()) adjustSize();
}

// Always lists TSeriesResults::Places rows; an invalid result shows a placeholder text with its
// place number.
void TSchedulingProgressForm::ShowTop5()
{
    fSeriesLabel->setText(GetUIText(632, QString::number(fSeriesCount)));
    fTop5->clear();
    for (int place = 0; place < TSeriesResults::Places; ++place) {
        const TSeriesResult& r = fTop5Results[static_cast<size_t>(place)];
        const QString n = QString::number(place + 1);
        fTop5->addItem(r.Valid ? GetUIText(1160, n, QString::number(r.Hard), QString::number(r.Soft))
                               : GetUIText(1161, n));
    }
}

void TSchedulingProgressForm::Top5Clicked(int place)
{
    // Ignored while a run goes on, and for a place outside the range.
    if (Running() || place < 0 || place >= TSeriesResults::Places) return;
    const TSeriesResult& r = fTop5Results[static_cast<size_t>(place)];
    if (!r.Valid || !ShowFaultStatusOfFile) return;
    // Saves the window's settings into the options before the file's faults are shown, then
    // refreshes the figures.
    StoreOptions();
    ShowFaultStatusOfFile(r.FileName);
    Refresh();
}

bool TSchedulingProgressForm::RowShown(int row) const
{
    // Tests isHidden rather than isVisible, so a row counts as shown even while the whole window
    // is hidden.
    return !fRows[static_cast<size_t>(row)].Name->isHidden();
}

void TSchedulingProgressForm::LayoutRows()
{
    const TKoData* d = fDocument.Data();
    // With no document every row is shown, which also keeps d from being read below.
    const bool all = fShowAll->isChecked() || !d;
    std::array<bool, 6> groupShown{};
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        TRow& r = fRows[static_cast<size_t>(row)];
        // A row that counts faults is shown even where its rule looks unused.
        const bool shown = all || RowInUse(*d, row) || d->Total[SchedulingCounter(row)] != 0;
        // Mark exists only on rows 12 and 13; the null ones are skipped.
        for (QWidget* w : {static_cast<QWidget*>(r.Name), static_cast<QWidget*>(r.Gauge),
                           static_cast<QWidget*>(r.Total), static_cast<QWidget*>(r.Keep),
                           static_cast<QWidget*>(r.Level), static_cast<QWidget*>(r.Mark)})
            if (w) w->setVisible(shown);
        // A group box is shown when at least one of its rows is.
        groupShown[static_cast<size_t>(r.Group)] = groupShown[static_cast<size_t>(r.Group)] || shown;
    }
    for (int group = 1; group < 6; ++group)
        fGroups[static_cast<size_t>(group)]->setVisible(groupShown[static_cast<size_t>(group)]);
    // The window's height follows the rows shown.
    if (isVisible()) adjustSize();
}

// Shows "threads/maximum" and fills the bar by the share: 3 threads of 8 gives "3/8" and, by
// integer division, 37.
void TSchedulingProgressForm::ShowCpu(int threads)
{
    const int maximum = std::max(1, fCpu->value());
    fCpuLabel->setText(GetUIText(1010) + QLatin1Char(' ') + QString::number(threads) + QLatin1Char('/') +
                       QString::number(maximum));
    fCpuBar->setValue(std::clamp(threads * 100 / maximum, 0, 100));
}

// closed is called once, when the window next closes. fLogicClean is reset, so the first start
// after opening runs the logic report again. LoadOptions goes before LayoutRows and Refresh
// because it applies the levels to the document those two read.
void TSchedulingProgressForm::ShowPlanner(std::function<void()> closed)
{
    fClosed = std::move(closed);
    fLogicClean = false;
    if (TKoData* d = fDocument.Data()) PrepareTeacherAllowance(*d);
    LoadOptions();
    fInfo->clear();
    fPlot->Clear();
    ShowCpu(0);
    LayoutRows();
    Refresh();
    show();
    adjustSize();
    raise();
    activateWindow();
}

void TSchedulingProgressForm::LoadOptions()
{
    TGrelo* g = fDocument.Grelo();
    if (!g) return;
    const TSchedulingOptions& o = g->Extras.Options;
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        TRow& r = fRows[static_cast<size_t>(row)];
        // Blocks the slider's signal: each setValue would otherwise call ApplyLevelsToDocument,
        // whose StoreOptions would write the rows not loaded yet back over their stored values.
        const QSignalBlocker block(r.Level);
        // A stored level outside the slider's range is clamped into it.
        r.Level->setValue(std::clamp(o.PrioritySetting[static_cast<size_t>(row)], int(plKeep), int(plNone)));
        // setText does not emit textEdited, so no apply happens here.
        r.Keep->setText(QString::number(o.PrioritySettingKeepValues[static_cast<size_t>(row)]));
    }
    fHardCheck->setChecked(o.HardCheckBoxChecked);
    fHardEdit->setValue(o.HardEditValue);
    fRoundsCheck->setChecked(o.RoundsCheckBoxChecked);
    fRoundsEdit->setValue(o.RoundsEditValue);
    fOptiCheck->setChecked(o.OptiCheckBoxChecked);
    fOptiEdit->setValue(o.OptiEditValue);
    fMinutesCheck->setChecked(o.MinutesCheckBoxChecked);
    fMinutesEdit->setValue(o.MinutesEditValue);
    {
        const QSignalBlocker block(fFreePeriods);
        // The allowance is never checked while the autopilot is.
        fFreePeriods->setChecked(o.DeOptimizeTeacherFreePeriodsChecked && !fAutopilot->isChecked());
    }
    // One apply after everything is loaded.
    ApplyLevelsToDocument();
}

void TSchedulingProgressForm::StoreOptions()
{
    TGrelo* g = fDocument.Grelo();
    // Without a document nothing is stored.
    if (!g) return;
    TSchedulingOptions& o = g->Extras.Options;
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        const TRow& r = fRows[static_cast<size_t>(row)];
        o.PrioritySetting[static_cast<size_t>(row)] = r.Level->value();
        o.PrioritySettingKeepValues[static_cast<size_t>(row)] = KeepValueOf(r.Keep);
    }
    o.HardCheckBoxChecked = fHardCheck->isChecked();
    o.HardEditValue = fHardEdit->value();
    o.RoundsCheckBoxChecked = fRoundsCheck->isChecked();
    o.RoundsEditValue = fRoundsEdit->value();
    o.OptiCheckBoxChecked = fOptiCheck->isChecked();
    o.OptiEditValue = fOptiEdit->value();
    o.MinutesCheckBoxChecked = fMinutesCheck->isChecked();
    o.MinutesEditValue = fMinutesEdit->value();
    // Only while it is shown does the allowance count.
    o.DeOptimizeTeacherFreePeriodsChecked = fFreePeriods->isChecked() && !fFreePeriods->isHidden();
}

void TSchedulingProgressForm::LevelMoved(int row, int value)
{
    // With Shift every row of the same group follows.
    if (fShiftHeld) {
        const int group = fRows[static_cast<size_t>(row)].Group;
        for (TRow& r : fRows) {
            if (r.Group != group || r.Level->value() == value) continue;
            const QSignalBlocker block(r.Level);
            r.Level->setValue(value);
        }
    }
    ApplyLevelsToDocument();
}

void TSchedulingProgressForm::ApplyLevelsToDocument()
{
    // Ignored while a run goes on. Otherwise the options are stored first, so the document gets
    // the widgets' current values.
    if (Running()) return;
    StoreOptions();
    TGrelo* g = fDocument.Grelo();
    if (!g) return;
    // A copy, taken before Change runs the edit.
    const TSchedulingOptions options = g->Extras.Options;
    fDocument.Change(TDocumentChange::PlanningState, [&options](TKoData& d) { ApplySchedulingLevels(d, options); });
    Refresh();
}

void TSchedulingProgressForm::ColourRow(int row, int level, bool hardNow)
{
    TRow& r = fRows[static_cast<size_t>(row)];
    // Soft is blue; hard, or a keep row past its keep value, is red; everything else is grey.
    const char* colour = level == plSoft ? "#2050d0" : (level == plHard || hardNow) ? "#d02020" : "#909090";
    r.Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(QLatin1String(colour)));
    // The keep value stays readable while a run greys the field out.
    r.Keep->setStyleSheet(level == plKeep ? QStringLiteral("QLineEdit { background: white; } QLineEdit:disabled { color: #303030; }")
                          : (fAutopilot->isChecked() && r.Keep->text() == QLatin1String("0"))
                              ? QStringLiteral("QLineEdit { background: yellow; } QLineEdit:disabled { color: #303030; }")
                              : QStringLiteral("QLineEdit { background: palette(button); }"));
}

// hardNow is true when a keep row counts more than its keep value: keep 3 and a count of 5 turns
// the row red. Rounds are shown in thousands, so 12345 iterations shows 12. Cooling 0.25 shows 75.
void TSchedulingProgressForm::ShowFigures(const TBugCounters& total, int keep, int hard, int soft, int none,
                                          int64_t iterations, float cooling)
{
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        TRow& r = fRows[static_cast<size_t>(row)];
        const int value = total[SchedulingCounter(row)];
        r.Gauge->setValue(std::clamp(value, 0, 50));
        r.Total->setText(QString::number(value));
        const int level = r.Level->value();
        ColourRow(row, level, level == plKeep && KeepValueOf(r.Keep) < value);
    }
    fKeepSum->setText(QString::number(keep));
    fHardSum->setText(QString::number(hard));
    fFreePeriodFigure->setText(
        GetUIText(1190, QString::number(total.TeacherAllFreePeriod), QString::number(total.AllowedTeacherAllFreePeriod)));
    fSoftSum->setText(QString::number(soft));
    fNoneSum->setText(QString::number(none));
    fRounds->setText(QString::number(iterations / 1000));
    fCooling->setText(QString::number(100 - static_cast<int>(cooling * 100.0f)));
}

void TSchedulingProgressForm::Refresh()
{
    if (Running()) {
        // The copies publish their figures; the window shows the best of them.
        TDisplayFigures best;
        bool any = false;
        // Reads at most MaxDisplayCopies copies, and no more than the thread setting.
        for (int tag = 0; tag < std::min(fCpu->value(), MaxDisplayCopies); ++tag) {
            TDisplayFigures f;
            if (!ReadDisplayFigures(tag, f)) continue;
            // The best copy has the fewest hard faults and, on a tie, the fewest soft ones: (4
            // hard, 10 soft) beats (5, 1), and (4, 8) beats (4, 10).
            if (!any || f.Hard < best.Hard || (f.Hard == best.Hard && f.Soft < best.Soft)) best = f;
            any = true;
        }
        if (any) {
            ShowFigures(best.Total, best.Keep, best.Hard, best.Soft, best.None, best.TotalIterations,
                        best.BugFixParameter);
            fPlot->Add(best.Hard, best.Soft);
        }
        // Shows the threads at work, capped at the chosen maximum.
        ShowCpu(std::min(PlanningShared().PlanningThreadCount.load(), std::max(1, fCpu->value())));
        // The time bar: how much of a series plan's minutes have passed.
        int time = 0;
        if (fSession && fSeries->isChecked() && fRunOptions && fRunOptions->MinutesCheckBoxChecked)
            time = static_cast<int>(fSession->PlanSeconds() * 100.0 / (std::max(1, fRunOptions->MinutesEditValue) * 60.0));
        fTimeBar->setValue(std::clamp(time, 0, 100));
        return;
    }
    TKoData* d = fDocument.Data();
    if (!d) return;
    // The class sums are recomputed before the totals are read.
    d->RecomputeClassSums();
    ShowFigures(d->Total, d->SumTotalKeep(), d->TotalHard, d->TotalSoft, d->TotalNone, d->TotalIterations,
                d->BugFixParameter);
    int disabled = 0;
    for (int i = 0; i < d->ToupleList.Count(); ++i) {
        const TTouple* t = d->ToupleList[i];
        // Only starting bindings are counted, so each binding counts once.
        if (t->IsStart() && !t->Enabled()) ++disabled;
    }
    fUnplaced->setText(GetUIText(1014, QString::number(UnplacedEnabledBindings(*d))) + QStringLiteral("   ") +
                       GetUIText(1015, QString::number(disabled)));
}

void TSchedulingProgressForm::SetControlsEnabled(bool enabled)
{
    for (TRow& r : fRows) {
        r.Keep->setEnabled(enabled);
        r.Level->setEnabled(enabled);
    }
    fCpu->setEnabled(enabled);
    fAutopilot->setEnabled(enabled);
    fFreePeriods->setEnabled(enabled);
    fTest->setEnabled(enabled);
    fSeries->setEnabled(enabled);
    fSeriesPlans->setEnabled(enabled);
    for (QWidget* w : {static_cast<QWidget*>(fHardCheck), static_cast<QWidget*>(fHardEdit),
                       static_cast<QWidget*>(fRoundsCheck), static_cast<QWidget*>(fRoundsEdit),
                       static_cast<QWidget*>(fOptiCheck), static_cast<QWidget*>(fOptiEdit),
                       static_cast<QWidget*>(fMinutesCheck), static_cast<QWidget*>(fMinutesEdit),
                       static_cast<QWidget*>(fShowAll), static_cast<QWidget*>(fTop5)})
        w->setEnabled(enabled);
    // The Start button is left out, because during a run it is the stop button.
    fClose->setEnabled(enabled);
}

void TSchedulingProgressForm::StartStop()
{
    if (fStarting) return; // a click while the start is being handled
    if (Running()) {
        // Stop is requested once; more clicks while the session stops do nothing.
        if (fSession && fSession->Running() && !fSession->StopRequested()) fSession->RequestStop();
        return;
    }
    StartPlanning(true);
}

void TSchedulingProgressForm::StartPlanning(bool ask)
{
    if (fStarting || Running()) return;
    // fStarting stays set through the dialogs and the constructive placement's processEvents, so a
    // second click and closeEvent are refused meanwhile.
    fStarting = true;
    StartSession(ask);
    fStarting = false;
}

void TSchedulingProgressForm::StartSession(bool ask)
{
    TKoData* d = fDocument.Data();
    TGrelo* g = fDocument.Grelo();
    if (!d || !g) return;
    // The logic report first, unless it found nothing since the window opened.
    if (LogicReport && ask && !fLogicClean) {
        bool goTo = false;
        // The report returns true when it found something; nothing found marks the logic clean, so
        // later starts skip the report until the window opens again.
        fLogicClean = !LogicReport(goTo);
        if (goTo) {
            // The user chose a binding to look at, so the window closes and planning does not
            // start.
            close();
            return;
        }
    }
    const int unplaced = UnplacedEnabledBindings(*d);
    // The unplaced bindings go in by the constructive placement when the
    // user keeps that choice, which also moves placed bindings out of the
    // way; otherwise each takes its first free position.
    const auto placeUnplaced = [this] {
        if (!fConstruct->isChecked()) return fDocument.FillTables();
        // The window keeps painting and shows how far the placement's time
        // limit is used; the user's input waits until it is done.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetControlsEnabled(false);
        fStart->setEnabled(false);
        fInfo->setText(GetUIText(251));
        // The callback gets the share of the time limit used, as 0 to 1. processEvents without
        // user input keeps painting while clicks and keys wait.
        const bool done = fDocument.Construct([this](double share) {
            fInfo->setText(GetUIText(251) + QStringLiteral(" %1 %").arg(qRound(share * 100)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        fInfo->clear();
        fStart->setEnabled(true);
        SetControlsEnabled(true);
        QApplication::restoreOverrideCursor();
        return done;
    };
    // Without asking, the unplaced bindings are placed without a word. With asking, Cancel stops
    // the start and No goes on with them unplaced.
    if (unplaced > 0 && !ask) placeUnplaced();
    if (unplaced > 0 && ask) {
        const TAnswer a = UIMessageBox(GetUIText(645, QString::number(unplaced)), GetUIText(663),
                                       TButtons::YesNoCancel, TMessageKind::Question);
        if (a == TAnswer::Cancel) return;
        if (a == TAnswer::Yes) placeUnplaced();
    }
    // Both free-period rows of the teachers at work can pull against each
    // other; the question names the two rows as the window shows them (a
    // row the window does not show counts nothing).
    if (ask && RowShown(18) && RowShown(19) && fRows[18].Level->value() != plNone &&
        fRows[19].Level->value() != plNone) {
        // Rows 18 and 19 are the teachers' free-period rows; anything but Yes stops the start.
        const QString teachers = fGroups[2]->title();
        const TAnswer a = UIMessageBox(GetUIText(102, teachers + QStringLiteral(": ") + fRows[18].Name->text(),
                                                 teachers + QStringLiteral(": ") + fRows[19].Name->text()),
                                       GetUIText(663),
                                       TButtons::YesNoCancel, TMessageKind::Question);
        if (a != TAnswer::Yes) return;
    }
    // Continue or a new plan.
    bool newPlan = true;
    if (ask) {
        const TContinueChoice choice =
            TFormContinueScheduling::Ask(CanContinuePlan(*d, fAutopilot->isChecked()), this);
        // Cancel stops the start; only NewPlan starts afresh, and without asking a new plan is
        // made.
        if (choice == TContinueChoice::Cancel) return;
        newPlan = choice == TContinueChoice::NewPlan;
    }
    StoreOptions();
    // The run gets a snapshot of the options. It is held as a member because the settings keep
    // only its address, so it has to last as long as the run.
    fRunOptions = std::make_unique<TSchedulingOptions>(g->Extras.Options);
    TPlannerSessionSettings s;
    s.Run.Options = fRunOptions.get();
    s.Run.Fill = TFillStrategy::Leave;
    s.Run.Threads = fCpu->value();
    s.Run.Plan = newPlan ? TPlanChoice::New : TPlanChoice::Continue;
    s.Pilot = fAutopilot->isChecked() ? TPilot::Autopilot : fTest->isChecked() ? TPilot::TestPlacing : TPilot::None;
    s.Series = fSeries->isChecked();
    s.SeriesPlans = fSeriesPlans->value();
    s.TimetableFile = g->FileName();
    // The autopilot holds the double bookings and red blockings it has
    // removed, and moves a round on when it has stopped improving.
    s.HoldClashes = true;
    s.StallSeconds = RoundStallSeconds;
    // Nobody gets back more double bookings and red blockings than they gave
    // the planner, unless they made one of those counters soft or none.
    bool clashesAllowed = false;
    // Any clash counter set to soft or none allows clashes.
    for (int row = 0; row < SchedulingCounterRows; ++row)
        if (IsClashCounter(SchedulingCounter(row)) && fRunOptions->PrioritySetting[static_cast<size_t>(row)] >= plSoft)
            clashesAllowed = true;
    // Never in a series; always with the autopilot; otherwise only when no clash counter is soft
    // or none.
    s.KeepPhysicalConflictsDown = !s.Series && (s.Pilot == TPilot::Autopilot || !clashesAllowed);
    fSession = std::make_unique<TPlannerSession>(*d, s);
    TPlannerSession& session = *fSession;
    session.MakeRun = [this](TPlanningRunSettings settings, std::function<void(const TRoundReport&)> onRound) {
        return fDocument.NewPlanningRun(std::move(settings), std::move(onRound));
    };
    session.StartRun = [this](TPlanningRun& run, const TPlanningBudget& budget) {
        ClearDisplayFigures();
        return fDocument.StartPlanning(run, budget);
    };
    // A zero-time single shot queues the call on this window's event loop, so session callbacks
    // reach the widgets through it.
    session.Post = [this](std::function<void()> call) { QTimer::singleShot(0, this, std::move(call)); };
    session.ChangeDocument = [this](const std::function<void(TKoData&)>& edit) {
        fDocument.Change(TDocumentChange::Placements | TDocumentChange::PlanningState, edit);
    };
    session.SavePlanAs = [this](const QString& file) {
        TGrelo* grelo = fDocument.Grelo();
        if (!grelo || !fDocument.Data()) return false;
        // Written as a save writes the document: with the day and hour names
        // and the file header as they stand now, not as they were read.
        const QByteArray bytes = grelo->FileBytes();
        if (bytes.isEmpty()) return false;
        QSaveFile out(file);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write returns false and leaves any existing file as it was.
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    };
    session.OnRound = [this](const TSessionRound& r) {
        fPlot->Add(r.Round.Hard, r.Round.Soft);
        fHardSum->setText(QString::number(r.Round.Hard));
        fSoftSum->setText(QString::number(r.Round.Soft));
        fInfo->clear();
    };
    session.OnPilotRound = [this](int round) {
        fPilotRoundsSeen.push_back(round);
        // Shows the round reached and the session's last round.
        fPilotLabel->setText(GetUIText(1041, QString::number(round), QString::number(fSession->LastRound())));
    };
    session.OnPlanStored = [this](int, int) {
        fSeriesCount = fSession->Series().Count();
        for (int place = 0; place < TSeriesResults::Places; ++place)
            fTop5Results[static_cast<size_t>(place)] = fSession->Series().Result(place);
        ShowTop5();
    };
    // Deferred, so SessionStopped runs from the event loop after the session's own stop handling
    // has returned.
    session.OnStopped = [this] { QTimer::singleShot(0, this, &TSchedulingProgressForm::SessionStopped); };
    fPilotRoundsSeen.clear();
    fPlot->Clear();
    SetControlsEnabled(false);
    fStart->setText(GetUIText(571));
    fInfo->setText(GetUIText(251));
    if (s.Series) {
        // The series begins with an empty Top 5, shown while it runs.
        fSeriesCount = 0;
        // An empty Top 5 is shown, and the panel switches to that page for the run.
        fTop5Results = {};
        ShowTop5();
        fSeriesPages->setCurrentIndex(1);
        fTop5Toggle->setText(GetUIText(1157));
    }
    // If the session fails to start, the window goes back to idle: no session, no strategy
    // checked, controls enabled.
    if (!session.Start()) {
        fSession.reset();
        fAutopilot->setChecked(false);
        fTest->setChecked(false);
        SetControlsEnabled(true);
        fStart->setText(GetUIText(564));
        fInfo->clear();
        return;
    }
    fActive = true;
    // While running, this button minimises the program's windows instead of showing the faults.
    fMinimise->setText(GetUIText(62));
    fTimer->start();
}

void TSchedulingProgressForm::MinimiseClicked()
{
    // Each visible window, this one included, is minimised. A QPointer is kept for each, so a
    // window deleted in the meantime is skipped when they are restored.
    if (Running()) {
        // While planning: the program's windows out of the way; planning goes on.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !w->isMinimized()) {
                fMinimised << QPointer<QWidget>(w);
                w->showMinimized();
            }
        return;
    }
    // Idle: the normal view shows the faults of every kind; the planner comes
    // back when it closes.
    if (!close()) return;
    OpenMe(srPlanner);
    ShowRequestKind = srSingleFaults;
    ShowRequestRessource = nullptr;
    ShowRequestTouple = nullptr;
    PostShowRequest();
}

void TSchedulingProgressForm::SessionStopped()
{
    // Ignored while the session still runs.
    if (fSession && fSession->Running()) return;
    fActive = false;
    fTimer->stop();
    fStart->setText(GetUIText(564));
    fMinimise->setText(GetUIText(183));
    fInfo->setText(GetUIText(615));
    QApplication::beep();
    fTimeBar->setValue(0);
    fAutopilot->setChecked(false);
    fTest->setChecked(false);
    SetControlsEnabled(true);
    ShowCpu(0);
    // The windows put away while planning come back, the planner in front.
    const QList<QPointer<QWidget>> minimised = std::exchange(fMinimised, {});
    for (const QPointer<QWidget>& w : minimised)
        if (w && w->isMinimized()) w->showNormal();
    // The planner is brought to the front only if windows were restored.
    if (!minimised.isEmpty()) {
        raise();
        activateWindow();
    }
    Refresh();
    emit stopped();
}

void TSchedulingProgressForm::closeEvent(QCloseEvent* event)
{
    // While planning, and while a start is being handled (the constructive
    // placement keeps the window painting as it builds on the document), the
    // window stays: closing it would give the main window back, whose
    // commands could replace the document under the placement.
    if (Running() || fStarting) {
        event->ignore();
        return;
    }
    // Keeps the settings. Destroying the session here is allowed because nothing is running.
    StoreOptions();
    fSession.reset();
    event->accept();
    if (fClosed) {
        // Moved out and cleared before the call, so it runs only once, even if the callback opens
        // the window again with a new one.
        auto closed = std::move(fClosed);
        fClosed = nullptr;
        closed();
    }
}

bool TSchedulingProgressForm::eventFilter(QObject* watched, QEvent* event)
{
    // Whether Shift is held while a track bar is moved.
    switch (event->type()) {
    case QEvent::KeyPress:
    // Only the sliders are filtered; fShiftHeld is read by LevelMoved. Events are never consumed.
    case QEvent::KeyRelease: fShiftHeld = static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        fShiftHeld = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSchedulingProgressForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, which keeps the window open during a run.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
