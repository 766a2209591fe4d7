/*
 * Lists the open document's lessons that match search criteria per resource kind (teacher, class,
 * subject, room, rule, period), status, binding size and the unplaced, part-class and changed
 * switches, then runs bulk commands on the listed bindings. The binding list calls Filter for
 * every lesson it considers, and ListedBindings turns its rows into binding starts. Every command
 * records a bookmark in the engine's own undo history first, runs its edit inside
 * TOpenDocument::Change so that it is announced once, and ends with Refresh. Edits that rebuild
 * bindings save the schedule first, redirect it to the new start lessons and restore it, so that
 * placed bindings keep their places.
 */
#include "document/search_replace.h"

#include "bindings/binding_creator.h"
#include "bindings/binding_moves.h"
#include "bindings/binding_operations.h"
#include "bindings/legal_binding_test.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "document/open_document.h"

#include <QStringList>
#include <algorithm>
#include <set>

// Position k holds the resource type of search kind k; Filter and Replace read Selected[k],
// Replacement[k] and a lesson's resource through this array, so the order here must match the kind
// indexes.
const std::array<TRessourceType, SearchKindCount> SearchKindTypes = {rtTeacher, rtClas, rtSubject,
                                                                     rtRoom,    rtRule, rtPeriod};

namespace {
// Membership by pointer identity, linear in the list's length.
bool Holds(const std::vector<TGreloObject*>& list, const TGreloObject* r)
{
    return std::find(list.begin(), list.end(), r) != list.end();
}

// Every lesson of the binding, in the binding's walking order.
std::vector<TTouple*> LessonsOf(TTouple* start)
{
    std::vector<TTouple*> all;
    TKoData::CollectBindingTouples(start, false, all);
    return all;
}

// Takes a placed binding off the grid as one accepted step, its locks first.
void TakeOff(TKoData& d, TTouple* s)
{
    // An unplaced binding is left alone; locks are cleared on every lesson of the binding, not
    // only on the start.
    if (!s->Scheduled()) return;
    s->ForEachInBinding([](TTouple* x) {
        x->fAutoLock = false;
        x->fUnmovable = false;
    });
    d.ResetDeltaVars();
    d.RemoveModule(s);
    d.UpdateTotals();
}

// The saved schedule of a binding is kept on its start lesson; a binding
// rebuilt meanwhile may start at another of its lessons.
void FollowStartLessons(TKoData& d)
{
    // Records whose index lies outside the lesson list are skipped, and a start that cannot be
    // found leaves the record as it was. Example: a binding of lessons 10, 11 and 12 saved at 10
    // that now starts at 11 gets its record moved to 11.
    for (TSnapshotRecord& r : d.SnapShotList) {
        if (r.ToupleIndex < 0 || r.ToupleIndex >= d.ToupleList.Count()) continue;
        TTouple* t = d.ToupleList[r.ToupleIndex];
        if (t->IsStart()) continue;
        const int start = d.ToupleList.GetIndexOf(StartOf(t));
        if (start >= 0) r.ToupleIndex = start;
    }
}
} // namespace

// The history restores through the layer's holder, so every document it brings back is announced;
// attaching it makes a restored document be set up as an opened one.
TSearchAndReplaceEngine::TSearchAndReplaceEngine(TOpenDocument& document)
    : fDocument(document), fHistory(document.Holder())
{
    fHistory.SetMaxBookMarks(MaxUndoSteps);
    document.AttachHistory(fHistory);
    // The list asks Filter about each lesson; its ignore flag is passed on as
    // ignoreRulesWithOffset.
    fList.SetOnFilterTouple([this](TTouple* t, bool& doInsert, bool ignore) { Filter(t, doInsert, ignore); });
}

TKoData* TSearchAndReplaceEngine::Data() const { return fDocument.Data(); }

// Leaves UnplacedOnly as it was; the list takes the current data and is emptied, not refilled.
void TSearchAndReplaceEngine::ResetCriteria()
{
    for (auto& s : Selected) s.clear();
    Replacement.fill(nullptr);
    ReplaceRoomFirstAvailable = false;
    ModuleSize = 0;
    Status = stActive;
    PartClasOnly = false;
    ChangedOnly = false;
    fList.SetData(Data());
    fList.Clear();
}

// Called at the end of every command so that the list, and the next ListedBindings, reflect the
// edited document.
void TSearchAndReplaceEngine::Refresh()
{
    fList.SetData(Data());
    if (Data()) fList.SetRessource(nullptr);
    else fList.Clear();
}

void TSearchAndReplaceEngine::Filter(TTouple* t, bool& doInsert, bool ignoreRulesWithOffset) const
{
    // Each failing test returns with doInsert false, so a lesson is listed only when every test
    // passes.
    doInsert = false;
    if (!t) return;
    if (UnplacedOnly && t->Scheduled()) return;
    if (PartClasOnly && !t->fIsPartClas) return;
    if (ChangedOnly && !t->RessourceChanged(true)) return;
    // Status is read on the binding's start, so every lesson of a binding agrees on it; a Status
    // other than stActive or stInactive lets both through.
    const TTouple* s = StartOf(t);
    if (Status == stActive && !s->Enabled()) return;
    if (Status == stInactive && s->Enabled()) return;
    // Inside one kind the selected resources are alternatives; across kinds all must match; an
    // empty kind matches anything. The rule is tested below on its own.
    for (int k = 0; k < SearchKindCount; ++k) {
        if (k == skRule || Selected[k].empty()) continue;
        if (!Holds(Selected[k], t->RessourceOf(SearchKindTypes[k]))) return;
    }
    // The rule stands on a binding's first hour: when replacing, the later
    // hours of a binding whose first hour has the rule go with it.
    if (!Selected[skRule].empty() && !Holds(Selected[skRule], t->Rule()) &&
        !(ignoreRulesWithOffset && t->StartOffSet() > 0))
        return;
    // ModuleSize 0 accepts any size; ModuleSize 3 lists only lessons of three-lesson bindings.
    doInsert = ModuleSize == 0 || ModuleSize == s->GetModuleSize();
}

// Rows with no first lesson are skipped; rows of the same binding are merged only when they follow
// each other.
std::vector<TTouple*> TSearchAndReplaceEngine::ListedBindings() const
{
    std::vector<TTouple*> out;
    for (const TBindingListItem& row : fList) {
        TTouple* first = row.First();
        if (!first) continue;
        TTouple* s = StartOf(first);
        if (out.empty() || out.back() != s) out.push_back(s);
    }
    return out;
}

bool TSearchAndReplaceEngine::AnyListedPlaced() const
{
    for (TTouple* s : ListedBindings())
        if (s->Scheduled()) return true;
    return false;
}

TRoom* TSearchAndReplaceEngine::SearchedRoomGroup() const
{
    // Only a search for exactly one room that is itself a group counts.
    if (Selected[skRoom].size() != 1) return nullptr;
    auto* room = static_cast<TRoom*>(Selected[skRoom].front());
    return room && room->IsGroup ? room : nullptr;
}

// ---------------------------------------------------------------------------
// Texts

QString TSearchAndReplaceEngine::EntryText(const TGreloObject* r)
{
    // "*" stands for no resource; a room "A1" with comment "lab" reads "A1, lab".
    if (!r) return QStringLiteral("*");
    return r->ResComment.isEmpty() ? r->ResName : r->ResName + QStringLiteral(", ") + r->ResComment;
}

QString TSearchAndReplaceEngine::SearchText(int kind) const
{
    // Selections A, B, C read "A, B++"; a single one reads "A".
    const auto& s = Selected[static_cast<size_t>(kind)];
    if (s.empty()) return QStringLiteral("*");
    QString text = s[0]->ResName;
    if (s.size() >= 2) text += QStringLiteral(", ") + s[1]->ResName;
    if (s.size() > 2) text += QStringLiteral("++");
    return text;
}

QString TSearchAndReplaceEngine::ReplaceText(int kind) const
{
    // With first-available chosen the room part shows UI text 198 instead of a resource.
    if (kind == skRoom && ReplaceRoomFirstAvailable) return GetUIText(198);
    return EntryText(Replacement[static_cast<size_t>(kind)]);
}

QString TSearchAndReplaceEngine::CriteriaText() const
{
    QStringList search, replace;
    for (int k = 0; k < SearchKindCount; ++k) {
        search << SearchText(k);
        replace << ReplaceText(k);
    }
    // Six fields on each side, for example "T1 * * * * * -> T2 * * * * *".
    return search.join(QLatin1Char(' ')) + QStringLiteral(" -> ") + replace.join(QLatin1Char(' '));
}

QString TSearchAndReplaceEngine::Description(const TTouple* touple)
{
    return touple ? BindingText(touple) : QString();
}

QString TSearchAndReplaceEngine::FirstRowDescription() const
{
    return fList.Count() > 0 ? Description(fList.Item(0).First()) : QString();
}

void TSearchAndReplaceEngine::Record(const QString& explanation)
{
    // Recorded before the edit, so the bookmark holds the state to go back to; Tag -1 marks a menu
    // step. Session is announced so the frame shows the new step.
    if (PKorvelaBookMark b = fHistory.RecordBookmark(explanation, nullptr, nullptr)) b->Tag = -1;
    fDocument.Announce(TDocumentChange::Session);
}

bool TSearchAndReplaceEngine::PlacedQuestionPasses() const
{
    // Asks only when a listed binding is placed; Yes and Cancel both let the command go on, only
    // No stops it.
    if (!AnyListedPlaced()) return true;
    return Data()->Interaction().Ask(663, 239, TButtons::YesNoCancel) != TAnswer::No;
}

// ---------------------------------------------------------------------------
// Replace

TReplaceResult TSearchAndReplaceEngine::Replace()
{
    TReplaceResult result;
    TKoData* data = Data();
    // The starts are taken before the edit, since rebuilding can move a binding's start to another
    // lesson.
    const std::vector<TTouple*> bindings = ListedBindings();
    if (!data || bindings.empty()) return result;
    // Every lesson of the listed bindings with its resources before the
    // change; lessons outlive the rebuilding of their bindings.
    struct TLessonBefore {
        size_t Binding;
        TTouple* Lesson;
        std::array<TGreloObject*, SearchKindCount> Ressources;
    };
    // Entries are keyed by the binding's index in bindings, not by its start, so Changed can still
    // be counted after rebuilding.
    std::vector<TLessonBefore> before;
    for (size_t b = 0; b < bindings.size(); ++b)
        for (TTouple* t : LessonsOf(bindings[b])) {
            TLessonBefore l{b, t, {}};
            for (int k = 0; k < SearchKindCount; ++k) l.Ressources[static_cast<size_t>(k)] = t->RessourceOf(SearchKindTypes[k]);
            before.push_back(l);
        }
    // With first-available replacement of a single searched group, rooms are handed out first;
    // refusing the location question stops the whole replace with Done false.
    if (TRoom* group = SearchedRoomGroup(); group && ReplaceRoomFirstAvailable) {
        if (!LocationTestPasses(group)) return result;
        HandOutRoomGroup();
    }
    Record(GetUIText(58) + QLatin1Char('|') + CriteriaText());
    fDocument.Change(TDocumentChange::Bindings | TDocumentChange::Placements, [&](TKoData& d) {
        // The schedule is saved before any binding is rebuilt and restored only after the saved
        // records follow the new start lessons.
        d.PreserveSchedule(false);
        for (TTouple* s : bindings)
            if (!ReplaceInBinding(d, s)) ++result.Refused;
        FollowStartLessons(d);
        d.RestoreSnapshot(d.SnapShotList, d);
    });
    // A binding counts as changed when any of its lessons differs in any kind. Example: three
    // listed, one refused and one given what it already had: Changed is 1.
    std::vector<bool> changed(bindings.size(), false);
    for (const TLessonBefore& l : before)
        for (int k = 0; k < SearchKindCount; ++k)
            if (l.Lesson->RessourceOf(SearchKindTypes[k]) != l.Ressources[static_cast<size_t>(k)]) changed[l.Binding] = true;
    result.Done = true;
    result.Listed = static_cast<int>(bindings.size());
    result.Changed = static_cast<int>(std::count(changed.begin(), changed.end(), true));
    // One message, however many bindings were refused.
    if (result.Refused) data->Interaction().Inform(663, 504);
    Refresh();
    return result;
}

bool TSearchAndReplaceEngine::ReplaceInBinding(TKoData& d, TTouple* s)
{
    // The listed lessons of the binding: those that match, and the others.
    std::vector<TTouple*> replaced, kept;
    // Only the listed lessons of this binding are touched; the offset flag lets the later hours of
    // a binding whose first hour has the searched rule go along.
    for (const TBindingListItem& row : fList)
        for (TTouple* t : row) {
            if (StartOf(t) != s) continue;
            bool pass = false;
            Filter(t, pass, true);
            (pass ? replaced : kept).push_back(t);
        }
    // A binding reporting size 0 is treated as one hour.
    const int size = std::max(1, s->GetModuleSize());
    auto* newClas = static_cast<TClas*>(Replacement[skClas]);
    auto* newRule = static_cast<TRule*>(Replacement[skRule]);
    // Checked on both the kept and the replaced lessons. Example: a two-hour binding whose class C
    // sits at offsets 0 and 1; replacing only offset 0 gives positions {0}, one of two, so the
    // binding is refused untouched.
    if (newClas) {
        // Each class keeps or loses every hour of the binding, never some.
        TRessourceList classes(false);
        d.CollectBindingRessources(s, classes, rtClas, false, true);
        for (TGreloObject* c : classes)
            for (const auto* part : {&kept, &replaced}) {
                std::set<int> positions;
                for (TTouple* t : *part)
                    if (t->Clas() == c) positions.insert(t->StartOffSet());
                if (!positions.empty() && static_cast<int>(positions.size()) != size) return false;
            }
    }
    // A real rule is refused for the whole binding when a replaced first-offset lesson has
    // fPrimStartOffSet above 0.
    if (newRule && newRule != d.NoRule)
        for (TTouple* t : replaced)
            if (t->StartOffSet() == 0 && t->fPrimStartOffSet > 0) return false;

    // Taken before any resource changes, so a failed trial puts back every resource the binding
    // had.
    TBindingBackup backup;
    backup.AddBinding(s);
    bool structural = false;
    // Only class and rule changes count as structural and lead to the trial; teacher, subject,
    // room and period do not.
    for (TTouple* t : replaced) {
        if (newClas && t->Clas() != newClas) {
            t->SetClas(newClas);
            structural = true;
        }
        if (Replacement[skTeacher]) t->SetTeacher(static_cast<TTeacher*>(Replacement[skTeacher]));
        if (Replacement[skSubject]) t->SetSubject(static_cast<TSubject*>(Replacement[skSubject]));
        // With first-available chosen, rooms were already set by HandOutRoomGroup.
        if (Replacement[skRoom] && !ReplaceRoomFirstAvailable) t->SetRoom(static_cast<TRoom*>(Replacement[skRoom]));
        // NoRule goes on every replaced lesson; another rule only on lessons at offset 0 whose
        // fPrimStartOffSet is 0.
        if (newRule && (newRule == d.NoRule || (t->StartOffSet() == 0 && t->fPrimStartOffSet == 0))) {
            t->SetRule(newRule);
            structural = true;
        }
        if (Replacement[skPeriod]) t->SetPeriod(static_cast<TPeriod*>(Replacement[skPeriod]));
    }
    if (structural) {
        // A binding the creator would not accept keeps every resource it had.
        TLegalBindingTest trial(d);
        trial.AddBinding(s, 0);
        if (!trial.TryConnect(true)) {
            backup.Restore();
            return false;
        }
    }
    // Every accepted binding is rebuilt, structural change or not.
    RebuildBinding(d, s);
    return true;
}

bool TSearchAndReplaceEngine::LocationTestPasses(TRoom* group) const
{
    TKoData* d = Data();
    if (!d || !group) return false;
    // Collects the location of every room in the group; one location passes without asking,
    // otherwise only Yes does.
    TLocationGroup locations;
    for (TRoom* r : d->RoomList)
        if (r->GetGroup() == group) locations.Add(r->GetLocation());
    if (locations.IsSingle()) return true;
    return d->Interaction().Ask(663, 101, TButtons::YesNoCancel) == TAnswer::Yes;
}

void TSearchAndReplaceEngine::HandOutRoomGroup()
{
    TKoData* data = Data();
    TRoom* group = SearchedRoomGroup();
    if (!data || !group) return;
    // Recorded as its own step, before the replace's step.
    Record(GetUIText(198) + QLatin1Char('|') + CriteriaText());
    // The listed lessons are copied before any binding is rebuilt.
    std::vector<TTouple*> listed;
    for (const TBindingListItem& row : fList)
        for (TTouple* t : row) listed.push_back(t);
    for (TTouple* l : listed) {
        // Once a run gets a room it no longer has the group as room, so its other lessons are
        // skipped when met later.
        if (!l->Scheduled() || l->Room() != group) continue;
        // The run: lessons of the binding with l's teacher, class, room and
        // period at consecutive hours around l's hour, one per hour.
        TTouple* s = StartOf(l);
        std::vector<TTouple*> same;
        for (TTouple* t : LessonsOf(s))
            if (t->Teacher() == l->Teacher() && t->Clas() == l->Clas() && t->Room() == l->Room() &&
                t->Period() == l->Period())
                same.push_back(t);
        auto at = [&same](int offset) -> TTouple* {
            for (TTouple* t : same)
                if (t->StartOffSet() == offset) return t;
            return nullptr;
        };
        // Example: matching lessons at offsets 1, 2, 3 and l at 2: first goes back to 1 and the
        // run is 1, 2, 3; a gap or a differing lesson ends it.
        int first = l->StartOffSet();
        while (at(first - 1)) --first;
        std::vector<TTouple*> run;
        for (int o = first; TTouple* t = at(o); ++o) run.push_back(t);
        const int day = l->Day();
        TRoom* chosen = nullptr;
        // The first room of the group, in RoomList order, whose occupance is below its capacity
        // and whose block is not negative at every hour of the run on l's day.
        for (TRoom* r : data->RoomList) {
            if (r->GetGroup() != group) continue;
            bool free = true;
            for (TTouple* t : run)
                free = free && r->GetOccupance(day, t->Hour()) < r->Capacity && r->GetBlock(day, t->Hour()) >= 0;
            if (free) {
                chosen = r;
                break;
            }
        }
        // No free room: the run keeps the group.
        if (!chosen) continue;
        // Each run is its own change and announcement, with the schedule saved and restored around
        // the rebuild.
        fDocument.Change(TDocumentChange::Bindings | TDocumentChange::Placements, [&](TKoData& d) {
            d.PreserveSchedule(false);
            for (TTouple* t : run) t->SetRoom(chosen);
            RebuildBinding(d, s);
            FollowStartLessons(d);
            d.RestoreSnapshot(d.SnapShotList, d);
        });
    }
}

// ---------------------------------------------------------------------------
// Commands on every listed binding

bool TSearchAndReplaceEngine::DeleteAll()
{
    TKoData* data = Data();
    const std::vector<TTouple*> bindings = ListedBindings();
    if (!data || bindings.empty()) return false;
    // Only Yes goes on; the step is recorded after the question.
    if (data->Interaction().Ask(100, 136, TButtons::YesNoCancel) != TAnswer::Yes) return false;
    Record(GetUIText(135) + QLatin1Char('|') + FirstRowDescription() + QStringLiteral("..."));
    fDocument.Change(TDocumentChange::Bindings | TDocumentChange::Placements, [&](TKoData& d) {
        // Every placed binding is taken off before any binding is deleted.
        for (TTouple* s : bindings) TakeOff(d, s);
        for (TTouple* s : bindings) d.DeleteBinding(s, true);
    });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::SetEnabledAll(bool enabled, const QString& caption)
{
    const std::vector<TTouple*> bindings = ListedBindings();
    if (!Data() || bindings.empty()) return false;
    if (!PlacedQuestionPasses()) return false;
    Record(caption);
    fDocument.Change(TDocumentChange::Bindings, [&](TKoData&) {
        for (TTouple* s : bindings)
            if (!s->Scheduled()) s->ForEachInBinding([enabled](TTouple* x) { x->SetEnabled(enabled); });
    });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::CopyAll(int count, const QString& digits)
{
    const std::vector<TTouple*> bindings = ListedBindings();
    // digits only goes into the step's text; count copies are made of each listed binding.
    if (!Data() || bindings.empty() || count <= 0) return false;
    Record(GetUIText(110) + QStringLiteral(" x ") + digits + QLatin1Char('|') + FirstRowDescription() +
           QStringLiteral("..."));
    fDocument.Change(TDocumentChange::Bindings, [&](TKoData& d) {
        for (TTouple* s : bindings) CopyBinding(d, s, count, true);
    });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::Dissolve()
{
    TKoData* data = Data();
    const std::vector<TTouple*> bindings = ListedBindings();
    if (!data || bindings.empty()) return false;
    Record(GetUIText(377) + QStringLiteral("0|") + FirstRowDescription() + QStringLiteral("..."));
    if (data->Interaction().Ask(100, 548, TButtons::YesNoCancel) != TAnswer::Yes) return false;
    if (!PlacedQuestionPasses()) return false;
    fDocument.Change(TDocumentChange::Bindings, [&](TKoData& d) {
        for (TTouple* s : bindings) {
            // Placed bindings and single lessons are left as they are.
            if (s->Scheduled() || s->GetModuleSize() <= 1) continue;
            TTouple *first = nullptr, *second = nullptr;
            SplitBindingAt(d, s, 0, first, second);
        }
    });
    Refresh();
    return true;
}

int TSearchAndReplaceEngine::JoinBlocks(int size)
{
    TKoData* data = Data();
    if (!data || fList.Count() == 0 || size < 2) return 0;
    Record(GetUIText(377) + QString::number(size) + QLatin1Char('|') + FirstRowDescription() +
           QStringLiteral("..."));
    if (!PlacedQuestionPasses()) return 0;
    std::vector<TTouple*> rows;
    // One entry per row, so a binding may appear more than once; used keeps it from joining twice.
    for (const TBindingListItem& row : fList) rows.push_back(row.First() ? StartOf(row.First()) : nullptr);
    // Only unplaced one-lesson bindings can be joined.
    auto single = [](TTouple* b) { return b && !b->Scheduled() && b->GetModuleSize() == 1; };
    int blocks = 0;
    fDocument.Change(TDocumentChange::Bindings, [&](TKoData& d) {
        std::set<TTouple*> used;
        for (size_t i = 0; i < rows.size(); ++i) {
            TTouple* b = rows[i];
            if (!single(b) || used.count(b)) continue;
            std::vector<TTouple*> work{b};
            used.insert(b);
            // Gathers the later singles equal to b, then cuts them into blocks of size. Example:
            // size 2 and five equal singles: two blocks, one single left.
            for (size_t j = i + 1; j < rows.size(); ++j) {
                TTouple* u = rows[j];
                if (single(u) && !used.count(u) && TKoData::EqualBindings(b, u)) {
                    work.push_back(u);
                    used.insert(u);
                }
            }
            for (size_t at = 0; work.size() - at >= static_cast<size_t>(size); at += static_cast<size_t>(size)) {
                TBindingCreator bc(d);
                for (int k = 0; k < size; ++k) bc.AddBinding(work[at + static_cast<size_t>(k)], k);
                // Only a block the creator connects is counted.
                if (bc.ConnectAndRemoveAll()) ++blocks;
            }
        }
    });
    if (blocks == 0) data->Interaction().ShowMessage(GetUIText(406));
    Refresh();
    return blocks;
}

// ---------------------------------------------------------------------------
// Commands on one binding

bool TSearchAndReplaceEngine::DeleteBinding(TTouple* touple)
{
    TKoData* data = Data();
    TTouple* s = StartOf(touple);
    // Only an unplaced binding can be deleted.
    if (!data || !s || s->Scheduled()) return false;
    if (data->Interaction().Ask(100, 668, TButtons::YesNo) != TAnswer::Yes) return false;
    Record(GetUIText(132) + QLatin1Char('|') + Description(s));
    fDocument.Change(TDocumentChange::Bindings, [s](TKoData& d) { d.DeleteBinding(s, true); });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::RemoveFromGrid(TTouple* touple)
{
    TKoData* data = Data();
    TTouple* s = StartOf(touple);
    if (!data || !s || !s->Scheduled()) return false;
    // A locked binding (unmovable or auto-locked) is taken off only after Yes; otherwise the list
    // is refreshed and nothing changes.
    if ((s->Unmovable() || s->AutoLock()) &&
        data->Interaction().Ask(100, 640, TButtons::YesNo) != TAnswer::Yes) {
        Refresh();
        return false;
    }
    Record(GetUIText(464) + QLatin1Char('|') + Description(s) + QStringLiteral("..."));
    fDocument.Change(TDocumentChange::Placements, [s](TKoData& d) { TakeOff(d, s); });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::SetBindingEnabled(TTouple* touple, bool enabled)
{
    TTouple* s = StartOf(touple);
    // Only unplaced bindings change state.
    if (!Data() || !s || s->Scheduled()) return false;
    Record(GetUIText(5) + QLatin1Char('|') + Description(s));
    fDocument.Change(TDocumentChange::Bindings, [s, enabled](TKoData&) {
        s->ForEachInBinding([enabled](TTouple* x) { x->SetEnabled(enabled); });
    });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::AcceptChange(TTouple* touple)
{
    TTouple* s = StartOf(touple);
    // Only a binding whose resources changed has something to accept.
    if (!Data() || !s || !s->RessourceChanged(true)) return false;
    Record(GetUIText(3) + QLatin1Char('|') + Description(s));
    fDocument.Change(TDocumentChange::Bindings, [s](TKoData&) { s->AcceptRessourceChange(true); });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::AcceptAllChanges()
{
    const std::vector<TTouple*> bindings = ListedBindings();
    if (!Data() || bindings.empty()) return false;
    Record(GetUIText(2) + QLatin1Char('|') + FirstRowDescription() + QStringLiteral("..."));
    fDocument.Change(TDocumentChange::Bindings, [&](TKoData&) {
        // Every listed binding is accepted, whether it changed or not.
        for (TTouple* s : bindings) s->AcceptRessourceChange(true);
    });
    Refresh();
    return true;
}

bool TSearchAndReplaceEngine::Disband(TTouple* touple, bool completely)
{
    TTouple* s = StartOf(touple);
    if (!Data() || !s) return false;
    Record(GetUIText(141) + QLatin1Char('|') + Description(s) + QStringLiteral("..."));
    bool done = false;
    // The step is recorded and the change announced even when DisbandBinding returns false; done
    // carries its result.
    fDocument.Change(TDocumentChange::Bindings | TDocumentChange::Placements,
                     [&](TKoData& d) { done = DisbandBinding(d, s, completely); });
    Refresh();
    return done;
}

void TSearchAndReplaceEngine::RecordEditStep(TTouple* touple)
{
    // Only records a bookmark; it makes no change.
    Record(GetUIText(155) + QLatin1Char('|') + Description(StartOf(touple)) + QStringLiteral("..."));
}

// ---------------------------------------------------------------------------
// Undo

bool TSearchAndReplaceEngine::Undo(int number)
{
    // An unknown number leaves everything as it was.
    if (!fHistory.GetBookMark(number)) return false;
    // Emptying the list before the restore stops it pointing into the document being replaced; the
    // second reset points it at the restored one.
    ResetCriteria();
    const bool restored = fHistory.GotoBookMark(number, true);
    ResetCriteria();
    // The replacement itself is announced by the holder; Session covers the history's change.
    fDocument.Announce(TDocumentChange::Session);
    return restored;
}
