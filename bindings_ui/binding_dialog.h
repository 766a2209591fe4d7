// The binding dialog: where lessons are defined. The user picks resources in
// five lists (teachers, classes, subjects, rooms, rules), presses a number on
// the pad to create a binding of that many consecutive hours, sees the
// bindings in a binding list that the lists' toggles filter, and assembles
// composite bindings on the editing table. Every change can be taken back by
// the dialog's own undo history (at most 20 steps, cleared on each showing).
//
// Filtering: a toggle clicked without Ctrl makes its list the controlling one
// (the others go up); with Ctrl the toggles keep what the click gave them and
// every list whose toggle is down filters together ("Filter"). A lesson is
// listed when, for every list whose toggle is down, its resource of that kind
// is selected there (for classes also every teaching group that contains a
// selected class), and, with "show unplaced only", its binding is not placed.
//
// Numbers: with at most one list holding several selected entries, pressing
// N (pad or digit key) creates one binding of N hours for every combination
// of selections, joined into one binding (several classes in parallel,
// several teachers, rooms, subjects or rules as extra lessons).
#pragma once

#include "model/grelo_object.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class TBindingEditor;
class TBindingListBox;
class TBindingPanel;
class TBindingScrollBox;
class TBindingStatusReport;
class TBookMarkLibrary;
class TCtrlListBox;
class TKoData;
class TNumPadCtrl;
class TOpenDocument;
class TTouple;

// A toggle of the dialog: remembers the keys held at its last click.
class TToggleButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    Qt::KeyboardModifiers LastModifiers;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TBindingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Kinds = 5; // teachers, classes, subjects, rooms, rules (the list order)
    static constexpr int MaxUndoSteps = 20;

    // document: the open document (nullptr: OpenDocument()); editor: the
    // binding editor of the Edit entry (nullptr: none, Edit disabled).
    explicit TBindingDialog(QWidget* parent = nullptr, TOpenDocument* document = nullptr,
                            TBindingEditor* editor = nullptr);
    ~TBindingDialog() override;

    // Fills the lists with r as the resource to select and t as the binding
    // to show; re-activates the dialog when it is visible, else shows it modally.
    void ShowBindingWindow(TGreloObject* r, TTouple* t);
    // What a showing does before the window appears (the screenshot tour and
    // tests show the dialog without waiting after this).
    void PrepareShowing(TGreloObject* r, TTouple* t);

    // The list of a kind; teachers for any other kind.
    TCtrlListBox* GetCtrlListBoxFromRessourceType(TRessourceType rt) const;
    TToggleButton* ToggleOf(TRessourceType rt) const;
    TBookMarkLibrary& BindPanelUndoHistory() const;
    TRessourceType BindingListBoxControlType() const { return fControlType; }
    // The text above the binding list ("Bindinger (Lærere)", "Bindinger (Filter)").
    QString BindingListCaption() const;

    // Creates bindings of n hours from the selections (the number pad).
    void NumKey(int n);
    // Puts the binding of the lesson onto the table so that the lesson lands
    // on the panel (nullptr: the focused panel, else the first).
    bool PutOnTable(TTouple* touple, TBindingPanel* panel = nullptr);
    // Connects the table into one binding; nil when the creator refused.
    TTouple* ConnectTable();
    // Restores undo step no (newest: count - 1) and deletes it with every later one.
    void UndoTo(int no);
    // Makes the list of the kind the controlling one.
    void SetControlling(TRessourceType rt);
    // Rebuilds the filter from the toggles and the selections and refills the list.
    void RebuildFilter();

    // The status report of the F2 entry (set by the program's windows).
    void SetStatusReport(TBindingStatusReport* report);
    // Search and replace (F11), when the program has it.
    std::function<void()> ShowSearchAndReplace;
    // The fault list (F4) and the logic report (F12; true when it asks to go
    // to a lesson, and the dialog closes), when the program has them.
    std::function<void()> ShowFaultList;
    std::function<bool()> RunLogicReport;
    // The hint of a resource list's entry: for rules and subjects the name and
    // the comment; for the others, while the editing table is empty, the name,
    // the resource's lessons and in parentheses those with its disabled ones.
    QString RessourceHint(TCtrlListBox* list, int row) const;

    // --- controls ---
    std::array<TCtrlListBox*, Kinds> Lists{};
    std::array<TToggleButton*, Kinds> Toggles{};
    TCtrlListBox *TeacherListBox = nullptr, *ClasListBox = nullptr, *SubjectListBox = nullptr,
                 *RoomListBox = nullptr, *RuleListBox = nullptr;
    TNumPadCtrl* NumPadCtrl = nullptr;
    TBindingListBox* BindingListBox = nullptr;
    QLabel* BindingListLabel = nullptr;
    TBindingScrollBox* SecondaryBindingBox = nullptr;
    QPushButton* BtnConnectBinding = nullptr;
    QToolButton* Undobutton = nullptr;
    QPushButton* BtnClose = nullptr;
    QMenu* BindingMenu = nullptr;
    QMenu* RessourceMenu = nullptr;
    QMenu* TableMenu = nullptr;
    QMenu* UndoMenu = nullptr;
    // Binding list menu entries.
    QAction *ActDelete = nullptr, *ActRemove = nullptr, *ActEdit = nullptr, *ActDisbandSecondary = nullptr,
            *ActDisbandSingles = nullptr, *ActUnplacedOnly = nullptr, *ActTextMode = nullptr,
            *ActShowPeriod = nullptr, *ActSearch = nullptr, *ActActive = nullptr;
    std::vector<QAction*> ActCopy; // "x 1" .. "x 10", "Andet..."
    // Resource list menu entries.
    QAction *ActStatus = nullptr, *ActControl = nullptr, *ActColours = nullptr, *ActLoadSel = nullptr,
            *ActSaveSel = nullptr, *ActRessources = nullptr, *ActTimetable = nullptr, *ActOverview = nullptr;
    // Editing table menu entries.
    QAction *ActCut = nullptr, *ActPaste = nullptr, *ActConnect = nullptr, *ActLeaveBinding = nullptr,
            *ActDisbandTable = nullptr;

    // The copies dialog ("Andet..."): the number of copies, 0 on cancel.
    std::function<int(int maximum)> ChooseCopies;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TKoData* Data() const;
    int KindIndex(TRessourceType rt) const;
    void BuildMenus();
    void FillLists(TGreloObject* r);
    void ToggleClicked(int index);
    bool PassesFilter(TTouple* t) const;
    void Synchronise(TTouple* binding);
    TGreloObject* CurrentRessource(int index) const;
    TGreloObject* ControllingRessource() const;
    // Records an undo step (explanation as given); nullptr when none was recorded.
    void* RecordStep(const QString& explanation, TTouple* touple);
    void DropNewestStep();
    void UpdateUndoButton();
    void UpdateTable();
    void BindingCommand(const QString& text, TTouple* binding, const std::function<bool(TKoData&, TTouple*)>& act,
                        bool recordAlways = false);
    void CopyCurrent(int count, const QString& itemCaption);
    void LeaveTable(TTouple* touple);
    bool DisbandTable();
    void OpenStatusReport();
    void RequestWindow(int kind);
    // F4 and F12: refused while lessons lie on the editing table.
    void OpenFaultList();
    void OpenLogicReport();
    // Columns side by side as the names need, wrapped row by row (the list
    // scrolls down, never sideways), and the groups' heights after their rows.
    void FitColumns(TCtrlListBox* list);
    void FitGroups();
    TCtrlListBox* FocusedList() const;

    QPointer<TOpenDocument> fDocument;
    QPointer<TBindingEditor> fEditor;
    QPointer<TBindingStatusReport> fStatusReport;
    QSplitter* fSplitter = nullptr;
    QSplitter* fRightSplitter = nullptr;
    // Ctrl with plus or minus on a resource list: its group one row taller or shorter.
    QVBoxLayout* fRessourceLayout = nullptr;
    // The groups' shares of the height, in pixels.
    std::array<int, 5> fGroupRows{};
    bool fGroupsSized = false;
    void ResizeGroup(int list, int rows);
    TRessourceType fControlType = rtTeacher;
    TTouple* SelectedBinding = nullptr;
    bool KillNumKey = false;
    bool AddToFilter = false;
    std::array<std::vector<TGreloObject*>, Kinds> fFilter; // Filter_T, Filter_C, Filter_S, Filter_R, Filter_Ru
    bool fFilling = false;
    TCtrlListBox* fMenuList = nullptr;
};
