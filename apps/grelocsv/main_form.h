// The converter's window: a fixed dialog with the buttons "CSV > Korvela",
// "Korvela > CSV" and "Ende" (and a hidden match button).
#pragma once

#include "interchange/csv_converter.h"

#include <QDialog>

class QPushButton;

class TMainForm : public QDialog, private TConverterOutput {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    QPushButton* ImportButton() const { return fImport; }
    QPushButton* ExportButton() const { return fExport; }
    QPushButton* MatchButton() const { return fMatch; }
    QPushButton* CloseButton() const { return fClose; }

private:
    void Message(const QString& text, const QString& caption, bool okCancel) override;
    void ImportClick();
    void ExportClick();
    void MatchClick();
    // A file dialog; empty when cancelled.
    QString AskFile(bool save, const QString& title, const QString& suffix, bool confirmOverwrite = true);

    TCsvConverter fConverter;
    QPushButton* fMatch;
    QPushButton* fImport;
    QPushButton* fExport;
    QPushButton* fClose;
};
