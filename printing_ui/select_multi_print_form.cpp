/*
 * Shows a modal tool dialog listing resources in a multi-selection list and hands the chosen ones
 * to a print callback. Null entries in the given vector are left out. The Print button is enabled
 * only while something is selected. Clicking it collects the selection, calls the callback and
 * accepts the dialog, while Cancel rejects it.
 */
#include "printing_ui/select_multi_print_form.h"

#include "model/grelo_object.h"
#include "model/ui_texts.h"
#include "controls/ctrl_list_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSelectMultiPrintForm::TSelectMultiPrintForm(const std::vector<TGreloObject*>& ressources,
                                             std::function<void(const std::vector<TGreloObject*>&)> print,
                                             QWidget* parent)
    : QDialog(parent), fPrint(std::move(print))
{
    setObjectName(QStringLiteral("SelectMultiPrintForm"));
    setWindowTitle(GetUIText(435));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RessourceSelectListBox = new TCtrlListBox(this);
    RessourceSelectListBox->setObjectName(QStringLiteral("RessourceSelectListBox"));
    RessourceSelectListBox->SetItemHeight(20);
    // In MultiSelection mode a click toggles an item without Ctrl, and CtrlASelectsAll lets Ctrl+A
    // select every item.
    RessourceSelectListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    RessourceSelectListBox->CtrlASelectsAll = true;
    for (TGreloObject* r : ressources)
        if (r) RessourceSelectListBox->AddRessource(r);
    PrintButton = new QPushButton(GetUIText(436), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    // The button starts disabled because nothing is selected yet; the selection-changed lambda
    // keeps it in step afterwards.
    PrintButton->setEnabled(false);
    PrintButton->setDefault(true);
    CancelButton = new QPushButton(GetUIText(50), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(RessourceSelectListBox, &QListWidget::itemSelectionChanged, this,
            [this] { PrintButton->setEnabled(!RessourceSelectListBox->selectedItems().isEmpty()); });
    connect(PrintButton, &QPushButton::clicked, this, &TSelectMultiPrintForm::PrintButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RessourceSelectListBox, 1);
    layout->addLayout(buttons);
    resize(240, 360);
}

std::vector<TGreloObject*> TSelectMultiPrintForm::Selected() const
{
    std::vector<TGreloObject*> list;
    for (int i = 0; i < RessourceSelectListBox->count(); ++i)
        if (RessourceSelectListBox->item(i)->isSelected()) list.push_back(RessourceSelectListBox->RessourceAt(i));
    return list;
}

void TSelectMultiPrintForm::PrintButtonClick()
{
    const std::vector<TGreloObject*> list = Selected();
    if (list.empty()) {
        // With nothing selected it beeps and leaves the dialog open.
        QApplication::beep();
        return;
    }
    // Without a callback the dialog still closes as accepted.
    if (fPrint) fPrint(list);
    accept();
}
