/*
 * Decides, for the window's stage, at which level (class, course or first control) each class's
 * start settings are held, and builds the item tree from that. The HasBox overloads each read one
 * level's box. The exported checks combine those boxes up and down the chain from class to course
 * to first control, and MayDrag and StateMark turn the result into a node's grey state and mark.
 * TTreeFiller walks the data once per filling in a fixed order: first controls (or their contents
 * at the top), course groups, courses without a first control, then classes without a course.
 */
#include "startorg/StartOrganizationTree.h"

#include "startorg/StartTimesOrganization.h"

#include <algorithm>

namespace {

// Goes through the item's own settings, so a course group or an empty item never has a box here.
bool HasBox(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    return aItem.IsInGrid(aData.Stage());
}

bool HasBox(const TStartTimesOrganization& aData, const qrvCourse& aCourse)
{
    return !aCourse.GetStartBox(aData.Stage()).isEmpty();
}

bool HasBox(const TStartTimesOrganization& aData, const qrvCategory& aCategory)
{
    return !aCategory.GetStartBox(aData.Stage()).isEmpty();
}

// A first control carries one stage of its own, so no stage is passed; a null control counts as
// having no box, which lets callers pass a lookup result straight in.
bool HasBox(const qrvFirstControl* aFirstControl)
{
    return aFirstControl && !aFirstControl->StartBox.isEmpty();
}

// A class's group is kept per stage, while a course's group is a single value.
bool IsGrouped(const TStartTimesOrganization& aData, const qrvCategory& aCategory)
{
    return !aCategory.GetGroupID(aData.Stage()).isEmpty();
}

bool IsGrouped(const qrvCourse& aCourse)
{
    return !aCourse.GroupID.isEmpty();
}

// True as soon as one class running the course has a box for the stage; false for a course no
// class runs.
bool AnyClassHasBox(const TStartTimesOrganization& aData, const qrvCourse& aCourse)
{
    const auto& classes = aData.ClassesOfCourse(aCourse);
    return std::any_of(classes.begin(), classes.end(),
        [&](const TCategoryForStartTimes* aClass) { return HasBox(aData, *aClass); });
}

} // namespace

bool IsInGrid(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    return HasBox(aData, aItem);
}

QString GetCategoryFirstControlCode(const TStartTimesOrganization& aData, const qrvCategory& aCategory)
{
    return aData.GetCategoryFirstControlCode(aCategory);
}

// Looks upward from the class and stops at the first set box: the class's own, then its course's,
// then that of the first control named by the class's first-control code.
bool IsCategoryOrganized(const TStartTimesOrganization& aData, const qrvCategory& aCategory)
{
    if (HasBox(aData, aCategory))
        return true;
    const TCourseForStartTimes* course = aData.CourseOf(aCategory);
    if (course && HasBox(aData, *course))
        return true;
    return HasBox(aData.FirstControlOf(GetCategoryFirstControlCode(aData, aCategory)));
}

// all_of is true on an empty list, so a course that no class runs counts as OK even without a box.
bool AreAllCategoriesOK(const TStartTimesOrganization& aData, const qrvCourse& aCourse)
{
    if (HasBox(aData, aCourse))
        return true;
    const auto& classes = aData.ClassesOfCourse(aCourse);
    return std::all_of(classes.begin(), classes.end(),
        [&](const TCategoryForStartTimes* aClass) { return HasBox(aData, *aClass); });
}

// One course that has no box and has a class without one makes the whole control unfinished; a
// control with no courses counts as finished.
bool AreAllCoursesOK(const TStartTimesOrganization& aData, const qrvFirstControl& aFirstControl)
{
    if (HasBox(&aFirstControl))
        return true;
    for (const TCourseForStartTimes* course : aData.CoursesOfFirstControl(aFirstControl.Code))
        if (!HasBox(aData, *course) && !AreAllCategoriesOK(aData, *course))
            return false;
    return true;
}

bool IsFirstControlTransfered(const TStartTimesOrganization& aData, const qrvCourse& aCourse)
{
    return HasBox(aData.FirstControlOf(GetCourseFirstControlCode(aCourse)));
}

// Each branch refuses when a neighbouring level already has a box, then requires the item's own
// box to be empty. A class looks up at its course and first control; a course looks up at its
// first control and down at its classes; a first control looks down at each course beginning there
// and at those courses' classes. Any other kind, such as a course group, is never draggable.
bool MayDrag1(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    if (const auto* category = aItem.Category()) {
        const TCourseForStartTimes* course = aData.CourseOf(*category);
        if (course && HasBox(aData, *course))
            return false;
        if (HasBox(aData.FirstControlOf(GetCategoryFirstControlCode(aData, *category))))
            return false;
        return !HasBox(aData, *category);
    }
    if (const auto* course = aItem.Course()) {
        if (HasBox(aData, *course) || IsFirstControlTransfered(aData, *course))
            return false;
        return !AnyClassHasBox(aData, *course);
    }
    if (const auto* control = aItem.FirstControl()) {
        if (HasBox(control))
            return false;
        for (const TCourseForStartTimes* course : aData.CoursesOfFirstControl(control->Code))
            if (HasBox(aData, *course) || AnyClassHasBox(aData, *course))
                return false;
        return true;
    }
    return false;
}

// Only the other side of the grouping is checked, across all grouped classes or all grouped
// courses of the stage; the item's own box is not looked at.
bool MayDrag2(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    if (aItem.Course()) {
        return std::none_of(aData.Categories().begin(), aData.Categories().end(),
            [&](const auto& aClass) { return IsGrouped(aData, *aClass) && HasBox(aData, *aClass); });
    }
    if (aItem.Category()) {
        return std::none_of(aData.Courses().begin(), aData.Courses().end(), [&](const auto& aCourse) {
            return aData.IsCourseOfStage(*aCourse) && IsGrouped(*aCourse) && HasBox(aData, *aCourse);
        });
    }
    return false;
}

// A course with a group ID, or a class with a group ID for this stage, is judged by MayDrag2
// alone, so the chain checks of MayDrag1 do not apply to it.
bool MayDrag(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    const auto* course = aItem.Course();
    const auto* category = aItem.Category();
    if ((course && IsGrouped(*course)) || (category && IsGrouped(aData, *category)))
        return MayDrag2(aData, aItem);
    return MayDrag1(aData, aItem);
}

// Always uses MayDrag1, even for grouped items. Example: a course without a box whose only class
// has one is refused by MayDrag1 and has no box itself, but AreAllCategoriesOK holds, so the mark
// is 1. A course group is refused, has no box and is never covered, so it gets no mark.
std::optional<int> StateMark(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    if (MayDrag1(aData, aItem))
        return std::nullopt;
    if (HasBox(aData, aItem))
        return 0;
    bool covered = false;
    if (const auto* course = aItem.Course())
        covered = AreAllCategoriesOK(aData, *course) || IsFirstControlTransfered(aData, *course);
    else if (const auto* control = aItem.FirstControl())
        covered = AreAllCoursesOK(aData, *control);
    else if (const auto* category = aItem.Category())
        covered = IsCategoryOrganized(aData, *category);
    return covered ? std::optional<int>(1) : std::nullopt;
}

namespace {

// Builds the nodes of one filling.
class TTreeFiller
{
public:
    TTreeFiller(
        const TStartTimesOrganization& aData, const TStartItemsTreeToggles& aToggles, int aCoursesType)
        : fData(aData)
        , fToggles(aToggles)
        , fCoursesType(aCoursesType)
    {
    }

    // Builds a new vector on each call; nothing of an earlier filling is kept.
    std::vector<TStartItemsTreeNode> Fill()
    {
        std::vector<TStartItemsTreeNode> nodes;
        // A courses type other than 0, 1 or 2 gives an empty tree.
        if (fCoursesType < 0 || fCoursesType > 2)
            return nodes;
        if (fToggles.ShowFirstControls) {
            for (const auto& control : fData.FirstControls()) {
                if (!fData.IsFirstControlOfStage(*control))
                    continue;
                // With ShowAllData off, a control whose courses are all organised is left out
                // along with everything that would stand below it.
                if (!fToggles.ShowAllData && AreAllCoursesOK(fData, *control))
                    continue;
                TStartItemsTreeNode node = Node(control.get(), true);
                node.Children = FillClassesAndCourses(control.get());
                nodes.push_back(std::move(node));
            }
        } else {
            // With first controls hidden, the courses (or classes) that would stand below them all
            // go to the top level.
            nodes = FillClassesAndCourses(nullptr);
        }
        FillGroups(nodes);
        if (fToggles.ShowFirstControls && fToggles.ShowCourses)
            FillCoursesWithNoFirstControl(nodes);
        // Classes without a course and without a first control would otherwise be missing. This
        // pass is skipped when courses and first controls are both hidden, because the top level
        // then already lists every class.
        if (fCoursesType != 1 && fToggles.ShowClasses && (fToggles.ShowCourses || fToggles.ShowFirstControls))
            FillClassesWithNoCourse(nodes);
        return nodes;
    }

private:
    // Courses type 1 hides class nodes everywhere, whatever the toggle says.
    bool ClassesShown() const { return fToggles.ShowClasses && fCoursesType != 1; }

    // The runner count is filled only for a class, course or first control, so a group's column
    // stays empty; MayDrag is computed for every node.
    TStartItemsTreeNode Node(const TOrganizationItem& aItem, bool aWithStateMark) const
    {
        TStartItemsTreeNode node;
        node.Item = aItem;
        node.Caption = aItem.Name();
        if (aItem.IsStartItem())
            node.NumRunners = aItem.NumRunners();
        if (aWithStateMark)
            node.StateMark = StateMark(fData, aItem);
        node.MayDrag = MayDrag(fData, aItem);
        return node;
    }

    // The classes or courses under a first control, or at the top for none (FillClassesAndCourses).
    std::vector<TStartItemsTreeNode> FillClassesAndCourses(const qrvFirstControl* aFirstControl) const
    {
        std::vector<TStartItemsTreeNode> nodes;
        // Trimmed so that it compares with codes that are also compared without surrounding
        // blanks.
        const QString code = aFirstControl ? aFirstControl->Code.trimmed() : QString();
        // With courses hidden, classes go straight below the control, picked by their course's
        // first-control code.
        if (!fToggles.ShowCourses) {
            if (!ClassesShown())
                return nodes;
            for (const auto& category : fData.Categories()) {
                if (!fToggles.ShowAllData && IsCategoryOrganized(fData, *category))
                    continue;
                if (aFirstControl && GetCategoryFirstControlCode(fData, *category) != code)
                    continue;
                nodes.push_back(Node(category.get(), true));
            }
            return nodes;
        }
        for (const auto& course : fData.Courses()) {
            if (!fData.IsCourseOfStage(*course))
                continue;
            // With courses type 2, grouped courses appear only below their group node.
            if (fCoursesType == 2 && IsGrouped(*course))
                continue;
            if (aFirstControl && GetCourseFirstControlCode(*course) != code)
                continue;
            // With ShowAllData off, a course is hidden when it has a box itself, when all its
            // classes do, or when its first control does.
            if (!fToggles.ShowAllData
                && (HasBox(fData, *course) || AreAllCategoriesOK(fData, *course)
                    || IsFirstControlTransfered(fData, *course)))
                continue;
            nodes.push_back(CourseNode(course.get()));
        }
        return nodes;
    }

    // FillClassesTreeViewOneCourse: the course with the classes that run it.
    TStartItemsTreeNode CourseNode(TCourseForStartTimes* aCourse) const
    {
        TStartItemsTreeNode node = Node(aCourse, true);
        if (!ClassesShown())
            return node;
        for (TCategoryForStartTimes* category : fData.ClassesOfCourse(*aCourse)) {
            // Only the class's own box hides it here, since a box on the course or on its first
            // control has already kept the course out.
            if (!fToggles.ShowAllData && HasBox(fData, *category))
                continue;
            node.Children.push_back(Node(category, true));
        }
        return node;
    }

    // Each group of the window's stage becomes one node, even when nothing lies below it; the
    // group and its children carry no state mark.
    void FillGroups(std::vector<TStartItemsTreeNode>& aNodes) const
    {
        for (const auto& group : fData.CourseGroups()) {
            if (group->Stage != fData.Stage())
                continue;
            TStartItemsTreeNode node = Node(group.get(), false);
            if (fToggles.ShowCourses)
                for (const auto& course : fData.Courses())
                    if (course->GroupID == Variant(group->ID))
                        node.Children.push_back(Node(course.get(), false));
            if (ClassesShown())
                for (const auto& category : fData.Categories())
                    if (category->GetGroupID(fData.Stage()) == Variant(group->ID))
                        node.Children.push_back(Node(category.get(), false));
            aNodes.push_back(std::move(node));
        }
    }

    void FillCoursesWithNoFirstControl(std::vector<TStartItemsTreeNode>& aNodes) const
    {
        for (const auto& course : fData.Courses()) {
            // Only courses of the stage that are ungrouped and have an empty first-control code;
            // grouped courses already stand below their group node.
            if (!fData.IsCourseOfStage(*course) || IsGrouped(*course)
                || !GetCourseFirstControlCode(*course).isEmpty())
                continue;
            // Only the course's own box hides it here.
            if (!fToggles.ShowAllData && HasBox(fData, *course))
                continue;
            aNodes.push_back(CourseNode(course.get()));
        }
    }

    void FillClassesWithNoCourse(std::vector<TStartItemsTreeNode>& aNodes) const
    {
        for (const auto& category : fData.Categories()) {
            // Grouped classes already stand below their group node.
            if (IsGrouped(fData, *category))
                continue;
            // With courses shown, a class that has a course appears below that course, so only
            // classes without one are taken.
            if (fToggles.ShowCourses && fData.CourseOf(*category))
                continue;
            if (!fToggles.ShowAllData && IsCategoryOrganized(fData, *category))
                continue;
            // A class with a first-control code stands below that control.
            if (!GetCategoryFirstControlCode(fData, *category).isEmpty())
                continue;
            aNodes.push_back(Node(category.get(), true));
        }
    }

    // The filler keeps references only, so it must not outlive aData or aToggles;
    // FillClassesTreeView uses it as a temporary.
    const TStartTimesOrganization& fData;
    const TStartItemsTreeToggles& fToggles;
    int fCoursesType;
};

} // namespace

std::vector<TStartItemsTreeNode> FillClassesTreeView(
    const TStartTimesOrganization& aData, const TStartItemsTreeToggles& aToggles, int aCoursesType)
{
    return TTreeFiller(aData, aToggles, aCoursesType).Fill();
}
