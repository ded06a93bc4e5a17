#pragma once

#include "entries/EditOutcome.h"

class TEditRecord;
class TFirebirdManager;

// The competition's countries (qrvCountry: ID, LongName, ShortName); clubs refer to them.

// The country dialog's check: a long name, then a short name.
TEditOutcome CheckCountry(const TEditRecord& aCountry);
// Checks and stores the country (nothing when an edit changed nothing). A database error gives
// STR_CANT_UPDATE_DATA; the record keeps what was typed.
TEditOutcome SaveCountry(TEditRecord& aCountry);
// Deletes a country; refused (STR_CANT_DELETE_COUNTRY) while a club refers to it.
TEditOutcome DeleteCountry(const TFirebirdManager& aDatabase, int aCountryID);
