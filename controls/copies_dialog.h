// The copies dialog ("Kopier binding"): how many copies of a binding to make,
// 0 .. days x hours per day, starting at 0 and selected so that typing
// replaces it. Enter is OK, Esc cancels; the answer is the number, 0 on
// cancel. Every "Andet" of the copy menus (the binding dialog, the status
// report, the binding lists beside the views) asks with this one dialog.
#pragma once

#include <QDialog>

class QSpinBox;

class TChooseCopiesForm : public QDialog {
    Q_OBJECT
public:
    TChooseCopiesForm(int maximum, QWidget* parent = nullptr);
    QSpinBox* Spin() const { return fSpin; }
    // The number chosen (0 unless accepted).
    int Copies() const;

private:
    QSpinBox* fSpin = nullptr;
};

// Asks modally; 0 when cancelled.
int ChooseCopies(QWidget* parent, int maximum);
