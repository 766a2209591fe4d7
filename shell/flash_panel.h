// The flash panel: a one-line message or a progress strip that stands in for
// the status bar at the bottom of the main window while a long operation runs.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class TFlashPanel : public QWidget {
    Q_OBJECT
public:
    // statusBar: the widget the panel stands in for (hidden while it shows).
    TFlashPanel(QWidget* statusBar, QWidget* parent = nullptr);

    // The text alone, painted at once (before the work starts).
    void ShowFlash(const QString& text);
    // Hides the panel; the status bar shows again.
    void HideFlash();
    // The progress strip at 0 with the text; showNow shows the panel at once.
    void StartFlashProgress(const QString& text, bool showNow);
    // Fraction 0..1 of the work done; at 100 % the panel hides.
    void SetFlashProgress(double fraction);

    bool FlashVisible() const { return !isHidden(); }
    QString FlashText() const;
    int FlashPosition() const;

private:
    void ShowInPlaceOfStatusBar();

    QWidget* fStatusBar;
    QLabel* fLabel;
    QProgressBar* fProgress;
};
