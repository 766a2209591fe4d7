#include "model/binding_list.h"

#include "model/kodata.h"

#include <algorithm>

namespace {
// The lessons of a binding as the list takes them: per concurrency chain
// every next lesson, each with its resource chain.
template <class F>
void ForEachListed(const TTouple* start, F&& f)
{
    for (const TTouple* head = start; head; head = head->fConcurrentTouple)
        for (const TTouple* next = head; next; next = next->fNextTouple)
            for (const TTouple* x = next; x; x = x->fRessourceTouple) f(const_cast<TTouple*>(x));
}

// The lesson a binding is ordered by: the first, by Cmp, of its lessons at
// offset 0. The start lesson is one of them but need not be the first, so
// it cannot stand for the binding in the search.
const TTouple* OrderKey(const TTouple* start)
{
    const TTouple* key = nullptr;
    ForEachListed(start, [&key](const TTouple* x) {
        if (x->StartOffSet() == 0 && (!key || x->Cmp(key) < 0)) key = x;
    });
    return key;
}
} // namespace

int TBindingListItem::InsertSorted(TTouple* t)
{
    const auto at = std::lower_bound(fTouples.begin(), fTouples.end(), t,
                                     [](const TTouple* a, const TTouple* b) { return a->Cmp(b) < 0; });
    const auto index = at - fTouples.begin();
    fTouples.insert(at, t);
    return static_cast<int>(index);
}

void TBindingList::SetData(TKoData* data)
{
    if (data == fData) return;
    fData = data;
    fRessource = nullptr;
    Clear();
}

void TBindingList::SetRessource(TGreloObject* res)
{
    Clear();
    if (!fData) return;
    const TRessourceType kind = fPreFilter && res ? res->Kind() : rtAny;
    for (TTouple* t : fData->ToupleList)
        if (kind == rtAny || t->Contains(res, true)) InsertTouple(t);
    fRessource = res;
}

void TBindingList::SetPreFilter(bool value)
{
    if (value == fPreFilter) return;
    fPreFilter = value;
    Refresh();
}

void TBindingList::InsertTouple(TTouple* touple)
{
    if (!touple) return;
    if (fOnFilterTouple) {
        bool doInsert = true;
        fOnFilterTouple(touple, doInsert, false);
        if (!doInsert) return;
    }
    TTouple* start = touple->StartTouple();
    if (!start) return;
    if (fData) fData->InitTouplePlaceMatrix(start);
    int index = 0;
    if (Search(start, index)) return;
    const int size = start->GetModuleSize();
    if (size < 1 || !OrderKey(start)) return;
    fRows.insert(fRows.begin() + index, static_cast<size_t>(size), TBindingListItem{});
    ForEachListed(start, [&](TTouple* x) {
        const int offset = x->StartOffSet();
        if (offset >= 0 && offset < size) fRows[static_cast<size_t>(index + offset)].InsertSorted(x);
    });
}

int TBindingList::FirstRowOfBindingAt(int row) const
{
    // An empty row stands for the nearest filled row before it.
    while (row > 0 && fRows[static_cast<size_t>(row)].IsEmpty()) --row;
    const TTouple* first = fRows[static_cast<size_t>(row)].First();
    return first ? std::max(0, row - first->StartOffSet()) : row;
}

bool TBindingList::Search(const TTouple* t, int& index) const
{
    index = Count();
    const TTouple* start = t ? t->StartTouple() : nullptr;
    const TTouple* key = start ? OrderKey(start) : nullptr;
    if (!key) return false;
    // The rows of one binding all stand for its order key, so the search
    // lands on the first row of a binding.
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int first = FirstRowOfBindingAt(mid);
        const TTouple* rowKey = fRows[static_cast<size_t>(first)].First();
        const int c = rowKey ? rowKey->Cmp(key) : -1;
        if (c == 0) {
            index = first;
            return true;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    index = lo;
    return false;
}
