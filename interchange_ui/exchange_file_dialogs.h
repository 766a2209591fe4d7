// The file and folder choosers of the exchange commands. Filters are given
// as the exchange's texts hold them: pairs of name and pattern separated by
// "|" ("TXT|*.txt", "MPL-Datei (*.MPL)|*.MPL").
#pragma once

#include <QFileDialog>
#include <QString>

class TInteraction;

// Qt's form of such a filter: "TXT (*.txt)"; a name that shows its pattern
// already stays as it is.
QString QtFileFilter(const QString& filter);

struct TExchangeFileChoice {
    QString Title;
    QString Filter;        // name|pattern pairs
    QString DefaultSuffix; // added to a name typed without one
    QString Folder;        // where the dialog starts
    bool Save = false;     // a save dialog: it asks before an existing file is replaced
};

// Shows the dialog modally; the chosen file, or empty when cancelled.
QString ChooseExchangeFile(const TExchangeFileChoice& choice, QWidget* parent);

// The folder chooser of the calendar export: an existing folder, or a folder
// typed that does not exist yet, which it makes after asking (UI text 1054).
class TCalendarFolderDialog : public QFileDialog {
    Q_OBJECT
public:
    TCalendarFolderDialog(const QString& start, TInteraction& ui, QWidget* parent = nullptr);
    // The chosen folder (after the dialog was accepted).
    QString Folder() const;

public slots:
    void accept() override;

private:
    TInteraction& fUi;
};
