/*
 * Gathers the faults of a timetable into TFaultObject rows and sorts them for display. ListFaults
 * builds a TFaultCollector, which first indexes the placed lessons by class and by room. It then
 * checks either the one resource of the request or every class, teacher and room of the requested
 * kinds, reporting progress after each. A check adds a row only for counters the request lists and
 * only when the count is positive. The counter lists name the counters each kind can produce.
 * SortFaults orders rows by a text key that starts with the chosen column.
 */
#include "planning/fault_list.h"

#include "model/clas_closure.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Below the minimum the count is the smaller of the lessons held and the shortfall, so an empty
// day never counts as short: 1 lesson against a minimum of 4 gives min(1, 3) = 1, and 0 lessons
// give 0. Above the maximum it is the excess: 7 against 5 gives 2.
int Penalty(int lessons, int minLessons, int maxLessons)
{
    if (lessons < minLessons) return std::min(lessons, minLessons - lessons);
    if (lessons > maxLessons) return lessons - maxLessons;
    return 0;
}

QString Number(int n) { return QString::number(n); }
// Three significant digits: 12.345 becomes "12.3".
QString General(double v) { return QString::number(v, 'g', 3); }

// Holds one run over the data. Rows are moved out at the end of Run, so each collector serves a
// single Run.
class TFaultCollector {
public:
    TFaultCollector(const TKoData& data, const TFaultListRequest& request)
        : fData(data), fRequest(request), D(data.Greloperiod()), H(data.Grelotimer())
    {
        // Turns the request's counter list into flags indexed by counter value, so each Listed
        // test is a single lookup.
        for (TBugIndex c : request.Counters) fListed[static_cast<size_t>(c)] = true;
    }

    std::vector<TFaultObject> Run()
    {
        // Must come first: FirstHourOf, UserRules and the room check read the lesson maps it
        // fills.
        CollectLessons();
        // A named resource is checked alone and without progress calls; the kind flags are then
        // not read.
        if (TGreloObject* r = fRequest.Ressource) {
            switch (r->Kind()) {
            case rtClas: CheckClas(static_cast<TClas*>(r)); break;
            case rtTeacher: CheckTeacher(static_cast<TTeacher*>(r)); break;
            case rtRoom: CheckRoom(static_cast<TRoom*>(r)); break;
            default: break;
            }
            return std::move(fRows);
        }
        std::vector<TGreloObject*> walk;
        const unsigned kinds = fRequest.Kinds;
        // Classes are taken from index 0, while teachers and rooms start at index 1.
        if (kinds & fkClasses)
            for (int i = 0; i < fData.ClasList.Count(); ++i) walk.push_back(fData.ClasList[i]);
        if (kinds & fkTeachers)
            for (int i = 1; i < fData.TeacherList.Count(); ++i) walk.push_back(fData.TeacherList[i]);
        if (kinds & fkRooms)
            for (int i = 1; i < fData.RoomList.Count(); ++i) walk.push_back(fData.RoomList[i]);
        for (size_t i = 0; i < walk.size(); ++i) {
            TGreloObject* r = walk[i];
            if (r->Kind() == rtClas) CheckClas(static_cast<TClas*>(r));
            else if (r->Kind() == rtTeacher) CheckTeacher(static_cast<TTeacher*>(r));
            else CheckRoom(static_cast<TRoom*>(r));
            // The fraction after each resource, e.g. 0.25 after the third of twelve; never called
            // when nothing is walked.
            if (fRequest.Progress) fRequest.Progress(double(i + 1) / double(walk.size()));
        }
        return std::move(fRows);
    }

private:
    bool Listed(TBugIndex c) const { return fListed[static_cast<size_t>(c)]; }

    QString DayText(int d) const
    {
        // The request's callback when set, otherwise the program settings' name.
        return fRequest.DayName ? fRequest.DayName(d) : ProgramSettings.sGrelo.DayName(d);
    }
    QString HourText(int h) const
    {
        return fRequest.HourName ? fRequest.HourName(h) : ProgramSettings.sGrelo.HourName(h);
    }

    // day 0: the whole week; hour 0: the whole day.
    void Add(TGreloObject* r, TBugIndex counter, int count, int day, int hour, const QString& desc,
             const QString& found = QString(), const QString& allowed = QString())
    {
        // Counts of zero or below are dropped, so callers may pass a raw difference such as
        // changes minus the maximum and let this discard the cases that are no fault.
        if (count <= 0) return;
        TFaultObject f;
        f.Ressource = r;
        f.Counter = counter;
        f.Count = count;
        // Whole-week and whole-day rows get number 1 but keep empty Day and Hour texts; the sort
        // key uses both.
        f.DayNumber = day > 0 ? day : 1;
        f.HourNumber = hour > 0 ? hour : 1;
        if (day > 0) f.Day = DayText(day);
        if (day > 0 && hour > 0) f.Hour = HourText(hour);
        f.Desc = desc;
        f.Found = found;
        f.Allowed = allowed;
        fRows.push_back(std::move(f));
    }

    // Placed lessons by the real class they count for (the lesson's class and
    // every member of it), and by the room they stand in.
    void CollectLessons()
    {
        for (TTouple* l : fData.ToupleList) {
            // Only scheduled lessons count. A lesson can land in the lists of several classes.
            if (!l->Scheduled()) continue;
            if (l->Clas() && l->Clas() != fData.NoClas)
                ForClasClosure(l->Clas(), [&](TClas* c) {
                    if (c != fData.NoClas) fLessonsOf[c].push_back(l);
                });
            // Lessons marked to ignore their room and those in the placeholder room are not
            // counted for any room.
            if (l->Room() && l->Room() != fData.NoRoom && !l->IgnoreRoom()) fRoomLessons[l->Room()].push_back(l);
        }
    }

    // --- classes ---------------------------------------------------------------

    void CheckClas(TClas* c)
    {
        // The placeholder class is never counted.
        if (!c || c == fData.NoClas || c->StandardRessource) return;
        int weekGaps = 0;
        for (int d = 1; d <= D; ++d) {
            int first = 0, last = 0, n = 0;
            for (int h = 1; h <= H; ++h)
                if (c->GetLesson(d, h)) {
                    if (!first) first = h;
                    last = h;
                    ++n;
                }
            // Gaps of the day are the span minus the lessons: first 2, last 6 and 3 lessons give 6
            // - 2 + 1 - 3 = 2.
            if (first) weekGaps += last - first + 1 - n;

            if (Listed(biClasPresentEveryDay) && c->GetMustBePresent(d) && n == 0)
                Add(c, biClasPresentEveryDay, 1, d, 0, GetUIText(157));
            if (Listed(biClasPresentEveryDay_MT) && c->GetMustBePresent_MT(d) && c->GetLessons_MT(d) == 0)
                Add(c, biClasPresentEveryDay_MT, 1, d, 0, GetUIText(158, c->MainTeacher->ResName));
            if (first) {
                // The allowed start and finish checks give the count for the day's first and last
                // hour; a zero count adds nothing.
                if (Listed(biClasStart)) Add(c, biClasStart, c->GetAllowedStart(d, first), d, first, GetUIText(568));
                if (Listed(biClasFinish)) Add(c, biClasFinish, c->GetAllowedFinish(d, last), d, last, GetUIText(197));
            }
            if (Listed(biClasLessonsPerDay)) {
                const int minL = c->GetMinLessons(d), maxL = c->GetMaxLessons(d);
                // Within range the penalty is 0 and no row is added. A short day is placed at its
                // first hour (0, the whole day, when empty), a long day at its last.
                const int p = Penalty(n, minL, maxL);
                if (n < minL) Add(c, biClasLessonsPerDay, p, d, first, GetUIText(627), Number(n), Number(minL));
                else Add(c, biClasLessonsPerDay, p, d, last, GetUIText(630), Number(n), Number(maxL));
            }
            for (int h = 1; h <= H; ++h) {
                const bool occupied = c->GetLesson(d, h) != nullptr;
                const int b = c->GetBlock(d, h);
                // Blockings count when the hour is taken, attractors when it is free.
                if (occupied && b == bvRedBlocking && Listed(biClasRedBlocking))
                    Add(c, biClasRedBlocking, 1, d, h, GetUIText(453));
                if (occupied && b == bvBlueBlocking && Listed(biClasBlueBlocking))
                    Add(c, biClasBlueBlocking, 1, d, h, GetUIText(47));
                if (!occupied && b == bvRedAttractor && Listed(biClasRedAttractor))
                    Add(c, biClasRedAttractor, 1, d, h, GetUIText(452));
                if (!occupied && b == bvBlueAttractor && Listed(biClasBlueAttractor))
                    Add(c, biClasBlueAttractor, 1, d, h, GetUIText(46));
                // A maximum of 0 reports every inner free hour on its own; any other maximum is
                // checked once per week below.
                if (c->MaxFreePeriods == 0 && first && h > first && h < last && !occupied && Listed(biClasFreePeriod))
                    Add(c, biClasFreePeriod, 1, d, h, GetUIText(204));
                if (Listed(biClasLocationChangeIllegal) && c->IsIllegalChange(fData, d, h))
                    Add(c, biClasLocationChangeIllegal, 1, d, h, GetUIText(300));
            }
            // Only with multiple locations and at least one lesson that day; the row counts the
            // changes beyond the class's maximum.
            if (Listed(biClasLocationChange) && fData.UseMultiLocations && n > 0) {
                const int changes = c->GetLocationChanges(d);
                Add(c, biClasLocationChange, changes - c->MaxLocationChanges, d, 0, GetUIText(298), Number(changes),
                    Number(c->MaxLocationChanges));
            }
            // Both checks need a day with lessons, since they look between the first and last
            // hour.
            if (first) {
                if (Listed(biClasStandardRule)) PositionRules(c, d, first, last);
                if (Listed(biClasSubjectGroup)) SubjectGroups(c, d);
            }
        }
        // Weekly gaps against the maximum: 5 gaps with a maximum of 3 give a row counting 2.
        if (Listed(biClasFreePeriod) && c->MaxFreePeriods != 0)
            Add(c, biClasFreePeriod, weekGaps - c->MaxFreePeriods, 0, 0, GetUIText(629), Number(weekGaps),
                Number(c->MaxFreePeriods));
        // Day spread is judged over the whole week, so it runs once per class rather than per day.
        if (Listed(biClasStandardRule)) DaySpreadRules(c);
        if (Listed(biClasSubjectOccupanceHighPriority) || Listed(biClasSubjectOccupanceLowPriority))
            SubjectRepetitions(c);
        if (Listed(biClasUserRule)) UserRules(c);
    }

    QString StandardRuleText(const TRule* rule, const TSubject* subject = nullptr) const
    {
        // UI text 561, the rule's name and, when given, the subject in brackets.
        QString s = GetUIText(561) + QLatin1Char(' ') + (rule ? rule->ResName : QString());
        if (subject) s += QStringLiteral(" (") + subject->ResName + QLatin1Char(')');
        return s;
    }

    // First, last and rim: a binding's start lesson whose standard rule wants
    // the day's first (last) place and does not have it.
    void PositionRules(TClas* c, int d, int first, int last)
    {
        for (int h = first; h <= last; ++h) {
            const TTouple* x = c->GetLesson(d, h);
            // Only the start lesson of a binding (offset 0) carries the rule for the whole block.
            if (!x || x->StartOffSet() != 0 || !x->StandardRule) continue;
            const TRule* r = x->StandardRule;
            const bool notFirst = first < h;
            // The block's end decides lastness: a lesson at hour 3 of size 2 ends at 4, so with
            // last = 4 it is last.
            const bool notLast = h + x->GetModuleSize() - 1 < last;
            // The rim rule is met by either end, so it fails only when the lesson is at neither.
            if ((r == fData.srFirst && notFirst) || (r == fData.srLast && notLast) ||
                (r == fData.srRim && notFirst && notLast))
                Add(c, biClasStandardRule, 1, d, h, StandardRuleText(r));
        }
    }

    // The hour of the first lesson of the class that day matching the test, or 0.
    template <class Test>
    int FirstHourOf(TClas* c, int d, Test test) const
    {
        int best = 0;
        const auto it = fLessonsOf.find(c);
        // A class without placed lessons gives 0, which Add turns into a whole-day row.
        if (it == fLessonsOf.end()) return 0;
        for (const TTouple* l : it->second)
            if (l->Day() == d && test(l) && (!best || l->Hour() < best)) best = l->Hour();
        return best;
    }

    // Not following days: every further lesson on a day and every pair on two
    // neighbouring days; following days: every further lesson on a day and
    // every day without a neighbour.
    void DaySpreadRules(TClas* c)
    {
        for (int si = 1; si < fData.SubjectList.Count(); ++si) {
            const TSubject* s = fData.SubjectList[si];
            const int id = s->ID;
            if (id <= 0) continue;
            // Both lookups give 0 outside days 1..D, so the first and last day can read their
            // missing neighbours.
            auto nf = [&](int d) { return d < 1 || d > D ? 0 : c->GetNotFollowingDaysRuleOccurance(d, id); };
            auto fo = [&](int d) { return d < 1 || d > D ? 0 : c->GetFollowingDaysRuleOccurance(d, id); };
            for (int d = 1; d <= D; ++d) {
                auto hourOf = [&](const TRule* rule) {
                    return FirstHourOf(c, d, [&](const TTouple* l) {
                        return l->Subject() == s && l->Rule() == rule && !l->IgnoreRule();
                    });
                };
                // Extra occurrences on the day plus the product with the next day, so each
                // neighbouring pair is counted once, at the earlier day: 2 today and 1 tomorrow
                // give 1 + 2 = 3.
                const int notFollowing = std::max(0, nf(d) - 1) + nf(d) * nf(d + 1);
                // Skipped when the data has no such standard rule.
                if (notFollowing > 0 && fData.srNotFollowingDays)
                    Add(c, biClasStandardRule, notFollowing, d, hourOf(fData.srNotFollowingDays),
                        StandardRuleText(fData.srNotFollowingDays, s), Number(nf(d)), Number(1));
                // Extra occurrences plus one when the day has the subject but neither neighbour
                // does: 1 with both neighbours empty gives 1.
                const int following =
                    std::max(0, fo(d) - 1) + (fo(d) > 0 && fo(d - 1) == 0 && fo(d + 1) == 0 ? 1 : 0);
                if (following > 0 && fData.srFollowingDays)
                    Add(c, biClasStandardRule, following, d, hourOf(fData.srFollowingDays),
                        StandardRuleText(fData.srFollowingDays, s), Number(fo(d)));
            }
        }
    }

    void SubjectRepetitions(TClas* c)
    {
        for (int si = 1; si < fData.SubjectList.Count(); ++si) {
            const TSubject* s = fData.SubjectList[si];
            // Only subjects marked for repetition checks; the subject's priority picks the
            // counter, and an unlisted counter skips it.
            if (!s->fSubjectRepetition || s->ID <= 0) continue;
            const TBugIndex counter =
                s->fHighPriority ? biClasSubjectOccupanceHighPriority : biClasSubjectOccupanceLowPriority;
            if (!Listed(counter)) continue;
            for (int d = 1; d <= D; ++d) {
                const int occ = c->GetSubjectOccurance(d, s->ID);
                // One occurrence a day is allowed; 3 give a count of 2, placed at the subject's
                // first hour that day.
                if (occ <= 1) continue;
                const int h = FirstHourOf(c, d, [&](const TTouple* l) { return l->Subject() == s; });
                Add(c, counter, occ - 1, d, h, GetUIText(s->fHighPriority ? 585 : 586) + QStringLiteral(" (") + s->ResName + QLatin1Char(')'),
                    Number(occ), Number(1));
            }
        }
    }

    // A lesson of the class's binding at that hour (same binding and offset)
    // that counts for the class and has a subject of a group.
    std::vector<const TTouple*> GroupLessonsAt(TClas* c, TTouple* x) const
    {
        std::vector<const TTouple*> out;
        const int offset = x->StartOffSet();
        // Walks x's whole binding, keeping parallel lessons at x's offset that are placed, not of
        // the placeholder class, count for c and have a subject group above 0.
        x->ForEachInBinding([&](TTouple* y) {
            if (y->StartOffSet() == offset && y->Scheduled() && y->Clas() != fData.NoClas && y->ContainsClas(c) &&
                y->Subject() && y->Subject()->fSubjectGroup > 0)
                out.push_back(y);
        });
        return out;
    }

    // Two lessons of one subject group in neighbouring hours of two bindings.
    void SubjectGroups(TClas* c, int d)
    {
        for (int h = 1; h < H; ++h) {
            TTouple* x = c->GetLesson(d, h);
            TTouple* y = c->GetLesson(d, h + 1);
            // Hours from the same binding are skipped; only a change from one binding to another
            // can break a group.
            if (!x || !y || x->StartTouple() == y->StartTouple()) continue;
            const auto xs = GroupLessonsAt(c, x);
            if (xs.empty()) continue;
            const auto ys = GroupLessonsAt(c, y);
            // Every pair with a common group adds a row at the later hour: two matching lessons
            // before and one after give two rows.
            for (const TTouple* a : xs)
                for (const TTouple* b : ys)
                    if (a->Subject()->fSubjectGroup == b->Subject()->fSubjectGroup)
                        Add(c, biClasSubjectGroup, 1, d, h + 1,
                            GetUIText(576) + QLatin1Char(' ') + a->Subject()->ResName + QLatin1Char('/') +
                                b->Subject()->ResName);
        }
    }

    // A lesson on an hour its user rule blocks.
    void UserRules(TClas* c)
    {
        const auto it = fLessonsOf.find(c);
        if (it == fLessonsOf.end()) return;
        for (const TTouple* l : it->second) {
            const TRule* r = l->Rule();
            // Lessons that ignore their rule, have none, the placeholder or a standard rule are
            // skipped.
            if (l->IgnoreRule() || !r || r == fData.NoRule || r->StandardRessource) continue;
            // A negative block value of the user rule at the lesson's hour counts as a breach.
            if (r->GetBlock(l->Day(), l->Hour()) < 0)
                Add(c, biClasUserRule, 1, l->Day(), l->Hour(), GetUIText(658) + QLatin1Char(' ') + r->ResName);
        }
    }

    // --- teachers --------------------------------------------------------------

    void CheckTeacher(TTeacher* t)
    {
        if (!t || t == fData.NoTeacher || t->StandardRessource) return;
        // The weekly maximum spread over the days, rounded up: 7 over 5 days gives (7 + 4) / 5 =
        // 2.
        const int perDay = t->MaxFreePeriods > 0 ? (t->MaxFreePeriods + D - 1) / D : 0;
        int weekGaps = 0;
        double span = 0;
        for (int d = 1; d <= D; ++d) {
            int first = 0, last = 0, lessons = 0;
            for (int h = 1; h <= H; ++h)
                if (t->GetOccupance(d, h) > 0) {
                    if (!first) first = h;
                    last = h;
                    // Lessons add up occupancy, so an hour with two lessons counts 2.
                    lessons += t->GetOccupance(d, h);
                }
            int gaps = 0;
            if (first)
                for (int h = first; h <= last; ++h)
                    if (t->GetOccupance(d, h) <= 0) ++gaps;
            weekGaps += gaps;
            // The time span is summed only when the data supplies the callback.
            if (first && fData.TimeSpanOfHours) span += fData.TimeSpanOfHours(first, last);

            if (Listed(biTeacherPresentEveryDay) && t->GetMustBePresent(d) && lessons == 0)
                Add(t, biTeacherPresentEveryDay, 1, d, 0, GetUIText(157));
            if (Listed(biTeacherLessonsPerDay)) {
                const int minL = t->GetMinLessons(d), maxL = t->GetMaxLessons(d);
                const int p = Penalty(lessons, minL, maxL);
                // Unlike the class check, teacher rows for lessons per day are whole-day rows.
                if (lessons < minL) Add(t, biTeacherLessonsPerDay, p, d, 0, GetUIText(627), Number(lessons), Number(minL));
                else Add(t, biTeacherLessonsPerDay, p, d, 0, GetUIText(630), Number(lessons), Number(maxL));
            }
            for (int h = 1; h <= H; ++h) {
                const int o = t->GetOccupance(d, h);
                const int b = t->GetBlock(d, h);
                // Occupancy beyond capacity counts the excess: 3 against 1 gives 2.
                if (Listed(biTeacherOccupance) && o > t->Capacity)
                    Add(t, biTeacherOccupance, o - t->Capacity, d, h, GetUIText(412), Number(o), Number(t->Capacity));
                // Blocking rows count the occupancy, so a free blocked hour gives 0 and is
                // dropped.
                if (b == bvRedBlocking && Listed(biTeacherRedBlocking)) Add(t, biTeacherRedBlocking, o, d, h, GetUIText(453));
                if (b == bvBlueBlocking && Listed(biTeacherBlueBlocking))
                    Add(t, biTeacherBlueBlocking, o, d, h, GetUIText(47));
                if (b == bvRedAttractor && o == 0 && Listed(biTeacherRedAttractor))
                    Add(t, biTeacherRedAttractor, 1, d, h, GetUIText(452));
                if (b == bvBlueAttractor && o == 0 && Listed(biTeacherBlueAttractor))
                    Add(t, biTeacherBlueAttractor, 1, d, h, GetUIText(46));
                if (t->MaxFreePeriods == 0 && first && h > first && h < last && o <= 0 && Listed(biTeacherFreePeriod))
                    Add(t, biTeacherFreePeriod, 1, d, h, GetUIText(204));
                if (Listed(biTeacherLocationChangeIllegal) && t->IsIllegalChange(fData, d, h))
                    Add(t, biTeacherLocationChangeIllegal, 1, d, h, GetUIText(300));
            }
            // The remaining checks need at least one lesson that day.
            if (!first) continue;
            if (Listed(biTeacherFreePeriodDistribution) && t->MaxFreePeriods > 0)
                Add(t, biTeacherFreePeriodDistribution, gaps - perDay, d, 0, GetUIText(608), Number(gaps), Number(perDay));
            if (Listed(biTeacherGroupFreePeriod) && t->OptimalFreePeriodsMaxLessons > 0) BadGapRuns(t, d, first, last);
            if (Listed(biTeacherLocationChange) && fData.UseMultiLocations) {
                const int changes = t->GetLocationChanges(d);
                Add(t, biTeacherLocationChange, changes - t->MaxLocationChanges, d, 0, GetUIText(298), Number(changes),
                    Number(t->MaxLocationChanges));
            }
        }
        if (Listed(biTeacherFreePeriod) && t->MaxFreePeriods != 0)
            Add(t, biTeacherFreePeriod, weekGaps - t->MaxFreePeriods, 0, 0, GetUIText(629), Number(weekGaps),
                Number(t->MaxFreePeriods));
        const double limit = t->MaxTimeSpanOfHours;
        // The small tolerance keeps rounding noise from being a fault. The count is the excess
        // rounded up: 9.5 against 8 gives trunc(2.5 - 0.000001) = 2, and 9 against 8 gives 1.
        if (Listed(biTeacherMaxTimeSpanOfHours) && fData.TimeSpanOfHours && limit > 0 && span > limit + 1e-6)
            Add(t, biTeacherMaxTimeSpanOfHours, static_cast<int>(std::trunc(span - limit + 1 - 1e-6)), 0, 0,
                GetUIText(364), General(span), General(limit));
    }

    // One row per run of free periods whose length lies outside the
    // teacher's optimal range, at the run's first hour.
    void BadGapRuns(TTeacher* t, int d, int first, int last)
    {
        const QString range =
            Number(t->OptimalFreePeriodsMinLessons) + QLatin1Char('-') + Number(t->OptimalFreePeriodsMaxLessons);
        int run = 0;
        // Free hours extend the run; the next taken hour, or the step to last + 1, closes it.
        for (int h = first; h <= last + 1; ++h) {
            if (h <= last && t->GetOccupance(d, h) <= 0) {
                ++run;
                continue;
            }
            if (run > 0 && (run < t->OptimalFreePeriodsMinLessons || run > t->OptimalFreePeriodsMaxLessons))
                Add(t, biTeacherGroupFreePeriod, 1, d, h - run, GetUIText(609), Number(run), range);
            run = 0;
        }
    }

    // --- rooms -----------------------------------------------------------------

    void CheckRoom(TRoom* r)
    {
        if (!r || r == fData.NoRoom || r->StandardRessource) return;
        // Rooms of priority B report on their own counters.
        const bool b = r->RoomPriority_B;
        const TBugIndex blocking = b ? biRoomRedBlocking_B : biRoomRedBlocking;
        const TBugIndex attractor = b ? biRoomRedAttractor_B : biRoomRedAttractor;
        const TBugIndex occupance = b ? biRoomOccupance_B : biRoomOccupance;
        const auto it = fRoomLessons.find(r);
        // Counts this room's own lessons at the hour by scanning its list.
        auto own = [&](int d, int h) {
            int n = 0;
            if (it != fRoomLessons.end())
                for (const TTouple* l : it->second)
                    if (l->Day() == d && l->Hour() == h) ++n;
            return n;
        };
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                const int block = r->GetBlock(d, h);
                if (Listed(blocking) && block == bvRedBlocking) Add(r, blocking, own(d, h), d, h, GetUIText(453));
                const int occupancy = r->GetOccupance(d, h);
                // Default occupancy is taken out of the shown values: occupancy 3, capacity 2 and
                // default 1 give a count of 1, found "2" and allowed "1".
                const int blocked = r->GetDefaultOccupance(d, h);
                if (Listed(occupance) && occupancy > r->Capacity)
                    Add(r, occupance, occupancy - r->Capacity, d, h, GetUIText(r->IsGroup ? 413 : 412),
                        Number(occupancy - blocked), Number(r->Capacity - blocked));
                // Attractors of rooms in a group count for the group.
                if (Listed(attractor) && !r->GetGroup()) {
                    const int need = r->GetOccupanceNeed(d, h);
                    // A positive need sets the demand; otherwise a red attractor asks for 1.
                    // Demand 2 with 1 used gives 1.
                    const int demand = need > 0 ? need : (block == bvRedAttractor ? 1 : 0);
                    const int used = occupancy - blocked;
                    // Group rooms also show the used and demanded values.
                    if (r->IsGroup) Add(r, attractor, demand - used, d, h, GetUIText(452), Number(used), Number(demand));
                    else Add(r, attractor, demand - used, d, h, GetUIText(452));
                }
            }
    }

    const TKoData& fData;
    const TFaultListRequest& fRequest;
    // Number of days and of hours per day, fixed for the run.
    const int D, H;
    std::array<bool, BugCounterCount> fListed{};
    std::unordered_map<const TClas*, std::vector<TTouple*>> fLessonsOf;
    std::unordered_map<const TRoom*, std::vector<TTouple*>> fRoomLessons;
    std::vector<TFaultObject> fRows;
};

// Empty text gives "0"; other texts are left-padded to five places with zeros, so "7" and "12"
// sort as "00007" before "00012".
QString Padded(const QString& s) { return s.isEmpty() ? QStringLiteral("0") : s.rightJustified(5, QLatin1Char('0')); }

QString KeyPart(const TFaultObject& f, int column)
{
    switch (column) {
    case 0: return f.Ressource ? f.Ressource->ResName : QString();
    case 1:
        // Day number padded to five places, then the day text or "0" for a whole-week row, so keys
        // follow day order.
        return QString::number(f.DayNumber).rightJustified(5, QLatin1Char('0')) +
               (f.Day.isEmpty() ? QStringLiteral("0") : f.Day);
    case 2:
        return QString::number(f.HourNumber).rightJustified(5, QLatin1Char('0')) +
               (f.Hour.isEmpty() ? QStringLiteral("0") : f.Hour);
    case 3: return f.Desc;
    case 4: return Padded(f.Found);
    case 5: return Padded(f.Allowed);
    default: return QString();
    }
}

} // namespace

const std::vector<TBugIndex>& ClassFaultCounters()
{
    static const std::vector<TBugIndex> v = {
        biClasFreePeriod,     biClasLessonsPerDay, biClasStart,           biClasFinish,
        biClasPresentEveryDay, biClasRedBlocking,  biClasRedAttractor,    biClasBlueBlocking,
        biClasBlueAttractor,  biClasLocationChange, biClasLocationChangeIllegal, biClasPresentEveryDay_MT};
    return v;
}

const std::vector<TBugIndex>& SubjectRuleFaultCounters()
{
    static const std::vector<TBugIndex> v = {biClasSubjectOccupanceHighPriority, biClasSubjectOccupanceLowPriority,
                                             biClasUserRule, biClasStandardRule, biClasSubjectGroup};
    return v;
}

const std::vector<TBugIndex>& TeacherFaultCounters()
{
    static const std::vector<TBugIndex> v = {
        biTeacherFreePeriod,      biTeacherFreePeriodDistribution, biTeacherGroupFreePeriod, biTeacherPresentEveryDay,
        biTeacherMaxTimeSpanOfHours, biTeacherLessonsPerDay,       biTeacherRedBlocking,     biTeacherRedAttractor,
        biTeacherBlueBlocking,    biTeacherBlueAttractor,          biTeacherOccupance,       biTeacherLocationChange,
        biTeacherLocationChangeIllegal};
    return v;
}

const std::vector<TBugIndex>& RoomFaultCounters()
{
    static const std::vector<TBugIndex> v = {biRoomRedBlocking, biRoomRedBlocking_B, biRoomRedAttractor,
                                             biRoomRedAttractor_B, biRoomOccupance, biRoomOccupance_B};
    return v;
}

std::vector<TBugIndex> AllFaultCounters()
{
    // Class, subject and rule, teacher and room counters, in that order.
    std::vector<TBugIndex> all = ClassFaultCounters();
    for (const auto* group : {&SubjectRuleFaultCounters(), &TeacherFaultCounters(), &RoomFaultCounters()})
        all.insert(all.end(), group->begin(), group->end());
    return all;
}

unsigned FaultKindOf(const TGreloObject* ressource)
{
    // The kind flag matching the request's Kinds; 0 when there is no resource or it has another
    // kind.
    switch (ressource ? ressource->Kind() : rtAny) {
    case rtTeacher: return fkTeachers;
    case rtClas: return fkClasses;
    case rtRoom: return fkRooms;
    default: return 0;
    }
}

std::vector<TBugIndex> FaultCountersOfKind(const TGreloObject* ressource)
{
    // No resource means all counters; a class gets both its own and the subject and rule counters,
    // matching what the class check can add.
    if (!ressource) return AllFaultCounters();
    switch (ressource->Kind()) {
    case rtClas: {
        std::vector<TBugIndex> v = ClassFaultCounters();
        v.insert(v.end(), SubjectRuleFaultCounters().begin(), SubjectRuleFaultCounters().end());
        return v;
    }
    case rtTeacher: return TeacherFaultCounters();
    case rtRoom: return RoomFaultCounters();
    default: return {};
    }
}

std::vector<TBugIndex> HardAndKeptCounters(const TKoData& data)
{
    std::vector<TBugIndex> out;
    // The hard and kept tables hold pointers into fields of data.Total; each of the first n is
    // matched against the field table to find its counter, and each counter is taken once, hard
    // ones first.
    auto take = [&](const std::array<const int32_t*, MaxClassifiedCounters>& refs, int n) {
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < BugCounterCount; ++c)
                if (refs[static_cast<size_t>(i)] == &(data.Total.*TBugCounters::Fields[static_cast<size_t>(c)]) &&
                    std::find(out.begin(), out.end(), TBugIndex(c)) == out.end())
                    out.push_back(TBugIndex(c));
    };
    take(data.TotalHardValue, data.NHard);
    take(data.TotalKeepValue, data.NKeep);
    return out;
}

std::vector<TFaultObject> ListFaults(const TKoData& data, const TFaultListRequest& request)
{
    return TFaultCollector(data, request).Run();
}

QString FaultSortKey(const TFaultObject& f, int column)
{
    // The chosen column leads and the rest follow in order, so equal values are broken by the
    // other columns.
    QString key = KeyPart(f, column);
    for (int c = 0; c < 6; ++c)
        if (c != column) key += KeyPart(f, c);
    return key;
}

void SortFaults(std::vector<TFaultObject>& faults, int column)
{
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(faults.size());
    // Each key is built once per row rather than at every comparison.
    for (size_t i = 0; i < faults.size(); ++i) keys.emplace_back(FaultSortKey(faults[i], column), i);
    // Stable, so rows with equal keys keep their collected order; QString compares by UTF-16 code
    // units.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TFaultObject> sorted;
    sorted.reserve(faults.size());
    // Rows are moved into the new order.
    for (const auto& [key, i] : keys) sorted.push_back(std::move(faults[i]));
    faults = std::move(sorted);
}

QString RessourceKindName(const TGreloObject* r)
{
    // The UI name of the resource's kind, or an empty text for other kinds.
    switch (RessourceTypeOf(r)) {
    case rtTeacher: return GetUIText(607);
    case rtClas: return GetUIText(88);
    case rtRoom: return GetUIText(474);
    case rtSubject: return GetUIText(574);
    case rtRule: return GetUIText(481);
    default: return QString();
    }
}
