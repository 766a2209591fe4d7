/*
 * Lists the bindings of one resource, or every binding the filter lets through, as owner-drawn
 * rows of a QListWidget whose items are blank placeholders. fBindingList holds the lessons of each
 * row, and fRows maps each row to its binding's start lesson and its hour within that binding. The
 * row delegate asks RowHeight and PaintRow for each row's size and drawing, and both build on
 * Lines. A document change refills everything through SetRessource. A left press arms a drag, a
 * move past the drag distance runs StartDrag, and the dragged lesson is held in FSourceTouple
 * while the drag runs.
 */
#include "bindings_ui/binding_list_box.h"

#include "bindings/binding_drag.h"
#include "model/kodata.h"
#include "persistence/table_options.h"
#include "document/open_document.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

// A null lesson gives false. Otherwise the walk starts at the binding's start lesson, and the
// binding counts as composite when any lesson's start differs from its primary start, or when any
// lesson has a concurrent or resource link.
bool IsCompositeBinding(TTouple* touple)
{
    TTouple* start = touple && touple->StartTouple() ? touple->StartTouple() : touple;
    if (!start) return false;
    bool composite = false;
    start->ForEachInBinding([&composite](TTouple* x) {
        if (x->fStartTouple != x->fPrimStartTouple || x->fConcurrentTouple || x->fRessourceTouple) composite = true;
    });
    return composite;
}

namespace {
// This switch is shared by every box; SetTextMode changes it and relays out each box in the
// registry below.
bool gTextMode = false;
std::vector<TBindingListBox*>& AllListBoxes()
{
    // The constructor registers each box here and the destructor removes it, so SetTextMode only
    // ever reaches living boxes.
    static std::vector<TBindingListBox*> boxes;
    return boxes;
}

bool IsComposite(TTouple* start) { return IsCompositeBinding(start); }

QColor Contrast(const QColor& back)
{
    // qGray weighs red, green and blue as 11:16:5. The row face (212,212,228) gives 214, so the
    // text is black; pure red gives 87, so the text is white.
    return qGray(back.rgb()) > 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// Draws a padlock in the row's top right corner: an outlined half-ellipse shackle (Qt angles count
// in sixteenths of a degree, so 180*16 is a half turn) over a filled 9×7 body. PaintRow keeps 16
// pixels free on the right for it.
void DrawLock(QPainter& p, int right, int top)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(right - 13, top + 7, 9, 7);
    p.setPen(QPen(QColor(90, 70, 10), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(right - 11.5, top + 2, 6, 9), 0, 180 * 16);
    p.setPen(QColor(90, 70, 10));
    p.setBrush(QColor(222, 180, 40));
    p.drawRect(body);
    p.restore();
}
} // namespace

QColor BindingColour(const TTouple* touple, bool selected, const QPalette& palette)
{
    const QColor face = palette.color(QPalette::Button);
    const QColor highlight = palette.color(QPalette::Highlight);
    if (!touple) return selected ? QColor(0, 0, 128) : face;
    // Enabled is judged on the binding's start lesson, while unmovable and module size are read
    // from the lesson itself.
    const TTouple* s = touple->fStartTouple ? touple->fStartTouple : touple;
    if (selected || !s->fEnabled) return selected ? highlight : face;
    if (touple->fUnmovable) return QColor(184, 184, 206);
    switch (touple->GetModuleSize()) {
    case 1: return QColor(212, 212, 228);
    case 2: return QColor(198, 198, 216);
    case 3: return QColor(180, 180, 210);
    case 4: return QColor(169, 169, 201);
    default: return QColor(187, 187, 213);
    }
}

QFont FontOfChoice(const TFontChoice& choice)
{
    QFont font(choice.Name);
    // QFont does not accept a point size below 1, so a zero or negative size from the options
    // becomes 1.
    font.setPointSize(std::max(1, choice.Size));
    font.setBold(choice.Bold);
    font.setItalic(choice.Italic);
    return font;
}

// Rows as the list box draws them.
class TBindingRowDelegate : public QStyledItemDelegate {
public:
    explicit TBindingRowDelegate(TBindingListBox* list) : QStyledItemDelegate(list), fList(list) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Rows are as wide as the viewport, so a width change needs the items laid out again
        // (resizeEvent does this).
        return QSize(std::max(1, fList->viewport()->width()), fList->RowHeight(index.row()));
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the current row draws a focus frame, and only while the list has keyboard focus.
        const bool current = index.row() == fList->currentRow();
        fList->PaintRow(*p, index.row(), option.rect, option.state & QStyle::State_Selected,
                        current && fList->hasFocus());
    }

private:
    TBindingListBox* fList;
};

TBindingListBox::TBindingListBox(QWidget* parent, TOpenDocument* document)
    : QListWidget(parent), fDocument(document ? document : &OpenDocument())
{
    AllListBoxes().push_back(this);
    setItemDelegate(new TBindingRowDelegate(this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragEnabled(false);
    setAcceptDrops(true);
    // The Base colour is set to the button face so the empty area below the rows matches an
    // unscheduled row's face.
    setFont(FontOfChoice(TableOptions.fToupleFont));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    setPalette(pal);
    fBindingList.SetData(fDocument->Data());
    // The whole list is rebuilt from the document on every relevant change, because the stored row
    // data points into the document's lessons.
    connect(fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges kinds) {
        if (kinds & TDocumentChange::Replaced) {
            // Everything listed belonged to the document that went.
            fBindingList.SetData(nullptr);
            fBindingList.SetData(fDocument->Data());
            // Both pointers refer to lessons of the document that went. SetRessource(nullptr) then
            // refills the list with every binding of the new data.
            FSourceTouple = nullptr;
            fLastCurrent = nullptr;
            SetRessource(nullptr);
        } else if (kinds & (TDocumentChange::Bindings | TDocumentChange::Placements | TDocumentChange::Resources |
                            TDocumentChange::LabelsAndSize)) {
            // Lessons and resources may be gone (all bindings deleted, a
            // resource deleted): nothing listed is read while the rows are
            // measured again, and a resource that went is shown no more.
            fBindingList.Clear();
            // If the shown resource is no longer valid in the data (or there is no data), the list
            // falls back to every binding. Otherwise it refills with the same resource. Either way
            // the list is refilled.
            TGreloObject* shown = fBindingList.Ressource();
            const TKoData* d = fDocument->Data();
            if (shown && !(d && d->RessourceValid(shown))) SetRessource(nullptr);
            else Refresh();
        }
    });
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged fires for every row, but the signal is only emitted when the binding
        // changes. Moving between the rows of one multi-hour binding stays silent.
        TTouple* start = StartOfRow(row);
        if (start == fLastCurrent) return;
        fLastCurrent = start;
        emit currentToupleChanged(GetTouple());
    });
}

TBindingListBox::~TBindingListBox()
{
    auto& all = AllListBoxes();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// ---------------------------------------------------------------------------
// Filling

void TBindingListBox::SetRessource(TGreloObject* value)
{
    // The top row and the current row are remembered so the refill can restore them. -1 (nothing
    // there) becomes 0.
    const QModelIndex topIndex = indexAt(QPoint(0, 0));
    const int top = std::max(0, topIndex.row());
    const int current = std::max(0, currentRow());
    // The list is pointed at the document's data again if the document now holds a different data
    // object.
    if (fBindingList.Data() != fDocument->Data()) fBindingList.SetData(fDocument->Data());
    fBindingList.SetRessource(value);
    fRows.assign(static_cast<size_t>(fBindingList.Count()), TRowInfo{});
    for (int i = 0; i < fBindingList.Count(); ++i) {
        // Empty items are the later hours of the binding above them, so each one walks back to the
        // nearest non-empty row. Example: a binding whose first lesson has StartOffSet 0 fills
        // rows 5 to 7, with only row 5 non-empty; row 7 walks back to 5 and gets Position 0 + 2 =
        // 2. If row 0 is empty, there is no lesson and the row keeps a null Start and Position 0.
        const int first = [&] {
            int r = i;
            while (r > 0 && fBindingList[r].IsEmpty()) --r;
            return r;
        }();
        const TTouple* f = fBindingList[first].First();
        TRowInfo& info = fRows[static_cast<size_t>(i)];
        if (f) {
            info.Start = f->fStartTouple;
            info.Position = f->StartOffSet() + (i - first);
        }
    }
    {
        // With signals blocked, clear, addItem and setCurrentRow do not emit currentRowChanged
        // half-way through the refill. fLastCurrent is set by hand afterwards instead.
        const QSignalBlocker block(this);
        clear();
        for (int i = 0; i < fBindingList.Count(); ++i) addItem(new QListWidgetItem);
        if (count() > 0) {
            // When the list got shorter, the old current and top rows are clamped to its last row.
            setCurrentRow(std::min(current, count() - 1));
            scrollToItem(item(std::min(top, count() - 1)), QAbstractItemView::PositionAtTop);
        }
    }
    // Syncing fLastCurrent here means the next real row change is compared against the binding
    // that is current after the refill.
    fLastCurrent = CurrentBinding();
    viewport()->update();
    emit updated();
}

void TBindingListBox::Refresh() { SetRessource(fBindingList.Ressource()); }

void TBindingListBox::SetPreFilter(bool value)
{
    // Nothing happens when the setting is unchanged, which avoids a needless refill.
    if (value == PreFilter()) return;
    fBindingList.SetPreFilter(value);
    Refresh();
}

// ---------------------------------------------------------------------------
// Rows and lessons

TTouple* TBindingListBox::StartOfRow(int row) const
{
    // Reads the per-row table that SetRessource builds. Rows outside it give null.
    return row >= 0 && row < static_cast<int>(fRows.size()) ? fRows[static_cast<size_t>(row)].Start : nullptr;
}

int TBindingListBox::PositionOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(fRows.size()) ? fRows[static_cast<size_t>(row)].Position : 0;
}

// Subtracting the row's hour gives the first row of its binding. Example: row 7 at Position 2
// gives row 5. Rows outside the list give -1.
int TBindingListBox::FirstRowOfBinding(int row) const
{
    if (row < 0 || row >= static_cast<int>(fRows.size())) return -1;
    return row - PositionOfRow(row);
}

TTouple* TBindingListBox::GetTouple() const
{
    // While a drag runs, the dragged lesson is reported instead of the current row's, so handlers
    // called during the drop see what is being moved.
    if (FSourceTouple) return FSourceTouple;
    const int row = currentRow();
    if (row < 0 || row >= fBindingList.Count()) return nullptr;
    return fBindingList[row].First();
}

TTouple* TBindingListBox::ToupleAtPosition(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const int row = index.row();
    // Only the current row is searched; a point on any other row gives null.
    if (row < 0 || row != currentRow() || row >= fBindingList.Count()) return nullptr;
    const TBindingListItem& item = fBindingList[row];
    if (item.Count() == 1) return item.First();
    // The 4 matches the top margin PaintRow gives the lines. Example: with a text height of 16, a
    // point 30 pixels below the row top gives (30−4)/16 = 1, which is the second lesson.
    const int line = std::max(0, (point.y() - visualRect(index).top() - 4) / std::max(1, TextHeight()));
    return line < item.Count() ? item[line] : nullptr;
}

bool TBindingListBox::ShowTouple(TTouple* touple)
{
    int index = 0;
    // A lesson without a binding start, or one not found in the list, falls back to row 0, but
    // found still reports the search result. An empty list moves nothing.
    const bool found = touple && touple->StartTouple() && fBindingList.Search(touple, index);
    if (count() == 0) return found;
    const int row = found ? index : 0;
    setCurrentRow(row);
    scrollToItem(item(row), QAbstractItemView::PositionAtTop);
    return found;
}

// ---------------------------------------------------------------------------
// Drawing

bool TBindingListBox::TextMode() { return gTextMode; }

void TBindingListBox::SetTextMode(bool on)
{
    if (on == gTextMode) return;
    gTextMode = on;
    // The flag is global, so every registered box has to re-measure its rows.
    for (TBindingListBox* box : AllListBoxes()) box->Relayout();
}

void TBindingListBox::Relayout()
{
    // doItemsLayout asks the delegate's sizeHint again, so row heights follow text mode, width and
    // font.
    doItemsLayout();
    viewport()->update();
}

int TBindingListBox::TextHeight() const
{
    // "Wg" covers both ascenders and descenders. The result is at least 1 because callers divide
    // by it.
    return std::max(1, QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height());
}

// Wraps the binding text greedily at spaces to the viewport width minus 10 (at least 20 pixels).
// Each stored paragraph starts a new line, a single word wider than the width stands alone on its
// line, and trailing blank lines are dropped.
QStringList TBindingListBox::MemoLines(const TTouple* start) const
{
    QStringList out;
    if (!start || !start->ResMemo) return out;
    // The text wraps at word boundaries inside the row, as a memo would.
    const QFontMetrics fm(font());
    const int width = std::max(20, viewport()->width() - 10);
    for (const QString& paragraph : *start->ResMemo) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        out << line;
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    return out;
}

int TBindingListBox::LineCount(int row) const
{
    if (row < 0 || row >= fBindingList.Count()) return 0;
    // In text mode, a binding that has text counts its wrapped lines; one without text falls back
    // to its lesson count.
    if (gTextMode) {
        const int memo = static_cast<int>(MemoLines(StartOfRow(row)).size());
        if (memo > 0) return memo;
    }
    return fBindingList[row].Count();
}

int TBindingListBox::RowHeight(int row) const
{
    const int h = TextHeight();
    // The clamp keeps every row between two lines and MaxRowHeight. Example: with a text height of
    // 16, one lesson gives 24 and is raised to 40, while 20 lessons give 328 and are cut to 254.
    return std::clamp(LineCount(row) * h + 8, 2 * h + 8, MaxRowHeight);
}

std::vector<TBindingListBox::TLine> TBindingListBox::Lines(int row) const
{
    std::vector<TLine> lines;
    if (row < 0 || row >= fBindingList.Count()) return lines;
    const int h = TextHeight();
    const QStringList memo = gTextMode ? MemoLines(StartOfRow(row)) : QStringList();
    const int n = memo.isEmpty() ? fBindingList[row].Count() : static_cast<int>(memo.size());
    for (int i = 0; i < n; ++i) {
        if (i + 1 < n && 4 + (i + 2) * h > MaxRowHeight) {
            lines.push_back({{}, CutMark, true});
            break;
        }
        if (!memo.isEmpty()) {
            lines.push_back({{}, memo[i], true});
            continue;
        }
        const TTouple* t = fBindingList[row][i];
        TLine line;
        // Columns follow the table options' show order, positions 1 to ShowPositions, and hidden
        // ones are skipped. The part-class "*" goes only on the first shown column.
        for (int pos = 1; pos <= TTableOptions::ShowPositions; ++pos) {
            int width = 0;
            bool show = false;
            const TRessourceType type = TableOptions.GetShowOrder(rtTouple, pos, width, show);
            if (!show) continue;
            QString text = t->GetResName(type);
            if (line.Columns.isEmpty() && t->fIsPartClas) text.prepend(QLatin1Char('*'));
            line.Columns << text;
        }
        lines.push_back(line);
    }
    return lines;
}

QStringList TBindingListBox::RowLines(int row) const
{
    QStringList out;
    // Text lines are taken whole, and lesson lines are joined with single blanks.
    for (const TLine& l : Lines(row)) out << (l.IsText ? l.Text : l.Columns.join(QLatin1Char(' ')));
    return out;
}

QColor TBindingListBox::RowBackground(int row, bool selected) const
{
    const TTouple* start = StartOfRow(row);
    QColor back = palette().color(QPalette::Button);
    if (!start) return back;
    // Scheduled bindings keep the button face. An enabled binding with no free positions turns red
    // even when selected.
    if (!start->Scheduled()) back = BindingColour(start, selected, palette());
    if (start->fEnabled && start->HasNoFreePositions()) back = QColor(Qt::red);
    return back;
}

void TBindingListBox::PaintRow(QPainter& p, int row, const QRect& rect, bool selected, bool focused) const
{
    const TTouple* start = StartOfRow(row);
    if (!start) return;
    p.save();
    const QPalette& pal = palette();
    const QColor back = RowBackground(row, selected);
    p.fillRect(rect, back);
    const int position = PositionOfRow(row);
    // position and last decide the frame. The first hour gets a light top line, the other hours
    // get corner notches, and the final hour gets a shadow at its foot, so a multi-hour binding
    // reads as one block.
    const bool last = position >= start->GetModuleSize() - 1;
    const QColor gap = pal.color(QPalette::Base).darker(115);
    // The frame: the start of a binding gets a light line, the other rows
    // notches at their top corners; the last row a shadow line at its foot.
    if (position == 0) {
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(rect.left(), rect.top() + 1, rect.right(), rect.top() + 1);
        p.setPen(gap);
        p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    } else {
        p.fillRect(QRect(rect.left(), rect.top(), 3, 2), gap);
        p.fillRect(QRect(rect.right() - 2, rect.top(), 3, 2), gap);
    }
    if (!last) {
        p.fillRect(QRect(rect.left(), rect.bottom() - 1, 3, 2), gap);
        p.fillRect(QRect(rect.right() - 2, rect.bottom() - 1, 3, 2), gap);
    } else {
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(rect.left(), rect.bottom() - 1, rect.right(), rect.bottom() - 1);
    }
    if (start->fUnmovable) DrawLock(p, rect.right(), rect.top());

    // The lines.
    const int h = TextHeight();
    const QFontMetrics fm(font());
    // The width of "wwww" is handed to the table options as the measure for their column widths.
    const int wwww = fm.horizontalAdvance(QStringLiteral("wwww"));
    struct TColumn {
        int Width;
    };
    std::vector<TColumn> columns;
    for (int pos = 1; pos <= TTableOptions::ShowPositions; ++pos) {
        int width = 0;
        bool show = false;
        TableOptions.GetShowOrder(rtTouple, pos, width, show, wwww);
        if (show) columns.push_back({width});
    }
    const int shown = static_cast<int>(columns.size());
    // Width left over after the options' normal width and 16 pixels of margin is shared among the
    // shown columns and never goes negative. Example: a 400-pixel row, a normal width of 300 and 3
    // columns give (400−300−16)/3 = 28 extra pixels per column.
    int spare = rect.width() - TableOptions.GetNormWidth(rtTouple, wwww) - 16;
    if (shown > 1) spare /= shown;
    spare = std::max(0, spare);
    const bool disabled = !start->fEnabled;
    const QColor text = Contrast(back);
    // Disabled bindings draw an embossed look: a light copy one pixel down and right, then the
    // text in the disabled colour. Enabled ones use the contrast colour of the background.
    auto drawText = [&](const QRect& r, int flags, const QString& s) {
        if (disabled) {
            p.setPen(pal.color(QPalette::Light));
            p.drawText(r.translated(1, 1), flags, s);
            p.setPen(pal.color(QPalette::Disabled, QPalette::Text));
        } else {
            p.setPen(text);
        }
        p.drawText(r, flags, s);
    };
    const std::vector<TLine> lines = Lines(row);
    // Binding text starts a quarter line down. Lesson lines, and a row that is only CutMark, start
    // 4 pixels down, matching ToupleAtPosition.
    const int textTop = gTextMode && !lines.empty() && lines.front().IsText && lines.front().Text != CutMark
                            ? rect.top() + h / 4
                            : rect.top() + 4;
    const int right = rect.right() - (start->fUnmovable ? 16 : 4);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TLine& line = lines[i];
        const QRect lineRect(rect.left() + 5, textTop + static_cast<int>(i) * h, right - rect.left() - 5, h);
        if (line.IsText && line.Text == CutMark) {
            drawText(lineRect, Qt::AlignRight | Qt::AlignVCenter, CutMark);
            break;
        }
        if (line.IsText) {
            drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, line.Text);
            continue;
        }
        int x = rect.left() + 4;
        for (int c = 0; c < line.Columns.size() && c < shown; ++c) {
            const int w = columns[static_cast<size_t>(c)].Width + spare;
            // Each cell is clipped and never reaches past the right edge, which leaves room for
            // the lock.
            const QRect cell(x, lineRect.top(), std::max(0, std::min(w, right - x)), h);
            p.save();
            p.setClipRect(cell);
            drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, line.Columns[c]);
            p.restore();
            x += w;
        }
    }
    if (focused) {
        QStyleOptionFocusRect focus;
        // A scheduled binding gets a yellow inner rectangle, and its focus frame is inset by one
        // pixel inside it.
        focus.rect = start->Scheduled() ? rect.adjusted(1, 1, -1, -1) : rect;
        focus.backgroundColor = start->Scheduled() ? QColor(Qt::yellow) : back;
        if (start->Scheduled()) {
            p.setPen(QColor(Qt::yellow));
            p.drawRect(rect.adjusted(1, 1, -2, -2));
        }
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// Mouse and dragging

void TBindingListBox::mousePressEvent(QMouseEvent* event)
{
    fDragArmed = false;
    // When the flag is set, this one press is swallowed entirely: no selection and no drag.
    if (fIgnoreNextMouseDown) {
        fIgnoreNextMouseDown = false;
        return;
    }
    // The base class runs first so the pressed row is current before StartDrag reads currentRow.
    QListWidget::mousePressEvent(event);
    // A right press only makes the row current; it never arms a drag.
    if (event->button() == Qt::RightButton) {
        const int row = indexAt(event->position().toPoint()).row();
        if (row >= 0) setCurrentRow(row);
        return;
    }
    if (event->button() != Qt::LeftButton || indexAt(event->position().toPoint()).row() < 0) return;
    fDragArmed = true;
    fPressPos = event->position().toPoint();
    // The keys as the keyboard holds them (a click may come without them).
    fPressModifiers = QGuiApplication::queryKeyboardModifiers() | event->modifiers();
}

void TBindingListBox::mouseMoveEvent(QMouseEvent* event)
{
    // While armed, the base class gets no moves, so dragging does not move the selection across
    // rows. Disarming before StartDrag keeps it from starting twice.
    if (fDragArmed && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - fPressPos).manhattanLength() >= QApplication::startDragDistance()) {
            fDragArmed = false;
            StartDrag();
        }
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void TBindingListBox::mouseReleaseEvent(QMouseEvent* event)
{
    fDragArmed = false;
    QListWidget::mouseReleaseEvent(event);
}

void TBindingListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press of a double click starts no drag.
    fDragArmed = false;
    // The base class is not called. The row is made current first because ToupleAtPosition only
    // looks at the current row.
    const int row = indexAt(event->position().toPoint()).row();
    if (event->button() != Qt::LeftButton || row < 0) return;
    if (row != currentRow()) setCurrentRow(row);
    TTouple* t = ToupleAtPosition(event->position().toPoint());
    if (!t) t = GetTouple();
    if (t) emit toupleDoubleClicked(t);
}

void TBindingListBox::StartDrag()
{
    TKoData* data = fDocument->Data();
    const int row = currentRow();
    if (!data || row < 0 || row >= fBindingList.Count()) return;
    // Only Ctrl, Shift and Alt count. Any combination not matched below leaves touple null, so no
    // drag starts.
    const Qt::KeyboardModifiers mods = fPressModifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // A drag with no modifiers, or with Ctrl+Alt, carries the first lesson of the binding's first
    // row, whichever hour was pressed.
    TTouple* binding = fBindingList[FirstRowOfBinding(row)].First();
    auto underMouse = [&]() -> TTouple* { return ToupleAtPosition(fPressPos); };
    TTouple* touple = nullptr;
    TDragCursorKind cursor = TDragCursorKind::Single;
    if (mods == Qt::NoModifier) {
        touple = binding;
    } else if (mods == Qt::ControlModifier) {
        touple = underMouse();
        if (!touple || !CanTakeLessonOutOfBinding(*data, touple)) return;
    } else if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        touple = underMouse();
        if (!touple) return;
        cursor = touple->fPrimModuleSize <= 1 ? TDragCursorKind::Single : TDragCursorKind::Multi;
    } else if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
        touple = binding;
        TTouple* start = StartOfRow(row);
        cursor = IsComposite(start) || start->GetModuleSize() > 1 ? TDragCursorKind::Multi : TDragCursorKind::Single;
    }
    if (!touple) return;
    // Set before the drag runs so that DraggedTouple and GetTouple report it to drop targets.
    FSourceTouple = touple;
    // ExecToupleDrag runs while the drop is handled, and the drop may delete this box. The guard
    // then keeps the code below from touching it.
    QPointer<TBindingListBox> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(NewToupleMimeData(touple));
    const Qt::DropAction done = ExecToupleDrag(*drag, cursor);
    drag->deleteLater();
    if (!self) return;
    FSourceTouple = nullptr;
    // Only a completed drop can have changed the bindings, so only then is the list refilled.
    if (done != Qt::IgnoreAction) Refresh();
}

void TBindingListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // A drop needs a lesson drag source and the owner's OnDragOver consent. Without a handler,
    // drops are refused.
    if (OnDragOver && ToupleDragSourceOf(event) && OnDragOver(event)) event->acceptProposedAction();
    else event->ignore();
}

void TBindingListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDragOver && ToupleDragSourceOf(event) && OnDragOver(event)) event->acceptProposedAction();
    else event->ignore();
}

void TBindingListBox::dropEvent(QDropEvent* event)
{
    if (!OnDragDrop || !ToupleDragSourceOf(event)) {
        event->ignore();
        return;
    }
    // The drop is accepted before the owner's handler runs, and the handler does the actual work.
    event->acceptProposedAction();
    OnDragDrop(event);
}

void TBindingListBox::keyPressEvent(QKeyEvent* event)
{
    // The owner sees keys first; returning true keeps them from the list's own navigation.
    if (OnKeyDown && OnKeyDown(event)) return;
    QListWidget::keyPressEvent(event);
}

void TBindingListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // Rows take their width from the viewport and the wrapped text depends on it, so heights are
    // measured again.
    Relayout();
}

void TBindingListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    // Text height and row heights follow the font.
    if (event->type() == QEvent::FontChange) Relayout();
}
