// The editing table: a scratch board with one panel per hour of the day on
// which lessons lie outside any binding while the user lays them out by hour
// and connects them into a new binding (the binding dialog and the binding
// editor use it).
//
// A lesson on the table belongs to no binding (its start lesson is nil) and
// stays in the document's lesson list. The open document counts the tables
// that hold lessons (HoldingBoxesInUse): a table raises the count when its
// first lesson comes and lowers it when its last one goes; while the count is
// above 0 no backup is taken and the document is not saved. Every change a
// table makes to lessons is a change of the document's bindings, announced
// through the open document.
#pragma once

#include "bindings/touple_drag_source.h"

#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <vector>

class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class TBindingScrollBox;
class TKoData;
class TOpenDocument;
class TTouple;

// One hour of the editing table: the lessons put there, in the order they came.
class TBindingPanel : public QFrame, public TToupleDragSource {
    Q_OBJECT
public:
    // Width of the strip on the right that shows the panel's number.
    static constexpr int InfoWidth = 30;

    TBindingPanel(TBindingScrollBox& table, int number);

    // 1 .. number of panels.
    int Number() const { return fNumber; }
    void SetNumber(int value);
    // The lessons on this panel, in the order they were put there.
    const std::vector<TTouple*>& List() const { return fList; }
    int Count() const { return static_cast<int>(fList.size()); }
    int SelectedLine() const { return fSelectedLine; }
    void SetSelectedLine(int line);
    // The selected lesson, nil when the panel is empty.
    TTouple* SelectedTouple() const;
    int TextHeight() const;
    // The line's text as drawn: teacher, class, subject, room, rule and (when
    // shown) period, separated by blanks.
    QString LineText(int line) const;

    // Appends the lesson; takes it off the panel; takes a line off.
    void InsertTouple(TTouple* touple);
    void DeleteTouple(TTouple* touple);
    void DeleteLine(int line);

    // TToupleDragSource: the lesson that was selected when the drag began,
    // while the panel is dragged.
    TTouple* DraggedTouple() const override { return fDragTouple; }
    TToupleDragKind DragKind() const override { return TToupleDragKind::EditingTable; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TBindingScrollBox;
    void Changed();
    void StartDrag();

    TBindingScrollBox& fTable;
    std::vector<TTouple*> fList;
    int fSelectedLine = 0;
    int fNumber = 1;
    bool fDragArmed = false;
    TTouple* fDragTouple = nullptr;
    QPoint fPressPos;
};

class TBindingScrollBox : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int MinimumPanelHeight = 43;

    // document: the open document (nullptr: OpenDocument()).
    explicit TBindingScrollBox(QWidget* parent = nullptr, TOpenDocument* document = nullptr);
    ~TBindingScrollBox() override;

    TOpenDocument* Document() const;

    // --- panels ---
    // One panel per position; values below 1 count as 1. The last focused
    // panel is forgotten; with a changed count the panels are made anew.
    // Lessons still lying on the table go back to their primary bindings first.
    void SetNumberOfLessons(int value);
    int NumberOfLessons() const { return fNumberOfLessons; }
    // How many panels must fit into the visible height.
    int MaxPanelsShow() const { return fMaxPanelsShow; }
    void SetMaxPanelsShow(int value);
    TBindingPanel* Panel(int index) const;
    int PanelCount() const { return static_cast<int>(fPanels.size()); }
    int MinPanelHeight() const;
    int GetPanelHeight() const;
    // The selected line of the last focused panel stays highlighted without focus.
    bool AlwaysShowFocus = false;

    // --- lessons ---
    // Puts the whole binding of the lesson onto the table so that the lesson
    // lands on panel panelIndex (0-based). Refused with a message (UI texts
    // 163, 642) when the binding would not fit; false then.
    bool InsertBinding(TTouple* touple, int panelIndex);
    // Appends one lesson to a panel.
    void InsertTouple(TTouple* touple, int panelIndex);
    // Takes every lesson of the lesson's primary binding off the table.
    void DeletePrimaryBinding(TTouple* touple);
    TBindingPanel* LocateTouple(const TTouple* touple) const;
    // Every lesson on the table, panel by panel.
    std::vector<TTouple*> Touples() const;
    // No panel holds a lesson (an empty table forgets its clipboard).
    bool Empty();
    // Takes every lesson off the table without connecting it.
    void Clear();

    // --- cut and paste ---
    // The panel's selected lesson waits to be pasted (it stays where it is,
    // drawn in white); Paste moves it to the end of the panel.
    void Cut(TBindingPanel* panel);
    void Paste(TBindingPanel* panel);
    void ClearClipBoard();
    bool DataInClipBoard() const { return ClipBoard != nullptr; }
    TTouple* ClipBoard = nullptr;

    // --- connecting ---
    // Connects the lessons on the table into one binding, each at its panel's
    // position; the start lesson of the new binding, nil when the creator
    // refused (it says why). The table keeps its lessons either way.
    TTouple* Connect();
    // From the focused panel on, every primary binding on the table leaves it
    // and becomes a binding of its own again.
    void DisconnectIntoPrimary();
    // Every lesson on the table becomes a one-hour binding of its own.
    void DisconnectIntoSingles();

    // --- focus ---
    TBindingPanel* GetNextPanel(TBindingPanel* panel) const;
    TBindingPanel* GetPrevPanel(TBindingPanel* panel) const;
    TBindingPanel* GetFocusedPanel() const;
    // The panel that last had the focus, else the first.
    TBindingPanel* GetLastFocusedPanel() const;
    void SetLastFocusedPanel(TBindingPanel* panel);
    void ForgetLastFocusedPanel() { fLastFocusedPanel = nullptr; }
    // Focuses the next (or previous) panel, cyclically.
    void SelectNext(bool moveForward);
    // Focuses the last focused panel (else the first).
    void EnterTable();

    // --- the owner's handlers ---
    // Keys on a panel reach the owner first; true when it took the key.
    std::function<bool(TBindingPanel& panel, QKeyEvent* event)> OnPanelKeyDown;
    // After a panel handled a mouse press.
    std::function<void(TBindingPanel& panel, QMouseEvent* event)> OnPanelMouseDown;
    // A drop on a panel, after a lesson from another panel was moved there.
    std::function<void(TBindingPanel& panel, QDropEvent* event)> OnPanelDrop;

signals:
    // Lessons came onto the table or left it, or moved on it.
    void contentChanged();
    // The selection of a panel changed (line, focus).
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TBindingPanel;
    void CreatePanels(int count);
    void LayoutPanels();
    // Raises or lowers the document's count of tables that hold lessons.
    void UpdateHolding();
    void Edit(const std::function<void(TKoData&)>& edit);
    void Forget();

    QPointer<TOpenDocument> fDocument;
    std::vector<TBindingPanel*> fPanels;
    QWidget* fContainer = nullptr;
    QPointer<TBindingPanel> fLastFocusedPanel;
    int fMaxPanelsShow = 1;
    int fPanelHeight = MinimumPanelHeight;
    int fNumberOfLessons = 0;
    bool fHolding = false;
};
