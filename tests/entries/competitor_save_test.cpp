// The competitor dialog's save on a real competition database: the checks in their order, the
// start-number look-up, the start-time question, the locked re-read against a result written at
// another station meanwhile, and the custom values.
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CompetitorSave.h"
#include "entries/EditRecord.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

using TResult = TCompetitorSaveOutcome::TResult;

// Fixture: three stages with the same first start, M21 class, Ana (1) with a stage 1 result, chip
// 111 for stage 1 and chip 555 for stage 5, beyond the three stages, and Bor (2) with no times.
// The generator is set to 2, so the next inserted competitor gets an ID above 2.
class CompetitorSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fDb.Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, FirstStart2, "
                 "FirstStart3, DBVersion) values (1, 'Cup', 3, 36000, 36000, 36000, 406)");
        fDb.Exec("insert into qrvCategory (ID, CategoryName) values (1, 'M21')");
        fDb.Exec(
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, StartTime1, "
            "FinishTime1, CompetitionTime1, FinishType1, FinishType2, FinishType3, ChipRented, ChipReturned, "
            "ChipNumber1, ChipNumber5) values (1, 'Ana', 'Novak', 1, 7, 60000, 400000, 340000, 1, 0, 0, 0, "
            "0, "
            "111, 555)");
        fDb.Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, FinishType1, "
                 "FinishType2, FinishType3) values (2, 'Bor', 'Kos', 1, 8, 0, 0, 0)");
        fDb.Exec("set generator QRVCOMPETITOR_ID_GEN to 2");
        // The competition settings (three stages, first starts) are read from the rows just
        // inserted; TearDown drops them again so the next test reloads its own.
        TCompetitionData::ReloadCompetitionData();
        // The context is opened after the reload, so it sees this competition's settings.
        fContext = OpenCompetitionSaveContext();
        // The start-time question is answered from fAnswer and recorded with its stage and its
        // allow flag; an empty fAnswer answers Cancel.
        fContext.AskStartTimeChanged = [this](int aStage, bool aAllow) {
            fAsked.push_back({ aStage, aAllow });
            return fAnswer;
        };
    }
    void TearDown() override { CompetitionData.reset(); }

    // The input the dialog would hold for the record as it stands.
    TCompetitorInput InputOf(const TEditRecord& aRecord) const
    {
        TCompetitorInput input;
        input.FirstName = aRecord.Text("FirstName");
        input.LastName = aRecord.Text("LastName");
        input.CategoryID = aRecord.Value("CategoryID");
        input.StartNumber = aRecord.Text("StartNumber");
        input.YearOfBirth = aRecord.Text("YearOfBirth");
        for (int stage = 1; stage <= 3; ++stage) {
            TCompetitorStageInput& row = input.Stages[std::size_t(stage - 1)];
            row.ChipNumber = aRecord.Text(StageColumn("ChipNumber", stage));
            const Variant start = aRecord.Value(StageColumn("StartTime", stage));
            row.StartTime = StartTimeText(start, stdfAbsoluteHHMMSS, stage);
        }
        return input;
    }
    TCompetitorSaveOutcome Save(TEditRecord& aRecord, const TCompetitorInput& aInput)
    {
        return SaveCompetitor(aRecord, aInput, fContext);
    }
    // Reads through fDb, so it sees what was committed, not what the open record holds.
    Variant Stored(int aID, const char* aColumn) const
    {
        return fDb.Scalar(QStringLiteral("select %1 from qrvCompetitor where ID=%2").arg(aColumn).arg(aID));
    }
    int CompetitorCount() const { return int(fDb.Scalar("select count(*) from qrvCompetitor").toInt64()); }

    TempCompetitionDatabase fDb;
    TMessageCapture fMessages;
    TCompetitorSaveContext fContext;
    std::vector<std::pair<int, bool>> fAsked;
    std::optional<TStartTimeChange> fAnswer = TStartTimeChange::KeepNewStart;
};

} // namespace

// Each case edits Ana with LastName set to "Changed" plus one bad box; LastName still "Novak"
// afterwards shows that nothing was written. Messages are compared by their start, since some go
// on with more text.
TEST_F(CompetitorSave, ChecksRefuseInTheirOrderNamingTheBoxAndStoreNothing)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TCompetitorInput&)> Change;
        const char* Message; // part of the message; empty: no message
        const char* Field;
    };
    // With these settings 10:30:00 is stored as 180000 and 10:20:00 as 120000, 6000 a minute after
    // the first start; 09:00:00 lies before it and 25:00:00 is no time of day.
    const std::vector<TCase> cases = {
        { "empty name", [](TCompetitorInput& i) { i.FirstName = "  "; }, "Please input competitor's name.",
            "FirstName" },
        { "no class", [](TCompetitorInput& i) { i.CategoryID = Variant::Null(); }, "Please select category.",
            "CategoryID" },
        { "year 1899", [](TCompetitorInput& i) { i.YearOfBirth = "1899"; }, "Invalid year of birth.",
            "YearOfBirth" },
        { "year 2101", [](TCompetitorInput& i) { i.YearOfBirth = "2101"; }, "Invalid year of birth.",
            "YearOfBirth" },
        { "year 19a0", [](TCompetitorInput& i) { i.YearOfBirth = "19a0"; }, "Invalid year of birth.",
            "YearOfBirth" },
        { "chip 12a in stage 1", [](TCompetitorInput& i) { i.Stages[0].ChipNumber = "12a"; },
            "Invalid chip number.", "ChipNumber1" },
        // Left unchecked, the text would fail the write with a conversion error.
        { "chip 12a in stage 2", [](TCompetitorInput& i) { i.Stages[1].ChipNumber = "12a"; },
            "Invalid chip number.", "ChipNumber2" },
        { "start number with a letter", [](TCompetitorInput& i) { i.StartNumber = "1a"; },
            "Invalid start number.", "StartNumber" },
        { "start number of another", [](TCompetitorInput& i) { i.StartNumber = "8"; },
            "Start number is already used by another competitor.\nIt is used by Bor Kos.", "StartNumber" },
        { "start before the first start", [](TCompetitorInput& i) { i.Stages[1].StartTime = "09:00:00"; },
            "Start time before first start.", "StartTime2" },
        { "bad start time", [](TCompetitorInput& i) { i.Stages[2].StartTime = "25:00:00"; },
            "Invalid start time.", "StartTime3" },
        { "block 0", [](TCompetitorInput& i) { i.Stages[0].Block = "0"; }, "Invalid value for block.",
            "StartTimeBlock1" },
        { "block with a letter", [](TCompetitorInput& i) { i.Stages[2].Block = "x"; },
            "Invalid value for block.", "StartTimeBlock3" },
        // A name check comes before the year check.
        { "name before year",
            [](TCompetitorInput& i) {
                // Both the name and the year are bad; the name's message wins because its check
                // runs first.
                i.FirstName.clear();
                i.YearOfBirth = "1";
            },
            "Please input competitor's name.", "FirstName" },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        fMessages.Errors.clear();
        // A fresh record for each case, so a refused save cannot leave state for the next one.
        TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
        TCompetitorInput input = InputOf(record);
        input.LastName = "Changed";
        test.Change(input);
        const TCompetitorSaveOutcome outcome = Save(record, input);
        EXPECT_EQ(outcome.Result, TResult::Failed);
        EXPECT_TRUE(outcome.Message.startsWith(QString::fromUtf8(test.Message)))
            << outcome.Message.toStdString();
        EXPECT_EQ(outcome.Field, test.Field);
        EXPECT_EQ(Stored(1, "LastName"), Variant("Novak"));
    }
    // The edges of the accepted years, and an empty year.
    for (const char* year : { "1900", "2100", "" }) {
        TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
        TCompetitorInput input = InputOf(record);
        input.YearOfBirth = year;
        EXPECT_TRUE(Save(record, input).Saved()) << year;
    }
    EXPECT_EQ(Stored(1, "YearOfBirth"), Variant::Null());
}

// A vacant place whose name is not the vacant text asks one question: Yes renames the competitor
// Vacant and clears the last name, No keeps the name, Cancel stores nothing and focuses FirstName.
TEST_F(CompetitorSave, VacantNameQuestion)
{
    struct TCase
    {
        TModalResult Answer;
        TResult Result;
        const char* FirstName;
        const char* LastName;
    };
    for (const TCase& test : { TCase { TModalResult::mrYes, TResult::Saved, "Vacant", nullptr },
             TCase { TModalResult::mrNo, TResult::Saved, "Ana", "Novak" },
             TCase { TModalResult::mrCancel, TResult::Failed, "Ana", "Novak" } }) {
        // Ana is reset before each answer, since a Yes renames her.
        fDb.Exec("update qrvCompetitor set FirstName='Ana', LastName='Novak', IsVacant=0 where ID=1");
        TQuestionAnswerer answers;
        answers.Answers.push_back(test.Answer);
        TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
        TCompetitorInput input = InputOf(record);
        input.IsVacant = true;
        const TCompetitorSaveOutcome outcome = Save(record, input);
        EXPECT_EQ(outcome.Result, test.Result);
        // Exactly one question is asked for each save.
        ASSERT_EQ(answers.Questions.size(), 1);
        EXPECT_TRUE(answers.Questions[0].contains("his name is not 'Vacant'"));
        EXPECT_EQ(Stored(1, "FirstName"), Variant(test.FirstName));
        EXPECT_EQ(Stored(1, "LastName"), test.LastName ? Variant(test.LastName) : Variant::Null());
        if (test.Answer == TModalResult::mrCancel)
            EXPECT_EQ(outcome.Field, "FirstName");
    }
    // A vacant place named by the vacant text is not asked about.
    TQuestionAnswerer answers;
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
    EXPECT_TRUE(Save(record, InputOf(record)).Saved());
    EXPECT_TRUE(answers.Questions.isEmpty());
}

TEST_F(CompetitorSave, NewCompetitorGetsDefaultsAndItsIdAndAFailedSaveInsertsOnceOnTheNextOk)
{
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeNew);
    // Fills the defaults of a new competitor for three stages; the columns checked below show
    // them.
    PrepareCompetitorRecord(record, 3);
    TCompetitorInput input;
    input.FirstName = "Cene";
    input.CategoryID = Variant(1);
    input.StartNumber = "7"; // Ana's: refused by the unique key when posted
    input.Stages[0].StartTime = "10:30:00";
    input.Stages[0].ChipNumber = "1234";
    // The start number check does not catch 7, so the insert reaches the unique key; the message
    // names the holder, and the record stays new with no row added.
    TCompetitorSaveOutcome outcome = Save(record, input);
    EXPECT_EQ(outcome.Result, TResult::Failed);
    EXPECT_EQ(outcome.Message,
        "Key violation. You probably tried to use start number that is already used by another competitor.\n"
        "It is used by Ana Novak.");
    EXPECT_EQ(outcome.Field, "StartNumber");
    EXPECT_TRUE(record.IsNew());
    EXPECT_EQ(CompetitorCount(), 2);

    input.StartNumber = "9";
    // The retry inserts exactly once: the count goes from 2 to 3.
    outcome = Save(record, input);
    ASSERT_TRUE(outcome.Saved()) << outcome.Message.toStdString();
    EXPECT_EQ(CompetitorCount(), 3);
    const int id = record.RecordID();
    EXPECT_GT(id, 2);
    EXPECT_EQ(Stored(id, "StartNumber"), Variant(9));
    // 10:30:00 is 30 minutes after the first start: 30 × 6000 = 180000.
    EXPECT_EQ(Stored(id, "StartTime1"), Variant(180000));
    EXPECT_EQ(Stored(id, "ChipNumber1"), Variant(1234));
    // Defaults reach stage 10, beyond the three stages, while IsRunning3 and StartTimeType10
    // default to 1.
    for (const char* column : { "IsVacant", "ChipRented", "ChipReturned", "StartFeeType", "NotClassified2",
             "FinishType1", "FinishType10" })
        EXPECT_EQ(Stored(id, column), Variant(0)) << column;
    EXPECT_EQ(Stored(id, "IsRunning3"), Variant(1));
    EXPECT_EQ(Stored(id, "StartTimeType10"), Variant(1));
}

TEST_F(CompetitorSave, EditClearsChipsBeyondTheStagesAndKeepsAResultWrittenMeanwhile)
{
    // The dialog is opened on Bor before another station writes his stage 2 finish and a new stage
    // 1 chip.
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 2);
    PrepareCompetitorRecord(record, 3);
    TCompetitorInput input = InputOf(record);
    // A card is read at another station while the dialog is open.
    fDb.Exec("update qrvCompetitor set FinishTime2=500000, FinishType2=1, ChipNumber1=77 where ID=2");
    input.LastName = "Kosec";
    // The save writes the changed last name and keeps what the other station wrote, since those
    // boxes were not changed in the dialog.
    ASSERT_TRUE(Save(record, input).Saved());
    EXPECT_EQ(Stored(2, "LastName"), Variant("Kosec"));
    EXPECT_EQ(Stored(2, "FinishTime2"), Variant(500000));
    EXPECT_EQ(Stored(2, "FinishType2"), Variant(1));
    EXPECT_EQ(Stored(2, "ChipNumber1"), Variant(77));

    TEditRecord ana(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
    PrepareCompetitorRecord(ana, 3);
    ASSERT_TRUE(Save(ana, InputOf(ana)).Saved());
    // Ana's chip of stage 5, beyond the three stages, is cleared; her stage 1 chip stays.
    EXPECT_EQ(Stored(1, "ChipNumber5"), Variant::Null());
    EXPECT_EQ(Stored(1, "ChipNumber1"), Variant(111));
}

TEST_F(CompetitorSave, NullFinishTypeBecomesZeroOnlyWhenStillNull)
{
    fDb.Exec("update qrvCompetitor set FinishType2=null, FinishType3=null where ID=2");
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 2);
    TCompetitorInput input = InputOf(record);
    // FinishType2 was Null when the dialog opened and is 4 when it saves; the 4 stays, while
    // FinishType3, still Null, becomes 0.
    fDb.Exec("update qrvCompetitor set FinishType2=4 where ID=2");
    ASSERT_TRUE(Save(record, input).Saved());
    EXPECT_EQ(Stored(2, "FinishType2"), Variant(4));
    EXPECT_EQ(Stored(2, "FinishType3"), Variant(0));
}

TEST_F(CompetitorSave, AChangedStartOfAStageWithAResultWrittenMeanwhileIsRefused)
{
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 2);
    TCompetitorInput input = InputOf(record);
    // The other station writes a stage 2 result after the dialog read the row, and the dialog then
    // changes that stage's start.
    fDb.Exec("update qrvCompetitor set FinishTime2=500000, FinishType2=1 where ID=2");
    input.Stages[1].StartTime = "10:05:00";
    const TCompetitorSaveOutcome outcome = Save(record, input);
    EXPECT_EQ(outcome.Result, TResult::Failed);
    EXPECT_TRUE(outcome.Message.startsWith("Bor Kos has been changed at another station"))
        << outcome.Message.toStdString();
    // The message names the column changed meanwhile, in upper case.
    EXPECT_TRUE(outcome.Message.contains("FINISHTIME2")) << outcome.Message.toStdString();
    // Nothing of the refused save is written: stage 2 start stays Null and the other station's
    // finish stays.
    EXPECT_EQ(Stored(2, "StartTime2"), Variant::Null());
    EXPECT_EQ(Stored(2, "FinishTime2"), Variant(500000));
}

TEST_F(CompetitorSave, SplitTimeDeleteAcceptedByTheDialogThenOkSaves)
{
    fDb.Exec("update qrvCompetitor set PunchID1=5 where ID=1");
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
    TCompetitorInput input = InputOf(record);
    // The dialog's own unlink, committed on its own connection.
    fDb.Exec("update qrvCompetitor set PunchID1=null where ID=1");
    record.AcceptStoredValue("PunchID1", Variant::Null());
    input.Stages[0].StartTime = "10:20:00";
    fAnswer = TStartTimeChange::DeleteTimes;
    const TCompetitorSaveOutcome outcome = Save(record, input);
    ASSERT_TRUE(outcome.Saved()) << outcome.Message.toStdString();
    // Deleting the times at 10:20:00 stores start 120000 and clears the finish; PunchID1 stays
    // Null.
    EXPECT_EQ(Stored(1, "StartTime1"), Variant(120000));
    EXPECT_EQ(Stored(1, "FinishTime1"), Variant::Null());
    EXPECT_EQ(Stored(1, "PunchID1"), Variant::Null());
}

TEST_F(CompetitorSave, ADeletedCompetitorCancelsTheDialog)
{
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 2);
    TCompetitorInput input = InputOf(record);
    fDb.Exec("delete from qrvCompetitor where ID=2");
    input.LastName = "Kosec";
    const TCompetitorSaveOutcome outcome = Save(record, input);
    // A competitor deleted meanwhile cancels the dialog instead of failing it, and the save
    // inserts no new row in its place.
    EXPECT_EQ(outcome.Result, TResult::Cancelled);
    EXPECT_TRUE(outcome.Message.startsWith("Error savinig data."));
    EXPECT_EQ(CompetitorCount(), 1);
}

TEST_F(CompetitorSave, StartTimeChangedAnswers)
{
    struct TCase
    {
        const char* Name;
        std::optional<TStartTimeChange> Answer;
        const char* NewStart;
        TResult Result;
        Variant StartTime, FinishTime, CompetitionTime, FinishType;
        bool Allowed;
    };
    // Ana starts 60000 and finishes 400000, so her time is 400000 − 60000 = 340000. Moving the
    // start to 10:20:00 (120000): keep stores the start only, recompute gives 400000 − 120000 =
    // 280000, delete clears finish and time and sets FinishType 0. A start of 11:20:00 (480000) is
    // after the finish, so the question is asked with recompute not allowed and the old time
    // stays.
    const std::vector<TCase> cases = {
        { "keep", TStartTimeChange::KeepNewStart, "10:15:00", TResult::Saved, Variant(90000), Variant(400000),
            Variant(340000), Variant(1), true },
        { "do not change", TStartTimeChange::DoNotChange, "10:20:00", TResult::Saved, Variant(60000),
            Variant(400000), Variant(340000), Variant(1), true },
        { "recompute", TStartTimeChange::ChangeCompetitionTime, "10:20:00", TResult::Saved, Variant(120000),
            Variant(400000), Variant(280000), Variant(1), true },
        { "delete", TStartTimeChange::DeleteTimes, "10:20:00", TResult::Saved, Variant(120000),
            Variant::Null(), Variant::Null(), Variant(0), true },
        // A start after the finish cannot give a competition time.
        { "after the finish", TStartTimeChange::ChangeCompetitionTime, "11:20:00", TResult::Saved,
            Variant(480000), Variant(400000), Variant(340000), Variant(1), false },
        { "cancel", std::nullopt, "10:20:00", TResult::Cancelled, Variant(60000), Variant(400000),
            Variant(340000), Variant(1), true },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // The row is reset before each case, since most answers change it.
        fDb.Exec("update qrvCompetitor set StartTime1=60000, FinishTime1=400000, CompetitionTime1=340000, "
                 "FinishType1=1, LastName='Novak' where ID=1");
        fAsked.clear();
        fAnswer = test.Answer;
        TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 1);
        TCompetitorInput input = InputOf(record);
        input.Stages[0].StartTime = test.NewStart;
        input.LastName = "Changed";
        EXPECT_EQ(Save(record, input).Result, test.Result);
        // Exactly one question, for stage 1, with the allow flag the case expects.
        ASSERT_EQ(fAsked.size(), 1u);
        EXPECT_EQ(fAsked[0], std::make_pair(1, test.Allowed));
        EXPECT_EQ(Stored(1, "StartTime1"), test.StartTime);
        EXPECT_EQ(Stored(1, "FinishTime1"), test.FinishTime);
        EXPECT_EQ(Stored(1, "CompetitionTime1"), test.CompetitionTime);
        EXPECT_EQ(Stored(1, "FinishType1"), test.FinishType);
        // Cancel stores nothing, the start included.
        EXPECT_EQ(Stored(1, "LastName"), Variant(test.Result == TResult::Saved ? "Changed" : "Novak"));
    }
}

TEST_F(CompetitorSave, CustomValuesWrittenWithTheCompetitor)
{
    // Text field Shirt, check field Lunch, drop-down Bus with default Yes (11), drop-down Room
    // without a default, and the disabled text field Old with a value for Bor.
    fDb.Exec("insert into qrvCustomField (ID, FieldName, FieldType, DefaultTextValue, Enabled, OrderID) "
             "values (1, 'Shirt', 1, 'M', 1, 3)");
    fDb.Exec("insert into qrvCustomField (ID, FieldName, FieldType, DefaultCheckValue, Enabled, OrderID) "
             "values (2, 'Lunch', 3, 1, 1, 1)");
    fDb.Exec("insert into qrvCustomField (ID, FieldName, FieldType, DefaultComboValueID, Enabled, OrderID) "
             "values (3, 'Bus', 2, 11, 1, 2)");
    fDb.Exec("insert into qrvCustomField (ID, FieldName, FieldType, DefaultComboValueID, Enabled, OrderID) "
             "values (4, 'Room', 2, null, 1, 4)");
    fDb.Exec("insert into qrvCustomField (ID, FieldName, FieldType, DefaultTextValue, Enabled, OrderID) "
             "values (5, 'Old', 1, 'x', 0, 0)");
    fDb.Exec(
        "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (10, 3, 'No', 1)");
    fDb.Exec(
        "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (11, 3, 'Yes', 2)");
    fDb.Exec(
        "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (12, 4, 'A', 1)");
    fDb.Exec("insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) values (5, 2, 'kept')");

    // A new competitor: the enabled fields in OrderID order, with their defaults.
    std::vector<TCustomFieldValue> defaults = LoadCustomFieldValues(*CompetitionDatabase, 0);
    // Only the four enabled fields, in OrderID order 1 to 4: Lunch, Bus, Shirt, Room.
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(defaults[0].FieldName, "Lunch");
    EXPECT_EQ(defaults[1].FieldName, "Bus");
    EXPECT_EQ(defaults[2].FieldName, "Shirt");
    EXPECT_TRUE(defaults[0].Checked);
    EXPECT_EQ(defaults[1].ValueID, 11);
    EXPECT_EQ(defaults[1].Items.size(), 2u);
    EXPECT_EQ(defaults[2].Text, "M");
    // Room has no default item, so its ValueID is -1.
    EXPECT_EQ(defaults[3].ValueID, -1);

    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeNew);
    PrepareCompetitorRecord(record, 3);
    TCompetitorInput input;
    input.FirstName = "Dan";
    input.CategoryID = Variant(1);
    input.CustomValues = defaults;
    ASSERT_TRUE(Save(record, input).Saved());
    const int id = record.RecordID();
    // An unassigned result means the table has no row for that field and entry.
    const auto value = [&](const char* aTable, const char* aColumn, int aField, int aEntry) {
        return fDb.Scalar(QStringLiteral("select %1 from %2 where FieldID=%3 and EntryID=%4")
                              .arg(aColumn, aTable)
                              .arg(aField)
                              .arg(aEntry));
    };
    EXPECT_EQ(value("qrvCustomFieldValue_Text", "FieldValue", 1, id), Variant("M"));
    EXPECT_EQ(value("qrvCustomFieldValue_Check", "Checked", 2, id), Variant(1));
    EXPECT_EQ(value("qrvCustomFieldValue_Combo", "ValueID", 3, id), Variant(11));
    // A drop-down without a default writes nothing.
    EXPECT_TRUE(value("qrvCustomFieldValue_Combo", "ValueID", 4, id).isUnassigned());

    // An edit shows the stored values only (no defaults) and keeps a disabled field's value.
    std::vector<TCustomFieldValue> stored = LoadCustomFieldValues(*CompetitionDatabase, 2);
    // Bor has no stored values of the enabled fields, so he gets the empty values, not the
    // defaults.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_FALSE(stored[0].Checked);
    EXPECT_EQ(stored[1].ValueID, -1);
    EXPECT_EQ(stored[2].Text, "");
    TEditRecord bor(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 2);
    input = InputOf(bor);
    input.CustomValues = stored;
    ASSERT_TRUE(Save(bor, input).Saved());
    // An empty text is stored; a drop-down left unchosen writes no row.
    EXPECT_EQ(value("qrvCustomFieldValue_Text", "FieldValue", 1, 2), Variant(""));
    EXPECT_TRUE(value("qrvCustomFieldValue_Combo", "ValueID", 3, 2).isUnassigned());
    // The disabled field is neither shown nor written, so its stored value survives the save.
    EXPECT_EQ(value("qrvCustomFieldValue_Text", "FieldValue", 5, 2), Variant("kept"));
}

TEST_F(CompetitorSave, ARowLockedByAnotherStationGetsAMessageAndNothingIsSaved)
{
    TEditRecord record(*CompetitionDatabase, "qrvCompetitor", TEditRecord::OpenTypeEdit, 2);
    TCompetitorInput input = InputOf(record);
    input.LastName = "Kosec";
    // Another station is writing the row and has not committed yet.
    auto other = TIBCQueryWithTransaction::CreateWithTransaction(
        false, CompetitionDatabase->DBName(), *CompetitionDatabase);
    other->SetSQL("update qrvCompetitor set FinishType2=1 where ID=2");
    other->ExecSQL();
    const TCompetitorSaveOutcome outcome = Save(record, input);
    // The other transaction is rolled back only after the save, so the save met the lock.
    other->OwnTransaction().Rollback();
    EXPECT_EQ(outcome.Result, TResult::Failed);
    EXPECT_EQ(outcome.Message, "This competitor is being saved at another station. Please try again.");
    EXPECT_EQ(Stored(2, "LastName"), Variant("Kos"));
    // Once the other station is done, the same OK saves.
    EXPECT_TRUE(Save(record, input).Saved());
    EXPECT_EQ(Stored(2, "LastName"), Variant("Kosec"));
}
