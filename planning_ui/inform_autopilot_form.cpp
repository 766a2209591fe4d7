/*
 * Shows a modal notice made of three UI texts, with a box to stop it from appearing again. Inform
 * returns at once when ShownNoMore is set; otherwise it runs the dialog. Done sets ShownNoMore
 * whenever the box is ticked, however the window closes. Nothing shown here sets it back to false.
 */
#include "planning_ui/inform_autopilot_form.h"

#include "model/ui_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormInformAboutAutopilot::TFormInformAboutAutopilot(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInformAboutAutopilot"));
    setWindowTitle(GetUIText(1011));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* text = new QLabel(GetUIText(27) + QStringLiteral("\n\n") + GetUIText(28) + QStringLiteral("\n\n") +
                                GetUIText(29),
                            this);
    text->setObjectName(QStringLiteral("Text"));
    text->setWordWrap(true);
    // The minimum width keeps the wrapped text from shrinking into a narrow column.
    text->setMinimumWidth(360);
    top->addWidget(text);
    auto* bottom = new QHBoxLayout;
    top->addLayout(bottom);
    fNoMore = new QCheckBox(GetUIText(1151), this);
    fNoMore->setObjectName(QStringLiteral("NoMore"));
    fOk = new QPushButton(GetUIText(414), this);
    fOk->setObjectName(QStringLiteral("Ok"));
    fOk->setDefault(true);
    bottom->addWidget(fNoMore, 1);
    bottom->addWidget(fOk);
    connect(fOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormInformAboutAutopilot::done(int result)
{
    if (fNoMore->isChecked()) ShownNoMore = true;
    QDialog::done(result);
}

void TFormInformAboutAutopilot::Inform(QWidget* parent)
{
    if (ShownNoMore) return;
    TFormInformAboutAutopilot form(parent);
    form.exec();
}
