/*
 * Stores the finished pages of a printout as recorded pictures and plays them back onto a preview
 * painter, a printer or a PDF file. Every accessor holds the one mutex only for its own read or
 * write. PaintPage copies the page out through Page(), so no lock is held while it draws. PrintTo
 * sets the device to the stored sheet size, builds the sequence of pages for the copies and paints
 * each page scaled to the whole sheet. WritePdf opens the file and hands a 300 dpi PDF writer to
 * PrintTo.
 */
#include "printing_ui/page_document.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

QSizeF TPageDocument::PageSizeMm() const
{
    QMutexLocker lock(&fLock);
    return fSizeMm;
}

void TPageDocument::SetPageSizeMm(const QSizeF& size)
{
    QMutexLocker lock(&fLock);
    fSizeMm = size;
}

int TPageDocument::PageCount() const
{
    QMutexLocker lock(&fLock);
    return static_cast<int>(fPages.size());
}

QPicture TPageDocument::Page(int index) const
{
    QMutexLocker lock(&fLock);
    // An index outside the list gives an empty picture.
    return index >= 0 && index < static_cast<int>(fPages.size()) ? fPages[size_t(index)] : QPicture();
}

void TPageDocument::AddPage(const QPicture& page)
{
    QMutexLocker lock(&fLock);
    fPages.push_back(page);
}

void TPageDocument::Clear()
{
    QMutexLocker lock(&fLock);
    fPages.clear();
}

void TPageDocument::PaintPage(QPainter& painter, int index, const QRectF& target) const
{
    const QPicture page = Page(index);
    const QSizeF mm = PageSizeMm();
    painter.save();
    painter.translate(target.topLeft());
    // A picture plays back scaled by the device's resolution over its own;
    // that is taken out, so one page pixel lands where the target says.
    const double dpiRatio = double(page.logicalDpiX()) / std::max(1, painter.device()->logicalDpiX());
    // The scale maps page pixels (10 per mm) onto the target. Example: an A4 sheet of 2100 page
    // pixels drawn into a target 2480 device pixels wide gives k ≈ 1.18 times the dpi ratio.
    const double k = target.width() / (mm.width() * PagePixelsPerMm) * dpiRatio;
    const double ky = target.height() / (mm.height() * PagePixelsPerMm) *
                      (double(page.logicalDpiY()) / std::max(1, painter.device()->logicalDpiY()));
    painter.scale(k, ky);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

bool TPageDocument::PrintTo(QPagedPaintDevice& device, int from, int to, int copies, bool collate) const
{
    const QSizeF mm = PageSizeMm();
    // QPageSize is given the portrait dimensions, and the landscape orientation turns them.
    const bool landscape = mm.width() > mm.height();
    device.setPageSize(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter));
    device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const int count = PageCount();
    // The list holds 0-based indices. Example: from 1, to 2 and 2 copies give 0, 1, 0, 1 when
    // collated and 0, 0, 1, 1 when not.
    if (from <= 0) from = 1;
    if (to <= 0 || to > count) to = count;
    copies = std::max(1, copies);
    std::vector<int> order;
    if (collate)
        for (int c = 0; c < copies; ++c)
            for (int i = from; i <= to; ++i) order.push_back(i - 1);
    else
        for (int i = from; i <= to; ++i)
            for (int c = 0; c < copies; ++c) order.push_back(i - 1);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The full sheet in device pixels.
    const QRectF sheet(0, 0, mm.width() / 25.4 * device.logicalDpiX(), mm.height() / 25.4 * device.logicalDpiY());
    bool first = true;
    for (int i : order) {
        // newPage comes before every page except the first, so the output does not end on an empty
        // sheet.
        if (!first) device.newPage();
        first = false;
        PaintPage(painter, i, sheet);
    }
    return painter.end();
}

bool TPageDocument::WritePdf(const QString& path, QString* error) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    bool ok = false;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setTitle(Title);
        pdf.setCreator(QStringLiteral("grelo"));
        ok = PrintTo(pdf);
    }
    if (!ok && error) *error = QStringLiteral("the PDF could not be drawn");
    return ok && file.error() == QFileDevice::NoError;
}
