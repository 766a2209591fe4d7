// Ejection moves (see ejection_moves.h). The binding in the way is found
// through the classes' cells at the double-booked cell, as teachers and rooms
// keep only occupancy counts. Each try of a cell for it is made through the
// move log and taken back to the mark the plain move left.
#include "model/ejection_moves.h"

#include "model/kodata.h"

#include <vector>

namespace {
// Cells of a week looked at for the binding in the way (13 hours, 7 days),
// and moves of it made at most.
constexpr int MaxCells = 7 * 13;
constexpr int MovesTried = 3;

struct TOrigin {
    TTouple* start;
    int day, hour;
};

// The plain move's switch lists and where their bindings stood before it,
// per thread (the planner's copies each run in one thread); kept between
// moves so that a move allocates nothing once they have grown.
struct TPlainMove {
    std::vector<TTouple*> lists[2];
    std::vector<TOrigin> origins;
    bool Holds(const TTouple* s) const
    {
        for (const auto& list : lists)
            for (const TTouple* x : list)
                if (x == s) return true;
        return false;
    }
};
thread_local TPlainMove Plain;

TTouple* StartOf(TTouple* t) { return t->fStartTouple ? t->fStartTouple : t; }

bool UsesTeacher(const TKoData& data, const TTouple* lp, const TTeacher* t)
{
    return !lp->fIgnoreTeacher && lp->fTeacher == t && t != data.NoTeacher;
}

// The one binding outside the plain move that shares an overbooked teacher
// or room with a moved lesson at its cell; none when there are several, or
// when the other lesson of a double booking stands in no class cell.
class TCollision {
public:
    TCollision(TKoData& data) : fData(data) {}

    TTouple* Find()
    {
        for (const auto& list : Plain.lists)
            for (TTouple* s : list) Binding(s);
        return fMany || fLost ? nullptr : fFound;
    }

private:
    void Binding(TTouple* x)
    {
        for (; x && !fMany && !fLost; x = x->fNextTouple) {
            if (x->Scheduled()) Lesson(x);
            if (x->fConcurrentTouple) Binding(x->fConcurrentTouple);
        }
    }

    void Lesson(TTouple* x)
    {
        const int d = x->fDay, h = x->fHour;
        for (TTouple* lp = x; lp; lp = lp->fRessourceTouple) {
            TTeacher* t = lp->fTeacher;
            if (!lp->fIgnoreTeacher && t && t != fData.NoTeacher && t->fOccupance(d, h) > t->Capacity)
                Other(d, h, [&](const TTouple* y) { return UsesTeacher(fData, y, t); });
            if (lp->fIgnoreRoom || !lp->fRoom || lp->fRoom == fData.NoRoom) continue;
            for (TRoom* u = lp->fRoom; u; u = u->FGroup)
                if (u->fOccupance(d, h) > u->Capacity) Other(d, h, [u](const TTouple* y) { return LessonUsesRoom(y, u); });
        }
    }

    template <class Uses>
    void Other(int d, int h, Uses&& uses)
    {
        bool any = false;
        for (TClas* c : fData.ClasList) {
            TTouple* there = c->fLessons(d, h);
            if (!there) continue;
            bool used = false;
            for (const TTouple* lp = there; lp && !used; lp = lp->fRessourceTouple) used = uses(lp);
            if (!used) continue;
            TTouple* s = StartOf(there);
            if (Plain.Holds(s)) continue;
            any = true;
            if (fFound && fFound != s) fMany = true;
            fFound = s;
        }
        if (!any) fLost = true;
    }

    TKoData& fData;
    TTouple* fFound = nullptr;
    bool fMany = false, fLost = false;
};

// Whether the binding's first lesson finds its teachers and rooms free of
// other lessons and of red blockings at (d, h), where the class cell holds
// `there` (which goes the other way and frees what it uses).
bool FreeAt(const TKoData& data, const TTouple* b, int d, int h, const TTouple* there)
{
    const auto usedThere = [there](auto&& uses) {
        for (const TTouple* lp = there; lp; lp = lp->fRessourceTouple)
            if (uses(lp)) return true;
        return false;
    };
    for (const TTouple* lp = b; lp; lp = lp->fRessourceTouple) {
        const TTeacher* t = lp->fTeacher;
        if (!lp->fIgnoreTeacher && t && t != data.NoTeacher) {
            if (t->fBlocking(d, h) == -2) return false;
            if (t->fOccupance(d, h) >= t->Capacity &&
                !usedThere([&](const TTouple* y) { return UsesTeacher(data, y, t); }))
                return false;
        }
        if (lp->fIgnoreRoom || !lp->fRoom || lp->fRoom == data.NoRoom) continue;
        if (lp->fRoom->fBlocking(d, h) == -2) return false;
        for (const TRoom* u = lp->fRoom; u; u = u->FGroup)
            if (u->fOccupance(d, h) >= u->Capacity && !usedThere([u](const TTouple* y) { return LessonUsesRoom(y, u); }))
                return false;
    }
    return true;
}

// The ejection's move broke the log: it is taken back by placing again, and
// so is the plain move, from where its bindings stood.
TEjection TakeBackByPlacing(TKoData& data)
{
    data.EndMoveLog();
    {
        TKoData::TDeferDays defer(data);
        data.RegretLastMove();
        for (const TOrigin& o : Plain.origins)
            if (o.start->Scheduled()) data.RemoveModule(o.start);
        for (const TOrigin& o : Plain.origins) data.SetModule(o.start, o.day, o.hour);
    }
    data.SwitchBlock[0].clear();
    data.SwitchBlock[1].clear();
    data.ResetDeltaVars();
    return ejGone;
}
} // namespace

bool MoveDoubleBooks(const TKoData& data)
{
    const TBugCounters& delta = data.Delta;
    return delta.TeacherOccupance > 0 || delta.RoomOccupance > 0 || delta.RoomOccupance_B > 0;
}

TTouple* BindingInTheWay(TKoData& data)
{
    for (int i = 0; i < 2; ++i) Plain.lists[i].assign(data.SwitchBlock[i].begin(), data.SwitchBlock[i].end());
    return TCollision(data).Find();
}

TEjection EjectCollision(TKoData& data)
{
    if (!data.MoveLogging() || data.MoveLogBroken()) return ejFailed;
    TTouple* b = BindingInTheWay(data);
    if (!b || b->fUnmovable || !b->Scheduled()) return ejFailed;
    TClas* clas = b->fClas;
    if (!clas || clas == data.NoClas) return ejFailed;
    const TBugCounters delta = data.Delta;
    const int frozen = data.DeltaFrozen;
    const TKoData::TMoveLogMark mark = data.MoveLogMark();
    const int days = data.Greloperiod(), hours = data.Grelotimer();
    const int bDay = b->fDay, bHour = b->fHour;
    // Every cell of the class's week where the binding in the way fits, and
    // what stands there fits where it stood; a few of them, drawn at random,
    // are tried.
    int cells[MaxCells];
    int n = 0;
    for (int d = 1; d <= days; ++d)
        for (int h = 1; h <= hours && n < MaxCells; ++h) {
            if ((d == bDay && h == bHour) || clas->fBlocking(d, h) == -2) continue;
            TTouple* there = clas->fLessons(d, h);
            if (there) {
                TTouple* s = StartOf(there);
                if (s == b || s->fUnmovable || Plain.Holds(s)) continue;
            }
            if (!FreeAt(data, b, d, h, there)) continue;
            if (there && !FreeAt(data, there, bDay, bHour, b)) continue;
            cells[n++] = d * 256 + h;
        }
    if (n == 0) return ejFailed;
    // Where the plain move's bindings stood, for a take-back by placing.
    Plain.origins.clear();
    for (const auto& list : Plain.lists)
        for (TTouple* s : list) Plain.origins.push_back({s, s->fPrevDay, s->fPrevHour});
    int moves = 0;
    while (n > 0 && moves < MovesTried) {
        const int k = n == 1 ? 0 : data.RandomInt(0, n - 1);
        const int d = cells[k] / 256, h = cells[k] % 256;
        cells[k] = cells[--n];
        ++moves;
        const bool moved = data.MoveTouple(b, d, h);
        if (data.MoveLogBroken()) return TakeBackByPlacing(data);
        if (moved && !MoveDoubleBooks(data) && data.KeepValuesOk()) return ejDone;
        data.UndoLoggedMoveTo(mark);
        data.Delta = delta;
        data.DeltaFrozen = frozen;
    }
    for (int i = 0; i < 2; ++i) data.SwitchBlock[i].assign(Plain.lists[i].begin(), Plain.lists[i].end());
    return ejFailed;
}

bool PlannerEjectionMove(TKoData& data, TTouple* touple, int day, int hour)
{
    if (!data.MoveTouple(touple, day, hour)) return false;
    if (!MoveDoubleBooks(data)) return true;
    return EjectCollision(data) != ejGone;
}

bool LessonUsesRoom(const TTouple* lesson, const TRoom* room)
{
    if (lesson->fIgnoreRoom) return false;
    for (const TRoom* r = lesson->fRoom; r; r = r->FGroup)
        if (r == room) return true;
    return false;
}
