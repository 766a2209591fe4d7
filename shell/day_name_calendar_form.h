// "Lav dagnavne": day names from a date range, one per school day, such as
// "Mo 01-09-2025".
#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

class TDayNameCalendarForm : public QDialog {
    Q_OBJECT
public:
    explicit TDayNameCalendarForm(QWidget* parent = nullptr);

    // Before showing: both dates become today (the following Monday on a
    // weekend) and the count label shows the timetable's current days.
    void Prepare(int currentDays, const QDate& today = QDate::currentDate());
    int DayCount() const;
    // The names built by "Gem"; empty after "Fortryd".
    const QStringList& Names() const { return fNames; }

    QDateEdit* StartDate() const { return fStart; }
    QDateEdit* EndDate() const { return fEnd; }
    QCheckBox* Weekends() const { return fWeekends; }
    QPushButton* SaveButton() const { return fSave; }
    QLabel* CountLabel() const { return fCount; }

private:
    void UpdateCount();
    void SaveClick();

    QDateEdit* fStart;
    QDateEdit* fEnd;
    QCheckBox* fWeekends;
    QLabel* fCount;
    QPushButton* fSave;
    QPushButton* fCancel;
    QStringList fNames;
};
