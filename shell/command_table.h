// A window's commands as rows of one table. A row is one command: its menu
// item and, when it has one, its tool button, with the UI text, shortcut,
// icon, the rule for when each is enabled, and the action. The table builds
// the menus and the tool bar from the rows and enables them by the rules;
// every click of a menu item or button runs the row's action through the
// window's runner (bookmark, commands disabled meanwhile, failures reported).
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// When a menu item or button is enabled. "Enabled" is the window's own state
// (false while a command or a modal window runs); the others come from the
// open document.
enum class TEnabledWhen {
    Always,
    DocumentOpen,
    HasLessons,              // a document with at least one lesson
    Enabled,
    EnabledDocumentOpen,
    EnabledHasLessons,
    EnabledPlannable,        // lessons, and days + hours above 2
    EnabledUndoable,         // a document and a command bookmark to go back to
};

// What the rules are decided on.
struct TCommandState {
    bool Enabled = false;
    bool DocumentOpen = false;
    bool HasLessons = false;
    bool Plannable = false;
    bool Undoable = false;
};
bool IsEnabled(TEnabledWhen rule, const TCommandState& state);

// How a row's action runs.
enum TCommandFlag : unsigned {
    cfNone = 0,
    cfBookmark = 1,     // a command bookmark is recorded first (the command changes the timetable)
    cfKeepEnabled = 2,  // the other commands stay enabled while it runs
    cfDirect = 4,       // the action runs as it is (it does its own bookmark and enabling)
    cfHidden = 8,       // the menu item is hidden
    cfSeparator = 16,   // a separator with a name (the window shows it when needed)
};

struct TMenuEntry {
    QString Name;   // object name of the menu (of its menu action, for a submenu)
    QString Text;   // caption
    QString Parent; // empty: a menu of the menu bar; else the menu it is a submenu of
};

struct TCommandRow {
    QString Menu;          // the menu it goes into (a TMenuEntry name)
    QString Name;          // object name of the menu item; "-" for a separator without a name
    QString Text;          // caption; a separator's is empty
    QKeySequence Shortcut; // the menu item's key
    QString KeyText;       // a key shown in the menu that the window handles itself
    TEnabledWhen Enabled = TEnabledWhen::Always;
    unsigned Flags = cfNone;
    QVariant Data;                    // the menu item's data (a tag)
    std::function<bool()> Available;  // false: the window it opens does not exist (disabled)
    std::function<void(QAction* sender)> Action;
    // The tool button, when the command has one.
    QString Button;        // object name; empty: no button
    QString Hint;          // the button's tool tip (also its bookmark's explanation)
    int Image = -1;        // the button's picture (its bookmark's tag)
    TEnabledWhen ButtonEnabled = TEnabledWhen::Always;
};

class TCommandTable : public QObject {
    Q_OBJECT
public:
    // run: carries out a row's action for the menu item or button that was
    // triggered.
    using TRunner = std::function<void(const TCommandRow& row, QAction* sender)>;
    TCommandTable(QWidget* owner, TRunner run);

    // Builds the menus (in the bar) and the buttons (in the tool bar, in the
    // order of toolBar; "|" is a separator).
    void Build(QMenuBar* bar, QToolBar* toolBar, const QList<TMenuEntry>& menus, std::vector<TCommandRow> rows,
               const QStringList& buttonOrder);
    // Enables every menu item and button by its rule and its window.
    void Enable(const TCommandState& state);

    QAction* Action(const QString& name) const { return fActions.value(name); }
    QMenu* Menu(const QString& name) const { return fMenus.value(name); }
    // The row of a menu item or button.
    const TCommandRow* Row(const QAction* action) const;
    // A button's picture, or -1 for a menu item.
    static int ButtonImage(const QAction* action);

private:
    struct TItem {
        QAction* Action;
        size_t Row;
        bool Button;
    };
    QAction* MakeAction(const TCommandRow& row, size_t index, bool button);

    QWidget* fOwner;
    TRunner fRun;
    std::vector<TCommandRow> fRows;
    std::vector<TItem> fItems;
    QHash<QString, QAction*> fActions;
    QHash<QString, QMenu*> fMenus;
};
