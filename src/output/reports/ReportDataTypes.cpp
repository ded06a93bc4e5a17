/*
 * Builds a single catalogue of the data a report box can show and the sort orders a report can
 * use, and answers which of them fit a given band. The constructor registers every box data type
 * through AddBox. AddBox stores one owned entry, adds a pointer to it into each band list its six
 * flags select, and files it in the dictionary by data type. Sort orders go through
 * AddCompetitorSort and AddClubSort into their lists, with each untranslated title kept by
 * translation key. TypesOfBand picks the list for a report type, band and grouping, and
 * ReportDataTypes hands out the one shared manager.
 */
#include "output/reports/ReportDataTypes.h"

#include "core/base/Translations.h"

QString TUserDefinedReportDataTypeInfo::TranslatedTitle() const
{
    // The stored key and the untranslated title are both passed to Tr.
    return Tr(TitleTranslationConstant, Title);
}

TUserDefinedReportDataTypeManager::TUserDefinedReportDataTypeManager()
{
    using enum TUserDefinedReportBoxAdditionalInfoType;
    // Short aliases keep each registration to a few lines. The six trailing flags of AddBox read,
    // in order: competitor data band, club data band, club group band, class group band, country
    // group band, and every-page header and footer.
    constexpr TFormatDataType text = TFormatDataType::ftText;
    constexpr TFormatDataType integer = TFormatDataType::ftInteger;
    constexpr TFormatDataType real = TFormatDataType::ftFloat;
    constexpr bool y = true;
    constexpr bool n = false;

    // Data band of competitor reports.
    AddBox(rdtCompetitorFirstName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME", "Competitor->First name", itNone,
        text, "COMPETITOR_FIRST_NAME", y, n, n, n, n, n);
    AddBox(rdtCompetitorLastName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME", "Competitor->Last name", itNone, text,
        "COMPETITOR_LAST_NAME", y, n, n, n, n, n);
    AddBox(rdtCompetitorFirstNameLastName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME_LAST_NAME",
        "Competitor->First name + Last name", itNone, text, "COMPETITOR_FIRST_NAME_LAST_NAME", y, n, n, n, n,
        n);
    AddBox(rdtCompetitorLastNameFirstName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME_FIRST_NAME",
        "Competitor->Last name + First name", itNone, text, "COMPETITOR_LAST_NAME_FIRST_NAME", y, n, n, n, n,
        n);
    AddBox(rdtCompetitorDatabaseID, "STR_LABEL_BOX_COMPETITOR_DB_ID", "Competitor->Database ID", itNone,
        integer, "COMPETITOR_DB_ID", y, n, n, n, n, n);
    // The expression shows an empty text where the start number is -1. The box keeps the integer
    // format type for other values.
    AddBox(rdtCompetitorStartNumber, "STR_LABEL_BOX_COMPETITOR_START_NUMBER", "Competitor->Start number",
        itNone, integer, "if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')", y, n, n, n, n, n);
    // Every itStage entry has a "%d" slot in its expression and every itNone entry has none. Here
    // the slot appears twice, once in the test and once in the value.
    AddBox(rdtCompetitorChipNumber, "STR_LABEL_BOX_COMPETITOR_CHIP_NUMBER", "Competitor->Chip number",
        itStage, integer, "if(COMPETITOR_CHIP_NUMBER(%d)<>-1, COMPETITOR_CHIP_NUMBER(%d), '')", y, n, n, n, n,
        n);
    AddBox(rdtCompetitorClass, "STR_LABEL_BOX_COMPETITOR_CLASS", "Competitor->Class name", itNone, text,
        "COMPETITOR_CLASS", y, n, n, n, n, n);
    AddBox(rdtCompetitorNationalID, "STR_LABEL_BOX_COMPETITOR_NATIONAL_ID", "Competitor->National ID", itNone,
        text, "COMPETITOR_NATIONAL_ID", y, n, n, n, n, n);
    AddBox(rdtCompetitorWREID, "STR_LABEL_BOX_COMPETITOR_WRE_ID", "Competitor->WRE ID", itNone, text,
        "COMPETITOR_WRE_ID", y, n, n, n, n, n);
    AddBox(rdtCompetitorStartTime, "STR_LABEL_BOX_COMPETITOR_START_TIME", "Competitor->Start time", itStage,
        text, "COMPETITOR_START_TIME(%d)", y, n, n, n, n, n);
    AddBox(rdtCompetitorFinishTime, "STR_LABEL_BOX_COMPETITOR_FINISH_TIME", "Competitor->Finish time",
        itStage, text, "COMPETITOR_FINISH_TIME(%d)", y, n, n, n, n, n);
    AddBox(rdtCompetitorCompetitionTime, "STR_LABEL_BOX_COMPETITOR_COMPETITION_TIME",
        "Competitor->Competition time", itStage, text, "COMPETITOR_COMPETITION_TIME(%d)", y, n, n, n, n, n);
    AddBox(rdtCompetitorClubShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_SHORT_NAME",
        "Competitor->Club->Short name", itNone, text, "COMPETITOR_CLUB_SHORT_NAME", y, n, n, n, n, n);
    AddBox(rdtCompetitorClubLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_LONG_NAME",
        "Competitor->Club->Long name", itNone, text, "COMPETITOR_CLUB_LONG_NAME", y, n, n, n, n, n);
    AddBox(rdtCompetitorClubCountryLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_LONG_NAME",
        "Competitor->Club->Country->Long name", itNone, text, "COMPETITOR_CLUB_COUNTRY_LONG_NAME", y, n, n, n,
        n, n);
    AddBox(rdtCompetitorClubCountryShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_SHORT_NAME",
        "Competitor->Club->Country->Short name", itNone, text, "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", y, n, n,
        n, n, n);
    AddBox(rdtCompetitorCourseName, "STR_LABEL_BOX_COMPETITOR_COURSE_NAME", "Competitor->Course->Name",
        itStage, text, "COMPETITOR_COURSE_NAME(%d)", y, n, n, n, n, n);
    AddBox(rdtCompetitorCourseLength, "STR_LABEL_BOX_COMPETITOR_COURSE_LENGTH", "Competitor->Course->Length",
        itStage, integer, "COMPETITOR_COURSE_LENGTH(%d)", y, n, n, n, n, n);
    AddBox(rdtCompetitorCourseClimb, "STR_LABEL_BOX_COMPETITOR_COURSE_CLIMB", "Competitor->Course->Climb",
        itStage, integer, "COMPETITOR_COURSE_CLIMB(%d)", y, n, n, n, n, n);
    // The three itFee types, this one and the two group fee sums, have an empty expression. The
    // receipt designs use them with the fee flags set on each box.
    AddBox(rdtCompetitorFee, "STR_LABEL_BOX_COMPETITOR_FEE", "Competitor->Fee", itFee, real, "", y, n, n, n,
        n, n);
    // The amount paid is a real, like the fee, so money formats such as "%2.2m" apply to it.
    AddBox(rdtCompetitorAmountPaid, "STR_LABEL_BOX_COMPETITOR_AMOUNT_PAID", "Competitor->Amount paid", itNone,
        real, "COMPETITOR_PAID_AMOUNT", y, n, n, n, n, n);

    // Group bands of competitor reports grouped by clubs.
    AddBox(rdtGroupedByClubId, "STR_LABEL_BOX_GROUPED_BY_CLUB_ID", "Club->Database ID", itNone, text,
        "IF(GROUPED_BY_CLUB_ID<>-1, GROUPED_BY_CLUB_ID, '')", n, n, y, n, n, n);
    // Every entry from here to the class group heading sets only the third flag, so it is offered
    // only in group bands of reports grouped by clubs.
    AddBox(rdtGroupedByClubLongName, "STR_LABEL_BOX_GROUPED_BY_CLUB_LONG_NAME", "Club->Long name", itNone,
        text, "GROUPED_BY_CLUB_LONG_NAME", n, n, y, n, n, n);
    AddBox(rdtGroupedByClubShortName, "STR_LABEL_BOX_GROUPED_BY_CLUB_SHORT_NAME", "Club->Short name", itNone,
        text, "GROUPED_BY_CLUB_SHORT_NAME", n, n, y, n, n, n);
    AddBox(rdtGroupedByClubPaymentNote, "STR_LABEL_BOX_GROUPED_BY_CLUB_PAYMENT_NOTE", "Club->Payment note",
        itNone, text, "GROUPED_BY_CLUB_PAYMENT_NOTE", n, n, y, n, n, n);
    AddBox(rdtGroupedByClubPaymentDates, "STR_LABEL_BOX_GROUPED_BY_CLUB_PAYMENT_DATES", "Club->Payment dates",
        itNone, text, "GROUPED_BY_CLUB_PAYMENT_DATES", n, n, y, n, n, n);
    AddBox(rdtGroupedByClubPaymentAmounts, "STR_LABEL_BOX_GROUPED_BY_CLUB_PAYMENT_AMOUNTS",
        "Club->Payment amounts", itNone, text, "GROUPED_BY_CLUB_PAYMENT_AMOUNTS", n, n, y, n, n, n);
    AddBox(rdtGroupedByClubTotalPayments, "STR_LABEL_BOX_GROUPED_BY_CLUB_TOTAL_PAYMENTS",
        "Club->Sum of all club payments", itNone, real, "GROUPED_BY_CLUB_TOTAL_CLUB_PAYMENTS", n, n, y, n, n,
        n);
    // The receipt footer shows this entry under its "Open amount" label.
    AddBox(rdtGroupedByClubOpenAmount, "STR_LABEL_BOX_GROUPED_BY_CLUB_OPEN_AMOUNT", "Club->Open amount",
        itNone, real, "GROUPED_BY_CLUB_OPEN_AMOUNT", n, n, y, n, n, n);
    AddBox(rdtGroupedByClubTotalPaidIndividuals, "STR_LABEL_BOX_GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS",
        "Club->Total paid individuals", itNone, real, "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS", n, n, y, n, n,
        n);
    // The receipt footer shows this entry under its "Paid" label.
    AddBox(rdtGroupedByClubTotalPaidIndividualsAndClub,
        "STR_LABEL_BOX_GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS_AND_CLUB",
        "Club->Total club and individual payments", itNone, real,
        "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS_AND_CLUB", n, n, y, n, n, n);
    AddBox(rdtNumberOfCompetitorsInGroupedClub, "STR_LABEL_BOX_NUM_COMPETITORS_IN_GROUPED_CLUB",
        "Number of competitors in grouped club", itNone, integer, "NUMBER_OF_COMPETITORS_IN_GROUPED_CLUB", n,
        n, y, n, n, n);
    AddBox(rdtNumberOfCompetitorsInClubGroup, "STR_LABEL_BOX_NUM_COMPETITORS_IN_CLUB_GROUP",
        "Number of competitors in group", itNone, integer, "NUMBER_OF_COMPETITORS_IN_CLUB_GROUP", n, n, y, n,
        n, n);
    // The receipt footer uses this entry once per money column, so each column's sum follows that
    // column's fee flags.
    AddBox(rdtFeeOfCompetitorsInClubGroup, "STR_LABEL_BOX_FEE_OF_COMPETITORS_IN_CLUB_GROUP",
        "Fee of competitors in group", itFee, real, "", n, n, y, n, n, n);

    // Group bands of competitor reports grouped by classes.
    AddBox(rdtGroupedByCategoryName, "STR_LABEL_BOX_GROUPED_BY_CLASS_NAME", "Class->Name", itNone, text,
        "GROUPED_BY_CLASS_NAME", n, n, n, y, n, n);
    // The class group's course entries are per stage, like the competitor's course entries, and
    // show in class group bands only.
    AddBox(rdtGroupedByCategoryCourseName, "STR_LABEL_BOX_GROUPED_BY_CLASS_COURSE_NAME",
        "Class->Course->Name", itStage, text, "GROUPED_BY_CLASS_COURSE_NAME(%d)", n, n, n, y, n, n);
    AddBox(rdtGroupedByCategoryCourseLength, "STR_LABEL_BOX_GROUPED_BY_CLASS_COURSE_LENGTH",
        "Class->Course->Length", itStage, integer, "GROUPED_BY_CLASS_COURSE_LENGTH(%d)", n, n, n, y, n, n);
    AddBox(rdtGroupedByCategoryCourseClimb, "STR_LABEL_BOX_GROUPED_BY_CLASS_COURSE_CLIMB",
        "Class->Course->Climb", itStage, integer, "GROUPED_BY_CLASS_COURSE_CLIMB(%d)", n, n, n, y, n, n);
    AddBox(rdtNumberOfCompetitorsInGroupedCategory, "STR_LABEL_BOX_NUM_COMPETITORS_IN_GROUPED_CLASS",
        "Number of competitors in grouped class", itNone, integer, "NUMBER_OF_COMPETITORS_IN_GROUPED_CLASS",
        n, n, n, y, n, n);
    AddBox(rdtNumberOfCompetitorsInCategoryGroup, "STR_LABEL_BOX_NUM_COMPETITORS_IN_CLASS_GROUP",
        "Number of competitors in group", itNone, integer, "NUMBER_OF_COMPETITORS_IN_CLASS_GROUP", n, n, n, y,
        n, n);
    // The same title as the club group's fee sum; the two are told apart by the list they land in,
    // not by name.
    AddBox(rdtFeeOfCompetitorsInCategoryGroup, "STR_LABEL_BOX_FEE_OF_COMPETITORS_IN_CLASS_GROUP",
        "Fee of competitors in group", itFee, real, "", n, n, n, y, n, n);

    // Data band of club reports, and group bands of club reports grouped by countries.
    AddBox(rdtClubLongName, "STR_LABEL_BOX_CLUB_LONG_NAME", "Club->Long name", itNone, text, "CLUB_LONG_NAME",
        n, y, n, n, n, n);
    // The club data band entries set only the second flag, so competitor reports never offer them
    // in their data band.
    AddBox(rdtClubShortName, "STR_LABEL_BOX_CLUB_SHORT_NAME", "Club->Short name", itNone, text,
        "CLUB_SHORT_NAME", n, y, n, n, n, n);
    AddBox(rdtClubDatabaseId, "STR_LABEL_BOX_CLUB_DATABASE_ID", "Club->Database ID", itNone, integer,
        "CLUB_DATABASE_ID", n, y, n, n, n, n);
    // The country group entries set only the fifth flag. TypesOfBand gives their list to group
    // bands whose grouping is neither clubs nor classes.
    AddBox(rdtGroupedByCountryLongName, "STR_LABEL_BOX_GROUPED_BY_COUNTRY_LONG_NAME", "Country->Long name",
        itNone, text, "GROUPED_BY_COUNTRY_LONG_NAME", n, n, n, n, y, n);
    AddBox(rdtGroupedByCountryShortName, "STR_LABEL_BOX_GROUPED_BY_COUNTRY_SHORT_NAME", "Country->Short name",
        itNone, text, "GROUPED_BY_COUNTRY_SHORT_NAME", n, n, n, n, y, n);
    AddBox(rdtGroupedByCountryDatabaseID, "STR_LABEL_BOX_GROUPED_BY_COUNTRY_DB_ID", "Country->Database ID",
        itNone, text, "GROUPED_BY_COUNTRY_DB_ID", n, n, n, n, y, n);

    // Types of several contexts.
    AddBox(rdtCompetitionName, "STR_LABEL_BOX_COMPETITION_NAME", "Competition->Name", itNone, text,
        "COMPETITION_NAME", y, y, y, y, y, y);
    // The competition name and place set all six flags, so every list that has a band offers them.
    AddBox(rdtCompetitionPlace, "STR_LABEL_BOX_COMPETITION_PLACE", "Competition->Place", itNone, text,
        "COMPETITION_PLACE", y, y, y, y, y, y);
    // Data numbers set only the two data band flags. The group number is left out of the
    // every-page list, while page number, date and time are in all six.
    AddBox(rdtDataNumber, "STR_LABEL_BOX_DATA_NUMBER", "Data number", itNone, integer, "DATA_NUMBER", y, y, n,
        n, n, n);
    AddBox(rdtGroupNumber, "STR_LABEL_BOX_GROUP_NUMBER", "Group number", itNone, integer, "GROUP_NUMBER", y,
        y, y, y, y, n);
    AddBox(rdtDataNumberInGroup, "STR_LABEL_BOX_DATA_NUMBER_IN_GROUP", "Data number in group", itNone,
        integer, "DATA_NUMBER_IN_GROUP", y, y, n, n, n, n);
    // The page number is offered in every list with a band, data and group bands included, not
    // only in page headers and footers.
    AddBox(rdtPageNumber, "STR_LABEL_BOX_PAGE_NUMBER", "Current page", itNone, integer, "PAGE_NUMBER", y, y,
        y, y, y, y);
    AddBox(rdtDate, "STR_LABEL_BOX_DATE", "Current date", itNone, text, "CURRENT_DATE_STR", y, y, y, y, y, y);
    AddBox(rdtTime, "STR_LABEL_BOX_TIME", "Current time", itNone, text, "CURRENT_TIME_STR", y, y, y, y, y, y);

    // Competitor sorts take three flags: the competitor list, the club group list and the class
    // group list.
    AddCompetitorSort(cstFirstName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME", "Competitor->First name", y, n, n);
    AddCompetitorSort(cstLastName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME", "Competitor->Last name", y, n, n);
    AddCompetitorSort(cstFirstNameLastName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME_LAST_NAME",
        "Competitor->First name + Last name", y, n, n);
    AddCompetitorSort(cstLastNameFirstName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME_FIRST_NAME",
        "Competitor->Last name + First name", y, n, n);
    AddCompetitorSort(cstWREID, "STR_LABEL_BOX_COMPETITOR_WRE_ID", "Competitor->WRE ID", y, n, n);
    // cstCategoryName is registered twice, here for competitors and later for class groups, under
    // different keys, so each keeps its own title.
    AddCompetitorSort(cstCategoryName, "STR_LABEL_BOX_COMPETITOR_CLASS", "Competitor->Class name", y, n, n);
    AddCompetitorSort(
        cstStartNumber, "STR_LABEL_BOX_COMPETITOR_START_NUMBER", "Competitor->Start number", y, n, n);
    AddCompetitorSort(
        cstChipNumber, "STR_LABEL_BOX_COMPETITOR_CHIP_NUMBER", "Competitor->Chip number", y, n, n);
    AddCompetitorSort(
        cstClubLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_LONG_NAME", "Competitor->Club->Long name", y, n, n);
    AddCompetitorSort(cstClubShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_SHORT_NAME",
        "Competitor->Club->Short name", y, n, n);
    AddCompetitorSort(cstStartTimeFirstStage, "STR_LABEL_BOX_COMPETITOR_START_TIME_FIRST_STAGE",
        "Competitor->Start time (first stage)", y, n, n);
    // The club and class group sorts reuse competitor sort types under STR_SORT_ keys. Their
    // titles describe the group, not the competitor.
    AddCompetitorSort(cstClubLongName, "STR_SORT_CLUB_LONG_NAME", "Club->Long name", n, y, n);
    AddCompetitorSort(cstClubShortName, "STR_SORT_CLUB_SHORT_NAME", "Club->Short name", n, y, n);
    AddCompetitorSort(cstClubID, "STR_SORT_CLUB_DATABASE_ID", "Club->Database ID", n, y, n);
    AddCompetitorSort(cstCategoryName, "STR_SORT_CLASS_NAME", "Class->Name", n, n, y);

    // Club sorts take two flags: the club data list and the country group list. The three club
    // keys here are also registered at the competitor group sorts above with the same titles, so
    // the shared title map ends with one title for each.
    AddClubSort(clstLongName, "STR_SORT_CLUB_LONG_NAME", "Club->Long name", y, n);
    AddClubSort(clstShortName, "STR_SORT_CLUB_SHORT_NAME", "Club->Short name", y, n);
    AddClubSort(clstDatabaseId, "STR_SORT_CLUB_DATABASE_ID", "Club->Database ID", y, n);
    AddClubSort(clstCountryDatabaseID, "STR_SORT_COUNTRY_ID", "Country->Database ID", n, y);
    AddClubSort(clstCountryLongName, "STR_SORT_COUNTRY_LONG_NAME", "Country->Long name", n, y);
    AddClubSort(clstCountryShortName, "STR_SORT_COUNTRY_SHORT_NAME", "Country->Short name", n, y);
}

void TUserDefinedReportDataTypeManager::AddBox(TUserDefinedReportBoxDataType aDataType, const char* aTitleKey,
    const char* aTitle, TUserDefinedReportBoxAdditionalInfoType aAdditionalInfo, TFormatDataType aFormat,
    const char* aExpression, bool aCompetitorData, bool aClubData, bool aClubGroup, bool aClassGroup,
    bool aCountryGroup, bool aPage)
{
    // Entries are owned through unique_ptr, so the pointers handed to the lists and the dictionary
    // stay put while fEntries grows.
    fEntries.push_back(std::make_unique<TUserDefinedReportDataTypeInfo>(
        TUserDefinedReportDataTypeInfo { aDataType, QString::fromLatin1(aTitleKey),
            QString::fromLatin1(aTitle), aAdditionalInfo, QString::fromLatin1(aExpression), aFormat }));
    const TUserDefinedReportDataTypeInfo* entry = fEntries.back().get();
    // Each flag is paired with its list in the order of the parameters; an entry with several
    // flags set shares one object among those lists.
    const std::pair<bool, TReportDataTypeList*> lists[] = {
        { aCompetitorData, &ListOfCompetitorBoxDataTypeInfo },
        { aClubData, &ListOfClubBoxDataTypeInfo },
        { aClubGroup, &ListOfBoxClubGroupTypeInfo },
        { aClassGroup, &ListOfBoxClassGroupTypeInfo },
        { aCountryGroup, &ListOfBoxClubsCountryGroupTypeInfo },
        { aPage, &ListOfBoxEveryPageHeaderFooterTypeInfo },
    };
    for (const auto& [chosen, list] : lists)
        if (chosen)
            list->push_back(entry);
    // The dictionary lets a box's data type be looked up regardless of which lists the entry
    // joined.
    BoxTypeInfoDictionary.insert(aDataType, entry);
}

void TUserDefinedReportDataTypeManager::AddCompetitorSort(TCompetitorsSortType aSortType,
    const char* aTitleKey, const char* aTitle, bool aAddToCompetitor, bool aAddToClubGroup,
    bool aAddToClassGroup)
{
    const TCompetitorsSortHelper sort(aSortType, QString::fromLatin1(aTitleKey));
    // Titles are keyed by the helper's translation constant. A key registered twice keeps
    // whichever title the map's insert leaves, which is the same text in the calls above.
    fSortTitles.insert(sort.TitleTranslationConstant, QString::fromLatin1(aTitle));
    if (aAddToCompetitor)
        ListOfCompetitorSorts.push_back(sort);
    if (aAddToClubGroup)
        ListOfClubGroupSorts.push_back(sort);
    if (aAddToClassGroup)
        ListOfClassGroupSorts.push_back(sort);
}

void TUserDefinedReportDataTypeManager::AddClubSort(TClubsSortType aSortType, const char* aTitleKey,
    const char* aTitle, bool aAddToClub, bool aAddToCountryGroup)
{
    const TClubsSortHelper sort(aSortType, QString::fromLatin1(aTitleKey));
    fSortTitles.insert(sort.TitleTranslationConstant, QString::fromLatin1(aTitle));
    if (aAddToClub)
        ListOfClubSorts.push_back(sort);
    if (aAddToCountryGroup)
        ListOfClubsCountryGroupSorts.push_back(sort);
}

const TReportDataTypeList& TUserDefinedReportDataTypeManager::TypesOfBand(TUserDefinedReportType aReportType,
    TUserDefinedReportBand aBandType, TUserDefinedReportGroupBy aGroupBy) const
{
    // Data bands depend only on the report type, with anything but udrtClubs taking the competitor
    // list. Group bands depend only on the grouping, and any grouping other than clubs or classes,
    // such as countries, gets the country list.
    switch (aBandType) {
    case udrbData:
        return aReportType == udrtClubs ? ListOfClubBoxDataTypeInfo : ListOfCompetitorBoxDataTypeInfo;
    case udrbGroupHeader:
    case udrbGroupFooter:
        if (aGroupBy == udgbClubs)
            return ListOfBoxClubGroupTypeInfo;
        if (aGroupBy == udgbCategories)
            return ListOfBoxClassGroupTypeInfo;
        return ListOfBoxClubsCountryGroupTypeInfo;
    case udrbEveryPageHeader:
    case udrbEveryPageFooter:
        return ListOfBoxEveryPageHeaderFooterTypeInfo;
    case udrbFirstPageHeader:
    case udrbLastPageFooter:
        break;
    }
    // First-page headers and last-page footers get fNone, an empty member list, so callers always
    // get a valid reference they can iterate.
    return fNone;
}

QString TUserDefinedReportDataTypeManager::SortTitle(const QString& aTranslationKey) const
{
    // A key with no stored title is passed as its own fallback text.
    return Tr(aTranslationKey, fSortTitles.value(aTranslationKey, aTranslationKey));
}

const TUserDefinedReportDataTypeManager& ReportDataTypes()
{
    // A function-local static is built once on the first call and shared by every caller. The
    // pointers in its lists stay valid for the rest of the program.
    static const TUserDefinedReportDataTypeManager manager;
    return manager;
}
