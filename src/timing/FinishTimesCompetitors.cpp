/*
 * Builds the finish desk's competitor query for one stage and derives the total-time column's sort
 * value and text from the finish type and competition time.
 */
#include "timing/FinishTimesCompetitors.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/fb/FbQuery.h"
#include "timing/ChipCheck.h"

void PrepareFinishTimesCompetitorsQuery(TFbQuery& aQuery, int aStage, int aCompetitorID)
{
    // The stage number becomes part of the column names (StartTime3, FinishType3, ...), which a
    // parameter cannot supply, so it comes from CheckedStage.
    const QString s = QString::number(CheckedStage(aStage));
    QString sql = QStringLiteral("select qrvCompetitor.ID as CompetitorID, FirstName, LastName, StartNumber, "
                                 "LongName, CategoryName, ")
        + QStringLiteral("StartTime") + s + QStringLiteral(", ") + QStringLiteral("FinishTime") + s
        + QStringLiteral(", ") + QStringLiteral("CompetitionTime") + s + QStringLiteral(" as TotalTime ")
        + QStringLiteral(", ") + QStringLiteral("FinishType") + s + QStringLiteral(", ")
        + QStringLiteral("ChipNumber") + s
        + QStringLiteral(
            " from qrvCompetitor left outer join qrvClub on qrvClub.ID = ClubID, qrvCategory where "
            "qrvCategory.ID = CategoryID");
    // Any negative ID reads the whole stage.
    if (aCompetitorID >= 0)
        sql += QStringLiteral(" and qrvCompetitor.ID = :CompetitorID");
    aQuery.SetSQL(sql);
    if (aCompetitorID >= 0)
        aQuery.ParamByName(QStringLiteral("CompetitorID")).SetValue(aCompetitorID);
}

Variant FinishTimesTotalSortValue(const Variant& aFinishType, const Variant& aCompetitionTime)
{
    // A finish type that is not a number counts as 0, no result.
    const int finishType = aFinishType.isNumber() ? aFinishType.toInt() : 0;
    if (finishType == 0)
        return Variant(-1000);
    // Type 1 with a Null time sorts with the competitors who have no result: -1000.
    if (finishType == 1)
        return aCompetitionTime.isNumber() ? aCompetitionTime : Variant(-1000);
    // For example, type 3 gives -3, which sorts below type 2 at -2 and above every time.
    return Variant(-finishType);
}

QString FinishTimesTotalText(const Variant& aFinishType, const Variant& aCompetitionTime, int aFirstStart)
{
    // A Null finish type shows an empty cell, while type 0 goes to GetFinishTypeText like types 2
    // to 5.
    if (!aFinishType.isNumber())
        return {};
    const int finishType = aFinishType.toInt();
    if (finishType == 1)
        return FormatTimeHundredths(aCompetitionTime, CurrentSettings()->ResultsTimeFormat, aFirstStart);
    return GetFinishTypeText(finishType);
}
