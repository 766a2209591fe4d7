/*
 * Collects pairs of hard and soft sums in two parallel vectors and draws each series as its own
 * line, scaled to its own largest value. Add and Clear change the vectors together and then call
 * update(), so painting reads both in step.
 */
#include "planning_ui/sum_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// Points kept; older ones are thinned out by taking every second.
constexpr size_t MaxPoints = 600;
} // namespace

TSumPlot::TSumPlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SumPlot"));
    setMinimumHeight(60);
}

void TSumPlot::Add(int hard, int soft)
{
    // Both vectors grow together, so fHard's size stands for both.
    fHard.push_back(hard);
    fSoft.push_back(soft);
    // At 601 points, indices 0, 2, …, 600 are kept, which leaves 301 points. The plot keeps its
    // whole time span at half the resolution.
    if (fHard.size() > MaxPoints) {
        size_t j = 0;
        for (size_t i = 0; i < fHard.size(); i += 2, ++j) {
            fHard[j] = fHard[i];
            fSoft[j] = fSoft[i];
        }
        fHard.resize(j);
        fSoft.resize(j);
    }
    update();
}

void TSumPlot::Clear()
{
    fHard.clear();
    fSoft.clear();
    update();
}

void TSumPlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(1, 1, -2, -2);
    p.fillRect(r, Qt::white);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    // The x step divides by size − 1, so fewer than two points draws only the empty frame.
    if (fHard.size() < 2) return;
    auto draw = [&](const std::vector<int>& values, const QColor& colour) {
        // The floor of 1 avoids dividing by zero when every value is zero or negative.
        const int top = std::max(1, *std::max_element(values.begin(), values.end()));
        QPainterPath path;
        for (size_t i = 0; i < values.size(); ++i) {
            const double x = r.left() + 2 + (r.width() - 4) * double(i) / double(values.size() - 1);
            const double y = r.bottom() - 2 - (r.height() - 4) * double(values[i]) / double(top);
            if (i == 0) path.moveTo(x, y);
            else path.lineTo(x, y);
        }
        p.setPen(QPen(colour, 1.5));
        p.drawPath(path);
    };
    p.setRenderHint(QPainter::Antialiasing);
    // Soft is drawn first so the hard line lies on top where the two cross.
    draw(fSoft, QColor(0x20, 0x50, 0xd0));
    draw(fHard, QColor(0xd0, 0x20, 0x20));
}
