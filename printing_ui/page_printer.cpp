/*
 * Turns drawing on a painter into a sequence of recorded pages for a TPageDocument. Layouts set
 * the sheet, orientation, margins and header line between Reset and BeginDoc. BeginDoc clears the
 * document and records the sheet size. NewPage closes the running picture, hands it to the
 * document and opens the next one, drawing the header line and moving the origin inside the
 * margins. EndDoc hands over the last picture.
 */
#include "printing_ui/page_printer.h"

#include "persistence/table_options.h"

TPagePrinter::TPagePrinter(TPageDocument& document) : fDoc(document) { Reset(); }

TPagePrinter::~TPagePrinter()
{
    if (fOpen) EndDoc();
}

void TPagePrinter::Reset()
{
    // An A4 portrait sheet in page pixels: 2100 by 2970.
    fSheet = QSizeF(Mm(210), Mm(297));
    fLeft = fTop = fRight = fBottom = 0;
    fHeaderLine.clear();
}

void TPagePrinter::SetOrientation(bool portrait)
{
    // The sheet keeps its two sides; only the choice of which one is the width changes.
    const double a = std::min(fSheet.width(), fSheet.height()), b = std::max(fSheet.width(), fSheet.height());
    fSheet = portrait ? QSizeF(a, b) : QSizeF(b, a);
}

void TPagePrinter::SetSheetMm(const QSizeF& size) { fSheet = QSizeF(Mm(size.width()), Mm(size.height())); }

void TPagePrinter::SetMarginsMm(double left, double top, double right, double bottom)
{
    fLeft = Mm(left);
    fTop = Mm(top);
    fRight = Mm(right);
    fBottom = Mm(bottom);
}

double TPagePrinter::Width() const { return std::max(1.0, fSheet.width() - fLeft - fRight); }

double TPagePrinter::Height() const
{
    // The header band is 1.6 times a 7-point line: about 24.7 * 1.6 ≈ 39.5 page pixels.
    const double header = fHeaderLine.isEmpty() ? 0 : Points(7) * 1.6;
    return std::max(1.0, fSheet.height() - fTop - fBottom - header);
}

QPointF TPagePrinter::Origin() const
{
    const double header = fHeaderLine.isEmpty() ? 0 : Points(7) * 1.6;
    return QPointF(fLeft, fTop + header);
}

QFont TPagePrinter::Font(const QString& family, double points, bool bold, bool italic)
{
    QFont f(family);
    // Example: 10 points are 35.3 page pixels, so the font gets pixel size 35; the size never
    // drops below 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(Points(points)))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont TPagePrinter::Font(const TFontChoice& choice, double points) { return Font(choice.Name, points, choice.Bold, choice.Italic); }

void TPagePrinter::BeginDoc()
{
    fDoc.Clear();
    // The document stores the sheet in millimetres: 2100 page pixels are 210 mm.
    fDoc.SetPageSizeMm(QSizeF(fSheet.width() / PagePixelsPerMm, fSheet.height() / PagePixelsPerMm));
    fPageNumber = 0;
    fOpen = true;
    NewPage();
}

void TPagePrinter::NewPage()
{
    if (fPainter.isActive()) FinishPage();
    fPage = QPicture();
    fPainter.begin(&fPage);
    fPainter.setRenderHint(QPainter::Antialiasing, false);
    // The picture's bounds are the whole sheet, so playback keeps its place.
    fPainter.setPen(Qt::NoPen);
    fPainter.drawRect(QRectF(0, 0, 0.01, 0.01));
    fPainter.drawRect(QRectF(fSheet.width() - 0.01, fSheet.height() - 0.01, 0.01, 0.01));
    fPainter.setPen(Qt::black);
    ++fPageNumber;
    // The header line is drawn in sheet coordinates before the translate; from then on (0, 0) is
    // Origin().
    DrawHeaderLine();
    fPainter.translate(Origin());
    fPainter.setFont(Font(QStringLiteral("Arial"), 10));
}

void TPagePrinter::DrawHeaderLine()
{
    if (fHeaderLine.isEmpty()) return;
    fPainter.setFont(Font(QStringLiteral("Arial"), 7));
    fPainter.setPen(Qt::black);
    fPainter.drawText(QRectF(fLeft, fTop, Width(), Points(7) * 1.4), Qt::AlignLeft | Qt::AlignVCenter, fHeaderLine);
}

void TPagePrinter::FinishPage()
{
    // The painter must end before the picture is handed over, so that the document receives the
    // finished recording.
    fPainter.end();
    fDoc.AddPage(fPage);
}

void TPagePrinter::EndDoc()
{
    if (fPainter.isActive()) FinishPage();
    fOpen = false;
}
