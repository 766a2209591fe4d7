// The blocking grid: where a user paints, for one teacher, class, room or
// rule, which day-and-hour cells are forbidden, discouraged, neutral,
// preferred or required, and for a class in advanced mode at which hours its
// day may start and end. TBlockPanel holds a bar of eight tool buttons (the
// value a click paints) over the drawn grid (TBlockGrid: one column per day,
// one row per hour, a fixed row of day names and a fixed column of hour
// names). The grid keeps its own copy of the values in three layers and
// reports every change the user makes through the panel's events; the
// resource editor writes them through to the document
// (resources_ui/block_panel_data.h).
#pragma once

#include "model/kodata.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QToolButton>
#include <array>
#include <functional>
#include <vector>

enum TBlockMode { bmSimple, bmSimpleRed, bmAdvanced };
enum TWorkMode { wmSimple, wmAdvanced };
enum TRowHeaderAlignment { raLeft, raCenter, raRight };
enum TColHeaderAlignment { caLeft, caCenter, caRight };

// Supplies a header text: (index, name); the number itself when unassigned.
using TNameEvent = std::function<void(int index, QString& name)>;

class TBlockPanel;

class TBlockGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // 6 columns and 9 rows (5 days, 8 hours), every cell neutral.
    explicit TBlockGrid(TBlockPanel* panel, QWidget* parent = nullptr);

    // Columns and rows include the fixed header column and row.
    int ColCount() const { return fColCount; }
    int RowCount() const { return fRowCount; }
    // Resize keeping the values of the cells both sizes have.
    void SetColCount(int value);
    void SetRowCount(int value);
    // A new array of cMax x rMax data cells, every one neutral unless
    // preserveData keeps the values inside the old size.
    void RedimDataArray(int cMax, int rMax, bool preserveData);

    // Data cells are 1 .. ColCount() - 1, 1 .. RowCount() - 1; levels 0..2.
    TBlockVal GetData(int c, int r, int level) const;
    // Writes only when different; no event.
    void SetData(int c, int r, int level, TBlockVal value, bool drawUpdate);
    // Writes and fires the panel's OnCellDataChanged.
    void UpdateDataField(int c, int r, int level, TBlockVal value);
    // Every cell of the layer that differs gets the value (no events).
    void ClearData(TBlockVal value, int level, bool drawUpdate);
    // forceMode: every cell of the layer gets the value; otherwise every cell
    // toggles (the value becomes neutral, anything else the value). Events.
    void ClearRowCol(TBlockVal value, int level, bool forceMode);
    // In the current layer: when the whole row (column) holds the value it
    // becomes neutral, otherwise all of it the value. Events.
    void SelectCurrentRow(int row, TBlockVal value);
    void SelectCurrentCol(int col, TBlockVal value);

    TBlockVal BlockValue() const { return fBlockValue; }
    void SetBlockValue(TBlockVal value);
    TBlockLevel BlockLevel() const { return fBlockLevel; }
    void SetBlockLevel(TBlockLevel level) { fBlockLevel = level; }
    // Layers 1 and 2 shown and editable (the panel's buttons 6 and 7 with them).
    bool GetMultiLevels() const { return fMultiLevels; }
    void SetMultiLevels(bool on);
    void SetIndicators(bool on);
    void SetIndicatorColor(const QColor& color);
    void SetRowHeaderAlignment(TRowHeaderAlignment a);
    void SetColHeaderAlignment(TColHeaderAlignment a);

    // The current cell; fires the panel's OnCellChanged.
    void SelectCell(int c, int r);
    int Col() const { return fCol; }
    int Row() const { return fRow; }
    // The selected rectangle of data cells (columns x rows), at least the
    // current cell; a drag with the pointer tool selects more.
    QRect Selection() const;
    int LeftCol() const { return fLeftCol; }
    int TopRow() const { return fTopRow; }

    // Where a cell is drawn, in the viewport's coordinates (empty when it is
    // scrolled out of sight).
    QRect CellRect(int c, int r) const;
    int ColWidth() const { return fColWidth; }
    int RowHeight() const { return fRowHeight; }
    // The header font: the widget's, made smaller (down to 5 points) until
    // the widest name fits a header cell.
    QFont HeaderFont() const;
    QString DayName(int c) const;
    QString HourName(int r) const;

    // The image of a value (BTN_0 .. BTN_7), 18 x 19 pixels.
    static const QPixmap& BlockBitmap(int value);

    TNameEvent fDayNameEvent;
    TNameEvent fHourNameEvent;
    int SelGC = 1, SelGR = 1; // the current column and row, for the header indicators
    static constexpr int DefaultRowHeight = 20;
    static constexpr int DefaultColWidth = 65;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TBlockPanel;
    // (column, row) under a viewport point; (-1, -1) outside the cells.
    QPoint CellAt(const QPoint& p) const;
    void Layout();
    void Toggle(int c, int r);
    void MoveCurrent(int dc, int dr);
    void PaintCell(QPainter& p, int c, int r, const QFont& headerFont);
    size_t Index(int c, int r, int level) const
    {
        return (static_cast<size_t>(c - 1) * fDataRows + (r - 1)) * 3 + level;
    }

    TBlockPanel* fPanel;
    int fColCount = 6, fRowCount = 9;
    int fDataCols = 5, fDataRows = 8;
    std::vector<TBlockVal> fData;
    TBlockVal fBlockValue = bvMouse;
    TBlockLevel fBlockLevel = blBlocking;
    bool fMultiLevels = false;
    bool fDrawIndicators = true;
    QColor fIndicatorColor = QColor(128, 0, 128);
    TRowHeaderAlignment fRowHeaderAlignment = raCenter;
    TColHeaderAlignment fColHeaderAlignment = caCenter;
    int fCol = 1, fRow = 1;
    QPoint fAnchor{1, 1}; // the other corner of the selected rectangle
    int fLeftCol = 1, fTopRow = 1;
    int fColWidth = DefaultColWidth, fRowHeight = DefaultRowHeight;
    // A drag in progress: painting with fDragValue, or selecting.
    bool fPainting = false, fSelecting = false;
    TBlockVal fDragValue = bvNeutral;
};

// One of the eight tool buttons; its value is the TBlockVal it selects.
class TBlockButton : public QToolButton {
    Q_OBJECT
public:
    TBlockButton(int value, QWidget* parent);
    int Value() const { return fValue; }

private:
    int fValue;
};

// The bar of tool buttons.
class TButtonPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class TBlockPanel : public QFrame {
    Q_OBJECT
public:
    // The grid (value bvMouse, layer blBlocking) under a bar of eight
    // buttons, button 0 pressed; work mode wmSimple, block mode bmSimple.
    explicit TBlockPanel(QWidget* parent = nullptr);

    // Rows are hours + 1, columns days + 1.
    void SetRowCount(int value);
    void SetColCount(int value);
    int RowCount() const { return fRowCount; }
    int ColCount() const { return fColCount; }
    // wmAdvanced shows buttons 6 and 7 and the grid's layers 1 and 2.
    void SetWorkMode(TWorkMode mode);
    TWorkMode WorkMode() const { return fWorkMode; }
    // bmSimple hides the bar and paints forbidden cells; bmSimpleRed offers
    // only "must not" and "must" (and the two allow buttons); bmAdvanced all.
    void SetBlockMode(TBlockMode mode);
    TBlockMode BlockMode() const { return fBlockMode; }
    void SetAutoScale(bool on);
    bool AutoScale() const { return fAutoScale; }
    void SetRowScrollBreak(int rows);
    int RowScrollBreak() const { return fRowScrollBreak; }
    TBlockGrid* GetBlockGrid() const { return fBlockGrid; }
    TButtonPanel* ButtonPanel() const { return fButtonPanel; }
    // Lays the buttons out and gives the grid its scroll bars.
    void UpdatePanelSize();
    // Presses the button of the value (as a click on it does).
    void PressButton(int value);
    bool ButtonVisible(int value) const;

    // (panel, new column, new row): the current cell changed.
    std::function<void(TBlockPanel*, int newCol, int newRow)> OnCellChanged;
    // (panel, new left column): the grid was scrolled sideways.
    std::function<void(TBlockPanel*, int newLeftCol)> OnLeftCollChanged;
    // (panel, day, hour, level, value): the user changed a cell.
    std::function<void(TBlockPanel*, int day, int hour, int level, TBlockVal value)> OnCellDataChanged;

    std::array<TBlockButton*, 8> TopButton{};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutButtons();
    void ShowButtons();

    bool fAutoScale = true;
    int fColCount = 6, fRowCount = 9;
    TWorkMode fWorkMode = wmSimple;
    TBlockMode fBlockMode = bmSimple;
    int fRowScrollBreak = 10;
    TBlockGrid* fBlockGrid = nullptr;
    TButtonPanel* fButtonPanel = nullptr;
};
