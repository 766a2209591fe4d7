/*
 * Shows a modal dialog that offers to continue the current plan, start a new plan or cancel, and
 * records which button was pressed. Ask builds it, runs it and returns the choice. The choice
 * stays Cancel unless Continue or New plan was clicked, so closing the window or pressing Escape
 * also gives Cancel.
 */
#include "planning_ui/continue_scheduling_form.h"

#include "model/ui_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormContinueScheduling::TFormContinueScheduling(bool continueAllowed, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormContinueScheduling"));
    setWindowTitle(GetUIText(428));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* text = new QLabel(GetUIText(1152), this);
    text->setWordWrap(true);
    top->addWidget(text);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    fContinue = new QPushButton(GetUIText(106), this);
    fContinue->setObjectName(QStringLiteral("Continue"));
    fNewPlan = new QPushButton(GetUIText(567), this);
    fNewPlan->setObjectName(QStringLiteral("NewPlan"));
    fCancel = new QPushButton(GetUIText(50), this);
    fCancel->setObjectName(QStringLiteral("Cancel"));
    fContinue->setEnabled(continueAllowed);
    (continueAllowed ? fContinue : fNewPlan)->setDefault(true);
    buttons->addWidget(fContinue);
    buttons->addWidget(fNewPlan);
    buttons->addWidget(fCancel);
    connect(fContinue, &QPushButton::clicked, this, [this] {
        fChoice = TContinueChoice::Continue;
        accept();
    });
    connect(fNewPlan, &QPushButton::clicked, this, [this] {
        fChoice = TContinueChoice::NewPlan;
        accept();
    });
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TContinueChoice TFormContinueScheduling::Ask(bool continueAllowed, QWidget* parent)
{
    TFormContinueScheduling form(continueAllowed, parent);
    form.exec();
    return form.Choice();
}
