// The normal timetable view: the week of one teacher, class, room or subject
// as a grid of days x hours, the list of the resource's unplaced bindings
// beside it, and the editing of lessons by dragging, keys and menus (through
// TViewEditing, shared with the overview). The view shows the open document
// and redraws when the open-document layer announces a change it shows; a
// drop reloads only the days it touched.
#pragma once

#include "bindings/touple_drag_source.h"
#include "model/grelo_object.h"
#include "controls/draw_grid.h"
#include "views/drop_trial.h"
#include "timetable/time_table.h"
#include "views/view_editing.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TMemoUndoStep;
class QDrag;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;
class TOpenDocument;
class TSingleGrelo;
class TBindingListBox;
class QDropEvent;

// The grid of the normal view: draws the cells through the view and carries
// its mouse, key and drag events to it.
class TSingleGreloGrid : public TDrawGrid, public TToupleDragSource {
    Q_OBJECT
public:
    explicit TSingleGreloGrid(TSingleGrelo& view);
    TTouple* DraggedTouple() const override;
    TToupleDragKind DragKind() const override { return TToupleDragKind::Grid; }

protected:
    void DrawCell(QPainter& p, int col, int row, const QRect& rect, const TCellState& state) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    TSingleGrelo& fView;
};

class TSingleGrelo : public QDialog {
    Q_OBJECT
public:
    TSingleGrelo(TOpenDocument& document, QWidget* parent = nullptr);
    ~TSingleGrelo() override;

    // Sizes the model to the document, selects the resource and shows the
    // view modally; a day and hour (from 1) become the current cell.
    void ShowSingleTable(TGreloObject* ressource, int day, int hour);
    // The view in fault mode: shown with the fault list of every resource
    // type over it; a chosen fault is shown as from F4.
    void ShowSingleTableFaults();
    // The same without waiting (the screenshot tour and the tests).
    void Open(TGreloObject* ressource);
    // Forgets the shown resource (after the document changed elsewhere).
    void ResetSingleTimeTableRessource();

    // Shows the resource (nothing for none or the one shown).
    void SetViewRessource(TGreloObject* ressource);
    TGreloObject* ViewRessource() const { return fModel.GetRessource(); }
    const TTimeTable& Model() const { return fModel; }

    // Whether the main window can open the window of a request
    // (TShowRequest); requests for missing windows stay disabled.
    std::function<bool(int kind)> RequestAvailable;
    // The windows the view opens over itself; without one its keys and menu
    // items stay disabled. The fault list of the kinds (1 teachers, 2 classes,
    // 4 rooms) for one resource or all (nullptr): true, with the fault's
    // resource, day and hour, when the user chose to go to a fault.
    std::function<bool(unsigned kinds, TGreloObject* ressource, TGreloObject*& at, int& day, int& hour)> ChooseFault;
    std::function<void()> ShowFaultStatus;
    // The logic report of the kinds and resource; true when it asked to go
    // to a lesson (the binding dialog is requested).
    std::function<bool(unsigned kinds, TGreloObject* ressource)> RunLogicReport;
    // Prints the resource's timetable on the printer at once.
    std::function<void(TGreloObject* ressource)> PrintTimetable;
    // The settings dialog on the page of the timetable views.
    std::function<void()> ShowSettings;
    // The binding editor on the binding of a lesson: true when it made the
    // binding anew. Without it "Ret" stays disabled.
    std::function<bool(TTouple*)> EditBinding;

    // Day and hour of a grid column and row.
    static int DayFrom(int col) { return col; }
    static int HourFrom(int row) { return row; }
    // "[Day h]" or "[Day h - Day h]" of the selected range.
    QString SelectText() const;

    // The tint while a binding is dragged over the grid (on by default).
    bool DragTintOn() const { return fDragTint; }
    void SetDragTintOn(bool on) { fDragTint = on; }
    // The tint's outcome of a cell while a drag is over the grid, else nullptr.
    const TDropTrialResult* TintAt(int day, int hour) const;
    // What the colours of the tint mean, shown over the grid while it is on.
    QLabel* TintLegend() const { return fTintLegend; }
    // The words for an outcome ("færre fejl"), as the legend has them.
    static QString OutcomeText(TDropOutcome outcome);

    // The controls, for the tests and the screenshot tour.
    TSingleGreloGrid* Grid() const { return fGrid; }
    QTabBar* TypeTabs() const { return fTypeTabs; }
    QListWidget* Picker() const { return fPicker; }
    QToolButton* PrevButton() const { return fPrev; }
    QToolButton* NextButton() const { return fNext; }
    QLabel* NameLabel() const { return fNameLabel; }
    QLabel* InfoLabel() const { return fInfoLabel; }
    QLabel* PlannedLabel() const { return fPlannedLabel; }
    QToolButton* UndoButton() const { return fUndo; }
    TBindingListBox* BindingList() const { return fBindingList; }
    QWidget* BlockPanel() const { return fBlockPanel; }
    QMenu* TableMenu() const { return fTableMenu; }
    QMenu* RangeMenu() const { return fRangeMenu; }
    QMenu* ListMenu() const { return fListMenu; }
    // The picker's popup ("Use colours": its items in their resources' colours).
    QMenu* PickerMenu() const { return fPickerMenu; }
    // Fault list for this resource, its type, every resource (F2, F3, F4);
    // fault status (F9); logic report (F12); printing the timetable.
    QAction* FaultListAction(int which) const { return fFaultActions[which]; }
    QAction* FaultStatusAction() const { return fStatusAction; }
    QAction* LogicReportAction() const { return fLogicAction; }
    QAction* PrintAction() const { return fPrintAction; }
    QAction* SettingsAction() const { return fSettingsAction; }
    QAction* EditAction() const { return fEditAction; }
    // "Ret": the binding editor on the current lesson's binding (nothing for
    // an empty cell or a range).
    void EditCurrentBinding();
    const std::vector<QLabel*>& DaySumLabels() const { return fDaySums; }
    // The refusal shown for the last drop or key action (0 when none).
    int LastRefusal() const { return fLastRefusal; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;

private:
    friend class TSingleGreloGrid;
    TKoData* Data() const;
    void BuildControls();
    void BuildMenus();
    void BuildListMenu();
    void DocumentChanged(unsigned kinds);
    void FormShow();
    void ApplyGridFont();
    void ReloadAll();
    void LayoutGrid();
    void UpdateDaySums();
    void UpdateInfoLabel();
    void UpdatePlanned();
    void UpdateUndoButton();
    void RefreshBindingList();
    void FillPicker(TRessourceType type);
    void CellSelected(int col, int row);
    void TypeTabChanged(int index);
    void SelectNewOfType(TRessourceType type);
    void StepRessource(bool next);
    void ShowRefusal(int text);
    void AfterEdit(const std::vector<int>& days);

    // Cells and lessons.
    TTouple* ToupleAt(int col, int row) const;
    TTouple* CurrentTouple() const;
    bool IsMatch(int d, int h) const;
    void DrawCell(QPainter& p, int col, int row, const QRect& rect, const TDrawGrid::TCellState& state);
    QString HintAt(const QPoint& pos) const;
    void DoDonkeysEar(int d, int h);

    // Editing.
    void GridMousePress(QMouseEvent* event);
    void GridMouseMove(QMouseEvent* event);
    bool GridKey(QKeyEvent* event);
    void StartGridDrag(TTouple* touple, TDragMode mode);
    TTouple* DragSourceOf(const QDropEvent* event, bool& fromGrid) const;
    bool DragOver(QDropEvent* event);
    void DragDrop(QDropEvent* event);
    void DragEnded();
    void ComputeTint(TTouple* touple);
    void ClearTint();
    void PlaceTintLegend(const QPoint& mouse);
    // After a drop: the hard faults it added (by the planner's levels, or
    // double bookings and red blockings without them) stand in the
    // information label.
    void SayNewHardFaults(const TBugCounters& before);
    void DropAndTell(const TViewDrop& drop);
    void PutPicked(TDragMode mode);
    void RemoveSelected();
    void LockSelected();
    void SetBlocking(int value);
    void SplitRange();
    void ConnectRange();
    void UndoTo(int bookmark);
    void ShowCellMenu(bool range);
    void UpdateWindowActions();
    void ShowFaults(int which);
    void ShowLogicReport();
    void DropFromList(TTouple* touple);
    void TakeBackToList(TTouple* touple, TDragMode mode);

    TOpenDocument& fDocument;
    TTimeTable fModel;
    TViewEditing fEditing;

    // Controls.
    QTabBar* fTypeTabs = nullptr;
    QLabel* fNameLabel = nullptr;
    QToolButton* fPrev = nullptr;
    QToolButton* fNext = nullptr;
    TSingleGreloGrid* fGrid = nullptr;
    QWidget* fDaySumStrip = nullptr;
    std::vector<QLabel*> fDaySums;
    QTabBar* fMemoTabs = nullptr;
    QStackedWidget* fMemoPages = nullptr;
    QListWidget* fPicker = nullptr;
    QPlainTextEdit* fTableMemo = nullptr;
    QLabel* fInfoLabel = nullptr;
    QLabel* fPlannedLabel = nullptr;
    QComboBox* fColorMatch = nullptr;
    QTabBar* fListTabs = nullptr;
    QGroupBox* fListGroup = nullptr;
    TBindingListBox* fBindingList = nullptr;
    QPlainTextEdit* fLessonMemo = nullptr;
    TMemoUndoStep* fTableMemoStep = nullptr;
    TMemoUndoStep* fLessonMemoStep = nullptr;
    QToolButton* fUndo = nullptr;
    QMenu* fUndoMenu = nullptr;
    QPushButton* fClose = nullptr;
    QWidget* fBlockPanel = nullptr;
    std::vector<QToolButton*> fBlockButtons;
    QMenu* fTableMenu = nullptr;
    QMenu* fRangeMenu = nullptr;
    QMenu* fListMenu = nullptr;
    QMenu* fPickerMenu = nullptr;
    QAction* fPickerColours = nullptr;
    QAction* fRequestActions[3] = {};
    QAction* fFaultActions[3] = {};
    QAction* fStatusAction = nullptr;
    QAction* fLogicAction = nullptr;
    QAction* fPrintAction = nullptr;
    QAction* fSettingsAction = nullptr;
    QAction* fLockAction = nullptr;
    QAction* fTintAction = nullptr;
    QAction* fConnectAction = nullptr;
    QMenu* fBlockMenu = nullptr;
    QMenu* fSwitchMenu = nullptr;
    QAction* fEditAction = nullptr;

    // State.
    TRessourceType fShownType = rtAny;
    TRessourceType fColorResourceType = rtAny;
    // The colour-mode items, kept with the window's placement.
    QList<QAction*> fColourActions;
    bool fPlacementRestored = false;
    std::vector<TTouple*> CompareToupleList;
    TTouple* FSourceTouple = nullptr;
    TTouple* SelectedTouple = nullptr;
    TDragMode fDragMode = TDragMode::Plain;
    QPoint fPressPos;
    bool fPressed = false;
    bool fIgnoreNextPress = false;
    bool fDragTint = true;
    TTouple* fTintTouple = nullptr;
    std::vector<TDropTrialResult> fTint;
    QLabel* fTintLegend = nullptr;
    int fLastRefusal = 0;
    int fSizedDays = 0, fSizedHours = 0;
    bool fUpdatingMemo = false;
};
