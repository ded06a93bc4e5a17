#pragma once

#include <algorithm>
#include <vector>

// A list of references to objects (not owned) kept in ascending order of Compare, a three-way
// comparison (-1, 0 or 1) that each descendant supplies. Equal items are all kept; a new item goes
// in front of the equal ones already there.
template <class T> class TListSorted
{
public:
    TListSorted() = default;
    virtual ~TListSorted() = default;
    TListSorted(const TListSorted&) = default;
    TListSorted& operator=(const TListSorted&) = default;

    virtual int Compare(const T* aItem1, const T* aItem2) const = 0;

    // Inserts aItem before the first item that does not compare below it, or appends it; returns
    // its index. The list being sorted, that first item is found by halving.
    int Add(T* aItem)
    {
        const auto at = std::lower_bound(fItems.begin(), fItems.end(), aItem,
            [this](const T* aListed, const T* aNew) { return Compare(aListed, aNew) < 0; });
        return int(fItems.insert(at, aItem) - fItems.begin());
    }

    // The index of an item that compares equal to aItem, found by halving; -1 when there is none.
    int FindObject(const T* aItem) const
    {
        int low = 0;
        int high = Count() - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const int order = Compare(aItem, fItems[std::size_t(middle)]);
            if (order < 0)
                high = middle - 1;
            else if (order > 0)
                low = middle + 1;
            else
                return middle;
        }
        return -1;
    }

    int Count() const { return int(fItems.size()); }
    T* Items(int aIndex) const { return fItems.at(std::size_t(aIndex)); }
    T* operator[](int aIndex) const { return Items(aIndex); }
    int IndexOf(const T* aItem) const
    {
        const auto at = std::find(fItems.begin(), fItems.end(), aItem);
        return at == fItems.end() ? -1 : int(at - fItems.begin());
    }
    void Delete(int aIndex) { fItems.erase(fItems.begin() + aIndex); }
    void Clear() { fItems.clear(); }

    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

private:
    std::vector<T*> fItems;
};
