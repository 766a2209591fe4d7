#include "model/ressource_list.h"

#include "model/clas.h"
#include "model/kodata.h"
#include "model/room.h"
#include "model/teacher.h"
#include "model/touple.h"

#include <algorithm>

namespace {
// Splits an upper-cased name into alternating non-digit and digit runs,
// always starting with a non-digit run (possibly empty).
struct Run {
    bool digits;
    QStringView text;
};

void Runs(const QString& s, std::vector<Run>& out)
{
    out.clear();
    int i = 0;
    bool digits = false;
    while (i <= s.size()) {
        int j = i;
        while (j < s.size() && s[j].isDigit() == digits) ++j;
        out.push_back({digits, QStringView(s).mid(i, j - i)});
        if (j >= s.size()) break;
        i = j;
        digits = !digits;
    }
}

int CompareNumberRuns(QStringView a, QStringView b)
{
    if (a.isEmpty() || b.isEmpty()) {
        // An empty run counts as -1.
        if (a.isEmpty() && b.isEmpty()) return 0;
        return a.isEmpty() ? -1 : 1;
    }
    // Compare without overflow: strip leading zeros, then by length, then text.
    auto strip = [](QStringView v) {
        int k = 0;
        while (k + 1 < v.size() && v[k] == QLatin1Char('0')) ++k;
        return v.mid(k);
    };
    const QStringView x = strip(a), y = strip(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    for (int k = 0; k < x.size(); ++k)
        if (x[k] != y[k]) return x[k].digitValue() < y[k].digitValue() ? -1 : 1;
    return 0;
}
} // namespace

int CompareResNames(const QString& a, const QString& b)
{
    const QString ua = a.toUpper(), ub = b.toUpper();
    std::vector<Run> ra, rb;
    Runs(ua, ra);
    Runs(ub, rb);
    const size_t n = std::max(ra.size(), rb.size());
    for (size_t i = 0; i < n; ++i) {
        const bool digits = (i % 2) == 1;
        const QStringView x = i < ra.size() ? ra[i].text : QStringView();
        const QStringView y = i < rb.size() ? rb[i].text : QStringView();
        int c;
        if (digits) {
            c = CompareNumberRuns(x, y);
        } else {
            c = x.compare(y, Qt::CaseSensitive);
            c = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        if (c != 0) return c;
    }
    const int l = QString::localeAwareCompare(a, b);
    if (l != 0) return l < 0 ? -1 : 1;
    const int plain = a.compare(b);
    return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

int CompareResources(const TGreloObject* a, const TGreloObject* b)
{
    if (a->StandardRessource != b->StandardRessource) return a->StandardRessource ? -1 : 1;
    if (a->StandardRessource) return a->ID < b->ID ? -1 : a->ID > b->ID ? 1 : 0;
    return CompareResNames(a->ResName, b->ResName);
}

int TRessourceList::Add(TGreloObject* item)
{
    if (!FSorted) {
        fItems.push_back(item);
        return Count() - 1;
    }
    int index;
    Search(item, index);
    fItems.insert(fItems.begin() + index, item);
    return index;
}

bool TRessourceList::Search(const TGreloObject* key, int& index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(fItems[static_cast<size_t>(mid)], key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

int TRessourceList::GetIndexOf(const TGreloObject* key) const
{
    if (FSorted) {
        int index;
        if (Search(key, index)) {
            // Equal keys may be several: look among them for the object itself.
            for (int i = index; i < Count() && Compare(fItems[static_cast<size_t>(i)], key) == 0; ++i)
                if (fItems[static_cast<size_t>(i)] == key) return i;
        }
        // An object whose key changed since it was added is found linearly.
    }
    auto it = std::find(fItems.begin(), fItems.end(), key);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

bool TRessourceList::AddUnique(TGreloObject* item)
{
    // An unsorted list (the planner's lists of classes in a move) appends.
    if (!FSorted) {
        if (std::find(fItems.begin(), fItems.end(), item) != fItems.end()) return false;
        fItems.push_back(item);
        return true;
    }
    if (Contains(item)) return false;
    Add(item);
    return true;
}

bool TRessourceList::Remove(const TGreloObject* item)
{
    const int i = GetIndexOf(item);
    if (i < 0) return false;
    Delete(i);
    return true;
}

TGreloObject* TRessourceList::GetAt(int id) const
{
    for (auto* o : fItems)
        if (o->ID == id) return o;
    return nullptr;
}

void TRessourceList::SetSize(int days, int hours)
{
    for (auto* o : fItems) o->SetSize(days, hours);
}

void TRessourceList::Sort()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [this](const TGreloObject* a, const TGreloObject* b) { return Compare(a, b) < 0; });
}

void TRessourceList::SetSorted(bool value)
{
    FSorted = value;
    if (value) Sort();
}

void TRessourceList::Awake(TKoData& data)
{
    if (Count() == 0) return;
    const TRessourceType kind = fItems[0]->Kind();
    if (kind == rtTeacher || kind == rtClas) {
        for (int i = 1; i < Count(); ++i) {
            auto* r = static_cast<TDayRules*>(fItems[static_cast<size_t>(i)]);
            if (r->fMinLessons.Rows() > 0 && r->fMinLessons(1, 1) == 0) r->fMinLessons.FillWith(1);
            if (r->fMaxLessons.Rows() > 0 && r->fMaxLessons(1, 1) == 0) r->fMaxLessons.FillWith(1);
        }
    }
    if (kind == rtRoom) {
        bool stored = false;
        for (int i = 1; i < Count(); ++i) {
            auto* r = static_cast<TRoom*>(fItems[static_cast<size_t>(i)]);
            if (!r->fStoredLinks) continue;
            stored = true;
            r->FGroup = r->GroupID >= 0 && r->GroupID < Count() && r->GroupID != i
                            ? static_cast<TRoom*>(fItems[static_cast<size_t>(r->GroupID)])
                            : nullptr;
            if (r->FGroup) r->FGroup->IsGroup = true;
            r->fStoredLinks = false;
        }
        if (stored) {
            // A group's capacity pools its members' capacities.
            for (int i = 1; i < Count(); ++i) {
                auto* g = static_cast<TRoom*>(fItems[static_cast<size_t>(i)]);
                if (!g->IsGroup) continue;
                int capacity = 0, members = 0;
                for (int j = 1; j < Count(); ++j) {
                    auto* m = static_cast<TRoom*>(fItems[static_cast<size_t>(j)]);
                    if (m->FGroup == g) {
                        capacity += m->Capacity;
                        ++members;
                    }
                }
                if (members == 0) {
                    g->IsGroup = false;
                    g->Capacity = 1;
                } else {
                    g->Capacity = capacity;
                }
            }
        }
    }
    const int first = kind == rtRule ? 6 : kind == rtTouple ? 0 : 1;
    for (int i = first; i < Count(); ++i) fItems[static_cast<size_t>(i)]->Awake(data);
}

bool AddHold(TRessourceList& list, TClas* clas)
{
    bool all = list.AddUnique(clas);
    for (TClas* m : clas->fHoldMedlemmer) all = list.AddUnique(m) && all;
    return all;
}

int TLastIndex::GetIndex(TRessourceType t) const
{
    switch (t) {
    case rtTeacher: return Teacher;
    case rtClas: return Clas;
    case rtRoom: return Room;
    case rtSubject: return Subject;
    case rtRule: return Rule;
    case rtClasGroup: return ClasGroup;
    default: return -1;
    }
}

void TLastIndex::SetIndex(TRessourceType t, int value)
{
    switch (t) {
    case rtTeacher: Teacher = value; break;
    case rtClas: Clas = value; break;
    case rtRoom: Room = value; break;
    case rtSubject: Subject = value; break;
    case rtRule: Rule = value; break;
    case rtClasGroup: ClasGroup = value; break;
    default: break;
    }
}
