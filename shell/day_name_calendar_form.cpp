/*
 * A dialog that builds a list of day names from a start date, an end date and a weekend check box.
 * Each change to the dates or the check box runs UpdateCount, which puts the count from
 * CalendarDayCount in a label and enables Save only when that count is above zero. Save fills
 * fNames from CalendarDayNames and accepts. Cancel leaves fNames empty. Callers run Prepare before
 * each showing.
 */
#include "shell/day_name_calendar_form.h"

#include "controls/typed_date_edit.h"
#include "model/ui_texts.h"
#include "persistence/schedule_labels.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets are children of the dialog, so Qt deletes them with it. The object names are set so
// that they can be found by name.
TDayNameCalendarForm::TDayNameCalendarForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDayNameCalendarForm"));
    setWindowTitle(GetUIText(126));
    fStart = new TTypedDateEdit(QDate(2000, 1, 1), this);
    fStart->setObjectName(QStringLiteral("dtStart"));
    fEnd = new TTypedDateEdit(QDate(2000, 1, 1), this);
    fEnd->setObjectName(QStringLiteral("dtEnd"));
    fWeekends = new QCheckBox(GetUIText(247), this);
    fWeekends->setObjectName(QStringLiteral("cbWeekends"));
    fCount = new QLabel(this);
    fCount->setObjectName(QStringLiteral("lblDayCount"));
    fSave = new QPushButton(GetUIText(414), this);
    fSave->setObjectName(QStringLiteral("btnSave"));
    fSave->setDefault(true);
    fCancel = new QPushButton(GetUIText(50), this);
    fCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(GetUIText(199), fStart);
    form->addRow(GetUIText(268), fEnd);
    form->addRow(QString(), fWeekends);
    form->addRow(GetUIText(426), fCount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fSave);
    buttons->addWidget(fCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Every input that changes the range updates the count label and the Save button at once.
    connect(fStart, &QDateEdit::dateChanged, this, [this] { UpdateCount(); });
    connect(fEnd, &QDateEdit::dateChanged, this, [this] { UpdateCount(); });
    connect(fWeekends, &QCheckBox::toggled, this, [this] { UpdateCount(); });
    connect(fSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    // The names are cleared before rejecting, so Names() is empty after Cancel even when an
    // earlier Save had filled it.
    connect(fCancel, &QPushButton::clicked, this, [this] {
        fNames.clear();
        reject();
    });
    // The dates and the label hold values from the start, before any caller's own Prepare.
    Prepare(5);
}

void TDayNameCalendarForm::Prepare(int currentDays, const QDate& today)
{
    fNames.clear();
    const QDate start = CalendarStartDate(today);
    {
        // The blockers keep the two setDate calls from running UpdateCount, which would otherwise
        // overwrite the label with the computed count instead of currentDays.
        const QSignalBlocker b1(fStart), b2(fEnd);
        fStart->setDate(start);
        fEnd->setDate(start);
    }
    // The weekend check box keeps its state, so the Save button follows the computed count even
    // though the label shows currentDays.
    fSave->setEnabled(DayCount() > 0);
    fCount->setText(QString::number(currentDays));
}

int TDayNameCalendarForm::DayCount() const
{
    return CalendarDayCount(fStart->date(), fEnd->date(), fWeekends->isChecked());
}

void TDayNameCalendarForm::UpdateCount()
{
    const int n = DayCount();
    fCount->setText(QString::number(n));
    fSave->setEnabled(n > 0);
}

// If CalendarDayNames returns an empty list, the dialog stays open and fNames stays empty.
void TDayNameCalendarForm::SaveClick()
{
    fNames = CalendarDayNames(fStart->date(), fEnd->date(), fWeekends->isChecked());
    if (fNames.isEmpty()) return;
    accept();
}
