// The overview: the timetables of many resources side by side, one column
// per resource and one row per day and hour. Lessons are moved between hours
// and columns by dragging, taken off with Delete and locked with Ctrl+Insert,
// all through the views' editing operations (views/view_editing.h). The columns
// travel with the document (the timetable file's overview columns).
#pragma once

#include "controls/draw_grid.h"
#include "timetable/overview_columns.h"
#include "views/view_editing.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QSplitter;
class QTabBar;
class TBindingListBox;
class TBindingListMenu;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TOpenDocument;
class TTouple;

class TMemoUndoStep;
class TMultiGrelo;

// The grid of the overview: column 0 holds the day names and hour numbers,
// row 0 the column resources' names.
class TOverviewGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TOverviewGrid(TMultiGrelo& owner);

protected:
    void DrawCell(QPainter& p, int col, int row, const QRect& rect, const TCellState& state) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Releasing Print Screen opens the print chooser.
    void keyReleaseEvent(QKeyEvent* event) override;
    // Hints: the involved resources over a header, the fault, the binding's
    // composition or the cell's bindings over a lesson.
    bool viewportEvent(QEvent* event) override;
    // Lessons dragged from the binding list are placed in the cell they are dropped on.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The drop of a lesson from the binding list onto the cell under pos;
    // false outside the resource columns.
    bool ListDropAt(const QPoint& pos, const QDropEvent* event, TViewDrop& drop) const;
    // The tint of the cell under a drag: how the totals would change there.
    void TintAt(int col, int row, Qt::KeyboardModifiers modifiers);
    // Alt held over the day x hour area: the blocking buttons under the cell.
    void FollowAlt(const QPoint& pos);

    TMultiGrelo& fOwner;
    TTouple* fDragSource = nullptr;
    QPoint fPressAt;
    bool fDragging = false;
    int fTintCol = -1, fTintRow = -1;
    QColor fTint;
    TDragMode fTintMode = TDragMode::Plain;
    bool fTintAccepted = false;
    // The column whose header the left button was pressed on (a column move), 0 for none.
    int fMoveCol = 0;
    // The column a moved column would swap with (its header is marked), 0 for none.
    int fMoveTarget = 0;
    void SetMoveTarget(int col);
};

class TMultiGrelo : public QDialog {
    Q_OBJECT
public:
    explicit TMultiGrelo(TOpenDocument& document, QWidget* parent = nullptr);

    // Shows the resource's column (or puts the resource into the current
    // column), then the view modally.
    void ShowMultiTable(TGreloObject* ressource);
    // The columns from the document's stored list (as on showing).
    void LineUpStored();
    void LineUp(TRessourceType kind);
    void Blank();

    TOverviewColumns& Columns() { return fColumns; }
    // Grid column (1..) to column model (0..) and back.
    TTimeTable* ModelOfCol(int col) const { return fColumns.Model(col - 1); }
    TGreloObject* RessourceFromCol(int col) const { return fColumns.Ressource(col - 1); }
    // The lesson of the cell's current line; nil outside the models.
    TTouple* ToupleAtCell(int col, int row) const;
    int DayFrom(int row) const;
    int HourFrom(int row) const;
    QString ColHeader(int col) const;
    // Sizes rows and columns to the document and the window.
    void SizeSchedule();

    TOverviewGrid* TableGrid = nullptr;
    QPushButton* BtnLineUp = nullptr;
    QPushButton* BtnBlank = nullptr;
    QToolButton* UndoButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QMenu* TablePopUp = nullptr;
    QAction* MIMinimal = nullptr;
    QMenu* BlockingMenu = nullptr;
    QFont GridFont;
    TViewEditing& Editing() { return fEditing; }
    TOpenDocument& Document() { return fDocument; }
    // The resource chooser: the chosen resources fill columns from the current one.
    void ChooseColumns();
    // The resources involved with the current column's teacher or class fill
    // the columns to its right; the column after them is emptied.
    void LineUpInvolved();
    // "Skift til" > "Liste" > kind (Shift+F5..F8): the select-new dialog with
    // multiple selection; the chosen resources fill columns from the current
    // one to the right, a single answer replaces the current column.
    void SelectNewOfType(TRessourceType kind);
    // "Skift til" > kind (F5..F8): the current column shows that resource of
    // the current cell's lesson; on an empty cell the list dialog opens.
    void SwitchToLessonRessource(TRessourceType kind);
    QMenu* SwitchMenu = nullptr;
    // "Konfliktgreloer" (Ctrl+F9): the current cell steps to its next line,
    // then the resources involved with the cell's lessons fill the columns
    // from the current one (SetupRelatedRessources).
    void ConflictTables();
    // From the resource, the resources used by the lessons at (day, hour),
    // then those used by the lessons at that hour of each resource found
    // (built-in resources left out), fill the columns from the current one;
    // the column after them is emptied.
    void SetupRelatedRessources(int day, int hour, TGreloObject* ressource);
    // Ctrl+PgDn / Ctrl+PgUp: the next or previous resource of the column's kind.
    void StepColumnRessource(bool forward);
    // A column header dragged onto another column: the two columns swap
    // their resources; the moved column becomes the current one.
    void MoveColumn(int from, int to);
    // Column set files (".tsl"); the file dialog is ChooseSetupFile (saving or not).
    bool LoadSetup();
    bool SaveSetup();
    std::function<QString(bool saving)> ChooseSetupFile;
    // The print chooser for the shown columns (Print Screen, "Udskriv"); the
    // program sets PrintOverview to the print window's overview printing.
    void ShowPrintChooser();
    std::function<void(const std::vector<TGreloObject*>&)> PrintOverview;
    QAction* PrintAction = nullptr;
    // Refusals of the editing operations are shown through the document's interaction.
    void ShowRefusal(int text) const;

    // Colour matching, in the current column only: a cell matches when one
    // of its lessons shares the resource of the colour-match type of the
    // column's kind with a lesson of the current cell (those with a class
    // and a subject). The table of match types is the normal view's too.
    std::vector<TTouple*> CompareToupleList;
    bool IsMatch(int col, int row) const;
    // The current cell's lessons become the ones matched against.
    void RefillCompareList();
    // The drop-down over the header under the mouse: shows and sets the
    // colour-match type of that column's kind; hidden off the headers.
    QComboBox* cbColorMatchRessource = nullptr;
    void ShowColorMatchAt(int col);
    void HideColorMatch();
    // The hint at a viewport point of the grid (empty: none). Over a header
    // the resources involved with the column's, one per line; over a lesson
    // on the donkey's ear the cell's bindings, else the fault of the column
    // text under the mouse or, without one, the binding's composition.
    QString HintAt(const QPoint& pos) const;
    // A click on the donkey's ear: the cell's next binding becomes its current line.
    void DoDonkeysEar(int col, int row);
    // F12: the logic report of the column's teacher, class or room (of every
    // kind for other columns); the view closes when the report goes to a
    // lesson. The program sets the hook.
    std::function<bool(unsigned kinds, TGreloObject* ressource)> RunLogicReport;
    void ShowLogicReport();

    // The lesson picked up with Space, put down with the next Space.
    TTouple* SelectedTouple = nullptr;
    void ClearSelectedTouple();
    // Space: picks the current cell's lesson, or puts the picked one down there.
    void PickOrPut(Qt::KeyboardModifiers modifiers);
    // Blocking value -2..2 over the selected rows of the current column.
    void SetBlocking(int value);
    // The five blocking buttons, shown under the cell while Alt is held.
    QWidget* BlockBtnPanel = nullptr;
    QToolButton* BlockButtons[5] = {};
    void PlaceBlockButtons(int col, int row);
    // Opens the cell menu at the current cell's bottom-right corner.
    void PopUpAtCell();
    // The range menu (Shift with the context key or a right click): split
    // the binding between two cells of a column, or connect the lessons of
    // the selected cells of one day (over several columns) into one binding.
    QMenu* RangeSelectPopUp = nullptr;
    QAction* SplitAction = nullptr;
    QAction* ConnectAction = nullptr;
    void PopUpRangeAtCell();
    // The lessons of the selected cells, row by row; the range text
    // ("[day hour - hour]", the day again when it differs); the column's
    // header and a blank for a range within one column, "++" for several.
    std::vector<TTouple*> SelectedLessons() const;
    QString SelectText() const;
    QString RangeOwnerText() const;
    // Delete and "Fjern binding": the lessons of the selection off the grid,
    // one undo step for a range. Ctrl+Insert and "Lås binding": lock or unlock them.
    void RemoveSelected();
    void LockSelected();
    void SplitRange();
    void ConnectRange();
    // Closes the view and asks the main window for another window (a
    // TShowRequest) with the current column's resource; search and replace
    // opens the overview again when it closes.
    void RequestWindow(int kind);
    // The comment of the current cell's lesson (its chain start's); editing
    // it writes the comment back at once.
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    void ShowComment();
    // The undo button's drop-down: every step of the move history, newest first.
    QMenu* PopUpUndo = nullptr;

    // The binding list beside the grid: the unplaced bindings of the current
    // column's resource ("Ressource" tab) or of every resource ("Alle").
    QWidget* ControlsPanel = nullptr;
    QSplitter* Splitter = nullptr;
    QTabBar* TabBindingList = nullptr;
    QGroupBox* BindingListBoxPanel = nullptr;
    TBindingListBox* BindingListBox = nullptr;
    // The list's menu, as in the normal view; the complete disband reads "into singles".
    TBindingListMenu* BindingListMenu = nullptr;
    // The list's filter: placed lessons stay out.
    static void FilterTouple(TTouple* touple, bool& doInsert, bool ignoreRulesWithOffset);
    // The list follows the current column's resource (or shows all).
    void RefreshBindingList();
    // "Ret": the binding editor for the current cell's lesson (modal). The
    // program sets the hook to the main window's binding editor.
    std::function<bool(TTouple* touple)> EditBinding;
    QAction* EditAction = nullptr;
    void EditCurrentBinding();
    // "Aktuelle fejl": the fault list of the current column's resource (F2),
    // of its kind (F3) or of every kind (F4); the chosen fault's resource is
    // shown in its column (the current column when none shows it) at the
    // fault's cell. "Status" (F9): the fault status. The program sets the hooks.
    void ShowFaults(int which);
    std::function<bool(unsigned kinds, TGreloObject* ressource, TGreloObject*& at, int& day, int& hour)> ChooseFault;
    std::function<void()> ShowFaultStatus;
    QMenu* FaultMenu = nullptr;
    QAction* StatusAction = nullptr;
    // "Ressource", "Bindings", "Timetable": close and ask for the resource
    // editor, the binding dialog or the normal view; an item whose window
    // the program lacks stays disabled.
    std::function<bool(int kind)> RequestAvailable;
    QAction* RequestActions[3] = {};
    // "Bindingstekster": lessons drawn as their binding's text; "Farver":
    // lines filled with the colour of their resource of this type (rtAny: none).
    QAction* BindingTextsAction = nullptr;
    TRessourceType ColorResourceType = rtAny;
    // The colour-mode items, kept with the window's placement.
    QList<QAction*> ColourActions;
    // "Indstillinger": the settings dialog on its display page for the
    // overview; its font and sizes apply when it closes.
    std::function<void()> ShowSettings;
    QAction* SettingsAction = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing (Luk, Escape or a window request) ends the view's undo.
    void done(int result) override;

private:
    void DocumentChanged(unsigned kinds);
    bool fColoursRestored = false;
    void ShowColumns();
    // A cell is red when its binding has no free position: the positions
    // of every shown binding are brought up to date before painting.
    void RefreshPlaceMatrices();
    void UpdateUndo();

    TOpenDocument& fDocument;
    TOverviewColumns fColumns;
    TViewEditing fEditing;
    bool fStale = false; // the document changed while hidden
    // The kind whose colour-match type the drop-down shows.
    TRessourceType fColorMatchKind = rtAny;
    bool fWritingComment = false;
    TMemoUndoStep* fCommentStep = nullptr;
};
