// Lists of resources or lessons; sorted lists keep standard resources first,
// then natural name order.
#pragma once

#include "model/grelo_object.h"

#include <QString>
#include <vector>

// Natural order: digit runs compare as numbers, the rest by character code,
// both upper-cased; ties fall back to the locale comparison.
int CompareResNames(const QString& a, const QString& b);
int CompareResources(const TGreloObject* a, const TGreloObject* b);

// A list of object references; it frees nothing.
class TRessourceList {
public:
    explicit TRessourceList(bool sorted = true) : FSorted(sorted) {}
    virtual ~TRessourceList() = default;

    int Count() const { return static_cast<int>(fItems.size()); }
    TGreloObject* Item(int i) const { return fItems[static_cast<size_t>(i)]; }
    TGreloObject* operator[](int i) const { return Item(i); }
    void Clear() { fItems.clear(); }
    // Sorted: inserted before equal keys; unsorted: appended. Returns the index.
    int Add(TGreloObject* item);
    // Binary search; index is the insertion point; true when an equal key exists.
    bool Search(const TGreloObject* key, int& index) const;
    int GetIndexOf(const TGreloObject* key) const;
    bool Contains(const TGreloObject* key) const { return GetIndexOf(key) >= 0; }
    bool AddUnique(TGreloObject* item);
    void Delete(int index) { fItems.erase(fItems.begin() + index); }
    bool Remove(const TGreloObject* item);
    void Insert(int index, TGreloObject* item) { fItems.insert(fItems.begin() + index, item); }
    // The first entry with that ID, or nil.
    TGreloObject* GetAt(int id) const;
    void SetSize(int days, int hours);
    void Sort();
    void SetSorted(bool value);
    bool Sorted() const { return FSorted; }
    virtual int Compare(const TGreloObject* a, const TGreloObject* b) const { return CompareResources(a, b); }
    // After loading or copying (see the resource kinds).
    void Awake(TKoData& data);

    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

protected:
    bool FSorted;
    std::vector<TGreloObject*> fItems;
};

// A typed view on a list of one kind.
template <class T>
class TResList : public TRessourceList {
public:
    using TRessourceList::TRessourceList;
    T* operator[](int i) const { return static_cast<T*>(Item(i)); }
    T* At(int i) const { return static_cast<T*>(Item(i)); }

    struct iterator {
        std::vector<TGreloObject*>::const_iterator it;
        T* operator*() const { return static_cast<T*>(*it); }
        iterator& operator++()
        {
            ++it;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it != o.it; }
        bool operator==(const iterator& o) const { return it == o.it; }
    };
    iterator begin() const { return {fItems.begin()}; }
    iterator end() const { return {fItems.end()}; }
};

class TClas;
// Adds the class and each direct member; true only if all were new.
bool AddHold(TRessourceList& list, TClas* clas);

// The last selected list index per resource kind.
struct TLastIndex {
    int Teacher = 0, Clas = 0, Subject = 0, Room = 0, Rule = 0, ClasGroup = 0;
    void Reset() { *this = TLastIndex{}; }
    int GetIndex(TRessourceType t) const;
    void SetIndex(TRessourceType t, int value);
};
