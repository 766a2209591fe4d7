// The planner window ("Automatisk lægning"): per fault counter a row with a
// gauge, the total, a keep value and a four-position level (keep, hard, soft,
// none); start and stop; the thread count ("Cpu"); the autopilot, test
// planning and series planning. The planning runs as a TPlannerSession on the
// open document, its rounds through the document's planning runs, so the
// window never blocks: a timer reads the figures the planner copies publish
// (model/display_figures.h) and the gauges, the sums and the plot follow.
#pragma once

#include "planning/planner_session.h"
#include "persistence/scheduling_levels.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimer;
class TOpenDocument;
class TSumPlot;

class TSchedulingProgressForm : public QWidget {
    Q_OBJECT
public:
    // A strategy round that has not improved for this long is done.
    static constexpr double RoundStallSeconds = 120;
    explicit TSchedulingProgressForm(TOpenDocument& document, QWidget* parent = nullptr);
    ~TSchedulingProgressForm() override;

    // The logic report before a start (teachers, classes and rooms, quiet);
    // goTo is set when the user chose a finding to go to; true when it found
    // something. It runs again only after it found something or the window
    // was opened again. Empty: no report.
    std::function<bool(bool& goTo)> LogicReport;
    // Opens the fault status of a timetable file and waits (a kept plan of
    // the series' Top 5).
    std::function<void(const QString& file)> ShowFaultStatusOfFile;

    // Shows the window on the open document; closed runs when it closes.
    void ShowPlanner(std::function<void()> closed = {});
    // From the start until the window has taken the stop in (its controls back).
    bool Running() const { return fActive; }
    // Starts as the start button does; without questions (the screenshot) the
    // unplaced bindings are placed and a new plan begins.
    void StartPlanning(bool ask = true);

    // --- what a user sees (for tests and the screenshot) ---
    QPushButton* StartButton() const { return fStart; }
    // "Minimer" while planning (the program's windows minimised, planning
    // goes on); "Vis grelo" otherwise (the window closes, the normal view
    // shows every fault and the planner comes back after it).
    QPushButton* MinimiseButton() const { return fMinimise; }
    QSlider* LevelSlider(int row) const { return fRows[static_cast<size_t>(row)].Level; }
    QLineEdit* KeepEdit(int row) const { return fRows[static_cast<size_t>(row)].Keep; }
    QLabel* TotalLabel(int row) const { return fRows[static_cast<size_t>(row)].Total; }
    QLabel* NameLabel(int row) const { return fRows[static_cast<size_t>(row)].Name; }
    QLabel* MarkLabel(int row) const { return fRows[static_cast<size_t>(row)].Mark; }
    QSpinBox* CpuSpin() const { return fCpu; }
    QCheckBox* AutopilotBox() const { return fAutopilot; }
    QCheckBox* TestBox() const { return fTest; }
    QCheckBox* SeriesBox() const { return fSeries; }
    // The teachers' free-period allowance (hard while checked and shown) and
    // its figure "(actual/allowed)".
    QCheckBox* FreePeriodBox() const { return fFreePeriods; }
    QLabel* FreePeriodLabel() const { return fFreePeriodFigure; }
    QSpinBox* SeriesPlansSpin() const { return fSeriesPlans; }
    QLabel* HardLabel() const { return fHardSum; }
    QLabel* SoftLabel() const { return fSoftSum; }
    QLabel* RoundLabel() const { return fPilotLabel; }
    QLabel* SeriesLabel() const { return fSeriesLabel; }
    // Whether a counter row is shown (rules in use, or "Vis alle").
    bool RowShown(int row) const;
    QCheckBox* ShowAllBox() const { return fShowAll; }
    QCheckBox* ConstructBox() const { return fConstruct; }
    QLabel* CpuLabel() const { return fCpuLabel; }
    QProgressBar* CpuBar() const { return fCpuBar; }
    QProgressBar* TimeBar() const { return fTimeBar; }
    // The series panel: stop criteria, the time bar and the Top 5 list.
    QWidget* SeriesPanel() const { return fSeriesPanel; }
    QCheckBox* HardCriterionBox() const { return fHardCheck; }
    QSpinBox* HardCriterionEdit() const { return fHardEdit; }
    QCheckBox* RoundsCriterionBox() const { return fRoundsCheck; }
    QSpinBox* RoundsCriterionEdit() const { return fRoundsEdit; }
    QCheckBox* OptiCriterionBox() const { return fOptiCheck; }
    QSpinBox* OptiCriterionEdit() const { return fOptiEdit; }
    QCheckBox* MinutesCriterionBox() const { return fMinutesCheck; }
    QSpinBox* MinutesCriterionEdit() const { return fMinutesEdit; }
    QPushButton* Top5Toggle() const { return fTop5Toggle; }
    QListWidget* Top5List() const { return fTop5; }
    // Pilot rounds begun in the last session, in order.
    const std::vector<int>& PilotRoundsSeen() const { return fPilotRoundsSeen; }
    const TPlannerSession* Session() const { return fSession.get(); }

signals:
    void stopped();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TRow {
        QLabel* Name = nullptr;
        QProgressBar* Gauge = nullptr;
        QLabel* Total = nullptr;
        QLineEdit* Keep = nullptr;
        QSlider* Level = nullptr;
        QLabel* Mark = nullptr; // tells apart rows of one label ("høj", "lav")
        int Group = 0;
    };
    void Build();
    QWidget* BuildSeriesPanel();
    void LayoutRows();
    void ShowSeriesPanel(bool open);
    void ShowTop5();
    void Top5Clicked(int place);
    void ShowCpu(int threads);
    void LoadOptions();
    void StoreOptions();
    void LevelMoved(int row, int value);
    void ApplyLevelsToDocument();
    void StartStop();
    void MinimiseClicked();
    void StartSession(bool ask);
    void SessionStopped();
    void Refresh();
    void ShowFigures(const TBugCounters& total, int keep, int hard, int soft, int none, int64_t iterations,
                     float cooling);
    void SetControlsEnabled(bool enabled);
    void ColourRow(int row, int level, bool hardNow);

    TOpenDocument& fDocument;
    std::array<TRow, SchedulingCounterRows> fRows;
    std::array<QGroupBox*, 6> fGroups{};
    QCheckBox* fShowAll = nullptr;
    QCheckBox* fConstruct = nullptr;
    QPushButton* fMinimise = nullptr;
    // The windows the minimise button put away while planning; shown again
    // when planning stops.
    QList<QPointer<QWidget>> fMinimised;
    QProgressBar* fCpuBar = nullptr;
    QWidget* fSeriesPanel = nullptr;
    QStackedWidget* fSeriesPages = nullptr;
    QCheckBox* fHardCheck = nullptr;
    QSpinBox* fHardEdit = nullptr;
    QCheckBox* fRoundsCheck = nullptr;
    QSpinBox* fRoundsEdit = nullptr;
    QCheckBox* fOptiCheck = nullptr;
    QSpinBox* fOptiEdit = nullptr;
    QCheckBox* fMinutesCheck = nullptr;
    QSpinBox* fMinutesEdit = nullptr;
    QProgressBar* fTimeBar = nullptr;
    QPushButton* fTop5Toggle = nullptr;
    QListWidget* fTop5 = nullptr;
    std::array<TSeriesResult, TSeriesResults::Places> fTop5Results{};
    int fSeriesCount = 0;
    QPushButton* fStart = nullptr;
    QPushButton* fClose = nullptr;
    QSpinBox* fCpu = nullptr;
    QLabel* fCpuLabel = nullptr;
    QCheckBox* fAutopilot = nullptr;
    QCheckBox* fTest = nullptr;
    QCheckBox* fSeries = nullptr;
    QCheckBox* fFreePeriods = nullptr;
    QLabel* fFreePeriodFigure = nullptr;
    QSpinBox* fSeriesPlans = nullptr;
    QLabel* fSeriesLabel = nullptr;
    QLabel* fKeepSum = nullptr;
    QLabel* fHardSum = nullptr;
    QLabel* fSoftSum = nullptr;
    QLabel* fNoneSum = nullptr;
    QLabel* fRounds = nullptr;
    QLabel* fCooling = nullptr;
    QLabel* fPilotLabel = nullptr;
    QLabel* fUnplaced = nullptr;
    QLabel* fInfo = nullptr;
    TSumPlot* fPlot = nullptr;
    QTimer* fTimer = nullptr;
    std::unique_ptr<TPlannerSession> fSession;
    std::unique_ptr<TSchedulingOptions> fRunOptions; // what the running session reads
    std::function<void()> fClosed;
    std::vector<int> fPilotRoundsSeen;
    bool fStarting = false;
    bool fActive = false;
    bool fLogicClean = false;
    bool fShiftHeld = false; // on the track bar being moved
};
