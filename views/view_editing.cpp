/*
 * Carries out the edits the timetable views ask for. These are drops of lessons onto cells, onto
 * other lessons or onto the list of unplaced lessons, plus range edits: removing, locking,
 * blocking, splitting and connecting. Drag keys map to a TDragMode. TestDrop checks a drop without
 * changing anything, and Drop repeats that check before acting, using a TDropTrial for plain
 * drops. Compound edits record a bookmark, suspend recording of their single moves and announce
 * the change. On failure they call RollBack, which ends all suspension and undoes the last
 * recorded step.
 */
#include "views/view_editing.h"

#include "bindings/binding_drag.h"
#include "bindings/binding_moves.h"
#include "bindings/binding_operations.h"
#include "bindings/legal_binding_test.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "document/open_document.h"

#include <algorithm>

namespace {
QString T(int n) { return GetUIText(n); }
QString NameOf(const TGreloObject* o) { return o ? o->ResName : QString(); }

// Where a lesson lands with the drag's keys: the fit test of the target hour.
int FitRefusal(const TKoData& data, const TViewDrop& drop)
{
    // A Ctrl drop glues a single lesson and is not tested against the day's hours.
    if (drop.Mode == TDragMode::Ctrl) return 0;
    const TTouple* s = drop.Source;
    int offset = s->fStartOffSet, size = StartOf(const_cast<TTouple*>(s))->GetModuleSize();
    // With Ctrl+Shift only the primary binding moves, so its own offset and size apply.
    if (drop.Mode == TDragMode::CtrlShift) {
        offset = s->fPrimStartOffSet;
        size = s->fPrimModuleSize;
    }
    // Hour 2 with offset 2 gives start 0, before the first hour. Hour 7 with offset 0 and size 3
    // ends at 9, which is refused when the day has fewer than 9 hours.
    if (drop.Hour - offset < 1) return utDropBeforeFirstHour;
    if (drop.Hour + size - offset - 1 > data.Grelotimer()) return utDropAfterLastHour;
    return 0;
}

// Two lessons are one binding when both are non-null and share a start lesson.
bool SameBinding(TTouple* a, TTouple* b) { return a && b && StartOf(a) == StartOf(b); }
} // namespace

TDragMode DragModeOf(Qt::KeyboardModifiers m)
{
    // Other modifiers, such as the keypad flag, are masked off, so Shift on a keypad key still
    // reads as Shift; any combination not listed is Other.
    m &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (m == Qt::NoModifier) return TDragMode::Plain;
    if (m == Qt::ControlModifier) return TDragMode::Ctrl;
    if (m == Qt::ShiftModifier) return TDragMode::Shift;
    if (m == (Qt::ControlModifier | Qt::ShiftModifier)) return TDragMode::CtrlShift;
    if (m == Qt::AltModifier) return TDragMode::Alt;
    if (m == (Qt::ControlModifier | Qt::AltModifier)) return TDragMode::CtrlAlt;
    return TDragMode::Other;
}

TViewEditing::TViewEditing(TOpenDocument& document) : fDocument(document) {}

TKoData& TViewEditing::Data() const { return *fDocument.Data(); }

QString TViewEditing::LessonText(const TTouple* t)
{
    if (!t) return {};
    return NameOf(t->Teacher()) + QLatin1Char(' ') + NameOf(t->Clas()) + QLatin1Char(' ') + NameOf(t->Subject());
}

QString TViewEditing::CellText(int day, int hour)
{
    return QStringLiteral("-> ") + ProgramSettings.sGrelo.DayName(day) + QLatin1Char(' ') + T(282) +
           QLatin1Char(' ') + QString::number(hour);
}

QString TViewEditing::TargetText(const TTouple* t) { return QStringLiteral("+ ") + LessonText(t); }

void TViewEditing::Record(const QString& explanation) { fDocument.Moves().AddBookMark(explanation); }

void TViewEditing::RollBack()
{
    TMoveLibrary& moves = fDocument.Moves();
    while (moves.IsSuspended()) moves.SuspendRecording(false);
    moves.UndoLast();
}

// --- drops ---

int TViewEditing::TestDrop(const TViewDrop& drop, const TDropTrialResult* trial) const
{
    TKoData& data = Data();
    TTouple* s = drop.Source;
    TTouple* t = drop.Target;
    // The cell must lie inside the week; the checks go from the cheapest up to a trial placement.
    if (!s || drop.Day < 1 || drop.Day > data.Greloperiod() || drop.Hour < 1 || drop.Hour > data.Grelotimer())
        return utDropNoMove;
    switch (drop.Mode) {
    case TDragMode::Plain:
    case TDragMode::Ctrl:
    case TDragMode::CtrlShift:
    case TDragMode::CtrlAlt: break;
    // Shift, Alt and any other combination are not drops.
    default: return utDropWrongKeys;
    }
    if (const int fit = FitRefusal(data, drop)) return fit;
    // A lesson dragged in from a list, rather than the grid, must belong to the view's resource,
    // unless it has no real class.
    if (!drop.FromGrid && s->fClas && s->fClas != data.NoClas && !data.RessourceIsIn(s, drop.Ressource))
        return utDropNotThisRessource;
    // Copies go to ConnectBindingsAt, so whatever it does with its pointer arguments leaves s and
    // t as they are.
    TTouple* source = s;
    TTouple* target = t;
    switch (drop.Mode) {
    case TDragMode::Ctrl:
        if (!CanTakeLessonOutOfBinding(data, s)) return utDropCannotTakeOut;
        // Gluing a lesson onto itself gets its own text.
        if (!CanGlueLessonToBinding(data, s, t)) return s == t ? utDropSameLesson : utDropCannotGlue;
        return 0;
    case TDragMode::CtrlAlt:
        return ConnectBindingsAt(data, source, target, false) ? 0 : utDropCannotConnect;
    case TDragMode::CtrlShift:
        // From the grid, a primary binding cannot go into its own binding; from a list, the two
        // bindings must first be connectable.
        if (drop.FromGrid && SameBinding(s, t)) return utDropSameLesson;
        if (!drop.FromGrid && !ConnectBindingsAt(data, source, target, false)) return utDropCannotConnect;
        return CanMovePrimaryToBinding(data, s, t) ? 0 : utDropCannotMovePrimary;
    default: break;
    }
    if (drop.FromGrid && t == s) return utDropSameLesson;
    // A trial already made for this cell is reused, which spares another placement; a refusal
    // without text becomes utDropNoMove.
    if (trial) return trial->Outcome == TDropOutcome::Refused ? (trial->Refusal ? trial->Refusal : utDropNoMove) : 0;
    // Otherwise one trial runs here, and it leaves the document as it was.
    const TDropTrialResult r = TDropTrial(data, fDocument.ChainMode()).Try(s, drop.Day, drop.Hour);
    return r.Outcome == TDropOutcome::Refused ? (r.Refusal ? r.Refusal : utDropNoMove) : 0;
}

int TViewEditing::Drop(const TViewDrop& drop)
{
    // The same checks as TestDrop run first, so each case below can assume a valid cell and keys.
    if (const int refusal = TestDrop(drop)) return refusal;
    TKoData& data = Data();
    TMoveLibrary& moves = fDocument.Moves();
    TTouple* s = drop.Source;
    TTouple* t = drop.Target;
    const TBindingMoves steps = moves.BindingMoves();
    TOpenDocument::TBatch batch(fDocument);
    data.ResetDeltaVars();
    const QString explanation = [&] {
        // Text 547 heads a lesson glued alone onto a cell; 104 heads every other drop.
        const int head = drop.Mode == TDragMode::Ctrl && !t ? 547 : 104;
        return T(head) + QLatin1Char(' ') + LessonText(s) + QLatin1Char(' ') +
               (t ? TargetText(t) : CellText(drop.Day, drop.Hour));
    }();

    switch (drop.Mode) {
    case TDragMode::Plain:
        // A plain drop is one recorded move, with no bookmark.
        moves.PlaceTouple(s, drop.Day, drop.Hour);
        return 0;

    case TDragMode::Ctrl: {
        // Glue one lesson: out of its binding, into the target's (or alone onto the cell).
        Record(explanation);
        moves.SuspendRecording(true);
        bool ok = RemoveSingleToupleFromBinding(data, s, steps);
        if (ok) {
            if (t) {
                ok = AddSingleToupleToBinding(data, t, s, steps) != nullptr;
            } else {
                moves.PlaceTouple(s, drop.Day, drop.Hour);
                // The placement may not land, so success is judged by the lesson's own cell.
                ok = s->Day() == drop.Day && s->Hour() == drop.Hour;
            }
        }
        moves.SuspendRecording(false);
        fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
        // The change is announced even on failure, before RollBack undoes the part already done.
        if (!ok) {
            RollBack();
            return utDropCannotGlue;
        }
        return 0;
    }

    case TDragMode::CtrlAlt: {
        // Connect the two bindings so that S lies beside T.
        Record(explanation);
        moves.SuspendRecording(true);
        TTouple* origTarget = t;
        // Both bindings are unlocked and taken off the grid so they can be joined; a null target
        // is skipped.
        for (TTouple* x : {s, t}) {
            if (!x) continue;
            StartOf(x)->Unlock();
            if (x->Scheduled()) moves.PlaceTouple(x, 0, 0);
        }
        TTouple* source = s;
        TTouple* target = t;
        // A connection that leaves target null counts as failed.
        bool ok = ConnectBindingsAt(data, source, target, true) && target;
        if (ok) {
            // The joined binding is placed through the original target lesson, or through the
            // source when there was no target.
            TTouple* anchor = origTarget ? origTarget : s;
            moves.PlaceTouple(anchor, drop.Day, drop.Hour);
            StartOf(anchor)->ReLock();
            // When the source did not end up in the target's binding, it is placed on the cell too
            // and relocked.
            if (origTarget && !SameBinding(s, origTarget)) {
                moves.PlaceTouple(s, drop.Day, drop.Hour);
                StartOf(s)->ReLock();
            }
        }
        moves.SuspendRecording(false);
        fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
        if (!ok) {
            RollBack();
            return utDropCannotConnect;
        }
        return 0;
    }

    case TDragMode::CtrlShift: {
        // Dropping a lesson onto itself changes nothing.
        if (s == t) return utDropSameLesson;
        // Move S's primary binding into T's binding; the rest stays where it was.
        Record(explanation);
        moves.SuspendRecording(true);
        for (TTouple* x : {s, t}) {
            if (!x) continue;
            StartOf(x)->Unlock();
            if (x->Scheduled()) moves.PlaceTouple(x, 0, 0);
        }
        TTouple* rest = nullptr;
        bool ok = SplitOffPrimaryBinding(data, rest, s, true);
        TTouple* source = s;
        TTouple* target = t;
        ok = ok && ConnectBindingsAt(data, source, target, true);
        if (ok) {
            moves.PlaceTouple(s, drop.Day, drop.Hour);
            StartOf(s)->ReLock();
            // The part set in rest goes back to its former cell, but only if it is a separate
            // binding and had a former day.
            if (rest && !SameBinding(rest, s) && rest->PrevDay() > 0) {
                moves.PlaceTouple(rest, rest->PrevDay(), rest->PrevHour());
                StartOf(rest)->ReLock();
            }
        }
        moves.SuspendRecording(false);
        fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
        if (!ok) {
            RollBack();
            return utDropCannotMovePrimary;
        }
        return 0;
    }
    default: return utDropWrongKeys;
    }
}

int TViewEditing::DropOnList(TTouple* s, TDragMode mode)
{
    if (!s) return utDropNoMove;
    TKoData& data = Data();
    TMoveLibrary& moves = fDocument.Moves();
    const TBindingMoves steps = moves.BindingMoves();
    TOpenDocument::TBatch batch(fDocument);
    data.ResetDeltaVars();
    switch (mode) {
    case TDragMode::Ctrl: {
        // Ctrl takes the lesson out of its binding and leaves it unplaced.
        if (!CanTakeLessonOutOfBinding(data, s)) return utDropCannotTakeOut;
        Record(T(547) + QLatin1Char(' ') + LessonText(s) + QStringLiteral(" + ") + T(UnplacedPositionText));
        moves.SuspendRecording(true);
        const bool ok = RemoveSingleToupleFromBinding(data, s, steps);
        // A lesson still placed after leaving its binding is taken off the grid.
        if (ok && s->Scheduled()) moves.PlaceTouple(s, 0, 0);
        moves.SuspendRecording(false);
        fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
        if (!ok) {
            RollBack();
            return utDropCannotTakeOut;
        }
        return 0;
    }
    case TDragMode::CtrlShift: {
        // Ctrl+Shift on the list splits off the primary binding with no target and leaves it
        // unplaced.
        if (!CanMovePrimaryToBinding(data, s, nullptr)) return utDropCannotMovePrimary;
        Record(T(433) + QLatin1Char(' ') + LessonText(s) + QStringLiteral(" + ") + T(UnplacedPositionText));
        moves.SuspendRecording(true);
        StartOf(s)->Unlock();
        if (s->Scheduled()) moves.PlaceTouple(s, 0, 0);
        TTouple* rest = nullptr;
        const bool ok = SplitOffPrimaryBinding(data, rest, s, true);
        if (ok && rest && !SameBinding(rest, s) && rest->PrevDay() > 0) {
            moves.PlaceTouple(rest, rest->PrevDay(), rest->PrevHour());
            StartOf(rest)->ReLock();
        }
        moves.SuspendRecording(false);
        fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
        if (!ok) {
            RollBack();
            return utDropCannotMovePrimary;
        }
        return 0;
    }
    case TDragMode::Plain:
        // A plain drop of an unplaced lesson changes nothing; a placed one goes off the grid
        // unless it or its binding is locked.
        if (!s->Scheduled()) return 0;
        if (s->Unmovable() || StartOf(s)->Unmovable()) return utDropLockedBinding;
        moves.PlaceTouple(s, 0, 0);
        return 0;
    default: return utDropWrongKeys;
    }
}

// --- range operations ---

bool TViewEditing::RemoveLessons(const std::vector<TTouple*>& lessons, bool range, const QString& rangeExplanation)
{
    // Returns false and does nothing when every entry is null; nulls among other lessons are
    // skipped.
    if (std::none_of(lessons.begin(), lessons.end(), [](TTouple* t) { return t != nullptr; })) return false;
    TMoveLibrary& moves = fDocument.Moves();
    TOpenDocument::TBatch batch(fDocument);
    // A range becomes one bookmarked edit with unrecorded single removals; otherwise each removal
    // is a plain recorded move.
    if (range) {
        Record(rangeExplanation);
        moves.SuspendRecording(true);
    }
    for (TTouple* t : lessons)
        if (t && t->Scheduled()) moves.PlaceTouple(t, 0, 0);
    if (range) moves.SuspendRecording(false);
    return true;
}

bool TViewEditing::Lock(const std::vector<TTouple*>& lessons, const QString& where)
{
    auto first = std::find_if(lessons.begin(), lessons.end(), [](TTouple* t) { return t != nullptr; });
    if (first == lessons.end()) return false;
    // The first non-null lesson decides: if it is unlocked all get locked, otherwise all get
    // unlocked.
    const bool lock = !(*first)->fUnmovable;
    bool autoLocksToo = false;
    // Only when unlocking is the user asked, once, whether automatic locks go too.
    if (!lock && std::any_of(lessons.begin(), lessons.end(), [](TTouple* t) { return t && t->fAutoLock; }))
        autoLocksToo = Data().Interaction().Ask(663, 641, TButtons::YesNo) == TAnswer::Yes;
    Record(QLatin1String(lock ? "+" : "-") + T(311) + QLatin1Char(' ') + where);
    fDocument.Change(TDocumentChange::Placements | TDocumentChange::Bindings, [&](TKoData&) {
        for (TTouple* t : lessons) {
            if (!t) continue;
            // An automatic lock changes only with the user's yes. Lessons with no automatic lock
            // left then get the plain lock, so those still holding one keep their state.
            if (t->fAutoLock && autoLocksToo) t->SetAutoLock(lock);
            if (!t->fAutoLock) t->SetUnmovable(lock);
        }
    });
    return true;
}

bool TViewEditing::SetBlocking(TGreloObject* r, const QRect& cells, int value, const QString& where)
{
    // Only real teachers, classes and rooms take blockings, and an empty range does nothing.
    if (!r || r->StandardRessource || cells.isEmpty()) return false;
    const TRessourceType kind = r->Kind();
    if (kind != rtTeacher && kind != rtClas && kind != rtRoom) return false;
    auto get = [&](int d, int h) {
        // Rooms keep their blockings through a different type from teachers and classes, chosen by
        // kind.
        if (kind == rtRoom) return static_cast<TRoom*>(r)->GetBlock(d, h);
        return static_cast<TDayRules*>(r)->GetBlock(d, h);
    };
    auto set = [&](int d, int h, int v) {
        if (kind == rtRoom) static_cast<TRoom*>(r)->SetBlock(d, h, v);
        else static_cast<TDayRules*>(r)->SetBlock(d, h, v);
    };
    static const int texts[] = {453, 47, 134, 46, 452};
    // The value is clamped to -2..2 to pick the text: 1 picks index 3, text 46, and -2 picks text
    // 453.
    Record(T(texts[std::clamp(value, -2, 2) + 2]) + QLatin1Char(' ') + where);
    fDocument.Change(TDocumentChange::Placements | TDocumentChange::Resources, [&](TKoData& data) {
        // The counts of a blocked cell depend on what stands there: the
        // timetable is emptied, the values set on the empty timetable, and
        // everything placed again, which counts it under the new values. The
        // planner's own snapshot is kept.
        const std::vector<TSnapshotRecord> plannerSnapshot = data.SnapShotList;
        data.PreserveSchedule(false);
        data.ResetFaults();
        // Acts as a toggle: when the range's top-left cell already holds the value, the whole
        // range is cleared to 0.
        const int v = get(cells.left(), cells.top()) == value ? 0 : value;
        for (int d = cells.left(); d <= cells.right(); ++d)
            for (int h = cells.top(); h <= cells.bottom(); ++h) set(d, h, v);
        data.ResetFaults();
        const std::vector<TSnapshotRecord> placed = data.SnapShotList;
        data.RestoreSnapshot(placed, data);
        data.SnapShotList = plannerSnapshot;
    });
    return true;
}

int TViewEditing::Split(TTouple* upper, int upperHour, TTouple* lower, int lowerHour, int day,
                        const QString& ressourceName)
{
    // Refusals come back as numbers: 168 when a lesson is missing, and 165 when the two lessons
    // are not one binding or the split fails.
    if (!upper || !lower) return 168;
    if (!SameBinding(upper, lower)) return 165;
    TKoData& data = Data();
    TMoveLibrary& moves = fDocument.Moves();
    const int o = upper->fStartOffSet;
    // An upper lesson at hour 3 with offset 1 gives start 2; with a 4-hour binding the bookmark
    // names 2-5.
    const int start = upperHour - o, size = StartOf(upper)->GetModuleSize();
    TOpenDocument::TBatch batch(fDocument);
    Record(T(547) + QLatin1Char(' ') + ressourceName + QLatin1Char(' ') + ProgramSettings.sGrelo.DayName(day) +
           QLatin1Char(' ') + T(284) + QLatin1Char(' ') + QString::number(start) + QLatin1Char('-') +
           QString::number(start + size - 1));
    moves.SuspendRecording(true);
    TTouple* s = StartOf(upper);
    // The binding's lock is noted and lifted so it can move; an automatic lock takes precedence
    // over a plain one.
    const bool autoLock = s->fAutoLock, unmovable = s->fUnmovable;
    if (autoLock) s->SetAutoLock(false);
    else if (unmovable) s->SetUnmovable(false);
    if (s->Scheduled()) moves.PlaceTouple(s, 0, 0);
    TTouple *first = nullptr, *second = nullptr;
    // The split point is one past the upper lesson's offset.
    const bool ok = SplitBindingAt(data, upper, o + 1, first, second);
    if (ok) {
        auto place = [&](TTouple* part, int hour) {
            if (!part) return;
            moves.PlaceTouple(part, day, hour);
            // A part that did not land stays unlocked.
            if (!part->Scheduled()) return;
            if (autoLock) part->SetAutoLock(true);
            else if (unmovable) part->SetUnmovable(true);
        };
        // The first part keeps the old start; the second goes to the lower lesson's hour.
        place(first, start);
        place(second, lowerHour);
    }
    moves.SuspendRecording(false);
    fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
    if (!ok) {
        RollBack();
        return 165;
    }
    return 0;
}

int TViewEditing::Connect(const std::vector<TTouple*>& column, int firstRow, int lastRow, int day,
                          const QString& ressourceName)
{
    return Connect(std::vector<std::vector<TTouple*>>{column}, firstRow, lastRow, day, ressourceName);
}

int TViewEditing::Connect(const std::vector<std::vector<TTouple*>>& columns, int firstRow, int lastRow, int day,
                          const QString& ressourceName)
{
    TKoData& data = Data();
    // Rows are 1-based, and a row outside a column gives null.
    auto at = [](const std::vector<TTouple*>& column, int row) -> TTouple* {
        return row >= 1 && row <= static_cast<int>(column.size()) ? column[static_cast<size_t>(row - 1)] : nullptr;
    };
    int r1 = 0, r2 = 0, a = 0, b = 0;
    // r1 and r2 become the first and last selected rows holding a lesson; a and b span from the
    // earliest start to the latest end of their bindings. A lesson at row 3 with offset 1 in a
    // 3-hour binding spans rows 2 to 4.
    for (int row = firstRow; row <= lastRow; ++row)
        for (const std::vector<TTouple*>& column : columns) {
            TTouple* t = at(column, row);
            if (!t) continue;
            if (!r1) r1 = row;
            r2 = row;
            const int start = row - t->fStartOffSet, end = row + StartOf(t)->GetModuleSize() - t->fStartOffSet - 1;
            a = a ? std::min(a, start) : start;
            b = std::max(b, end);
        }
    // Returns -1 when the selection holds no lesson.
    if (!r1) return -1;
    TMoveLibrary& moves = fDocument.Moves();
    TOpenDocument::TBatch batch(fDocument);
    Record(T(104) + QLatin1Char(' ') + ressourceName + QLatin1Char(' ') + ProgramSettings.sGrelo.DayName(day) +
           QLatin1Char(' ') + T(284) + QLatin1Char(' ') + QString::number(r1) + QLatin1Char('-') +
           QString::number(r2));
    bool anyAutoLock = false, anyUnmovable = false;
    TLegalBindingTest test(data);
    std::vector<TTouple*> listed;
    // Each binding touching the span is added once, by its start lesson, after its locks are noted
    // and cleared.
    for (int row = a; row <= b; ++row)
        for (const std::vector<TTouple*>& column : columns) {
            TTouple* t = at(column, row);
            if (!t) continue;
            TTouple* s = StartOf(t);
            if (std::find(listed.begin(), listed.end(), s) != listed.end()) continue;
            s->ForEachInBinding([&](TTouple* x) {
                anyAutoLock = anyAutoLock || x->fAutoLock;
                anyUnmovable = anyUnmovable || x->fUnmovable;
                x->fAutoLock = false;
                x->fUnmovable = false;
            });
            test.AddBinding(t, row);
            listed.push_back(s);
        }
    // The connection is tested first; only when it passes are the bindings taken off and DoConnect
    // called.
    bool ok = test.TryConnect(false);
    if (ok) {
        moves.SuspendRecording(true);
        for (TTouple* s : listed)
            if (s->Scheduled()) moves.PlaceTouple(s, 0, 0);
        TTouple* made = test.DoConnect();
        ok = made != nullptr;
        if (ok) {
            // The new binding goes to the span's first row. It takes the automatic lock if any
            // part had one, otherwise the plain lock if any part had that.
            moves.PlaceTouple(made, day, a);
            if (StartOf(made)->Scheduled()) {
                if (anyAutoLock) StartOf(made)->SetAutoLock(true);
                else if (anyUnmovable) StartOf(made)->SetUnmovable(true);
            }
        }
        moves.SuspendRecording(false);
    }
    fDocument.Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
    if (!ok) {
        RollBack();
        return utDropCannotConnect;
    }
    return 0;
}
