// The fault status window ("Fejlstatus"): a gauge and a number per fault
// counter, the keep, hard, soft and none sums, the rounds and the cooling; of
// the open timetable (its totals or the last move's changes) or of a
// timetable file, read without opening it, which "&Indlæs" then opens.
#pragma once

#include "planning/fault_status.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TOpenDocument;

class TShowFaultStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowFaultStatusForm(TOpenDocument& document, QWidget* parent = nullptr);

    // The open timetable; shown without waiting when wait is false.
    void ShowOpenTimetable(bool wait = true);
    // The figures stored in a file; false (after the message) when it cannot
    // be opened or read, the window not shown then.
    bool SetFileValue(const QString& fileName, bool wait = true);

    // Opens a timetable file (the main window's open with its save prompt);
    // empty: the open document's own Open.
    std::function<bool(const QString& file)> OpenTimetable;
    // A file's figures offer "&Indlæs" (not where no timetable can be opened).
    bool OfferLoad = true;

    QLabel* CounterLabel(int row) const { return fNumbers[static_cast<size_t>(row)]; }
    QLabel* HardLabel() const { return fHard; }
    QLabel* SoftLabel() const { return fSoft; }
    QLabel* RoundsLabel() const { return fRounds; }
    QLabel* CoolingLabel() const { return fCooling; }
    QRadioButton* TotalsButton() const { return fTotals; }
    QRadioButton* DeltasButton() const { return fDeltas; }
    // Says what the figures of "Seneste ændringer" are; shown with them.
    QLabel* DeltasExplanation() const { return fExplain; }
    QPushButton* LoadButton() const { return fLoad; }
    const QString& FileName() const { return fFileName; }

protected:
    void done(int result) override;

private:
    void Show(const TFaultStatus& status);
    void ShowDocument();

    TOpenDocument& fDocument;
    std::array<QProgressBar*, SchedulingCounterRows> fGauges{};
    std::array<QLabel*, SchedulingCounterRows> fNumbers{};
    QLabel* fKeep = nullptr;
    QLabel* fHard = nullptr;
    QLabel* fSoft = nullptr;
    QLabel* fNone = nullptr;
    QLabel* fRounds = nullptr;
    QLabel* fCooling = nullptr;
    QWidget* fChoice = nullptr;
    QRadioButton* fTotals = nullptr;
    QRadioButton* fDeltas = nullptr;
    QLabel* fExplain = nullptr;
    QPushButton* fLoad = nullptr;
    QString fFileName;
};
