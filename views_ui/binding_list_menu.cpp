/*
 * Builds the right-click menu of a binding list and runs its edits on the lesson chosen there.
 * Chosen turns the list's current lesson into the start of its chain, so every action works on the
 * whole binding, and gives null when no document is open. Before each showing, the menu reads the
 * list's text mode, the period setting and the chosen binding to set which items are enabled and
 * checked. Each edit first adds a bookmark to the move history, then runs inside the document's
 * Change call, then calls AfterChange so the owner can refresh its undo button.
 */
#include "views_ui/binding_list_menu.h"

#include "bindings_ui/binding_list_box.h"
#include "bindings/binding_operations.h"
#include "model/kodata.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "persistence/table_options.h"
#include "planning/move_library.h"
#include "document/open_document.h"
#include "controls/copies_dialog.h"
#include "controls/ui_services.h"
#include "views/view_editing.h"


namespace {
QString T(int n) { return GetUIText(n); }
// A lesson inside a chain is represented by the chain's start lesson; a lesson with no start, or
// null, is returned unchanged.
TTouple* ChainStartOf(TTouple* t) { return t && t->StartTouple() ? t->StartTouple() : t; }
} // namespace

TBindingListMenu::TBindingListMenu(TBindingListBox& list, TOpenDocument& document, int completeDisbandText,
                                   QWidget* parent)
    : QMenu(parent), fList(list), fDocument(document)
{
    setObjectName(QStringLiteral("BindingListMenu"));
    TextsAction = addAction(T(527));
    TextsAction->setCheckable(true);
    // The text mode is a static setting of TBindingListBox, so this toggle affects every binding
    // list, not only this one.
    connect(TextsAction, &QAction::triggered, this, [](bool on) { TBindingListBox::SetTextMode(on); });
    PeriodAction = addAction(T(536));
    PeriodAction->setCheckable(true);
    // The period column is stored in the table options; the list is refreshed first and then the
    // owner is told, so it can repaint a grid that shows the same setting.
    connect(PeriodAction, &QAction::triggered, this, [this](bool on) {
        TableOptions.SetShowPeriod(on);
        fList.Refresh();
        if (AfterPeriodToggled) AfterPeriodToggled();
    });
    EditAction = addAction(T(155));
    connect(EditAction, &QAction::triggered, this, [this] {
        if (TTouple* t = Chosen(); t && EditBinding) EditBinding(t);
    });
    DisbandMenu = addMenu(T(141));
    PrimaryAction = DisbandMenu->addAction(T(145));
    CompletelyAction = DisbandMenu->addAction(T(completeDisbandText));
    RemoveAction = addAction(T(132));
    CopyMenu = addMenu(T(110));
    // Ten fixed counts; each item captures its own n, so "x 3" always makes three copies.
    for (int n = 1; n <= 10; ++n)
        connect(CopyMenu->addAction(QStringLiteral("x %1").arg(n)), &QAction::triggered, this,
                [this, n] { CopyListBinding(n); });
    CopyMenu->addAction(T(156), this, [this] {
        // "Andet": the copies dialog asks; 0 (cancelled) makes none.
        TKoData* d = fDocument.Data();
        if (!d) return;
        if (!Chosen()) {
            CopyListBinding(0); // says that no binding is chosen
            return;
        }
        // The copies dialog is given the week's cell count, days times hours of the document (for
        // example 5 × 8 = 40).
        const int n = ChooseCopies(parentWidget(), d->Greloperiod() * d->Grelotimer());
        if (n > 0) CopyListBinding(n);
    });
    ActiveAction = addAction(T(638));
    ActiveAction->setCheckable(true);
    // The Insert shortcut is scoped to the widget and added to the list, so Insert toggles the
    // active flag only while the list has focus.
    ActiveAction->setShortcut(QKeySequence(Qt::Key_Insert));
    ActiveAction->setShortcutContext(Qt::WidgetShortcut);
    fList.addAction(ActiveAction);

    // The enabled and checked states are worked out again at every opening, because the chosen
    // binding and the settings can change between openings.
    connect(this, &QMenu::aboutToShow, this, [this] {
        TextsAction->setChecked(TBindingListBox::TextMode());
        PeriodAction->setChecked(TableOptions.GetShowPeriod());
        TTouple* t = Chosen();
        for (QAction* a : {PrimaryAction, CompletelyAction, RemoveAction, ActiveAction}) a->setEnabled(t != nullptr);
        DisbandMenu->setEnabled(t != nullptr);
        EditAction->setEnabled(t && EditBinding);
        // This overrides the loop above: disbanding to the primary binding is offered only for a
        // composite binding, while the complete disband needs only a chosen binding.
        PrimaryAction->setEnabled(IsCompositeBinding(t));
        ActiveAction->setChecked(t && t->fEnabled);
    });
    connect(PrimaryAction, &QAction::triggered, this,
            [this] { Change(141, [](TKoData& data, TTouple* t) { DisbandBinding(data, t, false); }); });
    connect(CompletelyAction, &QAction::triggered, this,
            [this] { Change(141, [](TKoData& data, TTouple* t) { DisbandBinding(data, t, true); }); });
    connect(RemoveAction, &QAction::triggered, this,
            [this] { Change(132, [](TKoData& data, TTouple* t) { data.DeleteBinding(t, true); }); });
    connect(ActiveAction, &QAction::triggered, this, [this](bool on) {
        // The flag is written on every lesson of the binding, starting from the chain start that
        // Change passes in, so all its lessons stay active or inactive together.
        Change(638, [on](TKoData&, TTouple* t) { t->ForEachInBinding([on](TTouple* x) { x->fEnabled = on; }); });
    });
    fList.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&fList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup(fList.viewport()->mapToGlobal(pos)); });
}

TTouple* TBindingListMenu::Chosen() const { return fDocument.Data() ? ChainStartOf(fList.GetTouple()) : nullptr; }

// A shared path for the edits: nothing happens without a chosen binding; otherwise the explanation
// "<item text> <lesson>" becomes the undo step, and the change is announced as touching bindings
// and placements.
void TBindingListMenu::Change(int text, const std::function<void(TKoData&, TTouple*)>& edit)
{
    TTouple* t = Chosen();
    if (!t) return;
    fDocument.Moves().AddBookMark(T(text) + QLatin1Char(' ') + TViewEditing::LessonText(t));
    fDocument.Change(TDocumentChange::Bindings | TDocumentChange::Placements, [&](TKoData& data) { edit(data, t); });
    if (AfterChange) AfterChange();
}

// Without a chosen binding this only shows the message; copying announces bindings only, because
// existing placements do not change.
void TBindingListMenu::CopyListBinding(int count)
{
    TTouple* t = Chosen();
    if (!t) {
        UIMessageBox(T(408), T(163), TButtons::Ok, TMessageKind::Information);
        return;
    }
    fDocument.Moves().AddBookMark(T(110) + QLatin1Char(' ') + TViewEditing::LessonText(t));
    fDocument.Change(TDocumentChange::Bindings, [&](TKoData& data) { CopyBinding(data, t, count, false); });
    if (AfterChange) AfterChange();
}
