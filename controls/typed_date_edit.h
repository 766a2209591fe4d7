#pragma once

#include <QDateEdit>

// A date typed in digits, day, month and year (the form "dd-MM-yyyy"): each
// part goes on to the next when it is whole (two digits, or one that no
// second digit can follow) or when a separator is typed; the date follows
// every part at once. A click, Home or any other key starts again at the
// part under the cursor.
class TTypedDateEdit : public QDateEdit {
public:
    explicit TTypedDateEdit(const QDate& date, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Restart();
    // Takes the part typed into the date and goes on to the next part.
    void Commit();
    QString fDigits;
    int fPart = 0;
    int fDay = 1, fMonth = 1, fYear = 2000;
};
