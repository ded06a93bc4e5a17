/*
 * Supports setting one finish type for many competitors of a stage. The stage number is checked
 * against 1..10 and pasted into the column names. Rows are loaded in ID order and can be filtered
 * against the lines of a chip file. The chosen finish type is then written for a list of IDs in
 * one transaction.
 */
#include "timing/BatchFinishTypes.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"
#include "timing/QueryTransaction.h"

#include <QFile>
#include <stdexcept>

namespace {

QString StageText(int aStage)
{
    // The range check guards the text that is pasted into column names.
    if (aStage < 1 || aStage > 10)
        throw std::invalid_argument("stage out of range");
    return QString::number(aStage);
}

} // namespace

std::vector<TBatchCompetitorRow> LoadBatchCompetitors(int aStage)
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition is open"));
    const QString s = StageText(aStage);
    const auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
    query->SetSQL(
        QStringLiteral("select ID, FinishType%1, LastName, FirstName, ChipNumber%1, StartTime%1, "
                       "FinishTime%1, CompetitionTime%1, IsVacant from qrvCompetitor order by id asc")
            .arg(s));
    std::vector<TBatchCompetitorRow> rows;
    for (query->Open(); !query->Eof(); query->Next()) {
        TBatchCompetitorRow& row = rows.emplace_back();
        row.ID = query->Field(0).AsInteger();
        // A null finish type reads as 0, which FinishTypeSortKey turns into -1000.
        row.FinishType = query->Field(1).IsNull() ? 0 : query->Field(1).AsInteger();
        row.LastName = query->Field(2).AsString();
        row.FirstName = query->Field(3).AsString();
        row.ChipNumber = query->Field(4).AsVariant();
        row.StartTime = query->Field(5).AsVariant();
        row.FinishTime = query->Field(6).AsVariant();
        row.CompetitionTime = query->Field(7).AsVariant();
        // A row is vacant only when the column is exactly 1; null or any other number is not
        // vacant.
        row.IsVacant = !query->Field(8).IsNull() && query->Field(8).AsInteger() == 1;
    }
    return rows;
}

bool IsBatchRowShown(const TBatchCompetitorRow& aRow, const QSet<QString>& aChipLines, bool aShowVacants)
{
    // A null chip number is never hidden by the file. Matching is on the decimal text, so chip
    // 123456 is hidden by the line "123456" but not by " 123456" or "0123456".
    if (aRow.ChipNumber.isNumber() && aChipLines.contains(QString::number(aRow.ChipNumber.toInt64())))
        return false;
    return aShowVacants || !aRow.IsVacant;
}

QStringList ReadChipNumberLines(const QString& aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // readLine keeps the line end, so LF is cut first and then a CR before it; empty lines
        // stay as empty strings.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    return lines;
}

Variant FinishTypeSortKey(int aFinishType, const Variant& aCompetitionTime)
{
    if (aFinishType == 1)
        return aCompetitionTime;
    // Finish type 3 gives -3; no finish type gives -1000.
    return Variant(aFinishType == 0 ? -1000 : -aFinishType);
}

void SetBatchFinishType(int aStage, int aFinishType, std::span<const int> aIDs)
{
    // Checked before the database is touched.
    if (aFinishType < 1 || aFinishType > 5)
        throw std::invalid_argument("finish type out of range");
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition is open"));
    const auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    RunInTransaction(*query, [&] {
        // The stage and finish type are formatted into the statement once; only the ID is bound,
        // and the statement runs again for each ID. An empty list runs the transaction with no
        // update.
        query->SetSQL(QStringLiteral("update qrvCompetitor set FinishType") + StageText(aStage)
            + QStringLiteral("=") + QString::number(aFinishType) + QStringLiteral(" where ID = :ID"));
        for (const int id : aIDs) {
            query->ParamByName(QStringLiteral("ID")).SetValue(id);
            query->ExecSQL();
        }
    });
}
