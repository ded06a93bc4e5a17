/*
 * Links classes to a course or a course group of one stage by writing qrvCategory's stage columns.
 * The single-class link and unlink first check the selection, then write through WriteLink;
 * RunLink turns a std::exception into a logged failure. The wizard reads all classes and the
 * stage's courses that are not in a group, matches class names against the comma- or
 * semicolon-separated parts of each course name, and writes every match. All of the wizard's
 * updates share one transaction, committed only after every update succeeds.
 */
#include "entries/ClassLinks.h"

#include "core/base/DelimitedText.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"

namespace {

QChar FoldAToZ(QChar aChar)
{
    // Only ASCII a to z are folded; other letters must match exactly, so "ä" and "Ä" differ.
    return aChar >= QLatin1Char('a') && aChar <= QLatin1Char('z') ? QChar(aChar.unicode() - 32) : aChar;
}

// Sets the class's course and group of the stage in one auto-committed statement.
void WriteLink(const TFirebirdManager& aDatabase, int aStage, int aClassID, const Variant& aCourseID,
    const Variant& aGroupID)
{
    // Each link uses its own transaction, committed at once. Course and group are always written
    // together, so setting one clears the other.
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("update qrvCategory set %1=:CourseID, %2=:GroupID where ID=:ID")
                      .arg(StageColumn(QStringLiteral("CourseID"), aStage),
                          StageColumn(QStringLiteral("GroupID"), aStage)));
    query->ParamByName(QStringLiteral("CourseID")).SetValue(aCourseID);
    query->ParamByName(QStringLiteral("GroupID")).SetValue(aGroupID);
    query->ParamByName(QStringLiteral("ID")).SetValue(aClassID);
    query->ExecSQL();
    query->OwnTransaction().Commit();
}

// Any std::exception is logged under aWhere and reported as the generic update failure; other
// exceptions propagate.
template <class Write> TEditOutcome RunLink(const QString& aWhere, Write aWrite)
{
    try {
        return aWrite();
    } catch (const std::exception& error) {
        LogEntriesError(aWhere, error);
        return TEditOutcome::Failed(CantUpdateDataText());
    }
}

} // namespace

TEditOutcome LinkClassAndCourse(const TFirebirdManager& aDatabase, int aStage, std::optional<int> aClassID,
    const TCourseRowChoice& aChoice)
{
    using TKind = TCourseRowChoice::TKind;
    if (!aClassID || aChoice.Kind == TKind::None)
        return TEditOutcome::Failed(Tr(QStringLiteral("STR_SELECT_CLASS_AND_COURSE"),
            QStringLiteral("In order to link class and course you must seelct one class and one course (or "
                           "course group).")));
    // A course choice marked NotInGroup fails with an empty message.
    if (aChoice.Kind == TKind::NotInGroup)
        return TEditOutcome::Failed({});
    return RunLink(QStringLiteral("TEditClassesForm.LinkButtonClick"), [&] {
        // Linking a group sets the group and clears the stage's course.
        if (aChoice.Kind == TKind::Group) {
            WriteLink(aDatabase, aStage, *aClassID, Variant::Null(), aChoice.ID);
            return TEditOutcome::Done();
        }
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
        query->SetSQL(QStringLiteral("select GroupID from qrvCourse where ID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(aChoice.ID);
        query->Open();
        // A course that belongs to a group is refused. A course ID that is not found is linked
        // anyway, because Eof lets it through.
        if (!query->Eof() && !query->Field(0).IsNull())
            return TEditOutcome::Failed(Tr(QStringLiteral("STR_COURSE_IN_GROUP_CANT_LINK"),
                QStringLiteral(
                    "You can not link class to a course which is in the group. In this case you can "
                    "only link class to course's group.")));
        // The reading query and its transaction are freed before WriteLink opens its own.
        query.reset();
        WriteLink(aDatabase, aStage, *aClassID, aChoice.ID, Variant::Null());
        return TEditOutcome::Done();
    });
}

TEditOutcome UnlinkClass(const TFirebirdManager& aDatabase, int aStage, std::optional<int> aClassID)
{
    if (!aClassID)
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_SELECT_CLASS"), QStringLiteral("Please select class first.")));
    return RunLink(QStringLiteral("TEditClassesForm.UnlinkButtonClick"), [&] {
        WriteLink(aDatabase, aStage, *aClassID, Variant::Null(), Variant::Null());
        return TEditOutcome::Done();
    });
}

bool SameClassName(const QString& aClassName, const QString& aPart)
{
    // Names must be the same length and match character by character after folding, so "H21" does
    // not match "H21A".
    if (aClassName.size() != aPart.size())
        return false;
    for (qsizetype i = 0; i < aClassName.size(); ++i) {
        if (FoldAToZ(aClassName[i]) != FoldAToZ(aPart[i]))
            return false;
    }
    return true;
}

QStringList CourseNameParts(const QString& aCourseName)
{
    QString text = aCourseName;
    // Semicolons count as commas; the text is split by SplitStrictDelimitedText and each part is
    // trimmed.
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList parts = SplitStrictDelimitedText(QLatin1Char(','), text.trimmed());
    for (QString& part : parts)
        part = part.trimmed();
    return parts;
}

std::vector<std::pair<int, int>> MatchClassesToCourses(
    const std::vector<TNamedID>& aClasses, const std::vector<TNamedID>& aCourses)
{
    std::vector<QStringList> parts;
    parts.reserve(aCourses.size());
    for (const TNamedID& course : aCourses)
        parts.push_back(CourseNameParts(course.Name));
    std::vector<std::pair<int, int>> links;
    for (const TNamedID& category : aClasses) {
        std::optional<int> linked;
        // Every course is checked, so when several courses match, the last matching one in
        // aCourses wins. A class that matches no course is not updated.
        for (std::size_t i = 0; i < aCourses.size(); ++i) {
            for (const QString& part : parts[i]) {
                if (SameClassName(category.Name, part))
                    linked = aCourses[i].ID;
            }
        }
        if (linked)
            links.emplace_back(category.ID, *linked);
    }
    return links;
}

TEditOutcome LinkClassesAndCoursesByWizard(const TFirebirdManager& aDatabase, int aStage)
{
    std::unique_ptr<TIBCQueryWithTransaction> query;
    try {
        query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
        // Runs the query's current statement, collects the name and the ID of each row, then
        // closes the query so it can take the next statement.
        const auto read = [&query](const QString& aNameField) {
            std::vector<TNamedID> rows;
            for (query->Open(); !query->Eof(); query->Next())
                rows.push_back({ query->FieldByName(aNameField).AsString(),
                    query->FieldByName(QStringLiteral("ID")).AsInteger() });
            query->Close();
            return rows;
        };
        query->SetSQL(QStringLiteral("select * from qrvCategory"));
        const std::vector<TNamedID> classes = read(QStringLiteral("CategoryName"));
        query->SetSQL(QStringLiteral("select * from qrvCourse where Stage=:Stage and GroupID is null"));
        query->ParamByName(QStringLiteral("Stage")).SetValue(aStage);
        const std::vector<TNamedID> courses = read(QStringLiteral("CourseName"));
        // Each match clears the stage's group and sets its course; the parameters are set again
        // for every row.
        query->SetSQL(QStringLiteral("update qrvCategory set %1=NULL, %2=:CourseID where ID=:CategoryID")
                          .arg(StageColumn(QStringLiteral("GroupID"), aStage),
                              StageColumn(QStringLiteral("CourseID"), aStage)));
        for (const auto& [classID, courseID] : MatchClassesToCourses(classes, courses)) {
            query->ParamByName(QStringLiteral("CourseID")).SetValue(courseID);
            query->ParamByName(QStringLiteral("CategoryID")).SetValue(classID);
            query->ExecSQL();
        }
        // The single commit comes only after all updates have run without error.
        query->OwnTransaction().Commit();
        return TEditOutcome::Done();
    } catch (const std::exception& error) {
        LogEntriesError(QStringLiteral("TEditClassesForm.LinkingWizardButtonClick"), error);
        // Freeing the query rolls back whatever the wizard wrote.
        query.reset();
        return TEditOutcome::Failed(Tr(QStringLiteral("STR_ERROR_IN_LINKING_WIZARD"),
            QStringLiteral("Error occured while linking classes and courses.")));
    }
}
