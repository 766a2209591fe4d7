/*
 * Implements four small widgets. The repeat button relies on QToolButton's own auto-repeat, using
 * the delays from the header. Each grid update goes through UpdateArea, which records the
 * rectangle in fLastUpdated before asking the viewport to repaint it, so LastUpdated reports the
 * last request even when that request was empty. The group box draws its own frame and title
 * unless an OnPaint hook takes over. The form listens to the application's focus-window changes
 * and switches its own opacity.
 */
#include "controls/shared_controls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWindow>

TRepeatSpeedBtn::TRepeatSpeedBtn(QWidget* parent) : QToolButton(parent)
{
    setAutoRepeat(true);
    setAutoRepeatDelay(InitRepeatPause);
    setAutoRepeatInterval(RepeatPause);
    setAutoRaise(true);
}

TFastGrid::TFastGrid(QWidget* parent) : QTableWidget(parent)
{
    // Tells Qt that the viewport paints every pixel itself, so Qt skips erasing the background
    // before each partial repaint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFastGrid::UpdateArea(const QRect& area)
{
    fLastUpdated = area;
    // An empty rectangle is still recorded as the last update, but it triggers no repaint;
    // visualRect returns an empty rectangle for a cell that does not exist.
    if (!area.isEmpty()) viewport()->update(area);
}

void TFastGrid::UpdateCell(int col, int row) { UpdateArea(visualRect(model()->index(row, col))); }

void TFastGrid::UpdateRow(int row)
{
    // With no columns there is no cell to measure, so only the empty area is recorded.
    if (columnCount() == 0) return UpdateArea(QRect());
    const QRect first = visualRect(model()->index(row, 0));
    const QRect last = visualRect(model()->index(row, columnCount() - 1));
    // The union spans from the first cell to the last. For example, cells at x 0 to 50 and x 400
    // to 450 give one rectangle from 0 to 450.
    UpdateArea(first.united(last));
}

void TFastGrid::UpdateCol(int col)
{
    if (rowCount() == 0) return UpdateArea(QRect());
    const QRect first = visualRect(model()->index(0, col));
    const QRect last = visualRect(model()->index(rowCount() - 1, col));
    UpdateArea(first.united(last));
}

TFramedGroupBox::TFramedGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TFramedGroupBox::SetFramed(bool framed)
{
    if (fFramed == framed) return;
    fFramed = framed;
    update();
}

void TFramedGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (OnPaint) {
        OnPaint(*this, p);
        return;
    }
    const QFontMetrics fm(font());
    // The frame starts half a text line down, so its top edge runs through the middle of the
    // title.
    const int top = fm.height() / 2;
    const QRect frame(0, top, width() - 1, height() - top - 1);
    if (fFramed) {
        if (FlatFrame) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawRect(frame);
        } else {
            p.setPen(palette().color(QPalette::Light));
            // A light rectangle shifted one pixel right and down, under the dark one, gives the
            // etched 3-D line.
            p.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::Dark));
            p.drawRect(frame.adjusted(0, 0, -1, -1));
        }
    }
    if (!title().isEmpty()) {
        // Mnemonic ampersands are removed, because drawText would otherwise show them literally.
        const QString text = QString(title()).remove(QLatin1Char('&'));
        const QRect textRect(8, 0, fm.horizontalAdvance(text) + 4, fm.height());
        // The window colour behind the title cuts the frame's top line where the text sits.
        p.fillRect(textRect, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

TAlphaBlendForm::TAlphaBlendForm(QWidget* parent) : QDialog(parent)
{
    // focusWindowChanged fires for any window of the application, so each form re-checks whether
    // it is the active one.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { ActiveWindowChanged(); });
}

void TAlphaBlendForm::ActiveWindowChanged()
{
    setWindowOpacity(QApplication::activeWindow() == this ? ActiveOpacity : InactiveOpacity);
}
