#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"

#include <QString>
#include <cstddef>
#include <functional>

// One item of the start organisation window: a cached class, course or first control, or (in the
// item tree only) a course group. It refers to the window's object and owns nothing; two items are
// the same when they refer to the same object.
enum class TOrganizationItemKind { None, Category, Course, FirstControl, CourseGroup };

class TOrganizationItem
{
public:
    TOrganizationItem() = default;
    TOrganizationItem(TCategoryForStartTimes* aCategory)
        : fKind(aCategory ? TOrganizationItemKind::Category : TOrganizationItemKind::None)
        , fObject(aCategory)
    {
    }
    TOrganizationItem(TCourseForStartTimes* aCourse)
        : fKind(aCourse ? TOrganizationItemKind::Course : TOrganizationItemKind::None)
        , fObject(aCourse)
    {
    }
    TOrganizationItem(TFirstControlForStartTimes* aFirstControl)
        : fKind(aFirstControl ? TOrganizationItemKind::FirstControl : TOrganizationItemKind::None)
        , fObject(aFirstControl)
    {
    }
    TOrganizationItem(qrvCourseGroup* aCourseGroup)
        : fKind(aCourseGroup ? TOrganizationItemKind::CourseGroup : TOrganizationItemKind::None)
        , fObject(aCourseGroup)
    {
    }

    TOrganizationItemKind Kind() const { return fKind; }
    bool IsNone() const { return fKind == TOrganizationItemKind::None; }
    // A class, a course or a first control: something that starts.
    bool IsStartItem() const
    {
        return fKind == TOrganizationItemKind::Category || fKind == TOrganizationItemKind::Course
            || fKind == TOrganizationItemKind::FirstControl;
    }

    TCategoryForStartTimes* Category() const
    {
        return fKind == TOrganizationItemKind::Category ? static_cast<TCategoryForStartTimes*>(fObject)
                                                        : nullptr;
    }
    TCourseForStartTimes* Course() const
    {
        return fKind == TOrganizationItemKind::Course ? static_cast<TCourseForStartTimes*>(fObject) : nullptr;
    }
    TFirstControlForStartTimes* FirstControl() const
    {
        return fKind == TOrganizationItemKind::FirstControl
            ? static_cast<TFirstControlForStartTimes*>(fObject)
            : nullptr;
    }
    qrvCourseGroup* CourseGroup() const
    {
        return fKind == TOrganizationItemKind::CourseGroup ? static_cast<qrvCourseGroup*>(fObject) : nullptr;
    }

    // A class's or course's name, a first control's code, a group's name.
    QString Name() const;
    // The runner count of a class, course or first control; 0 otherwise.
    int NumRunners() const;

    // The item's settings for aStage (a first control has those of its own stage); unassigned for a
    // course group or none.
    Variant StartBox(int aStage) const;
    Variant FirstStart(int aStage) const; // hundredths
    Variant StartInterval(int aStage) const; // hundredths
    // The same in whole seconds (halves to the even neighbour), as the entities give them.
    Variant FirstStartInSeconds(int aStage) const;
    Variant StartIntervalInSeconds(int aStage) const;
    // Whether the item's box for aStage is set.
    bool IsInGrid(int aStage) const { return !StartBox(aStage).isEmpty(); }
    // Puts the three settings of aStage in place (nothing for a course group or none).
    void SetSettings(
        int aStage, const Variant& aStartBox, const Variant& aFirstStart, const Variant& aStartInterval);

    // A class: "1_" and its ID; a course: "2_" and its ID; a first control: "3_" and its code; a
    // course group: "4_" and its ID (GetExpandsKey).
    QString ExpandsKey() const;

    friend bool operator==(const TOrganizationItem& a, const TOrganizationItem& b)
    {
        return a.fObject == b.fObject && a.fKind == b.fKind;
    }
    friend bool operator!=(const TOrganizationItem& a, const TOrganizationItem& b) { return !(a == b); }

    const void* Address() const { return fObject; }

private:
    TOrganizationItemKind fKind = TOrganizationItemKind::None;
    void* fObject = nullptr;
};

struct TOrganizationItemHash
{
    std::size_t operator()(const TOrganizationItem& aItem) const
    {
        return std::hash<const void*>()(aItem.Address());
    }
};
