#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>

// Linear look-ups in lists of entity objects: each walks the list from the front and returns the
// first match, or null when there is none. They never raise and never change the list or its
// objects, which stay the caller's. A list is any range of owning or plain pointers (the loader's
// std::vector<std::unique_ptr<T>>, a QList<T*>). Where speed matters, index by ID once instead.

namespace LookupDetail {

template <class P> auto RawPointer(const P& aPointer)
{
    if constexpr (requires { aPointer.get(); })
        return aPointer.get();
    else
        return aPointer;
}

template <class List> using ItemPointer = decltype(RawPointer(*std::begin(std::declval<const List&>())));

template <class List, class Pred> ItemPointer<List> FindFirst(const List& aList, Pred aMatches)
{
    for (const auto& item : aList)
        if (item && aMatches(*item))
            return RawPointer(item);
    return nullptr;
}

// An entity's integer ID, whether the field is a plain integer or a Variant.
inline Variant AsVariant(int aValue)
{
    return Variant(aValue);
}
inline Variant AsVariant(const QString& aValue)
{
    return Variant(aValue);
}
inline const Variant& AsVariant(const Variant& aValue)
{
    return aValue;
}

} // namespace LookupDetail

// ID equals aID under Variant comparison; a Null aID matches nothing.
template <class List> auto FindCourseByID(const Variant& aID, const List& aList)
{
    return LookupDetail::FindFirst(aList,
        [&](const auto& aCourse) { return !aID.isEmpty() && LookupDetail::AsVariant(aCourse.ID) == aID; });
}

template <class List> auto FindCardReadoutByID(const Variant& aID, const List& aList)
{
    return LookupDetail::FindFirst(aList,
        [&](const auto& aReadout) { return !aID.isEmpty() && LookupDetail::AsVariant(aReadout.ID) == aID; });
}

template <class List> auto FindClubByID(int aID, const List& aList)
{
    return LookupDetail::FindFirst(
        aList, [&](const auto& aClub) { return LookupDetail::AsVariant(aClub.ID) == aID; });
}

// Also null for a null list.
template <class List> auto FindCategoryByID(int aID, const List* aList) -> LookupDetail::ItemPointer<List>
{
    if (!aList)
        return nullptr;
    return LookupDetail::FindFirst(
        *aList, [&](const auto& aCategory) { return LookupDetail::AsVariant(aCategory.ID) == aID; });
}
template <class List> auto FindCategoryByID(int aID, const List& aList)
{
    return FindCategoryByID(aID, &aList);
}

// Code equals aCode exactly and Stage equals aStage.
template <class List> auto FindFirstControlByCode(const QString& aCode, const List& aList, int aStage)
{
    return LookupDetail::FindFirst(aList, [&](const auto& aControl) {
        return LookupDetail::AsVariant(aControl.Code).toString() == aCode
            && LookupDetail::AsVariant(aControl.Stage) == aStage;
    });
}

// GetID() (the competitor's own ID, or the lists view's CompetitorID) equals aID.
template <class List> auto FindCompetitorByID(int aID, const List& aList)
{
    return LookupDetail::FindFirst(
        aList, [&](const auto& aCompetitor) { return aCompetitor.GetID() == aID; });
}

// The number of stages 1..aNumberOfStages (at most 10) whose running flag is 1.
template <class Competitor> int CountRunningStages(const Competitor& aCompetitor, int aNumberOfStages)
{
    int count = 0;
    for (int stage = 1; stage <= std::min(aNumberOfStages, 10); ++stage)
        if (aCompetitor.GetIsRunning(stage) == Variant(1))
            ++count;
    return count;
}
