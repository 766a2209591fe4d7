/*
 * Shows the timetables of several resources side by side in one grid and lets lessons be moved,
 * locked, blocked, split and joined there. Each grid column from 1 is one resource's timetable
 * model (column c is entry c-1 of fColumns). Each row from 1 is one hour of one day, and row 0 and
 * column 0 hold the headers. TOverviewGrid turns mouse, key and drag events into TViewDrop
 * requests or calls on its owner TMultiGrelo, which passes edits to fEditing and shows any
 * refusal. Document changes come back through DocumentChanged. ShowColumns is the common refresh
 * after the columns change, and it also stores the column list in the document's extras.
 */
#include "views_ui/overview.h"

#include "bindings_ui/binding_list_box.h"
#include "bindings_ui/touple_drag.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "persistence/table_options.h"
#include "planning/fault_list.h"
#include "views_ui/binding_list_menu.h"
#include "controls/ctrl_list_box.h"
#include "views/drop_trial.h"
#include "controls/form_placement.h"
#include "controls/lesson_cell_painter.h"
#include "controls/memo_undo_step.h"
#include "persistence/name_list_files.h"
#include "document/open_document.h"
#include "controls/select_ressource_dialogs.h"
#include "controls/ui_services.h"
#include "planning/bookmark_library.h"
#include "printing_ui/select_multi_print_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

namespace {
// Maps a resource kind to the UI text id that prefixes its column header. Any other kind gives -1,
// and ColHeader then shows the resource name alone.
int TypeWord(TRessourceType kind)
{
    switch (kind) {
    case rtTeacher: return 607;
    case rtClas: return 88;
    case rtRoom: return 474;
    case rtSubject: return 574;
    default: return -1;
    }
}

// Gives the start touple of a multi-hour lesson, or the touple itself when it has none. Null stays
// null. DoDonkeysEar compares these starts to tell one lesson's records from another's.
TTouple* StartOfLesson(TTouple* t) { return t && t->StartTouple() ? t->StartTouple() : t; }

// The colour-match drop-down's entries: "-" (none), then teacher, class,
// room, subject, rule and period, in the order of the resource types.
constexpr int ColorMatchTexts[] = {606, 87, 473, 573, 480, 425};

QFont FontOf(const TFontChoice& choice)
{
    // A size of zero or less falls back to 8 points, so an unset font choice still gives a
    // readable grid.
    QFont f(choice.Name, choice.Size > 0 ? choice.Size : 8);
    f.setBold(choice.Bold);
    f.setItalic(choice.Italic);
    return f;
}
} // namespace

// ---------------------------------------------------------------------------
// The grid

TOverviewGrid::TOverviewGrid(TMultiGrelo& owner) : TDrawGrid(&owner), fOwner(owner)
{
    setObjectName(QStringLiteral("TableGrid"));
    // Columns scroll sideways when the resources do not fit, while SizeSchedule stretches the rows
    // to the viewport height.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Moves without a button show the blocking buttons while Alt is held.
    viewport()->setMouseTracking(true);
}

// Row 0 paints the headers and marks the swap target of a column drag. Column 0 paints the day and
// hour labels. Cells of a column with a resource are handed to PaintLessonCell with a look built
// from the owner's state. The heavy day line and the drag tint are painted last so they lie over
// the cell's contents.
void TOverviewGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, const TCellState& state)
{
    const QPalette& pal = palette();
    const TKoData* data = fOwner.Document().Data();
    p.setFont(fOwner.GridFont);
    if (row == 0) {
        p.fillRect(rect, pal.color(QPalette::Button));
        if (col >= 1) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter, fOwner.ColHeader(col));
        }
        // The header a dragged column would swap with.
        if (col >= 1 && col == fMoveTarget) {
            p.setPen(QPen(pal.color(QPalette::Highlight), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(1, 1, -1, -1));
        }
        return;
    }
    if (!data) {
        p.fillRect(rect, pal.color(QPalette::Base));
        return;
    }
    // Clamped to at least one hour per day, so the day-label split below always divides by a
    // positive number.
    const int hours = std::max(1, data->Grelotimer());
    const int d = fOwner.DayFrom(row), h = fOwner.HourFrom(row);
    if (col == 0) {
        // Day letters on the left, the hour number on the right.
        p.fillRect(rect, pal.color(QPalette::Button));
        const TGrelo* g = fOwner.Document().Grelo();
        const QString day = g ? g->Extras.Labels.DayName(d) : QString::number(d);
        QString part;
        // A day name longer than the day's hours is cut into equal slices, one per hour. For
        // example "Tuesday" over 3 hours gives len 7/3 = 2, so hours 1, 2 and 3 show "Tu", "es"
        // and "da". With a single hour the first two letters are shown. A shorter name puts one
        // letter on each hour until the letters run out.
        if (day.size() > hours) {
            const int len = hours == 1 ? 2 : day.size() / hours;
            part = day.mid(hours == 1 ? 0 : (h - 1) * len, len);
        } else if (h <= day.size()) {
            part = day.mid(h - 1, 1);
        }
        const int half = rect.width() / 2;
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(QRect(rect.left(), rect.top(), half, rect.height()), Qt::AlignCenter, part);
        p.setPen(pal.color(QPalette::Dark));
        p.drawText(QRect(rect.left() + half, rect.top(), rect.width() - half, rect.height()), Qt::AlignCenter,
                   QString::number(h));
    } else if (const TTimeTable* model = fOwner.ModelOfCol(col); model && model->GetRessource()) {
        TLessonCellLook look;
        look.Font = fOwner.GridFont;
        // The cell is drawn selected only while the grid has focus, so a dialog opened over the
        // grid leaves no highlight behind.
        look.Selected = state.Selected && state.Focused;
        look.Picked = fOwner.SelectedTouple;
        look.ColorType = fOwner.ColorResourceType;
        look.BindingTexts = TableOptions.TextMode;
        look.Match = fOwner.IsMatch(col, row);
        look.FaultColor = QColorOf(TableOptions.FaultColor);
        PaintLessonCell(p, rect, *data, *model, d, h, look);
    } else {
        p.fillRect(rect, state.Selected && state.Focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    }
    // The day's last hour ends with a heavy line.
    if (h == hours) p.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), Qt::black);
    // The tint is an overlay painted last, so the drop verdict stays visible over any lesson text.
    if (col == fTintCol && row == fTintRow) p.fillRect(rect, fTint);
}

// Colours the cell under an in-grid drag by what a drop there would do. The tint is recomputed
// only when the cell changes, so a drag resting on one cell runs the trial only once. The old tint
// is cleared first, so moving onto a header, the label column or a column without a resource
// leaves no tint.
void TOverviewGrid::TintAt(int col, int row, Qt::KeyboardModifiers modifiers)
{
    if (col == fTintCol && row == fTintRow) return;
    if (fTintCol >= 0) InvalidateCell(fTintCol, fTintRow);
    fTintCol = fTintRow = -1;
    TKoData* data = fOwner.Document().Data();
    if (!data || !fDragSource || col < 1 || row < 1 || !fOwner.RessourceFromCol(col)) return;
    TViewDrop drop;
    drop.Source = fDragSource;
    drop.FromGrid = true;
    drop.Mode = DragModeOf(modifiers);
    drop.Day = fOwner.DayFrom(row);
    drop.Hour = fOwner.HourFrom(row);
    drop.Target = fOwner.ToupleAtCell(col, row);
    drop.Ressource = fOwner.RessourceFromCol(col);
    // Modes other than the plain move are only checked by TestDrop. Passing the check leaves the
    // neutral Same tint, and failing it gives Refused.
    TDropOutcome outcome = TDropOutcome::Same;
    if (drop.Mode == TDragMode::Plain) {
        // The plain move is tried on the document and undone again.
        TDropTrial trial(*data, fOwner.Document().ChainMode());
        const TDropTrialResult result = trial.Try(fDragSource, drop.Day, drop.Hour);
        // A nonzero answer from TestDrop overrides the trial's outcome with Refused. Otherwise the
        // tint shows how the trial says the totals would change.
        outcome = fOwner.Editing().TestDrop(drop, &result) ? TDropOutcome::Refused : result.Outcome;
    } else if (fOwner.Editing().TestDrop(drop)) {
        outcome = TDropOutcome::Refused;
    }
    fTintCol = col;
    fTintRow = row;
    fTint = TintColor(outcome);
    InvalidateCell(col, row);
}

// Moves the current cell to the hovered cell and places the blocking buttons under it, so a later
// click on a button blocks that cell. Headers and the label column are ignored.
void TOverviewGrid::FollowAlt(const QPoint& pos)
{
    int col, row;
    if (!MouseToCell(pos, col, row) || col < 1 || row < 1) return;
    if (col != Col() || row != Row()) SetCurrent(col, row);
    fOwner.PlaceBlockButtons(col, row);
}

void TOverviewGrid::mousePressEvent(QMouseEvent* event)
{
    // Shift with the left button selects a range (for the range menu).
    RangeSelect = event->modifiers() & Qt::ShiftModifier;
    // The base handler runs first, so the current cell and selection already follow the press when
    // the checks below read them.
    TDrawGrid::mousePressEvent(event);
    // A new press forgets any drag left over from before, and hides the blocking buttons that Alt
    // movement showed.
    fDragging = false;
    fDragSource = nullptr;
    fOwner.BlockBtnPanel->hide();
    // A mouse-down forgets the picked lesson, except with Shift held.
    if (!(event->modifiers() & Qt::ShiftModifier)) fOwner.ClearSelectedTouple();
    int col, row;
    // fMoveCol 0 means no column move is pending. A left press on a resource header without Shift
    // starts one, and mouseReleaseEvent finishes it.
    fMoveCol = 0;
    if (event->button() == Qt::LeftButton && !RangeSelect && MouseToCell(event->position().toPoint(), col, row) &&
        col >= 1 && row == 0) {
        fMoveCol = col;
        viewport()->setCursor(Qt::SizeHorCursor);
    }
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        MouseToCell(event->position().toPoint(), col, row) && col >= 1 && row >= 1) {
        // The donkey's ear steps the cell to its next binding.
        const TTimeTable* m = fOwner.ModelOfCol(col);
        if (m && m->GetDifferentBindings(fOwner.DayFrom(row), fOwner.HourFrom(row)) > 1 &&
            HitDonkey(CellRect(col, row), event->position().toPoint())) {
            fOwner.DoDonkeysEar(col, row);
            // Returning here, before a drag source is recorded, keeps a click on the ear from ever
            // starting a lesson drag.
            return;
        }
    }
    if (event->button() == Qt::LeftButton && !RangeSelect && MouseToCell(event->position().toPoint(), col, row) &&
        col >= 1 && row >= 1) {
        // Only arms a drag. It starts in mouseMoveEvent once the mouse has moved the start-drag
        // distance away from fPressAt, so a plain click never moves a lesson.
        fDragSource = fOwner.ToupleAtCell(col, row);
        fPressAt = event->position().toPoint();
    }
}

// Repaints the header that was marked and the newly marked one. 0 means no header is marked, since
// column 0 is never a swap target.
void TOverviewGrid::SetMoveTarget(int col)
{
    if (col == fMoveTarget) return;
    if (fMoveTarget) InvalidateCell(fMoveTarget, 0);
    fMoveTarget = col;
    if (fMoveTarget) InvalidateCell(fMoveTarget, 0);
}

void TOverviewGrid::mouseMoveEvent(QMouseEvent* event)
{
    // A pending column move comes first. The target falls back to 0 over the dragged column itself
    // or outside the resource columns, so no header is marked there.
    if (fMoveCol && (event->buttons() & Qt::LeftButton)) {
        int col, row;
        const bool onCol = MouseToCell(event->position().toPoint(), col, row) && col >= 1;
        SetMoveTarget(onCol && col != fMoveCol ? col : 0);
        return;
    }
    // The distance is the Manhattan length. For example, with a start-drag distance of 10, a move
    // 6 right and 5 down (11) starts the drag, while 4 and 4 (8) does not.
    if (fDragSource && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - fPressAt).manhattanLength() >= QApplication::startDragDistance()) {
        fDragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
        int col, row;
        if (MouseToCell(event->position().toPoint(), col, row)) TintAt(col, row, event->modifiers());
        return;
    }
    // Hover effects apply only when no button is held, so they never disturb a drag or a column
    // move.
    if (event->buttons() == Qt::NoButton) {
        if (event->modifiers() == Qt::AltModifier) FollowAlt(event->position().toPoint());
        else fOwner.BlockBtnPanel->hide();
        // Over a header the colour-match drop-down; on a donkey's ear the hand.
        int col, row;
        const bool onCell = MouseToCell(event->position().toPoint(), col, row);
        if (onCell && row == 0 && col >= 1) fOwner.ShowColorMatchAt(col);
        else fOwner.HideColorMatch();
        const TTimeTable* m = onCell && col >= 1 && row >= 1 ? fOwner.ModelOfCol(col) : nullptr;
        if (m && m->GetDifferentBindings(fOwner.DayFrom(row), fOwner.HourFrom(row)) > 1 &&
            HitDonkey(CellRect(col, row), event->position().toPoint()))
            viewport()->setCursor(Qt::PointingHandCursor);
        else if (!fDragging && fMoveCol == 0)
            viewport()->unsetCursor();
    }
    TDrawGrid::mouseMoveEvent(event);
}

// The drag and move state is copied and then reset before any other step, so every return below
// leaves the grid with no tint, no drag and no marked header.
void TOverviewGrid::mouseReleaseEvent(QMouseEvent* event)
{
    TDrawGrid::mouseReleaseEvent(event);
    const bool dragging = fDragging;
    TTouple* source = fDragSource;
    fDragging = false;
    fDragSource = nullptr;
    viewport()->unsetCursor();
    if (fTintCol >= 0) InvalidateCell(fTintCol, fTintRow);
    fTintCol = fTintRow = -1;
    int col, row;
    const int moveCol = fMoveCol;
    fMoveCol = 0;
    SetMoveTarget(0);
    // Releasing on another resource column swaps the two columns. Releasing on the same column or
    // outside the grid just ends the move.
    if (moveCol >= 1 && event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row) &&
        col >= 1 && col != moveCol) {
        fOwner.MoveColumn(moveCol, col);
        return;
    }
    // A lesson dragged onto the binding list leaves the grid (with Ctrl only
    // the lesson leaves its binding).
    if (dragging && source && fOwner.BindingListBox && fOwner.BindingListBox->isVisible()) {
        QWidget* list = fOwner.BindingListBox;
        // The binding list is another widget, so the release point is mapped through global
        // coordinates before testing whether it lies inside the list.
        if (list->rect().contains(list->mapFromGlobal(event->globalPosition().toPoint()))) {
            if (const int refusal = fOwner.Editing().DropOnList(source, DragModeOf(event->modifiers())))
                fOwner.ShowRefusal(refusal);
            return;
        }
    }
    // A press and release without the drag distance in between ends here, so plain clicks only
    // select.
    if (!dragging || !source || !MouseToCell(event->position().toPoint(), col, row) || col < 1 || row < 1) return;
    TViewDrop drop;
    drop.Source = source;
    drop.FromGrid = true;
    drop.Mode = DragModeOf(event->modifiers());
    drop.Day = fOwner.DayFrom(row);
    drop.Hour = fOwner.HourFrom(row);
    drop.Target = fOwner.ToupleAtCell(col, row);
    drop.Ressource = fOwner.RessourceFromCol(col);
    // A column with no resource cannot take a lesson.
    if (!drop.Ressource) return;
    if (const int refusal = fOwner.Editing().Drop(drop)) fOwner.ShowRefusal(refusal);
    else SetCurrent(col, row);
}

void TOverviewGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on a lesson edits its binding ("Ret").
    int col, row;
    // The press that came before the double click may have armed a drag. Clearing it keeps the
    // next release from treating the double click as a drop.
    fDragSource = nullptr;
    fDragging = false;
    if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row) && col >= 1 &&
        row >= 1 && fOwner.ToupleAtCell(col, row)) {
        SetCurrent(col, row);
        fOwner.EditCurrentBinding();
        return;
    }
    TDrawGrid::mouseDoubleClickEvent(event);
}

// Builds a drop from a drag that came from the binding list. It returns false for other drag
// kinds, when no touple is dragged, when there is no document data, over a header or the label
// column, and over a column without a resource. FromGrid false tells fEditing that the lesson
// comes from the list.
bool TOverviewGrid::ListDropAt(const QPoint& pos, const QDropEvent* event, TViewDrop& drop) const
{
    TToupleDragSource* source = ToupleDragSourceOf(event);
    if (!source || source->DragKind() != TToupleDragKind::BindingList || !source->DraggedTouple()) return false;
    int col, row;
    if (!fOwner.Document().Data() || !MouseToCell(pos, col, row) || col < 1 || row < 1 ||
        !fOwner.RessourceFromCol(col))
        return false;
    drop.Source = source->DraggedTouple();
    drop.FromGrid = false;
    drop.Mode = DragModeOf(event->modifiers());
    drop.Day = fOwner.DayFrom(row);
    drop.Hour = fOwner.HourFrom(row);
    drop.Target = fOwner.ToupleAtCell(col, row);
    drop.Ressource = fOwner.RessourceFromCol(col);
    return true;
}

void TOverviewGrid::dragEnterEvent(QDragEnterEvent* event)
{
    TToupleDragSource* source = ToupleDragSourceOf(event);
    // Only binding-list drags are taken here. Lessons moved inside the grid go through the mouse
    // handlers instead.
    if (!source || source->DragKind() != TToupleDragKind::BindingList) {
        event->ignore();
        return;
    }
    // Keep receiving moves: each cell decides.
    event->acceptProposedAction();
}

void TOverviewGrid::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    TViewDrop drop;
    int col = -1, row = -1;
    MouseToCell(pos, col, row);
    // Compared with the cell tinted last, so the costly check below runs only when the pointer
    // reaches a new cell.
    const bool sameCell = col == fTintCol && row == fTintRow;
    if (!ListDropAt(pos, event, drop)) {
        if (fTintCol >= 0) InvalidateCell(fTintCol, fTintRow);
        fTintCol = fTintRow = -1;
        event->ignore();
        return;
    }
    // The verdict is recomputed when the cell or the drag mode changes. Otherwise the stored
    // fTintAccepted answers each move event without a new trial.
    if (!sameCell || fTintMode != drop.Mode) {
        if (fTintCol >= 0) InvalidateCell(fTintCol, fTintRow);
        // The cell shows how the totals would change there, or that it is refused.
        TDropOutcome outcome = TDropOutcome::Refused;
        if (drop.Mode == TDragMode::Plain) {
            TDropTrial trial(*fOwner.Document().Data(), fOwner.Document().ChainMode());
            const TDropTrialResult result = trial.Try(drop.Source, drop.Day, drop.Hour);
            if (fOwner.Editing().TestDrop(drop, &result) == 0) outcome = result.Outcome;
        } else if (fOwner.Editing().TestDrop(drop) == 0) {
            outcome = TDropOutcome::Same;
        }
        fTintCol = col;
        fTintRow = row;
        fTintMode = drop.Mode;
        fTint = TintColor(outcome);
        fTintAccepted = outcome != TDropOutcome::Refused;
        InvalidateCell(col, row);
    }
    // Refusing the move event makes the platform show a no-drop cursor over refused cells.
    if (fTintAccepted) event->acceptProposedAction();
    else event->ignore();
}

void TOverviewGrid::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Leaving the grid removes the tint so no stale verdict stays drawn.
    if (fTintCol >= 0) InvalidateCell(fTintCol, fTintRow);
    fTintCol = fTintRow = -1;
    event->accept();
}

void TOverviewGrid::dropEvent(QDropEvent* event)
{
    // The tint goes first, so it is gone even when the drop is refused below.
    if (fTintCol >= 0) InvalidateCell(fTintCol, fTintRow);
    fTintCol = fTintRow = -1;
    TViewDrop drop;
    if (!ListDropAt(event->position().toPoint(), event, drop)) {
        event->ignore();
        return;
    }
    // A move action tells the binding list that the lesson left it.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    int col, row;
    // The cell is read again here only to move the current cell to it after a successful drop.
    MouseToCell(event->position().toPoint(), col, row);
    if (const int refusal = fOwner.Editing().Drop(drop)) fOwner.ShowRefusal(refusal);
    else SetCurrent(col, row);
}

void TOverviewGrid::keyPressEvent(QKeyEvent* event)
{
    // Space picks the current cell's lesson, or puts a picked one here (see PickOrPut).
    if (event->key() == Qt::Key_Space) {
        fOwner.PickOrPut(event->modifiers());
        return;
    }
    // Alt+F9, Alt+F10, Alt+F11: the resource editor, the binding dialog, the
    // normal view of the column's resource; F11: search and replace.
    if (event->key() >= Qt::Key_F9 && event->key() <= Qt::Key_F11 && event->modifiers() == Qt::AltModifier) {
        // The index is the key minus F9, so Alt+F9, Alt+F10 and Alt+F11 give 0, 1 and 2. Because
        // the modifiers must be exactly Alt, Alt+F11 is caught here before the plain F11 test
        // below.
        static const int kinds[] = {srRessource, srBinding, srSingleTable};
        fOwner.RequestWindow(kinds[event->key() - Qt::Key_F9]);
        return;
    }
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier) {
        fOwner.RequestWindow(srSearch);
        return;
    }
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        fOwner.ShowLogicReport();
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        // With Shift the menu key opens the split/connect range menu, otherwise the cell menu.
        if (event->modifiers() & Qt::ShiftModifier) fOwner.PopUpRangeAtCell();
        else fOwner.PopUpAtCell();
        return;
    }
    // Return and Enter open the cell menu at the current cell, like the menu key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        fOwner.PopUpAtCell();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        fOwner.RemoveSelected();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) {
        fOwner.EditCurrentBinding();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier) {
        fOwner.LockSelected();
        return;
    }
    if ((event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) &&
        event->modifiers() == Qt::ControlModifier) {
        fOwner.StepColumnRessource(event->key() == Qt::Key_PageDown);
        return;
    }
    // Ctrl+Up and Ctrl+Down call the column model's LineUp and LineDown for the current day and
    // hour. Only that cell is repainted.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::ControlModifier) {
        if (TTimeTable* m = fOwner.ModelOfCol(Col())) {
            const int d = fOwner.DayFrom(Row()), h = fOwner.HourFrom(Row());
            if (event->key() == Qt::Key_Up) m->LineUp(d, h);
            else m->LineDown(d, h);
            InvalidateCell(Col(), Row());
        }
        return;
    }
    // Every other key, including plain arrow navigation, goes to the base grid.
    TDrawGrid::keyPressEvent(event);
}

bool TOverviewGrid::viewportEvent(QEvent* event)
{
    // Tooltips are built per cell by HintAt and fully handled here. An empty hint hides any
    // tooltip still showing.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = fOwner.HintAt(help->pos());
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), hint, viewport());
        return true;
    }
    // The drop-down is a child of the viewport, so moving onto it counts as leaving the viewport.
    // It is kept while the mouse is on it or its list is open.
    if (event->type() == QEvent::Leave && !fOwner.cbColorMatchRessource->underMouse() &&
        !fOwner.cbColorMatchRessource->view()->isVisible())
        fOwner.HideColorMatch();
    return TDrawGrid::viewportEvent(event);
}

void TOverviewGrid::keyReleaseEvent(QKeyEvent* event)
{
    // Print Screen acts on release, and auto-repeat is ignored, so holding the key opens the
    // chooser only once.
    if (event->key() == Qt::Key_Print && !event->isAutoRepeat()) {
        fOwner.ShowPrintChooser();
        return;
    }
    TDrawGrid::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------
// The window

TMultiGrelo::TMultiGrelo(TOpenDocument& document, QWidget* parent)
    : QDialog(parent), fDocument(document), fEditing(document)
{
    setObjectName(QStringLiteral("MultiGrelo"));
    setWindowTitle(GetUIText(229));
    setMinimumSize(300, 300);
    resize(1014, 711);
    // The grid font comes from the table options. showEvent and the settings item read it again,
    // since the options can change while the view exists.
    GridFont = FontOf(TableOptions.fMultiTableFont);

    auto* layout = new QHBoxLayout(this);
    Splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(Splitter);
    TableGrid = new TOverviewGrid(*this);
    // Drag events arrive at the viewport, so both the grid and its viewport must accept drops.
    TableGrid->setAcceptDrops(true);
    TableGrid->viewport()->setAcceptDrops(true);
    Splitter->addWidget(TableGrid);
    ControlsPanel = new QWidget;
    ControlsPanel->setObjectName(QStringLiteral("ControlsPanel"));
    ControlsPanel->setMinimumWidth(160);
    auto* controls = new QVBoxLayout(ControlsPanel);
    controls->setContentsMargins(0, 0, 0, 0);

    // The binding list: the unplaced bindings of the current column's resource, or all.
    TabBindingList = new QTabBar;
    // Tab 0 lists the current column's resource only, and tab 1 lists every binding.
    // RefreshBindingList keeps the tab in line with the stored setting.
    TabBindingList->setObjectName(QStringLiteral("TabBindingList"));
    TabBindingList->addTab(GetUIText(622));
    TabBindingList->addTab(GetUIText(16));
    TabBindingList->setDrawBase(false);
    TabBindingList->setExpanding(false);
    controls->addWidget(TabBindingList);
    BindingListBoxPanel = new QGroupBox(GetUIText(656));
    BindingListBoxPanel->setObjectName(QStringLiteral("BindingListBoxPanel"));
    auto* listBox = new QVBoxLayout(BindingListBoxPanel);
    listBox->setContentsMargins(4, 4, 4, 4);
    BindingListBox = new TBindingListBox(BindingListBoxPanel, &fDocument);
    BindingListBox->setObjectName(QStringLiteral("BindingListBox"));
    // The filter keeps only touples that are not scheduled, so the list offers what can still be
    // placed.
    BindingListBox->SetOnFilterTouple(&TMultiGrelo::FilterTouple);
    listBox->addWidget(BindingListBox);
    controls->addWidget(BindingListBoxPanel, 3);
    connect(TabBindingList, &QTabBar::currentChanged, this, [this](int tab) {
        // The choice is stored in the program settings. RefreshBindingList then sets the tab with
        // its signals blocked, so this handler does not run again.
        ProgramSettings.sGreloSettings.BindinglistShowAll = tab == 1;
        RefreshBindingList();
    });
    BindingListMenu = new TBindingListMenu(*BindingListBox, fDocument, 1092, this);
    // The menu reports back: after a change the undo button is brought up to date, and after a
    // period toggle the grid is repainted.
    BindingListMenu->AfterChange = [this] { UpdateUndo(); };
    BindingListMenu->AfterPeriodToggled = [this] { TableGrid->InvalidateGrid(); };
    // Editing is offered to the menu only when an EditBinding callback is set. Without one the
    // request yields false.
    BindingListMenu->EditBinding = [this](TTouple* t) { return EditBinding && EditBinding(t); };
    connect(BindingListBox, &TBindingListBox::toupleDoubleClicked, this, [this](TTouple* t) {
        if (EditBinding && t) EditBinding(t);
    });
    BtnLineUp = new QPushButton(GetUIText(1081));
    BtnBlank = new QPushButton(GetUIText(1082));
    UndoButton = new QToolButton;
    UndoButton->setText(GetUIText(649));
    UndoButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click on the button undoes the last move, and the arrow opens the history menu.
    UndoButton->setPopupMode(QToolButton::MenuButtonPopup);
    PopUpUndo = new QMenu(UndoButton);
    PopUpUndo->setObjectName(QStringLiteral("PopUpUndo"));
    UndoButton->setMenu(PopUpUndo);
    // The history is rebuilt each time the menu opens, newest step first. With three bookmarks the
    // items are steps 2, 1 and 0.
    connect(PopUpUndo, &QMenu::aboutToShow, this, [this] {
        PopUpUndo->clear();
        TBookMarkLibrary& history = fDocument.Moves().GetBookMarkLibrary();
        for (int i = history.GetCount() - 1; i >= 0; --i) {
            QAction* a = PopUpUndo->addAction(UndoStepCaption(history.GetBookMark(i)->Explanation));
            // Choosing a step undoes back to it, that step included.
            connect(a, &QAction::triggered, this, [this, i] {
                // The count is checked again when the item is chosen, because the history may have
                // shrunk after the menu was built.
                if (i < fDocument.Moves().GetBookMarkLibrary().GetCount()) fDocument.Moves().UndoMove(i);
            });
        }
    });
    CloseButton = new QPushButton(GetUIText(93));
    for (QWidget* w : std::initializer_list<QWidget*>{BtnLineUp, BtnBlank, UndoButton}) controls->addWidget(w);
    GroupBox1 = new QGroupBox(GetUIText(635));
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setTabChangesFocus(true);
    auto* memoBox = new QVBoxLayout(GroupBox1);
    memoBox->setContentsMargins(4, 4, 4, 4);
    memoBox->addWidget(Memo);
    controls->addWidget(GroupBox1, 1);
    controls->addWidget(CloseButton);
    Splitter->addWidget(ControlsPanel);
    // The grid takes all extra width while the controls panel keeps its own width. Neither side
    // can be collapsed, so the grid stays usable.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setCollapsible(0, false);
    Splitter->setCollapsible(1, false);
    Splitter->setSizes({800, 200});

    // The line-up menu of the button, also the grid's menu.
    TablePopUp = new QMenu(this);
    // Each line-up item is also added to the dialog itself. With the widget-with-children context,
    // its shortcut then works wherever the focus is inside the view.
    auto lineUp = [this](int text, TRessourceType kind, QKeySequence keys) -> QAction* {
        QAction* a = TablePopUp->addAction(GetUIText(text));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, kind] { LineUp(kind); });
        return a;
    };
    // "Skift til": a list of a kind, or the kind of the cell's lesson.
    SwitchMenu = TablePopUp->addMenu(GetUIText(81));
    SwitchMenu->setObjectName(QStringLiteral("SwitchMenu"));
    {
        QMenu* listMenu = SwitchMenu->addMenu(GetUIText(288));
        static const int kindTexts[] = {606, 87, 473, 573};
        static const TRessourceType kinds[] = {rtTeacher, rtClas, rtRoom, rtSubject};
        // Shift+F5 to Shift+F8 open a multi-select list for the kinds in the order shown here. For
        // example, Shift+F7 asks for rooms.
        for (int i = 0; i < 4; ++i) {
            QAction* a = listMenu->addAction(GetUIText(kindTexts[i]));
            a->setShortcut(QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_F5 + i)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
            const TRessourceType kind = kinds[i];
            connect(a, &QAction::triggered, this, [this, kind] { SelectNewOfType(kind); });
        }
        // Plain F5 to F8 switch the column to the current lesson's resource of that kind.
        // SwitchToLessonRessource falls back to the list when the lesson has none.
        for (int i = 0; i < 4; ++i) {
            QAction* a = SwitchMenu->addAction(GetUIText(kindTexts[i]));
            a->setShortcut(QKeySequence(static_cast<Qt::Key>(Qt::Key_F5 + i)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
            const TRessourceType kind = kinds[i];
            connect(a, &QAction::triggered, this, [this, kind] { SwitchToLessonRessource(kind); });
        }
    }
    // Ctrl+F5, Ctrl+F6 and Ctrl+F7 line the columns up with all teachers, classes or rooms through
    // fColumns.LineUp.
    QAction* lineUpTeachers = lineUp(612, rtTeacher, QKeySequence(Qt::CTRL | Qt::Key_F5));
    QAction* lineUpClasses = lineUp(90, rtClas, QKeySequence(Qt::CTRL | Qt::Key_F6));
    QAction* lineUpRooms = lineUp(477, rtRoom, QKeySequence(Qt::CTRL | Qt::Key_F7));
    TablePopUp->addSeparator();
    QAction* involved = TablePopUp->addAction(GetUIText(260));
    connect(involved, &QAction::triggered, this, [this] { LineUpInvolved(); });
    QAction* conflicts = TablePopUp->addAction(GetUIText(1091));
    conflicts->setObjectName(QStringLiteral("PopUpConflictTables"));
    conflicts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    conflicts->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(conflicts);
    connect(conflicts, &QAction::triggered, this, [this] { ConflictTables(); });
    // The lock and remove items are added only to the menu. In the grid, Ctrl+Insert and Delete
    // reach the same methods through keyPressEvent.
    QAction* lock = TablePopUp->addAction(GetUIText(1089));
    lock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    connect(lock, &QAction::triggered, this, [this] { LockSelected(); });
    QAction* removeBinding = TablePopUp->addAction(GetUIText(1090));
    removeBinding->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(removeBinding, &QAction::triggered, this, [this] { RemoveSelected(); });
    EditAction = TablePopUp->addAction(GetUIText(155));
    EditAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    connect(EditAction, &QAction::triggered, this, [this] { EditCurrentBinding(); });
    // The involved-resources item names what it lines up, for a teacher or class column only.
    connect(TablePopUp, &QMenu::aboutToShow, this, [this, involved, conflicts, lock, removeBinding] {
        const TGreloObject* r = RessourceFromCol(TableGrid->Col());
        // single means the selection spans one column. Several items act on one column only.
        const bool single = TableGrid->Selection().width() == 1;
        involved->setVisible(single && r && (r->Kind() == rtTeacher || r->Kind() == rtClas));
        conflicts->setEnabled(single && r);
        if (r) involved->setText(GetUIText(r->Kind() == rtTeacher ? 260 : 261));
        // EditAction needs a lesson in the current cell, while lock and remove act on every lesson
        // in the selection.
        const bool lesson = ToupleAtCell(TableGrid->Col(), TableGrid->Row()) != nullptr;
        const std::vector<TTouple*> lessons = SelectedLessons();
        const bool anyLesson = !lessons.empty();
        lock->setEnabled(anyLesson);
        // Ticked when every lesson of the selection is locked.
        lock->setCheckable(true);
        lock->setChecked(anyLesson && std::all_of(lessons.begin(), lessons.end(), [](TTouple* t) { return t->fUnmovable; }));
        removeBinding->setEnabled(anyLesson);
        EditAction->setEnabled(lesson && single && bool(EditBinding));
        SwitchMenu->setEnabled(single);
    });
    // Blocking: red and blue blocking, delete, blue and red attractor.
    BlockingMenu = TablePopUp->addMenu(GetUIText(44));
    // The texts for blocking values -2 to 2, stored at index v+2. The blocking buttons below use
    // the same texts as tooltips.
    static const int blockTexts[] = {453, 47, 134, 46, 452};
    QAction* blockActions[5];
    // Value v lives at index v+2, so -2 maps to 0 and 2 maps to 4.
    for (int v = -2; v <= 2; ++v) {
        blockActions[v + 2] = BlockingMenu->addAction(GetUIText(blockTexts[v + 2]));
        connect(blockActions[v + 2], &QAction::triggered, this, [this, v] { SetBlocking(v); });
    }
    // The array is captured by copy, which is how the pointers reach this later handler. Blocking
    // is offered only for a teacher, class or room column that is not a standard resource. Values
    // -1 and 1 are disabled for rooms, as in SetBlocking.
    connect(TablePopUp, &QMenu::aboutToShow, this, [this, blockActions] {
        const TGreloObject* r = RessourceFromCol(TableGrid->Col());
        const bool blockable = r && !r->StandardRessource &&
                               (r->Kind() == rtTeacher || r->Kind() == rtClas || r->Kind() == rtRoom);
        BlockingMenu->setEnabled(blockable);
        for (int v : {-1, 1}) blockActions[v + 2]->setEnabled(blockable && r->Kind() != rtRoom);
    });
    // The panel is a child of the viewport, so it floats over the cells. PlaceBlockButtons moves
    // and shows it, and a mouse press hides it.
    BlockBtnPanel = new QWidget(TableGrid->viewport());
    BlockBtnPanel->setObjectName(QStringLiteral("BlockBtnPanel"));
    BlockBtnPanel->setAutoFillBackground(true);
    auto* blockRow = new QHBoxLayout(BlockBtnPanel);
    blockRow->setContentsMargins(1, 1, 1, 1);
    blockRow->setSpacing(1);
    for (int v = -2; v <= 2; ++v) {
        QPixmap icon(16, 16);
        icon.fill(Qt::transparent);
        {
            QPainter ip(&icon);
            // Each icon is painted once here by PaintBlockingIcon. Value 0 shows the text "0"
            // instead of an icon.
            PaintBlockingIcon(ip, icon.rect(), v, true);
        }
        QToolButton* b = BlockButtons[v + 2] = new QToolButton(BlockBtnPanel);
        b->setObjectName(QStringLiteral("BlockBtn%1").arg(v + 2));
        b->setIcon(v == 0 ? QIcon() : QIcon(icon));
        if (v == 0) b->setText(QStringLiteral("0"));
        b->setToolTip(GetUIText(blockTexts[v + 2]));
        b->setFixedSize(20, 20);
        // The buttons take no focus, so the grid keeps the keyboard while they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        blockRow->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, v] { SetBlocking(v); });
    }
    BlockBtnPanel->adjustSize();
    BlockBtnPanel->hide();
    cbColorMatchRessource = new QComboBox(TableGrid->viewport());
    cbColorMatchRessource->setObjectName(QStringLiteral("cbColorMatchRessource"));
    cbColorMatchRessource->setFocusPolicy(Qt::NoFocus);
    // Index 0 is "-" for no match. After that come the texts in the order of the resource types,
    // which is what the index arithmetic in ShowColorMatchAt and the activated handler relies on.
    cbColorMatchRessource->addItem(QStringLiteral("-"));
    for (int text : ColorMatchTexts) cbColorMatchRessource->addItem(GetUIText(text));
    cbColorMatchRessource->hide();
    // Index 0 means rtAny, and index i means the type numbered i-1. The choice is stored for the
    // kind of the header the drop-down was shown on. fColorMatchKind rtAny means no header has
    // been chosen yet, so the choice is ignored.
    connect(cbColorMatchRessource, &QComboBox::activated, this, [this](int index) {
        if (fColorMatchKind == rtAny) return;
        SetColorMatchType(fColorMatchKind, index > 0 ? static_cast<TRessourceType>(index - 1) : rtAny);
        cbColorMatchRessource->setToolTip(GetUIText(223) + QStringLiteral(": ") + cbColorMatchRessource->currentText());
        TableGrid->InvalidateGrid();
    });
    // The drop-down belongs to a header: it goes when the columns scroll.
    connect(TableGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideColorMatch(); });
    TablePopUp->addSeparator();
    QAction* insert = TablePopUp->addAction(GetUIText(1083));
    // Insert works on one column only. It opens a column in front of the current one, at fColumns
    // index Col()-1.
    connect(TablePopUp, &QMenu::aboutToShow, this, [this, insert] { insert->setEnabled(TableGrid->Selection().width() == 1); });
    connect(insert, &QAction::triggered, this, [this] {
        fColumns.InsertColumn(TableGrid->Col() - 1);
        ShowColumns();
    });
    QAction* remove = TablePopUp->addAction(GetUIText(1084));
    connect(remove, &QAction::triggered, this, [this] {
        const QRect sel = TableGrid->Selection();
        // Columns are removed from right to left, so the indices still to come stay valid. A
        // selection over grid columns 2 to 4 removes indices 3, 2 and 1.
        for (int c = sel.right(); c >= sel.left(); --c) fColumns.RemoveColumn(c - 1);
        ShowColumns();
    });
    // The minimal check is also read by ColHeader and SizeSchedule, so toggling it resizes the
    // grid and shortens the headers.
    MIMinimal = TablePopUp->addAction(GetUIText(1085));
    MIMinimal->setCheckable(true);
    connect(MIMinimal, &QAction::toggled, this, [this] { SizeSchedule(); });
    QAction* blank = TablePopUp->addAction(GetUIText(1082));
    connect(blank, &QAction::triggered, this, [this] { Blank(); });
    TablePopUp->addSeparator();
    // Print Screen opens the chooser on its release; the item shows the key.
    PrintAction = TablePopUp->addAction(GetUIText(435) + QLatin1Char('\t') +
                                        QKeySequence(Qt::Key_Print).toString(QKeySequence::NativeText));
    connect(PrintAction, &QAction::triggered, this, [this] { ShowPrintChooser(); });
    QAction* load = TablePopUp->addAction(GetUIText(1086));
    connect(load, &QAction::triggered, this, [this] { LoadSetup(); });
    QAction* save = TablePopUp->addAction(GetUIText(1087));
    connect(save, &QAction::triggered, this, [this] { SaveSetup(); });
    // "Aktuelle fejl" and "Status"; the keys work wherever the focus is in the view.
    FaultMenu = new QMenu(GetUIText(528), TablePopUp);
    FaultMenu->setObjectName(QStringLiteral("FaultMenu"));
    static const int faultTexts[] = {622, 623, 16};
    // F2, F3 and F4 call ShowFaults with 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        QAction* a = FaultMenu->addAction(GetUIText(faultTexts[i]));
        a->setShortcut(QKeySequence(static_cast<Qt::Key>(Qt::Key_F2 + i)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { ShowFaults(i); });
    }
    StatusAction = new QAction(GetUIText(184), this);
    StatusAction->setShortcut(QKeySequence(Qt::Key_F9));
    StatusAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(StatusAction);
    // The view lends focus to the status window only while it runs, then takes it back for the
    // grid.
    connect(StatusAction, &QAction::triggered, this, [this] {
        if (!ShowFaultStatus) return;
        ShowFaultStatus();
        activateWindow();
        TableGrid->setFocus();
    });
    // The third asks for the normal view of the column's resource.
    static const int requestTexts[] = {469, 643, 541};
    static const int requestKinds[] = {srRessource, srBinding, srSingleTable};
    for (int i = 0; i < 3; ++i) {
        RequestActions[i] = new QAction(GetUIText(requestTexts[i]), this);
        const int kind = requestKinds[i];
        connect(RequestActions[i], &QAction::triggered, this, [this, kind] { RequestWindow(kind); });
    }
    BindingTextsAction = new QAction(GetUIText(646), this);
    BindingTextsAction->setCheckable(true);
    connect(BindingTextsAction, &QAction::toggled, this, [this](bool on) {
        TableOptions.TextMode = on;
        TableGrid->InvalidateGrid();
    });
    // ExclusiveOptional lets at most one colour type be checked, and it allows none, which means
    // rtAny.
    QMenu* colours = new QMenu(GetUIText(96), TablePopUp);
    colours->setObjectName(QStringLiteral("ColourMenu"));
    auto* colourGroup = new QActionGroup(colours);
    colourGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    static const std::pair<int, TRessourceType> colourItems[] = {
        {606, rtTeacher}, {87, rtClas}, {573, rtSubject}, {473, rtRoom}, {480, rtRule}};
    for (const auto& [text, type] : colourItems) {
        QAction* a = colours->addAction(GetUIText(text));
        a->setCheckable(true);
        colourGroup->addAction(a);
        ColourActions << a;
        const TRessourceType t = type;
        connect(a, &QAction::toggled, this, [this, t](bool on) {
            // When the check moves from one item to another, the old item's toggled(false) arrives
            // too. It resets the type only when that item's type is still current, so the order of
            // the two signals does not matter.
            if (on) ColorResourceType = t;
            else if (ColorResourceType == t) ColorResourceType = rtAny;
            TableGrid->InvalidateGrid();
        });
    }
    SettingsAction = new QAction(GetUIText(418), this);
    // After the settings window the font is read again and the grid resized, since the settings
    // may have changed either.
    connect(SettingsAction, &QAction::triggered, this, [this] {
        if (!ShowSettings) return;
        ShowSettings();
        activateWindow();
        GridFont = FontOf(TableOptions.fMultiTableFont);
        SizeSchedule();
        TableGrid->setFocus();
    });
    QAction* bookmark = new QAction(GetUIText(8), this);
    connect(bookmark, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, GetUIText(8), GetUIText(139), QLineEdit::Normal, QString(), &ok);
        // A cancelled dialog adds no bookmark. An empty accepted text still adds one.
        if (!ok) return;
        fDocument.Moves().AddBookMark(text);
        UpdateUndo();
    });
    connect(TablePopUp, &QMenu::aboutToShow, this, [this] {
        const TGreloObject* r = RessourceFromCol(TableGrid->Col());
        const bool single = TableGrid->Selection().width() == 1;
        const TRessourceType t = r ? r->Kind() : rtAny;
        const bool ownKind = t == rtTeacher || t == rtClas || t == rtRoom;
        FaultMenu->menuAction()->setVisible(single);
        StatusAction->setVisible(single);
        const QList<QAction*> items = FaultMenu->actions();
        // The first two fault items need a teacher, class or room column that is not a standard
        // resource. The third needs only the ChooseFault callback.
        for (int i = 0; i < 2; ++i) items[i]->setEnabled(bool(ChooseFault) && ownKind && !r->StandardRessource);
        items[2]->setEnabled(bool(ChooseFault));
        StatusAction->setEnabled(bool(ShowFaultStatus));
        static const int kinds[] = {srRessource, srBinding, srSingleTable};
        for (int i = 0; i < 3; ++i) RequestActions[i]->setEnabled(r && RequestAvailable && RequestAvailable(kinds[i]));
        BindingTextsAction->setChecked(TableOptions.TextMode);
        SettingsAction->setEnabled(bool(ShowSettings));
    });
    // The cell menu in its order; the line-up items under "Opstilling".
    for (QAction* a : TablePopUp->actions()) TablePopUp->removeAction(a);
    QMenu* lineUpMenu = new QMenu(GetUIText(1093), TablePopUp);
    lineUpMenu->setObjectName(QStringLiteral("LineUpMenu"));
    for (QAction* a : {involved, conflicts, lineUpTeachers, lineUpClasses, lineUpRooms, MIMinimal, load, save})
        lineUpMenu->addAction(a);
    TablePopUp->addMenu(SwitchMenu);
    TablePopUp->addAction(insert);
    TablePopUp->addAction(remove);
    TablePopUp->addSeparator();
    for (QAction* a : {EditAction, lock, removeBinding}) TablePopUp->addAction(a);
    TablePopUp->addMenu(BlockingMenu);
    TablePopUp->addSeparator();
    TablePopUp->addMenu(FaultMenu);
    TablePopUp->addAction(StatusAction);
    for (QAction* a : RequestActions) TablePopUp->addAction(a);
    TablePopUp->addSeparator();
    TablePopUp->addMenu(lineUpMenu);
    TablePopUp->addAction(BindingTextsAction);
    TablePopUp->addMenu(colours);
    TablePopUp->addAction(blank);
    TablePopUp->addAction(SettingsAction);
    TablePopUp->addAction(bookmark);
    TablePopUp->addSeparator();
    TablePopUp->addAction(PrintAction);
    // Opens the file dialog in the folder of the document's file, or with no folder when there is
    // no document. LoadSetup and SaveSetup take an empty path as a cancel.
    ChooseSetupFile = [this](bool saving) {
        const QString folder = fDocument.Grelo() ? QFileInfo(fDocument.Grelo()->FileName()).absolutePath() : QString();
        const QString filter = QStringLiteral("*.tsl");
        return saving ? QFileDialog::getSaveFileName(this, GetUIText(1087), folder, filter)
                      : QFileDialog::getOpenFileName(this, GetUIText(1086), folder, filter);
    };
    RangeSelectPopUp = new QMenu(this);
    RangeSelectPopUp->setObjectName(QStringLiteral("RangeSelectPopUp"));
    SplitAction = RangeSelectPopUp->addAction(GetUIText(547));
    connect(SplitAction, &QAction::triggered, this, [this] { SplitRange(); });
    ConnectAction = RangeSelectPopUp->addAction(GetUIText(104));
    connect(ConnectAction, &QAction::triggered, this, [this] { ConnectRange(); });
    connect(RangeSelectPopUp, &QMenu::aboutToShow, this, [this] {
        const QRect sel = TableGrid->Selection();
        // Split needs exactly two cells of one column. Connect needs any range larger than one
        // cell.
        SplitAction->setEnabled(sel.width() == 1 && sel.height() == 2);
        ConnectAction->setEnabled(sel.height() > 1 || sel.width() > 1);
    });
    // A right click on a column's header chooses its resources; elsewhere the
    // menu (the range menu with Shift held).
    TableGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TableGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        int col, row;
        // A right click on a resource header moves the current column there, keeps the current row
        // and opens the column chooser.
        if (TableGrid->MouseToCell(at, col, row) && row == 0 && col >= 1) {
            TableGrid->SetCurrent(col, TableGrid->Row());
            ChooseColumns();
            return;
        }
        // The clicked cell becomes current unless a range is selected.
        if (col >= 1 && row >= 1 && !TableGrid->IsRange()) TableGrid->SetCurrent(col, row);
        // The signal carries only a position, so Shift is read from the application's modifier
        // state.
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
            RangeSelectPopUp->popup(TableGrid->viewport()->mapToGlobal(at));
            return;
        }
        TablePopUp->popup(TableGrid->viewport()->mapToGlobal(at));
    });
    connect(BtnLineUp, &QPushButton::clicked, this, [this] { ChooseColumns(); });
    connect(BtnBlank, &QPushButton::clicked, this, [this] { Blank(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // A click undoes only when there is something to undo.
    connect(UndoButton, &QToolButton::clicked, this, [this] {
        if (fDocument.Moves().GetExistMovesToUndo()) fDocument.Moves().UndoLast();
    });

    connect(TableGrid, &TDrawGrid::currentChanged, this, [this] {
        // A new current cell changes both the lessons to match against and the lesson whose
        // comment the memo shows.
        RefillCompareList();
        ShowComment();
        // The list follows the current column's resource.
        if (!ProgramSettings.sGreloSettings.BindinglistShowAll && BindingListBox->Ressource() != RessourceFromCol(TableGrid->Col()))
            RefreshBindingList();
    });
    // Records an undo step for comment edits. Each write goes through BeforeWrite, and when that
    // returns true the undo button is updated.
    fCommentStep = new TMemoUndoStep(Memo, fDocument);
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        // The guard is set while ShowComment fills the memo, so loading a comment never writes it
        // back.
        if (fWritingComment) return;
        TTouple* t = ToupleAtCell(TableGrid->Col(), TableGrid->Row());
        if (!t) return;
        // The comment belongs to the lesson's start touple, so every hour of a lesson shows and
        // edits the same text.
        TTouple* start = t->StartTouple() ? t->StartTouple() : t;
        const QString text = Memo->toPlainText();
        // Text that is already stored causes neither an undo step nor a document change.
        if (start->ResComment == text) return;
        if (fCommentStep->BeforeWrite(start, GetUIText(635) + QLatin1Char(' ') + TViewEditing::LessonText(start)))
            UpdateUndo();
        // The columns need no reload for a comment.
        fWritingComment = true;
        // The guard stays set through the change, so DocumentChanged returns early and the memo is
        // not reloaded under the typing cursor.
        fDocument.Change(TDocumentChange::Bindings, [start, &text](TKoData&) { start->ResComment = text; });
        fWritingComment = false;
    });
    connect(&fDocument, &TOpenDocument::changed, this,
            [this](TDocumentChanges c) { DocumentChanged(static_cast<unsigned>(c.toInt())); });
    // The columns are bound to the document data before the first ShowColumns sizes the grid.
    fColumns.SetDocument(fDocument.Data());
    ShowColumns();
}

// Lets the user pick resources of any kind and places them from the current column onward. A
// cancel, or no data, leaves the columns as they are. Entries with no resource are skipped.
void TMultiGrelo::ChooseColumns()
{
    TKoData* d = fDocument.Data();
    if (!d) return;
    TFormVaelgGreloRessource chooser(this);
    chooser.SetDocument(d);
    if (chooser.Execute(rtAny, false) != QDialog::Accepted) return;
    std::vector<TGreloObject*> chosen;
    for (const auto& entry : chooser.SelectedStrings)
        if (entry.second) chosen.push_back(entry.second);
    fColumns.FillFrom(TableGrid->Col() - 1, chosen, false);
    ShowColumns();
    TableGrid->SetCurrent(TableGrid->Col(), TableGrid->Row());
}

// Offers the shown resources to the print chooser in column order, skipping empty columns. It
// needs both data and the PrintOverview callback.
void TMultiGrelo::ShowPrintChooser()
{
    if (!fDocument.Data() || !PrintOverview) return;
    std::vector<TGreloObject*> shown;
    for (int c = 0; c < fColumns.Count(); ++c)
        if (TGreloObject* r = fColumns.Ressource(c)) shown.push_back(r);
    TSelectMultiPrintForm chooser(shown, PrintOverview, this);
    chooser.exec();
    TableGrid->setFocus();
}

// Lines up the resources that the document relates to the current column's resource. Nothing
// happens without data or with an empty current column.
void TMultiGrelo::LineUpInvolved()
{
    TKoData* d = fDocument.Data();
    TGreloObject* r = RessourceFromCol(TableGrid->Col());
    if (!d || !r) return;
    TRessourceList related(false);
    d->RelatedRessources(r, related);
    std::vector<TGreloObject*> list(related.begin(), related.end());
    fColumns.FillFrom(TableGrid->Col(), list, true);
    ShowColumns();
}

// Opens a multi-select list of one kind. Several chosen resources fill columns from the current
// one onward. One chosen resource, or the dialog's Answer when none is highlighted, replaces the
// current column only. A selection spanning several columns, a cancel, or no resource at all
// changes nothing.
void TMultiGrelo::SelectNewOfType(TRessourceType kind)
{
    TKoData* d = fDocument.Data();
    if (!d || TableGrid->Selection().width() > 1) return;
    TSelectNewDlg dlg(this);
    dlg.SetDocument(d);
    dlg.RessourceType = kind;
    dlg.SetMultiSelect(true);
    const bool ok = dlg.exec() == QDialog::Accepted;
    std::vector<TGreloObject*> chosen;
    // The highlighted items are read before the list goes back to single selection.
    for (int i = 0; i < dlg.CtrlListBox->count(); ++i)
        if (dlg.CtrlListBox->item(i)->isSelected())
            if (TGreloObject* r = dlg.CtrlListBox->RessourceAt(i)) chosen.push_back(r);
    dlg.SetMultiSelect(false);
    TableGrid->setFocus();
    if (!ok) return;
    const int col = TableGrid->Col(), row = TableGrid->Row();
    if (chosen.size() > 1) fColumns.FillFrom(col - 1, chosen, false);
    else if (TGreloObject* r = chosen.size() == 1 ? chosen.front() : dlg.Answer) fColumns.SetRessource(col - 1, r);
    else return;
    ShowColumns();
    TableGrid->SetCurrent(col, row);
    RefreshBindingList();
}

// Puts the current lesson's resource of the given kind into the current column. When the cell has
// no lesson, or the lesson has no resource of that kind, the choice list opens instead.
void TMultiGrelo::SwitchToLessonRessource(TRessourceType kind)
{
    if (!fDocument.Data() || TableGrid->Selection().width() > 1) return;
    const int col = TableGrid->Col(), row = TableGrid->Row();
    TTouple* t = ToupleAtCell(col, row);
    TGreloObject* r = t ? t->RessourceOf(kind) : nullptr;
    if (!r) return SelectNewOfType(kind);
    fColumns.SetRessource(col - 1, r);
    ShowColumns();
    TableGrid->SetCurrent(col, row);
    RefreshBindingList();
}

// Lines the columns up with everything tied to the current cell's hour. The column model's
// LineDown runs first for that day and hour, and only that cell is repainted before the new
// columns are built.
void TMultiGrelo::ConflictTables()
{
    const int col = TableGrid->Col(), row = TableGrid->Row();
    TTimeTable* m = ModelOfCol(col);
    TGreloObject* r = RessourceFromCol(col);
    if (!fDocument.Data() || !m || !r || row < 1 || TableGrid->Selection().width() > 1) return;
    const int d = DayFrom(row), h = HourFrom(row);
    m->LineDown(d, h);
    TableGrid->InvalidateCell(col, row);
    SetupRelatedRessources(d, h, r);
}

// Collects every resource reachable through the given day and hour and shows them as columns from
// the current column onward. Standard resources and duplicates are left out.
void TMultiGrelo::SetupRelatedRessources(int day, int hour, TGreloObject* ressource)
{
    const TKoData* data = fDocument.Data();
    if (!data || !ressource) return;
    std::vector<TGreloObject*> list{ressource};
    // One model is reused, switching its resource for each entry of the list.
    TTimeTable model(data);
    // The list grows while it is walked.
    for (size_t i = 0; i < list.size(); ++i) {
        model.SetRessource(list[i]);
        for (TRessourceType kind : {rtTeacher, rtClas, rtRoom, rtSubject}) {
            TRessourceList found(false);
            model.GetDifferentRessources(day, hour, kind, found);
            for (TGreloObject* o : found)
                if (o && !o->StandardRessource && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
        }
    }
    const int col = TableGrid->Col(), row = TableGrid->Row();
    fColumns.FillFrom(col - 1, list, true);
    ShowColumns();
    TableGrid->SetCurrent(col, row);
    RefreshBindingList();
}

// Replaces the current column's resource with the document's next or previous one. Nothing changes
// when there is none, or when the answer is the same resource.
void TMultiGrelo::StepColumnRessource(bool forward)
{
    TKoData* d = fDocument.Data();
    TGreloObject* r = RessourceFromCol(TableGrid->Col());
    if (!d || !r) return;
    TGreloObject* next = forward ? d->GetNextRessource(r) : d->GetPreviousRessource(r);
    if (!next || next == r) return;
    fColumns.SetRessource(TableGrid->Col() - 1, next);
    ShowColumns();
}

// Grid columns count from 1 and fColumns counts from 0. MoveColumn(2, 5) swaps entries 1 and 4,
// and the current cell moves to column 5 on a row of at least 1.
void TMultiGrelo::MoveColumn(int from, int to)
{
    if (from < 1 || to < 1 || from == to || from > fColumns.Count() || to > fColumns.Count()) return;
    fColumns.Swap(from - 1, to - 1);
    ShowColumns();
    TableGrid->SetCurrent(to, std::max(1, TableGrid->Row()));
    TableGrid->InvalidateGrid();
}

bool TMultiGrelo::LoadSetup()
{
    const QString path = ChooseSetupFile ? ChooseSetupFile(false) : QString();
    if (path.isEmpty()) return false;
    QStringList lines;
    // When the file cannot be read, the path is put into TextParams[0] for the message and the
    // columns stay as they were.
    if (!ReadListFileLines(path, lines)) {
        if (TKoData* d = fDocument.Data()) {
            TextParams[0] = path;
            d->Interaction().Inform(663, 1088);
        }
        return false;
    }
    // The read lines replace the column list, and ShowColumns then redraws the grid.
    fColumns.LoadSetup(lines);
    ShowColumns();
    return true;
}

bool TMultiGrelo::SaveSetup()
{
    QString path = ChooseSetupFile ? ChooseSetupFile(true) : QString();
    if (path.isEmpty()) return false;
    // The extension is added only when missing, without regard to case. "plan" becomes "plan.tsl",
    // and "plan.TSL" is kept as it is.
    if (!path.endsWith(QStringLiteral(".tsl"), Qt::CaseInsensitive)) path += QStringLiteral(".tsl");
    // A failed write reports the path through TextParams[0] and returns false.
    if (!WriteListFileLines(path, fColumns.SetupLines())) {
        if (TKoData* d = fDocument.Data()) {
            TextParams[0] = path;
            d->Interaction().Inform(663, 751);
        }
        return false;
    }
    return true;
}

// Repaints only when a lesson was picked, since the pick marks every cell of that lesson.
void TMultiGrelo::ClearSelectedTouple()
{
    if (!SelectedTouple) return;
    SelectedTouple = nullptr;
    TableGrid->InvalidateGrid();
}

// The first Space picks the current cell's lesson. An empty cell picks nothing. The second Space
// drops the picked lesson on the current cell with the held modifiers giving the drag mode.
// Pressing it on the picked lesson itself, or on a column without a resource, only cancels the
// pick.
void TMultiGrelo::PickOrPut(Qt::KeyboardModifiers modifiers)
{
    const int col = TableGrid->Col(), row = TableGrid->Row();
    TTouple* t = ToupleAtCell(col, row);
    if (!SelectedTouple) {
        SelectedTouple = t;
        if (t) TableGrid->InvalidateGrid();
        return;
    }
    TTouple* picked = SelectedTouple;
    ClearSelectedTouple();
    if (t == picked || !RessourceFromCol(col)) return;
    TViewDrop drop;
    drop.Source = picked;
    drop.FromGrid = true;
    drop.Mode = DragModeOf(modifiers);
    drop.Day = DayFrom(row);
    drop.Hour = HourFrom(row);
    drop.Target = t;
    drop.Ressource = RessourceFromCol(col);
    if (const int refusal = fEditing.Drop(drop)) ShowRefusal(refusal);
    else TableGrid->SetCurrent(col, row);
}

// Blocks the selected hours of the current column with a value from -2 to 2. The value 0 clears
// the blocking.
void TMultiGrelo::SetBlocking(int value)
{
    TGreloObject* r = RessourceFromCol(TableGrid->Col());
    if (!r || !fDocument.Data()) return;
    if (r->Kind() == rtRoom && (value == -1 || value == 1)) return; // rooms have no blue values
    // The selected rows of the current column; a range over several days
    // blocks the current cell only (the blocking is a days x hours block).
    const QRect sel = TableGrid->Selection();
    int first = TableGrid->Row(), last = TableGrid->Row();
    // A selection within one day is used from top to bottom. For example, with 6 hours a day, rows
    // 8 to 10 give day 2, hours 2 to 4. A selection across days falls back to the current row.
    if (sel.top() >= 1 && DayFrom(sel.top()) == DayFrom(sel.bottom())) {
        first = sel.top();
        last = sel.bottom();
    }
    const int d = DayFrom(first), h1 = HourFrom(first), h2 = HourFrom(last);
    QString where = r->ResName + QLatin1Char(' ') + TViewEditing::CellText(d, h1);
    if (h2 != h1) where += QLatin1Char('-') + QString::number(h2);
    // The rectangle holds the day as x and the hours as y, one day wide. where describes the step
    // for the undo list.
    fEditing.SetBlocking(r, QRect(QPoint(d, h1), QPoint(d, h2)), value, where);
}

// Shows the blocking buttons hanging below the cell, right-aligned with it, only for a teacher,
// class or room column that is not a standard resource. Values -1 and 1 are disabled for rooms.
void TMultiGrelo::PlaceBlockButtons(int col, int row)
{
    const TGreloObject* r = RessourceFromCol(col);
    const bool blockable =
        r && !r->StandardRessource && (r->Kind() == rtTeacher || r->Kind() == rtClas || r->Kind() == rtRoom);
    if (!blockable) {
        BlockBtnPanel->hide();
        return;
    }
    for (int v : {-1, 1}) BlockButtons[v + 2]->setEnabled(r->Kind() != rtRoom);
    const QRect cell = TableGrid->CellRect(col, row);
    BlockBtnPanel->adjustSize();
    BlockBtnPanel->move(cell.right() + 1 - BlockBtnPanel->width(), cell.bottom() + 1);
    BlockBtnPanel->show();
    BlockBtnPanel->raise();
}

// Stores which window to open, for which resource and, for the binding dialog, which lesson. It
// then closes the view with accept, which also clears the move history in done, before posting the
// request.
void TMultiGrelo::RequestWindow(int kind)
{
    const int col = TableGrid->Col(), row = TableGrid->Row();
    ShowRequestKind = kind;
    ShowRequestRessource = RessourceFromCol(col);
    ShowRequestTouple = kind == srBinding ? ToupleAtCell(col, row) : nullptr;
    if (kind == srSearch) ::OpenMe(srMultiTable);
    accept();
    PostShowRequest();
}

// which 0 lists the shown resource's own faults, 1 lists faults of the shown resource's kind, and
// 2 lists faults of all kinds. The first two need a column with a fault kind that is not a
// standard resource. The chosen resource is shown in its existing column, or replaces the current
// column, and the current cell jumps to the fault's hour.
void TMultiGrelo::ShowFaults(int which)
{
    TGreloObject* shown = RessourceFromCol(TableGrid->Col());
    if (!ChooseFault || !fDocument.Data()) return;
    const unsigned kind = FaultKindOf(shown);
    if (which < 2 && (kind == 0 || shown->StandardRessource)) return;
    TGreloObject* at = nullptr;
    int day = 0, hour = 0;
    const bool chosen = ChooseFault(which == 2 ? fkAllKinds : kind, which == 0 ? shown : nullptr, at, day, hour);
    activateWindow();
    TableGrid->setFocus();
    // The chosen resource is checked against the document again, since the fault window may have
    // changed the data.
    if (!chosen || !at || !fDocument.Data() || !fDocument.Data()->RessourceValid(at)) return;
    int found = -1;
    for (int c = 0; c < fColumns.Count() && found < 0; ++c)
        if (fColumns.Ressource(c) == at) found = c;
    if (found < 0) {
        found = std::max(0, TableGrid->Col() - 1);
        fColumns.SetRessource(found, at);
        ShowColumns();
    }
    const TKoData* d = fDocument.Data();
    // The row is (day-1)*hours + hour. With 6 hours, day 2 hour 3 is row 9. A day or hour outside
    // the document's size keeps the current row.
    const int row = day >= 1 && hour >= 1 && day <= d->Greloperiod() && hour <= d->Grelotimer()
                        ? (day - 1) * d->Grelotimer() + hour
                        : std::max(1, TableGrid->Row());
    TableGrid->SetCurrent(found + 1, row);
    TableGrid->ScrollToCell(found + 1, row);
    RefreshBindingList();
}

// Only touples that are not yet scheduled stay in the binding list. A touple already refused by an
// earlier filter stays refused.
void TMultiGrelo::FilterTouple(TTouple* touple, bool& doInsert, bool)
{
    doInsert = doInsert && touple && !touple->Scheduled();
}

void TMultiGrelo::RefreshBindingList()
{
    const bool all = ProgramSettings.sGreloSettings.BindinglistShowAll;
    if (TabBindingList->currentIndex() != (all ? 1 : 0)) {
        // The tab is set with its signals blocked, so this does not call back into the tab handler
        // and rewrite the setting.
        const QSignalBlocker quiet(TabBindingList);
        TabBindingList->setCurrentIndex(all ? 1 : 0);
    }
    // The pre-filter is on only in the single-resource view. With all bindings shown, the list has
    // no resource.
    BindingListBox->SetPreFilter(!all);
    BindingListBox->SetRessource(all || !fDocument.Data() ? nullptr : RessourceFromCol(TableGrid->Col()));
}

// Opens the binding editor for the current cell's lesson. It does nothing for a selection spanning
// several columns, an empty cell or a missing callback.
void TMultiGrelo::EditCurrentBinding()
{
    const QRect sel = TableGrid->Selection();
    if (sel.width() > 1 || !EditBinding) return;
    const int col = TableGrid->Col(), row = TableGrid->Row();
    TTouple* t = ToupleAtCell(col, row);
    if (!t) return;
    // The pick is dropped before editing, because the edit may replace the lessons the pick points
    // at.
    ClearSelectedTouple();
    // The editor announces its changes; the columns reload from them.
    EditBinding(t);
    TableGrid->setFocus();
}

// Loads the current lesson's comment into the memo with the write guard set. The memo is disabled
// on empty cells, so nothing can be typed without a lesson.
void TMultiGrelo::ShowComment()
{
    TTouple* t = ToupleAtCell(TableGrid->Col(), TableGrid->Row());
    TTouple* start = t && t->StartTouple() ? t->StartTouple() : t;
    fWritingComment = true;
    Memo->setPlainText(start ? start->ResComment : QString());
    fWritingComment = false;
    Memo->setEnabled(start != nullptr);
}

void TMultiGrelo::PopUpAtCell()
{
    const QRect cell = TableGrid->CellRect(TableGrid->Col(), TableGrid->Row());
    // Opens at the current cell's bottom-right corner, so the keyboard can open the menu without
    // the mouse.
    TablePopUp->popup(TableGrid->viewport()->mapToGlobal(cell.bottomRight()));
}

// Walks the selection row by row, left to right. Empty cells and columns without a model add
// nothing.
std::vector<TTouple*> TMultiGrelo::SelectedLessons() const
{
    const QRect sel = TableGrid->Selection();
    std::vector<TTouple*> lessons;
    for (int r = sel.top(); r <= sel.bottom(); ++r)
        for (int c = sel.left(); c <= sel.right(); ++c)
            if (TTouple* t = ToupleAtCell(c, r)) lessons.push_back(t);
    return lessons;
}

// Describes the selection as day and hour, and names a second day only when the range crosses one.
// Examples are "[Mon 2 - 4]" and "[Mon 5 - Tue 1]". Rows below 1 count as row 1.
QString TMultiGrelo::SelectText() const
{
    const QRect sel = TableGrid->Selection();
    const int top = std::max(1, sel.top()), bottom = std::max(1, sel.bottom());
    QString s = QStringLiteral("[") + ProgramSettings.sGrelo.DayName(DayFrom(top)) + QLatin1Char(' ') +
                QString::number(HourFrom(top));
    if (bottom != top) {
        s += QStringLiteral(" - ");
        if (DayFrom(bottom) != DayFrom(top)) s += ProgramSettings.sGrelo.DayName(DayFrom(bottom)) + QLatin1Char(' ');
        s += QString::number(HourFrom(bottom));
    }
    return s + QLatin1Char(']');
}

QString TMultiGrelo::RangeOwnerText() const
{
    const QRect sel = TableGrid->Selection();
    // A selection over several columns is written "++". Otherwise it is the left column's header
    // followed by a space.
    return sel.width() > 1 ? QStringLiteral("++") : ColHeader(sel.left()) + QLatin1Char(' ');
}

void TMultiGrelo::RemoveSelected()
{
    const std::vector<TTouple*> lessons = SelectedLessons();
    if (lessons.empty()) return;
    ClearSelectedTouple();
    const bool range = TableGrid->IsRange();
    // Only a range gets a step description of its own; a single cell passes an empty text.
    fEditing.RemoveLessons(lessons, range,
                           range ? RangeOwnerText() + SelectText() + QStringLiteral(" -> ") + GetUIText(639) : QString());
}

void TMultiGrelo::LockSelected()
{
    const std::vector<TTouple*> lessons = SelectedLessons();
    if (lessons.empty()) return;
    // A single cell is described by its column header and cell, a range by RangeOwnerText and
    // SelectText.
    if (!TableGrid->IsRange())
        fEditing.Lock(lessons, ColHeader(TableGrid->Col()) + QLatin1Char(' ') +
                                   TViewEditing::CellText(DayFrom(TableGrid->Row()), HourFrom(TableGrid->Row())));
    else fEditing.Lock(lessons, RangeOwnerText() + SelectText());
}

void TMultiGrelo::PopUpRangeAtCell()
{
    const QRect cell = TableGrid->CellRect(TableGrid->Col(), TableGrid->Row());
    RangeSelectPopUp->popup(TableGrid->viewport()->mapToGlobal(cell.bottomRight()));
}

void TMultiGrelo::SplitRange()
{
    const QRect sel = TableGrid->Selection();
    // Splitting needs exactly two cells of one column on the same day. Anything else is refused
    // with the given text id.
    if (sel.width() != 1 || sel.height() != 2 || sel.top() < 1 || DayFrom(sel.top()) != DayFrom(sel.bottom()))
        return ShowRefusal(169);
    const int col = sel.left(), day = DayFrom(sel.top());
    const TGreloObject* r = RessourceFromCol(col);
    // The touples of the upper and lower cell go in with their hours and the day, named by the
    // column's resource.
    const int refusal = fEditing.Split(ToupleAtCell(col, sel.top()), HourFrom(sel.top()), ToupleAtCell(col, sel.bottom()),
                                       HourFrom(sel.bottom()), day, r ? r->ResName : QString());
    if (refusal) ShowRefusal(refusal);
}

void TMultiGrelo::ConnectRange()
{
    const QRect sel = TableGrid->Selection();
    // A selection that starts on the header row does nothing.
    if (sel.top() < 1) return;
    // The range may span columns, but not days.
    if (DayFrom(sel.top()) != DayFrom(sel.bottom())) return ShowRefusal(508);
    const int day = DayFrom(sel.top());
    const int hours = fDocument.Data() ? fDocument.Data()->Grelotimer() : 0;
    // The day's first row. With 6 hours, day 2 starts at row 7.
    const int firstRow = (day - 1) * hours + 1;
    std::vector<std::vector<TTouple*>> columns;
    for (int c = sel.left(); c <= sel.right(); ++c) {
        if (!RessourceFromCol(c)) continue;
        std::vector<TTouple*> column;
        // Each column gets the whole day, one entry per hour at index h-1, including empty hours
        // as null. Columns without a resource are skipped.
        for (int h = 1; h <= hours; ++h) column.push_back(ToupleAtCell(c, firstRow + h - 1));
        columns.push_back(std::move(column));
    }
    const QString name = sel.width() == 1 && RessourceFromCol(sel.left()) ? RessourceFromCol(sel.left())->ResName
                                                                           : QStringLiteral("++");
    const int refusal = fEditing.Connect(columns, HourFrom(sel.top()), HourFrom(sel.bottom()), day, name);
    // Only a positive answer from Connect is shown as a refusal.
    if (refusal > 0) ShowRefusal(refusal);
}

void TMultiGrelo::ShowRefusal(int text) const
{
    // Without document data the refusal is dropped silently.
    if (TKoData* d = fDocument.Data()) d->Interaction().Inform(663, text);
}

int TMultiGrelo::DayFrom(int row) const
{
    const TKoData* d = fDocument.Data();
    // Hours are clamped to at least 1, so the row split never divides by zero when there is no
    // data.
    return TOverviewColumns::DayFrom(row, d ? std::max(1, d->Grelotimer()) : 1);
}

int TMultiGrelo::HourFrom(int row) const
{
    const TKoData* d = fDocument.Data();
    return TOverviewColumns::HourFrom(row, d ? std::max(1, d->Grelotimer()) : 1);
}

// Gives the touple the column model reports for that cell's day and hour. It returns null for the
// header row, a column without a model, or no data.
TTouple* TMultiGrelo::ToupleAtCell(int col, int row) const
{
    const TTimeTable* m = ModelOfCol(col);
    if (!m || row < 1 || !fDocument.Data()) return nullptr;
    return m->GetTouple(DayFrom(row), HourFrom(row));
}

QString TMultiGrelo::ColHeader(int col) const
{
    const TGreloObject* r = RessourceFromCol(col);
    if (!r) return {};
    const int word = TypeWord(r->Kind());
    // With the minimal check, or for a kind without a type word, the header is the bare name.
    if (MIMinimal->isChecked() || word < 0) return r->ResName;
    return GetUIText(word) + QLatin1Char(' ') + r->ResName;
}

// Sets one grid column per column from TOverviewColumns::ColumnCount, plus the label column, and
// one row per hour plus the header row. Width per kind comes from the table options. Row heights
// share the viewport's free height but never drop below the header height.
void TMultiGrelo::SizeSchedule()
{
    const TKoData* d = fDocument.Data();
    const int days = d ? d->Greloperiod() : 0, hours = d ? d->Grelotimer() : 0;
    const int n = TOverviewColumns::ColumnCount(d);
    TableGrid->SetSize(n + 1, days * hours + 1);
    const QFontMetrics fm(GridFont);
    const int head = fm.height() + 4;
    TableGrid->SetRowHeight(0, head);
    // The label column is twice the width of the largest hour number plus 10, one half each for
    // the day letters and the hour.
    TableGrid->SetColWidth(0, 2 * (fm.horizontalAdvance(QString::number(hours)) + 10));
    const int wwww = fm.horizontalAdvance(QStringLiteral("wwww"));
    for (int c = 1; c <= n; ++c) {
        const TGreloObject* r = RessourceFromCol(c);
        const TRessourceType kind = r ? r->Kind() : rtAny;
        int w = MIMinimal->isChecked() ? TableOptions.GetMinWidth(kind, wwww) : TableOptions.GetNormWidth(kind, wwww);
        if (w <= 0) w = wwww + 8;
        // Normal widths grow to fit the full header text. Minimal widths do not.
        if (!MIMinimal->isChecked()) w = std::max(w, fm.horizontalAdvance(ColHeader(c)) + 8);
        TableGrid->SetColWidth(c, w);
    }
    const int rows = std::max(1, days * hours);
    const int free = TableGrid->viewport()->height() - head;
    // For example, a 600-pixel viewport with a 20-pixel header and 5 days of 6 hours gives 580/30
    // = 19, raised to 20.
    const int each = std::max(head, free / rows);
    for (int r = 1; r <= days * hours; ++r) TableGrid->SetRowHeight(r, each);
    TableGrid->InvalidateGrid();
}

// Asks the document to set up the place matrix of each lesson shown in any column, once per lesson
// start, however many cells or columns show it.
void TMultiGrelo::RefreshPlaceMatrices()
{
    TKoData* d = fDocument.Data();
    if (!d) return;
    std::unordered_set<TTouple*> done;
    for (int c = 0; c < fColumns.Count(); ++c) {
        const TTimeTable* m = fColumns.Model(c);
        if (!m || !m->GetRessource()) continue;
        for (int day = 1; day <= m->Days(); ++day)
            for (int h = 1; h <= m->Hours(); ++h)
                for (int line = 0; line < m->GetLineCount(day, h); ++line) {
                    TTouple* t = m->GetToupleAtLine(day, h, line);
                    TTouple* s = t && t->StartTouple() ? t->StartTouple() : t;
                    if (s && done.insert(s).second) d->InitTouplePlaceMatrix(s);
                }
    }
}

// The common refresh after the columns change. The stored column list in the document's extras is
// kept in step, so LineUpStored and a later opening find the same columns.
void TMultiGrelo::ShowColumns()
{
    HideColorMatch();
    RefillCompareList();
    RefreshPlaceMatrices();
    SizeSchedule();
    if (TGrelo* g = fDocument.Grelo()) g->Extras.OverviewColumns = fColumns.Ressources();
    RefreshBindingList();
}

// Rebinds the columns to the current data and restores the lineup stored in the document. Without
// a document the lineup is built from an empty list.
void TMultiGrelo::LineUpStored()
{
    fColumns.SetDocument(fDocument.Data());
    TGrelo* g = fDocument.Grelo();
    fColumns.LineUpFrom(g ? g->Extras.OverviewColumns : std::vector<TGreloObject*>{});
    ShowColumns();
}

void TMultiGrelo::LineUp(TRessourceType kind)
{
    fColumns.LineUp(kind);
    ShowColumns();
}

void TMultiGrelo::Blank()
{
    fColumns.Blank();
    ShowColumns();
}

// Opens the view modally with the stored columns. A given resource is shown in its own column, or
// put in place of the current column, and the grid scrolls to it.
void TMultiGrelo::ShowMultiTable(TGreloObject* ressource)
{
    LineUpStored();
    if (ressource) {
        int found = -1;
        for (int c = 0; c < fColumns.Count() && found < 0; ++c)
            if (fColumns.Ressource(c) == ressource) found = c;
        if (found < 0) {
            found = TableGrid->Col() - 1;
            fColumns.SetRessource(found, ressource);
            ShowColumns();
        }
        TableGrid->SetCurrent(found + 1, TableGrid->Row());
        TableGrid->ScrollToCell(found + 1, TableGrid->Row());
    }
    exec();
}

void TMultiGrelo::showEvent(QShowEvent* event)
{
    // The colour mode as the view was last left.
    if (!fColoursRestored) {
        fColoursRestored = true;
        RestoreCheckedActions(objectName(), ColourActions);
    }
    QDialog::showEvent(event);
    GridFont = FontOf(TableOptions.fMultiTableFont);
    // Changes that came in while the view was hidden are read now, once, instead of on each
    // announcement.
    if (fStale) {
        fStale = false;
        fColumns.ReloadAll();
        RefreshPlaceMatrices();
    }
    SizeSchedule();
    UpdateUndo();
    RefillCompareList();
    ShowComment();
    RefreshBindingList();
    TableGrid->setFocus();
}

void TMultiGrelo::done(int result)
{
    // Undo in the view reaches back to its opening only: a later undo would
    // otherwise bring back a timetable from before what other windows did
    // since.
    fDocument.Moves().Clear();
    QDialog::done(result);
}

void TMultiGrelo::hideEvent(QHideEvent* event)
{
    // The drop-down list could otherwise stay open over a hidden view.
    cbColorMatchRessource->hidePopup();
    cbColorMatchRessource->hide();
    if (fColoursRestored) SaveCheckedActions(objectName(), ColourActions);
    if (TGrelo* g = fDocument.Grelo()) g->Extras.OverviewColumns = fColumns.Ressources();
    QDialog::hideEvent(event);
}

void TMultiGrelo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Row heights depend on the viewport height, so each resize sizes the grid again.
    SizeSchedule();
}

// A replaced document rebuilds the columns from its stored lineup. Changes to placements,
// bindings, resources or labels reload the columns while the view is shown, and only mark it stale
// while it is hidden. The undo button is updated in every case except a comment write.
void TMultiGrelo::DocumentChanged(unsigned kinds)
{
    if (fWritingComment) return; // the comment typed in the memo: nothing to show anew
    const TDocumentChanges c = TDocumentChanges::fromInt(kinds);
    // A picked lesson does not outlive a change (an undo makes every lesson new).
    SelectedTouple = nullptr;
    if (c & TDocumentChange::Replaced) {
        LineUpStored();
        ShowComment();
    } else if (c & (TDocumentChange::Placements | TDocumentChange::Bindings | TDocumentChange::Resources |
                    TDocumentChange::LabelsAndSize)) {
        // Hidden (a planning run announces every round): read again when shown.
        if (!isVisible()) {
            fStale = true;
            // Deleted lessons must not be matched against.
            CompareToupleList.clear();
            return;
        }
        // The column models are reloaded first, because the compare list and the place matrices
        // read them.
        fColumns.ReloadAll();
        RefillCompareList();
        RefreshPlaceMatrices();
        // Only resource or label changes can alter the grid's size or its headers.
        if (c & (TDocumentChange::Resources | TDocumentChange::LabelsAndSize)) SizeSchedule();
        TableGrid->InvalidateGrid();
        ShowComment();
    }
    UpdateUndo();
}

// Enabled only while the move history holds a step to undo.
void TMultiGrelo::UpdateUndo() { UndoButton->setEnabled(fDocument.Moves().GetExistMovesToUndo()); }

// Matches are shown only in the current column, against the lessons of its current cell, using the
// match type chosen for that column's kind.
bool TMultiGrelo::IsMatch(int col, int row) const
{
    if (col != TableGrid->Col() || CompareToupleList.empty()) return false;
    const TTimeTable* m = ModelOfCol(col);
    const TGreloObject* r = m ? m->GetRessource() : nullptr;
    if (!r || row < 1) return false;
    return ColorMatches(m->Cell(DayFrom(row), HourFrom(row)), CompareToupleList, ColorMatchType(r->Kind()));
}

// Collects the current cell's lessons, leaving out those with the document's NoClas or NoSubject.
// The grid is repainted when the list changed, or when it is not empty, since the same lessons can
// match other cells after a move.
void TMultiGrelo::RefillCompareList()
{
    const std::vector<TTouple*> before = CompareToupleList;
    CompareToupleList.clear();
    const TKoData* data = fDocument.Data();
    const TTimeTable* m = ModelOfCol(TableGrid->Col());
    if (data && m && m->GetRessource() && TableGrid->Row() >= 1)
        if (const THour* cell = m->Cell(DayFrom(TableGrid->Row()), HourFrom(TableGrid->Row())))
            for (const TToupleRecord& rec : cell->Records())
                if (rec.Touple && rec.Touple->Clas() != data->NoClas && rec.Touple->Subject() != data->NoSubject)
                    CompareToupleList.push_back(rec.Touple);
    if (before != CompareToupleList || !CompareToupleList.empty()) TableGrid->InvalidateGrid();
}

void TMultiGrelo::ShowColorMatchAt(int col)
{
    const TGreloObject* r = RessourceFromCol(col);
    if (!r || !fDocument.Data()) return HideColorMatch();
    const QRect header = TableGrid->CellRect(col, 0);
    fColorMatchKind = r->Kind();
    const TRessourceType match = ColorMatchType(fColorMatchKind);
    // The index mirrors the activated handler: rtAny maps to 0, and type t maps to t+1.
    cbColorMatchRessource->setCurrentIndex(match == rtAny ? 0 : static_cast<int>(match) + 1);
    cbColorMatchRessource->setToolTip(GetUIText(223) + QStringLiteral(": ") + cbColorMatchRessource->currentText());
    // At the header's top-left corner, leaving the rest of the header (and its hint) free.
    const int width = std::clamp(header.width() / 2, 24, cbColorMatchRessource->sizeHint().width());
    cbColorMatchRessource->setGeometry(header.left(), header.top(), width, header.height());
    cbColorMatchRessource->show();
    cbColorMatchRessource->raise();
}

void TMultiGrelo::HideColorMatch()
{
    // An open list keeps the drop-down, so scrolling or leaving the header does not close a choice
    // in progress.
    if (cbColorMatchRessource->view()->isVisible()) return;
    cbColorMatchRessource->hide();
}

// Over a header it returns the names of the related resources, one per line. Over a cell with
// several bindings it returns the overlay hint when the mouse is on the ear. Otherwise it
// describes the lesson on the text line under the mouse. With Alt held, cells give no hint,
// leaving room for the blocking buttons.
QString TMultiGrelo::HintAt(const QPoint& pos) const
{
    const TKoData* data = fDocument.Data();
    int col, row;
    if (!data || !TableGrid->MouseToCell(pos, col, row) || col < 1) return {};
    if (row == 0) {
        TGreloObject* r = RessourceFromCol(col);
        if (!r) return {};
        TRessourceList related(false);
        data->RelatedRessources(r, related);
        QStringList names;
        for (const TGreloObject* o : related) names << o->ResName;
        return names.join(QLatin1Char('\n'));
    }
    if (QApplication::keyboardModifiers() & Qt::AltModifier) return {};
    const TTimeTable* m = ModelOfCol(col);
    if (!m || !m->GetRessource()) return {};
    const int d = DayFrom(row), h = HourFrom(row);
    const THour* cell = m->Cell(d, h);
    if (!cell || cell->Empty()) return {};
    const QRect rect = TableGrid->CellRect(col, row);
    if (cell->DifferentBindings() > 1 && HitDonkey(rect, pos)) return m->GetOverlayHintString(d, h);
    // The line under the mouse among the lines of the current binding, as drawn.
    const int first = FirstLineOfCurrentBinding(*m, d, h);
    const int lines = LinesOfCurrentBinding(*m, d, h);
    // The line is found from the mouse's height in text rows, clamped to the current binding's
    // lines. For a cell top at 100, mouse at 131 and 12-pixel rows, the offset is 2. With 2 lines
    // that is clamped to 1, so the line is first+1.
    const int line = first + std::clamp((pos.y() - rect.top()) / TextRowHeight(GridFont), 0, std::max(0, lines - 1));
    TTouple* t = m->GetToupleAtLine(d, h, line);
    if (!t) return {};
    TTAnswer answer;
    m->GetText(0, d, h, line, answer);
    return LessonHint(*data, t, m->GetRessource(), answer, d, h, rect, pos);
}

void TMultiGrelo::DoDonkeysEar(int col, int row)
{
    TTimeTable* m = ModelOfCol(col);
    if (!m || row < 1) return;
    const int d = DayFrom(row), h = HourFrom(row);
    const THour* cell = m->Cell(d, h);
    if (!cell || cell->Count() < 2) return;
    const TTouple* start = StartOfLesson(m->GetTouple(d, h));
    int line = cell->Line();
    for (int i = 0; i < cell->Count(); ++i) {
        line = (line + 1) % cell->Count();
        if (StartOfLesson(cell->Record(line).Touple) != start) break;
    }
    m->SetLineNumber(d, h, line);
    TableGrid->InvalidateCell(col, row);
    ShowComment();
}

void TMultiGrelo::ShowLogicReport()
{
    if (!RunLogicReport || !fDocument.Data()) return;
    TGreloObject* shown = RessourceFromCol(TableGrid->Col());
    const unsigned kind = FaultKindOf(shown);
    // A column with a fault kind that is not a standard resource is reported on by itself.
    // Otherwise every kind is reported.
    const bool goTo = kind != 0 && !shown->StandardRessource ? RunLogicReport(kind, shown)
                                                             : RunLogicReport(fkAllKinds, nullptr);
    if (goTo) {
        // When the report asks to go somewhere, the view closes with reject, so the caller can
        // show that place.
        reject();
        return;
    }
    activateWindow();
    TableGrid->setFocus();
}
