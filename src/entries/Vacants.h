#pragma once

#include <QString>
#include <optional>
#include <vector>

class TFirebirdManager;

// Vacants: placeholder entries (IsVacant 1, first name the settings' vacant text) that keep start
// slots free in a class for late entrants. The plan says how many to add per class; generating
// stores them all in one transaction. Vacants get no start number or time: the draw places them.

// One class of the vacants plan.
struct TVacantsRow
{
    int ClassID = 0;
    QString ClassName;
    int Competitors = 0; // entries that are not vacants
    int CurrentVacants = 0;
    std::optional<int> AddVacants; // planned; nothing: none planned
    int NewTotalVacants() const { return CurrentVacants + AddVacants.value_or(0); }
};

// Every class with its counts of entries and vacants (a competitor whose IsVacant is neither 0
// nor 1 counts in neither).
std::vector<TVacantsRow> LoadVacantsRows(const TFirebirdManager& aDatabase);

// The vacants of a percentage plan: aPercent of aCompetitors, halves rounded to the even number,
// at least 1 (a class without entries still gets one).
int PercentageVacants(int aPercent, int aCompetitors);
// Plans aCount for every class, or aPercent of each class's entries.
void PlanSameNumber(std::vector<TVacantsRow>& aRows, int aCount);
void PlanPercentage(std::vector<TVacantsRow>& aRows, int aPercent);

// Inserts the planned vacants of every row, in row order, in one transaction on a connection of
// its own; an error stores none of them and passes on. An empty plan still commits.
void GenerateVacants(
    const TFirebirdManager& aDatabase, const std::vector<TVacantsRow>& aRows, const QString& aVacantText);
// "delete from qrvCompetitor where IsVacant = 1", committed.
void DeleteAllVacants(const TFirebirdManager& aDatabase);
