// The overview's print chooser: the resources of the overview's columns in
// column order; Print prints the overview pages of the selected ones at once
// on the print window's printer with its stored options. Made for one call.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QPushButton;
class TCtrlListBox;
class TGreloObject;

class TSelectMultiPrintForm : public QDialog {
    Q_OBJECT
public:
    // `print` prints the overview pages of the resources it is given.
    TSelectMultiPrintForm(const std::vector<TGreloObject*>& ressources,
                          std::function<void(const std::vector<TGreloObject*>&)> print, QWidget* parent = nullptr);

    // The selected resources in list order.
    std::vector<TGreloObject*> Selected() const;
    // Beeps without a selection; else prints and closes.
    void PrintButtonClick();

    TCtrlListBox* RessourceSelectListBox = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    std::function<void(const std::vector<TGreloObject*>&)> fPrint;
};
