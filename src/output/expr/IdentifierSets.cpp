/*
 * Builds the name sets that decide which identifiers each expression context accepts. A
 * TIdentifierSet keeps its names upper-cased and without duplicates: fNames holds them in
 * insertion order and fLookup answers membership. The two-argument constructor appends a shared
 * tail set after its own names. Each set is a function-local static built on its first call and
 * returned by reference, so pointers kept to it stay valid for the program's life.
 * ReportIdentifierSet chooses a report set from the vocabulary, the band kind and the grouping,
 * and gives an empty set to every combination that has none.
 */
#include "output/expr/IdentifierSets.h"

// Each literal is read as Latin-1 and goes through Add, so lower-case or repeated entries collapse
// into a single upper-case entry.
TIdentifierSet::TIdentifierSet(std::initializer_list<const char*> aNames)
{
    for (const char* name : aNames)
        Add(QString::fromLatin1(name));
}

// Delegating first puts the set's own names ahead of aCommon's, which keep their order. A common
// name already present is skipped by Add.
TIdentifierSet::TIdentifierSet(std::initializer_list<const char*> aNames, const TIdentifierSet& aCommon)
    : TIdentifierSet(aNames)
{
    for (const QString& name : aCommon.Names())
        Add(name);
}

// Upper-casing before the lookup makes "page_number" and "PAGE_NUMBER" one entry. fNames keeps
// first-seen order for Names(), while fLookup serves Contains.
void TIdentifierSet::Add(const QString& aName)
{
    const QString name = aName.toUpper();
    if (fLookup.contains(name))
        return;
    fNames.append(name);
    fLookup.insert(name);
}

// For example, "Page_Number" misses the first lookup and then matches as PAGE_NUMBER. A name
// already in upper case costs a single lookup.
bool TIdentifierSet::Contains(const QString& aName) const
{
    // The parser passes upper case: try the name as it is before making a copy.
    return fLookup.contains(aName) || fLookup.contains(aName.toUpper());
}

// This set has 26 names and no page or group counters, so PAGE_NUMBER on a competitor label raises
// "Unknown identifier". OVERALL_TIME and the two position names are here but in no report data
// set.
const TIdentifierSet& CompetitorLabelIdentifiers()
{
    static const TIdentifierSet set { "COMPETITOR_FIRST_NAME", "COMPETITOR_LAST_NAME",
        "COMPETITOR_FIRST_NAME_LAST_NAME", "COMPETITOR_LAST_NAME_FIRST_NAME", "COMPETITOR_DB_ID",
        "COMPETITOR_START_NUMBER", "COMPETITOR_CHIP_NUMBER", "COMPETITOR_CLASS", "COMPETITOR_NATIONAL_ID",
        "COMPETITOR_WRE_ID", "COMPETITOR_START_TIME", "COMPETITOR_FINISH_TIME", "COMPETITOR_COMPETITION_TIME",
        "COMPETITOR_OVERALL_TIME", "COMPETITOR_ONE_STAGE_POSITION", "COMPETITOR_OVERALL_POSITION",
        "COMPETITOR_CLUB_SHORT_NAME", "COMPETITOR_CLUB_LONG_NAME", "COMPETITOR_CLUB_DB_ID",
        "COMPETITOR_CLUB_COUNTRY_LONG_NAME", "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", "COMPETITION_NAME",
        "COMPETITION_PLACE", "COMPETITION_ORGANIZER", "CURRENT_DATE_STR", "CURRENT_TIME_STR" };
    return set;
}

// This set has 10 names: five club names plus the competition and clock names. Club labels have no
// counters and no competitor names.
const TIdentifierSet& ClubLabelIdentifiers()
{
    static const TIdentifierSet set { "CLUB_LONG_NAME", "CLUB_SHORT_NAME", "CLUB_DATABASE_ID",
        "CLUB_COUNTRY_LONG_NAME", "CLUB_COUNTRY_SHORT_NAME", "COMPETITION_NAME", "COMPETITION_PLACE",
        "COMPETITION_ORGANIZER", "CURRENT_DATE_STR", "CURRENT_TIME_STR" };
    return set;
}

// Exports allow STAGE but none of the competition or clock names. They use FINISH_TIME2 and
// COMPETITION_TIME2, so FINISH_TIME and COMPETITION_TIME raise in an export.
const TIdentifierSet& ExportIdentifiers()
{
    static const TIdentifierSet set { "COMPETITOR_FIRST_NAME", "COMPETITOR_LAST_NAME", "COMPETITOR_DB_ID",
        "COMPETITOR_START_NUMBER", "COMPETITOR_CHIP_NUMBER", "COMPETITOR_YEAR_OF_BIRTH",
        "COMPETITOR_START_BLOCK", "COMPETITOR_CLASSIFIED", "COMPETITOR_START_TIME", "COMPETITOR_FINISH_TIME2",
        "COMPETITOR_COMPETITION_TIME2", "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE",
        "COMPETITOR_CLASS", "COMPETITOR_CLASS_ID", "COMPETITOR_CHIP_RENTED", "COMPETITOR_START_FEE",
        "COMPETITOR_CHIP_RENT_FEE", "COMPETITOR_ALL_CUSTOM_FIELDS_FEE", "COMPETITOR_PAID_AMOUNT",
        "COMPETITOR_NATIONAL_ID", "COMPETITOR_COURSE_ID", "COMPETITOR_COURSE_NAME", "COMPETITOR_CLUB_DB_ID",
        "COMPETITOR_CLUB_LONG_NAME", "COMPETITOR_CLUB_SHORT_NAME", "COMPETITOR_CLUB_COUNTRY_LONG_NAME",
        "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", "STAGE" };
    return set;
}

namespace {

// What both report data sets end with.
const TIdentifierSet& CommonDataIdentifiers()
{
    // COMPETITION_ORGANIZER appears in neither this set, the group tail nor the page set, so it is
    // rejected in every report band. Only data bands get the two data counters.
    static const TIdentifierSet set { "COMPETITION_NAME", "COMPETITION_PLACE", "DATA_NUMBER", "GROUP_NUMBER",
        "DATA_NUMBER_IN_GROUP", "PAGE_NUMBER", "CURRENT_DATE_STR", "CURRENT_TIME_STR" };
    return set;
}

// What the three group sets end with.
const TIdentifierSet& CommonGroupIdentifiers()
{
    // Group bands get GROUP_NUMBER and PAGE_NUMBER but not DATA_NUMBER or DATA_NUMBER_IN_GROUP.
    static const TIdentifierSet set { "COMPETITION_NAME", "COMPETITION_PLACE", "GROUP_NUMBER", "PAGE_NUMBER",
        "CURRENT_DATE_STR", "CURRENT_TIME_STR" };
    return set;
}

} // namespace

// This set holds 24 competitor names plus 8 common ones, 32 in all. It adds the course and fee
// names, which the competitor label set lacks.
const TIdentifierSet& ReportCompetitorDataIdentifiers()
{
    static const TIdentifierSet set {
        { "COMPETITOR_FIRST_NAME", "COMPETITOR_LAST_NAME", "COMPETITOR_FIRST_NAME_LAST_NAME",
            "COMPETITOR_LAST_NAME_FIRST_NAME", "COMPETITOR_DB_ID", "COMPETITOR_START_NUMBER",
            "COMPETITOR_CHIP_NUMBER", "COMPETITOR_CLASS", "COMPETITOR_NATIONAL_ID", "COMPETITOR_WRE_ID",
            "COMPETITOR_START_TIME", "COMPETITOR_FINISH_TIME", "COMPETITOR_COMPETITION_TIME",
            "COMPETITOR_CLUB_SHORT_NAME", "COMPETITOR_CLUB_LONG_NAME", "COMPETITOR_CLUB_COUNTRY_LONG_NAME",
            "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", "COMPETITOR_COURSE_NAME", "COMPETITOR_COURSE_LENGTH",
            "COMPETITOR_COURSE_CLIMB", "COMPETITOR_START_FEE", "COMPETITOR_CHIP_RENT_FEE",
            "COMPETITOR_CUSTOM_FIELD_FEE", "COMPETITOR_PAID_AMOUNT" },
        CommonDataIdentifiers()
    };
    return set;
}

// This set holds 3 club names plus 8 common ones, 11 in all. It has no country names, unlike club
// labels.
const TIdentifierSet& ReportClubDataIdentifiers()
{
    static const TIdentifierSet set { { "CLUB_LONG_NAME", "CLUB_SHORT_NAME", "CLUB_DATABASE_ID" },
        CommonDataIdentifiers() };
    return set;
}

// This set holds 15 club-group names plus 6 common ones, 21 in all.
const TIdentifierSet& ReportClubGroupIdentifiers()
{
    static const TIdentifierSet set {
        { "GROUPED_BY_CLUB_ID", "GROUPED_BY_CLUB_LONG_NAME", "GROUPED_BY_CLUB_SHORT_NAME",
            "GROUPED_BY_CLUB_PAYMENT_NOTE", "GROUPED_BY_CLUB_PAYMENT_DATES",
            "GROUPED_BY_CLUB_PAYMENT_AMOUNTS", "GROUPED_BY_CLUB_TOTAL_CLUB_PAYMENTS",
            "GROUPED_BY_CLUB_OPEN_AMOUNT", "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS",
            "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS_AND_CLUB", "NUMBER_OF_COMPETITORS_IN_GROUPED_CLUB",
            "NUMBER_OF_COMPETITORS_IN_CLUB_GROUP", "START_FEE_OF_COMPETITORS_IN_CLUB_GROUP",
            "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLUB_GROUP", "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP" },
        CommonGroupIdentifiers()
    };
    return set;
}

// This set holds 9 class-group names plus 6 common ones, 15 in all.
const TIdentifierSet& ReportClassGroupIdentifiers()
{
    static const TIdentifierSet set {
        { "GROUPED_BY_CLASS_NAME", "GROUPED_BY_CLASS_COURSE_NAME", "GROUPED_BY_CLASS_COURSE_LENGTH",
            "GROUPED_BY_CLASS_COURSE_CLIMB", "NUMBER_OF_COMPETITORS_IN_GROUPED_CLASS",
            "NUMBER_OF_COMPETITORS_IN_CLASS_GROUP", "START_FEE_OF_COMPETITORS_IN_CLASS_GROUP",
            "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLASS_GROUP", "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP" },
        CommonGroupIdentifiers()
    };
    return set;
}

// This set holds 3 country-group names plus 6 common ones, 9 in all.
const TIdentifierSet& ReportCountryGroupIdentifiers()
{
    static const TIdentifierSet set { { "GROUPED_BY_COUNTRY_LONG_NAME", "GROUPED_BY_COUNTRY_SHORT_NAME",
                                          "GROUPED_BY_COUNTRY_DB_ID" },
        CommonGroupIdentifiers() };
    return set;
}

// Page headers and footers allow 5 names, with only PAGE_NUMBER among the counters.
const TIdentifierSet& ReportPageIdentifiers()
{
    static const TIdentifierSet set { "COMPETITION_NAME", "COMPETITION_PLACE", "PAGE_NUMBER",
        "CURRENT_DATE_STR", "CURRENT_TIME_STR" };
    return set;
}

const TIdentifierSet& ReportIdentifierSet(
    TExpressionVocabulary aVocabulary, TUserDefinedReportBand aBand, TUserDefinedReportGroupBy aGroupBy)
{
    // The result is an empty set, not null, so a pointer to it gives CheckAllowed a set that holds
    // nothing, and every name in such a band is rejected.
    static const TIdentifierSet none { std::initializer_list<const char*> {} };
    const bool competitors = aVocabulary == TExpressionVocabulary::Competitor;
    switch (aBand) {
    case udrbData:
        return competitors ? ReportCompetitorDataIdentifiers() : ReportClubDataIdentifiers();
    case udrbFirstPageHeader:
    case udrbLastPageFooter:
    case udrbEveryPageHeader:
    case udrbEveryPageFooter:
        return ReportPageIdentifiers();
    case udrbGroupHeader:
    case udrbGroupFooter:
        // Only three pairs have a group set: competitors by clubs, competitors by categories, and
        // clubs by countries. Any other pairing, such as clubs grouped by clubs, falls to none.
        if (competitors && aGroupBy == udgbClubs)
            return ReportClubGroupIdentifiers();
        if (competitors && aGroupBy == udgbCategories)
            return ReportClassGroupIdentifiers();
        if (!competitors && aGroupBy == udgbCountries)
            return ReportCountryGroupIdentifiers();
        return none;
    }
    // A band value outside the listed cases also yields the empty set.
    return none;
}
