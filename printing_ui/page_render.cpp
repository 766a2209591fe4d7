/*
 * Lays out every kind of printout onto pages. RenderPrintDocument builds one TRenderer, whose Run
 * sets the printer's orientation, margins and header line from the page options and then
 * dispatches to one layout per print type. Each layout picks a font size that makes its table fit,
 * or shrinks a hand-chosen one where it allows, and draws through the shared header-cell and
 * data-cell helpers. It also breaks pages itself and reports progress through Step, stopping on
 * cancel. The book first renders single timetables into a separate document of small pages, then
 * places them two to a sheet side in the printer type's order.
 */
#include "printing_ui/page_render.h"

#include "model/clas.h"
#include "model/kodata.h"
#include "model/room.h"
#include "model/teacher.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "printing_ui/page_document.h"
#include "printing_ui/page_printer.h"
#include "printing/print_source.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// What a printer cannot print at the right and bottom edges of the sheet.
constexpr double kEdgeMm = 10;

// TColor packs red in the low byte, green in the second and blue in the third.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Teachers and classes are used through their day rules; any other kind gives null.
const TDayRules* DayRulesOf(const TGreloObject* r)
{
    if (r->Kind() == rtTeacher) return static_cast<const TTeacher*>(r);
    if (r->Kind() == rtClas) return static_cast<const TClas*>(r);
    return nullptr;
}

// Rooms have blocks without day rules; subjects and other kinds give 0.
int BlockOf(const TGreloObject* r, int d, int h)
{
    if (const TDayRules* rules = DayRulesOf(r)) return rules->GetBlock(d, h);
    if (r->Kind() == rtRoom) return static_cast<const TRoom*>(r)->GetBlock(d, h);
    return 0;
}

// The measures of the current font (page pixels).
struct TMeasures {
    QFont Font;
    double P = 0;       // inner spacing
    double F = 0;       // font height
    double Header = 0;  // header row height
    double TextLine = 0;
    // The width of "wwww": a floor for field widths, and, rounded, the width the grid's text calls
    // receive.
    double Wwww = 0;
    // Example for a 10-point font of pixel size 35: F = round(38.5) = 39, Header = round(58.5) =
    // 59, Cell(1) = round(58.5) = 59 and Cell(2) = round(97.5) = 98.
    explicit TMeasures(const QFont& font) : Font(font)
    {
        const QFontMetricsF m(font);
        P = std::round(m.horizontalAdvance(QStringLiteral("w")) / 2);
        F = std::round(font.pixelSize() * 1.1);
        Header = std::round(F * 1.5);
        TextLine = m.height();
        Wwww = m.horizontalAdvance(QStringLiteral("wwww"));
    }
    // A line count below 1 counts as 1, so a cell is always at least 1.5 font heights high.
    double Cell(int lines) const { return std::round(F * (std::max(1, lines) + 0.5)); }
    double Text(const QString& s) const { return QFontMetricsF(Font).horizontalAdvance(s); }
};

// One renderer serves one render. fOpt and fGen are its own copies of the options, so the layouts
// that change them (name list, free periods, book) leave the source untouched.
class TRenderer {
public:
    TRenderer(const TPrintSource& source, int type, TPageDocument& doc, const TRenderControl& control)
        : fSrc(source), fType(type), fDoc(doc), fControl(control), fPrinter(doc), fTable(source.Table())
    {
        fDays = fSrc.Data().Greloperiod();
        fHours = fSrc.Data().Grelotimer();
        const int page = PrintTypePage(type);
        // Print types without page options of their own use the single timetable's options.
        fPage = page < 0 ? ppSingle : page;
        fOpt = fSrc.Options().Page(fPage);
        fGen = fSrc.Options().General;
    }

    bool Run()
    {
        // Reset makes the sheet A4 portrait with no margins and no header line; the book keeps
        // these zero margins, because it sets up its own sheet later.
        fPrinter.Reset();
        fDoc.Title = PrintDocumentTitle(fType);
        fPrinter.SetOrientation(fOpt.Portrait);
        if (fType == ptBook) fPrinter.SetOrientation(fOpt.Portrait);
        // The sheet is drawn whole, so the right and bottom margins keep
        // the table inside what a printer can print.
        if (PrintTypePage(fType) >= 0 && fType != ptBook)
            fPrinter.SetMarginsMm(fOpt.LeftMargin, fOpt.TopMargin, kEdgeMm, kEdgeMm);
        else if (fType != ptBook) fPrinter.SetMarginsMm(20, 15, kEdgeMm, kEdgeMm);
        // Set before any page starts, because Height() and Origin() reserve the header band only
        // when the line is not empty.
        fPrinter.SetHeaderLine(HeaderLine());
        switch (fType) {
        case ptSingle: return Single();
        case ptOverview: return Overview();
        case ptDayBased: return DayBased();
        case ptRessources: return Sheets();
        case ptNameList: return NameList();
        case ptFreePeriods:
        case ptAllFreePositions: return FreePeriods();
        case ptBook: return Book();
        // An unknown type renders nothing and reports failure.
        default: return false;
        }
    }

private:
    QString HeaderLine() const
    {
        QStringList parts;
        // The date and time are read once, when the render starts, so every page shows the same
        // ones.
        const QDateTime now = QDateTime::currentDateTime();
        if (fGen.Date) parts << QLocale(QLocale::Danish).toString(now.date(), QLocale::ShortFormat);
        if (fGen.Time) parts << now.time().toString(QStringLiteral("HH:mm"));
        if (fGen.FileName) parts << fSrc.FileName;
        return parts.join(QStringLiteral(" - "));
    }

    bool Step(int done)
    {
        // Progress is the share of the selection done, capped at 1; n is at least 1, so an empty
        // selection does not divide by zero. A false result means cancelled, and every caller then
        // ends the pages and returns false.
        const size_t n = std::max<size_t>(1, fSrc.Selection().size());
        if (fControl.Progress) fControl.Progress(std::min(1.0, double(done) / double(n)));
        return !fControl.Cancelled();
    }

    // Valid only while fCanvas points at a live painter: between BeginPages and EndPages, or
    // during the book's first pass.
    QPainter& C() { return *fCanvas; }

    // --- cells ---------------------------------------------------------------------------------------------------

    // --- text that fits ------------------------------------------------------------------------------------------

    // The smallest size a text is shrunk to before it is cut short.
    static int FloorPixels() { return std::max(1, static_cast<int>(std::lround(TPagePrinter::Points(2)))); }

    // `font` made smaller one page pixel at a time until `fits` holds, not
    // below the floor; the floor when it never holds.
    static QFont Shrunk(const QFont& font, const std::function<bool(const QFontMetricsF&)>& fits)
    {
        // Example with a 35-pixel font and the 7-pixel floor (2 points): sizes 35 down to 8 are
        // tried in turn, and when none fits the font is set to 7. A font already below the floor
        // keeps its own size.
        QFont f = font;
        for (int px = font.pixelSize(); px > FloorPixels(); --px) {
            f.setPixelSize(px);
            if (fits(QFontMetricsF(f))) return f;
        }
        f.setPixelSize(std::min(font.pixelSize(), FloorPixels()));
        return f;
    }

    // Draws one line of text inside `box`: in the canvas font when it fits,
    // else smaller, and at the floor cut short with an ellipsis. Nothing is
    // drawn outside the box.
    void FittedText(const QRectF& box, const QString& text, Qt::Alignment align)
    {
        // An empty text or a box without area draws nothing.
        if (text.isEmpty() || box.width() <= 0 || box.height() <= 0) return;
        const QFont f = Shrunk(C().font(), [&](const QFontMetricsF& m) {
            return m.horizontalAdvance(text) <= box.width() && m.height() <= box.height();
        });
        const QFontMetricsF m(f);
        if (m.height() > box.height()) return; // not even the floor fits: nothing rather than a cut glyph
        // The text is elided only when it is still too wide at the shrunk size, which means at the
        // floor.
        const QString shown = m.horizontalAdvance(text) <= box.width() ? text : m.elidedText(text, Qt::ElideRight, box.width());
        if (shown.isEmpty()) return;
        C().save();
        C().setFont(f);
        C().drawText(box, align | Qt::TextSingleLine, shown);
        C().restore();
    }

    void HeaderCell(const QRectF& r, const QString& text, bool vertical = false)
    {
        C().setPen(Qt::black);
        // Header cells are filled with the page's shading colour and framed in black.
        C().setBrush(ToQColor(ShadingColor(fOpt.Shading)));
        C().drawRect(r);
        C().setBrush(Qt::NoBrush);
        if (text.isEmpty()) return;
        // Clear of the frame: half the inner spacing at the sides, 0.2 mm
        // above and below.
        const double side = std::max(1.0, fM->P / 2), edge = TPagePrinter::Mm(0.2);
        const QRectF inner = r.adjusted(side, edge, -side, -edge);
        if (!vertical) {
            FittedText(inner, text, Qt::AlignCenter);
            return;
        }
        // One letter under the other, centred on the width of "W"; the
        // letters shrink together when the column is too short for them.
        const QFont f = Shrunk(C().font(), [&](const QFontMetricsF& m) {
            return m.height() * text.size() <= inner.height() && m.horizontalAdvance(QStringLiteral("W")) <= inner.width();
        });
        const QFontMetricsF m(f);
        // Only as many letters as whole lines fit in the cell are drawn; the rest of the text is
        // dropped.
        const int letters = std::min<int>(static_cast<int>(text.size()), static_cast<int>(inner.height() / m.height()));
        const double w = m.horizontalAdvance(QStringLiteral("W"));
        // The letters are centred vertically as one block.
        double y = inner.center().y() - letters * m.height() / 2;
        C().save();
        C().setFont(f);
        for (int i = 0; i < letters; ++i) {
            C().drawText(QRectF(inner.center().x() - w / 2, y, w, m.height()), Qt::AlignCenter, QString(text[i]));
            y += m.height();
        }
        C().restore();
    }

    int ShownLines(const TTimeTable& t, int d, int h) const
    {
        // Blank forms show no lines, so their cells stay empty frames.
        if (fSrc.Empty()) return 0;
        const int n = t.GetLineCount(d, h);
        // With a fixed field size the grid's line count is capped at that size; a negative setting
        // counts as 0.
        return fOpt.AutoFieldSize ? n : std::min(n, std::max(0, fOpt.FieldSize));
    }

    // The cell shows its binding's text instead of its lessons (text mode).
    bool TextModeCell(const TTimeTable& t, int d, int h) const
    {
        // Text mode needs both the general switch and the switch for the grid's resource kind;
        // subject grids never use it.
        if (!fTable.TextMode) return false;
        switch (t.RessourceType()) {
        case rtTeacher: if (!fTable.TextModeTeacher) return false; break;
        case rtClas: if (!fTable.TextModeClas) return false; break;
        case rtRoom: if (!fTable.TextModeRoom) return false; break;
        default: return false;
        }
        const THour* cell = t.Cell(d, h);
        if (!cell || cell->Empty()) return false;
        const TTouple* first = cell->Record(0).Touple;
        // For a lesson with a start record, that record's memo is checked; otherwise the first
        // record's own memo.
        const TTouple* start = first->StartTouple() ? first->StartTouple() : first;
        return start->ResMemo && !start->ResMemo->isEmpty();
    }

    // One field of a cell line: its text, its slot width and its pen colour.
    struct TPart {
        QString Text;
        double Slot = 0; // the field's width in the table options (page pixels); 0: as wide as the text
        QColor Color;
    };

    // Where the parts of one cell line go and in which font: each part at
    // its field's place while every text fits there; otherwise a text
    // wider than its field pushes the next ones on, or the parts close up;
    // when even that is too wide the line is made smaller, and at the floor
    // each part is cut short to its share of the line. No part reaches the
    // next one or the end of the line.
    struct TLinePlan {
        QFont Font;
        std::vector<double> X, Width; // per part
        std::vector<QString> Shown;
    };
    TLinePlan PlanLine(const std::vector<TPart>& parts, double available, double gap)
    {
        TLinePlan plan;
        const size_t n = parts.size();
        // place lays the parts out left to right and fails as soon as a non-empty text would pass
        // `available`. With keepSlots each part advances by the larger of its slot and its text
        // plus gap; without it, by text plus gap only. Empty texts take no room.
        auto place = [&](const QFontMetricsF& m, bool keepSlots) {
            plan.X.assign(n, 0);
            plan.Width.assign(n, 0);
            double x = 0;
            for (size_t k = 0; k < n; ++k) {
                const double t = parts[k].Text.isEmpty() ? 0 : m.horizontalAdvance(parts[k].Text);
                plan.X[k] = x;
                plan.Width[k] = t;
                if (t > 0 && x + t > available) return false;
                const double need = t > 0 ? t + gap : 0;
                x += keepSlots ? std::max(parts[k].Slot, need) : need;
            }
            return true;
        };
        // Shrunk's test also needs the line to fit the height DataCell stored in fLineHeight, so
        // DataCell must set it before calling PlanLine.
        const double lineHeight = fLineHeight;
        // At each size the slotted layout is tried first, then the closed-up one, before the size
        // goes down.
        plan.Font = Shrunk(C().font(), [&](const QFontMetricsF& m) {
            return m.height() <= lineHeight && (place(m, true) || place(m, false));
        });
        const QFontMetricsF m(plan.Font);
        plan.Shown.resize(n);
        for (size_t k = 0; k < n; ++k) plan.Shown[k] = parts[k].Text;
        // Whichever place call ran last leaves X and Width for this font.
        if (place(m, true) || place(m, false)) return plan;
        // At the floor: each text gets its share of the line and is cut short.
        double total = 0;
        for (const TPart& p : parts)
            if (!p.Text.isEmpty()) total += m.horizontalAdvance(p.Text) + gap;
        double x = 0;
        for (size_t k = 0; k < n; ++k) {
            if (parts[k].Text.isEmpty()) continue;
            // Example at the floor: available 300, gap 10 and texts 100 and 200 wide give a total
            // of 320 and shares of 300 * 110 / 320 ≈ 103.1 and 300 * 210 / 320 ≈ 196.9; each text
            // is elided to its share minus the gap.
            const double share = available * (m.horizontalAdvance(parts[k].Text) + gap) / std::max(1.0, total);
            plan.X[k] = x;
            plan.Shown[k] = m.elidedText(parts[k].Text, Qt::ElideRight, std::max(0.0, share - gap));
            plan.Width[k] = plan.Shown[k].isEmpty() ? 0 : m.horizontalAdvance(plan.Shown[k]);
            x += share;
        }
        return plan;
    }

    void DataCell(const QRectF& frame, const TTimeTable& t, int d, int h)
    {
        C().setPen(Qt::black);
        C().setBrush(Qt::NoBrush);
        C().drawRect(frame);
        // The frame's line is kept out of the drawing area by 0.2 mm (2 page pixels) on each side.
        const double shrink = TPagePrinter::Mm(0.2);
        const QRectF r = frame.adjusted(shrink, shrink, -shrink, -shrink);
        const TGreloObject* res = t.GetRessource();
        // Blocking marks are left out on resource sheets and for grids without a resource; the
        // third argument tells DrawBlocking whether the hour holds a lesson.
        if (fGen.Blockings && fType != ptRessources && res) {
            DrawBlocking(r, BlockOf(res, d, h), !t.Cell(d, h)->Empty());
            DrawStartFinishMarks(r, res, d, h);
        }
        const int lines = ShownLines(t, d, h);
        // The lines share the cell: a line is as high as the font height,
        // or less where a small font's cell is tighter than that; the block
        // of lines starts a quarter line down, or is centred when tighter.
        const double lineH = lines > 0 ? std::min(fM->F, r.height() / lines) : fM->F;
        // Example: F = 39, inner height 55, one line: lineH = 39, and the block starts min(9.75,
        // 8) = 8 below the top.
        const double top = r.top() + std::max(0.0, std::min(fM->F * 0.25, (r.height() - lines * lineH) / 2));
        // Stored for PlanLine, whose font test reads it.
        fLineHeight = lineH;
        // The text keeps the inner spacing from both sides of the cell.
        const double left = r.left() + fM->P, available = r.width() - 2 * fM->P;
        // The grid's text is asked for with the rounded width of "wwww" in this font.
        const int ww = static_cast<int>(std::lround(fM->Wwww));
        const bool textMode = TextModeCell(t, d, h);
        C().save();
        // The clip keeps shrunk or elided text and colour fills inside the cell.
        C().setClipRect(r);
        for (int i = 0; i < lines; ++i) {
            TTAnswer a;
            // A line the grid gives no text for is skipped, but it still takes its place in the
            // cell.
            if (!t.GetText(ww, d, h, i, a)) continue;
            const double y = top + i * lineH;
            QColor fg = Qt::black;
            // Each part keeps its own colour only when colours are on and neither foreground nor
            // background is tied to a resource kind.
            const bool ownColors =
                fGen.Colors && ColorChoiceType(fGen.FGColor) == rtAny && ColorChoiceType(fGen.BGColor) == rtAny;
            if (fGen.Colors) {
                const TRessourceType bgType = ColorChoiceType(fGen.BGColor);
                const TRessourceType fgType = ColorChoiceType(fGen.FGColor);
                QColor bg = Qt::white;
                // The background comes from the last part whose kind matches the background choice
                // and whose colour is not 0; with no such part the line stays white and is not
                // filled.
                for (size_t k = 0; k < a.RT.size(); ++k)
                    if (bgType != rtAny && a.RT[k] == bgType && a.Col[k] != 0) bg = ToQColor(a.Col[k]);
                if (bg != Qt::white) C().fillRect(QRectF(r.left(), y, r.width(), lineH), bg);
                // A background chosen by kind with an automatic foreground gives black or white
                // text through BlackTextOn; the colour is first packed back into TColor's byte
                // order.
                if (fgType == rtAny && bgType != rtAny) {
                    const TColor c = TColor(bg.red() | (bg.green() << 8) | (bg.blue() << 16));
                    fg = BlackTextOn(c) ? Qt::black : Qt::white;
                } else if (fgType != rtAny) {
                    // A foreground chosen by kind takes the colour of the last part of that kind.
                    for (size_t k = 0; k < a.RT.size(); ++k)
                        if (a.RT[k] == fgType) fg = ToQColor(a.Col[k]);
                }
            }
            std::vector<TPart> parts;
            bool classShown = false;
            for (size_t k = 0; k < a.Txt.size(); ++k) {
                // A part with no text and no width is dropped; an empty part with a width keeps
                // its slot, so the following parts stay in their columns.
                if (a.Txt[k].isEmpty() && a.Width[k] == 0) continue;
                // A class part with a width means the class name is already on the line.
                if (a.RT[k] == rtClas && a.Width[k] > 0) classShown = true;
                parts.push_back({a.Txt[k], double(a.Width[k]), ownColors ? ToQColor(a.Col[k]) : fg});
            }
            // A class's lesson given to one of its teaching groups names
            // the group, so that the group lessons of one hour differ.
            if (!textMode && !classShown && t.RessourceType() == rtClas)
                if (const TTouple* lesson = t.GetToupleAtLine(d, h, i); lesson && lesson->Clas() && lesson->Clas() != res &&
                                                                        !lesson->Clas()->Standard)
                    parts.push_back({lesson->Clas()->ResName, 0, ownColors ? ToQColor(lesson->Clas()->Color) : fg});
            // The inner spacing also serves as the gap between parts.
            const TLinePlan plan = PlanLine(parts, available, fM->P);
            C().setFont(plan.Font);
            for (size_t k = 0; k < parts.size(); ++k) {
                if (plan.Shown[k].isEmpty()) continue;
                C().setPen(parts[k].Color);
                C().drawText(QRectF(left + plan.X[k], y, plan.Width[k] + 1, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                             plan.Shown[k]);
            }
        }
        C().restore();
        // When team marking is on, a cell with resources the grid hides gets a black triangle, P
        // on a side, in its top-left corner.
        if (fGen.TeamMarking && lines > 0 && t.HiddenRessources(d, h)) {
            const QPointF o = r.topLeft();
            const QPointF tri[3] = {o, o + QPointF(fM->P, 0), o + QPointF(0, fM->P)};
            C().setPen(Qt::NoPen);
            C().setBrush(Qt::black);
            C().drawPolygon(tri, 3);
            C().setBrush(Qt::NoBrush);
        }
        C().setPen(Qt::black);
    }

    // A class with advanced parameters: an hour the day may not start at
    // gets a bar with a point to the right at the cell's left edge, an hour
    // it may not finish at one with a point to the left at the right edge
    // (drawn, as the printer has no symbol font for them); red and blue in
    // colour printing, else black. They stay inside the inner spacing, clear
    // of the text.
    void DrawStartFinishMarks(const QRectF& r, const TGreloObject* res, int d, int h)
    {
        if (res->Kind() != rtClas) return;
        const auto* c = static_cast<const TClas*>(res);
        if (!c->AdvParm) return;
        // A value other than 0 means the hour is not allowed as the day's start, or as its finish.
        const bool noStart = c->GetAllowedStart(d, h) != 0, noFinish = c->GetAllowedFinish(d, h) != 0;
        if (!noStart && !noFinish) return;
        // The wedge is 0.7 of the inner spacing wide, at least 2 page pixels.
        const double w = std::max(2.0, fM->P * 0.7);
        auto mark = [&](double edge, double dir, const QColor& color) {
            // A bar on the edge and a wedge from it, as high as the cell.
            QPainterPath p;
            p.moveTo(edge, r.top());
            p.lineTo(edge + dir * w, r.center().y());
            p.lineTo(edge, r.bottom());
            p.closeSubpath();
            C().setPen(Qt::NoPen);
            C().setBrush(color);
            C().drawPath(p);
            C().setBrush(Qt::NoBrush);
            C().setPen(Qt::black);
        };
        if (noStart) mark(r.left(), 1, fGen.Colors ? QColor(255, 0, 0) : QColor(Qt::black));
        if (noFinish) mark(r.right(), -1, fGen.Colors ? QColor(0, 0, 255) : QColor(Qt::black));
    }

    // A blocked hour: a circled cross for a blocking, a tick for a wish, at
    // the bottom right of the cell, twice as large for the red values. They
    // are drawn, as the printer has no symbol font.
    void DrawBlocking(const QRectF& r, int value, bool holdsLesson)
    {
        // The neutral value draws nothing.
        if (value == bvNeutralValue) return;
        const double base = r.width() > r.height() ? r.height() / 2 : r.width() / 3;
        // The size is half the height in a wide cell, otherwise a third of the width; it is
        // doubled for ±2, multiplied by 0.6 and never larger than the shorter side. Example in a
        // 200 by 55 cell with value -2: 27.5 * 2 * 0.6 = 33.
        const double size = std::min(std::min(r.width(), r.height()), base * (std::abs(value) == 2 ? 2 : 1) * 0.6);
        QColor c = Qt::black;
        if (fGen.Colors) {
            // In colour, an hour with a lesson shows ±2 in red and other values in blue; an empty
            // hour shows -2 and 1 in purple and the rest in navy.
            if (holdsLesson) c = std::abs(value) == 2 ? QColor(255, 0, 0) : QColor(0, 0, 255);
            else c = value == -2 || value == 1 ? QColor(128, 0, 128) : QColor(0, 0, 128);
        }
        const QRectF box(r.right() - size, r.bottom() - size, size, size);
        const QRectF in = box.adjusted(size * 0.1, size * 0.1, -size * 0.1, -size * 0.1);
        C().save();
        // The pen is a twelfth of the mark's size, at least 1 pixel.
        C().setPen(QPen(c, std::max(1.0, size / 12)));
        C().setBrush(Qt::NoBrush);
        // Negative values get the circled cross, positive ones the tick.
        if (value < 0) {
            C().drawEllipse(in);
            // 0.7071 is the cosine of 45 degrees, so the ends of the cross lie on the circle.
            const double k = in.width() * 0.5 * 0.7071;
            const QPointF o = in.center();
            C().drawLine(o + QPointF(-k, -k), o + QPointF(k, k));
            C().drawLine(o + QPointF(-k, k), o + QPointF(k, -k));
        } else {
            const QPointF tick[3] = {QPointF(in.left(), in.top() + in.height() * 0.55),
                                     QPointF(in.left() + in.width() * 0.35, in.bottom()), in.topRight()};
            C().drawPolyline(tick, 3);
        }
        C().restore();
    }

    // --- fonts ---------------------------------------------------------------------------------------------------

    // The largest size from 2 up that `fits` (at least 2).
    template <class Fits> int FitFont(Fits fits) const
    {
        // Example: if sizes up to 9 fit and 10 does not, 9 is returned; 72 is the ceiling, and 2
        // is returned even when 3 does not fit.
        int size = 2;
        while (size < 72 && fits(size + 1)) ++size;
        return size;
    }
    void UseFont(int points)
    {
        // Replaces the measures every layout reads through fM. Before BeginPages there is no
        // canvas, and the callers of BeginPages then set the font themselves.
        fM = std::make_unique<TMeasures>(TPagePrinter::Font(fOpt.Font, points));
        if (fCanvas) C().setFont(fM->Font);
    }
    // The font chosen by hand, or the automatic one. A font chosen by hand
    // is made smaller when the table would not fit the width of the page
    // (or book page) with it: a table that ran over the page's edge would
    // be drawn over the next book page or cut off by the printer.
    int ChosenFont(const std::function<bool(const TMeasures&)>& fits, bool manualShrinks = true) const
    {
        if (fOpt.ManualFont) {
            // A hand-chosen size is at least 2; with manualShrinks it steps down one point at a
            // time until the table fits or 2 is reached.
            int size = std::max(2, fOpt.Font.Size);
            while (manualShrinks && size > 2 && !fits(TMeasures(TPagePrinter::Font(fOpt.Font, size)))) --size;
            return size;
        }
        // The automatic size is the largest from 2 to 72 that fits.
        return FitFont([&](int pt) { return fits(TMeasures(TPagePrinter::Font(fOpt.Font, pt))); });
    }

    double FieldWidth(const TMeasures& m, TRessourceType kind) const
    {
        const int ww = static_cast<int>(std::lround(m.Wwww));
        // The table options' field width for the kind, at least the width of "wwww", plus the
        // inner spacing on both sides.
        return std::max<double>(fTable.GetNormWidth(kind, ww), m.Wwww) + 2 * m.P;
    }
    QString HourLabel(int h) const
    {
        // Hour names that are bell times give way to the hour's number when
        // bell times are not printed; other hour names are always printed.
        if (!fGen.ShowBellTimes && fSrc.Labels().IsHourNamesTimeIntervals()) return QString::number(h);
        return fSrc.Labels().HourName(h);
    }
    double HourColumn(const TMeasures& m, bool nameInCorner) const
    {
        // 0 when the hour column is off. Otherwise the widest hour label plus spacing, and at
        // least "wwww" plus spacing when the resource's name goes in the corner cell.
        if (!fOpt.HourColumn) return 0;
        double w = 0;
        for (int h = 1; h <= fHours; ++h) w = std::max(w, m.Text(HourLabel(h)));
        w += 2 * m.P;
        if (nameInCorner) w = std::max(w, m.Wwww + 2 * m.P);
        return w;
    }
    // A line after hour h adds 3 × 0.2 mm, that is 6 page pixels, to that hour's row.
    double SeparatorAfter(int h) { return fTable.GetLine(h) ? 3 * TPagePrinter::Mm(0.2) : 0; }

    void BeginPages()
    {
        // BeginDoc opens the first page, so the canvas is live from here on.
        fPrinter.BeginDoc();
        fCanvas = &fPrinter.Canvas();
    }
    void NewPage()
    {
        // The printer sets Arial 10 on every new page, so the layout's font is put back.
        fPrinter.NewPage();
        if (fM) C().setFont(fM->Font);
    }
    bool EndPages(bool ok)
    {
        // Hands over the last page; the result is passed through, so a layout can return it
        // directly.
        fPrinter.EndDoc();
        fCanvas = nullptr;
        return ok;
    }

    // --- single timetable ----------------------------------------------------------------------------------------

    struct TSingleLayout {
        TPrintRange Range;
        double HourCol = 0, Field = 0, Title = 0, TimeRow = 0, Texts = 0;
        std::vector<double> Rows; // per hour of the range, separators included
        // The table width: the hour column plus one field per day of the range.
        double Width() const { return HourCol + Field * Range.DayCount(); }
        // header is the height of the day-name row, 0 when no day row is drawn.
        double TableHeight(double header) const
        {
            double h = header;
            for (double r : Rows) h += r;
            return h + TimeRow;
        }
    };

    QStringList TextBlocks(const TGreloObject* r, const TTimeTable& t) const
    {
        QStringList blocks;
        // Up to three blocks: the resource's table memo, the document's memo and, for a class on
        // the single page with the legend option, the involved resources, one per line with name
        // and comment separated by a tab.
        if (fOpt.LocalTexts && r->RessourceTableMemo && !r->RessourceTableMemo->isEmpty())
            blocks << r->RessourceTableMemo->join(QLatin1Char('\n'));
        if (fOpt.GlobalTexts && !fSrc.GlobalMemo.isEmpty()) blocks << fSrc.GlobalMemo.join(QLatin1Char('\n'));
        if (fPage == ppSingle && fOpt.TeacherLegend && r->Kind() == rtClas) {
            TRessourceList involved(false);
            t.GetInvolvedRessources(involved);
            QString legend = GetUIText(613);
            for (const TGreloObject* o : involved) legend += QLatin1Char('\n') + o->ResName + QLatin1Char('\t') + o->ResComment;
            blocks << legend;
        }
        return blocks;
    }

    TSingleLayout LayoutSingle(const TGreloObject* r, const TTimeTable& t, const TMeasures& m)
    {
        TSingleLayout l;
        // Blank forms pass fHours as the last lesson hour, so a Standard range reaches the last
        // hour.
        l.Range = PageRange(fOpt, ppSingle, fDays, fHours, fSrc.Empty() ? fHours : LastLessonHour(t));
        // The corner cell holds the resource's name when the name is not printed above the table.
        l.HourCol = HourColumn(m, !fOpt.RessourceBefore);
        l.Field = FieldWidth(m, r->Kind());
        // A title line is 1.3 text lines high and is reserved only for a free text or a name above
        // the table.
        if (fOpt.FreeText || fOpt.RessourceBefore) l.Title = m.TextLine * 1.3;
        for (int h = l.Range.H1; h <= l.Range.H2; ++h) {
            // An automatic field size takes the most lines any day shows in that hour, at least 1;
            // a fixed one takes the set count.
            int lines = fOpt.AutoFieldSize ? 1 : std::max(1, fOpt.FieldSize);
            if (fOpt.AutoFieldSize)
                for (int d = l.Range.D1; d <= l.Range.D2; ++d) lines = std::max(lines, ShownLines(t, d, h));
            double row = m.Cell(lines);
            // With an hour column, a row is at least a header's height, so the hour label fits.
            if (fOpt.HourColumn) row = std::max(row, m.Header);
            l.Rows.push_back(row + SeparatorAfter(h));
        }
        if (fOpt.ComputeTime) l.TimeRow = m.Header;
        // Text blocks are measured wrapped at the table's width, each followed by the inner
        // spacing, in the way DrawSingle draws them.
        for (const QString& b : TextBlocks(r, t))
            l.Texts += QFontMetricsF(m.Font)
                           .boundingRect(QRectF(0, 0, l.Width(), 1e6), Qt::TextWordWrap | Qt::TextExpandTabs, b)
                           .height() + m.P;
        return l;
    }

    // Draws one resource's timetable at (x, y) with `l`; the table rows that
    // do not fit start new pages. Returns the y below it.
    double DrawSingle(const TGreloObject* r, const TTimeTable& t, const TSingleLayout& l, double x, double y,
                      double pageHeight, const std::function<void()>& newPage)
    {
        const TMeasures& m = *fM;
        if (l.Title > 0) {
            C().setPen(Qt::black);
            // The name at the left, the free text at the right; when both
            // are too long for the line each gets its share of it.
            QString name;
            if (fOpt.RessourceBefore) {
                name = r->ResName;
                if (!r->ResComment.isEmpty()) name += QStringLiteral(", ") + r->ResComment;
            }
            const QString free = fOpt.FreeText ? fOpt.FreeTextValue : QString();
            QFont bold = m.Font;
            bold.setBold(true);
            const double nameW = name.isEmpty() ? 0 : QFontMetricsF(bold).horizontalAdvance(name);
            const double freeW = free.isEmpty() ? 0 : m.Text(free);
            const double gap = name.isEmpty() || free.isEmpty() ? 0 : 2 * m.P;
            double nameRoom = nameW;
            // Example: width 1000, name 800, free text 400 and gap 20 need 1220, which is too
            // wide, so the name gets 980 * 800 / 1200 ≈ 653 and the free text the remaining 327.
            if (nameW + gap + freeW > l.Width())
                nameRoom = freeW == 0 ? l.Width() : (l.Width() - gap) * nameW / std::max(1.0, nameW + freeW);
            if (!free.isEmpty())
                FittedText(QRectF(x + nameRoom + gap, y, l.Width() - nameRoom - gap, l.Title), free,
                           Qt::AlignRight | Qt::AlignVCenter);
            if (!name.isEmpty()) {
                C().save();
                C().setFont(bold);
                FittedText(QRectF(x, y, nameRoom, l.Title), name, Qt::AlignLeft | Qt::AlignVCenter);
                C().restore();
            }
            y += l.Title;
        }
        auto headerRow = [&] {
            // The corner cell stays empty when the name stands in the title.
            if (l.HourCol > 0)
                HeaderCell(QRectF(x, y, l.HourCol, m.Header), fOpt.RessourceBefore ? QString() : r->ResName);
            // The day row exists only with the day column option; without it the header lambda
            // adds no height.
            if (fOpt.DayColumn) {
                for (int d = l.Range.D1; d <= l.Range.D2; ++d)
                    HeaderCell(QRectF(x + l.HourCol + (d - l.Range.D1) * l.Field, y, l.Field, m.Header),
                               fSrc.Labels().DayName(d, fLong));
                y += m.Header;
            }
        };
        headerRow();
        for (int h = l.Range.H1; h <= l.Range.H2; ++h) {
            const double row = l.Rows[size_t(h - l.Range.H1)];
            // A row that does not fit starts a new page with the day row repeated. This is skipped
            // while y is still within two header heights of the top, so a row taller than the page
            // is drawn rather than breaking again and again.
            if (y + row > pageHeight && y > m.Header * 2) {
                newPage();
                y = 0;
                headerRow();
            }
            // The separator is space below the cell, not part of it.
            const double cell = row - SeparatorAfter(h);
            if (l.HourCol > 0) HeaderCell(QRectF(x, y, l.HourCol, cell), HourLabel(h));
            for (int d = l.Range.D1; d <= l.Range.D2; ++d)
                DataCell(QRectF(x + l.HourCol + (d - l.Range.D1) * l.Field, y, l.Field, cell), t, d, h);
            y += row;
        }
        if (l.TimeRow > 0) {
            double total = 0;
            // The total covers every day of the week, not only the days of the range.
            for (int d = 1; d <= fDays; ++d) total += DayTimeSpan(t, fSrc.Labels(), d);
            // Spans are printed with two decimals; %5.2f pads to width 5, and trimmed removes the
            // padding.
            if (l.HourCol > 0) HeaderCell(QRectF(x, y, l.HourCol, l.TimeRow), QString::asprintf("%5.2f", total).trimmed());
            for (int d = l.Range.D1; d <= l.Range.D2; ++d)
                HeaderCell(QRectF(x + l.HourCol + (d - l.Range.D1) * l.Field, y, l.Field, l.TimeRow),
                           QString::asprintf("%5.2f", DayTimeSpan(t, fSrc.Labels(), d)).trimmed());
            y += l.TimeRow;
        }
        C().setPen(Qt::black);
        // Text blocks are drawn below the table, wrapped at its width.
        for (const QString& b : TextBlocks(r, t)) {
            const QRectF box(x, y, l.Width(), 1e6);
            const QRectF used = C().boundingRect(box, Qt::TextWordWrap | Qt::TextExpandTabs, b);
            C().drawText(box, Qt::TextWordWrap | Qt::TextExpandTabs, b);
            y += used.height() + m.P;
        }
        return y;
    }

    // The automatic font of the single timetable and the book: the widest
    // of the teacher, class and room tables fits `available`.
    int SingleFont(double available) const
    {
        return ChosenFont([&](const TMeasures& m) {
            double widest = 0;
            // Only the range's day count is used here, so the hour arguments do not affect it.
            int days = PageRange(fOpt, ppSingle, fDays, fHours, fHours).DayCount();
            // The widest of the teacher, class and room tables decides, so one font serves every
            // table of the printout.
            for (TRessourceType k : {rtTeacher, rtClas, rtRoom})
                widest = std::max(widest, HourColumn(m, !fOpt.RessourceBefore) + FieldWidth(m, k) * days);
            return widest <= available;
        });
    }

    bool Single()
    {
        // The font is chosen once for the whole selection, before any page starts.
        UseFont(SingleFont(fPrinter.Width()));
        BeginPages();
        C().setFont(fM->Font);
        double y = 0;
        int done = 0;
        bool ok = true;
        for (TGreloObject* r : fSrc.Selection()) {
            const auto t = fSrc.TimeTableOf(r);
            const TSingleLayout l = LayoutSingle(r, *t, *fM);
            const double need = l.Title + l.TableHeight(fOpt.DayColumn ? fM->Header : 0) + l.Texts;
            // Every table after the first starts a new page when page breaks are chosen, or when
            // the whole table with its title and texts would pass the page's foot.
            if (done > 0 && (fOpt.PageBreak || y + need > fPrinter.Height())) {
                NewPage();
                y = 0;
            }
            y = DrawSingle(r, *t, l, 0, y, fPrinter.Height(), [this] { NewPage(); });
            // The space between tables: one text line plus the font's pixel size.
            y += fM->TextLine + fM->Font.pixelSize();
            if (!Step(++done)) {
                ok = false;
                break;
            }
        }
        return EndPages(ok);
    }

    // --- overview ------------------------------------------------------------------------------------------------

    bool Overview()
    {
        const auto& sel = fSrc.Selection();
        // All grids are built first, so the last lesson hour and the row heights are taken over
        // every selected resource and each page group shows the same rows.
        std::vector<std::unique_ptr<TTimeTable>> tables;
        int last = 0;
        for (TGreloObject* r : sel) {
            tables.push_back(fSrc.TimeTableOf(r));
            last = std::max(last, LastLessonHour(*tables.back()));
        }
        const TPrintRange range = PageRange(fOpt, ppMulti, fDays, fHours, fSrc.Empty() ? fHours : last);
        const int lines = fOpt.AutoFieldSize ? 1 : std::max(1, fOpt.FieldSize);
        // Row height for one hour of one day: with an automatic field size, the most lines any
        // selected resource shows there.
        auto cellLines = [&](const TMeasures& m, int d, int h) {
            if (!fOpt.AutoFieldSize) return m.Cell(lines);
            int n = 1;
            for (const auto& t : tables) n = std::max(n, ShownLines(*t, d, h));
            return m.Cell(n);
        };
        auto dayHeight = [&](const TMeasures& m, int d) {
            double hgt = 0;
            for (int h = range.H1; h <= range.H2; ++h) hgt += cellLines(m, d, h) + SeparatorAfter(h);
            return hgt;
        };
        auto freeTextHeight = [&](const TMeasures& m) { return fOpt.FreeText ? m.TextLine * 1.3 : 0.0; };
        // The font is fitted to the height only: free text, one name row, every day's rows and,
        // when names repeat, a name row per day. Manual sizes are kept as chosen, because the
        // width is handled by splitting the resources over pages.
        UseFont(ChosenFont([&](const TMeasures& m) {
            double total = freeTextHeight(m) + m.Header;
            for (int d = range.D1; d <= range.D2; ++d) total += dayHeight(m, d) + (fOpt.NamesBetweenDays ? m.Header : 0);
            return total <= fPrinter.Height();
        }, false));
        const TMeasures& m = *fM;
        BeginPages();
        C().setFont(m.Font);
        size_t first = 0;
        int done = 0;
        bool firstPage = true;
        while (first < sel.size()) {
            // The day and hour columns may be left off the pages after the first.
            const bool dayCol = fOpt.DayColumn && !(fOpt.DayColumnFirstPageOnly && !firstPage);
            const bool hourCol = fOpt.HourColumn && !(fOpt.HourColumnFirstPageOnly && !firstPage);
            const double dayW = dayCol ? m.Text(QStringLiteral("W")) + 2 * m.P : 0;
            const double hourW = hourCol ? HourColumn(m, false) : 0;
            // The resources that fit the width.
            size_t end = first;
            double x = dayW + hourW;
            // A page takes resources while their fields fit the width, but always at least one, so
            // a field that is too wide still gets a page.
            while (end < sel.size() && (end == first || x + FieldWidth(m, sel[end]->Kind()) <= fPrinter.Width())) {
                x += FieldWidth(m, sel[end]->Kind());
                ++end;
            }
            double y = 0;
            auto freeText = [&] {
                if (!fOpt.FreeText || (fOpt.FreeTextFirstPageOnly && !firstPage)) return;
                FittedText(QRectF(0, y, x, m.TextLine * 1.3), fOpt.FreeTextValue, Qt::AlignRight | Qt::AlignVCenter);
                y += m.TextLine * 1.3;
            };
            freeText();
            for (int d = range.D1; d <= range.D2; ++d) {
                // Resource names head the first day, every day when names between days are chosen,
                // and any day that starts a page; other days are separated by a 0.5 mm black rule.
                const bool names = d == range.D1 || fOpt.NamesBetweenDays || y == 0;
                const double block = dayHeight(m, d) + (names ? m.Header : 0);
                // A day's whole block moves to a new page when it does not fit below the content
                // already on this page.
                if (y > 0 && y + block > fPrinter.Height()) {
                    NewPage();
                    firstPage = false;
                    y = 0;
                }
                double rx = dayW + hourW;
                if (names || y == 0) {
                    if (dayW + hourW > 0) HeaderCell(QRectF(0, y, dayW + hourW, m.Header), QString());
                    for (size_t i = first; i < end; ++i) {
                        const double w = FieldWidth(m, sel[i]->Kind());
                        HeaderCell(QRectF(rx, y, w, m.Header), sel[i]->ResName);
                        rx += w;
                    }
                    y += m.Header;
                } else {
                    C().fillRect(QRectF(0, y, x, TPagePrinter::Mm(0.5)), Qt::black);
                    y += TPagePrinter::Mm(0.5);
                }
                const double top = y;
                for (int h = range.H1; h <= range.H2; ++h) {
                    const double row = cellLines(m, d, h);
                    if (hourW > 0) HeaderCell(QRectF(dayW, y, hourW, row), HourLabel(h));
                    rx = dayW + hourW;
                    for (size_t i = first; i < end; ++i) {
                        const double w = FieldWidth(m, sel[i]->Kind());
                        DataCell(QRectF(rx, y, w, row), *tables[i], d, h);
                        rx += w;
                    }
                    y += row + SeparatorAfter(h);
                }
                // The vertical day name is drawn last, spanning all of the day's rows.
                if (dayW > 0) HeaderCell(QRectF(0, top, dayW, y - top), fSrc.Labels().DayName(d, fLong), true);
            }
            // Progress counts the resources drawn so far.
            done = static_cast<int>(end);
            if (!Step(done)) return EndPages(false);
            first = end;
            if (first < sel.size()) {
                NewPage();
                firstPage = false;
            }
        }
        return EndPages(true);
    }

    // --- day-based -----------------------------------------------------------------------------------------------

    bool DayBased()
    {
        const auto& sel = fSrc.Selection();
        std::vector<std::unique_ptr<TTimeTable>> tables;
        for (TGreloObject* r : sel) tables.push_back(fSrc.TimeTableOf(r));
        // Day-based pages use every hour of the range, not the last lesson hour.
        const TPrintRange range = PageRange(fOpt, ppDayBased, fDays, fHours, fHours);
        auto widths = [&](const TMeasures& m, double& nameW, double& colW) {
            nameW = 0;
            for (TGreloObject* r : sel) nameW = std::max(nameW, m.Text(r->ResName));
            nameW += 2 * m.P;
            colW = 0;
            for (int h = range.H1; h <= range.H2; ++h) colW = std::max(colW, m.Text(HourLabel(h)) + 2 * m.P);
            // All hours share one column width: the widest of the hour labels and of the teacher,
            // class and room field widths, so any resource's cell fits.
            for (TRessourceType k : {rtTeacher, rtClas, rtRoom}) colW = std::max(colW, FieldWidth(m, k));
        };
        UseFont(ChosenFont([&](const TMeasures& m) {
            double nameW, colW;
            widths(m, nameW, colW);
            // Fitted to the width: the name column plus one column per hour.
            return nameW + colW * range.HourCount() <= fPrinter.Width();
        }));
        const TMeasures& m = *fM;
        double nameW, colW;
        widths(m, nameW, colW);
        const double width = nameW + colW * range.HourCount();
        // The fixed line count is at least 1.
        const int fixedLines = std::max(1, fOpt.FieldSize);
        BeginPages();
        C().setFont(m.Font);
        bool firstPage = true;
        for (int d = range.D1; d <= range.D2; ++d) {
            // Every day starts on a new page.
            if (d > range.D1) {
                NewPage();
                firstPage = false;
            }
            double y = 0;
            if (fOpt.FreeText && (!fOpt.FreeTextFirstPageOnly || firstPage)) {
                FittedText(QRectF(0, y, width, m.TextLine * 1.3), fOpt.FreeTextValue, Qt::AlignRight | Qt::AlignVCenter);
                y += m.TextLine * 1.3;
            }
            auto headers = [&] {
                // The day name spans the whole table, and the hour labels follow under it.
                HeaderCell(QRectF(0, y, width, m.Header), fSrc.Labels().DayName(d, fLong));
                y += m.Header;
                HeaderCell(QRectF(0, y, nameW, m.Header), QString());
                for (int h = range.H1; h <= range.H2; ++h)
                    HeaderCell(QRectF(nameW + (h - range.H1) * colW, y, colW, m.Header), HourLabel(h));
                y += m.Header;
            };
            headers();
            for (size_t i = 0; i < sel.size(); ++i) {
                int lines = fixedLines;
                if (fOpt.AutoFieldSize) {
                    lines = 1;
                    for (int h = range.H1; h <= range.H2; ++h) lines = std::max(lines, ShownLines(*tables[i], d, h));
                }
                const double row = m.Cell(lines);
                // A resource row that does not fit starts a new page, with both header rows
                // repeated.
                if (y + row > fPrinter.Height()) {
                    NewPage();
                    firstPage = false;
                    y = 0;
                    headers();
                }
                HeaderCell(QRectF(0, y, nameW, row), sel[i]->ResName);
                for (int h = range.H1; h <= range.H2; ++h)
                    DataCell(QRectF(nameW + (h - range.H1) * colW, y, colW, row), *tables[i], d, h);
                y += row;
            }
            // Progress is the share of days done, scaled to the selection's size.
            if (!Step(static_cast<int>(sel.size()) * (d - range.D1 + 1) / std::max(1, range.DayCount())))
                return EndPages(false);
        }
        return EndPages(true);
    }

    // --- resource sheets -----------------------------------------------------------------------------------------

    bool Sheets()
    {
        // Resource sheets always use 10 points.
        UseFont(10);
        const TMeasures& m = *fM;
        BeginPages();
        C().setFont(m.Font);
        double y = 0;
        int done = 0;
        for (TGreloObject* r : fSrc.Selection()) {
            QStringList lines;
            auto label = [](int text) { return GetUIText(text) + QStringLiteral(": "); };
            lines << label(389) + r->ResName;
            const TDayRules* rules = DayRulesOf(r);
            // Teachers and classes read the control count from their day rules and rooms from
            // themselves; other kinds give -1, and any count not above 0 prints as "-".
            int control = rules ? rules->ResControlCount : r->Kind() == rtRoom ? static_cast<const TRoom*>(r)->ResControlCount : -1;
            lines << label(965) + (control > 0 ? QString::number(control) : QStringLiteral("-"));
            lines << label(98) + r->ResComment;
            // The memo's lines are joined by " / " onto one line.
            if (r->ResMemo && !r->ResMemo->isEmpty()) lines << label(966) + r->ResMemo->join(QStringLiteral(" / "));
            if (rules) lines << label(361) + QString::number(rules->MaxFreePeriods);
            if (rules) {
                // With advanced parameters each day gets a line, with an X when presence is
                // required and the day's minimum..maximum lessons; otherwise one line shows day
                // 1's limits.
                if (rules->AdvParm) {
                    for (int d = 1; d <= fDays; ++d)
                        lines << QStringLiteral("    ") + fSrc.Labels().DayName(d, fLong) + QStringLiteral(": [") +
                                     (rules->GetMustBePresent(d) ? QStringLiteral("X") : QStringLiteral(" ")) +
                                     QStringLiteral("] [") + QString::number(rules->GetMinLessons(d)) +
                                     QStringLiteral("..") + QString::number(rules->GetMaxLessons(d)) + QStringLiteral("]");
                } else {
                    lines << label(967) + QStringLiteral("[") + QString::number(rules->GetMinLessons(1)) +
                                 QStringLiteral("..") + QString::number(rules->GetMaxLessons(1)) + QStringLiteral("]");
                }
            }
            // A sheet is kept together: it needs its lines plus one blank line, and it moves to a
            // new page unless it already starts one.
            const double need = (lines.size() + 1) * m.TextLine;
            if (y > 0 && y + need > fPrinter.Height()) {
                NewPage();
                y = 0;
            }
            // A 0.3 mm black rule heads each sheet.
            C().fillRect(QRectF(0, y, fPrinter.Width(), TPagePrinter::Mm(0.3)), Qt::black);
            for (const QString& l : lines) {
                FittedText(QRectF(0, y, fPrinter.Width(), m.TextLine), l, Qt::AlignLeft | Qt::AlignVCenter);
                y += m.TextLine;
            }
            y += m.TextLine;
            if (!Step(++done)) return EndPages(false);
        }
        return EndPages(true);
    }

    // --- name list -----------------------------------------------------------------------------------------------

    bool NameList()
    {
        // The name list ignores the page's font choice and uses the default one at 10 points.
        fOpt.Font = TFontChoice();
        UseFont(10);
        const TMeasures& m = *fM;
        double nameW = 0;
        // The name column is the widest name plus spacing, so the comments line up after it.
        for (TGreloObject* r : fSrc.Selection()) nameW = std::max(nameW, m.Text(r->ResName));
        nameW += 2 * m.P;
        BeginPages();
        C().setFont(m.Font);
        double y = 0;
        int done = 0;
        for (TGreloObject* r : fSrc.Selection()) {
            if (y + m.TextLine > fPrinter.Height()) {
                NewPage();
                y = 0;
            }
            FittedText(QRectF(0, y, nameW, m.TextLine), r->ResName, Qt::AlignLeft | Qt::AlignVCenter);
            if (!r->ResComment.isEmpty())
                FittedText(QRectF(nameW, y, fPrinter.Width() - nameW, m.TextLine), QStringLiteral(" - ") + r->ResComment,
                           Qt::AlignLeft | Qt::AlignVCenter);
            y += m.TextLine;
            if (!Step(++done)) return EndPages(false);
        }
        return EndPages(true);
    }

    // --- free periods --------------------------------------------------------------------------------------------

    bool FreePeriods()
    {
        fOpt.Font = TFontChoice();
        UseFont(10);
        const TMeasures& m = *fM;
        const TPrintRange range = PageRange(fOpt, ppSingle, fDays, fHours, fHours);
        // Without an hour column, the labels still get a column as wide as "wwww" plus spacing.
        const double hourW = HourColumn(m, false) > 0 ? HourColumn(m, false) : m.Wwww + 2 * m.P;
        // The days share the rest of the width equally.
        const double colW = (fPrinter.Width() - hourW) / std::max(1, range.DayCount());
        const QTextOption wrap = [] {
            QTextOption o;
            o.setWrapMode(QTextOption::WordWrap);
            return o;
        }();
        BeginPages();
        C().setFont(m.Font);
        double y = 0;
        // Every page says what its cells list.
        const QString heading = GetUIText(fType == ptAllFreePositions ? 1401 : 1400);
        QFont bold = m.Font;
        bold.setBold(true);
        auto headers = [&] {
            C().save();
            C().setFont(bold);
            FittedText(QRectF(0, y, fPrinter.Width(), m.TextLine * 1.3), heading, Qt::AlignLeft | Qt::AlignVCenter);
            C().restore();
            y += m.TextLine * 1.5;
            HeaderCell(QRectF(0, y, hourW, m.Header), QString());
            for (int d = range.D1; d <= range.D2; ++d)
                HeaderCell(QRectF(hourW + (d - range.D1) * colW, y, colW, m.Header), fSrc.Labels().DayName(d, fLong));
            y += m.Header;
        };
        headers();
        for (int h = range.H1; h <= range.H2; ++h) {
            QStringList texts;
            double row = m.Header;
            for (int d = range.D1; d <= range.D2; ++d) {
                QStringList names;
                // Each cell lists the names of its free resources, separated by commas.
                for (TGreloObject* r : FreeRessourcesAt(fSrc.Data(), fSrc.Selection(), d, h, fType == ptAllFreePositions))
                    names << r->ResName;
                texts << names.join(QStringLiteral(", "));
                // The row grows to the tallest wrapped list among its days, plus the inner
                // spacing, and is at least a header's height.
                const QRectF need = QFontMetricsF(m.Font).boundingRect(QRectF(0, 0, colW - 2 * m.P, 1e6),
                                                                       Qt::TextWordWrap, texts.back());
                row = std::max(row, need.height() + m.P);
            }
            // A row that does not fit starts a new page, with the heading and the day row
            // repeated.
            if (y + row > fPrinter.Height()) {
                NewPage();
                y = 0;
                headers();
            }
            HeaderCell(QRectF(0, y, hourW, row), HourLabel(h));
            for (int d = range.D1; d <= range.D2; ++d) {
                const QRectF cell(hourW + (d - range.D1) * colW, y, colW, row);
                C().setPen(Qt::black);
                C().drawRect(cell);
                C().drawText(cell.adjusted(m.P, m.P / 2, -m.P, 0), texts[d - range.D1], wrap);
            }
            y += row;
            // Progress is the share of hours done, scaled to the selection's size.
            if (!Step(static_cast<int>(fSrc.Selection().size()) * (h - range.H1 + 1) / std::max(1, range.HourCount())))
                return EndPages(false);
        }
        return EndPages(true);
    }

    // --- timetable book ------------------------------------------------------------------------------------------

    bool Book()
    {
        // Book pages are drawn on their own sheets first (one book page
        // each), then two go onto each side of a printed sheet in the
        // printer type's order.
        const double bookW = fOpt.BookWidth, bookH = fOpt.BookHeight;
        // Page sizes are in millimetres. Example: a book 210 wide with inner margin 10 and outer
        // margin 15 gives 105 - 25 = 80 mm per book page; the height loses both top margins and 10
        // mm.
        const double pageW = bookW / 2 - fOpt.InnerMargin - fOpt.OuterMargin;
        const double pageH = bookH - 2 * fOpt.BookTopMargin - 10; // room for the page number
        TPageDocument bookPages;
        bool ok = true;
        {
            // The book pages get their own printer and document, and the printer is gone when this
            // block ends. Its sheet is at least 10 mm each way and, after the constructor's Reset,
            // has no margins and no header line.
            TPagePrinter pages(bookPages);
            pages.SetSheetMm(QSizeF(std::max(10.0, pageW), std::max(10.0, pageH)));
            // The font must fit the width of one book page, so that tables do not run onto the
            // next book page.
            UseFont(SingleFont(TPagePrinter::Mm(pageW)));
            pages.BeginDoc();
            // The renderer's canvas points at the book-page printer during the first pass and is
            // cleared after it.
            fCanvas = &pages.Canvas();
            C().setFont(fM->Font);
            const double height = TPagePrinter::Mm(pageH);
            double y = 0;
            int done = 0;
            auto next = [&] {
                pages.NewPage();
                C().setFont(fM->Font);
            };
            for (TGreloObject* r : fSrc.Selection()) {
                const auto t = fSrc.TimeTableOf(r);
                // Free text is never printed in the book.
                fOpt.FreeText = false;
                const TSingleLayout l = LayoutSingle(r, *t, *fM);
                const double need = l.Title + l.TableHeight(fOpt.DayColumn ? fM->Header : 0) + l.Texts;
                if (done > 0 && (fOpt.PageBreak || y + need > height)) {
                    next();
                    y = 0;
                }
                // next is passed in, so rows that overflow start a new book page with the font
                // restored.
                y = DrawSingle(r, *t, l, 0, y, height, next);
                y += fM->TextLine + fM->Font.pixelSize();
                if (!Step(++done)) {
                    ok = false;
                    break;
                }
            }
            pages.EndDoc();
            fCanvas = nullptr;
        }
        const int used = bookPages.PageCount();
        // Example: 5 drawn pages round up to 8 positions; the extra positions stay blank but are
        // numbered.
        const int n = BookPageCount(used);
        // A printer type outside 0..3 is clamped into that range.
        const std::vector<int> order = BookSheetOrder(n, std::clamp(fOpt.PrinterType, 0, 3));
        // The printed sheet: landscape or portrait as chosen, the book centred.
        fPrinter.Reset();
        fPrinter.SetOrientation(fOpt.Portrait);
        fPrinter.SetHeaderLine(QString());
        const QSizeF sheet = fPrinter.Sheet();
        // The book is centred on the sheet; left and top are negative when the book is larger than
        // the sheet.
        const double left = (sheet.width() - TPagePrinter::Mm(bookW)) / 2;
        const double top = (sheet.height() - TPagePrinter::Mm(bookH)) / 2;
        BeginPages();
        // Drawn on the whole sheet.
        C().resetTransform();
        const QFont numberFont = TPagePrinter::Font(fOpt.Font, 8);
        for (int k = 1; k <= n; ++k) {
            // Two book pages share a sheet side: each odd position after the first starts a new
            // side.
            if (k > 1 && k % 2 == 1) {
                NewPage();
                C().resetTransform();
            }
            const int bookPage = order[size_t(k - 1)];
            // Odd positions fill the left half, with the outer margin at its left; even ones fill
            // the right half, with the inner margin.
            const bool leftHalf = k % 2 == 1;
            const double halfX = left + (leftHalf ? 0 : TPagePrinter::Mm(bookW / 2));
            const double inner = TPagePrinter::Mm(leftHalf ? fOpt.OuterMargin : fOpt.InnerMargin);
            const QRectF target(halfX + inner, top + TPagePrinter::Mm(fOpt.BookTopMargin), TPagePrinter::Mm(pageW),
                                TPagePrinter::Mm(pageH));
            // Positions beyond the drawn pages print only their number.
            if (bookPage <= used) bookPages.PaintPage(C(), bookPage - 1, target);
            // The page number at the bottom of the half.
            C().setFont(numberFont);
            C().setPen(Qt::black);
            const double lineH = QFontMetricsF(numberFont).height();
            // The number sits at least 5 mm, or two lines, above whichever is higher on the sheet:
            // the book's foot or the sheet's.
            const double bottom = std::min(top + TPagePrinter::Mm(bookH), sheet.height()) -
                                  std::max(TPagePrinter::Mm(5), 2 * lineH);
            C().drawText(QRectF(target.left(), bottom, target.width(), lineH),
                         (leftHalf ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, QString::number(bookPage));
            // On a right half, order[k - 2] is the left half of the same side; the side holds page
            // 1 when either half does.
            const bool holdsFirst = bookPage == 1 || order[size_t(leftHalf ? k : k - 2)] == 1;
            // The cutting frame is drawn once per side, with the right half, on the side holding
            // page 1, and only when the book is smaller than the sheet.
            if (fOpt.CuttingFrame && holdsFirst && !leftHalf &&
                (TPagePrinter::Mm(bookW) < sheet.width() || TPagePrinter::Mm(bookH) < sheet.height())) {
                C().setPen(QPen(Qt::black, 0));
                C().drawRect(QRectF(left, top, TPagePrinter::Mm(bookW), TPagePrinter::Mm(bookH)));
            }
        }
        // ok is false when the first pass was cancelled; the sheets are still laid out from the
        // pages already drawn.
        return EndPages(ok);
    }

    const TPrintSource& fSrc;
    int fType;
    TPageDocument& fDoc;
    const TRenderControl& fControl;
    TPagePrinter fPrinter;
    // The renderer's own copy of the table options that the source holds.
    TTableOptions fTable;
    // The document's days and hours, set in the constructor.
    int fDays = 5, fHours = 8;
    int fPage = ppSingle;
    TPageOptions fOpt;
    TGeneralPrintOptions fGen;
    std::unique_ptr<TMeasures> fM;
    // The height of a line of the cell being drawn.
    double fLineHeight = 0;
    // Null outside a page run.
    QPainter* fCanvas = nullptr;
};

} // namespace

bool RenderPrintDocument(const TPrintSource& source, int type, TPageDocument& document, const TRenderControl& control)
{
    // One renderer per call; the result is false when the type is unknown or the render was
    // cancelled.
    TRenderer r(source, type, document, control);
    return r.Run();
}

QString PrintDocumentTitle(int type)
{
    switch (type) {
    case ptSingle: return GetUIText(451);
    case ptOverview: return GetUIText(449);
    case ptDayBased: return GetUIText(448);
    case ptRessources: return GetUIText(450);
    case ptNameList: return GetUIText(471);
    case ptFreePeriods:
    // Both free-period types share one title, made of two UI texts joined by ", ".
    case ptAllFreePositions: return GetUIText(205) + QStringLiteral(", ") + GetUIText(612);
    case ptBook: return GetUIText(48);
    default: return QString();
    }
}

QString BookJobTitle(const QString& title, int part)
{
    // Parts 1 and 2 name one half of the book job; any other value names both, as "1+2".
    const QString which = part == 1 ? QStringLiteral("1") : part == 2 ? QStringLiteral("2") : QStringLiteral("1+2");
    return title + QLatin1Char(' ') + which;
}
