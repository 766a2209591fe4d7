/*
 * Runs the logic report: checks of a document's settings that no placement of its lessons can
 * satisfy, each yielding a TFaultObject with a resource, a text and sometimes the binding
 * concerned. TLogicChecker first collects the lessons of enabled bindings and recomputes the place
 * matrices of every enabled binding in the document. It then checks the requested resource, or
 * every class, teacher and room of the requested kinds, and dispatches on the resource's kind.
 * Each check reports through Add, which drops repeats, and the findings come back sorted by
 * LogicSortKey on column 0.
 */
#include "planning/logic_checks.h"

#include "model/clas_closure.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

QString Num(int n) { return QString::number(n); }

class TLogicChecker {
public:
    // D is the number of days and H the number of hours per day; both are read once and bound
    // every loop below.
    TLogicChecker(TKoData& data, const TLogicRequest& request)
        : fData(data), fRequest(request), D(data.Greloperiod()), H(data.Grelotimer())
    {
    }

    std::vector<TFaultObject> Run()
    {
        // Prepare must come first, because every check reads fEnabled, fStarts and the place
        // matrices it computes.
        Prepare();
        // With a single resource the Kinds filter is ignored and no progress is reported.
        if (TGreloObject* r = fRequest.Ressource) {
            Check(r);
        } else {
            std::vector<TGreloObject*> walk;
            // Classes are taken from index 0, teachers and rooms from index 1; Check still skips
            // the placeholder teacher and room and gives the placeholder class its own check.
            if (fRequest.Kinds & fkClasses)
                for (int i = 0; i < fData.ClasList.Count(); ++i) walk.push_back(fData.ClasList[i]);
            if (fRequest.Kinds & fkTeachers)
                for (int i = 1; i < fData.TeacherList.Count(); ++i) walk.push_back(fData.TeacherList[i]);
            if (fRequest.Kinds & fkRooms)
                for (int i = 1; i < fData.RoomList.Count(); ++i) walk.push_back(fData.RoomList[i]);
            for (size_t i = 0; i < walk.size(); ++i) {
                Check(walk[i]);
                // Progress is reported after each resource; with four resources it reports 0.25,
                // 0.5, 0.75 and 1.0.
                if (fRequest.Progress) fRequest.Progress(double(i + 1) / double(walk.size()));
            }
        }
        SortLogicFindings(fFindings, 0);
        return std::move(fFindings);
    }

private:
    // --- what every check uses ----------------------------------------------------

    void Prepare()
    {
        TRessourceList starts(false);
        for (TTouple* t : fData.ToupleList) {
            // A lesson is enabled through its binding's start lesson, and a lesson without a start
            // lesson stands for itself.
            const TTouple* s = t->StartTouple() ? t->StartTouple() : t;
            if (!s->Enabled()) continue;
            fEnabled.push_back(t);
            if (t->IsStart()) {
                fStarts.push_back(t);
                starts.Add(t);
            }
        }
        // Every enabled binding's allowed start positions, as they stand now.
        fData.InitTouplePlaceMatrixList(starts);
    }

    void Check(TGreloObject* r)
    {
        switch (r->Kind()) {
        case rtClas:
            if (r == fData.NoClas) CheckNoClas();
            else CheckClas(static_cast<TClas*>(r));
            break;
        case rtTeacher:
            if (r != fData.NoTeacher) CheckTeacher(static_cast<TTeacher*>(r));
            break;
        case rtRoom:
            if (r != fData.NoRoom) CheckRoom(static_cast<TRoom*>(r));
            break;
        default: break;
        }
    }

    // A finding with the same resource and text as an earlier one is not added.
    void Add(TGreloObject* r, const QString& text, TTouple* binding = nullptr)
    {
        // Texts built with BindingText do not name the binding, so the same finding for two
        // bindings of one resource gives a single row that carries the first binding.
        if (!fSeen.insert({r, text}).second) return;
        TFaultObject f;
        f.Ressource = r;
        f.Desc = text;
        f.Binding = binding;
        fFindings.push_back(std::move(f));
    }

    QString DayName(int d) const { return ProgramSettings.sGrelo.DayName(d); }
    QString HourName(int h) const { return ProgramSettings.sGrelo.HourName(h); }

    // Composite (several lessons side by side) or simple binding, then the text.
    static bool Composite(TTouple* s)
    {
        // Counts the lessons at offset 0; more than one means lessons stand side by side, and
        // BindingText then picks text 507 instead of 433.
        int atStart = 0;
        s->ForEachInBinding([&](TTouple* x) {
            if (x->StartOffSet() == 0) ++atStart;
        });
        return atStart > 1;
    }
    QString BindingText(TTouple* s, const QString& text) const
    {
        return GetUIText(Composite(s) ? 507 : 433) + QLatin1Char(' ') + text;
    }

    // The enabled bindings (start lessons) one of whose lessons counts for r.
    template <class Counts>
    std::vector<TTouple*> BindingsOf(Counts counts) const
    {
        std::vector<TTouple*> out;
        for (TTouple* s : fStarts) {
            bool has = false;
            // A binding is returned once, through its start lesson, as soon as any of its lessons
            // passes counts.
            s->ForEachInBinding([&](TTouple* x) { has = has || counts(x); });
            if (has) out.push_back(s);
        }
        return out;
    }
    template <class Counts>
    std::vector<TTouple*> LessonsOf(Counts counts) const
    {
        std::vector<TTouple*> out;
        for (TTouple* t : fEnabled)
            if (counts(t)) out.push_back(t);
        return out;
    }

    static bool IsPositionRule(const TKoData& d, const TRule* r)
    {
        return r && (r == d.srFirst || r == d.srLast || r == d.srRim);
    }

    // Hours of the resource that some lesson of its bindings can reach: a
    // lesson at offset o stands at hour h + o for every start h its binding's
    // place matrix allows.
    template <class Counts>
    TBoolMatrix ReachableHours(const std::vector<TTouple*>& bindings, Counts counts) const
    {
        TBoolMatrix reach(D, H);
        for (TTouple* s : bindings)
            s->ForEachInBinding([&](TTouple* x) {
                if (!counts(x)) return;
                const int o = x->StartOffSet();
                for (int d = 1; d <= D; ++d)
                    for (int h = 1; h + o <= H; ++h)
                        if (s->GetPlaceMatrix(d, h)) reach.SetElement(d, h + o, true);
            });
        return reach;
    }

    // Checks shared by classes and teachers (lessons, usable hours, presence).
    template <class Counts>
    void DayRuleChecks(TDayRules* r, const std::vector<TTouple*>& lessons, const std::vector<TTouple*>& bindings,
                       Counts counts, bool clas)
    {
        // n is the resource's hour count from TimeDeplacement, against which the usable hours, the
        // reachable hours and the day minimums are weighed.
        const int n = fData.TimeDeplacement(r, true);
        // Locked hours.
        for (TTouple* l : lessons)
            if (l->Scheduled() && r->GetLock(l->Day(), l->Hour()))
                Add(r, GetUIText(318, DayName(l->Day()), HourName(l->Hour())));
        // A ResControlCount of 0 skips the comparison; any other value is reported together with n
        // when it differs.
        if (r->ResControlCount != 0 && r->ResControlCount != n) Add(r, GetUIText(351, Num(r->ResControlCount), Num(n)));
        // Usable hours inside the window of each day, and those the bindings reach.
        const TBoolMatrix reach = ReachableHours(bindings, counts);
        int usable = 0, reachable = 0;
        for (int d = 1; d <= D; ++d) {
            // With a latest start of 3, a maximum of 6 lessons and 1 free period, the window runs
            // to hour 8; only hours whose block value is 0 or more count as usable.
            const int window = r->GetLatestAllowedStart(d) + r->GetMaxLessons(d) + r->MaxFreePeriods - 1;
            for (int h = 1; h <= std::min(H, window); ++h)
                if (r->GetBlock(d, h) >= 0) {
                    ++usable;
                    if (reach.GetOrZero(d, h)) ++reachable;
                }
        }
        if (usable < n) Add(r, GetUIText(338, Num(usable), Num(n)));
        if (reachable < n) Add(r, GetUIText(314));
        int presentDays = 0, minSum = 0, maxSum = 0;
        for (int d = 1; d <= D; ++d) {
            maxSum += r->GetMaxLessons(d);
            if (!r->GetMustBePresent(d)) continue;
            ++presentDays;
            minSum += r->GetMinLessons(d);
            int dayUsable = 0;
            for (int h = 1; h <= H; ++h)
                if (r->GetBlock(d, h) >= 0) ++dayUsable;
            if (dayUsable < r->GetMinLessons(d))
                Add(r, GetUIText(339, DayName(d), Num(r->GetMinLessons(d)), Num(dayUsable)));
        }
        // The sum of the minimums on days of presence is weighed for every class, but for a
        // teacher only with advanced parameters.
        if ((clas || r->AdvParm) && minSum > n) Add(r, GetUIText(328));
        PresenceChecks(r, n);
        // A class is flagged only when its daily maximums fall short both of n and of the whole
        // week of D times H hours; a teacher only when it has advanced parameters.
        if (clas ? (maxSum < D * H && maxSum < n) : (r->AdvParm && maxSum < n)) Add(r, GetUIText(324));
        if (static_cast<int>(bindings.size()) < presentDays) Add(r, GetUIText(340));
        // Bindings without any allowed position, or longer than the longest day.
        int longestDay = 0;
        // The longest day is the largest daily maximum of lessons, and a longer binding cannot fit
        // on any day.
        for (int d = 1; d <= D; ++d) longestDay = std::max(longestDay, r->GetMaxLessons(d));
        for (TTouple* s : bindings) {
            if (s->HasNoFreePositions()) Add(r, BindingText(s, GetUIText(350, Num(s->GetModuleSize()))), s);
            if (s->GetModuleSize() > longestDay) Add(r, BindingText(s, GetUIText(349)), s);
        }
        // Bindings longer than every run of free hours the resource has.
        const int run = LongestFreeRun(r);
        // When blocked hours split every day into runs of at most 3 usable hours, a binding of 4
        // is reported with the number 3.
        for (TTouple* s : bindings)
            if (s->GetModuleSize() > run) Add(r, BindingText(s, GetUIText(1354, Num(run))), s);
        // Unmovable lessons on blocked hours.
        for (TTouple* l : lessons)
            if (l->Scheduled() && l->Unmovable() && r->GetBlock(l->Day(), l->Hour()) < 0) Add(r, GetUIText(322));
    }

    // The longest run of consecutive hours on one day that the resource's
    // blocking does not forbid.
    int LongestFreeRun(const TDayRules* r) const
    {
        int longest = 0;
        for (int d = 1; d <= D; ++d) {
            int run = 0;
            for (int h = 1; h <= H; ++h) {
                // A negative block value ends the run and every other value extends it.
                run = r->GetBlock(d, h) >= 0 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    // Settings no week can meet: a day whose minimum lies above its maximum,
    // and days of presence that need more lessons than the resource has.
    // On a day it must be present the resource starts at its latest start
    // or before and finishes at its earliest finish or after, so it holds
    // every hour in between (less the gaps it may have over the week) and
    // at least its minimum; the planner cannot help leaving a day empty or
    // a start or finish broken when the week falls short of that.
    void PresenceChecks(TDayRules* r, int n)
    {
        // Advanced parameters carry a minimum and a maximum for each day; simple parameters carry
        // one pair for the whole week.
        if (r->AdvParm) {
            for (int d = 1; d <= D; ++d)
                if (r->GetMinLessons(d) > r->GetMaxLessons(d))
                    Add(r, GetUIText(1352, DayName(d), Num(r->GetMinLessons(d)), Num(r->GetMaxLessons(d))));
        } else if (r->SimpleMinLessons > r->SimpleMaxLessons) {
            Add(r, GetUIText(1353, Num(r->SimpleMinLessons), Num(r->SimpleMaxLessons)));
        }
        int need = 0, presentDays = 0;
        bool spanCounts = false;
        for (int d = 1; d <= D; ++d) {
            if (!r->GetMustBePresent(d)) continue;
            ++presentDays;
            // With a latest start of 2 and an earliest finish of 6 the span is 5 hours; with a
            // minimum of 4 that day needs 5. The finish is capped at H.
            const int span = std::min(r->GetEarliestAllowedFinish(d), H) - r->GetLatestAllowedStart(d) + 1;
            spanCounts = spanCounts || span > r->GetMinLessons(d);
            need += std::max(r->GetMinLessons(d), span);
        }
        // The free periods the resource may have over the week lower the need; a negative value
        // lowers nothing.
        need -= std::max(0, r->MaxFreePeriods);
        // Without a span above the minimum the minimum's check says it already.
        if (!spanCounts || need <= n) return;
        // The advanced text gives only the two totals; the simple text names the days of presence
        // and the start and finish, then appends the totals.
        if (r->AdvParm)
            Add(r, GetUIText(1351, Num(need), Num(n)));
        else
            Add(r, GetUIText(1350, Num(presentDays), Num(r->SimpleLatestStart), Num(r->SimpleEarliestFinish)) +
                       GetUIText(1355, Num(need), Num(n)));
    }

    // --- the placeholder class --------------------------------------------------------

    void CheckNoClas()
    {
        TClas* none = fData.NoClas;
        // Pairs each rule with the UI text that names it; a rule the document does not have is
        // null and is skipped.
        const std::pair<TRule*, int> rules[] = {
            {fData.srFirst, 550}, {fData.srLast, 554}, {fData.srRim, 558}, {fData.srNotFollowingDays, 556}};
        for (const auto& [rule, name] : rules) {
            if (!rule) continue;
            int n = 0;
            for (TTouple* t : fEnabled)
                if (t->Clas() == none && t->Rule() == rule) ++n;
            // The finding gives the number of enabled lessons of the placeholder class that carry
            // the rule.
            if (n > 0) Add(none, GetUIText(562, Num(n), GetUIText(name)));
        }
    }

    // --- classes ----------------------------------------------------------------------

    void CheckClas(TClas* c)
    {
        // counts decides which lessons fill c's hours and skips lessons that ignore c; has decides
        // which bindings belong to c, counts lessons that ignore c as well, and leaves out lessons
        // of the placeholder class.
        auto counts = [c](const TTouple* x) { return !x->GetIgnoreClas(c) && x->ContainsClas(c); };
        auto has = [c, this](const TTouple* x) { return x->Clas() != fData.NoClas && x->ContainsClas(c); };
        const std::vector<TTouple*> bindings = BindingsOf(has);
        const std::vector<TTouple*> lessons = LessonsOf(counts);
        const int n = fData.TimeDeplacement(c, true);

        for (TTouple* s : bindings) {
            ConcurrentStandardRules(c, s);
            DistinctStandardRules(c, s);
        }
        DayRuleChecks(c, lessons, bindings, counts, true);
        StartAndFinishChecks(c);
        // On each day of presence the main teacher should meet the class, so there must be at
        // least as many bindings with the main teacher as days of presence, or text 341 is
        // reported.
        if (c->MainTeacher) {
            int withMain = 0;
            for (TTouple* s : bindings) {
                bool main = false;
                s->ForEachInBinding([&](TTouple* x) { main = main || (has(x) && x->Teacher() == c->MainTeacher); });
                if (main) ++withMain;
            }
            int presentDays = 0;
            for (int d = 1; d <= D; ++d)
                if (c->GetMustBePresent(d)) ++presentDays;
            if (withMain < presentDays) Add(c, GetUIText(341));
        }
        // Bindings that must stand first, last or at a rim of the day.
        int first = 0, last = 0, rim = 0;
        for (TTouple* s : bindings) {
            bool f = false, l = false, r = false;
            s->ForEachInBinding([&](TTouple* x) {
                if (!has(x)) return;
                f = f || x->StandardRule == fData.srFirst;
                l = l || x->StandardRule == fData.srLast;
                r = r || x->StandardRule == fData.srRim;
            });
            // Each binding adds 1 to a tally when any of its lessons for c carries that rule,
            // however many lessons it has.
            first += f;
            last += l;
            rim += r;
        }
        if (fData.srFirst && first > D) Add(c, GetUIText(343, Num(D), Num(first)));
        if (fData.srLast && last > D) Add(c, GetUIText(344, Num(D), Num(last)));
        // Each day has two rims, so with D = 5 more than 10 rim bindings are reported.
        if (fData.srRim && rim > 2 * D) Add(c, GetUIText(347, Num(2 * D), Num(rim)));
        SubjectChecks(c, bindings, has, n);
        UnmovableSameSubject(c, lessons);
        if (fData.UseMultiLocations)
            for (TTouple* s : bindings) {
                int changes = 0;
                // The changes are summed over every class that ForClasClosure yields for c.
                ForClasClosure(c, [&](TClas* m) { changes += s->ClasLocationChanges(m); });
                if (changes > 0) Add(c, BindingText(s, GetUIText(348)), s);
            }
    }

    // The heads of the concurrency chain (one per class) share the first
    // head's position rule.
    void ConcurrentStandardRules(TClas* c, TTouple* s)
    {
        std::vector<TTouple*> heads;
        // The chain is followed from s through fConcurrentTouple; heads of the placeholder class
        // are passed over, and the first other head gives the rule the rest are compared with.
        for (TTouple* h = s; h; h = h->fConcurrentTouple) heads.push_back(h);
        size_t i = 0;
        while (i < heads.size() && heads[i]->Clas() == fData.NoClas) ++i;
        if (i >= heads.size()) return;
        const TRule* rule = heads[i]->StandardRule;
        bool anyPosition = IsPositionRule(fData, rule);
        bool differ = false;
        QStringList names;
        for (size_t j = i; j < heads.size(); ++j) {
            const TRule* r = heads[j]->StandardRule;
            // When that head carries no rule, the first position rule met further down the chain
            // is the one the text names.
            if (IsPositionRule(fData, r) && !anyPosition) {
                anyPosition = true;
                if (!rule) rule = r;
            }
            if (r != heads[i]->StandardRule) differ = true;
            names << (heads[j]->Clas() ? heads[j]->Clas()->ResName : QString());
        }
        // The finding needs rules that differ, at least one position rule, and a rule to name; the
        // class names of the heads are joined with '/'.
        if (differ && anyPosition && rule) Add(c, GetUIText(672, names.join(QLatin1Char('/')), rule->ResName), s);
    }

    // The lessons of the binding's first class carry one standard rule at most.
    void DistinctStandardRules(TClas* c, TTouple* s)
    {
        TClas* firstClas = s->Clas();
        std::vector<const TRule*> rules;
        s->ForEachInBinding([&](TTouple* x) {
            const TRule* r = x->Rule();
            // Only the lessons of the binding's first class count, and lessons with no rule, the
            // placeholder rule or a rule that is not standard are passed over.
            if (x->Clas() != firstClas || !r || r == fData.NoRule || !fData.IsStandardRule(r)) return;
            if (std::find(rules.begin(), rules.end(), r) == rules.end()) rules.push_back(r);
        });
        if (rules.size() < 2) return;
        QString names = rules[0]->ResName;
        for (size_t i = 1; i < rules.size(); ++i) names += QLatin1Char(',') + rules[i]->ResName;
        Add(c, GetUIText(483, names, s->ToString()), s);
    }

    void StartAndFinishChecks(TClas* c)
    {
        for (int d = 1; d <= D; ++d) {
            // With advanced parameters an allowed start or finish of 0 marks an hour at which the
            // class may start or finish.
            if (c->AdvParm) {
                for (int h = 1; h <= H; ++h) {
                    if (c->GetBlock(d, h) >= 0) continue;
                    // A blocked hour at which the class may start (finish).
                    if (c->GetAllowedStart(d, h) == 0) Add(c, GetUIText(317, DayName(d), HourName(h)));
                    if (c->GetAllowedFinish(d, h) == 0) Add(c, GetUIText(316, DayName(d), HourName(h)));
                }
                // s becomes the first hour allowed as a start and f the last hour allowed as a
                // finish; when none is allowed they run past the day to H + 1 and 0.
                int s = 1;
                while (s <= H && c->GetAllowedStart(d, s) != 0) ++s;
                int f = H;
                while (f >= 1 && c->GetAllowedFinish(d, f) != 0) --f;
                // With s = 2 and f = 6 the class can hold 5 hours at most, so a minimum of 6 is
                // reported.
                if (f < s) Add(c, GetUIText(329, DayName(d)));
                else if (f - (s - 1) < c->GetMinLessons(d)) Add(c, GetUIText(334, DayName(d), Num(c->GetMinLessons(d))));
                // The shortest day the allowed start and finish leave.
                const int forced = c->GetEarliestAllowedFinish(d) - c->GetLatestAllowedStart(d) + 1;
                // With a latest start of 2 and an earliest finish of 7 the day needs 6 hours; with
                // a maximum of 4 and 1 free period it cannot have them.
                if (forced > c->GetMaxLessons(d) + c->MaxFreePeriods || forced > H)
                    Add(c, GetUIText(335, DayName(d), Num(c->GetMinLessons(d))));
                // Attractors in the hours before the first allowed start and
                // after the last allowed finish.
                for (int h = 1; h <= H && c->GetAllowedStart(d, h) != 0; ++h)
                    if (c->GetBlock(d, h) >= 1) Add(c, GetUIText(312, DayName(d)));
                for (int h = H; h >= 1 && c->GetAllowedFinish(d, h) != 0; --h)
                    if (c->GetBlock(d, h) >= 1) Add(c, GetUIText(313, DayName(d)));
            } else if (c->GetMustBePresent(d)) {
                bool startBlocked = true, finishBlocked = true;
                // Start is blocked when every hour from 1 to SimpleLatestStart is blocked, and
                // finish when every hour from SimpleEarliestFinish to H is blocked; an empty range
                // leaves the flag true.
                for (int h = 1; h <= std::min(H, c->SimpleLatestStart); ++h) startBlocked = startBlocked && c->GetBlock(d, h) < 0;
                for (int h = std::max(1, c->SimpleEarliestFinish); h <= H; ++h)
                    finishBlocked = finishBlocked && c->GetBlock(d, h) < 0;
                if (startBlocked) Add(c, GetUIText(317, DayName(d), Num(c->SimpleLatestStart)));
                if (finishBlocked) Add(c, GetUIText(316, DayName(d), Num(c->SimpleEarliestFinish)));
            }
        }
        // With a latest start of 2 and an earliest finish of 7 every day holds 6 hours, so a
        // SimpleMaxLessons of 5 is reported.
        if (!c->AdvParm && c->SimpleMaxLessons < c->SimpleEarliestFinish - c->SimpleLatestStart + 1)
            Add(c, GetUIText(331, Num(c->SimpleMaxLessons)));
    }

    template <class Has>
    void SubjectChecks(TClas* c, const std::vector<TTouple*>& bindings, Has has, int)
    {
        // The subject list is walked from index 1.
        for (int si = 1; si < fData.SubjectList.Count(); ++si) {
            TSubject* s = fData.SubjectList[si];
            std::set<const TTouple*> notFollowing, following;
            int lessons = 0;
            std::vector<TTouple*> subjectBindings;
            for (TTouple* b : bindings) {
                bool withSubject = false;
                b->ForEachInBinding([&](TTouple* x) {
                    if (!has(x) || x->Subject() != s) return;
                    withSubject = true;
                    // Sets of start lessons make a binding count once for a rule, however many of
                    // its lessons carry the rule.
                    if (!x->IgnoreRule() && x->Rule() == fData.srNotFollowingDays) notFollowing.insert(b);
                    if (!x->IgnoreRule() && x->Rule() == fData.srFollowingDays) following.insert(b);
                    if (!x->GetIgnoreSubject(c)) ++lessons;
                });
                if (withSubject) subjectBindings.push_back(b);
            }
            const int nf = static_cast<int>(notFollowing.size());
            // Bindings on days that do not follow one another fit on at most every other day; with
            // D = 5 the limit is (5 + 1) / 2 = 3.
            if (fData.srNotFollowingDays && nf > (D + 1) / 2) Add(c, GetUIText(345, s->ResName, Num(nf), Num(D)));
            // A single binding under the following-days rule has no other binding to follow.
            if (fData.srFollowingDays && following.size() == 1) Add(c, GetUIText(337, s->ResName));
            // The remaining checks apply only to subjects with subject repetition set.
            if (!s->fSubjectRepetition) continue;
            if (lessons > D) Add(c, GetUIText(342));
            int days = 0;
            for (int d = 1; d <= D; ++d) {
                bool any = false;
                for (TTouple* b : subjectBindings) any = any || b->GetPlaceMatrixDay(d);
                days += any;
            }
            // days counts the days on which some binding of the subject may start; the finding
            // needs at least one such day, fewer such days than lessons, and fewer than D.
            if (days >= 1 && days < lessons && days < D) Add(c, GetUIText(336));
        }
    }

    void UnmovableSameSubject(TGreloObject* r, const std::vector<TTouple*>& lessons)
    {
        // The key is subject and day, and the set holds start lessons, so two lessons of one
        // binding count once; two unmovable bindings of one subject on one day give text 321.
        std::map<std::pair<const TSubject*, int>, std::set<const TTouple*>> fixed;
        for (TTouple* l : lessons)
            if (l->Scheduled() && l->Unmovable() && l->Subject() && l->Subject() != fData.NoSubject)
                fixed[{l->Subject(), l->Day()}].insert(l->StartTouple());
        for (const auto& [key, bindings] : fixed)
            if (bindings.size() >= 2) Add(r, GetUIText(321));
    }

    // --- teachers ---------------------------------------------------------------------

    void CheckTeacher(TTeacher* t)
    {
        auto counts = [t](const TTouple* x) { return x->Teacher() == t && !x->IgnoreTeacher(); };
        const std::vector<TTouple*> bindings = BindingsOf(counts);
        const std::vector<TTouple*> lessons = LessonsOf(counts);
        DayRuleChecks(t, lessons, bindings, counts, false);
        // Runs only when the teacher has a limit above 0 and the document provides
        // TimeSpanOfHours.
        if (t->MaxTimeSpanOfHours > 0 && fData.TimeSpanOfHours) TimeSpanChecks(t, lessons);
        // Unmovable lessons above the teacher's capacity at an hour.
        TIntMatrix fixed(D, H);
        for (TTouple* l : lessons)
            if (l->Scheduled() && l->Unmovable()) fixed.SetElement(l->Day(), l->Hour(), fixed(l->Day(), l->Hour()) + 1);
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h)
                if (fixed(d, h) > t->Capacity) Add(t, GetUIText(323));
        if (fData.UseMultiLocations)
            for (TTouple* s : bindings)
                if (t->InternalLocationChanges(s) > 0) Add(t, BindingText(s, GetUIText(348)), s);
        if (t->MaxFreePeriods < t->OptimalFreePeriodsMinLessons) Add(t, GetUIText(327));
    }

    // The clock time the lessons need at least (their shortest hours), and
    // the span that unmovable lessons already fix, against the weekly limit.
    void TimeSpanChecks(TTeacher* t, const std::vector<TTouple*>& lessons)
    {
        const double limit = t->MaxTimeSpanOfHours;
        std::vector<double> hours;
        // The clock span of each single hour, sorted so that the shortest hours come first.
        for (int h = 1; h <= H; ++h) hours.push_back(fData.TimeSpanOfHours(h, h));
        std::sort(hours.begin(), hours.end());
        double need = 0;
        const int n = static_cast<int>(lessons.size());
        // A lower bound that spreads the lessons over D days on the shortest hours; with D = 5 and
        // 12 lessons, lessons 0 to 4 take hours[0], 5 to 9 hours[1] and 10 to 11 hours[2]. The
        // index is capped at H - 1.
        for (int i = 0; i < n; ++i) need += hours[static_cast<size_t>(std::min(i / D, H - 1))];
        // The margin of 1e-6 keeps rounding in the sums from raising a finding.
        if (need > limit + 1e-6) Add(t, GetUIText(364) + QLatin1Char(' ') + GetUIText(326));
        double fixedSpan = 0;
        for (int d = 1; d <= D; ++d) {
            int first = 0, last = 0;
            for (TTouple* l : lessons)
                if (l->Scheduled() && l->Unmovable() && l->Day() == d) {
                    if (!first || l->Hour() < first) first = l->Hour();
                    last = std::max(last, l->Hour());
                }
            // A day's fixed span runs from its first to its last unmovable lesson, so free hours
            // between them count too.
            if (first) fixedSpan += fData.TimeSpanOfHours(first, last);
        }
        if (fixedSpan > limit + 1e-6) Add(t, GetUIText(364) + QLatin1Char(' ') + GetUIText(325));
    }

    // --- rooms ------------------------------------------------------------------------

    void CheckRoom(TRoom* r)
    {
        const int n = fData.TimeDeplacement(r, true);
        std::vector<TRoom*> members;
        // members are the rooms whose group is r; only a room group has any.
        for (int i = 1; i < fData.RoomList.Count(); ++i)
            if (fData.RoomList[i]->GetGroup() == r) members.push_back(fData.RoomList[i]);
        // inRoom covers lessons in r or in one of its members and feeds the capacity check; own
        // covers only lessons placed in r itself.
        auto inRoom = [&](const TTouple* x) {
            if (x->IgnoreRoom() || !x->Room()) return false;
            return x->Room() == r || std::find(members.begin(), members.end(), x->Room()) != members.end();
        };
        const std::vector<TTouple*> own = LessonsOf([r](const TTouple* x) { return x->Room() == r && !x->IgnoreRoom(); });
        for (TTouple* l : own)
            if (l->Scheduled() && r->GetLock(l->Day(), l->Hour()))
                Add(r, GetUIText(318, DayName(l->Day()), HourName(l->Hour())));
        if (r->ResControlCount != 0 && r->ResControlCount != n) Add(r, GetUIText(351, Num(r->ResControlCount), Num(n)));
        int usable = 0;
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                // A room group with members counts the usable hours of each member; two members
                // both free at one hour give 2.
                if (r->IsGroup && !members.empty()) {
                    for (TRoom* m : members) usable += m->GetBlock(d, h) >= 0;
                } else if (r->GetBlock(d, h) >= 0) {
                    ++usable;
                }
            }
        if (usable < n) Add(r, GetUIText(338, Num(usable), Num(n)));
        if (!r->IsGroup)
            for (TTouple* l : own)
                if (l->Scheduled() && l->Unmovable() && r->GetBlock(l->Day(), l->Hour()) < 0) Add(r, GetUIText(322));
        TIntMatrix fixed(D, H);
        for (TTouple* l : LessonsOf(inRoom))
            if (l->Scheduled() && l->Unmovable()) fixed.SetElement(l->Day(), l->Hour(), fixed(l->Day(), l->Hour()) + 1);
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                if (fixed(d, h) > r->Capacity) Add(r, GetUIText(323));
                // The remaining checks apply only to room groups.
                if (!r->IsGroup) continue;
                if (r->GetBlock(d, h) >= 1 && r->GetDefaultOccupance(d, h) >= r->Capacity) Add(r, GetUIText(315));
                if (r->GetBlock(d, h) < 0 && r->GetOccupanceNeed(d, h) > 0) Add(r, GetUIText(319));
            }
    }

    TKoData& fData;
    const TLogicRequest& fRequest;
    const int D, H;
    std::vector<TTouple*> fEnabled; // lessons of enabled bindings
    std::vector<TTouple*> fStarts;  // their start lessons
    // The resource and text pairs already reported, which Add consults.
    std::set<std::pair<const TGreloObject*, QString>> fSeen;
    std::vector<TFaultObject> fFindings;
};

QString KindPrefix(const TGreloObject* r)
{
    // The prefix orders classes before teachers and teachers before rooms, whatever the sort
    // column.
    switch (RessourceTypeOf(r)) {
    case rtClas: return QStringLiteral("0");
    case rtTeacher: return QStringLiteral("1");
    case rtRoom: return QStringLiteral("2");
    default: return QString();
    }
}

QString LogicKeyPart(const TFaultObject& f, int column)
{
    switch (column) {
    case 0: return f.Ressource ? f.Ressource->ResName : QString();
    case 1: return f.Desc;
    // Findings with a binding sort before findings without one, as "0" comes before "1".
    case 2: return f.Binding ? QStringLiteral("0") : QStringLiteral("1");
    default: return QString();
    }
}

} // namespace

std::vector<TFaultObject> RunLogicChecks(TKoData& data, const TLogicRequest& request)
{
    return TLogicChecker(data, request).Run();
}

QString LogicSortKey(const TFaultObject& f, int column)
{
    // For column 1 the key is the kind prefix, the text, the resource name and the binding flag,
    // in that order.
    QString key = KindPrefix(f.Ressource) + LogicKeyPart(f, column);
    for (int c = 0; c < 3; ++c)
        if (c != column) key += LogicKeyPart(f, c);
    return key;
}

void SortLogicFindings(std::vector<TFaultObject>& findings, int column)
{
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(findings.size());
    // Each key is built once per finding; the findings are then moved into their new order.
    for (size_t i = 0; i < findings.size(); ++i) keys.emplace_back(LogicSortKey(findings[i], column), i);
    // Ordinal comparison; neighbours with equal keys keep their order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TFaultObject> sorted;
    sorted.reserve(findings.size());
    for (const auto& [key, i] : keys) sorted.push_back(std::move(findings[i]));
    findings = std::move(sorted);
}
