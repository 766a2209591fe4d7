#include "model/gap_moves.h"

#include "model/clas.h"
#include "model/counter_kinds.h"
#include "model/kodata.h"
#include "model/room.h"
#include "model/teacher.h"

namespace {
// A movable placed binding's start at the class cell, or null.
TTouple* MovableStart(TTouple* lesson)
{
    if (!lesson) return nullptr;
    TTouple* s = lesson->StartTouple() ? lesson->StartTouple() : lesson;
    return s->Scheduled() && !s->fUnmovable ? s : nullptr;
}

// A gap cell of the day (one marked free between the first and the last
// lesson), drawn from a random start; 0 when the day has none.
int GapHour(TKoData& data, const TDayRules* r, int d)
{
    const int H = data.Grelotimer();
    const int from = data.RandomInt(1, H);
    for (int k = 0; k < H; ++k) {
        const int h = (from - 1 + k) % H + 1;
        if (r->GetFreePeriod(d, h)) return h;
    }
    return 0;
}

// A day of the resource with a gap, drawn from a random start; 0 for none.
int GapDay(TKoData& data, const TDayRules* r)
{
    const int D = data.Greloperiod();
    const int from = data.RandomInt(1, D);
    for (int k = 0; k < D; ++k) {
        const int d = (from - 1 + k) % D + 1;
        if (r->fDayFaults.size() >= static_cast<size_t>(d) && r->fDayFaults[static_cast<size_t>(d - 1)].Gaps > 0) return d;
    }
    return 0;
}

// The movable binding that gives the teacher a lesson at (d, h), found
// through the classes' cells; null when there is none.
TTouple* TeacherLessonAt(TKoData& data, const TTeacher* t, int d, int h)
{
    const int n = data.ClasList.Count();
    const int from = data.RandomInt(1, n - 1);
    for (int k = 0; k < n - 1; ++k) {
        TClas* c = data.ClasList[(from - 1 + k) % (n - 1) + 1];
        TTouple* l = c->fLessons(d, h);
        for (TTouple* lp = l; lp; lp = lp->fRessourceTouple)
            if (lp->fTeacher == t && !lp->fIgnoreTeacher) return MovableStart(l);
    }
    return nullptr;
}
// Whether the binding from x on (its following and concurrent lessons)
// stands on a double booking of a teacher or room, or on a red blocking of
// its class, teacher or room.
bool StandsInConflict(const TKoData& data, const TTouple* x)
{
    for (; x; x = x->fNextTouple) {
        const int d = x->fDay, h = x->fHour;
        if (x->fClas && x->fClas != data.NoClas && x->fClas->fBlocking(d, h) == -2) return true;
        for (const TTouple* lp = x; lp; lp = lp->fRessourceTouple) {
            const TTeacher* t = lp->fTeacher;
            if (!lp->fIgnoreTeacher && t && t != data.NoTeacher &&
                (t->fBlocking(d, h) == -2 || t->fOccupance(d, h) > t->Capacity))
                return true;
            const TRoom* r = lp->fRoom;
            if (!lp->fIgnoreRoom && r && r != data.NoRoom && (r->fBlocking(d, h) == -2 || r->fOccupance(d, h) > r->Capacity))
                return true;
        }
        if (x->fConcurrentTouple && StandsInConflict(data, x->fConcurrentTouple)) return true;
    }
    return false;
}
} // namespace

bool PickConflictedBinding(TKoData& data, TTouple*& start, size_t& entry)
{
    const int n = static_cast<int>(data.PlanningList.size());
    for (int tries = 0; tries < 64 && n > 0; ++tries) {
        const size_t e = static_cast<size_t>(data.RandomInt(0, n - 1));
        TTouple* pick = data.PlanningList[e];
        TTouple* s = pick->fStartTouple ? pick->fStartTouple : pick;
        if (!s->fUnmovable && s->Scheduled() && StandsInConflict(data, s)) {
            start = s;
            entry = e;
            return true;
        }
    }
    return false;
}

bool PickGapMove(TKoData& data, TTouple*& start, int& day, int& hour)
{
    // Classes and teachers take turns, the first drawn.
    const int kind = data.RandomInt(0, 1);
    for (int tries = 0; tries < 16; ++tries) {
        if (((tries + kind) & 1) == 1) {
            const int n = data.TeacherList.Count();
            if (n < 2) return false;
            TTeacher* t = data.TeacherList[data.RandomInt(1, n - 1)];
            if (t->ActualFreePeriods <= t->MaxFreePeriods) continue;
            const int d = GapDay(data, t);
            const int g = d ? GapHour(data, t, d) : 0;
            if (!g) continue;
            // The lesson at the end of the day nearer to the gap leaves it.
            const int first = t->GetFirstLesson(d), last = t->GetLastLesson(d);
            const int edge = g - first <= last - g ? first : last;
            TTouple* s = TeacherLessonAt(data, t, d, edge);
            if (!s) continue;
            start = s;
            day = d;
            hour = g;
            return true;
        }
        const int n = data.ClasList.Count();
        if (n < 2) return false;
        TClas* c = data.ClasList[data.RandomInt(1, n - 1)];
        if (c->ActualFreePeriods <= c->MaxFreePeriods) continue;
        const int d = GapDay(data, c);
        const int g = d ? GapHour(data, c, d) : 0;
        if (!g) continue;
        const int first = c->GetFirstLesson(d), last = c->GetLastLesson(d);
        const int edge = g - first <= last - g ? first : last;
        TTouple* s = MovableStart(c->fLessons(d, edge));
        if (!s) continue;
        start = s;
        day = d;
        hour = g;
        return true;
    }
    return false;
}

bool GapCountersHard(const TKoData& data)
{
    return CountsHard(data, biClasFreePeriod) || CountsHard(data, biTeacherFreePeriod);
}
