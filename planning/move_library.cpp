/*
 * Places, moves and removes bindings in the held document and records one bookmark step per user
 * move, whose text names the moved lesson and every binding that the move pushed or switched
 * aside. PlaceTouple records the step before anything moves, notes where the other placed bindings
 * start, lets Place run the placement step, and then compares those starts to find the displaced
 * bindings. A nesting suspension count turns off both recording and the FAfterPlace notification.
 * Gluing suspends recording around the binding operations, and BindingMoves routes their
 * placements back through PlaceTouple, so the whole glue becomes a single step.
 */
#include "planning/move_library.h"

#include "bindings/binding_operations.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"

#include <QLocale>
#include <QTime>

#include <vector>

namespace {
QString Position(int day, int hour)
{
    // Day or hour 0 means off the grid. Otherwise day 2, hour 3 gives "[", the setting's name for
    // day 2, " 3]".
    if (day == 0 || hour == 0) return GetUIText(UnplacedPositionText);
    return QLatin1Char('[') + ProgramSettings.sGrelo.DayName(day) + QLatin1Char(' ') + QString::number(hour) +
           QLatin1Char(']');
}
// A missing resource gives an empty name, so the text still has its separating spaces.
QString NameOf(const TGreloObject* o) { return o ? o->ResName : QString(); }
} // namespace

namespace {
// The starting position is passed in, so a displaced binding can be described after it has already
// moved.
QString MoveText(const TTouple* t, int fromDay, int fromHour, int day, int hour)
{
    return NameOf(t->Teacher()) + QLatin1Char(' ') + NameOf(t->Clas()) + QLatin1Char(' ') + NameOf(t->Subject()) +
           QStringLiteral(", ") + Position(fromDay, fromHour) + QStringLiteral(" -> ") + Position(day, hour);
}

// A binding's start lesson together with the day and hour it held before the move.
struct TStartPlace {
    TTouple* Start;
    int Day, Hour;
};
// Where every placed binding other than the moved one starts.
std::vector<TStartPlace> OtherPlacedStarts(const TKoData& d, const TTouple* moved)
{
    std::vector<TStartPlace> out;
    // A lesson without a start lesson is treated as its own start, so the moved binding is never
    // reported as displaced.
    const TTouple* own = moved->StartTouple() ? moved->StartTouple() : moved;
    for (TTouple* t : d.ToupleList)
        if (t->IsStart() && t != own && t->Scheduled()) out.push_back({t, t->Day(), t->Hour()});
    return out;
}
} // namespace

QString TMoveLibrary::MoveExplanation(const TTouple* t, int day, int hour)
{
    return MoveText(t, t->Day(), t->Hour(), day, hour);
}

PKorvelaBookMark TMoveLibrary::AddBookMark(const QString& explanation)
{
    // Callers that get nullptr skip collecting the displaced bindings.
    if (!FRecordBookmarks || IsSuspended()) return nullptr;
    const QString time = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    return fBookMarkLibrary.RecordBookmark(QLatin1Char('(') + time + QStringLiteral(") ") + explanation, nullptr,
                                           nullptr);
}

void TMoveLibrary::PlaceTouple(TTouple* touple, int day, int hour)
{
    if (!touple || !fHolder.HeldGrelo()) return;
    // The step is recorded before the unmovable check and before placing, so an unmovable lesson
    // still leaves a step, and undoing a step returns to the state before the move.
    const PKorvelaBookMark step = IsSuspended() ? nullptr : AddBookMark(MoveExplanation(touple, day, hour));
    if (touple->Unmovable()) return;
    // A move onto an occupied place switches or pushes other bindings aside:
    // the step names them too.
    std::vector<TStartPlace> others;
    // The scan runs only when there is a step to extend.
    if (step) others = OtherPlacedStarts(*fHolder.HeldGrelo()->MainData, touple);
    Place(touple, day, hour);
    if (step) {
        // A start whose day or hour changed was switched or pushed. One that stood on [day 1, hour
        // 2] and is now off the grid appends "; teacher class subject, [day 1 2] -> " followed by
        // the unplaced text.
        for (const TStartPlace& o : others)
            if (o.Start->Day() != o.Day || o.Start->Hour() != o.Hour)
                step->Explanation += QStringLiteral("; ") + MoveText(o.Start, o.Day, o.Hour, o.Start->Day(), o.Start->Hour());
    }
    // While recording is suspended, the single notification comes from SuspendRecording when the
    // count returns to 0.
    if (!IsSuspended() && FAfterPlace) FAfterPlace();
}

void TMoveLibrary::Place(TTouple* touple, int day, int hour)
{
    TKoData& d = *fHolder.HeldGrelo()->MainData;
    // The delta values are reset before each step, and the totals are refreshed only when
    // PlacementStep reports success.
    d.ResetDeltaVars();
    if (PlacementStep(d, touple, day, hour, ChainMode)) d.UpdateTotals();
}

void TMoveLibrary::GlueSingleToupleToBinding(TTouple* targetTouple, TTouple* sourceTouple)
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g) return;
    // This call goes straight to the library and bypasses AddBookMark, so it ignores
    // FRecordBookmarks and suspension.
    fBookMarkLibrary.RecordBookmark(QString(), nullptr, nullptr);
    // One step for the whole glue: its own placements are not recorded.
    SuspendRecording(true);
    // The inner placements run through PlaceTouple while suspended, so they add no steps and send
    // no notifications.
    AddSingleToupleToBinding(*g->MainData, targetTouple, sourceTouple, BindingMoves());
    // This brings the count back to 0 and fires FAfterPlace once for the whole glue.
    SuspendRecording(false);
}

void TMoveLibrary::UndoMove(int moveNo)
{
    // UndoLast on an empty history passes -1, which is ignored here.
    if (moveNo < 0 || moveNo >= fBookMarkLibrary.GetCount()) return;
    fBookMarkLibrary.GotoBookMark(moveNo, true);
    if (FAfterUndo) FAfterUndo();
    // Any pending suspension is dropped without firing FAfterPlace.
    fSuspendCount = 0;
}

void TMoveLibrary::SuspendRecording(bool suspend)
{
    if (suspend) ++fSuspendCount;
    else if (fSuspendCount > 0) --fSuspendCount;
    // A resume with the count already at 0 still notifies.
    if (fSuspendCount == 0 && FAfterPlace) FAfterPlace();
}

TBindingMoves TMoveLibrary::BindingMoves()
{
    TBindingMoves moves;
    // Removal is a placement at day 0, hour 0.
    moves.Remove = [this](TKoData&, TTouple* t) { PlaceTouple(t, 0, 0); };
    moves.Place = [this](TKoData&, TTouple* t, int day, int hour) {
        PlaceTouple(t, day, hour);
        // Success means the lesson actually landed on the requested place. An unmovable lesson, or
        // a placement that ends elsewhere, returns false.
        return t->Day() == day && t->Hour() == hour;
    };
    return moves;
}
