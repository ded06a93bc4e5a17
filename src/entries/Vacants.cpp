/*
 * Loads each class's counts of entries and vacants, fills in a number of vacants to add per class,
 * inserts that many vacant competitors, or removes every vacant. Between loading and generating,
 * the plan lives only in the TVacantsRow vector; nothing is stored until GenerateVacants commits.
 */
#include "entries/Vacants.h"

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"

#include <algorithm>

std::vector<TVacantsRow> LoadVacantsRows(const TFirebirdManager& aDatabase)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    // Two left joins on grouped counts give each class its vacants and non-vacants; a class with
    // none of one kind gets null there, which coalesce turns into 0.
    query->SetSQL(QStringLiteral(
        "select ID, CategoryName, coalesce(NumVacants, 0) as NumVacants, Coalesce(NumNonVacants, 0) as "
        "NumNonVacants from qrvCategory left outer join (select CategoryID, count(*) as NumVacants from "
        "qrvCompetitor where IsVacant=1 group by CategoryID) as NumVacantsTempTable on "
        "NumVacantsTempTable.CategoryID = qrvCategory.ID left outer join (select CategoryID, count(*) as "
        "NumNonVacants from qrvCompetitor where IsVacant=0 group by CategoryID) as NumNonVacantsTempTable on "
        "NumNonVacantsTempTable.CategoryID = qrvCategory.ID"));
    std::vector<TVacantsRow> rows;
    for (query->Open(); !query->Eof(); query->Next()) {
        TVacantsRow row;
        row.ClassID = query->FieldByName(QStringLiteral("ID")).AsInteger();
        row.ClassName = query->FieldByName(QStringLiteral("CategoryName")).AsString();
        row.CurrentVacants = query->FieldByName(QStringLiteral("NumVacants")).AsInteger();
        row.Competitors = query->FieldByName(QStringLiteral("NumNonVacants")).AsInteger();
        rows.push_back(std::move(row));
    }
    return rows;
}

int PercentageVacants(int aPercent, int aCompetitors)
{
    // Dividing by 100.0 keeps the fraction: 10% of 25 is 2.5, which rounds to 2, and 10% of 35 is
    // 3.5, which rounds to 4; 0 entries give 0, which is raised to 1.
    const auto vacants = RoundHalfEven(aPercent * (aCompetitors / 100.0));
    return int(std::max<std::int64_t>(vacants, 1));
}

void PlanSameNumber(std::vector<TVacantsRow>& aRows, int aCount)
{
    for (TVacantsRow& row : aRows)
        row.AddVacants = aCount;
}

void PlanPercentage(std::vector<TVacantsRow>& aRows, int aPercent)
{
    for (TVacantsRow& row : aRows)
        row.AddVacants = PercentageVacants(aPercent, row.Competitors);
}

void GenerateVacants(
    const TFirebirdManager& aDatabase, const std::vector<TVacantsRow>& aRows, const QString& aVacantText)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    for (const TVacantsRow& row : aRows) {
        // A row with no plan adds nothing.
        for (int i = 0; i < row.AddVacants.value_or(0); ++i) {
            qrvCompetitor vacant(nullptr, query.get());
            vacant.FirstName = aVacantText;
            vacant.CategoryID = row.ClassID;
            vacant.IsVacant = 1;
            vacant.Save();
        }
    }
    // The commit comes only after the last insert, so a throw from any Save leaves the transaction
    // uncommitted.
    query->OwnTransaction().Commit();
}

void DeleteAllVacants(const TFirebirdManager& aDatabase)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("delete from qrvCompetitor where IsVacant = 1"));
    query->ExecSQL();
    query->OwnTransaction().Commit();
}
