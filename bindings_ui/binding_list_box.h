// The binding list box: the bindings of one resource (or every binding the
// filter lets through), one owner-drawn row per hour of a binding, and the
// drag source from which bindings and single lessons are taken. It is part of
// the binding dialog, the binding status report, search and replace and the
// lists beside the timetable views.
//
// The list reads the open document (TOpenDocument) and fills itself again
// when the document announces a change of bindings, placements or resources;
// when another document comes in (or none) it empties and forgets its
// resource, and its owner sets one again.
//
// Dragging with the left button (modifiers as the keyboard holds them):
//   none       the current binding                   single-lesson cursor
//   Ctrl       the lesson under the mouse, when it may leave its binding
//              (CanTakeLessonOutOfBinding)           single-lesson cursor
//   Ctrl+Shift the lesson under the mouse            single, or several for a
//                                                    primary binding of more hours
//   Ctrl+Alt   the current binding                   several for a composite or
//                                                    longer binding
//   otherwise  nothing
// A drop target asks the drag's source (TToupleDragSource, DraggedTouple())
// for the lesson; the drag carries ToupleMimeType (bindings_ui/touple_drag.h).
#pragma once

#include "bindings_ui/touple_drag.h"
#include "bindings/touple_drag_source.h"
#include "model/binding_list.h"

#include <QListWidget>
#include <QPointer>
#include <functional>
#include <vector>

class QPalette;
class TGreloObject;
class TOpenDocument;
class TTouple;

// A binding made of more than one primary binding, or with lessons side by
// side (other classes, extra teachers or rooms): one that can be disbanded
// into primary bindings ("Sekundær binding").
bool IsCompositeBinding(TTouple* touple);
struct TFontChoice;

// The colour of a binding in lists and views: no lesson: navy when selected,
// else button face; selected or disabled: highlight when selected, else
// button face; unmovable: RGB(184,184,206); otherwise by module size 1
// RGB(212,212,228), 2 RGB(198,198,216), 3 RGB(180,180,210), 4
// RGB(169,169,201), 5 or more RGB(187,187,213).
QColor BindingColour(const TTouple* touple, bool selected, const QPalette& palette);
// A font of the table options as the toolkit's font.
QFont FontOfChoice(const TFontChoice& choice);

class TBindingListBox : public QListWidget, public TToupleDragSource {
    Q_OBJECT
public:
    // Rows are never taller than this; longer contents end in ">>>>".
    static constexpr int MaxRowHeight = 254;
    static inline const QString CutMark = QStringLiteral(">>>>");

    // document: the open document it lists (nullptr: OpenDocument()).
    explicit TBindingListBox(QWidget* parent = nullptr, TOpenDocument* document = nullptr);
    ~TBindingListBox() override;

    // --- what it lists ---
    TGreloObject* Ressource() const { return fBindingList.Ressource(); }
    // Fills the list for the resource (nil: every binding the filter lets
    // through), keeping the top and the current row where they were (the
    // last row when the list became shorter), then emits updated().
    void SetRessource(TGreloObject* value);
    // SetRessource with the same resource.
    void Refresh();
    // On: only lessons that contain the resource (for a class also lessons of
    // teaching groups that contain it) are offered to the filter.
    bool PreFilter() const { return fBindingList.PreFilter(); }
    void SetPreFilter(bool value);
    // Asked for every lesson; a lesson let through brings its whole binding.
    void SetOnFilterTouple(TFilterToupleEvent filter) { fBindingList.SetOnFilterTouple(std::move(filter)); }
    const TFilterToupleEvent& OnFilterTouple() const { return fBindingList.OnFilterTouple(); }
    const TBindingList& BindingList() const { return fBindingList; }

    // --- lessons of the rows ---
    // The lesson being dragged during a drag; else the first lesson of the
    // current row; nil when the list is empty or no row is current.
    TTouple* GetTouple() const;
    // The lesson on the line under the point (viewport coordinates) when the
    // point lies on the current row; nil otherwise.
    TTouple* ToupleAtPosition(const QPoint& point) const;
    TTouple* ToupleAtPosition(int x, int y) const { return ToupleAtPosition(QPoint(x, y)); }
    // Makes the first row of the lesson's binding the top and current row;
    // when the binding is not listed, the first row. True when it was found.
    bool ShowTouple(TTouple* touple);
    // The start lesson of the binding of a row (nil outside the list), and the
    // row's position (hour) inside its binding.
    TTouple* StartOfRow(int row) const;
    int PositionOfRow(int row) const;
    // The first row of the binding the row belongs to.
    int FirstRowOfBinding(int row) const;
    // The current binding's start lesson, nil when none.
    TTouple* CurrentBinding() const { return StartOfRow(currentRow()); }

    // --- what a row shows ---
    // The height of a row: (lines × text height) + 8, at least two lines,
    // at most MaxRowHeight.
    int RowHeight(int row) const;
    // The lines of a row as they are drawn: one per lesson (its shown
    // columns, separated by blanks, "*" before the first for a part class),
    // or in text mode the binding text's lines; the last line that fits is
    // CutMark when more would follow.
    QStringList RowLines(int row) const;
    // The background of a row as drawn (selected: as the current row).
    QColor RowBackground(int row, bool selected) const;

    // Text mode: a program-wide switch shared by every binding list box;
    // setting it redraws them all.
    static bool TextMode();
    static void SetTextMode(bool on);

    // --- dragging (TToupleDragSource) ---
    TTouple* DraggedTouple() const override { return FSourceTouple; }
    TToupleDragKind DragKind() const override { return TToupleDragKind::BindingList; }

    // --- drops onto the list (set by the owner; none: drops are refused) ---
    std::function<bool(QDragMoveEvent* event)> OnDragOver; // accept?
    std::function<void(QDropEvent* event)> OnDragDrop;
    // Keys reach the owner first; true when it took the key.
    std::function<bool(QKeyEvent* event)> OnKeyDown;

signals:
    // After every refill.
    void updated();
    // A binding became the current one (click, keys, ShowTouple).
    void currentToupleChanged(TTouple* touple);
    // A row was double-clicked (the lesson under the mouse, else the row's first).
    void toupleDoubleClicked(TTouple* touple);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TBindingRowDelegate;
    struct TRowInfo {
        TTouple* Start = nullptr;
        int Position = 0;
    };
    struct TLine {
        QStringList Columns; // shown columns of a lesson ("*" in front of the first for a part class)
        QString Text;        // a line of the binding text, or CutMark
        bool IsText = false;
    };
    std::vector<TLine> Lines(int row) const;
    int TextHeight() const;
    int LineCount(int row) const;
    QStringList MemoLines(const TTouple* start) const;
    void PaintRow(QPainter& p, int row, const QRect& rect, bool selected, bool focused) const;
    void StartDrag();
    void Relayout();

    QPointer<TOpenDocument> fDocument;
    TBindingList fBindingList;
    std::vector<TRowInfo> fRows;
    TTouple* FSourceTouple = nullptr;
    bool fIgnoreNextMouseDown = false;
    bool fDragArmed = false;
    Qt::KeyboardModifiers fPressModifiers;
    QPoint fPressPos;
    TTouple* fLastCurrent = nullptr;
};
