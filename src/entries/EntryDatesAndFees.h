#pragma once

#include "core/base/Variant.h"
#include "entries/EditOutcome.h"

#include <QDate>
#include <QString>
#include <array>

class TFirebirdManager;

// The competition's entry dates (qrvCompetition.EntryDate1..5, the limits of the fee periods), its
// chip renting fees and the classes' start fees per period (qrvCategory.Date<k>OneDayFee and
// Date<k>AllDaysFee). Each save runs in a transaction of its own and changes nothing when it
// fails; the caller reloads CompetitionData afterwards.

using TEntryDates = std::array<QDate, 5>;

// One entry date: set (STR_INPUT_DATE), later than the previous one when there is one
// (STR_DATES_MUST_BE_IN_ASCENDING_ORDER) and earlier than the competition's first stage date when
// that is set (STR_DATE_MUST_BE_BEFORE_START_DATE). aField names the date's box.
TEditOutcome CheckDate(
    const QDate& aDate, const QDate& aPrevious, const QDate& aStartDate, const QString& aField);
// Dates 1 to aCount (at least date 1) in order; the first failure names its box, EntryDate<k>.
TEditOutcome CheckEntryDates(const TEntryDates& aDates, int aCount, const QDate& aStartDate);

// The competition's first stage date (Date1), null when not set.
QDate CompetitionStartDate(const TFirebirdManager& aDatabase);

// Checks, then stores date 1 to aCount and clears the later ones. The classes' fees of cleared
// periods stay stored.
TEditOutcome SaveEntryDates(const TFirebirdManager& aDatabase, const TEntryDates& aDates, int aCount);
// Stores the two chip renting fees (Null stores 0), and no other column of the row.
TEditOutcome SaveChipRentingFees(
    const TFirebirdManager& aDatabase, const Variant& aOneStageFee, const Variant& aAllStagesFee);

// "Date<k>OneDayFee" or "Date<k>AllDaysFee" (k 1..5); raises std::invalid_argument for another k.
QString ClassFeeColumn(int aPeriod, bool aAllStages);
// Stores one start fee of a class (Null for none) at once. A class that is gone gives
// STR_CANT_UPDATE_DATA.
TEditOutcome SaveClassFee(
    const TFirebirdManager& aDatabase, int aCategoryID, int aPeriod, bool aAllStages, const Variant& aFee);

// A chip fee as the fees window shows it: its shortest decimal text, a blank and the currency text;
// empty for Null.
QString ChipFeeText(const Variant& aFee);
