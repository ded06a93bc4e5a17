/*
 * Builds and parses the SQL pieces and small counts that deal with competitor rows and
 * custom-field fees. ID lists go both ways as comma-separated decimal text. The fee statement
 * joins, for each fee-carrying custom field, its stored value and fee onto each competitor row,
 * and TCompetitorForLoad reads them back by the column names it gives.
 */
#include "core/db/CompetitorStatements.h"

#include "core/db/FirebirdDBHelper.h"

#include <QStringList>

QString FormatIDList(std::span<const int> aIDs)
{
    QString text;
    for (const int id : aIDs) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(id);
    }
    return text;
}

std::optional<std::vector<int>> ParseIDList(const QString& aText)
{
    std::vector<int> ids;
    if (aText.trimmed().isEmpty())
        return ids;
    // Each item must be a whole number after trimming; "1,,2" or a trailing comma gives an empty
    // item, and the whole text is refused.
    for (const QString& item : aText.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
        ids.push_back(id);
    }
    return ids;
}

QString GetCompetitorsWithCustomFieldFeesSQL(std::span<const TCustomFieldForFees> aCustomFields)
{
    QStringList selects;
    QString joins;
    for (const TCustomFieldForFees& field : aCustomFields) {
        if (field.ApplyFee == 0)
            continue;
        const QString id = QString::number(field.ID);
        // Aliases carry the field's ID so that several fields never clash: ID 7 gives CH7,
        // CField7, FValue7 and Fee7.
        if (field.FieldType == 3) {
            selects << QStringLiteral(
                "CH%1.Checked as FValue%1, case when CH%1.Checked = 1 then CField%1.FeeChecked "
                "else CField%1.FeeUnchecked end as Fee%1")
                           .arg(id);
            joins += QStringLiteral(
                "left outer join qrvCustomFieldValue_Check as CH%1 on CH%1.EntryID=qrvCompetitor.ID "
                "and CH%1.FieldID=%1 left outer join qrvCustomField as CField%1 on CField%1.ID=%1 ")
                         .arg(id);
        } else if (field.FieldType == 2) {
            selects << QStringLiteral("C%1.ValueID as FValue%1, CField%1.Fee as Fee%1").arg(id);
            joins += QStringLiteral(
                "left outer join qrvCustomFieldValue_Combo as C%1 on C%1.EntryID=qrvCompetitor.ID "
                "and C%1.FieldID=%1 left outer join qrvCustomFieldItem_Combo as CField%1 on "
                "C%1.ValueID = CField%1.ID ")
                         .arg(id);
        }
    }
    QString sql = QStringLiteral("select qrvCompetitor.* ");
    // The comma is added only when there are fee columns.
    if (!selects.isEmpty())
        sql += QLatin1Char(',') + selects.join(QLatin1Char(','));
    sql += QStringLiteral(" from qrvCompetitor ") + joins;
    return sql;
}

int GetNumberOfRunningStages(const TFbQuery& aQuery, int aNumberOfStages)
{
    int count = 0;
    // All ten columns are read for every row, but only stages up to aNumberOfStages are counted.
    for (int stage = 1; stage <= 10; ++stage) {
        const TFbField field = aQuery.FieldByName(QStringLiteral("ISRUNNING%1").arg(stage));
        if (stage <= aNumberOfStages && !field.IsNull() && field.AsInteger() == 1)
            ++count;
    }
    return count;
}

int GetNumberOfFeeCustomFields(TFbQuery& aQuery)
{
    int count = 0;
    aQuery.SetSQL(QStringLiteral("select * from qrvCustomField"));
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        const TFbField applyFee = aQuery.FieldByName(QStringLiteral("APPLYFEE"));
        // Only ApplyFee 1 counts here, while the fee statement takes any nonzero value.
        if (!applyFee.IsNull() && applyFee.AsInteger() == 1)
            ++count;
    }
    aQuery.Close();
    return count;
}

int GetNumberOfFeeCustomFields()
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    return GetNumberOfFeeCustomFields(query);
}
