/*
 * Edits one binding on a modal table of lessons, in three steps that must come in order. BeginEdit
 * lifts the binding's start lesson off the grid and saves a full copy, previous position and
 * unmovable flag of each of its lessons. Showing the dialog fills the text box, puts the start
 * lesson on the table and fills the resource lists. The lists, the check box and the table change
 * the lessons in the document directly. Accept connects the table into a new binding and Reject
 * copies every saved lesson back. EndEdit then places the new or old binding at the saved day and
 * hour, and fFilling keeps programmatic control updates from writing back into the document.
 */
#include "bindings_ui/binding_editor.h"

#include "bindings_ui/binding_scroll_box.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "document/open_document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Text numbers passed to GetUIText for the captions, labels and buttons.
constexpr int CaptionEditor = 40;
constexpr int LabelTeacher = 606;
constexpr int LabelClas = 87;
constexpr int LabelSubject = 573;
constexpr int LabelRoom = 473;
constexpr int LabelRule = 480;
constexpr int LabelPeriod = 425;
constexpr int LabelText = 646;
constexpr int GroupTable = 41;
constexpr int CheckPartClas = 264;
constexpr int ButtonOk = 487;
constexpr int ButtonCancel = 50;

// Item data roles: RessourceRole holds the entry's resource as void*, AvailableRole the bool that
// TEmbossDelegate reads.
constexpr int RessourceRole = Qt::UserRole + 1;
constexpr int AvailableRole = Qt::UserRole + 2;

// Reads back the pointer FillCombos stored; null for an entry without one.
TGreloObject* RessourceOfItem(const QComboBox* combo, int index)
{
    return static_cast<TGreloObject*>(combo->itemData(index, RessourceRole).value<void*>());
}

// Entries whose resource is not available are drawn embossed: the name once
// in the highlight colour one pixel right and down, then in the shadow colour.
class TEmbossDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Available entries keep the style's normal drawing; the rest get only a background and
        // the two text passes, with no focus frame.
        if (index.data(AvailableRole).toBool()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(option.rect, option.state & QStyle::State_Selected ? pal.color(QPalette::Highlight)
                                                                        : pal.color(QPalette::Base));
        // Text inset 4 pixels on the left and 2 on the right inside the item rectangle.
        const QRect r = option.rect.adjusted(4, 0, -2, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        p->setPen(pal.color(QPalette::Light));
        p->drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
        p->setPen(pal.color(QPalette::Dark));
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        p->restore();
    }
};
} // namespace

// Does nothing when either the source or the saved copy is missing.
void TRecordToupleData::ResetTouple() const
{
    if (SourceTouple && SaveTouple) SourceTouple->Assign(*SaveTouple);
}

TBindingEditor::TBindingEditor(QWidget* parent, TOpenDocument* document)
    : QDialog(parent), fDocument(document ? document : &OpenDocument())
{
    setObjectName(QStringLiteral("BindingEditor"));
    setWindowTitle(GetUIText(CaptionEditor));
    setModal(true);

    auto* grid = new QGridLayout;
    // Builds one grid row: a label whose buddy is the combo, and a combo with the embossing
    // delegate. QComboBox::activated fires only on a user's choice, so setCurrentIndex calls in
    // ShowSelected never reach ChooseRessource.
    auto combo = [&](int row, int label, const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setItemDelegate(new TEmbossDelegate(c));
        c->setMinimumWidth(140);
        auto* l = new QLabel(GetUIText(label), this);
        l->setBuddy(c);
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row, 1);
        connect(c, &QComboBox::activated, this, [this, c](int index) { ChooseRessource(c, index); });
        return c;
    };
    TeacherCombo = combo(0, LabelTeacher, "TeacherCombo");
    ClasCombo = combo(1, LabelClas, "ClasCombo");
    SubjectCombo = combo(2, LabelSubject, "SubjectCombo");
    RoomCombo = combo(3, LabelRoom, "RoomCombo");
    RuleCombo = combo(4, LabelRule, "RuleCombo");
    PeriodCombo = combo(5, LabelPeriod, "PeriodCombo");
    // The check box and the text box span both grid columns, below the six combo rows.
    CBIsPartClas = new QCheckBox(GetUIText(CheckPartClas), this);
    CBIsPartClas->setObjectName(QStringLiteral("CBIsPartClas"));
    grid->addWidget(CBIsPartClas, 6, 0, 1, 2);
    auto* textLabel = new QLabel(GetUIText(LabelText), this);
    MemoBox = new QPlainTextEdit(this);
    MemoBox->setObjectName(QStringLiteral("MemoBox"));
    textLabel->setBuddy(MemoBox);
    grid->addWidget(textLabel, 7, 0, 1, 2);
    grid->addWidget(MemoBox, 8, 0, 1, 2);
    // The text box takes all spare height of the grid.
    grid->setRowStretch(8, 1);

    fTableGroup = new QGroupBox(GetUIText(GroupTable), this);
    fTableGroup->setObjectName(QStringLiteral("SecondaryBindingBoxPanel"));
    SecondaryBindingBox = new TBindingScrollBox(fTableGroup, fDocument);
    SecondaryBindingBox->setObjectName(QStringLiteral("SecondaryBindingBox"));
    SecondaryBindingBox->AlwaysShowFocus = true;
    SecondaryBindingBox->SetMaxPanelsShow(8);
    auto* tableLayout = new QVBoxLayout(fTableGroup);
    tableLayout->setContentsMargins(4, 4, 4, 4);
    tableLayout->addWidget(SecondaryBindingBox);
    // Room for eight panels, matching SetMaxPanelsShow(8), plus 30 pixels for the group's caption
    // and margins.
    fTableGroup->setMinimumSize(300, 8 * TBindingScrollBox::MinimumPanelHeight + 30);

    BtnSave = new QPushButton(GetUIText(ButtonOk), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setDefault(true);
    BtnCancel = new QPushButton(GetUIText(ButtonCancel), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnSave, &QPushButton::clicked, this, &TBindingEditor::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &TBindingEditor::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    auto* top = new QHBoxLayout;
    top->addLayout(grid, 0);
    top->addWidget(fTableGroup, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    resize(720, 460);

    // The check box marks the selected lesson only.
    connect(CBIsPartClas, &QCheckBox::toggled, this, [this](bool on) {
        // ShowSelected sets the check box itself, and that emits toggled; without this guard it
        // would write the value back into the document.
        if (fFilling) return;
        TTouple* t = SelectedTouple();
        if (!t || !fDocument) return;
        // Unlike a combo choice, the part-class mark goes to the selected lesson alone, not to its
        // whole primary binding.
        fDocument->Change(TDocumentChange::Bindings, [t, on](TKoData&) { t->fIsPartClas = on; });
        if (TBindingPanel* p = SecondaryBindingBox->GetLastFocusedPanel()) p->update();
    });
    // Every press and key in the table, and entering it, shows the selected lesson.
    connect(SecondaryBindingBox, &TBindingScrollBox::selectionChanged, this, [this] { ShowSelected(); });
    connect(SecondaryBindingBox, &TBindingScrollBox::contentChanged, this, [this] { ShowSelected(); });
}

TBindingEditor::~TBindingEditor() = default;

QComboBox* TBindingEditor::ComboOf(int kind) const
{
    switch (kind) {
    case rtTeacher: return TeacherCombo;
    case rtClas: return ClasCombo;
    case rtRoom: return RoomCombo;
    case rtSubject: return SubjectCombo;
    case rtRule: return RuleCombo;
    case rtPeriod: return PeriodCombo;
    default: return nullptr;
    }
}

// The selection of the last focused panel, else that of the first panel; null when the table is
// empty or nothing is selected.
TTouple* TBindingEditor::SelectedTouple() const
{
    TBindingPanel* p = SecondaryBindingBox->GetLastFocusedPanel();
    if (!p || !p->SelectedTouple()) p = SecondaryBindingBox->Panel(0);
    return p ? p->SelectedTouple() : nullptr;
}

// True only when BeginEdit succeeded, the modal dialog ended with OK, and Connect produced a new
// binding.
bool TBindingEditor::EditBinding(TTouple* touple)
{
    if (!BeginEdit(touple)) return false;
    exec();
    return EndEdit();
}

bool TBindingEditor::BeginEdit(TTouple* touple)
{
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    // Refuses while an edit is still open: FOldStartTouple is set until EndEdit clears it.
    if (!touple || !data || FOldStartTouple) return false;
    // A lesson that is not a start lesson itself is edited through the start lesson of its
    // binding.
    TTouple* s = touple->StartTouple() ? touple->StartTouple() : touple;
    fWasUnmovable = s->fUnmovable;
    fData = data;
    fPlaced = s->Scheduled();
    FStartDay = fPlaced ? s->Day() : 0;
    FStartHour = fPlaced ? s->Hour() : 0;
    // The previous positions are part of the file: a cancelled edit leaves them.
    fPrevious.clear();
    // Only lessons whose start lesson is s are recorded, both here and in fRecords below.
    for (TTouple* x : data->ToupleList)
        if (x->StartTouple() == s) fPrevious.push_back({x, {x->fPrevDay, x->fPrevHour}});
    // One document change clears the unmovable flag and, for a placed binding, takes it off the
    // grid and recomputes the totals.
    fDocument->Change(TDocumentChange::Placements | TDocumentChange::Bindings, [&](TKoData& d) {
        s->fUnmovable = false;
        if (fPlaced) {
            d.ResetDeltaVars();
            d.RemoveModule(s);
            d.UpdateTotals();
        }
    });
    fRecords.clear();
    for (TTouple* x : data->ToupleList) {
        if (x->StartTouple() != s) continue;
        TRecordToupleData r;
        r.SourceTouple = x;
        // The copy is created with the data's period and timer sizes before Assign fills it from
        // the lesson.
        r.SaveTouple = std::make_unique<TTouple>(data->Greloperiod(), data->Grelotimer());
        r.SaveTouple->Assign(*x);
        fRecords.push_back(std::move(r));
    }
    FNewStartTouple = nullptr;
    FOldStartTouple = s;
    // The moves list is emptied so it holds nothing from before the edit.
    fDocument->Moves().Clear();
    return true;
}

bool TBindingEditor::EndEdit()
{
    TTouple* s = FOldStartTouple;
    // Without an open edit there is nothing to restore.
    if (!s) return false;
    const bool wasUnmovable = fWasUnmovable;
    const auto& previous = fPrevious;
    TKoData* now = fDocument ? fDocument->Data() : nullptr;
    const bool made = FNewStartTouple != nullptr;
    // The document is touched only when it still holds the data the edit began on; otherwise only
    // this object's state is dropped.
    if (now == fData) {
        fDocument->Change(TDocumentChange::Placements | TDocumentChange::Bindings, [&](TKoData& d) {
            // The binding to put back: the new one after a successful OK, else the old one.
            TTouple* back = made ? FNewStartTouple : s;
            // The saved previous positions are restored both before and after placing, so the
            // lessons end with the values recorded at BeginEdit whatever the placement did.
            if (!made)
                for (const auto& [x, prev] : previous) {
                    x->fPrevDay = prev.first;
                    x->fPrevHour = prev.second;
                }
            if (fPlaced) {
                d.ResetDeltaVars();
                // SetModule returning 0 counts as success. Example: a binding that was unmovable
                // on day 2, hour 3 and no longer fits there stays unplaced and movable.
                const bool ok = d.SetModule(back, FStartDay, FStartHour) == 0;
                if (ok && wasUnmovable) back->fUnmovable = true;
                d.UpdateTotals();
            } else if (!made && wasUnmovable) {
                back->fUnmovable = true;
            }
            if (!made)
                for (const auto& [x, prev] : previous) {
                    x->fPrevDay = prev.first;
                    x->fPrevHour = prev.second;
                }
        });
        fDocument->Moves().Clear();
    }
    // Clearing FOldStartTouple lets the next BeginEdit start.
    fRecords.clear();
    fPrevious.clear();
    FOldStartTouple = nullptr;
    fData = nullptr;
    return made;
}

void TBindingEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    // Showing without an open edit leaves the controls as they are.
    if (!data || !FOldStartTouple) return;
    fFilling = true;
    // The text lines are joined with newlines here and split on newlines again in accept.
    MemoBox->setPlainText(FOldStartTouple->ResMemo ? FOldStartTouple->ResMemo->join(QLatin1Char('\n')) : QString());
    fFilling = false;
    // With no focused panel, SelectedTouple falls back to the first panel.
    SecondaryBindingBox->ForgetLastFocusedPanel();
    SecondaryBindingBox->SetNumberOfLessons(data->Grelotimer());
    // The start lesson is inserted only into an empty table, so a second showing does not add it
    // twice.
    if (SecondaryBindingBox->Empty()) SecondaryBindingBox->InsertBinding(FOldStartTouple, 0);
    FillCombos();
    SecondaryBindingBox->EnterTable();
    ShowSelected();
}

void TBindingEditor::FillCombos()
{
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    if (!data) return;
    fFilling = true;
    // Every entry starts as available; ShowSelected recomputes the flag for the selected lesson.
    auto fill = [](QComboBox* c, const auto& list) {
        c->clear();
        for (auto* r : list) {
            c->addItem(r->ResName);
            // Cast to TGreloObject* before the void* so RessourceOfItem's static_cast gets back
            // the same pointer.
            c->setItemData(c->count() - 1, QVariant::fromValue<void*>(static_cast<TGreloObject*>(r)), RessourceRole);
            c->setItemData(c->count() - 1, true, AvailableRole);
        }
    };
    fill(TeacherCombo, data->TeacherList);
    fill(ClasCombo, data->ClasList);
    fill(RoomCombo, data->RoomList);
    fill(SubjectCombo, data->SubjectList);
    fill(RuleCombo, data->RuleList);
    fill(PeriodCombo, data->PeriodList);
    fFilling = false;
}

bool TBindingEditor::EntryAvailable(TGreloObject* ressource) const
{
    TTouple* selected = SelectedTouple();
    // With no selected lesson, every entry counts as unavailable.
    if (!selected) return false;
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    // An unplaced binding, or an entry without a resource, counts as available.
    if (!fPlaced || !ressource || !data) return true;
    const TTouple* primary = selected->fPrimStartTouple;
    // Each table lesson of the same primary binding is checked at the day and hour it stood on,
    // and positions outside 1..period or 1..timer are skipped. Example: a teacher with capacity 1
    // and occupance 1 on day 2, hour 3 makes the entry unavailable.
    for (const TTouple* x : SecondaryBindingBox->Touples()) {
        if (x->fPrimStartTouple != primary) continue;
        const int d = x->PrevDay();
        const int h = x->PrevHour();
        if (d < 1 || h < 1 || d > data->Greloperiod() || h > data->Grelotimer()) continue;
        switch (ressource->Kind()) {
        case rtTeacher: {
            const auto* t = static_cast<const TTeacher*>(ressource);
            // Full to capacity, or a negative block, rules the teacher out.
            if (t->GetOccupance(d, h) >= t->Capacity || t->GetBlock(d, h) < 0) return false;
            break;
        }
        case rtClas: {
            const auto* c = static_cast<const TClas*>(ressource);
            // A class is ruled out by any lesson already at that hour, or by a negative block.
            if (c->GetLesson(d, h) || c->GetBlock(d, h) < 0) return false;
            break;
        }
        case rtRoom: {
            const auto* r = static_cast<const TRoom*>(ressource);
            if (r->GetOccupance(d, h) >= r->Capacity || r->GetBlock(d, h) < 0) return false;
            // A room is also ruled out when its room group is full.
            if (const TRoom* g = r->GetGroup(); g && g->GetOccupance(d, h) >= g->Capacity) return false;
            break;
        }
        case rtSubject: {
            const TClas* c = x->Clas();
            // A subject is ruled out when the lesson's class already has it once that day; rules
            // and periods are always available.
            if (c && c->GetSubjectOccurance(d, ressource->ID) >= 1) return false;
            break;
        }
        default: break;
        }
    }
    return true;
}

void TBindingEditor::ShowSelected()
{
    if (fFilling) return;
    TTouple* t = SelectedTouple();
    fFilling = true;
    // No selection: every list is emptied and the check box is disabled.
    if (!t) {
        for (int k = rtTeacher; k <= rtPeriod; ++k) ComboOf(k)->clear();
        CBIsPartClas->setChecked(false);
        CBIsPartClas->setEnabled(false);
        fFilling = false;
        return;
    }
    // FillCombos sets and clears fFilling itself, so the guard is dropped around it. The teacher
    // list being empty marks that the lists were cleared above.
    fFilling = false;
    if (TeacherCombo->count() == 0) FillCombos();
    fFilling = true;
    for (int k = rtTeacher; k <= rtPeriod; ++k) {
        QComboBox* c = ComboOf(k);
        TGreloObject* own = t->RessourceOf(static_cast<TRessourceType>(k));
        for (int i = 0; i < c->count(); ++i) {
            TGreloObject* r = RessourceOfItem(c, i);
            c->setItemData(i, EntryAvailable(r), AvailableRole);
            // A lesson without a resource of this kind leaves that combo's current entry as it
            // was.
            if (r == own) c->setCurrentIndex(i);
        }
    }
    CBIsPartClas->setEnabled(true);
    CBIsPartClas->setChecked(t->fIsPartClas);
    fFilling = false;
}

void TBindingEditor::ChooseRessource(QComboBox* combo, int index)
{
    TKoData* data = fDocument ? fDocument->Data() : nullptr;
    TBindingPanel* last = SecondaryBindingBox->GetLastFocusedPanel();
    // Only the last focused panel counts here, so a choice without a focused panel does nothing.
    TTouple* selected = last ? last->SelectedTouple() : nullptr;
    TGreloObject* r = RessourceOfItem(combo, index);
    if (fFilling || !data || !selected || !r) return;
    TTouple* primary = selected->fPrimStartTouple;
    fDocument->Change(TDocumentChange::Bindings, [&](TKoData& d) {
        TBindingPanel* p = last;
        // Walks the panels from the focused one onward until GetNextPanel gives null or comes back
        // round to it.
        do {
            for (TTouple* x : p->List()) {
                if (x->fPrimStartTouple != primary) continue;
                switch (r->Kind()) {
                case rtTeacher: x->SetTeacher(static_cast<TTeacher*>(r)); break;
                case rtClas: x->SetClas(static_cast<TClas*>(r)); break;
                case rtRoom: x->SetRoom(static_cast<TRoom*>(r)); break;
                case rtSubject: x->SetSubject(static_cast<TSubject*>(r)); break;
                // The chosen rule goes only to the primary start lesson; the other lessons of that
                // primary binding get NoRule.
                case rtRule: x->SetRule(x == primary ? static_cast<TRule*>(r) : d.NoRule); break;
                case rtPeriod: x->SetPeriod(static_cast<TPeriod*>(r)); break;
                default: break;
                }
            }
            p->update();
            p = SecondaryBindingBox->GetNextPanel(p);
        } while (p && p != last);
    });
    // Availability and current entries are refreshed for the changed lesson.
    ShowSelected();
}

void TBindingEditor::RestoreRecords()
{
    // The table is emptied even when there is no data to restore into.
    SecondaryBindingBox->Clear();
    if (!fDocument || !fDocument->Data()) return;
    fDocument->Change(TDocumentChange::Bindings, [this](TKoData&) {
        for (const TRecordToupleData& r : fRecords) r.ResetTouple();
    });
}

void TBindingEditor::accept()
{
    if (!SecondaryBindingBox->Empty() && fDocument && fDocument->Data()) {
        TTouple* made = SecondaryBindingBox->Connect();
        // The creator said why; the table stays as it is.
        if (!made) return;
        FNewStartTouple = made;
        SecondaryBindingBox->Clear();
        const QString text = MemoBox->toPlainText();
        TTouple* old = FOldStartTouple;
        // The binding text moves to the new binding: the old binding's text is dropped, and blank
        // or whitespace-only text leaves none.
        fDocument->Change(TDocumentChange::Bindings, [&](TKoData&) {
            made->ResMemo.reset();
            if (old) old->ResMemo.reset();
            if (!text.trimmed().isEmpty()) made->ResMemo = text.split(QLatin1Char('\n'));
        });
        QDialog::accept();
        return;
    }
    // OK on an empty table restores the lessons like Cancel does; EndEdit then returns false
    // because no new binding was made.
    RestoreRecords();
    QDialog::accept();
}

void TBindingEditor::reject()
{
    RestoreRecords();
    QDialog::reject();
}
