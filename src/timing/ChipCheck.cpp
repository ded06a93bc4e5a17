/*
 * Finds the competitor a card belongs to for a stage, joined with its class, and copies its stored
 * stage data into a TChipCheck. It then checks the start time and the course and returns the first
 * problem code found. All reading goes through aQuery in turn: first the competitor select, then
 * the course select prepared from the competitor's course and class IDs.
 */
#include "timing/ChipCheck.h"

#include "core/base/Functions.h"
#include "core/db/DBSchema.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/StoredReadout.h"
#include "core/fb/FbQuery.h"
#include "timing/ReadoutProblems.h"

#include <stdexcept>

int CheckedStage(int aStage)
{
    if (aStage < 1 || aStage > MaxStages)
        throw std::invalid_argument("stage out of range: " + std::to_string(aStage));
    // Returns the stage unchanged, so the call can sit inside an expression.
    return aStage;
}

namespace {

Variant StageField(const TFbQuery& aQuery, const QString& aBaseName, int aStage)
{
    return aQuery.FieldByName(aBaseName + QString::number(aStage)).AsVariant();
}

bool IsOne(const Variant& aValue)
{
    // A null or non-numeric value counts as not 1.
    return aValue.isNumber() && aValue.toInt() == 1;
}

} // namespace

int CheckControlCard(const TSICardData& aCardData, int aStage, TChipCheck& aChipCheck, int aCompetitorID,
    QStringList* aCourseControls, TFbQuery& aQuery, TCardEvaluationContext& aContext,
    const std::function<void(int aStartSeconds)>& aCheckUnsynchronised)
{
    // Reset first, so nothing from an earlier check survives. On codes found after the first
    // select (no start, no course, no controls), the competitor's fields stay filled.
    aChipCheck = TChipCheck();
    const QString stage = QString::number(CheckedStage(aStage));

    const QString select
        = QStringLiteral("select * from qrvCompetitor, qrvCategory where qrvCategory.ID = CategoryID and ");
    // By chip number several competitors can match; by ID at most one can.
    if (aCompetitorID == -1) {
        aQuery.SetSQL(select + QStringLiteral("ChipNumber") + stage + QStringLiteral("=:ChipNumber"));
        aQuery.ParamByName(QStringLiteral("ChipNumber")).SetValue(ParseCardNumber(aCardData.CardNumber));
    } else {
        aQuery.SetSQL(select + QStringLiteral("qrvCompetitor.ID=:ID"));
        aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
    }
    aQuery.Open();
    if (aQuery.Eof()) {
        aQuery.Close();
        return rpUnknownChipNumber;
    }
    // The competitor's columns come first: its ID and CourseID<n> win over the class's.
    aChipCheck.FullName = GetFullNameFromQuery(aQuery);
    aChipCheck.CategoryName = aQuery.FieldByName(QStringLiteral("CategoryName")).AsString();
    aChipCheck.CompetitorID = aQuery.FieldByName(QStringLiteral("ID")).AsInteger();
    aChipCheck.StartNumber = aQuery.FieldByName(QStringLiteral("StartNumber")).AsVariant();
    aChipCheck.IsVacant = IsOne(aQuery.FieldByName(QStringLiteral("IsVacant")).AsVariant());
    const Variant remote = StageField(aQuery, QStringLiteral("ResultIsRemote"), aStage);
    // Any nonzero number counts as remote.
    aChipCheck.CurrentResultIsRemote = remote.isNumber() && remote.toInt() != 0;
    aChipCheck.RelativeStartTime = StageField(aQuery, QStringLiteral("StartTime"), aStage);
    aChipCheck.OldFinishTime = StageField(aQuery, QStringLiteral("FinishTime"), aStage);
    const Variant oldFinishType = StageField(aQuery, QStringLiteral("FinishType"), aStage);
    aChipCheck.OldFinishType = oldFinishType.isNumber() ? oldFinishType.toInt() : 0;
    // No finish time but finish type 3 still counts as old data.
    aChipCheck.HasOldData = !aChipCheck.OldFinishTime.isEmpty() || aChipCheck.OldFinishType != 0;
    aChipCheck.ChipRented = IsOne(aQuery.FieldByName(QStringLiteral("ChipRented")).AsVariant());
    aChipCheck.ChipReturned = IsOne(aQuery.FieldByName(QStringLiteral("ChipReturned")).AsVariant());
    const Variant courseID = StageField(aQuery, QStringLiteral("CourseID"), aStage);
    const int categoryID = aQuery.FieldByName(QStringLiteral("CategoryID")).AsInteger();
    // Stepping to a second row reveals a shared chip number; the check is then cleared so that the
    // caller sees no competitor.
    aQuery.Next();
    const bool duplicated = !aQuery.Eof();
    aQuery.Close();
    if (duplicated) {
        aChipCheck = TChipCheck();
        return rpDuplicatedChipNumber;
    }

    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    // Without a start or a first start, FinishTime stays 0.
    if (aChipCheck.RelativeStartTime.isEmpty() || !firstStart)
        return rpNoStartTime;
    const int startSeconds = *GetAbsoluteStartSeconds(aChipCheck.RelativeStartTime, *firstStart);
    // The callback runs before the finish is computed, because the finish depends on aContext's
    // unsynchronised controls.
    if (aCheckUnsynchronised)
        aCheckUnsynchronised(startSeconds);
    aChipCheck.FinishTime = GetCardFinishTime(aCardData, startSeconds, aStage, aContext);

    // The course and class IDs were read before the first select was closed, because the query is
    // reused here.
    PrepareCompetitorCourseQuery(aQuery, aStage, courseID, categoryID);
    aQuery.Open();
    if (aQuery.Eof()) {
        aQuery.Close();
        return rpCourseNotAssigned;
    }
    const QStringList controls = ReadCourseEntries(aQuery);
    aQuery.Close();
    if (controls.isEmpty())
        return rpCourseHasNoControls;
    // The controls are handed out only when the card passes every check.
    if (aCourseControls)
        *aCourseControls = controls;
    return rpNone;
}
