/*
 * Loads one stored readout for display. LoadReadoutForDisplay reads the readout row joined with
 * its punches into a TPunchRecordFixer and processes them from the competitor's start. It then
 * runs a second statement for the course and aligns the punches with the course entries. Both
 * statements run on the same query one after the other, each closed before the next is set. The
 * overload without a context reads the context first on a new query of its own.
 */
#include "core/evaluation/StoredReadout.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/SICardData.h"

void PrepareCompetitorCourseQuery(TFbQuery& aQuery, int aStage, const Variant& aCourseID, int aCategoryID)
{
    if (!aCourseID.isEmpty()) {
        aQuery.SetSQL(QStringLiteral("select * from qrvCourse where ID = :CourseID"));
        aQuery.ParamByName(QStringLiteral("CourseID")).SetValue(aCourseID);
    } else {
        // The class row has one course column per stage, so the column name is built from the
        // stage number: stage 2 compares CourseID2.
        aQuery.SetSQL(QStringLiteral("select * from qrvCategory, qrvCourse where qrvCategory.CourseID")
            + QString::number(aStage) + QStringLiteral(" = qrvCourse.ID and qrvCategory.ID=:CategoryID"));
        aQuery.ParamByName(QStringLiteral("CategoryID")).SetValue(aCategoryID);
    }
}

QStringList ReadCourseEntries(const TFbQuery& aQuery)
{
    QStringList entries;
    // Stops at the first absent column or the first Null, so entries after a Null one are never
    // read.
    for (int k = 1; k <= 70; ++k) {
        const int index = aQuery.FieldIndex(QStringLiteral("CONTROL%1").arg(k));
        if (index < 0)
            break;
        const TFbField field = aQuery.Field(index);
        if (field.IsNull())
            break;
        entries << field.AsString();
    }
    return entries;
}

namespace {

// A time column of a stored readout; a Null one is no time at all.
int CardTimeOrNone(const TFbQuery& aQuery, const QString& aColumn)
{
    const TFbField field = aQuery.FieldByName(aColumn);
    // SINoTime marks an absent time, so a Null column is not mistaken for a time of 0.
    return field.IsNull() ? SINoTime : field.AsInteger();
}

} // namespace

TReadoutForDisplay LoadReadoutForDisplay(TFbQuery& aQuery, const Variant& aStartTime, int aStage,
    int aReadoutID, const Variant& aCourseID, int aCategoryID, const TCardEvaluationContext& aContext)
{
    TReadoutForDisplay result;
    // Status keeps its default, NoStartTime, and no fixer is made.
    if (aStartTime.isEmpty())
        return result;
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    if (!firstStart) {
        result.Status = TCardEvaluationStatus::NoFirstStart;
        return result;
    }
    result.Status = TCardEvaluationStatus::Evaluated;
    const int start = *GetAbsoluteStartSeconds(aStartTime, *firstStart);

    aQuery.SetSQL(QStringLiteral(
        "select qrvSICardReadout.OriginalReadoutID, qrvSICardReadout.ReadOutTime, qrvSICardReadout.CardType, "
        "qrvSICardReadout.ClearTime, qrvSICardReadout.CheckTime, qrvSICardReadout.StartTime, "
        "qrvSICardReadout.FinishTime, qrvSIPunches.* from qrvSIPunches right outer join qrvSICardReadout on "
        "ReadoutID=qrvSICardReadout.ID where qrvSICardReadout.ID=:ReadoutID order by qrvSIPunches.ID"));
    aQuery.ParamByName(QStringLiteral("ReadoutID")).SetValue(aReadoutID);
    aQuery.Open();
    // No row means no readout with this ID: a card-type-1 fixer with no punches and no finish
    // stands in.
    if (aQuery.Eof()) {
        result.Fixer = std::make_unique<TPunchRecordFixer>(1);
    } else {
        result.Fixer
            = std::make_unique<TPunchRecordFixer>(aQuery.FieldByName(QStringLiteral("CardType")).AsInteger());
        TPunchRecordFixer& fixer = *result.Fixer;
        fixer.FinishControlTimeAbsolute = CardTimeOrNone(aQuery, QStringLiteral("FinishTime"));
        fixer.ClearControlTimeAbsolute = CardTimeOrNone(aQuery, QStringLiteral("ClearTime"));
        fixer.CheckControlTimeAbsolute = CardTimeOrNone(aQuery, QStringLiteral("CheckTime"));
        fixer.StartControlTimeAbsolute = CardTimeOrNone(aQuery, QStringLiteral("StartTime"));
        fixer.ReadoutTime = aQuery.FieldByName(QStringLiteral("ReadOutTime")).AsDateTime();
        // A readout that refers to no original is itself the original.
        result.IsOriginal = aQuery.FieldByName(QStringLiteral("OriginalReadoutID")).IsNull();
        const int code = aQuery.FieldIndex(QStringLiteral("CODE"));
        const int time = aQuery.FieldIndex(QStringLiteral("PUNCHTIME"));
        const int id = aQuery.FieldIndex(QStringLiteral("ID"));
        // Starts on the first row; a Null code marks the single joined row of a readout without
        // punches, so no punch is added for it.
        for (; !aQuery.Eof() && !aQuery.Field(code).IsNull(); aQuery.Next())
            fixer.AddPunch(
                aQuery.Field(code).AsInteger(), aQuery.Field(time).AsInteger(), aQuery.Field(id).AsInteger());
    }
    aQuery.Close();
    // Runs on both branches, so an empty fixer is processed too before alignment.
    result.Fixer->ProcessPunches(start, aContext.UnsyncControls, aContext.VoidedLegs, aStage);

    PrepareCompetitorCourseQuery(aQuery, aStage, aCourseID, aCategoryID);
    aQuery.Open();
    // With no course row the entry list is empty, and every punch becomes a line of its own.
    const QStringList course = aQuery.Eof() ? QStringList() : ReadCourseEntries(aQuery);
    aQuery.Close();
    // The lines point into the fixer held by unique_ptr, so moving result keeps them valid.
    result.Controls = AlignPunchesWithCourse(*result.Fixer, course);
    return result;
}

TReadoutForDisplay LoadReadoutForDisplay(
    const Variant& aStartTime, int aStage, int aReadoutID, const Variant& aCourseID, int aCategoryID)
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);
    return LoadReadoutForDisplay(query, aStartTime, aStage, aReadoutID, aCourseID, aCategoryID, context);
}
