/*
 * Resolves the identifiers of the club expression vocabulary into expression values. Every
 * identifier first goes through CheckAllowed and is then looked up in a table built once from the
 * identifier strings. Common names go to CommonValue. Club names need the competition's
 * ClubForExpression and are read from that club and its country. An identifier that is not in the
 * table yields nullptr.
 */
#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/expr/ExpressionIdentifiersCommon.h"

#include <QHash>

using namespace ExpressionIdentifiers;

namespace {

// The club names; Common marks a row whose value comes from the TCommonIdentifier stored in the
// entry.
enum class TName : std::uint8_t {
    Common, // a TCommonIdentifier
    ClubLongName,
    ClubShortName,
    ClubDatabaseID,
    ClubCountryLongName,
    ClubCountryShortName,
    GroupedByCountryShortName,
    GroupedByCountryLongName,
    GroupedByCountryDbID,
};

struct TEntry
{
    TName Name;
    // Read only when Name is Common; the other rows keep this default.
    TCommonIdentifier Common = TCommonIdentifier::CompetitionName;
};

const QHash<QString, TEntry>& Vocabulary()
{
    // Built by a lambda on the first call; a function-local static is initialised exactly once,
    // even when several threads call at the same time.
    static const QHash<QString, TEntry> vocabulary = [] {
        const std::pair<const char*, TEntry> rows[] = {
            { "COMPETITION_NAME", { TName::Common, TCommonIdentifier::CompetitionName } },
            { "COMPETITION_PLACE", { TName::Common, TCommonIdentifier::CompetitionPlace } },
            { "COMPETITION_ORGANIZER", { TName::Common, TCommonIdentifier::CompetitionOrganizer } },
            { "CURRENT_DATE_STR", { TName::Common, TCommonIdentifier::CurrentDateStr } },
            { "CURRENT_TIME_STR", { TName::Common, TCommonIdentifier::CurrentTimeStr } },
            { "PAGE_NUMBER", { TName::Common, TCommonIdentifier::PageNumber } },
            { "GROUP_NUMBER", { TName::Common, TCommonIdentifier::GroupNumber } },
            { "DATA_NUMBER", { TName::Common, TCommonIdentifier::DataNumber } },
            { "DATA_NUMBER_IN_GROUP", { TName::Common, TCommonIdentifier::DataNumberInGroup } },
            { "CLUB_LONG_NAME", { TName::ClubLongName } },
            { "CLUB_SHORT_NAME", { TName::ClubShortName } },
            { "CLUB_DATABASE_ID", { TName::ClubDatabaseID } },
            { "CLUB_COUNTRY_LONG_NAME", { TName::ClubCountryLongName } },
            { "CLUB_COUNTRY_SHORT_NAME", { TName::ClubCountryShortName } },
            { "GROUPED_BY_COUNTRY_SHORT_NAME", { TName::GroupedByCountryShortName } },
            { "GROUPED_BY_COUNTRY_LONG_NAME", { TName::GroupedByCountryLongName } },
            { "GROUPED_BY_COUNTRY_DB_ID", { TName::GroupedByCountryDbID } },
        };
        QHash<QString, TEntry> result;
        result.reserve(qsizetype(std::size(rows)));
        for (const auto& [identifier, entry] : rows)
            result.insert(QString::fromLatin1(identifier), entry);
        return result;
    }();
    return vocabulary;
}

TExpressionPtr ResolveClub(const TCompetition& c, TName aName, const TClubForLoad& aClub)
{
    // The country group of a club report is the club's own country.
    const qrvCountry* country = c.GetCountryByID(Variant(aClub.CountryID));
    switch (aName) {
    case TName::ClubLongName:
        return Text(aClub.LongName);
    case TName::ClubShortName:
        return Text(aClub.ShortName);
    case TName::ClubDatabaseID:
        return Integer(aClub.ID);
    case TName::ClubCountryLongName:
    // Here the club's country and the grouped-by country are the same, so the two names share a
    // case.
    case TName::GroupedByCountryLongName:
        return Text(country ? country->LongName : QString());
    case TName::ClubCountryShortName:
    case TName::GroupedByCountryShortName:
        return Text(country ? country->ShortName : QString());
    case TName::GroupedByCountryDbID:
        // Unlike the club ID, the country ID is returned as text, and as empty text when there is
        // no country.
        return Text(country ? QString::number(country->ID) : QString());
    case TName::Common:
        break;
    }
    // Reached for Common, which GetClubBoxTextFromExpression answers before it calls this.
    return nullptr;
}

} // namespace

TExpressionPtr GetClubBoxTextFromExpression(
    const TCompetition& aCompetition, const QString& aIdentifier, const TParameterList* aParameterList)
{
    // No club name takes an argument: a list given is left to the parser.
    Q_UNUSED(aParameterList);
    // Runs before the lookup, so every identifier passes through it, known or not.
    CheckAllowed(aCompetition, TExpressionVocabulary::Club, aIdentifier);
    const auto& vocabulary = Vocabulary();
    const auto found = vocabulary.constFind(aIdentifier);
    if (found == vocabulary.cend())
        return nullptr;
    if (found->Name == TName::Common)
        return CommonValue(aCompetition, found->Common);
    // Common names are answered without a club; only the club names need the context club, and
    // MissingContextObject is called when it is absent.
    if (!aCompetition.ClubForExpression)
        MissingContextObject(aIdentifier, "club");
    return ResolveClub(aCompetition, found->Name, *aCompetition.ClubForExpression);
}
