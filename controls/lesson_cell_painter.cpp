/*
 * Turns one day/hour cell of a timetable model into pixels and hint text, and holds the program's
 * colour-match table. PaintLessonCell chooses a background and draws the blocking icon. It then
 * walks the lines of the cell's current binding, drawing each column's text from the model's
 * GetText answer and framing columns whose resource reports fault bits. Finally it adds the right
 * edge and the corner triangle, and either the picked-lesson frame or the hatch.
 * FirstLineOfCurrentBinding and LinesOfCurrentBinding find the run of lines that share one start
 * lesson.
 */
#include "controls/lesson_cell_painter.h"

#include "model/day_rules.h"
#include "model/kodata.h"
#include "model/room.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "timetable/time_table.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

namespace {
// A lesson that is part of a binding is represented by its start lesson; a lesson without one
// stands for itself, and null stays null.
const TTouple* StartOfLesson(const TTouple* t) { return t && t->StartTouple() ? t->StartTouple() : t; }

// Length in pixels of both legs of the corner triangle; HitDonkey tests against the same value.
constexpr int DonkeyLeg = 8;

// The default palette is read on every call, so these colours follow the application palette.
QColor ButtonFace() { return QPalette().color(QPalette::Button); }
QColor ButtonShadow() { return QPalette().color(QPalette::Dark); }
} // namespace

QColor QColorOf(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    // The value is taken apart with red in the lowest byte: 0x0080FF gives red 255, green 128,
    // blue 0.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QColor LessonColor(const TTouple* touple, bool selected) { return QColorOf(ToupleColor(touple, selected)); }

QColor MatchColor() { return QColor(255, 208, 224); }

QColor TintColor(TDropOutcome outcome)
{
    switch (outcome) {
    case TDropOutcome::Refused: return QColor(90, 90, 90, 110);
    case TDropOutcome::MoreHard: return QColor(220, 30, 30, 110);
    case TDropOutcome::MoreSoft: return QColor(240, 170, 0, 110);
    case TDropOutcome::Same: return QColor(120, 170, 240, 90);
    case TDropOutcome::Fewer: return QColor(30, 170, 60, 120);
    }
    // A value not handled above gets a fully transparent colour, which tints nothing.
    return QColor(0, 0, 0, 0);
}

int CellFaultBits(const TKoData& data, TRessourceType type, const TTouple* l, const TGreloObject* shown, int d, int h)
{
    if (!l) return 0;
    switch (type) {
    case rtTeacher: return data.TeacherTrouble(l, d, h);
    case rtClas: return data.ClasTrouble(l, d, h);
    case rtRoom: return data.RoomTrouble(l, d, h);
    case rtSubject: {
        // For a subject column the class comes from the shown resource when the view shows a
        // class, else from the lesson; SubjectTrouble takes the hour before the day.
        const TClas* clas = shown && shown->Kind() == rtClas ? static_cast<const TClas*>(shown) : l->Clas();
        return data.SubjectTrouble(l, clas, h, d);
    }
    case rtRule: return data.RuleTrouble(l, d, h);
    default: return 0;
    }
}

QString FaultDescription(TRessourceType type, int bits)
{
    QStringList parts;
    // Appends the text of a fault when its bit is set; the order of the add calls fixes the order
    // of the words.
    auto add = [&](int bit, int text) {
        if (bits & bit) parts << GetUIText(text);
    };
    switch (type) {
    case rtTeacher:
    case rtRoom:
        add(8, 453);
        add(4, 47);
        add(16, 412);
        break;
    case rtClas:
        add(8, 453);
        add(4, 47);
        add(1, 568);
        add(2, 197);
        break;
    case rtSubject: add(32, 584); break;
    case rtRule:
        add(256, 480);
        add(128, 561);
        break;
    default: break;
    }
    // With no matching bits the result is empty, which LessonHint takes as no fault.
    return parts.join(QLatin1Char(' ')).trimmed();
}

namespace {
// Indexed by the shown type; an entry stays rtAny until SetColorMatchType changes it.
TRessourceType gColorMatch[rtAny + 1] = {rtAny, rtAny, rtAny, rtAny, rtAny, rtAny, rtAny, rtAny};
}

TRessourceType ColorMatchType(TRessourceType shown)
{
    // A type outside 0..rtAny-1 yields rtAny and never indexes the table.
    return shown >= 0 && shown < rtAny ? gColorMatch[shown] : rtAny;
}

void SetColorMatchType(TRessourceType shown, TRessourceType match)
{
    // A negative match type or one above rtPeriod is stored as rtAny, which switches matching off
    // for that view type.
    if (shown >= 0 && shown < rtAny) gColorMatch[shown] = match >= 0 && match <= rtPeriod ? match : rtAny;
}

bool ColorMatches(const THour* cell, const std::vector<TTouple*>& compare, TRessourceType match)
{
    if (!cell || compare.empty() || match < 0 || match > rtPeriod) return false;
    // One record of the cell sharing the resource with any listed lesson is enough; records
    // without that resource are skipped.
    for (const TToupleRecord& rec : cell->Records()) {
        const TGreloObject* mine = rec.Touple->RessourceOf(match);
        if (!mine) continue;
        for (const TTouple* other : compare)
            if (other->RessourceOf(match) == mine) return true;
    }
    return false;
}

bool HitDonkey(const QRect& cell, const QPoint& pos)
{
    if (!cell.contains(pos)) return false;
    // The distances from the right and bottom edges must sum to at most DonkeyLeg. A point 3
    // pixels left of and 5 above the corner pixel (sum 8) hits; 4 and 5 (sum 9) misses.
    return (cell.right() - pos.x()) + (cell.bottom() - pos.y()) < DonkeyLeg + 1;
}

int TextRowHeight(const QFont& font) { return QFontMetrics(font).height() + 4; }

int FirstLineOfCurrentBinding(const TTimeTable& model, int d, int h)
{
    const THour* cell = model.Cell(d, h);
    if (!cell || cell->Empty()) return 0;
    int line = cell->Line();
    // The start lesson comes from the cell's current line, and the scan walks upward while the
    // line above has the same start lesson.
    const TTouple* start = StartOfLesson(cell->Record(line).Touple);
    while (line > 0 && StartOfLesson(cell->Record(line - 1).Touple) == start) --line;
    return line;
}

int LinesOfCurrentBinding(const TTimeTable& model, int d, int h)
{
    const THour* cell = model.Cell(d, h);
    if (!cell || cell->Empty()) return 0;
    const int first = FirstLineOfCurrentBinding(model, d, h);
    const TTouple* start = StartOfLesson(cell->Record(first).Touple);
    int n = 0;
    while (first + n < cell->Count() && StartOfLesson(cell->Record(first + n).Touple) == start) ++n;
    return n;
}

int BlockingOf(const TGreloObject* r, int d, int h)
{
    if (!r) return 0;
    switch (r->Kind()) {
    case rtTeacher:
    // Teachers and classes are read as TDayRules and rooms as TRoom; any other kind has no
    // blocking.
    case rtClas: return static_cast<const TDayRules*>(r)->GetBlock(d, h);
    case rtRoom: return static_cast<const TRoom*>(r)->GetBlock(d, h);
    default: return 0;
    }
}

void PaintBlockingIcon(QPainter& p, const QRect& rect, int value, bool emptyCell)
{
    if (value == 0) return;
    // Values ±2 are drawn red and ±1 blue; the sign chooses the shape below.
    const QColor colour = (value == -2 || value == 2) ? QColor(220, 0, 0) : QColor(0, 70, 220);
    // The side is the smallest of width, height and 18, minus 4, but never below 6: a 40x15 cell
    // gives 11.
    const int size = std::max(6, std::min({rect.width(), rect.height(), 18}) - 4);
    const QRect icon(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = colour;
    // An empty cell gets the stronger fill because no text lies under the icon.
    fill.setAlpha(emptyCell ? 150 : 60);
    p.setPen(QPen(colour, 2));
    p.setBrush(fill);
    if (value < 0) {
        // A blocking: a crossed square.
        p.drawRect(icon.adjusted(1, 1, -1, -1));
        p.drawLine(icon.topLeft() + QPoint(3, 3), icon.bottomRight() - QPoint(3, 3));
        p.drawLine(icon.topRight() + QPoint(-3, 3), icon.bottomLeft() + QPoint(3, -3));
    } else {
        // An attractor: a ring.
        p.drawEllipse(icon.adjusted(1, 1, -1, -1));
    }
    p.restore();
}

void PaintLessonCell(QPainter& p, const QRect& rect, const TKoData& data, const TTimeTable& model, int d, int h,
                     const TLessonCellLook& look)
{
    TGreloObject* shown = model.GetRessource();
    const THour* cell = model.Cell(d, h);
    TTouple* lesson = model.GetTouple(d, h);

    // Background.
    QColor background;
    // The selection colour wins over everything else. Without a lesson, the lock shadow applies
    // when locks are shown.
    if (look.Selected) background = LessonColor(lesson, true);
    else if (!lesson) background = shown && look.ShowLocks && shown->GetLock(d, h) ? ButtonShadow() : ButtonFace();
    else {
        const TTouple* start = StartOfLesson(lesson);
        // The free positions of the binding are brought up to date by the
        // owner before painting (InitTouplePlaceMatrix).
        bool anyFree = false;
        // Scans every day 1..Greloperiod and hour 1..Grelotimer of the start lesson's place
        // matrix, stopping at the first free position. A binding with no free position is filled
        // red, which outranks the lock shadow and the match colour.
        for (int dd = 1; dd <= data.Greloperiod() && !anyFree; ++dd)
            for (int hh = 1; hh <= data.Grelotimer() && !anyFree; ++hh) anyFree = start->fPlaceMatrix.GetOrZero(dd, hh);
        if (!anyFree) background = QColor(255, 0, 0);
        else if (shown && look.ShowLocks && shown->GetLock(d, h)) background = ButtonShadow();
        else if (look.Match) background = MatchColor();
        else background = LessonColor(lesson, false);
    }
    p.fillRect(rect, background);
    const int block = BlockingOf(shown, d, h);
    // The icon is drawn before the text so the text lies over it.
    PaintBlockingIcon(p, rect, block, !lesson);

    p.save();
    p.setClipRect(rect);
    const int rowHeight = TextRowHeight(look.Font);
    if (cell && !cell->Empty()) {
        const int first = FirstLineOfCurrentBinding(model, d, h);
        const int lines = LinesOfCurrentBinding(model, d, h);
        const TTouple* start = StartOfLesson(lesson);
        const bool memoLines = look.BindingTexts && start->ResMemo && !start->ResMemo->isEmpty();
        const QColor textColour = look.Selected ? QColor(Qt::white) : QColor(Qt::black);
        QFont lockedFont = look.Font;
        lockedFont.setItalic(true);
        lockedFont.setUnderline(true);
        const QFontMetrics fm(look.Font);
        const int textHeight = fm.height();
        // With binding texts on and a non-empty memo, one row is drawn per memo line. Rows past
        // the binding's lines reuse its last line for the lesson lookup.
        const int count = memoLines ? static_cast<int>(start->ResMemo->size()) : lines;
        for (int i = 0; i < count; ++i) {
            const int top = rect.top() + i * rowHeight;
            // A row starting below the cell ends the loop; a partly visible row is clipped to the
            // cell.
            if (top > rect.bottom()) break;
            const int line = memoLines ? first + std::min(i, lines - 1) : first + i;
            TTouple* t = model.GetToupleAtLine(d, h, line);
            TTAnswer answer;
            model.GetText(look.WwwwPixels, d, h, line, answer);
            const QRect lineRect(rect.left(), top, rect.width(), rowHeight);
            QColor lineText = textColour;
            // In a colour mode each row is filled with the colour of the last column of the colour
            // type, or white when there is none. Text turns white on fills with lightness below
            // 128, and the blocking icon is drawn again because the fill covered it.
            if (look.ColorType != rtAny && !look.Selected) {
                QColor fill = Qt::white;
                for (int c = 0; c < RecordColumns; ++c)
                    if (answer.Width[static_cast<size_t>(c)] > 0 && answer.RT[static_cast<size_t>(c)] == look.ColorType)
                        fill = QColorOf(answer.Col[static_cast<size_t>(c)]);
                p.fillRect(lineRect, fill);
                lineText = fill.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
                PaintBlockingIcon(p, rect, block, false);
            }
            // Unmovable lessons are drawn italic and underlined.
            p.setFont(t && t->fUnmovable ? lockedFont : look.Font);
            p.setPen(lineText);
            // In a colour mode the fault frame takes the text colour, so it stays visible on the
            // fill.
            const QColor frame = look.ColorType != rtAny ? lineText : look.FaultColor;
            if (memoLines) {
                const QString text = start->ResMemo->at(i);
                p.drawText(QRect(rect.left() + 2, top, rect.width() - 2, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           text);
                continue;
            }
            // Columns are laid out from 2 pixels in, each taking its answer width; columns of
            // width zero take no space.
            int x = rect.left() + 2;
            for (int c = 0; c < RecordColumns; ++c) {
                const int w = answer.Width[static_cast<size_t>(c)];
                if (w <= 0) continue;
                const QString& text = answer.Txt[static_cast<size_t>(c)];
                p.drawText(QRect(x, top, w, textHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
                const int bits = CellFaultBits(data, answer.RT[static_cast<size_t>(c)], t, shown, d, h);
                if (bits) {
                    p.save();
                    p.setPen(frame);
                    p.setBrush(Qt::NoBrush);
                    // The frame is as wide as the text plus one pixel, but no wider than the
                    // column; empty text is measured as a space so a frame still shows.
                    const int tw = std::min(w, fm.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text) + 1);
                    p.drawRect(QRect(x - 1, top, tw, textHeight));
                    p.restore();
                }
                x += w;
            }
        }
    }
    p.restore();

    // Right edge and the donkey's ear.
    p.setPen(Qt::black);
    p.drawLine(rect.topRight(), rect.bottomRight());
    if (cell && cell->DifferentBindings() > 1) {
        const QPolygon ear({rect.bottomRight(), rect.bottomRight() - QPoint(DonkeyLeg, 0),
                            rect.bottomRight() - QPoint(0, DonkeyLeg)});
        p.save();
        p.setBrush(Qt::red);
        p.setPen(Qt::red);
        p.drawPolygon(ear);
        p.restore();
    }

    // The picked lesson, or the hatch of hidden resources.
    if (look.Picked && lesson && cell) {
        bool here = false;
        // The picked lesson may be any record of the cell, not only the one shown.
        for (const TToupleRecord& r : cell->Records()) here = here || r.Touple == look.Picked;
        if (here) {
            p.save();
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(1, 1, -2, -2));
            p.drawRect(rect.adjusted(3, 3, -4, -4));
            p.restore();
            // Returning here means a picked cell never also gets the hatch.
            return;
        }
    }
    if (lesson && model.HiddenRessources(d, h)) {
        p.save();
        QPen pen(QBrush(Qt::black, Qt::BDiagPattern), 3);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(1, 1, -2, -2));
        p.restore();
    }
}

QString LessonHint(const TKoData& data, TTouple* lesson, const TGreloObject* shown, const TTAnswer& line, int d,
                   int h, const QRect& rect, const QPoint& pos)
{
    // Uses the same 2-pixel start and column widths as the painter, so the mouse x falls in the
    // column drawn there.
    int x = rect.left() + 2;
    for (int c = 0; c < RecordColumns; ++c) {
        const int w = line.Width[static_cast<size_t>(c)];
        if (w <= 0) continue;
        if (pos.x() >= x && pos.x() < x + w) {
            const TRessourceType rt = line.RT[static_cast<size_t>(c)];
            const QString fault = FaultDescription(rt, CellFaultBits(data, rt, lesson, shown, d, h));
            // A column without faults ends the search and falls through to the binding's
            // composition.
            if (!fault.isEmpty()) return fault;
            break;
        }
        x += w;
    }
    QStringList parts;
    TTouple* start = lesson->StartTouple() ? lesson->StartTouple() : lesson;
    // One group per hour of the module, holding the binding lessons whose start offset is that
    // hour.
    for (int offset = 0; offset < start->GetModuleSize(); ++offset) {
        QStringList atOffset;
        start->ForEachInBinding([&](TTouple* x) {
            if (x->fStartOffSet != offset) return;
            QString s = x->ToString();
            if (x != lesson) s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            atOffset << s;
        });
        parts << atOffset.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}
