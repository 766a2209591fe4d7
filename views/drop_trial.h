// What a drop in a timetable view would do, found before the user lets go:
// the binding is placed (or moved) on the document as the move history would
// place it, the fault totals that would result are read, and the document is
// put back exactly as it was (positions, locks, marks, the step counters, the
// totals and the planner's random numbers), so that the real drop afterwards
// does the same. The views tint every cell by the outcome while a binding is
// dragged and refuse a drop whose binding would not land.
//
// QtCore only; runs on the document's thread while no planner runs on it.
#pragma once

#include "model/bug_counters.h"

#include <utility>
#include <vector>

class TKoData;
class TTouple;

// Which fault totals count as hard and which as soft: the planner's levels
// when it has set them (a kept counter counts as hard by how far it lies
// above its limit), otherwise teacher and room double bookings and red
// blockings hard and the other counted faults soft, as a planning run would
// classify them. Reading them never changes the document's levels.
class TFaultWeights {
public:
    static TFaultWeights Of(const TKoData& data);
    int Hard(const TBugCounters& totals) const;
    int Soft(const TBugCounters& totals) const;

private:
    std::vector<int> fHard;
    std::vector<int> fSoft;
    std::vector<std::pair<int, int>> fKeep; // counter, limit
};

// The outcome of a drop, in the order of the tint's colours.
enum class TDropOutcome {
    Refused,  // the binding would not land there
    MoreHard, // placed with new hard faults
    MoreSoft, // no new hard fault, more soft ones
    Same,     // the totals stay as they are
    Fewer,    // fewer hard faults, or as many and fewer soft ones
};

struct TDropTrialResult {
    TDropOutcome Outcome = TDropOutcome::Refused;
    int Hard = 0; // change of the hard faults
    int Soft = 0; // change of the soft faults
    // For a refusal: the UI text that says why (0 when none applies).
    int Refusal = 0;
};

// The outcome class of a change of the hard and soft faults.
TDropOutcome OutcomeOf(int hard, int soft);

// UI texts of the refusals a trial finds.
enum : int {
    utDropBeforeFirstHour = 800, // the binding would begin before the day's first hour
    utDropAfterLastHour = 801,   // it would end after the day's last hour
    utDropLockedCell = 802,      // a locked lesson is in the way
    utDropClassBusy = 803,       // a class of the binding has a lesson there already
    utDropLockedBinding = 805,   // the dragged binding is locked
    utDropNoMove = 809,          // the move cannot be made (bindings in the way cannot give way)
};

class TDropTrial {
public:
    // chainMode: the move history's chain mode (bindings in the way are
    // taken off the grid).
    TDropTrial(TKoData& data, bool chainMode);

    // Places the binding of `touple` so that the lesson lands on (day, hour),
    // as a view's plain drop would, reads the outcome and undoes it.
    TDropTrialResult Try(TTouple* touple, int day, int hour);
    // Every cell of the week: element (day - 1) * hours + (hour - 1).
    std::vector<TDropTrialResult> TryWeek(TTouple* touple);

private:
    struct TLessonState {
        int Day, Hour, PrevDay, PrevHour, Tag;
        bool Enabled, Unmovable, AutoLock;
    };
    void Snapshot();
    void Restore();

    TKoData& fData;
    bool fChainMode;
    bool fInWeek = false;
    TFaultWeights fWeights;
    std::vector<TLessonState> fLessons;
};
