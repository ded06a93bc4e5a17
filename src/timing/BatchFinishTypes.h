#pragma once

#include "core/base/Variant.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

// Setting one finish type for many competitors of a stage, typically "did not start" for every
// competitor whose chip was not read.

struct TBatchCompetitorRow
{
    int ID = 0;
    int FinishType = 0;
    QString LastName, FirstName;
    Variant ChipNumber, StartTime, FinishTime, CompetitionTime;
    bool IsVacant = false;
};
// Every competitor in ID order with the columns of the stage.
std::vector<TBatchCompetitorRow> LoadBatchCompetitors(int aStage);

// A row is hidden when its chip number's decimal text is one of the chip lines (exactly), and a
// vacant row unless vacants are shown.
bool IsBatchRowShown(const TBatchCompetitorRow& aRow, const QSet<QString>& aChipLines, bool aShowVacants);

// The lines of a chip file as they stand, only the line ends (LF or CR LF) removed. Throws
// std::runtime_error with the reason when the file cannot be read.
QStringList ReadChipNumberLines(const QString& aFileName);

// The sort key of a result: the competition time for finish type 1, else minus the finish type, and
// -1000 for no finish type.
Variant FinishTypeSortKey(int aFinishType, const Variant& aCompetitionTime);

// Writes aFinishType (1..5) to FinishType of the stage of every listed competitor and nothing else, in
// one transaction; a failure rolls it all back and passes on.
void SetBatchFinishType(int aStage, int aFinishType, std::span<const int> aIDs);
