/*
 * Gathers lessons into a working list together with the classes, teachers, rooms, subjects and
 * rules they use, and links them into one binding. ConnectBricksOk first makes sure every class
 * has a lesson at the first and last position and at every position between. It then sets the
 * start, next, resource and concurrency links and the ignore flags, so that a teacher, room or
 * rule shared at one position is counted once. RemoveTouple and DisconnectPrimaryBinding undo
 * links. The Rebuild functions take a placed binding off the grid, relink it, restore the old
 * links if the check fails, and put it back. Lessons are added first; ConnectAndRemoveAll then
 * links them and empties the list.
 */
#include "bindings/binding_creator.h"

#include "bindings/binding_moves.h"
#include "model/kodata.h"

#include <algorithm>

TBindingCreator::TBindingCreator(TKoData& data) : fData(data) {}

// Lessons still listed when the creator is destroyed are handed to fData.FreeTouple, last first.
// After ConnectAndRemoveAll or RemoveAll the list is empty, so nothing is freed.
TBindingCreator::~TBindingCreator()
{
    for (int i = fToupleList.Count() - 1; i >= 0; --i) fData.FreeTouple(At(i));
}

void TBindingCreator::Clear()
{
    fClasList.Clear();
    fTeacherList.Clear();
    fRoomList.Clear();
    fSubjectList.Clear();
    fRuleList.Clear();
    fToupleList.Clear();
}

void TBindingCreator::AddRessources(TTouple* t)
{
    fClasList.AddUnique(t->fClas);
    fTeacherList.AddUnique(t->fTeacher);
    fRoomList.AddUnique(t->fRoom);
    fSubjectList.AddUnique(t->fSubject);
    fRuleList.AddUnique(t->fRule);
}

// Old links and flags are cleared so that ConnectBricksOk builds them from scratch; fStartOffSet
// is kept. A lesson already listed is not listed twice, but its links are still cleared.
void TBindingCreator::AddTouple(TTouple* touple)
{
    if (!touple) return;
    touple->fNextTouple = nullptr;
    touple->fRessourceTouple = nullptr;
    touple->fConcurrentTouple = nullptr;
    touple->fStartTouple = nullptr;
    touple->fModuleSize = 0;
    touple->fIgnoreTeacher = touple->fIgnoreRoom = touple->fIgnoreRule = false;
    touple->fIgnoreClas = false;
    touple->fIgnoreHoldMedlemmer.clear();
    touple->fIgnoreSubject = false;
    touple->fSubject_IgnoreHoldMedlemmer.clear();
    fToupleList.AddUnique(touple);
    AddRessources(touple);
}

// A binding whose start is already listed is skipped whole. The walk is collected first because
// AddTouple clears the very links ForEachInBinding follows. offSet shifts every lesson: with
// offSet 2, positions 0 and 1 become 2 and 3.
void TBindingCreator::AddBinding(TTouple* touple, int offSet)
{
    if (!touple) return;
    TTouple* s = touple->fStartTouple ? touple->fStartTouple : touple;
    if (fToupleList.Contains(s)) return;
    std::vector<TTouple*> walk;
    s->ForEachInBinding([&](TTouple* x) { walk.push_back(x); });
    for (TTouple* x : walk) {
        x->fStartOffSet += offSet;
        AddTouple(x);
    }
}

void TBindingCreator::AddPrimaryBinding(TTouple* touple)
{
    if (!touple) return;
    // Adds every lesson in the document whose primary start is p, including p itself when it is
    // its own primary start.
    TTouple* p = touple->fPrimStartTouple ? touple->fPrimStartTouple : touple;
    for (TTouple* t : fData.ToupleList)
        if (t->fPrimStartTouple == p) AddTouple(t);
}

void TBindingCreator::DropUnusedRessources()
{
    auto keep = [&](TRessourceList& list, TRessourceType kind) {
        // The loop runs from the back so that deleting does not shift the entries still to be
        // checked. A resource stays only if some listed lesson uses it as that kind.
        for (int i = list.Count() - 1; i >= 0; --i) {
            bool used = false;
            for (int j = 0; j < fToupleList.Count() && !used; ++j) used = At(j)->RessourceOf(kind) == list[i];
            if (!used) list.Delete(i);
        }
    };
    keep(fClasList, rtClas);
    keep(fTeacherList, rtTeacher);
    keep(fRoomList, rtRoom);
    keep(fSubjectList, rtSubject);
    keep(fRuleList, rtRule);
}

namespace {
TRule* OwnStandardRule(const TKoData& data, TTouple* t)
{
    // Returns the lesson's rule when it is a standard resource other than NoRule, otherwise null.
    return t->fRule && t->fRule != data.NoRule && t->fRule->StandardRessource ? t->fRule : nullptr;
}
} // namespace

void TBindingCreator::RemoveTouple(TTouple* touple)
{
    if (!touple || !fToupleList.Contains(touple)) return;
    TTouple* prim = touple->fPrimStartTouple;
    // Every listed lesson that shares the primary start loses its links and becomes its own
    // primary binding of size 1. The others also lose their start, while the removed lesson
    // becomes a one-lesson binding of its own.
    for (int i = 0; i < fToupleList.Count(); ++i) {
        TTouple* t = At(i);
        if (t->fPrimStartTouple != prim) continue;
        t->fNextTouple = t->fRessourceTouple = t->fConcurrentTouple = nullptr;
        t->fIgnoreTeacher = t->fIgnoreRoom = t->fIgnoreRule = false;
        t->fIgnoreClas = false;
        t->fIgnoreHoldMedlemmer.clear();
        t->fPrimStartTouple = t;
        t->fPrimStartOffSet = 0;
        t->fPrimModuleSize = 1;
        t->StandardRule = OwnStandardRule(fData, t);
        if (t != touple) {
            t->fStartTouple = nullptr;
            t->fModuleSize = 0;
        }
    }
    touple->fStartTouple = touple;
    touple->fStartOffSet = 0;
    touple->fModuleSize = 1;
    touple->fIgnoreSubject = false;
    touple->fSubject_IgnoreHoldMedlemmer.clear();
    fData.SetLocationGroupsAndChanges(touple);
    fToupleList.Remove(touple);
    DropUnusedRessources();
}

void TBindingCreator::RemoveAll()
{
    while (fToupleList.Count() > 0) RemoveTouple(At(0));
    Clear();
}

void TBindingCreator::DisconnectPrimaryBinding(TTouple* touple)
{
    if (!touple || !fToupleList.Contains(touple)) return;
    TTouple* previous = nullptr;
    // Walking from the back makes each lesson's fNextTouple point to the one listed after it. Only
    // lessons whose primary start is touple are taken, and each is removed from the list. For
    // primary offsets 0 and 2, the module size becomes 3.
    for (int i = fToupleList.Count() - 1; i >= 0; --i) {
        TTouple* t = At(i);
        if (t->fPrimStartTouple != touple) continue;
        t->fStartTouple = touple;
        t->fStartOffSet = t->fPrimStartOffSet;
        t->fConcurrentTouple = t->fRessourceTouple = nullptr;
        t->fIgnoreTeacher = t->fIgnoreRoom = t->fIgnoreRule = false;
        t->fIgnoreClas = false;
        t->fIgnoreHoldMedlemmer.clear();
        t->StandardRule = OwnStandardRule(fData, t);
        t->fNextTouple = previous;
        previous = t;
        touple->fModuleSize = std::max(touple->fModuleSize, t->fPrimStartOffSet + 1);
        fToupleList.Delete(i);
    }
    DropUnusedRessources();
    touple->ResetIgnoreSubject();
    touple->ChainSetIgnoreSubject(nullptr, nullptr);
    fData.SetLocationGroupsAndChanges(touple);
}

bool TBindingCreator::SearchTempID(int tempID, TTouple*& touple) const
{
    // Returns the first listed lesson with that TempID. Otherwise touple is null and the result is
    // false.
    for (int i = 0; i < fToupleList.Count(); ++i)
        if (At(i)->TempID == tempID) {
            touple = At(i);
            return true;
        }
    touple = nullptr;
    return false;
}

int TBindingCreator::ConnectBricksOk()
{
    const int n = fToupleList.Count();
    if (n == 0) return 0;
    // Positions are shifted so the smallest becomes 0: offsets 3, 4 and 5 become 0, 1 and 2, and
    // maxOffset becomes 2.
    int lo = At(0)->fStartOffSet, hi = lo;
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, At(i)->fStartOffSet);
        hi = std::max(hi, At(i)->fStartOffSet);
    }
    for (int i = 0; i < n; ++i) At(i)->fStartOffSet -= lo;
    const int maxOffset = hi - lo;
    TClas* noClas = fData.NoClas;

    int bits = 0;
    // Every class except NoClas needs a lesson at 0, one at maxOffset, and cover at each position
    // in between. A lesson of a member class counts as cover.
    for (TGreloObject* o : fClasList) {
        auto* c = static_cast<TClas*>(o);
        if (c == noClas) continue;
        bool first = false, last = false;
        for (int i = 0; i < n; ++i) {
            if (At(i)->fClas != c) continue;
            first = first || At(i)->fStartOffSet == 0;
            last = last || At(i)->fStartOffSet == maxOffset;
        }
        if (!first) bits |= cbNoFirstLesson;
        if (!last) bits |= cbNoLastLesson;
        // A position is covered by a lesson of the class or of one of its members.
        for (int p = 0; p <= maxOffset; ++p) {
            bool covered = false;
            for (int i = 0; i < n && !covered; ++i)
                covered = At(i)->fStartOffSet == p && c->ContainsClas(At(i)->fClas);
            if (!covered) {
                bits |= cbGap;
                break;
            }
        }
    }
    // On failure no link is changed and the result is the set of failure bits, but the offsets
    // stay shifted.
    if (bits) {
        if (!fSilent) {
            // When several checks fail, the message for a missing first lesson wins over a missing
            // last lesson, which wins over a gap.
            const int text = bits & cbNoFirstLesson ? 39 : bits & cbNoLastLesson ? 38 : bits & cbGap ? 36 : 37;
            fData.Interaction().Error(163, text);
        }
        return bits;
    }

    // 1. Class order: teaching groups first, "no class" last.
    std::vector<TClas*> classes;
    for (TGreloObject* o : fClasList)
        if (static_cast<TClas*>(o)->GetIsHold() && o != noClas) classes.push_back(static_cast<TClas*>(o));
    for (TGreloObject* o : fClasList)
        if (!static_cast<TClas*>(o)->GetIsHold() && o != noClas) classes.push_back(static_cast<TClas*>(o));
    const bool hasNoClas = fClasList.Contains(noClas);
    std::vector<TTouple*> list;
    for (int i = 0; i < n; ++i) list.push_back(At(i));
    auto lessonsOf = [&](TClas* c, int p) {
        std::vector<TTouple*> r;
        for (TTouple* t : list)
            if (t->fClas == c && t->fStartOffSet == p) r.push_back(t);
        return r;
    };
    auto headOf = [&](TClas* c, int p) -> TTouple* {
        for (TTouple* t : list)
            if (t->fClas == c && t->fStartOffSet == p) return t;
        return nullptr;
    };

    // 2. Start lesson.
    TClas* startClas = !classes.empty() ? classes.front() : noClas;
    TTouple* start = headOf(startClas, 0);
    if (!start) {
        // Only lessons without a class: the first listed at the smallest position.
        int p = maxOffset + 1;
        // Only NoClas lessons are listed here, and after the shift their smallest position is 0.
        for (TTouple* t : list) p = std::min(p, t->fStartOffSet);
        start = headOf(noClas, p);
    }
    // Every lesson points to the one start, and all old chains are dropped.
    for (TTouple* t : list) {
        t->fStartTouple = start;
        t->fNextTouple = t->fRessourceTouple = t->fConcurrentTouple = nullptr;
    }

    // 3.-4. Resource chains and next chains, per class (no class included).
    std::vector<TClas*> allClasses = classes;
    if (hasNoClas) allClasses.push_back(noClas);
    for (TClas* c : allClasses) {
        TTouple* prevHead = nullptr;
        for (int p = 0; p <= maxOffset; ++p) {
            std::vector<TTouple*> here = lessonsOf(c, p);
            if (here.empty()) continue;
            // Lessons of one class at the same position form a resource chain. The first lesson at
            // each position is linked by fNextTouple to the first at the next occupied position.
            for (size_t i = 0; i + 1 < here.size(); ++i) here[i]->fRessourceTouple = here[i + 1];
            if (prevHead) prevHead->fNextTouple = here.front();
            prevHead = here.front();
        }
    }
    // 5. Concurrency chain.
    TTouple* prevHead = nullptr;
    // The heads at position 0 are chained in class order, teaching groups first. The NoClas head
    // at its smallest position comes last, unless it is already the last head.
    for (TClas* c : classes) {
        TTouple* h = headOf(c, 0);
        if (!h) continue;
        if (prevHead) prevHead->fConcurrentTouple = h;
        prevHead = h;
    }
    if (hasNoClas) {
        int p = maxOffset + 1;
        for (TTouple* t : list)
            if (t->fClas == noClas) p = std::min(p, t->fStartOffSet);
        TTouple* h = headOf(noClas, p);
        if (prevHead && h && h != prevHead) prevHead->fConcurrentTouple = h;
    }
    // 6. Teachers: the first lesson per teacher and position counts it.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (list[j]->fTeacher == list[i]->fTeacher && list[j]->fStartOffSet == list[i]->fStartOffSet) {
                // Of the lessons at one position, only the first listed with a given teacher
                // counts that teacher. For example, if lessons 0 and 3 both have teacher T at
                // position 1, lesson 3 is flagged.
                list[i]->fIgnoreTeacher = true;
                break;
            }
    // 7. Classes.
    start->ResetIgnoreClas();
    start->ChainSetIgnoreClas(nullptr, 0);
    // 8. Rooms (a room group is never marked).
    for (size_t i = 0; i < list.size(); ++i) {
        // Lessons in a room group are never flagged.
        if (list[i]->fRoom && list[i]->fRoom->IsGroup) continue;
        for (size_t j = 0; j < i; ++j)
            if (list[j]->fRoom == list[i]->fRoom && list[j]->fStartOffSet == list[i]->fStartOffSet) {
                list[i]->fIgnoreRoom = true;
                break;
            }
    }
    // 9. Subjects.
    start->ResetIgnoreSubject();
    start->ChainSetIgnoreSubject(nullptr, nullptr);
    // 10. Rules: per rule, position and class.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (list[j]->fRule == list[i]->fRule && list[j]->fStartOffSet == list[i]->fStartOffSet &&
                list[j]->fClas == list[i]->fClas) {
                list[i]->fIgnoreRule = true;
                break;
            }
    // 11. Day-spread rules count once per class and subject.
    auto dayRule = [&](const TTouple* t) {
        return t->fRule == fData.srFollowingDays || t->fRule == fData.srNotFollowingDays;
    };
    for (TTouple* t : list) {
        // A day rule of a teaching group hides the same rule and subject on its member classes.
        // The second pass keeps one such rule per class and subject.
        if (t->fIgnoreRule || !dayRule(t) || !t->fClas->GetIsHold()) continue;
        for (TTouple* u : list)
            if (u != t && !u->fIgnoreRule && u->fRule == t->fRule && u->fSubject == t->fSubject &&
                t->fClas->ContainsClas(u->fClas))
                u->fIgnoreRule = true;
    }
    for (TTouple* t : list) {
        if (t->fIgnoreRule || !dayRule(t)) continue;
        for (TTouple* u : list)
            if (u != t && !u->fIgnoreRule && u->fRule == t->fRule && u->fSubject == t->fSubject && u->fClas == t->fClas)
                u->fIgnoreRule = true;
    }
    // 12. Standard position rules on the class heads.
    for (TTouple* t : list) t->StandardRule = nullptr;
    // If a class has several standard position rules, the last listed lesson's rule is used.
    auto positionRuleOf = [&](TClas* c) -> TRule* {
        TRule* r = nullptr;
        for (TTouple* t : list)
            if (t->fClas == c && t->fRule && t->fRule != fData.NoRule && t->fRule->StandardRessource &&
                !dayRule(t))
                r = t->fRule;
        return r;
    };
    std::vector<TClas*> members;
    // Teaching-group heads get their rule first. An ordinary class's head gets one only when it is
    // not a member of a group in this binding.
    for (TTouple* h = start; h; h = h->fConcurrentTouple)
        if (h->fClas && h->fClas->GetIsHold()) {
            h->StandardRule = positionRuleOf(h->fClas);
            for (TClas* m : h->fClas->fHoldMedlemmer) members.push_back(m);
        }
    for (TTouple* h = start; h; h = h->fConcurrentTouple)
        if (h->fClas && !h->fClas->GetIsHold() &&
            std::find(members.begin(), members.end(), h->fClas) == members.end())
            h->StandardRule = positionRuleOf(h->fClas);
    // 13. Module size.
    start->fModuleSize = maxOffset + 1;
    for (TTouple* t : list)
        if (t != start) t->fModuleSize = 0;
    // 14. Location data.
    for (TTouple* t : list) t->ClearClasLocationData();
    fData.SetLocationGroupsAndChanges(start);
    return 0;
}

TTouple* TBindingCreator::ConnectAndRemoveAll()
{
    // Returns the start, or null when the check fails or nothing is listed. The list is always
    // emptied, so the destructor frees none of these lessons.
    TTouple* result = nullptr;
    if (ConnectBricksOk() == 0 && fToupleList.Count() > 0) {
        result = At(0)->fStartTouple;
        fData.SetLocationGroupsAndChanges(result);
    }
    Clear();
    return result;
}

namespace {
// Rebuilds one binding with the given creator. A placed binding is taken off
// the grid first and put back at its place, so that the fault counters never
// see marks they were not counted with. A binding that no longer passes the
// check (the creator has shown why) keeps its old links.
void Rebuild(TKoData& data, TBindingCreator& bc, TTouple* t)
{
    TTouple* s = StartOf(t);
    // The backup is taken before AddBinding clears the links. The old links are restored only when
    // lessons were listed and the check failed, and the binding is then put back where it stood.
    const TPlacedBinding state = TakeBindingOff(data, s, DirectBindingMoves());
    TBindingBackup backup;
    backup.AddBinding(s);
    bc.AddBinding(s, 0);
    const bool listed = bc.Count() > 0;
    if (!bc.ConnectAndRemoveAll() && listed) backup.Restore();
    PutBindingBack(data, state, s, 0, DirectBindingMoves());
}
} // namespace

void RebuildBinding(TKoData& data, TTouple* t)
{
    if (!t) return;
    TBindingCreator bc(data);
    Rebuild(data, bc, t);
}

void RebuildBindings(TKoData& data, const std::vector<TTouple*>& list)
{
    // One creator serves every binding, because each Rebuild empties it through
    // ConnectAndRemoveAll.
    TBindingCreator bc(data);
    for (TTouple* t : list)
        if (t) Rebuild(data, bc, t);
}

void RebuildAllBindings(TKoData& data)
{
    // All starts are collected before any rebuild changes the links.
    std::vector<TTouple*> starts;
    for (TTouple* t : data.ToupleList)
        if (t->IsStart()) starts.push_back(t);
    RebuildBindings(data, starts);
}
