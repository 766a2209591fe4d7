// What the autopilot does, shown when the user turns it on, until the user
// asks not to see it again while the program runs.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

class TFormInformAboutAutopilot : public QDialog {
    Q_OBJECT
public:
    explicit TFormInformAboutAutopilot(QWidget* parent = nullptr);

    // Shows the information unless the user declined it earlier since the
    // program started.
    static void Inform(QWidget* parent);
    // "Vis ikke dette vindue mere i denne omgang" was ticked.
    inline static bool ShownNoMore = false;

    QCheckBox* NoMoreBox() const { return fNoMore; }
    QPushButton* OkButton() const { return fOk; }

protected:
    void done(int result) override;

private:
    QCheckBox* fNoMore = nullptr;
    QPushButton* fOk = nullptr;
};
