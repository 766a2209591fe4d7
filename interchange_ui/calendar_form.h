// The calendar export dialog: the teachers, classes and rooms whose calendars
// are written, the export period and the kind of timetable (a week
// timetable repeated weekly, or a period timetable whose days carry their
// dates). "Eksporter..." tests the choice, asks for the folder and writes one
// calendar file per resource (interchange/calendar_export.h); the dialog then
// closes. A refusal is shown and leaves the dialog open with nothing written.
#pragma once

#include <QDate>
#include <QDialog>
#include <vector>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TGreloObject;
class TInteraction;
class TKoData;
class TScheduleLabels;

class TICalendarForm : public QDialog {
    Q_OBJECT
public:
    // The lists hold the document's teachers, classes and rooms; both pickers
    // show today and the week timetable is chosen. Messages go to ui.
    TICalendarForm(const TKoData& data, const TScheduleLabels& labels, TInteraction& ui, QWidget* parent = nullptr,
                   const QDate& today = QDate::currentDate());

    // The chosen resources: teachers, then classes, then rooms, each in the
    // order of its list.
    std::vector<TGreloObject*> SelectedRessources() const;
    // Where the files went (after a successful export).
    const QString& Folder() const { return fFolder; }

    QListWidget* lbClasses = nullptr;
    QListWidget* lbTeachers = nullptr;
    QListWidget* lbRooms = nullptr;
    QLabel* lblClassCount = nullptr;
    QLabel* lblTeacherCount = nullptr;
    QLabel* lblRoomCount = nullptr;
    QPushButton* btnAllClasses = nullptr;
    QPushButton* btnNoClasses = nullptr;
    QPushButton* btnAllTeachers = nullptr;
    QPushButton* btnNoTeachers = nullptr;
    QPushButton* btnAllRooms = nullptr;
    QPushButton* btnNoRooms = nullptr;
    QDateEdit* dtFirst = nullptr;
    QDateEdit* dtLast = nullptr;
    QRadioButton* rbWeek = nullptr;
    QRadioButton* rbPeriod = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    // The folder chooser; empty when cancelled.
    virtual QString ChooseFolder();

private:
    QWidget* MakeList(int caption, QListWidget*& list, QLabel*& count, QPushButton*& all, QPushButton*& none,
                      const std::vector<TGreloObject*>& ressources, const QString& name);
    void SelectionChanged();
    void PeriodChosen();
    void ExportClick();

    const TKoData& fData;
    const TScheduleLabels& fLabels;
    TInteraction& fUi;
    QDate fToday;
    QString fFolder;
};
