// The menu of the binding list beside the timetable views (the normal view
// and the overview): the list's text mode and period column, editing,
// disbanding, deleting, copying and activating the chosen binding. Each
// change is one undo step of the views' move history and goes through the
// open-document layer.
#pragma once

#include <QMenu>
#include <functional>

class TBindingListBox;
class TKoData;
class TOpenDocument;
class TTouple;

class TBindingListMenu : public QMenu {
    Q_OBJECT
public:
    // `completeDisbandText`: the caption of the complete disband (the views
    // word it differently). The menu opens on a right click in the list.
    TBindingListMenu(TBindingListBox& list, TOpenDocument& document, int completeDisbandText, QWidget* parent);

    // After a change of a binding (the owner updates its undo button).
    std::function<void()> AfterChange;
    // After the period column was switched (the owner repaints its grid).
    std::function<void()> AfterPeriodToggled;
    // "Ret": the binding editor for the chosen binding; without it the item is disabled.
    std::function<bool(TTouple*)> EditBinding;

    // Copies the chosen binding `count` times (one undo step).
    void CopyListBinding(int count);

    QAction* TextsAction = nullptr;
    QAction* PeriodAction = nullptr;
    QAction* EditAction = nullptr;
    QMenu* DisbandMenu = nullptr;
    QAction* PrimaryAction = nullptr;
    QAction* CompletelyAction = nullptr;
    QAction* RemoveAction = nullptr;
    QMenu* CopyMenu = nullptr;
    QAction* ActiveAction = nullptr;

private:
    TTouple* Chosen() const;
    void Change(int text, const std::function<void(TKoData&, TTouple*)>& edit);

    TBindingListBox& fList;
    TOpenDocument& fDocument;
};
