// What a printout shows, read back the way a reader and a checker see it:
// the frames drawn on each page (the pages' pictures played onto a
// recording paint engine), the filled marks, and the words of the PDF with
// their boxes (pdftotext -bbox), all in page pixels of 0.1 mm.
#pragma once

#include "printing_ui/page_document.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

struct TDrawnPage {
    std::vector<QRectF> Frames; // rectangles drawn with a pen (cell frames)
    struct TMark {
        QRectF Box;
        QColor Color;
    };
    std::vector<TMark> Marks; // filled shapes without a pen (marks, triangles)
};

// Every page of the document played back and recorded.
std::vector<TDrawnPage> RecordPages(const TPageDocument& doc);

struct TWord {
    QString Text;
    QRectF Box;
};
// The words of each page of a PDF file; fails the test with a clear
// message when pdftotext is missing (make deps installs poppler-utils).
std::vector<std::vector<TWord>> PdfWords(const QString& pdf);

// The faults a reader would see: two words on top of each other, a word
// over a frame's line. One line per fault, empty when there is none.
// `slack` (page pixels) is what a box may reach over without counting.
QStringList OverlapFaults(const std::vector<TWord>& words, double slack);
QStringList CrossingFaults(const std::vector<TWord>& words, const std::vector<QRectF>& frames, double slack);
