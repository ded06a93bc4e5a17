/*
 * Reads and writes a competitor's chip flags in the open competition database, and rewrites the
 * chip link in a readout line's name cell. Each database call gets a pooled query from Database(),
 * which throws when no competition is open. ToggleChipReturned reads the state, writes the
 * opposite Returned flag, and then reads the state again, so the caller gets what the database now
 * holds.
 */
#include "timing/RentedChips.h"

#include "core/db/FirebirdDBHelper.h"
#include "timing/QueryTransaction.h"
#include "timing/ReadoutLine.h"

namespace {

TFirebirdManager& Database()
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    return *CompetitionDatabase;
}

// The link is recognised only by its start and end markers.
bool IsChipLink(const QString& aLine)
{
    return aLine.startsWith(ReadoutLinkStart) && aLine.endsWith(ReadoutLinkEnd);
}

} // namespace

std::optional<TChipRentState> LoadChipRentState(int aCompetitorID)
{
    const TPooledQuery query(Database(), true);
    query->SetSQL(QStringLiteral("select ChipRented, ChipReturned from qrvCompetitor where ID = :ID"));
    query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
    query->Open();
    std::optional<TChipRentState> state;
    // A flag is true only for the value 1; any other value counts as false.
    if (!query->Eof())
        state = TChipRentState { query->Field(0).AsInteger() == 1, query->Field(1).AsInteger() == 1 };
    query->Close();
    // Ends the read-only transaction so that it does not stay open on the pooled query.
    RollbackIfActive(*query);
    return state;
}

void MarkCompetitorsChipAsReturnedOrNotReturned(int aCompetitorID, int aReturned)
{
    const TPooledQuery query(Database(), true);
    try {
        query->SetSQL(QStringLiteral("update qrvCompetitor set ChipReturned = :ChipReturned where ID = :ID"));
        query->ParamByName(QStringLiteral("ChipReturned")).SetValue(aReturned);
        query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
        query->ExecSQL();
    } catch (...) {
        RollbackIfActive(*query);
        throw;
    }
}

std::optional<TChipRentState> ToggleChipReturned(int aCompetitorID)
{
    const std::optional<TChipRentState> before = LoadChipRentState(aCompetitorID);
    if (!before)
        return std::nullopt;
    MarkCompetitorsChipAsReturnedOrNotReturned(aCompetitorID, before->Returned ? 0 : 1);
    // This second read gives nothing if the competitor was deleted after the write.
    return LoadChipRentState(aCompetitorID);
}

QString RewriteChipLink(const QString& aName, const std::optional<TChipRentState>& aState)
{
    QStringList lines = aName.split(ReadoutLineBreak);
    // A cell with only one line is never taken for a link, even when that line carries the link
    // markers.
    const bool hasLink = lines.size() > 1 && IsChipLink(lines.last());
    const bool rented = aState && aState->Rented;
    if (hasLink)
        lines.removeLast();
    // For example, "Name" followed by the link becomes just "Name" when the competitor no longer
    // rents a chip.
    if (rented)
        lines.append(GetChipRentedReturnedString(aState->Returned));
    return lines.join(ReadoutLineBreak);
}
