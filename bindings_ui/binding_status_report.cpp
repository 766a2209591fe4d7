/*
 * Shows, for one teacher, class, room or subject, a table of rows keyed by two other values of its
 * lessons, each with the number of lessons found, the hours they cover and one cell per binding,
 * above a binding list that shows the bindings of the framed cell. SetRessource fills fRows,
 * SortBy orders them and Layout turns them into widgets. FocusCell frames a cell, fills
 * fCellBindings and refreshes the list through its filter. Menu commands run through Command,
 * which records a bookmark in the document's binding undo history, makes the change through the
 * open document and rebuilds the rows. UndoTo can return only to bookmarks recorded since the
 * report opened.
 */
#include "bindings_ui/binding_status_report.h"

#include "controls/copies_dialog.h"
#include "controls/ui_services.h"
#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_list_box.h"
#include "bindings/binding_operations.h"
#include "model/kodata.h"
#include "model/ressource_list.h"
#include "model/ui_texts.h"
#include "persistence/table_options.h"
#include "document/open_document.h"

#include "printing_ui/report_print.h"
#include "persistence/grelo_document.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {
// The numbers below are UI text numbers, passed to GetUIText or to the interaction's Error, Inform
// and Ask calls.
constexpr int CaptionReport = 570;
constexpr int ColSubject = 573;
constexpr int ColClas = 87;
constexpr int ColRessource = 469;
constexpr int ColFound = 203;
constexpr int ColHours = 146;
constexpr int ColModules = 147;
constexpr int LabelDisabled = 140;
constexpr int LabelControl = 109;
constexpr int CaptionWarning = 663;
constexpr int LessonsOnTable = 650;
constexpr int CaptionError = 163;
constexpr int NoCopyWhileTable = 72;
constexpr int NoBindingChosen = 408;
constexpr int ButtonPrint = 436;
constexpr int ButtonPrintAll = 55;
constexpr int ButtonPrevious = 442;
constexpr int ButtonNext = 390;
constexpr int ButtonClose = 93;
constexpr int ButtonUndo = 649;
constexpr int GroupBindings = 643;
constexpr int EntryEdit = 155;
constexpr int EntryDelete = 132;
constexpr int EntryCopy = 110;
constexpr int EntryOther = 156;
constexpr int EntryRemove = 464;
constexpr int EntryDisband = 141;
constexpr int EntrySecondary = 145;
constexpr int EntrySingles = 143;
constexpr int EntryTextMode = 527;
constexpr int EntryShowPeriod = 536;
constexpr int EntryActive = 638;
constexpr int ExplainActive = 5;
constexpr int AskUnmovable = 640;
constexpr int CaptionConfirm = 100;
// Starting widths of the five header sections: first value, second value, found, hours and the
// binding cells.
constexpr int DesignWidths[5] = {50, 70, 80, 80, 300};

// True when every lesson of the binding has its primary start as its start and no concurrent or
// resource lesson. Cells of other bindings get a trailing slash, and only those bindings can be
// disbanded into secondaries.
bool IsSingleChain(TTouple* start)
{
    bool single = true;
    start->ForEachInBinding([&single](TTouple* x) {
        if (x->fStartTouple != x->fPrimStartTouple || x->fConcurrentTouple || x->fRessourceTouple) single = false;
    });
    return single;
}

// The two values of a lesson that form its row.
std::pair<TGreloObject*, TGreloObject*> ValuesOf(const TTouple* t, TRessourceType kind)
{
    // Teacher and room rows are keyed by subject and class, class rows by subject and teacher, and
    // every other kind, subjects included, by class and teacher. This matches the header, whose
    // first column reads "class" only for subjects.
    switch (kind) {
    case rtTeacher: return {t->RessourceOf(rtSubject), t->RessourceOf(rtClas)};
    case rtClas: return {t->RessourceOf(rtSubject), t->RessourceOf(rtTeacher)};
    case rtRoom: return {t->RessourceOf(rtSubject), t->RessourceOf(rtClas)};
    default: return {t->RessourceOf(rtClas), t->RessourceOf(rtTeacher)};
    }
}

// A missing value gives an empty name, so its row shows a blank in that column.
QString NameOf(const TGreloObject* r) { return r ? r->ResName : QString(); }

// The resource before or after r in its kind, skipping the kind's placeholder;
// r itself when there is none.
TGreloObject* Neighbour(TKoData& d, TGreloObject* r, bool next)
{
    TGreloObject* n = next ? d.GetNextRessource(r) : d.GetPreviousRessource(r);
    // Reaching a placeholder counts as the end of the list: r comes back, which disables Previous
    // or Next and ends the PrintAll loop.
    const bool placeholder = n == d.NoTeacher || n == d.NoClas || n == d.NoRoom || n == d.NoSubject || n == d.NoRule;
    return placeholder ? r : n;
}
} // namespace

// Static, so the chosen sort column carries over to the next report window.
int TBindingStatusReport::SortColumn = 0;

// A focusable label for the found count and for each binding cell. The line width of 2 shows once
// FocusCell gives it a box frame.
TReportCell::TReportCell(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(2);
}

// Tab and click focus both reach the dialog through focused, which calls FocusCell.
void TReportCell::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    emit focused(this);
}

void TReportCell::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Framed also while the window is not the active one.
    emit focused(this);
    QLabel::mousePressEvent(event);
}

// Column texts of a row, used for the sort key and for printing: first, second, found, hours, then
// one text per binding cell.
QStringList TBindingStatusReport::TRow::Texts() const
{
    QStringList out{First, Second, QString::number(Found), QString::number(Hours)};
    for (const auto& item : Items) out << item.first;
    return out;
}

// A null document means OpenDocument(). The header is a free-standing QHeaderView over a
// five-column model. Clicking a section sorts by it, and resizing one rebuilds the row widgets so
// they follow the new section positions.
TBindingStatusReport::TBindingStatusReport(QWidget* parent, TOpenDocument* document, TBindingEditor* editor)
    : QDialog(parent), fDocument(document ? document : &OpenDocument()), fEditor(editor)
{
    setObjectName(QStringLiteral("BindingStatusReport"));
    setWindowTitle(GetUIText(CaptionReport));
    setMinimumSize(628, 200);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    fHeaderModel = new QStandardItemModel(0, 5, this);
    Header = new QHeaderView(Qt::Horizontal, this);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setModel(fHeaderModel);
    Header->setSectionsClickable(true);
    Header->setStretchLastSection(true);
    Header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Header->setFixedHeight(QFontMetrics(Header->font()).height() + 10);
    for (int c = 0; c < 5; ++c) Header->resizeSection(c, DesignWidths[c]);
    connect(Header, &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
    connect(Header, &QHeaderView::sectionResized, this, [this] { Layout(); });

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Not resizable: Layout sizes fTable to the rows' total height, and the scroll area scrolls
    // it.
    ScrollBox->setWidgetResizable(false);
    fTable = new QWidget;
    ScrollBox->setWidget(fTable);

    HoursLabel = new QLabel(this);
    HoursLabel->setObjectName(QStringLiteral("HoursLabel"));
    DisabledLabel = new QLabel(this);
    DisabledLabel->setObjectName(QStringLiteral("DisabledLabel"));
    ControlLabel = new QLabel(this);
    ControlLabel->setObjectName(QStringLiteral("ControlLabel"));
    auto* legend = new QLabel(GetUIText(LabelDisabled), this);
    legend->setStyleSheet(QStringLiteral("color: palette(dark);"));
    auto* footer = new QHBoxLayout;
    footer->addWidget(HoursLabel);
    footer->addSpacing(16);
    footer->addWidget(DisabledLabel);
    footer->addSpacing(16);
    footer->addWidget(ControlLabel);
    footer->addStretch(1);
    footer->addWidget(legend);

    auto* bindings = new QGroupBox(GetUIText(GroupBindings), this);
    auto* bl = new QVBoxLayout(bindings);
    bl->setContentsMargins(4, 4, 4, 4);
    BindingListBox = new TBindingListBox(bindings, fDocument);
    BindingListBox->setObjectName(QStringLiteral("BindingListBox"));
    BindingListBox->setMinimumHeight(120);
    QPalette pal = BindingListBox->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    BindingListBox->setPalette(pal);
    // The list shows a lesson only when its binding's start is among fCellBindings. SetRessource
    // empties that list, so the binding list stays empty until a cell is framed.
    BindingListBox->SetOnFilterTouple([this](TTouple* t, bool& insert, bool) {
        insert = t && std::find(fCellBindings.begin(), fCellBindings.end(), t->StartTouple()) != fCellBindings.end();
    });
    BindingListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BindingListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { BindingMenu->popup(BindingListBox->viewport()->mapToGlobal(at)); });
    // A double click acts as the edit entry, with the same conditions.
    connect(BindingListBox, &TBindingListBox::toupleDoubleClicked, this, [this] { ActEdit->trigger(); });
    bl->addWidget(BindingListBox);

    BtnPrevious = new QPushButton(QStringLiteral("< ") + GetUIText(ButtonPrevious), this);
    BtnPrevious->setObjectName(QStringLiteral("BtnPrevious"));
    BtnNext = new QPushButton(GetUIText(ButtonNext) + QStringLiteral(" >"), this);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnPrint = new QPushButton(GetUIText(ButtonPrint), this);
    BtnPrintAll = new QPushButton(GetUIText(ButtonPrintAll), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrintAll->setObjectName(QStringLiteral("BtnPrintAll"));
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintShown(); });
    connect(BtnPrintAll, &QPushButton::clicked, this, [this] { PrintAll(); });
    Undobutton = new QToolButton(this);
    Undobutton->setObjectName(QStringLiteral("Undobutton"));
    Undobutton->setText(GetUIText(ButtonUndo));
    Undobutton->setPopupMode(QToolButton::MenuButtonPopup);
    UndoMenu = new QMenu(Undobutton);
    Undobutton->setMenu(UndoMenu);
    BtnClose = new QPushButton(GetUIText(ButtonClose), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Without auto-default, none of these buttons becomes the dialog's default and reacts to Enter
    // while it has focus.
    for (QPushButton* b : {BtnPrevious, BtnNext, BtnPrint, BtnPrintAll, BtnClose}) b->setAutoDefault(false);
    connect(BtnPrevious, &QPushButton::clicked, this, [this] { Step(false); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { Step(true); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Goes back to the newest bookmark, but only when commands were recorded since the window
    // opened (the count is above UndoButtonZeroCount).
    connect(Undobutton, &QToolButton::clicked, this, [this] {
        if (fDocument && fDocument->BindingUndoHistory().GetCount() > UndoButtonZeroCount)
            UndoTo(fDocument->BindingUndoHistory().GetCount() - 1);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrevious);
    buttons->addWidget(BtnNext);
    buttons->addWidget(Undobutton);
    buttons->addStretch(1);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnPrintAll);
    buttons->addWidget(BtnClose);

    auto* all = new QVBoxLayout(this);
    all->addWidget(Header);
    all->addWidget(ScrollBox, 3);
    all->addLayout(footer);
    all->addWidget(bindings, 2);
    all->addLayout(buttons);
    resize(700, 560);

    BuildMenu();
    UpdateUndoButton();
    // Keys reach the window before its controls.
    qApp->installEventFilter(this);
}

// The filter is on qApp, so it must be removed here or it would outlive the window.
TBindingStatusReport::~TBindingStatusReport() { qApp->removeEventFilter(this); }

TKoData* TBindingStatusReport::Data() const { return fDocument ? fDocument->Data() : nullptr; }

// Creates the binding context menu and its shortcuts. The entry helper adds an action to the given
// menu, sets the shortcut only when one is given and runs act when it is triggered.
void TBindingStatusReport::BuildMenu()
{
    BindingMenu = new QMenu(this);
    BindingMenu->setObjectName(QStringLiteral("BindingMenu"));
    auto entry = [this](QMenu* menu, int text, const QKeySequence& key, std::function<void()> act) {
        QAction* a = menu->addAction(GetUIText(text));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [act] { act(); });
        return a;
    };
    ActEdit = entry(BindingMenu, EntryEdit, QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] {
        // Editing needs an editor; without one the command fails, and Command drops any bookmark
        // it recorded.
        Command(GetUIText(EntryEdit), [this](TKoData&, TTouple* t) { return fEditor && fEditor->EditBinding(t); }, false);
    });
    ActDelete = entry(BindingMenu, EntryDelete, QKeySequence(Qt::Key_Delete), [this] {
        Command(GetUIText(EntryDelete), [](TKoData& d, TTouple* t) { return d.DeleteBinding(t, false); }, false);
    });
    QMenu* copy = BindingMenu->addMenu(GetUIText(EntryCopy));
    // Copy entries for 1 to 10 copies, plus an "other" entry (count -1) that asks the user.
    // Copying is refused with a message while an editing table holds lessons or no binding is
    // chosen.
    auto copyEntry = [this, copy](const QString& caption, int count) {
        QAction* a = copy->addAction(caption);
        connect(a, &QAction::triggered, this, [this, caption, count] {
            TKoData* d = Data();
            if (!d) return;
            if (fDocument->HoldingBoxesInUse() > 0) {
                d->Interaction().Error(CaptionError, NoCopyWhileTable);
                return;
            }
            if (!BindingListBox->CurrentBinding()) {
                d->Interaction().Error(CaptionError, NoBindingChosen);
                return;
            }
            int n = count;
            if (n < 0) {
                // The upper bound for the asked count is Greloperiod times Grelotimer; for
                // example, 5 and 8 allow at most 40 copies.
                const int maximum = d->Greloperiod() * d->Grelotimer();
                // The ChooseCopies member is used when set, otherwise the shared copies dialog.
                n = ChooseCopies ? ChooseCopies(maximum) : ::ChooseCopies(this, maximum);
            }
            // A count of 0 or less, for example from a cancelled dialog, does nothing.
            if (n <= 0) return;
            Command(GetUIText(EntryCopy) + QLatin1Char(' ') + caption,
                    [n](TKoData& data, TTouple* t) { return CopyBinding(data, t, n, false) != nullptr; }, true);
        });
        ActCopy.push_back(a);
    };
    for (int n = 1; n <= 10; ++n) copyEntry(QStringLiteral("x %1").arg(n), n);
    copyEntry(GetUIText(EntryOther), -1);
    // Only a binding that is on the timetable can be removed. An unmovable one needs a yes first
    // and loses its unmovable mark before removal.
    ActRemove = entry(BindingMenu, EntryRemove, {}, [this] {
        TKoData* d = Data();
        TTouple* t = BindingListBox->CurrentBinding();
        if (!d || !t || !t->Scheduled()) return;
        if (t->fUnmovable && d->Interaction().Ask(CaptionConfirm, AskUnmovable, TButtons::YesNo) != TAnswer::Yes) return;
        Command(GetUIText(EntryRemove), [](TKoData& data, TTouple* b) {
            b->fUnmovable = false;
            return RemoveBindingFromTable(data, b);
        }, false, fDocument->HoldingBoxesInUse() == 0);
    });
    QMenu* disband = BindingMenu->addMenu(GetUIText(EntryDisband));
    ActDisbandSecondary = entry(disband, EntrySecondary, {}, [this] {
        // Disbanding is silently ignored while an editing table holds lessons. The flag passed to
        // DisbandBinding is false for secondaries and true for singles.
        if (fDocument->HoldingBoxesInUse() > 0) return;
        Command(GetUIText(EntrySecondary), [](TKoData& d, TTouple* t) { return DisbandBinding(d, t, false); }, true);
    });
    ActDisbandSingles = entry(disband, EntrySingles, {}, [this] {
        if (fDocument->HoldingBoxesInUse() > 0) return;
        Command(GetUIText(EntrySingles), [](TKoData& d, TTouple* t) { return DisbandBinding(d, t, true); }, true);
    });
    BindingMenu->addSeparator();
    // Text mode is a static setting of TBindingListBox, shared by every list.
    ActTextMode = entry(BindingMenu, EntryTextMode, {}, [this] { TBindingListBox::SetTextMode(ActTextMode->isChecked()); });
    ActTextMode->setCheckable(true);
    ActShowPeriod = entry(BindingMenu, EntryShowPeriod, {}, [this] {
        TableOptions.SetShowPeriod(ActShowPeriod->isChecked());
        BindingListBox->Refresh();
    });
    ActShowPeriod->setCheckable(true);
    // The active entry toggles the binding's enabled state. Its ExplainActive text is what Command
    // checks to pick a list row afterwards.
    ActActive = entry(BindingMenu, EntryActive, QKeySequence(Qt::Key_Insert), [this] {
        Command(GetUIText(ExplainActive), [](TKoData&, TTouple* t) {
            t->SetEnabled(!t->Enabled());
            return true;
        }, false);
    });
    ActActive->setCheckable(true);
    // States are set just before the menu shows. A placed binding can be removed but not deleted
    // or toggled, an unplaced one the reverse, and disbanding into secondaries needs a binding
    // that is not a single chain.
    connect(BindingMenu, &QMenu::aboutToShow, this, [this] {
        TTouple* t = BindingListBox->CurrentBinding();
        const bool placed = t && t->Scheduled();
        ActEdit->setEnabled(t && fEditor);
        ActRemove->setEnabled(placed);
        ActDisbandSecondary->setEnabled(t && !IsSingleChain(t));
        ActDisbandSingles->setEnabled(t != nullptr);
        ActDelete->setEnabled(t && !placed);
        ActActive->setEnabled(t && !placed);
        ActActive->setChecked(t && t->Enabled());
        ActTextMode->setChecked(TBindingListBox::TextMode());
        ActShowPeriod->setChecked(TableOptions.GetShowPeriod());
    });
    // Delete, Insert and Shift+Insert in the list map to delete, active and edit. aboutToShow is
    // emitted by hand so the enabled states are current. The key counts as taken even when the
    // action is disabled.
    BindingListBox->OnKeyDown = [this](QKeyEvent* e) {
        QAction* act = nullptr;
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) act = ActDelete;
        else if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) act = ActActive;
        else if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier) act = ActEdit;
        if (!act) return false;
        emit BindingMenu->aboutToShow();
        if (act->isEnabled()) act->trigger();
        return true;
    };
}

// Runs act on the current binding inside one document change of bindings and placements. The
// bookmark is recorded before the change, so it holds the state to go back to. Afterwards the rows
// are rebuilt and the framed cell is restored by row and index; FocusCell clamps them if the rows
// changed.
void TBindingStatusReport::Command(const QString& text, const std::function<bool(TKoData&, TTouple*)>& act, bool,
                                   bool record)
{
    TKoData* d = Data();
    TTouple* t = BindingListBox->CurrentBinding();
    if (!d || !t) return;
    TBookMarkLibrary& history = fDocument->BindingUndoHistory();
    const int before = history.GetCount();
    if (record) history.RecordBookmark(text + QLatin1Char('|') + BindingText(t) + QStringLiteral("..."), FRessource, t);
    const int focusRow = fFocused ? fFocused->Row : 0;
    const int focusIndex = fFocused ? fFocused->Index : 0;
    const int listRow = BindingListBox->currentRow();
    // The active toggle is recognised by its caption.
    const bool active = text == GetUIText(ExplainActive);
    bool done = false;
    fDocument->Change(TDocumentChange::Bindings | TDocumentChange::Placements, [&](TKoData& data) { done = act(data, t); });
    // A refused command leaves the history as it was.
    if (!done)
        while (history.GetCount() > before) history.DeleteBookMark(history.GetCount() - 1);
    SetRessource(FRessource);
    FocusCell(focusRow, focusIndex);
    if (active && BindingListBox->count() > 0) {
        // After a toggle, the list selects row 1 when it was on row 0 and has another row, else
        // row 0; for example, row 0 of 3 goes to row 1 and row 2 goes to row 0.
        const int row = listRow == 0 && BindingListBox->count() > 1 ? 1 : 0;
        BindingListBox->setCurrentRow(std::min(row, BindingListBox->count() - 1));
    }
    UpdateUndoButton();
}

// The drop-down lists bookmarks newest first, down to UndoButtonZeroCount. With 7 bookmarks and a
// zero count of 4, it offers 6, 5 and 4; bookmarks from before the window opened are never
// offered.
void TBindingStatusReport::UpdateUndoButton()
{
    UndoMenu->clear();
    if (!fDocument) return;
    TBookMarkLibrary& h = fDocument->BindingUndoHistory();
    Undobutton->setEnabled(h.GetCount() > UndoButtonZeroCount);
    for (int no = h.GetCount() - 1; no >= UndoButtonZeroCount; --no) {
        QAction* a = UndoMenu->addAction(UndoStepCaption(h.GetBookMark(no)->Explanation));
        connect(a, &QAction::triggered, this, [this, no] { UndoTo(no); });
    }
}

// Returns the document to bookmark no and then shows the resource and lesson stored in it. Their
// indices are read from the bookmark before GotoBookMark and looked up in the data afterwards; an
// index out of range gives null.
void TBindingStatusReport::UndoTo(int no)
{
    if (!fDocument || no < UndoButtonZeroCount) return;
    TBookMarkLibrary& h = fDocument->BindingUndoHistory();
    PKorvelaBookMark b = h.GetBookMark(no);
    if (!b) return;
    const TRessourceType rt = b->RT;
    const int resIndex = b->Ressource_ID;
    const int toupleIndex = b->Touple_ID;
    if (!h.GotoBookMark(no, true)) return;
    TKoData* d = Data();
    if (!d) return;
    TGreloObject* r = nullptr;
    // Range-checked lookup; a negative or too large index yields null.
    auto pick = [resIndex](const auto& list) -> TGreloObject* {
        return resIndex >= 0 && resIndex < list.Count() ? list[resIndex] : nullptr;
    };
    switch (rt) {
    case rtTeacher: r = pick(d->TeacherList); break;
    case rtClas: r = pick(d->ClasList); break;
    case rtRoom: r = pick(d->RoomList); break;
    case rtSubject: r = pick(d->SubjectList); break;
    default: break;
    }
    TTouple* t = toupleIndex >= 0 && toupleIndex < d->ToupleList.Count() ? static_cast<TTouple*>(d->ToupleList[toupleIndex])
                                                                          : nullptr;
    // A null resource empties the report.
    SetRessource(r ? r : nullptr);
    if (t && t->StartTouple()) {
        // Every row holding the lesson's binding is framed in turn, so the last such row stays
        // framed.
        for (size_t i = 0; i < fRows.size(); ++i)
            for (const auto& item : fRows[i].Items)
                if (item.second == t->StartTouple()) FocusCell(static_cast<int>(i), 0);
        BindingListBox->ShowTouple(t);
        BindingListBox->setFocus();
    }
    UpdateUndoButton();
}

// Runs the report modally. ClearRows afterwards deletes the row widgets, which hold raw pointers
// into the data.
void TBindingStatusReport::ShowFor(TGreloObject* ressource)
{
    PrepareShowing(ressource);
    exec();
    ClearRows();
}

void TBindingStatusReport::PrepareShowing(TGreloObject* ressource)
{
    FRessource = ressource;
    // The history size at opening marks where this window's undo range begins.
    UndoButtonZeroCount = fDocument ? fDocument->BindingUndoHistory().GetCount() : 0;
    UpdateUndoButton();
    SetRessource(ressource);
}

void TBindingStatusReport::ClearRows()
{
    // Reset first so that fFocused never points at a deleted cell.
    fFocused = nullptr;
    for (TRow& r : fRows) delete r.Widget;
    fRows.clear();
}

// Rebuilds the rows in two passes: lessons of enabled bindings first, then those of disabled ones.
// A lesson with no start lesson, that is, one lying on an editing table, is skipped and causes a
// warning.
void TBindingStatusReport::SetRessource(TGreloObject* ressource)
{
    TKoData* d = Data();
    FRessource = ressource;
    ClearRows();
    fCellBindings.clear();
    if (!d || !ressource) {
        BindingListBox->SetRessource(nullptr);
        return;
    }
    const TRessourceType kind = ressource->Kind();
    Header->model()->setHeaderData(0, Qt::Horizontal, GetUIText(kind == rtSubject ? ColClas : ColSubject));
    Header->model()->setHeaderData(1, Qt::Horizontal, GetUIText(ColRessource));
    Header->model()->setHeaderData(2, Qt::Horizontal, GetUIText(ColFound));
    Header->model()->setHeaderData(3, Qt::Horizontal, GetUIText(ColHours));
    Header->model()->setHeaderData(4, Qt::Horizontal, GetUIText(ColModules));
    bool skipped = false;
    // Each pass collects the distinct first and second values, the bindings and the lessons of the
    // resource. It then builds one row per first and second pair that has lessons.
    for (int pass = 0; pass < 2; ++pass) {
        const bool enabledPass = pass == 0;
        std::vector<TGreloObject*> firsts, seconds;
        std::vector<TTouple*> bindings, lessons;
        for (TTouple* t : d->ToupleList) {
            if (!t->Contains(ressource, true)) continue;
            if (!t->StartTouple()) {
                skipped = true;
                continue;
            }
            if (t->StartTouple()->Enabled() != enabledPass) continue;
            const auto [f, s] = ValuesOf(t, kind);
            if (std::find(firsts.begin(), firsts.end(), f) == firsts.end()) firsts.push_back(f);
            if (std::find(seconds.begin(), seconds.end(), s) == seconds.end()) seconds.push_back(s);
            if (std::find(bindings.begin(), bindings.end(), t->StartTouple()) == bindings.end())
                bindings.push_back(t->StartTouple());
            lessons.push_back(t);
        }
        for (TGreloObject* f : firsts)
            for (TGreloObject* s : seconds) {
                TRow row;
                bool any = false;
                for (TTouple* b : bindings) {
                    std::set<int> offsets;
                    for (TTouple* t : lessons) {
                        if (t->StartTouple() != b || ValuesOf(t, kind) != std::make_pair(f, s)) continue;
                        any = true;
                        ++row.Found;
                        offsets.insert(t->StartOffSet());
                    }
                    // Hours count distinct start offsets per binding, so two lessons at the same
                    // offset count once. For example, lessons at offsets 0, 0 and 1 of one binding
                    // give Found 3 and Hours 2, and a cell such as " 2 ", or " 2/ " for a binding
                    // that is not a single chain.
                    row.Hours += static_cast<int>(offsets.size());
                    if (!offsets.empty())
                        row.Items.push_back({QStringLiteral(" %1%2 ").arg(b->GetModuleSize()).arg(IsSingleChain(b) ? QString() : QStringLiteral("/")), b});
                }
                // Pairs that never occur together are dropped.
                if (!any) continue;
                row.First = NameOf(f);
                row.Second = NameOf(s);
                row.EnabledTouple = enabledPass;
                fRows.push_back(std::move(row));
            }
    }
    // The footer.
    HoursLabel->setText(GetUIText(ColHours) + QStringLiteral(": %1").arg(d->TimeDeplacement(ressource, true)));
    DisabledLabel->setText(GetUIText(LabelDisabled) + QStringLiteral(": %1").arg(d->TimeDeplacementDisabledTouples(ressource)));
    int control = 0;
    // Teachers and classes read the control count as TDayRules, rooms as TRoom, and subjects have
    // none. A count of 0 empties the label.
    if (kind == rtTeacher || kind == rtClas) control = static_cast<const TDayRules*>(ressource)->ResControlCount;
    else if (kind == rtRoom) control = static_cast<const TRoom*>(ressource)->ResControlCount;
    ControlLabel->setText(control != 0 ? GetUIText(LabelControl) + QStringLiteral(": %1").arg(control) : QString());
    setWindowTitle(GetUIText(CaptionReport) + QLatin1Char(' ') + ressource->ResName);
    BtnPrevious->setEnabled(Neighbour(*d, ressource, false) != ressource);
    BtnNext->setEnabled(Neighbour(*d, ressource, true) != ressource);
    // The warning appears only while the window is shown, so the filling done by PrepareShowing
    // before exec stays silent.
    if (skipped && isVisible()) d->Interaction().Inform(CaptionWarning, LessonsOnTable);
    // SortBy also lays out the rows and frames the first cell.
    SortBy(SortColumn);
    BindingListBox->SetRessource(ressource);
}

// Builds each row's key from a prefix that separates rows of enabled bindings from those of
// disabled ones, then the chosen column's text, then all column texts as tie-breakers. Column 4
// sorts by the joined cell texts. The stable sort keeps equal keys in build order.
void TBindingStatusReport::SortBy(int column)
{
    SortColumn = std::clamp(column, 0, 4);
    for (TRow& r : fRows) {
        const QStringList texts = r.Texts();
        QString sortText;
        if (SortColumn < 4) {
            sortText = texts.value(SortColumn);
        } else {
            for (const auto& item : r.Items) sortText += item.first;
        }
        r.Key = (r.EnabledTouple ? QStringLiteral("\001") : QStringLiteral("\002")) + sortText;
        for (const QString& t : texts) r.Key += QLatin1Char(' ') + t;
    }
    std::stable_sort(fRows.begin(), fRows.end(),
                     [](const TRow& a, const TRow& b) { return CompareResNames(a.Key, b.Key) < 0; });
    fFocused = nullptr;
    Layout();
    if (!fRows.empty() && !fRows.front().Cells.empty()) FocusCell(0, 0);
}

// Recreates every row widget from the current header geometry. Only the found count and the
// binding cells are focusable TReportCells, and they are chained in tab order across rows.
void TBindingStatusReport::Layout()
{
    // A new layout keeps the framed cell.
    const int focusRow = fFocused ? fFocused->Row : -1;
    const int focusIndex = fFocused ? fFocused->Index : 0;
    fFocused = nullptr;
    for (TRow& r : fRows) {
        delete r.Widget;
        r.Widget = nullptr;
        r.Cells.clear();
    }
    // The last column stretches to the viewport. For example, with section 4 at 280 and 300 wide
    // and a viewport 700 wide, lastWidth is max(300, 420) = 420 and the row width is 700.
    const int lastWidth = std::max(Header->sectionSize(4), ScrollBox->viewport()->width() - Header->sectionPosition(4));
    const int width = Header->sectionPosition(4) + lastWidth;
    QWidget* previous = nullptr;
    for (size_t i = 0; i < fRows.size(); ++i) {
        TRow& r = fRows[i];
        auto* w = new QWidget(fTable);
        w->setGeometry(0, static_cast<int>(i) * RowHeight, width, RowHeight);
        const QColor text = r.EnabledTouple ? palette().color(QPalette::WindowText) : palette().color(QPalette::Dark);
        auto place = [&](QLabel* l, int x, int cw) {
            l->setGeometry(x + 1, 1, std::max(1, cw - 2), RowHeight - 2);
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, text);
            l->setPalette(p);
        };
        auto plain = [&](const QString& s, int col) {
            auto* l = new QLabel(s, w);
            l->setAlignment(col >= 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            place(l, Header->sectionPosition(col), Header->sectionSize(col));
        };
        plain(r.First, 0);
        plain(r.Second, 1);
        auto addCell = [&](const QString& s, int x, int cw, TTouple* binding) {
            auto* c = new TReportCell(s, w);
            c->Row = static_cast<int>(i);
            c->Index = static_cast<int>(r.Cells.size());
            c->Binding = binding;
            c->setObjectName(QStringLiteral("Cell%1_%2").arg(i).arg(c->Index));
            place(c, x, cw);
            connect(c, &TReportCell::focused, this, [this](TReportCell* cell) { FocusCell(cell->Row, cell->Index); });
            if (previous) QWidget::setTabOrder(previous, c);
            previous = c;
            r.Cells.push_back(c);
        };
        // The found cell has no binding; framing it shows every binding of its row.
        addCell(QString::number(r.Found), Header->sectionPosition(2), Header->sectionSize(2), nullptr);
        plain(QString::number(r.Hours), 3);
        const QFontMetrics fm(font());
        int x = Header->sectionPosition(4);
        for (const auto& item : r.Items) {
            // Each binding cell is as wide as its text plus 10 pixels, placed one after another
            // from the start of section 4.
            const int cw = fm.horizontalAdvance(item.first) + 10;
            addCell(item.first, x, cw, item.second);
            x += cw;
        }
        w->show();
        r.Widget = w;
    }
    fTable->resize(width, static_cast<int>(fRows.size()) * RowHeight);
    // fFocused was cleared above, so FocusCell does not return early for the cell at the same
    // place.
    if (focusRow >= 0) FocusCell(focusRow, focusIndex);
}

// An out-of-range row or a row without cells is ignored, and the index is clamped. For example, Up
// from cell 3 into a row of 2 cells lands on cell 1.
void TBindingStatusReport::FocusCell(int row, int index)
{
    if (row < 0 || row >= static_cast<int>(fRows.size())) return;
    TRow& r = fRows[static_cast<size_t>(row)];
    if (r.Cells.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(r.Cells.size()) - 1);
    TReportCell* cell = r.Cells[static_cast<size_t>(index)];
    // Framing the cell that is already framed leaves the list as it is.
    if (fFocused == cell) return;
    if (fFocused) fFocused->setFrameShape(QFrame::NoFrame);
    fFocused = cell;
    cell->setFrameShape(QFrame::Box);
    if (!cell->hasFocus()) cell->setFocus();
    ScrollBox->ensureWidgetVisible(cell);
    // A binding cell filters the list to its own binding, and the found cell to all bindings of
    // the row. The list is then refreshed and moved to the first of them.
    fCellBindings.clear();
    if (cell->Binding) {
        fCellBindings.push_back(cell->Binding);
    } else {
        for (const auto& item : r.Items) fCellBindings.push_back(item.second);
    }
    BindingListBox->SetRessource(FRessource);
    if (!fCellBindings.empty()) BindingListBox->ShowTouple(fCellBindings.front());
}

// Left at the first cell wraps to the last cell of the row above, and Right at the last cell wraps
// to the first cell of the row below. Up and Down keep the index, which FocusCell clamps.
void TBindingStatusReport::MoveFocus(int key)
{
    if (!fFocused) return;
    const int row = fFocused->Row;
    const int index = fFocused->Index;
    switch (key) {
    case Qt::Key_Left:
        if (index > 0) FocusCell(row, index - 1);
        else if (row > 0) FocusCell(row - 1, static_cast<int>(fRows[static_cast<size_t>(row - 1)].Cells.size()) - 1);
        break;
    case Qt::Key_Right:
        if (index + 1 < static_cast<int>(fRows[static_cast<size_t>(row)].Cells.size())) FocusCell(row, index + 1);
        else if (row + 1 < static_cast<int>(fRows.size())) FocusCell(row + 1, 0);
        break;
    case Qt::Key_Up:
        if (row > 0) FocusCell(row - 1, index);
        break;
    case Qt::Key_Down:
        if (row + 1 < static_cast<int>(fRows.size())) FocusCell(row + 1, index);
        break;
    default: break;
    }
}

// The page as shown: header captions, the row texts in sorted order, and a title made of the
// window title, the hours line and, when present, the control line.
TBindingStatusReport::TPrintPage TBindingStatusReport::PageShown() const
{
    TPrintPage page;
    for (int c = 0; c < Header->count(); ++c) page.Header << Header->model()->headerData(c, Qt::Horizontal).toString();
    for (const TRow& r : fRows) page.Rows.push_back(r.Texts());
    page.Title = windowTitle() + QLatin1Char('\n') + HoursLabel->text();
    if (!ControlLabel->text().isEmpty()) page.Title += QLatin1Char('\n') + ControlLabel->text();
    return page;
}

namespace {
// The document's file name with native separators, or empty without a document.
QString FileNameOf(const TOpenDocument* document)
{
    const TGrelo* g = document ? document->Grelo() : nullptr;
    return g ? QDir::toNativeSeparators(g->FileName()) : QString();
}

void ShowPrintError(const QString& error)
{
    UIMessageBox(QStringLiteral("Report not printed due to error:\n ") + error, QStringLiteral("Internal error"),
                 TButtons::Ok, TMessageKind::Error);
}
} // namespace

// A PrintPage handler takes the page when set; otherwise the page goes to a preview.
void TBindingStatusReport::PrintShown()
{
    if (!FRessource || !Data()) return;
    const TPrintPage page = PageShown();
    if (!PrintPage) {
        PreviewReport(page.Rows, page.Header, page.Title, FileNameOf(fDocument), this);
        return;
    }
    QString error;
    if (!PrintPage(page, error)) ShowPrintError(error);
}

// Prints one page per resource of the current kind, showing each in turn, and stops at the first
// page that fails. Other kinds are refused with an error message.
void TBindingStatusReport::PrintAll()
{
    TKoData* d = Data();
    if (!d || !FRessource) return;
    const TRessourceType kind = FRessource->Kind();
    if (kind != rtTeacher && kind != rtClas && kind != rtRoom && kind != rtSubject) {
        ShowPrintError(QStringLiteral("Illegal Ressourcetype"));
        return;
    }
    // Without a printer of the caller's, the user chooses one for all pages.
    std::unique_ptr<QPrinter> printer;
    // The printer lives until the function returns, which outlives every call of the print
    // closure.
    std::function<bool(const TPrintPage&, QString&)> print = PrintPage;
    if (!print) {
        printer = std::make_unique<QPrinter>();
        QPrintDialog dialog(printer.get(), this);
        if (dialog.exec() != QDialog::Accepted) return;
        QPrinter* p = printer.get();
        const QString file = FileNameOf(fDocument);
        print = [p, file](const TPrintPage& page, QString& error) {
            if (PrintReport(page.Rows, page.Header, page.Title, file, *p)) return true;
            error = QStringLiteral("the printer could not be drawn on");
            return false;
        };
    }
    // From the first resource of the kind after its placeholder, resource
    // after resource until the next one is the one just printed.
    TRessourceList* list = d->GetListFromRessource(kind);
    // Index 0 is skipped, so printing begins at index 1; a list with fewer than 2 entries prints
    // nothing.
    if (!list || list->Count() < 2) return;
    TGreloObject* r = (*list)[1];
    for (;;) {
        SetRessource(r);
        QString error;
        if (!print(PageShown(), error)) {
            ShowPrintError(error);
            break;
        }
        TGreloObject* next = Neighbour(*d, r, true);
        // Neighbour returns r itself at the end of the kind, which ends the loop.
        if (!next || next == r) break;
        r = next;
    }
    // The window closes when the command ends.
    reject();
}

void TBindingStatusReport::Step(bool next)
{
    TKoData* d = Data();
    if (!d || !FRessource) return;
    TGreloObject* r = Neighbour(*d, FRessource, next);
    if (r && r != FRessource) SetRessource(r);
}

// Key presses for any widget of this window except menus: arrows move the framed cell unless the
// binding list has the key, and Page Up and Page Down step to the previous or next resource from
// anywhere in the window.
bool TBindingStatusReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && !qobject_cast<QMenu*>(w)) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool inList = w == BindingListBox || w == BindingListBox->viewport();
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (inList) break;
                MoveFocus(key->key());
                return true;
            case Qt::Key_PageUp: Step(false); return true;
            case Qt::Key_PageDown: Step(true); return true;
            default: break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBindingStatusReport::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the report through reject.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
