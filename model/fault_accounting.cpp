// Incremental fault accounting: every placement and removal of a lesson adds
// its change of the 44 counters to Delta. Each class and teacher day keeps the
// contributions it was last counted with, so a change is always the new
// day's value minus the kept one, whatever the order of placements.
#include "model/kodata.h"

#include "model/clas_closure.h"
#include "model/counter_kinds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
int Penalty(int lessons, int minLessons, int maxLessons)
{
    if (lessons < minLessons) return std::min(lessons, minLessons - lessons);
    if (lessons > maxLessons) return lessons - maxLessons;
    return 0;
}

int SpanExcess(double actual, double limit)
{
    if (limit > 0 && actual > limit + 1e-6) return static_cast<int>(std::trunc(actual - limit + 1 - 1e-6));
    return 0;
}

// TTouple::GetIgnoreSubject, its common answer without a call.
[[gnu::always_inline]] inline bool IgnoresSubject(const TTouple* lp, const TClas* c)
{
    return lp->fIgnoreSubject || (!lp->fSubject_IgnoreHoldMedlemmer.empty() && lp->GetIgnoreSubject(c));
}

int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// The offset of cell (d, h) in the day-by-hour grids of every class, teacher
// and room (TMatrix::AtOffset): they all have the timetable's hours as columns.
[[gnu::always_inline]] inline size_t CellOffset(const TKoData& data, int d, int h)
{
    return static_cast<size_t>(d - 1) * static_cast<size_t>(data.FGreloTimer) + static_cast<size_t>(h - 1);
}

// TGreloObject::GetLock without a call: a freeze mark of the cell (d and h
// are at least 1 here). Most grids are empty until a cell is frozen.
[[gnu::always_inline]] inline bool Frozen(const TGreloObject* o, int d, int h)
{
    const TBoolMatrix& m = o->FLockMatrix;
    return d <= m.Rows() && h <= m.Cols() && m.Row(d)[h - 1];
}

// Clears a day's gap marks (kept for the move log only when one was set).
void ClearGapRow(TKoData& data, uint8_t* row, int H)
{
    if (std::all_of(row, row + H, [](uint8_t b) { return b == 0; })) return;
    data.LogBlock(row, static_cast<size_t>(H));
    std::fill(row, row + H, uint8_t{0});
}

// A class's subject count of day d where its grid already holds it (the
// grid covers the class's week and the subject), else null: then reading it
// gives 0, keeping it breaks the move log and writing it grows the grid
// (TClas::GetSubjectOccurance, LogCount and SetSubjectOccurance).
[[gnu::always_inline]] inline int* CountCell(const TClas* c, TIntMatrix& m, int d, int id)
{
    if (id <= 0 || d < 1 || d > m.Rows() || m.Rows() < c->Days() || m.Cols() < id) return nullptr;
    return &m.At(d, id);
}

// Keeps a subject or day-rule count's old value for the move log; a count
// whose grid must still grow cannot be kept (the grid moves), so the log gives up.
void LogCount(TKoData& data, const TClas* c, TIntMatrix& m, int d, int id)
{
    if (!data.MoveLogging() || id <= 0) return;
    if (m.Rows() >= c->Days() && m.Cols() >= id) data.LogOld(m.At(d, id));
    else data.BreakMoveLog();
}

// Adds step to a class's subject count of day d, kept for the move log, and
// returns the count before: in place where the grid holds the cell, else
// through the class, which grows the grid.
[[gnu::always_inline]] inline int StepSubjectCount(TKoData& data, TClas* c, int d, int id, int step)
{
    TIntMatrix& m = c->fSubjectOccurance;
    if (int* cell = CountCell(c, m, d, id)) {
        const int old = *cell;
        data.LogOld(*cell);
        *cell = old + step;
        return old;
    }
    const int old = c->GetSubjectOccurance(d, id);
    LogCount(data, c, m, d, id);
    c->SetSubjectOccurance(d, id, old + step);
    return old;
}
} // namespace

// ---------------------------------------------------------------------------
// The move log

void TKoData::UndoLoggedMove()
{
    fMoveLogging = false;
    if (fMoveLogBroken) {
        RegretLastMove();
    } else {
        UndoLoggedMoveTo({});
    }
    fLog4.Count = 0;
    fLog8.Count = 0;
    fLogBlocks.Count = 0;
    fMoveLogByteCount = 0;
    ResetDeltaVars();
}

void TKoData::UndoLoggedMoveTo(TMoveLogMark mark)
{
    // Positions written after the undo are kept again.
    ++fLogEpoch;
    // Each byte is in one log only (see LogOld): the logs are undone one
    // after the other, each newest first.
    const TBlockEntry* const blocks = fLogBlocks.Entries.data();
    for (size_t i = fLogBlocks.Count; i-- > mark.Blocks;) {
        const TBlockEntry& e = blocks[i];
        const unsigned char* from = fMoveLogBytes.data() + e.Old;
        auto* to = static_cast<unsigned char*>(e.Where);
        // A day's figures, its gap marks (8 to 16 hours: two overlapping
        // words) and an hour's location counts without a call.
        if (e.Size == sizeof(TDayFaults)) {
            std::memcpy(to, from, sizeof(TDayFaults));
        } else if (e.Size == sizeof(TLocationCounts)) {
            std::memcpy(to, from, sizeof(TLocationCounts));
        } else if (e.Size >= 8 && e.Size <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + e.Size - 8, from + e.Size - 8, 8);
        } else {
            std::memcpy(to, from, e.Size);
        }
    }
    const TWordEntry<uint64_t>* const words = fLog8.Entries.data();
    for (size_t i = fLog8.Count; i-- > mark.Count8;) std::memcpy(words[i].Where, &words[i].Old, 8);
    const TWordEntry<uint32_t>* const ints = fLog4.Entries.data();
    for (size_t i = fLog4.Count; i-- > mark.Count4;) std::memcpy(ints[i].Where, &ints[i].Old, 4);
    fLog4.Count = mark.Count4;
    fLog8.Count = mark.Count8;
    fLogBlocks.Count = mark.Blocks;
    fMoveLogByteCount = mark.Bytes;
}

// ---------------------------------------------------------------------------
// Counters, sums and classification

void TKoData::ResetDeltaVars()
{
    // Every move starts with this: the counters are cleared in sixteen-byte
    // stores, which the compiler's string store (its choice for Clear) takes
    // longer to start than to do.
#if defined(__SSE2__)
    static_assert(std::is_trivially_copyable_v<TBugCounters> && sizeof(TBugCounters) % 16 == 0);
    auto* p = reinterpret_cast<unsigned char*>(&Delta);
    [&]<size_t... I>(std::index_sequence<I...>) {
        (_mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * I), _mm_setzero_si128()), ...);
    }(std::make_index_sequence<sizeof(TBugCounters) / 16>{});
#else
    Delta.Clear();
#endif
    DeltaFrozen = 0;
}

void TKoData::ResetVars()
{
    ResetDeltaVars();
    Total.Clear();
    UpdateTotals();
}

void TKoData::UpdateTotals()
{
    // Every counter adds its step (one straight run of additions), except
    // those that keep their totals and the teachers' allowance, whose step
    // counts with the opposite sign.
    const int32_t blueBlocking = Total.RoomBlueBlocking, blueAttractor = Total.RoomBlueAttractor;
    const int32_t blueBlockingB = Total.RoomBlueBlocking_B, blueAttractorB = Total.RoomBlueAttractor_B;
    const int32_t allowed = Total.AllowedTeacherAllFreePeriod, allFree = Total.TeacherAllFreePeriod;
#define GRELO_ADD_STEP(name) Total.name += Delta.name;
    GRELO_BUG_COUNTERS(GRELO_ADD_STEP)
#undef GRELO_ADD_STEP
    Total.RoomBlueBlocking = blueBlocking;
    Total.RoomBlueAttractor = blueAttractor;
    Total.RoomBlueBlocking_B = blueBlockingB;
    Total.RoomBlueAttractor_B = blueAttractorB;
    Total.AllowedTeacherAllFreePeriod = allowed;
    Total.TeacherAllFreePeriod = allFree - Delta.TeacherAllFreePeriod;
    Total.TeacherAllFreePeriodToOptimize = Total.AllowedTeacherAllFreePeriod - Total.TeacherAllFreePeriod;
}

bool TKoData::KeepValuesOk() const
{
    if (DeltaFrozen > 0) return false;
    for (int i = 0; i < NKeep; ++i)
        if (KeepValue[static_cast<size_t>(i)] < *TotalKeepValue[static_cast<size_t>(i)] + *DeltaKeepValue[static_cast<size_t>(i)])
            return false;
    return true;
}

void TKoData::ClearClassification()
{
    NKeep = NHard = NSoft = NNone = 0;
    KeepValue.fill(0);
}

void TKoData::Classify(int counter, TLevel level, int keepLimit)
{
    if (counter < 0 || counter >= BugCounterCount) return;
    if (level == lvKeep && Total[counter] > keepLimit) level = lvHard;
    auto add = [&](auto& totals, auto& deltas, int& n) {
        if (n >= MaxClassifiedCounters) return false;
        totals[static_cast<size_t>(n)] = &(Total.*TBugCounters::Fields[static_cast<size_t>(counter)]);
        deltas[static_cast<size_t>(n)] = &(Delta.*TBugCounters::Fields[static_cast<size_t>(counter)]);
        ++n;
        return true;
    };
    switch (level) {
    case lvKeep:
        if (NKeep < MaxClassifiedCounters) KeepValue[static_cast<size_t>(NKeep)] = keepLimit;
        add(TotalKeepValue, DeltaKeepValue, NKeep);
        break;
    case lvHard: add(TotalHardValue, DeltaHardValue, NHard); break;
    case lvSoft: add(TotalSoftValue, DeltaSoftValue, NSoft); break;
    case lvNone: add(TotalNoneValue, DeltaNoneValue, NNone); break;
    }
}

void TKoData::ClassifyTeacherAllowance()
{
    if (NHard >= MaxClassifiedCounters) return;
    TotalHardValue[static_cast<size_t>(NHard)] = &Total.TeacherAllFreePeriodToOptimize;
    DeltaHardValue[static_cast<size_t>(NHard)] = &Delta.TeacherAllFreePeriod;
    ++NHard;
}

void TKoData::ClassifyPhysicalHard()
{
    ClearClassification();
    for (int i = 0; i < BugCounterCount; ++i)
        if (IsClashCounter(i)) Classify(i, lvHard);
        else if (!IsUnplannedCounter(i)) Classify(i, lvSoft);
    RecomputeClassSums();
}

void TKoData::RecomputeClassSums()
{
    TotalHard = SumTotalHard();
    TotalSoft = SumTotalSoft();
    TotalKeep = SumTotalKeep();
    TotalNone = SumTotalNone();
}

// ---------------------------------------------------------------------------
// Day evaluation

namespace {
// TKoData::ChangeAllowed without a call: a change of location between hours
// firstH and lastH is allowed when a break after one of the hours between
// allows it (the grid has one column; outside it nothing is allowed).
[[gnu::always_inline]] inline bool ChangeAllowedInline(const TKoData& data, int firstH, int lastH)
{
    const TBoolMatrix& m = data.fAllowedLocationChanges;
    if (m.Cols() < 1 || firstH < 1) return data.ChangeAllowed(firstH, lastH);
    const int end = std::min(lastH, m.Rows() + 1);
    for (int h = firstH; h < end; ++h)
        if (m(h, 1)) return true;
    return false;
}

// One hour of a class's day after another: the standard rules a lesson
// breaks at its place in the day and the changes of location between
// lessons. The same walk serves the bit-mask and the long-day evaluation.
struct TClasDayWalk {
    const TKoData& Data;
    TClas* C;
    int First, Last;
    bool Locations;
    int PrevH = 0;
    const TTouple* PrevX = nullptr;
    TLocationGroup PrevLG{};

    void Visit(int h, const TTouple* x, TDayFaults& f)
    {
        if (x->fStartOffSet == 0 && x->StandardRule) {
            const TRule* sr = x->StandardRule;
            const bool notFirst = First < h;
            const bool notLast = h + x->GetModuleSize() - 1 < Last;
            if ((sr == Data.srFirst && notFirst) || (sr == Data.srLast && notLast) ||
                (sr == Data.srRim && notFirst && notLast))
                ++f.StandardRule;
        }
        if (!Locations) return;
        const TLocationGroup* g = x->ClasLocationGroup(C);
        const TLocationGroup lg = g ? *g : TLocationGroup{};
        if (PrevX && !lg.IsEmpty() && !PrevLG.IsEmpty()) {
            // Within one binding a change is any other set of buildings;
            // between two bindings also the same set of several buildings.
            // Whether the hours share a binding is looked up only then.
            const bool change =
                !lg.IsEqual(PrevLG) || (!lg.IsSingle() && PrevX->fStartTouple != x->fStartTouple);
            if (change) {
                ++f.LocationChanges;
                if (!ChangeAllowedInline(Data, PrevH, h)) ++f.LocationIllegal;
            }
        }
        PrevH = h;
        PrevX = x;
        PrevLG = lg;
    }
};

// A teacher's changes of location from one taught hour to the next, by the
// set of locations taught in at each hour.
struct TTeacherLocationWalk {
    const TKoData& Data;
    int PrevH = 0;
    uint8_t PrevSet = 0;

    void Visit(int h, uint8_t set, TDayFaults& f)
    {
        // Only the first hour has no set before it (PrevSet 0): a change
        // needs two sets, and either two different ones or several buildings.
        if (set && PrevSet && (set != PrevSet || (set & (set - 1)) != 0)) {
            ++f.LocationChanges;
            if (!ChangeAllowedInline(Data, PrevH, h)) ++f.LocationIllegal;
        }
        PrevH = h;
        PrevSet = set;
    }
};

TDayFaults EmptyClasDay(TKoData& data, TClas* c, int d, uint8_t* gapRow, int H, TDayFaults f)
{
    ClearGapRow(data, gapRow, H);
    f.LessonsPerDay = Penalty(0, c->GetMinLessons(d), c->GetMaxLessons(d));
    f.Present = c->GetMustBePresent(d) ? 1 : 0;
    return f;
}

TDayFaults EmptyTeacherDay(TKoData& data, TTeacher* t, int d, uint8_t* gapRow, int H, TDayFaults f)
{
    ClearGapRow(data, gapRow, H);
    f.Present = t->GetMustBePresent(d) ? 1 : 0;
    return f;
}

// The first and last lesson and the number of lessons of a day.
[[gnu::always_inline]] inline void SetDaySpan(TDayFaults& f, int first, int last, int n)
{
    f.First = first;
    f.Last = last;
    f.Lessons = n;
}

// What a teacher's day counts once its gaps and location changes are known.
[[gnu::always_inline]] inline void FinishTeacherDay(TKoData& data, TTeacher* t, int d, int first, int last, int gaps, TDayFaults& f)
{
    f.Gaps = gaps;
    if (t->OptimalFreePeriodsMaxLessons > 0) f.BadGapRuns = t->SubOptimalFreePeriods(d, first, last);
    // A day of the week allows at least one gap (there is at least one day):
    // only a day of two gaps or more can exceed its share, and only then is
    // the share worked out (a division).
    if (t->MaxFreePeriods > 0 && gaps > 1)
        f.GapDistribution = std::max(0, gaps - CeilDiv(t->MaxFreePeriods, data.FGreloPeriod));
    if (data.TimeSpanOfHours) f.Span = data.TimeSpanOfHours(first, last);
    f.LocationOver = std::max(0, f.LocationChanges - t->MaxLocationChanges);
}
} // namespace

TDayFaults TKoData::EvalClasDayAnyLength(TClas* c, int d)
{
    TDayFaults f;
    const int H = FGreloTimer;
    TTouple* const* row = c->fLessons.Row(d);
    uint8_t* gapRow = c->fFreePeriod.Row(d);
    int first = 0, last = 0, n = 0;
    for (int h = 1; h <= H; ++h)
        if (row[h - 1]) {
            if (!first) first = h;
            last = h;
            ++n;
        }
    SetDaySpan(f, first, last, n);
    if (n == 0) return EmptyClasDay(*this, c, d, gapRow, H, f);
    f.Gaps = last - first + 1 - n;
    f.Start = c->GetAllowedStart(d, first);
    f.Finish = c->GetAllowedFinish(d, last);
    f.LessonsPerDay = Penalty(n, c->GetMinLessons(d), c->GetMaxLessons(d));
    TClasDayWalk walk{*this, c, first, last, UseMultiLocations && n > 1};
    LogBlock(gapRow, static_cast<size_t>(H));
    std::fill(gapRow, gapRow + (first - 1), uint8_t{0});
    std::fill(gapRow + last, gapRow + H, uint8_t{0});
    for (int h = first; h <= last; ++h) {
        const TTouple* x = row[h - 1];
        gapRow[h - 1] = !x;
        if (!x) continue;
        walk.Visit(h, x, f);
    }
    f.LocationOver = std::max(0, f.LocationChanges - c->MaxLocationChanges);
    return f;
}

TDayFaults TKoData::EvalTeacherDayAnyLength(TTeacher* t, int d)
{
    TDayFaults f;
    const int H = FGreloTimer;
    const int* occ = t->fOccupance.Row(d);
    uint8_t* gapRow = t->fFreePeriod.Row(d);
    int first = 0, last = 0, n = 0;
    for (int h = 1; h <= H; ++h)
        if (occ[h - 1] > 0) {
            if (!first) first = h;
            last = h;
            n += occ[h - 1];
        }
    SetDaySpan(f, first, last, n);
    f.LessonsPerDay = Penalty(n, t->GetMinLessons(d), t->GetMaxLessons(d));
    if (n == 0) return EmptyTeacherDay(*this, t, d, gapRow, H, f);
    int gaps = 0;
    const bool locations = UseMultiLocations;
    TTeacherLocationWalk walk{*this};
    // Outside the first and last lesson there are no gaps.
    LogBlock(gapRow, static_cast<size_t>(H));
    std::fill(gapRow, gapRow + (first - 1), uint8_t{0});
    std::fill(gapRow + last, gapRow + H, uint8_t{0});
    for (int h = first; h <= last; ++h) {
        const bool gap = occ[h - 1] == 0;
        gapRow[h - 1] = gap;
        if (gap) {
            ++gaps;
            continue;
        }
        if (locations && occ[h - 1] > 0) {
            walk.Visit(h, t->fLocationCounts.Element(d, h).ToByte(), f);
        }
    }
    FinishTeacherDay(*this, t, d, first, last, gaps, f);
    return f;
}

namespace {
// Bit h set when a teacher teaches at hour h + 1 of the day (occ[h] > 0);
// n sums the lessons of the taught hours, hours counts those hours (the
// processor's bit count is not assumed: a table of four bits).
[[gnu::always_inline]] inline uint64_t TaughtHours(const int* occ, int H, int& n, int& hours)
{
    uint64_t busy = 0;
    int h = 0;
    n = 0;
    hours = 0;
#if defined(__SSE2__)
    // Four hours at a time: a comparison, its sign bits and the lessons of
    // the hours it found taught.
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    for (; h + 4 <= H; h += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(occ + h));
        const __m128i taught = _mm_cmpgt_epi32(v, zero);
        const int m = _mm_movemask_ps(_mm_castsi128_ps(taught));
        busy |= static_cast<uint64_t>(m) << h;
        hours += (0x4332322132212110ULL >> (4 * m)) & 0xf;
        sum = _mm_add_epi32(sum, _mm_and_si128(v, taught));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    n = _mm_cvtsi128_si32(sum);
#endif
    for (; h < H; ++h) {
        busy |= static_cast<uint64_t>(occ[h] > 0) << h;
        hours += occ[h] > 0;
        n += std::max(occ[h], 0);
    }
    return busy;
}

// Bit h set when a class has a lesson at hour h + 1 of the day; n counts them.
[[gnu::always_inline]] inline uint64_t TakenHours(TTouple* const* row, int H, int& n)
{
    uint64_t busy = 0;
    int h = 0;
    n = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Two hours at a time (64-bit pointers): a pointer is null when both its
    // halves are zero.
    const __m128i zero = _mm_setzero_si128();
    for (; h + 2 <= H; h += 2) {
        __m128i eq = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + h)), zero);
        eq = _mm_and_si128(eq, _mm_shuffle_epi32(eq, _MM_SHUFFLE(2, 3, 0, 1)));
        const int m = _mm_movemask_pd(_mm_castsi128_pd(eq)) ^ 3;
        busy |= static_cast<uint64_t>(m) << h;
        n += (m & 1) + (m >> 1);
    }
#endif
    for (; h < H; ++h) {
        const bool taken = row[h] != nullptr;
        busy |= static_cast<uint64_t>(taken) << h;
        n += taken;
    }
    return busy;
}

// Hours first .. last of a day as bits 0 .. H - 1.
[[gnu::always_inline]] inline uint64_t HoursBetween(int first, int last)
{
    const uint64_t upTo = last >= 64 ? ~uint64_t{0} : (uint64_t{1} << last) - 1;
    return upTo & ~((uint64_t{1} << (first - 1)) - 1);
}

// Every byte's eight bits spread to eight bytes of 0 or 1 (bit i to byte i,
// the first byte in memory being the lowest).
static_assert(std::endian::native == std::endian::little);
constexpr auto SpreadBits = [] {
    std::array<uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned i = 0; i < 8; ++i) t[b] |= static_cast<uint64_t>((b >> i) & 1u) << (8 * i);
    return t;
}();

// Writes a day's gap marks from bits (kept for the move log only when they change).
[[gnu::always_inline]] inline void WriteBits(TKoData& data, uint8_t* row, uint64_t bits, int n)
{
    uint64_t old = 0;
    int h = 0;
    for (; h + 8 <= n; h += 8) {
        // Eight marks (bytes of 0 or 1) packed into eight bits in one multiplication.
        uint64_t x;
        std::memcpy(&x, row + h, 8);
        old |= ((x * 0x0102040810204080ULL) >> 56) << h;
    }
    for (; h < n; ++h) old |= static_cast<uint64_t>(row[h] != 0) << h;
    if (old == bits) return;
    data.LogBlock(row, static_cast<size_t>(n));
    // Eight marks at a time.
    h = 0;
    for (; h + 8 <= n; h += 8) {
        const uint64_t x = SpreadBits[(bits >> h) & 0xffu];
        std::memcpy(row + h, &x, 8);
    }
    for (; h < n; ++h) row[h] = static_cast<uint8_t>((bits >> h) & 1u);
}
} // namespace

// The day's occupied hours as one bit mask (days of at most 64 hours; longer
// days take the hour-by-hour evaluation above). Inline in the day updates.
[[gnu::always_inline]] inline TDayFaults TKoData::EvalClasDay(TClas* c, int d)
{
    // Every path returns f itself, so the figures are built in place.
    TDayFaults f;
    const int H = FGreloTimer;
    if (H > 64) {
        f = EvalClasDayAnyLength(c, d);
        return f;
    }
    TTouple* const* row = c->fLessons.Row(d);
    uint8_t* gapRow = c->fFreePeriod.Row(d);
    int n = 0;
    const uint64_t busy = TakenHours(row, H, n);
    const int first = busy ? std::countr_zero(busy) + 1 : 0;
    const int last = busy ? 64 - std::countl_zero(busy) : 0;
    SetDaySpan(f, first, last, n);
    if (n == 0) {
        f = EmptyClasDay(*this, c, d, gapRow, H, f);
        return f;
    }
    WriteBits(*this, gapRow, HoursBetween(first, last) & ~busy, H);
    f.Gaps = last - first + 1 - n;
    f.Start = c->GetAllowedStart(d, first);
    f.Finish = c->GetAllowedFinish(d, last);
    f.LessonsPerDay = Penalty(n, c->GetMinLessons(d), c->GetMaxLessons(d));
    TClasDayWalk walk{*this, c, first, last, UseMultiLocations && n > 1};
    for (uint64_t b = busy; b; b &= b - 1) {
        const int h = std::countr_zero(b) + 1;
        const TTouple* x = row[h - 1];
        walk.Visit(h, x, f);
    }
    f.LocationOver = std::max(0, f.LocationChanges - c->MaxLocationChanges);
    return f;
}

[[gnu::always_inline]] inline TDayFaults TKoData::EvalTeacherDay(TTeacher* t, int d)
{
    TDayFaults f;
    const int H = FGreloTimer;
    if (H > 64) {
        f = EvalTeacherDayAnyLength(t, d);
        return f;
    }
    const int* occ = t->fOccupance.Row(d);
    uint8_t* gapRow = t->fFreePeriod.Row(d);
    int n = 0, hours = 0;
    const uint64_t busy = TaughtHours(occ, H, n, hours);
    const int first = busy ? std::countr_zero(busy) + 1 : 0;
    const int last = busy ? 64 - std::countl_zero(busy) : 0;
    SetDaySpan(f, first, last, n);
    f.LessonsPerDay = Penalty(n, t->GetMinLessons(d), t->GetMaxLessons(d));
    if (n == 0) {
        f = EmptyTeacherDay(*this, t, d, gapRow, H, f);
        return f;
    }
    const uint64_t gapBits = HoursBetween(first, last) & ~busy;
    WriteBits(*this, gapRow, gapBits, H);
    const int gaps = last - first + 1 - hours;
    if (UseMultiLocations) {
        TTeacherLocationWalk walk{*this};
        const TLocationCounts* counts = &t->fLocationCounts.Element(d, 1);
        for (uint64_t b = busy; b; b &= b - 1) {
            const int h = std::countr_zero(b) + 1;
            walk.Visit(h, counts[h - 1].ToByte(), f);
        }
    }
    FinishTeacherDay(*this, t, d, first, last, gaps, f);
    return f;
}

namespace {
[[gnu::always_inline]] inline bool SameDayFaults(const TDayFaults& a, const TDayFaults& b)
{
    // The whole numbers stand side by side before Span: compared in one piece.
    constexpr size_t counts = offsetof(TDayFaults, Span);
    static_assert(counts == 14 * sizeof(int));
    return std::memcmp(&a, &b, counts) == 0 && a.Span == b.Span;
}
} // namespace

void TKoData::UpdateClasDay(TClas* c, int d)
{
    TDayFaults& old = c->fDayFaults[static_cast<size_t>(d - 1)];
    // The evaluation keeps what it overwrites of the day's figures itself.
    const TDayFaults f = EvalClasDay(c, d);
    if (SameDayFaults(f, old)) return;
    LogOld(old);
    Delta.ClasStart += f.Start - old.Start;
    Delta.ClasFinish += f.Finish - old.Finish;
    Delta.ClasLessonsPerDay += f.LessonsPerDay - old.LessonsPerDay;
    Delta.ClasPresentEveryDay += f.Present - old.Present;
    Delta.ClasStandardRule += f.StandardRule - old.StandardRule;
    Delta.ClasLocationChange += f.LocationOver - old.LocationOver;
    Delta.ClasLocationChangeIllegal += f.LocationIllegal - old.LocationIllegal;
    const int before = c->ActualFreePeriods;
    if (f.Gaps != old.Gaps) LogOld(c->ActualFreePeriods);
    c->ActualFreePeriods += f.Gaps - old.Gaps;
    Delta.ClasFreePeriod += std::max(0, c->ActualFreePeriods - c->MaxFreePeriods) - std::max(0, before - c->MaxFreePeriods);
    old = f;
}

void TKoData::UpdateTeacherDay(TTeacher* t, int d)
{
    TDayFaults& old = t->fDayFaults[static_cast<size_t>(d - 1)];
    const TDayFaults f = EvalTeacherDay(t, d);
    if (SameDayFaults(f, old)) return;
    LogOld(old);
    Delta.TeacherLessonsPerDay += f.LessonsPerDay - old.LessonsPerDay;
    Delta.TeacherPresentEveryDay += f.Present - old.Present;
    Delta.TeacherGroupFreePeriod += f.BadGapRuns - old.BadGapRuns;
    Delta.TeacherFreePeriodDistribution += f.GapDistribution - old.GapDistribution;
    Delta.TeacherLocationChange += f.LocationOver - old.LocationOver;
    Delta.TeacherLocationChangeIllegal += f.LocationIllegal - old.LocationIllegal;
    const int before = t->ActualFreePeriods, maxFree = t->MaxFreePeriods;
    if (f.Gaps != old.Gaps) LogOld(t->ActualFreePeriods);
    t->ActualFreePeriods += f.Gaps - old.Gaps;
    const int after = t->ActualFreePeriods;
    Delta.TeacherFreePeriod += std::max(0, after - maxFree) - std::max(0, before - maxFree);
    // Its step counts with the opposite sign (see UpdateTotals).
    Delta.TeacherAllFreePeriod -= std::min(after, maxFree) - std::min(before, maxFree);
    if (f.Span != old.Span) {
        const double spanBefore = t->ActualTimeSpanOfHours;
        LogOld(t->ActualTimeSpanOfHours);
        old = f;
        double sum = 0;
        for (const TDayFaults& x : t->fDayFaults) sum += x.Span;
        t->ActualTimeSpanOfHours = sum;
        Delta.TeacherMaxTimeSpanOfHours +=
            SpanExcess(sum, t->MaxTimeSpanOfHours) - SpanExcess(spanBefore, t->MaxTimeSpanOfHours);
        return;
    }
    old = f;
}

namespace {
// Marks a class's or teacher's day for evaluation once; a day after the
// 64th has no bit and is looked up in the list.
template <class R, class TDirty>
[[gnu::always_inline]] inline void MarkDayDirty(R* r, int d, TDirty& dirty)
{
    if (d <= 64) {
        const uint64_t bit = uint64_t{1} << (d - 1);
        if (r->fDeferredDays & bit) return;
        r->fDeferredDays |= bit;
    } else {
        for (size_t i = 0; i < dirty.Count; ++i)
            if (dirty.Items[i].first == r && dirty.Items[i].second == d) return;
    }
    dirty.Add(r, d);
}
} // namespace

// Called for every lesson placed or taken out: kept inline in the parts below.
[[gnu::always_inline]] inline void TKoData::TouchClasDay(TClas* c, int d)
{
    if (fDeferDays == 0) UpdateClasDay(c, d);
    else MarkDayDirty(c, d, fDirtyClasDays);
}

[[gnu::always_inline]] inline void TKoData::TouchTeacherDay(TTeacher* t, int d)
{
    if (fDeferDays == 0) UpdateTeacherDay(t, d);
    else MarkDayDirty(t, d, fDirtyTeacherDays);
}

void TKoData::EndDeferDays()
{
    if (fDeferDays > 0 && --fDeferDays > 0) return;
    for (size_t i = 0; i < fDirtyClasDays.Count; ++i) {
        const auto [c, d] = fDirtyClasDays.Items[i];
        c->fDeferredDays = 0;
        UpdateClasDay(c, d);
    }
    for (size_t i = 0; i < fDirtyTeacherDays.Count; ++i) {
        const auto [t, d] = fDirtyTeacherDays.Items[i];
        t->fDeferredDays = 0;
        UpdateTeacherDay(t, d);
    }
    fDirtyClasDays.Count = 0;
    fDirtyTeacherDays.Count = 0;
}

int TKoData::RoomUnsatisfied(const TRoom* u, int d, int h) const
{
    const int need = u->fOccupanceNeed(d, h);
    const int demand = need > 0 ? need : (u->fBlocking(d, h) == 2 ? 1 : 0);
    const int used = u->fOccupance(d, h) - u->fDefaultOccupance(d, h);
    return std::max(0, demand - used);
}

int TKoData::SubjectGroupNeighbours(TClas* c, const TTouple* lp, int d, int h, int group) const
{
    int count = 0;
    for (int hn : {h - 1, h + 1}) {
        if (hn < 1 || hn > FGreloTimer) continue;
        TTouple* x = c->fLessons(d, hn);
        if (!x || x->fStartTouple == lp->fStartTouple) continue;
        const int offset = x->fStartOffSet;
        x->ForEachInBinding([&](TTouple* y) {
            // The subject group first: it rules out most lessons without a call.
            if (y->fStartOffSet == offset && y->fSubject && y->fSubject->fSubjectGroup == group && y->Scheduled() &&
                y->fClas != NoClas && y->ContainsClas(c))
                ++count;
        });
    }
    return count;
}

[[gnu::always_inline]] inline void TKoData::MainTeacherPart(TClas* c, int d, int sign)
{
    const int before = c->fLessons_MT(d, 1);
    LogOld(c->fLessons_MT.At(d, 1));
    const int after = before + sign;
    c->fLessons_MT.SetElement(d, 1, after);
    if (c->GetMustBePresent_MT(d)) {
        if (before == 0 && after > 0) --Delta.ClasPresentEveryDay_MT;
        else if (before > 0 && after == 0) ++Delta.ClasPresentEveryDay_MT;
    }
}

// ---------------------------------------------------------------------------
// Placement

[[gnu::always_inline]] inline void TKoData::ClassPartPlace(TClas* c, TTouple* l, int d, int h, size_t i)
{
    if (Frozen(c, d, h)) ++DeltaFrozen;
    TTouple*& cell = c->fLessons.AtOffset(i);
    if (cell) return; // already taken: the class's day does not change
    switch (c->fBlocking.AtOffset(i)) {
    case -2: ++Delta.ClasRedBlocking; break;
    case -1: ++Delta.ClasBlueBlocking; break;
    case 1: --Delta.ClasBlueAttractor; break;
    case 2: --Delta.ClasRedAttractor; break;
    default: break;
    }
    LogOld(cell);
    cell = l;
    TouchClasDay(c, d);
}

[[gnu::always_inline]] inline void TKoData::ClassPartRemove(TClas* c, TTouple* l, int d, int h, size_t i)
{
    TTouple*& cell = c->fLessons.AtOffset(i);
    if (cell != l) return;
    switch (c->fBlocking.AtOffset(i)) {
    case -2: --Delta.ClasRedBlocking; break;
    case -1: --Delta.ClasBlueBlocking; break;
    case 1: ++Delta.ClasBlueAttractor; break;
    case 2: ++Delta.ClasRedAttractor; break;
    default: break;
    }
    LogOld(cell);
    cell = nullptr;
    TouchClasDay(c, d);
}

[[gnu::always_inline]] inline void TKoData::SubjectRulePartPlace(TClas* c, TTouple* l, TTouple* lp, int d, int h)
{
    TSubject* s = lp->fSubject;
    const int id = s ? s->ID : 0;
    if (s && s != NoSubject) {
        if (s->fSubjectRepetition && !IgnoresSubject(lp, c)) {
            if (StepSubjectCount(*this, c, d, id, 1) > 0) {
                if (s->fHighPriority) ++Delta.ClasSubjectOccupanceHighPriority;
                else ++Delta.ClasSubjectOccupanceLowPriority;
            }
        }
        if (s->fSubjectGroup > 0) Delta.ClasSubjectGroup += SubjectGroupNeighbours(c, lp, d, h, s->fSubjectGroup);
    }
    TRule* r = lp->fRule;
    if (lp->fIgnoreRule || !r || r == NoRule) return;
    const int D = FGreloPeriod;
    if (r == srNotFollowingDays) {
        if (id <= 0) return;
        auto occ = [&](int x) { return x >= 1 && x <= D ? c->GetNotFollowingDaysRuleOccurance(x, id) : 0; };
        Delta.ClasStandardRule += (occ(d) > 0 ? 1 : 0) + occ(d - 1) + occ(d + 1);
        LogCount(*this, c, c->fNotFollowingDaysRuleOccurance, d, id);
        c->SetNotFollowingDaysRuleOccurance(d, id, occ(d) + 1);
    } else if (r == srFollowingDays) {
        if (id <= 0) return;
        auto occ = [&](int x) { return x >= 1 && x <= D ? c->GetFollowingDaysRuleOccurance(x, id) : 0; };
        auto local = [&]() {
            auto iso = [&](int x) { return x >= 1 && x <= D && occ(x) > 0 && occ(x - 1) == 0 && occ(x + 1) == 0; };
            return std::max(0, occ(d) - 1) + iso(d - 1) + iso(d) + iso(d + 1);
        };
        const int before = local();
        LogCount(*this, c, c->fFollowingDaysRuleOccurance, d, id);
        c->SetFollowingDaysRuleOccurance(d, id, occ(d) + 1);
        Delta.ClasStandardRule += local() - before;
    } else if (!r->StandardRessource && r->GetBlock(d, h) < 0) {
        ++Delta.ClasUserRule;
    }
}

[[gnu::always_inline]] inline void TKoData::SubjectRulePartRemove(TClas* c, TTouple* l, TTouple* lp, int d, int h)
{
    TSubject* s = lp->fSubject;
    const int id = s ? s->ID : 0;
    if (s && s != NoSubject) {
        if (s->fSubjectRepetition && !IgnoresSubject(lp, c)) {
            if (StepSubjectCount(*this, c, d, id, -1) - 1 > 0) {
                if (s->fHighPriority) --Delta.ClasSubjectOccupanceHighPriority;
                else --Delta.ClasSubjectOccupanceLowPriority;
            }
        }
        if (s->fSubjectGroup > 0) Delta.ClasSubjectGroup -= SubjectGroupNeighbours(c, lp, d, h, s->fSubjectGroup);
    }
    TRule* r = lp->fRule;
    if (lp->fIgnoreRule || !r || r == NoRule) return;
    const int D = FGreloPeriod;
    if (r == srNotFollowingDays) {
        if (id <= 0) return;
        auto occ = [&](int x) { return x >= 1 && x <= D ? c->GetNotFollowingDaysRuleOccurance(x, id) : 0; };
        LogCount(*this, c, c->fNotFollowingDaysRuleOccurance, d, id);
        c->SetNotFollowingDaysRuleOccurance(d, id, occ(d) - 1);
        Delta.ClasStandardRule -= (occ(d) > 0 ? 1 : 0) + occ(d - 1) + occ(d + 1);
    } else if (r == srFollowingDays) {
        if (id <= 0) return;
        auto occ = [&](int x) { return x >= 1 && x <= D ? c->GetFollowingDaysRuleOccurance(x, id) : 0; };
        auto local = [&]() {
            auto iso = [&](int x) { return x >= 1 && x <= D && occ(x) > 0 && occ(x - 1) == 0 && occ(x + 1) == 0; };
            return std::max(0, occ(d) - 1) + iso(d - 1) + iso(d) + iso(d + 1);
        };
        const int before = local();
        LogCount(*this, c, c->fFollowingDaysRuleOccurance, d, id);
        c->SetFollowingDaysRuleOccurance(d, id, occ(d) - 1);
        Delta.ClasStandardRule += local() - before;
    } else if (!r->StandardRessource && r->GetBlock(d, h) < 0) {
        --Delta.ClasUserRule;
    }
}

[[gnu::always_inline]] inline void TKoData::TeacherPartPlace(TTouple* l, TTouple* lp, int d, int h, size_t i)
{
    TTeacher* t = lp->fTeacher;
    if (lp->fIgnoreTeacher || !t || t == NoTeacher) return;
    int& occupance = t->fOccupance.AtOffset(i);
    const int occ = occupance;
    switch (t->fBlocking.AtOffset(i)) {
    case -2: ++Delta.TeacherRedBlocking; break;
    case -1: ++Delta.TeacherBlueBlocking; break;
    case 1:
        if (occ == 0) --Delta.TeacherBlueAttractor;
        break;
    case 2:
        if (occ == 0) --Delta.TeacherRedAttractor;
        break;
    default: break;
    }
    if (occ >= t->Capacity) ++Delta.TeacherOccupance;
    if (Frozen(t, d, h)) ++DeltaFrozen;
    if (!lp->fTeacherLocationGroup.IsEmpty()) {
        TLocationCounts& counts = t->fLocationCounts.ElementAt(i);
        LogOld(counts);
        counts.Add(lp->fTeacherLocationGroup);
    }
    LogOld(occupance);
    occupance = occ + 1;
    TouchTeacherDay(t, d);
}

[[gnu::always_inline]] inline void TKoData::TeacherPartRemove(TTouple* l, TTouple* lp, int d, int h, size_t i)
{
    TTeacher* t = lp->fTeacher;
    if (lp->fIgnoreTeacher || !t || t == NoTeacher) return;
    int& occupance = t->fOccupance.AtOffset(i);
    const int occ = occupance;
    if (occ <= 0) return;
    switch (t->fBlocking.AtOffset(i)) {
    case -2: --Delta.TeacherRedBlocking; break;
    case -1: --Delta.TeacherBlueBlocking; break;
    case 1:
        if (occ == 1) ++Delta.TeacherBlueAttractor;
        break;
    case 2:
        if (occ == 1) ++Delta.TeacherRedAttractor;
        break;
    default: break;
    }
    if (occ > t->Capacity) --Delta.TeacherOccupance;
    if (!lp->fTeacherLocationGroup.IsEmpty()) {
        TLocationCounts& counts = t->fLocationCounts.ElementAt(i);
        LogOld(counts);
        counts.Remove(lp->fTeacherLocationGroup);
    }
    LogOld(occupance);
    occupance = occ - 1;
    TouchTeacherDay(t, d);
}

[[gnu::always_inline]] inline void TKoData::RoomPartPlace(TTouple* lp, int d, int h, size_t i)
{
    TRoom* r = lp->fRoom;
    if (lp->fIgnoreRoom || !r || r == NoRoom) return;
    const int b = r->fBlocking.AtOffset(i);
    if (b == -2) ++(r->RoomPriority_B ? Delta.RoomRedBlocking_B : Delta.RoomRedBlocking);
    else if (b == -1) ++(r->RoomPriority_B ? Delta.RoomBlueBlocking_B : Delta.RoomBlueBlocking);
    TRoom* top = r;
    while (top->FGroup) top = top->FGroup;
    // Without an attractor demand at the cell nothing is unsatisfied either way.
    const bool demand = top->fOccupanceNeed.AtOffset(i) > 0 || top->fBlocking.AtOffset(i) == 2;
    const int unsatBefore = demand ? RoomUnsatisfied(top, d, h) : 0;
    for (TRoom* u = r; u; u = u->FGroup)
        if (u->fOccupance.AtOffset(i) >= u->Capacity) ++(u->RoomPriority_B ? Delta.RoomOccupance_B : Delta.RoomOccupance);
    // The room and its groups count the lesson (TRoom::AddOccupance, inline).
    for (TRoom* u = r; u; u = u->FGroup) {
        int& occupance = u->fOccupance.AtOffset(i);
        LogOld(occupance);
        ++occupance;
    }
    if (demand)
        (top->RoomPriority_B ? Delta.RoomRedAttractor_B : Delta.RoomRedAttractor) += RoomUnsatisfied(top, d, h) - unsatBefore;
    if (Frozen(r, d, h)) ++DeltaFrozen;
}

[[gnu::always_inline]] inline void TKoData::RoomPartRemove(TTouple* lp, int d, int h, size_t i)
{
    TRoom* r = lp->fRoom;
    if (lp->fIgnoreRoom || !r || r == NoRoom) return;
    if (r->fBlocking.AtOffset(i) == -2) --(r->RoomPriority_B ? Delta.RoomRedBlocking_B : Delta.RoomRedBlocking);
    TRoom* top = r;
    while (top->FGroup) top = top->FGroup;
    const bool demand = top->fOccupanceNeed.AtOffset(i) > 0 || top->fBlocking.AtOffset(i) == 2;
    const int unsatBefore = demand ? RoomUnsatisfied(top, d, h) : 0;
    for (TRoom* u = r; u; u = u->FGroup)
        if (u->fOccupance.AtOffset(i) > u->Capacity) --(u->RoomPriority_B ? Delta.RoomOccupance_B : Delta.RoomOccupance);
    for (TRoom* u = r; u; u = u->FGroup) {
        int& occupance = u->fOccupance.AtOffset(i);
        LogOld(occupance);
        --occupance;
    }
    if (demand)
        (top->RoomPriority_B ? Delta.RoomRedAttractor_B : Delta.RoomRedAttractor) += RoomUnsatisfied(top, d, h) - unsatBefore;
}

void TKoData::UpdateBugAtPlace(TClas* clas, TTouple* touple, int day, int lesson)
{
    if (!touple || day < 1 || day > FGreloPeriod || lesson < 1 || lesson > FGreloTimer) return;
    const size_t cell = CellOffset(*this, day, lesson);
    TTouple* lp = touple;
    if (clas && clas != NoClas && clas == touple->fClas) {
        // The lesson's own classes: their cells, subject and rule counts and
        // main teacher's lessons in one walk (the parts touch different figures).
        const TTeacher* t = touple->fTeacher && touple->fTeacher != NoTeacher ? touple->fTeacher : nullptr;
        if (clas->fHoldMedlemmer.empty()) { // a class without members: the common case, without a call
            if (!touple->GetIgnoreClas(clas)) ClassPartPlace(clas, touple, day, lesson, cell);
            SubjectRulePartPlace(clas, touple, touple, day, lesson);
            if (t && clas->MainTeacher == t) MainTeacherPart(clas, day, +1);
        } else {
            ForClasClosure(clas, [&](TClas* c) {
                if (c == NoClas) return;
                if (!touple->GetIgnoreClas(c)) ClassPartPlace(c, touple, day, lesson, cell);
                SubjectRulePartPlace(c, touple, touple, day, lesson);
                if (t && c->MainTeacher == t) MainTeacherPart(c, day, +1);
            });
        }
        TeacherPartPlace(touple, touple, day, lesson, cell);
        RoomPartPlace(touple, day, lesson, cell);
        lp = touple->fRessourceTouple;
    } else if (clas && clas != NoClas) {
        ForClasClosure(clas, [&](TClas* c) {
            if (c != NoClas && !touple->GetIgnoreClas(c)) ClassPartPlace(c, touple, day, lesson, cell);
        });
    }
    for (; lp; lp = lp->fRessourceTouple) {
        // One walk of the class and its members for the subject and rule
        // counts and the main teacher's lessons.
        const TTeacher* t = lp->fTeacher && lp->fTeacher != NoTeacher ? lp->fTeacher : nullptr;
        if (lp->fClas && lp->fClas != NoClas)
            ForClasClosure(lp->fClas, [&](TClas* c) {
                if (c == NoClas) return;
                SubjectRulePartPlace(c, touple, lp, day, lesson);
                if (t && c->MainTeacher == t) MainTeacherPart(c, day, +1);
            });
        TeacherPartPlace(touple, lp, day, lesson, cell);
        RoomPartPlace(lp, day, lesson, cell);
    }
}

void TKoData::UpdateBugAtRemove(TClas* clas, TTouple* touple, int day, int lesson)
{
    if (!touple || day < 1 || day > FGreloPeriod || lesson < 1 || lesson > FGreloTimer) return;
    const size_t cell = CellOffset(*this, day, lesson);
    TTouple* lp = touple;
    if (clas && clas != NoClas && clas == touple->fClas) {
        // As in UpdateBugAtPlace: the lesson's own classes in one walk.
        const TTeacher* t = touple->fTeacher && touple->fTeacher != NoTeacher ? touple->fTeacher : nullptr;
        if (clas->fHoldMedlemmer.empty()) { // a class without members: the common case, without a call
            if (!touple->GetIgnoreClas(clas)) ClassPartRemove(clas, touple, day, lesson, cell);
            SubjectRulePartRemove(clas, touple, touple, day, lesson);
            if (t && clas->MainTeacher == t) MainTeacherPart(clas, day, -1);
        } else {
            ForClasClosure(clas, [&](TClas* c) {
                if (c == NoClas) return;
                if (!touple->GetIgnoreClas(c)) ClassPartRemove(c, touple, day, lesson, cell);
                SubjectRulePartRemove(c, touple, touple, day, lesson);
                if (t && c->MainTeacher == t) MainTeacherPart(c, day, -1);
            });
        }
        TeacherPartRemove(touple, touple, day, lesson, cell);
        RoomPartRemove(touple, day, lesson, cell);
        lp = touple->fRessourceTouple;
    } else if (clas && clas != NoClas) {
        ForClasClosure(clas, [&](TClas* c) {
            if (c != NoClas && !touple->GetIgnoreClas(c)) ClassPartRemove(c, touple, day, lesson, cell);
        });
    }
    for (; lp; lp = lp->fRessourceTouple) {
        const TTeacher* t = lp->fTeacher && lp->fTeacher != NoTeacher ? lp->fTeacher : nullptr;
        if (lp->fClas && lp->fClas != NoClas)
            ForClasClosure(lp->fClas, [&](TClas* c) {
                if (c == NoClas) return;
                SubjectRulePartRemove(c, touple, lp, day, lesson);
                if (t && c->MainTeacher == t) MainTeacherPart(c, day, -1);
            });
        TeacherPartRemove(touple, lp, day, lesson, cell);
        RoomPartRemove(lp, day, lesson, cell);
    }
}

// ---------------------------------------------------------------------------
// Baseline

void TKoData::ClearPlacementState()
{
    for (int i = 0; i < ClasList.Count(); ++i) {
        TClas* c = ClasList[i];
        c->fLessons.FillWith(nullptr);
        std::fill(c->fDayFaults.begin(), c->fDayFaults.end(), TDayFaults{});
        c->fFreePeriod.FillWith(false);
        c->fLessons_MT.FillWith(0);
        c->fSubjectOccurance.FillWith(0);
        c->fFollowingDaysRuleOccurance.FillWith(0);
        c->fNotFollowingDaysRuleOccurance.FillWith(0);
        c->ActualFreePeriods = 0;
    }
    for (int i = 0; i < TeacherList.Count(); ++i) {
        TTeacher* t = TeacherList[i];
        t->fOccupance.FillWith(0);
        std::fill(t->fDayFaults.begin(), t->fDayFaults.end(), TDayFaults{});
        t->fFreePeriod.FillWith(false);
        t->fLocationCounts.FillWith(TLocationCounts{});
        t->ActualFreePeriods = 0;
        t->ActualTimeSpanOfHours = 0;
    }
    for (int i = 0; i < RoomList.Count(); ++i) {
        TRoom* r = RoomList[i];
        r->fOccupance.FillWith(0);
        r->fOccupanceNeed.FillWith(0);
        r->fDefaultOccupance.FillWith(0);
    }
}

void TKoData::ResetFaults()
{
    // Whatever is placed is taken off the grids and counted again afterwards,
    // so the totals equal those of placing everything into an empty timetable.
    struct TPlaced {
        TTouple* t;
        int day, hour;
    };
    std::vector<TPlaced> placed;
    for (TTouple* t : ToupleList)
        if (t->Scheduled()) placed.push_back({t, t->fDay, t->fHour});
    for (const TPlaced& p : placed) p.t->fDay = p.t->fHour = 0;
    ClearPlacementState();
    const int allowed = Total.AllowedTeacherAllFreePeriod;
    ResetVars();
    Total.AllowedTeacherAllFreePeriod = allowed;
    const int D = FGreloPeriod, H = FGreloTimer;

    for (int i = 1; i < ClasList.Count(); ++i) {
        TClas* c = ClasList[i];
        c->fDayFaults.assign(static_cast<size_t>(D), TDayFaults{});
        for (int d = 1; d <= D; ++d) {
            const TDayFaults f = EvalClasDay(c, d);
            c->fDayFaults[static_cast<size_t>(d - 1)] = f;
            Total.ClasPresentEveryDay += f.Present;
            Total.ClasLessonsPerDay += f.LessonsPerDay;
            if (c->GetMustBePresent_MT(d)) ++Total.ClasPresentEveryDay_MT;
            for (int h = 1; h <= H; ++h) {
                if (c->fBlocking(d, h) == 1) ++Total.ClasBlueAttractor;
                else if (c->fBlocking(d, h) == 2) ++Total.ClasRedAttractor;
            }
        }
    }
    for (int i = 1; i < TeacherList.Count(); ++i) {
        TTeacher* t = TeacherList[i];
        t->fDayFaults.assign(static_cast<size_t>(D), TDayFaults{});
        for (int d = 1; d <= D; ++d) {
            const TDayFaults f = EvalTeacherDay(t, d);
            t->fDayFaults[static_cast<size_t>(d - 1)] = f;
            Total.TeacherPresentEveryDay += f.Present;
            Total.TeacherLessonsPerDay += f.LessonsPerDay;
            for (int h = 1; h <= H; ++h) {
                if (t->fBlocking(d, h) == 1) ++Total.TeacherBlueAttractor;
                else if (t->fBlocking(d, h) == 2) ++Total.TeacherRedAttractor;
            }
        }
    }
    for (int i = 1; i < SubjectList.Count(); ++i) SubjectList[i]->ID = i;

    for (int i = 1; i < RoomList.Count(); ++i) {
        TRoom* r = RoomList[i];
        if (!r->FGroup) continue;
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                const int b = r->fBlocking(d, h);
                if (b < 0) {
                    r->FGroup->AddOccupance(d, h, r->Capacity);
                    r->FGroup->SetDefaultOccupance(d, h, r->FGroup->GetDefaultOccupance(d, h) + r->Capacity);
                } else if (b > 0) {
                    r->FGroup->fOccupanceNeed.At(d, h) += 1;
                }
            }
    }
    for (int i = 1; i < RoomList.Count(); ++i) {
        TRoom* r = RoomList[i];
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h) {
                const int over = std::max(0, r->fOccupance(d, h) - r->Capacity);
                (r->RoomPriority_B ? Total.RoomOccupance_B : Total.RoomOccupance) += over;
                if (!r->FGroup)
                    (r->RoomPriority_B ? Total.RoomRedAttractor_B : Total.RoomRedAttractor) += RoomUnsatisfied(r, d, h);
            }
    }
    UpdateTotals();

    if (placed.empty()) return;
    ResetDeltaVars();
    // Place again head by head (a head places its resource chain).
    std::vector<TTouple*> chained;
    for (const TPlaced& p : placed)
        for (TTouple* x = p.t->fRessourceTouple; x; x = x->fRessourceTouple) chained.push_back(x);
    std::sort(chained.begin(), chained.end());
    for (const TPlaced& p : placed)
        if (!std::binary_search(chained.begin(), chained.end(), p.t)) PlaceTouple(p.t, p.day, p.hour);
    UpdateTotals();
}

// ---------------------------------------------------------------------------
// Trouble bits for the views

int TKoData::ClasTrouble(const TTouple* l, int d, int h) const
{
    if (!l || !l->fClas || l->fClas == NoClas) return 0;
    const TClas* c = l->fClas;
    int bits = 0;
    const int b = c->GetBlock(d, h);
    if (b == -2) bits |= 8;
    else if (b == -1) bits |= 4;
    if (c->GetFirstLesson(d) == h && c->GetAllowedStart(d, h) != 0) bits |= 1;
    if (c->GetLastLesson(d) == h && c->GetAllowedFinish(d, h) != 0) bits |= 2;
    return bits;
}

int TKoData::TeacherTrouble(const TTouple* l, int d, int h) const
{
    if (!l || !l->fTeacher || l->fTeacher == NoTeacher) return 0;
    const TTeacher* t = l->fTeacher;
    int bits = 0;
    const int b = t->GetBlock(d, h);
    if (b == -2) bits |= 8;
    else if (b == -1) bits |= 4;
    if (t->GetOccupance(d, h) > t->Capacity) bits |= 16;
    return bits;
}

int TKoData::RoomTrouble(const TTouple* l, int d, int h) const
{
    if (!l || !l->fRoom || l->fRoom == NoRoom) return 0;
    const TRoom* r = l->fRoom;
    int bits = 0;
    const int b = r->GetBlock(d, h);
    if (b == -2) bits |= 8;
    else if (b == -1) bits |= 4;
    if (r->GetOccupance(d, h) > r->Capacity) bits |= 16;
    return bits;
}

int TKoData::SubjectTrouble(const TTouple* l, const TClas* clas, int h, int d) const
{
    if (!l || !clas || !l->fSubject || l->fSubject == NoSubject) return 0;
    if (l->fSubject->fSubjectRepetition && clas->GetSubjectOccurance(d, l->fSubject->ID) > 1) return 32;
    return 0;
}

int TKoData::RuleTrouble(const TTouple* l, int d, int h) const
{
    if (!l || !l->fRule) return 0;
    int bits = 0;
    const int b = l->fRule->GetBlock(d, h);
    if (b == -2) bits |= 8;
    else if (b == -1) bits |= 4;
    const TClas* c = l->fClas;
    if (!c || c == NoClas) return bits;
    const int id = l->fSubject ? l->fSubject->ID : 0;
    const int D = FGreloPeriod;
    if (l->fRule == srNotFollowingDays && id > 0) {
        auto occ = [&](int x) { return x >= 1 && x <= D ? c->GetNotFollowingDaysRuleOccurance(x, id) : 0; };
        if (occ(d) > 1 || occ(d - 1) > 0 || occ(d + 1) > 0) return 128;
    }
    if (l->fRule == srFollowingDays && id > 0) {
        auto occ = [&](int x) { return x >= 1 && x <= D ? c->GetFollowingDaysRuleOccurance(x, id) : 0; };
        if (occ(d) == 1 && occ(d - 1) == 0 && occ(d + 1) == 0) return 128;
    }
    if (l->fStartOffSet == 0 && l->StandardRule) {
        const int first = c->GetFirstLesson(d), last = c->GetLastLesson(d);
        const bool notFirst = first > 0 && first < h;
        const bool notLast = last > 0 && h + l->GetModuleSize() - 1 < last;
        const TRule* sr = l->StandardRule;
        if ((sr == srFirst && notFirst) || (sr == srLast && notLast) || (sr == srRim && notFirst && notLast)) return 128;
    }
    return bits;
}

// ---------------------------------------------------------------------------
// Which kinds of fault the data can produce

bool TKoData::UseClasFreePeriods() const
{
    for (int i = 1; i < ClasList.Count(); ++i)
        if (ClasList[i]->MaxFreePeriods < (FGreloTimer - 2) * FGreloPeriod) return true;
    return false;
}

bool TKoData::UseClasPresentEveryDay() const
{
    for (int i = 1; i < ClasList.Count(); ++i)
        if (ClasList[i]->AdvParm || ClasList[i]->SimpleMustBePresent) return true;
    return false;
}

bool TKoData::UseClasPresentEveryDay_MT() const
{
    for (int i = 1; i < ClasList.Count(); ++i) {
        const TClas* c = ClasList[i];
        if (c->MainTeacher && (c->AdvParm || c->SimpleMustBePresent)) return true;
    }
    return false;
}

bool TKoData::AnyClasCell(int value) const
{
    for (int i = 1; i < ClasList.Count(); ++i)
        for (int v : ClasList[i]->fBlocking.Data())
            if (v == value) return true;
    return false;
}

bool TKoData::AnyTeacherCell(int value) const
{
    for (int i = 1; i < TeacherList.Count(); ++i)
        for (int v : TeacherList[i]->fBlocking.Data())
            if (v == value) return true;
    return false;
}

bool TKoData::UseSubjectOccupanceHighPriority() const
{
    for (int i = 1; i < SubjectList.Count(); ++i)
        if (SubjectList[i]->fSubjectRepetition && SubjectList[i]->fHighPriority) return true;
    return false;
}

bool TKoData::UseSubjectOccupanceLowPriority() const
{
    for (int i = 1; i < SubjectList.Count(); ++i)
        if (SubjectList[i]->fSubjectRepetition && !SubjectList[i]->fHighPriority) return true;
    return false;
}

bool TKoData::UseSubjectGroup() const
{
    for (int i = 1; i < SubjectList.Count(); ++i)
        if (SubjectList[i]->fSubjectGroup > 0) return true;
    return false;
}

bool TKoData::UseStandardRule() const
{
    for (TTouple* t : ToupleList)
        if (IsStandardRule(t->fRule)) return true;
    return false;
}

bool TKoData::UseTeacherFreePeriods() const
{
    for (int i = 1; i < TeacherList.Count(); ++i)
        if (TeacherList[i]->MaxFreePeriods < (FGreloTimer - 2) * FGreloPeriod) return true;
    return false;
}

bool TKoData::UseTeacherGroupFreePeriod() const
{
    for (int i = 1; i < TeacherList.Count(); ++i)
        if (TeacherList[i]->OptimalFreePeriodsMaxLessons > 0) return true;
    return false;
}

bool TKoData::UseTeacherPresentEveryDay() const
{
    for (int i = 1; i < TeacherList.Count(); ++i)
        if (TeacherList[i]->AdvParm || TeacherList[i]->SimpleMustBePresent) return true;
    return false;
}

bool TKoData::AnyRoomRedBlocking(bool b) const
{
    for (int i = 1; i < RoomList.Count(); ++i) {
        const TRoom* r = RoomList[i];
        if (r->RoomPriority_B != b) continue;
        for (int v : r->fBlocking.Data())
            if (v == -2) return true;
    }
    return false;
}

bool TKoData::AnyRoomRedAttractor(bool b) const
{
    auto hasRed = [](const TRoom* r) {
        for (int v : r->fBlocking.Data())
            if (v == 2) return true;
        return false;
    };
    for (int i = 1; i < RoomList.Count(); ++i) {
        const TRoom* r = RoomList[i];
        if (r->RoomPriority_B == b && (!r->FGroup || r->FGroup->RoomPriority_B == b) && hasRed(r)) return true;
    }
    for (int i = 1; i < RoomList.Count(); ++i) {
        const TRoom* r = RoomList[i];
        if (r->RoomPriority_B != b && r->FGroup && r->FGroup->RoomPriority_B == b && hasRed(r)) return true;
    }
    return false;
}

bool TKoData::AnyRoom(bool b) const
{
    for (int i = 1; i < RoomList.Count(); ++i)
        if (RoomList[i]->RoomPriority_B == b) return true;
    return false;
}

bool CountsHard(const TKoData& data, int counter)
{
    const int32_t* total = &(data.Total.*TBugCounters::Fields[static_cast<size_t>(counter)]);
    for (int i = 0; i < data.NHard; ++i)
        if (data.TotalHardValue[static_cast<size_t>(i)] == total) return true;
    return false;
}
