/*
 * Implements the normal timetable view: a dialog that shows one resource's week in a grid, with
 * days as columns and hours as rows, beside the list of its lessons still to be placed, memo
 * pages, an undo button and close. TSingleGreloGrid forwards painting, mouse, key, tooltip and
 * drag events to TSingleGrelo, which keeps the cell model (fModel) of the shown resource. Every
 * edit (drops from the list or the grid, taking back to the list, removing, locking, blocking,
 * splitting, connecting) goes through TViewEditing. The view then reacts to the document's change
 * signal in DocumentChanged and reloads the model, the list and the labels. While a lesson is
 * dragged, a drop trial over the whole week can tint each cell by its outcome. Closing the view
 * clears the move history.
 */
#include "views_ui/normal_view.h"

#include "bindings_ui/binding_list_box.h"
#include "bindings/binding_moves.h"
#include "bindings/binding_operations.h"
#include "bindings_ui/touple_drag.h"
#include "model/clas.h"
#include "model/day_rules.h"
#include "model/binding_list.h"
#include "model/kodata.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "persistence/table_options.h"
#include "planning/fault_list.h"
#include "controls/counter_caption.h"
#include "controls/form_placement.h"
#include "views_ui/binding_list_menu.h"
#include "controls/lesson_cell_painter.h"
#include "controls/memo_undo_step.h"
#include "document/open_document.h"
#include "controls/select_ressource_dialogs.h"
#include "controls/ui_services.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
QString T(int n) { return GetUIText(n); }

// The order of the type tabs: a tab index is an index into this array, and TabOfType maps a type
// back to its tab, or to -1 for a type that has no tab.
constexpr TRessourceType TabTypes[] = {rtTeacher, rtClas, rtRoom, rtSubject};
int TabOfType(TRessourceType t)
{
    for (int i = 0; i < 4; ++i)
        if (TabTypes[i] == t) return i;
    return -1;
}

// A lesson in a chain stands for its start lesson; the lesson memo, the place matrix and the
// binding checks are all keyed on that start lesson.
TTouple* StartOfLesson(TTouple* t) { return t && t->StartTouple() ? t->StartTouple() : t; }

// Turns a fraction of a day into "h:mm", rounded to the nearest minute: 0.25 gives 360 minutes,
// shown as "6:00"; 0.0625 gives 90 minutes, shown as "1:30".
QString ClockText(double dayFraction)
{
    const int minutes = static_cast<int>(std::lround(dayFraction * 24.0 * 60.0));
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

// --- the grid ---

TSingleGreloGrid::TSingleGreloGrid(TSingleGrelo& view) : TDrawGrid(&view), fView(view)
{
    // A scroll area delivers drag events to its viewport, so both the grid and the viewport accept
    // drops; RangeSelect lets the user select a block of cells.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    RangeSelect = true;
}

// The lesson that the view set when it started a drag from this grid; DragSourceOf reads the same
// field for drags that come from here.
TTouple* TSingleGreloGrid::DraggedTouple() const { return fView.FSourceTouple; }

void TSingleGreloGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, const TCellState& state)
{
    fView.DrawCell(p, col, row, rect, state);
}

void TSingleGreloGrid::mousePressEvent(QMouseEvent* event) { fView.GridMousePress(event); }
void TSingleGreloGrid::mouseMoveEvent(QMouseEvent* event) { fView.GridMouseMove(event); }
void TSingleGreloGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // A release ends any pending press, so a later mouse move without a held button cannot start a
    // drag from the old press position.
    fView.fPressed = false;
    TDrawGrid::mouseReleaseEvent(event);
}
void TSingleGreloGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // GridMousePress skips the next press it receives after a double click.
    fView.fIgnoreNextPress = true;
    event->accept();
    // A double click on a lesson edits its binding.
    int col = 0, row = 0;
    const QPoint pos = event->position().toPoint();
    // Only an unmodified left double click on a body cell edits. A click on the corner area that
    // HitDonkey tests is left to the binding cycling.
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier || !MouseToCell(pos, col, row) ||
        col < 1 || row < 1 || HitDonkey(CellRect(col, row), pos))
        return;
    // The current cell is set only when it differs, so currentChanged and CellSelected do not run
    // again for the same cell.
    if (col != Col() || row != Row()) SetCurrent(col, row);
    fView.fPressed = false;
    if (fView.CurrentTouple()) fView.EditCurrentBinding();
}
void TSingleGreloGrid::keyPressEvent(QKeyEvent* event)
{
    // The view's keys come first; any key GridKey does not take keeps the grid's own navigation.
    if (!fView.GridKey(event)) TDrawGrid::keyPressEvent(event);
}
void TSingleGreloGrid::dragEnterEvent(QDragEnterEvent* event)
{
    bool fromGrid = false;
    // The week's tint is computed once, on entry, for the dragged lesson; DragOver then only reads
    // it cell by cell.
    if (TTouple* t = fView.DragSourceOf(event, fromGrid)) {
        fView.ComputeTint(t);
        if (fView.DragOver(event)) event->acceptProposedAction();
        else event->accept(); // keep receiving moves; the cell decides
        return;
    }
    event->ignore();
}
void TSingleGreloGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (fView.DragOver(event)) event->acceptProposedAction();
    else event->ignore();
}
void TSingleGreloGrid::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Leaving the grid removes the tint and restores the info label, which DragOver had replaced
    // with a refusal or an outcome.
    fView.ClearTint();
    fView.UpdateInfoLabel();
    event->accept();
}
void TSingleGreloGrid::dropEvent(QDropEvent* event) { fView.DragDrop(event); }

bool TSingleGreloGrid::viewportEvent(QEvent* event)
{
    // Tooltips come from HintAt. An empty hint hides any tip still shown, and returning true keeps
    // the base class from showing a tip of its own.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = fView.HintAt(help->pos());
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), hint, viewport());
        return true;
    }
    return TDrawGrid::viewportEvent(event);
}

// --- the view ---

TSingleGrelo::TSingleGrelo(TOpenDocument& document, QWidget* parent)
    : QDialog(parent), fDocument(document), fEditing(document)
{
    setWindowTitle(T(541));
    setObjectName(QStringLiteral("SingleGrelo"));
    BuildControls();
    BuildMenus();
    resize(900, 600);
    setMinimumWidth(520);
    // Every change the document announces reaches DocumentChanged, including changes made by other
    // windows.
    connect(&fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges c) {
        DocumentChanged(static_cast<unsigned>(c));
    });
}

TSingleGrelo::~TSingleGrelo() = default;

TKoData* TSingleGrelo::Data() const { return fDocument.Data(); }


void TSingleGrelo::BuildControls()
{
    // The dialog's controls use 8-point Arial; the grid takes its own font from the table options
    // in ApplyGridFont.
    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPointSize(8);
    setFont(small);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // Type tabs, the resource's name and previous / next.
    auto* top = new QHBoxLayout;
    fTypeTabs = new QTabBar(this);
    fTypeTabs->setObjectName(QStringLiteral("TabControl"));
    // The tabs are added in TabTypes order, so a tab index doubles as an index into that array.
    for (int n : {606, 87, 473, 573}) fTypeTabs->addTab(T(n));
    fTypeTabs->setExpanding(false);
    fTypeTabs->setDrawBase(false);
    top->addWidget(fTypeTabs);
    top->addStretch(1);
    fNameLabel = new QLabel(this);
    QFont bold = small;
    bold.setBold(true);
    fNameLabel->setFont(bold);
    top->addWidget(fNameLabel);
    fPrev = new QToolButton(this);
    fPrev->setArrowType(Qt::LeftArrow);
    fNext = new QToolButton(this);
    fNext->setArrowType(Qt::RightArrow);
    // Holding an arrow steps through the resources: the first repeat comes after 250 ms, then one
    // every 75 ms.
    for (QToolButton* b : {fPrev, fNext}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(250);
        b->setAutoRepeatInterval(75);
        top->addWidget(b);
    }
    left->addLayout(top);
    connect(fTypeTabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // The tab follows the resource actually shown afterwards.
        QMetaObject::invokeMethod(this, [this, index] { TypeTabChanged(index); }, Qt::QueuedConnection);
    });
    connect(fPrev, &QToolButton::clicked, this, [this] { StepRessource(false); });
    connect(fNext, &QToolButton::clicked, this, [this] { StepRessource(true); });

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* gridBox = new QWidget(split);
    auto* gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    fGrid = new TSingleGreloGrid(*this);
    fGrid->setObjectName(QStringLiteral("TableGrid"));
    gridLayout->addWidget(fGrid, 1);
    fDaySumStrip = new QWidget(gridBox);
    // The strip under the grid holds one line of day sums, with 6 px of padding.
    fDaySumStrip->setFixedHeight(QFontMetrics(small).height() + 6);
    gridLayout->addWidget(fDaySumStrip);
    split->addWidget(gridBox);
    // The filter lets a resize of the grid itself relayout the columns and rows (see eventFilter).
    fGrid->installEventFilter(this);
    connect(fGrid, &TDrawGrid::currentChanged, this, [this](int c, int r) { CellSelected(c, r); });
    // The day-sum labels sit under the columns, so they move again whenever the grid scrolls.
    connect(fGrid, &TDrawGrid::scrolled, this, [this] { UpdateDaySums(); });

    // Text pages: the resource picker, the resource's memo, the document's memo.
    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 2, 0, 0);
    auto* tabsRow = new QHBoxLayout;
    fMemoTabs = new QTabBar(bottom);
    fMemoTabs->setObjectName(QStringLiteral("MemoTabControl"));
    // Each tab is named after the page it shows: the picker, the resource's
    // own text, the document's text.
    for (int n : {213, 511, 296}) fMemoTabs->addTab(T(n));
    fMemoTabs->setExpanding(false);
    fMemoTabs->setDrawBase(false);
    tabsRow->addWidget(fMemoTabs);
    auto* matchLabel = new QLabel(T(223) + QLatin1Char(':'), bottom);
    tabsRow->addWidget(matchLabel);
    fColorMatch = new QComboBox(bottom);
    fColorMatch->setObjectName(QStringLiteral("cbColorMatchRessource"));
    // Item 0, "-", means no colour match (rtAny); item i stands for the resource type numbered i -
    // 1 (see the cast in the activated handler), so the order of these texts must follow that
    // numbering.
    fColorMatch->addItem(QStringLiteral("-"));
    for (int n : {606, 87, 473, 573, 480, 425}) fColorMatch->addItem(T(n));
    tabsRow->addWidget(fColorMatch);
    fInfoLabel = new QLabel(bottom);
    fInfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    // The label takes the room left in the row: a long text (what a drop
    // did) neither widens the window nor pushes the other controls aside.
    fInfoLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fInfoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fInfoLabel->setWordWrap(true);
    tabsRow->addWidget(fInfoLabel, 1);
    // Shows "(placed / total)" lessons of the shown resource; UpdatePlanned writes it.
    fPlannedLabel = new QLabel(QStringLiteral("(0 / 0)"), bottom);
    fPlannedLabel->setObjectName(QStringLiteral("STPlannedVsNotPlanned"));
    fPlannedLabel->setToolTip(T(236));
    tabsRow->addWidget(fPlannedLabel);
    bottomLayout->addLayout(tabsRow);
    fMemoPages = new QStackedWidget(bottom);
    fPicker = new QListWidget(fMemoPages);
    fPicker->setObjectName(QStringLiteral("CBVaelgeListe"));
    // The list fills column by column and wraps; FillPicker sets one cell size for every item,
    // based on the widest name.
    fPicker->setFlow(QListView::TopToBottom);
    fPicker->setWrapping(true);
    fPicker->setResizeMode(QListView::Adjust);
    fPicker->setUniformItemSizes(true);
    fMemoPages->addWidget(fPicker);
    fPickerMenu = new QMenu(fPicker);
    fPickerColours = fPickerMenu->addAction(T(96));
    fPickerColours->setCheckable(true);
    connect(fPickerColours, &QAction::toggled, this, [this] {
        // Refilling clears the selection, so the shown resource is found again by the pointer
        // stored in each item and selected.
        TGreloObject* shown = ViewRessource();
        FillPicker(fShownType);
        for (int i = 0; i < fPicker->count(); ++i)
            if (fPicker->item(i)->data(Qt::UserRole).value<void*>() == shown) fPicker->setCurrentRow(i);
    });
    fPicker->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fPicker, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { fPickerMenu->popup(fPicker->viewport()->mapToGlobal(at)); });
    fTableMemo = new QPlainTextEdit(fMemoPages);
    fTableMemo->setObjectName(QStringLiteral("TableMemo"));
    fMemoPages->addWidget(fTableMemo);
    bottomLayout->addWidget(fMemoPages, 1);
    split->addWidget(bottom);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 1);
    left->addWidget(split, 1);
    connect(split, &QSplitter::splitterMoved, this, [this] { LayoutGrid(); });
    connect(fMemoTabs, &QTabBar::currentChanged, this, [this](int page) {
        // Page 0 is the picker; pages 1 and 2 share one editor. fUpdatingMemo is set while loading
        // so that textChanged neither writes the text back nor records an undo step.
        fMemoPages->setCurrentIndex(page == 0 ? 0 : 1);
        fUpdatingMemo = true;
        fTableMemo->clear();
        if (page == 1 && ViewRessource() && ViewRessource()->RessourceTableMemo)
            fTableMemo->setPlainText(ViewRessource()->RessourceTableMemo->join(QLatin1Char('\n')));
        if (page == 2 && fDocument.Grelo()) fTableMemo->setPlainText(fDocument.Grelo()->Extras.Memo.join(QLatin1Char('\n')));
        fUpdatingMemo = false;
    });
    fTableMemoStep = new TMemoUndoStep(fTableMemo, fDocument);
    connect(fTableMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (fUpdatingMemo) return;
        const QStringList lines = fTableMemo->toPlainText().split(QLatin1Char('\n'));
        // The resource memo is written only for a resource that is not a standard one. When
        // BeforeWrite returns true the undo button is refreshed; the memo is then stored as the
        // editor's lines split at newlines.
        if (fMemoTabs->currentIndex() == 1 && ViewRessource() && !ViewRessource()->StandardRessource) {
            if (fTableMemoStep->BeforeWrite(ViewRessource(), T(511) + QLatin1Char(' ') + ViewRessource()->ResName))
                UpdateUndoButton();
            ViewRessource()->RessourceTableMemo = lines;
        } else if (fMemoTabs->currentIndex() == 2 && fDocument.Grelo()) {
            if (fTableMemoStep->BeforeWrite(fDocument.Grelo(), T(296))) UpdateUndoButton();
            fDocument.Grelo()->Extras.Memo = lines;
        }
    });
    connect(fPicker, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        auto* r = static_cast<TGreloObject*>(item->data(Qt::UserRole).value<void*>());
        if (r) SetViewRessource(r);
    });
    connect(fColorMatch, &QComboBox::activated, this, [this](int index) {
        // The match type is stored per shown resource type. CellSelected rebuilds the comparison
        // list for the new setting before the repaint.
        SetColorMatchType(fShownType, index > 0 ? static_cast<TRessourceType>(index - 1) : rtAny);
        CellSelected(fGrid->Col(), fGrid->Row());
        fGrid->InvalidateGrid();
    });

    // Right: the binding list, the lesson memo, undo and close.
    auto* right = new QVBoxLayout;
    outer->addLayout(right, 0);
    fListTabs = new QTabBar(this);
    fListTabs->addTab(T(622));
    fListTabs->addTab(T(16));
    fListTabs->setDrawBase(false);
    right->addWidget(fListTabs);
    fListGroup = new QGroupBox(T(656), this);
    auto* listLayout = new QVBoxLayout(fListGroup);
    fBindingList = new TBindingListBox(fListGroup, &fDocument);
    // Only what is still to be placed.
    fBindingList->SetOnFilterTouple([](TTouple* t, bool& doInsert, bool) { doInsert = doInsert && !t->Scheduled(); });
    connect(fBindingList, &TBindingListBox::updated, this, [this] { UpdatePlanned(); });
    fBindingList->setObjectName(QStringLiteral("BindingListbox"));
    fBindingList->setMinimumWidth(220);
    listLayout->addWidget(fBindingList);
    right->addWidget(fListGroup, 1);
    connect(fListTabs, &QTabBar::currentChanged, this, [this](int tab) {
        // Tab 1 means "show all". The choice is stored in the program settings, so FormShow
        // restores it on the next opening.
        ProgramSettings.sGreloSettings.BindinglistShowAll = tab == 1;
        RefreshBindingList();
    });
    fBindingList->OnDragOver = [this](QDragMoveEvent* e) {
        // The list takes a drag only when it comes from this view's grid while a grid drag is
        // running; drags from elsewhere are refused.
        return ToupleDragSourceOf(e) == static_cast<TToupleDragSource*>(fGrid) && FSourceTouple != nullptr;
    };
    // A drop on the list takes the lesson back, using the keys held at the drop; TakeBackToList
    // lets Ctrl or Ctrl+Shift held at the drag's start win over them.
    fBindingList->OnDragDrop = [this](QDropEvent* e) { TakeBackToList(FSourceTouple, DragModeOf(e->modifiers())); };
    fBindingList->OnKeyDown = [this](QKeyEvent* e) {
        // Return or Enter places the list's chosen lesson at the grid's current cell as a plain
        // drop and then returns focus to the grid; other keys go on to the list.
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
        DropFromList(fBindingList->GetTouple());
        fGrid->setFocus();
        return true;
    };

    auto* memoGroup = new QGroupBox(T(635), this);
    auto* memoLayout = new QVBoxLayout(memoGroup);
    fLessonMemo = new QPlainTextEdit(memoGroup);
    fLessonMemo->setObjectName(QStringLiteral("Memo"));
    fLessonMemo->setMaximumHeight(70);
    memoLayout->addWidget(fLessonMemo);
    auto* buttons = new QHBoxLayout;
    fUndo = new QToolButton(memoGroup);
    fUndo->setObjectName(QStringLiteral("Undobutton"));
    fUndo->setText(T(649));
    fUndo->setPopupMode(QToolButton::MenuButtonPopup);
    fUndoMenu = new QMenu(fUndo);
    fUndo->setMenu(fUndoMenu);
    fClose = new QPushButton(T(93), memoGroup);
    buttons->addWidget(fUndo);
    buttons->addStretch(1);
    buttons->addWidget(fClose);
    memoLayout->addLayout(buttons);
    right->addWidget(memoGroup);
    connect(fClose, &QPushButton::clicked, this, &QDialog::reject);
    // The button undoes to the newest bookmark. The menu lists the bookmarks newest first, and
    // each item passes its own index to UndoTo.
    connect(fUndo, &QToolButton::clicked, this, [this] { UndoTo(fDocument.Moves().GetBookMarkLibrary().GetCount() - 1); });
    connect(fUndoMenu, &QMenu::aboutToShow, this, [this] {
        fUndoMenu->clear();
        TBookMarkLibrary& lib = fDocument.Moves().GetBookMarkLibrary();
        for (int i = lib.GetCount() - 1; i >= 0; --i) {
            QAction* a = fUndoMenu->addAction(UndoStepCaption(lib.GetBookMark(i)->Explanation));
            connect(a, &QAction::triggered, this, [this, i] { UndoTo(i); });
        }
    });
    fLessonMemoStep = new TMemoUndoStep(fLessonMemo, fDocument);
    connect(fLessonMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (fUpdatingMemo) return;
        // The memo belongs to the start lesson of the chain, so every cell of a chained lesson
        // shows and edits the same text; cells without a lesson are not written.
        TTouple* t = StartOfLesson(CurrentTouple());
        if (!t) return;
        if (fLessonMemoStep->BeforeWrite(t, T(635) + QLatin1Char(' ') + fEditing.LessonText(t))) UpdateUndoButton();
        t->ResComment = fLessonMemo->toPlainText();
    });

    // The blocking buttons shown with Alt.
    fBlockPanel = new QWidget(fGrid->viewport());
    auto* blockLayout = new QHBoxLayout(fBlockPanel);
    blockLayout->setContentsMargins(1, 1, 1, 1);
    blockLayout->setSpacing(1);
    const int values[] = {-2, -1, 0, 1, 2};
    const int hints[] = {453, 47, 134, 46, 452};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(fBlockPanel);
        b->setFixedSize(18, 18);
        b->setToolTip(T(hints[i]));
        QPixmap icon(14, 14);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            // Value 0 clears the blocking, so its icon is just an empty box rather than a blocking
            // pattern.
            if (values[i] == 0) {
                p.setPen(Qt::black);
                p.drawRect(2, 2, 9, 9);
            } else {
                PaintBlockingIcon(p, icon.rect(), values[i], true);
            }
        }
        b->setIcon(QIcon(icon));
        const int v = values[i];
        connect(b, &QToolButton::clicked, this, [this, v] { SetBlocking(v); });
        blockLayout->addWidget(b);
        fBlockButtons.push_back(b);
    }
    fBlockPanel->adjustSize();
    fBlockPanel->hide();
}

void TSingleGrelo::BuildMenus()
{
    fTableMenu = new QMenu(this);
    fSwitchMenu = fTableMenu->addMenu(T(81));
    QMenu* listMenu = fSwitchMenu->addMenu(T(288));
    const int typeTexts[] = {606, 87, 473, 573};
    // Shift+F5 to Shift+F8 choose a new resource of each type through the selection dialog, while
    // F5 to F8 below switch through TypeTabChanged. Both rely on the key codes F5 to F8 being
    // consecutive.
    for (int i = 0; i < 4; ++i) {
        QAction* a = listMenu->addAction(T(typeTexts[i]));
        a->setShortcut(QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_F5 + i)));
        const TRessourceType type = TabTypes[i];
        connect(a, &QAction::triggered, this, [this, type] { SelectNewOfType(type); });
    }
    for (int i = 0; i < 4; ++i) {
        QAction* a = fSwitchMenu->addAction(T(typeTexts[i]));
        a->setShortcut(QKeySequence(static_cast<Qt::Key>(Qt::Key_F5 + i)));
        connect(a, &QAction::triggered, this, [this, i] { TypeTabChanged(i); });
    }
    fEditAction = fTableMenu->addAction(T(155), this, [this] { EditCurrentBinding(); });
    fEditAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    fLockAction = fTableMenu->addAction(T(311), this, [this] { LockSelected(); });
    fLockAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* remove = fTableMenu->addAction(T(465), this, [this] { RemoveSelected(); });
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    fBlockMenu = fTableMenu->addMenu(T(44));
    const int blockTexts[] = {453, 47, 134, 46, 452};
    for (int i = 0; i < 5; ++i) {
        // Values -2 to 2; each is stored as the action's data, so aboutToShow can disable -1 and 1
        // for rooms.
        const int v = i - 2;
        QAction* a = fBlockMenu->addAction(T(blockTexts[i]), this, [this, v] { SetBlocking(v); });
        a->setData(v);
    }
    QMenu* faults = fTableMenu->addMenu(T(528));
    const int faultTexts[] = {622, 623, 16};
    // F2-F4, F9 and F12 are keys of the view (keyPressEvent): they work
    // wherever the focus is in the view; the items show them.
    auto withKey = [](int text, Qt::Key key) {
        return T(text) + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    // F2, F3 and F4 open the fault lists for the resource, its type and all kinds. The key after
    // the tab is shown only; keyPressEvent is what acts on it.
    for (int i = 0; i < 3; ++i)
        fFaultActions[i] = faults->addAction(withKey(faultTexts[i], static_cast<Qt::Key>(Qt::Key_F2 + i)), this,
                                             [this, i] { ShowFaults(i); });
    // The status window is shown, and the view is then activated again so that its keys keep
    // working.
    fStatusAction = fTableMenu->addAction(withKey(184, Qt::Key_F9), this, [this] {
        if (!ShowFaultStatus) return;
        ShowFaultStatus();
        activateWindow();
    });
    // F12: the logic report (a key of the view, not an item of the menu).
    fLogicAction = new QAction(T(320), this);
    connect(fLogicAction, &QAction::triggered, this, [this] { ShowLogicReport(); });
    // Print Screen prints on its release (keyReleaseEvent); the item shows the key.
    fPrintAction = fTableMenu->addAction(T(435) + QLatin1Char('\t') + QKeySequence(Qt::Key_Print).toString(QKeySequence::NativeText),
                                         this, [this] {
                                             if (PrintTimetable && ViewRessource()) PrintTimetable(ViewRessource());
                                         });
    // A request fills the public request fields before closing the dialog, and PostShowRequest
    // lets the owner open the requested window once the view is closed.
    auto request = [this](int kind, bool withTouple) {
        ShowRequestKind = kind;
        ShowRequestRessource = ViewRessource();
        ShowRequestTouple = withTouple ? CurrentTouple() : nullptr;
        reject();
        PostShowRequest();
    };
    fRequestActions[0] = fTableMenu->addAction(T(469), this, [request] { request(srRessource, false); });
    fRequestActions[1] = fTableMenu->addAction(T(643), this, [request] { request(srBinding, true); });
    fRequestActions[2] = fTableMenu->addAction(T(383), this, [request] { request(srMultiTable, false); });
    QAction* texts = fTableMenu->addAction(T(646));
    texts->setCheckable(true);
    connect(texts, &QAction::toggled, this, [this](bool on) {
        TableOptions.TextMode = on;
        fGrid->InvalidateGrid();
    });
    QMenu* colours = fTableMenu->addMenu(T(96));
    auto* group = new QActionGroup(colours);
    // ExclusiveOptional allows every colour item to be unchecked, which means no resource
    // colouring (rtAny).
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<int, TRessourceType> colourItems[] = {
        {606, rtTeacher}, {87, rtClas}, {573, rtSubject}, {473, rtRoom}, {480, rtRule}};
    for (const auto& [text, type] : colourItems) {
        QAction* a = colours->addAction(T(text));
        fColourActions << a;
        a->setCheckable(true);
        group->addAction(a);
        const TRessourceType t = type;
        connect(a, &QAction::toggled, this, [this, t](bool on) {
            // Turning one item on turns the previous one off. The off signal resets to rtAny only
            // if that type is still the current one, so it cannot wipe a type that was just
            // chosen.
            if (on) fColorResourceType = t;
            else if (fColorResourceType == t) fColorResourceType = rtAny;
            fGrid->InvalidateGrid();
        });
    }
    fSettingsAction = fTableMenu->addAction(T(418), this, [this] {
        if (!ShowSettings) return;
        ShowSettings();
        activateWindow();
        // The fonts and the layout as the dialog left them.
        ApplyGridFont();
        LayoutGrid();
        fGrid->InvalidateGrid();
    });
    // A user-named bookmark: the entered text becomes an undo point of its own, and a cancelled
    // dialog adds nothing.
    fTableMenu->addAction(T(8), this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, T(8), T(139), QLineEdit::Normal, QString(), &ok);
        if (ok) {
            fDocument.Moves().AddBookMark(text);
            UpdateUndoButton();
        }
    });
    fTintAction = fTableMenu->addAction(T(813));
    fTintAction->setCheckable(true);
    fTintAction->setChecked(fDragTint);
    // ComputeTint reads fDragTint, so turning this off stops tinting from the next drag on.
    connect(fTintAction, &QAction::toggled, this, [this](bool on) { fDragTint = on; });
    // Shortcuts of the menu work while the view is shown.
    for (QAction* a : fTableMenu->actions()) addAction(a);
    for (QAction* a : fSwitchMenu->actions()) addAction(a);
    for (QAction* a : listMenu->actions()) addAction(a);
    connect(fTableMenu, &QMenu::aboutToShow, this, [this] {
        UpdateWindowActions();
        const bool range = fGrid->IsRange();
        // Over a range, switching resource and editing one binding make no sense, so both items
        // are disabled.
        fSwitchMenu->setEnabled(!range);
        fEditAction->setEnabled(!range && EditBinding && CurrentTouple());
        const int kinds[] = {srRessource, srBinding, srMultiTable};
        for (int i = 0; i < 3; ++i) fRequestActions[i]->setEnabled(RequestAvailable && RequestAvailable(kinds[i]));
        const TRessourceType t = ViewRessource() ? ViewRessource()->Kind() : rtAny;
        // ViewRessource() is dereferenced only after t has proved to be a teacher, class or room,
        // and that is only possible when a resource is shown.
        fBlockMenu->setEnabled((t == rtTeacher || t == rtClas || t == rtRoom) && !ViewRessource()->StandardRessource);
        for (QAction* a : fBlockMenu->actions()) {
            const int v = a->data().toInt();
            // Rooms take only values -2, 0 and 2; -1 and 1 are disabled for them.
            a->setEnabled(!(t == rtRoom && (v == -1 || v == 1)));
        }
        // The lock item shows whether the selection is all locked or mixed.
        int locked = 0, lessons = 0;
        const QRect sel = fGrid->Selection();
        for (int c = sel.left(); c <= sel.right(); ++c)
            for (int r = sel.top(); r <= sel.bottom(); ++r)
                if (TTouple* t = ToupleAt(c, r)) {
                    ++lessons;
                    locked += t->fUnmovable ? 1 : 0;
                }
        fLockAction->setCheckable(true);
        // Checked only when the selection holds at least one lesson and every lesson in it is
        // locked; a mixed selection is shown unchecked.
        fLockAction->setChecked(lessons > 0 && locked == lessons);
    });

    BuildListMenu();

    // The range menu opens with Shift and a right click, or Shift and the Menu key.
    fRangeMenu = new QMenu(this);
    fRangeMenu->addAction(T(547), this, [this] { SplitRange(); });
    fConnectAction = fRangeMenu->addAction(T(104), this, [this] { ConnectRange(); });
    connect(fRangeMenu, &QMenu::aboutToShow, this, [this] {
        const QRect sel = fGrid->Selection();
        // Connecting needs one column of at least two rows; splitting is checked in SplitRange
        // itself.
        fConnectAction->setEnabled(sel.width() == 1 && sel.height() > 1);
    });
}

void TSingleGrelo::BuildListMenu()
{
    // Text 143 is the caption this view uses for the complete disband.
    auto* menu = new TBindingListMenu(*fBindingList, fDocument, 143, this);
    menu->AfterChange = [this] { UpdateUndoButton(); };
    menu->AfterPeriodToggled = [this] { fGrid->InvalidateGrid(); };
    // The list menu always receives an editor, so its item is enabled whenever a binding is
    // chosen; the wrapper returns false when the view has no editor.
    menu->EditBinding = [this](TTouple* t) { return EditBinding && EditBinding(t); };
    connect(fBindingList, &TBindingListBox::toupleDoubleClicked, this, [this](TTouple* t) {
        if (EditBinding && t) EditBinding(t);
    });
    fListMenu = menu;
}

void TSingleGrelo::EditCurrentBinding()
{
    // No editing without an editor, over a range or on an empty cell.
    if (!EditBinding || fGrid->IsRange()) return;
    TTouple* t = CurrentTouple();
    if (!t) return;
    // A lesson picked with Space is dropped before editing, so the pick cannot point at a lesson
    // the editor changes.
    if (SelectedTouple) {
        SelectedTouple = nullptr;
        fGrid->InvalidateGrid();
    }
    // The editor announces its changes; the grid and the list reload from them.
    EditBinding(t);
    UpdateUndoButton();
    fGrid->setFocus();
}

// --- showing ---

void TSingleGrelo::ShowSingleTable(TGreloObject* ressource, int day, int hour)
{
    // step shows in the error message how far it got: 0 while opening, 3 once the dialog runs
    // modally.
    int step = 0;
    try {
        Open(ressource);
        // A fault's day and hour become the current cell.
        if (day >= 1 && hour >= 1 && ressource == ViewRessource()) {
            fGrid->SetCurrent(day, hour);
            fGrid->ScrollToCell(day, hour);
        }
        step = 3;
        // Open showed the dialog without modality; it is hidden so that exec can show it again,
        // this time as a modal dialog.
        hide();
        exec();
    } catch (...) {
        hide();
        UIMessageBox(QStringLiteral("Oops... something unexpected happened. Please try again [Norm: 1.%1]").arg(step),
                     T(163), TButtons::Ok, TMessageKind::Error);
    }
}

void TSingleGrelo::ShowSingleTableFaults()
{
    // Once the view is up, its fault list of every resource type.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) ShowFaults(2);
    });
    ShowSingleTable(nullptr, 0, 0);
}

void TSingleGrelo::Open(TGreloObject* ressource)
{
    // A given resource is applied only when the document still knows it; an unknown or null
    // resource leaves the one FormShow picks.
    if (ressource && Data() && Data()->RessourceValid(ressource)) fModel.SetRessource(nullptr);
    FormShow();
    if (ressource && Data() && Data()->RessourceValid(ressource)) SetViewRessource(ressource);
    show();
    fGrid->setFocus();
}

// Forgets the shown resource, so the next SetViewRessource call sets any resource afresh.
void TSingleGrelo::ResetSingleTimeTableRessource() { fModel.SetRessource(nullptr); }

void TSingleGrelo::FormShow()
{
    TKoData* data = Data();
    // The model is bound to the document that is open now, which may differ from the last showing.
    fModel.SetDocument(data);
    fDaySumStrip->setVisible(ProgramSettings.sGrelo.BeregnGrelotid);
    ApplyGridFont();
    // Signals are blocked so that restoring the tab does not write the setting back or refresh the
    // list twice.
    fListTabs->blockSignals(true);
    fListTabs->setCurrentIndex(ProgramSettings.sGreloSettings.BindinglistShowAll ? 1 : 0);
    fListTabs->blockSignals(false);
    UpdateUndoButton();
    // rtAny makes the next SetViewRessource call treat the type as new, so the tabs, the picker
    // and the colour match are filled again.
    fShownType = rtAny;
    if (data) {
        TGreloObject* r = data->NoTeacher;
        if (fDocument.Grelo()) {
            const TNormalViewSelection& sel = fDocument.Grelo()->Extras.NormalView;
            // The remembered kind and index are used only while the index is inside its list;
            // otherwise the view falls back to NoTeacher.
            if (TRessourceList* list = data->GetListFromRessource(sel.Type); list && sel.Index >= 0 &&
                                                                              sel.Index < list->Count())
                r = (*list)[sel.Index];
        }
        SetViewRessource(r);
    }
    LayoutGrid();
    fGrid->SetCurrent(fGrid->Col(), fGrid->Row());
    CellSelected(fGrid->Col(), fGrid->Row());
    UpdateWindowActions();
}

void TSingleGrelo::ApplyGridFont()
{
    QFont gridFont(TableOptions.fSingleTableFont.Name, TableOptions.fSingleTableFont.Size);
    gridFont.setBold(TableOptions.fSingleTableFont.Bold);
    gridFont.setItalic(TableOptions.fSingleTableFont.Italic);
    fGrid->setFont(gridFont);
}

void TSingleGrelo::showEvent(QShowEvent* event)
{
    // Size, position and colour mode as the view was last left.
    if (!fPlacementRestored) {
        fPlacementRestored = true;
        RestoreFormPlacement(this);
        RestoreCheckedActions(objectName(), fColourActions);
    }
    QDialog::showEvent(event);
    LayoutGrid();
}

void TSingleGrelo::hideEvent(QHideEvent* event)
{
    if (fPlacementRestored) {
        SaveFormPlacement(this);
        SaveCheckedActions(objectName(), fColourActions);
    }
    QDialog::hideEvent(event);
}

void TSingleGrelo::done(int result)
{
    // Undo in the view reaches back to its opening only.
    fDocument.Moves().Clear();
    if (fDocument.Grelo() && Data() && ViewRessource()) {
        // Remembered as a kind and a position, so that it survives a reload.
        TRessourceList* list = Data()->GetListFromRessource(ViewRessource());
        TNormalViewSelection& sel = fDocument.Grelo()->Extras.NormalView;
        sel.Type = ViewRessource()->Kind();
        // An index of -1 means the resource was not found in its list, and FormShow then falls
        // back to NoTeacher.
        sel.Index = list ? list->GetIndexOf(ViewRessource()) : -1;
    }
    ClearTint();
    QDialog::done(result);
}

bool TSingleGrelo::eventFilter(QObject* watched, QEvent* event)
{
    // Resizing the grid alone, for example when the splitter moves, changes the room it has, so
    // the columns and rows are fitted again.
    if (watched == fGrid && event->type() == QEvent::Resize) LayoutGrid();
    return QDialog::eventFilter(watched, event);
}

void TSingleGrelo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutGrid();
}

void TSingleGrelo::DocumentChanged(unsigned kinds)
{
    // Bindings may have been replaced, so the pick, the drag source, the comparison list and the
    // tint must not outlive the lessons they point to.
    if (kinds & static_cast<unsigned>(TDocumentChange::Replaced | TDocumentChange::Bindings)) {
        // Lessons may be gone: forget every pointer into the old ones.
        SelectedTouple = nullptr;
        FSourceTouple = nullptr;
        CompareToupleList.clear();
        fTint.clear();
        fTintTouple = nullptr;
    }
    if (!isVisible()) {
        // A hidden view only rebinds its model to a replaced document; FormShow rebuilds
        // everything on the next showing.
        if (kinds & static_cast<unsigned>(TDocumentChange::Replaced)) fModel.SetDocument(Data());
        return;
    }
    if (kinds & static_cast<unsigned>(TDocumentChange::Replaced)) {
        // After an undo every object is new: the resource is found again by
        // its kind and position.
        FormShow();
        return;
    }
    // A change of labels or size relayouts first and then reloads, so the model and the labels
    // match the new grid size.
    if (kinds & static_cast<unsigned>(TDocumentChange::LabelsAndSize)) LayoutGrid();
    if (kinds & static_cast<unsigned>(TDocumentChange::Resources | TDocumentChange::Bindings |
                                      TDocumentChange::LabelsAndSize))
        ReloadAll();
    else if (kinds & static_cast<unsigned>(TDocumentChange::Placements)) ReloadAll();
}

void TSingleGrelo::ReloadAll()
{
    // The model is loaded first, because the list count, the cell labels and the day sums all read
    // from it.
    fModel.LoadTimeTable();
    RefreshBindingList();
    UpdateUndoButton();
    CellSelected(fGrid->Col(), fGrid->Row());
    UpdateDaySums();
    fGrid->InvalidateGrid();
}

void TSingleGrelo::AfterEdit(const std::vector<int>&)
{
    // A lesson picked with Space may have moved, so the pick is dropped after every edit.
    SelectedTouple = nullptr;
    UpdateUndoButton();
    fGrid->setFocus();
}

// --- resources ---

void TSingleGrelo::SetViewRessource(TGreloObject* r)
{
    TKoData* data = Data();
    // Null, a missing document or the resource already shown change nothing.
    if (!r || !data || r == ViewRessource()) return;
    if (r->Kind() != fShownType) {
        fShownType = r->Kind();
        // Signals are blocked so that moving the tab does not run TypeTabChanged.
        fTypeTabs->blockSignals(true);
        fTypeTabs->setCurrentIndex(TabOfType(fShownType));
        fTypeTabs->blockSignals(false);
        FillPicker(fShownType);
        fColorMatch->setCurrentIndex(ColorMatchType(fShownType) == rtAny ? 0 : ColorMatchType(fShownType) + 1);
    }
    fModel.SetRessource(r);
    for (int i = 0; i < fPicker->count(); ++i)
        if (fPicker->item(i)->data(Qt::UserRole).value<void*>() == r) fPicker->setCurrentRow(i);
    RefreshBindingList();
    QString name = r->ResName;
    if (r->Kind() == rtClas) {
        // A class with a main teacher is shown as "<class> (<teacher>)".
        if (const TTeacher* main = static_cast<TClas*>(r)->MainTeacher)
            name += QStringLiteral(" (") + main->ResName + QLatin1Char(')');
    }
    fNameLabel->setText(name);
    // Emitting the memo tab's signal again loads the memo page of the new resource; the picker
    // page needs nothing.
    if (fMemoTabs->currentIndex() != 0) emit fMemoTabs->currentChanged(fMemoTabs->currentIndex());
    SelectedTouple = nullptr;
    CellSelected(fGrid->Col(), fGrid->Row());
    UpdateDaySums();
    fGrid->InvalidateGrid();
    UpdateWindowActions();
}

void TSingleGrelo::FillPicker(TRessourceType type)
{
    fPicker->clear();
    TRessourceList* list = Data() ? Data()->GetListFromRessource(type) : nullptr;
    if (!list) return;
    int widest = 0;
    const QFontMetrics fm(fPicker->font());
    for (int i = 0; i < list->Count(); ++i) {
        TGreloObject* r = (*list)[i];
        auto* item = new QListWidgetItem(r->ResName, fPicker);
        // Each item keeps its resource pointer, which the click handler and the reselection read
        // back.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(r)));
        // Classes always show their colours; the other kinds when the user asks.
        if (r->Color && (type == rtClas || fPickerColours->isChecked())) {
            item->setBackground(QColorOf(r->Color));
            item->setForeground(QColorOf(ContrastTextColor(r->Color)));
        }
        widest = std::max(widest, fm.horizontalAdvance(r->ResName));
    }
    // Every item gets the size of the widest name plus 16 px, and the font height plus 4 px: a
    // widest name of 60 px gives 76-px cells.
    fPicker->setGridSize(QSize(widest + 16, fm.height() + 4));
}

void TSingleGrelo::TypeTabChanged(int index)
{
    if (index < 0 || index > 3 || !Data()) return;
    const TRessourceType t = TabTypes[index];
    fColorMatch->setCurrentIndex(ColorMatchType(t) == rtAny ? 0 : ColorMatchType(t) + 1);
    TRessourceList found;
    // The resources of type t that the current cell's lessons involve.
    fModel.GetDifferentRessources(DayFrom(fGrid->Col()), HourFrom(fGrid->Row()), t, found);
    // One resource is shown at once, and several are offered in a dialog. A lesson with no
    // resource of that type changes nothing, while an empty cell asks for any resource of the
    // type.
    if (CurrentTouple() && found.Count() == 1) {
        SetViewRessource(found[0]);
    } else if (CurrentTouple() && found.Count() > 1) {
        TChangeToRessourceDlg dlg(this);
        dlg.RT = t;
        for (int i = 0; i < found.Count(); ++i) dlg.AddItem(found[i]);
        if (dlg.exec() == QDialog::Accepted && dlg.Answer) SetViewRessource(dlg.Answer);
    } else if (!CurrentTouple()) {
        SelectNewOfType(t);
    }
    // The tab goes back to the type actually shown, which stays the old one when the dialog was
    // cancelled or nothing matched.
    fTypeTabs->blockSignals(true);
    fTypeTabs->setCurrentIndex(TabOfType(fShownType));
    fTypeTabs->blockSignals(false);
}

void TSingleGrelo::SelectNewOfType(TRessourceType type)
{
    TSelectNewDlg dlg(this);
    dlg.SetDocument(Data());
    dlg.RessourceType = type;
    if (dlg.exec() == QDialog::Accepted && dlg.Answer) SetViewRessource(dlg.Answer);
    fTypeTabs->blockSignals(true);
    fTypeTabs->setCurrentIndex(TabOfType(fShownType));
    fTypeTabs->blockSignals(false);
}

void TSingleGrelo::StepRessource(bool next)
{
    TKoData* data = Data();
    if (!data || !ViewRessource()) return;
    // The document decides the order; SetViewRessource ignores a null result.
    TGreloObject* r = next ? data->GetNextRessource(ViewRessource()) : data->GetPreviousRessource(ViewRessource());
    SetViewRessource(r);
}

void TSingleGrelo::RefreshBindingList()
{
    const bool all = ProgramSettings.sGreloSettings.BindinglistShowAll;
    // "Show all" turns the prefilter off and gives the list no resource, so it lists every lesson
    // still to be placed.
    fBindingList->SetPreFilter(!all);
    fBindingList->SetRessource(all ? nullptr : ViewRessource());
    UpdatePlanned();
}

void TSingleGrelo::UpdatePlanned()
{
    int total = 0, inSchedule = 0;
    // After an undo replaced the document, the binding list may report before
    // the view has found its resource in the new one: the old one is gone.
    TGreloObject* r = ViewRessource();
    if (Data() && r && Data()->RessourceValid(r)) Data()->TimeDeplacementDistribution(r, total, inSchedule, true);
    fPlannedLabel->setText(QStringLiteral("(%1 / %2)").arg(inSchedule).arg(total));
}

void TSingleGrelo::UpdateUndoButton() { fUndo->setEnabled(fDocument.Moves().GetExistMovesToUndo()); }

// --- layout ---

void TSingleGrelo::LayoutGrid()
{
    TKoData* data = Data();
    // Without a document the grid keeps 5 days and 8 hours.
    const int days = data ? data->Greloperiod() : 5, hours = data ? data->Grelotimer() : 8;
    // The labels are rebuilt only when the day count changes: label 0 holds the week total and
    // labels 1 to days hold one day each.
    if (ProgramSettings.sGrelo.BeregnGrelotid && static_cast<int>(fDaySums.size()) != days + 1) {
        for (QLabel* l : fDaySums) delete l;
        fDaySums.clear();
        for (int i = 0; i <= days; ++i) {
            auto* l = new QLabel(fDaySumStrip);
            l->setAlignment(Qt::AlignCenter);
            l->show();
            fDaySums.push_back(l);
        }
    }
    // The grid has one header row and one header column more than the model.
    fGrid->SetSize(days + 1, hours + 1);
    if (fModel.Days() != days || fModel.Hours() != hours) fModel.SetSize(days, hours);
    // If the shown resource has left the document, the first resource of the shown type takes its
    // place.
    if (data && ViewRessource() && !data->RessourceValid(ViewRessource())) {
        TRessourceList* list = data->GetListFromRessource(fShownType);
        fModel.SetRessource(nullptr);
        if (list && list->Count() > 0) SetViewRessource((*list)[0]);
    }
    const QFontMetrics fm(fGrid->font());
    // The text height of the header and room for the separator under it.
    const int row0 = fm.height() + 4;
    int col0 = 10;
    // The header column is as wide as the widest hour name plus 20 px, and at least 20 px.
    for (int h = 1; h <= hours; ++h) col0 = std::max(col0, fm.horizontalAdvance(ProgramSettings.sGrelo.HourName(h)));
    col0 += 10;
    fGrid->SetRowHeight(0, row0);
    fGrid->SetColWidth(0, col0);
    // The viewport's room when no scroll bar is shown.
    const QSize area = fGrid->size() - QSize(2 * fGrid->frameWidth(), 2 * fGrid->frameWidth());
    const int sbw = fGrid->verticalScrollBar()->sizeHint().width();
    const int sbh = fGrid->horizontalScrollBar()->sizeHint().height();
    const int lines = TDrawGrid::GridLineWidth;
    // A fitted division leaves its remainder one pixel at a time to the
    // first columns (rows).
    auto spread = [](int room, int parts, auto set) {
        const int each = room / parts;
        int rest = room - each * parts;
        // For example, 103 px over 5 days gives 20 px each with 3 left over, so the widths are 21,
        // 21, 21, 20, 20.
        for (int i = 1; i <= parts; ++i, --rest) set(i, each + (rest > 0 ? 1 : 0));
    };
    const int minRow = TextRowHeight(fGrid->font());
    const bool fitWidth = TableOptions.NormalGridWidthFitWindow && days > 0;
    const bool fitHeight = TableOptions.NormalGridHeightFitWindow && hours > 0;
    // A fitted height needs no vertical scroll bar unless its rows would get
    // too low; likewise a fitted width and the horizontal one.
    const bool heightFits = fitHeight && (area.height() - row0 - lines * (hours + 1) - 4) / hours >= minRow;
    const int wwww = fm.horizontalAdvance(QStringLiteral("wwww"));
    // A fitted dimension needs no scroll bar (one left over from a smaller
    // window would keep the viewport too small).
    fGrid->setHorizontalScrollBarPolicy(fitWidth ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fGrid->setVerticalScrollBarPolicy(heightFits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (fitWidth) {
        // A fitted width leaves room for a vertical scroll bar only when the height does not fit,
        // and keeps at least 10 px per day.
        const int room = std::max(days * 10, area.width() - col0 - lines * (days + 1) - (heightFits ? 0 : sbw) - 10);
        spread(room, days, [this](int c, int w) { fGrid->SetColWidth(c, w); });
    } else {
        int w = 0;
        // An unfitted width takes the widest normal width of the four resource types, and at least
        // 20 px.
        for (TRessourceType t : {rtTeacher, rtClas, rtRoom, rtSubject}) w = std::max(w, TableOptions.GetNormWidth(t, wwww));
        for (int c = 1; c <= days; ++c) fGrid->SetColWidth(c, std::max(w, 20));
    }
    if (fitHeight) {
        // A fitted height leaves room for a horizontal scroll bar only when the width is not
        // fitted, and keeps every row at least one text row high.
        const int room = std::max(hours * minRow, area.height() - row0 - lines * (hours + 1) - (fitWidth ? 0 : sbh) - 4);
        spread(room, hours, [this](int r, int h) { fGrid->SetRowHeight(r, h); });
    } else {
        for (int r = 1; r <= hours; ++r) fGrid->SetRowHeight(r, fm.height() * TableOptions.NormalGridLinesCount + 1);
    }
    // CellSelected compares these with the document, so a change of days or hours made elsewhere
    // relayouts the grid.
    fSizedDays = days;
    fSizedHours = hours;
    UpdateDaySums();
}

void TSingleGrelo::UpdateDaySums()
{
    if (!ProgramSettings.sGrelo.BeregnGrelotid || fDaySums.empty()) return;
    const int x0 = fGrid->frameWidth();
    double week = 0;
    for (int d = 1; d < static_cast<int>(fDaySums.size()); ++d) {
        // A day's time runs from its first to its last used hour; a day without lessons (first
        // hour 0) counts 0:00, and the sum of all days is the week's time.
        const int first = fModel.FirstHour(d), last = fModel.LastHour(d);
        const double span = first > 0 ? ProgramSettings.sGrelo.TimeSpanOfHours(first, last) : 0.0;
        week += span;
        const QRect r = fGrid->CellRect(d, 0);
        // Each label is placed under its column, shifted by the frame; it is hidden while
        // scrolling puts its column under the header column.
        fDaySums[static_cast<size_t>(d)]->setGeometry(x0 + r.left(), 0, r.width(), fDaySumStrip->height());
        fDaySums[static_cast<size_t>(d)]->setText(ClockText(span));
        fDaySums[static_cast<size_t>(d)]->setVisible(r.left() >= fGrid->ColWidth(0));
    }
    fDaySums[0]->setGeometry(x0, 0, fGrid->ColWidth(0), fDaySumStrip->height());
    fDaySums[0]->setText(ClockText(week));
}

// --- the current cell ---

TTouple* TSingleGrelo::ToupleAt(int col, int row) const
{
    return col >= 1 && row >= 1 ? fModel.GetToupleAtLine(DayFrom(col), HourFrom(row), 0) : nullptr;
}

TTouple* TSingleGrelo::CurrentTouple() const { return fModel.GetTouple(DayFrom(fGrid->Col()), HourFrom(fGrid->Row())); }

bool TSingleGrelo::IsMatch(int d, int h) const
{
    // Colours a cell when it matches the current cell's lessons, under the match type chosen for
    // the shown kind.
    return ColorMatches(fModel.Cell(d, h), CompareToupleList, ColorMatchType(fShownType));
}

void TSingleGrelo::CellSelected(int col, int row)
{
    TKoData* data = Data();
    // Header cells are clamped into the model, so day or hour 0 reads cell 1.
    const int d = std::clamp(DayFrom(col), 1, std::max(1, fModel.Days()));
    const int h = std::clamp(HourFrom(row), 1, std::max(1, fModel.Hours()));
    std::vector<TTouple*> before = CompareToupleList;
    CompareToupleList.clear();
    if (const THour* cell = fModel.Cell(d, h))
        for (const TToupleRecord& rec : cell->Records()) CompareToupleList.push_back(rec.Touple);
    // A repaint is needed only when matches are coloured and the set of lessons to compare against
    // has changed.
    if (ColorMatchType(fShownType) != rtAny && before != CompareToupleList)
        fGrid->InvalidateGrid();
    if (data && (fSizedDays != data->Greloperiod() || fSizedHours != data->Grelotimer())) LayoutGrid();
    UpdateInfoLabel();
    // The memo is loaded with fUpdatingMemo set, so loading does not record an undo step or write
    // to the lesson.
    fUpdatingMemo = true;
    TTouple* t = StartOfLesson(CurrentTouple());
    fLessonMemo->setPlainText(t ? t->ResComment : QString());
    fUpdatingMemo = false;
}

void TSingleGrelo::UpdateInfoLabel()
{
    TKoData* data = Data();
    TGreloObject* r = ViewRessource();
    QString text, hint;
    auto count = [](int v) { return v <= 0 ? QStringLiteral(" - ") : QString::number(v); };
    // Only real teachers and classes have day rules here; NoTeacher and NoClas are left out, and
    // the label is then cleared.
    if (data && r && r != data->NoTeacher && r != data->NoClas && (r->Kind() == rtTeacher || r->Kind() == rtClas)) {
        const auto* rules = static_cast<const TDayRules*>(r);
        const int d = std::clamp(DayFrom(fGrid->Col()), 1, data->Greloperiod());
        // Minimum and maximum lessons of the current day, for example "[2,6] ". The hint names the
        // fields of the pair, worded for the advanced or the simple rules.
        text = QStringLiteral("[%1,%2] ").arg(rules->GetMinLessons(d)).arg(rules->GetMaxLessons(d));
        hint = rules->AdvParm ? QStringLiteral("[%1, %2] ").arg(T(372), T(363))
                              : QStringLiteral("[%1, %2] ").arg(T(371), T(362));
        // Classes with simple rules also show the latest start and the earliest finish.
        if (r->Kind() == rtClas && !rules->AdvParm) {
            text += QStringLiteral("[%1,%2] ").arg(rules->SimpleLatestStart).arg(rules->SimpleEarliestFinish);
            hint += QStringLiteral("[%1, %2] ").arg(T(269), T(153));
        }
        // A free-period or control count of 0 or less shows " - ", so the tail reads, for example,
        // "[ - ,3]".
        text += QStringLiteral("[%1,%2]").arg(count(rules->MaxFreePeriods), count(rules->ResControlCount));
        hint += QStringLiteral("[%1, %2]").arg(T(361), T(109));
    }
    fInfoLabel->setText(text);
    fInfoLabel->setToolTip(hint);
}

// --- drawing ---

void TSingleGrelo::DrawCell(QPainter& p, int col, int row, const QRect& rect, const TDrawGrid::TCellState& state)
{
    // Nothing is painted while the dialog is hidden.
    if (!isVisible()) return;
    TKoData* data = Data();
    if (state.Fixed) {
        p.fillRect(rect, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        QString text;
        if (row == 0 && col > 0) text = ProgramSettings.sGrelo.DayName(DayFrom(col));
        else if (col == 0 && row > 0) text = ProgramSettings.sGrelo.HourName(HourFrom(row));
        // The day names are raised by 3 px, clear of the 3-px separator under the header row.
        p.drawText(row == 0 ? rect.adjusted(0, 0, 0, -3) : rect, Qt::AlignCenter, text);
    } else if (data) {
        const int d = DayFrom(col), h = HourFrom(row);
        // The place matrix of the cell's start lesson is set up before painting, for the painter
        // to use.
        if (TTouple* t = fModel.GetTouple(d, h)) data->InitTouplePlaceMatrix(StartOfLesson(t));
        TLessonCellLook look;
        look.Font = fGrid->font();
        look.WwwwPixels = QFontMetrics(look.Font).horizontalAdvance(QStringLiteral("wwww"));
        // The selection is drawn only while the grid has focus, or over a range.
        look.Selected = state.Selected && (state.Focused || fGrid->IsRange());
        look.Match = IsMatch(d, h);
        look.ColorType = fColorResourceType;
        look.Picked = SelectedTouple;
        look.BindingTexts = TableOptions.TextMode;
        look.FaultColor = QColorOf(TableOptions.FaultColor);
        PaintLessonCell(p, rect, *data, fModel, d, h, look);
        // The drop tint is laid over the finished cell.
        if (const TDropTrialResult* tint = TintAt(d, h)) p.fillRect(rect, TintColor(tint->Outcome));
    }
    // Separators below the header, below marked hours and below the last hour.
    p.setPen(Qt::NoPen);
    const int hours = fModel.Hours();
    int width = 0;
    if (row == 0 || row == hours) width = 3;
    else if (row > 0 && TableOptions.GetLine(HourFrom(row))) width = 2;
    // The bar is 1 px wider than the cell so that it also covers the grid line on the right.
    if (width) p.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width() + 1, width), Qt::black);
}

QString TSingleGrelo::HintAt(const QPoint& pos) const
{
    TKoData* data = Data();
    int col, row;
    if (!data || !fGrid->MouseToCell(pos, col, row) || col < 1 || row < 1) return {};
    // No hint while Alt is held, when the blocking buttons are in use.
    if (QApplication::keyboardModifiers() & Qt::AltModifier) return {};
    const int d = DayFrom(col), h = HourFrom(row);
    const QRect rect = fGrid->CellRect(col, row);
    const THour* cell = fModel.Cell(d, h);
    if (!cell || cell->Empty()) return {};
    // Over the corner of a cell holding several bindings, the hint lists them all.
    if (cell->DifferentBindings() > 1 && HitDonkey(rect, pos)) return fModel.GetOverlayHintString(d, h);
    const int first = FirstLineOfCurrentBinding(fModel, d, h);
    const int lines = LinesOfCurrentBinding(fModel, d, h);
    // The line under the mouse: for example, with 16-px rows, 37 px below the top gives row 2 of
    // the current binding, limited to its last line.
    const int line = first + std::clamp((pos.y() - rect.top()) / TextRowHeight(fGrid->font()), 0, lines - 1);
    TTouple* t = fModel.GetToupleAtLine(d, h, line);
    TTAnswer answer;
    const int wwww = QFontMetrics(fGrid->font()).horizontalAdvance(QStringLiteral("wwww"));
    fModel.GetText(wwww, d, h, line, answer);
    return LessonHint(*data, t, ViewRessource(), answer, d, h, rect, pos);
}

void TSingleGrelo::DoDonkeysEar(int d, int h)
{
    const THour* cell = fModel.Cell(d, h);
    // Cycling needs at least two records in the cell.
    if (!cell || cell->Count() < 2) return;
    const TTouple* start = StartOfLesson(fModel.GetTouple(d, h));
    int line = cell->Line();
    for (int i = 0; i < cell->Count(); ++i) {
        line = (line + 1) % cell->Count();
        if (StartOfLesson(cell->Record(line).Touple) != start) break;
    }
    fModel.SetLineNumber(d, h, line);
    fGrid->InvalidateCell(d, h);
    CellSelected(fGrid->Col(), fGrid->Row());
}

QString TSingleGrelo::SelectText() const
{
    const QRect sel = fGrid->Selection();
    // For example "[Mon 3]" for one cell, "[Mon 3 - 5]" for one column, or "[Mon 3 - Tue 5]" for
    // several columns.
    QString s = QStringLiteral("[") + ProgramSettings.sGrelo.DayName(DayFrom(sel.left())) + QLatin1Char(' ') +
                QString::number(HourFrom(sel.top()));
    if (sel.width() > 1 || sel.height() > 1) {
        s += QStringLiteral(" - ");
        if (sel.right() != sel.left()) s += ProgramSettings.sGrelo.DayName(DayFrom(sel.right())) + QLatin1Char(' ');
        s += QString::number(HourFrom(sel.bottom()));
    }
    return s + QLatin1Char(']');
}

// --- mouse and keys ---

void TSingleGrelo::GridMousePress(QMouseEvent* event)
{
    int col, row;
    const QPoint pos = event->position().toPoint();
    if (!fGrid->MouseToCell(pos, col, row) || col < 1 || row < 1) return;
    // The press that comes after a double click is used up here and does nothing.
    if (fIgnoreNextPress) {
        fIgnoreNextPress = false;
        return;
    }
    const TDragMode mode = DragModeOf(event->modifiers());
    if (event->button() == Qt::RightButton) {
        // A right click keeps an existing range; otherwise it moves to the cell. With Shift it
        // opens the range menu.
        if (!fGrid->IsRange()) fGrid->SetCurrent(col, row);
        ShowCellMenu(mode == TDragMode::Shift);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Any click with the left button drops a lesson picked with Space.
    if (SelectedTouple) {
        SelectedTouple = nullptr;
        fGrid->InvalidateGrid();
    }
    // Shift+click extends the selection and can never start a drag.
    if (mode == TDragMode::Shift) {
        fGrid->ExtendSelection(col, row);
        fGrid->RangeSelect = true;
        fPressed = false;
        return;
    }
    fGrid->SetCurrent(col, row);
    const int d = DayFrom(col), h = HourFrom(row);
    const QRect rect = fGrid->CellRect(col, row);
    // A plain click on the corner of a cell with several bindings cycles them instead of starting
    // a drag.
    if (mode == TDragMode::Plain && fModel.GetDifferentBindings(d, h) > 1 && HitDonkey(rect, pos)) {
        DoDonkeysEar(d, h);
        return;
    }
    // Only the position and the keys are stored; GridMouseMove starts the drag once the mouse has
    // moved far enough.
    fPressed = true;
    fPressPos = pos;
    fDragMode = mode;
}

void TSingleGrelo::GridMouseMove(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    int col, row;
    const bool onCell = fGrid->MouseToCell(pos, col, row) && col >= 1 && row >= 1;
    // While Alt alone is held the selection follows the mouse and the
    // blocking buttons sit under the cell.
    if (event->modifiers() == Qt::AltModifier && !(event->buttons() & Qt::LeftButton)) {
        const TRessourceType t = ViewRessource() ? ViewRessource()->Kind() : rtAny;
        if (onCell && (t == rtTeacher || t == rtClas || t == rtRoom)) {
            // Inside an existing selection, the range is kept; the panel then sits under the
            // hovered cell's lower right corner, and -1 and 1 are disabled for rooms.
            if (!fGrid->InSelection(col, row)) fGrid->SetCurrent(col, row);
            const QRect r = fGrid->CellRect(col, row);
            fBlockButtons[1]->setEnabled(t != rtRoom);
            fBlockButtons[3]->setEnabled(t != rtRoom);
            fBlockPanel->adjustSize();
            fBlockPanel->move(r.right() - fBlockPanel->width() + 1, r.bottom() + 1);
            fBlockPanel->show();
            fBlockPanel->raise();
        }
        return;
    }
    // The panel is hidden once Alt is released, unless the mouse is over it.
    if (!(event->modifiers() & Qt::AltModifier) && fBlockPanel->isVisible() && !fBlockPanel->underMouse())
        fBlockPanel->hide();
    if (!fPressed || !(event->buttons() & Qt::LeftButton)) {
        if (onCell && fModel.GetDifferentBindings(DayFrom(col), HourFrom(row)) > 1 &&
            HitDonkey(fGrid->CellRect(col, row), pos))
            fGrid->viewport()->setCursor(Qt::PointingHandCursor);
        else
            fGrid->viewport()->unsetCursor();
        return;
    }
    // Moves shorter than the platform's drag distance do not start a drag.
    if ((pos - fPressPos).manhattanLength() < QApplication::startDragDistance()) return;
    fPressed = false;
    int pcol, prow;
    if (!fGrid->MouseToCell(fPressPos, pcol, prow)) return;
    const int d = DayFrom(pcol), h = HourFrom(prow);
    TTouple* touple = fModel.GetTouple(d, h);
    if (!touple) return;
    // With Ctrl or Ctrl+Shift the lesson on the line under the pressed point is dragged, not the
    // cell's current lesson.
    if (fDragMode == TDragMode::Ctrl || fDragMode == TDragMode::CtrlShift) {
        // The line under the mouse when the cell shows several.
        const int lines = LinesOfCurrentBinding(fModel, d, h);
        if (fModel.GetLineCount(d, h) > 1) {
            const int line = FirstLineOfCurrentBinding(fModel, d, h) +
                             std::clamp((fPressPos.y() - fGrid->CellRect(pcol, prow).top()) /
                                            TextRowHeight(fGrid->font()),
                                        0, std::max(0, lines - 1));
            if (TTouple* t = fModel.GetToupleAtLine(d, h, line)) touple = t;
        }
    }
    // Shift, Alt and other key combinations never drag.
    if (fDragMode == TDragMode::Other || fDragMode == TDragMode::Alt || fDragMode == TDragMode::Shift) return;
    StartGridDrag(touple, fDragMode);
}

void TSingleGrelo::StartGridDrag(TTouple* touple, TDragMode mode)
{
    FSourceTouple = touple;
    fDragMode = mode;
    TDragCursorKind cursor = TDragCursorKind::Single;
    TTouple* start = StartOfLesson(touple);
    // The cursor shows several lessons for Ctrl+Shift when the primary module spans more than one,
    // and for Ctrl+Alt when the start lesson's module does.
    if (mode == TDragMode::CtrlShift) cursor = touple->fPrimModuleSize <= 1 ? TDragCursorKind::Single : TDragCursorKind::Multi;
    else if (mode == TDragMode::CtrlAlt) cursor = start->GetModuleSize() > 1 ? TDragCursorKind::Multi : TDragCursorKind::Single;
    // The dialog may be destroyed while the drag runs, so it is checked through the QPointer
    // before DragEnded touches its members.
    QPointer<TSingleGrelo> self(this);
    auto* drag = new QDrag(fGrid);
    drag->setMimeData(NewToupleMimeData(touple));
    ExecToupleDrag(*drag, cursor);
    drag->deleteLater();
    if (self) DragEnded();
}

void TSingleGrelo::DragEnded()
{
    FSourceTouple = nullptr;
    SelectedTouple = nullptr;
    ClearTint();
    CellSelected(fGrid->Col(), fGrid->Row());
}

TTouple* TSingleGrelo::DragSourceOf(const QDropEvent* event, bool& fromGrid) const
{
    fromGrid = false;
    TToupleDragSource* s = ToupleDragSourceOf(event);
    if (!s) return nullptr;
    // From this grid the lesson is the drag's own source lesson; from elsewhere only the binding
    // list's drags are taken.
    fromGrid = s == static_cast<const TToupleDragSource*>(fGrid);
    if (fromGrid) return FSourceTouple;
    if (s->DragKind() != TToupleDragKind::BindingList) return nullptr;
    return s->DraggedTouple();
}

void TSingleGrelo::ComputeTint(TTouple* touple)
{
    ClearTint();
    TKoData* data = Data();
    if (!fDragTint || !data || !touple) return;
    fTintTouple = touple;
    // One trial outcome per cell of the week, in the order TintAt indexes (day by day, hour by
    // hour), under the document's chain mode.
    fTint = TDropTrial(*data, fDocument.ChainMode()).TryWeek(touple);
    fGrid->InvalidateGrid();
    PlaceTintLegend(fGrid->viewport()->mapFromGlobal(QCursor::pos()));
}

void TSingleGrelo::ClearTint()
{
    // The legend is always hidden, but a repaint is needed only when there was a tint.
    if (fTintLegend) fTintLegend->hide();
    if (fTint.empty() && !fTintTouple) return;
    fTint.clear();
    fTintTouple = nullptr;
    fGrid->InvalidateGrid();
}

QString TSingleGrelo::OutcomeText(TDropOutcome outcome)
{
    switch (outcome) {
    case TDropOutcome::Refused: return T(1201);
    case TDropOutcome::MoreHard: return T(1202);
    case TDropOutcome::MoreSoft: return T(1203);
    case TDropOutcome::Same: return T(1204);
    case TDropOutcome::Fewer: return T(1205);
    }
    return {};
}

void TSingleGrelo::PlaceTintLegend(const QPoint& mouse)
{
    if (!fTintLegend) {
        // A swatch in each tint's colour as it shows on a light cell, and its words.
        fTintLegend = new QLabel(fGrid->viewport());
        fTintLegend->setObjectName(QStringLiteral("TintLegend"));
        fTintLegend->setAttribute(Qt::WA_TransparentForMouseEvents);
        fTintLegend->setAutoFillBackground(true);
        fTintLegend->setFrameShape(QFrame::Box);
        fTintLegend->setMargin(3);
        fTintLegend->setTextFormat(Qt::RichText);
        QString html = QStringLiteral("<b>") + T(1200).toHtmlEscaped() + QStringLiteral("</b>");
        for (TDropOutcome o : {TDropOutcome::Refused, TDropOutcome::MoreHard, TDropOutcome::MoreSoft, TDropOutcome::Same,
                               TDropOutcome::Fewer}) {
            const QColor tint = TintColor(o);
            const double a = tint.alphaF();
            // The swatch is the tint blended over white, channel by channel as c·a + (1 - a): a
            // red of alpha 0.4 shows red 1.0 and green and blue 0.6.
            const QColor shown = QColor::fromRgbF(tint.redF() * a + (1 - a), tint.greenF() * a + (1 - a),
                                                  tint.blueF() * a + (1 - a));
            html += QStringLiteral("&nbsp;&nbsp;<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
                        .arg(shown.name(), OutcomeText(o).toHtmlEscaped());
        }
        fTintLegend->setText(html);
    }
    fTintLegend->adjustSize();
    // At the foot of the grid, or at its head when the mouse is down there.
    const QRect area = fGrid->viewport()->rect();
    QRect r(QPoint(area.left() + 2, area.bottom() - fTintLegend->height() - 1), fTintLegend->size());
    // When the mouse is in the legend's place or up to 8 px above it, the legend moves to just
    // below the header row.
    if (r.adjusted(0, -8, 0, 0).contains(mouse)) r.moveTop(area.top() + fGrid->RowHeight(0) + 2);
    fTintLegend->setGeometry(r);
    fTintLegend->show();
    fTintLegend->raise();
}

void TSingleGrelo::SayNewHardFaults(const TBugCounters& before)
{
    TKoData* data = Data();
    if (!data) return;
    const TFaultWeights weights = TFaultWeights::Of(*data);
    QStringList added;
    // Each counter that rose is weighed alone, before and after, so only a rise that adds hard
    // weight is named; rises that only add soft faults stay quiet.
    for (int c = 0; c < BugCounterCount; ++c) {
        if (data->Total[c] <= before[c]) continue;
        // The counter's share of the hard faults before and after.
        TBugCounters was, is;
        was[c] = before[c];
        is[c] = data->Total[c];
        if (weights.Hard(is) > weights.Hard(was)) added << CounterCaptionWithKind(static_cast<TBugIndex>(c));
    }
    if (!added.isEmpty()) fInfoLabel->setText(GetUIText(1207, added.join(QStringLiteral(", "))));
}

const TDropTrialResult* TSingleGrelo::TintAt(int day, int hour) const
{
    const int hours = fModel.Hours();
    // For example, day 2, hour 3 with 8 hours per day gives index 1·8 + 2 = 10. Cells outside the
    // week, or no tint at all, give null.
    const size_t i = static_cast<size_t>((day - 1) * hours + hour - 1);
    if (fTint.empty() || day < 1 || hour < 1 || hour > hours || i >= fTint.size()) return nullptr;
    return &fTint[i];
}

bool TSingleGrelo::DragOver(QDropEvent* event)
{
    bool fromGrid = false;
    TTouple* s = DragSourceOf(event, fromGrid);
    int col, row;
    if (!s || !fGrid->MouseToCell(event->position().toPoint(), col, row) || col < 1 || row < 1) return false;
    TViewDrop drop;
    drop.Source = s;
    drop.FromGrid = fromGrid;
    // A grid drag keeps the keys held when it started; a drag from the list reads the keys held
    // now.
    drop.Mode = fromGrid ? fDragMode : DragModeOf(event->modifiers());
    drop.Day = DayFrom(col);
    drop.Hour = HourFrom(row);
    drop.Target = ToupleAt(col, row);
    drop.Ressource = ViewRessource();
    // The stored trial result is reused only for a plain drag of the lesson the tint was made for;
    // TestDrop otherwise runs its own trial.
    const TDropTrialResult* tint = drop.Mode == TDragMode::Plain && fTintTouple == s ? TintAt(drop.Day, drop.Hour) : nullptr;
    fLastRefusal = fEditing.TestDrop(drop, tint);
    if (fTintLegend && fTintLegend->isVisible()) PlaceTintLegend(event->position().toPoint());
    // The reason, or what the cell's colour means, stands where the user
    // looks while dragging.
    auto signedNumber = [](int n) { return n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n); };
    if (fLastRefusal) fInfoLabel->setText(T(fLastRefusal));
    else if (tint) fInfoLabel->setText(GetUIText(1206, OutcomeText(tint->Outcome), signedNumber(tint->Hard), signedNumber(tint->Soft)));
    else UpdateInfoLabel();
    return fLastRefusal == 0;
}

void TSingleGrelo::DragDrop(QDropEvent* event)
{
    bool fromGrid = false;
    TTouple* s = DragSourceOf(event, fromGrid);
    int col, row;
    ClearTint();
    if (!s || !fGrid->MouseToCell(event->position().toPoint(), col, row) || col < 1 || row < 1) {
        event->ignore();
        return;
    }
    // A lesson picked with Space before the drag is what gets dropped.
    if (fromGrid && SelectedTouple) s = SelectedTouple;
    TViewDrop drop;
    drop.Source = s;
    drop.FromGrid = fromGrid;
    drop.Mode = fromGrid ? fDragMode : DragModeOf(event->modifiers());
    drop.Day = DayFrom(col);
    drop.Hour = HourFrom(row);
    drop.Target = ToupleAt(col, row);
    drop.Ressource = ViewRessource();
    // The fault totals are taken before the drop, so SayNewHardFaults can compare against them.
    const TBugCounters before = Data() ? Data()->Total : TBugCounters{};
    const int refusal = fEditing.Drop(drop);
    // The drop is accepted as a move whether or not it was refused; a refusal is then shown in a
    // message box.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (refusal) {
        ShowRefusal(refusal);
        return;
    }
    fLastRefusal = 0;
    // After a drop the target cell becomes current.
    fGrid->SetCurrent(col, row);
    AfterEdit({drop.Day});
    CellSelected(col, row);
    UpdateDaySums();
    SayNewHardFaults(before);
}

void TSingleGrelo::ShowRefusal(int text)
{
    // The refusal is kept in fLastRefusal alongside the message.
    fLastRefusal = text;
    UIMessageBox(T(text), T(163), TButtons::Ok, TMessageKind::Information);
}

void TSingleGrelo::DropFromList(TTouple* touple)
{
    if (!touple) return;
    TViewDrop drop;
    drop.Source = touple;
    // A lesson from the list goes into the current cell as a plain drop.
    drop.Mode = TDragMode::Plain;
    drop.Day = DayFrom(fGrid->Col());
    drop.Hour = HourFrom(fGrid->Row());
    drop.Target = ToupleAt(fGrid->Col(), fGrid->Row());
    drop.Ressource = ViewRessource();
    DropAndTell(drop);
}

// A drop made with the keys: refused with its text, or made, with the new
// hard faults it brought named.
void TSingleGrelo::DropAndTell(const TViewDrop& drop)
{
    const TBugCounters before = Data() ? Data()->Total : TBugCounters{};
    if (const int refusal = fEditing.Drop(drop)) {
        ShowRefusal(refusal);
    } else {
        AfterEdit({drop.Day});
        SayNewHardFaults(before);
    }
}

void TSingleGrelo::TakeBackToList(TTouple* touple, TDragMode mode)
{
    if (!touple) return;
    // A grid drag started with Ctrl or Ctrl+Shift keeps those keys, whatever is held when it is
    // released over the list.
    if (fDragMode == TDragMode::Ctrl || fDragMode == TDragMode::CtrlShift) mode = fDragMode;
    if (const int refusal = fEditing.DropOnList(touple, mode)) ShowRefusal(refusal);
    else AfterEdit({});
}

void TSingleGrelo::PutPicked(TDragMode mode)
{
    TTouple* target = CurrentTouple();
    // Nothing happens without a pick, or when the pick is the current cell's own lesson.
    if (!SelectedTouple || SelectedTouple == target) return;
    TViewDrop drop;
    drop.Source = SelectedTouple;
    drop.FromGrid = true;
    drop.Mode = mode;
    drop.Day = DayFrom(fGrid->Col());
    drop.Hour = HourFrom(fGrid->Row());
    drop.Target = ToupleAt(fGrid->Col(), fGrid->Row());
    drop.Ressource = ViewRessource();
    // The pick is cleared before the drop, so AfterEdit and the repaint no longer mark it.
    SelectedTouple = nullptr;
    DropAndTell(drop);
    fGrid->InvalidateGrid();
}

bool TSingleGrelo::GridKey(QKeyEvent* event)
{
    // Only Shift, Ctrl and Alt count; other modifiers are masked out before the comparisons.
    const Qt::KeyboardModifiers m = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int d = DayFrom(fGrid->Col()), h = HourFrom(fGrid->Row());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ShowCellMenu(false); return true;
    case Qt::Key_Menu: ShowCellMenu(m & Qt::ShiftModifier); return true;
    // The cell menu's keys.
    case Qt::Key_Insert:
        if (m == Qt::ShiftModifier) EditCurrentBinding();
        else if (m == Qt::ControlModifier) LockSelected();
        else return false;
        return true;
    case Qt::Key_Delete:
        if (m != Qt::NoModifier) return false;
        RemoveSelected();
        return true;
    case Qt::Key_Space:
        // The first Space picks the current lesson; the second puts it at the current cell, with
        // the held keys as the drag mode.
        if (!SelectedTouple) {
            SelectedTouple = CurrentTouple();
            fGrid->InvalidateGrid();
        } else {
            PutPicked(DragModeOf(m));
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m == Qt::ControlModifier) {
            // Steps the current line to the previous or next binding of the cell.
            const THour* cell = fModel.Cell(d, h);
            if (cell && cell->Count() > 1) {
                const TTouple* start = StartOfLesson(fModel.GetTouple(d, h));
                int line = cell->Line();
                const int step = event->key() == Qt::Key_Down ? 1 : -1;
                // Unlike the corner click, this stops at the cell's first or last line instead of
                // wrapping, and it lands on the first line of the next binding in that direction.
                while (line + step >= 0 && line + step < cell->Count()) {
                    line += step;
                    if (StartOfLesson(cell->Record(line).Touple) != start) break;
                }
                fModel.SetLineNumber(d, h, line);
                fGrid->InvalidateCell(fGrid->Col(), fGrid->Row());
                CellSelected(fGrid->Col(), fGrid->Row());
            }
            return true;
        }
        return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m == Qt::ControlModifier) {
            StepRessource(event->key() == Qt::Key_PageDown);
            return true;
        }
        return false;
    default: return false;
    }
}

void TSingleGrelo::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Ctrl+PageUp and Ctrl+PageDown step the resource wherever the focus is in the view.
    if (m == Qt::ControlModifier && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        StepRessource(event->key() == Qt::Key_PageDown);
        return;
    }
    if (m == Qt::AltModifier) {
        auto request = [this](int kind, bool withTouple) {
            ShowRequestKind = kind;
            ShowRequestRessource = ViewRessource();
            ShowRequestTouple = withTouple ? CurrentTouple() : nullptr;
            reject();
            PostShowRequest();
        };
        auto can = [this](int kind) { return RequestAvailable && RequestAvailable(kind); };
        // Alt+F9, Alt+F10 and Alt+F12 close the view with a request, but only when the owner
        // offers that kind of request.
        if (event->key() == Qt::Key_F9 && can(srRessource)) return request(srRessource, false);
        if (event->key() == Qt::Key_F10 && can(srBinding)) return request(srBinding, true);
        if (event->key() == Qt::Key_F12 && can(srMultiTable)) return request(srMultiTable, false);
    }
    if (m == Qt::NoModifier) {
        // The windows the view opens over itself.
        QAction* action = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: action = fFaultActions[0]; break;
        case Qt::Key_F3: action = fFaultActions[1]; break;
        case Qt::Key_F4: action = fFaultActions[2]; break;
        case Qt::Key_F9: action = fStatusAction; break;
        case Qt::Key_F12: action = fLogicAction; break;
        default: break;
        }
        if (action) {
            // The enabled states are refreshed first, so each key does exactly what its menu item
            // would allow.
            UpdateWindowActions();
            if (action->isEnabled()) action->trigger();
            return;
        }
    }
    if (event->key() == Qt::Key_F11 && m == Qt::NoModifier && RequestAvailable && RequestAvailable(srSearch)) {
        ShowRequestKind = srSearch;
        ShowRequestRessource = ViewRessource();
        // F11 asks the owner for a search and closes the view, as the other requests do.
        OpenMe(srSingleTable);
        reject();
        PostShowRequest();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSingleGrelo::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing Alt hides the blocking buttons.
    if (event->key() == Qt::Key_Alt) fBlockPanel->hide();
    // Print acts on its release, and auto-repeats are ignored, so holding the key prints only
    // once.
    if (event->key() == Qt::Key_Print && !event->isAutoRepeat()) {
        UpdateWindowActions();
        if (fPrintAction->isEnabled()) fPrintAction->trigger();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void TSingleGrelo::UpdateWindowActions()
{
    const TRessourceType t = ViewRessource() ? ViewRessource()->Kind() : rtAny;
    // Fault lists for the resource or for its type exist only for teachers, classes and rooms; the
    // list for all kinds needs only the callback.
    const bool kindWithFaults = t == rtTeacher || t == rtClas || t == rtRoom;
    fFaultActions[0]->setEnabled(ChooseFault && kindWithFaults);
    fFaultActions[1]->setEnabled(ChooseFault && kindWithFaults);
    fFaultActions[2]->setEnabled(static_cast<bool>(ChooseFault));
    fStatusAction->setEnabled(static_cast<bool>(ShowFaultStatus));
    fLogicAction->setEnabled(static_cast<bool>(RunLogicReport));
    fPrintAction->setEnabled(PrintTimetable && ViewRessource());
    fSettingsAction->setEnabled(static_cast<bool>(ShowSettings));
}

// The fault list for this resource (0), its type (1) or teachers, classes
// and rooms (2); the chosen fault's resource is shown with the fault's day
// and hour as the current cell.
void TSingleGrelo::ShowFaults(int which)
{
    TGreloObject* shown = ViewRessource();
    // The lists for the resource and for its type need a shown resource with a fault kind.
    if (!ChooseFault || (!shown && which < 2)) return;
    const unsigned kind = FaultKindOf(shown);
    if (which < 2 && kind == 0) return;
    TGreloObject* at = nullptr;
    int day = 0, hour = 0;
    const bool chosen = ChooseFault(which == 2 ? fkAllKinds : kind, which == 0 ? shown : nullptr, at, day, hour);
    activateWindow();
    fGrid->setFocus();
    // A fault whose resource is not in the document is ignored.
    if (!chosen || !at || !Data() || !Data()->RessourceValid(at)) return;
    SetViewRessource(at);
    if (day >= 1 && hour >= 1) {
        fGrid->SetCurrent(day, hour);
        fGrid->ScrollToCell(day, hour);
    }
    fGrid->setFocus();
}

// F12: the logic report of the shown teacher, class or room (of every kind
// for other resources); the view closes when the report goes to a lesson.
void TSingleGrelo::ShowLogicReport()
{
    if (!RunLogicReport) return;
    TGreloObject* shown = ViewRessource();
    const unsigned kind = FaultKindOf(shown);
    // A teacher, class or room that is not a standard resource gets its own report; anything else
    // gets the report for every kind.
    const bool goTo = kind != 0 && !shown->StandardRessource ? RunLogicReport(kind, shown) : RunLogicReport(fkAllKinds, nullptr);
    if (goTo) reject();
    else activateWindow();
}

void TSingleGrelo::ShowCellMenu(bool range)
{
    const QRect r = fGrid->CellRect(fGrid->Col(), fGrid->Row());
    QMenu* menu = range ? fRangeMenu : fTableMenu;
    // The menu opens at the current cell's lower right corner, so opening it from the keyboard
    // puts it next to the cell.
    menu->popup(fGrid->viewport()->mapToGlobal(r.bottomRight()));
}

// --- range operations ---

void TSingleGrelo::RemoveSelected()
{
    const QRect sel = fGrid->Selection();
    std::vector<TTouple*> lessons;
    for (int c = sel.left(); c <= sel.right(); ++c)
        for (int r = sel.top(); r <= sel.bottom(); ++r) lessons.push_back(ToupleAt(c, r));
    const bool range = sel.width() > 1 || sel.height() > 1;
    // For example "<name> [Mon 3 - 5] -> <unplaced>".
    const QString why = (ViewRessource() ? ViewRessource()->ResName : QString()) + QLatin1Char(' ') + SelectText() +
                        QStringLiteral(" -> ") + T(UnplacedPositionText);
    // AfterEdit runs only when something was removed.
    if (fEditing.RemoveLessons(lessons, range, why)) AfterEdit({});
}

void TSingleGrelo::LockSelected()
{
    const QRect sel = fGrid->Selection();
    std::vector<TTouple*> lessons;
    // Row by row, so the first lesson found is the first one in reading order.
    for (int r = sel.top(); r <= sel.bottom(); ++r)
        for (int c = sel.left(); c <= sel.right(); ++c) lessons.push_back(ToupleAt(c, r));
    const bool range = sel.width() > 1 || sel.height() > 1;
    TTouple* first = nullptr;
    for (TTouple* t : lessons) first = first ? first : t;
    // A single cell is described by its lesson, a range by the resource; the selection text
    // follows either one.
    const QString where = (range ? (ViewRessource() ? ViewRessource()->ResName : QString())
                                 : TViewEditing::LessonText(first)) +
                          QLatin1Char(' ') + SelectText();
    if (fEditing.Lock(lessons, where)) AfterEdit({});
}

void TSingleGrelo::SetBlocking(int value)
{
    TGreloObject* r = ViewRessource();
    if (!r) return;
    const QRect sel = fGrid->Selection();
    // The selection is turned into day and hour coordinates; its width and height are kept.
    const QRect cells(DayFrom(sel.left()), HourFrom(sel.top()), sel.width(), sel.height());
    if (fEditing.SetBlocking(r, cells, value, r->ResName + QLatin1Char(' ') + SelectText())) AfterEdit({});
}

void TSingleGrelo::SplitRange()
{
    const QRect sel = fGrid->Selection();
    // Splitting needs exactly two cells, one above the other in one column.
    if (sel.width() != 1 || sel.height() != 2) return ShowRefusal(169);
    const int day = DayFrom(sel.left());
    TTouple* upper = ToupleAt(sel.left(), sel.top());
    TTouple* lower = ToupleAt(sel.left(), sel.bottom());
    const int refusal = fEditing.Split(upper, HourFrom(sel.top()), lower, HourFrom(sel.bottom()), day,
                                       ViewRessource() ? ViewRessource()->ResName : QString());
    if (refusal) ShowRefusal(refusal);
    else AfterEdit({day});
}

void TSingleGrelo::ConnectRange()
{
    const QRect sel = fGrid->Selection();
    // Connecting works within one column, that is, one day.
    if (sel.width() != 1) return ShowRefusal(508);
    const int day = DayFrom(sel.left());
    std::vector<TTouple*> column;
    // The whole day's column goes along, indexed by hour - 1, so bindings that reach beyond the
    // selection can be followed.
    for (int h = 1; h <= fModel.Hours(); ++h) column.push_back(ToupleAt(sel.left(), h));
    const int refusal = fEditing.Connect(column, HourFrom(sel.top()), HourFrom(sel.bottom()), day,
                                         ViewRessource() ? ViewRessource()->ResName : QString());
    if (refusal > 0) ShowRefusal(refusal);
    else if (refusal == 0) AfterEdit({day});
}

void TSingleGrelo::UndoTo(int bookmark)
{
    TKoData* data = Data();
    if (bookmark < 0 || !data) return;
    // The document is read again: the resource is found by its place in its list.
    const TRessourceType type = ViewRessource() ? ViewRessource()->Kind() : rtTeacher;
    TRessourceList* list = ViewRessource() ? data->GetListFromRessource(ViewRessource()) : nullptr;
    const int index = list ? list->GetIndexOf(ViewRessource()) : -1;
    // Painting is held off while the model has no resource and the document is being replaced.
    setUpdatesEnabled(false);
    // The model lets go of the old resource before the undo deletes it.
    fModel.SetRessource(nullptr);
    fDocument.Moves().UndoMove(bookmark);
    TKoData* now = Data();
    fModel.SetDocument(now);
    if (now) {
        TRessourceList* again = now->GetListFromRessource(type);
        // rtAny makes SetViewRessource refill the tabs and the picker from the new document.
        fShownType = rtAny;
        if (again && index >= 0 && index < again->Count()) SetViewRessource((*again)[index]);
        else SetViewRessource(now->NoTeacher);
    }
    setUpdatesEnabled(true);
    ReloadAll();
}
