/*
 * Exercises the storing of SI card readouts and their punches in the competition database. It
 * covers what SaveCardData writes for card 5 and card 6 data, that a failed save leaves no rows
 * and rethrows, and that the call logs and throws when no competition is open. It also covers how
 * CopyCardReadout chains copies and maps one punch ID inside the caller's transaction, and that a
 * readout saved in a station reader's card handler survives a later exception there. The fixture
 * gives each test a temporary competition database and reads values back as integers.
 */
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "support/SICardSamples.h"
#include "support/SimulatedStation.h"
#include "support/TempCompetitionDatabase.h"
#include "timing/SIStationReader.h"
#include "timing/StoredReadouts.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Compared with == so that whole punch lists can be checked in one expectation.
struct TStoredPunch
{
    int Code;
    int PunchTime;
    bool operator==(const TStoredPunch&) const = default;
};

// Returns a readout's punches ordered by row ID, so two readouts can be compared punch by punch.
// The query is closed at the end so the caller can reuse it.
std::vector<TStoredPunch> StoredPunches(TFbQuery& aQuery, int aReadoutID)
{
    aQuery.SetSQL(QStringLiteral("select Code, PunchTime from qrvSIPunches where ReadoutID=")
        + QString::number(aReadoutID) + QStringLiteral(" order by ID"));
    std::vector<TStoredPunch> punches;
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        punches.push_back({ aQuery.Field(0).AsInteger(), aQuery.Field(1).AsInteger() });
    aQuery.Close();
    return punches;
}

class StoredReadoutsTest : public ::testing::Test
{
protected:
    TempCompetitionDatabase Database;

    // The condition is pasted after where, for example Count("qrvSIPunches", "ReadoutID=5"); an
    // empty one counts the whole table.
    int Count(const QString& aTable, const QString& aWhere = {}) const
    {
        return Database
            .Scalar(QStringLiteral("select count(*) from ") + aTable
                + (aWhere.isEmpty() ? QString() : " where " + aWhere))
            .toInt();
    }
    int Column(int aReadoutID, const QString& aColumn) const
    {
        return Database
            .Scalar(QStringLiteral("select ") + aColumn + QStringLiteral(" from qrvSICardReadout where ID=")
                + QString::number(aReadoutID))
            .toInt();
    }
    // A query with a connection and transaction of its own, as a caller of CopyCardReadout has.
    std::unique_ptr<TFbQuery> OwnQuery() const
    {
        return CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    }
};

} // namespace

TEST_F(StoredReadoutsTest, Card5StoredAsRead)
{
    const TSICard5Data card = SICardSamples::Card5("201234", 36);
    const int id = SaveCardData(card);
    EXPECT_EQ(Column(id, "CardNumber"), 201234);
    EXPECT_EQ(Column(id, "CardType"), 1);
    EXPECT_EQ(Column(id, "ClearTime"), SINoTime);
    EXPECT_EQ(Column(id, "CheckTime"), 36000);
    EXPECT_EQ(Column(id, "StartTime"), 36120);
    EXPECT_EQ(Column(id, "FinishTime"), 39999);
    EXPECT_TRUE(Database
                    .Scalar(QStringLiteral("select OriginalReadoutID from qrvSICardReadout where ID=")
                        + QString::number(id))
                    .isNull());
    EXPECT_FALSE(Database
                     .Scalar(QStringLiteral("select ReadoutTime from qrvSICardReadout where ID=")
                         + QString::number(id))
                     .isNull());

    auto query = OwnQuery();
    const auto punches = StoredPunches(*query, id);
    // Every one of the 36 punches gets a row: the first is code 31 at 36180, the thirtieth is code
    // 60 at 36120 plus 1800, and the last is stored with SINoTime.
    ASSERT_EQ(punches.size(), 36u);
    EXPECT_EQ(punches[0], (TStoredPunch { 31, 36180 }));
    EXPECT_EQ(punches[29], (TStoredPunch { 60, 36120 + 1800 }));
    EXPECT_EQ(punches[35], (TStoredPunch { 136, SINoTime }));
}

TEST_F(StoredReadoutsTest, Card6ClearTimeAndEmptyCards)
{
    TSICard6Data card6 = SICardSamples::Card6("524902", 64);
    const int withClear = SaveCardData(card6);
    card6.ClearTimeSeconds = SINoTime;
    const int withoutClear = SaveCardData(card6);
    EXPECT_EQ(Column(withClear, "ClearTime"), 45000);
    EXPECT_EQ(Column(withoutClear, "ClearTime"), SINoTime);
    EXPECT_EQ(Column(withClear, "CardType"), 2);
    EXPECT_EQ(Count("qrvSIPunches", "ReadoutID=" + QString::number(withClear)), 64);

    // A punch count of -1 or 0 gives a readout row with no punch rows, and the card number 00007
    // is stored as 7.
    for (const int punches : { -1, 0 }) {
        const int id = SaveCardData(SICardSamples::Card5("00007", punches));
        EXPECT_EQ(Column(id, "CardNumber"), 7);
        EXPECT_EQ(Count("qrvSIPunches", "ReadoutID=" + QString::number(id)), 0);
    }
}

TEST_F(StoredReadoutsTest, FailedSaveStoresNothingAndPassesTheErrorOn)
{
    TSICard5Data card = SICardSamples::Card5("12345", 5);
    // A card number that is not all digits makes the save throw.
    card.CardNumber = "12x45";
    EXPECT_THROW(SaveCardData(card), std::exception);
    EXPECT_EQ(Count("qrvSICardReadout"), 0);
    EXPECT_EQ(Count("qrvSIPunches"), 0);
    // A punch refused by the database after the readout row went in: the readout goes too.
    Database.Exec(QStringLiteral("alter table qrvSIPunches add constraint NoCode99 check (Code <> 99)"));
    card.CardNumber = "12345";
    // Index 3 is the card's fourth punch; code 99 breaks the NoCode99 check, so the save throws
    // partway through.
    card.PunchedControl[3] = 99;
    EXPECT_THROW(SaveCardData(card), std::exception);
    EXPECT_EQ(Count("qrvSICardReadout"), 0);
    EXPECT_EQ(Count("qrvSIPunches"), 0);
    // The pooled query is usable again.
    card.PunchedControl[3] = 33;
    // After two failed attempts, the same card saves with a new readout ID and all 5 punches.
    EXPECT_GT(SaveCardData(card), 0);
    EXPECT_EQ(Count("qrvSIPunches"), 5);
}

// The lines the program logger would write.
class TLogCapture : public TLogType
{
public:
    TLogCapture()
        : TLogType(ProgramLogLevels)
    {
    }
    // Each message the logger passes on is kept, so the test can count and read the messages
    // afterwards.
    void LogMessage(const QString& aMessage) override { Lines << aMessage; }
    QStringList Lines;
};

TEST(StoredReadouts, NoCompetitionOpenRaisesTheDatabaseErrorAndLogsIt)
{
    // This test uses no fixture database, because CompetitionDatabase must be null for
    // SaveCardData to raise the no-competition error.
    ASSERT_EQ(CompetitionDatabase, nullptr);
    TLogger logger(false, ProgramLogLevels);
    auto capture = std::make_unique<TLogCapture>();
    // The logger owns the capture after the move; this reference reads its lines while logger is
    // still in scope.
    const TLogCapture& log = *capture;
    logger.AddLogType(std::move(capture));
    ProgramLogger = &logger;
    try {
        SaveCardData(SICardSamples::Card5("12345", 3));
        ADD_FAILURE() << "stored with no competition open";
    } catch (const EFirebirdError& e) {
        EXPECT_EQ(e.Message(), "No competition database is open.");
    }
    // The global is cleared before the asserts, so a failed assertion that returns early never
    // leaves ProgramLogger pointing at this test's local logger.
    ProgramLogger = nullptr;
    ASSERT_EQ(log.Lines.size(), 1);
    EXPECT_TRUE(log.Lines[0].contains("ERROR: Error in SaveCardData: No competition database is open."))
        << log.Lines[0].toStdString();
}

TEST_F(StoredReadoutsTest, CopiesChainAndMapThePunch)
{
    const int original = SaveCardData(SICardSamples::Card5("04711", 4));
    auto query = OwnQuery();
    query->SetSQL(QStringLiteral("select ID from qrvSIPunches where ReadoutID=") + QString::number(original)
        + " order by ID");
    query->Open();
    query->Next();
    // The sample's second punch is code 32; the test then finds its copy in the new readout.
    const int secondPunch = query->Field(0).AsInteger();
    query->Close();

    int newPunch = 0;
    // Copies the readout and its punches in the query's transaction and returns the new readout
    // ID, which is higher than the original's. newPunch receives the ID of the copied row for
    // secondPunch.
    const int copy = CopyCardReadout(original, *query, secondPunch, newPunch);
    ASSERT_GT(copy, original);
    // A copy of the copy, in the same transaction, names the copy as its original.
    int unmatched = 0;
    // secondPunch belongs to the original readout, not to copy, so no copied punch matches it and
    // -1 comes back.
    const int copyOfCopy = CopyCardReadout(copy, *query, secondPunch, unmatched);
    EXPECT_EQ(unmatched, -1);
    // The copies are read back through other connections only after this commit.
    query->Transaction()->Commit();

    EXPECT_EQ(Column(copy, "OriginalReadoutID"), original);
    EXPECT_EQ(Column(copyOfCopy, "OriginalReadoutID"), copy);
    EXPECT_EQ(Column(copy, "CardNumber"), 4711);
    EXPECT_EQ(Column(copy, "FinishTime"), 39999);
    auto check = OwnQuery();
    EXPECT_EQ(StoredPunches(*check, copy), StoredPunches(*check, original));
    EXPECT_EQ(StoredPunches(*check, copyOfCopy), StoredPunches(*check, original));
    EXPECT_EQ(
        Database.Scalar("select Code from qrvSIPunches where ID=" + QString::number(newPunch)).toInt(), 32);
    EXPECT_EQ(
        Database.Scalar("select ReadoutID from qrvSIPunches where ID=" + QString::number(newPunch)).toInt(),
        copy);
}

TEST_F(StoredReadoutsTest, CopyOfAMissingReadoutAndRolledBackCopy)
{
    auto query = OwnQuery();
    int newPunch = 0;
    // Readout 999 does not exist, so the call returns -1 and also sets newPunch to -1.
    EXPECT_EQ(CopyCardReadout(999, *query, 1, newPunch), -1);
    EXPECT_EQ(newPunch, -1);

    const int original = SaveCardData(SICardSamples::Card6("600001", 3));
    // The copy is still made when the punch ID is -1.
    EXPECT_GT(CopyCardReadout(original, *query, -1, newPunch), original);
    // Rolling back the caller's transaction drops the copy, but the readout SaveCardData committed
    // on its own stays: 1 readout, 3 punches.
    query->Transaction()->Rollback();
    EXPECT_EQ(Count("qrvSICardReadout"), 1);
    EXPECT_EQ(Count("qrvSIPunches"), 3);
}

TEST_F(StoredReadoutsTest, UnsyncControlsAndVoidedLegsCommittedAtOnce)
{
    AddUnsyncControl(45, 2);
    AddVoidedLeg(31, 32, 3);
    EXPECT_EQ(Count("qrvUnsyncControl", "Stage=2 and ControlCode=45"), 1);
    EXPECT_EQ(Count("qrvVoidedLegs", "Stage=3 and FromControl=31 and ToControl=32"), 1);
}

// The organiser's failure case: the station was acknowledged, the card stored, then its processing
// failed. The readout must stay and the failure must reach the owner.
TEST_F(StoredReadoutsTest, CardStoredBeforeAFailingProcessingIsKeptAndReported)
{
    TSimulatedStation station;
    TSIStationReader reader;
    reader.SetPortName(station.PortPath());
    int stored = 0;
    // The handler acknowledges the card, stores it and then throws, as a processing step that
    // fails after the ACK would.
    QObject::connect(&reader, &TSIStationReader::OnCardRead, [&](const TSICardData& aCard) {
        reader.SendACK();
        stored = SaveCardData(aCard);
        throw std::runtime_error("no competitor table");
    });
    QSignalSpy opened(&reader, &TSIStationReader::OnReaderOpened);
    QSignalSpy failed(&reader, &TSIStationReader::OnCardFailed);
    reader.OpenReader();
    ASSERT_TRUE(opened.wait(5000));
    station.InsertCard(SICardSamples::Card6("700123", 9));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed[0][0].toString(), "700123");
    // The readout saved before the exception is still present, with all 9 punches.
    EXPECT_EQ(Column(stored, "CardNumber"), 700123);
    EXPECT_EQ(Count("qrvSIPunches", "ReadoutID=" + QString::number(stored)), 9);
    // The station gets exactly one ACK, the one the handler sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.AcksReceived() == 1; }, 5000));
}
