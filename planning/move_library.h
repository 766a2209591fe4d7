// The entry point through which the timetable views place, move and remove
// bindings of a held document: one undo step per move, optional pushing
// aside of blocking bindings (chain mode), and undo. The program's move
// history belongs to the open-document layer (document/open_document.h), which
// keeps its chain mode equal to the program setting.
#pragma once

#include "bindings/binding_moves.h"
#include "planning/bookmark_library.h"

#include <QString>
#include <functional>

class TTouple;

// The text of an unplaced end in a move's explanation.
constexpr int UnplacedPositionText = 639;

class TMoveLibrary {
public:
    // Moves the lessons of the document that holder holds.
    explicit TMoveLibrary(TGreloHolder& holder) : fHolder(holder), fBookMarkLibrary(holder) {}
    TMoveLibrary(const TMoveLibrary&) = delete;
    TMoveLibrary& operator=(const TMoveLibrary&) = delete;

    // After a place, move or removal, and when recording is resumed.
    std::function<void()> FAfterPlace;
    // After an undo.
    std::function<void()> FAfterUndo;
    bool FRecordBookmarks = true;
    // Placing pushes blocking bindings off the grid.
    bool ChainMode = false;

    // Places the lesson's binding so that the lesson lands on (day, hour);
    // day 0 and hour 0 take it off the grid. Nil is ignored; an unmovable
    // lesson records the step and stays.
    void PlaceTouple(TTouple* touple, int day, int hour);
    // Records a step, then glues the lesson into the target's binding.
    void GlueSingleToupleToBinding(TTouple* targetTouple, TTouple* sourceTouple);
    // Records "(hh:mm) explanation" unless recording is off or suspended; the
    // step, or nullptr.
    PKorvelaBookMark AddBookMark(const QString& explanation);
    // Goes back to step moveNo, dropping it and the later ones.
    void UndoMove(int moveNo);
    void UndoLast() { UndoMove(fBookMarkLibrary.GetCount() - 1); }
    // Nested: recording and notifications are off while the count is above 0;
    // every call that leaves it at 0 fires FAfterPlace.
    void SuspendRecording(bool suspend);
    bool IsSuspended() const { return fSuspendCount > 0; }
    int SuspendCount() const { return fSuspendCount; }
    void Clear() { fBookMarkLibrary.Clear(); }
    TBookMarkLibrary& GetBookMarkLibrary() { return fBookMarkLibrary; }
    bool GetExistMovesToUndo() const { return fBookMarkLibrary.GetExistMovesToUndo(); }
    // The placement steps for the binding operations, recorded through this
    // library.
    TBindingMoves BindingMoves();

    // "teacher class subject, [day hour] -> [day hour]".
    static QString MoveExplanation(const TTouple* touple, int day, int hour);

private:
    void Place(TTouple* touple, int day, int hour);

    TGreloHolder& fHolder;
    TBookMarkLibrary fBookMarkLibrary;
    int fSuspendCount = 0;
};
