// The fault list ("Liste med aktuelle fejl"): every single fault of the open
// timetable, one row per resource, day and hour, with the found and the
// allowed value; filtered by kind and counter, sorted by a click on a column,
// and the way to the fault in the normal view.
#pragma once

#include "planning/fault_list.h"

#include <QDialog>
#include <map>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TOpenDocument;

class TFaultForm : public QDialog {
    Q_OBJECT
public:
    explicit TFaultForm(TOpenDocument& document, QWidget* parent = nullptr);

    // Lists the faults of the kinds (one resource, or all with nullptr) and
    // shows the window modally; the chosen fault when the user went to it.
    std::optional<TFaultObject> ShowFaultList(unsigned kinds, TGreloObject* ressource, bool goToAllowed);
    // The same without waiting (the screenshot).
    void Prepare(unsigned kinds, TGreloObject* ressource, bool goToAllowed);

    // --- what a user sees ---
    QTreeWidget* List() const { return fList; }
    QLabel* CountLabel() const { return fCount; }
    QPushButton* GoToButton() const { return fGoTo; }
    QPushButton* PrintButton() const { return fPrint; }
    QPushButton* FilterButton() const { return fFilterButton; }
    QCheckBox* HardOnlyBox() const { return fHardOnly; }
    QCheckBox* CounterBox(TBugIndex counter) const;
    const std::vector<TFaultObject>& Faults() const { return fFaults; }
    const std::optional<TFaultObject>& SelectedFault() const { return fSelected; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void Rebuild();
    void Fill();
    void UpdateCount();
    void PrintList();
    std::vector<TBugIndex> ListedCounters() const;

    TOpenDocument& fDocument;
    QTreeWidget* fList = nullptr;
    QLabel* fCount = nullptr;
    QPushButton* fGoTo = nullptr;
    QPushButton* fFilterButton = nullptr;
    QPushButton* fPrint = nullptr;
    QCheckBox* fHardOnly = nullptr;
    QWidget* fFilterPanel = nullptr;
    std::map<int, QCheckBox*> fCounterBoxes;
    QCheckBox* fIncludeClasses = nullptr;
    QCheckBox* fIncludeTeachers = nullptr;
    QCheckBox* fIncludeRooms = nullptr;
    std::vector<TFaultObject> fFaults;
    int fSortSection = 0;
    unsigned fKinds = fkAllKinds;
    TGreloObject* fRessource = nullptr;
    std::optional<TFaultObject> fSelected;
};
