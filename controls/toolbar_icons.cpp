/*
 * Draws each toolbar image with QPainter on a transparent 32 x 32 pixmap and collects the results
 * into a QIcon at 16, 24 and 32 pixels. The helpers in the anonymous namespace share one palette
 * of colours and draw recurring pieces: a paper page, a grid of cells and a person figure. Draw
 * chooses the picture by index, and all its coordinates assume the 32-pixel canvas. The smaller
 * sizes are scaled-down copies of that canvas. An index without a case in Draw gives an icon made
 * only of transparent pixmaps.
 */
#include "controls/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {
const QColor Ink(40, 48, 70);
const QColor Paper(250, 250, 245);
const QColor Blue(88, 113, 179);
const QColor Gold(240, 180, 60);
const QColor Green(90, 170, 110);
const QColor Red(210, 80, 70);

// Draws an ink outline with a paper fill; the other helpers and cases draw on top of this page.
void Page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Paper);
    p.drawRect(r);
}

// Divides r into cols x rows cells. When coloured, the pattern (c*3+h)%4 leaves some cells blank:
// c=0,h=1 gives 1 and stays blank, while c=1,h=0 gives 3 and is filled. The fill colour comes from
// (c+h)%3: 0 is gold, 1 is green and 2 is light blue. Each fill is inset by 1 and shrunk by 1.5 so
// the grid lines stay visible.
void Grid(QPainter& p, const QRectF& r, int cols, int rows, bool coloured)
{
    Page(p, r);
    const double cw = r.width() / cols, rh = r.height() / rows;
    if (coloured)
        for (int c = 0; c < cols; ++c)
            for (int h = 0; h < rows; ++h)
                if ((c * 3 + h) % 4 != 1)
                    p.fillRect(QRectF(r.left() + c * cw + 1, r.top() + h * rh + 1, cw - 1.5, rh - 1.5),
                               (c + h) % 3 == 0 ? Gold : (c + h) % 3 == 1 ? Green : Blue.lighter(140));
    p.setPen(QPen(Ink, 1));
    // Only the inner lines are drawn here; Page has already drawn the outer edge.
    for (int c = 1; c < cols; ++c) p.drawLine(QPointF(r.left() + c * cw, r.top()), QPointF(r.left() + c * cw, r.bottom()));
    for (int h = 1; h < rows; ++h) p.drawLine(QPointF(r.left(), r.top() + h * rh), QPointF(r.right(), r.top() + h * rh));
}

// (x, y) is the top centre of the head. The head is a circle 0.6 s wide. The body is the upper
// half of an ellipse 1.1 s wide that starts 0.7 s below y.
void Person(QPainter& p, double x, double y, double s, const QColor& c)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(c);
    p.drawEllipse(QRectF(x - s * 0.3, y, s * 0.6, s * 0.6));
    // Qt takes these angles in sixteenths of a degree, so 0 to 180*16 is the upper half of the
    // ellipse.
    p.drawChord(QRectF(x - s * 0.55, y + s * 0.7, s * 1.1, s * 1.0), 0, 180 * 16);
}

void Draw(QPainter& p, int index)
{
    switch (index) {
    case tiOpen: {
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Gold.darker(110));
        p.drawRect(QRectF(3, 9, 24, 18));
        p.setBrush(Gold);
        QPainterPath front;
        front.moveTo(3, 27);
        front.lineTo(8, 14);
        front.lineTo(30, 14);
        front.lineTo(27, 27);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    case tiSaveAs: {
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Blue);
        p.drawRoundedRect(QRectF(4, 4, 22, 24), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(8, 4, 14, 9));
        p.drawRect(QRectF(8, 18, 14, 10));
        p.setPen(QPen(Red, 2.5));
        p.drawLine(QPointF(22, 28), QPointF(30, 20));
        break;
    }
    case tiUndo: {
        p.setPen(QPen(Blue.darker(130), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at the bottom (-90 degrees) and sweeps 210 degrees counter-clockwise,
        // through the right side and over the top. This leaves its open end at the upper left,
        // where the arrowhead triangle sits.
        p.drawArc(QRectF(7, 8, 20, 18), -90 * 16, 210 * 16);
        p.setBrush(Blue.darker(130));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(13, 3), QPointF(13, 17)}));
        break;
    }
    case tiRessources:
        Person(p, 11, 5, 12, Gold);
        Person(p, 21, 9, 12, Green);
        break;
    case tiBindings:
        Page(p, QRectF(4, 3, 24, 26));
        for (int i = 0; i < 4; ++i) {
            p.fillRect(QRectF(7, 6 + i * 6, 4, 4), i % 2 ? Green : Gold);
            p.setPen(QPen(Ink, 1.5));
            p.drawLine(QPointF(13, 8 + i * 6), QPointF(25, 8 + i * 6));
        }
        break;
    case tiSearch:
        p.setPen(QPen(Ink, 2.5));
        p.setBrush(Paper);
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.setPen(QPen(Red, 2));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case tiSingleTable: Grid(p, QRectF(3, 4, 26, 24), 5, 6, true); break;
    case tiMultiTable:
        Grid(p, QRectF(2, 2, 18, 16), 3, 3, true);
        // The second grid is drawn later, so it covers the lower right of the first.
        Grid(p, QRectF(12, 14, 18, 16), 3, 3, true);
        break;
    case tiFillTable:
        Grid(p, QRectF(3, 8, 22, 20), 4, 4, false);
        p.setPen(QPen(Green.darker(120), 3, Qt::SolidLine, Qt::RoundCap));
        // Three strokes that meet at (26, 14) form a downward arrow above the empty grid.
        p.drawLine(QPointF(26, 2), QPointF(26, 14));
        p.drawLine(QPointF(20, 8), QPointF(26, 14));
        p.drawLine(QPointF(30, 10), QPointF(26, 14));
        break;
    case tiLogicReport:
        Page(p, QRectF(5, 3, 22, 26));
        p.setPen(QPen(Green.darker(120), 2.5));
        p.drawLine(QPointF(8, 11), QPointF(11, 14));
        p.drawLine(QPointF(11, 14), QPointF(16, 7));
        p.setPen(QPen(Red, 2.5));
        p.drawLine(QPointF(8, 19), QPointF(14, 25));
        p.drawLine(QPointF(14, 19), QPointF(8, 25));
        p.setPen(QPen(Ink, 1.5));
        p.drawLine(QPointF(18, 11), QPointF(24, 11));
        p.drawLine(QPointF(18, 22), QPointF(24, 22));
        break;
    case tiPlanner: {
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Gold);
        QPolygonF star;
        // The 16 points lie 22.5 degrees apart around (16, 16) and alternate between radius 14 and
        // radius 9, which gives eight spikes.
        for (int i = 0; i < 16; ++i) {
            const double a = i * 3.14159265 / 8;
            const double rad = i % 2 ? 9 : 14;
            star << QPointF(16 + rad * std::cos(a), 16 + rad * std::sin(a));
        }
        p.drawPolygon(star);
        p.setBrush(Paper);
        p.drawEllipse(QRectF(11, 11, 10, 10));
        break;
    }
    case tiPrint:
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Paper);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(9, 20, 14, 9));
        p.fillRect(QRectF(24, 15, 3, 2), Green);
        break;
    default: break;
    }
}
} // namespace

QIcon ToolImage(int index)
{
    QIcon icon;
    // The full 32-pixel drawing is repeated for each size. The 16 and 24 entries are smooth-scaled
    // copies, so the icon has a ready pixmap for each of the three sizes.
    for (int size : {16, 24, 32}) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        Draw(p, index);
        p.end();
        // Because the canvas is square, KeepAspectRatio gives exactly size x size.
        icon.addPixmap(size == 32 ? pm : pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return icon;
}
