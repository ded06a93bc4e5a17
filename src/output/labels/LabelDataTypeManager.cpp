/*
 * Builds the label catalogue in one constructor pass. Each Add call appends an entry to its list
 * in catalogue order and records its position in an index hash. It also sets flag bits saying
 * whether competitor or club labels offer the entry, and stores the English caption of its key.
 * Registering a box type also extracts the name its expression reads and adds it once to the
 * competitor or club name list. Nothing changes after construction, so the pointers and references
 * the getters return stay valid. Caption passes a key and its stored English text to the
 * translation call, and LabelDataTypeManager hands out the one shared instance.
 */
#include "output/labels/LabelDataTypeManager.h"

#include "core/base/Translations.h"

#include <QRegularExpression>

namespace {

// The first name an expression reads that is not IF: "if(COMPETITOR_CHIP_NUMBER(%d)<>-1, ...)"
// reads COMPETITOR_CHIP_NUMBER.
QString FirstIdentifier(const QString& aExpression)
{
    // The pattern matches names only. A run that starts with a digit, such as the 1 in <>-1, never
    // starts a match, and quotes, operators and brackets are passed over. Matches come left to
    // right, so the name before a (%d) stage argument is met before the d inside it.
    static const QRegularExpression name(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (const QRegularExpressionMatch& match : name.globalMatch(aExpression)) {
        // Uppercased so that if, If and IF are all skipped, and the returned name is uppercase
        // too. An expression with no name besides IF, or the empty split-times expression, gives
        // an empty string.
        const QString word = match.captured().toUpper();
        if (word != QLatin1String("IF"))
            return word;
    }
    return QString();
}

// Keeps the identifier lists free of repeats and of the empty name that entries without an
// expression give. The first occurrence fixes a name's position.
void AppendOnce(QStringList& aList, const QString& aName)
{
    if (!aName.isEmpty() && !aList.contains(aName))
        aList.append(aName);
}

} // namespace

TLabelDataTypeManager::TLabelDataTypeManager()
{
    // Every Add call below takes the club flag first and the competitor flag second. So "no, C" is
    // a competitor-only entry, "K, no" a club-only one and "K, C" one offered on both.
    constexpr bool C = true; // offered on competitor labels
    constexpr bool K = true; // offered on club labels
    constexpr bool no = false;

    // The order of these calls is the catalogue order the dialogs show. It is also the order in
    // which identifiers reach the name lists.
    AddBoxDataType(dtCompetitorFirstName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME", "Competitor->First name", no,
        C, "COMPETITOR_FIRST_NAME");
    AddBoxDataType(dtCompetitorLastName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME", "Competitor->Last name", no, C,
        "COMPETITOR_LAST_NAME");
    AddBoxDataType(dtCompetitorFirstNameLastName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME_LAST_NAME",
        "Competitor->First name + Last name", no, C, "COMPETITOR_FIRST_NAME_LAST_NAME");
    AddBoxDataType(dtCompetitorLastNameFirstName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME_FIRST_NAME",
        "Competitor->Last name + First name", no, C, "COMPETITOR_LAST_NAME_FIRST_NAME");
    AddBoxDataType(dtCompetitorDatabaseID, "STR_LABEL_BOX_COMPETITOR_DB_ID", "Competitor->Database ID", no, C,
        "COMPETITOR_DB_ID");
    // Wrapped in IF so that a start number of -1 prints as an empty text; FirstIdentifier still
    // finds COMPETITOR_START_NUMBER behind the wrapper.
    AddBoxDataType(dtCompetitorStartNumber, "STR_LABEL_BOX_COMPETITOR_START_NUMBER",
        "Competitor->Start number", no, C, "if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')");
    // itStage marks entries whose expression holds %d for a stage number. Here the chip number
    // appears twice, once to test it against -1 and once to print it.
    AddBoxDataType(dtCompetitorChipNumber, "STR_LABEL_BOX_COMPETITOR_CHIP_NUMBER", "Competitor->Chip number",
        no, C, "if(COMPETITOR_CHIP_NUMBER(%d)<>-1, COMPETITOR_CHIP_NUMBER(%d), '')", itStage);
    AddBoxDataType(dtCompetitorClass, "STR_LABEL_BOX_COMPETITOR_CLASS", "Competitor->Class name", no, C,
        "COMPETITOR_CLASS");
    AddBoxDataType(dtCompetitorNationalID, "STR_LABEL_BOX_COMPETITOR_NATIONAL_ID", "Competitor->National ID",
        no, C, "COMPETITOR_NATIONAL_ID");
    AddBoxDataType(dtCompetitorWREID, "STR_LABEL_BOX_COMPETITOR_WRE_ID", "Competitor->WRE ID", no, C,
        "COMPETITOR_WRE_ID");
    AddBoxDataType(dtCompetitorStartTime, "STR_LABEL_BOX_COMPETITOR_START_TIME", "Competitor->Start time", no,
        C, "COMPETITOR_START_TIME(%d)", itStage);
    AddBoxDataType(dtCompetitorFinishTime, "STR_LABEL_BOX_COMPETITOR_FINISH_TIME", "Competitor->Finish time",
        no, C, "COMPETITOR_FINISH_TIME(%d)", itStage);
    AddBoxDataType(dtCompetitorCompetitionTime, "STR_LABEL_BOX_COMPETITOR_COMPETITION_TIME",
        "Competitor->Competition time", no, C, "COMPETITOR_COMPETITION_TIME(%d)", itStage);
    AddBoxDataType(dtCompetitorOverallTime, "STR_LABEL_BOX_COMPETITOR_OVERALL_TIME",
        "Competitor->Overall time", no, C, "COMPETITOR_OVERALL_TIME(%d)", itStage);
    AddBoxDataType(dtCompetitorOneStagePosition, "STR_LABEL_BOX_COMPETITOR_ONE_STAGE_POSITION",
        "Competitor->One stage position", no, C, "COMPETITOR_ONE_STAGE_POSITION(%d)", itStage);
    AddBoxDataType(dtCompetitorOverallPosition, "STR_LABEL_BOX_COMPETITOR_OVERALL_POSITION",
        "Competitor->Overall position", no, C, "COMPETITOR_OVERALL_POSITION(%d)", itStage);
    // Split times have an empty expression and so no identifier; the itSplitTimes value marks the
    // entry instead.
    AddBoxDataType(dtCompetitorSplitTimes, "STR_LABEL_BOX_SPLIT_TIMES", "Competitor->Split times", no, C, "",
        itSplitTimes);
    AddBoxDataType(dtCompetitorClubShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_SHORT_NAME",
        "Competitor->Club->Short name", no, C, "COMPETITOR_CLUB_SHORT_NAME");
    AddBoxDataType(dtCompetitorClubLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_LONG_NAME",
        "Competitor->Club->Long name", no, C, "COMPETITOR_CLUB_LONG_NAME");
    AddBoxDataType(dtCompetitorClubDatabaseId, "STR_LABEL_BOX_COMPETITOR_CLUB_ID",
        "Competitor->Club->Database ID", no, C, "COMPETITOR_CLUB_DB_ID");
    AddBoxDataType(dtCompetitorClubCountryLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_LONG_NAME",
        "Competitor->Club->Country->Long name", no, C, "COMPETITOR_CLUB_COUNTRY_LONG_NAME");
    AddBoxDataType(dtCompetitorClubCountryShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_SHORT_NAME",
        "Competitor->Club->Country->Short name", no, C, "COMPETITOR_CLUB_COUNTRY_SHORT_NAME");
    AddBoxDataType(
        dtClubLongName, "STR_LABEL_BOX_CLUB_LONG_NAME", "Club->Long name", K, no, "CLUB_LONG_NAME");
    AddBoxDataType(
        dtClubShortName, "STR_LABEL_BOX_CLUB_SHORT_NAME", "Club->Short name", K, no, "CLUB_SHORT_NAME");
    AddBoxDataType(
        dtClubDatabaseId, "STR_LABEL_BOX_CLUB_DATABASE_ID", "Club->Database ID", K, no, "CLUB_DATABASE_ID");
    AddBoxDataType(dtClubCountryLongName, "STR_LABEL_BOX_CLUB_COUNTRY_LONG_NAME", "Club->Country->Long name",
        K, no, "CLUB_COUNTRY_LONG_NAME");
    AddBoxDataType(dtClubCountryShortName, "STR_LABEL_BOX_CLUB_COUNTRY_SHORT_NAME",
        "Club->Country->Short name", K, no, "CLUB_COUNTRY_SHORT_NAME");
    // These five entries are offered on both label kinds, so their identifiers enter both name
    // lists. They are the only names the two lists share.
    AddBoxDataType(
        dtCompetitionName, "STR_LABEL_BOX_COMPETITION_NAME", "Competition->Name", K, C, "COMPETITION_NAME");
    AddBoxDataType(dtCompetitionPlace, "STR_LABEL_BOX_COMPETITION_PLACE", "Competition->Place", K, C,
        "COMPETITION_PLACE");
    AddBoxDataType(dtCompetitionOrganizer, "STR_LABEL_BOX_COMPETITION_ORGANIZER", "Competition->Organizer", K,
        C, "COMPETITION_ORGANIZER");
    AddBoxDataType(dtDate, "STR_LABEL_BOX_DATE", "Current date", K, C, "CURRENT_DATE_STR");
    AddBoxDataType(dtTime, "STR_LABEL_BOX_TIME", "Current time", K, C, "CURRENT_TIME_STR");

    // Operand keys get no caption from AddConditionOperand. Every other operand key below reuses a
    // box key whose caption is stored above, so only the none key needs an entry here, with an
    // empty English text.
    fEnglishCaptions.insert(QStringLiteral("STR_LABEL_BOX_NONE"), QString());
    AddConditionOperand(dtNone, "STR_LABEL_BOX_NONE", odtNone, K, C, "");
    // Operands read the bare value, without the IF wrapper or stage argument the boxes use. No
    // stage-dependent data appears among them, and each carries the type of its value, string or
    // integer.
    AddConditionOperand(dtCompetitorFirstName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME", odtString, no, C,
        "COMPETITOR_FIRST_NAME");
    AddConditionOperand(
        dtCompetitorLastName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME", odtString, no, C, "COMPETITOR_LAST_NAME");
    AddConditionOperand(
        dtCompetitorDatabaseID, "STR_LABEL_BOX_COMPETITOR_DB_ID", odtInteger, no, C, "COMPETITOR_DB_ID");
    AddConditionOperand(dtCompetitorStartNumber, "STR_LABEL_BOX_COMPETITOR_START_NUMBER", odtInteger, no, C,
        "COMPETITOR_START_NUMBER");
    AddConditionOperand(
        dtCompetitorClass, "STR_LABEL_BOX_COMPETITOR_CLASS", odtString, no, C, "COMPETITOR_CLASS");
    AddConditionOperand(dtCompetitorNationalID, "STR_LABEL_BOX_COMPETITOR_NATIONAL_ID", odtString, no, C,
        "COMPETITOR_NATIONAL_ID");
    AddConditionOperand(
        dtCompetitorWREID, "STR_LABEL_BOX_COMPETITOR_WRE_ID", odtString, no, C, "COMPETITOR_WRE_ID");
    AddConditionOperand(dtCompetitorClubLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_LONG_NAME", odtString, no, C,
        "COMPETITOR_CLUB_LONG_NAME");
    AddConditionOperand(dtCompetitorClubShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_SHORT_NAME", odtString, no,
        C, "COMPETITOR_CLUB_SHORT_NAME");
    AddConditionOperand(dtCompetitorClubCountryLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_LONG_NAME",
        odtString, no, C, "COMPETITOR_CLUB_COUNTRY_LONG_NAME");
    AddConditionOperand(dtCompetitorClubCountryShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_COUNTRY_SHORT_NAME",
        odtString, no, C, "COMPETITOR_CLUB_COUNTRY_SHORT_NAME");
    AddConditionOperand(dtClubLongName, "STR_LABEL_BOX_CLUB_LONG_NAME", odtString, K, no, "CLUB_LONG_NAME");
    AddConditionOperand(
        dtClubShortName, "STR_LABEL_BOX_CLUB_SHORT_NAME", odtString, K, no, "CLUB_SHORT_NAME");
    AddConditionOperand(
        dtClubDatabaseId, "STR_LABEL_BOX_CLUB_DATABASE_ID", odtInteger, K, no, "CLUB_DATABASE_ID");
    AddConditionOperand(dtClubCountryLongName, "STR_LABEL_BOX_CLUB_COUNTRY_LONG_NAME", odtString, K, no,
        "CLUB_COUNTRY_LONG_NAME");
    AddConditionOperand(dtClubCountryShortName, "STR_LABEL_BOX_CLUB_COUNTRY_SHORT_NAME", odtString, K, no,
        "CLUB_COUNTRY_SHORT_NAME");

    // All ten operators are flagged for both string and integer operands, so IsStringOperator and
    // IsIntegerOperator give the same answer for each of them.
    AddOperator(opEquals, "STR_OPERATOR_EQUALS", "Equals", true, true);
    AddOperator(opDoesNotEqual, "STR_OPERATOR_DOES_NOT_EQUAL", "Does not equal", true, true);
    AddOperator(opLessThan, "STR_OPERATOR_LESS_THAN", "Less than", true, true);
    AddOperator(opLessThanOrEqual, "STR_OPERATOR_LESS_THAN_OR_EQUAL", "Less than or equal", true, true);
    AddOperator(opGreaterThan, "STR_OPERATOR_GREATER_THAN", "Greater than", true, true);
    AddOperator(
        opGreaterThanOrEqual, "STR_OPERATOR_GREATER_THAN_OR_EQUAL", "Greater than or equal", true, true);
    AddOperator(opBeginsWith, "STR_OPERATOR_BEGINS_WITH", "Begins with", true, true);
    AddOperator(opDoesNotBeginWith, "STR_OPERATOR_DOES_NOT_BEGIN_WITH", "Does not begin with", true, true);
    AddOperator(opContains, "STR_OPERATOR_CONTAINS", "Contains", true, true);
    AddOperator(opDoesNotContain, "STR_OPERATOR_DOES_NOT_CONTAIN", "Does not contain", true, true);

    // Sort keys reuse the box keys and their captions. The no-sort entries have an empty key, for
    // which Caption returns an empty text.
    AddCompetitorSort(cstNoSort, "");
    AddCompetitorSort(cstFirstName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME");
    AddCompetitorSort(cstLastName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME");
    AddCompetitorSort(cstFirstNameLastName, "STR_LABEL_BOX_COMPETITOR_FIRST_NAME_LAST_NAME");
    AddCompetitorSort(cstLastNameFirstName, "STR_LABEL_BOX_COMPETITOR_LAST_NAME_FIRST_NAME");
    AddCompetitorSort(cstWREID, "STR_LABEL_BOX_COMPETITOR_WRE_ID");
    AddCompetitorSort(cstCategoryName, "STR_LABEL_BOX_COMPETITOR_CLASS");
    AddCompetitorSort(cstStartNumber, "STR_LABEL_BOX_COMPETITOR_START_NUMBER");
    AddCompetitorSort(cstChipNumber, "STR_LABEL_BOX_COMPETITOR_CHIP_NUMBER");
    AddCompetitorSort(cstClubLongName, "STR_LABEL_BOX_COMPETITOR_CLUB_LONG_NAME");
    AddCompetitorSort(cstClubShortName, "STR_LABEL_BOX_COMPETITOR_CLUB_SHORT_NAME");
    AddCompetitorSort(cstClubID, "STR_LABEL_BOX_COMPETITOR_CLUB_ID");
    AddClubSort(clstNoSort, "");
    AddClubSort(clstLongName, "STR_LABEL_BOX_CLUB_LONG_NAME");
    AddClubSort(clstShortName, "STR_LABEL_BOX_CLUB_SHORT_NAME");
    AddClubSort(clstDatabaseId, "STR_LABEL_BOX_CLUB_DATABASE_ID");
}

// The index stored is the entry's position before push_back: the first call maps its type to 0,
// the second to 1, and so on. A type added twice would leave both entries in the list, with the
// hash pointing at the later one.
void TLabelDataTypeManager::AddBoxDataType(TBoxDataType aDataType, const char* aKey, const char* aCaption,
    bool aForClubs, bool aForCompetitors, const char* aExpression, TBoxAdditionalInfoType aInfo)
{
    TBoxDataTypeInfo info;
    info.BoxDataType = aDataType;
    info.TitleTranslationConstant = QString::fromLatin1(aKey);
    info.BoxAdditionalInfo = aInfo;
    info.Expression = QString::fromLatin1(aExpression);
    info.Identifier = FirstIdentifier(info.Expression);
    // A key given again by a later call overwrites the English caption stored for it.
    fEnglishCaptions.insert(info.TitleTranslationConstant, QString::fromUtf8(aCaption));
    if (aForCompetitors) {
        fCompetitorBoxes.set(aDataType);
        AppendOnce(fCompetitorIdentifiers, info.Identifier);
    }
    if (aForClubs) {
        fClubBoxes.set(aDataType);
        AppendOnce(fClubIdentifiers, info.Identifier);
    }
    fBoxTypeIndex.insert(aDataType, int(fBoxDataTypes.size()));
    fBoxDataTypes.push_back(std::move(info));
}

// Stores no caption of its own; its keys rely on captions stored by AddBoxDataType or, for the
// none key, by the constructor.
void TLabelDataTypeManager::AddConditionOperand(TBoxDataType aDataType, const char* aKey,
    TOperandDataType aType, bool aForClubs, bool aForCompetitors, const char* aExpression)
{
    if (aForCompetitors)
        fCompetitorOperands.set(aDataType);
    if (aForClubs)
        fClubOperands.set(aDataType);
    fOperandIndex.insert(aDataType, int(fOperands.size()));
    fOperands.push_back({ aDataType, QString::fromLatin1(aKey), aType, QString::fromLatin1(aExpression) });
}

// Operators get a list and two flag sets but no index hash. A lookup by operator value is only
// possible through the flags or by scanning the list.
void TLabelDataTypeManager::AddOperator(TLabelExpressionOperator aOperator, const char* aKey,
    const char* aCaption, bool aForStrings, bool aForIntegers)
{
    fEnglishCaptions.insert(QString::fromLatin1(aKey), QString::fromUtf8(aCaption));
    if (aForStrings)
        fStringOperators.set(aOperator);
    if (aForIntegers)
        fIntegerOperators.set(aOperator);
    fOperators.push_back({ aOperator, QString::fromLatin1(aKey) });
}

// Sorts keep only the pair of sort value and key, in call order, with no flags and no index.
void TLabelDataTypeManager::AddCompetitorSort(TCompetitorsSortType aSortType, const char* aKey)
{
    fCompetitorSorts.emplace_back(aSortType, QString::fromLatin1(aKey));
}

void TLabelDataTypeManager::AddClubSort(TClubsSortType aSortType, const char* aKey)
{
    fClubSorts.emplace_back(aSortType, QString::fromLatin1(aKey));
}

// Null for any type never registered as a box, dtNone included. Otherwise it is a pointer into
// fBoxDataTypes, which is filled only during construction.
const TBoxDataTypeInfo* TLabelDataTypeManager::BoxTypeInfo(TBoxDataType aDataType) const
{
    const auto found = fBoxTypeIndex.constFind(aDataType);
    return found == fBoxTypeIndex.cend() ? nullptr : &fBoxDataTypes[std::size_t(*found)];
}

// dtNone does have an operand entry, so this returns non-null for it while BoxTypeInfo returns
// null.
const TLabelOperand* TLabelDataTypeManager::ConditionOperand(TBoxDataType aDataType) const
{
    const auto found = fOperandIndex.constFind(aDataType);
    return found == fOperandIndex.cend() ? nullptr : &fOperands[std::size_t(*found)];
}

QString TLabelDataTypeManager::Caption(const QString& aTitleTranslationConstant) const
{
    // Skips the lookup for the empty keys of the no-sort entries.
    if (aTitleTranslationConstant.isEmpty())
        return QString();
    // For a key never registered, value() gives an empty English default.
    return Tr(aTitleTranslationConstant, fEnglishCaptions.value(aTitleTranslationConstant));
}

const TLabelDataTypeManager& LabelDataTypeManager()
{
    // A function-local static is built on the first call only. The language guarantees that this
    // first construction runs once, even when several threads call at the same time.
    static const TLabelDataTypeManager manager;
    return manager;
}
