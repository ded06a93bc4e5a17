/*
 * Holds the rules of the unknown-chip dialog: which competitors to list, when to offer the
 * following-stages box, how a grid row becomes a selection, finding a row by start number, and
 * writing the chip number. Grid rows are read by field name through TGridRowModel. The write is a
 * single update that sets the chip column of each stage in range.
 */
#include "timing/UnknownChipSelection.h"

#include "core/base/Functions.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/grid/GridRowModel.h"
#include "timing/ChipCheck.h"

#include <algorithm>

void PrepareUnknownChipCompetitorsQuery(TFbQuery& aQuery, int aStage, int aCardNumber, bool aDuplicated)
{
    const QString stage = QString::number(CheckedStage(aStage));
    if (!aDuplicated) {
        aQuery.SetSQL(QStringLiteral("select * from qrvCompetitor"));
        return;
    }
    // The stage goes into the column name, so stage 3 gives ChipNumber3; the card number is bound
    // as a parameter.
    aQuery.SetSQL(QStringLiteral("select * from qrvCompetitor where ChipNumber") + stage
        + QStringLiteral("=:ChipNumber"));
    aQuery.ParamByName(QStringLiteral("ChipNumber")).SetValue(aCardNumber);
}

bool OffersChipNumberForFollowingStages(bool aDuplicated, int aStage, int aNumberOfStages)
{
    // With 3 stages, stage 2 offers the box and stage 3 does not.
    return !aDuplicated && aStage < aNumberOfStages;
}

TSelectedCompetitor SelectedCompetitorOfRow(const TGridRowModel& aRows, int aRow)
{
    TSelectedCompetitor selected;
    if (aRow < 0 || aRow >= aRows.RowCount())
        return selected;
    selected.ID = aRows.FieldValue(aRow, QStringLiteral("ID")).toInt();
    const Variant startNumber = aRows.FieldValue(aRow, QStringLiteral("StartNumber"));
    // A start number field that is not a number gives -1.
    selected.StartNumber = startNumber.isNumber() ? startNumber.toInt() : -1;
    selected.Name = BuildFullName(aRows.FieldValue(aRow, QStringLiteral("FirstName")),
        aRows.FieldValue(aRow, QStringLiteral("LastName")));
    return selected;
}

int FindRowByStartNumber(const TGridRowModel& aRows, const std::vector<int>& aShownRows, const QString& aText)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return -1;
    const int field = aRows.FieldIndex(QStringLiteral("StartNumber"));
    for (const int row : aShownRows) {
        const Variant startNumber = aRows.FieldValue(row, field);
        // Compared as the text of a whole number, so "7" matches 7 but "07" does not.
        if (startNumber.isNumber() && QString::number(startNumber.toInt64()) == text)
            return row;
    }
    return -1;
}

int FirstShownRow(const std::vector<int>& aShownRows)
{
    return aShownRows.empty() ? -1 : aShownRows.front();
}

void WriteUnknownChipNumber(
    int aCompetitorID, int aStage, int aCardNumber, bool aAllFollowingStages, int aNumberOfStages)
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    const int first = CheckedStage(aStage);
    // With stage 2 and 5 stages, columns 2 to 5 are set. A stage count below the stage sets just
    // that stage.
    const int last = aAllFollowingStages ? std::clamp(aNumberOfStages, first, MaxStages) : first;
    QStringList columns;
    for (int stage = first; stage <= last; ++stage)
        columns << QStringLiteral(" ChipNumber") + QString::number(stage) + QStringLiteral("=:ChipNumber");
    const std::unique_ptr<TFbQuery> query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
    // Each column starts with a blank, so the joined list follows "set" directly, and one bound
    // ChipNumber serves every column.
    query->SetSQL(QStringLiteral("update qrvCompetitor set") + columns.join(QLatin1Char(','))
        + QStringLiteral(" where ID = :ID"));
    query->ParamByName(QStringLiteral("ChipNumber")).SetValue(aCardNumber);
    query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
    query->ExecSQL();
}
