#pragma once

#include "startorg/StartOrganizationData.h"
#include "startorg/StartOrganizationItem.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TFbQuery;

// What the start organisation window holds for its stage: every class (with the number of its
// runners in the stage), every course (runners counted per course of the stage), every course group
// and the first controls made from the courses, cleared of settings two levels hold at once. Between
// loads the window works on these objects; a change made elsewhere is seen at the next load.
class TStartTimesOrganization
{
public:
    TStartTimesOrganization();
    ~TStartTimesOrganization();
    TStartTimesOrganization(const TStartTimesOrganization&) = delete;
    TStartTimesOrganization& operator=(const TStartTimesOrganization&) = delete;

    // ReloadData: frees what is held, then loads the classes, courses and course groups, builds
    // the first controls from the courses (new ones write on the window's own auto-commit query),
    // counts the runners and clears conflicting settings. A stage outside the competition's (or
    // 1..10) raises std::invalid_argument before anything is freed; database errors of the loads pass on and
    // leave nothing held.
    void ReloadData(int aStage, const qrvCompetition& aCompetition);
    // Takes loaded or hand-made lists as they are (no counting, no clearing): the tests of the
    // grid and tree rules, and ReloadData itself.
    void SetData(int aStage, TStartOrganizationData aData, TFirstControlsForStartTimes aFirstControls);
    void ClearData();

    // Course counts (one statement on the window's own query: each running competitor's own course
    // of the stage, else its class's, among the courses of the stage), then first-control counts
    // (the sum over the ungrouped courses of the stage that begin at the code). Database errors
    // pass on.
    void UpdateNumberOfRunners();
    // The sum of the course counts for the first control (GetNumRunnersForFirstControl).
    int GetNumRunnersForFirstControl(const QString& aCode) const;

    int Stage() const { return fStage; }
    const TCategoriesForStartTimes& Categories() const { return fCategories; }
    const TCoursesForStartTimes& Courses() const { return fCourses; }
    const TCourseGroups& CourseGroups() const { return fCourseGroups; }
    const TFirstControlsForStartTimes& FirstControls() const { return fFirstControls; }

    // ---- relations in the stage ----
    bool IsCourseOfStage(const qrvCourse& aCourse) const { return aCourse.Stage == fStage; }
    bool IsFirstControlOfStage(const qrvFirstControl& aControl) const { return aControl.Stage == fStage; }
    // A class's course: its CourseID of the stage among all courses; null when none.
    TCourseForStartTimes* CourseOf(const qrvCategory& aCategory) const;
    // The first control's code of a class's course (blanks trimmed); empty without one.
    QString GetCategoryFirstControlCode(const qrvCategory& aCategory) const;
    // The first control of the stage with aCode; null when none (or aCode empty).
    TFirstControlForStartTimes* FirstControlOf(const QString& aCode) const;
    // The classes whose course of the stage is aCourse, in list order.
    const std::vector<TCategoryForStartTimes*>& ClassesOfCourse(const qrvCourse& aCourse) const;
    // The courses of the stage that begin at aCode (trimmed), in list order.
    const std::vector<TCourseForStartTimes*>& CoursesOfFirstControl(const QString& aCode) const;

    // The class, course, first control (of the stage) or course group of an item's key
    // (TOrganizationItem::ExpandsKey); none when there is no such object.
    TOrganizationItem FindItem(const QString& aKey) const;
    TCategoryForStartTimes* FindCategory(int aID) const;
    TCourseForStartTimes* FindCourse(int aID) const;

    // The classes, then the courses of the stage, then the first controls of the stage whose box is
    // set, each list in its own order.
    std::vector<TOrganizationItem> OrganizedItems() const;
    // The highest box a class, a course of the stage or a first control of the stage uses; 0 when
    // none.
    int GetLastUsedBox() const;

private:
    void BuildIndexes();

    int fStage = 1;
    // Declared first so that it goes last: new first controls write on it.
    std::unique_ptr<TFbQuery> fQuery;
    TCategoriesForStartTimes fCategories;
    TCoursesForStartTimes fCourses;
    TCourseGroups fCourseGroups;
    TFirstControlsForStartTimes fFirstControls;

    QHash<int, TCategoryForStartTimes*> fCategoryByID;
    QHash<int, TCourseForStartTimes*> fCourseByID;
    QHash<int, std::vector<TCategoryForStartTimes*>> fClassesOfCourse;
    QHash<QString, std::vector<TCourseForStartTimes*>> fCoursesOfCode;
    QHash<QString, TFirstControlForStartTimes*> fFirstControlOfCode;
};
