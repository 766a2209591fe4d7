#include "planning/move_library.h"

#include "bindings/binding_operations.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"

#include <QLocale>
#include <QTime>

namespace {
QString Position(int day, int hour)
{
    if (day == 0 || hour == 0) return GetUIText(UnplacedPositionText);
    return QLatin1Char('[') + ProgramSettings.sGrelo.DayName(day) + QLatin1Char(' ') + QString::number(hour) +
           QLatin1Char(']');
}
QString NameOf(const TGreloObject* o) { return o ? o->ResName : QString(); }
} // namespace

QString TMoveLibrary::MoveExplanation(const TTouple* t, int day, int hour)
{
    return NameOf(t->Teacher()) + QLatin1Char(' ') + NameOf(t->Clas()) + QLatin1Char(' ') + NameOf(t->Subject()) +
           QStringLiteral(", ") + Position(t->Day(), t->Hour()) + QStringLiteral(" -> ") + Position(day, hour);
}

void TMoveLibrary::AddBookMark(const QString& explanation)
{
    if (!FRecordBookmarks || IsSuspended()) return;
    const QString time = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    fBookMarkLibrary.RecordBookmark(QLatin1Char('(') + time + QStringLiteral(") ") + explanation, nullptr, nullptr);
}

void TMoveLibrary::PlaceTouple(TTouple* touple, int day, int hour)
{
    if (!touple || !fHolder.HeldGrelo()) return;
    if (!IsSuspended()) AddBookMark(MoveExplanation(touple, day, hour));
    if (touple->Unmovable()) return;
    Place(touple, day, hour);
    if (!IsSuspended() && FAfterPlace) FAfterPlace();
}

void TMoveLibrary::Place(TTouple* touple, int day, int hour)
{
    TKoData& d = *fHolder.HeldGrelo()->MainData;
    d.ResetDeltaVars();
    if (PlacementStep(d, touple, day, hour, ChainMode)) d.UpdateTotals();
}

void TMoveLibrary::GlueSingleToupleToBinding(TTouple* targetTouple, TTouple* sourceTouple)
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g) return;
    fBookMarkLibrary.RecordBookmark(QString(), nullptr, nullptr);
    // One step for the whole glue: its own placements are not recorded.
    SuspendRecording(true);
    AddSingleToupleToBinding(*g->MainData, targetTouple, sourceTouple, BindingMoves());
    SuspendRecording(false);
}

void TMoveLibrary::UndoMove(int moveNo)
{
    if (moveNo < 0 || moveNo >= fBookMarkLibrary.GetCount()) return;
    fBookMarkLibrary.GotoBookMark(moveNo, true);
    if (FAfterUndo) FAfterUndo();
    fSuspendCount = 0;
}

void TMoveLibrary::SuspendRecording(bool suspend)
{
    if (suspend) ++fSuspendCount;
    else if (fSuspendCount > 0) --fSuspendCount;
    if (fSuspendCount == 0 && FAfterPlace) FAfterPlace();
}

TBindingMoves TMoveLibrary::BindingMoves()
{
    TBindingMoves moves;
    moves.Remove = [this](TKoData&, TTouple* t) { PlaceTouple(t, 0, 0); };
    moves.Place = [this](TKoData&, TTouple* t, int day, int hour) {
        PlaceTouple(t, day, hour);
        return t->Day() == day && t->Hour() == hour;
    };
    return moves;
}
