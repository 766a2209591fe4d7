// A list of integers kept ascending and without duplicates.
#pragma once

#include <cstddef>
#include <vector>

class TIntegerList {
public:
    // Index of the item when present, else the index where it would go.
    int GetIndexOf(int item) const;
    bool Add(int item);
    bool Delete(int item);
    bool IsInList(int id) const;
    int GetAt(int index) const { return fItems[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(fItems.size()); }
    void Clear() { fItems.clear(); }

private:
    std::vector<int> fItems;
};
