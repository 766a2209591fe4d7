/*
 * Replaces QDateEdit's own typing with buffered digits. keyPressEvent collects the digits of the
 * current part (0 day, 1 month, 2 year) in fDigits. Commit writes them into fDay, fMonth or fYear,
 * sets the date and moves on to the next part. Restart reloads the parts and the cursor section
 * from the shown date whenever focus, a click or another key may have moved them.
 */
#include "controls/typed_date_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

TTypedDateEdit::TTypedDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
}

void TTypedDateEdit::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    Restart();
}

void TTypedDateEdit::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    Restart();
}

void TTypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text[0] : QChar();
    if (c.isDigit() && !event->modifiers().testFlag(Qt::ControlModifier)) {
        fDigits += c;
        const int value = fDigits.toInt();
        // The day part is whole after two digits or after one above 3; for example, typing 4
        // commits at once, while 2 waits for a second digit. The month part is whole after one
        // digit above 1. The year part always needs four digits.
        const bool whole = fPart == 2 ? fDigits.size() == 4 : fDigits.size() == 2 || value > (fPart == 0 ? 3 : 1);
        if (whole) Commit();
        event->accept();
        return;
    }
    if (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/')) {
        if (!fDigits.isEmpty()) Commit();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
    Restart();
}

void TTypedDateEdit::Restart()
{
    fDigits.clear();
    // The clamp keeps fPart within 0 to 2 even when the current section index is -1.
    fPart = std::clamp(currentSectionIndex(), 0, 2);
    fDay = date().day();
    fMonth = date().month();
    fYear = date().year();
}

void TTypedDateEdit::Commit()
{
    const int value = fDigits.toInt();
    fDigits.clear();
    if (fPart == 0 && value >= 1 && value <= 31) fDay = value;
    if (fPart == 1 && value >= 1 && value <= 12) fMonth = value;
    // A value outside its range is ignored, and that part keeps its previous value.
    if (fPart == 2 && value >= 1753) fYear = value;
    const QDate first(fYear, fMonth, 1);
    // The day is cut to the month's length. For example, day 31 followed by month 2 in 2023 gives
    // 28-02-2023.
    setDate(QDate(fYear, fMonth, std::min(fDay, first.daysInMonth())));
    fPart = std::min(fPart + 1, 2);
    setCurrentSectionIndex(fPart);
    setSelectedSection(currentSection());
}
