#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <pugixml.hpp>

class TFbQuery;
class TFirebirdManager;

// The import of one competition from the online entry service into the open competition: the
// competition row, custom fields, classes with their fees, countries, clubs, club payments and
// entries replace what the competition held, in one transaction on a connection of the import's
// own. Card readouts, punches, the readout error buffer, unsynchronised controls and voided legs are
// not touched.

// How payments are taken over.
enum class TPaymentImport {
    ClubPayments, // the answer's payments become club payments
    PaidStatus, // each paid entry's PaidAmount becomes its computed fee; no club payment is stored
};

// The options of the wizard's "Download data settings" page.
struct TImportOptions
{
    // "Set "Rented chip" to competitors without chip number".
    bool MarkRentChip = false;
    TPaymentImport Payments = TPaymentImport::ClubPayments;
};

// Imports aAnswer (a competition-data answer) into the database of aDatabase. aCanceled, when
// given, is looked at before each entry: set, the import stops and is undone.
//
// Everything or nothing: on any failure the transaction is rolled back and the database is as it
// was. Raises QRVBasicException 6 (the service's error number as parameter) for an `error` answer,
// after the INFO line "ParseCompetitionData: Error returned from Vesko API..."; QRVBasicException 4
// for everything else that fails (an answer that is no XML document or lacks `competitionData`, a
// missing or unconvertible value, a repeated service ID, an unknown class or drop-down item, a
// database error, a cancel), after the FATAL ERROR line "ParseCompetitionData: Exception = " and
// the cause. Safe on any thread: it never uses the shared competition connection.
void ParseCompetitionData(const QByteArray& aAnswer, const TFirebirdManager& aDatabase,
    const TImportOptions& aOptions, const std::atomic<bool>* aCanceled = nullptr);

// Steps of the import, for its own use and its tests. Each binds every parameter that it names.

// Binds aParamName to the date of aCompetition's child aElementName when that is present and not
// empty, else NULL.
void SetEntryDateParam(const char* aElementName, const QString& aParamName,
    const pugi::xml_node& aCompetition, TFbQuery& aQuery);
// The same for the amounts of a class: the one-day, then the all-days fee.
void SetDayFee(const char* aOneDayElement, const QString& aOneDayParam, TFbQuery& aQuery,
    const pugi::xml_node& aClass, const QString& aAllDaysParam, const char* aAllDaysElement);
// Sets aQuery's statement to the competition update, binds every value from aCompetition
// (`Date`n = the start date plus n - 1 days up to aNumberOfStages, else NULL) and executes it.
void UpdateCompetitionFromNode(const pugi::xml_node& aCompetition, TFbQuery& aQuery, int aNumberOfStages);
