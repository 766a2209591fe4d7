#include "model/integer_list.h"

#include <algorithm>

int TIntegerList::GetIndexOf(int item) const
{
    auto it = std::upper_bound(fItems.begin(), fItems.end(), item);
    if (it != fItems.begin() && *(it - 1) == item) return static_cast<int>(it - fItems.begin()) - 1;
    return static_cast<int>(it - fItems.begin());
}

bool TIntegerList::IsInList(int id) const { return std::binary_search(fItems.begin(), fItems.end(), id); }

bool TIntegerList::Add(int item)
{
    if (IsInList(item)) return false;
    fItems.insert(fItems.begin() + GetIndexOf(item), item);
    return true;
}

bool TIntegerList::Delete(int item)
{
    auto it = std::lower_bound(fItems.begin(), fItems.end(), item);
    if (it == fItems.end() || *it != item) return false;
    fItems.erase(it);
    return true;
}
