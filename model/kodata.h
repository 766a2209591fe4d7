// The timetable document's data: resource lists, lessons, size, placement,
// fault counters and planner state.
#pragma once

#include "model/bug_counters.h"
#include "model/clas.h"
#include "model/interaction.h"
#include "model/move_targets.h"
#include "model/period.h"
#include "model/ressource_list.h"
#include "model/room.h"
#include "model/rule.h"
#include "model/subject.h"
#include "model/teacher.h"
#include "model/touple.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

class TPlanningThread;

// The lesson list: unsorted, in creation and file order; sorted it uses Cmp.
class TToupleList : public TResList<TTouple> {
public:
    using TResList<TTouple>::TResList;
    int Compare(const TGreloObject* a, const TGreloObject* b) const override
    {
        return static_cast<const TTouple*>(a)->Cmp(static_cast<const TTouple*>(b));
    }
};

// One saved binding position (kept in memory only).
struct TSnapshotRecord {
    int ToupleIndex;
    int Day;
    int Hour;
    bool Unmovable;
    bool AutoLock;
};

// Blocking editor levels.
enum TBlockLevel : int { blBlocking = 0, blAllowMeet = 1, blAllowGo = 2 };
// The blocking editor's values (ordinal - 3 is the block value for the first five).
enum TBlockVal : int {
    bvMouse = 0,
    bvMustNot = 1,
    bvShouldNot = 2,
    bvNeutral = 3,
    bvShould = 4,
    bvMust = 5,
    mvAllowMeet = 6,
    mvAllowGo = 7
};

constexpr int MaxClassifiedCounters = 37;

class TKoData {
public:
    TKoData();
    ~TKoData();
    TKoData(const TKoData&) = delete;
    TKoData& operator=(const TKoData&) = delete;

    // Life cycle
    void Clear();
    void ClearLists();
    // Deep copy: nothing in this document points into the source afterwards.
    void Assign(const TKoData& source);
    void Awake();
    void AdjustToSize(int days, int lessons);
    void UpdateRessources();
    void CreateStandardRessources(TRessourceType kind);

    // Size
    int Greloperiod() const { return FGreloPeriod; }
    int Grelotimer() const { return FGreloTimer; }
    int GetGreloperiod() const { return FGreloPeriod; }
    int GetGrelotimer() const { return FGreloTimer; }

    // Queries
    TRessourceList* GetListFromRessource(const TGreloObject* r);
    TRessourceList* GetListFromRessource(TRessourceType t);
    bool RessourceValid(const TGreloObject* item) const;
    bool RessourceIsIn(TTouple* touple, const TGreloObject* ressource) const;
    TGreloObject* GetNextRessource(TGreloObject* r);
    TGreloObject* GetPreviousRessource(TGreloObject* r);
    int GetLargestModuleSize() const;
    void TimeDeplacementDistribution(const TGreloObject* r, int& totalDisplacement, int& inSchedule,
                                     bool enabledTouples) const;
    int TimeDeplacement(const TGreloObject* r, bool enabledTouples) const;
    int TimeDeplacementDisabledTouples(const TGreloObject* r) const;
    static bool EqualTouples(const TTouple* t1, const TTouple* t2);
    static bool EqualBindings(TTouple* t1, TTouple* t2);

    // Adds a new resource to its list (the list takes ownership).
    template <class T>
    T* AddRessource(const QString& name)
    {
        auto* r = new T(FGreloPeriod, FGreloTimer);
        r->ResName = name;
        GetListFromRessource(r->Kind())->Add(r);
        return r;
    }
    TTouple* NewTouple();
    // Removes a lesson from the lesson list and frees it.
    void FreeTouple(TTouple* t);

    // Placement
    void PlaceTouple(TTouple* touple, int day, int hour);
    void RemoveTouple(TTouple* touple, int day, int hour);
    int PossibleToPlaceModule(TTouple* touple, int day, int hour) const;
    int SetModule(TTouple* touple, int day, int hour);
    int RemoveModule(TTouple* touple);
    void BlockModule(TTouple* touple, int day, int hour);
    bool PossibleToChainPlaceModule(TTouple*& touple, int day, int hour) const;

    // Allowed start positions
    void InitTouplePlaceMatrix(TTouple* touple);
    void InitTouplePlaceMatrixList(const TRessourceList& selected);
    void DoInitTouplePlaceMatrix(TTouple* touple);

    // Tables
    bool FillTables();
    void EmptyTables(bool justDoIt, bool preserveLocked);

    // Resource and binding maintenance
    bool CanDelete(TGreloObject* res);
    bool DeleteBinding(TTouple* touple, bool silent);
    void ResChBlockingChanged(TGreloObject* item, int day, int hour, int level, int blockVal);

    // Building data
    bool GetAllowedLocationChange(int lesson);
    void SetAllowedLocationChange(int lesson, bool allowed);
    bool ChangeAllowed(int firstH, int lastH) const;
    void ResetLocationData();
    void SetLocationGroupsAndChanges(TTouple* t);

    // Lesson helpers
    TTouple* CreatePrimaryBinding(TTeacher* teacher, TClas* clas, TRoom* room, int moduleSize, TPeriod* period,
                                  TRule* rule, TSubject* subject);
    void CollectBindingRessources(TTouple* touple, TRessourceList& list, TRessourceType kind,
                                  bool includeHoldMembers, bool skipNoRessources);
    static void CollectBindingTouples(TTouple* touple, bool atOffsetOnly, std::vector<TTouple*>& list);
    bool BindingContainsRessource(TTouple* touple, const TGreloObject* r);
    bool RessourcesMeet(const TGreloObject* r1, const TGreloObject* r2) const;
    void RelatedRessources(TGreloObject* r, TRessourceList& list) const;
    bool IsStandardRule(const TRule* r) const;

    // Fault accounting
    // While a binding or a move is being placed, the re-evaluation of the
    // class and teacher days it touches waits until the outermost EndDeferDays,
    // so a day touched several times is evaluated once. Delta is complete
    // after EndDeferDays.
    void BeginDeferDays() { ++fDeferDays; }
    void EndDeferDays();
    struct TDeferDays {
        explicit TDeferDays(TKoData& data) : fData(data) { fData.BeginDeferDays(); }
        ~TDeferDays() { fData.EndDeferDays(); }
        TKoData& fData;
    };
    void ResetDeltaVars();
    void ResetVars();
    void ResetFaults();
    void UpdateTotals();
    void UpdateBugAtPlace(TClas* clas, TTouple* touple, int day, int lesson);
    void UpdateBugAtRemove(TClas* clas, TTouple* touple, int day, int lesson);
    int SumDeltaHard() const { return SumRefs(DeltaHardValue, NHard); }
    int SumDeltaSoft() const { return SumRefs(DeltaSoftValue, NSoft); }
    int SumDeltaKeep() const { return SumRefs(DeltaKeepValue, NKeep); }
    int SumDeltaNone() const { return SumRefs(DeltaNoneValue, NNone); }
    int SumTotalHard() const { return SumRefs(TotalHardValue, NHard); }
    int SumTotalSoft() const { return SumRefs(TotalSoftValue, NSoft); }
    int SumTotalKeep() const { return SumRefs(TotalKeepValue, NKeep); }
    int SumTotalNone() const { return SumRefs(TotalNoneValue, NNone); }
    bool KeepValuesOk() const;
    void SnapToKeep() {}
    int PhysicalConflicts() const
    {
        return Total.TeacherOccupance + Total.RoomOccupance + Total.TeacherRedBlocking + Total.RoomRedBlocking;
    }
    // Classification of the counters (filled by the planner's window).
    enum TLevel { lvKeep, lvHard, lvSoft, lvNone };
    void ClearClassification();
    void Classify(int counter, TLevel level, int keepLimit = 0);
    void ClassifyTeacherAllowance();
    // Double bookings of teachers and rooms and red blockings hard, every
    // other counted fault soft.
    void ClassifyPhysicalHard();
    // Trouble bits of a cell for the views.
    int ClasTrouble(const TTouple* l, int d, int h) const;
    int TeacherTrouble(const TTouple* l, int d, int h) const;
    int RoomTrouble(const TTouple* l, int d, int h) const;
    int SubjectTrouble(const TTouple* l, const TClas* clas, int h, int d) const;
    int RuleTrouble(const TTouple* l, int d, int h) const;
    // Which kinds of fault the data can produce at all.
    bool UseClasFreePeriods() const;
    bool UseClasPresentEveryDay() const;
    bool UseClasPresentEveryDay_MT() const;
    bool UseClasStartTime() const { return true; }
    bool UseClasFinishTime() const { return true; }
    bool UseClasLessonsPerDay() const { return true; }
    bool UseClasRedBlockings() const { return AnyClasCell(-2); }
    bool UseClasBlueBlockings() const { return AnyClasCell(-1); }
    bool UseClasRedAttractor() const { return AnyClasCell(2); }
    bool UseClasBlueAttractor() const { return AnyClasCell(1); }
    bool UseClasLocationChange() const { return UseMultiLocations; }
    bool UseClasLocationChangeIllegal() const { return UseMultiLocations; }
    bool UseSubjectOccupanceHighPriority() const;
    bool UseSubjectOccupanceLowPriority() const;
    bool UseSubjectGroup() const;
    bool UseUserRule() const { return RuleList.Count() > 6; }
    bool UseStandardRule() const;
    bool UseTeacherFreePeriods() const;
    bool UseTeacherFreePeriodDistribution() const { return UseTeacherFreePeriods(); }
    bool UseTeacherGroupFreePeriod() const;
    bool UseTeacherPresentEveryDay() const;
    bool UseTeacherMaxTimeSpanOfHours() const { return static_cast<bool>(TimeSpanOfHours); }
    bool UseTeacherLessonsPerDay() const { return true; }
    bool UseTeacherRedBlockings() const { return AnyTeacherCell(-2); }
    bool UseTeacherBlueBlockings() const { return AnyTeacherCell(-1); }
    bool UseTeacherRedAttractor() const { return AnyTeacherCell(2); }
    bool UseTeacherBlueAttractor() const { return AnyTeacherCell(1); }
    bool UseTeacherOccupance() const { return true; }
    bool UseTeacherLocationChange() const { return UseMultiLocations; }
    bool UseTeacherLocationChangeIllegal() const { return UseMultiLocations; }
    bool UseRoomRedBlockings() const { return AnyRoomRedBlocking(false); }
    bool UseRoomRedBlockings_B() const { return AnyRoomRedBlocking(true); }
    bool UseRoomRedAttractor() const { return AnyRoomRedAttractor(false); }
    bool UseRoomRedAttractor_B() const { return AnyRoomRedAttractor(true); }
    bool UseRoomOccupance() const { return AnyRoom(false); }
    bool UseRoomOccupance_B() const { return AnyRoom(true); }

    // Rebuilds every binding with the binding creator after loading; set by
    // the program at start-up (the model itself only re-places bindings).
    inline static std::function<void(TKoData&)> RebuildBindingsHook;

    // Clock-time span of hours a..b, in hours; empty when the hour labels are
    // not clock times (working spans are then not counted).
    std::function<double(int firstHour, int lastHour)> TimeSpanOfHours;

    // Moves
    bool MoveTouple(TTouple* touple, int day, int hour);
    bool RelocateToupleDD(TTouple* touple, int destDay, int destHour);
    bool SwitchTouple(TTouple* touple, int deltaDay, int deltaHour);
    bool DoSwitch(TTouple* touple, int deltaDay, int deltaHour);
    bool RelocateToupleSD(TTouple* touple, int day, int destHour);
    void RegretLastMove();

    // Planner
    bool InitPlanningList();
    void ForceNewPlanning();
    bool PrepareToPlan(bool forceNew);
    bool DoPlanning(int64_t newMaxIterations);
    // The cooling step at the end of each pass of DoPlanning: above 0.7 the
    // temperature falls by 1 % every pass; below it only when the hard sum
    // reached the phase's target or the phase's move budget is spent, which
    // starts the next phase; never below 0.001.
    void CoolDown();
    void SnapshotSchedule(std::vector<TSnapshotRecord>& list, TKoData& data);
    void RestoreSnapshot(const std::vector<TSnapshotRecord>& list, TKoData& data);
    void ClearSnapshot(std::vector<TSnapshotRecord>& list) { list.clear(); }
    // Every binding's position and locks as they stand, for RestoreSnapshot;
    // unlike SnapshotSchedule, the planner's best-so-far figures stay as they are.
    std::vector<TSnapshotRecord> Positions() const;
    void PreserveSchedule(bool preserveLocked);
    void CopyPlanningParameters(const TKoData& data);
    // The planner figures that travel with a snapshot from copy to copy,
    // captured while no planner thread runs.
    struct TPlanningFigures {
        int PilotRound = 0;
        bool PlanningInitiating = false;
        int InitAntalByt = 0, AntalBytKonst = 0;
        float BugFixParameter = 1.0f;
        int64_t TotalIterations = 0;
        int TidligereTotalBug = 0;
        float Konst = 0, Tmultiplikator = 0;
        int AntalByt = 0;
        float TotMulGangeTidlTotBug = 0;
        int AB = 0;
        int SnapShotPilotRound = 0, SnapShotHard = 0, SnapShotSoft = 0, SnapShotKeep = 0, SnapShotNone = 0;
        int SnapShotPhysicalConflicts = 0;
        bool Planning_Lille_Sats = false;
        int AllowedTeacherAllFreePeriod = 0;
    };
    TPlanningFigures PlanningFigures() const;
    void CopyPlanningParameters(const TPlanningFigures& figures);
    // RestoreSnapshot for a worker that takes the round's best snapshot into
    // its own copy: the positions (its own) without the snapshot lock, the
    // figures (which other threads write) under it.
    void RestoreSnapshot(const std::vector<TSnapshotRecord>& list, const TPlanningFigures& figures);
    bool ThisScheduleIsTheBestSoFar() const;
    bool ThisScheduleIsJustAsGoodAsTheBestSoFar() const;
    void RecomputeClassSums();
    // Beyond the planner window's rules (off there): a new plan that starts
    // from the timetable as it stands, without the first phase that accepts
    // every move, at a lower temperature; for a timetable that a
    // constructive placement has just built.
    struct TPlannerOptions {
        bool WarmStart = false;
        float WarmTemperature = 0.3f;
        // A move to another day that would double-book a teacher or room is
        // made as a chain move instead (PlannerChainMove, chain_moves.h).
        bool ChainMoves = false;
        // A move that double-books a teacher or room moves one of the
        // bindings it collides with elsewhere, and the two are kept or
        // taken back as one move (PlannerEjectionMove, ejection_moves.h).
        bool EjectionMoves = false;
        // One move in four is aimed at a gap of a class or teacher above its
        // allowance (PickGapMove, gap_moves.h), while gaps count hard.
        bool GapMoves = false;
    };
    TPlannerOptions PlannerOptions;
    // The planner window's refusal test for a continued planning (no hard
    // faults without autopilot or test placing, or series criteria met).
    inline static std::function<bool(const TKoData&)> PlanningRefusal;
    // Snapshot figures may be written by another planner thread.
    static int SnapshotFigure(const int& field)
    {
        return std::atomic_ref<int>(const_cast<int&>(field)).load(std::memory_order_relaxed);
    }

    // The interaction used to ask or tell the user.
    TInteraction& Interaction() const { return fInteraction ? *fInteraction : DefaultInteraction(); }
    void SetInteraction(TInteraction* i) { fInteraction = i; }
    // Uniform random numbers for the planner and the same-day move.
    std::mt19937_64& Random() { return fRandom; }
    void Seed(uint64_t seed) { fRandom.seed(seed); }
    double RandomUnit() { return std::uniform_real_distribution<double>(0.0, 1.0)(fRandom); }
    int RandomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }

    // --- fields, in declaration order ---
    int FirstDestDay = 0;
    TBoolMatrix fAllowedLocationChanges; // H x 1
    TPlanningThread* Owner = nullptr;
    int Tag = 0;
    int FGreloTimer = 8;
    int FGreloPeriod = 5;
    bool UseMultiLocations = false;

    TTeacher* NoTeacher = nullptr;
    TClas* NoClas = nullptr;
    TRoom* NoRoom = nullptr;
    TSubject* NoSubject = nullptr;
    TRule* NoRule = nullptr;
    TPeriod* NoPeriod = nullptr;
    TRule* srFirst = nullptr;
    TRule* srLast = nullptr;
    TRule* srRim = nullptr;
    TRule* srNotFollowingDays = nullptr;
    TRule* srFollowingDays = nullptr;

    TToupleList ToupleList{false};
    TResList<TClas> ClasList;
    TResList<TTeacher> TeacherList;
    TResList<TRoom> RoomList;
    TResList<TSubject> SubjectList;
    TResList<TRule> RuleList;
    TResList<TPeriod> PeriodList;

    std::vector<TSnapshotRecord> SnapShotList;
    std::vector<TTouple*> PlanningList;
    // Where the planner draws each entry's targets (move_targets.h).
    TMoveTargets PlanningTargets;
    TRessourceList InvolvedClasses{false};

    int PilotRound = 0;
    int SnapShotPilotRound = 0;
    int SnapShotHard = INT32_MAX;
    int SnapShotSoft = INT32_MAX;
    int SnapShotKeep = INT32_MAX;
    int SnapShotNone = INT32_MAX;
    int SnapShotPhysicalConflicts = INT32_MAX;
    int SnapShotTeacherTotalAllFreePeriods = 0;
    int AntalByt = 0;
    int AB = 0;
    int TidligereTotalBug = 0;
    int InitAntalByt = 0;
    int AntalBytKonst = 0;
    int64_t StartTotalIterations = 0;
    int64_t TotalIterations = 0;
    float Konst = 0;
    float Tmultiplikator = 0;
    float TotMulGangeTidlTotBug = 0;
    float SnapShotBugFixParameter = 1.0f;
    float BugFixParameter = 1.0f;
    bool Planning_Lille_Sats = false;

    std::array<std::vector<TTouple*>, 2> SwitchBlock;

    std::array<int, MaxClassifiedCounters> KeepValue{};
    std::array<const int32_t*, MaxClassifiedCounters> TotalKeepValue{}, TotalHardValue{}, TotalSoftValue{},
        TotalNoneValue{};
    std::array<const int32_t*, MaxClassifiedCounters> DeltaKeepValue{}, DeltaHardValue{}, DeltaSoftValue{},
        DeltaNoneValue{};
    int NKeep = 0, NHard = 0, NSoft = 0, NNone = 0;
    TBugCounters Total;
    TBugCounters Delta;
    int DeltaFrozen = 0;

    int IterationNumber = 0;
    int TotalKeep = 0;
    int TotalHard = 0;
    int TotalSoft = 0;
    int TotalNone = 0;
    bool PlanningInitiating = false;

private:
    static int SumRefs(const std::array<const int32_t*, MaxClassifiedCounters>& refs, int n)
    {
        int s = 0;
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i) s += *refs[static_cast<size_t>(i)];
        return s;
    }
    void FreeAll();
    bool AnyClasCell(int value) const;
    bool AnyTeacherCell(int value) const;
    bool AnyRoomRedBlocking(bool b) const;
    bool AnyRoomRedAttractor(bool b) const;
    bool AnyRoom(bool b) const;
    bool ClassesFreeAt(const TTouple* t, int day, int hour) const;
    void PlaceUnplacedOfBinding(TTouple* t, int startHour, int day);
    void RemoveBindingLessons(TTouple* t);
    void SetPlaceMatrixFor(TTouple* s, TTouple* l);

    // Fault accounting parts (fault_accounting.cpp)
    TDayFaults EvalClasDay(TClas* c, int d);
    TDayFaults EvalTeacherDay(TTeacher* t, int d);
    TDayFaults EvalClasDayAnyLength(TClas* c, int d);
    TDayFaults EvalTeacherDayAnyLength(TTeacher* t, int d);
    void UpdateClasDay(TClas* c, int d);
    void UpdateTeacherDay(TTeacher* t, int d);
    int RoomUnsatisfied(const TRoom* u, int d, int h) const;
    int SubjectGroupNeighbours(TClas* c, const TTouple* lp, int d, int h, int group) const;
    void MainTeacherPart(TClas* c, int d, int sign);
    void TouchClasDay(TClas* c, int d);
    void TouchTeacherDay(TTeacher* t, int d);
    int fDeferDays = 0;
    // Days waiting for their deferred evaluation, in the order first
    // touched: the first Count entries of a buffer kept between moves.
    template <class R>
    struct TDirtyDays {
        std::vector<std::pair<R*, int>> Items;
        size_t Count = 0;
        [[gnu::always_inline]] void Add(R* r, int d)
        {
            if (Count == Items.size()) Grow();
            Items.data()[Count++] = {r, d};
        }
        void Grow() { Items.resize(std::max<size_t>(16, 2 * Count)); }
    };
    TDirtyDays<TClas> fDirtyClasDays;
    TDirtyDays<TTeacher> fDirtyTeacherDays;
    void ClearPlacementState();
    // Brings every binding to its saved position and locks (snapshot.cpp).
    void RestorePositions(const std::vector<TSnapshotRecord>& list);
    // The parts of placing and taking out a lesson at (d, h); cell is the
    // cell's offset in the resources' grids, worked out once per lesson.
    void ClassPartPlace(TClas* c, TTouple* l, int d, int h, size_t cell);
    void ClassPartRemove(TClas* c, TTouple* l, int d, int h, size_t cell);
    void SubjectRulePartPlace(TClas* c, TTouple* l, TTouple* lp, int d, int h);
    void SubjectRulePartRemove(TClas* c, TTouple* l, TTouple* lp, int d, int h);
    void TeacherPartPlace(TTouple* l, TTouple* lp, int d, int h, size_t cell);
    void TeacherPartRemove(TTouple* l, TTouple* lp, int d, int h, size_t cell);
    void RoomPartPlace(TTouple* lp, int d, int h, size_t cell);
    void RoomPartRemove(TTouple* lp, int d, int h, size_t cell);

    TInteraction* fInteraction = nullptr;
    std::mt19937_64 fRandom{20261213};

public:
    // Where each binding of the current move stood before it (kept between
    // moves so that a move allocates nothing).
    struct TMoveOrigin {
        TTouple* start;
        int day, hour;
    };
    std::vector<TMoveOrigin> fMoveOrigins;

    // Undo of the planner's refused move (fault_accounting.cpp). While the
    // move log is on, every write of the placement path keeps the bytes it
    // overwrites; UndoLoggedMove puts them back newest first, so a refused
    // move costs neither a second placement nor a second day evaluation.
    // Four-byte and eight-byte fields are kept in logs of their own, and
    // anything else as a block of bytes: a field is always kept with its own
    // size, so each byte is in one log only, and each log is undone in a
    // straight run of copies of one size after the other.
    void BeginMoveLog()
    {
        ++fLogEpoch;
        fLog4.Count = 0;
        fLog8.Count = 0;
        fLogBlocks.Count = 0;
        fMoveLogByteCount = 0;
        fMoveLogBroken = false;
        fMoveLogging = true;
    }
    void EndMoveLog() { fMoveLogging = false; }
    // Takes back the move made while the log was on (through RegretLastMove
    // when a grid grew meanwhile, which the log cannot hold) and clears Delta.
    void UndoLoggedMove();
    template <class T>
    [[gnu::always_inline]] inline void LogOld(T& field)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!fMoveLogging) return;
        if constexpr (sizeof(T) == 4) {
            uint32_t old;
            std::memcpy(&old, &field, 4);
            fLog4.New() = {&field, old};
        } else if constexpr (sizeof(T) == 8) {
            uint64_t old;
            std::memcpy(&old, &field, 8);
            fLog8.New() = {&field, old};
        } else {
            LogBlock(&field, sizeof(T));
        }
    }
    [[gnu::always_inline]] void LogBlock(void* where, size_t size)
    {
        if (!fMoveLogging) return;
        if (fMoveLogByteCount + size > fMoveLogBytes.size()) GrowMoveLogBytes(size);
        const size_t at = fMoveLogByteCount;
        fMoveLogByteCount += size;
        std::memcpy(fMoveLogBytes.data() + at, where, size);
        fLogBlocks.New() = {where, static_cast<uint32_t>(at), static_cast<uint32_t>(size)};
    }
    // Keeps the 8 bytes at where (two adjacent ints, always kept together) as one entry.
    void LogWord(void* where)
    {
        if (!fMoveLogging) return;
        uint64_t old;
        std::memcpy(&old, where, 8);
        fLog8.New() = {where, old};
    }
    bool MoveLogging() const { return fMoveLogging; }
    void LogPosition(TTouple* x);
    void BreakMoveLog() { fMoveLogBroken = true; }
    bool MoveLogBroken() const { return fMoveLogBroken; }
    // A point in the move log: UndoLoggedMoveTo takes back every write made
    // after it (not Delta, which the caller keeps), while the log stays on.
    // A mark starts a new epoch, so a position written after it is kept again.
    struct TMoveLogMark {
        size_t Count4 = 0, Count8 = 0, Blocks = 0, Bytes = 0;
    };
    TMoveLogMark MoveLogMark()
    {
        ++fLogEpoch;
        return {fLog4.Count, fLog8.Count, fLogBlocks.Count, fMoveLogByteCount};
    }
    void UndoLoggedMoveTo(TMoveLogMark mark);

private:
    // The old value of a field of 4 or 8 bytes.
    template <class W>
    struct TWordEntry {
        void* Where;
        W Old;
    };
    // Old bytes of a block: at offset Old of fMoveLogBytes.
    struct TBlockEntry {
        void* Where;
        uint32_t Old;
        uint32_t Size;
    };
    // One log: its first Count entries are in use; its size is kept beside
    // the count, so that a write costs one comparison before its entry.
    template <class E>
    struct TLog {
        std::vector<E> Entries;
        size_t Count = 0;
        size_t Capacity = 0; // Entries.size()
        [[gnu::always_inline]] E& New()
        {
            if (Count == Capacity) Grow();
            return Entries.data()[Count++];
        }
        void Grow()
        {
            Entries.resize(std::max<size_t>(256, 2 * Entries.size()));
            Capacity = Entries.size();
        }
    };
    void GrowMoveLogBytes(size_t more) { fMoveLogBytes.resize(std::max<size_t>(4096, 2 * (fMoveLogByteCount + more))); }
    TLog<TWordEntry<uint32_t>> fLog4;
    TLog<TWordEntry<uint64_t>> fLog8;
    TLog<TBlockEntry> fLogBlocks;
    std::vector<unsigned char> fMoveLogBytes; // the first fMoveLogByteCount bytes are in use
    size_t fMoveLogByteCount = 0;
    bool fMoveLogging = false;
    bool fMoveLogBroken = false;
    // A lesson's position is kept once an epoch (TTouple::fPositionLogged):
    // undone newest first, its first entry brings back what it was when the
    // epoch began. Each start of the log, mark and undo to a mark begins a
    // new epoch; epochs only grow.
    uint64_t fLogEpoch = 0;
};
