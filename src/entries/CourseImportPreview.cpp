/*
 * Gives the wizard's page what storing will do by replaying the store's decisions through the same
 * planner over the stage's courses and the class names. Sections go in a fixed order: deletions,
 * updates, additions, class links, error lines. Additions are always present; the others depend on
 * the mode, the linking option or having error lines.
 */
#include "entries/CourseImportPreview.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseImportStore.h"

#include <QHash>

TCourseImportPreviewContext LoadCourseImportPreviewContext(const TFirebirdManager& aDatabase, int aStage)
{
    // One query object serves both loads, which run one after the other.
    auto query = aDatabase.GetFirebirdQueryObject(nullptr, false, true);
    TCourseImportPreviewContext context;
    context.StageCourses = LoadStageCourses(*query, aStage);
    context.Classes = LoadClassNames(*query);
    return context;
}

std::vector<TCourseImportPreviewSection> BuildCourseImportPreview(const TImportedCourses& aImported,
    const TCourseImportOptions& aOptions, const TCourseImportPreviewContext& aContext)
{
    std::vector<TCourseImportPreviewSection> sections;

    if (aOptions.Mode == TCourseImportMode::DeleteOldCourses && !aContext.StageCourses.empty()) {
        TCourseImportPreviewSection deleted { TCourseImportPreviewKind::CoursesToBeDeleted,
            Tr(QStringLiteral("STR_COURSES_TO_BE_DELETED"), QStringLiteral("Courses to be deleted")), {} };
        // Every course of the stage is listed, including those that belong to groups.
        for (const auto& course : aContext.StageCourses)
            deleted.Lines.append(course.first);
        sections.push_back(std::move(deleted));
    }

    TCourseImportPreviewSection updated { TCourseImportPreviewKind::CoursesToBeUpdated,
        QStringLiteral("Courses to be updated"), {} };
    TCourseImportPreviewSection added { TCourseImportPreviewKind::CoursesToBeAdded,
        Tr(QStringLiteral("STR_COURSES_TO_BE_ADDED"), QStringLiteral("Courses to be added")), {} };
    TCourseImportPreviewSection linked { TCourseImportPreviewKind::LinkedClasses,
        Tr(QStringLiteral("STR_LINKED_CLASSES"),
            QStringLiteral("Classes to be linked with courses (Class-->Course)")),
        {} };

    // Keeping the first class of each case-folded name matches the store's LinkClasses: "u13" and
    // "U13" in the file both find the same class.
    QHash<QString, QString> classes; // case-folded name -> the first class's name
    for (const auto& [name, id] : aContext.Classes) {
        const QString key = name.toCaseFolded();
        if (!classes.contains(key))
            classes.insert(key, name);
    }

    TCourseImportPlanner planner(aOptions.Mode, aContext.StageCourses);
    for (const TImportCourse& course : aImported.Courses) {
        const TCourseImportPlanner::TStep step = planner.Plan(course);
        // A reuse-mode match is listed as updated even when the store leaves it unchanged.
        if (step.Action == TCourseImportAction::Update
            || step.Action == TCourseImportAction::LeaveUnchanged) {
            updated.Lines.append(course.CourseName);
            continue;
        }
        QString line = course.CourseName;
        if (course.ListOfVariations.size() > 1) {
            line += QStringLiteral(" (") + Tr(QStringLiteral("STR_VARIATIONS"), QStringLiteral("Variations"))
                + QStringLiteral(": ") + QString::number(course.ListOfVariations.size()) + QLatin1Char(')');
        }
        // A course without variations is listed like the others, though storing makes no row of it.
        added.Lines.append(line);
        if (step.Action != TCourseImportAction::Insert)
            continue;
        // Recording the names storing will give (the ID is never read here) lets a later course of
        // the file with such a name show as updated, as the store treats it.
        for (const TImportVariation& variation : course.ListOfVariations)
            planner.Stored(StoredCourseName(course, variation), 0);

        // Only single-variation courses are linked, as in the store: a group has no one course to
        // give a class.
        if (course.ListOfVariations.size() != 1)
            continue;
        for (const QString& className : course.ListOfCategories) {
            const auto found = classes.constFind(className.toCaseFolded());
            if (found != classes.constEnd())
                linked.Lines.append(*found + QStringLiteral("\t-->\t") + course.CourseName);
        }
    }

    if (aOptions.Mode == TCourseImportMode::UseExistingCourses)
        sections.push_back(std::move(updated));
    sections.push_back(std::move(added));
    // With the option on, the section appears even when no class matches.
    if (aOptions.AutoLinkClassesAndCourses)
        sections.push_back(std::move(linked));
    if (!aImported.ErrorLines.empty()) {
        TCourseImportPreviewSection errors { TCourseImportPreviewKind::LinesWithErrors,
            Tr(QStringLiteral("STR_LINES_WITH_ERRORS"), QStringLiteral("Lines with errors")), {} };
        for (const TImportErrorLine& line : aImported.ErrorLines)
            errors.Lines.append(line.Text);
        sections.push_back(std::move(errors));
    }
    return sections;
}
