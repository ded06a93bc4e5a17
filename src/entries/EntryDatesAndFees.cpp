/*
 * Checks and stores the competition's entry dates, its chip renting fees and the per-class start
 * fees. Each save goes through SaveInOwnTransaction with a callback that runs one update; zero
 * affected rows becomes STR_CANT_UPDATE_DATA. The competition is always the row with ID 1.
 * SaveEntryDates validates the dates against the stored first stage date before writing, and a
 * class fee reaches its column only through ClassFeeColumn, which allows just ten column names.
 */
#include "entries/EntryDatesAndFees.h"

#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/OwnTransaction.h"

#include <QDateTime>
#include <stdexcept>

TEditOutcome CheckDate(
    const QDate& aDate, const QDate& aPrevious, const QDate& aStartDate, const QString& aField)
{
    if (!aDate.isValid())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_INPUT_DATE"), QStringLiteral("Please input date.")), aField);
    // Using >= rejects equal dates as well: two entry dates on the same day in a row fail.
    if (aPrevious.isValid() && aPrevious >= aDate)
        return TEditOutcome::Failed(Tr(QStringLiteral("STR_DATES_MUST_BE_IN_ASCENDING_ORDER"),
                                        QStringLiteral("Entry dates must be in ascending order.")),
            aField);
    // A date on the start day itself is rejected. An invalid start date (none stored) skips this
    // check.
    if (aStartDate.isValid() && aDate >= aStartDate)
        return TEditOutcome::Failed(Tr(QStringLiteral("STR_DATE_MUST_BE_BEFORE_START_DATE"),
                                        QStringLiteral("Entry date must be before competition start date.")),
            aField);
    return TEditOutcome::Done();
}

TEditOutcome CheckEntryDates(const TEntryDates& aDates, int aCount, const QDate& aStartDate)
{
    // aCount 0 or below still checks date 1, and a count above MaxEntryDates is cut down to it.
    // Example: aCount 3 checks dates 1, 2 and 3, each against the one before.
    const int count = std::clamp(aCount, 1, MaxEntryDates);
    for (int k = 1; k <= count; ++k) {
        // The index k-1 is the date itself and k-2 is the date before it; date 1 has no previous
        // date and gets an invalid QDate, which CheckDate skips.
        const QDate previous = k == 1 ? QDate() : aDates[std::size_t(k - 2)];
        if (TEditOutcome outcome = CheckDate(
                aDates[std::size_t(k - 1)], previous, aStartDate, QStringLiteral("EntryDate%1").arg(k));
            !outcome)
            return outcome;
    }
    return TEditOutcome::Done();
}

QDate CompetitionStartDate(const TFirebirdManager& aDatabase)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select Date1 from qrvCompetition where ID=1"));
    query->Open();
    // Without a row with ID 1 the result is an invalid QDate, which CheckDate treats as no start
    // date.
    return query->Eof() ? QDate() : query->Field(0).AsDateTime().date();
}

TEditOutcome SaveEntryDates(const TFirebirdManager& aDatabase, const TEntryDates& aDates, int aCount)
{
    // The start date is read in a query of its own, before the save's transaction begins.
    if (TEditOutcome check = CheckEntryDates(aDates, aCount, CompetitionStartDate(aDatabase)); !check)
        return check;
    return SaveInOwnTransaction(
        aDatabase, QStringLiteral("TSetEntryDatesForm.OKButtonClick"),
        [&](TFbQuery& aQuery) {
            aQuery.SetSQL(QStringLiteral("update qrvCompetition set EntryDate1=:D1, EntryDate2=:D2, "
                                         "EntryDate3=:D3, EntryDate4=:D4, EntryDate5=:D5 where ID=1"));
            // All five parameters are bound because the statement names all five. Date 1 is always
            // written, and dates after aCount become NULL. Example: aCount 2 writes D1 and D2 and
            // clears D3 to D5.
            for (int k = 1; k <= MaxEntryDates; ++k) {
                const QDate date = aDates[std::size_t(k - 1)];
                aQuery.ParamByName(QStringLiteral("D%1").arg(k))
                    .SetValue(
                        k == 1 || k <= aCount ? Variant(QDateTime(date, QTime(0, 0))) : Variant::Null());
            }
            aQuery.ExecSQL();
            return aQuery.RowsAffected() == 0 ? TEditOutcome::Failed(CantUpdateDataText())
                                              : TEditOutcome::Done();
        },
        ErrorSavingDataText());
}

TEditOutcome SaveChipRentingFees(
    const TFirebirdManager& aDatabase, const Variant& aOneStageFee, const Variant& aAllStagesFee)
{
    // An empty fee is stored as 0.0, unlike SaveClassFee, which stores NULL for an empty fee.
    const auto amount = [](const Variant& aFee) { return aFee.isEmpty() ? 0.0 : aFee.toDouble(); };
    return SaveInOwnTransaction(
        aDatabase, QStringLiteral("TSetChipRentingFeesForm.OKButtonClick"),
        [&](TFbQuery& aQuery) {
            aQuery.SetSQL(QStringLiteral("update qrvCompetition set OneDayChipRentFee=:OneDayChipRentFee, "
                                         "AllDaysChipRentFee=:AllDaysChipRentFee where ID=1"));
            aQuery.ParamByName(QStringLiteral("OneDayChipRentFee")).SetValue(amount(aOneStageFee));
            aQuery.ParamByName(QStringLiteral("AllDaysChipRentFee")).SetValue(amount(aAllStagesFee));
            aQuery.ExecSQL();
            return aQuery.RowsAffected() == 0 ? TEditOutcome::Failed(CantUpdateDataText())
                                              : TEditOutcome::Done();
        },
        ErrorSavingDataText());
}

QString ClassFeeColumn(int aPeriod, bool aAllStages)
{
    // The name is formatted into SQL, so only periods 1 to MaxEntryDates give one. Example: (3,
    // true) gives "Date3AllDaysFee".
    if (aPeriod < 1 || aPeriod > MaxEntryDates)
        throw std::invalid_argument("entry-date period out of range");
    return QStringLiteral("Date%1%2")
        .arg(aPeriod)
        .arg(aAllStages ? QStringLiteral("AllDaysFee") : QStringLiteral("OneDayFee"));
}

TEditOutcome SaveClassFee(
    const TFirebirdManager& aDatabase, int aCategoryID, int aPeriod, bool aAllStages, const Variant& aFee)
{
    const QString column = ClassFeeColumn(aPeriod, aAllStages);
    return SaveInOwnTransaction(
        aDatabase, QStringLiteral("TEditFeesForm.ClassesGridPost"),
        [&](TFbQuery& aQuery) {
            // column is one of ClassFeeColumn's fixed names; the fee and the ID go in as
            // parameters.
            aQuery.SetSQL(QStringLiteral("update qrvCategory set %1=:Fee where ID=:ID").arg(column));
            aQuery.ParamByName(QStringLiteral("Fee"))
                .SetValue(aFee.isEmpty() ? Variant::Null() : Variant(aFee.toDouble()));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCategoryID);
            aQuery.ExecSQL();
            return aQuery.RowsAffected() == 0 ? TEditOutcome::Failed(CantUpdateDataText())
                                              : TEditOutcome::Done();
        },
        ErrorSavingDataText());
}

QString ChipFeeText(const Variant& aFee)
{
    if (aFee.isEmpty())
        return {};
    // 'g' with 15 significant digits prints no trailing zeros: 12.5 gives "12.5" and 10 gives
    // "10".
    return QString::number(aFee.toDouble(), 'g', 15) + QLatin1Char(' ') + CurrencyText();
}
