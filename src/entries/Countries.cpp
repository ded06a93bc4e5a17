/*
 * Checks, stores and deletes countries. SaveCountry runs CheckCountry first and posts the record
 * through SaveRecord only when the check passes; DeleteCountry deletes by ID through DeleteRows.
 */
#include "entries/Countries.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditRecord.h"

TEditOutcome CheckCountry(const TEditRecord& aCountry)
{
    // The long name is checked first, so with both names empty only its message appears, and
    // LongName is named as the field to return to.
    if (aCountry.Text(QStringLiteral("LongName")).isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("PLEASE_INPUT_COUNTRY_NAME"), QStringLiteral("Please input country name")),
            QStringLiteral("LongName"));
    if (aCountry.Text(QStringLiteral("ShortName")).isEmpty())
        return TEditOutcome::Failed(Tr(QStringLiteral("PLEASE_INPUT_SHORT_COUNTRY_NAME"),
                                        QStringLiteral("Please input short country name")),
            QStringLiteral("ShortName"));
    return TEditOutcome::Done();
}

TEditOutcome SaveCountry(TEditRecord& aCountry)
{
    if (TEditOutcome check = CheckCountry(aCountry); !check)
        return check;
    // The record is stored by Post. Any exception it throws is turned into the
    // STR_CANT_UPDATE_DATA text.
    return SaveRecord(
        aCountry, QStringLiteral("TNewCountryForm.OKButtonClick"), [&] { aCountry.Post(); },
        [](const std::exception&) { return CantUpdateDataText(); });
}

TEditOutcome DeleteCountry(const TFirebirdManager& aDatabase, int aCountryID)
{
    // This message is what the user sees when the delete is refused because clubs or runners still
    // refer to the country.
    return DeleteRows(aDatabase, QStringLiteral("TEditCountriesForm.DeleteButtonClick"),
        Tr(QStringLiteral("STR_CANT_DELETE_COUNTRY"),
            QStringLiteral("Can not delete this country, since you have clubs/runners from this country.")),
        [aCountryID](TFbQuery& aQuery) {
            aQuery.SetSQL(QStringLiteral("delete from qrvCountry where ID=:ID"));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCountryID);
            aQuery.ExecSQL();
            return aQuery.RowsAffected();
        });
}
