// The editing operations of the timetable views (the normal view and the
// overview): dropping lessons from the binding list or the grid, taking them
// back to the list, removing, locking, blocking marks, splitting and
// connecting. Each operation first tests, records one step of the move
// history (so that it is one undo step), changes the open document only
// through the move history and the binding operations, and announces the
// change through the open-document layer once it is complete. A test that
// refuses names the UI text that says why and changes nothing.
//
// QtCore only: the views give the cells' lessons and positions and show the
// refusals; questions go to the document's interaction.
#pragma once

#include "views/drop_trial.h"

#include <QRect>
#include <QString>
#include <Qt>
#include <vector>

class TGreloObject;
class TKoData;
class TOpenDocument;
class TTouple;

// The keys held when a drag starts (or when a lesson is put down with Space).
enum class TDragMode { Plain, Ctrl, Shift, CtrlShift, Alt, CtrlAlt, Other };
TDragMode DragModeOf(Qt::KeyboardModifiers modifiers);

struct TViewDrop {
    TTouple* Source = nullptr;      // S: the dragged lesson
    bool FromGrid = false;          // from the view's grid, else from the binding list
    TDragMode Mode = TDragMode::Plain;
    int Day = 0, Hour = 0;          // the target cell
    TTouple* Target = nullptr;      // T: the lesson at the target cell, or nil
    TGreloObject* Ressource = nullptr; // the resource of the view (or of the overview's column)
};

// UI texts of the refusals beyond those of a trial (views/drop_trial.h).
enum : int {
    utDropNotThisRessource = 804,  // a lesson from the list that does not involve the resource
    utDropCannotTakeOut = 806,     // the lesson cannot leave its binding
    utDropCannotGlue = 807,        // it cannot join the target's binding
    utDropCannotConnect = 808,     // the two bindings cannot be connected there
    utDropCannotMovePrimary = 810, // the primary binding cannot move into the target's binding
    utDropSameLesson = 811,        // the lesson is dropped onto its own binding
    utDropWrongKeys = 812,         // no drop takes these keys
};

class TViewEditing {
public:
    explicit TViewEditing(TOpenDocument& document);

    // Descriptions in undo explanations: a lesson ("teacher class subject"),
    // a target cell ("-> day Time hour") and a target lesson ("+ teacher class subject").
    static QString LessonText(const TTouple* t);
    static QString CellText(int day, int hour);
    static QString TargetText(const TTouple* t);

    // 0 when the drop is accepted, else the UI text of the refusal. A plain
    // drop is tried on the document (TDropTrial) unless its result is given.
    int TestDrop(const TViewDrop& drop, const TDropTrialResult* trial = nullptr) const;
    // Carries out the drop after testing it again: one undo step. Returns the
    // refusal (0 when done); a connect that fails on the real lessons is
    // undone and returns utDropCannotConnect.
    int Drop(const TViewDrop& drop);
    // A drag from the grid that ends over the binding list: Ctrl takes the
    // lesson out of its binding, Ctrl+Shift its primary binding, otherwise
    // the binding is taken off the grid. The refusal, or 0.
    int DropOnList(TTouple* source, TDragMode mode);

    // Takes the lessons' bindings off the grid; with more than one cell the
    // explanation names the range and the whole batch is one step (a single
    // cell records the move's own explanation). False when nothing was there.
    bool RemoveLessons(const std::vector<TTouple*>& lessons, bool range, const QString& rangeExplanation);
    // Locks the lessons, or unlocks them when the first one is locked (asking
    // whether auto-locks go too). `where` ends the explanation. False when
    // there was no lesson.
    bool Lock(const std::vector<TTouple*>& lessons, const QString& where);
    // Sets the blocking value of the cells (days x hours, 1-based) of a
    // teacher, class or room; a second click with the value of the top-left
    // cell clears. `where` ends the explanation ("name [range]").
    bool SetBlocking(TGreloObject* ressource, const QRect& cells, int value, const QString& where);
    // Splits the binding of `upper` before the lower lesson: the first part
    // stays at its start, the second goes to the lower hour. The refusal, or 0.
    int Split(TTouple* upper, int upperHour, TTouple* lower, int lowerHour, int day, const QString& ressourceName);
    // Connects the bindings of rows firstRow..lastRow of one day into one
    // binding placed at the earliest start; `column` holds the lesson of
    // every hour of that day (index hour - 1; nil for an empty cell), for
    // bindings that reach beyond the rows. The refusal, or 0; -1 when the
    // rows hold no lesson.
    int Connect(const std::vector<TTouple*>& column, int firstRow, int lastRow, int day,
                const QString& ressourceName);
    // The same over several columns of one day (the overview): the lessons
    // of every column in the rows are connected into one binding.
    int Connect(const std::vector<std::vector<TTouple*>>& columns, int firstRow, int lastRow, int day,
                const QString& ressourceName);

private:
    TKoData& Data() const;
    // Undoes the step just recorded (a change that failed on the way).
    void RollBack();
    void Record(const QString& explanation);

    TOpenDocument& fDocument;
};
