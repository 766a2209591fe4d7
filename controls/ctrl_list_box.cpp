/*
 * A QListWidget whose items are painted by a delegate. The delegate first calls the list's
 * OnCustomDraw hook, then, unless the hook cleared doDefault, draws a raised item with centred
 * text. Any brush the hook leaves on the painter becomes the item's background. Items may carry a
 * resource pointer and its kind; the two hooks here either shade teaching groups or paint each
 * item in its resource's colour. Current-row changes pass through CurrentMoved. Column layout
 * depends on a grid size that is recomputed on every resize.
 */
#include "controls/ctrl_list_box.h"

#include "model/clas.h"
#include "model/colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace {
// Resource colour values that mean the resource has no colour of its own; RessourceColour turns
// both into an invalid QColor.
constexpr TColor ColourNone = 0x1FFFFFFF;
constexpr TColor ColourDefault = 0x20000000;

class TCtrlListDelegate : public QStyledItemDelegate {
public:
    explicit TCtrlListDelegate(TCtrlListBox* list) : QStyledItemDelegate(list), fList(list) {}

    // The height always comes from the list's ItemHeight, never from the font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(fList->ItemHeight());
        // In columns every item fills its cell, whichever way the list wraps.
        if (fList->Columns() > 1 && fList->gridSize().isValid()) s.setWidth(fList->gridSize().width());
        return s;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        bool doDefault = true;
        // The hook may set the painter's brush: the item's background then.
        p->save();
        // The brush is reset so that a hook which sets none leaves the default background. The
        // save/restore pair keeps the hook's other painter changes out of the default drawing.
        p->setBrush(Qt::NoBrush);
        if (fList->OnCustomDraw) fList->OnCustomDraw(*fList, index.row(), *p, r, doDefault, option.state);
        const QBrush hookBrush = p->brush();
        p->restore();
        // A hook that cleared doDefault has drawn the item itself.
        if (!doDefault) return;
        const bool selected = option.state & QStyle::State_Selected;
        const bool multi = fList->selectionMode() == QAbstractItemView::MultiSelection ||
                           fList->selectionMode() == QAbstractItemView::ExtendedSelection;
        const QPalette& pal = fList->palette();
        p->save();
        QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button);
        // A hook's brush colours only unselected items; selected items keep the palette highlight.
        if (hookBrush.style() != Qt::NoBrush && !selected) back = hookBrush.color();
        p->fillRect(r, back);
        // Raised: outer edge for a selected item of a multi-select list, inner otherwise.
        qDrawShadePanel(p, r, pal, selected && multi, 1);
        p->setPen(!fList->isEnabled() ? pal.color(QPalette::Disabled, QPalette::Text)
                  : selected          ? pal.color(QPalette::HighlightedText)
                                      : pal.color(QPalette::ButtonText));
        p->setFont(option.font);
        p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        p->restore();
    }

private:
    TCtrlListBox* fList;
};

// True only for a clas resource whose GetIsHold is set; null gives false.
bool IsTeachingGroup(const TGreloObject* r)
{
    return r && r->Kind() == rtClas && static_cast<const TClas*>(r)->GetIsHold();
}
} // namespace

// The model keeps red in the low byte, so 0x00332211 becomes red 0x11, green 0x22, blue 0x33 after
// ColorToRGB resolves it.
QColor ToQColor(TColor color)
{
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The reverse packing of ToQColor; alpha is dropped.
TColor FromQColor(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

QColor RessourceColour(const TGreloObject* ressource)
{
    if (!ressource || ressource->Color == ColourNone || ressource->Color == ColourDefault) return QColor();
    return ToQColor(ressource->Color);
}

TCtrlListBox::TCtrlListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TCtrlListDelegate(this));
    setUniformItemSizes(true);
    QPalette pal = palette();
    // Base takes the Button colour so the empty space below the items matches their background.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    setPalette(pal);
    connect(this, &QListWidget::currentRowChanged, this, &TCtrlListBox::CurrentMoved);
    // Plain drawing is the default hook until UseColourDrawing is called.
    UsePlainDrawing();
}

void TCtrlListBox::SetItemHeight(int height)
{
    // Heights below 1 become 1. The grid and the layout are then redone so existing items take the
    // new height.
    fItemHeight = std::max(1, height);
    UpdateGrid();
    doItemsLayout();
}

void TCtrlListBox::Clear()
{
    // Signals are blocked so clearing emits no currentRowChanged. fLastSel is reset by hand so
    // that the next current row, even 0, counts as a change.
    const QSignalBlocker block(this);
    clear();
    fLastSel = -1;
}

QListWidgetItem* TCtrlListBox::AddRessource(TGreloObject* ressource)
{
    auto* item = new QListWidgetItem(ressource ? ressource->ResName : QString(), this);
    // The resource is stored as an integer and cast back unchecked by RessourceAt, so it stays
    // usable only while the resource lives.
    item->setData(RessourceRole, QVariant::fromValue(reinterpret_cast<quintptr>(ressource)));
    // An item built with a null resource has no kind, and RessourceAt returns null for it.
    if (ressource) item->setData(SelectionKindRole, static_cast<int>(RessourceTypeOf(ressource)));
    return item;
}

TGreloObject* TCtrlListBox::RessourceAt(int index) const
{
    const QListWidgetItem* it = item(index);
    // An index with no item gives null.
    return it ? reinterpret_cast<TGreloObject*>(it->data(RessourceRole).value<quintptr>()) : nullptr;
}

void TCtrlListBox::SetColumns(int columns)
{
    fColumns = std::max(1, columns);
    // With several columns, items fill a column from top to bottom, then wrap into the next;
    // Adjust lays them out again on resize.
    if (fColumns > 1) {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        // With one column the grid size is dropped, so items take the delegate's size hint.
        setGridSize(QSize());
    }
    UpdateGrid();
}

int TCtrlListBox::ColumnsFor(const QStringList& names) const
{
    const QFontMetrics fm(font());
    // "wwww" sets a minimum width, and 8 pixels are added per column. With a viewport 400 wide and
    // a widest name of 92, 400 / 100 gives 4 columns.
    int widest = fm.horizontalAdvance(QStringLiteral("wwww"));
    for (const QString& n : names) widest = std::max(widest, fm.horizontalAdvance(n));
    return std::max(1, viewport()->width() / (widest + 8));
}

void TCtrlListBox::UpdateGrid()
{
    // Each cell gets an equal share of the viewport width; 300 pixels and 3 columns give 100-pixel
    // cells. A one-column list keeps no grid.
    if (fColumns > 1) setGridSize(QSize(std::max(1, viewport()->width() / fColumns), fItemHeight));
}

void TCtrlListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    UpdateGrid();
}

void TCtrlListBox::ToggleSelectAll()
{
    int selected = 0;
    // Only when every item is selected, and the list is not empty, does Ctrl+A clear the
    // selection.
    for (int i = 0; i < count(); ++i) selected += item(i)->isSelected() ? 1 : 0;
    if (count() > 0 && selected == count()) clearSelection();
    else selectAll();
}

void TCtrlListBox::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl alone counts, not Ctrl+Shift, and only on lists that allow more than one
    // selection; anything else goes to QListWidget.
    if (CtrlASelectsAll && event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier &&
        selectionMode() != QAbstractItemView::SingleSelection) {
        ToggleSelectAll();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TCtrlListBox::CurrentMoved(int row)
{
    // A repeated row, such as a programmatic set to the same row, fires nothing.
    if (row == fLastSel) return;
    fLastSel = row;
    if (OnChange) OnChange();
    emit changed();
}

void TCtrlListBox::UsePlainDrawing()
{
    fColourDrawing = false;
    OnCustomDraw = PlainRessourceDraw;
    viewport()->update();
}

void TCtrlListBox::UseColourDrawing()
{
    fColourDrawing = true;
    OnCustomDraw = ColourRessourceDraw;
    viewport()->update();
}

void PlainRessourceDraw(TCtrlListBox& list, int index, QPainter& p, const QRect& rect, bool& doDefault,
                        QStyle::State state)
{
    // Selected items keep the default highlight. Only unselected teaching groups get a brush,
    // which the delegate then uses as their background.
    if (state & QStyle::State_Selected) return;
    if (!IsTeachingGroup(list.RessourceAt(index))) return;
    // Teaching groups on 0.8 times the list's colour.
    p.setBrush(ToQColor(ScaleColor(FromQColor(list.palette().color(QPalette::Button)), 0.8)));
}

void ColourRessourceDraw(TCtrlListBox& list, int index, QPainter& p, const QRect& rect, bool& doDefault,
                         QStyle::State state)
{
    TGreloObject* r = list.RessourceAt(index);
    // A disabled list, or an item without a resource, falls back to the delegate's default
    // drawing.
    if (!list.isEnabled() || !r) return;
    doDefault = false;
    QColor colour = RessourceColour(r);
    // A resource with no colour of its own is drawn on the list's button colour.
    if (!colour.isValid()) colour = list.palette().color(QPalette::Button);
    const TColor model = FromQColor(colour);
    const QColor text = ToQColor(ContrastTextColor(model));
    const bool selected = state & QStyle::State_Selected;
    // Any selection mode other than single or none counts as multiple here.
    const bool multi = list.selectionMode() != QAbstractItemView::SingleSelection &&
                       list.selectionMode() != QAbstractItemView::NoSelection;
    p.fillRect(rect, colour);
    // In a multi-select list, a selected item is framed by a 2-pixel rectangle in the text colour.
    if (multi && selected) {
        p.setPen(QPen(text, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    p.setPen(text);
    p.setFont(list.font());
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, r->ResName);
    const bool focused = state & QStyle::State_HasFocus;
    // The marks show focus, and in a single-select list they also show the selection.
    if (focused || (selected && !multi)) {
        // Two triangles pointing inward, as high as the cell, half as deep.
        const QColor mark = ColorBrightness(model) >= 140 ? QColor(Qt::gray) : QColor(192, 192, 192);
        const int h = rect.height();
        // A 20-pixel cell gives triangles 10 deep with their tips at y + 10.
        const int depth = h / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawPolygon(QPolygon({rect.topLeft(), QPoint(rect.left() + depth, rect.top() + h / 2),
                                QPoint(rect.left(), rect.top() + h)}));
        // right() is left + width - 1, so the +1 puts the base on the cell's far edge.
        p.drawPolygon(QPolygon({QPoint(rect.right() + 1, rect.top()),
                                QPoint(rect.right() + 1 - depth, rect.top() + h / 2),
                                QPoint(rect.right() + 1, rect.top() + h)}));
    }
}
