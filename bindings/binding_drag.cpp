/*
 * Answers the drag questions of the timetable views and, with doIt, carries out the split or
 * connect. Cheap checks come first (one-hour lessons, lessons of the NoClas placeholder, classes
 * whose hold overlaps), so many cases are decided without a legality test. The rest go through a
 * TLegalBindingTest: the bindings are added at their relative positions and the change is tried.
 * DoConnect or DoDisConnect is called only when the trial passed and doIt is set, and its start
 * lesson is handed back through the reference argument.
 */
#include "bindings/binding_drag.h"

#include "bindings/binding_moves.h"
#include "bindings/legal_binding_test.h"
#include "model/kodata.h"

#include <algorithm>

namespace {
// Judged by the start lesson's module size, so any lesson of a longer binding counts as
// multi-hour.
bool OneHour(TTouple* t) { return StartOf(t)->GetModuleSize() <= 1; }

bool HoldsOverlap(const TTouple* a, const TTouple* b)
{
    return a->fClas && b->fClas && a->fClas->HoldOverlap(b->fClas);
}
} // namespace

bool CanTakeLessonOutOfBinding(TKoData& data, TTouple* touple)
{
    if (!touple) return false;
    // One-hour lessons and placeholder lessons may leave without the per-class coverage check.
    if (OneHour(touple) || touple->fClas == data.NoClas) return true;
    const int size = StartOf(touple)->GetModuleSize();
    // Per class of the binding (without the placeholder): the lessons other
    // than this one at each position.
    std::vector<std::pair<TClas*, std::vector<int>>> counts;
    for (TTouple* x : BindingLessons(touple)) {
        if (x->fClas == data.NoClas) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == x->fClas; });
        if (it == counts.end()) {
            counts.emplace_back(x->fClas, std::vector<int>(static_cast<size_t>(size), 0));
            it = counts.end() - 1;
        }
        // The leaving lesson still opens an entry for its class but is not counted; offsets
        // outside 0..size-1 are skipped.
        if (x != touple && x->fStartOffSet >= 0 && x->fStartOffSet < size) ++it->second[static_cast<size_t>(x->fStartOffSet)];
    }
    bool everyClassEverywhere = true;
    for (const auto& [clas, perPosition] : counts) {
        const bool others = std::any_of(perPosition.begin(), perPosition.end(), [](int n) { return n > 0; });
        // The lesson's class has nothing else in the block, so the whole class leaves with it and
        // no gap of that class can remain.
        if (clas == touple->fClas && !others) return true;
        everyClassEverywhere =
            everyClassEverywhere && std::all_of(perPosition.begin(), perPosition.end(), [](int n) { return n > 0; });
    }
    // Otherwise every class must still fill every position: e.g. size 2, this class-A lesson at 1,
    // another A lesson at 0 gives {1, 0} for A, so the answer is false.
    return everyClassEverywhere;
}

bool SplitOffPrimaryBinding(TKoData& data, TTouple*& result, TTouple* source, bool doIt)
{
    result = nullptr;
    if (!source) return false;
    // Works on the primary binding's start lesson, so dragging any of its lessons splits off the
    // whole primary binding.
    TTouple* p = source->fPrimStartTouple ? source->fPrimStartTouple : source;
    if (OneHour(p)) return true;
    // A placeholder primary binding passes the test unchecked; with doIt it still goes through the
    // legality test.
    if (p->fClas == data.NoClas && !doIt) return true;
    TLegalBindingTest test(data);
    test.AddBinding(StartOf(p), 0);
    // The whole binding sits at position 0 and the primary binding is marked to leave; result
    // stays nil unless the trial passed and doIt is set.
    test.Disconnect(p, true);
    const bool ok = test.TryConnect(true);
    if (ok && doIt) result = test.DoDisConnect();
    return ok;
}

bool CanGlueLessonToBinding(TKoData& data, TTouple* lesson, TTouple* target)
{
    if (!lesson || lesson == target) return false;
    if (!target) return true;
    // Held overlap refuses even two one-hour lessons.
    if (HoldsOverlap(lesson, target)) return false;
    if (OneHour(lesson) && OneHour(target)) return true;
    if (lesson->fClas == data.NoClas) return true;
    TRessourceList classes(false);
    data.CollectBindingRessources(target, classes, rtClas, false, true);
    // A multi-hour lesson may only join a binding that already holds its class.
    return classes.Contains(lesson->fClas);
}

bool ConnectBindingsAt(TKoData& data, TTouple*& source, TTouple*& target, bool doIt)
{
    if (!source) return false;
    if (!target) {
        target = source;
        return true;
    }
    // A binding cannot be connected with itself.
    if (StartOf(source) == StartOf(target) || HoldsOverlap(source, target)) return false;
    const bool oneHour = OneHour(source) && OneHour(target);
    // Two one-hour bindings pass the test unchecked; with doIt they still go through the legality
    // test.
    if (oneHour && !doIt) return true;
    // d moves the source block so its lesson lines up with the target lesson: target at offset 2,
    // source at offset 0 gives d = 2.
    const int d = target->fStartOffSet - source->fStartOffSet;
    const int ms1 = StartOf(source)->GetModuleSize(), ms2 = StartOf(target)->GetModuleSize();
    // The connected block runs from min(d, 0) to max(d + MS1, MS2) - 1 and must fit into a day.
    if (data.Grelotimer() < std::max(ms1 + d, ms2) - std::min(d, 0)) return oneHour;
    TLegalBindingTest test(data);
    // The block that starts earlier goes to position 0, so no offset given to the test is
    // negative.
    if (d >= 0) {
        test.AddBinding(StartOf(target), 0);
        test.AddBinding(StartOf(source), d);
    } else {
        test.AddBinding(StartOf(target), -d);
        test.AddBinding(StartOf(source), 0);
    }
    const bool ok = test.TryConnect(true);
    if (ok && doIt) target = test.DoConnect();
    return ok;
}

bool CanMovePrimaryToBinding(TKoData& data, TTouple* lesson, TTouple* target)
{
    TTouple* rest = nullptr;
    // A test-only split; a failed split or a missing target ends here with the split's answer.
    const bool ok = SplitOffPrimaryBinding(data, rest, lesson, false);
    if (!ok || !target) return ok;
    TTouple* p = lesson->fPrimStartTouple ? lesson->fPrimStartTouple : lesson;
    // A temporary primary binding with the same resources stands in for the split-off part, so the
    // connect test leaves the real lessons untouched.
    TTouple* temp = data.CreatePrimaryBinding(p->fTeacher, p->fClas, p->fRoom, p->fPrimModuleSize, p->fPeriod,
                                              p->fRule, p->fSubject);
    // The temporary lesson at the dragged lesson's primary position is the one to line up; its
    // start is the fallback.
    TTouple* moved = temp->FindResStartOnOffset(lesson->fPrimStartOffSet);
    if (!moved) moved = temp;
    TTouple* to = target;
    const bool result = ConnectBindingsAt(data, moved, to, false);
    // The temporary binding is deleted whatever the test said.
    data.DeleteBinding(temp, true);
    return result;
}
