/*
 * Builds the fee overview and its start-fee totals. LoadFeeOverview first reads the fee settings,
 * classes, custom fields and clubs, then walks the competitor query, computing each row's start
 * fee and chip rent and copying the column of each fee-carrying custom field. The cells of each
 * row follow FieldNames, which must match the FeeOverviewColumn indexes and the order of
 * FeeFields. FeeOverviewTotals then folds the rows per club, where a club's flat fee takes the
 * place of its competitors' start fees.
 */
#include "entries/FeeOverview.h"

#include "core/db/CompetitorStatements.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "core/db/Lookups.h"
#include "core/model/Fees.h"

#include <memory>

namespace {

// Every loader and the competitor query call this, so each read gets a query and connection of its
// own.
std::unique_ptr<TIBCQueryWithTransaction> NewQuery(const TFirebirdManager& aDatabase)
{
    return TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
}

template <class T>
std::vector<std::unique_ptr<T>> LoadAll(const TFirebirdManager& aDatabase, const QString& aSql = {})
{
    auto query = NewQuery(aDatabase);
    const TPersistentObjectLoader loader(&query->OwnConnection(), nullptr);
    return loader.LoadCollection<T>(aSql, query.get());
}

TFeeSettings ReadFeeSettings(const TFirebirdManager& aDatabase)
{
    TFeeSettings settings;
    auto query = NewQuery(aDatabase);
    const TPersistentObjectLoader loader(&query->OwnConnection(), nullptr);
    // The competition is the row with ID 1; when it is missing, the default-constructed settings
    // are returned unchanged.
    const auto competition = loader.LoadByID<qrvCompetition>(1, {}, query.get());
    if (!competition)
        return settings;
    // Unassigned entry dates are stored as Null.
    for (int k = 0; k < MaxEntryDates; ++k)
        settings.EntryDates[std::size_t(k)] = competition->EntryDate[std::size_t(k)].isUnassigned()
            ? Variant::Null()
            : competition->EntryDate[std::size_t(k)];
    settings.NumberOfStages = competition->NumberOfStages;
    settings.OneDayChipRentFee = competition->OneDayChipRentFee;
    settings.AllDaysChipRentFee = competition->AllDaysChipRentFee;
    return settings;
}

} // namespace

std::optional<double> TFeeOverview::FlatStartFee(const Variant& aClubID) const
{
    // Competitors without a club never have a flat fee.
    if (aClubID.isEmpty())
        return std::nullopt;
    const auto club = Clubs.find(aClubID.toInt());
    if (club == Clubs.end() || club->second.FlatStartFee.isEmpty())
        return std::nullopt;
    return club->second.FlatStartFee.toDouble();
}

TFeeOverview LoadFeeOverview(const TFirebirdManager& aDatabase)
{
    const TFeeSettings settings = ReadFeeSettings(aDatabase);
    const auto categories = LoadAll<qrvCategory>(aDatabase);
    const auto customFields
        = LoadAll<qrvCustomField>(aDatabase, QStringLiteral("select * from qrvCustomField order by OrderID"));

    TFeeOverview overview;
    for (const auto& club : LoadAll<qrvClub>(aDatabase)) {
        TFeeOverviewClub entry { club->ID, club->LongName, Variant::Null() };
        // Only StartFeeType 1 with a non-empty CustomStartFee gives a flat fee; every other club
        // keeps Null, so its total is the sum of its competitors' fees.
        if (club->StartFeeType == 1 && !club->CustomStartFee.isEmpty())
            entry.FlatStartFee = club->CustomStartFee;
        overview.Clubs.emplace(club->ID, std::move(entry));
    }
    overview.FieldNames = { QStringLiteral("ID"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
        QStringLiteral("ClubID"), QStringLiteral("StartFee"), QStringLiteral("ChipRentFee") };
    std::vector<TCustomFieldForFees> feeFields;
    for (const auto& field : customFields) {
        // Every custom field goes to the SQL builder, but only a field with a non-zero ApplyFee
        // and type 2 or 3 gets an overview column, named after its ID (field 7 gives "Fee7").
        feeFields.push_back({ field->ID, field->FieldType, field->ApplyFee });
        if (field->ApplyFee == 0
            || (field->FieldType != 2 && field->FieldType != 3)) // only these carry a fee
            continue;
        overview.FeeFields.push_back({ field->ID, field->FieldName });
        overview.FieldNames.append(QStringLiteral("Fee%1").arg(field->ID));
    }

    auto query = NewQuery(aDatabase);
    query->SetSQL(GetCompetitorsWithCustomFieldFeesSQL(std::span<const TCustomFieldForFees>(feeFields)));
    for (query->Open(); !query->Eof(); query->Next()) {
        const auto field = [&](const char* aName) { return query->FieldByName(QString::fromLatin1(aName)); };
        // The running-stage count feeds both the start fee and the chip rent.
        const int runningStages = GetNumberOfRunningStages(*query, settings.NumberOfStages);
        const int categoryID = field("CategoryID").AsInteger();
        // A Null CategoryID gives no class, rather than a lookup of the integer read from the Null
        // column.
        const qrvCategory* category
            = field("CategoryID").IsNull() ? nullptr : FindCategoryByID(categoryID, categories);
        std::vector<Variant> row;
        row.reserve(std::size_t(overview.FieldNames.size()));
        row.push_back(field("ID").AsVariant());
        row.push_back(field("FirstName").AsVariant());
        row.push_back(field("LastName").AsVariant());
        row.push_back(field("ClubID").AsVariant());
        row.push_back(CalculateStartFee(field("StartFeeType").AsInteger(), field("EntryDate").AsVariant(),
            field("CustomStartFee").AsVariant(), runningStages, category, settings));
        row.push_back(CalculateChipRentFee(field("ChipRented").AsVariant(), runningStages, settings));
        // Filling in FeeFields order keeps cell FirstFeeField + k paired with FeeFields[k].
        for (const TFeeOverviewField& feeField : overview.FeeFields)
            row.push_back(query->FieldByName(QStringLiteral("Fee%1").arg(feeField.ID)).AsVariant());
        overview.Rows.push_back(std::move(row));
    }
    return overview;
}

TFeeOverviewTotals FeeOverviewTotals(const TFeeOverview& aOverview)
{
    TFeeOverviewTotals totals;
    for (const auto& row : aOverview.Rows) {
        const Variant& club = row[FeeOverviewColumn::ClubID];
        // Rows without a club are grouped under key -1.
        const int key = club.isEmpty() ? -1 : club.toInt();
        // A flat fee is assigned, not added: a club with a flat fee of 50 and three competitors
        // totals 50, while a club without one and fees of 10 and 12 totals 22.
        if (const std::optional<double> flat = aOverview.FlatStartFee(club))
            totals.ClubStartFees[key] = *flat;
        else
            totals.ClubStartFees[key] += row[FeeOverviewColumn::StartFee].toDouble();
    }
    for (const auto& [club, fee] : totals.ClubStartFees)
        totals.StartFee += fee;
    return totals;
}
