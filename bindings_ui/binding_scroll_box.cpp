/*
 * Builds bindings by hand on a column of panels, one per lesson position (hour), inside a scroll
 * area. Each panel keeps an ordered list of lessons and calls back into its table for layout,
 * clipboard, focus and signals. Lessons arrive through InsertBinding, InsertTouple or drops, and
 * move between panels by cut and paste, Ctrl+arrow or dragging. Connect gives every lesson its
 * panel index as start offset and lets TBindingCreator bind them, while DisconnectIntoPrimary and
 * DisconnectIntoSingles take them apart. Document changes go through Edit, and the document's
 * count of holding boxes follows whether any panel holds lessons.
 */
#include "bindings_ui/binding_scroll_box.h"

#include "bindings/binding_creator.h"
#include "bindings_ui/binding_list_box.h"
#include "bindings_ui/touple_drag.h"
#include "model/kodata.h"
#include "persistence/table_options.h"
#include "document/open_document.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
// These pairs are passed to Interaction().Error below.
constexpr int CaptionError = 163;
constexpr int BindingDoesNotFit = 642;
constexpr int CaptionWarning = 663;
constexpr int CountBelowZero = 34;

// The lessons of a binding by concurrency, next and resource links.
void CollectForTable(TTouple* t, std::vector<TTouple*>& out)
{
    // Follows the concurrent, next and resource links depth first. The duplicate check both stops
    // cycles and keeps each lesson listed once.
    if (!t || std::find(out.begin(), out.end(), t) != out.end()) return;
    out.push_back(t);
    CollectForTable(t->fConcurrentTouple, out);
    CollectForTable(t->fNextTouple, out);
    CollectForTable(t->fRessourceTouple, out);
}
} // namespace

// ---------------------------------------------------------------------------
// TBindingPanel

TBindingPanel::TBindingPanel(TBindingScrollBox& table, int number) : QFrame(nullptr), fTable(table)
{
    // Panels take keyboard focus themselves; the scroll area does not.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSize(std::max(1, TableOptions.fMultiTableFont.Size));
    setFont(f);
    SetNumber(number);
}

void TBindingPanel::SetNumber(int value)
{
    fNumber = value;
    setObjectName(QStringLiteral("Panel%1").arg(value));
    update();
}

// fSelectedLine is 0 on an empty panel, so the bounds check is what gives null there.
TTouple* TBindingPanel::SelectedTouple() const
{
    return fSelectedLine >= 0 && fSelectedLine < Count() ? fList[static_cast<size_t>(fSelectedLine)] : nullptr;
}

void TBindingPanel::SetSelectedLine(int line)
{
    // The line is clamped to the panel's lines and is 0 when the panel is empty. selectionChanged
    // is emitted even when the line did not move.
    fSelectedLine = std::clamp(line, 0, std::max(0, Count() - 1));
    update();
    emit fTable.selectionChanged();
}

int TBindingPanel::TextHeight() const { return std::max(1, QFontMetrics(font()).height()); }

QString TBindingPanel::LineText(int line) const
{
    if (line < 0 || line >= Count()) return QString();
    const TTouple* t = fList[static_cast<size_t>(line)];
    QStringList parts{t->GetResName(rtTeacher), t->GetResName(rtClas), t->GetResName(rtSubject),
                      t->GetResName(rtRoom), t->GetResName(rtRule)};
    // The columns are teacher, class, subject, room and rule, plus period when the options show
    // it.
    if (TableOptions.GetShowPeriod()) parts << t->GetResName(rtPeriod);
    return parts.join(QLatin1Char(' '));
}

void TBindingPanel::InsertTouple(TTouple* touple)
{
    if (!touple) return;
    // New lessons go at the end, which is why callers then select the last line.
    fList.push_back(touple);
    Changed();
}

void TBindingPanel::DeleteTouple(TTouple* touple)
{
    const auto at = std::find(fList.begin(), fList.end(), touple);
    if (at == fList.end()) return;
    // A lesson leaving the table can no longer be the one marked for pasting.
    if (fTable.ClipBoard == touple) fTable.ClipBoard = nullptr;
    fList.erase(at);
    Changed();
}

void TBindingPanel::DeleteLine(int line)
{
    if (line < 0 || line >= Count()) return;
    DeleteTouple(fList[static_cast<size_t>(line)]);
}

void TBindingPanel::Changed()
{
    // The selection is kept on an existing line. The table is relaid out because a panel's height
    // grows with its lesson count.
    if (fSelectedLine >= Count()) fSelectedLine = std::max(0, Count() - 1);
    fTable.LayoutPanels();
    fTable.UpdateHolding();
    update();
    emit fTable.contentChanged();
}

void TBindingPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QPalette& pal = palette();
    const int h = TextHeight();
    const QRect inner = contentsRect();
    // The number in the info strip: a highlight copy one pixel right and
    // down behind the button-face figure.
    const QRect info(inner.right() - InfoWidth + 1, inner.top(), InfoWidth, inner.height());
    p.fillRect(info, pal.color(QPalette::Button).darker(108));
    const QString number = QString::number(fNumber);
    const int labelHeight = std::min(inner.height(), InfoWidth);
    QFont nf(QStringLiteral("Arial"));
    // The figure is scaled by its digit count. Example: a 40-pixel label and the number 12 give a
    // 20-pixel font, never below 6.
    nf.setPixelSize(std::max(6, labelHeight / std::max<int>(1, static_cast<int>(number.size()))));
    nf.setBold(true);
    p.setFont(nf);
    const QRect label(info.left(), info.top() + (info.height() - labelHeight) / 2, InfoWidth, labelHeight);
    p.setPen(pal.color(QPalette::Highlight));
    p.drawText(label.translated(1, 1), Qt::AlignCenter, number);
    p.setPen(pal.color(QPalette::Button));
    p.drawText(label, Qt::AlignCenter, number);

    // The lines.
    p.setFont(font());
    // With AlwaysShowFocus, the last focused panel keeps its highlighted line even without focus.
    const bool showFocus =
        hasFocus() || (fTable.AlwaysShowFocus && fTable.GetLastFocusedPanel() == this);
    const int w = width() - InfoWidth - 6;
    const bool period = TableOptions.GetShowPeriod();
    // The width is split into one unit more than there are columns. Example: 300 pixels without
    // period gives 50-pixel units for five columns, at x = 3, 54, 105, 156 and 207.
    const int u = std::max(1, w / (period ? 7 : 6));
    const TRessourceType kinds[] = {rtTeacher, rtClas, rtSubject, rtRoom, rtRule, rtPeriod};
    const int columns = period ? 6 : 5;
    for (int i = 0; i < Count(); ++i) {
        const TTouple* t = fList[static_cast<size_t>(i)];
        const QRect line(inner.left(), i * h + 1, w + 3, h);
        const bool selected = showFocus && i == fSelectedLine;
        if (selected) p.fillRect(line, pal.color(QPalette::Highlight));
        // White text marks the lesson that Cut set on the clipboard.
        const QColor text = t == fTable.ClipBoard ? QColor(Qt::white)
                            : selected            ? pal.color(QPalette::HighlightedText)
                                                  : pal.color(QPalette::ButtonText);
        p.setPen(text);
        for (int c = 0; c < columns; ++c) {
            const int x = c * u + 3 + c;
            const QRect cell(x, line.top(), std::max(0, std::min(u, w - x + 3)), h);
            p.save();
            p.setClipRect(cell);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, t->GetResName(kinds[c]));
            p.restore();
        }
    }
}

void TBindingPanel::keyPressEvent(QKeyEvent* event)
{
    // The owner handler sees the key first and can take it.
    if (fTable.OnPanelKeyDown && fTable.OnPanelKeyDown(*this, event)) return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp: fTable.SelectNext(false); return;
    case Qt::Key_PageDown: fTable.SelectNext(true); return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = event->key() == Qt::Key_Down;
        // Ctrl+Up/Down moves the selected lesson to the previous or next panel in one document
        // edit, wrapping round the ends, and selects it at the end of the target.
        if (ctrl) {
            TTouple* t = SelectedTouple();
            if (!t) return;
            TBindingPanel* target = down ? fTable.GetNextPanel(this) : fTable.GetPrevPanel(this);
            fTable.Edit([&](TKoData&) {
                DeleteTouple(t);
                target->InsertTouple(t);
            });
            target->SetSelectedLine(target->Count() - 1);
            target->setFocus();
            return;
        }
        if (down && fSelectedLine + 1 < Count()) {
            SetSelectedLine(fSelectedLine + 1);
        } else if (!down && fSelectedLine > 0) {
            SetSelectedLine(fSelectedLine - 1);
        } else {
            TBindingPanel* target = down ? fTable.GetNextPanel(this) : fTable.GetPrevPanel(this);
            target->SetSelectedLine(down ? 0 : target->Count() - 1);
            target->setFocus();
        }
        return;
    }
    default: QFrame::keyPressEvent(event);
    }
}

void TBindingPanel::mousePressEvent(QMouseEvent* event)
{
    fTable.SetLastFocusedPanel(this);
    setFocus(Qt::MouseFocusReason);
    // The line index is clamped by SetSelectedLine, but a drag is only armed when the press was on
    // an existing line.
    const int line = static_cast<int>(event->position().y()) / TextHeight();
    SetSelectedLine(line);
    fDragArmed = event->button() == Qt::LeftButton && line < Count();
    fPressPos = event->position().toPoint();
    if (fTable.OnPanelMouseDown) fTable.OnPanelMouseDown(*this, event);
}

void TBindingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (fDragArmed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - fPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        fDragArmed = false;
        StartDrag();
    }
}

void TBindingPanel::mouseReleaseEvent(QMouseEvent*) { fDragArmed = false; }

void TBindingPanel::StartDrag()
{
    TTouple* t = SelectedTouple();
    if (!t) return;
    QPointer<TBindingPanel> self(this);
    // Kept for the length of the drag. The guard skips clearing it if the panel was destroyed
    // during the drop.
    fDragTouple = t;
    auto* drag = new QDrag(this);
    drag->setMimeData(NewToupleMimeData(t));
    ExecToupleDrag(*drag, TDragCursorKind::Single);
    drag->deleteLater();
    if (self) fDragTouple = nullptr;
}

void TBindingPanel::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    fTable.SetLastFocusedPanel(this);
    fTable.ensureWidgetVisible(this, 0, 0);
    update();
    emit fTable.selectionChanged();
}

void TBindingPanel::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

namespace {
bool FromPanelOrList(const QDropEvent* event)
{
    // Lessons are accepted from panels and from binding list boxes only.
    TToupleDragSource* s = ToupleDragSourceOf(event);
    return s && (s->DragKind() == TToupleDragKind::EditingTable || s->DragKind() == TToupleDragKind::BindingList);
}
} // namespace

void TBindingPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (FromPanelOrList(event)) event->acceptProposedAction();
    else event->ignore();
}

void TBindingPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (FromPanelOrList(event)) event->acceptProposedAction();
    else event->ignore();
}

void TBindingPanel::dropEvent(QDropEvent* event)
{
    if (!FromPanelOrList(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    auto* source = dynamic_cast<TBindingPanel*>(ToupleDragSourceOf(event));
    // A drag from another panel of the same table moves its selected lesson here through Cut and
    // Paste. Other sources are left to the owner's OnPanelDrop, which runs in every accepted case.
    if (source && source != this && &source->fTable == &fTable && source->SelectedTouple()) {
        fTable.Cut(source);
        fTable.Paste(this);
        SetSelectedLine(Count() - 1);
        fTable.SetLastFocusedPanel(this);
        setFocus();
    }
    if (fTable.OnPanelDrop) fTable.OnPanelDrop(*this, event);
}

// ---------------------------------------------------------------------------
// TBindingScrollBox

TBindingScrollBox::TBindingScrollBox(QWidget* parent, TOpenDocument* document)
    : QScrollArea(parent), fDocument(document ? document : &OpenDocument())
{
    // The container is sized by LayoutPanels rather than by the scroll area, so a tall column of
    // panels scrolls.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    fContainer = new QWidget;
    setWidget(fContainer);
    connect(fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges kinds) {
        // The lessons on the table belonged to the document that went.
        if (kinds & TDocumentChange::Replaced) Forget();
    });
    SetNumberOfLessons(1);
}

TBindingScrollBox::~TBindingScrollBox()
{
    // A box that still holds lessons returns its share of the document's holding count.
    if (fHolding && fDocument) fDocument->SetHoldingBoxesInUse(fDocument->HoldingBoxesInUse() - 1);
}

TOpenDocument* TBindingScrollBox::Document() const { return fDocument.data(); }

TBindingPanel* TBindingScrollBox::Panel(int index) const
{
    return index >= 0 && index < PanelCount() ? fPanels[static_cast<size_t>(index)] : nullptr;
}

void TBindingScrollBox::SetMaxPanelsShow(int value)
{
    fMaxPanelsShow = std::max(1, value);
    // The height is such that value panels fill the viewport, but never below MinimumPanelHeight.
    fPanelHeight = std::max(MinimumPanelHeight, viewport()->height() / fMaxPanelsShow);
    LayoutPanels();
}

void TBindingScrollBox::SetNumberOfLessons(int value)
{
    value = std::max(1, value);
    fLastFocusedPanel = nullptr;
    // When every panel fits, they share the viewport. Example: 300 pixels and 4 lessons give 75
    // each.
    if (fMaxPanelsShow >= value) fPanelHeight = viewport()->height() / value;
    if (value == fNumberOfLessons && PanelCount() == value) {
        LayoutPanels();
        return;
    }
    // The panels are about to be replaced, so the lessons on them are first split back into their
    // primary bindings.
    if (!Empty()) DisconnectIntoPrimary();
    CreatePanels(value);
}

void TBindingScrollBox::CreatePanels(int count)
{
    // Deleting a panel clears the QPointer to it, and the first new panel becomes the last focused
    // one.
    for (TBindingPanel* p : fPanels) delete p;
    fPanels.clear();
    fNumberOfLessons = count;
    for (int i = 0; i < count; ++i) {
        auto* panel = new TBindingPanel(*this, i + 1);
        panel->setParent(fContainer);
        panel->show();
        fPanels.push_back(panel);
    }
    fLastFocusedPanel = Panel(0);
    LayoutPanels();
}

int TBindingScrollBox::MinPanelHeight() const
{
    if (!parentWidget()) return MinimumPanelHeight;
    // The viewport height is split among the lessons, but among no more than fMaxPanelsShow.
    // Example: 300 pixels, 6 lessons and at most 4 shown give 75.
    return std::max(MinimumPanelHeight, viewport()->height() / std::max(1, std::min(std::max(1, fNumberOfLessons),
                                                                                    fMaxPanelsShow)));
}

int TBindingScrollBox::GetPanelHeight() const { return std::max(MinPanelHeight(), fPanelHeight); }

void TBindingScrollBox::LayoutPanels()
{
    const int width = viewport()->width();
    const int base = GetPanelHeight();
    int y = 0;
    for (TBindingPanel* p : fPanels) {
        // A panel grows to fit its lines plus half a line. Example: a text height of 15 and 5
        // lessons give 82.5, which lround makes 83.
        const int needed = static_cast<int>(std::lround(p->TextHeight() * (p->Count() + 0.5)));
        const int h = std::max(base, needed);
        p->setGeometry(0, y, width, h);
        y += h;
    }
    // The container gets the summed height, so the scroll area scrolls across all panels.
    fContainer->resize(width, y);
}

void TBindingScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fPanelHeight = viewport()->height() / fMaxPanelsShow;
    LayoutPanels();
}

void TBindingScrollBox::Edit(const std::function<void(TKoData&)>& edit)
{
    // Routing through the document's Change marks it as a bindings change, which makes the list
    // boxes refill. Without a document nothing runs.
    if (!fDocument || !fDocument->Change(TDocumentChange::Bindings, edit)) return;
}

void TBindingScrollBox::UpdateHolding()
{
    bool holding = false;
    for (const TBindingPanel* p : fPanels) holding = holding || p->Count() > 0;
    if (holding == fHolding || !fDocument) return;
    fHolding = holding;
    // The document's count only moves on transitions between empty and holding. A count that would
    // go below zero is reported and not stored.
    const int count = fDocument->HoldingBoxesInUse() + (holding ? 1 : -1);
    if (count < 0) {
        if (TKoData* d = fDocument->Data()) d->Interaction().Error(CaptionWarning, CountBelowZero);
        return;
    }
    fDocument->SetHoldingBoxesInUse(count);
}

void TBindingScrollBox::Forget()
{
    // The lists are emptied directly without document edits, because the lessons belonged to the
    // data that went.
    ClipBoard = nullptr;
    for (TBindingPanel* p : fPanels) {
        p->fList.clear();
        p->fSelectedLine = 0;
        p->update();
    }
    LayoutPanels();
    UpdateHolding();
    emit contentChanged();
}

bool TBindingScrollBox::InsertBinding(TTouple* touple, int panelIndex)
{
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    if (!touple || !data) return false;
    // The binding covers panels panelIndex−p to panelIndex−p+m−1. Example: with 4 panels, a 3-hour
    // binding and p = 1, panel 0 gives −1 and panel 3 gives 4, both rejected, so only panels 1 and
    // 2 fit.
    const int p = touple->StartOffSet();
    const int m = touple->GetModuleSize();
    if (panelIndex + m - p - 1 >= fNumberOfLessons || panelIndex - p < 0) {
        data->Interaction().Error(CaptionError, BindingDoesNotFit);
        return false;
    }
    std::vector<TTouple*> lessons;
    CollectForTable(touple->StartTouple() ? touple->StartTouple() : touple, lessons);
    Edit([&](TKoData&) {
        for (TTouple* x : lessons) {
            // Each lesson goes to the panel of its own hour, shifted so the grabbed lesson lands
            // on panelIndex.
            const int panel = std::clamp(panelIndex + x->StartOffSet() - p, 0, fNumberOfLessons - 1);
            fPanels[static_cast<size_t>(panel)]->InsertTouple(x);
        }
        // All placements are done before any start link is cleared.
        for (TTouple* x : lessons) x->fStartTouple = nullptr;
    });
    return true;
}

void TBindingScrollBox::InsertTouple(TTouple* touple, int panelIndex)
{
    TBindingPanel* panel = Panel(panelIndex);
    if (!touple || !panel) return;
    Edit([&](TKoData&) {
        panel->InsertTouple(touple);
        touple->fStartTouple = nullptr;
    });
}

void TBindingScrollBox::DeletePrimaryBinding(TTouple* touple)
{
    if (!touple) return;
    // Every lesson sharing this primary start leaves every panel. They are collected first because
    // DeleteTouple erases from the list being walked.
    const TTouple* primary = touple->fPrimStartTouple;
    for (TBindingPanel* p : fPanels) {
        std::vector<TTouple*> leaving;
        for (TTouple* x : p->fList)
            if (x->fPrimStartTouple == primary) leaving.push_back(x);
        for (TTouple* x : leaving) p->DeleteTouple(x);
    }
}

TBindingPanel* TBindingScrollBox::LocateTouple(const TTouple* touple) const
{
    for (TBindingPanel* p : fPanels)
        if (std::find(p->fList.begin(), p->fList.end(), touple) != p->fList.end()) return p;
    return nullptr;
}

std::vector<TTouple*> TBindingScrollBox::Touples() const
{
    std::vector<TTouple*> all;
    for (const TBindingPanel* p : fPanels) all.insert(all.end(), p->fList.begin(), p->fList.end());
    return all;
}

bool TBindingScrollBox::Empty()
{
    for (const TBindingPanel* p : fPanels)
        if (p->Count() > 0) return false;
    // An empty table also drops the clipboard mark, so callers get that side effect.
    ClearClipBoard();
    return true;
}

void TBindingScrollBox::Clear()
{
    for (TBindingPanel* p : fPanels)
        while (p->Count() > 0) DeletePrimaryBinding(p->fList.front());
    ClearClipBoard();
}

void TBindingScrollBox::Cut(TBindingPanel* panel)
{
    if (!panel || !panel->SelectedTouple()) return;
    ClipBoard = panel->SelectedTouple();
    for (TBindingPanel* p : fPanels) p->update();
}

void TBindingScrollBox::Paste(TBindingPanel* panel)
{
    if (!panel || !ClipBoard) return;
    TTouple* t = ClipBoard;
    // The pasted lesson is removed from whichever panel holds it and appended to the target,
    // inside one document edit.
    TBindingPanel* from = LocateTouple(t);
    Edit([&](TKoData&) {
        if (from) from->DeleteTouple(t);
        panel->InsertTouple(t);
    });
    ClipBoard = nullptr;
    for (TBindingPanel* p : fPanels) p->update();
}

void TBindingScrollBox::ClearClipBoard()
{
    if (!ClipBoard) return;
    ClipBoard = nullptr;
    for (TBindingPanel* p : fPanels) p->update();
}

TTouple* TBindingScrollBox::Connect()
{
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    if (!data || Empty()) return nullptr;
    TTouple* result = nullptr;
    Edit([&](TKoData& d) {
        TBindingCreator creator(d);
        TTouple* last = nullptr;
        for (int i = 0; i < PanelCount(); ++i)
            for (TTouple* x : fPanels[static_cast<size_t>(i)]->fList) {
                // The panel index becomes each lesson's hour in the new binding. The result is the
                // start of the binding as reached from the last lesson added, and it stays null if
                // connecting fails.
                x->fStartOffSet = i;
                creator.AddTouple(x);
                last = x;
            }
        if (creator.ConnectAndRemoveAll() && last) result = last->StartTouple();
    });
    return result;
}

void TBindingScrollBox::DisconnectIntoPrimary()
{
    if (!fDocument || !fDocument->Data() || PanelCount() == 0) return;
    // The walk starts at the focused panel, or the first, and goes once round the ring of panels.
    TBindingPanel* first = GetFocusedPanel();
    if (!first) first = Panel(0);
    Edit([&](TKoData& d) {
        TBindingPanel* p = first;
        do {
            // The selected or first lesson is taken repeatedly. DeletePrimaryBinding removes it
            // from the table, so each panel eventually empties.
            while (TTouple* t = p->SelectedTouple() ? p->SelectedTouple() : (p->Count() ? p->fList.front() : nullptr)) {
                TTouple* primary = t->fPrimStartTouple;
                {
                    TBindingCreator creator(d);
                    creator.AddPrimaryBinding(t);
                    creator.DisconnectPrimaryBinding(primary);
                    // Whatever the creator did not take back stays on the table.
                    creator.Clear();
                }
                DeletePrimaryBinding(t);
            }
            p = GetNextPanel(p);
        } while (p != first);
    });
    ClearClipBoard();
}

void TBindingScrollBox::DisconnectIntoSingles()
{
    if (!fDocument || !fDocument->Data()) return;
    // Lessons are taken as they stand before the edit, each with offset 0, so every one is handed
    // to the creator as a lesson of its own.
    const std::vector<TTouple*> lessons = Touples();
    if (lessons.empty()) return;
    Edit([&](TKoData& d) {
        TBindingCreator creator(d);
        for (TTouple* x : lessons) {
            x->fStartOffSet = 0;
            creator.AddTouple(x);
        }
        creator.RemoveAll();
        for (TBindingPanel* p : fPanels)
            for (TTouple* x : std::vector<TTouple*>(p->fList)) p->DeleteTouple(x);
    });
    ClearClipBoard();
}

TBindingPanel* TBindingScrollBox::GetNextPanel(TBindingPanel* panel) const
{
    const auto at = std::find(fPanels.begin(), fPanels.end(), panel);
    // The last panel wraps to the first. A panel not found also gives the first, and no panels
    // give null.
    if (at == fPanels.end() || std::next(at) == fPanels.end()) return Panel(0);
    return *std::next(at);
}

TBindingPanel* TBindingScrollBox::GetPrevPanel(TBindingPanel* panel) const
{
    const auto at = std::find(fPanels.begin(), fPanels.end(), panel);
    // The first panel wraps to the last, and a panel not found also gives the last.
    if (at == fPanels.end() || at == fPanels.begin()) return Panel(PanelCount() - 1);
    return *std::prev(at);
}

TBindingPanel* TBindingScrollBox::GetFocusedPanel() const
{
    for (TBindingPanel* p : fPanels)
        if (p->hasFocus()) return p;
    return nullptr;
}

TBindingPanel* TBindingScrollBox::GetLastFocusedPanel() const
{
    // Falls back to the first panel when none was recorded or the recorded one was deleted.
    return fLastFocusedPanel ? fLastFocusedPanel.data() : Panel(0);
}

void TBindingScrollBox::SetLastFocusedPanel(TBindingPanel* panel)
{
    if (fLastFocusedPanel == panel) return;
    TBindingPanel* before = fLastFocusedPanel;
    fLastFocusedPanel = panel;
    // Both panels repaint, because with AlwaysShowFocus the last focused panel draws its
    // highlight.
    if (before) before->update();
    if (panel) panel->update();
}

void TBindingScrollBox::SelectNext(bool moveForward)
{
    TBindingPanel* from = GetFocusedPanel();
    if (!from) from = GetLastFocusedPanel();
    // When no panel has focus, the move counts from the last focused one.
    TBindingPanel* to = moveForward ? GetNextPanel(from) : GetPrevPanel(from);
    if (to) to->setFocus();
}

void TBindingScrollBox::EnterTable()
{
    if (TBindingPanel* p = GetLastFocusedPanel()) p->setFocus();
}
