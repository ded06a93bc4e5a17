/*
 * Lists clubs with their payment totals, and loads, checks, stores and deletes a club together
 * with its payments. SaveClub first runs CheckClub, then writes the club row and reconciles the
 * payment rows inside a single SaveRecord body. Payment IDs are handed back to the caller's list
 * only after that body succeeds. LoadClubsList combines two reads: the club rows with their
 * competitors' paid amounts, and the per-club sums from SumPaymentsByClub, which are joined in
 * memory by club ID.
 */
#include "entries/Clubs.h"

#include "core/base/Translations.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "entries/EditRecord.h"

#include <algorithm>

// The inner query uses a left outer join grouped by club, so a club without competitors still has
// a row, with a null sum. That row is joined back to qrvClub by ID.
const QString ClubsListSQL = QStringLiteral(
    "select qrvClub.*, IndividualPaymentsSum from QRVCLUB, (select QRVCLUB.ID, sum(PaidAmount) as "
    "IndividualPaymentsSum from qrvClub left outer join qrvCompetitor on ClubID=qrvClub.ID group by "
    "QRVCLUB.ID) as A where A.ID = qrvClub.ID");

TClubPayments LoadClubPayments(const TFirebirdManager& aDatabase, int aClubID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    const QString sql = QStringLiteral("select * from qrvPayment where ClubID=:ClubID order by PaymentDate");
    query->SetSQL(sql);
    query->ParamByName(QStringLiteral("ClubID")).SetValue(aClubID);
    // The same SQL text is set on the query and handed to the loader, which reads the payments
    // through the query's own connection.
    const TPersistentObjectLoader loader(&query->OwnConnection(), nullptr);
    return loader.LoadCollection<qrvPayment>(sql, query.get());
}

void SortPayments(TClubPayments& aPayments)
{
    // A stable sort keeps payments of the same date in the order they were typed.
    std::stable_sort(aPayments.begin(), aPayments.end(),
        [](const auto& a, const auto& b) { return a->PaymentDate < b->PaymentDate; });
}

TEditOutcome CheckPayment(const QDateTime& aDate, const Variant& aAmount)
{
    // The date is checked before the amount, and the returned field name tells the dialog where to
    // put focus.
    if (!aDate.isValid())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_DATE_FIELD_EMPTY"), QStringLiteral("Please input payment date.")),
            QStringLiteral("PaymentDate"));
    if (aAmount.isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_AMOUNT_FIELD_EMPTY"), QStringLiteral("Please input payment amount.")),
            QStringLiteral("Amount"));
    return TEditOutcome::Done();
}

TEditOutcome CheckClub(const TEditRecord& aClub, int aNumberOfStages)
{
    if (aClub.Text(QStringLiteral("LongName")).isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_INPUT_CLUB_NAME"), QStringLiteral("Please input club name.")),
            QStringLiteral("LongName"));
    if (aClub.Text(QStringLiteral("ShortName")).isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_INPUT_SHORT_CLUB_NAME"), QStringLiteral("Please input short club name.")),
            QStringLiteral("ShortName"));
    if (aClub.Value(QStringLiteral("CountryID")).isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_INPUT_COUNTRY"), QStringLiteral("Please input country.")),
            QStringLiteral("CountryID"));
    // std::min keeps the loop within the StartTimeBlock columns that exist, even when the
    // competition reports more stages than MaxStages.
    for (int stage = 1; stage <= std::min(aNumberOfStages, MaxStages); ++stage) {
        const QString column = StageColumn(QStringLiteral("StartTimeBlock"), stage);
        const Variant block = aClub.Value(column);
        if (block.isEmpty())
            continue;
        bool valid = false;
        // A value that cannot be read as a number throws EVariantError, which leaves valid false
        // and gives the same message as a value that is not positive. For example, "abc", "0" and
        // "-3" all fail, while "5" passes.
        try {
            valid = block.toInt64() > 0;
        } catch (const EVariantError&) {
        }
        if (!valid)
            return TEditOutcome::Failed(Tr(QStringLiteral("STR_INVALID_BLOCK"),
                                            QStringLiteral("Invalid value for block. Use positive values.")),
                column);
    }
    return TEditOutcome::Done();
}

TEditOutcome SaveClub(TEditRecord& aClub, TClubPayments& aPayments, int aNumberOfStages)
{
    if (TEditOutcome check = CheckClub(aClub, aNumberOfStages); !check)
        return check;
    // The sort changes the caller's list before anything is written, so the payments are written
    // in date order.
    SortPayments(aPayments);
    // IDs of payments inserted now; they are given to the payments only once the club is stored,
    // so that a save that fails inserts them again on the next try.
    std::vector<std::pair<qrvPayment*, int>> inserted;
    const TEditOutcome outcome = SaveRecord(
        aClub, QStringLiteral("TNewClubForm.OKButtonClick"),
        [&] {
            // The list starts empty on every run of the body, so it only ever holds IDs from the
            // run whose outcome is returned.
            inserted.clear();
            const int clubID = aClub.Post();
            const auto query = aClub.NewQuery();
            std::vector<int> written;
            for (const auto& payment : aPayments) {
                // A positive ID means the payment row already exists and is updated, which also
                // sets it to this club. Any other ID means a new row is inserted.
                if (payment->ID > 0) {
                    query->SetSQL(QStringLiteral("update qrvPayment set ClubID=:ClubID, "
                                                 "PaymentDate=:PaymentDate, Amount=:Amount where ID=:ID"));
                    query->ParamByName(QStringLiteral("ID")).SetValue(payment->ID);
                } else {
                    query->SetSQL(QStringLiteral("insert into qrvPayment(ClubID, PaymentDate, Amount) "
                                                 "values(:ClubID, :PaymentDate, :Amount) returning ID"));
                }
                query->ParamByName(QStringLiteral("ClubID")).SetValue(clubID);
                // An invalid date is written as Null rather than as a date value.
                query->ParamByName(QStringLiteral("PaymentDate"))
                    .SetValue(
                        payment->PaymentDate.isValid() ? Variant(payment->PaymentDate) : Variant::Null());
                query->ParamByName(QStringLiteral("Amount")).SetValue(payment->Amount);
                query->ExecSQL();
                if (payment->ID > 0) {
                    written.push_back(payment->ID);
                } else {
                    // The ID from the insert's returning clause is read back through the RET_ID
                    // parameter.
                    const int id = query->ParamByName(QStringLiteral("RET_ID")).AsInteger();
                    written.push_back(id);
                    inserted.emplace_back(payment.get(), id);
                }
            }
            // An SQL list "in ()" with nothing in it is not valid, so an empty list takes a
            // separate statement that deletes all of the club's payments.
            if (written.empty()) {
                query->SetSQL(QStringLiteral("delete from qrvPayment where ClubID=:ClubID"));
            } else {
                // For example, stored payments 4, 7 and 9, and a list holding 4 and one new
                // payment that gets ID 12, give written {4, 12}. The delete then removes 7 and 9.
                query->SetSQL(QStringLiteral("delete from qrvPayment where ID not in (%1) and ClubID=:ClubID")
                                  .arg(FormatIDList(std::span<const int>(written))));
            }
            query->ParamByName(QStringLiteral("ClubID")).SetValue(clubID);
            query->ExecSQL();
        },
        [](const std::exception& aError) {
            // A foreign-key violation is reported as a missing country; any other error gets the
            // general message.
            const auto* error = dynamic_cast<const EFirebirdError*>(&aError);
            if (error && error->IsForeignKeyViolation())
                return Tr(QStringLiteral("STR_COUNTRY_ALREADY_DELETED"),
                    QStringLiteral("Error occured. Country you have has probably already been deleted by "
                                   "another user."));
            return Tr(QStringLiteral("STR_ERROR_SAVING_DATA"),
                QStringLiteral("Error saving data. Probably this record has already been deleted by another "
                               "user. Please refresh data."));
        });
    if (outcome) {
        for (const auto& [payment, id] : inserted)
            payment->ID = id;
    }
    return outcome;
}

TEditOutcome DeleteClub(const TFirebirdManager& aDatabase, int aClubID)
{
    return DeleteRows(aDatabase, QStringLiteral("TEditClubsForm.DeleteButtonClick"),
        Tr(QStringLiteral("STR_CANT_DELETE_CLUB"),
            QStringLiteral("Can not delete this club, since you have runners from this club.")),
        [aClubID](TFbQuery& aQuery) {
            // Payments have no key to their club: they would be left to no club.
            aQuery.SetSQL(QStringLiteral("delete from qrvPayment where ClubID=:ID"));
            // The payments go first and the club row last, so the returned count is the number of
            // club rows deleted.
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aClubID);
            aQuery.ExecSQL();
            aQuery.SetSQL(QStringLiteral("delete from qrvClub where ID=:ID"));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aClubID);
            aQuery.ExecSQL();
            return aQuery.RowsAffected();
        });
}

std::map<int, double> SumPaymentsByClub(const TFirebirdManager& aDatabase)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select ClubID, Amount from qrvPayment"));
    std::map<int, double> sums;
    // Payments without a club are skipped. operator[] starts each club at 0.0, so for example rows
    // (3, 10), (3, 5.5) and (null, 7) give {3: 15.5}.
    for (query->Open(); !query->Eof(); query->Next()) {
        if (!query->Field(0).IsNull())
            sums[query->Field(0).AsInteger()] += query->Field(1).AsFloat();
    }
    return sums;
}

TClubsList LoadClubsList(const TFirebirdManager& aDatabase)
{
    // The sums are read before the list query, in their own query and transaction.
    const std::map<int, double> payments = SumPaymentsByClub(aDatabase);
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(ClubsListSQL);
    query->Open();
    TClubsList list;
    for (int i = 0; i < query->FieldCount(); ++i)
        list.FieldNames.append(query->Field(i).Name());
    list.FieldNames.append(QStringLiteral("TotalClubPayments"));
    // The ID column's position is looked up once, and every row is matched to its payment sum
    // through it.
    const int idField = query->FieldIndex(QStringLiteral("ID"));
    for (; !query->Eof(); query->Next()) {
        std::vector<Variant> row;
        row.reserve(std::size_t(list.FieldNames.size()));
        for (int i = 0; i < query->FieldCount(); ++i)
            row.push_back(query->Field(i).AsVariant());
        const auto found = payments.find(query->Field(idField).AsInteger());
        // Each row holds the query's fields in order, followed by the payment total in the last
        // position, which matches the TotalClubPayments name appended above.
        row.push_back(found == payments.end() ? 0.0 : found->second);
        list.Rows.push_back(std::move(row));
    }
    return list;
}
