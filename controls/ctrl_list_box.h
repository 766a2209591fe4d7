// The owner-drawn resource list of the choosers, the settings window and
// later windows: fixed item height, raised items, a custom-draw hook, a
// change notification and optional column layout. Items that stand for a
// resource carry it (RessourceRole) and its kind (SelectionKindRole), so the
// selection files of controls/selection_list_files.h work on these lists as well.
#pragma once

#include "model/grelo_object.h"
#include "controls/selection_list_files.h"

#include <QListWidget>
#include <QStyle>
#include <functional>

class QPainter;

constexpr int RessourceRole = Qt::UserRole + 41;

class TCtrlListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCtrlListBox(QWidget* parent = nullptr);

    // (list, index, rectangle, painter, doDefault, state): runs before the item
    // is drawn; clearing doDefault leaves the item to the hook.
    using TCustomDraw = std::function<void(TCtrlListBox& list, int index, QPainter& p, const QRect& rect,
                                           bool& doDefault, QStyle::State state)>;
    TCustomDraw OnCustomDraw;
    // Fires when a click or a programmatic change moves the current index away
    // from the last one seen (FLastSel).
    std::function<void()> OnChange;

    int ItemHeight() const { return fItemHeight; }
    void SetItemHeight(int height);
    int LastSel() const { return fLastSel; }
    // Clears the items; the last selected index becomes -1.
    void Clear();

    // Adds an item standing for a resource.
    QListWidgetItem* AddRessource(TGreloObject* ressource);
    TGreloObject* RessourceAt(int index) const;
    // Columns side by side (1: an ordinary list).
    void SetColumns(int columns);
    int Columns() const { return fColumns; }
    // The column count of the choosers: the list width divided by the wider
    // of the widest name of the kind and "wwww" (in the list's font) + 8.
    int ColumnsFor(const QStringList& names) const;

    // Ctrl+A selects every item, or clears the selection when all are selected.
    bool CtrlASelectsAll = false;
    void ToggleSelectAll();

    // The two drawings of resource lists: plain (teaching groups shaded) and
    // in the resources' colours.
    void UsePlainDrawing();
    void UseColourDrawing();
    bool ColourDrawing() const { return fColourDrawing; }

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CurrentMoved(int row);
    void UpdateGrid();

    int fItemHeight = 20;
    int fLastSel = -1;
    int fColumns = 1;
    bool fColourDrawing = false;
};

// The hooks behind the two drawings (for lists drawn elsewhere).
void PlainRessourceDraw(TCtrlListBox& list, int index, QPainter& p, const QRect& rect, bool& doDefault,
                        QStyle::State state);
void ColourRessourceDraw(TCtrlListBox& list, int index, QPainter& p, const QRect& rect, bool& doDefault,
                         QStyle::State state);
// The Qt colour of a model colour (0x00BBGGRR; system colours resolved).
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// The colour a resource is drawn in, or an invalid colour when it has none.
QColor RessourceColour(const TGreloObject* ressource);
