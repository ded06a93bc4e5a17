#pragma once

#include "entries/CourseImportData.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

// How the imported courses meet the courses a stage already has.
enum class TCourseImportMode {
    DeleteOldCourses, // the stage's courses and groups go first, with every link to them
    KeepOldCourses, // the file's courses are added beside the old ones, also under a name in use
    UseExistingCourses, // a course of the same name is updated in place, keeping its ID and links
};

struct TCourseImportOptions
{
    int Stage = 1;
    TCourseImportMode Mode = TCourseImportMode::DeleteOldCourses;
    // Links each class the file names to its new course (courses of one variation only).
    bool AutoLinkClassesAndCourses = true;
};

enum class TCourseImportAction {
    Insert, // new course rows (a group of them for several variations)
    Update, // an existing course of the name takes the only variation
    LeaveUnchanged, // an existing course of the name, and the file gives no or several variations
    Nothing, // a course without variations stores nothing
};

// The name a variation's course row gets: the course's name, or within a group the course's name,
// " - " and the variation's name.
QString StoredCourseName(const TImportCourse& aCourse, const TImportVariation& aVariation);

// Decides course by course, in list order, what storing does; the preview and the store ask the
// same planner, so the preview shows what will be stored.
class TCourseImportPlanner
{
public:
    // aStageCourses: the stage's courses (name, ID) in ID order, as they are before the import.
    TCourseImportPlanner(TCourseImportMode aMode, const std::vector<std::pair<QString, int>>& aStageCourses);

    struct TStep
    {
        TCourseImportAction Action = TCourseImportAction::Nothing;
        int ExistingID = 0; // the course updated or left unchanged
    };
    TStep Plan(const TImportCourse& aCourse) const;
    // A course row of this name was stored: a later course of the name finds it in the reuse mode.
    void Stored(const QString& aCourseName, int aID);

private:
    TCourseImportMode fMode;
    QHash<QString, int> fByName; // first course of each exact name
};
