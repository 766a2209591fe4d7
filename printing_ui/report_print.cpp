/*
 * Lays a list of rows out as a bordered table and draws it, page by page, into a TPageDocument
 * that is then printed or shown in a preview. LayoutReport measures every cell and header caption
 * and pads each column by half a "w" on each side. It then shrinks the columns until they fit the
 * sheet. RenderReport redoes that layout, then draws the page header, the header row and one line
 * per row, and starts a new page when a line would pass the bottom. PrintReport and PreviewReport
 * both draw through RenderReport, and the preview's print and print-setup hooks share one
 * QPrinter.
 */
#include "printing_ui/report_print.h"

#include "printing_ui/page_document.h"
#include "printing_ui/page_printer.h"
#include "printing_ui/print_preview.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>
#include <memory>

namespace {
const QString kNotAvailable = QStringLiteral("<N/A>");
QFont ReportFont(bool bold = false, double points = 10) { return TPagePrinter::Font(QStringLiteral("Arial"), points, bold); }
double Width(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }
} // namespace

// Returns `columns` cells (none when `columns` is zero or less). A missing text becomes
// kNotAvailable, and the last column joins all remaining texts with nothing between them. For
// example, {a,b,c,d} under 3 columns gives {a, b, "cd"}, and {a} gives {a, <N/A>, <N/A>}.
QStringList ReportCells(const QStringList& texts, int columns)
{
    QStringList cells;
    for (int i = 0; i < columns; ++i) {
        if (i >= texts.size()) cells << kNotAvailable;
        else if (i == columns - 1) cells << texts.mid(i).join(QString());
        else cells << texts[i];
    }
    return cells;
}

TReportLayout LayoutReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                           double sheetWidthMm)
{
    TReportLayout l;
    // A title without a line feed is used whole.
    l.JobName = title.section(QLatin1Char('\n'), 0, 0);
    const int n = static_cast<int>(header.size());
    const QFont normal = ReportFont(), bold = ReportFont(true);
    // The cell padding is half the width of "w", rounded to whole pixels. It is added on both
    // sides of each column and inset on both sides of each cell's text.
    const double p = std::round(Width(normal, QStringLiteral("w")) / 2);
    std::vector<double> px(static_cast<size_t>(n), 0.0);
    for (const QStringList& row : rows) {
        const QStringList cells = ReportCells(row, n);
        for (int i = 0; i < n; ++i) px[size_t(i)] = std::max(px[size_t(i)], Width(normal, cells[i]));
    }
    // The bold caption competes with the widest cell, and only then is the padding added. For
    // example, a widest cell of 80 px, a caption of 60 px and p = 4 give 88 px.
    for (int i = 0; i < n; ++i) px[size_t(i)] = std::max(px[size_t(i)], Width(bold, header[i])) + 2 * p;
    // Shrunk in steps of 2 % until the columns fit between the margins.
    const double available = sheetWidthMm - 0.1 - p / PagePixelsPerMm;
    double sumMm = 0;
    for (double w : px) sumMm += w / PagePixelsPerMm;
    while (l.Shrink * sumMm > available && l.Shrink > 0.01) l.Shrink *= 0.98;
    double s = 1;
    for (int i = 0; i < n; ++i) {
        const int mm = static_cast<int>(std::lround(l.Shrink * px[size_t(i)] / PagePixelsPerMm));
        // Each column is rounded to whole millimetres and kept at least 1 mm wide.
        l.ColumnsMm.push_back(std::max(1, mm));
        const double caption = Width(bold, header[i]);
        // s becomes the smallest ratio of column width to bold caption width. Empty captions are
        // skipped so they cannot divide by zero.
        if (caption > 0) s = std::min(s, TPagePrinter::Mm(l.ColumnsMm.back()) / caption);
    }
    // Truncated to whole points, between 1 and 10. For example, a 50 px column under an 80 px
    // caption gives s = 0.625 and a 6-point header.
    l.HeaderPoints = std::max(1, static_cast<int>(10 * std::min(1.0, s)));
    return l;
}

TReportLayout RenderReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                           const QString& fileName, TPageDocument& doc)
{
    // Laid out for the default 210 mm sheet, not for the device that finally prints.
    const TReportLayout l = LayoutReport(rows, header, title);
    const int n = static_cast<int>(header.size());
    const QFont normal = ReportFont(), bold = ReportFont(true);
    const QFontMetricsF m(normal);
    const double line = std::round(m.height() * 1.5);
    const double p = std::round(Width(normal, QStringLiteral("w")) / 2);
    TPagePrinter printer(doc);
    printer.SetMarginsMm(0.1, 1.5 * m.height() / PagePixelsPerMm, p / PagePixelsPerMm, 10);
    doc.Title = l.JobName;
    printer.BeginDoc();
    QPainter& c = printer.Canvas();
    const QDateTime now = QDateTime::currentDateTime();
    // The date uses the Danish short format. Three line feeds separate the date, time and file
    // name from the title, and the whole text is drawn word-wrapped.
    const QString pageHeader = QLocale(QLocale::Danish).toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                               now.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + fileName +
                               QStringLiteral("\n\n\n") + title;
    double y = 0;
    auto startPage = [&] {
        c.setFont(bold);
        const QRectF box(0, 0, printer.Width(), printer.Height());
        const QRectF used = c.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, pageHeader);
        c.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, pageHeader);
        // Rows start half a line below the wrapped page header, whatever its height.
        y = used.height() + line / 2;
    };
    auto tableLine = [&](const QStringList& cells, const QFont& font) {
        // The header row is drawn only once, on the first page; later pages get just the page
        // header before their rows.
        if (y + line > printer.Height()) {
            printer.NewPage();
            startPage();
        }
        c.setFont(font);
        double x = 0;
        for (int i = 0; i < n; ++i) {
            const QRectF cell(x, y, TPagePrinter::Mm(l.ColumnsMm[size_t(i)]), line);
            c.setPen(Qt::black);
            c.drawRect(cell);
            c.drawText(cell.adjusted(p, 0, -p, 0), Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
            x += cell.width();
        }
        y += line;
    };
    // The order matters: Canvas is taken after BeginDoc, the page header comes before the header
    // row, and EndDoc follows the last row.
    startPage();
    tableLine(header, ReportFont(true, l.HeaderPoints));
    for (const QStringList& row : rows) tableLine(ReportCells(row, n), normal);
    printer.EndDoc();
    return l;
}

bool PrintReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                 const QString& fileName, QPagedPaintDevice& device)
{
    TPageDocument doc;
    RenderReport(rows, header, title, fileName, doc);
    return doc.PrintTo(device);
}

void PreviewReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                   const QString& fileName, QWidget* parent)
{
    // The lambda keeps its own copies of rows, header, title and file name. It draws the whole
    // document in one pass and then reports progress 1.
    TKoPrn preview([rows, header, title, fileName](TPageDocument& doc, const TRenderControl& control) {
        RenderReport(rows, header, title, fileName, doc);
        if (control.Progress) control.Progress(1);
    }, parent);
    // The printer and what the user chose for it last.
    auto printer = std::make_shared<QPrinter>();
    preview.PrintHook = [printer](TKoPrn& p) {
        QPrintDialog dialog(printer.get(), &p);
        // The page range is bounded to 1 through the page count, and at least 1 when there are no
        // pages.
        dialog.setMinMax(1, std::max(1, p.PageCount()));
        if (dialog.exec() != QDialog::Accepted) return;
        printer->setDocName(p.Document().Title);
        const bool range = printer->printRange() == QPrinter::PageRange;
        // A chosen page range passes its from and to pages; any other choice passes 0 for both.
        p.Document().PrintTo(*printer, range ? printer->fromPage() : 0, range ? printer->toPage() : 0,
                             printer->copyCount(), printer->collateCopies());
    };
    preview.PrintSetupHook = [printer](TKoPrn& p) {
        // Each setup starts from one copy. Everything else chosen stays on the shared printer for
        // the next print, and the dialog's result is not checked.
        printer->setCopyCount(1);
        QPrintDialog dialog(printer.get(), &p);
        dialog.setMinMax(1, std::max(1, p.PageCount()));
        dialog.exec();
    };
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}
