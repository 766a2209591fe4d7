/*
 * Recounts every fault counter from scratch, using only scheduled lessons and the settings of
 * classes, subjects, teachers and rooms, so the result can be checked against the totals that
 * placement keeps. CollectLessons runs first: it records each placed lesson with its class, the
 * set of classes each class contains, and a per-cell index of subject-group lessons. CountClasses
 * then fills the per-class cell grid fCell, which CountSubjectsAndRules reads afterwards, so Run's
 * order matters. Teachers and rooms get their own occupancy grids. TotalsMatchRecount compares the
 * recount with data.Total counter by counter and names each difference.
 */
#include "fault_recount.h"

#include "model/kodata.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// One day/hour grid per resource, in a single block: cell (i, d, h) with i
// 0-based and d, h 1-based.
template <class T>
class TCells {
public:
    // Only the resource count is clamped at zero. For example, 3 classes over 5 days of 8 hours
    // give 120 cells.
    TCells(int resources, int days, int hours)
        : fDays(days), fHours(hours), fCells(static_cast<size_t>(std::max(0, resources)) * days * hours)
    {
    }
    T& operator()(int i, int d, int h) { return fCells[Index(i, d, h)]; }
    const T& operator()(int i, int d, int h) const { return fCells[Index(i, d, h)]; }

private:
    // Day-major layout within each resource: with 5 days of 8 hours, (1, 2, 3) maps to (1*5 + 1)*8
    // + 2 = 50. Out-of-range arguments are not checked.
    size_t Index(int i, int d, int h) const { return (static_cast<size_t>(i) * fDays + (d - 1)) * fHours + (h - 1); }
    int fDays, fHours;
    std::vector<T> fCells;
};

// The 0-based position of each real resource of a list (list index - 1).
class TIndex {
public:
    explicit TIndex(const TRessourceList& list)
    {
        // Entry 0 of a list is the no-resource entry, so it is skipped, and the stored position is
        // one less than the list index.
        for (int i = 1; i < list.Count(); ++i) fEntries.emplace_back(list[i], i - 1);
        std::sort(fEntries.begin(), fEntries.end());
    }
    // -1 for the no-resource entry, nil, or anything not in the list.
    int Of(const TGreloObject* r) const
    {
        // Pairing r with -1 sorts the probe before every real entry for r, because positions are
        // never negative. lower_bound therefore lands on r's entry if r is in the list.
        const auto it = std::lower_bound(fEntries.begin(), fEntries.end(), std::make_pair(r, -1));
        return it != fEntries.end() && it->first == r ? it->second : -1;
    }

private:
    std::vector<std::pair<const TGreloObject*, int>> fEntries;
};

// The class and every class it contains through teaching-group members.
void Closure(const TClas* c, std::vector<const TClas*>& out)
{
    // The visited check keeps a class reached twice, or through a cycle, from being added again.
    // The result starts with c itself.
    if (!c || std::find(out.begin(), out.end(), c) != out.end()) return;
    out.push_back(c);
    for (const TClas* m : c->fHoldMedlemmer) Closure(m, out);
}

int LessonsPerDayPenalty(int lessons, int minLessons, int maxLessons)
{
    // Below the minimum, the penalty is the smaller of the shortfall and the lessons held, so an
    // empty day costs nothing. With minimum 4, three lessons cost min(3, 1) = 1 and none cost 0.
    // Above the maximum, the excess counts: 8 lessons against a maximum of 6 cost 2.
    if (lessons < minLessons) return std::min(lessons, minLessons - lessons);
    if (lessons > maxLessons) return lessons - maxLessons;
    return 0;
}

// What one resource's day looks like when its occupied hours are known.
struct TDayShape {
    // First and Last are 1-based hours and stay 0 on an empty day. Gaps counts the free hours
    // strictly between them.
    int First = 0, Last = 0, Lessons = 0, Gaps = 0;
};

template <class Occupied>
TDayShape ShapeOf(int hours, Occupied occupied)
{
    // Example: occupied hours 2, 3 and 6 give First 2, Last 6, Lessons 3 and Gaps 2 (hours 4 and
    // 5).
    TDayShape s;
    for (int h = 1; h <= hours; ++h)
        if (occupied(h)) {
            ++s.Lessons;
            if (!s.First) s.First = h;
            s.Last = h;
        }
    if (!s.First) return s;
    for (int h = s.First; h <= s.Last; ++h)
        if (!occupied(h)) ++s.Gaps;
    return s;
}

class TRecount {
public:
    // NC excludes the class list's entry 0. fCell is sized with NC, which works because NC is
    // declared before fCell and members are initialised in declaration order.
    explicit TRecount(const TKoData& data)
        : fData(data), D(data.Greloperiod()), H(data.Grelotimer()), NC(data.ClasList.Count() - 1),
          fClasIndex(data.ClasList), fCell(NC, D, H)
    {
    }

    // CountClasses must run before CountSubjectsAndRules, which reads the fCell grid that
    // CountClasses fills.
    TBugCounters Run()
    {
        CollectLessons();
        CountClasses();
        CountSubjectsAndRules();
        CountTeachers();
        CountRooms();
        r.AllowedTeacherAllFreePeriod = fData.Total.AllowedTeacherAllFreePeriod;
        // The part of the allowed all-free-period budget that the teachers' gaps leave unused.
        r.TeacherAllFreePeriodToOptimize = r.AllowedTeacherAllFreePeriod - r.TeacherAllFreePeriod;
        return r;
    }

private:
    // A scheduled lesson paired with the 0-based index of its class.
    struct TPlaced {
        const TTouple* L;
        int Clas; // index of the lesson's class, -1 for none
    };

    // --- lessons and the classes they count for ---------------------------------

    void CollectLessons()
    {
        // For every class, the indices of the real classes it contains.
        fContainedFrom.push_back(0);
        // fContainedFrom holds running offsets. Class i's contained classes are
        // fContained[fContainedFrom[i] .. fContainedFrom[i+1]). If class 0 contains class 2 and
        // class 1 contains nothing else, fContained is {0, 2, 1} and fContainedFrom is {0, 2, 3}.
        std::vector<const TClas*> all;
        for (int i = 0; i < NC; ++i) {
            all.clear();
            Closure(fData.ClasList[i + 1], all);
            for (const TClas* c : all)
                if (fClasIndex.Of(c) >= 0) fContained.push_back(fClasIndex.Of(c));
            fContainedFrom.push_back(static_cast<int>(fContained.size()));
        }
        // Only scheduled lessons are kept. A lesson without a listed class gets index -1.
        for (const TTouple* t : fData.ToupleList)
            if (t->Scheduled()) fPlaced.push_back({t, fClasIndex.Of(t->Clas())});
        // Lessons of a subject group, ordered by cell, and where each cell's run starts.
        for (size_t i = 0; i < fPlaced.size(); ++i)
            if (GroupOf(fPlaced[i].L) > 0) fGroupLessons.push_back(i);
        // The stable sort keeps lessons that share a cell in list order.
        std::stable_sort(fGroupLessons.begin(), fGroupLessons.end(),
                         [&](size_t a, size_t b) { return CellOf(fPlaced[a].L) < CellOf(fPlaced[b].L); });
        // A counting pass followed by a prefix sum. The lessons of cell c land at
        // fGroupFrom[c]..fGroupFrom[c+1]. Counts of 2, 0 and 1 in cells 0 to 2 give offsets 0, 2,
        // 2, 3.
        fGroupFrom.assign(static_cast<size_t>(D * H + 1), 0);
        for (size_t i : fGroupLessons) ++fGroupFrom[static_cast<size_t>(CellOf(fPlaced[i].L)) + 1];
        for (size_t c = 1; c < fGroupFrom.size(); ++c) fGroupFrom[c] += fGroupFrom[c - 1];
    }

    // The real classes lesson p counts for: its class and every class that one contains.
    std::pair<const int*, const int*> ClassesOf(const TPlaced& p) const
    {
        // A lesson without a class yields an empty range, so it adds nothing to any class counter.
        if (p.Clas < 0) return {nullptr, nullptr};
        return {fContained.data() + fContainedFrom[static_cast<size_t>(p.Clas)],
                fContained.data() + fContainedFrom[static_cast<size_t>(p.Clas) + 1]};
    }
    bool Contains(const TPlaced& p, int ci) const
    {
        const auto [from, to] = ClassesOf(p);
        return std::find(from, to, ci) != to;
    }
    template <class F>
    void ForClasses(const TPlaced& p, F&& f) const
    {
        const auto [from, to] = ClassesOf(p);
        // Passes each contained class as its 0-based index and as the list entry at that index +
        // 1.
        for (const int* c = from; c != to; ++c) f(*c, fData.ClasList[*c + 1]);
    }

    // A lesson without a subject is in no group (0).
    static int GroupOf(const TTouple* l) { return l->Subject() ? l->Subject()->fSubjectGroup : 0; }
    // 0-based, day-major cell number: day 2, hour 3 with 8 hours a day gives 11. This matches the
    // indexing of fGroupFrom.
    int CellOf(const TTouple* l) const { return (l->Day() - 1) * H + (l->Hour() - 1); }

    // --- classes ------------------------------------------------------------------

    void CountClasses()
    {
        // Uses a single hour per day as a flag: set when the class's main teacher teaches it that
        // day.
        TCells<char> mainTeacherDay(NC, D, 1);
        for (const TPlaced& p : fPlaced)
            ForClasses(p, [&](int ci, const TClas* c) {
                const TTouple* l = p.L;
                // The first lesson in list order claims a cell, and a lesson ignored for this
                // class claims none. The main-teacher flag is set even for ignored lessons.
                if (!l->GetIgnoreClas(c) && !fCell(ci, l->Day(), l->Hour())) fCell(ci, l->Day(), l->Hour()) = l;
                if (c->MainTeacher && l->Teacher() == c->MainTeacher) mainTeacherDay(ci, l->Day(), 1) = 1;
            });

        for (int ci = 0; ci < NC; ++ci) {
            const TClas* c = fData.ClasList[ci + 1];
            int weekGaps = 0;
            for (int d = 1; d <= D; ++d) {
                const TDayShape s = ShapeOf(H, [&](int h) { return fCell(ci, d, h) != nullptr; });
                weekGaps += s.Gaps;
                // A must-be-present day counts once when the class has no lesson that day, and the
                // _MT variant counts once when the main teacher is absent.
                if (c->GetMustBePresent(d) && s.Lessons == 0) ++r.ClasPresentEveryDay;
                if (c->GetMustBePresent_MT(d) && !mainTeacherDay(ci, d, 1)) ++r.ClasPresentEveryDay_MT;
                for (int h = 1; h <= H; ++h) {
                    // Block codes -2 and -1 count occupied hours. Codes 2 and 1 count hours left
                    // free.
                    const int b = c->GetBlock(d, h);
                    if (fCell(ci, d, h)) {
                        if (b == -2) ++r.ClasRedBlocking;
                        if (b == -1) ++r.ClasBlueBlocking;
                    } else {
                        if (b == 2) ++r.ClasRedAttractor;
                        if (b == 1) ++r.ClasBlueAttractor;
                    }
                }
                // Counted for empty days too, though the penalty formula gives 0 for zero lessons
                // unless the maximum is negative.
                r.ClasLessonsPerDay += LessonsPerDayPenalty(s.Lessons, c->GetMinLessons(d), c->GetMaxLessons(d));
                // Start, finish, position rules and location changes only apply to days with at
                // least one lesson.
                if (!s.First) continue;
                r.ClasStart += c->GetAllowedStart(d, s.First);
                r.ClasFinish += c->GetAllowedFinish(d, s.Last);
                CountPositionRules(ci, d, s);
                if (fData.UseMultiLocations) CountClasChanges(ci, c, d);
            }
            // Gaps are summed over the week before the allowance is taken off: 5 gaps against a
            // maximum of 3 cost 2.
            r.ClasFreePeriod += std::max(0, weekGaps - c->MaxFreePeriods);
        }
    }

    // Only the cell where a lesson starts (offset 0) is judged, so a multi-hour lesson counts
    // once. On a day spanning hours 2..7, a srRim lesson at hours 3..4 is neither first nor last
    // and counts. A srFirst lesson starting at 2 does not.
    void CountPositionRules(int ci, int d, const TDayShape& s)
    {
        for (int h = s.First; h <= s.Last; ++h) {
            const TTouple* x = fCell(ci, d, h);
            if (!x || x->StartOffSet() != 0) continue;
            const TRule* rule = x->StandardRule;
            const int end = h + x->GetModuleSize() - 1;
            const bool notFirst = s.First < h, notLast = end < s.Last;
            if ((rule == fData.srFirst && notFirst) || (rule == fData.srLast && notLast) ||
                (rule == fData.srRim && notFirst && notLast))
                ++r.ClasStandardRule;
        }
    }

    void CountClasChanges(int ci, const TClas* c, int d)
    {
        // A lesson with no location group for this class becomes an empty group, which never
        // counts as a change.
        auto groupAt = [&](int h) {
            const TLocationGroup* g = fCell(ci, d, h)->ClasLocationGroup(c);
            return g ? *g : TLocationGroup{};
        };
        // Compares each occupied hour with the previous occupied one, skipping gaps. Hours of the
        // same binding must match in full (IsEqual), while different bindings only need
        // IsEqualsSingle.
        int changes = 0, prev = 0;
        for (int h = 1; h <= H; ++h) {
            if (!fCell(ci, d, h)) continue;
            if (prev) {
                const TLocationGroup p = groupAt(prev), q = groupAt(h);
                const bool sameBinding = fCell(ci, d, prev)->StartTouple() == fCell(ci, d, h)->StartTouple();
                if (!p.IsEmpty() && !q.IsEmpty() && (sameBinding ? !p.IsEqual(q) : !p.IsEqualsSingle(q))) {
                    ++changes;
                    // Each change counts as illegal when ChangeAllowed rejects that hour pair.
                    // Only changes beyond MaxLocationChanges add to the plain change counter.
                    if (!fData.ChangeAllowed(prev, h)) ++r.ClasLocationChangeIllegal;
                }
            }
            prev = h;
        }
        r.ClasLocationChange += std::max(0, changes - c->MaxLocationChanges);
    }

    // --- subjects and rules -----------------------------------------------------

    void CountSubjectsAndRules()
    {
        // Per class, subject and day: repetition-restricted lessons, and lessons
        // under each of the two day-spread rules.
        const TIndex subjects(fData.SubjectList);
        const int ns = fData.SubjectList.Count() - 1;
        // These grids reuse TCells with the subject (list index si + 1) in the day slot and the
        // day in the hour slot.
        TCells<int> repeated(NC, ns, D), notFollowing(NC, ns, D), following(NC, ns, D);

        for (const TPlaced& p : fPlaced) {
            const TTouple* l = p.L;
            const TSubject* s = l->Subject();
            const int si = subjects.Of(s);
            const int d = l->Day(), h = l->Hour();
            const TRule* rule = l->Rule();
            // Ignored lessons, lessons without a rule and NoRule lessons add nothing to the rule
            // counters.
            const bool ruleCounts = !l->IgnoreRule() && rule && rule != fData.NoRule;
            ForClasses(p, [&](int ci, const TClas* c) {
                // Repetitions are tallied per class, subject and day, unless the subject is
                // ignored for that class.
                if (si >= 0 && s->fSubjectRepetition && !l->GetIgnoreSubject(c)) ++repeated(ci, si + 1, d);
                if (!ruleCounts) return;
                // A non-standard rule counts each class whose rule blocks this hour. The two
                // day-spread standard rules are tallied only for subjects with a positive ID.
                if (!rule->StandardRessource) {
                    if (rule->GetBlock(d, h) < 0) ++r.ClasUserRule;
                } else if (si >= 0 && s->ID > 0) {
                    if (rule == fData.srNotFollowingDays) ++notFollowing(ci, si + 1, d);
                    if (rule == fData.srFollowingDays) ++following(ci, si + 1, d);
                }
            });
        }

        for (int ci = 0; ci < NC; ++ci)
            for (int si = 1; si <= ns; ++si) {
                const TSubject* s = fData.SubjectList[si];
                // Days outside 1..D read as 0, so the first and last days have empty neighbours.
                auto occ = [&](const TCells<int>& v, int d) { return d < 1 || d > D ? 0 : v(ci, si, d); };
                for (int d = 1; d <= D; ++d) {
                    // Each lesson after the first on one day counts, under the high- or
                    // low-priority counter of the subject.
                    const int rep = std::max(0, occ(repeated, d) - 1);
                    (s->fHighPriority ? r.ClasSubjectOccupanceHighPriority : r.ClasSubjectOccupanceLowPriority) += rep;
                    // Not-following: extra lessons on a day, plus one per pair spanning
                    // consecutive days. Two lessons on day 1 and one on day 2 give 1 + 2*1 = 3 for
                    // day 1 and 0 for day 2.
                    r.ClasStandardRule +=
                        std::max(0, occ(notFollowing, d) - 1) + occ(notFollowing, d) * occ(notFollowing, d + 1);
                    // Following: extra lessons on a day, plus 1 for a lesson day with neither
                    // neighbour day used.
                    r.ClasStandardRule += std::max(0, occ(following, d) - 1);
                    if (occ(following, d) > 0 && occ(following, d - 1) == 0 && occ(following, d + 1) == 0)
                        ++r.ClasStandardRule;
                }
            }

        // Only adjacent occupied hours of a class that belong to different bindings are checked
        // for same-group neighbours.
        for (int ci = 0; ci < NC; ++ci)
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h < H; ++h) {
                    const TTouple* x = fCell(ci, d, h);
                    const TTouple* y = fCell(ci, d, h + 1);
                    if (x && y && x->StartTouple() != y->StartTouple()) r.ClasSubjectGroup += SameGroupPairs(x, y, ci);
                }
    }

    // The placed lessons of a subject group lying in the cell of x.
    std::pair<const size_t*, const size_t*> GroupLessonsAt(const TTouple* x) const
    {
        // cell + 1 is always valid because fGroupFrom has D*H + 1 entries.
        const size_t cell = static_cast<size_t>(CellOf(x));
        return {fGroupLessons.data() + fGroupFrom[cell], fGroupLessons.data() + fGroupFrom[cell + 1]};
    }

    // Pairs of lessons of one subject group (> 0), one from x's binding at x's
    // offset and one from y's at y's, both with a class that contains class ci.
    int SameGroupPairs(const TTouple* x, const TTouple* y, int ci) const
    {
        // Compares every group lesson in x's cell with every one in y's cell, returning early when
        // x's cell has none.
        const auto [xFrom, xTo] = GroupLessonsAt(x);
        if (xFrom == xTo) return 0;
        const auto [yFrom, yTo] = GroupLessonsAt(y);
        int pairs = 0;
        for (const size_t* i = xFrom; i != xTo; ++i) {
            const int g = PartnerGroup(fPlaced[*i], x, ci);
            if (g <= 0) continue;
            for (const size_t* j = yFrom; j != yTo; ++j)
                if (PartnerGroup(fPlaced[*j], y, ci) == g) ++pairs;
        }
        return pairs;
    }

    // The subject group of p when it is a lesson of x's binding at x's offset
    // whose class contains class ci, else 0.
    int PartnerGroup(const TPlaced& p, const TTouple* x, int ci) const
    {
        const TTouple* l = p.L;
        // The partner must share x's binding and offset. Otherwise it is a different lesson that
        // happens to share the cell.
        if (l->StartTouple() != x->StartTouple() || l->StartOffSet() != x->StartOffSet()) return 0;
        return Contains(p, ci) ? GroupOf(l) : 0;
    }

    // --- teachers -----------------------------------------------------------------

    void CountTeachers()
    {
        const TIndex index(fData.TeacherList);
        const int n = fData.TeacherList.Count() - 1;
        // occupancy counts the lessons per cell, which can exceed 1. buildings unites their
        // location groups.
        TCells<int> occupancy(n, D, H);
        TCells<TLocationGroup> buildings(n, D, H);
        for (const TPlaced& p : fPlaced) {
            const int ti = index.Of(p.L->Teacher());
            // Ignored lessons and lessons whose teacher is not listed add nothing to any teacher
            // counter.
            if (ti < 0 || p.L->IgnoreTeacher()) continue;
            ++occupancy(ti, p.L->Day(), p.L->Hour());
            buildings(ti, p.L->Day(), p.L->Hour()).Unite(p.L->fTeacherLocationGroup);
        }

        for (int ti = 0; ti < n; ++ti) {
            const TTeacher* t = fData.TeacherList[ti + 1];
            auto occ = [&](int d, int h) { return occupancy(ti, d, h); };
            // The weekly allowance spread over the days, rounded up: 7 free periods over 5 days
            // allow 2 a day.
            const int perDay = t->MaxFreePeriods > 0 ? (t->MaxFreePeriods + D - 1) / D : 0;
            int weekGaps = 0;
            double span = 0;
            for (int d = 1; d <= D; ++d) {
                const TDayShape s = ShapeOf(H, [&](int h) { return occ(d, h) > 0; });
                weekGaps += s.Gaps;
                int lessons = 0;
                for (int h = 1; h <= H; ++h) {
                    const int b = t->GetBlock(d, h), o = occ(d, h);
                    lessons += o;
                    // Blocking counts every lesson in a blocked hour, while attractors count each
                    // free one. Lessons beyond Capacity count as over-occupancy.
                    if (b == -2) r.TeacherRedBlocking += o;
                    if (b == -1) r.TeacherBlueBlocking += o;
                    if (b == 2 && o == 0) ++r.TeacherRedAttractor;
                    if (b == 1 && o == 0) ++r.TeacherBlueAttractor;
                    r.TeacherOccupance += std::max(0, o - t->Capacity);
                }
                if (t->GetMustBePresent(d) && lessons == 0) ++r.TeacherPresentEveryDay;
                r.TeacherLessonsPerDay += LessonsPerDayPenalty(lessons, t->GetMinLessons(d), t->GetMaxLessons(d));
                if (!s.First) continue;
                // Only days with lessons are judged, each against the per-day share of the
                // allowance.
                if (t->MaxFreePeriods > 0) r.TeacherFreePeriodDistribution += std::max(0, s.Gaps - perDay);
                if (t->OptimalFreePeriodsMaxLessons > 0) r.TeacherGroupFreePeriod += BadGapRuns(t, occ, d, s);
                // The span is summed only when a TimeSpanOfHours function is set.
                if (fData.TimeSpanOfHours) span += fData.TimeSpanOfHours(s.First, s.Last);
                if (fData.UseMultiLocations) CountTeacherChanges(t, occ, buildings, ti, d);
            }
            r.TeacherFreePeriod += std::max(0, weekGaps - t->MaxFreePeriods);
            // The gaps that fit inside the allowance. Run subtracts their sum from the allowed
            // total.
            r.TeacherAllFreePeriod += std::min(weekGaps, t->MaxFreePeriods);
            const double limit = t->MaxTimeSpanOfHours;
            // Any excess counts at least 1: with limit 30, span 31.5 counts trunc(2.5 - 1e-6) = 2
            // and span 30.2 counts 1. The epsilons keep rounding noise at the limit from counting.
            if (fData.TimeSpanOfHours && limit > 0 && span > limit + 1e-6)
                r.TeacherMaxTimeSpanOfHours += static_cast<int>(std::trunc(span - limit + 1 - 1e-6));
        }
    }

    template <class Occupancy>
    static int BadGapRuns(const TTeacher* t, Occupancy occ, int d, const TDayShape& s)
    {
        // Each run of free hours between the day's first and last lesson is bad when it is shorter
        // than the minimum or longer than the maximum. With minimum 2 and maximum 3, runs of 1 and
        // 4 are bad and a run of 2 is fine.
        int bad = 0, run = 0;
        for (int h = s.First; h <= s.Last + 1; ++h) {
            if (h <= s.Last && occ(d, h) == 0) {
                ++run;
                continue;
            }
            if (run > 0 && (run < t->OptimalFreePeriodsMinLessons || run > t->OptimalFreePeriodsMaxLessons)) ++bad;
            run = 0;
        }
        return bad;
    }

    template <class Occupancy>
    void CountTeacherChanges(const TTeacher* t, Occupancy occ, const TCells<TLocationGroup>& lg, int ti, int d)
    {
        // Uses the united location groups of each hour and only the IsEqualsSingle comparison.
        // Skipping free hours compares each lesson hour with the previous lesson hour.
        int changes = 0, prev = 0;
        for (int h = 1; h <= H; ++h) {
            if (occ(d, h) == 0) continue;
            if (prev) {
                const TLocationGroup& p = lg(ti, d, prev);
                const TLocationGroup& q = lg(ti, d, h);
                if (!p.IsEmpty() && !q.IsEmpty() && !p.IsEqualsSingle(q)) {
                    ++changes;
                    if (!fData.ChangeAllowed(prev, h)) ++r.TeacherLocationChangeIllegal;
                }
            }
            prev = h;
        }
        r.TeacherLocationChange += std::max(0, changes - t->MaxLocationChanges);
    }

    // --- rooms --------------------------------------------------------------------

    void CountRooms()
    {
        const TIndex index(fData.RoomList);
        const int n = fData.RoomList.Count() - 1;
        // Per room: its own lessons, the lessons in it and in the rooms below
        // it, the capacity of blocked rooms below it, and members asking for a lesson.
        TCells<int> own(n, D, H), used(n, D, H), blocked(n, D, H), need(n, D, H);
        // group holds each room's FGroup as a 0-based index, or -1 for a top room or a group that
        // is not listed.
        std::vector<int> group(static_cast<size_t>(std::max(0, n)));
        for (int ri = 0; ri < n; ++ri) group[static_cast<size_t>(ri)] = index.Of(fData.RoomList[ri + 1]->FGroup);
        for (const TPlaced& p : fPlaced) {
            const int ri = index.Of(p.L->Room());
            if (ri < 0 || p.L->IgnoreRoom()) continue;
            const int d = p.L->Day(), h = p.L->Hour();
            ++own(ri, d, h);
            // A lesson counts in its own room and in every room above it along the FGroup chain.
            for (int u = ri; u >= 0; u = group[static_cast<size_t>(u)]) ++used(u, d, h);
        }
        for (int mi = 0; mi < n; ++mi) {
            const TRoom* m = fData.RoomList[mi + 1];
            const int g = group[static_cast<size_t>(mi)];
            if (g < 0) continue;
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h <= H; ++h) {
                    // A member room blocked at an hour adds its capacity to every room above it.
                    // An asking member (block > 0) adds one need to its direct group only.
                    if (m->GetBlock(d, h) < 0)
                        for (int u = g; u >= 0; u = group[static_cast<size_t>(u)]) blocked(u, d, h) += m->Capacity;
                    if (m->GetBlock(d, h) > 0) ++need(g, d, h);
                }
        }
        for (int ui = 0; ui < n; ++ui) {
            const TRoom* u = fData.RoomList[ui + 1];
            const bool b = u->RoomPriority_B;
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h <= H; ++h) {
                    // Red blocking counts only the room's own lessons, not those in rooms below
                    // it. Priority-B rooms feed the _B counters.
                    if (u->GetBlock(d, h) == -2) (b ? r.RoomRedBlocking_B : r.RoomRedBlocking) += own(ui, d, h);
                    // Example: a room of capacity 2 holding 1 lesson, with a blocked member of
                    // capacity 2, is over by 1 + 2 - 2 = 1.
                    const int occupancy = used(ui, d, h) + blocked(ui, d, h);
                    (b ? r.RoomOccupance_B : r.RoomOccupance) += std::max(0, occupancy - u->Capacity);
                    // The attractor is judged only for top rooms.
                    if (group[static_cast<size_t>(ui)] >= 0) continue;
                    // Demand is the number of asking members, or 1 when only the room itself has
                    // block 2. Three asking members with one lesson held leave 2 unmet.
                    const int demand = need(ui, d, h) > 0 ? need(ui, d, h) : u->GetBlock(d, h) == 2 ? 1 : 0;
                    (b ? r.RoomRedAttractor_B : r.RoomRedAttractor) += std::max(0, demand - used(ui, d, h));
                }
        }
    }

    const TKoData& fData;
    const int D, H, NC; // days, hours, real classes
    const TIndex fClasIndex;
    // Accumulated by the Count methods and returned by Run.
    TBugCounters r;
    std::vector<int> fContained, fContainedFrom; // per class, the real classes it contains
    std::vector<TPlaced> fPlaced;
    std::vector<size_t> fGroupLessons; // placed lessons of a subject group, ordered by cell
    std::vector<int> fGroupFrom;       // per cell, where its lessons start in fGroupLessons
    TCells<const TTouple*> fCell;      // per class: the lesson that occupies each cell
};

} // namespace

// Each call builds a fresh TRecount, so no state carries over between recounts.
TBugCounters RecountFaults(const TKoData& data) { return TRecount(data).Run(); }

::testing::AssertionResult TotalsMatchRecount(const TKoData& data)
{
    const TBugCounters expected = RecountFaults(data);
    std::ostringstream diff;
    // Compares by counter index up to BugCounterCount and reports each mismatch on its own line,
    // with its name and both values.
    for (int i = 0; i < BugCounterCount; ++i)
        if (data.Total[i] != expected[i])
            diff << "\n  " << TBugCounters::Names[static_cast<size_t>(i)] << ": running " << data.Total[i]
                 << ", recount " << expected[i];
    if (diff.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.str();
}
