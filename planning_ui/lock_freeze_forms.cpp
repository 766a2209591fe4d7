/*
 * Lets one dialog class serve both the lock dialog and the freeze dialog, told apart by its mode;
 * the two subclasses only set the object name and the window title. ShowLists restores the
 * placement and the colour choice, then Fill copies the document's teachers, classes and rooms
 * into three lists and, in the same order, into fRessources, so a row index in list k is also the
 * index into fRessources[k]. Repaint sets each row's icon, colours and font from the resource's
 * lock or freeze state. The On and Off buttons hand the selected resources to the document's
 * Change and repaint; done saves the placement and empties lists and vectors.
 */
#include "planning_ui/lock_freeze_forms.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "planning/lock_freeze.h"
#include "document/open_document.h"
#include "controls/ctrl_list_box.h"
#include "controls/form_placement.h"
#include "controls/selection_list_files.h"
#include "controls/ui_services.h"
#include "model/colors.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A padlock, closed (locked or frozen) or half open (partly locked).
QIcon LockIcon(bool closed)
{
    // 14 by 14 pixels, the size the constructor gives each list with setIconSize.
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x40, 0x00), 1.6));
    // Closed, the arc spans both legs; half open, it is shifted right so only the right leg meets
    // it. Qt angles are in sixteenths of a degree, so 180 * 16 draws a half circle.
    p.drawArc(closed ? QRectF(3.5, 1, 7, 8) : QRectF(6.5, 0, 7, 8), 0, 180 * 16);
    // The left leg is drawn only for the closed lock, which leaves the shackle's left side open.
    if (closed) p.drawLine(QPointF(3.5, 5), QPointF(3.5, 7));
    p.drawLine(QPointF(10.5, 5), QPointF(10.5, 7));
    // The body is filled after the shackle so it covers the lower ends of the legs.
    p.fillRect(QRectF(2, 7, 10, 7), QColor(0xd0, 0xa0, 0x20));
    return QIcon(pm);
}

// Rows without a lock carry an empty image of the same size, so every row of
// a list is as high as the others.
QIcon NoIcon()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    return QIcon(pm);
}
} // namespace

// Builds three columns, each a caption, a multi-select list and a Select all / Select none pair;
// column k is list k, in the order teachers, classes, rooms that List, Ressource, Fill and
// Selected all rely on.
TResourceListsDialog::TResourceListsDialog(TOpenDocument& document, TMode mode, QWidget* parent)
    : QDialog(parent), fDocument(document), fMode(mode)
{
    auto* top = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    top->addLayout(lists, 1);
    // captions and names are parallel arrays, read at the same index k.
    const int captions[3] = {612, 90, 477};
    const char* names[3] = {"Teachers", "Classes", "Rooms"};
    for (int k = 0; k < 3; ++k) {
        lists->addWidget(new QLabel(GetUIText(captions[k]), this), 0, k);
        auto* list = new QListWidget(this);
        list->setObjectName(QLatin1String(names[k]));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setIconSize(QSize(14, 14));
        // Uniform sizes hold only because every row carries a 14 by 14 icon, real or empty.
        list->setUniformItemSizes(true);
        // The right-click menu of each list shows the actions added to it further down.
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        // Key presses in the lists go to eventFilter first.
        list->installEventFilter(this);
        lists->addWidget(list, 1, k);
        fLists[static_cast<size_t>(k)] = list;
        auto* all = new QPushButton(GetUIText(1028), this);
        auto* none = new QPushButton(GetUIText(1029), this);
        all->setObjectName(QStringLiteral("SelectAll%1").arg(QLatin1String(names[k])));
        none->setObjectName(QStringLiteral("SelectNone%1").arg(QLatin1String(names[k])));
        connect(all, &QPushButton::clicked, list, &QListWidget::selectAll);
        connect(none, &QPushButton::clicked, list, &QListWidget::clearSelection);
        auto* pair = new QHBoxLayout;
        pair->addWidget(all);
        pair->addWidget(none);
        lists->addLayout(pair, 2, k);
    }
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    const bool lock = mode == TMode::Lock;
    fOn = new QPushButton(GetUIText(lock ? 1024 : 1026), this);
    fOn->setObjectName(QStringLiteral("On"));
    fOff = new QPushButton(GetUIText(lock ? 1025 : 1027), this);
    fOff->setObjectName(QStringLiteral("Off"));
    auto* close = new QPushButton(GetUIText(93), this);
    close->setObjectName(QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(fOn);
    buttons->addWidget(fOff);
    buttons->addWidget(close);
    connect(fOn, &QPushButton::clicked, this, [this] { Act(true); });
    connect(fOff, &QPushButton::clicked, this, [this] { Act(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The lists' menu.
    if (lock) {
        MILoadSelections = new QAction(GetUIText(292), this);
        MISaveSelections = new QAction(GetUIText(491), this);
        connect(MILoadSelections, &QAction::triggered, this, &TResourceListsDialog::LoadSelections);
        connect(MISaveSelections, &QAction::triggered, this, &TResourceListsDialog::SaveSelections);
    }
    // Present in both modes. Its checked state is saved under objectName(), which the lambda reads
    // when triggered, so it gets the subclass's name, set after this constructor has run.
    MIUseColours = new QAction(GetUIText(1182), this);
    MIUseColours->setCheckable(true);
    connect(MIUseColours, &QAction::triggered, this, [this] {
        SaveCheckedActions(objectName(), {MIUseColours});
        Repaint();
    });
    // The separator is added only in the lock dialog, where the two selection-file actions come
    // before it.
    for (QListWidget* list : fLists) {
        if (lock) {
            list->addAction(MILoadSelections);
            list->addAction(MISaveSelections);
            auto* separator = new QAction(list);
            separator->setSeparator(true);
            list->addAction(separator);
        }
        list->addAction(MIUseColours);
    }
    // Default file choosers; an empty string means the user cancelled.
    ChooseLoadFile = [this] {
        return QFileDialog::getOpenFileName(this, GetUIText(292), QString(), QStringLiteral("*.tsl"));
    };
    ChooseSaveFile = [this] {
        return QFileDialog::getSaveFileName(this, GetUIText(491), QString(), QStringLiteral("*.tsl"));
    };
    // Only a starting size; RestoreFormPlacement in ShowLists can replace it.
    resize(620, 420);
}

// A cancelled chooser or a missing document leaves the lists as they are; the file goes in as a
// one-element list, and the three lists go in column order.
void TResourceListsDialog::LoadSelections()
{
    const QString file = ChooseLoadFile();
    if (file.isEmpty() || !fDocument.Data()) return;
    LoadSelectionLists({file}, QList<QListWidget*>(fLists.begin(), fLists.end()), fDocument.Data()->Interaction());
}

// ".tsl" is appended unless the name already ends in it, whatever the case: "plan" becomes
// "plan.tsl", "plan.TSL" is kept. A failed save shows an error with the native path.
void TResourceListsDialog::SaveSelections()
{
    QString file = ChooseSaveFile();
    if (file.isEmpty()) return;
    if (!file.endsWith(QStringLiteral(".tsl"), Qt::CaseInsensitive)) file += QStringLiteral(".tsl");
    if (!SaveSelectionLists(file, QList<QListWidget*>(fLists.begin(), fLists.end())))
        UIMessageBox(GetUIText(751, QDir::toNativeSeparators(file)), GetUIText(163), TButtons::Ok, TMessageKind::Error);
}

// kind must be 0, 1 or 2; a row outside the vector gives nullptr.
TGreloObject* TResourceListsDialog::Ressource(int kind, int row) const
{
    const auto& v = fRessources[static_cast<size_t>(kind)];
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<size_t>(row)] : nullptr;
}

// The placement is restored only on the first call for this object, so later calls keep where the
// user left the window; the colour choice is reread on every call, before Fill paints with it.
void TResourceListsDialog::ShowLists(bool wait)
{
    // Size, place and colour mode of the last time.
    if (!fPlacementRestored) {
        fPlacementRestored = true;
        RestoreFormPlacement(this);
    }
    RestoreCheckedActions(objectName(), {MIUseColours});
    Fill();
    // exec blocks until the dialog closes; show returns at once.
    if (wait) exec();
    else show();
}

// Clears the lists and vectors first, so with no document the dialog shows three empty lists and
// keeps no old pointers.
void TResourceListsDialog::Fill()
{
    TKoData* d = fDocument.Data();
    for (int k = 0; k < 3; ++k) {
        fLists[static_cast<size_t>(k)]->clear();
        fRessources[static_cast<size_t>(k)].clear();
    }
    if (!d) return;
    // The lock dialog lists the placeholders too; the freeze dialog leaves them out.
    const int first = fMode == TMode::Lock ? 0 : 1;
    auto add = [&](int k, TGreloObject* r) {
        r->Tag = 0;
        fRessources[static_cast<size_t>(k)].push_back(r);
        auto* item = new QListWidgetItem(r->ResName, fLists[static_cast<size_t>(k)]);
        item->setTextAlignment(Qt::AlignCenter);
        // Each item also carries its resource type under SelectionKindRole: column 0 rtTeacher, 1
        // rtClas, 2 rtRoom.
        item->setData(SelectionKindRole, int(k == 0 ? rtTeacher : k == 1 ? rtClas : rtRoom));
    };
    for (int i = first; i < d->TeacherList.Count(); ++i) add(0, d->TeacherList[i]);
    for (int i = first; i < d->ClasList.Count(); ++i) add(1, d->ClasList[i]);
    for (int i = first; i < d->RoomList.Count(); ++i) add(2, d->RoomList[i]);
    Repaint();
}

// Row r of list k is painted from fRessources[k][r], so this needs Fill to have run since the
// document last changed. The three icons are built once per call.
void TResourceListsDialog::Repaint()
{
    TKoData* d = fDocument.Data();
    if (!d) return;
    const QIcon closed = LockIcon(true), open = LockIcon(false), empty = NoIcon();
    const bool colours = MIUseColours->isChecked();
    for (int k = 0; k < 3; ++k) {
        QListWidget* list = fLists[static_cast<size_t>(k)];
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const TGreloObject* r = fRessources[static_cast<size_t>(k)][static_cast<size_t>(row)];
            bool none = false;
            QIcon icon = empty;
            if (fMode == TMode::Lock) {
                // The state is also stored in Qt::UserRole as an int, so it can be read from the
                // item itself.
                const TLockState s = RessourceLockState(*d, r);
                none = s == TLockState::None;
                if (s == TLockState::Locked) icon = closed;
                if (s == TLockState::PartlyLocked) icon = open;
                item->setData(Qt::UserRole, int(s));
            } else {
                // Freezing has no partial state, so only Frozen gets the closed padlock;
                // everything else keeps the empty image.
                const TFreezeState s = RessourceFreezeState(*d, r);
                none = s == TFreezeState::None;
                if (s == TFreezeState::Frozen) icon = closed;
                item->setData(Qt::UserRole, int(s));
            }
            item->setIcon(icon);
            // With colours off, or when the resource has no valid colour, the colour is invalid
            // and the row takes the default path below.
            const QColor colour = colours ? RessourceColour(r) : QColor();
            if (colour.isValid()) {
                // In the resource's colour, the name in a colour readable on it.
                item->setBackground(colour);
                item->setForeground(ToQColor(ContrastTextColor(FromQColor(colour))));
                if (none) {
                    QFont f = item->font();
                    f.setItalic(true);
                    item->setFont(f);
                }
                continue;
            }
            // Items keep their settings from one repaint to the next, so a row painted in colour
            // earlier needs its background and font reset here.
            item->setBackground(QBrush());
            item->setFont(QFont());
            // Nothing to lock: the name is drawn greyed.
            item->setForeground(none ? palette().color(QPalette::Disabled, QPalette::Text)
                                     : palette().color(QPalette::Text));
        }
    }
}

// Collects the chosen resources in column order and, within a column, in row order.
std::vector<TGreloObject*> TResourceListsDialog::Selected() const
{
    std::vector<TGreloObject*> out;
    for (int k = 0; k < 3; ++k) {
        const QListWidget* list = fLists[static_cast<size_t>(k)];
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected()) out.push_back(fRessources[static_cast<size_t>(k)][static_cast<size_t>(row)]);
    }
    return out;
}

// With nothing selected, nothing changes and nothing is repainted. A lock edit is reported to the
// document as a Bindings change and a freeze edit as a Resources change.
void TResourceListsDialog::Act(bool value)
{
    const std::vector<TGreloObject*> chosen = Selected();
    if (chosen.empty()) return;
    if (fMode == TMode::Lock)
        fDocument.Change(TDocumentChange::Bindings, [&](TKoData& d) { AutoLockRessources(d, chosen, value); });
    else
        fDocument.Change(TDocumentChange::Resources, [&](TKoData& d) { FreezeMeetingTimes(d, chosen, value); });
    // Shows the states the edit has just set.
    Repaint();
}

// The invert key depends on the mode: in the lock dialog only the keypad asterisk, which is the
// only one carrying KeypadModifier; in the freeze dialog Space. Plus selects all and Minus selects
// none. A handled key returns true, so the list does not get it as well; every other event goes on
// to QDialog.
bool TResourceListsDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool invert = fMode == TMode::Lock
                                ? key->key() == Qt::Key_Asterisk && (key->modifiers() & Qt::KeypadModifier)
                                : key->key() == Qt::Key_Space;
        if (invert) {
            for (int row = 0; row < list->count(); ++row) list->item(row)->setSelected(!list->item(row)->isSelected());
            return true;
        }
        if (key->key() == Qt::Key_Plus) {
            list->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Minus) {
            list->clearSelection();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The placement is saved only if ShowLists restored it. After closing, the lists and vectors are
// emptied, so the hidden dialog holds no resource pointers until the next ShowLists fills them
// again.
void TResourceListsDialog::done(int result)
{
    if (fPlacementRestored) SaveFormPlacement(this);
    QDialog::done(result);
    for (int k = 0; k < 3; ++k) {
        fLists[static_cast<size_t>(k)]->clear();
        fRessources[static_cast<size_t>(k)].clear();
    }
}

TAutoLockForm::TAutoLockForm(TOpenDocument& document, QWidget* parent)
    : TResourceListsDialog(document, TMode::Lock, parent)
{
    // The object name is the key under which the colour choice is saved and restored.
    setObjectName(QStringLiteral("AutoLockForm"));
    setWindowTitle(GetUIText(1023));
}

TAutoFrysMoedetiderForm::TAutoFrysMoedetiderForm(TOpenDocument& document, QWidget* parent)
    : TResourceListsDialog(document, TMode::Freeze, parent)
{
    setObjectName(QStringLiteral("AutoFrysMoedetiderForm"));
    setWindowTitle(GetUIText(21));
}
