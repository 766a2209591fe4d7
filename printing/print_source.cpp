/*
 * Collects what one printout reads, and the helpers its layouts share. The TPrintSource
 * constructor keeps its own copies of the options, table options and labels, and decides whether
 * to read a deep copy of the document. It then rebuilds the selection in print order as pointers
 * into whichever document Data() returns, and TimeTableOf builds grids over that same document.
 * The free functions compute from the data and options: the print order, a page's range of days
 * and hours, a booklet's sheet order, the text colour for a background, the free resources at a
 * position and a day's time span.
 */
#include "printing/print_source.h"

#include <algorithm>
#include <cmath>

namespace {
// The order in which resource kinds are printed; PrintOrder and AllOfKinds both walk it, so their
// output is grouped by kind in this order.
const TRessourceType kPrintKinds[] = {rtTeacher, rtClas, rtRoom, rtSubject};

// Position of r in list by pointer identity, or -1 when it is absent; a linear scan.
int IndexIn(const TRessourceList& list, const TGreloObject* r)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == r) return i;
    return -1;
}
} // namespace

TPrintSource::TPrintSource(const TKoData& data, const std::vector<TGreloObject*>& selection,
                           const TPrintOptions& options, const TTableOptions& table, const TScheduleLabels& labels,
                           bool copy)
    : fData(&data), fOptions(options), fTable(table), fLabels(labels)
{
    const TGeneralPrintOptions& g = options.General;
    fEmpty = g.DrawBlank;
    // The locked-only choice counts only together with the blank mode; on its own it changes
    // nothing.
    const bool onlyLocked = g.DrawBlank && g.OnlyUserLocked;
    // A copy is made when the caller asks for one, or when locked-only mode must strip the
    // unlocked placements without touching the caller's document.
    if (copy || onlyLocked) {
        fCopy = std::make_unique<TKoData>();
        fCopy->Assign(data);
        if (onlyLocked) {
            // Only the placements the user locked stay; they are printed.
            fCopy->EmptyTables(true, true);
            // The copy holds only locked lessons, so the blank mode is switched off and its cells
            // are drawn with their content.
            fEmpty = false;
        }
    }
    // The order is worked out against the original data, because the selection's pointers belong
    // to it.
    const std::vector<TGreloObject*> ordered = PrintOrder(data, selection);
    if (!fCopy) {
        fSelection = ordered;
    } else {
        auto& from = const_cast<TKoData&>(data);
        for (TGreloObject* r : ordered) {
            const TRessourceList* a = from.GetListFromRessource(r);
            const TRessourceList* b = fCopy->GetListFromRessource(r->Kind());
            // Resources are matched by position: index i in the original's list of r's kind
            // selects index i of the copy's list of that kind. A resource that is not found, or
            // whose index lies beyond the copy's list, is dropped from the selection.
            const int i = a && b ? IndexIn(*a, r) : -1;
            if (i >= 0 && i < b->Count()) fSelection.push_back(b->Item(i));
        }
    }
    // The print window's text-mode choices replace those of the table options, in this source's
    // own copy only.
    fTable.TextMode = g.BindingTexts;
    fTable.TextModeTeacher = g.BindingTextTeacher;
    fTable.TextModeClas = g.BindingTextClas;
    fTable.TextModeRoom = g.BindingTextRoom;
}

TPrintSource::~TPrintSource() = default;

TTimeTablePrintMode TPrintSource::Mode() const
{
    // Built fresh on each call from the general options; only the printing flag and team marking
    // are set here.
    TTimeTablePrintMode m;
    m.Printing = true;
    m.TeamMarking = fOptions.General.TeamMarking;
    return m;
}

std::unique_ptr<TTimeTable> TPrintSource::TimeTableOf(TGreloObject* ressource) const
{
    // The grid is handed the address of Data() and of fTable, the table options carrying the print
    // window's text mode.
    auto t = std::make_unique<TTimeTable>(&Data());
    t->SetTableOptions(&fTable);
    t->SetPrintMode(Mode());
    t->SetRessource(ressource);
    return t;
}

std::vector<TGreloObject*> PrintOrder(const TKoData& data, const std::vector<TGreloObject*>& list)
{
    auto& d = const_cast<TKoData&>(data);
    std::vector<TGreloObject*> out;
    // The output follows each data list's order, not the order of `list`, and a resource whose
    // kind is not among the four is never output. Each lookup scans `list`, so the cost is the
    // data lists' length times the selection's.
    for (TRessourceType kind : kPrintKinds) {
        const TRessourceList* l = d.GetListFromRessource(kind);
        if (!l) continue;
        for (TGreloObject* r : *l)
            if (std::find(list.begin(), list.end(), r) != list.end()) out.push_back(r);
    }
    return out;
}

std::vector<TGreloObject*> AllOfKinds(const TKoData& data, const std::vector<TRessourceType>& kinds)
{
    auto& d = const_cast<TKoData&>(data);
    std::vector<TGreloObject*> out;
    // The order of `kinds` does not matter: the result follows kPrintKinds.
    for (TRessourceType kind : kPrintKinds) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
        const TRessourceList* l = d.GetListFromRessource(kind);
        if (!l) continue;
        // Index 0 is the no-resource entry.
        for (int i = 1; i < l->Count(); ++i) out.push_back(l->Item(i));
    }
    return out;
}

TPrintRange PageRange(const TPageOptions& o, int page, int days, int hours, int lastLessonHour)
{
    TPrintRange r;
    // Options store 0-based days and hours, while the range is 1-based. Example with 5 days,
    // DayStart 1 and DayEnd 3: D1 = 2 and D2 = 4. std::max(1, days) keeps the clamp's upper bound
    // at least its lower bound even when days is 0.
    if (o.DayStandard) {
        r.D1 = 1;
        r.D2 = days;
    } else {
        r.D1 = std::clamp(o.DayStart + 1, 1, std::max(1, days));
        // D2 is clamped from D1 upward, so in the chosen-days case DayCount is at least 1.
        r.D2 = std::clamp(o.DayEnd + 1, r.D1, std::max(1, days));
    }
    // lastLessonHour is kept in 0..hours; with no lessons, Standard gives H2 = 0 and a HourCount
    // of 0.
    const int last = std::clamp(lastLessonHour, 0, hours);
    if (o.HourStandard) {
        r.H1 = 1;
        r.H2 = last;
    } else {
        r.H1 = std::clamp(o.HourStart + 1, 1, std::max(1, hours));
        // On the single page, an end choice at or past the last hour means the last lesson hour.
        // Example with 8 hours, HourStart 0 and HourEnd 8: H1 = 1 and H2 = lastLessonHour.
        if (page == ppSingle && o.HourEnd >= hours) r.H2 = last;
        else r.H2 = std::clamp(o.HourEnd + 1, r.H1, std::max(1, hours));
    }
    return r;
}

int LastLessonHour(const TTimeTable& table)
{
    int last = 0;
    for (int d = 1; d <= table.Days(); ++d) last = std::max(last, table.LastHour(d));
    return last;
}

// Example: 5 used pages give 4 * (8 / 4) = 8; 4 give 4; 0 or fewer give 0.
int BookPageCount(int usedPages) { return usedPages <= 0 ? 0 : 4 * ((usedPages + 3) / 4); }

std::vector<int> BookSheetOrder(int n, int printerType)
{
    // Slot 0 is padding so that positions can be indexed 1..n, and it is erased before returning.
    // set ignores positions outside 1..n, and an n that is not a multiple of 4 leaves the last
    // positions at 0.
    std::vector<int> t(static_cast<size_t>(std::max(0, n)) + 1, 0);
    const int h = n / 2;
    auto set = [&](int k, int v) {
        if (k >= 1 && k <= n) t[static_cast<size_t>(k)] = v;
    };
    // Each step fills four positions. For types 0 to 2 they are two from the first half and two
    // from the second (offset h = n / 2); otherwise they are four consecutive ones. Example, type
    // 0 with n = 8: the order is 2, 7, 4, 5, 8, 1, 6, 3.
    for (int i = 1; i <= n / 4; ++i) {
        switch (printerType) {
        case 0:
            set(2 * i - 1, 2 * i);
            set(2 * i, n + 1 - 2 * i);
            set(h + 2 * i - 1, n + 2 - 2 * i);
            set(h + 2 * i, 2 * i - 1);
            break;
        case 1:
            set(2 * i - 1, 2 * i);
            set(2 * i, n + 1 - 2 * i);
            set(h + 2 * i - 1, h + 2 * i);
            set(h + 2 * i, h + 1 - 2 * i);
            break;
        case 2:
            set(2 * i - 1, n + 2 - 2 * i);
            set(2 * i, 2 * i - 1);
            set(h + 2 * i - 1, h + 2 - 2 * i);
            set(h + 2 * i, h + 2 * i - 1);
            break;
        // Any printer type other than 0, 1 or 2 takes this layout.
        default:
            set(4 * i - 3, n + 2 - 2 * i);
            set(4 * i - 2, 2 * i - 1);
            set(4 * i - 1, 2 * i);
            set(4 * i, n + 1 - 2 * i);
            break;
        }
    }
    t.erase(t.begin());
    return t;
}

bool BlackTextOn(TColor c)
{
    // TColor holds red in the low byte, green in the next and blue in the third. Example, pure red
    // 0x0000FF: r = lround(231.8) = 232 and g = b = 0, so (0 + 232) / 2 = 116 and the text is
    // black.
    const int r = static_cast<int>(std::lround((c & 0xFF) / 1.1));
    const int g = (c >> 8) & 0xFF;
    const int b = static_cast<int>(std::lround(((c >> 16) & 0xFF) / 1.2));
    const int lo = std::min({r, g, b});
    const int hi = std::max({r, g, b});
    return std::lround((lo + hi) / 2.0) >= 110;
}

std::vector<TGreloObject*> FreeRessourcesAt(const TKoData& data, const std::vector<TGreloObject*>& selection, int d,
                                            int h, bool all)
{
    std::vector<TGreloObject*> out;
    std::vector<const TGreloObject*> subjectsBusy;
    // Busy subjects are collected only for the all-free-positions mode, the one mode in which
    // subjects are listed.
    if (all) {
        for (const TTouple* t : data.ToupleList)
            if (t->Day() == d && t->Hour() == h && t->Subject()) subjectsBusy.push_back(t->Subject());
    }
    for (TGreloObject* r : selection) {
        bool free = false;
        switch (r->Kind()) {
        case rtTeacher: {
            const auto* t = static_cast<const TTeacher*>(r);
            // A teacher counts when the free-period check says so, or, in all mode, when nothing
            // occupies the hour.
            free = t->GetFreePeriod(d, h) || (all && t->GetOccupance(d, h) == 0);
            break;
        }
        case rtClas: {
            const auto* c = static_cast<const TClas*>(r);
            free = c->GetFreePeriod(d, h) || (all && c->GetLesson(d, h) == nullptr);
            break;
        }
        // Rooms ignore `all`: an unoccupied room is listed in both modes.
        case rtRoom: free = static_cast<const TRoom*>(r)->GetOccupance(d, h) == 0; break;
        case rtSubject:
            free = all && std::find(subjectsBusy.begin(), subjectsBusy.end(), r) == subjectsBusy.end();
            break;
        // Any other kind is never listed.
        default: break;
        }
        if (free) out.push_back(r);
    }
    return out;
}

double DayTimeSpan(const TTimeTable& table, const TScheduleLabels& labels, int d)
{
    const int first = table.FirstHour(d);
    const int last = table.LastHour(d);
    // An empty day is rejected here, before the labels are asked for a span.
    if (first < 1 || last < first) return 0;
    return labels.TimeSpanOfHoursDec(first, last);
}
