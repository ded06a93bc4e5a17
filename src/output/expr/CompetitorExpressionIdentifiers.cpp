/*
 * Resolves the identifiers of the competitor expression vocabulary into expression values. A table
 * built once maps each identifier to a name, the kind of argument it takes (none, a stage or a
 * custom field ID) and a flag for reading the competition's CompetitorForExpression.
 * GetCompetitorBoxTextFromExpression checks the identifier, reads its argument, then routes it by
 * that flag. ResolveContext reads the current class and club groups, counters and club totals.
 * ResolveCompetitor reads the current competitor with its club, country, courses and stage
 * results. An identifier that is not in the table yields nullptr.
 */
#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/evaluation/SplitAlignment.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/expr/ExpressionIdentifiersCommon.h"

#include <QHash>
#include <QStringList>

using namespace ExpressionIdentifiers;

namespace {

// The order of the names only groups them; each row in the table sets its argument kind
// explicitly, so moving a name does not change what it takes.
enum class TName : std::uint8_t {
    Common, // a TCommonIdentifier
    Stage,
    FirstName,
    LastName,
    FirstNameLastName,
    LastNameFirstName,
    DbID,
    YearOfBirth,
    NationalID,
    WreID,
    StartNumber,
    StartNumberStr,
    Class,
    ClassID,
    StartFee,
    ChipRentFee,
    AllCustomFieldsFee,
    PaidAmount,
    ChipRented,
    GroupedByClassName,
    ClubShortName,
    ClubLongName,
    ClubCountryLongName,
    ClubCountryShortName,
    ClubDbID,
    NumberOfCompetitorsInGroup,
    NumberOfCompetitorsInGroupedClass,
    NumberOfCompetitorsInGroupedClub,
    StartFeeOfClassGroup,
    StartFeeOfClubGroup,
    ChipRentFeeOfClassGroup,
    ChipRentFeeOfClubGroup,
    GroupedByClubID,
    GroupedByClubLongName,
    GroupedByClubShortName,
    GroupedByClubPaymentNote,
    GroupedByClubPaymentDates,
    GroupedByClubPaymentAmounts,
    GroupedByClubTotalClubPayments,
    GroupedByClubOpenAmount,
    GroupedByClubTotalPaidIndividuals,
    GroupedByClubTotalPaidIndividualsAndClub,
    // With one argument.
    ChipNumber,
    CourseID,
    CourseName,
    CourseLength,
    CourseClimb,
    StartTime,
    FinishTime,
    FinishTime2,
    CompetitionTime,
    CompetitionTime2,
    OverallTime,
    OneStagePosition,
    OverallPosition,
    CustomFieldFee,
    CustomFieldFeeOfClassGroup,
    CustomFieldFeeOfClubGroup,
    GroupedByClassCourseName,
    GroupedByClassCourseLength,
    GroupedByClassCourseClimb,
    StartBlock,
    Classified,
    FinishTypeSportSoftwareCompatible,
};

struct TEntry
{
    TName Name;
    // The argument that ReadArgument must supply; with None the argument stays 0.
    TArgument Argument = TArgument::None;
    // Reads CompetitorForExpression.
    bool Competitor = false;
    // Read only when Name is Common.
    TCommonIdentifier Common = TCommonIdentifier::CompetitionName;
};

// The vocabulary, built once (thread-safe static initialisation).
const QHash<QString, TEntry>& Vocabulary()
{
    static const QHash<QString, TEntry> vocabulary = [] {
        constexpr TArgument stage = TArgument::Stage;
        constexpr TArgument field = TArgument::FieldID;
        struct TRow
        {
            const char* Identifier;
            TEntry Entry;
        };
        // These helpers set the Competitor flag, so each row gives only its name and argument;
        // common rows get TName::Common with the flag cleared.
        const auto competitor = [](TName aName, TArgument aArgument = TArgument::None) {
            return TEntry { aName, aArgument, true };
        };
        const auto context = [](TName aName, TArgument aArgument = TArgument::None) {
            return TEntry { aName, aArgument, false };
        };
        const auto common = [](TCommonIdentifier aCommon) {
            return TEntry { TName::Common, TArgument::None, false, aCommon };
        };
        // Two identifiers, the class-group and the club-group competitor counts, share one name,
        // and both return the competition's NumberOfCompetitorsInGroup.
        const TRow rows[] = {
            { "STAGE", context(TName::Stage) },
            { "COMPETITOR_FIRST_NAME", competitor(TName::FirstName) },
            { "COMPETITOR_LAST_NAME", competitor(TName::LastName) },
            { "COMPETITOR_FIRST_NAME_LAST_NAME", competitor(TName::FirstNameLastName) },
            { "COMPETITOR_LAST_NAME_FIRST_NAME", competitor(TName::LastNameFirstName) },
            { "COMPETITOR_DB_ID", competitor(TName::DbID) },
            { "COMPETITOR_YEAR_OF_BIRTH", competitor(TName::YearOfBirth) },
            { "COMPETITOR_NATIONAL_ID", competitor(TName::NationalID) },
            { "COMPETITOR_WRE_ID", competitor(TName::WreID) },
            { "COMPETITOR_START_NUMBER", competitor(TName::StartNumber) },
            { "COMPETITOR_START_NUMBER_STR", competitor(TName::StartNumberStr) },
            { "COMPETITOR_CLASS", competitor(TName::Class) },
            { "COMPETITOR_CLASS_ID", competitor(TName::ClassID) },
            { "COMPETITOR_START_FEE", competitor(TName::StartFee) },
            { "COMPETITOR_CHIP_RENT_FEE", competitor(TName::ChipRentFee) },
            { "COMPETITOR_ALL_CUSTOM_FIELDS_FEE", competitor(TName::AllCustomFieldsFee) },
            { "COMPETITOR_PAID_AMOUNT", competitor(TName::PaidAmount) },
            { "COMPETITOR_CHIP_RENTED", competitor(TName::ChipRented) },
            { "GROUPED_BY_CLASS_NAME", context(TName::GroupedByClassName) },
            { "COMPETITOR_CLUB_SHORT_NAME", competitor(TName::ClubShortName) },
            { "COMPETITOR_CLUB_LONG_NAME", competitor(TName::ClubLongName) },
            { "COMPETITOR_CLUB_COUNTRY_LONG_NAME", competitor(TName::ClubCountryLongName) },
            { "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", competitor(TName::ClubCountryShortName) },
            { "COMPETITOR_CLUB_DB_ID", competitor(TName::ClubDbID) },
            { "COMPETITION_NAME", common(TCommonIdentifier::CompetitionName) },
            { "COMPETITION_PLACE", common(TCommonIdentifier::CompetitionPlace) },
            { "COMPETITION_ORGANIZER", common(TCommonIdentifier::CompetitionOrganizer) },
            { "CURRENT_DATE_STR", common(TCommonIdentifier::CurrentDateStr) },
            { "CURRENT_TIME_STR", common(TCommonIdentifier::CurrentTimeStr) },
            { "PAGE_NUMBER", common(TCommonIdentifier::PageNumber) },
            { "GROUP_NUMBER", common(TCommonIdentifier::GroupNumber) },
            { "DATA_NUMBER", common(TCommonIdentifier::DataNumber) },
            { "DATA_NUMBER_IN_GROUP", common(TCommonIdentifier::DataNumberInGroup) },
            { "NUMBER_OF_COMPETITORS_IN_CLASS_GROUP", context(TName::NumberOfCompetitorsInGroup) },
            { "NUMBER_OF_COMPETITORS_IN_CLUB_GROUP", context(TName::NumberOfCompetitorsInGroup) },
            { "NUMBER_OF_COMPETITORS_IN_GROUPED_CLASS", context(TName::NumberOfCompetitorsInGroupedClass) },
            { "NUMBER_OF_COMPETITORS_IN_GROUPED_CLUB", context(TName::NumberOfCompetitorsInGroupedClub) },
            { "START_FEE_OF_COMPETITORS_IN_CLASS_GROUP", context(TName::StartFeeOfClassGroup) },
            { "START_FEE_OF_COMPETITORS_IN_CLUB_GROUP", context(TName::StartFeeOfClubGroup) },
            { "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLASS_GROUP", context(TName::ChipRentFeeOfClassGroup) },
            { "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLUB_GROUP", context(TName::ChipRentFeeOfClubGroup) },
            { "GROUPED_BY_CLUB_ID", context(TName::GroupedByClubID) },
            { "GROUPED_BY_CLUB_LONG_NAME", context(TName::GroupedByClubLongName) },
            { "GROUPED_BY_CLUB_SHORT_NAME", context(TName::GroupedByClubShortName) },
            { "GROUPED_BY_CLUB_PAYMENT_NOTE", context(TName::GroupedByClubPaymentNote) },
            { "GROUPED_BY_CLUB_PAYMENT_DATES", context(TName::GroupedByClubPaymentDates) },
            { "GROUPED_BY_CLUB_PAYMENT_AMOUNTS", context(TName::GroupedByClubPaymentAmounts) },
            { "GROUPED_BY_CLUB_TOTAL_CLUB_PAYMENTS", context(TName::GroupedByClubTotalClubPayments) },
            { "GROUPED_BY_CLUB_OPEN_AMOUNT", context(TName::GroupedByClubOpenAmount) },
            { "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS", context(TName::GroupedByClubTotalPaidIndividuals) },
            { "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS_AND_CLUB",
                context(TName::GroupedByClubTotalPaidIndividualsAndClub) },
            { "COMPETITOR_CHIP_NUMBER", competitor(TName::ChipNumber, stage) },
            { "COMPETITOR_COURSE_ID", competitor(TName::CourseID, stage) },
            { "COMPETITOR_COURSE_NAME", competitor(TName::CourseName, stage) },
            { "COMPETITOR_COURSE_LENGTH", competitor(TName::CourseLength, stage) },
            { "COMPETITOR_COURSE_CLIMB", competitor(TName::CourseClimb, stage) },
            { "COMPETITOR_START_TIME", competitor(TName::StartTime, stage) },
            { "COMPETITOR_FINISH_TIME", competitor(TName::FinishTime, stage) },
            { "COMPETITOR_FINISH_TIME2", competitor(TName::FinishTime2, stage) },
            { "COMPETITOR_COMPETITION_TIME", competitor(TName::CompetitionTime, stage) },
            { "COMPETITOR_COMPETITION_TIME2", competitor(TName::CompetitionTime2, stage) },
            { "COMPETITOR_OVERALL_TIME", competitor(TName::OverallTime, stage) },
            { "COMPETITOR_ONE_STAGE_POSITION", competitor(TName::OneStagePosition, stage) },
            { "COMPETITOR_OVERALL_POSITION", competitor(TName::OverallPosition, stage) },
            { "COMPETITOR_CUSTOM_FIELD_FEE", competitor(TName::CustomFieldFee, field) },
            { "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP",
                context(TName::CustomFieldFeeOfClassGroup, field) },
            { "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP",
                context(TName::CustomFieldFeeOfClubGroup, field) },
            { "GROUPED_BY_CLASS_COURSE_NAME", context(TName::GroupedByClassCourseName, stage) },
            { "GROUPED_BY_CLASS_COURSE_LENGTH", context(TName::GroupedByClassCourseLength, stage) },
            { "GROUPED_BY_CLASS_COURSE_CLIMB", context(TName::GroupedByClassCourseClimb, stage) },
            { "COMPETITOR_START_BLOCK", competitor(TName::StartBlock, stage) },
            { "COMPETITOR_CLASSIFIED", competitor(TName::Classified, stage) },
            { "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE",
                competitor(TName::FinishTypeSportSoftwareCompatible, stage) },
        };
        QHash<QString, TEntry> result;
        result.reserve(qsizetype(std::size(rows)));
        for (const TRow& row : rows)
            result.insert(QString::fromLatin1(row.Identifier), row.Entry);
        return result;
    }();
    return vocabulary;
}

// Set and not 0 (Null is no finish type).
bool IsSetNotZero(const Variant& aValue)
{
    return !aValue.isEmpty() && aValue != Variant(0);
}

bool IsOne(const Variant& aValue)
{
    // Empty never counts as one; the callers use 1 as the normal finish type and as the
    // rented-chip value.
    return !aValue.isEmpty() && aValue == Variant(1);
}

// The stage's zero time in seconds after midnight, from the snapshot's competition row; 0 without.
int FirstStartSeconds(const TCompetition& aCompetition, int aStage)
{
    if (!aCompetition.CompetitionRecord)
        return 0;
    const Variant firstStart = aCompetition.CompetitionRecord->GetFirstStart(aStage);
    // An empty first start gives 0; otherwise the stored value is cut down to an int.
    return firstStart.isEmpty() ? 0 : int(firstStart.toInt64());
}

// A competition time in the results format (a duration: no offset).
QString ResultTime(const Variant& aTime)
{
    // The settings are read on every call, so a changed format applies from the next evaluation
    // on.
    const auto settings = CurrentSettings();
    // The offset is 0 because a duration is shown as it is, with no stage zero time added.
    return FormatTimeHundredths(aTime, settings->ResultsTimeFormat, 0, settings->TimeSeparator);
}

QString FinishTypeText(const Variant& aFinishType)
{
    return GetFinishTypeText(int(aFinishType.toInt64()));
}

// The stage times 1..aStage added up: empty at the first stage without a result, the disqualified
// text at the first stage whose result is not normal.
QString OverallTimeText(const TCompetitorForLoad& aCompetitor, int aStage)
{
    // Summed in 64 bits so that many long stage times cannot overflow. For example, stage times
    // 3600 and 4000 give a total of 7600 before formatting.
    std::int64_t total = 0;
    for (int stage = 1; stage <= aStage; ++stage) {
        const Variant time = aCompetitor.GetCompetitionTime(stage);
        const Variant finishType = aCompetitor.GetFinishType(stage);
        // The stages are checked in order, so with aStage 3 and stage 2 empty the result is empty,
        // even when stage 3 has a time.
        if (time.isEmpty() || !IsSetNotZero(finishType))
            return QString();
        if (!IsOne(finishType))
            return GetFinishTypeText(2);
        total += time.toInt64();
    }
    // With aStage below 1 the loop does not run and a total of 0 is formatted.
    return ResultTime(Variant(total));
}

// Competitors of a class or club group whose ShowThisCompetitor is set, added up by aFee.
template <class Fee> double SumOverShown(const std::vector<TCompetitorForLoad*>& aCompetitors, Fee aFee)
{
    // Summed as double. A competitor whose ShowThisCompetitor is unset adds nothing: fees 10 and
    // 15 plus a hidden 20 give 25.
    double total = 0;
    for (const TCompetitorForLoad* competitor : aCompetitors)
        if (competitor->ShowThisCompetitor)
            total += aFee(competitor);
    return total;
}

TExpressionPtr CourseName(const qrvCourse* aCourse)
{
    return Text(aCourse ? aCourse->CourseName : QString());
}

TExpressionPtr CourseMeasure(const qrvCourse* aCourse, Variant qrvCourse::*aMeasure)
{
    // The pointer-to-member picks Length or Climb; a missing course passes Null, with 0 as the
    // fallback value.
    return IntegerOr(aCourse ? aCourse->*aMeasure : Variant::Null(), 0);
}

const qrvCourse* GroupedClassCourse(const TCompetition& aCompetition, int aStage)
{
    const TCategoryForLoad* category = aCompetition.CategoryForExpression;
    // The class group's course for aStage; with no class group the result is nullptr.
    return category ? aCompetition.GetCourseByID(category->GetCourseID(Variant(aStage))) : nullptr;
}

QString PaymentLines(const TClubForLoad* aClub, bool aDates)
{
    // No club group gives empty text.
    if (!aClub)
        return QString();
    QStringList lines;
    lines.reserve(qsizetype(aClub->ListOfPayments.size()));
    for (const qrvPayment* payment : aClub->ListOfPayments)
        lines.append(
            aDates ? payment->PaymentDate.date().toString(u"dd.MM.yyyy") : FormatMoney(payment->Amount));
    // A carriage return alone: the report boxes break lines on it.
    return lines.join(QLatin1Char('\r'));
}

// Names that read the context's groups, counters and the competition, not the competitor.
TExpressionPtr ResolveContext(const TCompetition& c, const TEntry& aEntry, int n)
{
    // Either group pointer can be null; the cases below then fall back to empty text, 0 or -1.
    const TCategoryForLoad* group = c.CategoryForExpression;
    const TClubForLoad* clubGroup = c.ClubForExpression;
    switch (aEntry.Name) {
    case TName::Common:
        return CommonValue(c, aEntry.Common);
    case TName::Stage:
        return Integer(c.StageForExpression);
    case TName::GroupedByClassName:
        return Text(group ? group->CategoryName : QString());
    case TName::NumberOfCompetitorsInGroup:
        return Integer(c.NumberOfCompetitorsInGroup);
    case TName::NumberOfCompetitorsInGroupedClass:
        return Integer(group ? std::int64_t(group->ListOfCompetitors.size()) : 0);
    case TName::NumberOfCompetitorsInGroupedClub:
        return Integer(clubGroup ? std::int64_t(clubGroup->ListOfCompetitors.size()) : 0);
    case TName::StartFeeOfClassGroup:
        return Float(
            group ? SumOverShown(group->ListOfCompetitors, [&](auto* x) { return c.GetStartFee(x); }) : 0.0);
    case TName::StartFeeOfClubGroup:
        return Float(c.GetStartFeeForClub());
    case TName::ChipRentFeeOfClassGroup:
        return Float(group
                ? SumOverShown(group->ListOfCompetitors, [&](auto* x) { return c.GetChipRentFee(x); })
                : 0.0);
    case TName::ChipRentFeeOfClubGroup:
        return Float(c.GetChipRentFeeForClub());
    case TName::CustomFieldFeeOfClassGroup:
        return Float(group
                ? SumOverShown(group->ListOfCompetitors, [&](auto* x) { return c.GetCustomFieldFee(x, n); })
                : 0.0);
    case TName::CustomFieldFeeOfClubGroup:
        // Without a club group: the competitors without a club, as the club totals do.
        return Float(SumOverShown(clubGroup ? clubGroup->ListOfCompetitors : c.ListOfCompetitorsWithNoClub,
            [&](auto* x) { return c.GetCustomFieldFee(x, n); }));
    case TName::GroupedByClubID:
        // -1 stands for no club group, so a numeric ID can still mark that it is absent.
        return Integer(clubGroup ? clubGroup->ID : -1);
    case TName::GroupedByClubLongName:
        return Text(clubGroup ? clubGroup->LongName : QString());
    case TName::GroupedByClubShortName:
        return Text(clubGroup ? clubGroup->ShortName : QString());
    case TName::GroupedByClubPaymentNote:
        return Text(clubGroup ? clubGroup->PaymentNote.toString() : QString());
    case TName::GroupedByClubPaymentDates:
        return Text(PaymentLines(clubGroup, true));
    case TName::GroupedByClubPaymentAmounts:
        return Text(PaymentLines(clubGroup, false));
    case TName::GroupedByClubTotalClubPayments:
        return Float(c.GetTotalClubPaymentsForClub());
    case TName::GroupedByClubOpenAmount:
        // The open amount is all fees minus all payments. For example, chip rent 10 plus start
        // fees 100 plus custom fees 5, minus club payments 60 and individual payments 20, gives
        // 35.
        return Float(c.GetChipRentFeeForClub() + c.GetStartFeeForClub() + c.GetAllCustomFieldsFeeForClub()
            - c.GetTotalClubPaymentsForClub() - c.GetTotalIndividualPaymentsForClub());
    case TName::GroupedByClubTotalPaidIndividuals:
        return Float(c.GetTotalIndividualPaymentsForClub());
    case TName::GroupedByClubTotalPaidIndividualsAndClub:
        return Float(c.GetTotalIndividualPaymentsForClub() + c.GetTotalClubPaymentsForClub());
    case TName::GroupedByClassCourseName:
        return CourseName(GroupedClassCourse(c, n));
    case TName::GroupedByClassCourseLength:
        return CourseMeasure(GroupedClassCourse(c, n), &qrvCourse::Length);
    case TName::GroupedByClassCourseClimb:
        return CourseMeasure(GroupedClassCourse(c, n), &qrvCourse::Climb);
    // Names that read the competitor also land here, but the caller sends only context names to
    // this function.
    default:
        return nullptr;
    }
}

// Names that read the current competitor.
TExpressionPtr ResolveCompetitor(
    const TCompetition& c, const TEntry& aEntry, const TCompetitorForLoad& competitor, int n)
{
    // The club and the country are looked up only in the cases that need them; the country goes
    // through the club, so a competitor without a club also has no country.
    const auto club = [&] { return c.GetClubByID(competitor.ClubID); };
    const auto country = [&]() -> const qrvCountry* {
        const TClubForLoad* own = club();
        return own ? c.GetCountryByID(Variant(own->CountryID)) : nullptr;
    };
    switch (aEntry.Name) {
    case TName::FirstName:
        return Text(competitor.FirstName);
    case TName::LastName:
        return Text(competitor.LastName);
    case TName::FirstNameLastName:
        return Text(FormatFirstNameLastName(competitor.FirstName, competitor.LastName));
    case TName::LastNameFirstName:
        return Text(FormatLastNameFirstName(competitor.FirstName, competitor.LastName));
    case TName::DbID:
        return Integer(competitor.ID);
    case TName::YearOfBirth:
        // An unset year gives -1; the start number, chip number, course ID and start block below
        // use the same -1 for a missing value.
        return IntegerOr(competitor.YearOfBirth, -1);
    case TName::NationalID:
        return Text(competitor.NationalID.toString());
    case TName::WreID:
        return Text(competitor.WREID);
    case TName::StartNumber:
        return IntegerOr(competitor.StartNumber, -1);
    case TName::StartNumberStr:
        // The same start number as text, but empty instead of -1 when it is not set.
        return Text(
            competitor.StartNumber.isEmpty() ? QString() : QString::number(competitor.StartNumber.toInt64()));
    case TName::Class: {
        const TCategoryForLoad* category = c.GetCategoryByID(Variant(competitor.CategoryID));
        return Text(category ? category->CategoryName : QString());
    }
    case TName::ClassID: {
        const TCategoryForLoad* category = c.GetCategoryByID(Variant(competitor.CategoryID));
        return Integer(category ? category->ID : -1);
    }
    case TName::StartFee:
        return Float(c.GetStartFee(&competitor));
    case TName::ChipRentFee:
        return Float(c.GetChipRentFee(&competitor));
    case TName::AllCustomFieldsFee: {
        double total = 0;
        // Only fields whose ApplyFee is not 0 count, and with no field list the total stays 0.
        if (c.ListOfCustomFields)
            for (const auto& field : *c.ListOfCustomFields)
                if (field->ApplyFee != 0)
                    total += c.GetCustomFieldFee(&competitor, field->ID);
        return Float(total);
    }
    case TName::PaidAmount:
        // An empty paid amount reads as 0.0.
        return Float(competitor.PaidAmount.isEmpty() ? 0.0 : competitor.PaidAmount.toDouble());
    case TName::ChipRented:
        return Boolean(IsOne(competitor.ChipRented));
    case TName::ClubShortName: {
        const TClubForLoad* own = club();
        return Text(own ? own->ShortName : QString());
    }
    case TName::ClubLongName: {
        const TClubForLoad* own = club();
        return Text(own ? own->LongName : QString());
    }
    case TName::ClubCountryLongName: {
        const qrvCountry* own = country();
        return Text(own ? own->LongName : QString());
    }
    case TName::ClubCountryShortName: {
        const qrvCountry* own = country();
        return Text(own ? own->ShortName : QString());
    }
    case TName::ClubDbID: {
        const TClubForLoad* own = club();
        return Integer(own ? own->ID : -1);
    }

    // From here on n is the stage read from the argument, except for CustomFieldFee, where it is a
    // custom field ID.
    case TName::ChipNumber:
        return IntegerOr(competitor.GetChipNumber(n), -1);
    case TName::CourseID:
        return IntegerOr(competitor.GetActualCourseID(n), -1);
    case TName::CourseName:
        return CourseName(c.GetCompetitorsCourse(&competitor, n));
    case TName::CourseLength:
        return CourseMeasure(c.GetCompetitorsCourse(&competitor, n), &qrvCourse::Length);
    case TName::CourseClimb:
        return CourseMeasure(c.GetCompetitorsCourse(&competitor, n), &qrvCourse::Climb);
    case TName::StartTime: {
        const auto settings = CurrentSettings();
        // The start time is formatted in OtherTimeFormat, with the stage's first start as the
        // offset.
        return Text(FormatTimeHundredths(competitor.GetStartTime(n), settings->OtherTimeFormat,
            FirstStartSeconds(c, n), settings->TimeSeparator));
    }
    case TName::FinishTime:
    case TName::FinishTime2: {
        // Finish times count from the stage's first start, like start times: a clock format shows
        // the time of day.
        const Variant finish = competitor.GetFinishTime(n);
        // FinishTime shows the time when it is set. Otherwise it shows the finish-type text, but
        // only for a type that is set and not 0. FinishTime2 always formats the time, even an
        // empty one.
        if (!finish.isEmpty() || aEntry.Name == TName::FinishTime2) {
            const auto settings = CurrentSettings();
            return Text(FormatTimeHundredths(
                finish, settings->OtherTimeFormat, FirstStartSeconds(c, n), settings->TimeSeparator));
        }
        const Variant finishType = competitor.GetFinishType(n);
        return Text(IsSetNotZero(finishType) ? FinishTypeText(finishType) : QString());
    }
    case TName::CompetitionTime: {
        const Variant time = competitor.GetCompetitionTime(n);
        const Variant finishType = competitor.GetFinishType(n);
        // No time or no finish type gives empty text. A normal type (1) gives the time, and any
        // other set type gives that type's text.
        if (time.isEmpty() || !IsSetNotZero(finishType))
            return Text(QString());
        if (IsOne(finishType))
            return Text(ResultTime(time));
        return Text(FinishTypeText(finishType));
    }
    case TName::CompetitionTime2:
        // Formats the time with no check of the finish type.
        return Text(ResultTime(competitor.GetCompetitionTime(n)));
    case TName::OverallTime:
        return Text(OverallTimeText(competitor, n));
    case TName::OneStagePosition:
        // The place is given only when the stage time is OK; otherwise the result is empty text
        // rather than a number.
        return Text(competitor.IsCompetitionTimeOK(n) ? QString::number(c.GetStagePlaceInClass(competitor, n))
                                                      : QString());
    case TName::OverallPosition:
        return Text(competitor.IsCompetitionTimeOKOverall(n)
                ? QString::number(c.GetOverallPlaceInClass(competitor, n))
                : QString());
    case TName::CustomFieldFee:
        // Here n is the custom field ID.
        return Float(c.GetCustomFieldFee(&competitor, n));
    case TName::StartBlock:
        return IntegerOr(competitor.GetStartBlock(n), -1);
    case TName::Classified:
        // True unless the not-classified value is set and not 0; an empty value counts as
        // classified.
        return Boolean(!IsSetNotZero(competitor.GetNotClassified(n)));
    case TName::FinishTypeSportSoftwareCompatible:
        return Integer(GetSportSoftwareCompatibleFinishType(competitor, n));
    default:
        return nullptr;
    }
}

} // namespace

TExpressionPtr GetCompetitorBoxTextFromExpression(
    const TCompetition& aCompetition, const QString& aIdentifier, const TParameterList* aParameterList)
{
    CheckAllowed(aCompetition, TExpressionVocabulary::Competitor, aIdentifier);
    const auto& vocabulary = Vocabulary();
    const auto found = vocabulary.constFind(aIdentifier);
    if (found == vocabulary.cend())
        return nullptr;
    const TEntry& entry = *found;
    // The argument is read before the routing, for context and competitor names alike; names
    // without an argument get 0.
    const int argument = entry.Argument == TArgument::None
        ? 0
        : ReadArgument(aCompetition, aIdentifier, aParameterList, entry.Argument);
    if (!entry.Competitor)
        return ResolveContext(aCompetition, entry, argument);
    // Context names are answered without a competitor; only the competitor names need
    // CompetitorForExpression, and MissingContextObject is called when it is absent.
    if (!aCompetition.CompetitorForExpression)
        MissingContextObject(aIdentifier, "competitor");
    return ResolveCompetitor(aCompetition, entry, *aCompetition.CompetitorForExpression, argument);
}
