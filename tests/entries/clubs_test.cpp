// Countries, clubs and club payments on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/Clubs.h"
#include "entries/Countries.h"
#include "entries/EditRecord.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// Fixture of a two-stage competition: three countries, clubs AZI (1) and TRZ (2) in Slovenia, Ana
// of AZI with 12.5 paid on her own, and one stored payment of 40 for TRZ. Austria (3) has no club
// or runner, so it is the one country that can be deleted. The generators start at 100, so rows
// the code inserts get IDs above 100, which is how the tests tell them from fixture rows.
class Clubs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* sql : {
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) "
                 "values (1, 'Cup', 2, 406)",
                 "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')",
                 "insert into qrvCountry (ID, LongName, ShortName) values (2, 'Croatia', 'CRO')",
                 "insert into qrvCountry (ID, LongName, ShortName) values (3, 'Austria', 'AUT')",
                 "insert into qrvClub (ID, LongName, ShortName, CountryID) values (1, 'OK Azimut', 'AZI', 1)",
                 "insert into qrvClub (ID, LongName, ShortName, CountryID) values (2, 'OK Trzin', 'TRZ', 1)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, PaidAmount) "
                 "values (1, 'Ana', 'Novak', 1, 12.5)",
                 "insert into qrvPayment (ID, ClubID, PaymentDate, Amount) values (1, 2, '2024-03-01', 40)",
                 "set generator QRVCLUB_ID_GEN to 100",
                 "set generator QRVPAYMENT_ID_GEN to 100",
             })
            fDb.Exec(QString::fromUtf8(sql));
    }

    // A payment not yet stored: only the date and the amount are set, so a save has to insert it.
    std::unique_ptr<qrvPayment> Payment(const char* aDate, double aAmount) const
    {
        // Each payment is owned by its own unique_ptr, so tests can change or drop entries of a
        // TClubPayments list directly.
        auto payment = std::make_unique<qrvPayment>();
        payment->PaymentDate = QDateTime(QDate::fromString(QString::fromLatin1(aDate), Qt::ISODate), QTime());
        payment->Amount = aAmount;
        return payment;
    }
    // "date amount" of the club's stored payments, earliest first.
    QStringList StoredPayments(int aClubID) const
    {
        QStringList payments;
        for (const auto& payment : LoadClubPayments(fManager, aClubID))
            payments.append(
                payment->PaymentDate.date().toString(Qt::ISODate) + " " + QString::number(payment->Amount));
        return payments;
    }
    // Every field the dialog's checks require is filled (name, short name, country Croatia, fee
    // type 0), so a test can blank one of them and see only that check fire.
    std::unique_ptr<TEditRecord> NewClub(const char* aName) const
    {
        auto club = std::make_unique<TEditRecord>(fManager, "qrvClub", TEditRecord::OpenTypeNew);
        club->SetText("LongName", aName);
        club->SetText("ShortName", "NEW");
        club->SetValue("CountryID", 2);
        club->SetValue("StartFeeType", 0);
        return club;
    }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

} // namespace

TEST_F(Clubs, PaymentsFollowTheDialogsListOnEverySave)
{
    auto club = NewClub("OK Orion");
    TClubPayments payments;
    payments.push_back(Payment("2024-05-02", 20));
    payments.push_back(Payment("2024-05-01", 10));
    // The last argument is the number of stages; the same 2 makes CheckClub ignore the block of
    // stage 3 below.
    ASSERT_TRUE(SaveClub(*club, payments, 2));
    const int id = club->RecordID();
    EXPECT_GT(id, 100);
    EXPECT_EQ(StoredPayments(id), QStringList({ "2024-05-01 10", "2024-05-02 20" }));
    // Stored payments carry their IDs now, so the next save updates instead of inserting again.
    EXPECT_GT(payments.front()->ID, 100);

    // Edited: the earlier payment removed, the later one changed.
    TEditRecord edit(fManager, "qrvClub", TEditRecord::OpenTypeEdit, id);
    // Freshly loaded payments carry their stored IDs, so dropping one from the list deletes it on
    // save and changing one updates it.
    TClubPayments loaded = LoadClubPayments(fManager, id);
    ASSERT_EQ(loaded.size(), 2u);
    loaded.erase(loaded.begin());
    loaded.front()->Amount = 25;
    ASSERT_TRUE(SaveClub(edit, loaded, 2));
    EXPECT_EQ(StoredPayments(id), QStringList({ "2024-05-02 25" }));

    // The only payment removed: the club has none; other clubs' payments stay.
    loaded.clear();
    // An empty list removes every payment of this club; TRZ's fixture payment must survive, which
    // shows the delete is limited to the saved club.
    ASSERT_TRUE(SaveClub(edit, loaded, 2));
    EXPECT_EQ(StoredPayments(id), QStringList());
    EXPECT_EQ(StoredPayments(2), QStringList({ "2024-03-01 40" }));
}

TEST_F(Clubs, AFailedSaveStoresNothingAndKeepsWhatWasTyped)
{
    auto club = NewClub("OK Orion");
    TClubPayments payments;
    payments.push_back(Payment("2024-05-01", 10));
    // The chosen country was deleted by another user meanwhile.
    club->SetValue("CountryID", 3);
    fDb.Exec("delete from qrvCountry where ID=3");
    // Country 3 is gone, so the club insert fails inside the save, after its payment would have
    // been written.
    const TEditOutcome failed = SaveClub(*club, payments, 2);
    EXPECT_FALSE(failed);
    EXPECT_EQ(
        failed.Message, "Error occured. Country you have has probably already been deleted by another user.");
    // Still the two fixture clubs and TRZ's one payment: the failed save left no half-written
    // rows.
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvClub"), Variant(2));
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvPayment"), Variant(1));
    // The record stays new and keeps its typed name, and the payment keeps ID 0, so the next OK
    // inserts the club and the payment exactly once.
    EXPECT_TRUE(club->IsNew());
    EXPECT_EQ(club->Text("LongName"), "OK Orion");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments.front()->ID, 0);

    // Another country chosen: the club and its payment are stored once.
    club->SetValue("CountryID", 1);
    ASSERT_TRUE(SaveClub(*club, payments, 2));
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvClub"), Variant(3));
    EXPECT_EQ(StoredPayments(club->RecordID()), QStringList({ "2024-05-01 10" }));

    // An edited club deleted meanwhile: refused, nothing of its payments written.
    TEditRecord edit(fManager, "qrvClub", TEditRecord::OpenTypeEdit, club->RecordID());
    fDb.Exec(QStringLiteral("delete from qrvPayment where ClubID=%1").arg(club->RecordID()));
    fDb.Exec(QStringLiteral("delete from qrvClub where ID=%1").arg(club->RecordID()));
    edit.SetText("LongName", "OK Orion Kranj");
    const TEditOutcome gone = SaveClub(edit, payments, 2);
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.Message,
        "Error saving data. Probably this record has already been deleted by another user. Please refresh "
        "data.");
    // The remaining payment is TRZ's fixture payment; none of the list's payments was written for
    // the vanished club.
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvPayment"), Variant(1));
}

TEST_F(Clubs, TheDialogsChecksComeInOrder)
{
    struct Case
    {
        const char* Column;
        Variant Value;
        const char* Message; // nullptr: accepted
        const char* Field;
    };
    // Each case starts from a complete club and changes one column; Field is the box the dialog
    // should focus. Start blocks must be positive, so 0 and -3 are refused and 4 passes.
    const Case cases[] = {
        { "LongName", Variant::Null(), "Please input club name.", "LongName" },
        { "ShortName", Variant::Null(), "Please input short club name.", "ShortName" },
        { "CountryID", Variant::Null(), "Please input country.", "CountryID" },
        { "StartTimeBlock2", 0, "Invalid value for block. Use positive values.", "StartTimeBlock2" },
        { "StartTimeBlock1", -3, "Invalid value for block. Use positive values.", "StartTimeBlock1" },
        { "StartTimeBlock2", 4, nullptr, nullptr },
        // Blocks of stages the competition does not have are not looked at.
        { "StartTimeBlock3", 0, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        auto club = NewClub("OK Orion");
        club->SetValue(c.Column, c.Value);
        const TEditOutcome outcome = CheckClub(*club, 2);
        if (c.Message) {
            EXPECT_FALSE(outcome) << c.Column;
            EXPECT_EQ(outcome.Message, c.Message) << c.Column;
            EXPECT_EQ(outcome.Field, c.Field) << c.Column;
            TClubPayments none;
            // SaveClub runs the same checks, so a refused club is not stored either.
            EXPECT_FALSE(SaveClub(*club, none, 2));
        } else {
            EXPECT_TRUE(outcome) << c.Column << ": " << outcome.Message.toStdString();
        }
    }
    // Only the two fixture clubs exist: no refused case was stored.
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvClub"), Variant(2));

    EXPECT_EQ(CheckPayment(QDateTime(), 10).Message, "Please input payment date.");
    EXPECT_EQ(
        CheckPayment(QDateTime::currentDateTime(), Variant::Null()).Message, "Please input payment amount.");
    // A zero amount passes; only a missing date or a missing amount is refused.
    EXPECT_TRUE(CheckPayment(QDateTime::currentDateTime(), 0.0));
}

TEST_F(Clubs, DeletesAreRefusedWhileRowsAreInUse)
{
    // A country a club belongs to stays.
    const TEditOutcome country = DeleteCountry(fManager, 1);
    // Slovenia has both clubs of the fixture, so it is kept.
    EXPECT_EQ(
        country.Message, "Can not delete this country, since you have clubs/runners from this country.");
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvCountry where ID=1"), Variant(1));
    EXPECT_TRUE(DeleteCountry(fManager, 3));
    // A second delete of the same country finds no row and reports it as deleted by another user.
    EXPECT_EQ(DeleteCountry(fManager, 3).Message,
        "Error deleting data. Probably this record has already been deleted by another user. Please refresh "
        "data.");

    // A club with a competitor stays with its payments.
    fDb.Exec("insert into qrvPayment (ClubID, Amount) values (1, 5)");
    // AZI has Ana, so the delete is refused and the payment just inserted for AZI stays.
    EXPECT_EQ(
        DeleteClub(fManager, 1).Message, "Can not delete this club, since you have runners from this club.");
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvPayment where ClubID=1"), Variant(1));

    // A club with payments only goes, and its payments with it.
    EXPECT_TRUE(DeleteClub(fManager, 2));
    // TRZ has no competitors, so it goes, and its two payments (40 from the fixture) go with it.
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvClub where ID=2"), Variant(0));
    EXPECT_EQ(fDb.Scalar("select count(*) from qrvPayment where ClubID=2"), Variant(0));
}

TEST_F(Clubs, TheListAddsTheClubsPaymentsToEveryRow)
{
    // TRZ's payments now sum to 40 + 2.5 = 42.5; AZI has no club payments but Ana's 12.5 paid on
    // her own.
    fDb.Exec("insert into qrvPayment (ClubID, Amount) values (2, 2.5)");
    const TClubsList list = LoadClubsList(fManager);
    // Columns are found by name, and QStringList::indexOf compares case-sensitively, so each name
    // must match the list's own spelling.
    const int id = int(list.FieldNames.indexOf("ID"));
    const int individual = int(list.FieldNames.indexOf("INDIVIDUALPAYMENTSSUM"));
    const int total = int(list.FieldNames.indexOf("TotalClubPayments"));
    ASSERT_GE(id, 0);
    ASSERT_GE(individual, 0);
    ASSERT_GE(total, 0);
    ASSERT_EQ(list.Rows.size(), 2u);
    for (const auto& row : list.Rows) {
        // AZI: individual sum 12.5 from Ana, club payments 0.0. TRZ: no competitors, so the
        // individual sum is Null, and club payments 42.5.
        if (row[std::size_t(id)] == Variant(1)) {
            EXPECT_EQ(row[std::size_t(individual)].toDouble(), 12.5);
            EXPECT_EQ(row[std::size_t(total)], Variant(0.0));
        } else {
            EXPECT_TRUE(row[std::size_t(individual)].isNull());
            EXPECT_EQ(row[std::size_t(total)], Variant(42.5));
        }
    }
}
