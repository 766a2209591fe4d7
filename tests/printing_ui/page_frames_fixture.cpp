/*
 * Turns a printout into data a test can check. RecordPages plays each page of a page document onto
 * a device whose engine records rectangles drawn with a pen as frames, and filled shapes without a
 * pen as marks, all mapped through the painter's transform. PdfWords reads the words and their
 * boxes from pdftotext -bbox output and scales them into the same page pixels. OverlapFaults and
 * CrossingFaults compare those words with each other and with the recorded frames, giving one
 * readable line per fault. Text and pixmaps drawn on the pages are not recorded.
 */
#include "tests/printing_ui/page_frames_fixture.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTransform>

namespace {

// Records what is drawn, mapped through the painter's transform.
class TRecordingEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter hand every drawing call to this engine instead of
    // emulating it through simpler calls.
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    TDrawnPage Page;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only pen, brush and transform are kept, since that is all the recording needs. Each draw
    // call uses whatever was set last.
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyPen) fPen = s.pen();
        if (s.state() & DirtyBrush) fBrush = s.brush();
        if (s.state() & DirtyTransform) fTransform = s.transform();
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) Shape(fTransform.mapRect(rects[i]));
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) Shape(fTransform.mapRect(QRectF(rects[i])));
    }
    // A picture plays rectangles back as paths: a closed path through the
    // four corners of its bounds is a rectangle.
    void drawPath(const QPainterPath& path) override
    {
        const QPainterPath p = fTransform.map(path);
        const QRectF box = p.boundingRect();
        // A path counts as a rectangle when it has four or five elements and every point lies on a
        // corner line of its bounds. For example, moveTo(0,0), (10,0), (10,5), (0,5), (0,0) is
        // one. Anything else goes to Fill with its bounding box.
        bool rect = p.elementCount() >= 4 && p.elementCount() <= 5;
        for (int i = 0; rect && i < p.elementCount(); ++i) {
            const QPointF e = p.elementAt(i);
            rect = (qFuzzyCompare(e.x(), box.left()) || qFuzzyCompare(e.x(), box.right())) &&
                   (qFuzzyCompare(e.y(), box.top()) || qFuzzyCompare(e.y(), box.bottom()));
        }
        if (rect) Shape(box);
        else Fill(box);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << points[i];
        // A polygon, such as a triangle, is kept only by its mapped bounding box, and only as a
        // mark.
        Fill(fTransform.map(polygon).boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        // Integer points are widened to QPointF and sent through the same recording.
        std::vector<QPointF> f(points, points + count);
        drawPolygon(f.data(), count, mode);
    }
    // Pixmaps and text are ignored, so they add neither frames nor marks.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}

private:
    // A shape with a visible pen is a frame. It is normalized so that a negative width or height
    // can't upset later intersects and contains tests. Without a pen the shape may still count as
    // a mark.
    void Shape(const QRectF& r)
    {
        if (fPen.style() != Qt::NoPen) Page.Frames.push_back(r.normalized());
        else Fill(r);
    }
    void Fill(const QRectF& r)
    {
        // Only shapes with a brush and no pen become marks; a shape with neither leaves no record.
        if (fPen.style() == Qt::NoPen && fBrush.style() != Qt::NoBrush) Page.Marks.push_back({r, fBrush.color()});
    }
    QPen fPen;
    QBrush fBrush;
    QTransform fTransform;
};

// A device with no pixels of its own: everything painted on it goes to the recording engine. It is
// made large so that page-sized drawing fits within it.
class TRecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &fEngine; }
    // mutable because paintEngine() is const yet must hand out the engine for recording.
    mutable TRecordingEngine fEngine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 100000;
        case PdmWidthMM:
        case PdmHeightMM: return 10000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        // 254 dpi is 10 dots per mm, which matches 100000 pixels across 10000 mm.
        case PdmPhysicalDpiY: return 254;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

} // namespace

std::vector<TDrawnPage> RecordPages(const TPageDocument& doc)
{
    std::vector<TDrawnPage> pages;
    const QSizeF mm = doc.PageSizeMm();
    for (int i = 0; i < doc.PageCount(); ++i) {
        // A fresh device for each page, so each page's record starts empty.
        TRecordingDevice device;
        QPainter p(&device);
        // The page is painted into its paper size in page pixels; for example, a 210 mm wide sheet
        // spans 210 * PagePixelsPerMm.
        doc.PaintPage(p, i, QRectF(0, 0, mm.width() * PagePixelsPerMm, mm.height() * PagePixelsPerMm));
        p.end();
        pages.push_back(device.fEngine.Page);
    }
    return pages;
}

std::vector<std::vector<TWord>> PdfWords(const QString& pdf)
{
    std::vector<std::vector<TWord>> pages;
    // Without pdftotext the test fails with an install hint and gets no pages.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing: install poppler-utils (scripts/deps.sh)";
        return pages;
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Points from the top-left corner of the sheet, made into page pixels.
    const double k = 25.4 / 72.0 * PagePixelsPerMm;
    // One pattern matches both page starts and word tags. Matches therefore come in document
    // order, and each word lands on the page opened last.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
            continue;
        }
        // Words before the first page tag are dropped.
        if (pages.empty()) continue;
        QString text = m.captured(5);
        // pdftotext writes these characters as entities in word text. They are turned back so that
        // words compare with the printed strings.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        pages.back().push_back({text, QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                             QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))});
    }
    return pages;
}

namespace {
QString Describe(const TWord& w)
{
    // Formats a word for fault messages, in millimetres with one decimal.
    return QStringLiteral("\"%1\" at %2,%3 (%4 x %5 mm)")
        .arg(w.Text)
        .arg(w.Box.left() / PagePixelsPerMm, 0, 'f', 1)
        .arg(w.Box.top() / PagePixelsPerMm, 0, 'f', 1)
        .arg(w.Box.width() / PagePixelsPerMm, 0, 'f', 1)
        .arg(w.Box.height() / PagePixelsPerMm, 0, 'f', 1);
}
} // namespace

QStringList OverlapFaults(const std::vector<TWord>& words, double slack)
{
    QStringList faults;
    // Words are visited by left edge, so the inner loop can stop at the first later word that
    // starts right of the current box. Each pair is tested at most once.
    std::vector<size_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return words[a].Box.left() < words[b].Box.left(); });
    for (size_t i = 0; i < order.size(); ++i) {
        // Both boxes shrink by slack on every side, so small overlaps don't count. For example,
        // with slack 5, spans 0–100 and 92–150 become 5–95 and 97–145 and no longer meet.
        const QRectF a = words[order[i]].Box.adjusted(slack, slack, -slack, -slack);
        // The left edge plus slack is the later word's shrunken left edge, compared with the
        // shrunken right edge of the current word.
        for (size_t j = i + 1; j < order.size() && words[order[j]].Box.left() + slack < a.right(); ++j) {
            const QRectF b = words[order[j]].Box.adjusted(slack, slack, -slack, -slack);
            if (a.intersects(b)) faults << Describe(words[order[i]]) + QStringLiteral(" overlaps ") + Describe(words[order[j]]);
        }
    }
    return faults;
}

QStringList CrossingFaults(const std::vector<TWord>& words, const std::vector<QRectF>& frames, double slack)
{
    QStringList faults;
    for (const TWord& w : words) {
        // A word shrunk to nothing by the slack is skipped.
        const QRectF box = w.Box.adjusted(slack, slack, -slack, -slack);
        if (box.isEmpty()) continue;
        for (const QRectF& f : frames)
            if (box.intersects(f) && !f.contains(box)) {
                faults << Describe(w) + QStringLiteral(" crosses the frame %1,%2 %3 x %4 mm")
                                            .arg(f.left() / PagePixelsPerMm, 0, 'f', 1)
                                            .arg(f.top() / PagePixelsPerMm, 0, 'f', 1)
                                            .arg(f.width() / PagePixelsPerMm, 0, 'f', 1)
                                            .arg(f.height() / PagePixelsPerMm, 0, 'f', 1);
                break;
            }
    }
    return faults;
}
