/*
 * Implements the four resource choosers on a common base, which picks the document (one set
 * explicitly, else the open one) and fills TCtrlListBox lists from its resource lists, with class
 * groups always read from the class list. Each dialog clears its answer when shown and computes it
 * on closing. TSelectNewDlg and TChangeToRessourceDlg store a single object in Answer,
 * TFormVaelgGreloRessource collects SelectedStrings in done(), and TFormVaelgFlereRessourcer
 * leaves its list to the caller. Checked menu choices are stored under the dialog's object name,
 * so setObjectName must come before RestoreCheckedActions.
 */
#include "controls/select_ressource_dialogs.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "document/open_document.h"
#include "persistence/program_settings.h"
#include "controls/ctrl_list_box.h"
#include "controls/form_placement.h"
#include "controls/selection_list_files.h"
#include "controls/ui_services.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A selection file that could not be written says so.
void TellNotWritten(const QString& file)
{
    // The path goes into the first text parameter, with native separators, before the error call
    // is made.
    TextParams[0] = QDir::toNativeSeparators(file);
    DefaultInteraction().Error(163, 751);
}

// Used only to size a list's columns. The result is empty when there is no document or no list of
// that kind.
QStringList NamesOf(TKoData* data, TRessourceType kind)
{
    QStringList names;
    if (!data) return names;
    if (TRessourceList* list = data->GetListFromRessource(kind))
        for (TGreloObject* r : *list) names << r->ResName;
    return names;
}

// Class groups have no list of their own here; they are shown from, and looked up in, the class
// list.
TRessourceType ListKind(TRessourceType kind) { return kind == rtClasGroup ? rtClas : kind; }
} // namespace

QString RessourceKindTitle(TRessourceType kind)
{
    switch (kind) {
    case rtTeacher: return GetUIText(612);
    case rtClas:
    case rtClasGroup: return GetUIText(90);
    case rtRoom: return GetUIText(477);
    case rtSubject: return GetUIText(587);
    case rtRule: return GetUIText(482);
    default: return QString();
    }
}

// ---------------------------------------------------------------------------

TKoData* TRessourceChooserBase::Document() const
{
    // A document set with SetDocument wins. Otherwise the open document is read at each call, so a
    // chooser shown later follows a change of document.
    if (fData) return fData;
    return OpenDocument().Data();
}

QString TRessourceChooserBase::ChooseSelectionFileToLoad()
{
    // Both file dialogs start in the program's folder and filter on .tsl. An empty string means
    // the user cancelled, and callers check for it.
    return QFileDialog::getOpenFileName(this, GetUIText(292), ProgramSettings.Folders.GreloDir,
                                        QStringLiteral("*.tsl (*.tsl)"));
}

QString TRessourceChooserBase::ChooseSelectionFileToSave()
{
    return QFileDialog::getSaveFileName(this, GetUIText(491), ProgramSettings.Folders.GreloDir,
                                        QStringLiteral("*.tsl (*.tsl)"));
}

void TRessourceChooserBase::FillList(TCtrlListBox* list, TRessourceType kind, bool excludeStandard) const
{
    // The list is cleared first, so it stays empty when there is no document or no list for the
    // kind.
    list->Clear();
    TKoData* data = Document();
    if (!data) return;
    TRessourceList* source = data->GetListFromRessource(ListKind(kind));
    if (!source) return;
    for (TGreloObject* r : *source)
        if (!(excludeStandard && r->StandardRessource)) list->AddRessource(r);
}

// ---------------------------------------------------------------------------

TSelectNewDlg::TSelectNewDlg(QWidget* parent) : TRessourceChooserBase(parent)
{
    setObjectName(QStringLiteral("SelectNewDlg"));
    setWindowTitle(GetUIText(81));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    Label1 = new QLabel(this);
    CtrlListBox = new TCtrlListBox(this);
    CtrlListBox->setObjectName(QStringLiteral("CtrlListBox"));
    CtrlListBox->SetItemHeight(20);
    OkButton = new QPushButton(GetUIText(414), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(GetUIText(50), this);
    MIResourceColors = new QAction(GetUIText(96), this);
    MIResourceColors->setCheckable(true);
    CtrlListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    CtrlListBox->addAction(MIResourceColors);
    // The choice holds for every later chooser, in this run and the next.
    RestoreCheckedActions(objectName(), {MIResourceColors});
    // The toggled handler is connected only after the restore. The restored state is therefore
    // applied here by hand, and the restore does not save itself straight back.
    if (MIResourceColors->isChecked()) CtrlListBox->UseColourDrawing();
    connect(MIResourceColors, &QAction::toggled, this, [this](bool on) {
        if (on) CtrlListBox->UseColourDrawing();
        else CtrlListBox->UsePlainDrawing();
        SaveCheckedActions(objectName(), {MIResourceColors});
    });
    // OK and double-click both go through Choose, so Answer is set before accept. Cancel leaves
    // the null that showEvent put there.
    connect(OkButton, &QPushButton::clicked, this, &TSelectNewDlg::Choose);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(CtrlListBox, &QListWidget::itemDoubleClicked, this, &TSelectNewDlg::Choose);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CtrlListBox, 1);
    layout->addLayout(buttons);
    resize(420, 300);
}

void TSelectNewDlg::SetMultiSelect(bool on)
{
    CtrlListBox->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    CtrlListBox->CtrlASelectsAll = on;
}

void TSelectNewDlg::showEvent(QShowEvent* event)
{
    TRessourceChooserBase::showEvent(event);
    // Every show starts afresh: Answer is cleared, so cancelling reports null, and the list is
    // rebuilt from the current document.
    Answer = nullptr;
    CtrlListBox->Clear();
    CtrlListBox->SetColumns(CtrlListBox->ColumnsFor(NamesOf(Document(), ListKind(RessourceType))));
    Label1->setText(RessourceKindTitle(RessourceType));
    FillList(CtrlListBox, RessourceType, false);
    if (CtrlListBox->count() > 0) {
        // With multiple selection the first item is only focused: the user's clicks choose.
        if (CtrlListBox->selectionMode() == QAbstractItemView::MultiSelection) {
            CtrlListBox->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        } else {
            // In single selection, row 0 is made current and selected, so pressing OK without
            // clicking picks the first resource.
            CtrlListBox->setCurrentRow(0);
            CtrlListBox->item(0)->setSelected(true);
        }
    }
}

// The current row is used as an index into the document list. This works because showEvent fills
// the list without exclusions, so row i is item i. With no current row (-1) or no document, Answer
// stays null, yet the dialog still accepts.
void TSelectNewDlg::Choose()
{
    Answer = nullptr;
    TKoData* data = Document();
    TRessourceList* list = data ? data->GetListFromRessource(ListKind(RessourceType)) : nullptr;
    const int index = CtrlListBox->currentRow();
    if (list && index >= 0 && index < list->Count()) Answer = list->Item(index);
    accept();
}

// ---------------------------------------------------------------------------

TChangeToRessourceDlg::TChangeToRessourceDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangeToRessourceDlg"));
    setWindowTitle(GetUIText(82));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ResLabel = new QLabel(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TChangeToRessourceDlg::Choose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ResLabel);
    layout->addWidget(ListBox1, 1);
    resize(104, 240);
}

void TChangeToRessourceDlg::AddItem(TGreloObject* item)
{
    if (!item) return;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (reinterpret_cast<TGreloObject*>(ListBox1->item(i)->data(RessourceRole).value<quintptr>()) == item)
            return;
    auto* it = new QListWidgetItem(item->ResName, ListBox1);
    it->setData(RessourceRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    // The kind and label follow the last item added; Clear leaves both as they were.
    RT = RessourceTypeOf(item);
    ResLabel->setText(RessourceKindTitle(RT));
}

void TChangeToRessourceDlg::Clear() { ListBox1->clear(); }

void TChangeToRessourceDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Answer is cleared on each show, so closing with Escape or the close button gives null.
    Answer = nullptr;
}

void TChangeToRessourceDlg::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no OK button, so Return and Enter choose the current item here rather than
    // through a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TChangeToRessourceDlg::Choose()
{
    const QListWidgetItem* it = ListBox1->currentItem();
    // With no current item, Answer is null but the dialog is still accepted.
    Answer = it ? reinterpret_cast<TGreloObject*>(it->data(RessourceRole).value<quintptr>()) : nullptr;
    accept();
}

// ---------------------------------------------------------------------------

TFormVaelgGreloRessource::TFormVaelgGreloRessource(QWidget* parent) : TRessourceChooserBase(parent)
{
    setObjectName(QStringLiteral("FormVaelgGreloRessource"));
    // The frameless window gets its 8-pixel border from the style sheet. The layout's 8-pixel
    // margins keep the contents inside that border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TFormVaelgGreloRessource { border: 8px solid palette(dark); }"));
    // Builds one group holding a multi-select list; object names such as GBTeacher and
    // TeacherListBox come from name. A double-click closes the dialog through done, so
    // SelectedStrings is still collected.
    auto make = [this](QGroupBox*& group, TCtrlListBox*& list, int title, const char* name) {
        group = new QGroupBox(GetUIText(title), this);
        group->setObjectName(QStringLiteral("GB") + QLatin1String(name));
        list = new TCtrlListBox(group);
        list->setObjectName(QLatin1String(name) + QStringLiteral("ListBox"));
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->CtrlASelectsAll = true;
        list->setMinimumHeight(70);
        auto* l = new QVBoxLayout(group);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(list);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { done(QDialog::Accepted); });
    };
    make(GBTeacher, TeacherListBox, 612, "Teacher");
    make(GBClas, ClasListBox, 90, "Clas");
    make(GBRoom, RoomListBox, 477, "Room");
    make(GBSubject, SubjectListBox, 587, "Subject");
    make(GBRule, RuleListBox, 482, "Rule");

    BtnCancel = new QPushButton(GetUIText(50), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnOK = new QPushButton(GetUIText(414), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnOK->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    MILoadSelections = new QAction(GetUIText(292), this);
    MISaveSelections = new QAction(GetUIText(491), this);
    auto* colourMenu = new QAction(GetUIText(96), this);
    auto* sub = new QMenu(this);
    // There is one checkable colour item per list, in Lists() order (teacher, class, room,
    // subject, rule). ApplyColourItems pairs items and lists by index, so the two orders must stay
    // aligned.
    for (int title : {606, 87, 473, 573, 480}) {
        auto* a = sub->addAction(GetUIText(title));
        a->setCheckable(true);
        ColourItems << a;
    }
    colourMenu->setMenu(sub);
    for (QAction* a : ColourItems) connect(a, &QAction::toggled, this, [this] { ApplyColourItems(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addActions({MILoadSelections, MISaveSelections, colourMenu});
    // Selection files cover these four lists only; the rule list is never loaded or saved.
    const QList<QListWidget*> selectable{TeacherListBox, ClasListBox, RoomListBox, SubjectListBox};
    connect(MILoadSelections, &QAction::triggered, this, [this, selectable] {
        const QString file = ChooseSelectionFileToLoad();
        if (!file.isEmpty()) LoadSelectionLists({file}, selectable, DefaultInteraction());
    });
    connect(MISaveSelections, &QAction::triggered, this, [this, selectable] {
        const QString file = ChooseSelectionFileToSave();
        if (!file.isEmpty() && !SaveSelectionLists(file, selectable)) TellNotWritten(file);
    });

    auto* groups = new QVBoxLayout;
    groups->setSpacing(1);
    for (QGroupBox* g : Groups()) groups->addWidget(g);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOK, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
    resize(520, 400);
}

// Placement and colour choices are saved only after the dialog has been shown once. A chooser that
// was never shown therefore does not overwrite the stored settings with its defaults.
TFormVaelgGreloRessource::~TFormVaelgGreloRessource()
{
    if (fPlacementRestored) {
        SaveFormPlacement(this);
        SaveCheckedActions(objectName(), ColourItems);
    }
}

QList<TCtrlListBox*> TFormVaelgGreloRessource::Lists() const
{
    return {TeacherListBox, ClasListBox, RoomListBox, SubjectListBox, RuleListBox};
}

QList<QGroupBox*> TFormVaelgGreloRessource::Groups() const { return {GBTeacher, GBClas, GBRoom, GBSubject, GBRule}; }

void TFormVaelgGreloRessource::ApplyColourItems()
{
    const QList<TCtrlListBox*> lists = Lists();
    for (int i = 0; i < lists.size(); ++i) {
        if (ColourItems[i]->isChecked()) lists[i]->UseColourDrawing();
        else lists[i]->UsePlainDrawing();
    }
}

void TFormVaelgGreloRessource::SetShowParam(TRessourceType kind, bool excludeStandardRessources)
{
    FRessourceType = kind;
    FExcludeStandardRessources = excludeStandardRessources;
    // All groups are hidden first. Only the kind's group stays visible, or four groups for rtAny
    // (rules excluded); any other kind shows none.
    for (QGroupBox* g : Groups()) g->hide();
    switch (kind) {
    case rtTeacher: GBTeacher->show(); break;
    case rtClas:
    case rtClasGroup: GBClas->show(); break;
    case rtRoom: GBRoom->show(); break;
    case rtSubject: GBSubject->show(); break;
    case rtRule: GBRule->show(); break;
    case rtAny:
        for (QGroupBox* g : {GBSubject, GBRoom, GBClas, GBTeacher}) g->show();
        break;
    default: break;
    }
    // The height adds each visible group's size hint plus 1 (the layout spacing), then 16 for the
    // top and bottom margins. Two groups of 120 give 242 + 16 = 258.
    int height = 0;
    for (QGroupBox* g : Groups())
        if (!g->isHidden()) height += g->sizeHint().height() + 1;
    resize(width(), height + 16);
}

int TFormVaelgGreloRessource::Execute(TRessourceType kind, bool excludeStandardRessources)
{
    SetShowParam(kind, excludeStandardRessources);
    return exec();
}

void TFormVaelgGreloRessource::showEvent(QShowEvent* event)
{
    // The first show restores placement and colour choices exactly once. The flag also tells the
    // destructor that there is something worth saving.
    if (!fPlacementRestored) {
        fPlacementRestored = true;
        RestoreFormPlacement(this);
        RestoreCheckedActions(objectName(), ColourItems);
        ApplyColourItems();
    }
    // An anchor overrides the restored position. Its top-left becomes the window's, and its width
    // is right() minus left(), at least 1; the height set by SetShowParam is kept. Without an
    // anchor, the window is centred on its owner's top-level window.
    if (fAnchor.isValid()) {
        move(fAnchor.topLeft());
        resize(std::max(1, fAnchor.right() - fAnchor.left()), height());
    } else if (parentWidget()) {
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    const QList<TCtrlListBox*> lists = Lists();
    const QList<QGroupBox*> groups = Groups();
    // These kinds run parallel to the Lists() and Groups() order. Only visible groups are
    // refilled.
    const TRessourceType kinds[] = {rtTeacher, rtClas, rtRoom, rtSubject, rtRule};
    TCtrlListBox* first = nullptr;
    for (int i = 0; i < lists.size(); ++i) {
        if (groups[i]->isHidden()) continue;
        FillList(lists[i], kinds[i], FExcludeStandardRessources);
        // A visible list with no selection gets its first item selected.
        if (lists[i]->count() > 0 && lists[i]->selectedItems().isEmpty()) lists[i]->item(0)->setSelected(true);
        lists[i]->SetColumns(lists[i]->ColumnsFor(NamesOf(Document(), kinds[i])));
        if (!first) first = lists[i];
    }
    TRessourceChooserBase::showEvent(event);
    // Focus goes to the first visible list after the base show, so the keyboard works at once.
    if (first) first->setFocus();
}

void TFormVaelgGreloRessource::done(int result)
{
    // done runs for OK, Cancel, Escape and double-click, so SelectedStrings is filled even on
    // reject; callers must check the result. Hidden lists count too and contribute whatever they
    // still have selected.
    SelectedStrings.clear();
    for (TCtrlListBox* list : Lists())
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) SelectedStrings.append({list->item(i)->text(), list->RessourceAt(i)});
    TRessourceChooserBase::done(result);
}

// ---------------------------------------------------------------------------

TFormVaelgFlereRessourcer::TFormVaelgFlereRessourcer(QWidget* parent) : TRessourceChooserBase(parent)
{
    setObjectName(QStringLiteral("FormVaelgFlereRessourcer"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
    GBListbox = new QGroupBox(this);
    ListBox = new TCtrlListBox(GBListbox);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    ListBox->CtrlASelectsAll = true;
    auto* gl = new QVBoxLayout(GBListbox);
    gl->addWidget(ListBox);
    BtnCancel = new QPushButton(GetUIText(50), this);
    BtnOK = new QPushButton(GetUIText(414), this);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts at once, with the current selection as the answer.
    connect(ListBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    MILoadSelections = new QAction(GetUIText(292), this);
    MISaveSelections = new QAction(GetUIText(491), this);
    MIResourceColors = new QAction(GetUIText(96), this);
    MIResourceColors->setCheckable(true);
    ListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListBox->addActions({MILoadSelections, MISaveSelections, MIResourceColors});
    // The choice holds for every later chooser, in this run and the next.
    RestoreCheckedActions(objectName(), {MIResourceColors});
    if (MIResourceColors->isChecked()) ListBox->UseColourDrawing();
    connect(MILoadSelections, &QAction::triggered, this, [this] {
        const QString file = ChooseSelectionFileToLoad();
        if (!file.isEmpty()) LoadSelectionLists({file}, {ListBox}, DefaultInteraction());
    });
    connect(MISaveSelections, &QAction::triggered, this, [this] {
        const QString file = ChooseSelectionFileToSave();
        if (!file.isEmpty() && !SaveSelectionLists(file, {ListBox})) TellNotWritten(file);
    });
    connect(MIResourceColors, &QAction::toggled, this, [this](bool on) {
        // Off: plain drawing without the teaching-group shading.
        if (on) ListBox->UseColourDrawing();
        else ListBox->OnCustomDraw = nullptr, ListBox->viewport()->update();
        SaveCheckedActions(objectName(), {MIResourceColors});
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GBListbox, 1);
    layout->addLayout(buttons);
    resize(300, 360);
}

QPoint TFormVaelgFlereRessourcer::PlaceBeside(const QRect& control, int buttonBottom, const QSize& size,
                                               int screenHeight)
{
    // The window sits to the left of the control, clamped at x = 1. Example: the control's left is
    // 500, the window is 300 by 360 and the screen is 768 high. Then left = 200, and top is at
    // most 768 - 360 - 32 = 376. A button bottom of 450 becomes 376, while a control top of 300
    // stays 300. The top has no lower bound at 0.
    const int left = std::max(1, control.left() - size.width());
    int top = buttonBottom >= 0 ? buttonBottom : control.top();
    top = std::min(top, screenHeight - size.height() - 32);
    return {left, top};
}

int TFormVaelgFlereRessourcer::Execute(TRessourceType kind, QWidget* control, const QString& caption,
                                       const QString& listTitle)
{
    ResType = kind;
    setWindowTitle(caption);
    GBListbox->setTitle(listTitle);
    if (control) {
        // mapToGlobal turns the control's origin into screen coordinates, so the rect and the
        // window position share the same space.
        const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
        // An edit with a button: the window starts below the button.
        int buttonBottom = -1;
        // An edit with any child button counts as having a button. bottom() + 1 is the first row
        // below it.
        if (qobject_cast<QLineEdit*>(control) && !control->findChildren<QAbstractButton*>().isEmpty())
            buttonBottom = r.bottom() + 1;
        const QScreen* screen = control->screen();
        // When the control has no screen, a height of 768 is assumed.
        const int screenHeight = screen ? screen->geometry().height() : 768;
        // The window's current size is used, so resizing before Execute changes where it lands.
        move(PlaceBeside(r, buttonBottom, size(), screenHeight));
    }
    return exec();
}

void TFormVaelgFlereRessourcer::showEvent(QShowEvent* event)
{
    // The caller fills the list and selection before Execute. showEvent only sizes the columns
    // from every name of the kind and gives the list focus; ResType must already be set.
    TRessourceChooserBase::showEvent(event);
    TKoData* data = Document();
    ListBox->SetColumns(ListBox->ColumnsFor(NamesOf(data, ListKind(ResType))));
    ListBox->setFocus();
}
