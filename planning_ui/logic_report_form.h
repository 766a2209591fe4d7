// The logic report ("Logikrapport"): the contradictions in the timetable's
// definitions that make a good plan impossible, one row per resource and
// finding; a double-click on a finding about a binding opens the binding
// dialog on it.
#pragma once

#include "planning/logic_checks.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TOpenDocument;

class TLogicReport : public QDialog {
    Q_OBJECT
public:
    explicit TLogicReport(TOpenDocument& document, QWidget* parent = nullptr);

    // Runs the checks; with findings the window shows them modally (a chosen
    // binding sets goTo and asks the main window for the binding dialog);
    // without, unless quiet, a message says so. True when there were findings.
    bool RunLogicReport(unsigned kinds, TGreloObject* ressource, bool quiet, bool& goTo);
    // Runs the checks and shows the findings without waiting (the screenshot).
    int Prepare(unsigned kinds, TGreloObject* ressource);

    QTreeWidget* List() const { return fList; }
    QLabel* CountLabel() const { return fCount; }
    QPushButton* PrintButton() const { return fPrint; }
    const std::vector<TFaultObject>& Findings() const { return fFindings; }

private:
    void Fill();
    void UpdateCount();
    void PrintList();

    TOpenDocument& fDocument;
    QTreeWidget* fList = nullptr;
    QLabel* fCount = nullptr;
    QPushButton* fPrint = nullptr;
    std::vector<TFaultObject> fFindings;
    int fSortIndex = 0;
    const TFaultObject* fChosen = nullptr;
};
