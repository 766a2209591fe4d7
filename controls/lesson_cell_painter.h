// How the timetable views draw a lesson cell: the background by the lesson's
// module size and state, the blocking icon, the lines of the current binding
// with their column texts, the fault frames from the document's trouble bits,
// the donkey's ear of a crowded cell, the frame of a picked lesson and the
// hatched frame of a binding that engages more resources of the shown type,
// and the tint of a cell while a binding is dragged. The normal view and the
// overview share it, so a cell looks the same in both.
#pragma once

#include "model/colors.h"
#include "model/grelo_object.h"
#include "views/drop_trial.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;
class QPoint;
class THour;
class TKoData;
class TTimeTable;
struct TTAnswer;
class TTouple;

QColor QColorOf(TColor color);

// The colour a lesson cell is filled with, before matching and faults.
QColor LessonColor(const TTouple* touple, bool selected);
// Cells whose lessons share the colour-match resource with the current cell.
QColor MatchColor();
// Tint of a cell while a binding is dragged over the grid (semi-transparent).
QColor TintColor(TDropOutcome outcome);

// Fault bits of the lesson's resource of `type` at (d, h): teacher, class,
// room, subject (tested with the shown class, else the lesson's class) and
// rule; 0 for any other type.
int CellFaultBits(const TKoData& data, TRessourceType type, const TTouple* lesson, const TGreloObject* shown, int d,
                  int h);
// The words of a fault's bits for the hint of a column (empty when none).
QString FaultDescription(TRessourceType type, int bits);
// The hint over a lesson's line in a cell drawn at `rect`: the fault of the
// column text under the mouse at `pos` (the line's parts in `line`), else the
// binding's composition, the lessons of every hour apart by an empty line and
// only the lesson under the mouse keeping its brackets.
QString LessonHint(const TKoData& data, TTouple* lesson, const TGreloObject* shown, const TTAnswer& line, int d,
                   int h, const QRect& rect, const QPoint& pos);

// Colour matching of the views: for the resource type a view shows, the type
// by which the lessons of other cells are matched with those of the current
// cell (rtAny: none). One table for the program, shared by the normal view
// and the overview; every type starts with none.
TRessourceType ColorMatchType(TRessourceType shown);
void SetColorMatchType(TRessourceType shown, TRessourceType match);
// Whether a lesson of the cell has the same resource of type `match` as one
// of the listed lessons (false for rtAny or an empty list).
bool ColorMatches(const THour* cell, const std::vector<TTouple*>& compare, TRessourceType match);

// The corner triangle of a cell holding more than one binding.
bool HitDonkey(const QRect& cell, const QPoint& pos);
// The row of text lines the painter draws: |font height| + 4 pixels.
int TextRowHeight(const QFont& font);
// The first line of the binding of the cell's current line.
int FirstLineOfCurrentBinding(const TTimeTable& model, int d, int h);
// Lines of the current binding from FirstLineOfCurrentBinding on.
int LinesOfCurrentBinding(const TTimeTable& model, int d, int h);

// What a lesson cell is drawn with.
struct TLessonCellLook {
    QFont Font;
    int WwwwPixels = 0;               // width of "wwww" in Font, for the column widths
    bool Selected = false;            // selected and focused: the selection colour
    bool Match = false;               // colour matching found a shared resource
    TRessourceType ColorType = rtAny; // colour mode: fill lines by this column's colour
    const TTouple* Picked = nullptr;  // lesson picked with Space
    bool BindingTexts = false;        // draw a binding's memo instead of its lines
    QColor FaultColor = Qt::red;
    bool ShowLocks = true;            // lock matrix of the resource (button shadow)
};

// Draws the whole cell (day d, hour h of the model) into rect.
void PaintLessonCell(QPainter& p, const QRect& rect, const TKoData& data, const TTimeTable& model, int d, int h,
                     const TLessonCellLook& look);
// The blocking icon of value -2..2 centred in rect; an empty cell gets the
// filled variant.
void PaintBlockingIcon(QPainter& p, const QRect& rect, int value, bool emptyCell);
// The blocking value of a teacher, class or room at (d, h); 0 for any other.
int BlockingOf(const TGreloObject* ressource, int d, int h);
