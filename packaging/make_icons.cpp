// Draws the program's icon and the icons of its file types as PNG pictures in
// the icon theme's sizes, for the desktop entry and the file managers:
//   make_icons OUTDIR   writes OUTDIR/<n>x<n>/apps/grelo.png and
//                       OUTDIR/<n>x<n>/mimetypes/application-x-grelo-*.png
// Shapes only (no text), drawn on a 256-unit square and scaled, so every size
// is sharp and the pictures need no font and no display.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const QColor Ink(0x1f, 0x3a, 0x68);      // outlines and the header band
const QColor Paper(0xfb, 0xfb, 0xf7);
const QColor Rule(0xb8, 0xc2, 0xd2);     // grid lines
const QColor Lessons[] = {QColor(0x3f, 0xa3, 0x5b), QColor(0xf0, 0x9a, 0x2a), QColor(0x3b, 0x7d, 0xd8),
                          QColor(0xd6, 0x4a, 0x4a)};

// A week's grid in rect: cols days, rows hours, some lessons placed; px is
// one pixel of the picture in units.
void Grid(QPainter& p, const QRectF& r, int cols, int rows, double px)
{
    const double line = std::max(2.0, px);
    const double w = r.width() / cols, h = r.height() / rows;
    // Lessons as (day, hour, length, colour).
    const int placed[][4] = {{0, 0, 2, 0}, {1, 1, 1, 1}, {2, 0, 1, 2}, {3, 2, 2, 3}, {4, 1, 2, 0}, {0, 3, 1, 2},
                             {2, 2, 1, 1}, {1, 3, 1, 3}};
    for (const auto& l : placed) {
        if (l[0] >= cols || l[1] >= rows) continue;
        const int length = std::min(l[2], rows - l[1]);
        const double in = line / 2 + std::min(2.0, px / 2);
        p.fillRect(QRectF(r.left() + l[0] * w, r.top() + l[1] * h, w, h * length).adjusted(in, in, -in, -in),
                   Lessons[l[3]]);
    }
    p.setPen(QPen(Rule, line));
    for (int c = 1; c < cols; ++c) p.drawLine(QPointF(r.left() + c * w, r.top()), QPointF(r.left() + c * w, r.bottom()));
    for (int h2 = 1; h2 < rows; ++h2)
        p.drawLine(QPointF(r.left(), r.top() + h2 * h), QPointF(r.right(), r.top() + h2 * h));
}

// The program: a timetable board with its header band.
void Program(QPainter& p, int size)
{
    const double px = 256.0 / size;
    const QRectF board(14, 22, 228, 212);
    QPainterPath outline;
    outline.addRoundedRect(board, 24, 24);
    p.fillPath(outline, Paper);
    p.save();
    p.setClipPath(outline);
    p.fillRect(QRectF(board.left(), board.top(), board.width(), 48), Ink);
    p.restore();
    Grid(p, QRectF(board.left() + 10, board.top() + 58, board.width() - 20, board.height() - 68), 5, 4, px);
    p.setPen(QPen(Ink, std::max(6.0, 1.5 * px)));
    p.drawPath(outline);
}

// A file: a sheet with a folded corner; inside draws what it holds.
void Sheet(QPainter& p, int size, const std::function<void(const QRectF& inside, double px)>& inside)
{
    const double px = 256.0 / size;
    QPainterPath sheet;
    sheet.moveTo(40, 12);
    sheet.lineTo(168, 12);
    sheet.lineTo(216, 60);
    sheet.lineTo(216, 244);
    sheet.lineTo(40, 244);
    sheet.closeSubpath();
    p.fillPath(sheet, Paper);
    QPainterPath fold;
    fold.moveTo(168, 12);
    fold.lineTo(168, 60);
    fold.lineTo(216, 60);
    fold.closeSubpath();
    p.fillPath(fold, Rule);
    inside(QRectF(58, 78, 140, 148), px);
    p.setPen(QPen(Ink, std::max(5.0, 1.5 * px), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(sheet);
    p.drawPath(fold);
}

struct TIcon {
    const char* Folder;
    const char* Name;
    std::function<void(QPainter&, int)> Draw;
};

const TIcon Icons[] = {
    {"apps", "grelo", Program},
    // A timetable file: the week's grid.
    {"mimetypes", "application-x-grelo-timetable",
     [](QPainter& p, int size) { Sheet(p, size, [&p](const QRectF& r, double px) { Grid(p, r, 4, 4, px); }); }},
    // A print set-up: a page's margins round a small grid.
    {"mimetypes", "application-x-grelo-print-setup",
     [](QPainter& p, int size) {
         Sheet(p, size, [&p](const QRectF& r, double px) {
             p.setPen(QPen(Ink, std::max(3.0, px), Qt::DashLine));
             p.drawRect(r);
             Grid(p, r.adjusted(22, 22, -22, -22), 3, 3, px);
         });
     }},
    // A selection list: ticked rows.
    {"mimetypes", "application-x-grelo-selection",
     [](QPainter& p, int size) {
         Sheet(p, size, [&p](const QRectF& r, double px) {
             const double line = std::max(3.0, px);
             for (int row = 0; row < 3; ++row) {
                 const double y = r.top() + 8 + row * 48;
                 const QRectF box(r.left(), y, 34, 34);
                 p.setPen(QPen(Ink, line));
                 p.drawRect(box);
                 if (row != 1) {
                     p.setPen(QPen(Lessons[0], std::max(7.0, 1.5 * px), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                     p.drawPolyline(QPolygonF{box.topLeft() + QPointF(6, 16), box.topLeft() + QPointF(15, 27),
                                              box.topLeft() + QPointF(31, 4)});
                 }
                 p.fillRect(QRectF(r.left() + 50, y + 12, r.width() - 50, 10), Rule);
             }
         });
     }},
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        for (const TIcon& icon : Icons) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 256.0, size / 256.0);
            icon.Draw(p, size);
            p.end();
            const QString folder = QStringLiteral("%1x%1/%2").arg(size).arg(QLatin1String(icon.Folder));
            const QString file = out.filePath(folder + QLatin1Char('/') + QLatin1String(icon.Name) + QStringLiteral(".png"));
            if (!out.mkpath(folder) || !image.save(file)) {
                std::fprintf(stderr, "make_icons: %s could not be written\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
