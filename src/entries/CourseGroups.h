#pragma once

#include "core/db/DBSchema.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TFirebirdManager;

// Course groups of a stage: the variations of a loop course, among which the competitors of a class
// linked to the group are spread. A course belongs to at most one group of its own stage.
//
// Every change runs on a connection of its own and is stored whole or not at all. The failures
// are shown through the translation store's messages (and logged where unexpected); the functions
// say whether the change was made.

// The stage's courses and groups, each in ID order.
struct TStageCourseGroups
{
    std::vector<std::unique_ptr<qrvCourse>> Courses;
    std::vector<std::unique_ptr<qrvCourseGroup>> Groups;

    std::vector<const qrvCourse*> UngroupedCourses() const;
    std::vector<const qrvCourse*> CoursesOfGroup(int aGroupID) const;
};
TStageCourseGroups LoadStageCourseGroups(const TFirebirdManager& aDatabase, int aStage);

// Puts the courses into group aGroupID. Refused as a whole (STR_CANT_MOVE_COURSE) when a class or a
// competitor has one of them as its own course of aStage: its runners would then run the group.
bool PutCoursesIntoGroup(
    const TFirebirdManager& aDatabase, int aStage, const std::vector<int>& aCourseIDs, int aGroupID);
// Takes one course out of its group, or every course out of a group (which stays). Classes and
// competitors are not checked: a course out of a group can be linked as it is.
bool TakeCourseOutOfGroup(const TFirebirdManager& aDatabase, int aCourseID);
bool TakeCoursesOutOfGroup(const TFirebirdManager& aDatabase, int aGroupID);
// Ungroups the group's courses and deletes the group, together. Refused (STR_ERROR_DELETING_GROUP)
// while a class is linked to the group.
bool DeleteCourseGroup(const TFirebirdManager& aDatabase, int aGroupID);

// The group dialog's data: the name of a group; nothing when the group is gone.
std::optional<QString> LoadCourseGroupName(const TFirebirdManager& aDatabase, int aGroupID);
// Stores a new group of aStage (no aGroupID) or a group's new name, and gives the group's ID.
// Database errors pass to the caller, with nothing stored; so does a group that is gone
// (STR_CANT_UPDATE_DATA).
int SaveCourseGroup(
    const TFirebirdManager& aDatabase, std::optional<int> aGroupID, const QString& aGroupName, int aStage);
