#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "entries/EditOutcome.h"

#include <QDateTime>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TEditRecord;
class TFirebirdManager;

// The competition's clubs (qrvClub) with their start blocks, start-fee mode, payment note and the
// payments they made (qrvPayment: ID, ClubID, PaymentDate, Amount).

// The payments of the club dialog, owned by it; a payment not stored yet has ID 0.
using TClubPayments = std::vector<std::unique_ptr<qrvPayment>>;

// The club's payments, earliest first.
TClubPayments LoadClubPayments(const TFirebirdManager& aDatabase, int aClubID);
// Earliest first; payments of the same date keep their order.
void SortPayments(TClubPayments& aPayments);
// The payment dialog's check: a date (STR_DATE_FIELD_EMPTY), then an amount (STR_AMOUNT_FIELD_EMPTY).
TEditOutcome CheckPayment(const QDateTime& aDate, const Variant& aAmount);

// The club dialog's check, in this order: club name, short name, country, then the block of each
// stage 1..aNumberOfStages that is set must be above 0 (STR_INVALID_BLOCK). Blocks of later stages
// are not looked at.
TEditOutcome CheckClub(const TEditRecord& aClub, int aNumberOfStages);
// Checks and stores the club and its payments as one: the row (StartFeeType as the caller set it),
// each payment updated or inserted for the club, and every other payment of the club deleted (all
// of them when the list is empty). On failure nothing is stored and the record and the payments
// stay as they were typed: STR_COUNTRY_ALREADY_DELETED when the country is gone, else
// STR_ERROR_SAVING_DATA. After success new payments carry their IDs.
TEditOutcome SaveClub(TEditRecord& aClub, TClubPayments& aPayments, int aNumberOfStages);
// Deletes a club together with its payments; refused (STR_CANT_DELETE_CLUB) while competitors
// belong to it.
TEditOutcome DeleteClub(const TFirebirdManager& aDatabase, int aClubID);

// The clubs list: every column of qrvClub, IndividualPaymentsSum (the sum of the paid amounts of
// the club's competitors, Null without any) and TotalClubPayments (the sum of the club's payments,
// 0 without any).
struct TClubsList
{
    QStringList FieldNames;
    std::vector<std::vector<Variant>> Rows;
};
extern const QString ClubsListSQL;
TClubsList LoadClubsList(const TFirebirdManager& aDatabase);
// Club ID -> the sum of its payments.
std::map<int, double> SumPaymentsByClub(const TFirebirdManager& aDatabase);
