#pragma once

#include "entries/CourseImportPlan.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TFirebirdManager;

// What the course import will change, section by section, as the wizard's second page shows it.
enum class TCourseImportPreviewKind {
    CoursesToBeDeleted, // the delete mode over a stage with courses; heading in red
    CoursesToBeUpdated, // the reuse mode
    CoursesToBeAdded, // " (Variations: k)" after a course of several variations
    LinkedClasses, // "class\t-->\tcourse", only the links storing makes
    LinesWithErrors, // OCAD lines that are not imported, each as it stands in the file; heading in red
};

struct TCourseImportPreviewSection
{
    TCourseImportPreviewKind Kind;
    QString Heading;
    QStringList Lines;

    bool HasRedHeading() const
    {
        return Kind == TCourseImportPreviewKind::CoursesToBeDeleted
            || Kind == TCourseImportPreviewKind::LinesWithErrors;
    }
};

// What the preview needs from the database: the stage's courses and every class, (name, ID) in ID
// order.
struct TCourseImportPreviewContext
{
    std::vector<std::pair<QString, int>> StageCourses;
    std::vector<std::pair<QString, int>> Classes;
};
TCourseImportPreviewContext LoadCourseImportPreviewContext(const TFirebirdManager& aDatabase, int aStage);

std::vector<TCourseImportPreviewSection> BuildCourseImportPreview(const TImportedCourses& aImported,
    const TCourseImportOptions& aOptions, const TCourseImportPreviewContext& aContext);
