// The choice before a planning run starts: go on with the plan the timetable
// holds ("Fortsæt lægning"), start a new one ("Start ny lægning") or cancel.
// Going on is offered only where there is a plan to go on with (see
// CanContinuePlan).
#pragma once

#include <QDialog>

class QPushButton;

enum class TContinueChoice { Cancel, Continue, NewPlan };

class TFormContinueScheduling : public QDialog {
    Q_OBJECT
public:
    explicit TFormContinueScheduling(bool continueAllowed, QWidget* parent = nullptr);

    TContinueChoice Choice() const { return fChoice; }
    // Shows the dialog and waits for the choice.
    static TContinueChoice Ask(bool continueAllowed, QWidget* parent);

    QPushButton* ContinueButton() const { return fContinue; }
    QPushButton* NewPlanButton() const { return fNewPlan; }
    QPushButton* CancelButton() const { return fCancel; }

private:
    QPushButton* fContinue = nullptr;
    QPushButton* fNewPlan = nullptr;
    QPushButton* fCancel = nullptr;
    TContinueChoice fChoice = TContinueChoice::Cancel;
};
