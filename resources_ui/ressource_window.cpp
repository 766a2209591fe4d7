/*
 * Builds the non-modal resource editor: one tab per resource kind (teachers, classes, class
 * groups, subjects, rooms, rules), each with a list, initials, name, colour and memo fields,
 * kind-specific settings and, except on the subject page, a blocking grid. The window moves
 * between modes: dmBrowse shows the list's current resource, the first change by the planner turns
 * it into dmEdit, New starts dmInsert, and dmUpdate marks filling by code, so that field signals
 * are not taken as edits. Put writes the page back into the document inside Change, which sets
 * fOwnChange so the document's change signal does not refill the window. ShowFor refills every
 * list and selects a resource. Each page's further settings are TField entries whose Load and
 * Store functions move one value between a control and a resource.
 */
#include "resources_ui/ressource_window.h"

#include "model/clas.h"
#include "model/kodata.h"
#include "model/room.h"
#include "model/rule.h"
#include "model/subject.h"
#include "model/teacher.h"
#include "model/touple.h"
#include "bindings/binding_creator.h"
#include "bindings/binding_operations.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "persistence/settings_store.h"
#include "controls/alpha_blend.h"
#include "controls/form_placement.h"
#include "resources_ui/block_grid.h"
#include "resources_ui/colour_palette.h"
#include "controls/memo_undo_step.h"
#include "resources/colour_file.h"
#include "resources/copy_to_many.h"
#include "resources/ressource_checks.h"
#include "resources/rule_file.h"
#include "controls/ctrl_list_box.h"
#include "document/open_document.h"
#include "controls/select_ressource_dialogs.h"
#include "controls/ui_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <optional>
#include <QActionGroup>
#include <QStyle>

namespace {
// Tab captions and resource kinds by tab index. ShowFor's hard-coded page numbers (class group 2,
// subject 3, room 4, rule 5) depend on this order.
constexpr int kPageCaptions[TRessourceWindow::PageCount] = {900, 901, 902, 903, 904, 905};
constexpr TRessourceType kPageKinds[TRessourceWindow::PageCount] = {rtTeacher, rtClas,  rtClasGroup,
                                                                    rtSubject, rtRoom, rtRule};

TGreloObject* ItemRessource(const QListWidgetItem* item)
{
    // Each list entry keeps its resource's address as a quintptr under Qt::UserRole (see
    // FillList). A null item gives null.
    return item ? reinterpret_cast<TGreloObject*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// The kind of the list a page's resources are kept in.
TRessourceType ListKind(TRessourceType kind) { return kind == rtClasGroup ? rtClas : kind; }

TDayRules* DayRulesOf(TGreloObject* r)
{
    // Only teachers and classes carry day rules. Null for every other kind and for a null
    // resource.
    if (r && (r->Kind() == rtTeacher || r->Kind() == rtClas)) return static_cast<TDayRules*>(r);
    return nullptr;
}

// Subjects and any other kind have no blocking and read as 0.
int BlockOf(const TGreloObject* r, int day, int hour)
{
    switch (r->Kind()) {
    case rtTeacher:
    case rtClas: return static_cast<const TDayRules*>(r)->GetBlock(day, hour);
    case rtRoom: return static_cast<const TRoom*>(r)->GetBlock(day, hour);
    case rtRule: return static_cast<const TRule*>(r)->GetBlock(day, hour);
    default: return 0;
    }
}

// The grid's three layers from the resource (no events); with none, neutral.
void UpdateBlockingData(TBlockPanel* panel, const TKoData& data, TGreloObject* item)
{
    // The grid is resized to the timetable's days and hours first, so every SetData below lands on
    // a data cell.
    TBlockGrid* grid = panel->GetBlockGrid();
    panel->SetColCount(data.Greloperiod() + 1);
    panel->SetRowCount(data.Grelotimer() + 1);
    if (!item) {
        for (int level = blBlocking; level <= blAllowGo; ++level)
            grid->ClearData(bvNeutral, level, true);
        return;
    }
    const TDayRules* rules = DayRulesOf(item);
    for (int d = 1; d <= data.Greloperiod(); ++d)
        for (int h = 1; h <= data.Grelotimer(); ++h) {
            // The resource's stored blocking plus 3 is the grid's TBlockVal. Put hands the grid
            // value back through ResChBlockingChanged.
            grid->SetData(d, h, blBlocking, static_cast<TBlockVal>(BlockOf(item, d, h) + 3), false);
            // An allowed-start or allowed-finish value of 0 shows as the allow mark on layer 1 or
            // 2; any other value leaves the cell neutral.
            grid->SetData(d, h, blAllowMeet, rules && rules->GetAllowedStart(d, h) == 0 ? mvAllowMeet : bvNeutral,
                          false);
            grid->SetData(d, h, blAllowGo, rules && rules->GetAllowedFinish(d, h) == 0 ? mvAllowGo : bvNeutral,
                          false);
        }
    // SetData ran with drawUpdate false, so a single repaint here covers every cell.
    grid->viewport()->update();
}

// The caller takes the new object: ShowRessource holds it in a unique_ptr, and Put adds it to a
// list or deletes it. A class group is a TClas as well; any other kind gives null.
TRessourceObject* NewRessource(TRessourceType kind, int days, int hours)
{
    switch (kind) {
    case rtTeacher: return new TTeacher(days, hours);
    case rtClas:
    case rtClasGroup: return new TClas(days, hours);
    case rtRoom: return new TRoom(days, hours);
    case rtSubject: return new TSubject(days, hours);
    case rtRule: return new TRule(days, hours);
    default: return nullptr;
    }
}

// A member of a room group: one room with a link to its group.
void PaintMemberIcon(QPainter* p, const QRect& r)
{
    // The painter state is saved and restored so the pen, brush and antialiasing do not carry over
    // into the rest of the item's painting.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(QColor(40, 40, 40), 1));
    p->setBrush(QColor(255, 210, 90));
    p->drawRect(QRectF(r.left() + 1.5, r.top() + 5.5, 9, 9));
    p->setPen(QPen(QColor(30, 80, 160), 2));
    p->drawLine(QPointF(r.left() + 10, r.top() + 6), QPointF(r.right() - 1, r.top() + 1));
    p->restore();
}

// A room group: three rooms side by side.
void PaintGroupIcon(QPainter* p, const QRect& r)
{
    p->save();
    p->setPen(QPen(QColor(40, 40, 40), 1));
    p->setBrush(QColor(120, 190, 120));
    p->drawRect(QRectF(r.left() + 0.5, r.top() + 8.5, 6, 6));
    p->drawRect(QRectF(r.left() + 8.5, r.top() + 8.5, 6, 6));
    p->drawRect(QRectF(r.left() + 4.5, r.top() + 1.5, 6, 6));
    p->restore();
}

// The template of a kind carries a corner mark: a black right-angled
// triangle with 10-pixel legs in the item's top-left corner, an aqua one with
// 7-pixel legs inside it.
class TTemplateMarkDelegate : public QStyledItemDelegate {
public:
    // useColours: while set, the entries are drawn in their resources' colours.
    TTemplateMarkDelegate(QObject* parent, const bool* useColours) : QStyledItemDelegate(parent), fUseColours(useColours) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Null when the item holds no resource; such an entry gets no colour, icon or mark.
        const auto* r = reinterpret_cast<const TGreloObject*>(index.data(Qt::UserRole).value<quintptr>());
        const bool room = r && r->Kind() == rtRoom;
        const QColor colour = *fUseColours ? RessourceColour(r) : QColor();
        // The resource's colour replaces the background only while colours are switched on and the
        // colour is valid; a selected entry keeps the normal selection look.
        if (colour.isValid() && !(option.state & QStyle::State_Selected)) {
            p->fillRect(option.rect, colour);
            QStyleOptionViewItem o = option;
            // Text becomes white on dark colours and black on light ones, split at lightness 128.
            const QColor text = colour.lightness() < 128 ? Qt::white : Qt::black;
            o.palette.setColor(QPalette::Text, text);
            o.palette.setColor(QPalette::Disabled, QPalette::Text, text);
            QStyledItemDelegate::paint(p, o, index);
        } else
        if (room && (option.state & QStyle::State_Selected) && !(option.state & QStyle::State_Enabled)) {
            // A room being edited: its selected entries in the editing colour.
            QStyleOptionViewItem o = option;
            // While a pending edit disables the list (UpdateEnabling), a selected room entry would
            // get the disabled selection look. It is drawn as unselected, on a fixed fill with
            // white text, instead.
            o.state &= ~QStyle::State_Selected;
            p->fillRect(option.rect, QColor(70, 90, 143));
            o.palette.setColor(QPalette::Text, Qt::white);
            o.palette.setColor(QPalette::Disabled, QPalette::Text, Qt::white);
            QStyledItemDelegate::paint(p, o, index);
        } else {
            QStyledItemDelegate::paint(p, option, index);
        }
        if (room) {
            // At the right end: a member's icon, and a group's 20 pixels further left.
            const auto* rm = static_cast<const TRoom*>(r);
            // A 16-pixel square at the right edge, centred vertically in the row.
            QRect icon(option.rect.right() - 17, option.rect.center().y() - 8, 16, 16);
            // FGroup set means the room belongs to a group. When both icons apply, the group icon
            // sits 20 pixels left of the member icon.
            if (rm->FGroup) {
                PaintMemberIcon(p, icon);
                icon.translate(-20, 0);
            }
            if (rm->IsGroup) PaintGroupIcon(p, icon);
        }
        // Only templates (Standard) carry the corner mark.
        if (!r || !r->Standard) return;
        const QPoint o = option.rect.topLeft();
        p->save();
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        p->drawPolygon(QPolygon({o, o + QPoint(10, 0), o + QPoint(0, 10)}));
        p->setBrush(QColor(0, 255, 255));
        p->drawPolygon(QPolygon({o + QPoint(1, 1), o + QPoint(8, 1), o + QPoint(1, 8)}));
        p->restore();
    }

private:
    const bool* fUseColours;
};

// The program setting of a page's number of list columns.
QString ColumnsSettingPath(TRessourceType kind)
{
    QString name;
    switch (kind) {
    case rtTeacher: name = QStringLiteral("ResTeacherlistboxRows"); break;
    case rtClas:
    case rtClasGroup: name = QStringLiteral("ResClaslistboxRows"); break;
    case rtRoom: name = QStringLiteral("ResRoomlistboxRows"); break;
    case rtSubject: name = QStringLiteral("ResSubjectlistboxRows"); break;
    default: name = QStringLiteral("ResRulelistboxRows"); break;
    }
    // Class and class-group pages share one setting; rules and any other kind use the rule
    // setting.
    return SettingsPathOf(QStringLiteral("ResWindowSettings"), name);
}

// A number field that takes any text and, when the planner leaves it,
// corrects a value outside its limits and says so: a number beyond a limit
// becomes that limit, an empty field the minimum, anything else the middle
// of the range.
class TRangeSpinBox : public QSpinBox {
public:
    TRangeSpinBox()
    {
        // The correction is reported once, when editing ends, and then forgotten, so the next edit
        // starts without one.
        connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
            if (!fCorrected) return;
            const int value = *fCorrected;
            fCorrected.reset();
            UIMessageBox(GetUIText(241, QString::number(minimum()), QString::number(maximum()), QString::number(value)), GetUIText(163), TButtons::Ok,
                         TMessageKind::Information);
        });
    }

protected:
    // Every text is accepted, so the planner can type freely; valueFromText decides what the text
    // becomes.
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    int valueFromText(const QString& text) const override
    {
        const QString t = text.trimmed();
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        // A value inside the range clears any earlier correction.
        if (ok && v >= minimum() && v <= maximum()) {
            fCorrected.reset();
            return static_cast<int>(v);
        }
        // With range 0..99: empty text gives 0, "abc" gives 0 + 99 / 2 = 49, "150" gives 99 and
        // "-5" gives 0, and each of them is reported when editing ends.
        const int result = t.isEmpty() ? minimum()
                           : !ok       ? minimum() + (maximum() - minimum()) / 2
                                       : static_cast<int>(std::clamp<qlonglong>(v, minimum(), maximum()));
        // fCorrected is mutable because valueFromText is const; the editingFinished handler reads
        // and resets it.
        fCorrected = result;
        return result;
    }

private:
    // The value the text last gave when it had to be corrected.
    mutable std::optional<int> fCorrected;
};

QSpinBox* SpinBox(int min, int max)
{
    auto* s = new TRangeSpinBox;
    s->setRange(min, max);
    return s;
}

// Null when the form has no text label for the field.
QLabel* LabelOf(QFormLayout* form, QWidget* field) { return qobject_cast<QLabel*>(form->labelForField(field)); }
} // namespace

TRessourceWindow::TRessourceWindow(TOpenDocument& document, QWidget* parent) : QDialog(parent), fDocument(document)
{
    setObjectName(QStringLiteral("RessourceWindow"));
    setModal(false);
    // The window's opacity follows its activation through FollowActivationOpacity.
    FollowActivationOpacity(this);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);
    // Tab i is built for kPageKinds[i] with caption kPageCaptions[i].
    for (int i = 0; i < PageCount; ++i) BuildPage(i, kPageKinds[i], kPageCaptions[i]);

    auto* buttons = new QHBoxLayout;
    // autoDefault is off on every bottom button, so none of them becomes the dialog's default for
    // Return. keyPressEvent turns Return into a move to the next field.
    auto button = [&](const char* name, int text) {
        auto* b = new QPushButton(GetUIText(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    ResNew = button("ResNew", 906);
    ResSave = button("ResSave", 907);
    ResCancel = button("ResCancel", 908);
    ResDelete = button("ResDelete", 909);
    buttons->addStretch();
    ResClose = button("ResClose", 910);
    layout->addLayout(buttons);
    connect(ResNew, &QPushButton::clicked, this, &TRessourceWindow::ResNewClick);
    connect(ResSave, &QPushButton::clicked, this, &TRessourceWindow::ResSaveClick);
    connect(ResCancel, &QPushButton::clicked, this, &TRessourceWindow::ResCancelClick);
    connect(ResDelete, &QPushButton::clicked, this, &TRessourceWindow::ResDeleteClick);
    // Close goes through closeEvent, which refuses while an edit is pending.
    connect(ResClose, &QPushButton::clicked, this, &TRessourceWindow::close);

    ListMenu = new QMenu(this);
    // Makes the selected resource the template of its kind. A built-in resource cannot become one.
    // ShowFor then refills the lists so the corner mark moves.
    MIStandard = ListMenu->addAction(GetUIText(911), this, [this] {
        TGreloObject* r = Selected();
        if (!r || r->StandardRessource) return;
        Change(TDocumentChange::Resources, [&](TKoData& d) {
            SetDefaultItem(d, DataBaseType(), static_cast<TRessourceObject*>(r));
        });
        ShowFor(r);
    });
    MIRemoveStandard = ListMenu->addAction(GetUIText(912), this, [this] {
        // Clears the template of the current kind and refills, keeping the selection.
        Change(TDocumentChange::Resources, [&](TKoData& d) { SetDefaultItem(d, DataBaseType(), nullptr); });
        ShowFor(Selected());
    });
    MICopyStandard = ListMenu->addAction(GetUIText(933), this, &TRessourceWindow::CopyStandardValues);
    ListMenu->addSeparator();
    MIColumns = ListMenu->addMenu(GetUIText(1181));
    auto* columns = new QActionGroup(this);
    // The eight column counts form an exclusive group. ListContextMenu checks the current page's
    // count before the menu opens.
    for (int n = 1; n <= 8; ++n) {
        // Applies the count to the current page and stores it under that page's kind; ShowFor
        // reads it back on every showing.
        QAction* a = MIColumns->addAction(QString::number(n), this, [this, n] {
            TPage& p = CurrentPage();
            SetListColumns(p, n);
            auto s = OpenGreloSettings();
            WriteSettingInt(*s, ColumnsSettingPath(p.Kind), n);
        });
        a->setCheckable(true);
        columns->addAction(a);
    }
    // The checked state is saved under the window's object name and restored on the first showing;
    // a repaint of each list applies it.
    MIUseColours = ListMenu->addAction(GetUIText(1182), this, [this](bool on) {
        fUseColours = on;
        for (TPage& p : fPages) p.List->viewport()->update();
        SaveCheckedActions(objectName(), {MIUseColours});
    });
    MIUseColours->setCheckable(true);
    ListMenu->addSeparator();
    MITimetable = ListMenu->addAction(GetUIText(930), this, [this] { Request(srSingleTable); });
    MIMultitable = ListMenu->addAction(GetUIText(931), this, [this] { Request(srMultiTable); });
    MIBindings = ListMenu->addAction(GetUIText(932), this, [this] { Request(srBinding); });
    ListMenu->addSeparator();
    MISaveRules = ListMenu->addAction(GetUIText(913), this, &TRessourceWindow::SaveRules);
    MILoadRules = ListMenu->addAction(GetUIText(914), this, &TRessourceWindow::LoadRules);
    MISaveColours = ListMenu->addAction(GetUIText(915), this, &TRessourceWindow::SaveColours);
    MILoadColours = ListMenu->addAction(GetUIText(916), this, &TRessourceWindow::LoadColours);

    CopyMenu = new QMenu(this);
    MICopyToMany = CopyMenu->addAction(GetUIText(929), this, &TRessourceWindow::CopyToMany);

    // The file choosers are kept in replaceable members. Each returns an empty name when the
    // planner cancels, and the callers stop on that.
    ChooseOpenFile = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    ChooseSaveFile = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    };

    // Lists the candidates with the current members preselected. It returns false, and leaves
    // chosen untouched, when the dialog is not accepted; otherwise chosen holds every selected
    // entry in list order.
    ChooseMembers = [this](const std::vector<TGreloObject*>& candidates, const std::vector<TGreloObject*>& preselected,
                           std::vector<TGreloObject*>& chosen, bool rooms) {
        TFormVaelgFlereRessourcer chooser(this);
        chooser.ListBox->Clear();
        for (TGreloObject* c : candidates) {
            QListWidgetItem* item = chooser.ListBox->AddRessource(c);
            item->setSelected(std::find(preselected.begin(), preselected.end(), c) != preselected.end());
        }
        const QWidget* field = CurrentPage().Members;
        if (chooser.Execute(rooms ? rtRoom : rtClas, const_cast<QWidget*>(field), GetUIText(rooms ? 360 : 359),
                            GetUIText(rooms ? 477 : 90)) != QDialog::Accepted)
            return false;
        chosen.clear();
        for (int i = 0; i < chooser.ListBox->count(); ++i)
            if (chooser.ListBox->item(i)->isSelected()) chosen.push_back(chooser.ListBox->RessourceAt(i));
        return true;
    };

    connect(Pages, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    // Changes made through Change set fOwnChange and are skipped here, because the window shows
    // them itself.
    connect(&fDocument, &TOpenDocument::changed, this, [this](TDocumentChanges c) {
        if (fOwnChange) return;
        // A replaced document drops the shown resource, the list positions and even a pending
        // edit.
        if (c & TDocumentChange::Replaced) {
            // Another document or none: a pending edit has nothing to go to.
            fShown = nullptr;
            fMode = dmBrowse;
            fLastIndex.Reset();
        } else if (!(c & TDocumentChange::Resources) || fMode != dmBrowse) {
            return;
        }
        // A hidden window is refilled on its next ShowFor.
        if (isVisible()) ShowFor(nullptr);
    });
    resize(820, 600);
}

void TRessourceWindow::BuildPage(int index, TRessourceType kind, int caption)
{
    TPage& p = Page(index);
    p.Kind = kind;
    p.Widget = new QWidget;
    auto* row = new QHBoxLayout(p.Widget);
    p.List = new QListWidget;
    p.List->setObjectName(QStringLiteral("List%1").arg(index));
    // Extended selection supplies the targets of copying to many and of copying template values.
    p.List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p.List->setContextMenuPolicy(Qt::CustomContextMenu);
    p.List->setMaximumWidth(160);
    // The delegate reads fUseColours through a pointer, so switching the colour mode needs only a
    // repaint.
    p.List->setItemDelegate(new TTemplateMarkDelegate(p.List, &fUseColours));
    p.List->setUniformItemSizes(true);
    row->addWidget(p.List);
    // Row changes outside browse mode do not reload the fields; this keeps ShowFor's filling under
    // dmUpdate from loading every list.
    connect(p.List, &QListWidget::currentRowChanged, this, [this] {
        if (fMode == dmBrowse) ShowData();
    });
    connect(p.List, &QWidget::customContextMenuRequested, this, &TRessourceWindow::ListContextMenu);

    auto* right = new QVBoxLayout;
    row->addLayout(right, 1);
    auto* form = new QFormLayout;
    right->addLayout(form);
    p.Initials = new QLineEdit;
    p.Initials->setMaxLength(20);
    form->addRow(GetUIText(917), p.Initials);
    p.Name = new QLineEdit;
    form->addRow(GetUIText(918), p.Name);
    connect(p.Initials, &QLineEdit::textEdited, this, &TRessourceWindow::Edited);
    connect(p.Name, &QLineEdit::textEdited, this, &TRessourceWindow::Edited);
    p.Form = form;
    // The colour the views and lists draw the resource in.
    p.ColourButton = new QPushButton(GetUIText(1254));
    p.ColourButton->setObjectName(QStringLiteral("ColourButton%1").arg(index));
    p.ColourButton->setAutoDefault(false);
    p.ColourButton->setToolTip(GetUIText(1255));
    p.ColourButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(GetUIText(1250) + QLatin1Char(':'), p.ColourButton);
    connect(p.ColourButton, &QPushButton::clicked, this, &TRessourceWindow::ColourClick);

    p.Settings = new QWidget;
    auto* settings = new QFormLayout(p.Settings);
    settings->setContentsMargins(0, 0, 0, 0);
    right->addWidget(p.Settings);
    // Class groups are classes too, so they get the day-rule fields as well.
    const bool dayRules = kind == rtTeacher || kind == rtClas || kind == rtClasGroup;
    if (dayRules || kind == rtRoom) {
        // The 999 limit is lowered to days times hours in UpdateComponentEditValues.
        p.ControlCount = SpinBox(0, 999);
        settings->addRow(GetUIText(919), p.ControlCount);
        connect(p.ControlCount, &QSpinBox::valueChanged, this, &TRessourceWindow::Edited);
    }
    if (dayRules) {
        p.Advanced = new QCheckBox(GetUIText(921));
        settings->addRow(QString(), p.Advanced);
        connect(p.Advanced, &QCheckBox::clicked, this, &TRessourceWindow::AdvancedClicked);
        p.MaxFreePeriods = SpinBox(0, 99);
        settings->addRow(GetUIText(922), p.MaxFreePeriods);
        p.MinLessons = SpinBox(0, 99);
        p.MaxLessons = SpinBox(0, 99);
        p.MinLabel = new QLabel(GetUIText(371));
        p.MaxLabel = new QLabel(GetUIText(362));
        settings->addRow(p.MinLabel, p.MinLessons);
        settings->addRow(p.MaxLabel, p.MaxLessons);
        connect(p.MaxFreePeriods, &QSpinBox::valueChanged, this, &TRessourceWindow::Edited);
        // The minimum raises a lower maximum, the maximum lowers a higher minimum.
        connect(p.MinLessons, &QSpinBox::valueChanged, this, [this, &p](int v) {
            if (fMode == dmUpdate) return;
            // In advanced mode the value belongs to the grid's current day; Put writes fDayMin and
            // fDayMax day by day.
            if (fAdvanced) fDayMin[static_cast<size_t>(CurrentDay())] = v;
            // Raising the maximum fires its own handler, which finds min no more than max and goes
            // no further. For example, min 5 with max 3 sets max to 5.
            if (p.MaxLessons->value() < v) p.MaxLessons->setValue(v);
            Edited();
        });
        connect(p.MaxLessons, &QSpinBox::valueChanged, this, [this, &p](int v) {
            if (fMode == dmUpdate) return;
            if (fAdvanced) fDayMax[static_cast<size_t>(CurrentDay())] = v;
            if (p.MinLessons->value() > v) p.MinLessons->setValue(v);
            Edited();
        });
    }
    // AddFields places each kind's further settings in the same settings form, below the rows
    // above.
    AddFields(p, settings);
    if (kind == rtClasGroup || kind == rtRoom) {
        auto* members = new QWidget;
        auto* line = new QHBoxLayout(members);
        line->setContentsMargins(0, 0, 0, 0);
        p.Members = new QLineEdit;
        p.Members->setReadOnly(true);
        p.MembersButton = new QPushButton(QStringLiteral("..."));
        p.MembersButton->setObjectName(QStringLiteral("MembersButton%1").arg(index));
        p.MembersButton->setAutoDefault(false);
        p.MembersButton->setFixedWidth(32);
        line->addWidget(p.Members, 1);
        line->addWidget(p.MembersButton);
        form->addRow(GetUIText(kind == rtRoom ? 927 : 926), members);
        p.MembersLabel = LabelOf(form, members);
        if (kind == rtRoom) {
            // The buildings of the group's members; never edited.
            p.LocationGroup = new QLineEdit;
            p.LocationGroup->setObjectName(QStringLiteral("LocationGroup"));
            p.LocationGroup->setReadOnly(true);
            p.LocationGroup->setEnabled(false);
            form->addRow(GetUIText(1180), p.LocationGroup);
        }
        connect(p.MembersButton, &QPushButton::clicked, this, &TRessourceWindow::MembersClick);
    }
    p.Memo = new QPlainTextEdit;
    // 16777215 is QWIDGETSIZE_MAX: on the subject page, which has no grid, the memo may grow; on
    // the others it is held to 54 pixels.
    p.Memo->setMaximumHeight(kind == rtSubject ? 16777215 : 54);
    // Memo changes made during dmUpdate are filling by code, not edits.
    connect(p.Memo, &QPlainTextEdit::textChanged, this, [this] {
        if (fMode != dmUpdate) Edited();
    });
    form->addRow(GetUIText(920), p.Memo);
    // Records the memo's old text as an undo step before Put writes a new one.
    p.MemoStep = new TMemoUndoStep(p.Memo, fDocument);

    if (kind != rtSubject) {
        p.Block = new TBlockPanel;
        p.Block->setObjectName(QStringLiteral("BlockPanel%1").arg(index));
        // bmAdvanced offers every tool button on the grid's bar.
        p.Block->SetBlockMode(bmAdvanced);
        p.Block->setMinimumHeight(240);
        right->addWidget(p.Block, 1);
        // The allow layers (1 and 2) decide a day's latest start and earliest finish, so the day
        // fields are shown again after such a change.
        p.Block->OnCellDataChanged = [this](TBlockPanel*, int, int, int level, TBlockVal) {
            Edited();
            if (level != blBlocking) ShowDayValues();
        };
        // Moving to another column changes the day whose min, max and presence values the fields
        // show.
        if (dayRules) p.Block->OnCellChanged = [this](TBlockPanel*, int, int) { ShowDayValues(); };
        // The days and hours by the names the timetable gives them.
        p.Block->GetBlockGrid()->fDayNameEvent = [](int day, QString& name) {
            name = ProgramSettings.sGrelo.DayName(day);
        };
        p.Block->GetBlockGrid()->fHourNameEvent = [](int hour, QString& name) {
            name = ProgramSettings.sGrelo.HourName(hour);
        };
    }
    // Takes the room of a hidden grid.
    right->addStretch(0);
    // Each settings control gets a context menu that copies its value to the selected resources.
    // The grid registers field -1, which CopyToMany takes as the blocking of the selected cells.
    if (p.ControlCount) AddCopyMenu(p.ControlCount, int(TCopyField::ControlCount));
    if (p.MaxFreePeriods) AddCopyMenu(p.MaxFreePeriods, int(TCopyField::MaxFreePeriods));
    if (p.MinLessons) AddCopyMenu(p.MinLessons, int(TCopyField::MinLessons));
    if (p.MaxLessons) AddCopyMenu(p.MaxLessons, int(TCopyField::MaxLessons));
    if (p.Block) AddCopyMenu(p.Block->GetBlockGrid(), -1);
    const std::pair<QWidget*, TCopyField> more[] = {
        {p.Present, TCopyField::MustBePresent},
        {p.LocationChanges, TCopyField::MaxLocationChanges},
        {p.GapMin, TCopyField::OptimalFreePeriodsMin},
        {p.GapMax, TCopyField::OptimalFreePeriodsMax},
        {p.TimeSpan, TCopyField::MaxTimeSpan},
        {p.LatestStart, TCopyField::LatestStart},
        {p.EarliestFinish, TCopyField::EarliestFinish},
        {p.MainTeacher, TCopyField::MainTeacher},
        {p.SubjectRepetition, TCopyField::SubjectRepetition},
        {p.SubjectPriority, TCopyField::SubjectPriority},
        {p.SubjectGroup, TCopyField::SubjectGroup},
        {p.Location, TCopyField::Location},
        {p.RoomPriority, TCopyField::RoomPriority},
    };
    for (const auto& [control, field] : more)
        if (control) AddCopyMenu(control, int(field));
    // Only the teacher page has GapMin; teachers have day rules, so MaxFreePeriods exists as well.
    if (p.GapMin) {
        // Without more than one gap a week there is no gap-run range.
        connect(p.MaxFreePeriods, &QSpinBox::valueChanged, this, [this, &p](int v) {
            if (fMode == dmUpdate) return;
            // One gap a week or none leaves no range, so both limits become 0.
            if (v <= 1) {
                p.GapMin->setValue(0);
                p.GapMax->setValue(0);
            }
            UpdateEnabling();
        });
    }
    Pages->addTab(p.Widget, GetUIText(caption));
}

// The further settings of each kind, as (control, load, store).
void TRessourceWindow::AddFields(TPage& p, QFormLayout* form)
{
    const TRessourceType kind = p.Kind;
    // Every field registers a Load that fills its control from a resource and a Store that writes
    // it back. Store returns true only when the value changed, and any true makes Put recount
    // faults.
    auto add = [&](const QString& caption, QWidget* w, std::function<void(TGreloObject*)> load,
                   std::function<bool(TGreloObject*)> store) {
        // A null caption puts the control on a row of its own, as check boxes are.
        if (caption.isNull()) form->addRow(w);
        else form->addRow(caption, w);
        p.Fields.push_back({w, std::move(load), std::move(store)});
    };
    // A number field from min to max whose changes count as edits.
    auto spin = [&](const QString& caption, int min, int max, auto get, auto set) {
        QSpinBox* s = SpinBox(min, max);
        connect(s, &QSpinBox::valueChanged, this, &TRessourceWindow::Edited);
        add(caption, s, [s, get](TGreloObject* r) { s->setValue(get(r)); },
            [s, get, set](TGreloObject* r) {
                // An unchanged value is not written and does not count as a change.
                if (get(r) == s->value()) return false;
                set(r, s->value());
                return true;
            });
        return s;
    };
    auto check = [&](const QString& text, auto get, auto set) {
        auto* c = new QCheckBox(text);
        // Load sets the box under dmUpdate, and such a toggle must not count as an edit.
        connect(c, &QCheckBox::toggled, this, [this] {
            if (fMode != dmUpdate) Edited();
        });
        add(QString(), c, [c, get](TGreloObject* r) { c->setChecked(get(r)); },
            [c, get, set](TGreloObject* r) {
                if (get(r) == c->isChecked()) return false;
                set(r, c->isChecked());
                return true;
            });
        return c;
    };
    // Callers pass only teachers, classes and class groups, the kinds that carry day rules.
    auto rules = [](TGreloObject* r) { return static_cast<TDayRules*>(r); };
    const bool dayRules = kind == rtTeacher || kind == rtClas || kind == rtClasGroup;
    if (dayRules) {
        // In advanced mode the days' values are stored by Put.
        p.Present = check(GetUIText(387), [rules](TGreloObject* r) { return rules(r)->SimpleMustBePresent; },
                          [this, rules](TGreloObject* r, bool v) {
                              // While advanced mode is on, SimpleMustBePresent keeps its stored
                              // value.
                              if (!fAdvanced) rules(r)->SimpleMustBePresent = v;
                          });
        connect(p.Present, &QCheckBox::toggled, this, [this](bool on) {
            // In advanced mode each toggle by the planner becomes the current day's presence.
            if (fMode != dmUpdate && fAdvanced) fDayPresent[static_cast<size_t>(CurrentDay())] = on;
        });
        // Number of location changes, 0..99.
        p.LocationChanges = spin(GetUIText(934), 0, 99, [rules](TGreloObject* r) { return rules(r)->MaxLocationChanges; },
                                 [rules](TGreloObject* r, int v) { rules(r)->MaxLocationChanges = v; });
        p.LocationChangesLabel = LabelOf(form, p.LocationChanges);
    }
    if (kind == rtTeacher) {
        auto teacher = [](TGreloObject* r) { return static_cast<TTeacher*>(r); };
        // The teacher's gap-run limits; 0..99 each.
        p.GapMin = spin(GetUIText(935), 0, 99, [teacher](TGreloObject* r) { return teacher(r)->OptimalFreePeriodsMinLessons; },
                        [teacher](TGreloObject* r, int v) { teacher(r)->OptimalFreePeriodsMinLessons = v; });
        p.GapMax = spin(GetUIText(936), 0, 99, [teacher](TGreloObject* r) { return teacher(r)->OptimalFreePeriodsMaxLessons; },
                        [teacher](TGreloObject* r, int v) { teacher(r)->OptimalFreePeriodsMaxLessons = v; });
        p.TimeSpan = new QLineEdit;
        connect(p.TimeSpan, &QLineEdit::textEdited, this, &TRessourceWindow::Edited);
        QLineEdit* span = p.TimeSpan;
        // Stored by Put, which checks the text first.
        add(GetUIText(937), span, [span, teacher](TGreloObject* r) {
            // Load shows the stored span as text. Store always returns false, because Put parses
            // the text and writes MaxTimeSpanOfHours itself, refusing text that does not parse.
            span->setText(TimeSpanText(teacher(r)->MaxTimeSpanOfHours));
        }, [](TGreloObject*) { return false; });
        p.TimeSpanLabel = LabelOf(form, span);
    }
    if (kind == rtClas || kind == rtClasGroup) {
        auto clas = [](TGreloObject* r) { return static_cast<TClas*>(r); };
        // Range 1..40. UpdateComponentEditValues lowers the maximum to the timetable's hours.
        p.LatestStart = spin(GetUIText(269), 1, 40, [clas](TGreloObject* r) { return clas(r)->SimpleLatestStart; },
                             [this, clas](TGreloObject* r, int v) {
                                 if (!fAdvanced) clas(r)->SimpleLatestStart = v; // else the grid's allow layers
                             });
        p.EarliestFinish = spin(GetUIText(153), 1, 40, [clas](TGreloObject* r) { return clas(r)->SimpleEarliestFinish; },
                                [this, clas](TGreloObject* r, int v) {
                                    if (!fAdvanced) clas(r)->SimpleEarliestFinish = v;
                                });
        p.LatestStartLabel = LabelOf(form, p.LatestStart);
        p.EarliestFinishLabel = LabelOf(form, p.EarliestFinish);
        // In advanced mode these two fields rewrite the current day's allow layers through
        // SetDayLayer; in simple mode SetDayLayer does nothing.
        connect(p.LatestStart, &QSpinBox::valueChanged, this, &TRessourceWindow::DayStartChanged);
        connect(p.EarliestFinish, &QSpinBox::valueChanged, this, &TRessourceWindow::DayFinishChanged);
        auto* main = new QComboBox;
        p.MainTeacher = main;
        connect(main, &QComboBox::activated, this, &TRessourceWindow::Edited);
        add(GetUIText(938), main,
            [this, main, clas](TGreloObject* r) {
                main->clear();
                // The first entry, with address 0, stands for no main teacher.
                main->addItem(QString(), QVariant::fromValue(quintptr(0)));
                if (TKoData* d = Data())
                    for (TTeacher* t : d->TeacherList)
                        if (!t->StandardRessource) main->addItem(t->ResName, QVariant::fromValue(reinterpret_cast<quintptr>(t)));
                // A main teacher missing from the list, or none, selects the empty first entry.
                main->setCurrentIndex(std::max(0, main->findData(QVariant::fromValue(reinterpret_cast<quintptr>(clas(r)->MainTeacher)))));
            },
            [main, clas](TGreloObject* r) {
                // The empty entry's 0 becomes a null teacher.
                auto* t = reinterpret_cast<TTeacher*>(main->currentData().value<quintptr>());
                if (clas(r)->MainTeacher == t) return false;
                clas(r)->MainTeacher = t;
                return true;
            });
    }
    // Two choices side by side; the second one stands for `true`.
    auto choice = [&](const QString& caption, int first, int second, QRadioButton*& a, QRadioButton*& b, bool trueFirst,
                      auto get, auto set) {
        // a is the false button and b the true one; trueFirst only swaps their order on screen.
        // Rooms pass PriorityLow as b, so a set RoomPriority_B checks PriorityLow, and subjects
        // pass PriorityHigh as b for fHighPriority.
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        a = new QRadioButton(GetUIText(first));
        b = new QRadioButton(GetUIText(second));
        auto* group = new QButtonGroup(box);
        group->addButton(a);
        group->addButton(b);
        line->addWidget(trueFirst ? b : a);
        line->addWidget(trueFirst ? a : b);
        line->addStretch();
        QRadioButton* on = b;
        // Only the true button's toggle is watched: a switch in either direction toggles it.
        connect(on, &QRadioButton::toggled, this, [this] {
            if (fMode != dmUpdate) Edited();
        });
        QRadioButton* off = a;
        // Load checks one of the two buttons, and the button group clears the other.
        add(caption, box, [off, on, get](TGreloObject* r) { (get(r) ? on : off)->setChecked(true); },
            [on, get, set](TGreloObject* r) {
                if (get(r) == on->isChecked()) return false;
                set(r, on->isChecked());
                return true;
            });
        return box;
    };
    if (kind == rtSubject) {
        auto subject = [](TGreloObject* r) { return static_cast<TSubject*>(r); };
        // The groups: none, and 1.. as far as any subject uses one and more.
        auto* groups = new QComboBox;
        groups->setObjectName(QStringLiteral("SubjectGroup"));
        p.SubjectGroup = groups;
        connect(groups, &QComboBox::activated, this, &TRessourceWindow::Edited);
        add(GetUIText(939), groups,
            [this, groups, subject](TGreloObject* r) {
                // At least 20 groups, and always one more than the highest any subject uses, so a
                // new group can be picked: with groups up to 24 in use the list runs 1..25.
                int highest = std::max(20, subject(r)->fSubjectGroup);
                if (TKoData* d = Data())
                    for (TSubject* s : d->SubjectList) highest = std::max(highest, s->fSubjectGroup + 1);
                groups->clear();
                groups->addItem(GetUIText(1187), 0);
                for (int g = 1; g <= highest; ++g) groups->addItem(QString::number(g), g);
                // A group not in the list selects the "none" entry at index 0.
                groups->setCurrentIndex(std::max(0, groups->findData(subject(r)->fSubjectGroup)));
            },
            [groups, subject](TGreloObject* r) {
                const int g = groups->currentData().toInt();
                if (subject(r)->fSubjectGroup == g) return false;
                subject(r)->fSubjectGroup = g;
                return true;
            });
        p.SubjectRepetition = check(GetUIText(940), [subject](TGreloObject* r) { return subject(r)->fSubjectRepetition; },
                                    [subject](TGreloObject* r, bool v) { subject(r)->fSubjectRepetition = v; });
        // No caption of its own; the two buttons carry the texts.
        p.SubjectPriority = choice(QString(), 1186, 941, p.PriorityLow, p.PriorityHigh, true,
                                   [subject](TGreloObject* r) { return subject(r)->fHighPriority; },
                                   [subject](TGreloObject* r, bool v) { subject(r)->fHighPriority = v; });
    }
    if (kind == rtRoom) {
        auto room = [](TGreloObject* r) { return static_cast<TRoom*>(r); };
        // Buildings 1..8; the field is enabled only when the timetable uses several.
        p.Location = spin(GetUIText(942), 1, 8, [room](TGreloObject* r) { return int(room(r)->GetLocation()); },
                          [room](TGreloObject* r, int v) { room(r)->SetLocation(v); });
        p.LocationLabel = LabelOf(form, p.Location);
        // "Høj" is a room the planner prefers, "Lav" one it uses last.
        p.RoomPriority = choice(GetUIText(1183), 1184, 1185, p.PriorityHigh, p.PriorityLow, false,
                                [room](TGreloObject* r) { return room(r)->RoomPriority_B; },
                                [room](TGreloObject* r, bool v) { room(r)->RoomPriority_B = v; });
    }
}

void TRessourceWindow::AddCopyMenu(QWidget* control, int field)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control, field](const QPoint& pos) {
        // The field is remembered for CopyToMany, which the menu's single action runs.
        fCopyField = field;
        // Copying needs a shown, non-built-in resource and is off during dmUpdate; a pending edit
        // is saved by CopyToMany first.
        MICopyToMany->setEnabled(fShown && !fShown->StandardRessource && fMode != dmUpdate);
        CopyMenu->popup(control->mapToGlobal(pos));
    });
}

void TRessourceWindow::CopyToMany()
{
    TPage& p = CurrentPage();
    TGreloObject* source = fShown;
    if (!source || source->StandardRessource) return;
    // The selected entries of the list, the shown one and built-in ones left out.
    std::vector<TRessourceObject*> targets;
    // Only the list's selected entries are targets; the current entry alone is not.
    for (QListWidgetItem* item : p.List->selectedItems()) {
        TGreloObject* r = ItemRessource(item);
        if (r && r != source && !r->StandardRessource) targets.push_back(static_cast<TRessourceObject*>(r));
    }
    // The grid's selection and day are read before a pending edit is saved, because the save
    // reloads the page.
    const QRect cells = p.Block ? p.Block->GetBlockGrid()->Selection() : QRect();
    const int day = p.Block ? p.Block->GetBlockGrid()->Col() : 1;
    // A pending edit is saved first.
    if ((fMode == dmEdit || fMode == dmInsert) && !ResSaveClick()) return;
    // Checked after the save, so a pending edit is saved even when nothing is selected to copy to.
    if (targets.empty()) return;
    const int field = fCopyField;
    Change(TDocumentChange::Resources | TDocumentChange::Placements, [&](TKoData& d) {
        // A field index copies one value, with the grid's current column passed along as the day;
        // -1 copies the blocking of the selected cells.
        if (field >= 0) {
            CopyFieldToMany(*static_cast<TRessourceObject*>(source), targets, static_cast<TCopyField>(field), day);
            d.ResetFaults();
        } else {
            // The rectangle's columns are days and its rows hours, as in the grid.
            CopyBlockingToMany(d, *static_cast<TRessourceObject*>(source), targets, cells.left(), cells.right(),
                               cells.top(), cells.bottom());
        }
    });
}

void TRessourceWindow::ForgetListPositions()
{
    // Every page starts again at its first entry.
    fLastIndex.Reset();
    // A pending edit is dropped, not saved.
    if (fMode == dmInsert || fMode == dmEdit) ResCancelClick();
    // Shown again only on the next showing, when the lists are filled anew.
    Pages->blockSignals(true);
    // Signals are blocked so switching to the first tab does not run PageChanged.
    Pages->setCurrentIndex(0);
    Pages->blockSignals(false);
    if (isVisible()) ShowFor(nullptr);
}

void TRessourceWindow::HideForResize()
{
    // A pending edit is dropped first, so the window never hides in dmEdit or dmInsert.
    if (fMode == dmInsert || fMode == dmEdit) ResCancelClick();
    hide();
}

void TRessourceWindow::UpdateComponentEditValues()
{
    TKoData* data = Data();
    if (!data) return;
    const int days = data->Greloperiod(), lessons = data->Grelotimer();
    const TDataMode old = fMode;
    // Lowering a maximum can clamp a value and fire valueChanged; dmUpdate keeps that from
    // counting as an edit.
    fMode = dmUpdate;
    for (TPage& p : fPages) {
        // At most one per day-hour cell: 5 days of 8 hours allow 40.
        if (p.ControlCount) p.ControlCount->setMaximum(lessons * days);
        // With 8 hours over 5 days the limit is (8 - 2) * 5 = 30; with two hours a day or fewer it
        // is 0.
        if (p.MaxFreePeriods) p.MaxFreePeriods->setMaximum(lessons > 2 ? (lessons - 2) * days : 0);
        for (QSpinBox* s : {p.MinLessons, p.MaxLessons, p.LatestStart, p.EarliestFinish})
            if (s) s->setMaximum(lessons);
        if (p.Block) {
            // The grid is sized to the timetable plus its header row and column.
            p.Block->SetColCount(days + 1);
            p.Block->SetRowCount(lessons + 1);
        }
    }
    fMode = old;
}

// Null while no document is open.
TKoData* TRessourceWindow::Data() const { return fDocument.IsOpen() ? fDocument.Data() : nullptr; }

// With no current tab (-1) the first page counts as current.
TRessourceWindow::TPage& TRessourceWindow::CurrentPage() { return Page(std::max(0, Pages->currentIndex())); }

TRessourceType TRessourceWindow::DataBaseType() const
{
    return kPageKinds[std::max(0, Pages->currentIndex())];
}

TGreloObject* TRessourceWindow::Selected() const
{
    const TPage& p = fPages[static_cast<size_t>(std::max(0, Pages->currentIndex()))];
    return ItemRessource(p.List->currentItem());
}

void TRessourceWindow::ShowFor(TGreloObject* ressource)
{
    TKoData* data = Data();
    if (data && ressource) {
        int page = 0;
        // A class on hold (GetIsHold) is shown on the class-group page. Teachers and any other
        // kind go to page 0.
        switch (ressource->Kind()) {
        case rtClas: page = static_cast<TClas*>(ressource)->GetIsHold() ? 2 : 1; break;
        case rtSubject: page = 3; break;
        case rtRoom: page = 4; break;
        case rtRule: page = 5; break;
        default: page = 0;
        }
        // Signals are blocked, so the tab switch does not run PageChanged before the lists are
        // filled.
        Pages->blockSignals(true);
        Pages->setCurrentIndex(page);
        Pages->blockSignals(false);
    }
    // Limits are set first, so the values set below are not clamped by old limits.
    UpdateComponentEditValues();
    {
        auto s = OpenGreloSettings();
        for (TPage& p : fPages) SetListColumns(p, ReadSettingInt(*s, ColumnsSettingPath(p.Kind), 1));
    }
    // Only on the first showing are the window's placement and colour mode read back from the
    // settings.
    if (!fPlacementRestored) {
        fPlacementRestored = true;
        RestoreFormPlacement(this);
        // The colour mode of the last run.
        RestoreCheckedActions(objectName(), {MIUseColours});
        fUseColours = MIUseColours->isChecked();
    }
    const TDataMode old = fMode;
    // Filling sets each list's current row; under dmUpdate that does not run ShowData.
    fMode = dmUpdate;
    for (TPage& p : fPages) FillList(p);
    fMode = old;
    if (data && ressource) {
        TPage& p = CurrentPage();
        // The matching row is made current under dmUpdate, so ShowData below loads the resource
        // once.
        for (int i = 0; i < p.List->count(); ++i)
            if (ItemRessource(p.List->item(i)) == ressource) {
                fMode = dmUpdate;
                p.List->setCurrentRow(i);
                fMode = old;
            }
    }
    // Any pending mode is given up: the refilled page shows the stored values.
    fMode = dmBrowse;
    ShowData();
    if (!isVisible()) show();
    raise();
}

void TRessourceWindow::FillList(TPage& page)
{
    page.List->clear();
    TKoData* data = Data();
    if (!data) return;
    // The class and class-group pages read the same class list.
    TRessourceList* list = data->GetListFromRessource(ListKind(page.Kind));
    list->Sort();
    for (TGreloObject* r : *list) {
        // The class page leaves out classes on hold.
        if (page.Kind == rtClas && static_cast<TClas*>(r)->GetIsHold()) continue;
        // The class-group page keeps classes on hold and built-in classes, so a built-in class
        // appears on both pages.
        if (page.Kind == rtClasGroup && !static_cast<TClas*>(r)->GetIsHold() && !r->StandardRessource) continue;
        auto* item = new QListWidgetItem(r->ResName);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(r)));
        page.List->addItem(item);
    }
    // The remembered row is clamped into the list: a remembered 7 in a list of 3 entries selects
    // row 2.
    if (page.List->count() > 0)
        page.List->setCurrentRow(std::clamp(fLastIndex.GetIndex(page.Kind), 0, page.List->count() - 1));
}

void TRessourceWindow::ShowData()
{
    TPage& p = CurrentPage();
    // fShown follows the list's current entry and is null for an empty list.
    fShown = Selected();
    // An empty list remembers row 0.
    fLastIndex.SetIndex(p.Kind, std::max(0, p.List->currentRow()));
    ShowRessource(fShown);
    fMode = dmBrowse;
    UpdateEnabling();
}

void TRessourceWindow::ClearFields(TPage& p)
{
    p.Initials->clear();
    p.Name->clear();
    p.Memo->clear();
    if (p.ControlCount) p.ControlCount->setValue(0);
    if (p.Advanced) p.Advanced->setChecked(false);
    if (p.MaxFreePeriods) p.MaxFreePeriods->setValue(0);
    // The minimum starts at 1 and the maximum at the timetable's hours, or 8 without a document.
    if (p.MinLessons) p.MinLessons->setValue(1);
    if (p.MaxLessons) p.MaxLessons->setValue(Data() ? Data()->Grelotimer() : 8);
}

// The fields and the grid from the resource, under dmUpdate.
void TRessourceWindow::ShowRessource(TGreloObject* r)
{
    TPage& p = CurrentPage();
    TKoData* data = Data();
    const TDataMode old = fMode;
    fMode = dmUpdate;
    ClearFields(p);
    // fAdvanced starts false and is taken from AdvParm below only for resources with day rules.
    fAdvanced = false;
    if (r) {
        p.Initials->setText(r->ResName);
        p.Name->setText(r->ResComment);
        if (r->ResMemo) p.Memo->setPlainText(r->ResMemo->join(QLatin1Char('\n')));
        if (TDayRules* rules = DayRulesOf(r)) {
            // The min and max limits follow the hours before their values are set, so a stored
            // value up to that count is not clamped.
            const int hours = data ? data->Grelotimer() : 8;
            p.MinLessons->setMaximum(hours);
            p.MaxLessons->setMaximum(hours);
            p.ControlCount->setValue(rules->ResControlCount);
            fAdvanced = rules->AdvParm;
            p.Advanced->setChecked(rules->AdvParm);
            p.MaxFreePeriods->setValue(rules->MaxFreePeriods);
            p.MinLessons->setValue(rules->SimpleMinLessons);
            p.MaxLessons->setValue(rules->SimpleMaxLessons);
        } else if (r->Kind() == rtRoom) {
            p.ControlCount->setValue(static_cast<TRoom*>(r)->ResControlCount);
        }
    }
    {
        // A new resource without a template shows the values of a new one.
        std::unique_ptr<TRessourceObject> fresh;
        TGreloObject* from = r;
        if (!from) {
            fresh.reset(NewRessource(p.Kind, data ? data->Greloperiod() : 5, data ? data->Grelotimer() : 8));
            from = fresh.get();
        }
        // A null resource still loads every field, from a fresh object of the page's kind.
        for (const TPage::TField& f : p.Fields) f.Load(from);
        // The per-day arrays are indexed by day, 1..days, with index 0 unused: 5 days give 6
        // entries. Without a document only index 0 exists, and ShowDayValues then does nothing.
        fDayMin.assign(static_cast<size_t>(data ? data->Greloperiod() + 1 : 1), 0);
        fDayMax = fDayMin;
        fDayPresent.assign(fDayMin.size(), 0);
        if (TDayRules* rules = DayRulesOf(from))
            for (int d = 1; d < static_cast<int>(fDayMin.size()); ++d) {
                fDayMin[static_cast<size_t>(d)] = rules->fMinLessons.GetOrZero(d, 1);
                fDayMax[static_cast<size_t>(d)] = rules->fMaxLessons.GetOrZero(d, 1);
                fDayPresent[static_cast<size_t>(d)] = rules->fMustBePresent.GetOrZero(d, 1);
            }
    }
    fMembers.clear();
    if (r && p.Kind == rtClasGroup)
        for (TClas* m : static_cast<TClas*>(r)->fHoldMedlemmer) fMembers.push_back(m);
    if (r && p.Kind == rtRoom && data)
        for (TRoom* m : RoomGroupMembers(*data, static_cast<TRoom*>(r))) fMembers.push_back(m);
    ShowMembers();
    // 0: no colour.
    fColour = r ? r->Color : 0;
    ShowColour();
    // Only pages with day rules have MinLabel; the labels and the presence text change with the
    // mode.
    if (p.MinLabel) {
        p.MinLabel->setText(GetUIText(fAdvanced ? 372 : 371));
        p.MaxLabel->setText(GetUIText(fAdvanced ? 363 : 362));
        p.Present->setText(GetUIText(fAdvanced ? 388 : 387));
    }
    if (p.Block && data) {
        const bool clas = p.Kind == rtClas || p.Kind == rtClasGroup;
        // Only classes and class groups show the allow layers in advanced mode; teachers keep the
        // simple grid.
        p.Block->SetWorkMode(clas && fAdvanced ? wmAdvanced : wmSimple);
        UpdateBlockingData(p.Block, *data, r);
    }
    fMode = old;
    // Called after fMode is restored; ShowDayValues sets dmUpdate itself around its field writes.
    ShowDayValues();
}

int TRessourceWindow::CurrentDay()
{
    TPage& p = CurrentPage();
    const int day = p.Block ? p.Block->GetBlockGrid()->Col() : 1;
    // Clamped into the day arrays: column 7 with 5 days gives 5, and arrays with only index 0 give
    // 1.
    return std::clamp(day, 1, std::max(1, static_cast<int>(fDayMin.size()) - 1));
}

// In advanced mode the minimum, maximum and presence fields show the grid's
// current day.
void TRessourceWindow::ShowDayValues()
{
    TPage& p = CurrentPage();
    // The field being typed in sets the grid; the grid does not set it back.
    if (!fAdvanced || !p.MinLessons || fDayMin.size() < 2 || fSettingDay) return;
    // The guard above also returns while SetDayLayer writes the grid (fSettingDay), so the cell
    // events it fires do not reset the field being typed in. d is the grid's current day.
    const size_t d = static_cast<size_t>(CurrentDay());
    const TDataMode old = fMode;
    fMode = dmUpdate;
    p.MinLessons->setValue(fDayMin[d]);
    p.MaxLessons->setValue(fDayMax[d]);
    p.Present->setChecked(fDayPresent[d]);
    if (p.LatestStart && p.Block) {
        // The day's latest start is the last hour the day may start at, its
        // earliest finish the first hour it may end after.
        const TBlockGrid* grid = p.Block->GetBlockGrid();
        const int hours = grid->RowCount() - 1;
        // With allow-start marks on hours 1..3 and allow-go marks on hours 6..8, latest is 3 and
        // earliest 6; with no marks at all, 1 and the last hour.
        int latest = 1, earliest = hours;
        for (int h = 1; h <= hours; ++h)
            if (grid->GetData(static_cast<int>(d), h, blAllowMeet) == mvAllowMeet) latest = h;
        for (int h = hours; h >= 1; --h)
            if (grid->GetData(static_cast<int>(d), h, blAllowGo) == mvAllowGo) earliest = h;
        p.LatestStart->setValue(latest);
        p.EarliestFinish->setValue(earliest);
    }
    fMode = old;
}

void TRessourceWindow::DayStartChanged(int latest)
{
    // With latest 3 on an 8-hour day, hours 1..3 get the allow-start mark and 4..8 become neutral.
    SetDayLayer(blAllowMeet, mvAllowMeet, [latest](int h) { return h <= latest; });
}

void TRessourceWindow::DayFinishChanged(int earliest)
{
    // With earliest 6 on an 8-hour day, hours 6..8 get the allow-go mark and 1..5 become neutral.
    SetDayLayer(blAllowGo, mvAllowGo, [earliest](int h) { return h >= earliest; });
}

// The grid's current day gets `value` on the layer in the hours `inside`
// holds, and neutral in the others.
void TRessourceWindow::SetDayLayer(int layer, TBlockVal value, const std::function<bool(int)>& inside)
{
    TPage& p = CurrentPage();
    // Ignored while fields are filled by code, in simple mode and on pages without a grid.
    if (fMode == dmUpdate || !fAdvanced || !p.Block) return;
    TBlockGrid* grid = p.Block->GetBlockGrid();
    const int day = CurrentDay();
    fSettingDay = true;
    for (int h = 1; h < grid->RowCount(); ++h) {
        const TBlockVal want = inside(h) ? value : bvNeutral;
        // Only differing cells are written; UpdateDataField fires OnCellDataChanged, which marks
        // the edit.
        if (grid->GetData(day, h, layer) != want) grid->UpdateDataField(day, h, layer, want);
    }
    fSettingDay = false;
    grid->viewport()->update();
}

void TRessourceWindow::Edited()
{
    // Only browse mode turns into dmEdit; dmInsert and dmEdit stay as they are, and changes under
    // dmUpdate are ignored. With nothing shown there is nothing to edit.
    if (fMode == dmBrowse) {
        if (!fShown) return;
        SetMode(dmEdit);
    }
}

void TRessourceWindow::SetMode(TDataMode mode)
{
    fMode = mode;
    UpdateEnabling();
}

void TRessourceWindow::UpdateEnabling()
{
    // Skipped under dmUpdate; the ShowData or SetMode that follows the filling brings the controls
    // up to date.
    if (fMode == dmUpdate) return;
    TPage& p = CurrentPage();
    const bool open = Data() != nullptr;
    const bool browse = fMode == dmBrowse;
    const bool editing = fMode == dmInsert || fMode == dmEdit;
    TGreloObject* selected = Selected();
    ResNew->setEnabled(browse && open);
    ResSave->setEnabled(editing);
    ResCancel->setEnabled(editing);
    // Close is enabled exactly when there is nothing to cancel.
    ResClose->setEnabled(!ResCancel->isEnabled());
    ResDelete->setEnabled(browse && p.List->count() > 0 && selected && !selected->StandardRessource);
    MIStandard->setEnabled(browse && selected && !selected->Standard && !selected->StandardRessource);
    MIRemoveStandard->setEnabled(browse && selected && selected->Standard);
    const bool rules = p.Kind == rtRule;
    const bool real = browse && selected && !selected->StandardRessource;
    // Inside a workflow that closed the timetable (a new one is being made)
    // the lists still show the old one's resources until it is announced.
    MICopyStandard->setEnabled(real && Data() && GetDefaultItem(*Data(), p.Kind) != nullptr);
    MITimetable->setEnabled(real && !rules);
    MIMultitable->setEnabled(real && !rules);
    MIBindings->setEnabled(real);
    MISaveRules->setVisible(rules);
    MILoadRules->setVisible(rules);
    MISaveRules->setEnabled(browse && open);
    MILoadRules->setEnabled(browse && open);
    MISaveColours->setEnabled(browse && open);
    MILoadColours->setEnabled(browse && open);
    // While editing, every other tab is disabled, so an edit cannot leave its page.
    for (int i = 0; i < PageCount; ++i) Pages->setTabEnabled(i, browse || i == Pages->currentIndex());
    p.List->setEnabled(browse);
    // A built-in resource has nothing to set.
    const bool builtIn = browse && selected && selected->StandardRessource;
    // The fields take input while inserting, or when a shown resource is not built in.
    const bool fields = open && (fMode == dmInsert || (fShown && !builtIn));
    p.Settings->setVisible(!builtIn);
    if (p.Block) p.Block->setVisible(!builtIn);
    p.Initials->setEnabled(fields);
    p.Name->setEnabled(fields);
    p.Memo->setEnabled(fields);
    p.Settings->setEnabled(fields);
    if (p.Block) p.Block->setEnabled(fields);
    // Advanced mode can be switched only in browse mode; AdvancedClicked then enters dmEdit.
    if (p.Advanced) p.Advanced->setEnabled(browse && fShown && !fShown->StandardRessource);
    // Buildings count only when the timetable uses several.
    const bool locations = open && Data()->UseMultiLocations;
    // Switches a field and its label together; either may be null.
    auto enable = [](QWidget* field, QLabel* label, bool on) {
        if (field) field->setEnabled(on);
        if (label) label->setEnabled(on);
    };
    enable(p.LocationChanges, p.LocationChangesLabel, locations);
    enable(p.Location, p.LocationLabel, locations);
    // A time span is counted only when the hours carry clock times.
    enable(p.TimeSpan, p.TimeSpanLabel, ProgramSettings.sGrelo.BeregnGrelotid);
    // The gap-run range needs more than one gap a week.
    if (p.GapMin) {
        const bool gaps = p.MaxFreePeriods->value() > 1;
        p.GapMin->setEnabled(gaps);
        p.GapMax->setEnabled(gaps);
    }
    if (p.LatestStart) {
        // In advanced mode they show and set the grid's current day.
        p.LatestStartLabel->setText(GetUIText(fAdvanced ? 271 : 269));
        p.EarliestFinishLabel->setText(GetUIText(fAdvanced ? 154 : 153));
    }
    // A built-in resource ("-") has nothing of its own: no colour, text or members.
    p.Form->setRowVisible(p.ColourButton, !builtIn);
    // The memo row is hidden for built-in resources as well.
    p.Form->setRowVisible(p.Memo, !builtIn);
    if (p.LocationGroup) p.Form->setRowVisible(p.LocationGroup, !builtIn);
    if (p.Members) {
        // A room in a group cannot be a group itself.
        const bool member = p.Kind == rtRoom && fShown && static_cast<TRoom*>(fShown)->FGroup;
        // The members row is hidden for built-in resources and for rooms that belong to a group.
        p.Form->setRowVisible(p.Members->parentWidget(), !builtIn && !member);
    }
    p.ColourButton->setEnabled(fields);
    UpdateTitle();
}

void TRessourceWindow::UpdateTitle()
{
    // The tab text without its mnemonic ampersand goes into the window title.
    QString caption = Pages->tabText(Pages->currentIndex());
    caption.remove(QLatin1Char('&'));
    setWindowTitle(GetUIText(470) + QStringLiteral(" - ") + caption);
}

void TRessourceWindow::PageChanged()
{
    // A tab switch during an edit is ignored; the other tabs are disabled then anyway.
    if (fMode != dmBrowse) return;
    ShowData();
}

void TRessourceWindow::AdvancedClicked(bool on)
{
    TPage& p = CurrentPage();
    // A refused click puts the box back to the current mode.
    if (fMode != dmBrowse || !fShown || fShown->StandardRessource) {
        p.Advanced->setChecked(fAdvanced);
        return;
    }
    fAdvanced = on;
    p.MinLabel->setText(GetUIText(on ? 372 : 371));
    p.MaxLabel->setText(GetUIText(on ? 363 : 362));
    p.Present->setText(GetUIText(on ? 388 : 387));
    // Turning advanced on shows the current day's stored values; turning it off shows the simple
    // ones again.
    if (on) {
        ShowDayValues();
    } else if (TDayRules* rules = DayRulesOf(fShown)) {
        // The simple values are filled under dmUpdate, so the min and max handlers take them as
        // loading, not input.
        const TDataMode old = fMode;
        fMode = dmUpdate;
        p.MinLessons->setValue(rules->SimpleMinLessons);
        p.MaxLessons->setValue(rules->SimpleMaxLessons);
        p.Present->setChecked(rules->SimpleMustBePresent);
        fMode = old;
    }
    if (p.Block && (p.Kind == rtClas || p.Kind == rtClasGroup)) p.Block->SetWorkMode(on ? wmAdvanced : wmSimple);
    // The switch itself is an edit; Put writes AdvParm from fAdvanced.
    SetMode(dmEdit);
}

void TRessourceWindow::ResNewClick()
{
    TKoData* data = Data();
    if (!data || fMode != dmBrowse) return;
    TPage& p = CurrentPage();
    // A template's values are the starting values.
    TRessourceObject* tmpl = GetDefaultItem(*data, p.Kind);
    // fShown is cleared first, so the fields belong to no resource; Put creates one because the
    // mode is dmInsert. Without a template, ShowRessource loads the values of a fresh object.
    fShown = nullptr;
    ShowRessource(tmpl);
    fMembers.clear();
    ShowMembers();
    // ShowRessource restored browse mode, so dmUpdate is set again around the clearing, which must
    // not count as an edit.
    fMode = dmUpdate;
    p.Initials->clear();
    p.Name->clear();
    p.Memo->clear();
    if (p.ControlCount) p.ControlCount->setValue(0);
    SetMode(dmInsert);
    p.Initials->setFocus();
}

void TRessourceWindow::ResCancelClick()
{
    if (fMode != dmInsert && fMode != dmEdit) return;
    fMode = dmBrowse;
    ShowData();
}

bool TRessourceWindow::ResSaveClick()
{
    if (fMode != dmInsert && fMode != dmEdit) return false;
    if (!Put()) return false;
    // After an insert, Put has set fShown to the new resource, so ShowFor selects it.
    TGreloObject* saved = fShown;
    fMode = dmBrowse;
    ShowFor(saved);
    return true;
}

bool TRessourceWindow::Put()
{
    TKoData* data = Data();
    if (!data) return false;
    TPage& p = CurrentPage();
    const bool insert = fMode == dmInsert;
    const QString initials = p.Initials->text().trimmed();
    // On an edit the shown resource is passed, so its own initials do not count against it. A
    // non-zero result is the number of the message text to show.
    const int problem = InitialsProblem(*data, p.Kind, initials, insert ? nullptr : fShown);
    if (problem) {
        UIMessageBox(GetUIText(problem), GetUIText(163), TButtons::Ok, TMessageKind::Error);
        p.Initials->setFocus();
        return false;
    }
    if (p.Kind == rtClasGroup) {
        std::vector<TClas*> members;
        for (TGreloObject* m : fMembers) members.push_back(static_cast<TClas*>(m));
        // A built-in group may stay empty; any other group needs at least one member.
        const bool builtIn = fShown && fShown->StandardRessource;
        if (members.empty() && !builtIn) {
            UIMessageBox(GetUIText(376), GetUIText(163), TButtons::Ok, TMessageKind::Error);
            p.MembersButton->setFocus();
            return false;
        }
        if (ClasGroupWouldContainItself(insert ? nullptr : static_cast<TClas*>(fShown), members)) {
            UIMessageBox(GetUIText(928), GetUIText(163), TButtons::Ok, TMessageKind::Error);
            p.MembersButton->setFocus();
            return false;
        }
    } else if (p.Kind == rtRoom && !insert) {
        // Only an existing room is checked for containing itself.
        std::vector<TRoom*> members;
        for (TGreloObject* m : fMembers) members.push_back(static_cast<TRoom*>(m));
        if (RoomGroupWouldContainItself(static_cast<TRoom*>(fShown), members)) {
            UIMessageBox(GetUIText(928), GetUIText(163), TButtons::Ok, TMessageKind::Error);
            p.MembersButton->setFocus();
            return false;
        }
    }

    std::optional<double> span;
    if (p.TimeSpan) {
        // Text that does not parse stops the save before anything is written.
        span = ParseTimeSpan(p.TimeSpan->text());
        if (!span) {
            UIMessageBox(GetUIText(258), GetUIText(163), TButtons::Ok, TMessageKind::Error);
            p.TimeSpan->setFocus();
            return false;
        }
    }

    TGreloObject* target = fShown;
    const int D = data->Greloperiod(), H = data->Grelotimer();
    const QString memo = p.Memo->toPlainText();
    // A changed text of a resource is a step of the move history, so the
    // views' undo brings the old text back.
    if (!insert && target && memo != (target->ResMemo ? target->ResMemo->join(QLatin1Char('\n')) : QString()))
        p.MemoStep->BeforeWrite(target, GetUIText(1253, target->ResName));
    // Set false inside the change when the new resource cannot be added.
    bool ok = true;
    Change(TDocumentChange::Resources | TDocumentChange::Placements, [&](TKoData& d) {
        // Set by every step that changed something the fault count depends on.
        bool recount = false;
        if (insert) {
            // Created with the timetable's current days and hours, then filled from the kind's
            // template if there is one.
            TRessourceObject* r = NewRessource(p.Kind, D, H);
            if (TRessourceObject* tmpl = GetDefaultItem(d, p.Kind)) r->AssignStandardValues(*tmpl);
            // Copying the template's values must not make the new resource a template or a
            // built-in one.
            r->Standard = false;
            r->StandardRessource = false;
            r->ResName = initials;
            // When AddUnique refuses, the new object is deleted and the change ends; ok false
            // shows the message after Change returns.
            if (!d.GetListFromRessource(ListKind(p.Kind))->AddUnique(r)) {
                delete r;
                ok = false;
                return;
            }
            target = r;
            recount = true; // the template's settings and blockings count
        }
        // The steps below apply to new and existing resources alike.
        target->ResName = initials;
        target->ResComment = p.Name->text();
        target->Color = fColour;
        // An empty memo leaves no memo list at all.
        if (memo.isEmpty()) target->ResMemo.reset();
        else target->ResMemo = memo.split(QLatin1Char('\n'));
        if (TDayRules* rules = DayRulesOf(target)) {
            // Snapshot of the simple settings, compared after the writes below so that any change
            // triggers a recount.
            const int before[5] = {rules->AdvParm, rules->MaxFreePeriods, rules->SimpleMinLessons,
                                   rules->SimpleMaxLessons, rules->ResControlCount};
            rules->ResControlCount = p.ControlCount->value();
            rules->AdvParm = fAdvanced;
            rules->MaxFreePeriods = p.MaxFreePeriods->value();
            // In advanced mode the day arrays are written day by day, and only as far as both the
            // timetable and the arrays reach.
            if (fAdvanced) {
                for (int day = 1; day <= D && day < static_cast<int>(fDayMin.size()); ++day) {
                    const size_t i = static_cast<size_t>(day);
                    // A day's maximum is raised to its minimum: min 4 and max 2 store 4 and 4.
                    const int mn = fDayMin[i], mx = std::max(fDayMin[i], fDayMax[i]);
                    const bool present = fDayPresent[i];
                    if (rules->GetMinLessons(day) != mn || rules->GetMaxLessons(day) != mx ||
                        rules->GetMustBePresent(day) != present)
                        recount = true;
                    rules->SetMinLessons(day, mn);
                    rules->SetMaxLessons(day, mx);
                    rules->SetMustBePresent(day, present);
                }
            } else {
                rules->SimpleMinLessons = p.MinLessons->value();
                // The same rule in simple mode: the stored maximum never falls below the minimum.
                rules->SimpleMaxLessons = std::max(p.MinLessons->value(), p.MaxLessons->value());
            }
            const int after[5] = {rules->AdvParm, rules->MaxFreePeriods, rules->SimpleMinLessons,
                                  rules->SimpleMaxLessons, rules->ResControlCount};
            recount = recount || !std::equal(std::begin(before), std::end(before), std::begin(after));
        } else if (target->Kind() == rtRoom) {
            // Rooms store only their control count here; the rest goes through the fields.
            static_cast<TRoom*>(target)->ResControlCount = p.ControlCount->value();
        }
        for (const TPage::TField& f : p.Fields)
            if (f.Store(target)) recount = true;
        // span is set only on the teacher page, the one page with TimeSpan.
        if (span && static_cast<TTeacher*>(target)->MaxTimeSpanOfHours != *span) {
            static_cast<TTeacher*>(target)->MaxTimeSpanOfHours = *span;
            recount = true;
        }
        // The grid goes through the blocking write-through, cell by cell.
        if (p.Block) {
            TBlockGrid* grid = p.Block->GetBlockGrid();
            const bool dayRules = DayRulesOf(target) != nullptr;
            for (int day = 1; day <= D; ++day)
                for (int hour = 1; hour <= H; ++hour) {
                    // Every blocking cell goes through ResChBlockingChanged, changed or not; the
                    // allow layers do so only where the grid and the stored value differ.
                    d.ResChBlockingChanged(target, day, hour, blBlocking, grid->GetData(day, hour, blBlocking));
                    if (!dayRules) continue;
                    const TDayRules* rules = DayRulesOf(target);
                    const TBlockVal start = grid->GetData(day, hour, blAllowMeet);
                    // An allowed start of 0 is the mark; the call is made only when exactly one of
                    // the two sides has it.
                    if ((rules->GetAllowedStart(day, hour) == 0) != (start == mvAllowMeet))
                        d.ResChBlockingChanged(target, day, hour, blAllowMeet, start);
                    const TBlockVal finish = grid->GetData(day, hour, blAllowGo);
                    if ((rules->GetAllowedFinish(day, hour) == 0) != (finish == mvAllowGo))
                        d.ResChBlockingChanged(target, day, hour, blAllowGo, finish);
                }
        }
        // Members are stored last, once the resource exists in its list.
        if (StoreMembers(d, target)) recount = true;
        if (recount) d.ResetFaults();
    });
    if (!ok) {
        UIMessageBox(GetUIText(152), GetUIText(163), TButtons::Ok, TMessageKind::Information);
        return false;
    }
    // After an insert fShown points to the created resource.
    fShown = target;
    return true;
}

void TRessourceWindow::ResDeleteClick()
{
    TKoData* data = Data();
    TGreloObject* r = fShown;
    if (!data || !r || fMode != dmBrowse) return;
    // Built-in resources cannot be deleted.
    if (r->StandardRessource) {
        UIMessageBox(GetUIText(75), GetUIText(163), TButtons::Ok);
        return;
    }
    if (ProgramSettings.sProgram.ConfirmResDelete) {
        QString text = GetUIText(18, r->ResName, r->ResComment);
        // Deleting a template adds a warning to the question.
        if (r->Standard) text += QStringLiteral("\n\n") + GetUIText(667);
        if (UIMessageBox(text, GetUIText(100), TButtons::YesNo, TMessageKind::Question) != TAnswer::Yes) return;
    }
    // A resource in use: the refusal names what uses it.
    const std::vector<const TTouple*> using_ = BindingsUsing(*data, r);
    // A resource that bindings use is not deleted; the message names the first binding and, when
    // there are several, their count.
    if (!using_.empty()) {
        const QString first = BindingText(using_.front()).simplified();
        UIMessageBox(using_.size() == 1 ? GetUIText(1256, r->ResName, first)
                                        : GetUIText(1257, r->ResName, QString::number(using_.size()), first),
                     GetUIText(248), TButtons::Ok, TMessageKind::Error);
        return;
    }
    bool deleted = false;
    Change(TDocumentChange::Resources | TDocumentChange::Placements,
                     [&](TKoData& d) { deleted = d.CanDelete(r); });
    // deleted holds what CanDelete returned; false ends here without refreshing.
    if (!deleted) return;
    fShown = nullptr;
    ShowFor(nullptr);
}

bool TRessourceWindow::Change(TDocumentChanges kinds, const std::function<void(TKoData&)>& edit)
{
    // The window shows the result of its own changes itself.
    const bool old = fOwnChange;
    // The old value is put back, not cleared, so a nested call keeps the outer call's flag.
    fOwnChange = true;
    const bool ok = fDocument.Change(kinds, edit);
    fOwnChange = old;
    return ok;
}

void TRessourceWindow::ShowMembers()
{
    TPage& p = CurrentPage();
    if (!p.Members) return;
    QStringList names;
    for (TGreloObject* m : fMembers) names << m->ResName;
    // The members' initials, joined with commas.
    p.Members->setText(names.join(QLatin1Char(',')));
    p.Members->setPlaceholderText(GetUIText(p.Kind == rtRoom ? 476 : 91));
    if (p.Kind == rtRoom) {
        TLocationGroup buildings;
        // The buildings of all members, gathered in a TLocationGroup and shown as its text.
        for (TGreloObject* m : fMembers) buildings.Add(static_cast<TRoom*>(m)->GetLocation());
        p.LocationGroup->setText(buildings.ToString());
    }
}

void TRessourceWindow::ShowColour()
{
    TPage& p = CurrentPage();
    p.ColourButton->setIcon(ColourSwatch(fColour));
}

void TRessourceWindow::ColourClick()
{
    TPage& p = CurrentPage();
    // Needs a document and, in browse mode, a shown resource; a built-in resource gets no colour
    // except while inserting.
    if (!Data() || (fMode == dmBrowse && !fShown) || (fShown && fShown->StandardRessource && fMode != dmInsert)) return;
    TColourChooser chooser(fColour, this);
    chooser.move(p.ColourButton->mapToGlobal(QPoint(0, p.ColourButton->height())));
    // Cancel, or the same colour again, changes nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.Colour() == fColour) return;
    fColour = chooser.Colour();
    ShowColour();
    // In dmInsert or dmEdit the mode stays; Put writes fColour.
    if (fMode == dmBrowse) SetMode(dmEdit);
}

void TRessourceWindow::MembersClick()
{
    TKoData* data = Data();
    TPage& p = CurrentPage();
    // In browse mode there must be a shown resource; while inserting, there is none.
    if (!data || (fMode == dmBrowse && !fShown)) return;
    std::vector<TGreloObject*> candidates;
    const bool rooms = p.Kind == rtRoom;
    if (rooms) {
        // The candidates depend on the shown resource, which is null for a new one.
        for (TRoom* r : RoomGroupCandidates(*data, static_cast<TRoom*>(fShown))) candidates.push_back(r);
    } else {
        for (TClas* c : ClasGroupCandidates(*data, static_cast<TClas*>(fShown))) candidates.push_back(c);
    }
    std::vector<TGreloObject*> chosen;
    // A cancelled choice keeps the current members.
    if (!ChooseMembers(candidates, fMembers, chosen, rooms)) return;
    fMembers = chosen;
    ShowMembers();
    if (fMode == dmBrowse) SetMode(dmEdit);
}

// The members chosen in the editor: the bindings of the group leave the
// timetable while its members change, are rebuilt, and go back to their
// places where the classes are free. True when anything changed.
bool TRessourceWindow::StoreMembers(TKoData& d, TGreloObject* target)
{
    TPage& p = CurrentPage();
    if (p.Kind == rtClasGroup) {
        auto* group = static_cast<TClas*>(target);
        std::vector<TClas*> members;
        for (TGreloObject* m : fMembers) members.push_back(static_cast<TClas*>(m));
        // The same members in the same order, or a built-in group, leave nothing to do.
        if (members == group->fHoldMedlemmer || group->StandardRessource) return false;
        struct TPlace {
            TTouple* t;
            int day, hour;
            bool unmovable, autoLock;
        };
        std::vector<TPlace> placed;
        std::vector<TTouple*> starts;
        for (TTouple* t : d.ToupleList) {
            if (t->fClas != group) continue;
            // A binding joined to a start touple is gathered once, through its start.
            TTouple* s = t->fStartTouple ? t->fStartTouple : t;
            if (std::find(starts.begin(), starts.end(), s) != starts.end()) continue;
            starts.push_back(s);
            // Where each placed start stood, with its lock flags, so it can go back after the
            // rebuild.
            if (s->Scheduled()) placed.push_back({s, s->Day(), s->Hour(), s->fUnmovable, s->fAutoLock});
        }
        // Every removal and every placement is wrapped in ResetDeltaVars before and UpdateTotals
        // after.
        d.ResetDeltaVars();
        for (const TPlace& x : placed) d.RemoveModule(x.t);
        d.UpdateTotals();
        group->fHoldMedlemmer = members;
        RebuildBindings(d, starts);
        for (const TPlace& x : placed) {
            // A touple goes back only when it survived the rebuild, is not placed yet, and its old
            // place is possible (0).
            if (!d.ToupleList.Contains(x.t) || x.t->Scheduled() || d.PossibleToPlaceModule(x.t, x.day, x.hour) != 0)
                continue;
            d.ResetDeltaVars();
            d.SetModule(x.t, x.day, x.hour);
            d.UpdateTotals();
            // SetModule places the touple; its lock flags are set back afterwards.
            x.t->fUnmovable = x.unmovable;
            x.t->fAutoLock = x.autoLock;
        }
        // True even when nothing could be put back, because the members did change.
        return true;
    }
    if (p.Kind == rtRoom) {
        auto* room = static_cast<TRoom*>(target);
        // A room that belongs to a group keeps no members of its own.
        if (room->FGroup) return false;
        std::vector<TRoom*> before = RoomGroupMembers(d, room);
        std::vector<TRoom*> after;
        for (TGreloObject* m : fMembers) after.push_back(static_cast<TRoom*>(m));
        if (before == after) return false;
        // Rooms dropped from the group leave it and get their bindings recreated.
        for (TRoom* r : before)
            if (std::find(after.begin(), after.end(), r) == after.end()) {
                r->SetGroup(nullptr);
                RecreateBindings(d, r);
            }
        // Every chosen room joins the group, and then the group's own bindings are recreated.
        for (TRoom* r : after)
            if (r->FGroup != room) r->SetGroup(room);
        RecreateBindings(d, room);
        return true;
    }
    return false;
}

void TRessourceWindow::Request(int kind)
{
    TGreloObject* r = fShown;
    // Only in browse mode, for a real resource that is not built in.
    if (fMode != dmBrowse || !r || r->StandardRessource) return;
    // Rules offer bindings only, no timetable views.
    if (kind != srBinding && r->Kind() == rtRule) return;
    ShowRequestKind = kind;
    ShowRequestRessource = r;
    ShowRequestTouple = nullptr;
    PostShowRequest();
}

void TRessourceWindow::CopyStandardValues()
{
    TPage& p = CurrentPage();
    TKoData* data = Data();
    if (!data || fMode != dmBrowse) return;
    TRessourceObject* tmpl = GetDefaultItem(*data, p.Kind);
    if (!tmpl) return;
    std::vector<TRessourceObject*> targets;
    for (QListWidgetItem* item : p.List->selectedItems()) {
        TGreloObject* r = ItemRessource(item);
        // The template itself, built-in resources and other templates are left out.
        if (r && r != tmpl && !r->StandardRessource && !r->Standard) targets.push_back(static_cast<TRessourceObject*>(r));
    }
    if (targets.empty()) return;
    // The question is asked only when something would be overwritten.
    if (UIMessageBox(GetUIText(666), GetUIText(663), TButtons::YesNo, TMessageKind::Warning) != TAnswer::Yes) return;
    Change(TDocumentChange::Resources | TDocumentChange::Placements, [&](TKoData& d) {
        for (TRessourceObject* r : targets) r->AssignStandardValues(*tmpl);
        d.ResetFaults();
    });
    // Reloads the shown resource, which may be one of the targets.
    ShowData();
}

void TRessourceWindow::SetListColumns(TPage& p, int columns)
{
    // Clamped to the eight choices of the menu.
    p.Columns = std::clamp(columns, 1, 8);
    QListWidget* l = p.List;
    // One column is a plain list under the default width limit.
    if (p.Columns == 1) {
        l->setFlow(QListView::TopToBottom);
        l->setWrapping(false);
        l->setGridSize(QSize());
        l->setMinimumWidth(0);
        l->setMaximumWidth(160);
    } else {
        // Entries row by row, the list as wide as its columns.
        const int width = 72;
        l->setFlow(QListView::LeftToRight);
        l->setWrapping(true);
        l->setResizeMode(QListView::Adjust);
        l->setGridSize(QSize(width, l->fontMetrics().height() + 8));
        // Columns of 72 pixels, the frame on both sides, a vertical scroll bar and 4 spare pixels:
        // 3 columns take 216 pixels plus those.
        const int full = width * p.Columns + 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
        l->setMinimumWidth(full);
        l->setMaximumWidth(full);
    }
}

void TRessourceWindow::hideEvent(QHideEvent* event)
{
    // The placement is saved only once it has been restored, so a window that was never shown does
    // not overwrite the stored placement.
    if (fPlacementRestored) SaveFormPlacement(this);
    QDialog::hideEvent(event);
}

TRessourceWindow::~TRessourceWindow()
{
    // A window that is still visible when destroyed saves its placement here as well.
    if (fPlacementRestored && isVisible()) SaveFormPlacement(this);
}

void TRessourceWindow::ListContextMenu(const QPoint& pos)
{
    TPage& p = CurrentPage();
    // No menu while editing.
    if (fMode != dmBrowse) return;
    const QList<QAction*> columns = MIColumns->actions();
    // Checks the current page's column count in the submenu.
    if (p.Columns >= 1 && p.Columns <= columns.size()) columns[p.Columns - 1]->setChecked(true);
    // A right click selects the entry under the pointer first.
    if (QListWidgetItem* item = p.List->itemAt(pos)) p.List->setCurrentItem(item);
    // The enabling is brought up to date for the entry now under the pointer.
    UpdateEnabling();
    ListMenu->popup(p.List->viewport()->mapToGlobal(pos));
}

void TRessourceWindow::SaveRules()
{
    TKoData* data = Data();
    if (!data) return;
    const QString name = ChooseSaveFile(GetUIText(923));
    // An empty name means the file dialog was cancelled.
    if (name.isEmpty()) return;
    if (!SaveRuleFile(*data, name)) UIMessageBox(GetUIText(925, name), GetUIText(163), TButtons::Ok, TMessageKind::Error);
}

void TRessourceWindow::LoadRules()
{
    if (!Data()) return;
    const QString name = ChooseOpenFile(GetUIText(923));
    if (name.isEmpty()) return;
    TRuleFileLoad result;
    // The loader's result is kept for the message after Change returns.
    Change(TDocumentChange::Resources | TDocumentChange::Placements,
                     [&](TKoData& d) { result = LoadRuleFile(d, name); });
    // The error text comes from the loader, and the lists are refilled either way.
    if (!result.Ok) UIMessageBox(result.Error, QStringLiteral("Error"), TButtons::Ok, TMessageKind::Error);
    ShowFor(nullptr);
}

void TRessourceWindow::SaveColours()
{
    TKoData* data = Data();
    if (!data) return;
    const QString name = ChooseSaveFile(GetUIText(924));
    if (name.isEmpty()) return;
    if (!SaveColourFile(*data, name))
        UIMessageBox(GetUIText(925, name), GetUIText(163), TButtons::Ok, TMessageKind::Error);
}

void TRessourceWindow::LoadColours()
{
    if (!Data()) return;
    const QString name = ChooseOpenFile(GetUIText(924));
    if (name.isEmpty()) return;
    TColourFileLoad result;
    // Colours touch only the resources, so no placement change is announced.
    Change(TDocumentChange::Resources, [&](TKoData& d) { result = LoadColourFile(d, name); });
    if (!result.Ok) UIMessageBox(result.Error, QStringLiteral("Error"), TButtons::Ok, TMessageKind::Error);
    ShowFor(nullptr);
}

void TRessourceWindow::closeEvent(QCloseEvent* event)
{
    // A pending new or changed resource is saved or cancelled first.
    if (fMode != dmBrowse) {
        // Ignoring the event keeps the window open in every mode other than browse.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TRessourceWindow::reject()
{
    // Esc: cancels a pending edit, closes the window in browse mode.
    if (fMode == dmInsert || fMode == dmEdit) {
        // Cancelling the edit does not close the window.
        ResCancelClick();
        return;
    }
    QDialog::reject();
}

void TRessourceWindow::keyPressEvent(QKeyEvent* event)
{
    // Alt+F10, F11 and F12 request bindings, a single table or a multi-table for the shown
    // resource.
    if (event->modifiers() == Qt::AltModifier && fMode == dmBrowse) {
        switch (event->key()) {
        case Qt::Key_F10: Request(srBinding); return;
        case Qt::Key_F11: Request(srSingleTable); return;
        case Qt::Key_F12: Request(srMultiTable); return;
        default: break;
        }
    }
    if (event->modifiers() == Qt::NoModifier && fMode == dmBrowse) {
        switch (event->key()) {
        case Qt::Key_F4:
            // F4 runs the fault-list handler when one is set.
            if (ShowFaultList) ShowFaultList();
            return;
        case Qt::Key_F11:
            // F11 without Alt closes the window and posts a search request.
            OpenMe(srRessource);
            ShowRequestKind = srSearch;
            ShowRequestRessource = nullptr;
            ShowRequestTouple = nullptr;
            close();
            PostShowRequest();
            return;
        case Qt::Key_F12:
            // F12 closes the window only when the report handler returns true.
            if (RunLogicReport && RunLogicReport()) close();
            return;
        default: break;
        }
    }
    // Enter moves on to the next field rather than pressing a button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Every plain Return or Enter moves focus, in any mode.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
