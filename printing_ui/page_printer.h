// The page printer: the canvas the page layouts draw on, one page at a
// time, in page pixels of 0.1 mm. It keeps the sheet, the margins, the page
// header line and the current font, starts new pages (handing each finished
// page to the document) and converts millimetres and points.
#pragma once

#include "printing_ui/page_document.h"

#include <QFont>
#include <QPainter>
#include <QPicture>
#include <memory>

struct TFontChoice;

class TPagePrinter {
public:
    explicit TPagePrinter(TPageDocument& document);
    ~TPagePrinter();

    // Before a document: font Arial 10, margins 0, then the layout's choices.
    void Reset();
    void SetOrientation(bool portrait);
    void SetSheetMm(const QSizeF& size);
    void SetMarginsMm(double left, double top, double right = 0, double bottom = 0);
    // The line at the top of every page (7 point); empty for none.
    void SetHeaderLine(const QString& text) { fHeaderLine = text; }

    void BeginDoc();
    void NewPage();
    void EndDoc();
    int PageNumber() const { return fPageNumber; }

    QPainter& Canvas() { return fPainter; }
    // The printable area inside the margins, from (0, 0) at its top left,
    // below the header line; Origin() is where (0, 0) lies on the sheet.
    double Width() const;
    double Height() const;
    QPointF Origin() const;
    QSizeF Sheet() const { return fSheet; } // page pixels

    // Fonts by points, measured as drawn.
    static QFont Font(const QString& family, double points, bool bold = false, bool italic = false);
    static QFont Font(const TFontChoice& choice, double points);
    static double Mm(double mm) { return mm * PagePixelsPerMm; }
    static double Points(double pt) { return pt * 25.4 / 72.0 * PagePixelsPerMm; }

private:
    void FinishPage();
    void DrawHeaderLine();

    TPageDocument& fDoc;
    QPicture fPage;
    QPainter fPainter;
    QSizeF fSheet;
    double fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    QString fHeaderLine;
    int fPageNumber = 0;
    bool fOpen = false;
};
