#pragma once

#include "entries/EditOutcome.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class TFirebirdManager;

// Linking classes to the courses or course groups of a stage n: a link writes CourseID<n> and
// GroupID<n> of the class together, so that never both are set. Each link is stored at once.

// What stands on the focused row of the courses grid.
struct TCourseRowChoice
{
    enum class TKind {
        None, // no row
        Course, // a course (ID: the course)
        Group, // a group row (ID: the group)
        NotInGroup, // the group row of the courses in no group
    };
    TKind Kind = TKind::None;
    int ID = 0;
};

// Links the class to the chosen course or group. Without a class or a row:
// STR_SELECT_CLASS_AND_COURSE; a course that belongs to a group: STR_COURSE_IN_GROUP_CANT_LINK
// (only its group can be linked); the "Not in group" row does nothing (no message).
TEditOutcome LinkClassAndCourse(const TFirebirdManager& aDatabase, int aStage, std::optional<int> aClassID,
    const TCourseRowChoice& aChoice);
// Clears the class's course and group of the stage; without a class: STR_SELECT_CLASS.
TEditOutcome UnlinkClass(const TFirebirdManager& aDatabase, int aStage, std::optional<int> aClassID);

// The linking wizard's comparison of a class name with a part of a course name: equal, with the
// letters A to Z compared without regard to case (other letters as they are).
bool SameClassName(const QString& aClassName, const QString& aPart);
// The class names a course name holds: split at "," and ";" (a part in double quotes may hold
// them), each part trimmed of blanks.
QStringList CourseNameParts(const QString& aCourseName);

struct TNamedID
{
    QString Name;
    int ID = 0;
};
// (class ID, course ID) for every class whose name is a part of a course's name, in the order of
// the classes; a class matching several courses gets the last of them in aCourses' order.
std::vector<std::pair<int, int>> MatchClassesToCourses(
    const std::vector<TNamedID>& aClasses, const std::vector<TNamedID>& aCourses);
// The wizard for stage aStage: links every class to the course in no group whose name holds the
// class name (MatchClassesToCourses); classes matching none keep their links. All or nothing: an
// error is logged and gives STR_ERROR_IN_LINKING_WIZARD.
TEditOutcome LinkClassesAndCoursesByWizard(const TFirebirdManager& aDatabase, int aStage);
