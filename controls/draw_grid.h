// An owner-drawn grid of the timetable views: one fixed row and one fixed
// column that stay in place while the other cells scroll, a current cell and a
// rectangular range of selected cells, and a drawing hook per cell. Cells are
// separated by one-pixel lines (drawn between fixed cells and between rows).
//
// Coordinates: columns and rows count from 0; column 0 and row 0 are the
// fixed ones, so a selectable cell has col >= 1 and row >= 1. Pixel positions
// are in viewport coordinates.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <vector>

class QPainter;

class TDrawGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* parent = nullptr);

    // --- size ---
    int ColCount() const { return static_cast<int>(fColWidths.size()); }
    int RowCount() const { return static_cast<int>(fRowHeights.size()); }
    // New columns and rows take the default sizes; the current cell and the
    // selection are clamped into the grid.
    void SetSize(int cols, int rows);
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    void SetColWidth(int col, int width);
    void SetRowHeight(int row, int height);
    int DefaultColWidth = 64;
    int DefaultRowHeight = 24;
    static constexpr int GridLineWidth = 1;

    // --- geometry ---
    // The cell's rectangle, scrolled as shown (it may lie outside the
    // viewport); empty for a cell outside the grid.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; false off the cells.
    bool MouseToCell(const QPoint& pos, int& col, int& row) const;
    // Horizontal scroll offset of the scrolling columns, in pixels.
    int ScrollX() const;
    // Width of all columns and lines together (the content width).
    int ContentWidth() const;
    int ContentHeight() const;

    // --- current cell and selection ---
    int Col() const { return fCol; }
    int Row() const { return fRow; }
    // Makes the cell current and the selection that one cell; a cell outside
    // the selectable area is clamped into it. Emits currentChanged when the
    // cell changed.
    void SetCurrent(int col, int row);
    // The selected range: left, top, right and bottom cells (always holds
    // the current cell).
    QRect Selection() const { return fSelection; }
    bool IsRange() const { return fSelection.width() > 1 || fSelection.height() > 1; }
    bool InSelection(int col, int row) const { return fSelection.contains(col, row); }
    // Extends the selection from the anchor (the current cell) to the cell.
    void ExtendSelection(int col, int row);
    // Mouse moves with the left button held extend the selection (switched
    // on by the owner while Shift is held at the press).
    bool RangeSelect = false;

    // --- repainting ---
    void InvalidateCell(int col, int row);
    void InvalidateCol(int col);
    void InvalidateGrid();
    // Keeps the cell within the visible area.
    void ScrollToCell(int col, int row);

    // What a cell is drawn with.
    struct TCellState {
        bool Fixed = false;
        bool Selected = false; // in the selected range
        bool Focused = false;  // the current cell while the grid has the focus
    };

signals:
    void currentChanged(int col, int row);
    void selectionChanged();
    // After the scroll position changed.
    void scrolled();

protected:
    // Draws one cell into rect (clipped to it); the default fills it.
    virtual void DrawCell(QPainter& p, int col, int row, const QRect& rect, const TCellState& state);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The x of a column's left edge and the y of a row's top edge, unscrolled.
    int ColLeft(int col) const;
    int RowTop(int row) const;

private:
    void UpdateScrollBars();
    void SetSelectionRect(const QRect& r);
    int ClampCol(int col) const;
    int ClampRow(int row) const;

    std::vector<int> fColWidths;
    std::vector<int> fRowHeights;
    int fCol = 1;
    int fRow = 1;
    QRect fSelection{1, 1, 1, 1};
    bool fSelecting = false;
};
