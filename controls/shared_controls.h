// Small controls that several windows share: a repeating button, a grid that
// repaints single cells, rows and columns, a framed group box and a form
// that turns half transparent while another window is active.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

// While the mouse button is held, the click repeats: first after 250 ms,
// then every 75 ms (the normal view's previous and next buttons).
class TRepeatSpeedBtn : public QToolButton {
    Q_OBJECT
public:
    explicit TRepeatSpeedBtn(QWidget* parent = nullptr);
    static constexpr int InitRepeatPause = 250;
    static constexpr int RepeatPause = 75;
};

// The grid of the timetable views: repaints only the part that changed.
class TFastGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TFastGrid(QWidget* parent = nullptr);
    void UpdateCell(int col, int row);
    void UpdateRow(int row);
    // From row 0 to the last row.
    void UpdateCol(int col);
    // The area (viewport coordinates) the last Update... call repainted.
    QRect LastUpdated() const { return fLastUpdated; }

private:
    void UpdateArea(const QRect& area);
    QRect fLastUpdated;
};

// A group box whose frame can be switched on and off, or painted by its
// owner (the binding dialog's resource groups).
class TFramedGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TFramedGroupBox(const QString& title = QString(), QWidget* parent = nullptr);
    bool Framed() const { return fFramed; }
    void SetFramed(bool framed);
    // Flat: the frame in the window-frame colour instead of the 3-D pair.
    bool FlatFrame = false;
    // When set, it paints instead of the box.
    std::function<void(TFramedGroupBox& box, QPainter& p)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool fFramed = false;
};

// Base of the resource editor and the planner window: opaque while it is the
// active window, half transparent (128 of 255) otherwise.
class TAlphaBlendForm : public QDialog {
    Q_OBJECT
public:
    explicit TAlphaBlendForm(QWidget* parent = nullptr);
    static constexpr double ActiveOpacity = 1.0;
    static constexpr double InactiveOpacity = 128.0 / 255.0;
    // Called when the application's active window changes.
    void ActiveWindowChanged();
};
