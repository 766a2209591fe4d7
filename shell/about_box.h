// The about box: program name, picture, version and the dealer's information
// from "vakdeal.dat" beside the program. Shown without waiting as the
// start-up splash (then without its close label) and from the help menu.
#pragma once

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // The dealer file is read from the folder (the program's folder when empty).
    explicit TAboutBox(QWidget* parent = nullptr, const QString& folder = QString());

    QLabel* ProgramNameLbl = nullptr;
    QLabel* PictureLbl = nullptr;
    QLabel* VersionLbl = nullptr;
    QLabel* DealerInformationLbl = nullptr;
    QLabel* LblClose = nullptr;

    // The first activation after program start is the splash's.
    static void ResetFirstActivation();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The about box's picture, drawn (a timetable grid).
QPixmap AboutPicture(int size);
