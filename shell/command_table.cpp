/*
 * Turns command rows into menu actions and tool buttons, enables them by rule and routes their
 * triggers to the runner. Build must come first: it takes the rows, creates the bar's menus in
 * spec order, and makes a menu action for each row plus a second action when the row names a
 * button. Each action is recorded in fItems with its row's index into fRows. Enable, Row and the
 * trigger handlers all reach rows through those indices.
 */
#include "shell/command_table.h"

#include "controls/toolbar_icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {
// A caption without its accelerator marks and shown key.
QString Plain(const QString& caption)
{
    // "&Print\tF9" becomes "Print": the text before the tab, without the ampersand.
    QString s = caption.section(QLatin1Char('\t'), 0, 0);
    s.remove(QLatin1Char('&'));
    return s;
}
} // namespace

bool IsEnabled(TEnabledWhen rule, const TCommandState& s)
{
    switch (rule) {
    case TEnabledWhen::Always: return true;
    case TEnabledWhen::DocumentOpen: return s.DocumentOpen;
    case TEnabledWhen::HasLessons: return s.HasLessons;
    case TEnabledWhen::Enabled: return s.Enabled;
    case TEnabledWhen::EnabledDocumentOpen: return s.Enabled && s.DocumentOpen;
    case TEnabledWhen::EnabledHasLessons: return s.Enabled && s.HasLessons;
    case TEnabledWhen::EnabledPlannable: return s.Enabled && s.Plannable;
    // Unlike the other combined rules, this one needs two document flags.
    case TEnabledWhen::EnabledUndoable: return s.Enabled && s.DocumentOpen && s.Undoable;
    }
    return false;
}

TCommandTable::TCommandTable(QWidget* owner, TRunner run) : QObject(owner), fOwner(owner), fRun(std::move(run)) {}

QAction* TCommandTable::MakeAction(const TCommandRow& row, size_t index, bool button)
{
    QAction* a = nullptr;
    if (button) {
        // A button action gets the plain caption, a tool tip and no shortcut. It stores its image
        // in data, marked by the toolButton property that ButtonImage checks.
        a = new QAction(ToolImage(row.Image), Plain(row.Text), fOwner);
        a->setObjectName(row.Button);
        a->setToolTip(row.Hint);
        a->setData(row.Image);
        a->setProperty("toolButton", true);
    } else {
        // "Print" with key text "F9" gives "Print\tF9".
        const QString caption = row.KeyText.isEmpty() ? row.Text : row.Text + QLatin1Char('\t') + row.KeyText;
        a = new QAction(caption, fOwner);
        a->setObjectName(row.Name);
        if (!row.Shortcut.isEmpty()) a->setShortcut(row.Shortcut);
        if (row.Data.isValid()) a->setData(row.Data);
        if (row.Flags & cfHidden) a->setVisible(false);
    }
    // Menu items are keyed by Name and buttons by Button; a later action with the same name
    // replaces the earlier one here.
    fActions.insert(a->objectName(), a);
    fItems.push_back({a, index, button});
    // The runner gets the row through its index and the action that fired, so it can tell the menu
    // item from the button.
    connect(a, &QAction::triggered, this, [this, a, index] { fRun(fRows[index], a); });
    return a;
}

void TCommandTable::Build(QMenuBar* bar, QToolBar* toolBar, const QList<TMenuEntry>& menus, std::vector<TCommandRow> rows,
                          const QStringList& buttonOrder)
{
    // The rows are moved in before any action is made, so the indices given to MakeAction refer to
    // this vector.
    fRows = std::move(rows);
    // Returns the cached menu or creates it from the first entry with that name. A submenu whose
    // parent is not yet made goes onto the bar. An unknown name gives nullptr; that row's item is
    // still made and enabled but sits in no menu.
    auto menuOf = [&](const QString& name) -> QMenu* {
        if (QMenu* m = fMenus.value(name)) return m;
        for (const TMenuEntry& entry : menus) {
            if (entry.Name != name) continue;
            QMenu* m = nullptr;
            if (entry.Parent.isEmpty()) {
                m = bar->addMenu(entry.Text);
                m->setObjectName(entry.Name);
            } else {
                QMenu* parent = fMenus.value(entry.Parent);
                m = parent ? parent->addMenu(entry.Text) : bar->addMenu(entry.Text);
                m->menuAction()->setObjectName(entry.Name);
            }
            fMenus.insert(entry.Name, m);
            return m;
        }
        return nullptr;
    };
    // The menus of the bar come in the order of the specs.
    for (const TMenuEntry& entry : menus)
        if (entry.Parent.isEmpty()) menuOf(entry.Name);

    QHash<QString, QAction*> buttons;
    for (size_t i = 0; i < fRows.size(); ++i) {
        const TCommandRow& row = fRows[i];
        QMenu* menu = menuOf(row.Menu);
        // Separators get no TItem, so Enable never touches them. Only named ones are kept in
        // fActions, for the window to show or hide.
        if (row.Name == QLatin1String("-") || (row.Flags & cfSeparator)) {
            QAction* separator = menu ? menu->addSeparator() : nullptr;
            if (separator && row.Name != QLatin1String("-")) {
                separator->setObjectName(row.Name);
                separator->setVisible(!(row.Flags & cfHidden));
                fActions.insert(row.Name, separator);
            }
            continue;
        }
        QAction* item = MakeAction(row, i, false);
        if (menu) menu->addAction(item);
        // Two rows with the same button name keep only the later button for the tool bar.
        if (!row.Button.isEmpty()) buttons.insert(row.Button, MakeAction(row, i, true));
    }
    // Buttons missing from buttonOrder are made and enabled but never placed.
    for (const QString& name : buttonOrder) {
        if (name == QLatin1String("|")) toolBar->addSeparator();
        else if (QAction* b = buttons.value(name)) toolBar->addAction(b);
    }
}

void TCommandTable::Enable(const TCommandState& state)
{
    for (const TItem& item : fItems) {
        const TCommandRow& row = fRows[item.Row];
        bool on = IsEnabled(item.Button ? row.ButtonEnabled : row.Enabled, state);
        // A false Available disables the action whatever its rule says.
        if (row.Available && !row.Available()) on = false;
        item.Action->setEnabled(on);
    }
}

const TCommandRow* TCommandTable::Row(const QAction* action) const
{
    for (const TItem& item : fItems)
        if (item.Action == action) return &fRows[item.Row];
    return nullptr;
}

int TCommandTable::ButtonImage(const QAction* action)
{
    return action && action->property("toolButton").toBool() ? action->data().toInt() : -1;
}
