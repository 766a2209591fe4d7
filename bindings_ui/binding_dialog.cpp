/*
 * Runs the binding window: five resource lists (teachers, classes, subjects, rooms, rules) whose
 * toggles filter the binding list, a number pad that makes primary bindings, and an editing table
 * (SecondaryBindingBox) where bindings are laid out and connected. Selection changes flow through
 * RebuildFilter into PassesFilter, which the binding list calls for each binding; Synchronise
 * moves the lists whose toggles are up to the chosen binding's resources. fFilling is shared by
 * these paths and stops selection signals from rebuilding the filter while lists are being set by
 * code. Most changing commands record an undo bookmark first and drop it when nothing happened.
 * While lessons lie on the table, closing, searching and several other commands are refused.
 */
#include "bindings_ui/binding_dialog.h"

#include "bindings/binding_creator.h"
#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_list_box.h"
#include "bindings/binding_operations.h"
#include "bindings_ui/binding_scroll_box.h"
#include "bindings_ui/binding_status_report.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/form_placement_store.h"
#include "persistence/table_options.h"
#include "controls/copies_dialog.h"
#include "controls/ctrl_list_box.h"
#include "controls/num_pad.h"
#include "document/open_document.h"
#include "controls/selection_list_files.h"
#include "controls/ui_services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Text numbers passed to GetUIText and Interaction().Error.
constexpr int CaptionDialog = 42;
constexpr int HintToggle = 108;
constexpr int CaptionBindings = 643;
constexpr int GroupTable = 41;
constexpr int ButtonUndo = 649;
constexpr int ButtonClose = 93;
constexpr int CaptionError = 163;
constexpr int TooManyMultiLists = 379;
constexpr int ChooseARessource = 381;
constexpr int MakeBinding = 105;
constexpr int BindingPlaced = 644;
constexpr int EntryCut = 119;
constexpr int EntryPaste = 424;
constexpr int EntryLeaveBinding = 463;
constexpr int EntryDisband = 141;
constexpr int EntryDelete = 132;
constexpr int EntryRemove = 464;
constexpr int EntryCopy = 110;
constexpr int EntryOther = 156;
constexpr int NoCopyWhileTable = 72;
constexpr int NoBindingChosen = 408;
constexpr int EntryEdit = 155;
constexpr int EntrySecondary = 145;
constexpr int EntrySingles = 143;
constexpr int EntryUnplacedOnly = 538;
constexpr int EntryTextMode = 527;
constexpr int EntryShowPeriod = 536;
constexpr int EntrySearch = 502;
constexpr int LessonsOnTable = 650;
constexpr int EntryActive = 638;
constexpr int ExplainActive = 5;
constexpr int EntryStatus = 570;
constexpr int EntryControl = 107;
constexpr int EntryColours = 96;
constexpr int EntryLoadSel = 292;
constexpr int EntrySaveSel = 491;
constexpr int EntryRessources = 469;
constexpr int EntryTimetable = 540;
constexpr int EntryOverview = 383;
constexpr int BlockLongerThanDay = 850;

// Captions of the toggles, in list order: teachers, classes, subjects, rooms, rules.
constexpr int ToggleTexts[TBindingDialog::Kinds] = {612, 90, 587, 477, 482};
// KindOf maps a list index to its resource type, in the same order as Lists, Toggles and fFilter;
// KindIndex turns a type back into that index.
constexpr TRessourceType KindOf[TBindingDialog::Kinds] = {rtTeacher, rtClas, rtSubject, rtRoom, rtRule};
const char* const ListNames[TBindingDialog::Kinds] = {"TeacherListBox", "ClasListBox", "SubjectListBox", "RoomListBox",
                                                       "RuleListBox"};

// Removes every '&', so a caption with an accelerator mark such as "&Copy" reads "Copy".
QString WithoutAccelerator(QString s) { return s.remove(QLatin1Char('&')); }

template <class List>
void FillList(TCtrlListBox* box, const List& list)
{
    // Each item stores its resource's kind under SelectionKindRole.
    for (auto* r : list) {
        QListWidgetItem* item = box->AddRessource(r);
        item->setData(SelectionKindRole, static_cast<int>(r->Kind()));
    }
}

} // namespace

void TToggleButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The keyboard state is added because ToggleClicked reads LastModifiers from the clicked
    // signal, which the base handler emits during this release.
    LastModifiers = event->modifiers() | QGuiApplication::queryKeyboardModifiers();
    QToolButton::mouseReleaseEvent(event);
}

void TToggleButton::keyPressEvent(QKeyEvent* event)
{
    // Set before the base handler, which emits clicked for a key activation.
    LastModifiers = event->modifiers();
    QToolButton::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Making

TBindingDialog::TBindingDialog(QWidget* parent, TOpenDocument* document, TBindingEditor* editor)
    : QDialog(parent), fDocument(document ? document : &OpenDocument()), fEditor(editor)
{
    setObjectName(QStringLiteral("BindingDialog"));
    setWindowTitle(GetUIText(CaptionDialog));
    setMinimumSize(850, 555);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The resource area: four groups stacked, rules beside the number pad at the bottom.
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("RessourceArea"));
    // fRessourceLayout holds the four stacked groups as items 0 to 3 and the bottom row as item 4;
    // FitGroups and ResizeGroup set its stretches by these indices.
    auto* leftLayout = fRessourceLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Builds group i and stores its list and toggle at index i in Lists and Toggles.
    auto group = [&](int i) {
        auto* frame = new QGroupBox;
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(4, 4, 4, 4);
        v->setSpacing(2);
        auto* toggle = new TToggleButton(frame);
        toggle->setObjectName(QStringLiteral("Toggle%1").arg(i));
        toggle->setText(GetUIText(ToggleTexts[i]));
        toggle->setToolTip(GetUIText(HintToggle));
        toggle->setCheckable(true);
        toggle->setAutoRaise(false);
        connect(toggle, &QToolButton::clicked, this, [this, i] { ToggleClicked(i); });
        auto* list = new TCtrlListBox(frame);
        list->setObjectName(QString::fromLatin1(ListNames[i]));
        list->SetItemHeight(19);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->UsePlainDrawing();
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The list and its viewport are both filtered: eventFilter takes tooltips from the
        // viewport and keys and resizes from the list.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            // The right button first selects the entry under the mouse.
            QListWidgetItem* item = list->itemAt(at);
            if (item && !item->isSelected()) {
                list->clearSelection();
                item->setSelected(true);
                list->setCurrentItem(item);
                RebuildFilter();
            }
            // fMenuList tells the resource menu's actions which list opened it.
            fMenuList = list;
            RessourceMenu->popup(list->viewport()->mapToGlobal(at));
        });
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            // Selections set by code under fFilling do not rebuild the filter; whoever set
            // fFilling rebuilds once afterwards.
            if (!fFilling) RebuildFilter();
        });
        v->addWidget(toggle, 0, Qt::AlignLeft);
        v->addWidget(list, 1);
        Lists[static_cast<size_t>(i)] = list;
        Toggles[static_cast<size_t>(i)] = toggle;
        return frame;
    };
    // The first four groups start with equal stretch; the rules share the last row with the number
    // pad.
    for (int i = 0; i < 4; ++i) leftLayout->addWidget(group(i), 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(group(4), 1);
    NumPadCtrl = new TNumPadCtrl;
    NumPadCtrl->setObjectName(QStringLiteral("NumPadCtrl"));
    NumPadCtrl->setMinimumSize(130, 110);
    // Only number keys make a binding; the pad's other keys do nothing here.
    NumPadCtrl->OnNumKeyClick = [this](bool isNumber, int value, int) {
        if (isNumber) NumKey(value);
    };
    bottom->addWidget(NumPadCtrl, 0);
    leftLayout->addLayout(bottom, 1);
    TeacherListBox = Lists[0];
    ClasListBox = Lists[1];
    SubjectListBox = Lists[2];
    RoomListBox = Lists[3];
    RuleListBox = Lists[4];

    // The binding list.
    auto* listPanel = new QWidget;
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    BindingListLabel = new QLabel;
    BindingListLabel->setObjectName(QStringLiteral("BindingListLabel"));
    BindingListBox = new TBindingListBox(listPanel, fDocument);
    BindingListBox->setObjectName(QStringLiteral("BindingListBox"));
    BindingListBox->SetOnFilterTouple([this](TTouple* t, bool& insert, bool) { insert = PassesFilter(t); });
    BindingListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BindingListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { BindingMenu->popup(BindingListBox->viewport()->mapToGlobal(at)); });
    connect(BindingListBox, &TBindingListBox::currentToupleChanged, this, [this](TTouple* t) { Synchronise(t); });
    connect(BindingListBox, &TBindingListBox::toupleDoubleClicked, this, [this] { ActEdit->trigger(); });
    // Returns true when the key is handled, which keeps it from the list box.
    BindingListBox->OnKeyDown = [this](QKeyEvent* e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            PutOnTable(BindingListBox->GetTouple());
            return true;
        }
        // The menu's keys, as the menu would have them enabled.
        QAction* act = nullptr;
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) act = ActDelete;
        else if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) act = ActActive;
        else if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier) act = ActEdit;
        else if (e->key() == Qt::Key_F11) act = ActSearch;
        if (!act) return false;
        // aboutToShow is emitted by hand so the actions get the enabled state the open menu would
        // give them; a Delete on a placed binding then finds ActDelete disabled and does nothing.
        emit BindingMenu->aboutToShow();
        if (act->isEnabled()) act->trigger();
        return true;
    };
    // A panel dragged onto the list leaves the table.
    BindingListBox->OnDragOver = [](QDragMoveEvent* e) {
        TToupleDragSource* s = ToupleDragSourceOf(e);
        return s && s->DragKind() == TToupleDragKind::EditingTable;
    };
    BindingListBox->OnDragDrop = [this](QDropEvent* e) { LeaveTable(DraggedToupleOf(e)); };
    listLayout->addWidget(BindingListLabel);
    listLayout->addWidget(BindingListBox, 1);

    // The editing table with its buttons.
    auto* tableGroup = new QGroupBox(GetUIText(GroupTable));
    tableGroup->setObjectName(QStringLiteral("SecondaryBindingBoxPanel"));
    auto* tableLayout = new QVBoxLayout(tableGroup);
    tableLayout->setContentsMargins(4, 4, 4, 4);
    SecondaryBindingBox = new TBindingScrollBox(tableGroup, fDocument);
    SecondaryBindingBox->setObjectName(QStringLiteral("SecondaryBindingBox"));
    SecondaryBindingBox->SetMaxPanelsShow(8);
    SecondaryBindingBox->setMinimumHeight(8 * 24);
    tableLayout->addWidget(SecondaryBindingBox, 1);
    auto* buttons = new QHBoxLayout;
    BtnConnectBinding = new QPushButton(GetUIText(MakeBinding));
    BtnConnectBinding->setObjectName(QStringLiteral("BtnConnectBinding"));
    Undobutton = new QToolButton;
    Undobutton->setObjectName(QStringLiteral("Undobutton"));
    Undobutton->setText(GetUIText(ButtonUndo));
    Undobutton->setPopupMode(QToolButton::MenuButtonPopup);
    UndoMenu = new QMenu(Undobutton);
    UndoMenu->setObjectName(QStringLiteral("UndoMenu"));
    Undobutton->setMenu(UndoMenu);
    BtnClose = new QPushButton(GetUIText(ButtonClose));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    BtnConnectBinding->setAutoDefault(false);
    buttons->addWidget(BtnConnectBinding);
    buttons->addWidget(Undobutton);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    tableLayout->addLayout(buttons);
    connect(BtnConnectBinding, &QPushButton::clicked, this, [this] { ConnectTable(); });
    // A click undoes the newest step only; the button's menu offers every older one.
    connect(Undobutton, &QToolButton::clicked, this, [this] {
        if (BindPanelUndoHistory().GetCount() > 0) UndoTo(BindPanelUndoHistory().GetCount() - 1);
    });
    connect(BtnClose, &QPushButton::clicked, this, &TBindingDialog::reject);
    connect(SecondaryBindingBox, &TBindingScrollBox::contentChanged, this, [this] { UpdateTable(); });
    // A binding dragged from the list goes onto the table at the panel it was dropped on.
    SecondaryBindingBox->OnPanelDrop = [this](TBindingPanel& panel, QDropEvent* e) {
        TToupleDragSource* s = ToupleDragSourceOf(e);
        if (s && s->DragKind() == TToupleDragKind::BindingList) PutOnTable(s->DraggedTouple(), &panel);
    };
    SecondaryBindingBox->OnPanelKeyDown = [this](TBindingPanel& panel, QKeyEvent* e) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        if (ctrl && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            ConnectTable();
            return true;
        }
        if (e->key() == Qt::Key_Delete) {
            LeaveTable(panel.SelectedTouple());
            return true;
        }
        if (ctrl && e->key() == Qt::Key_X) {
            SecondaryBindingBox->Cut(&panel);
            return true;
        }
        if (ctrl && e->key() == Qt::Key_V) {
            SecondaryBindingBox->Paste(&panel);
            return true;
        }
        return false;
    };
    SecondaryBindingBox->setContextMenuPolicy(Qt::CustomContextMenu);

    fRightSplitter = new QSplitter(Qt::Horizontal);
    fRightSplitter->setObjectName(QStringLiteral("RightSplitter"));
    fRightSplitter->addWidget(listPanel);
    fRightSplitter->addWidget(tableGroup);
    fSplitter = new QSplitter(Qt::Horizontal, this);
    fSplitter->setObjectName(QStringLiteral("Splitter"));
    fSplitter->addWidget(left);
    fSplitter->addWidget(fRightSplitter);
    fSplitter->setStretchFactor(0, 1);
    fSplitter->setStretchFactor(1, 2);
    auto* all = new QVBoxLayout(this);
    all->addWidget(fSplitter);

    BuildMenus();
    // The panels keep the default policy; their right-button presses open TableMenu through
    // OnPanelMouseDown.
    for (int i = 0; i < SecondaryBindingBox->PanelCount(); ++i) SecondaryBindingBox->Panel(i)->setContextMenuPolicy(Qt::DefaultContextMenu);

    // The widths persist between sessions.
    const TFormPlacementStore store(objectName());
    // The defaults apply when nothing was stored.
    const QList<int> outer = store.ReadIntList(QStringLiteral("Widths"), {500, 420});
    const QList<int> inner = store.ReadIntList(QStringLiteral("RightWidths"), {240, 180});
    fSplitter->setSizes(outer);
    fRightSplitter->setSizes(inner);
    // The dialog as wide as the stored panes with the divider and the margins
    // around them, so that it keeps its width from one start to the next.
    const QMargins margins = all->contentsMargins();
    // With the default widths 500 and 420, a handle of 6 and margins of 9 each, the width is 944;
    // below 850 the minimum wins, and the height is always 680.
    resize(std::max(850, outer.value(0) + outer.value(1) + fSplitter->handleWidth() + margins.left() + margins.right()),
           680);

    // A replaced document or changed resources empties or refills the lists so they never point at
    // resources that are gone.
    connect(fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges kinds) {
        if (kinds & (TDocumentChange::Replaced | TDocumentChange::Resources)) {
            // Hidden, the lists are filled again when the dialog shows; until
            // then they keep nothing of a document that is gone or of
            // resources deleted meanwhile.
            if (isVisible()) FillLists(nullptr);
            else
                for (TCtrlListBox* l : Lists) l->clear();
            RebuildFilter();
        }
        // Undo history changes from outside keep the undo button and its menu current.
        if (kinds & TDocumentChange::Session) UpdateUndoButton();
    });
    UpdateTable();
    UpdateUndoButton();
    BindingListLabel->setText(BindingListCaption());
}

TBindingDialog::~TBindingDialog() = default;

void TBindingDialog::SetStatusReport(TBindingStatusReport* report) { fStatusReport = report; }

void TBindingDialog::BuildMenus()
{
    BindingMenu = new QMenu(this);
    BindingMenu->setObjectName(QStringLiteral("BindingMenu"));
    // Adds an action to a menu, with a shortcut only when one is given, and runs act when it is
    // triggered.
    auto entry = [this](QMenu* menu, int text, const QKeySequence& key, std::function<void()> act) {
        QAction* a = menu->addAction(GetUIText(text));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [act] { act(); });
        return a;
    };
    auto current = [this] { return BindingListBox->CurrentBinding(); };
    // Deleting is offered only for unplaced bindings; the aboutToShow handler below disables it
    // for placed ones.
    ActDelete = entry(BindingMenu, EntryDelete, QKeySequence(Qt::Key_Delete), [this, current] {
        BindingCommand(GetUIText(EntryDelete), current(),
                       [](TKoData& d, TTouple* t) { return d.DeleteBinding(t, false); });
    });
    ActRemove = entry(BindingMenu, EntryRemove, {}, [this, current] {
        BindingCommand(GetUIText(EntryRemove), current(),
                       [](TKoData& d, TTouple* t) { return RemoveBindingFromTable(d, t); });
    });
    QMenu* copy = BindingMenu->addMenu(GetUIText(EntryCopy));
    for (int n = 1; n <= 10; ++n) {
        QAction* a = copy->addAction(QStringLiteral("x %1").arg(n));
        connect(a, &QAction::triggered, this, [this, a] {
            // The count stands in the entry's name after its first character.
            CopyCurrent(a->text().mid(1).trimmed().toInt(), a->text());
        });
        ActCopy.push_back(a);
    }
    QAction* other = copy->addAction(GetUIText(EntryOther));
    // -1 makes CopyCurrent ask the user for the count.
    connect(other, &QAction::triggered, this, [this, other] { CopyCurrent(-1, other->text()); });
    ActCopy.push_back(other);
    ActEdit = entry(BindingMenu, EntryEdit, QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this, current] {
        // Works on the lesson under the list's cursor, not on the current binding.
        TTouple* t = BindingListBox->GetTouple();
        if (!t || !fEditor) return;
        const bool tableEmpty = SecondaryBindingBox->Empty();
        // The step is recorded only when the table is empty and dropped again when the editor
        // reports no change.
        if (tableEmpty) RecordStep(GetUIText(EntryEdit) + QLatin1Char('|') + BindingText(t) + QStringLiteral("..."), t);
        if (fEditor->EditBinding(t)) {
            // The edit can give the binding a new start lesson, which the list then shows.
            BindingListBox->ShowTouple(fEditor->NewStartTouple());
        } else if (tableEmpty) {
            DropNewestStep();
        }
        (void)current;
    });
    QMenu* disband = BindingMenu->addMenu(GetUIText(EntryDisband));
    ActDisbandSecondary = entry(disband, EntrySecondary, {}, [this, current] {
        BindingCommand(GetUIText(EntrySecondary), current(),
                       [](TKoData& d, TTouple* t) { return DisbandBinding(d, t, false); });
    });
    ActDisbandSingles = entry(disband, EntrySingles, {}, [this, current] {
        BindingCommand(GetUIText(EntrySingles), current(),
                       [](TKoData& d, TTouple* t) { return DisbandBinding(d, t, true); });
    });
    BindingMenu->addSeparator();
    ActUnplacedOnly = entry(BindingMenu, EntryUnplacedOnly, {}, [this] { RebuildFilter(); });
    ActUnplacedOnly->setCheckable(true);
    // The text mode is static on TBindingListBox, so it applies to every binding list box at once.
    ActTextMode = entry(BindingMenu, EntryTextMode, {}, [this] { TBindingListBox::SetTextMode(ActTextMode->isChecked()); });
    ActTextMode->setCheckable(true);
    ActShowPeriod = entry(BindingMenu, EntryShowPeriod, {}, [this] {
        TableOptions.SetShowPeriod(ActShowPeriod->isChecked());
        BindingListBox->Refresh();
        for (int i = 0; i < SecondaryBindingBox->PanelCount(); ++i) SecondaryBindingBox->Panel(i)->update();
    });
    ActShowPeriod->setCheckable(true);
    ActSearch = entry(BindingMenu, EntrySearch, QKeySequence(Qt::Key_F11), [this] {
        TKoData* d = Data();
        if (!d || !ShowSearchAndReplace) return;
        // Search is refused while lessons lie on the table.
        if (!SecondaryBindingBox->Empty()) {
            d->Interaction().Error(CaptionError, LessonsOnTable);
            return;
        }
        RecordStep(WithoutAccelerator(ActSearch->text()) + QStringLiteral("..."), BindingListBox->GetTouple());
        ShowSearchAndReplace();
        // After the search the lists are filled again keeping their selections, and the filter is
        // rebuilt.
        FillLists(nullptr);
        RebuildFilter();
    });
    ActActive = entry(BindingMenu, EntryActive, QKeySequence(Qt::Key_Insert), [this, current] {
        // The active state flips through BindingCommand, so it is one undo step like the other
        // commands.
        BindingCommand(GetUIText(ExplainActive), current(), [](TKoData&, TTouple* t) {
            t->SetEnabled(!t->Enabled());
            return true;
        });
    });
    ActActive->setCheckable(true);
    // A placed binding can only be removed from the grid: deleting and activating are disabled for
    // it, and the secondary disband needs a composite binding.
    connect(BindingMenu, &QMenu::aboutToShow, this, [this] {
        TTouple* t = BindingListBox->CurrentBinding();
        const bool placed = t && t->Scheduled();
        ActDelete->setEnabled(t && !placed);
        ActRemove->setEnabled(placed);
        ActEdit->setEnabled(t && fEditor);
        ActActive->setEnabled(t && !placed);
        ActActive->setChecked(t && t->Enabled());
        ActDisbandSecondary->setEnabled(IsCompositeBinding(t));
        ActDisbandSingles->setEnabled(t != nullptr);
        ActTextMode->setChecked(TBindingListBox::TextMode());
        ActShowPeriod->setChecked(TableOptions.GetShowPeriod());
        ActSearch->setEnabled(static_cast<bool>(ShowSearchAndReplace));
    });

    RessourceMenu = new QMenu(this);
    RessourceMenu->setObjectName(QStringLiteral("RessourceMenu"));
    ActStatus = entry(RessourceMenu, EntryStatus, QKeySequence(Qt::Key_F2), [this] { OpenStatusReport(); });
    ActControl = entry(RessourceMenu, EntryControl, QKeySequence(Qt::Key_F3), [this] {
        // From a right click fMenuList names the list; from a shortcut the focused list is used,
        // and with neither the action does nothing.
        TCtrlListBox* l = fMenuList ? fMenuList : FocusedList();
        if (!l) return;
        // The list's position in Lists selects its resource kind.
        SetControlling(KindOf[std::distance(Lists.begin(), std::find(Lists.begin(), Lists.end(), l))]);
    });
    ActColours = entry(RessourceMenu, EntryColours, {}, [this] {
        TCtrlListBox* l = fMenuList ? fMenuList : FocusedList();
        if (!l) return;
        if (l->ColourDrawing()) l->UsePlainDrawing();
        else l->UseColourDrawing();
        l->viewport()->update();
    });
    ActColours->setCheckable(true);
    RessourceMenu->addSeparator();
    ActLoadSel = entry(RessourceMenu, EntryLoadSel, {}, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(this, WithoutAccelerator(ActLoadSel->text()), QString(),
                                                                QStringLiteral("*.tsl"));
        if (files.isEmpty() || !Data()) return;
        // The lists are loaded under fFilling, so the filter is rebuilt once at the end and not on
        // every selection change.
        QList<QListWidget*> lists(Lists.begin(), Lists.end());
        fFilling = true;
        LoadSelectionLists(files, lists, Data()->Interaction());
        fFilling = false;
        RebuildFilter();
    });
    ActSaveSel = entry(RessourceMenu, EntrySaveSel, {}, [this] {
        const QString file = QFileDialog::getSaveFileName(this, WithoutAccelerator(ActSaveSel->text()), QString(),
                                                          QStringLiteral("*.tsl"));
        if (file.isEmpty()) return;
        QList<QListWidget*> lists(Lists.begin(), Lists.end());
        // ".tsl" is added when missing, so "sel" is saved as "sel.tsl".
        const QString path = file.endsWith(QStringLiteral(".tsl")) ? file : file + QStringLiteral(".tsl");
        if (!SaveSelectionLists(path, lists) && Data()) Data()->Interaction().ShowMessage(GetUIText(751, QDir::toNativeSeparators(path)));
    });
    RessourceMenu->addSeparator();
    ActRessources = entry(RessourceMenu, EntryRessources, QKeySequence(Qt::ALT | Qt::Key_F9), [this] { RequestWindow(srRessource); });
    ActTimetable = entry(RessourceMenu, EntryTimetable, QKeySequence(Qt::ALT | Qt::Key_F11), [this] { RequestWindow(srSingleTable); });
    ActOverview = entry(RessourceMenu, EntryOverview, QKeySequence(Qt::ALT | Qt::Key_F12), [this] { RequestWindow(srMultiTable); });
    connect(RessourceMenu, &QMenu::aboutToShow, this, [this] {
        TCtrlListBox* l = fMenuList ? fMenuList : FocusedList();
        const bool rule = l == RuleListBox;
        // The status report needs a non-rule list, an empty table and a report to show.
        ActStatus->setEnabled(l && !rule && SecondaryBindingBox->Empty() && fStatusReport);
        ActColours->setChecked(l && l->ColourDrawing());
        ActTimetable->setEnabled(!rule);
        ActOverview->setEnabled(!rule);
    });
    // Clearing is queued so an action chosen from the menu, which runs as the menu hides, still
    // reads the list the menu came from.
    connect(RessourceMenu, &QMenu::aboutToHide, this, [this] { QMetaObject::invokeMethod(this, [this] { fMenuList = nullptr; }, Qt::QueuedConnection); });

    TableMenu = new QMenu(this);
    TableMenu->setObjectName(QStringLiteral("TableMenu"));
    auto panel = [this] { return SecondaryBindingBox->GetLastFocusedPanel(); };
    ActCut = entry(TableMenu, EntryCut, {}, [this, panel] { SecondaryBindingBox->Cut(panel()); });
    ActPaste = entry(TableMenu, EntryPaste, {}, [this, panel] { SecondaryBindingBox->Paste(panel()); });
    ActConnect = entry(TableMenu, MakeBinding, {}, [this] { ConnectTable(); });
    ActLeaveBinding = entry(TableMenu, EntryLeaveBinding, {}, [this, panel] {
        if (panel()) LeaveTable(panel()->SelectedTouple());
    });
    ActDisbandTable = entry(TableMenu, EntryDisband, {}, [this] { DisbandTable(); });
    connect(TableMenu, &QMenu::aboutToShow, this, [this] {
        ActPaste->setEnabled(SecondaryBindingBox->DataInClipBoard());
        const bool any = !SecondaryBindingBox->Empty();
        ActCut->setEnabled(any);
        ActConnect->setEnabled(any);
        ActLeaveBinding->setEnabled(any);
        ActDisbandTable->setEnabled(any);
    });
    // A right-button press on a panel opens the table menu at the mouse.
    SecondaryBindingBox->OnPanelMouseDown = [this](TBindingPanel& p, QMouseEvent* e) {
        if (e->button() == Qt::RightButton) TableMenu->popup(p.mapToGlobal(e->position().toPoint()));
    };
}

// ---------------------------------------------------------------------------
// Showing

TKoData* TBindingDialog::Data() const { return fDocument ? fDocument->Data() : nullptr; }

// Dereferences fDocument, which the constructor never leaves nil.
TBookMarkLibrary& TBindingDialog::BindPanelUndoHistory() const { return fDocument->BindingUndoHistory(); }

// An unknown type falls back to index 0, the teachers.
int TBindingDialog::KindIndex(TRessourceType rt) const
{
    for (int i = 0; i < Kinds; ++i)
        if (KindOf[i] == rt) return i;
    return 0;
}

TCtrlListBox* TBindingDialog::GetCtrlListBoxFromRessourceType(TRessourceType rt) const
{
    return Lists[static_cast<size_t>(KindIndex(rt))];
}

TToggleButton* TBindingDialog::ToggleOf(TRessourceType rt) const { return Toggles[static_cast<size_t>(KindIndex(rt))]; }

// An open dialog is refilled, brought to the front and shows the binding; a hidden one is prepared
// and runs modally.
void TBindingDialog::ShowBindingWindow(TGreloObject* r, TTouple* t)
{
    if (isVisible()) {
        FillLists(r);
        SelectedBinding = t;
        RebuildFilter();
        if (t) BindingListBox->ShowTouple(t);
        activateWindow();
        raise();
        return;
    }
    PrepareShowing(r, t);
    exec();
}

void TBindingDialog::PrepareShowing(TGreloObject* r, TTouple* t)
{
    TKoData* d = Data();
    if (!d) return;
    // The number pad's highest key and the table's panel count both follow Grelotimer.
    NumPadCtrl->SetMaxKey(d->Grelotimer());
    SecondaryBindingBox->SetNumberOfLessons(d->Grelotimer());
    AddToFilter = false;
    // Each showing starts with an empty history capped at MaxUndoSteps.
    BindPanelUndoHistory().SetMaxBookMarks(MaxUndoSteps);
    BindPanelUndoHistory().Clear();
    UpdateUndoButton();
    FillLists(r);
    SelectedBinding = t;
    RebuildFilter();
}

void TBindingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The lists have their widths now: as many columns as the names need.
    for (TCtrlListBox* l : Lists) FitColumns(l);
    FitGroups();
    if (SelectedBinding) {
        BindingListBox->setFocus();
        BindingListBox->ShowTouple(SelectedBinding);
        Synchronise(BindingListBox->CurrentBinding());
    } else {
        // Without a binding to show, the controlling list gets the focus.
        GetCtrlListBoxFromRessourceType(fControlType)->setFocus();
    }
}

void TBindingDialog::hideEvent(QHideEvent* event)
{
    // The splitter widths are stored on every hide and read back by the constructor.
    const TFormPlacementStore store(objectName());
    store.WriteIntList(QStringLiteral("Widths"), fSplitter->sizes());
    store.WriteIntList(QStringLiteral("RightWidths"), fRightSplitter->sizes());
    QDialog::hideEvent(event);
}

void TBindingDialog::closeEvent(QCloseEvent* event)
{
    // Closing is refused while lessons lie on the table, as reject does.
    if (!SecondaryBindingBox->Empty()) {
        if (TKoData* d = Data()) d->Interaction().Error(CaptionError, LessonsOnTable);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TBindingDialog::reject()
{
    // No lesson is ever left outside a binding.
    if (!SecondaryBindingBox->Empty()) {
        if (TKoData* d = Data()) d->Interaction().Error(CaptionError, LessonsOnTable);
        return;
    }
    QDialog::reject();
}

void TBindingDialog::FillLists(TGreloObject* r)
{
    TKoData* d = Data();
    fFilling = true;
    for (int i = 0; i < Kinds; ++i) {
        TCtrlListBox* l = Lists[static_cast<size_t>(i)];
        // The current row and the selected rows are taken before Clear so that they can be
        // restored by row number.
        const int current = l->currentRow();
        std::vector<int> selected;
        for (QListWidgetItem* it : l->selectedItems()) selected.push_back(l->row(it));
        l->Clear();
        if (!d) continue;
        switch (KindOf[i]) {
        case rtTeacher: FillList(l, d->TeacherList); break;
        case rtClas: FillList(l, d->ClasList); break;
        case rtSubject: FillList(l, d->SubjectList); break;
        case rtRoom: FillList(l, d->RoomList); break;
        default: FillList(l, d->RuleList); break;
        }
        // The hints are worked out when they show (RessourceHint), so that
        // they count the bindings made since.
        if (l->count() == 0) continue;
        FitColumns(l);
        if (!r) {
            // Selections are restored by row; rows beyond the new count are dropped.
            for (int s : selected)
                if (s < l->count()) l->item(s)->setSelected(true);
            // The current row is clamped to the new list: 12 with 10 entries becomes 9, and -1
            // becomes 0.
            l->setCurrentRow(std::clamp(current, 0, l->count() - 1), QItemSelectionModel::NoUpdate);
            // Each non-empty list is left with at least one selected entry.
            if (l->selectedItems().isEmpty()) l->item(l->currentRow())->setSelected(true);
        } else {
            // With a resource to show, every list starts at its first entry.
            l->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        }
    }
    if (r && d) {
        TCtrlListBox* l = GetCtrlListBoxFromRessourceType(r->Kind());
        for (int k = 0; k < l->count(); ++k)
            if (l->RessourceAt(k) == r) l->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
        // fFilling is reset before SetControlling, which rebuilds the filter once for all the
        // changes made here.
        fFilling = false;
        FitGroups();
        SetControlling(r->Kind());
        return;
    }
    fFilling = false;
    FitGroups();
}

// ---------------------------------------------------------------------------
// Controlling and filtering

QString TBindingDialog::BindingListCaption() const
{
    QString kind;
    int down = 0;
    for (int i = 0; i < Kinds; ++i)
        if (Toggles[static_cast<size_t>(i)]->isChecked()) {
            ++down;
            kind = WithoutAccelerator(Toggles[static_cast<size_t>(i)]->text());
        }
    // One toggle down gives the caption with that kind, as in "(Teachers)"; two or more, or a Ctrl
    // filter, give "(Filter)"; none give the caption alone.
    if (AddToFilter || down > 1) kind = QStringLiteral("Filter");
    return down == 0 ? GetUIText(CaptionBindings) : GetUIText(CaptionBindings) + QStringLiteral(" (") + kind + QLatin1Char(')');
}

void TBindingDialog::SetControlling(TRessourceType rt)
{
    // Only this type's toggle ends up down, and filtering starts again from plain control.
    const int index = KindIndex(rt);
    fControlType = KindOf[index];
    AddToFilter = false;
    for (int i = 0; i < Kinds; ++i) Toggles[static_cast<size_t>(i)]->setChecked(i == index);
    RebuildFilter();
}

void TBindingDialog::ToggleClicked(int index)
{
    TToggleButton* toggle = Toggles[static_cast<size_t>(index)];
    // With Ctrl the toggle keeps the state the click gave it and the others stay as they are, so
    // several toggles can filter together.
    if (toggle->LastModifiers & Qt::ControlModifier) {
        AddToFilter = true;
    } else {
        // The button goes down and the others up; only the one button that
        // was down alone goes up again (no list controls then).
        bool othersDown = false;
        for (int i = 0; i < Kinds; ++i)
            if (i != index && Toggles[static_cast<size_t>(i)]->isChecked()) othersDown = true;
        // The click has already flipped the toggle; when others were down or a Ctrl filter was on,
        // it is forced down so it stays down alone. Only a toggle that was down alone goes up, and
        // then no toggle is down and fControlType stays as it was.
        if (othersDown || AddToFilter) toggle->setChecked(true);
        AddToFilter = false;
        if (toggle->isChecked()) fControlType = KindOf[index];
        for (int i = 0; i < Kinds; ++i)
            if (i != index) Toggles[static_cast<size_t>(i)]->setChecked(false);
    }
    // Reset so that a later activation without a recorded modifier is not taken for a Ctrl click.
    toggle->LastModifiers = Qt::NoModifier;
    RebuildFilter();
}

void TBindingDialog::RebuildFilter()
{
    TKoData* d = Data();
    for (int i = 0; i < Kinds; ++i) {
        auto& filter = fFilter[static_cast<size_t>(i)];
        filter.clear();
        TCtrlListBox* l = Lists[static_cast<size_t>(i)];
        // A list whose toggle is up keeps an empty filter; PassesFilter skips that kind.
        if (!Toggles[static_cast<size_t>(i)]->isChecked()) continue;
        for (QListWidgetItem* it : l->selectedItems())
            if (TGreloObject* r = l->RessourceAt(l->row(it))) filter.push_back(r);
        // A teaching group that contains a selected class lists its lessons too.
        if (KindOf[i] == rtClas && d) {
            for (TClas* c : d->ClasList) {
                if (!c->GetIsHold() || std::find(filter.begin(), filter.end(), c) != filter.end()) continue;
                for (QListWidgetItem* it : l->selectedItems()) {
                    auto* sel = static_cast<TClas*>(l->RessourceAt(l->row(it)));
                    if (sel && sel != c && c->ContainsClas(sel)) {
                        filter.push_back(c);
                        break;
                    }
                }
            }
        }
    }
    BindingListLabel->setText(BindingListCaption());
    BindingListBox->SetRessource(ControllingRessource());
}

// For each toggle that is down, the binding's resource of that kind must be among the selected
// ones; a down toggle with nothing selected rejects everything.
bool TBindingDialog::PassesFilter(TTouple* t) const
{
    if (!t) return false;
    for (int i = 0; i < Kinds; ++i) {
        if (!Toggles[static_cast<size_t>(i)]->isChecked()) continue;
        const auto& filter = fFilter[static_cast<size_t>(i)];
        if (std::find(filter.begin(), filter.end(), t->RessourceOf(KindOf[i])) == filter.end()) return false;
    }
    if (ActUnplacedOnly && ActUnplacedOnly->isChecked()) {
        // Placement is judged by the binding's start lesson, so every lesson of a placed binding
        // is hidden under "unplaced only".
        const TTouple* s = t->StartTouple() ? t->StartTouple() : t;
        if (s->Scheduled()) return false;
    }
    return true;
}

TGreloObject* TBindingDialog::CurrentRessource(int index) const
{
    TCtrlListBox* l = Lists[static_cast<size_t>(index)];
    const QList<QListWidgetItem*> sel = l->selectedItems();
    // A single selection wins; otherwise the current row, then the first entry, and nil for an
    // empty list.
    if (sel.size() == 1) return l->RessourceAt(l->row(sel.front()));
    if (l->currentRow() >= 0) return l->RessourceAt(l->currentRow());
    return l->count() > 0 ? l->RessourceAt(0) : nullptr;
}

TGreloObject* TBindingDialog::ControllingRessource() const { return CurrentRessource(KindIndex(fControlType)); }

void TBindingDialog::Synchronise(TTouple* binding)
{
    // Synchronise is skipped while lists are filled, and marks its own changes with fFilling so
    // they do not rebuild the filter.
    if (!binding || fFilling) return;
    fFilling = true;
    for (int i = 0; i < Kinds; ++i) {
        // Lists whose toggle is down are filtering and are not moved.
        if (Toggles[static_cast<size_t>(i)]->isChecked()) continue;
        TCtrlListBox* l = Lists[static_cast<size_t>(i)];
        TGreloObject* r = binding->RessourceOf(KindOf[i]);
        const QList<QListWidgetItem*> sel = l->selectedItems();
        // A list already showing exactly this resource is left alone, keeping its scroll position.
        if (sel.size() == 1 && l->RessourceAt(l->row(sel.front())) == r && l->currentItem() == sel.front()) continue;
        for (int k = 0; k < l->count(); ++k)
            if (l->RessourceAt(k) == r) {
                l->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
                break;
            }
    }
    fFilling = false;
}

// ---------------------------------------------------------------------------
// Undo

void* TBindingDialog::RecordStep(const QString& explanation, TTouple* touple)
{
    if (!Data()) return nullptr;
    // The bookmark records the controlling resource and the binding's start lesson, which UndoTo
    // shows again afterwards.
    PKorvelaBookMark b = BindPanelUndoHistory().RecordBookmark(explanation, ControllingRessource(),
                                                               touple && touple->StartTouple() ? touple->StartTouple() : touple);
    UpdateUndoButton();
    return b;
}

void TBindingDialog::DropNewestStep()
{
    TBookMarkLibrary& h = BindPanelUndoHistory();
    // Drops the step recorded for a command that ended up changing nothing.
    if (h.GetCount() > 0) h.DeleteBookMark(h.GetCount() - 1);
    UpdateUndoButton();
}

void TBindingDialog::UpdateUndoButton()
{
    TBookMarkLibrary& h = BindPanelUndoHistory();
    Undobutton->setEnabled(h.GetCount() > 0);
    UndoMenu->clear();
    // The newest step comes first in the menu; each entry undoes back to its own index.
    for (int no = h.GetCount() - 1; no >= 0; --no) {
        QAction* a = UndoMenu->addAction(UndoStepCaption(h.GetBookMark(no)->Explanation));
        connect(a, &QAction::triggered, this, [this, no] { UndoTo(no); });
    }
}

void TBindingDialog::UndoTo(int no)
{
    TBookMarkLibrary& h = BindPanelUndoHistory();
    PKorvelaBookMark b = h.GetBookMark(no);
    if (!b) return;
    // The bookmark's type, resource index and lesson index are read before the jump.
    const TRessourceType rt = b->RT;
    const int resIndex = b->Ressource_ID;
    const int toupleIndex = b->Touple_ID;
    const int previousRow = BindingListBox->currentRow();
    // Lessons on the table are first put back as primary bindings.
    if (!SecondaryBindingBox->Empty()) SecondaryBindingBox->DisconnectIntoPrimary();
    if (!h.GotoBookMark(no, true)) {
        UpdateUndoButton();
        return;
    }
    TKoData* d = Data();
    TGreloObject* r = nullptr;
    // The recorded indices are looked up in the restored lists; an index out of range gives nil.
    if (d && resIndex >= 0) {
        switch (rt) {
        case rtTeacher: r = resIndex < d->TeacherList.Count() ? d->TeacherList[resIndex] : nullptr; break;
        case rtClas: r = resIndex < d->ClasList.Count() ? d->ClasList[resIndex] : nullptr; break;
        case rtSubject: r = resIndex < d->SubjectList.Count() ? d->SubjectList[resIndex] : nullptr; break;
        case rtRoom: r = resIndex < d->RoomList.Count() ? d->RoomList[resIndex] : nullptr; break;
        case rtRule: r = resIndex < d->RuleList.Count() ? d->RuleList[resIndex] : nullptr; break;
        default: break;
        }
    }
    TTouple* t = d && toupleIndex >= 0 && toupleIndex < d->ToupleList.Count()
                     ? static_cast<TTouple*>(d->ToupleList[toupleIndex])
                     : nullptr;
    if (r) {
        FillLists(r);
    } else {
        FillLists(nullptr);
        RebuildFilter();
    }
    if (t) {
        BindingListBox->ShowTouple(t);
    } else if (BindingListBox->count() > 0) {
        // Without a recorded lesson the list keeps the previous row, clamped to its new length.
        BindingListBox->setCurrentRow(std::clamp(previousRow, 0, BindingListBox->count() - 1));
    }
    Synchronise(BindingListBox->CurrentBinding());
    UpdateUndoButton();
}

// ---------------------------------------------------------------------------
// Creating bindings

void TBindingDialog::NumKey(int n)
{
    TKoData* d = Data();
    if (!d) return;
    // The hours must lie between 1 and Grelotimer.
    if (n < 1 || n > d->Grelotimer()) {
        d->Interaction().Error(CaptionError, BlockLongerThanDay);
        return;
    }
    int multi = -1;
    int multiCount = 0;
    // Only one list may have several entries selected; that list gives one primary binding per
    // entry.
    for (int i = 0; i < Kinds; ++i)
        if (Lists[static_cast<size_t>(i)]->selectedItems().size() >= 2) {
            multi = i;
            ++multiCount;
        }
    if (multiCount >= 2) {
        d->Interaction().Error(CaptionError, TooManyMultiLists);
        return;
    }
    std::array<TGreloObject*, Kinds> pick{};
    for (int i = 0; i < Kinds; ++i) pick[static_cast<size_t>(i)] = CurrentRessource(i);
    // A binding of nothing but placeholders ("- - - -") is no binding: a
    // teacher, class, subject or room must be chosen (a rule alone is none).
    bool chosen = multi >= 0 && multi != KindIndex(rtRule);
    for (int i = 0; i < Kinds && !chosen; ++i)
        if (i != KindIndex(rtRule) && pick[static_cast<size_t>(i)] && !pick[static_cast<size_t>(i)]->StandardRessource)
            chosen = true;
    if (!chosen) {
        d->Interaction().Error(CaptionError, ChooseARessource);
        return;
    }
    auto make = [&](const std::array<TGreloObject*, Kinds>& p) {
        // The picks are passed in list order as teacher, class, room, hours, NoPeriod, rule and
        // subject, which is the order CreatePrimaryBinding takes.
        return d->CreatePrimaryBinding(static_cast<TTeacher*>(p[0]), static_cast<TClas*>(p[1]),
                                       static_cast<TRoom*>(p[3]), n, d->NoPeriod, static_cast<TRule*>(p[4]),
                                       static_cast<TSubject*>(p[2]));
    };
    PKorvelaBookMark step = nullptr;
    // With lessons on the table no separate step is recorded; the table's own step covers it.
    if (SecondaryBindingBox->Empty())
        step = static_cast<PKorvelaBookMark>(RecordStep(GetUIText(MakeBinding), BindingListBox->GetTouple()));
    TTouple* result = nullptr;
    fDocument->Change(TDocumentChange::Bindings, [&](TKoData&) {
        if (multi < 0) {
            result = make(pick);
            return;
        }
        TCtrlListBox* l = Lists[static_cast<size_t>(multi)];
        TBindingCreator creator(*d);
        for (QListWidgetItem* it : l->selectedItems()) {
            const int row = l->row(it);
            // Row 0 is skipped: selecting rows 0, 2 and 3 makes two primary bindings.
            if (row == 0) continue; // the placeholder of the kind
            auto p = pick;
            p[static_cast<size_t>(multi)] = l->RessourceAt(row);
            creator.AddPrimaryBinding(make(p));
        }
        // The primary bindings are joined into one binding; nil from the connect counts as failure
        // below.
        if (creator.Count() > 0) result = creator.ConnectAndRemoveAll();
    });
    if (!result) {
        if (step) DropNewestStep();
        return;
    }
    if (step) {
        // The explanation gets the hours and the binding's text, as in "[2]" for two hours.
        step->Explanation = GetUIText(MakeBinding) + QStringLiteral(" [%1]").arg(n) + QLatin1Char('|') +
                            BindingText(result) + QStringLiteral("...");
        UpdateUndoButton();
    }
    // The controlling list follows the new binding when it does not contain its resource.
    TGreloObject* controlling = ControllingRessource();
    // When the controlling resource is not part of the new binding, the controlling list moves to
    // the binding's own resource of that kind so the binding stays visible.
    if (controlling && !d->BindingContainsRessource(result, controlling)) {
        if (TGreloObject* own = result->RessourceOf(fControlType)) {
            TCtrlListBox* l = GetCtrlListBoxFromRessourceType(fControlType);
            fFilling = true;
            for (int k = 0; k < l->count(); ++k)
                if (l->RessourceAt(k) == own) l->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
            fFilling = false;
        }
    }
    RebuildFilter();
    BindingListBox->ShowTouple(result);
}

// ---------------------------------------------------------------------------
// The editing table

void TBindingDialog::UpdateTable()
{
    const bool any = !SecondaryBindingBox->Empty();
    BtnConnectBinding->setEnabled(any);
}

bool TBindingDialog::PutOnTable(TTouple* touple, TBindingPanel* panel)
{
    TKoData* d = Data();
    if (!d) return false;
    // Only a lesson with a start lesson, that is one belonging to a binding, can go on the table.
    if (!touple || !touple->StartTouple()) {
        d->Interaction().Beep();
        return false;
    }
    if (touple->StartTouple()->Scheduled()) {
        d->Interaction().Error(CaptionError, BindingPlaced);
        return false;
    }
    if (!panel) panel = SecondaryBindingBox->GetFocusedPanel();
    if (!panel) panel = SecondaryBindingBox->GetLastFocusedPanel();
    // Panels are numbered from 1; without any panel the binding goes to index 0.
    const int index = panel ? panel->Number() - 1 : 0;
    const bool first = SecondaryBindingBox->Empty();
    // The first binding on an empty table records the step, so the whole session at the table is
    // one undo step.
    if (first) RecordStep(GetUIText(GroupTable) + QLatin1Char('|') + BindingText(touple) + QStringLiteral("..."), touple);
    fDocument->Moves().Clear();
    if (!SecondaryBindingBox->InsertBinding(touple, index)) {
        if (first) DropNewestStep();
        return false;
    }
    UpdateTable();
    return true;
}

TTouple* TBindingDialog::ConnectTable()
{
    if (SecondaryBindingBox->Empty()) return nullptr;
    TTouple* result = SecondaryBindingBox->Connect();
    if (!result) return nullptr; // the creator said why; the table stays
    // The lessons now belong to the result, so the table is emptied.
    SecondaryBindingBox->Clear();
    UpdateTable();
    RebuildFilter();
    BindingListBox->setFocus();
    BindingListBox->ShowTouple(result);
    Synchronise(result);
    return result;
}

void TBindingDialog::LeaveTable(TTouple* touple)
{
    // Only a lesson lying on the table can leave it.
    if (!touple || !SecondaryBindingBox->LocateTouple(touple)) return;
    TTouple* primary = touple->fPrimStartTouple;
    // A creator takes the lesson's primary binding out of its table binding; Clear then lets go of
    // it, so it stays a binding of its own.
    fDocument->Change(TDocumentChange::Bindings, [&](TKoData& d) {
        TBindingCreator creator(d);
        creator.AddPrimaryBinding(touple);
        creator.DisconnectPrimaryBinding(primary);
        creator.Clear();
    });
    // The panels then let go of that primary binding.
    SecondaryBindingBox->DeletePrimaryBinding(touple);
    UpdateTable();
    RebuildFilter();
}

bool TBindingDialog::DisbandTable()
{
    if (SecondaryBindingBox->Empty()) return false;
    SecondaryBindingBox->DisconnectIntoPrimary();
    UpdateTable();
    RebuildFilter();
    BindingListBox->setFocus();
    return true;
}

// ---------------------------------------------------------------------------
// Binding list commands

void TBindingDialog::BindingCommand(const QString& text, TTouple* binding,
                                    const std::function<bool(TKoData&, TTouple*)>& act, bool)
{
    TKoData* d = Data();
    if (!d || !binding) return;
    // With lessons on the table the command records no step of its own.
    const bool step = SecondaryBindingBox->Empty();
    if (step) RecordStep(text + QLatin1Char('|') + BindingText(binding) + QStringLiteral("..."), binding);
    bool done = false;
    // The row is remembered so the cursor stays near the same place after the list refills,
    // clamped to its new length.
    const int row = BindingListBox->currentRow();
    fDocument->Change(TDocumentChange::Bindings | TDocumentChange::Placements,
                      [&](TKoData& data) { done = act(data, binding); });
    if (!done && step) DropNewestStep();
    RebuildFilter();
    if (BindingListBox->count() > 0) BindingListBox->setCurrentRow(std::clamp(row, 0, BindingListBox->count() - 1));
}

void TBindingDialog::CopyCurrent(int count, const QString& itemCaption)
{
    TKoData* d = Data();
    if (!d) return;
    if (!SecondaryBindingBox->Empty()) {
        d->Interaction().Error(CaptionError, NoCopyWhileTable);
        return;
    }
    TTouple* t = BindingListBox->CurrentBinding();
    if (!t) {
        d->Interaction().Error(CaptionError, NoBindingChosen);
        return;
    }
    if (count < 0) {
        // With 5 for Greloperiod and 8 for Grelotimer, at most 40 copies can be asked for.
        const int maximum = d->Greloperiod() * d->Grelotimer();
        // The ChooseCopies hook, when set, replaces the copies dialog.
        count = ChooseCopies ? ChooseCopies(maximum) : ::ChooseCopies(this, maximum);
    }
    if (count <= 0) return;
    RecordStep(GetUIText(EntryCopy) + QLatin1Char(' ') + itemCaption + QLatin1Char('|') + BindingText(t) +
                   QStringLiteral("..."),
               t);
    TTouple* last = nullptr;
    // The copy is not silent, so the user may be asked before new lessons are made.
    fDocument->Change(TDocumentChange::Bindings, [&](TKoData& data) { last = CopyBinding(data, t, count, false); });
    // Nil means no copy was made, and the step is dropped.
    if (!last) DropNewestStep();
    RebuildFilter();
    // The last copy is shown, or the source when there is none.
    BindingListBox->ShowTouple(last ? last : t);
}

// ---------------------------------------------------------------------------
// Resource lists

TCtrlListBox* TBindingDialog::FocusedList() const
{
    for (TCtrlListBox* l : Lists)
        if (l->hasFocus()) return l;
    return nullptr;
}

void TBindingDialog::OpenStatusReport()
{
    TCtrlListBox* l = fMenuList ? fMenuList : FocusedList();
    // Refused for the rule list, without a report and while lessons lie on the table.
    if (!l || l == RuleListBox || !fStatusReport || !SecondaryBindingBox->Empty()) return;
    TGreloObject* r = CurrentRessource(static_cast<int>(std::find(Lists.begin(), Lists.end(), l) - Lists.begin()));
    if (!r) return;
    fStatusReport->ShowFor(r);
    // Afterwards the resource controls the list again.
    FillLists(nullptr);
    TCtrlListBox* own = GetCtrlListBoxFromRessourceType(r->Kind());
    fFilling = true;
    for (int k = 0; k < own->count(); ++k)
        if (own->RessourceAt(k) == r) own->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
    fFilling = false;
    SetControlling(r->Kind());
}

void TBindingDialog::RequestWindow(int kind)
{
    TCtrlListBox* l = fMenuList ? fMenuList : FocusedList();
    // Without a menu list or focus, the controlling list gives the resource.
    if (!l) l = GetCtrlListBoxFromRessourceType(fControlType);
    TGreloObject* r = CurrentRessource(static_cast<int>(std::find(Lists.begin(), Lists.end(), l) - Lists.begin()));
    if (!SecondaryBindingBox->Empty()) {
        if (TKoData* d = Data()) d->Interaction().Error(CaptionError, LessonsOnTable);
        return;
    }
    // The request is stored and the dialog rejected; PostShowRequest passes the request on once
    // the dialog is gone.
    ShowRequestKind = kind;
    ShowRequestRessource = r;
    ShowRequestTouple = nullptr;
    reject();
    PostShowRequest();
}

// ---------------------------------------------------------------------------
// Keys

void TBindingDialog::ResizeGroup(int list, int rows)
{
    // The stacked groups (teachers, classes, subjects, rooms, then the rules
    // beside the number pad) share the area by their rows. The room list
    // changes the subject group the other way.
    const int row = std::max(1, Lists[0]->ItemHeight());
    // On first use the stretches start from the groups' current heights, each at least one row.
    if (fGroupRows[0] == 0)
        for (size_t i = 0; i < fGroupRows.size(); ++i) fGroupRows[i] = std::max(row, Lists[i]->parentWidget()->height());
    rows *= row;
    int group = list;
    // Sizing the room list changes the subject group the other way: Ctrl+Plus with rows of 19
    // takes 19 off the subject group, leaving relatively more for rooms.
    if (list == 3) {
        group = 2;
        rows = -rows;
    }
    // From now on FitGroups leaves the user's sizes alone.
    fGroupsSized = true;
    int& n = fGroupRows[static_cast<size_t>(group)];
    // A group never shrinks below one row.
    n = std::max(row, n + rows);
    for (size_t i = 0; i < fGroupRows.size(); ++i) fRessourceLayout->setStretch(static_cast<int>(i), fGroupRows[i]);
}

bool TBindingDialog::eventFilter(QObject* watched, QEvent* event)
{
    TCtrlListBox* list = nullptr;
    for (TCtrlListBox* l : Lists)
        if (watched == l || watched == l->viewport()) list = l;
    if (list && watched == list->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = list->indexAt(help->pos());
        // The hint is worked out only when it shows, so it counts bindings made meanwhile.
        const QString hint = index.isValid() ? RessourceHint(list, index.row()) : QString();
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), hint, list->viewport(), list->visualRect(index));
        return true;
    }
    // Refitting happens only when the width differs from the one FitColumns last used.
    if (list && watched == list && event->type() == QEvent::Resize && list->count() > 0 &&
        list->property("fittedWidth").toInt() != list->viewport()->width()) {
        // A splitter moved: as many columns as the new width allows.
        FitColumns(list);
    }
    if (list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A digit goes to the number pad and never to the list.
        if (NumPadCtrl->HandleKeyDown(key)) {
            KillNumKey = true;
            return true;
        }
        // A digit from 1 to 9 without Ctrl or Alt makes a binding of that many hours: "3" gives
        // NumKey(3).
        if (key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9 &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            KillNumKey = true;
            NumKey(key->key() - Qt::Key_0);
            return true;
        }
        KillNumKey = false;
        // Home moves every list to its first entry and rebuilds the filter once.
        if (key->key() == Qt::Key_Home && key->modifiers() == Qt::NoModifier) {
            fFilling = true;
            for (TCtrlListBox* l : Lists)
                if (l->count() > 0) l->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            fFilling = false;
            RebuildFilter();
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            fMenuList = list;
            OpenStatusReport();
            fMenuList = nullptr;
            return true;
        }
        if (key->key() == Qt::Key_F3) {
            SetControlling(KindOf[std::find(Lists.begin(), Lists.end(), list) - Lists.begin()]);
            return true;
        }
        // Ctrl with plus or minus grows or shrinks the group by one row.
        if ((key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus) && (key->modifiers() & Qt::ControlModifier)) {
            ResizeGroup(static_cast<int>(std::find(Lists.begin(), Lists.end(), list) - Lists.begin()),
                        key->key() == Qt::Key_Plus ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBindingDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // reject refuses while lessons lie on the table, so Escape does too.
        reject();
        return;
    }
    if (NumPadCtrl->HandleKeyDown(event)) return;
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F4: OpenFaultList(); return;
        case Qt::Key_F12: OpenLogicReport(); return;
        case Qt::Key_F11:
            // The menu is updated first so F11 works only when the search entry would be enabled.
            emit BindingMenu->aboutToShow();
            if (ActSearch->isEnabled()) ActSearch->trigger();
            return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}

void TBindingDialog::OpenFaultList()
{
    TKoData* d = Data();
    if (!d || !ShowFaultList) return;
    if (!SecondaryBindingBox->Empty()) {
        d->Interaction().Error(CaptionError, LessonsOnTable);
        return;
    }
    ShowFaultList();
    activateWindow();
}

void TBindingDialog::OpenLogicReport()
{
    TKoData* d = Data();
    if (!d || !RunLogicReport) return;
    if (!SecondaryBindingBox->Empty()) {
        d->Interaction().Error(CaptionError, LessonsOnTable);
        return;
    }
    // The report asked to go to a lesson: the main window shows it.
    if (RunLogicReport()) reject();
    else activateWindow();
}

QString TBindingDialog::RessourceHint(TCtrlListBox* list, int row) const
{
    TKoData* d = Data();
    TGreloObject* res = list && row >= 0 && row < list->count() ? list->RessourceAt(row) : nullptr;
    if (!d || !res) return {};
    // Rules and subjects show their name and comment; other resources only their name while the
    // table is in use.
    if (res->Kind() == rtRule || res->Kind() == rtSubject) return res->ResName + QStringLiteral(": ") + res->ResComment;
    if (!SecondaryBindingBox->Empty()) return res->ResName;
    const int enabled = d->TimeDeplacement(res, true);
    // Otherwise the TimeDeplacement count for enabled lessons, then that count plus the disabled
    // ones: "Name 12 (15)" when the disabled add 3.
    return QStringLiteral("%1 %2 (%3)").arg(res->ResName).arg(enabled).arg(enabled + d->TimeDeplacementDisabledTouples(res));
}

void TBindingDialog::FitColumns(TCtrlListBox* l)
{
    QStringList names;
    for (int k = 0; k < l->count(); ++k) names << l->item(k)->text();
    // At least one column, even for an empty list.
    const int columns = std::max(1, l->ColumnsFor(names));
    l->SetColumns(columns);
    // Row by row: a list too long for its group scrolls down.
    if (columns > 1) l->setFlow(QListView::LeftToRight);
    // The width used is stored so eventFilter can tell when a resize needs a refit.
    l->setProperty("fittedWidth", l->viewport()->width());
}

void TBindingDialog::FitGroups()
{
    // Once the user has sized the groups (Ctrl with plus or minus), they stay.
    if (fGroupsSized) return;
    // In pixels: the group's frame and toggle, and its rows (at least two).
    auto need = [this](int i) {
        TCtrlListBox* l = Lists[static_cast<size_t>(i)];
        // Rows rounded up: 10 entries in 3 columns need 4 rows.
        const int rows = (l->count() + l->Columns() - 1) / std::max(1, l->Columns());
        const int frame = l->parentWidget()->height() - l->height();
        // Before the layout has sized the group, 55 pixels stand for frame and toggle: 4 rows of
        // 19 give 76 + 55 = 131.
        return std::max(2, rows) * l->ItemHeight() + (frame > 0 ? frame : 55);
    };
    for (int i = 0; i < 4; ++i) fGroupRows[static_cast<size_t>(i)] = need(i);
    // The rules share their row with the number pad.
    fGroupRows[4] = std::max(need(4), NumPadCtrl->minimumHeight());
    for (size_t i = 0; i < fGroupRows.size(); ++i) fRessourceLayout->setStretch(static_cast<int>(i), fGroupRows[i]);
}
