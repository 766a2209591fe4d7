// The new-timetable dialog: the timetable's name, hours per day (1..40) and
// days (1..366). Closing is refused while the name holds a character that no
// file name may hold.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TInteraction;

class TNewSchedule : public QDialog {
    Q_OBJECT
public:
    explicit TNewSchedule(QWidget* parent = nullptr);

    // Where the refusals are shown (nullptr: the default interaction).
    void SetInteraction(TInteraction* interaction) { fInteraction = interaction; }
    // On OK, before the dialog closes (the resource editor forgets its list
    // positions and turns to its teacher page).
    std::function<void()> OnAccepted;

    QString FileName() const;
    void SetFileName(const QString& name);
    int Lessons() const;
    int Days() const;

    // The characters a timetable name may not hold, in the order they are
    // reported.
    static const QString& InvalidCharacters();
    // The invalid characters of a name, in the order they stand in it.
    static QList<QChar> InvalidCharactersIn(const QString& name);

    QLineEdit* NewFileName = nullptr;
    QSpinBox* NewLessonsEdit = nullptr;
    QSpinBox* NewDaysEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TInteraction* fInteraction = nullptr;
};
