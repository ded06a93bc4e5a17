#pragma once

#include "entries/CourseImportPlan.h"

#include <QString>
#include <utility>
#include <vector>

class TFbQuery;
class TFirebirdManager;

// The stage's courses (name, ID) in ID order, read on aQuery.
std::vector<std::pair<QString, int>> LoadStageCourses(TFbQuery& aQuery, int aStage);
// Every class (name, ID) in ID order, read on aQuery.
std::vector<std::pair<QString, int>> LoadClassNames(TFbQuery& aQuery);

// Stores the imported courses into stage aOptions.Stage, all or nothing, in one transaction on a
// connection of its own:
// - the delete mode first clears every competitor's own course and every class's course and group
//   of the stage, then deletes the stage's courses and groups;
// - each course then goes as its plan says (CourseImportPlan.h): a course with several variations
//   becomes a group named like it holding one course per variation; InsertedID is set;
// - with auto-link, each class the file names for a newly stored course of one variation (the
//   first class of that name, case ignored) is linked to it in the stage.
// Returns false after logging the cause when anything fails; nothing is stored then.
bool StoreImportedCourses(std::vector<TImportCourse>& aCourses, const TCourseImportOptions& aOptions,
    const TFirebirdManager& aDatabase);
