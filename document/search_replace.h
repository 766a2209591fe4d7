// Search and replace without widgets: the criteria that pick bindings by
// their resources, the listed bindings, and the changes made to every listed
// binding at once (replacing resources, handing room-group lessons to a free
// member room, deleting, activating, copying, dissolving and joining), each
// recorded first as a step of its own undo history (at most 20 steps).
//
// Every change runs inside the open document's Change, so the windows hear
// it; questions and messages go to the document's interaction. The window
// (views_ui/search_and_replace_window.h) holds the controls and calls these.
#pragma once

#include "model/binding_list.h"
#include "model/grelo_object.h"
#include "planning/bookmark_library.h"

#include <QString>
#include <array>
#include <vector>

class TKoData;
class TOpenDocument;
class TRoom;
class TTouple;

// The six kinds searched and replaced, in the order of the columns.
enum TSearchKind : int { skTeacher, skClas, skSubject, skRoom, skRule, skPeriod, SearchKindCount };
extern const std::array<TRessourceType, SearchKindCount> SearchKindTypes;

// What Replace did: how many bindings it listed, how many of them came out
// with another resource in some lesson, and how many refused the change.
// False when nothing was done (an empty list, or the location test declined).
struct TReplaceResult {
    bool Done = false;
    int Listed = 0;
    int Changed = 0;
    int Refused = 0;
    explicit operator bool() const { return Done; }
};

class TSearchAndReplaceEngine {
public:
    static constexpr int MaxUndoSteps = 20;
    // Status list: any, active only, inactive only.
    enum TStatus : int { stAny = 0, stActive = 1, stInactive = 2 };

    explicit TSearchAndReplaceEngine(TOpenDocument& document);
    TSearchAndReplaceEngine(const TSearchAndReplaceEngine&) = delete;
    TSearchAndReplaceEngine& operator=(const TSearchAndReplaceEngine&) = delete;

    // --- criteria ---
    // Searched resources of each kind; empty: any.
    std::array<std::vector<TGreloObject*>, SearchKindCount> Selected;
    // Replacement of each kind; nil: no change.
    std::array<TGreloObject*, SearchKindCount> Replacement{};
    // The replace room is "first available member room of the searched group".
    bool ReplaceRoomFirstAvailable = false;
    int ModuleSize = 0; // 0: any
    int Status = stActive;
    bool PartClasOnly = false;
    bool ChangedOnly = false;
    bool UnplacedOnly = false;

    // The start state: every criterion back at "any" (status active), no
    // replacement, and an empty list.
    void ResetCriteria();
    // Fills the list again with the bindings that pass the filter.
    void Refresh();
    // The filter: doInsert becomes true when the lesson passes.
    void Filter(TTouple* touple, bool& doInsert, bool ignoreRulesWithOffset) const;

    const TBindingList& List() const { return fList; }
    // The start lessons of the listed bindings, in list order.
    std::vector<TTouple*> ListedBindings() const;
    bool AnyListedPlaced() const;
    // The searched room when it is a room group (single selection), else nil.
    TRoom* SearchedRoomGroup() const;

    // --- texts ---
    // A resource as the lists show it: its name, with ", " and its comment.
    static QString EntryText(const TGreloObject* r);
    // "*", the first name, ", " and the second, "++" when there are more.
    QString SearchText(int kind) const;
    // The replace list's shown text.
    QString ReplaceText(int kind) const;
    // Search texts, " -> ", replace texts.
    QString CriteriaText() const;
    // Teacher, class, subject, room and rule names of the binding (empty for nil).
    static QString Description(const TTouple* touple);

    // --- commands on every listed binding (each refreshes the list) ---
    // Replaces the chosen resources in the matching lessons; not done when
    // nothing was listed or the location test was declined. Bindings that
    // cannot take the replacement stay unchanged (message 504). A binding
    // counts as changed when a lesson of it has another teacher, class,
    // subject, room, rule or period afterwards (the room group hand-out
    // included).
    TReplaceResult Replace();
    // Gives each placed listed lesson of the searched room group the first
    // member room free at every hour of its run.
    void HandOutRoomGroup();
    // Location test of the room group: true when its rooms share one
    // location or the user says Yes.
    bool LocationTestPasses(TRoom* group) const;
    bool DeleteAll();
    bool SetEnabledAll(bool enabled, const QString& caption);
    // count copies of each; digits as the menu item names them ("0": other).
    bool CopyAll(int count, const QString& digits);
    bool Dissolve();
    // Joins equal unplaced one-hour bindings into blocks of size hours; the
    // number of blocks made.
    int JoinBlocks(int size);

    // --- commands on one binding ---
    bool DeleteBinding(TTouple* touple);
    bool RemoveFromGrid(TTouple* touple);
    bool SetBindingEnabled(TTouple* touple, bool enabled);
    bool AcceptChange(TTouple* touple);
    bool AcceptAllChanges();
    bool Disband(TTouple* touple, bool completely);
    // Records the step of the binding editor before it opens.
    void RecordEditStep(TTouple* touple);

    // --- undo ---
    TBookMarkLibrary& History() { return fHistory; }
    // Back to step number (0 oldest); later steps go. The criteria return to
    // the start state. False when there is no such step.
    bool Undo(int number);

private:
    TKoData* Data() const;
    void Record(const QString& explanation);
    // Changes one binding for Replace; false when refused.
    bool ReplaceInBinding(TKoData& data, TTouple* start);
    QString FirstRowDescription() const;
    // Asks 239 when a listed binding is placed; false when the user said No.
    bool PlacedQuestionPasses() const;

    TOpenDocument& fDocument;
    TBindingList fList;
    TBookMarkLibrary fHistory;
};
