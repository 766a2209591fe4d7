/*
 * Draws and edits a week grid of blocking values: a header row of days, a header column of hours,
 * and three value levels per cell. TBlockGrid keeps the values in a flat vector and scrolls by
 * whole columns and rows. It turns clicks, drags and keys into value changes, and reports them
 * through the owning TBlockPanel's OnCellDataChanged. Pressing a button of the panel's bar sets
 * the grid's painting value and level. The panel's work and block modes decide which buttons show
 * and whether levels other than blocking can be painted.
 */
#include "resources_ui/block_grid.h"

#include "model/ui_texts.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The hints of buttons 1..7 (button 0, the pointer, has none).
const int kButtonHints[8] = {0, 453, 47, 134, 46, 452, 15, 14};

constexpr int kImageWidth = 18;
constexpr int kImageHeight = 19;

// Draws the 18×19 image for one button value; a value with no case stays fully transparent.
QPixmap DrawBitmap(int value)
{
    QPixmap pm(kImageWidth, kImageHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(200, 30, 30), blue(30, 80, 200), green(20, 140, 40), orange(215, 110, 0);
    const QRectF box(2.5, 3.5, 13, 13);
    auto cross = [&](const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(box, 2, 2);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 6.5), QPointF(12.5, 13.5));
        p.drawLine(QPointF(12.5, 6.5), QPointF(5.5, 13.5));
    };
    auto dot = [&](const QColor& c) {
        p.setPen(QPen(c.darker(130), 1));
        p.setBrush(c);
        p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(4, 4, -4, -4));
    };
    switch (value) {
    case bvMouse: {
        QPainterPath arrow;
        arrow.moveTo(5, 2);
        arrow.lineTo(5, 15);
        arrow.lineTo(8, 12);
        arrow.lineTo(10.5, 17);
        arrow.lineTo(12.5, 16);
        arrow.lineTo(10, 11);
        arrow.lineTo(14, 11);
        arrow.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case bvMustNot: cross(red); break;
    case bvShouldNot: cross(blue); break;
    case bvNeutral:
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        p.drawLine(QPointF(4, 15), QPointF(14, 5));
        break;
    case bvShould: dot(blue); break;
    case bvMust: dot(red); break;
    case mvAllowMeet: {
        // The day may start here: a flag pointing into the day.
        QPolygonF tri({QPointF(4, 3), QPointF(15, 9.5), QPointF(4, 16)});
        p.setPen(QPen(green.darker(130), 1));
        p.setBrush(green);
        p.drawPolygon(tri);
        break;
    }
    case mvAllowGo: {
        // The day may end here: a stop mark.
        QPolygonF tri({QPointF(14, 3), QPointF(3, 9.5), QPointF(14, 16)});
        p.setPen(QPen(orange.darker(130), 1));
        p.setBrush(orange);
        p.drawPolygon(tri);
        p.setPen(QPen(orange.darker(130), 2));
        p.drawLine(QPointF(2.5, 3), QPointF(2.5, 16));
        break;
    }
    default: break;
    }
    return pm;
}

// A light tint of a cell's blocking value, behind its image.
QColor Tint(TBlockVal v)
{
    // Only the blocking level tints a cell, and neutral leaves it white.
    switch (v) {
    case bvMustNot: return QColor(255, 208, 208);
    case bvShouldNot: return QColor(214, 226, 255);
    case bvShould: return QColor(232, 240, 255);
    case bvMust: return QColor(255, 232, 232);
    default: return Qt::white;
    }
}

Qt::Alignment HorizontalAlignment(int a)
{
    // 0 means left and 2 means right; every other value centres.
    return a == 0 ? Qt::AlignLeft : a == 2 ? Qt::AlignRight : Qt::AlignHCenter;
}
} // namespace

// ---------------------------------------------------------------------------
// TBlockGrid

TBlockGrid::TBlockGrid(TBlockPanel* panel, QWidget* parent) : QAbstractScrollArea(parent), fPanel(panel)
{
    setObjectName(QStringLiteral("BlockGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(false);
    // The grid starts at 5 data columns by 8 rows; RedimDataArray also lays the grid out.
    RedimDataArray(5, 8, false);
}

const QPixmap& TBlockGrid::BlockBitmap(int value)
{
    // The images are built once on first use and shared by the grid and the buttons; a value out
    // of range gets the nearest of the eight images.
    static const std::array<QPixmap, 8> bitmaps = [] {
        std::array<QPixmap, 8> out;
        for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = DrawBitmap(i);
        return out;
    }();
    return bitmaps[static_cast<size_t>(std::clamp(value, 0, 7))];
}

void TBlockGrid::RedimDataArray(int cMax, int rMax, bool preserveData)
{
    // At least one data column and one data row are kept, so the clamps below always have a valid
    // range.
    cMax = std::max(cMax, 1);
    rMax = std::max(rMax, 1);
    // Three levels per cell, stored column after column: level l of cell (c,r) sits at ((c-1)*rMax
    // + r-1)*3 + l. New cells start neutral.
    std::vector<TBlockVal> data(static_cast<size_t>(cMax) * rMax * 3, bvNeutral);
    // With preserveData the overlapping cells keep their values; growing from 5×8 to 6×8 leaves
    // column 6 neutral.
    if (preserveData)
        for (int c = 1; c <= std::min(cMax, fDataCols); ++c)
            for (int r = 1; r <= std::min(rMax, fDataRows); ++r)
                for (int l = 0; l < 3; ++l)
                    data[(static_cast<size_t>(c - 1) * rMax + (r - 1)) * 3 + l] = fData[Index(c, r, l)];
    fData = std::move(data);
    fDataCols = cMax;
    fDataRows = rMax;
    fColCount = cMax + 1;
    fRowCount = rMax + 1;
    // A current cell outside a shrunk grid is pulled back inside, and the range selection
    // collapses onto it.
    fCol = std::clamp(fCol, 1, fDataCols);
    fRow = std::clamp(fRow, 1, fDataRows);
    fAnchor = {fCol, fRow};
    SelGC = fCol;
    SelGR = fRow;
    Layout();
    viewport()->update();
}

void TBlockGrid::SetColCount(int value)
{
    // The count includes the header column: SetColCount(6) gives 5 data columns, and values below
    // 2 would leave none.
    if (value < 2 || value == fColCount) return;
    RedimDataArray(value - 1, fDataRows, true);
}

void TBlockGrid::SetRowCount(int value)
{
    if (value < 2 || value == fRowCount) return;
    RedimDataArray(fDataCols, value - 1, true);
}

TBlockVal TBlockGrid::GetData(int c, int r, int level) const
{
    // Out-of-range cells and levels read as neutral, and SetData ignores them, so callers need not
    // check bounds.
    if (c < 1 || c > fDataCols || r < 1 || r > fDataRows || level < 0 || level > 2) return bvNeutral;
    return fData[Index(c, r, level)];
}

void TBlockGrid::SetData(int c, int r, int level, TBlockVal value, bool drawUpdate)
{
    if (c < 1 || c > fDataCols || r < 1 || r > fDataRows || level < 0 || level > 2) return;
    TBlockVal& cell = fData[Index(c, r, level)];
    if (cell == value) return;
    cell = value;
    if (drawUpdate) viewport()->update(CellRect(c, r));
}

// Unlike SetData, this also tells the panel, and it does so even when the cell already held the
// value.
void TBlockGrid::UpdateDataField(int c, int r, int level, TBlockVal value)
{
    SetData(c, r, level, value, true);
    if (fPanel && fPanel->OnCellDataChanged) fPanel->OnCellDataChanged(fPanel, c, r, level, value);
}

// Writes through SetData without per-cell repaints or panel notification, then repaints once.
void TBlockGrid::ClearData(TBlockVal value, int level, bool drawUpdate)
{
    for (int c = 1; c <= fDataCols; ++c)
        for (int r = 1; r <= fDataRows; ++r) SetData(c, r, level, value, false);
    if (drawUpdate) viewport()->update();
}

void TBlockGrid::ClearRowCol(TBlockVal value, int level, bool forceMode)
{
    for (int c = 1; c <= fDataCols; ++c)
        for (int r = 1; r <= fDataRows; ++r) {
            const TBlockVal now = GetData(c, r, level);
            // Without forceMode each cell toggles on its own: a cell already holding value goes
            // neutral, and every other cell takes value.
            UpdateDataField(c, r, level, forceMode || now != value ? value : bvNeutral);
        }
}

// Toggles a whole row at the current level. If every cell already holds value, the row is cleared;
// otherwise all cells are set. With days 1..5 and only day 3 set, all five become set.
void TBlockGrid::SelectCurrentRow(int row, TBlockVal value)
{
    if (row < 1 || row > fDataRows) return;
    bool all = true;
    for (int c = 1; c <= fDataCols; ++c) all = all && GetData(c, row, fBlockLevel) == value;
    for (int c = 1; c <= fDataCols; ++c) UpdateDataField(c, row, fBlockLevel, all ? bvNeutral : value);
}

void TBlockGrid::SelectCurrentCol(int col, TBlockVal value)
{
    if (col < 1 || col > fDataCols) return;
    bool all = true;
    for (int r = 1; r <= fDataRows; ++r) all = all && GetData(col, r, fBlockLevel) == value;
    for (int r = 1; r <= fDataRows; ++r) UpdateDataField(col, r, fBlockLevel, all ? bvNeutral : value);
}

void TBlockGrid::SetBlockValue(TBlockVal value)
{
    fBlockValue = value;
    // The corner cell is repainted because it shows "*" whenever the painting value is not the
    // pointer.
    viewport()->update(CellRect(0, 0));
}

void TBlockGrid::SetMultiLevels(bool on)
{
    if (fMultiLevels == on) return;
    fMultiLevels = on;
    if (!on && fBlockLevel != blBlocking) fBlockLevel = blBlocking;
    viewport()->update();
}

void TBlockGrid::SetIndicators(bool on)
{
    fDrawIndicators = on;
    viewport()->update();
}

void TBlockGrid::SetIndicatorColor(const QColor& color)
{
    fIndicatorColor = color;
    viewport()->update();
}

void TBlockGrid::SetRowHeaderAlignment(TRowHeaderAlignment a)
{
    fRowHeaderAlignment = a;
    viewport()->update();
}

void TBlockGrid::SetColHeaderAlignment(TColHeaderAlignment a)
{
    fColHeaderAlignment = a;
    viewport()->update();
}

void TBlockGrid::SelectCell(int c, int r)
{
    // Moves the current cell without touching fAnchor; callers set the anchor first when the
    // selection should collapse.
    c = std::clamp(c, 1, fDataCols);
    r = std::clamp(r, 1, fDataRows);
    fCol = c;
    fRow = r;
    SelGC = c;
    SelGR = r;
    // Keep the cell in sight.
    const int visibleCols = std::max(1, viewport()->width() / std::max(1, fColWidth) - 1);
    const int visibleRows = std::max(1, viewport()->height() / std::max(1, fRowHeight) - 1);
    // Setting a bar's value makes QAbstractScrollArea call scrollContentsBy, which updates
    // fLeftCol and fTopRow.
    if (c < fLeftCol) horizontalScrollBar()->setValue(c - 1);
    else if (c >= fLeftCol + visibleCols) horizontalScrollBar()->setValue(c - visibleCols);
    if (r < fTopRow) verticalScrollBar()->setValue(r - 1);
    else if (r >= fTopRow + visibleRows) verticalScrollBar()->setValue(r - visibleRows);
    viewport()->update();
    if (fPanel && fPanel->OnCellChanged) fPanel->OnCellChanged(fPanel, c, r);
}

QRect TBlockGrid::Selection() const
{
    // The rectangle spanned by the anchor and the current cell, in cell coordinates, whichever way
    // the drag went.
    return QRect(QPoint(std::min(fAnchor.x(), fCol), std::min(fAnchor.y(), fRow)),
                 QPoint(std::max(fAnchor.x(), fCol), std::max(fAnchor.y(), fRow)));
}

QRect TBlockGrid::CellRect(int c, int r) const
{
    if (c < 0 || c >= fColCount || r < 0 || r >= fRowCount) return {};
    // Header cells stay pinned at x or y 0. Data cells scrolled out to the left or top get an
    // empty rectangle, which PaintCell skips.
    if ((c > 0 && c < fLeftCol) || (r > 0 && r < fTopRow)) return {};
    // With fLeftCol 3 and 50-pixel columns, column 4 starts at (4-3+1)*50 = 100.
    const int x = c == 0 ? 0 : (c - fLeftCol + 1) * fColWidth;
    const int y = r == 0 ? 0 : (r - fTopRow + 1) * fRowHeight;
    return QRect(x, y, fColWidth, fRowHeight);
}

QPoint TBlockGrid::CellAt(const QPoint& p) const
{
    // The inverse of CellRect: the first cell-sized strip is the header, and later strips count
    // from fLeftCol and fTopRow. Points past the last cell give (-1,-1).
    if (p.x() < 0 || p.y() < 0) return {-1, -1};
    const int k = p.x() / std::max(1, fColWidth);
    const int j = p.y() / std::max(1, fRowHeight);
    const int c = k == 0 ? 0 : fLeftCol + k - 1;
    const int r = j == 0 ? 0 : fTopRow + j - 1;
    if (c >= fColCount || r >= fRowCount) return {-1, -1};
    return {c, r};
}

void TBlockGrid::Layout()
{
    const bool autoScale = !fPanel || fPanel->AutoScale();
    const int rowBreak = fPanel ? fPanel->RowScrollBreak() : 10;
    // More than 7 columns including the header (more than 6 days) switch to scrolling. Rows scroll
    // beyond the panel's RowScrollBreak, or 10 without a panel.
    const bool hScroll = fColCount > 7;
    const bool vScroll = fRowCount > rowBreak;
    setHorizontalScrollBarPolicy(hScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize vp = viewport()->size();
    // Auto-scaling shares the viewport among all columns and rows, header included, at no less
    // than 24 by 14 pixels; scrolling grids use the defaults.
    fColWidth = autoScale && !hScroll && vp.width() > 0 ? std::max(24, vp.width() / fColCount) : DefaultColWidth;
    fRowHeight = autoScale && !vScroll && vp.height() > 0 ? std::max(14, vp.height() / fRowCount) : DefaultRowHeight;
    const int visibleCols = std::max(1, vp.width() / fColWidth - 1);
    const int visibleRows = std::max(1, vp.height() / fRowHeight - 1);
    horizontalScrollBar()->setRange(0, std::max(0, fDataCols - visibleCols));
    horizontalScrollBar()->setPageStep(visibleCols);
    verticalScrollBar()->setRange(0, std::max(0, fDataRows - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    // Read back after setRange, which may have clamped the bar's value.
    fLeftCol = 1 + horizontalScrollBar()->value();
    fTopRow = 1 + verticalScrollBar()->value();
    viewport()->update();
}

void TBlockGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Layout();
}

void TBlockGrid::scrollContentsBy(int, int)
{
    // The pixel deltas are ignored: the first visible column and row come from the bar values, a
    // whole cell at a time.
    const int left = 1 + horizontalScrollBar()->value();
    fTopRow = 1 + verticalScrollBar()->value();
    const bool moved = left != fLeftCol;
    fLeftCol = left;
    viewport()->update();
    // Only horizontal scrolling is reported to the panel.
    if (moved && fPanel && fPanel->OnLeftCollChanged) fPanel->OnLeftCollChanged(fPanel, fLeftCol);
}

QString TBlockGrid::DayName(int c) const
{
    QString name = QString::number(c);
    // The number is the default label, and the callback may replace it through the reference.
    if (fDayNameEvent) fDayNameEvent(c, name);
    return name;
}

QString TBlockGrid::HourName(int r) const
{
    QString name = QString::number(r);
    if (fHourNameEvent) fHourNameEvent(r, name);
    return name;
}

QFont TBlockGrid::HeaderFont() const
{
    QFont f = font();
    // Starts at the widget's point size, or 9 when it has none, and shrinks a point at a time
    // until the line height and every day and hour label fit in one cell. It stops at 5 points
    // even if they still do not fit.
    int size = f.pointSize() > 0 ? f.pointSize() : 9;
    const int w = fColWidth - 4, h = fRowHeight - 2;
    for (;; --size) {
        f.setPointSize(size);
        const QFontMetrics m(f);
        bool fits = m.height() <= h;
        // Both name callbacks run for every column and row on each paint.
        for (int c = 1; c <= fDataCols && fits; ++c) fits = m.horizontalAdvance(DayName(c)) <= w;
        for (int r = 1; r <= fDataRows && fits; ++r) fits = m.horizontalAdvance(HourName(r)) <= w;
        if (fits || size <= 5) return f;
    }
}

void TBlockGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    const QFont headerFont = HeaderFont();
    auto paintRow = [&](int r) {
        PaintCell(p, 0, r, headerFont);
        for (int c = fLeftCol; c < fColCount; ++c) {
            const QRect rc = CellRect(c, r);
            if (rc.left() >= viewport()->width()) break;
            PaintCell(p, c, r, headerFont);
        }
    };
    // The header row is painted first, then data rows from fTopRow until one starts below the
    // viewport. Each row draws its header cell, then columns from fLeftCol until one starts past
    // the right edge.
    paintRow(0);
    for (int r = fTopRow; r < fRowCount; ++r) {
        if (CellRect(0, r).top() >= viewport()->height()) break;
        paintRow(r);
    }
}

void TBlockGrid::PaintCell(QPainter& p, int c, int r, const QFont& headerFont)
{
    const QRect rc = CellRect(c, r);
    if (rc.isEmpty()) return;
    const QColor face = palette().color(QPalette::Button);
    const QColor line = palette().color(QPalette::Mid);
    if (c == 0 || r == 0) {
        // With indicators on, the headers of the current column and row get the indicator colour
        // and white text.
        const bool indicated = fDrawIndicators && ((r == 0 && c > 0 && c == SelGC) || (c == 0 && r > 0 && r == SelGR));
        p.fillRect(rc, indicated ? fIndicatorColor : face);
        p.setPen(line);
        p.drawRect(rc.adjusted(0, 0, -1, -1));
        p.setFont(headerFont);
        p.setPen(indicated ? QColor(Qt::white) : palette().color(QPalette::ButtonText));
        if (c == 0 && r == 0) {
            // Whenever a painting value is chosen, a left click on the corner applies it across
            // all cells.
            if (fBlockValue != bvMouse) p.drawText(rc, Qt::AlignCenter, QStringLiteral("*"));
            return;
        }
        const Qt::Alignment h = HorizontalAlignment(r == 0 ? int(fColHeaderAlignment) : int(fRowHeaderAlignment));
        p.drawText(rc.adjusted(2, 0, -2, 0), h | Qt::AlignVCenter, r == 0 ? DayName(c) : HourName(r));
        return;
    }
    const TBlockVal v0 = GetData(c, r, blBlocking);
    const bool meet = GetData(c, r, blAllowMeet) == mvAllowMeet;
    const bool go = GetData(c, r, blAllowGo) == mvAllowGo;
    const QRect sel = Selection();
    // Only a range of more than one cell is shaded, so a lone current cell keeps its plain tint.
    const bool selected = sel.width() * sel.height() > 1 && sel.contains(c, r);
    p.fillRect(rc, selected ? Tint(v0).darker(112) : Tint(v0));
    p.setPen(line);
    p.drawRect(rc.adjusted(0, 0, -1, -1));
    int x = rc.left() + 3;
    const int y = rc.top() + std::max(0, (rc.height() - kImageHeight) / 2);
    // Images go left to right with no gaps: the blocking value unless it is neutral, then the meet
    // and go marks, which show only with multiple levels.
    if (v0 != bvNeutral) {
        p.drawPixmap(x, y, BlockBitmap(v0));
        x += kImageWidth;
    }
    if (fMultiLevels) {
        if (meet) {
            p.drawPixmap(x, y, BlockBitmap(mvAllowMeet));
            x += kImageWidth;
        }
        if (go) p.drawPixmap(x, y, BlockBitmap(mvAllowGo));
    }
    if (c == fCol && r == fRow) {
        p.setPen(QPen(hasFocus() ? QColor(20, 20, 20) : QColor(120, 120, 120), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rc.adjusted(1, 1, -2, -2));
    }
}

void TBlockGrid::Toggle(int c, int r)
{
    // Nothing happens with the pointer chosen, or on the meet and go levels while multiple levels
    // are off.
    if (fBlockValue == bvMouse) return;
    if (fBlockLevel != blBlocking && !fMultiLevels) return;
    UpdateDataField(c, r, fBlockLevel, GetData(c, r, fBlockLevel) == fBlockValue ? bvNeutral : fBlockValue);
}

void TBlockGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = CellAt(event->position().toPoint());
    const int c = cell.x(), r = cell.y();
    if (c < 0) return;
    if (event->button() == Qt::RightButton) {
        // A right click on a data cell drops back to the pointer, but only in advanced block mode.
        if (c > 0 && r > 0 && fPanel && fPanel->BlockMode() == bmAdvanced) fPanel->PressButton(bvMouse);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // A click paints only when a value other than the pointer is chosen and its level can be
    // edited; otherwise it just selects.
    const bool paints = fBlockValue != bvMouse && (fBlockLevel == blBlocking || fMultiLevels);
    if (c == 0 && r == 0) {
        if (paints) ClearRowCol(fBlockValue, fBlockLevel, false);
        return;
    }
    // A day header toggles the whole column, then makes that column current, keeping the row, with
    // the selection collapsed.
    if (r == 0) {
        if (paints) SelectCurrentCol(c, fBlockValue);
        fAnchor = {c, fRow};
        SelectCell(c, fRow);
        return;
    }
    if (c == 0) {
        if (paints) SelectCurrentRow(r, fBlockValue);
        fAnchor = {fCol, r};
        SelectCell(fCol, r);
        return;
    }
    // Shift-click extends the selection from the old anchor only while not painting.
    if (!(event->modifiers() & Qt::ShiftModifier) || paints) fAnchor = {c, r};
    SelectCell(c, r);
    if (paints) {
        // The drag value is fixed on the press. Pressing a cell that already holds the value
        // clears it, and the drag then clears every cell it crosses; otherwise every crossed cell
        // is set.
        fDragValue = GetData(c, r, fBlockLevel) == fBlockValue ? bvNeutral : fBlockValue;
        UpdateDataField(c, r, fBlockLevel, fDragValue);
        fPainting = true;
    } else {
        fSelecting = true;
    }
}

void TBlockGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!fPainting && !fSelecting) return;
    // Beyond the cells the drag goes on at the nearest data cell.
    const QPoint pos = event->position().toPoint();
    // Positions over the headers count as the first visible data column or row.
    QPoint cell = CellAt(QPoint(std::max(pos.x(), fColWidth), std::max(pos.y(), fRowHeight)));
    // When either axis lies past the grid, each axis uses its last data column or row if past that
    // end, and otherwise the current cell's.
    if (cell.x() < 0) cell = {pos.x() >= fColWidth * fColCount ? fDataCols : fCol, pos.y() >= fRowHeight * fRowCount ? fDataRows : fRow};
    const int c = std::clamp(cell.x(), 1, fDataCols), r = std::clamp(cell.y(), 1, fDataRows);
    // Nothing happens until the pointer reaches another cell, and only cells that differ from the
    // drag value are written.
    if (c == fCol && r == fRow) return;
    if (fPainting && GetData(c, r, fBlockLevel) != fDragValue) UpdateDataField(c, r, fBlockLevel, fDragValue);
    SelectCell(c, r);
}

void TBlockGrid::mouseReleaseEvent(QMouseEvent*)
{
    fPainting = false;
    fSelecting = false;
}

void TBlockGrid::MoveCurrent(int dc, int dr)
{
    // Keyboard moves clamp at the edges and collapse the selection onto the new cell.
    fAnchor = {std::clamp(fCol + dc, 1, fDataCols), std::clamp(fRow + dr, 1, fDataRows)};
    SelectCell(fAnchor.x(), fAnchor.y());
}

void TBlockGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift+Left/Right steps to the nearest visible button in that direction, skipping hidden ones
    // and stopping at either end. It needs the bar shown and the current value's button visible.
    if (shift && (key == Qt::Key_Right || key == Qt::Key_Left) && fPanel && fPanel->BlockMode() != bmSimple &&
        fPanel->ButtonVisible(fBlockValue)) {
        const int step = key == Qt::Key_Right ? 1 : -1;
        for (int v = fBlockValue + step; v >= 0 && v <= 7; v += step)
            if (fPanel->ButtonVisible(v)) {
                fPanel->PressButton(v);
                break;
            }
        return;
    }
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Insert:
        // Space and Insert toggle the current cell and move down, so a column can be typed
        // through.
        if (fBlockValue != bvMouse) {
            Toggle(fCol, fRow);
            MoveCurrent(0, 1);
        }
        return;
    case Qt::Key_Delete:
        // Delete clears the current cell at the current level, whatever value is chosen, and moves
        // down.
        if (GetData(fCol, fRow, fBlockLevel) != bvNeutral) UpdateDataField(fCol, fRow, fBlockLevel, bvNeutral);
        MoveCurrent(0, 1);
        return;
    case Qt::Key_Left: MoveCurrent(-1, 0); return;
    case Qt::Key_Right: MoveCurrent(1, 0); return;
    case Qt::Key_Up: MoveCurrent(0, -1); return;
    case Qt::Key_Down: MoveCurrent(0, 1); return;
    // Home and End jump to the first and last day of the same row.
    case Qt::Key_Home: MoveCurrent(1 - fCol, 0); return;
    case Qt::Key_End: MoveCurrent(fDataCols - fCol, 0); return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Buttons and panel

TBlockButton::TBlockButton(int value, QWidget* parent) : QToolButton(parent), fValue(value)
{
    setObjectName(QStringLiteral("BlockButton%1").arg(value));
    setCheckable(true);
    setAutoRaise(false);
    // Buttons take no focus, so keys keep going to the grid.
    setFocusPolicy(Qt::NoFocus);
    setIcon(QIcon(TBlockGrid::BlockBitmap(value)));
    setIconSize(QSize(kImageWidth, kImageHeight));
    // Button 0 has a 0 entry, so it gets no tooltip.
    if (kButtonHints[value]) setToolTip(GetUIText(kButtonHints[value]));
    resize(47, 25);
}

void TButtonPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Lets the panel re-place its buttons whenever the bar is resized.
    if (OnResize) OnResize();
}

TBlockPanel::TBlockPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BlockPanel"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    fButtonPanel = new TButtonPanel(this);
    fButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    fButtonPanel->setFixedHeight(30);
    fButtonPanel->OnResize = [this] { LayoutButtons(); };
    // The group is exclusive and its ids equal the button values, so one button is checked at a
    // time; a press goes through PressButton like value changes from the grid.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 8; ++i) {
        auto* b = new TBlockButton(i, fButtonPanel);
        group->addButton(b, i);
        TopButton[static_cast<size_t>(i)] = b;
        connect(b, &QToolButton::pressed, this, [this, i] { PressButton(i); });
    }
    fBlockGrid = new TBlockGrid(this, this);
    layout->addWidget(fButtonPanel);
    layout->addWidget(fBlockGrid, 1);
    TopButton[0]->setChecked(true);
    // Starts in simple work and block mode: the bar is hidden and must-not is the painting value.
    SetWorkMode(wmSimple);
    SetBlockMode(bmSimple);
}

void TBlockPanel::SetRowCount(int value)
{
    fRowCount = std::max(2, value);
    fBlockGrid->SetRowCount(fRowCount);
    UpdatePanelSize();
}

void TBlockPanel::SetColCount(int value)
{
    fColCount = std::max(2, value);
    fBlockGrid->SetColCount(fColCount);
    UpdatePanelSize();
}

void TBlockPanel::PressButton(int value)
{
    value = std::clamp(value, 0, 7);
    TopButton[static_cast<size_t>(value)]->setChecked(true);
    // The meet and go buttons paint their own levels; every other button paints the blocking
    // level.
    fBlockGrid->SetBlockLevel(value == mvAllowMeet ? blAllowMeet : value == mvAllowGo ? blAllowGo : blBlocking);
    fBlockGrid->SetBlockValue(static_cast<TBlockVal>(value));
}

bool TBlockPanel::ButtonVisible(int value) const
{
    // In simple block mode the bar is hidden, so no button counts as visible, even if its widget
    // is shown.
    if (value < 0 || value > 7 || fBlockMode == bmSimple) return false;
    return !TopButton[static_cast<size_t>(value)]->isHidden();
}

void TBlockPanel::ShowButtons()
{
    for (int i = 0; i < 8; ++i) {
        // By default every button up to must shows, and simple-red mode leaves only pointer,
        // must-not and must. Meet and go follow the work mode alone.
        bool visible = i <= bvMust;
        if (fBlockMode == bmSimpleRed) visible = i == bvMouse || i == bvMustNot || i == bvMust;
        if (i >= mvAllowMeet) visible = fWorkMode == wmAdvanced;
        TopButton[static_cast<size_t>(i)]->setVisible(visible);
    }
    fButtonPanel->setVisible(fBlockMode != bmSimple);
    // The painting value stays one the bar offers.
    const int v = fBlockGrid->BlockValue();
    // A painting value whose button has just been hidden falls back to the pointer.
    if (fBlockMode != bmSimple && !ButtonVisible(v)) PressButton(bvMouse);
    LayoutButtons();
}

void TBlockPanel::SetWorkMode(TWorkMode mode)
{
    fWorkMode = mode;
    // Leaving advanced mode on the meet or go level switches to must-not in simple block mode,
    // where there is no bar, and to the pointer otherwise.
    if (mode == wmSimple && fBlockGrid->BlockLevel() != blBlocking)
        PressButton(fBlockMode == bmSimple ? bvMustNot : bvMouse);
    // Every work-mode change puts the current cell and the selection back at day 1, hour 1.
    fBlockGrid->fAnchor = {1, 1};
    fBlockGrid->SelectCell(1, 1);
    fBlockGrid->SetMultiLevels(mode == wmAdvanced);
    ShowButtons();
    fBlockGrid->viewport()->update();
}

void TBlockPanel::SetBlockMode(TBlockMode mode)
{
    fBlockMode = mode;
    // Simple block mode paints must-not on the blocking level with no bar; the other modes start
    // with the pointer.
    if (mode == bmSimple) {
        fBlockGrid->SetBlockLevel(blBlocking);
        fBlockGrid->SetBlockValue(bvMustNot);
    } else {
        PressButton(bvMouse);
    }
    ShowButtons();
    UpdatePanelSize();
}

void TBlockPanel::SetAutoScale(bool on)
{
    fAutoScale = on;
    UpdatePanelSize();
}

void TBlockPanel::SetRowScrollBreak(int rows)
{
    fRowScrollBreak = std::max(2, rows);
    UpdatePanelSize();
}

void TBlockPanel::LayoutButtons()
{
    std::vector<TBlockButton*> visible;
    for (TBlockButton* b : TopButton)
        if (!b->isHidden()) visible.push_back(b);
    if (visible.empty()) return;
    const int width = fButtonPanel->width();
    // The first visible button is 67 pixels wide, and the others share the rest from x 70. A
    // 400-pixel bar with 6 buttons gives (400-73)/5-1 = 64 pixels each.
    visible[0]->setGeometry(1, 2, 67, 25);
    if (visible.size() == 1) return;
    const int w = std::max(24, (width - 73) / static_cast<int>(visible.size() - 1) - 1);
    int x = 70;
    for (size_t i = 1; i < visible.size(); ++i) {
        visible[i]->setGeometry(x, 2, w, 25);
        x += w + 1;
    }
}

void TBlockPanel::UpdatePanelSize()
{
    LayoutButtons();
    fBlockGrid->Layout();
}

void TBlockPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    UpdatePanelSize();
}
