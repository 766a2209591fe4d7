/*
 * Builds and runs the new-timetable dialog: a name field, two number fields for hours per day and
 * days that only their arrows change, and OK and Cancel buttons. OK runs OnAccepted and then
 * done(Accepted). done checks the name again every time it is called. While the name holds any
 * character of InvalidCharacters, done shows one message per such character and leaves the dialog
 * open, whatever result it was given.
 */
#include "shell/new_schedule.h"

#include "model/interaction.h"
#include "model/ui_texts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// A number field that cannot be typed into: only its arrows change it.
QSpinBox* UpDownEdit(int min, int max, int start, const QString& name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setValue(start);
    // No wrapping: stepping up from the maximum stays there, so 40 hours per day does not jump
    // back to 1.
    box->setWrapping(false);
    box->setReadOnly(false);
    // Only the inner line edit is made read-only, which blocks typing. A read-only QSpinBox would
    // not draw its arrow buttons.
    box->findChild<QLineEdit*>()->setReadOnly(true);
    return box;
}
} // namespace

TNewSchedule::TNewSchedule(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewSchedule"));
    setWindowTitle(GetUIText(116));
    setModal(true);

    auto* nameLabel = new QLabel(GetUIText(596), this);
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    NewFileName = new QLineEdit(this);
    NewFileName->setObjectName(QStringLiteral("NewFileName"));
    nameLabel->setBuddy(NewFileName);

    // The group title is padded with one space on each side.
    auto* settings = new QGroupBox(QLatin1Char(' ') + GetUIText(418) + QLatin1Char(' '), this);
    settings->setObjectName(QStringLiteral("SettingsGroup"));
    // Hours per day run 1..40 and start at 8; days run 1..366 and start at 5.
    NewLessonsEdit = UpDownEdit(1, 40, 8, QStringLiteral("NewLessonsEdit"), settings);
    NewDaysEdit = UpDownEdit(1, 366, 5, QStringLiteral("NewDaysEdit"), settings);
    auto* form = new QFormLayout(settings);
    auto* lessonsLabel = new QLabel(GetUIText(284), settings);
    lessonsLabel->setObjectName(QStringLiteral("LessonsLabel"));
    auto* daysLabel = new QLabel(GetUIText(129), settings);
    daysLabel->setObjectName(QStringLiteral("DaysLabel"));
    form->addRow(lessonsLabel, NewLessonsEdit);
    form->addRow(daysLabel, NewDaysEdit);

    OKButton = new QPushButton(GetUIText(414), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = new QPushButton(GetUIText(50), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        // A name with invalid characters skips OnAccepted; done then refuses to close and shows
        // the messages.
        if (!InvalidCharactersIn(FileName()).isEmpty()) return done(QDialog::Accepted); // refused, with messages
        if (OnAccepted) OnAccepted();
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(NewFileName, 1);
    layout->addLayout(nameRow);
    layout->addWidget(settings);
    layout->addLayout(buttons);
    // The width is fixed at 360, and the height is the one the layout asks for.
    resize(360, sizeHint().height());
}

QString TNewSchedule::FileName() const { return NewFileName->text(); }
void TNewSchedule::SetFileName(const QString& name) { NewFileName->setText(name); }
int TNewSchedule::Lessons() const { return NewLessonsEdit->value(); }
int TNewSchedule::Days() const { return NewDaysEdit->value(); }

const QString& TNewSchedule::InvalidCharacters()
{
    static const QString chars = QStringLiteral("\"*/:<>?\\|");
    return chars;
}

QList<QChar> TNewSchedule::InvalidCharactersIn(const QString& name)
{
    QList<QChar> out;
    // Every occurrence is listed, so "a:b:" gives ':' twice and two messages.
    for (const QChar c : name)
        if (InvalidCharacters().contains(c)) out << c;
    return out;
}

void TNewSchedule::done(int result)
{
    const QList<QChar> invalid = InvalidCharactersIn(FileName());
    if (!invalid.isEmpty()) {
        TInteraction& ui = fInteraction ? *fInteraction : DefaultInteraction();
        for (const QChar c : invalid) {
            // Each message is shown with TextParams[0] holding the character it is about.
            TextParams[0] = QString(c);
            ui.ShowMessage(GetUIText(187));
        }
        // Returning without QDialog::done keeps the dialog open, with no result set.
        return;
    }
    QDialog::done(result);
}

void TNewSchedule::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus is set after the base showEvent, so the name field is ready for typing on every
    // showing.
    NewFileName->setFocus();
}
