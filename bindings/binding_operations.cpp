/*
 * Carries out the user's binding operations: copying, taking one lesson out of or adding one to a
 * binding, taking a binding off the table, disbanding, splitting, and rebuilding a room's
 * bindings. Each change of links runs through a TBindingCreator: lessons get their offsets, are
 * added, and ConnectAndRemoveAll returns the new start lesson or nil. Operations on placed
 * bindings are wrapped in TakeBindingOff and PutBindingBack. A TBindingBackup taken before the
 * change writes the lessons' fields back when the connect fails.
 */
#include "bindings/binding_operations.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"

#include <QStringList>
#include <algorithm>

// Shown when AddSingleToupleToBinding is given a lesson that is still placed.
const char* const ScheduledSourceToupleText = "Scheduled sourcetouple unexpected in AddSingleToupleToBinding";
// Prefix of the message shown when a disbanded primary binding is left with module size 0 or less.
const char* const CatastrophicFailureText = "Catastrophic failure: ";

namespace {
TTouple* PrimStartOf(TTouple* t) { return t->fPrimStartTouple ? t->fPrimStartTouple : t; }

// A binding made of one primary binding only: no lesson belongs to another
// primary binding and there are no concurrency or resource links.
bool IsSimpleBinding(TTouple* t)
{
    for (TTouple* x : BindingLessons(t))
        if (x->fStartTouple != x->fPrimStartTouple || x->fConcurrentTouple || x->fRessourceTouple) return false;
    return true;
}

// The lessons of a primary binding, indexed by their primary position (nil
// where a position is missing).
std::vector<TTouple*> ByPrimOffset(TTouple* primStart)
{
    std::vector<TTouple*> lessons = BindingLessons(primStart);
    // At least one slot even for size 0; only the first lesson at each position is kept,
    // out-of-range positions are dropped.
    std::vector<TTouple*> byOffset(static_cast<size_t>(std::max(1, primStart->fPrimModuleSize)), nullptr);
    for (TTouple* x : lessons) {
        if (PrimStartOf(x) != primStart) continue;
        const int o = x->fPrimStartOffSet;
        if (o >= 0 && o < static_cast<int>(byOffset.size()) && !byOffset[static_cast<size_t>(o)])
            byOffset[static_cast<size_t>(o)] = x;
    }
    return byOffset;
}

bool IsAlone(TTouple* t) { return BindingLessons(t).size() == 1; }
} // namespace

TTouple* CopyBinding(TKoData& data, TTouple* source, int count, bool silent)
{
    if (!source) return nullptr;
    TTouple* s = StartOf(source);
    const std::vector<TTouple*> lessons = BindingLessons(s);
    const bool enabled = s->fEnabled;
    bool composite = false;
    std::vector<TTouple*> prims;
    for (TTouple* l : lessons) {
        // Only a composite source lets existing unplaced simple bindings be reused instead of
        // newly made ones.
        if (l->fStartTouple != l->fPrimStartTouple || l->fConcurrentTouple || l->fRessourceTouple) composite = true;
        if (std::find(prims.begin(), prims.end(), PrimStartOf(l)) == prims.end()) prims.push_back(PrimStartOf(l));
    }
    std::vector<TTouple*> candidates;
    // Silent copying never reuses candidates.
    if (!silent && composite)
        for (TTouple* t : data.ToupleList)
            if (t->IsStart() && t != s && !t->Scheduled() && IsSimpleBinding(t)) candidates.push_back(t);

    TTouple* made = nullptr;
    bool asked = false;
    for (int copy = 0; copy < count; ++copy) {
        // Per primary binding of the source: the lessons that copy it.
        std::vector<std::pair<TTouple*, std::vector<TTouple*>>> parts;
        std::vector<TTouple*> created;
        size_t gathered = 0;
        for (TTouple* p : prims) {
            TTouple* use = nullptr;
            for (auto it = candidates.begin(); it != candidates.end(); ++it)
                if (TKoData::EqualTouples(p, *it)) {
                    use = *it;
                    candidates.erase(it);
                    break;
                }
            if (!use) {
                // Asked at most once per call; declining returns the copies made so far, nil when
                // none.
                if (!silent && !asked) {
                    asked = true;
                    if (data.Interaction().Ask(663, 355, TButtons::YesNo) != TAnswer::Yes) return made;
                }
                use = data.CreatePrimaryBinding(p->fTeacher, p->fClas, p->fRoom, p->fPrimModuleSize, p->fPeriod,
                                                p->fRule, p->fSubject);
                created.push_back(use);
            }
            // Counts every lesson of the parts, to compare with the source's count.
            gathered += BindingLessons(use).size();
            parts.emplace_back(p, ByPrimOffset(use));
        }
        // Each source lesson's partner: same primary binding, same primary position.
        std::vector<TTouple*> copies;
        for (TTouple* l : lessons) {
            TTouple* partner = nullptr;
            for (auto& [p, byOffset] : parts)
                if (p == PrimStartOf(l)) {
                    const int o = l->fPrimStartOffSet;
                    // swap hands the lesson over and empties its slot, so a second source lesson
                    // at the same primary position finds nil and the copy is dropped.
                    if (o >= 0 && o < static_cast<int>(byOffset.size())) std::swap(partner, byOffset[static_cast<size_t>(o)]);
                }
            if (partner) copies.push_back(partner);
        }
        if (copies.size() != lessons.size() || gathered != lessons.size()) {
            // The source's primary bindings are not complete in it: no half-made copy is left behind.
            for (TTouple* c : created) data.DeleteBinding(c, true);
            continue;
        }
        TBindingCreator bc(data);
        for (size_t i = 0; i < lessons.size(); ++i) {
            // Copy and source lesson share a TempID, the source's index in the document's lesson
            // list.
            lessons[i]->TempID = data.ToupleList.GetIndexOf(lessons[i]);
            copies[i]->TempID = lessons[i]->TempID;
            // Copies take the source positions, so the copy has the source's layout.
            copies[i]->fStartOffSet = lessons[i]->fStartOffSet;
            copies[i]->fEnabled = enabled;
            bc.AddTouple(copies[i]);
        }
        // made holds the last successful copy; a failed connect leaves it unchanged.
        if (TTouple* r = bc.ConnectAndRemoveAll()) made = r;
    }
    return made;
}

bool RemoveSingleToupleFromBinding(TKoData& data, TTouple* touple, const TBindingMoves& moves, TTouple** rest)
{
    if (rest) *rest = nullptr;
    if (!touple) return false;
    TTouple* s = StartOf(touple);
    // The binding is off the grid before its links change.
    const TPlacedBinding state = TakeBindingOff(data, s, moves);
    const std::vector<TTouple*> lessons = BindingLessons(s);
    std::vector<std::pair<TTouple*, int>> offsets;
    TBindingBackup backup;
    for (TTouple* l : lessons) {
        offsets.emplace_back(l, l->fStartOffSet);
        backup.Add(l);
    }
    // Add saves a lesson once, so this adds touple only if the walk missed it.
    backup.Add(touple);

    TBindingCreator bc(data);
    bc.AddBinding(s, 0);
    // The lesson leaves the creator's list, so only the rest is connected.
    bc.RemoveTouple(touple);
    // A lone lesson leaves no rest: success with a nil rest.
    const bool hasRest = bc.Count() > 0;
    TTouple* r = bc.ConnectAndRemoveAll();
    // The rest failed to connect: fields are written back and the old binding goes back at its old
    // hour.
    if (hasRest && !r) {
        backup.Restore();
        PutBindingBack(data, state, s, 0, moves);
        return false;
    }
    if (r) {
        int oldOffSet = 0;
        // E.g. r was at position 1 of a block starting at hour 4: it is put back so that it stays
        // at hour 5.
        for (const auto& [l, o] : offsets)
            if (l == r) oldOffSet = o;
        PutBindingBack(data, state, r, oldOffSet, moves);
    }
    if (rest) *rest = r;
    return true;
}

TTouple* AddSingleToupleToBinding(TKoData& data, TTouple* target, TTouple* lesson, const TBindingMoves& moves)
{
    if (!target || !lesson) return nullptr;
    // Only lessons of unplaced bindings can be added.
    if (lesson->Scheduled() || StartOf(lesson)->Scheduled()) {
        data.Interaction().ShowMessage(QString::fromLatin1(ScheduledSourceToupleText));
        return nullptr;
    }
    if (StartOf(lesson) == StartOf(target)) return nullptr;
    lesson->fUnmovable = false;
    lesson->fAutoLock = false;
    // A lesson in a binding is first taken out of it; when that fails nothing is added.
    if (!IsAlone(lesson) && !RemoveSingleToupleFromBinding(data, lesson, moves)) return nullptr;

    TTouple* s = StartOf(target);
    const TPlacedBinding state = TakeBindingOff(data, s, moves);
    // Taken before the connect, which may renumber the target's offset.
    const int oldOffSet = target->fStartOffSet;
    TBindingBackup backup;
    backup.AddBinding(s);
    backup.Add(lesson);
    TBindingCreator bc(data);
    bc.AddBinding(s, 0);
    // The lesson takes the target lesson's position.
    lesson->fStartOffSet = target->fStartOffSet;
    bc.AddTouple(lesson);
    TTouple* r = bc.ConnectAndRemoveAll();
    // On failure the fields are written back, and the target's binding still goes back to its
    // place.
    if (!r) backup.Restore();
    PutBindingBack(data, state, target, oldOffSet, moves);
    return r;
}

QString BindingText(const TTouple* touple)
{
    if (!touple) return {};
    // Teacher, class, subject, room, rule, joined by spaces.
    return QStringList{touple->GetResName(rtTeacher), touple->GetResName(rtClas), touple->GetResName(rtSubject),
                       touple->GetResName(rtRoom), touple->GetResName(rtRule)}
        .join(QLatin1Char(' '));
}

bool RemoveBindingFromTable(TKoData& data, TTouple* touple)
{
    if (!touple || !touple->Scheduled()) return false;
    TTouple* s = StartOf(touple);
    // A locked binding leaves only after the user agrees.
    if (touple->Unmovable() && data.Interaction().Ask(100, 640, TButtons::YesNo) != TAnswer::Yes) return false;
    // The user agreed: the lock goes with the binding, or it would stay where it is.
    s->ForEachInBinding([](TTouple* x) {
        x->fAutoLock = false;
        x->fUnmovable = false;
    });
    // Removal is one accepted step in the totals.
    data.ResetDeltaVars();
    data.RemoveModule(s);
    data.UpdateTotals();
    return true;
}

bool DisbandBinding(TKoData& data, TTouple* touple, bool completely)
{
    if (!touple) return false;
    TTouple* s = StartOf(touple);
    const bool enabled = s->fEnabled;
    // A placed binding must first leave the table; refusal stops here.
    if (s->Scheduled() && !RemoveBindingFromTable(data, s)) return false;
    const std::vector<TTouple*> lessons = BindingLessons(s);
    // Every lesson reset to position 0 and dissolved, as in SplitBindingAt, keeping the binding's
    // enabled state.
    if (completely) {
        TBindingCreator bc(data);
        for (TTouple* l : lessons) {
            l->fStartOffSet = 0;
            l->fEnabled = enabled;
            bc.AddTouple(l);
        }
        bc.RemoveAll();
        return true;
    }
    // Otherwise the binding falls apart into its primary bindings, each disconnected in its own
    // creator.
    std::vector<TTouple*> prims;
    for (TTouple* l : lessons)
        if (std::find(prims.begin(), prims.end(), PrimStartOf(l)) == prims.end()) prims.push_back(PrimStartOf(l));
    for (TTouple* p : prims) {
        TBindingCreator bc(data);
        bc.AddPrimaryBinding(p);
        bc.DisconnectPrimaryBinding(p);
        bc.Clear(); // the real lessons are never freed with the creator
        for (TTouple* x : BindingLessons(p)) x->fEnabled = enabled;
        // A primary binding left without module size is reported with its resource names.
        if (p->GetModuleSize() <= 0)
            data.Interaction().ShowMessage(QString::fromLatin1(CatastrophicFailureText) + p->GetResName(rtTeacher) +
                                           p->GetResName(rtClas) + p->GetResName(rtRoom) +
                                           p->GetResName(rtSubject));
    }
    return true;
}

bool SplitBindingAt(TKoData& data, TTouple* touple, int index, TTouple*& first, TTouple*& second)
{
    first = second = nullptr;
    if (!touple) return false;
    TTouple* s = StartOf(touple);
    const int size = s->GetModuleSize();
    // Only an unplaced binding can be split, and index must be one of its positions.
    if (s->Scheduled() || touple->Scheduled() || index < 0 || index >= size) return false;
    // The lessons by position, in the order an editing table takes them
    // (concurrency, next and resource links).
    std::vector<std::vector<TTouple*>> positions(static_cast<size_t>(size));
    bool inRange = true;
    // Recursive through self; an offset outside the block marks the walk as out of range.
    auto take = [&](auto&& self, TTouple* x) -> void {
        if (!x) return;
        if (x->fStartOffSet < 0 || x->fStartOffSet >= size) inRange = false;
        else positions[static_cast<size_t>(x->fStartOffSet)].push_back(x);
        self(self, x->fConcurrentTouple);
        self(self, x->fNextTouple);
        self(self, x->fRessourceTouple);
    };
    take(take, s);
    // Refused before any lesson is changed.
    if (!inRange) return false;

    TBindingBackup backup;
    for (const auto& lessons : positions)
        for (TTouple* x : lessons) backup.Add(x);
    {
        // Dissolved into one-hour bindings.
        TBindingCreator bc(data);
        for (const auto& lessons : positions)
            for (TTouple* x : lessons) {
                x->fStartOffSet = 0;
                bc.AddTouple(x);
            }
        bc.RemoveAll();
    }
    bool ok = true;
    // Connects positions from .. to - 1, moved to start at position 0; an
    // empty range (only lessons without a class can leave one) gives nil.
    auto connect = [&](int from, int to) -> TTouple* {
        TBindingCreator bc(data);
        for (int p = from; p < to; ++p)
            for (TTouple* x : positions[static_cast<size_t>(p)]) {
                // Positions are renumbered: size 4, index 1 gives first position 0 alone and
                // second positions 1..3 as 0..2.
                x->fStartOffSet = p - from;
                bc.AddTouple(x);
            }
        if (bc.Count() == 0) return nullptr;
        TTouple* r = bc.ConnectAndRemoveAll();
        // One failed connect fails the whole split.
        ok = ok && r;
        return r;
    };
    if (index == 0) {
        // Index 0 splits into one binding per position; first and second stay nil.
        for (int p = 0; p < size; ++p) connect(p, p + 1);
    } else {
        first = connect(0, index);
        second = connect(index, size);
    }
    if (!ok) {
        // Writes back every lesson's fields, including those of parts that did connect.
        backup.Restore();
        first = second = nullptr;
        return false;
    }
    return true;
}

void RecreateBindings(TKoData& data, TRoom* room)
{
    if (!room) return;
    std::vector<TTouple*> starts;
    for (TTouple* t : data.ToupleList) {
        // Lessons in the room or in its group room (FGroup) count.
        if (t->fRoom != room && (!room->FGroup || t->fRoom != room->FGroup)) continue;
        TTouple* s = StartOf(t);
        // Each binding is rebuilt once, however many of its lessons use the room.
        if (std::find(starts.begin(), starts.end(), s) == starts.end()) starts.push_back(s);
    }
    for (TTouple* s : starts) RebuildBinding(data, s);
}
