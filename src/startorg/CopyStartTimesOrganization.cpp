/*
 * Copies one stage's start organisation onto another inside a single transaction: the target
 * stage's class settings, course settings and first controls are cleared first, then each is
 * refilled from the source stage by reading rows with one query and writing them with a second
 * query on the same transaction. Stage-specific class and course columns are named with
 * StageColumn, so stage 3's start box is a column of its own. Any exception is shown through
 * ShowSavingError and the copy returns false without committing.
 */
#include "startorg/CopyStartTimesOrganization.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationData.h"

#include <stdexcept>

namespace {

// "StartBox3=:StartBox, FirstStart3=:FirstStart, StartInterval3=:StartInterval"
QString SetTargetSettings(int aStage)
{
    return StageColumn(QStringLiteral("StartBox"), aStage) + QStringLiteral("=:StartBox, ")
        + StageColumn(QStringLiteral("FirstStart"), aStage) + QStringLiteral("=:FirstStart, ")
        + StageColumn(QStringLiteral("StartInterval"), aStage) + QStringLiteral("=:StartInterval");
}

void Exec(TFbQuery& aQuery, const QString& aSql)
{
    aQuery.SetSQL(aSql);
    aQuery.ExecSQL();
}

// Sets aTarget's StartBox, FirstStart and StartInterval parameters from the current row of
// aSource, taken from the columns of aFromStage; aSource must be positioned on a row.
void CopySettings(const TFbQuery& aSource, TFbQuery& aTarget, int aFromStage)
{
    aTarget.ParamByName(QStringLiteral("StartBox"))
        .SetValue(aSource.FieldByName(StageColumn(QStringLiteral("StartBox"), aFromStage)).AsVariant());
    aTarget.ParamByName(QStringLiteral("FirstStart"))
        .SetValue(aSource.FieldByName(StageColumn(QStringLiteral("FirstStart"), aFromStage)).AsVariant());
    aTarget.ParamByName(QStringLiteral("StartInterval"))
        .SetValue(aSource.FieldByName(StageColumn(QStringLiteral("StartInterval"), aFromStage)).AsVariant());
}

void CheckStage(int aStage, int aNumberOfStages)
{
    // Example: with 4 stages, stage 0 or 5 throws before any query runs.
    if (aStage < 1 || aStage > aNumberOfStages)
        throw std::invalid_argument("stage outside the competition: " + std::to_string(aStage));
    StageColumn(QString(), aStage);
}

} // namespace

QString SameStageCopyMessage()
{
    return Tr(QStringLiteral("STR_COPY_START_ORGANIZATION_SAME_STAGE"),
        QStringLiteral("The stage to copy from and the stage to copy to must differ."));
}

bool CopyStartTimesOrganization(int aFromStage, int aToStage, int aNumberOfStages)
{
    CheckStage(aFromStage, aNumberOfStages);
    CheckStage(aToStage, aNumberOfStages);
    // The target is cleared before the source is read: onto itself the copy would erase it.
    if (aFromStage == aToStage)
        return false;
    // Stage numbers as text, spliced into the SQL and into the error message.
    const QString from = QString::number(aFromStage);
    const QString to = QString::number(aToStage);
    try {
        // Thrown inside the try so a missing database is shown and returns false like any other
        // failure.
        if (!CompetitionDatabase)
            throw EFirebirdError(QStringLiteral("No competition database is open."));
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(
            false, CompetitionDatabase->DBName(), *CompetitionDatabase);
        // The writing query runs in the reading query's own transaction, so the one commit at the
        // end covers both.
        auto target = CompetitionDatabase->GetFirebirdQueryObject(query->OwnTransaction());

        // Categories hold one column set per stage, so this clears the target stage in every row
        // without a stage filter.
        Exec(*query,
            QStringLiteral("update qrvCategory set ") + StageColumn(QStringLiteral("StartBox"), aToStage)
                + QStringLiteral("=null, ") + StageColumn(QStringLiteral("FirstStart"), aToStage)
                + QStringLiteral("=null, ") + StageColumn(QStringLiteral("StartInterval"), aToStage)
                + QStringLiteral("=null"));
        Exec(*query,
            QStringLiteral("update qrvCourse set ") + StageColumn(QStringLiteral("StartBox"), aToStage)
                + QStringLiteral("=null, ") + StageColumn(QStringLiteral("FirstStart"), aToStage)
                + QStringLiteral("=null, ") + StageColumn(QStringLiteral("StartInterval"), aToStage)
                + QStringLiteral("=null where Stage=") + to);
        // First controls are rows per stage, so the target's are deleted here and the source's
        // inserted later.
        Exec(*query, QStringLiteral("delete from qrvFirstControl where Stage=") + to);

        target->SetSQL(QStringLiteral("update qrvCategory set ") + SetTargetSettings(aToStage)
            + QStringLiteral(" where ID=:ID"));
        query->SetSQL(QStringLiteral("select * from qrvCategory"));
        query->Open();
        while (!query->Eof()) {
            // Example from stage 1 to 3: StartBox1 of this category is written to its StartBox3,
            // found by ID.
            CopySettings(*query, *target, aFromStage);
            target->ParamByName(QStringLiteral("ID"))
                .SetValue(query->FieldByName(QStringLiteral("ID")).AsVariant());
            target->ExecSQL();
            query->Next();
        }
        query->Close();

        // Courses are rows per stage: a target course is found by its name within the target
        // stage.
        target->SetSQL(QStringLiteral("update qrvCourse set ") + SetTargetSettings(aToStage)
            + QStringLiteral(" where CourseName=:CourseName and Stage=") + to);
        query->SetSQL(QStringLiteral("select * from qrvCourse where Stage=") + from);
        query->Open();
        while (!query->Eof()) {
            CopySettings(*query, *target, aFromStage);
            target->ParamByName(QStringLiteral("CourseName"))
                .SetValue(query->FieldByName(QStringLiteral("CourseName")).AsVariant());
            target->ExecSQL();
            query->Next();
        }
        query->Close();

        target->SetSQL(
            QStringLiteral("insert into qrvFirstControl (Stage, Code, StartBox, FirstStart, StartInterval) "
                           "values (:Stage, :Code, :StartBox, :FirstStart, :StartInterval)"));
        query->SetSQL(QStringLiteral("select * from qrvFirstControl where Stage=") + from);
        query->Open();
        while (!query->Eof()) {
            // The copy gets the target stage; the other columns are copied unchanged.
            target->ParamByName(QStringLiteral("Stage")).SetValue(aToStage);
            target->ParamByName(QStringLiteral("Code"))
                .SetValue(query->FieldByName(QStringLiteral("Code")).AsVariant());
            target->ParamByName(QStringLiteral("StartBox"))
                .SetValue(query->FieldByName(QStringLiteral("StartBox")).AsVariant());
            target->ParamByName(QStringLiteral("FirstStart"))
                .SetValue(query->FieldByName(QStringLiteral("FirstStart")).AsVariant());
            target->ParamByName(QStringLiteral("StartInterval"))
                .SetValue(query->FieldByName(QStringLiteral("StartInterval")).AsVariant());
            target->ExecSQL();
            query->Next();
        }
        query->Close();

        // The writing query is freed before the transaction it uses is committed.
        target.reset();
        query->OwnTransaction().Commit();
        return true;
    } catch (const std::exception& e) {
        // Freeing the query rolled its transaction back: the target stage is as it was.
        ShowSavingError(QStringLiteral("Copying the start organization of stage ") + from
                + QStringLiteral(" to stage ") + to + QStringLiteral(" failed"),
            e);
        return false;
    }
}
