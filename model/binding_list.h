// The rows of a binding list box: the bindings of one resource (or all),
// one row per hour of each binding.
//
// A listed binding of module size M takes M consecutive rows; row k holds
// every lesson of the binding at offset k, ordered by TTouple::Cmp (a row
// may be empty when no lesson of the binding lies at that offset). Bindings
// follow each other in the order of their order key: the first lesson (by
// Cmp) of their first row. So enabled bindings come before disabled ones,
// then the order is that of the class, teacher, subject, room and period
// names.
//
// The list holds plain pointers into its document. Anything that deletes or
// relinks lessons, or renames or re-enables what the order reads, makes the
// list stale: the owner then calls Refresh. Row references are invalidated
// by every insertion.
#pragma once

#include "model/grelo_object.h"

#include <functional>
#include <vector>

class TKoData;
class TTouple;

// The lessons of one binding at one offset, ordered by TTouple::Cmp.
class TBindingListItem {
public:
    int Count() const { return static_cast<int>(fTouples.size()); }
    bool IsEmpty() const { return fTouples.empty(); }
    TTouple* Item(int i) const { return fTouples[static_cast<size_t>(i)]; }
    TTouple* operator[](int i) const { return Item(i); }
    // The row's first lesson, or nil for an empty row.
    TTouple* First() const { return fTouples.empty() ? nullptr : fTouples.front(); }
    // Inserts t before the lessons equal to it by Cmp; returns its index.
    int InsertSorted(TTouple* t);

    auto begin() const { return fTouples.begin(); }
    auto end() const { return fTouples.end(); }

private:
    std::vector<TTouple*> fTouples;
};

// Asked for every lesson a list is filled with: doInsert comes in true; a
// lesson that is let through brings its whole binding into the list.
// ignoreRulesWithOffset is always false here (the binding dialog's filters
// read it).
using TFilterToupleEvent = std::function<void(TTouple* touple, bool& doInsert, bool ignoreRulesWithOffset)>;

class TBindingList {
public:
    // No document, no resource, no filter, pre-filter off.
    TBindingList() = default;
    explicit TBindingList(TKoData* data) : fData(data) {}

    // The document the list is filled from; nil when no document is open.
    // Changing it clears the list and forgets the resource.
    TKoData* Data() const { return fData; }
    void SetData(TKoData* data);

    // Removes every row.
    void Clear() { fRows.clear(); }
    int Count() const { return static_cast<int>(fRows.size()); }
    const TBindingListItem& Item(int i) const { return fRows[static_cast<size_t>(i)]; }
    const TBindingListItem& operator[](int i) const { return Item(i); }

    // Fills the list for a resource (nil: no resource). Without a document the
    // list stays empty and the resource is not taken. Every lesson of the
    // document, in list order, goes to InsertTouple; with the pre-filter on
    // and a resource given, only lessons that contain it (for a class: whose
    // class contains it, through teaching groups) are offered.
    void SetRessource(TGreloObject* res);
    TGreloObject* GetRessource() const { return fRessource; }
    TGreloObject* Ressource() const { return fRessource; }
    // Fills the list again for the same resource.
    void Refresh() { SetRessource(fRessource); }
    bool PreFilter() const { return fPreFilter; }
    // Refreshes when the value changes.
    void SetPreFilter(bool value);
    const TFilterToupleEvent& OnFilterTouple() const { return fOnFilterTouple; }
    void SetOnFilterTouple(TFilterToupleEvent filter) { fOnFilterTouple = std::move(filter); }

    // Offers one lesson: when the filter lets it through, its binding is
    // listed (its start lesson's allowed positions brought up to date first),
    // unless it is listed already. Lessons outside any binding (lying on an
    // editing table) are never listed.
    void InsertTouple(TTouple* touple);
    // Binary search for the binding of t. True when it is listed; index is
    // then its first row, otherwise the row where it would be inserted.
    bool Search(const TTouple* t, int& index) const;

    auto begin() const { return fRows.begin(); }
    auto end() const { return fRows.end(); }

private:
    int FirstRowOfBindingAt(int row) const;

    TKoData* fData = nullptr;
    std::vector<TBindingListItem> fRows;
    TGreloObject* fRessource = nullptr;
    TFilterToupleEvent fOnFilterTouple;
    bool fPreFilter = false;
};
