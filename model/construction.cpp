#include "model/construction.h"

#include "model/clas_closure.h"
#include "model/counter_kinds.h"
#include "model/kodata.h"
#include "model/subject.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <unordered_map>

namespace {
// Which subject repetitions count hard by the document's levels: bit 1 high
// priority, bit 2 low.
// What a gap a position adds to its classes' or teachers' days weighs
// against the position's other merits (a free position's compactness, an
// occupied position's bindings in the way), while gaps count hard.
constexpr double GapWeight = 3.0;

// Whether the classes' (bit 1) or the teachers' (bit 2) gaps count hard.
int GapCountersHard(const TKoData& data)
{
    return (CountsHard(data, biClasFreePeriod) ? 1 : 0) | (CountsHard(data, biTeacherFreePeriod) ? 2 : 0);
}

int RepetitionCountersHard(const TKoData& data)
{
    return (CountsHard(data, biClasSubjectOccupanceHighPriority) ? 1 : 0) |
           (CountsHard(data, biClasSubjectOccupanceLowPriority) ? 2 : 0);
}

// What a binding takes of one resource at one offset from its start hour.
struct TFoot {
    int res;
    int offset;
    int need; // lessons of the binding that use the resource there
};

struct TBind {
    TTouple* start = nullptr;
    int size = 1;
    int span = 1; // hours from the start hour to the last lesson
    bool locked = false;
    bool toPlace = false;
    bool retaken = false; // placed, on a conflict, taken out to be placed again
    std::vector<TFoot> classTest;  // class cells that must be free (teaching-group members included)
    std::vector<TFoot> classWrite; // class cells the binding takes
    std::vector<TFoot> cap;        // teacher and room cells with a capacity (room groups included)
    std::vector<TFoot> red;        // cells whose red blocking the binding would count
    std::vector<int> courses;      // class and subject kept to once a day, whose repetitions count hard
    int day = 0, hour = 0;         // position in the plan, 0 = unplaced
    int weight = 1;                // grows each time the binding is ejected
    int ejectedBy = -1;
    int freedom = 0;               // positions open to it in an empty timetable
};

class TConstruction {
public:
    TConstruction(TKoData& data, const TConstructionOptions& options)
        : fData(data), fOptions(options), D(data.Greloperiod()), H(data.Grelotimer()), fCells(D * H),
          fRandom(options.Seed)
    {
    }

    TConstructionResult Run()
    {
        const auto t0 = std::chrono::steady_clock::now();
        fStarted = t0;
        TConstructionResult result;
        fHardRepetition = RepetitionCountersHard(fData);
        fHardGaps = GapCountersHard(fData);
        IndexResources();
        ReadBindings();
        std::vector<std::pair<int, int>> before;
        int conflictsBefore = 0;
        if (fOptions.RepairPlaced) {
            for (const TBind& b : fBinds) before.emplace_back(b.day, b.hour);
            std::vector<int> conflicted;
            conflictsBefore = Conflicted(&conflicted);
            for (int b : conflicted) {
                Take(b, -1);
                fBinds[static_cast<size_t>(b)].retaken = true;
            }
            result.TakenOut = static_cast<int>(conflicted.size());
        }
        std::vector<int> todo;
        for (int b = 0; b < static_cast<int>(fBinds.size()); ++b)
            if (fBinds[static_cast<size_t>(b)].toPlace || fBinds[static_cast<size_t>(b)].retaken) todo.push_back(b);
        if (!todo.empty()) {
            for (int b : todo) fBinds[static_cast<size_t>(b)].freedom = Freedom(b);
            // The most constrained binding is taken first (from the back).
            std::shuffle(todo.begin(), todo.end(), fRandom);
            std::stable_sort(todo.begin(), todo.end(), [&](int a, int b) {
                const TBind &x = fBinds[static_cast<size_t>(a)], &y = fBinds[static_cast<size_t>(b)];
                if (x.freedom != y.freedom) return x.freedom > y.freedom;
                return x.cap.size() + x.classWrite.size() < y.cap.size() + y.classWrite.size();
            });
            const int64_t budget = static_cast<int64_t>(fOptions.EffortPerBinding) * static_cast<int64_t>(todo.size());
            fSearchShare = fOptions.SearchShare;
            std::vector<int> left = fOptions.Forward ? Forward(todo, budget, result.Ejections, result.SearchSteps)
                                                     : Search(todo, budget, result.Ejections);
            result.SearchLeft = static_cast<int>(left.size());
            std::reverse(left.begin(), left.end());
            left = Chain(left, false, budget, result.Ejections);
            fSearchShare = 1.0;
            Tabu(result);
            Repair(result.Ejections);
        }
        // A repair never hands back more conflicts than it was given.
        const auto lostOne = [&] {
            return std::any_of(fBinds.begin(), fBinds.end(), [](const TBind& b) { return b.retaken && !b.day; });
        };
        if (fOptions.RepairPlaced && result.TakenOut > 0 && (lostOne() || Conflicted(nullptr) > conflictsBefore)) {
            for (int b = 0; b < static_cast<int>(fBinds.size()); ++b)
                if (fBinds[static_cast<size_t>(b)].day) Take(b, -1);
            for (int b = 0; b < static_cast<int>(fBinds.size()); ++b)
                if (before[static_cast<size_t>(b)].first)
                    PlaceAt(b, before[static_cast<size_t>(b)].first, before[static_cast<size_t>(b)].second);
            result.RepairKeptOld = true;
        }
        Commit(result);
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return result;
    }

private:
    size_t Key(int res, int cell) const { return static_cast<size_t>(res) * static_cast<size_t>(fCells) + static_cast<size_t>(cell); }
    int Cell(int day, int hour) const { return (day - 1) * H + (hour - 1); }

    int AddResource(const void* r, int capacity)
    {
        const int i = static_cast<int>(fCapacity.size());
        fIndex[r] = i;
        fCapacity.push_back(capacity);
        return i;
    }

    void IndexResources()
    {
        for (int i = 1; i < fData.ClasList.Count(); ++i) AddResource(fData.ClasList[i], 1);
        fTeacherBegin = static_cast<int>(fCapacity.size());
        for (int i = 1; i < fData.TeacherList.Count(); ++i)
            AddResource(fData.TeacherList[i], fData.TeacherList[i]->Capacity);
        fTeacherEnd = static_cast<int>(fCapacity.size());
        for (int i = 1; i < fData.RoomList.Count(); ++i)
            AddResource(fData.RoomList[i], fData.RoomList[i]->Capacity);
        const size_t n = fCapacity.size() * static_cast<size_t>(fCells);
        fOcc.assign(n, 0);
        fRed.assign(n, 0);
        fWho.assign(n, {});
        fTest.assign(n, 0);
        fTesters.assign(n, {});
        fClassKeys = static_cast<size_t>(fData.ClasList.Count() - 1) * static_cast<size_t>(fCells);
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                const int cell = Cell(d, h);
                for (int i = 1; i < fData.ClasList.Count(); ++i) {
                    TClas* c = fData.ClasList[i];
                    const size_t k = Key(fIndex[c], cell);
                    fOcc[k] = c->fLessons(d, h) ? 1 : 0;
                    fRed[k] = c->fBlocking(d, h) == -2;
                }
                for (int i = 1; i < fData.TeacherList.Count(); ++i) {
                    TTeacher* t = fData.TeacherList[i];
                    const size_t k = Key(fIndex[t], cell);
                    fOcc[k] = t->fOccupance(d, h);
                    fRed[k] = t->fBlocking(d, h) == -2;
                }
                for (int i = 1; i < fData.RoomList.Count(); ++i) {
                    TRoom* r = fData.RoomList[i];
                    const size_t k = Key(fIndex[r], cell);
                    fOcc[k] = r->fOccupance(d, h);
                    fRed[k] = r->fBlocking(d, h) == -2;
                }
            }
    }

    static void Count(std::vector<TFoot>& feet, int res, int offset)
    {
        for (TFoot& f : feet)
            if (f.res == res && f.offset == offset) {
                ++f.need;
                return;
            }
        feet.push_back({res, offset, 1});
    }

    // The footprint follows placement: the class cells tested are those of
    // each lesson's class and members, the cells taken those not ignored;
    // teachers and rooms of the lesson and its resource chain.
    void ReadBindings()
    {
        for (TTouple* s : fData.ToupleList) {
            if (!s->IsStart()) continue;
            TBind b;
            b.start = s;
            b.size = std::max(1, s->GetModuleSize());
            b.span = b.size;
            b.locked = s->fUnmovable && s->Scheduled();
            b.toPlace = s->fEnabled && !s->Scheduled();
            auto visit = [&](auto&& self, TTouple* x) -> void {
                if (!x) return;
                const int o = x->fStartOffSet;
                b.span = std::max(b.span, o + 1);
                if (x->fClas && x->fClas != fData.NoClas)
                    ForClasClosure(x->fClas, [&](TClas* c) {
                        if (c == fData.NoClas) return;
                        const int r = fIndex[c];
                        Count(b.classTest, r, o);
                        if (!x->GetIgnoreClas(c)) {
                            bool had = false;
                            for (const TFoot& f : b.classWrite) had = had || (f.res == r && f.offset == o);
                            if (!had) {
                                b.classWrite.push_back({r, o, 1});
                                b.red.push_back({r, o, 1});
                            }
                        }
                    });
                for (TTouple* lp = x; lp; lp = lp->fRessourceTouple) {
                    const TSubject* subject = lp->fSubject;
                    if (HardRepetition(subject) && lp->fClas && lp->fClas != fData.NoClas && !lp->fIgnoreSubject)
                        ForClasClosure(lp->fClas, [&](TClas* c) {
                            if (c == fData.NoClas || lp->GetIgnoreSubject(c)) return;
                            const int k = Course(fIndex[c], subject);
                            if (std::find(b.courses.begin(), b.courses.end(), k) == b.courses.end()) b.courses.push_back(k);
                        });
                    if (!lp->fIgnoreTeacher && lp->fTeacher && lp->fTeacher != fData.NoTeacher) {
                        const int r = fIndex[lp->fTeacher];
                        Count(b.cap, r, o);
                        b.red.push_back({r, o, 1});
                    }
                    if (!lp->fIgnoreRoom && lp->fRoom && lp->fRoom != fData.NoRoom) {
                        b.red.push_back({fIndex[lp->fRoom], o, 1});
                        for (TRoom* u = lp->fRoom; u; u = u->FGroup) Count(b.cap, fIndex[u], o);
                    }
                }
                self(self, x->fNextTouple);
                self(self, x->fConcurrentTouple);
            };
            visit(visit, s);
            // A binding that needs more of a resource than it has can never
            // avoid that booking; it is not held against any position.
            std::erase_if(b.cap, [&](const TFoot& f) { return f.need > fCapacity[static_cast<size_t>(f.res)]; });
            const int index = static_cast<int>(fBinds.size());
            fBinds.push_back(std::move(b));
            if (s->Scheduled()) {
                fBinds.back().day = s->fDay;
                fBinds.back().hour = s->fHour;
                // The document's grids count it already.
                Take(index, +1, false);
            }
        }
        // What the plan does not know (a lesson outside any whole binding,
        // a blocked member of a room group) stays as a fixed occupancy.
        fBase.assign(fOcc.size(), 0);
        for (size_t k = 0; k < fOcc.size(); ++k) fBase[k] = fOcc[k] - static_cast<int>(fWho[k].size());
        fMark.assign(fBinds.size(), 0);
        fPin.assign(fBinds.size(), 0);
        fLockedOf.assign(fBinds.size(), 0);
        for (size_t i = 0; i < fBinds.size(); ++i) fLockedOf[i] = fBinds[i].locked;
    }

    // Puts b on a list of the bindings at a cell (sign > 0) or takes it off.
    static void Enlist(std::vector<int>& who, int b, int sign)
    {
        if (sign > 0) {
            who.push_back(b);
            return;
        }
        auto it = std::find(who.begin(), who.end(), b);
        if (it != who.end()) {
            *it = who.back();
            who.pop_back();
        }
    }

    void Take(int b, int sign, bool count = true)
    {
        TBind& x = fBinds[static_cast<size_t>(b)];
        const int base = Cell(x.day, x.hour);
        auto apply = [&](const TFoot& f) {
            const size_t k = Key(f.res, base + f.offset);
            if (count) fOcc[k] += sign * f.need;
            Enlist(fWho[k], b, sign);
        };
        for (const TFoot& f : x.classWrite) apply(f);
        for (const TFoot& f : x.cap) apply(f);
        for (int k : x.courses) Enlist(fCourseWho[static_cast<size_t>(k * D + x.day - 1)], b, sign);
        for (const TFoot& f : x.classTest) {
            const size_t k = Key(f.res, base + f.offset);
            fTest[k] += sign * f.need;
            Enlist(fTesters[k], b, sign);
        }
        if (sign < 0) x.day = x.hour = 0;
    }

    void PlaceAt(int b, int day, int hour)
    {
        TBind& x = fBinds[static_cast<size_t>(b)];
        x.day = day;
        x.hour = hour;
        Take(b, +1);
    }

    // Evaluates a start position: false when it is closed (a red blocking in
    // the strict pass, a locked binding or a fixed occupancy in the way);
    // otherwise fConflicts holds the placed bindings that must make room.
    bool Evaluate(int b, int day, int hour, bool strict, long& cost, int& physical)
    {
        const TBind& x = fBinds[static_cast<size_t>(b)];
        ++fGeneration;
        fConflicts.clear();
        cost = 0;
        physical = 0;
        const int base = Cell(day, hour);
        auto add = [&](int w) {
            if (fLockedOf[static_cast<size_t>(w)] || (fUsePins && fPin[static_cast<size_t>(w)] == fPinGeneration))
                return false;
            if (fMark[static_cast<size_t>(w)] == fGeneration) return true;
            fMark[static_cast<size_t>(w)] = fGeneration;
            fConflicts.push_back(w);
            if (fNeedCost) cost += fBinds[static_cast<size_t>(w)].weight + (x.ejectedBy == w ? 1000 : 0);
            return true;
        };
        for (const TFoot& f : x.classTest) {
            const size_t k = Key(f.res, base + f.offset);
            if (fOcc[k] == 0) continue;
            if (fBase[k] > 0) return false;
            for (int w : fWho[k])
                if (!add(w)) return false;
        }
        for (const TFoot& f : x.red)
            if (fRed[Key(f.res, base + f.offset)]) {
                if (strict) return false;
                ++physical;
            }
        for (const TFoot& f : x.cap) {
            const size_t k = Key(f.res, base + f.offset);
            const int over = fOcc[k] + f.need - fCapacity[static_cast<size_t>(f.res)];
            if (over <= 0) continue;
            if (!strict) {
                physical += over;
                continue;
            }
            if (fBase[k] + f.need > fCapacity[static_cast<size_t>(f.res)]) return false;
            for (int w : fWho[k])
                if (!add(w)) return false;
        }
        // A lesson of a subject kept to once a day that the class already has
        // that day: that binding is in the way as a double booking would be.
        for (int k : x.courses)
            for (int w : fCourseWho[static_cast<size_t>(k * D + day - 1)]) {
                if (w == b) continue;
                if (!strict) {
                    ++physical;
                    continue;
                }
                if (!add(w)) return false;
            }
        return true;
    }

    // Whether the subject's second lesson on a class's day counts as a hard
    // fault by the document's levels.
    bool HardRepetition(const TSubject* s) const
    {
        return s && s != fData.NoSubject && s->fSubjectRepetition && (fHardRepetition & (s->fHighPriority ? 1 : 2));
    }

    // The number of a class's course of a subject kept to once a day.
    int Course(int res, const TSubject* subject)
    {
        const auto key = std::pair<int, const TSubject*>(res, subject);
        const auto it = fCourseIndex.find(key);
        if (it != fCourseIndex.end()) return it->second;
        const int k = static_cast<int>(fCourseIndex.size());
        fCourseIndex.emplace(key, k);
        fCourseWho.resize(fCourseWho.size() + static_cast<size_t>(D));
        return k;
    }

    // Gaps of a resource's day (free cells between its first and last
    // lesson), with the hours from..to taken as well.
    int DayGaps(int res, int day, int from, int to) const
    {
        int first = 0, last = 0, taken = 0;
        for (int h = 1; h <= H; ++h)
            if (fOcc[Key(res, Cell(day, h))] > 0 || (h >= from && h <= to)) {
                if (!first) first = h;
                last = h;
                ++taken;
            }
        return first ? last - first + 1 - taken : 0;
    }

    // The gaps placing b at (day, hour) adds to its classes' and teachers'
    // days, for the gap rules that count hard (0 when none does).
    int GapDelta(int b, int day, int hour) const
    {
        if (!fHardGaps) return 0;
        const TBind& x = fBinds[static_cast<size_t>(b)];
        int delta = 0;
        auto add = [&](int res) {
            delta += DayGaps(res, day, hour, hour + x.span - 1) - DayGaps(res, day, 1, 0);
        };
        if (fHardGaps & 1)
            for (const TFoot& f : x.classWrite)
                if (f.offset == 0) add(f.res);
        if (fHardGaps & 2)
            for (const TFoot& f : x.cap)
                if (f.offset == 0 && f.res >= fTeacherBegin && f.res < fTeacherEnd) add(f.res);
        return delta;
    }

    // Cells of the binding's classes next to the block that hold lessons:
    // among equally good positions the one that keeps the days compact.
    int Adjacent(int b, int day, int hour) const
    {
        const TBind& x = fBinds[static_cast<size_t>(b)];
        int n = 0;
        for (const TFoot& f : x.classWrite) {
            if (f.offset == 0 && hour > 1 && fOcc[Key(f.res, Cell(day, hour - 1))] > 0) ++n;
            if (f.offset == x.span - 1 && hour + x.span <= H && fOcc[Key(f.res, Cell(day, hour + x.span))] > 0) ++n;
        }
        return n;
    }

    int Freedom(int b)
    {
        int n = 0;
        long cost;
        int physical;
        const int span = fBinds[static_cast<size_t>(b)].span;
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h + span - 1 <= H; ++h)
                if (Evaluate(b, d, h, true, cost, physical)) ++n;
        return n;
    }

    // Trail of changes made while searching, so a failed attempt can be undone.
    struct TTrail {
        int b, day, hour; // position before the change
    };

    void Unplace(int b)
    {
        const TBind& x = fBinds[static_cast<size_t>(b)];
        fTrail.push_back({b, x.day, x.hour});
        Take(b, -1);
    }

    void Put(int b, int day, int hour)
    {
        fTrail.push_back({b, 0, 0});
        PlaceAt(b, day, hour);
        fPin[static_cast<size_t>(b)] = fPinGeneration;
    }

    void Rollback(size_t mark)
    {
        while (fTrail.size() > mark) {
            const TTrail t = fTrail.back();
            fTrail.pop_back();
            if (fBinds[static_cast<size_t>(t.b)].day) Take(t.b, -1);
            if (t.day) PlaceAt(t.b, t.day, t.hour);
            fPin[static_cast<size_t>(t.b)] = 0;
        }
    }

    // Places b without a double booking or a red blocking: at a free
    // position if there is one, else at the positions with the fewest
    // bindings in the way, each of which is placed again the same way one
    // level deeper; an attempt that fails is undone. Bindings placed in this
    // search are not ejected again by it.
    bool PlaceRec(int b, int depth)
    {
        ++fCalls;
        auto& cands = fCandidates[static_cast<size_t>(depth)];
        cands.clear();
        std::uniform_real_distribution<double> noise(0.0, 0.5);
        const int span = fBinds[static_cast<size_t>(b)].span;
        double bestFree = 0;
        int freeDay = 0, freeHour = 0;
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h + span - 1 <= H; ++h) {
                long cost;
                int physical;
                if (!Evaluate(b, d, h, true, cost, physical)) continue;
                if (fConflicts.empty()) {
                    const double score = -Adjacent(b, d, h) + 0.05 * h + GapWeight * GapDelta(b, d, h) + noise(fRandom);
                    if (!freeDay || score < bestFree) {
                        bestFree = score;
                        freeDay = d;
                        freeHour = h;
                    }
                } else if (!freeDay) {
                    cands.push_back({static_cast<double>(fConflicts.size()) + 0.001 * static_cast<double>(cost) +
                                         0.01 * noise(fRandom),
                                     d, h});
                }
            }
        if (freeDay) {
            Put(b, freeDay, freeHour);
            return true;
        }
        if (depth + 1 >= static_cast<int>(fCandidates.size()) || fCalls >= fCallLimit) return false;
        std::sort(cands.begin(), cands.end(), [](const TCandidate& x, const TCandidate& y) { return x.score < y.score; });
        const size_t tries = std::min(cands.size(), static_cast<size_t>(fOptions.Branching));
        for (size_t i = 0; i < tries && fCalls < fCallLimit; ++i) {
            const TCandidate c = cands[i];
            long cost;
            int physical;
            if (!Evaluate(b, c.day, c.hour, true, cost, physical)) continue;
            std::vector<int> out = fConflicts;
            const size_t mark = fTrail.size();
            for (int w : out) Unplace(w);
            Put(b, c.day, c.hour);
            bool ok = true;
            for (int w : out)
                if (!PlaceRec(w, depth + 1)) {
                    ok = false;
                    break;
                }
            if (ok) return true;
            Rollback(mark);
        }
        return false;
    }

    // Places b at its best free position (no binding in the way, no red
    // blocking); false when it has none.
    bool PlaceFree(int b)
    {
        const int span = fBinds[static_cast<size_t>(b)].span;
        std::uniform_real_distribution<double> unit(0.0, 0.5);
        double bestScore = 0;
        int bestDay = 0, bestHour = 0;
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h + span - 1 <= H; ++h) {
                long cost;
                int physical;
                if (!Evaluate(b, d, h, true, cost, physical) || !fConflicts.empty()) continue;
                const double score = -Adjacent(b, d, h) + 0.05 * h + GapWeight * GapDelta(b, d, h) + unit(fRandom);
                if (!bestDay || score < bestScore) {
                    bestScore = score;
                    bestDay = d;
                    bestHour = h;
                }
            }
        if (!bestDay) return false;
        PlaceAt(b, bestDay, bestHour);
        return true;
    }

    // The forward search: the plan never holds a double booking or a red
    // blocking; the unplaced binding chosen (first the most constrained in
    // the given order, later the least free of a few drawn at random) takes
    // a free position if it has one, else the position whose bindings in the
    // way are the cheapest to take out, and those wait for their turn. What
    // a position costs is learnt: each time b at a cell took out w at its
    // cell, that pair costs more, so the search does not run in circles.
    // The plan with the fewest bindings left out is kept; the bindings it
    // leaves out are returned.
    std::vector<int> Forward(const std::vector<int>& todo, int64_t budget, int64_t& ejections, int64_t& steps)
    {
        const size_t nb = fBinds.size();
        std::vector<int> pending = todo; // the first pass: in order, the next at the back
        std::vector<int> pool;           // tried and left out, or taken out
        size_t closed = 0;               // without an open position
        auto left = [&] { return pending.size() + pool.size() + closed; };
        std::vector<std::pair<int, int>> best(nb);
        size_t bestLeft = left() + 1;
        auto save = [&] {
            bestLeft = left();
            for (size_t i = 0; i < nb; ++i) best[i] = {fBinds[i].day, fBinds[i].hour};
        };
        save();
        // What is learnt lies in a table of fixed size per binding (a pair
        // that shares its entry with another only makes the costs a little
        // noisier): a step reads only the part of the binding it places,
        // which stays in the processor's nearest cache.
        constexpr size_t learntPart = size_t(1) << 11;
        std::vector<uint16_t> learnt(learntPart * nb, 0);
        auto key = [&](int b, int cell, int w, int wCell) {
            uint64_t k = (static_cast<uint64_t>(cell) * static_cast<uint64_t>(nb) + static_cast<uint64_t>(w)) *
                             static_cast<uint64_t>(fCells) +
                         static_cast<uint64_t>(wCell);
            k ^= k >> 33;
            k *= 0xff51afd7ed558ccdULL;
            k ^= k >> 33;
            return static_cast<size_t>(b) * learntPart + static_cast<size_t>(k & (learntPart - 1));
        };
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // A binding taken out often costs a little more to take out again;
        // now and then a random open position; the least free of three
        // drawn from the bindings left out goes next; after a hundred steps
        // per binding to place, what was learnt counts half.
        const double kW = 0.1, kRW = 0.005, kL = 1.0;
        const int kS = 3;
        const int64_t kForget = 100 * static_cast<int64_t>(todo.size() + 1);
        std::vector<int> bestConflicts;
        struct TOpen {
            int day, hour;
        };
        std::vector<TOpen> open;
        fUsePins = false;
        fNeedCost = false; // the forward search weighs the bindings in the way itself
        for (int64_t step = 0; left() > closed && step < budget && !TimeUp(fSearchShare); ++step) {
            ++steps;
            if (step > 0 && step % kForget == 0) {
                // Old lessons fade: what was learnt long ago counts half.
                for (uint16_t& n : learnt) n = static_cast<uint16_t>(n / 2);
                for (TBind& y : fBinds) y.weight = std::max(1, y.weight / 2);
            }
            const bool first = !pending.empty();
            int b;
            if (first) {
                b = pending.back();
                pending.pop_back();
            } else {
                // The least free of a few drawn at random.
                size_t at = std::uniform_int_distribution<size_t>(0, pool.size() - 1)(fRandom);
                for (int k = 1; k < kS; ++k) {
                    const size_t c = std::uniform_int_distribution<size_t>(0, pool.size() - 1)(fRandom);
                    if (fBinds[static_cast<size_t>(pool[c])].freedom < fBinds[static_cast<size_t>(pool[at])].freedom) at = c;
                }
                b = pool[at];
                pool[at] = pool.back();
                pool.pop_back();
            }
            TBind& x = fBinds[static_cast<size_t>(b)];
            const int span = x.span;
            double bestScore = 0;
            int bestDay = 0, bestHour = 0;
            bool bestFree = false;
            open.clear();
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h + span - 1 <= H; ++h) {
                    long cost;
                    int physical;
                    if (!Evaluate(b, d, h, true, cost, physical)) continue;
                    open.push_back({d, h});
                    const int cell = Cell(d, h);
                    double score;
                    if (fConflicts.empty()) {
                        if (bestDay && !bestFree) bestDay = 0;
                        score = -Adjacent(b, d, h) + 0.05 * h + GapWeight * GapDelta(b, d, h) + 0.5 * unit(fRandom);
                    } else {
                        if (bestFree) continue;
                        score = unit(fRandom) + GapWeight * GapDelta(b, d, h);
                        for (int w : fConflicts) {
                            const TBind& y = fBinds[static_cast<size_t>(w)];
                            score += 1.0 + (x.ejectedBy == w ? 3.0 : 0.0) + kW * y.weight;
                            score += kL * learnt[key(b, cell, w, Cell(y.day, y.hour))];
                        }
                    }
                    if (!bestDay || score < bestScore) {
                        bestScore = score;
                        bestDay = d;
                        bestHour = h;
                        bestFree = fConflicts.empty();
                        if (!bestFree) bestConflicts = fConflicts;
                    }
                }
            if (!bestDay) {
                ++closed; // a later pass places it with faults
                continue;
            }
            if (!bestFree && first) {
                // The first pass places only what fits.
                pool.push_back(b);
                continue;
            }
            if (!bestFree && unit(fRandom) < kRW) {
                // Now and then a random open position, to leave a valley.
                const TOpen o = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(fRandom)];
                long cost;
                int physical;
                Evaluate(b, o.day, o.hour, true, cost, physical);
                bestDay = o.day;
                bestHour = o.hour;
                bestConflicts = fConflicts;
            }
            if (!bestFree) {
                const int cell = Cell(bestDay, bestHour);
                for (int w : bestConflicts) {
                    TBind& y = fBinds[static_cast<size_t>(w)];
                    uint16_t& n = learnt[key(b, cell, w, Cell(y.day, y.hour))];
                    if (n < UINT16_MAX) ++n;
                    Take(w, -1);
                    ++y.weight;
                    y.ejectedBy = b;
                    pool.push_back(w);
                    ++ejections;
                }
            }
            PlaceAt(b, bestDay, bestHour);
            // What was taken out goes straight to a free position if it has one.
            // They wait at the pool's end; the window of those still waiting
            // shrinks with each one placed.
            if (!bestFree) {
                long waiting = static_cast<long>(bestConflicts.size());
                for (int w : bestConflicts) {
                    if (!PlaceFree(w)) continue;
                    pool.erase(std::find(pool.end() - waiting, pool.end(), w));
                    --waiting;
                }
            }
            if (left() < bestLeft) save();
        }
        fNeedCost = true;
        if (left() > bestLeft) {
            for (size_t b = 0; b < nb; ++b)
                if (fBinds[b].day) Take(static_cast<int>(b), -1);
            for (size_t b = 0; b < nb; ++b)
                if (best[b].first) PlaceAt(static_cast<int>(b), best[b].first, best[b].second);
        }
        std::vector<int> rest;
        for (size_t b = 0; b < nb; ++b)
            if (!fBinds[b].day && (fBinds[b].toPlace || fBinds[b].start->Scheduled()) && !fBinds[b].locked)
                rest.push_back(static_cast<int>(b));
        return rest;
    }

    // The strict pass: each binding (the last first) is placed by the
    // bounded search; when that fails it takes the position whose occupants
    // weigh least and they are placed again later.
    std::vector<int> Search(std::vector<int> todo, int64_t budget, int64_t& ejections)
    {
        fCandidates.assign(static_cast<size_t>(std::max(1, fOptions.Depth)), {});
        std::vector<int> left;
        int64_t used = 0;
        std::uniform_real_distribution<double> noise(0.0, 0.5);
        while (!todo.empty()) {
            const int b = todo.back();
            todo.pop_back();
            if (used >= budget || TimeUp(fSearchShare)) {
                left.push_back(b);
                continue;
            }
            ++fPinGeneration;
            fUsePins = true;
            fCalls = 0;
            fCallLimit = fOptions.CallsPerAttempt;
            fTrail.clear();
            const bool placed = PlaceRec(b, 0);
            used += fCalls;
            fUsePins = false;
            if (placed) continue;
            const int span = fBinds[static_cast<size_t>(b)].span;
            double bestScore = 0;
            int bestDay = 0, bestHour = 0;
            std::vector<int> best;
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h + span - 1 <= H; ++h) {
                    long cost;
                    int physical;
                    if (!Evaluate(b, d, h, true, cost, physical)) continue;
                    const double score = static_cast<double>(cost) + noise(fRandom);
                    if (bestDay == 0 || score < bestScore) {
                        bestScore = score;
                        bestDay = d;
                        bestHour = h;
                        best = fConflicts;
                    }
                }
            if (bestDay == 0) {
                left.push_back(b);
                continue;
            }
            for (int w : best) {
                Take(w, -1);
                TBind& y = fBinds[static_cast<size_t>(w)];
                ++y.weight;
                y.ejectedBy = b;
                todo.push_back(w);
                ++ejections;
            }
            PlaceAt(b, bestDay, bestHour);
        }
        return left;
    }

    // Places the bindings of todo (the last first), ejecting what is in the
    // way; returns those that found no open position or were left when the
    // budget ran out. Not strict (the last pass): only the classes' cells
    // must be free, and positions with fewer double bookings and red
    // blockings are preferred.
    std::vector<int> Chain(std::vector<int> todo, bool strict, int64_t budget, int64_t& ejections)
    {
        std::vector<int> left;
        std::vector<int> best;
        int64_t used = 0;
        std::uniform_real_distribution<double> noise(0.0, 0.5);
        while (!todo.empty()) {
            const int b = todo.back();
            todo.pop_back();
            if (used >= budget) {
                left.push_back(b);
                continue;
            }
            const int span = fBinds[static_cast<size_t>(b)].span;
            double bestScore = 0;
            int bestDay = 0, bestHour = 0;
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h + span - 1 <= H; ++h) {
                    long cost;
                    int physical;
                    if (!Evaluate(b, d, h, strict, cost, physical)) continue;
                    const double score = 1000.0 * static_cast<double>(cost) + 50.0 * physical - Adjacent(b, d, h) +
                                         0.05 * h + noise(fRandom);
                    if (bestDay == 0 || score < bestScore) {
                        bestScore = score;
                        bestDay = d;
                        bestHour = h;
                        best = fConflicts;
                    }
                }
            if (bestDay == 0) {
                left.push_back(b);
                continue;
            }
            for (int w : best) {
                Take(w, -1);
                TBind& y = fBinds[static_cast<size_t>(w)];
                ++y.weight;
                y.ejectedBy = b;
                todo.push_back(w);
                ++used;
                ++ejections;
            }
            PlaceAt(b, bestDay, bestHour);
        }
        return left;
    }

    // The placed bindings that stand on a double booking or a red blocking,
    // and the number of such bookings (each pair counted from both sides);
    // a binding that should be placed and is not weighs far more.
    int Conflicted(std::vector<int>* list)
    {
        int total = 0;
        for (int b = 0; b < static_cast<int>(fBinds.size()); ++b) {
            TBind& x = fBinds[static_cast<size_t>(b)];
            if (!x.day && (x.toPlace || x.start->Scheduled())) total += 1000;
            if (!x.day || x.locked) continue;
            const int day = x.day, hour = x.hour;
            Take(b, -1);
            long cost;
            int physical = 0;
            Evaluate(b, day, hour, false, cost, physical);
            PlaceAt(b, day, hour);
            if (physical > 0) {
                total += physical;
                if (list) list->push_back(b);
            }
        }
        return total;
    }

    // Repair passes: the bindings left on a double booking or a red blocking
    // are taken out and placed again by the search (with a budget of their
    // own); a pass that ends with more such bookings is undone.
    void Repair(int64_t& ejections)
    {
        std::vector<int> conflicted;
        int current = Conflicted(&conflicted);
        std::vector<std::pair<int, int>> saved(fBinds.size());
        for (int pass = 0; pass < fOptions.RepairPasses && current > 0 && !TimeUp(); ++pass) {
            for (size_t i = 0; i < fBinds.size(); ++i) saved[i] = {fBinds[i].day, fBinds[i].hour};
            std::shuffle(conflicted.begin(), conflicted.end(), fRandom);
            for (int b : conflicted) Take(b, -1);
            const int64_t budget = static_cast<int64_t>(fOptions.EffortPerBinding) * static_cast<int64_t>(conflicted.size());
            std::vector<int> left = Search(conflicted, budget, ejections);
            Chain(left, false, budget, ejections);
            std::vector<int> now;
            const int after = Conflicted(&now);
            if (after <= current) {
                current = after;
                conflicted = std::move(now);
                continue;
            }
            for (int b = 0; b < static_cast<int>(fBinds.size()); ++b)
                if (fBinds[static_cast<size_t>(b)].day) Take(b, -1);
            for (int b = 0; b < static_cast<int>(fBinds.size()); ++b)
                if (saved[static_cast<size_t>(b)].first)
                    PlaceAt(b, saved[static_cast<size_t>(b)].first, saved[static_cast<size_t>(b)].second);
        }
    }

    // What placing b at (day, hour) adds to the hard costs while b itself
    // is out of the plan: pairs of a lesson and a class cell it needs free
    // that another lesson takes, lessons over a teacher's or room's
    // capacity, and red blockings.
    void AddCost(int b, int day, int hour, int& classCost, int& otherCost, int& weighted) const
    {
        const TBind& x = fBinds[static_cast<size_t>(b)];
        const int base = Cell(day, hour);
        int c = 0, o = 0, w = 0;
        for (const TFoot& f : x.classTest) {
            const size_t k = Key(f.res, base + f.offset);
            const int n = f.need * fOcc[k];
            c += n;
            w += n * fKeyWeight[k];
        }
        for (const TFoot& f : x.classWrite) {
            const size_t k = Key(f.res, base + f.offset);
            c += fTest[k];
            w += fTest[k] * fKeyWeight[k];
        }
        w *= fClassWeight;
        for (const TFoot& f : x.cap) {
            const size_t k = Key(f.res, base + f.offset);
            const int cap = fCapacity[static_cast<size_t>(f.res)];
            const int n = std::max(0, fOcc[k] + f.need - cap) - std::max(0, fOcc[k] - cap);
            o += n;
            w += n * fKeyWeight[k];
        }
        for (const TFoot& f : x.red) {
            const size_t k = Key(f.res, base + f.offset);
            if (!fRed[k]) continue;
            ++o;
            w += fKeyWeight[k];
        }
        classCost = c;
        otherCost = o;
        weighted = w;
    }

    // The one movable binding whose lessons stand in the way of b's classes
    // at (day, hour), or -1 (none, several, a locked one or a fixed lesson).
    int OneInClassWay(int b, int day, int hour) const
    {
        const TBind& x = fBinds[static_cast<size_t>(b)];
        const int base = Cell(day, hour);
        int found = -1;
        auto see = [&](int w) {
            if (w == b || found == -2) return;
            if (fBinds[static_cast<size_t>(w)].locked || (found >= 0 && found != w)) found = -2;
            else found = w;
        };
        for (const TFoot& f : x.classTest) {
            const size_t k = Key(f.res, base + f.offset);
            if (fBase[k] > 0) return -1;
            for (int w : fWho[k]) see(w);
        }
        for (const TFoot& f : x.classWrite)
            for (int w : fTesters[Key(f.res, base + f.offset)]) see(w);
        return found >= 0 ? found : -1;
    }

    // The movable placed bindings that stand on a conflict of any kind.
    void ConflictedBindings(std::vector<int>& out)
    {
        ++fGeneration;
        out.clear();
        fBadKeys.clear();
        auto mark = [&](int w) {
            if (fMark[static_cast<size_t>(w)] == fGeneration) return;
            fMark[static_cast<size_t>(w)] = fGeneration;
            if (!fBinds[static_cast<size_t>(w)].locked) out.push_back(w);
        };
        for (size_t k = 0; k < fOcc.size(); ++k) {
            const int occ = fOcc[k];
            if (occ == 0) continue;
            const int res = static_cast<int>(k / static_cast<size_t>(fCells));
            bool bad;
            if (k < fClassKeys) {
                // A class cell: a conflict when someone needs it free that
                // does not take it alone.
                const auto& testers = fTesters[k];
                bad = !testers.empty() && (occ > 1 || fBase[k] > 0 || testers.size() > 1 ||
                                           fWho[k].empty() || fWho[k][0] != testers[0]);
                if (bad)
                    for (int w : testers) mark(w);
            } else {
                bad = occ > fCapacity[static_cast<size_t>(res)];
            }
            if (bad || fRed[k]) {
                fBadKeys.push_back(k);
                for (int w : fWho[k]) mark(w);
            }
        }
    }

    // Tabu search over the start positions of the placed bindings, all hard
    // conflicts counted (also a class taken twice, which the last pass never
    // allows): each step moves one binding that stands on a conflict to the
    // position that lowers the count most and was not left by it in the
    // last steps. The best plan without a class taken twice is kept.
    void Tabu(TConstructionResult& result)
    {
        // Class pairs: each lesson that needs a class cell free against each
        // other lesson (or fixed occupancy) in it.
        int classCost = 0, otherCost = 0;
        for (size_t k = 0; k < fClassKeys; ++k) classCost += fOcc[k] * fTest[k];
        for (const TBind& x : fBinds)
            if (x.day)
                for (const TFoot& w : x.classWrite)
                    for (const TFoot& t : x.classTest)
                        if (t.res == w.res && t.offset == w.offset) classCost -= t.need;
        for (size_t k = fClassKeys; k < fOcc.size(); ++k)
            otherCost += std::max(0, fOcc[k] - fCapacity[k / static_cast<size_t>(fCells)]);
        for (const TBind& x : fBinds)
            if (x.day)
                for (const TFoot& f : x.red) otherCost += fRed[Key(f.res, Cell(x.day, x.hour) + f.offset)];
        if (classCost != 0 || otherCost == 0) return;
        std::vector<std::pair<int, int>> best(fBinds.size());
        auto save = [&] {
            for (size_t i = 0; i < fBinds.size(); ++i) best[i] = {fBinds[i].day, fBinds[i].hour};
        };
        save();
        int bestOther = otherCost;
        const size_t nb = fBinds.size();
        std::vector<int64_t> tabu(nb * static_cast<size_t>(fCells), 0);
        std::vector<int> conflicted;
        // Cells that stay on a conflict at a dead end weigh more, so the
        // search leaves them; every 20 steps every weight eases by one.
        fKeyWeight.assign(fOcc.size(), 1);
        const size_t sample = 12; // conflicted bindings tried per step
        const int64_t smooth = 20;
        std::uniform_int_distribution<int> tenure(0, 9);
        std::uniform_int_distribution<int> coin(0, 1 << 20);
        const int64_t limit = fOptions.TabuSteps;
        int64_t step = 0;
        for (; step < limit && bestOther > 0 && !TimeUp(); ++step) {
            ConflictedBindings(conflicted);
            if (conflicted.empty()) break;
            // The chosen step: b to (day, hour); with a swap, w (the one
            // binding in b's classes' way there) to where b stood.
            struct TStep {
                int b = -1, day = 0, hour = 0, w = -1, wDay = 0, wHour = 0, delta = 0, dc = 0, dO = 0;
            } move;
            int ties = 0;
            const int64_t wait = static_cast<int64_t>(conflicted.size() * 6 / 10);
            auto isTabu = [&](int who, int d, int h) {
                return tabu[static_cast<size_t>(who) * static_cast<size_t>(fCells) + static_cast<size_t>(Cell(d, h))] > step;
            };
            auto offer = [&](const TStep& m, bool tabuStep) {
                const bool aspired = classCost + m.dc == 0 && otherCost + m.dO < bestOther;
                if (tabuStep && !aspired) return;
                if (move.b < 0 || m.delta < move.delta) {
                    move = m;
                    ties = 1;
                } else if (m.delta == move.delta && coin(fRandom) % ++ties == 0) {
                    move = m;
                }
            };
            // Many conflicts: a sample of the bindings on them is tried.
            size_t tried = conflicted.size();
            if (tried > sample) {
                for (size_t i = 0; i < sample; ++i) {
                    std::uniform_int_distribution<size_t> pick(i, conflicted.size() - 1);
                    std::swap(conflicted[i], conflicted[pick(fRandom)]);
                }
                tried = sample;
            }
            for (size_t i = 0; i < tried; ++i) {
                const int b = conflicted[i];
                TBind& x = fBinds[static_cast<size_t>(b)];
                const int day = x.day, hour = x.hour, span = x.span;
                Take(b, -1);
                int c0, o0, w0;
                AddCost(b, day, hour, c0, o0, w0);
                for (int d = 1; d <= D; ++d)
                    for (int h = 1; h + span - 1 <= H; ++h) {
                        if (d == day && h == hour) continue;
                        int c, o, wc;
                        AddCost(b, d, h, c, o, wc);
                        // A class taken twice weighs more than a teacher's
                        // or room's double booking.
                        TStep m{b, d, h, -1, 0, 0, 0, c - c0, o - o0};
                        m.delta = wc - w0;
                        offer(m, isTabu(b, d, h));
                        if (c == 0) continue;
                        // A swap with the one binding in the classes' way.
                        const int w = OneInClassWay(b, d, h);
                        if (w < 0) continue;
                        TBind& y = fBinds[static_cast<size_t>(w)];
                        const int wd = y.day, wh = y.hour;
                        const int nd = day, nh = hour + (wh - h);
                        if (wd != d || nh < 1 || nh + y.span - 1 > H) continue;
                        Take(w, -1);
                        int cw0, ow0, cb, ob, cw, ow, ww0, wb, ww;
                        AddCost(w, wd, wh, cw0, ow0, ww0);
                        AddCost(b, d, h, cb, ob, wb);
                        PlaceAt(b, d, h);
                        AddCost(w, nd, nh, cw, ow, ww);
                        Take(b, -1);
                        PlaceAt(w, wd, wh);
                        TStep sw{b, d, h, w, nd, nh, 0, (cb + cw) - (c0 + cw0), (ob + ow) - (o0 + ow0)};
                        sw.delta = (wb + ww) - (w0 + ww0);
                        offer(sw, isTabu(b, d, h) || isTabu(w, nd, nh));
                    }
                PlaceAt(b, day, hour);
            }
            if (move.b < 0 || move.delta >= 0)
                for (size_t k : fBadKeys) ++fKeyWeight[k];
            if (step % smooth == 0)
                for (int& w : fKeyWeight) w = std::max(1, w - 1);
            if (move.b < 0) continue;
            auto shift = [&](int who, int d, int h) {
                TBind& x = fBinds[static_cast<size_t>(who)];
                tabu[static_cast<size_t>(who) * static_cast<size_t>(fCells) + static_cast<size_t>(Cell(x.day, x.hour))] =
                    step + tenure(fRandom) + wait;
                Take(who, -1);
                return std::pair<int, int>{d, h};
            };
            const auto bTo = shift(move.b, move.day, move.hour);
            if (move.w >= 0) {
                const auto wTo = shift(move.w, move.wDay, move.wHour);
                PlaceAt(move.w, wTo.first, wTo.second);
            }
            PlaceAt(move.b, bTo.first, bTo.second);
            classCost += move.dc;
            otherCost += move.dO;
            if (classCost == 0 && otherCost < bestOther) {
                bestOther = otherCost;
                save();
            }
        }
        result.TabuSteps = step;
        for (int b = 0; b < static_cast<int>(nb); ++b)
            if (fBinds[static_cast<size_t>(b)].day) Take(b, -1);
        for (int b = 0; b < static_cast<int>(nb); ++b)
            if (best[static_cast<size_t>(b)].first) PlaceAt(b, best[static_cast<size_t>(b)].first, best[static_cast<size_t>(b)].second);
    }

    // share: the part of the time limit a phase may use.
    bool TimeUp(double share = 1.0) const
    {
        if (fOptions.Seconds <= 0 && !fOptions.Progress) return false;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - fStarted).count();
        // The caller hears how far the time limit is used, a few times a second.
        if (fOptions.Progress && elapsed - fLastProgress >= 0.1) {
            fLastProgress = elapsed;
            fOptions.Progress(fOptions.Seconds > 0 ? std::min(1.0, elapsed / fOptions.Seconds) : 0.0);
        }
        return fOptions.Seconds > 0 && elapsed > share * fOptions.Seconds;
    }

    void Commit(TConstructionResult& result)
    {
        fData.ResetDeltaVars();
        {
            TKoData::TDeferDays defer(fData);
            for (TBind& b : fBinds) {
                TTouple* s = b.start;
                if (s->Scheduled() && !b.locked && (s->fDay != b.day || s->fHour != b.hour)) {
                    fData.RemoveModule(s);
                    if (b.day) ++result.Moved;
                }
            }
            for (TBind& b : fBinds) {
                if (!b.day || b.start->Scheduled()) continue;
                if (fData.SetModule(b.start, b.day, b.hour) == 0 && b.toPlace) ++result.Placed;
            }
        }
        fData.UpdateTotals();
        for (TBind& b : fBinds) {
            if (b.toPlace && !b.start->Scheduled()) result.Unplaced.push_back(b.start);
            if (!b.day || !b.start->Scheduled()) continue;
            long cost;
            int physical;
            Take(static_cast<int>(&b - fBinds.data()), -1);
            const int day = b.start->fDay, hour = b.start->fHour;
            Evaluate(static_cast<int>(&b - fBinds.data()), day, hour, false, cost, physical);
            if (physical > 0) ++result.Conflicted;
            PlaceAt(static_cast<int>(&b - fBinds.data()), day, hour);
        }
    }

    TKoData& fData;
    TConstructionOptions fOptions;
    const int D, H, fCells;
    std::mt19937_64 fRandom;
    std::unordered_map<const void*, int> fIndex;
    // Subjects kept to once a class's day whose repetitions count hard (bit
    // 1 high priority, bit 2 low), their courses (class and subject), and the
    // bindings of each course placed on each day.
    int fHardRepetition = 0;
    int fTeacherBegin = 0, fTeacherEnd = 0; // the teachers' resource numbers
    int fHardGaps = 0; // bit 1: the classes' gaps count hard, bit 2: the teachers'
    std::map<std::pair<int, const TSubject*>, int> fCourseIndex;
    std::vector<std::vector<int>> fCourseWho;
    std::vector<int> fCapacity;
    std::vector<int> fOcc, fBase;
    std::vector<char> fRed;
    std::vector<std::vector<int>> fWho;
    std::vector<int> fTest;                 // class cells: lessons that need the cell free
    std::vector<std::vector<int>> fTesters; // class cells: bindings that need the cell free
    size_t fClassKeys = 0;                  // the classes' cells come first
    std::vector<int> fKeyWeight;            // tabu search: how long a cell has stood on a conflict
    std::vector<size_t> fBadKeys;           // tabu search: the cells on a conflict now
    int fClassWeight = 2; // a class taken twice weighs more than a double booking
    double fSearchShare = 1.0; // the search's part of the time limit
    std::vector<TBind> fBinds;
    std::vector<int> fConflicts;
    std::vector<uint32_t> fMark;
    std::vector<char> fLockedOf; // fBinds[i].locked, read where every cache line counts
    bool fNeedCost = true;       // Evaluate sums the weights of the bindings in the way
    uint32_t fGeneration = 0;
    std::chrono::steady_clock::time_point fStarted;
    mutable double fLastProgress = 0;
    struct TCandidate {
        double score;
        int day, hour;
    };
    std::vector<std::vector<TCandidate>> fCandidates; // per search depth
    std::vector<TTrail> fTrail;
    std::vector<uint32_t> fPin;
    uint32_t fPinGeneration = 0;
    bool fUsePins = false;
    int64_t fCalls = 0, fCallLimit = 0;
};

} // namespace

TConstructionResult ConstructTimetable(TKoData& data, const TConstructionOptions& options)
{
    return TConstruction(data, options).Run();
}
