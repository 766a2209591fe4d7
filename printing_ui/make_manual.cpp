// Renders the user guide (Markdown, with its pictures) to the program's help
// file "grelo.pdf" with the page printer: A4, 20 mm margins, page numbers,
// every chapter on a new page. A picture that cannot be read fails it.
//   grelo_make_manual GUIDE.md OUT.pdf
#include "printing_ui/page_document.h"
#include "printing_ui/page_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <vector>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grelo_make_manual GUIDE.md OUT.pdf\n");
        return 1;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "grelo_make_manual: %s could not be read\n", argv[1]);
        return 1;
    }
    TPageDocument doc;
    TPagePrinter printer(doc);
    printer.SetMarginsMm(20, 20, 20, 20);
    const double width = printer.Width(), height = printer.Height() - TPagePrinter::Mm(10);

    QTextDocument text;
    text.setBaseUrl(QUrl::fromLocalFile(QFileInfo(in.fileName()).absoluteFilePath()));
    text.setDefaultFont(TPagePrinter::Font(QStringLiteral("Arial"), 11));
    text.setDocumentMargin(0);
    text.setMarkdown(QString::fromUtf8(in.readAll()));
    // Every chapter (a second-level heading) begins on a page of its own, so
    // that no heading stands alone at the foot of a page; paragraphs and
    // headings get air around them, list items stay close to one another.
    for (QTextBlock b = text.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        if (f.headingLevel() == 2) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (f.headingLevel() > 0) f.setTopMargin(TPagePrinter::Mm(3));
        if (!b.textList() || b.next().textList() != b.textList()) f.setBottomMargin(TPagePrinter::Mm(2));
        QTextCursor(b).setBlockFormat(f);
    }
    // Pictures as wide as the text and half as high as the page at most.
    struct TPicture { int Position, Length; QTextImageFormat Format; };
    std::vector<TPicture> pictures;
    int missing = 0;
    for (QTextBlock b = text.begin(); b != text.end(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            if (!f.isValid()) continue;
            const QImage image = text.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            if (image.isNull()) {
                std::fprintf(stderr, "grelo_make_manual: picture %s not found\n", qPrintable(f.name()));
                ++missing;
                continue;
            }
            double w = std::min(width, image.width() * 2.0), h = w * image.height() / image.width();
            if (h > height / 2) w *= height / 2 / h, h = height / 2;
            f.setWidth(w);
            f.setHeight(h);
            pictures.push_back({it.fragment().position(), it.fragment().length(), f});
        }
    // A guide without one of its pictures is not written.
    if (missing > 0) return 1;
    for (const TPicture& p : pictures) {
        QTextCursor c(&text);
        c.setPosition(p.Position);
        c.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
        c.setCharFormat(p.Format);
    }
    text.setPageSize(QSizeF(width, height));
    const int pages = text.pageCount();
    printer.SetHeaderLine(QString());
    doc.Title = QStringLiteral("grelo");
    printer.BeginDoc();
    for (int p = 0; p < pages; ++p) {
        if (p > 0) printer.NewPage();
        QPainter& c = printer.Canvas();
        c.save();
        c.translate(0, -p * height);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, p * height, width, height);
        c.setClipRect(ctx.clip);
        text.documentLayout()->draw(&c, ctx);
        c.restore();
        c.setFont(TPagePrinter::Font(QStringLiteral("Arial"), 9));
        c.drawText(QRectF(0, height, width, TPagePrinter::Mm(10)), Qt::AlignCenter, QString::number(p + 1));
    }
    printer.EndDoc();
    QString error;
    if (!doc.WritePdf(QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "grelo_make_manual: %s could not be written: %s\n", argv[2], qPrintable(error));
        return 1;
    }
    std::printf("wrote %s: %d pages\n", argv[2], doc.PageCount());
    return 0;
}
