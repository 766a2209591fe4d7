// The page layouts of the eight print types: each draws the print source
// (selection, options, grid models) on the pages of a page document. The
// same pages serve the preview, the printer and PDF files.
//
// Rendering reads only the print source, so it may run on a thread of its
// own (the preview's): it reports progress after each resource and stops
// after the current resource once the cancel flag is set.
#pragma once

#include <atomic>
#include <functional>

#include <QString>

class TPageDocument;
class TPrintSource;

struct TRenderControl {
    const std::atomic<bool>* Cancel = nullptr;
    // Rendered resources over selected resources, 0..1.
    std::function<void(double)> Progress;
    bool Cancelled() const { return Cancel && Cancel->load(std::memory_order_relaxed); }
};

// Draws print type `type` of `source` into `document` (its pages replaced).
// False when rendering was cancelled (the pages drawn so far stay).
bool RenderPrintDocument(const TPrintSource& source, int type, TPageDocument& document,
                         const TRenderControl& control = {});

// The printed document's title: UI text 451, 449, 448, 450, 471, texts 205
// and 612 for the free periods, and the book's caption for the book.
QString PrintDocumentTitle(int type);

// The print job title of the timetable book printed in two passes: the
// title followed by " 1" for the fronts (part 1), " 2" for the backs (part
// 2), or " 1+2" when both go in one pass (part 0).
QString BookJobTitle(const QString& title, int part);
