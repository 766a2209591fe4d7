// The pages of a printout, drawn by the page printer and read by the preview,
// the printer and the PDF writer.
//
// Coordinates: every page is drawn in page pixels of 0.1 mm (254 per inch)
// from the top-left corner of the sheet. A finished page is a recorded
// picture; the page printer adds it when the next page starts or the
// document ends, so a reader only ever sees complete pages. The render
// thread adds, the user-interface thread reads: the list is guarded.
#pragma once

#include <QMutex>
#include <QPicture>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;
class QPagedPaintDevice;

constexpr double PagePixelsPerMm = 10.0;

class TPageDocument {
public:
    // The sheet in millimetres (A4 portrait unless set).
    QSizeF PageSizeMm() const;
    void SetPageSizeMm(const QSizeF& size);
    bool Landscape() const { return PageSizeMm().width() > PageSizeMm().height(); }
    QString Title;

    int PageCount() const;
    QPicture Page(int index) const;
    void AddPage(const QPicture& page);
    void Clear();

    // Draws page `index` scaled into `target` (device coordinates of the painter).
    void PaintPage(QPainter& painter, int index, const QRectF& target) const;
    // Pages from..to (1-based, inclusive; 0 for all) onto a printer or PDF
    // writer, `copies` times, collated or not. False when the device cannot
    // be painted on.
    bool PrintTo(QPagedPaintDevice& device, int from = 0, int to = 0, int copies = 1, bool collate = true) const;
    // Writes the whole document as a PDF file; false with `error` set when
    // the file cannot be written.
    bool WritePdf(const QString& path, QString* error = nullptr) const;

private:
    mutable QMutex fLock;
    QSizeF fSizeMm{210, 297};
    std::vector<QPicture> fPages;
};
