/*
 * A scrollable grid in which column 0 and row 0 stay fixed while the rest scrolls. Geometry comes
 * from per-column widths and per-row heights, each followed by a grid line; scroll bar values
 * offset every cell that is not fixed. The current cell and a rectangular selection only ever
 * cover cells from 1 upward. SetCurrent, ExtendSelection and SetSize keep them in range, repaint
 * just the changed areas, and emit currentChanged and selectionChanged. paintEvent draws the
 * scrolling cells first and the fixed ones over them, clipping each and calling the virtual
 * DrawCell. The mouse and the arrow keys move the current cell, or stretch the selection with
 * RangeSelect and Shift.
 */
#include "controls/draw_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TDrawGrid::TDrawGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the exposed area itself, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive with no button down, so mouseMoveEvent checks the buttons itself.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The smallest grid has one fixed and one scrolling cell in each direction.
    SetSize(2, 2);
}

// --- size ---

void TDrawGrid::SetSize(int cols, int rows)
{
    // At least 2 each way, so a fixed strip and one cell that can be current always exist.
    cols = std::max(2, cols);
    rows = std::max(2, rows);
    // Existing sizes are kept; new columns and rows take the defaults.
    fColWidths.resize(static_cast<size_t>(cols), DefaultColWidth);
    fRowHeights.resize(static_cast<size_t>(rows), DefaultRowHeight);
    const int col = ClampCol(fCol), row = ClampRow(fRow);
    // Example: on a 10x10 grid with the current cell at (8,8) and only that cell selected,
    // SetSize(5,5) moves the current cell to (4,4). The cut selection is then empty, so it becomes
    // (4,4).
    const QRect sel = fSelection.intersected(QRect(1, 1, cols - 1, rows - 1));
    const bool moved = col != fCol || row != fRow;
    fCol = col;
    fRow = row;
    SetSelectionRect(sel.contains(fCol, fRow) ? sel : QRect(fCol, fRow, 1, 1));
    UpdateScrollBars();
    viewport()->update();
    if (moved) emit currentChanged(fCol, fRow);
}

int TDrawGrid::ColWidth(int col) const
{
    // Out-of-range indices give 0, so geometry sums stay valid.
    return col >= 0 && col < ColCount() ? fColWidths[static_cast<size_t>(col)] : 0;
}

int TDrawGrid::RowHeight(int row) const
{
    return row >= 0 && row < RowCount() ? fRowHeights[static_cast<size_t>(row)] : 0;
}

void TDrawGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount()) return;
    // Negative widths become 0; a zero-width column still takes its grid line.
    fColWidths[static_cast<size_t>(col)] = std::max(0, width);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount()) return;
    fRowHeights[static_cast<size_t>(row)] = std::max(0, height);
    UpdateScrollBars();
    viewport()->update();
}

// --- geometry ---

int TDrawGrid::ColLeft(int col) const
{
    int x = 0;
    // Example: if GridLineWidth is 1 and the widths are 50 and 60, ColLeft(2) is 112. An index
    // past the end stops at the total.
    for (int c = 0; c < col && c < ColCount(); ++c) x += fColWidths[static_cast<size_t>(c)] + GridLineWidth;
    return x;
}

int TDrawGrid::RowTop(int row) const
{
    int y = 0;
    for (int r = 0; r < row && r < RowCount(); ++r) y += fRowHeights[static_cast<size_t>(r)] + GridLineWidth;
    return y;
}

// This includes the line after the last column.
int TDrawGrid::ContentWidth() const { return ColLeft(ColCount()); }
int TDrawGrid::ContentHeight() const { return RowTop(RowCount()); }
int TDrawGrid::ScrollX() const { return horizontalScrollBar()->value(); }

QRect TDrawGrid::CellRect(int col, int row) const
{
    // Out-of-range cells give an empty rectangle, which callers test with isEmpty.
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
    int x = ColLeft(col), y = RowTop(row);
    // The fixed column and row ignore the scroll bars. A column at 200 with the bar at 50 is drawn
    // at x 150.
    if (col > 0) x -= horizontalScrollBar()->value();
    if (row > 0) y -= verticalScrollBar()->value();
    return {x, y, ColWidth(col), RowHeight(row)};
}

bool TDrawGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    col = row = -1;
    // A cell's trailing grid line belongs to that cell.
    const int fixedW = ColWidth(0) + GridLineWidth, fixedH = RowHeight(0) + GridLineWidth;
    // Points over the fixed strip are taken as they are; elsewhere the scroll offset is added to
    // get content coordinates.
    const int x = pos.x() < fixedW ? pos.x() : pos.x() + horizontalScrollBar()->value();
    const int y = pos.y() < fixedH ? pos.y() : pos.y() + verticalScrollBar()->value();
    if (x < 0 || y < 0) return false;
    int left = 0;
    for (int c = 0; c < ColCount(); ++c) {
        const int w = ColWidth(c) + GridLineWidth;
        if (x < left + w) {
            col = c;
            break;
        }
        left += w;
    }
    int top = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const int h = RowHeight(r) + GridLineWidth;
        if (y < top + h) {
            row = r;
            break;
        }
        top += h;
    }
    // A point past the last column or row gives -1 for both and false.
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

void TDrawGrid::UpdateScrollBars()
{
    const QSize vp = viewport()->size();
    const int fixedW = ColWidth(0) + GridLineWidth, fixedH = RowHeight(0) + GridLineWidth;
    const int scrollW = ContentWidth() - fixedW, scrollH = ContentHeight() - fixedH;
    // Values are in pixels. Example: content 1000 wide, fixed strip 100, viewport 500 gives 900 to
    // scroll with 400 visible, so the maximum is 500.
    horizontalScrollBar()->setRange(0, std::max(0, scrollW - (vp.width() - fixedW)));
    horizontalScrollBar()->setPageStep(std::max(1, vp.width() - fixedW));
    horizontalScrollBar()->setSingleStep(std::max(1, DefaultColWidth / 4));
    verticalScrollBar()->setRange(0, std::max(0, scrollH - (vp.height() - fixedH)));
    verticalScrollBar()->setPageStep(std::max(1, vp.height() - fixedH));
    verticalScrollBar()->setSingleStep(std::max(1, DefaultRowHeight / 2));
}

// --- current cell and selection ---

int TDrawGrid::ClampCol(int col) const { return std::clamp(col, 1, std::max(1, ColCount() - 1)); }
int TDrawGrid::ClampRow(int row) const { return std::clamp(row, 1, std::max(1, RowCount() - 1)); }

void TDrawGrid::SetSelectionRect(const QRect& r)
{
    // An equal rectangle causes neither a repaint nor a signal.
    if (r == fSelection) return;
    const QRect old = fSelection;
    fSelection = r;
    // Both the old and the new areas repaint, each spanned from its corner cells and grown by a
    // grid line.
    for (const QRect& area : {old, r})
        viewport()->update(CellRect(area.left(), area.top()).united(CellRect(area.right(), area.bottom())).adjusted(
            -GridLineWidth, -GridLineWidth, GridLineWidth, GridLineWidth));
    emit selectionChanged();
}

void TDrawGrid::SetCurrent(int col, int row)
{
    col = ClampCol(col);
    row = ClampRow(row);
    const bool moved = col != fCol || row != fRow;
    // Only a real move repaints the two cells and emits currentChanged. The selection still
    // collapses to the current cell, and the view scrolls to it, even when the cell did not move.
    if (moved) {
        InvalidateCell(fCol, fRow);
        fCol = col;
        fRow = row;
        InvalidateCell(fCol, fRow);
    }
    SetSelectionRect(QRect(fCol, fRow, 1, 1));
    ScrollToCell(fCol, fRow);
    if (moved) emit currentChanged(fCol, fRow);
}

void TDrawGrid::ExtendSelection(int col, int row)
{
    col = ClampCol(col);
    row = ClampRow(row);
    // The current cell stays the anchor. Example: with the current cell at (3,3), extending to
    // (1,5) selects columns 1..3 and rows 3..5.
    SetSelectionRect(QRect(QPoint(std::min(col, fCol), std::min(row, fRow)),
                           QPoint(std::max(col, fCol), std::max(row, fRow))));
}

// --- repainting ---

void TDrawGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    // Widened to take in the cell's right and bottom grid lines.
    if (!r.isEmpty()) viewport()->update(r.adjusted(0, 0, GridLineWidth, GridLineWidth));
}

void TDrawGrid::InvalidateCol(int col)
{
    const QRect top = CellRect(col, 0), bottom = CellRect(col, RowCount() - 1);
    // Spans the column from the fixed row down to the last row.
    if (!top.isEmpty()) viewport()->update(top.united(bottom).adjusted(0, 0, GridLineWidth, GridLineWidth));
}

void TDrawGrid::InvalidateGrid() { viewport()->update(); }

void TDrawGrid::ScrollToCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    if (r.isEmpty()) return;
    const int fixedW = ColWidth(0) + GridLineWidth, fixedH = RowHeight(0) + GridLineWidth;
    const QSize vp = viewport()->size();
    // Fixed cells never cause scrolling.
    if (col > 0) {
        // A cell under the fixed strip scrolls back by its overlap. A cell past the right edge
        // scrolls by its overhang, but never by more than its gap to the strip. With the strip at
        // 100, a cell from 650 to 749 and a viewport 700 wide, the view scrolls min(50, 550) = 50.
        if (r.left() < fixedW) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fixedW - r.left()));
        else if (r.right() >= vp.width())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                            std::min(r.right() - vp.width() + 1, r.left() - fixedW));
    }
    if (row > 0) {
        if (r.top() < fixedH) verticalScrollBar()->setValue(verticalScrollBar()->value() - (fixedH - r.top()));
        else if (r.bottom() >= vp.height())
            verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                          std::min(r.bottom() - vp.height() + 1, r.top() - fixedH));
    }
}

// --- drawing ---

void TDrawGrid::DrawCell(QPainter& p, int, int, const QRect& rect, const TCellState& state)
{
    // The default drawing ignores selection and focus; overrides draw those from the state.
    p.fillRect(rect, palette().color(state.Fixed ? QPalette::Button : QPalette::Base));
}

void TDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRegion region = event->region();
    const QRect bounds = region.boundingRect();
    const QColor lines = palette().color(QPalette::Mid);
    // The background fill covers the space beyond the last cell.
    p.fillRect(bounds, palette().color(QPalette::Window));
    const int fixedW = ColWidth(0) + GridLineWidth, fixedH = RowHeight(0) + GridLineWidth;
    const bool focused = hasFocus();
    // Scrolling cells first, then the fixed row and column over them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < RowCount(); ++row) {
            for (int col = 0; col < ColCount(); ++col) {
                const bool fixed = col == 0 || row == 0;
                // Pass 0 draws the scrolling cells and pass 1 the fixed cells.
                if (fixed != (pass == 1)) continue;
                const QRect r = CellRect(col, row);
                const QRect withLines = r.adjusted(0, 0, GridLineWidth, GridLineWidth);
                if (r.isEmpty() || !region.intersects(withLines)) continue;
                QRect clip = withLines;
                // Scrolling cells are clipped to the area right of and below the fixed strip so
                // they never cover it. The fixed row is clipped right of column 0, the fixed
                // column below row 0, and the corner cell not at all.
                if (!fixed) clip = clip.intersected(QRect(fixedW, fixedH, viewport()->width(), viewport()->height()));
                else if (col > 0) clip = clip.intersected(QRect(fixedW, 0, viewport()->width(), fixedH));
                else if (row > 0) clip = clip.intersected(QRect(0, fixedH, fixedW, viewport()->height()));
                if (clip.isEmpty()) continue;
                p.save();
                p.setClipRect(clip);
                // Horizontal lines everywhere; vertical lines between fixed cells.
                p.fillRect(QRect(r.left(), r.bottom() + 1, r.width() + GridLineWidth, GridLineWidth), lines);
                // Between scrolling cells the vertical line is painted in the base colour, so only
                // horizontal lines show there.
                p.fillRect(QRect(r.right() + 1, r.top(), GridLineWidth, r.height()),
                           fixed ? lines : palette().color(QPalette::Base));
                // DrawCell is clipped to its own cell and cannot paint over the lines.
                p.setClipRect(clip.intersected(r));
                TCellState state;
                state.Fixed = fixed;
                // Fixed cells are never selected or focused.
                state.Selected = !fixed && InSelection(col, row);
                state.Focused = !fixed && focused && col == fCol && row == fRow;
                DrawCell(p, col, row, r, state);
                p.restore();
            }
        }
    }
}

void TDrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TDrawGrid::scrollContentsBy(int, int)
{
    // Scrolling repaints the whole viewport rather than shifting pixels, because the fixed strips
    // must stay where they are.
    viewport()->update();
    emit scrolled();
}

// --- mouse and keys ---

void TDrawGrid::mousePressEvent(QMouseEvent* event)
{
    int col, row;
    // Clicks on fixed cells, outside all cells, or with buttons other than the left are ignored.
    if (!MouseToCell(event->position().toPoint(), col, row) || col < 1 || row < 1) return;
    if (event->button() != Qt::LeftButton) return;
    // Shift-click stretches the selection from the current cell without moving it.
    if (RangeSelect && (event->modifiers() & Qt::ShiftModifier)) {
        fSelecting = true;
        ExtendSelection(col, row);
        return;
    }
    SetCurrent(col, row);
    // A plain click starts drag selection only when RangeSelect is on.
    fSelecting = RangeSelect;
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging extends the selection only while the left button is held after a press that started
    // selecting.
    if (!fSelecting || !(event->buttons() & Qt::LeftButton)) return;
    int col, row;
    if (MouseToCell(event->position().toPoint(), col, row) && col >= 1 && row >= 1) ExtendSelection(col, row);
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent*) { fSelecting = false; }

void TDrawGrid::keyPressEvent(QKeyEvent* event)
{
    int col = fCol, row = fRow;
    const QRect sel = fSelection;
    // Shift extends the selection: the moving corner is the one opposite the current cell.
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Example: with the current cell at (2,2) and columns 2..5, rows 2..4 selected, the moving
    // corner is (5,4); Shift+Left makes it (4,4).
    int ecol = sel.left() == fCol ? sel.right() : sel.left();
    int erow = sel.top() == fRow ? sel.bottom() : sel.top();
    // The key's change goes through these references to either the moving corner or the current
    // cell.
    int& c = extend ? ecol : col;
    int& r = extend ? erow : row;
    switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Home: c = 1; break;
    case Qt::Key_End: c = ColCount() - 1; break;
    // PageUp and PageDown jump to the first or last scrolling row rather than moving by a page.
    case Qt::Key_PageUp: r = 1; break;
    case Qt::Key_PageDown: r = RowCount() - 1; break;
    // Keys not listed go to the base class and are not accepted here.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    if (extend) {
        ExtendSelection(ecol, erow);
        // Extending leaves the current cell where it is, so the view follows the moving corner,
        // clamped as ExtendSelection clamps it.
        ScrollToCell(ClampCol(ecol), ClampRow(erow));
    } else {
        // SetCurrent clamps, so arrow keys at an edge leave the cell where it is.
        SetCurrent(col, row);
    }
    event->accept();
}

void TDrawGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // DrawCell sees Focused only while the grid has focus, so the current cell is repainted on
    // each focus change.
    InvalidateCell(fCol, fRow);
}

void TDrawGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateCell(fCol, fRow);
}
