// The search and replace window: picks bindings by their resources, lists
// them, and changes every listed binding at once (replacing resources,
// deleting, activating, copying, dissolving and joining), with an undo
// history of its own. The work itself is TSearchAndReplaceEngine's
// (document/search_replace.h); this window holds the controls.
#pragma once

#include "document/search_replace.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TBindingListBox;
class TOpenDocument;

class TSearchAndReplace : public QDialog {
    Q_OBJECT
public:
    explicit TSearchAndReplace(TOpenDocument& document, QWidget* parent = nullptr);

    TSearchAndReplaceEngine& Engine() { return fEngine; }
    // The start state: every criterion at "*", lists refilled, list empty.
    void StartState();
    // The listed binding of the current row, or nil.
    TTouple* CurrentBinding() const;

    std::array<QComboBox*, SearchKindCount> SearchLists{};
    std::array<QToolButton*, SearchKindCount> MultipleButtons{};
    std::array<QComboBox*, SearchKindCount> ReplaceLists{};
    std::array<QLabel*, SearchKindCount> SearchPanel{};
    std::array<QLabel*, SearchKindCount> ReplacePanel{};
    QComboBox* SearchModuleSize = nullptr;
    QComboBox* SearchActiveStatus = nullptr;
    QCheckBox* CBSearchIsPartClasOnly = nullptr;
    QCheckBox* CBSearchChangedTouplesOnly = nullptr;
    QPushButton* ResetButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QToolButton* Undobutton = nullptr;
    QGroupBox* BindingListBoxPanel = nullptr;
    // The result list: every binding with a lesson that passes the search,
    // one row per hour; empty in the start state until a criterion changes.
    TBindingListBox* BindingListBox = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* BtnEnableTouples = nullptr;
    QPushButton* BtnCopy = nullptr;
    QPushButton* BtnModuleSize = nullptr;
    // "Udskriv" beside "Luk": the same printing as the list menu's item.
    QPushButton* BtnPrint = nullptr;
    QPushButton* CloseButton = nullptr;
    // Under the list: what the last "Erstat" did (bindings changed of those
    // listed, and refused), since the changed bindings often leave the list;
    // cleared when the search changes.
    QLabel* ReplaceResultLabel = nullptr;
    QMenu* PopupMenuActivate = nullptr;
    QMenu* PopupMenuCopy = nullptr;
    QMenu* PopupMenuBlockSize = nullptr;
    QMenu* PopupUndo = nullptr;
    QMenu* BindingListBoxPopUp = nullptr;

    // Asks the number of copies for "Andet" (0: cancelled); tests replace it.
    std::function<int()> AskCopies;
    // "Ret" (list menu, Shift+Insert, double click): an undo step, then the
    // binding editor for the current binding (modal). The program sets the
    // hook to the main window's binding editor.
    std::function<bool(TTouple* touple)> EditBinding;
    void EditCurrentBinding();
    // "Udskriv" in the list menu: one print row per listed binding, its
    // lessons' teacher, class, subject, room, rule and period names one
    // lesson per line and the binding's hours apart by an empty line, under
    // the search summary row's texts and a title naming the list's filters;
    // shown in the preview, whose print button prints it.
    std::vector<QStringList> PrintRows() const;
    QString PrintTitle() const;
    void PrintList();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillLists();
    void FillBlockSizeMenu();
    void SearchChosen(int kind);
    void ReplaceChosen(int kind);
    void ChooseMultiple(int kind);
    void UpdateRoomGroupEntry();
    void CriteriaChanged();
    void ShowList();
    void AfterCommand();
    void ShowReplaceResult(const TReplaceResult& result);
    void UpdateUndo();
    void ShowListMenu(const QPoint& at);

    TOpenDocument& fDocument;
    TSearchAndReplaceEngine fEngine;
    bool fFilling = false;
    // False in the start state: the list lets nothing through.
    bool fListing = false;
};
