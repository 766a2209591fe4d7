/*
 * A modal dialog with one spin box and OK/Cancel buttons. ChooseCopies builds it, runs it and
 * reads the number, which counts only when the dialog was accepted.
 */
#include "controls/copies_dialog.h"

#include "model/ui_texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace {
constexpr int CaptionCopies = 83;
constexpr int LabelCopies = 410;
} // namespace

TChooseCopiesForm::TChooseCopiesForm(int maximum, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseCopiesForm"));
    setWindowTitle(GetUIText(CaptionCopies));
    fSpin = new QSpinBox(this);
    fSpin->setObjectName(QStringLiteral("CopiesSpin"));
    // A negative maximum gives the range 0..0, so only 0 can be chosen.
    fSpin->setRange(0, std::max(0, maximum));
    fSpin->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(GetUIText(LabelCopies), fSpin);
    layout->addRow(buttons);
    // Focusing the spin box and selecting its value lets the first keystroke replace the 0.
    fSpin->setFocus();
    fSpin->selectAll();
}

// result() reflects accept or reject, so closing or cancelling yields 0 whatever the spin box
// shows.
int TChooseCopiesForm::Copies() const { return result() == QDialog::Accepted ? fSpin->value() : 0; }

int ChooseCopies(QWidget* parent, int maximum)
{
    TChooseCopiesForm form(maximum, parent);
    form.exec();
    return form.Copies();
}
