#pragma once

#include "startorg/StartOrganizationItem.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class TStartTimesOrganization;

// The item tree of the start organisation window and the rules that keep the competitors of one
// class organised at one level only: the class itself, its course, or the first control its course
// begins at (with course groups, either the grouped classes or the grouped courses). Everything is
// for the window's stage; first-control codes are compared without the blanks around them.

// The item's own box is set.
bool IsInGrid(const TStartTimesOrganization& aData, const TOrganizationItem& aItem);
// The first control of a class's course; empty without a course in the list.
QString GetCategoryFirstControlCode(const TStartTimesOrganization& aData, const qrvCategory& aCategory);
// The class, its course or its course's first control has a box.
bool IsCategoryOrganized(const TStartTimesOrganization& aData, const qrvCategory& aCategory);
// The course has a box, or every class that runs it has one (also when none does).
bool AreAllCategoriesOK(const TStartTimesOrganization& aData, const qrvCourse& aCourse);
// The first control has a box, or each course beginning there has one or has all its classes
// organised.
bool AreAllCoursesOK(const TStartTimesOrganization& aData, const qrvFirstControl& aFirstControl);
// The course's first control has a box.
bool IsFirstControlTransfered(const TStartTimesOrganization& aData, const qrvCourse& aCourse);

// Whether the item may be dragged onto the grid: grouped courses and grouped classes by MayDrag2,
// everything else by MayDrag1.
bool MayDrag(const TStartTimesOrganization& aData, const TOrganizationItem& aItem);
// Nothing above or below the item is organised and the item itself is not (a course group never).
bool MayDrag1(const TStartTimesOrganization& aData, const TOrganizationItem& aItem);
// A grouped course while no grouped class has a box; a grouped class while no grouped course has.
bool MayDrag2(const TStartTimesOrganization& aData, const TOrganizationItem& aItem);

// The state mark of a node (SetStateImage): for an item MayDrag1 refuses, 0 when it has a box
// itself, 1 when it is covered by another level; nothing otherwise.
std::optional<int> StateMark(const TStartTimesOrganization& aData, const TOrganizationItem& aItem);

// The four toggles above the tree, all down at start.
struct TStartItemsTreeToggles
{
    bool ShowAllData = true;
    bool ShowClasses = true;
    bool ShowCourses = true;
    bool ShowFirstControls = true;
};

struct TStartItemsTreeNode
{
    TOrganizationItem Item;
    QString Caption;
    std::optional<int> NumRunners; // nothing: the column stays empty
    std::optional<int> StateMark;
    bool MayDrag = false; // drawn grey when false
    std::vector<TStartItemsTreeNode> Children;
};

// The tree's nodes (FillClassesTreeView) for the courses type of the competition (Set_CoursesType:
// 0 normal, 1 colour-coded, 2 loops; any other value gives none): first controls (or, with them
// hidden, what would stand below them), course groups, courses without a first control and classes
// without a course.
std::vector<TStartItemsTreeNode> FillClassesTreeView(
    const TStartTimesOrganization& aData, const TStartItemsTreeToggles& aToggles, int aCoursesType);

// Which nodes were expanded, by their items' keys (GetExpandsKey); a node it does not know is
// expanded.
class TTreeExpansionMemory
{
public:
    void Clear() { fExpanded.clear(); }
    void Remember(const QString& aKey, bool aExpanded) { fExpanded.insert(aKey, aExpanded); }
    bool IsExpanded(const QString& aKey) const { return fExpanded.value(aKey, true); }
    bool Knows(const QString& aKey) const { return fExpanded.contains(aKey); }

private:
    QHash<QString, bool> fExpanded;
};
