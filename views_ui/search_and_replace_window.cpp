/*
 * Collects search criteria, passes them to the engine (fEngine) and lists the bindings the
 * engine's filter lets through; each list command runs on the engine and then AfterCommand
 * refreshes the list and the undo button. Each search kind has a row with a search combo, a "..."
 * multiple chooser and a replacement combo, followed by module size, active status and two check
 * boxes. fListing keeps the list empty until the user first changes a criterion, and it is cleared
 * again by StartState and on hiding. fFilling stops the combo handlers from reacting while the
 * program itself fills or sets the widgets. Showing the window clears the undo history and returns
 * to the start state.
 */
#include "views_ui/search_and_replace_window.h"

#include "controls/copies_dialog.h"

#include "controls/ui_services.h"
#include "bindings_ui/binding_list_box.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/table_options.h"
#include "printing_ui/report_print.h"
#include "document/open_document.h"
#include "controls/select_ressource_dialogs.h"
#include "controls/ctrl_list_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The kinds' labels and the multiple chooser's list titles.
constexpr int KindText[SearchKindCount] = {606, 87, 573, 473, 480, 425};
// Both tables are indexed by search kind k (0..SearchKindCount-1) and hold text numbers for
// GetUIText.
constexpr int KindTitle[SearchKindCount] = {612, 90, 587, 477, 482, 427};
// The replace room list's entry for "first available member room".
constexpr int FirstAvailableTag = -2;

// The kind index goes through SearchKindTypes to the resource type whose list the data hands back.
TRessourceList* ListOf(TKoData& d, int kind) { return d.GetListFromRessource(SearchKindTypes[kind]); }

// Opens the menu just below the button's bottom-left corner.
void PopUnder(QPushButton* button, QMenu* menu)
{
    // mapToGlobal is needed because popup takes screen coordinates.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}
} // namespace

// The engine is built on the same document as the window, so both see one set of data. Widgets are
// laid out first; their signals are connected afterwards.
TSearchAndReplace::TSearchAndReplace(TOpenDocument& document, QWidget* parent)
    : QDialog(parent), fDocument(document), fEngine(document)
{
    setObjectName(QStringLiteral("SearchAndReplace"));
    setWindowTitle(GetUIText(502));
    setMinimumSize(722, 557);

    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns, 1);

    // The criteria column.
    auto* left = new QGridLayout;
    left->setVerticalSpacing(4);
    auto* SearchLabel = new QLabel(GetUIText(503));
    SearchLabel->setWordWrap(true);
    auto* ReplaceLabel = new QLabel(GetUIText(467));
    left->addWidget(SearchLabel, 0, 1, 1, 2);
    left->addWidget(ReplaceLabel, 0, 3);
    // Kind k takes grid row k+1 because row 0 holds the headings. The search heading spans columns
    // 1-2, over both the combo and the "..." button.
    for (int k = 0; k < SearchKindCount; ++k) {
        left->addWidget(new QLabel(GetUIText(KindText[k])), k + 1, 0);
        SearchLists[k] = new QComboBox;
        SearchLists[k]->setMaxVisibleItems(20);
        SearchLists[k]->setMinimumWidth(130);
        MultipleButtons[k] = new QToolButton;
        MultipleButtons[k]->setText(QStringLiteral("..."));
        MultipleButtons[k]->setToolTip(GetUIText(509));
        ReplaceLists[k] = new QComboBox;
        ReplaceLists[k]->setMaxVisibleItems(20);
        ReplaceLists[k]->setMinimumWidth(130);
        left->addWidget(SearchLists[k], k + 1, 1);
        left->addWidget(MultipleButtons[k], k + 1, 2);
        left->addWidget(ReplaceLists[k], k + 1, 3);
        // currentIndexChanged also fires while FillLists clears and refills the combos;
        // SearchChosen and ReplaceChosen return early on fFilling.
        connect(SearchLists[k], &QComboBox::currentIndexChanged, this, [this, k] { SearchChosen(k); });
        connect(ReplaceLists[k], &QComboBox::currentIndexChanged, this, [this, k] { ReplaceChosen(k); });
        connect(MultipleButtons[k], &QToolButton::clicked, this, [this, k] { ChooseMultiple(k); });
    }
    // Rows continue below the last kind row, and each row++ moves to the next one. The row after
    // the buttons gets the stretch, which keeps the criteria packed at the top.
    int row = SearchKindCount + 1;
    left->addWidget(new QLabel(GetUIText(377)), row, 0);
    SearchModuleSize = new QComboBox;
    left->addWidget(SearchModuleSize, row++, 1);
    left->addWidget(new QLabel(GetUIText(43)), row, 0);
    SearchActiveStatus = new QComboBox;
    // CriteriaChanged passes the index on as the engine's Status; index 0 ("*") is the one
    // PrintTitle leaves out, and StartState selects index 1.
    SearchActiveStatus->addItems({QStringLiteral("*"), GetUIText(5), GetUIText(246)});
    left->addWidget(SearchActiveStatus, row++, 1);
    CBSearchIsPartClasOnly = new QCheckBox(GetUIText(263));
    CBSearchChangedTouplesOnly = new QCheckBox(GetUIText(505));
    left->addWidget(CBSearchIsPartClasOnly, row++, 0, 1, 4);
    left->addWidget(CBSearchChangedTouplesOnly, row++, 0, 1, 4);
    connect(SearchModuleSize, &QComboBox::currentIndexChanged, this, [this] { CriteriaChanged(); });
    connect(SearchActiveStatus, &QComboBox::currentIndexChanged, this, [this] { CriteriaChanged(); });
    // Only a click of the user refreshes (the program sets them silently).
    connect(CBSearchIsPartClasOnly, &QCheckBox::clicked, this, [this] { CriteriaChanged(); });
    connect(CBSearchChangedTouplesOnly, &QCheckBox::clicked, this, [this] { CriteriaChanged(); });

    auto* leftButtons = new QHBoxLayout;
    ResetButton = new QPushButton(GetUIText(59));
    ReplaceButton = new QPushButton(GetUIText(58));
    Undobutton = new QToolButton;
    Undobutton->setText(GetUIText(649));
    // A click on the button body undoes the newest step, while the arrow opens PopupUndo.
    Undobutton->setPopupMode(QToolButton::MenuButtonPopup);
    Undobutton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PopupUndo = new QMenu(Undobutton);
    Undobutton->setMenu(PopupUndo);
    leftButtons->addWidget(ResetButton);
    leftButtons->addWidget(ReplaceButton);
    leftButtons->addWidget(Undobutton);
    leftButtons->addStretch();
    left->addLayout(leftButtons, row++, 0, 1, 4);
    left->setRowStretch(row, 1);
    auto* leftBox = new QWidget;
    leftBox->setLayout(left);
    columns->addWidget(leftBox);

    // The result column.
    BindingListBoxPanel = new QGroupBox(GetUIText(643));
    auto* right = new QVBoxLayout(BindingListBoxPanel);
    auto* panels = new QGridLayout;
    for (int k = 0; k < SearchKindCount; ++k) {
        SearchPanel[k] = new QLabel(QStringLiteral("*"));
        ReplacePanel[k] = new QLabel(QStringLiteral("*"));
        SearchPanel[k]->setFrameShape(QFrame::StyledPanel);
        ReplacePanel[k]->setFrameShape(QFrame::StyledPanel);
        panels->addWidget(SearchPanel[k], 0, k);
        panels->addWidget(ReplacePanel[k], 1, k);
    }
    right->addLayout(panels);
    BindingListBox = new TBindingListBox(BindingListBoxPanel, &fDocument);
    BindingListBox->setObjectName(QStringLiteral("BindingListBox"));
    BindingListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    BindingListBox->SetPreFilter(false);
    // The window's filter; in the start state nothing is listed.
    BindingListBox->SetOnFilterTouple([this](TTouple* t, bool& doInsert, bool ignoreRulesWithOffset) {
        if (!fListing) doInsert = false;
        else fEngine.Filter(t, doInsert, ignoreRulesWithOffset);
    });
    QPalette face = BindingListBox->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Button));
    BindingListBox->setPalette(face);
    right->addWidget(BindingListBox, 1);
    ReplaceResultLabel = new QLabel;
    ReplaceResultLabel->setObjectName(QStringLiteral("ReplaceResultLabel"));
    ReplaceResultLabel->setWordWrap(true);
    ReplaceResultLabel->hide();
    right->addWidget(ReplaceResultLabel);
    auto* listButtons = new QHBoxLayout;
    DeleteButton = new QPushButton(GetUIText(135));
    BtnEnableTouples = new QPushButton(GetUIText(51));
    BtnCopy = new QPushButton(GetUIText(110));
    BtnModuleSize = new QPushButton(GetUIText(143));
    BtnPrint = new QPushButton(GetUIText(435));
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    // Stays disabled until ShowList finds at least one row.
    BtnPrint->setEnabled(false);
    // BtnPrint is not added here; it goes on the bottom row beside Close.
    for (QPushButton* b : {DeleteButton, BtnEnableTouples, BtnCopy, BtnModuleSize}) listButtons->addWidget(b);
    listButtons->addStretch();
    right->addLayout(listButtons);
    columns->addWidget(BindingListBoxPanel, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnPrint);
    CloseButton = new QPushButton(GetUIText(93));
    bottom->addWidget(CloseButton);
    top->addLayout(bottom);

    // Menus of the list's buttons.
    PopupMenuActivate = new QMenu(this);
    // The first argument is true only for the entry with text 637; the entry's own text goes along
    // as the second argument.
    for (int text : {637, 636}) {
        QAction* a = PopupMenuActivate->addAction(GetUIText(text));
        connect(a, &QAction::triggered, this, [this, text] {
            fEngine.SetEnabledAll(text == 637, GetUIText(text));
            AfterCommand();
        });
    }
    PopupMenuCopy = new QMenu(this);
    // Entries "x 1" to "x 10"; each one copies every listed binding n times and passes n as text.
    for (int n = 1; n <= 10; ++n) {
        QAction* a = PopupMenuCopy->addAction(QStringLiteral("x %1").arg(n));
        connect(a, &QAction::triggered, this, [this, n] {
            fEngine.CopyAll(n, QString::number(n));
            AfterCommand();
        });
    }
    QAction* other = PopupMenuCopy->addAction(GetUIText(156));
    // Does nothing while the list is empty. A missing hook or an answer of 0 copies nothing, but
    // the list and undo button are still refreshed.
    connect(other, &QAction::triggered, this, [this] {
        if (fEngine.ListedBindings().empty()) return;
        const int n = AskCopies ? AskCopies() : 0;
        if (n > 0) fEngine.CopyAll(n, QStringLiteral("0"));
        AfterCommand();
    });
    // The copies dialog every "Andet" asks with.
    AskCopies = [this] {
        const TKoData* d = fDocument.Data();
        return d ? ChooseCopies(this, d->Greloperiod() * d->Grelotimer()) : 0;
    };
    // Filled by FillBlockSizeMenu on each showing, because its entries depend on the document's
    // hour count.
    PopupMenuBlockSize = new QMenu(this);
    connect(DeleteButton, &QPushButton::clicked, this, [this] {
        fEngine.DeleteAll();
        AfterCommand();
    });
    connect(BtnEnableTouples, &QPushButton::clicked, this, [this] { PopUnder(BtnEnableTouples, PopupMenuActivate); });
    connect(BtnCopy, &QPushButton::clicked, this, [this] { PopUnder(BtnCopy, PopupMenuCopy); });
    connect(BtnModuleSize, &QPushButton::clicked, this, [this] { PopUnder(BtnModuleSize, PopupMenuBlockSize); });
    connect(ResetButton, &QPushButton::clicked, this, [this] { StartState(); });
    // AfterCommand has to run before the result is shown, because ShowList hides and clears the
    // result label. The label only appears when the result tests true.
    connect(ReplaceButton, &QPushButton::clicked, this, [this] {
        const TReplaceResult result = fEngine.Replace();
        AfterCommand();
        if (result) ShowReplaceResult(result);
    });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintList(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // After undoing back to the given history index, StartState resets the criteria, so nothing is
    // listed.
    auto undo = [this](int number) {
        fEngine.Undo(number);
        StartState();
    };
    connect(Undobutton, &QToolButton::clicked, this, [this, undo] {
        // Index count-1 is the newest step; with an empty history the click does nothing.
        if (fEngine.History().GetCount() > 0) undo(fEngine.History().GetCount() - 1);
    });
    // Rebuilt on each opening, newest first. With three steps the entries are indexes 2, 1, 0, and
    // choosing one undoes back to that index.
    connect(PopupUndo, &QMenu::aboutToShow, this, [this, undo] {
        PopupUndo->clear();
        for (int i = fEngine.History().GetCount() - 1; i >= 0; --i) {
            QAction* a = PopupUndo->addAction(UndoStepCaption(fEngine.History().GetBookMark(i)->Explanation));
            connect(a, &QAction::triggered, this, [undo, i] { undo(i); });
        }
    });

    BindingListBoxPopUp = new QMenu(this);
    connect(BindingListBox, &QWidget::customContextMenuRequested, this, &TSearchAndReplace::ShowListMenu);
    connect(BindingListBox, &TBindingListBox::toupleDoubleClicked, this, [this] { EditCurrentBinding(); });
    // Only Shift+Insert with no other modifier opens the editor. Other keys return false and go on
    // to the list box.
    BindingListBox->OnKeyDown = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Insert || e->modifiers() != Qt::ShiftModifier) return false;
        EditCurrentBinding();
        return true;
    };

    // Another document, or resources edited: the lists start again.
    connect(&fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges c) {
        if (isVisible() && (c & (TDocumentChange::Replaced | TDocumentChange::Resources))) StartState();
    });
}

// The block size menu follows the document's current hour count. Clearing the history limits undo
// to steps taken during this showing.
void TSearchAndReplace::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillBlockSizeMenu();
    fEngine.History().Clear();
    StartState();
}

void TSearchAndReplace::hideEvent(QHideEvent* event)
{
    // A hidden window lists nothing (the list would follow every change).
    fListing = false;
    // Refilling with the filter now rejecting every lesson empties the list.
    BindingListBox->SetRessource(nullptr);
    QDialog::hideEvent(event);
}

// fFilling is set while widgets are reset so their handlers don't call CriteriaChanged, and
// fListing false makes ShowList leave the list empty. The check boxes only react to clicks, so
// setChecked does not trigger them either.
void TSearchAndReplace::StartState()
{
    fEngine.ResetCriteria();
    fListing = false;
    fFilling = true;
    SearchActiveStatus->setCurrentIndex(1);
    CBSearchIsPartClasOnly->setChecked(false);
    CBSearchChangedTouplesOnly->setChecked(false);
    FillLists();
    for (int k = 0; k < SearchKindCount; ++k) {
        SearchPanel[k]->setText(QStringLiteral("*"));
        ReplacePanel[k]->setText(QStringLiteral("*"));
    }
    fFilling = false;
    ShowList();
    UpdateUndo();
}

void TSearchAndReplace::FillLists()
{
    TKoData* d = fDocument.Data();
    // Each combo starts with "*", which carries no data and so means no resource; resources follow
    // with their pointer as item data. The placeholder is cleared because ChooseMultiple writes
    // the multiple choice there.
    auto fill = [](QComboBox* box, TRessourceList* list) {
        box->clear();
        box->setPlaceholderText(QString());
        box->addItem(QStringLiteral("*"));
        if (list)
            for (TGreloObject* r : *list)
                box->addItem(TSearchAndReplaceEngine::EntryText(r), QVariant::fromValue<void*>(r));
        box->setCurrentIndex(0);
    };
    for (int k = 0; k < SearchKindCount; ++k) {
        fill(SearchLists[k], d ? ListOf(*d, k) : nullptr);
        // Refilling the replace room list also drops the first-available entry;
        // UpdateRoomGroupEntry inserts it again when a room group is searched.
        fill(ReplaceLists[k], d ? ListOf(*d, k) : nullptr);
    }
    SearchModuleSize->clear();
    SearchModuleSize->addItem(QStringLiteral("*"));
    // Index equals module size. With Grelotimer 8 the items are "*", 1..8, so index 3 means size 3
    // and index 0 means any.
    if (d)
        for (int n = 1; n <= d->Grelotimer(); ++n) SearchModuleSize->addItem(QString::number(n));
}

// Dissolve comes first, then join sizes 2..hours. With 0 or 1 hours only dissolve is offered.
void TSearchAndReplace::FillBlockSizeMenu()
{
    PopupMenuBlockSize->clear();
    QAction* dissolve = PopupMenuBlockSize->addAction(GetUIText(143));
    connect(dissolve, &QAction::triggered, this, [this] {
        fEngine.Dissolve();
        AfterCommand();
    });
    PopupMenuBlockSize->addSeparator();
    const int hours = fDocument.Data() ? fDocument.Data()->Grelotimer() : 0;
    for (int n = 2; n <= hours; ++n) {
        QAction* a = PopupMenuBlockSize->addAction(QString::number(n));
        connect(a, &QAction::triggered, this, [this, n] {
            fEngine.JoinBlocks(n);
            AfterCommand();
        });
    }
}

void TSearchAndReplace::SearchChosen(int kind)
{
    if (fFilling) return;
    QComboBox* box = SearchLists[kind];
    // The "*" entry has no data, so r is null, Selected stays empty and the panel shows "*". A
    // single choice replaces any earlier multiple choice.
    auto* r = static_cast<TGreloObject*>(box->currentData().value<void*>());
    box->setPlaceholderText(QString());
    fEngine.Selected[kind].clear();
    if (r) fEngine.Selected[kind].push_back(r);
    SearchPanel[kind]->setText(r ? r->ResName : box->currentText());
    // Whether the replace room list offers the first-available entry depends on the engine's
    // searched room group, which may change with this choice.
    if (kind == skRoom) UpdateRoomGroupEntry();
    CriteriaChanged();
}

void TSearchAndReplace::ReplaceChosen(int kind)
{
    if (fFilling) return;
    QComboBox* box = ReplaceLists[kind];
    const QVariant data = box->currentData();
    // Resource entries carry pointer data, so only the inserted first-available entry has Int data
    // equal to FirstAvailableTag. Choosing it sets the flag and leaves the replacement null.
    fEngine.ReplaceRoomFirstAvailable = kind == skRoom && data.toInt() == FirstAvailableTag && data.typeId() == QMetaType::Int;
    auto* r = fEngine.ReplaceRoomFirstAvailable ? nullptr : static_cast<TGreloObject*>(data.value<void*>());
    fEngine.Replacement[kind] = r;
    ReplacePanel[kind]->setText(r ? r->ResName : box->currentText());
    CriteriaChanged();
}

// The entry is present when item 1 carries Int data, and it is wanted when the engine reports a
// searched room group. When the two already agree nothing changes.
void TSearchAndReplace::UpdateRoomGroupEntry()
{
    QComboBox* box = ReplaceLists[skRoom];
    const bool present = box->count() > 1 && box->itemData(1).typeId() == QMetaType::Int;
    const bool wanted = fEngine.SearchedRoomGroup() != nullptr;
    if (present == wanted) return;
    // The caller's fFilling value is restored, not just cleared, because this is also called while
    // filling is under way. Setting it here keeps the combo's index signal away from
    // ReplaceChosen.
    const bool filling = fFilling;
    fFilling = true;
    if (wanted) {
        box->insertItem(1, GetUIText(198), QVariant(FirstAvailableTag));
    } else {
        // When the removed entry was current, or no entry is left current, the choice falls back
        // to "*". The engine's replacement is then read again from whatever entry is current.
        const bool wasCurrent = box->currentIndex() == 1;
        box->removeItem(1);
        if (wasCurrent || box->currentIndex() < 0) box->setCurrentIndex(0);
        fEngine.ReplaceRoomFirstAvailable = false;
        fEngine.Replacement[skRoom] = static_cast<TGreloObject*>(box->currentData().value<void*>());
        ReplacePanel[skRoom]->setText(box->currentText());
    }
    fFilling = filling;
}

void TSearchAndReplace::ChooseMultiple(int kind)
{
    TKoData* d = fDocument.Data();
    if (!d) return;
    // Rooms of the kind are offered, minus groups, and the resources already in Selected start out
    // selected.
    TFormVaelgFlereRessourcer chooser(this);
    chooser.SetDocument(d);
    auto& selected = fEngine.Selected[kind];
    for (TGreloObject* r : *ListOf(*d, kind)) {
        // Rooms: the plain rooms only.
        if (kind == skRoom && static_cast<TRoom*>(r)->IsGroup) continue;
        QListWidgetItem* item = chooser.ListBox->AddRessource(r);
        item->setSelected(std::find(selected.begin(), selected.end(), r) != selected.end());
    }
    if (kind == skRoom) {
        // A multiple room choice never offers the first available member.
        fEngine.Selected[skRoom].clear();
        UpdateRoomGroupEntry();
        fEngine.Selected[skRoom] = selected;
    }
    // Cancelling leaves the earlier criteria untouched.
    if (chooser.Execute(SearchKindTypes[kind], MultipleButtons[kind], GetUIText(509), GetUIText(KindTitle[kind])) !=
        QDialog::Accepted)
        return;
    // Selected is rebuilt in the chooser's order. The combo shows no current entry; its
    // placeholder holds the names, e.g. "A,B", or "*" for an empty choice.
    selected.clear();
    for (int i = 0; i < chooser.ListBox->count(); ++i)
        if (chooser.ListBox->item(i)->isSelected()) selected.push_back(chooser.ListBox->RessourceAt(i));
    QStringList names;
    for (TGreloObject* r : selected) names << r->ResName;
    const QString joined = names.isEmpty() ? QStringLiteral("*") : names.join(QLatin1Char(','));
    fFilling = true;
    SearchLists[kind]->setCurrentIndex(-1);
    SearchLists[kind]->setPlaceholderText(joined);
    fFilling = false;
    SearchPanel[kind]->setText(joined);
    CriteriaChanged();
}

// The widgets are copied into the engine. max(0, …) turns index -1 (no current item) into 0, the
// "*" entry. From here on fListing stays true until StartState or hiding.
void TSearchAndReplace::CriteriaChanged()
{
    if (fFilling) return;
    fEngine.ModuleSize = std::max(0, SearchModuleSize->currentIndex());
    fEngine.Status = std::max(0, SearchActiveStatus->currentIndex());
    fEngine.PartClasOnly = CBSearchIsPartClasOnly->isChecked();
    fEngine.ChangedOnly = CBSearchChangedTouplesOnly->isChecked();
    fListing = true;
    fEngine.Refresh();
    ShowList();
}

// Every list change ends here, so the print button and the result label always match the latest
// listing.
void TSearchAndReplace::ShowList()
{
    // The list box keeps its top and current row when it is filled again.
    BindingListBox->SetRessource(nullptr);
    BtnPrint->setEnabled(BindingListBox->count() > 0);
    // A new search (or the start state) forgets the last replacement.
    ReplaceResultLabel->hide();
    ReplaceResultLabel->clear();
}

void TSearchAndReplace::ShowReplaceResult(const TReplaceResult& result)
{
    // Text 1301, with the refused count as a third value, is used when some replacements were
    // refused; otherwise text 1300 with two values.
    const QString changed = QString::number(result.Changed), listed = QString::number(result.Listed);
    QString text = result.Refused ? GetUIText(1301, changed, listed, QString::number(result.Refused))
                                  : GetUIText(1300, changed, listed);
    // The search still names the old resources: changed bindings drop out.
    if (result.Changed > 0 && BindingListBox->count() == 0) text += QLatin1Char(' ') + GetUIText(1302);
    ReplaceResultLabel->setText(text);
    ReplaceResultLabel->show();
}

TTouple* TSearchAndReplace::CurrentBinding() const { return BindingListBox->CurrentBinding(); }

// Needs both a current binding and the EditBinding hook. The edit step is recorded before the
// editor runs so the undo history can go back past the edit.
void TSearchAndReplace::EditCurrentBinding()
{
    TTouple* b = CurrentBinding();
    if (!b || !EditBinding) return;
    fEngine.RecordEditStep(b);
    EditBinding(b);
    // The editor may have changed what the search finds.
    fEngine.Refresh();
    AfterCommand();
}

// The shared ending of every command: list and undo button refreshed.
void TSearchAndReplace::AfterCommand()
{
    ShowList();
    UpdateUndo();
}

void TSearchAndReplace::UpdateUndo() { Undobutton->setEnabled(fEngine.History().GetCount() > 0); }

// A right click first makes the item under the point current, so b is that item's binding. The
// menu is rebuilt each time, and the lambdas capture this b.
void TSearchAndReplace::ShowListMenu(const QPoint& at)
{
    if (QListWidgetItem* item = BindingListBox->itemAt(at)) BindingListBox->setCurrentItem(item);
    BindingListBox->setFocus();
    TTouple* b = CurrentBinding();
    QMenu* m = BindingListBoxPopUp;
    m->clear();
    // Each entry built by add runs its action and then AfterCommand.
    auto add = [&](int text, bool enabled, std::function<void()> act) {
        QAction* a = m->addAction(GetUIText(text));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, act] {
            act();
            AfterCommand();
        });
        return a;
    };
    // Deleting is offered only for unscheduled bindings, and removing from the grid only for
    // scheduled ones.
    add(132, b && !b->Scheduled(), [this, b] { fEngine.DeleteBinding(b); });
    add(464, b && b->Scheduled(), [this, b] { fEngine.RemoveFromGrid(b); });
    QAction* edit = m->addAction(GetUIText(155));
    edit->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    edit->setEnabled(b && EditBinding);
    connect(edit, &QAction::triggered, this, [this] { EditCurrentBinding(); });
    // Toggles the engine's unplaced-only filter and searches again.
    QAction* unplaced = add(538, true, [this] {
        fEngine.UnplacedOnly = !fEngine.UnplacedOnly;
        fEngine.Refresh();
    });
    unplaced->setCheckable(true);
    unplaced->setChecked(fEngine.UnplacedOnly);
    // A shared table option: only the list is redrawn and the search stays as it is.
    QAction* period = add(536, true, [this] {
        TableOptions.SetShowPeriod(!TableOptions.GetShowPeriod());
        BindingListBox->Refresh();
    });
    period->setCheckable(true);
    period->setChecked(TableOptions.GetShowPeriod());
    add(3, b && b->RessourceChanged(true), [this, b] { fEngine.AcceptChange(b); });
    bool anyChanged = false;
    // Enabled as soon as any listed binding has a changed resource.
    for (TTouple* s : fEngine.ListedBindings()) anyChanged = anyChanged || s->RessourceChanged(true);
    add(2, anyChanged, [this] { fEngine.AcceptAllChanges(); });
    QMenu* disband = m->addMenu(GetUIText(141));
    // The binding counts as composite when any of its collected lessons has a fPrimStartTouple
    // other than b.
    bool composite = false;
    if (b) {
        std::vector<TTouple*> all;
        TKoData::CollectBindingTouples(b, false, all);
        for (TTouple* t : all) composite = composite || t->fPrimStartTouple != b;
    }
    QAction* primary = disband->addAction(GetUIText(145));
    primary->setEnabled(b && composite);
    connect(primary, &QAction::triggered, this, [this, b] {
        fEngine.Disband(b, false);
        AfterCommand();
    });
    QAction* singles = disband->addAction(GetUIText(143));
    singles->setEnabled(b != nullptr);
    connect(singles, &QAction::triggered, this, [this, b] {
        fEngine.Disband(b, true);
        AfterCommand();
    });
    // Only unscheduled bindings can be switched; the check mark shows the current state.
    QAction* active = add(638, b && !b->Scheduled(), [this, b] { fEngine.SetBindingEnabled(b, !b->Enabled()); });
    active->setCheckable(true);
    active->setChecked(b && b->Enabled());
    QAction* print = m->addAction(GetUIText(435));
    connect(print, &QAction::triggered, this, [this] { PrintList(); });
    // customContextMenuRequested gives the point in viewport coordinates for a scroll area, hence
    // the viewport's mapToGlobal.
    m->popup(BindingListBox->viewport()->mapToGlobal(at));
}

// One print row per binding; list rows in a row with the same start are counted once. Each kind
// gives a cell, which holds one block per hour offset, one resource name per lesson, and blocks
// are separated by a blank line. Example: module size 2 with teachers T1 and T2 at offset 0 and T3
// at offset 1 gives "T1\nT2\n\nT3".
std::vector<QStringList> TSearchAndReplace::PrintRows() const
{
    std::vector<QStringList> rows;
    TTouple* previous = nullptr;
    for (int r = 0; r < BindingListBox->count(); ++r) {
        TTouple* start = BindingListBox->StartOfRow(r);
        if (!start || start == previous) continue;
        previous = start;
        std::vector<TTouple*> lessons;
        TKoData::CollectBindingTouples(start, false, lessons);
        // A module size of 0 still gives one block.
        const int hours = std::max(1, start->GetModuleSize());
        QStringList texts;
        for (int kind = 0; kind < SearchKindCount; ++kind) {
            QStringList blocks;
            for (int offset = 0; offset < hours; ++offset) {
                QStringList lines;
                for (TTouple* t : lessons) {
                    if (t->StartOffSet() != offset) continue;
                    const TGreloObject* o = nullptr;
                    switch (kind) {
                    case skTeacher: o = t->Teacher(); break;
                    case skClas: o = t->Clas(); break;
                    case skSubject: o = t->Subject(); break;
                    case skRoom: o = t->Room(); break;
                    case skRule: o = t->Rule(); break;
                    default: o = t->Period(); break;
                    }
                    // A lesson without a resource of this kind still takes up a line, left empty.
                    lines << (o ? o->ResName : QString());
                }
                blocks << lines.join(QLatin1Char('\n'));
            }
            texts << blocks.join(QStringLiteral("\n\n"));
        }
        rows.push_back(texts);
    }
    return rows;
}

// The panel title with the module size ("*" for any), followed by the part-class box when checked,
// the status unless it is "*", and unplaced-only when on. The menu text's & accelerator is
// removed.
QString TSearchAndReplace::PrintTitle() const
{
    QString title = BindingListBoxPanel->title() + QStringLiteral(" (") + GetUIText(377) + QStringLiteral(": ") +
                    SearchModuleSize->currentText();
    if (CBSearchIsPartClasOnly->isChecked()) title += QStringLiteral(", ") + CBSearchIsPartClasOnly->text();
    if (SearchActiveStatus->currentIndex() > 0) title += QStringLiteral(", ") + SearchActiveStatus->currentText();
    if (fEngine.UnplacedOnly) title += QStringLiteral(", ") + GetUIText(538).remove(QLatin1Char('&'));
    return title + QLatin1Char(')');
}

void TSearchAndReplace::PrintList()
{
    QStringList header;
    // The column headings are the panel texts, so they show the current search per kind.
    for (QLabel* l : SearchPanel) header << l->text();
    const TGrelo* g = fDocument.Grelo();
    // Without a loaded grelo the file name is left empty.
    PreviewReport(PrintRows(), header, PrintTitle(), g ? QDir::toNativeSeparators(g->FileName()) : QString(), this);
}
