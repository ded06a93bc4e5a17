// Competition files: the competition row, creation from the template, the list of local files,
// selection by version and deletion; embedded databases in a temporary per-user folder, and the
// test server.

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/UserInterfaceTemplates.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionNotifier.h"
#include "shell/CompetitionRow.h"
#include "shell/DatabaseAdminPassword.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempServerCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Three stages; a fourth stage row is filled although it is not used.
TCompetitionRow SampleRow(const QString& aName = "Spring Cup")
{
    // ForNewCompetition(nullptr) starts from the defaults with no template; the test then
    // overwrites the fields it checks.
    TCompetitionRow row = TCompetitionRow::ForNewCompetition(nullptr);
    row.CompetitionName = aName;
    row.CompetitionPlace = "Brno";
    row.Organizer = "OK Lokomotiva";
    row.NumberOfStages = 3;
    // "9" and "7:05" are short forms that creation and formatting must expand. The fourth start
    // belongs to a stage above NumberOfStages and must not be stored.
    const char* starts[] = { "10:00", "9", "7:05", "12:00" };
    for (int i = 0; i < 4; ++i) {
        row.Names[i] = QString("E%1").arg(i + 1);
        row.Dates[i] = QDate(2026, 4, 18).addDays(i);
        row.FirstStarts[i] = starts[i];
    }
    return row;
}

// The first column of the first row, read on a connection of its own.
Variant Scalar(const QString& aDatabase, const QString& aSql)
{
    // A manager of its own gives a separate connection, so the query sees only committed data and
    // stays independent of the open competition's transaction.
    TFirebirdManager manager(aDatabase);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->Open();
    // An empty result gives a null Variant instead of reading a field past the end.
    return query->Eof() ? Variant() : query->Field(0).AsVariant();
}

void Exec(const QString& aDatabase, const QString& aSql)
{
    // The commit makes the change visible to connections opened later, the open competition's
    // included.
    TFirebirdManager manager(aDatabase);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->ExecSQL();
    query->Transaction()->Commit();
}

// What a refused file must keep: its columns and its competition rows, or for a file that is no
// database its bytes. (Any attachment rewrites a database's header and transaction pages, so a read
// version never leaves the bytes as they were.)
QString Contents(const QString& aFile)
{
    // A blank path gives an empty string without trying to attach to anything.
    if (aFile.trimmed().isEmpty())
        return {};
    // Joins the user columns and the version/name of each competition row with '|', so a change to
    // the schema, the version or the rows alters the result.
    try {
        return Scalar(aFile,
                   "select list(trim(rdb$relation_name) || '.' || trim(rdb$field_name)) from "
                   "rdb$relation_fields where coalesce(rdb$system_flag, 0) = 0")
                   .toString()
            + '|'
            + Scalar(aFile, "select list(DBVersion || '/' || CompetitionName) from qrvCompetition")
                  .toString();
    } catch (const EFirebirdError&) {
        // A file the engine cannot attach falls back to the hex of its raw bytes.
        QFile file(aFile);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll().toHex());
    }
}

class CompetitionFilesTest : public ::testing::Test
{
protected:
    // The destructor body runs before the members are destroyed, so the competition is closed
    // while the user folder and the template still exist.
    ~CompetitionFilesTest() override { CloseCompetition(); }

    QString Folder() const { return CompetitionsFolder(); }
    QString Template() const { return fTemplate.FileName(); }
    QStringList FilesInFolder() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden); }

    // A file of aFolder copied from the template, with a row of aName unless aName is empty.
    QString MakeFile(const QString& aFolder, const QString& aFileName, const QString& aName)
    {
        QDir().mkpath(aFolder);
        const QString path = QDir(aFolder).filePath(aFileName);
        EXPECT_TRUE(QFile::copy(Template(), path));
        // The copy gets owner read and write, so the engine can attach to it and write it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // An empty aName leaves the template's competition table without rows, the case of a file
        // with no competition.
        if (!aName.isEmpty()) {
            TFirebirdManager manager(path);
            auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
            SampleRow(aName).Insert(*query);
            query->Transaction()->Commit();
        }
        return path;
    }

    // The first competition, created and open.
    QString CreateFirst()
    {
        TMessageCapture messages;
        const QString path = CreateCompetition(SampleRow(), Folder(), Template());
        // The folder starts empty in each test, so the first competition always takes number 1.
        EXPECT_EQ(path, QDir(Folder()).filePath("Competition1.gdb"));
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
        return path;
    }

    void ExpectOpen(const QString& aPath, const QString& aName)
    {
        ASSERT_NE(CompetitionDatabase, nullptr);
        EXPECT_EQ(CompetitionDatabase->DBName(), aPath);
        EXPECT_EQ(CurrentSettings()->LastCompetitionFileName, aPath);
        ASSERT_NE(CompetitionData, nullptr);
        EXPECT_EQ(CompetitionData->CompetitionName, aName);
    }

    TempUserDataFolder fHome;
    TempCompetitionDatabase fTemplate { false }; // an empty database of the current schema
    TCompetitionNotifier fNotifier;
};

} // namespace

// Only file names count here, so empty placeholder files are enough. The smallest unused number is
// taken: with 1 and 3 present the result is 2, and with only 2 present it is 1.
TEST(CompetitionRow, NewFileTakesTheSmallestFreeNumber)
{
    const struct
    {
        std::vector<int> Present;
        const char* Expected;
    } cases[] = {
        { {}, "Competition1.gdb" },
        { { 1, 3 }, "Competition2.gdb" },
        { { 1, 2 }, "Competition3.gdb" },
        { { 2 }, "Competition1.gdb" },
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (int number : c.Present)
            QFile(dir.filePath(QString("Competition%1.gdb").arg(number))).open(QIODevice::WriteOnly);
        EXPECT_EQ(FreeCompetitionFileName(dir.path()), c.Expected);
    }
}

// The cases show the order of checks: the name comes before any date, and every stage's date comes
// before any first start. Stage is 1-based, so a fault in Dates[1] reports stage 2. A valid row
// gives field None, stage 0 and an empty message.
TEST(CompetitionRow, ChecksInOrderAndNamesTheBoxToFocus)
{
    const struct
    {
        const char* Case;
        std::function<void(TCompetitionRow&)> Change;
        TCompetitionRowField Field;
        int Stage;
        const char* Message;
    } cases[] = {
        { "valid", [](TCompetitionRow&) {}, TCompetitionRowField::None, 0, "" },
        { "blank name before a missing date",
            [](TCompetitionRow& r) {
                r.CompetitionName = "  ";
                r.Dates[1] = {};
            },
            TCompetitionRowField::CompetitionName, 0, "Please input competition name" },
        { "date of stage 2 before a bad first start of stage 1",
            [](TCompetitionRow& r) {
                r.Dates[1] = {};
                r.FirstStarts[0] = "x";
            },
            TCompetitionRowField::Date, 2, "Invalid date" },
        { "hour 25", [](TCompetitionRow& r) { r.FirstStarts[2] = "25:00"; }, TCompetitionRowField::FirstStart,
            3, "Invalid first start" },
        { "empty first start", [](TCompetitionRow& r) { r.FirstStarts[1] = " "; },
            TCompetitionRowField::FirstStart, 2, "Invalid first start" },
        { "stages beyond the number are not checked",
            [](TCompetitionRow& r) {
                // Index 4 is stage 5, above the sample's three stages, so neither bad value is
                // checked.
                r.Dates[4] = {};
                r.FirstStarts[4] = "nonsense";
            },
            TCompetitionRowField::None, 0, "" },
    };
    for (const auto& c : cases) {
        TCompetitionRow row = SampleRow();
        c.Change(row);
        const TCompetitionRowError error = row.Check();
        EXPECT_EQ(error.Field, c.Field) << c.Case;
        EXPECT_EQ(error.Stage, c.Stage) << c.Case;
        EXPECT_EQ(error.Message, c.Message) << c.Case;
    }
}

TEST(CompetitionRow, FirstStartIsWrittenInFullWhenTheBoxIsLeft)
{
    // Short forms are padded to hh:mm:ss, so "13:4:5" becomes "13:04:05". An hour over 23 and a
    // lone "0" are left exactly as typed.
    const std::pair<const char*, const char*> cases[] = {
        { "9", "09:00:00" },
        { "7:05", "07:05:00" },
        { "13:4:5", "13:04:05" },
        { "25:00", "25:00" }, // refused later, left as typed
        { "0", "0" }, // midnight stays as typed
        { "", "" },
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(FormatFirstStartText(typed), shown) << typed;
}

TEST_F(CompetitionFilesTest, CreateEditCloseSelectRoundTrip)
{
    QSignalSpy opened(&fNotifier, &TCompetitionNotifier::CompetitionOpened);
    QSignalSpy changed(&fNotifier, &TCompetitionNotifier::CompetitionChanged);
    QSignalSpy closing(&fNotifier, &TCompetitionNotifier::CompetitionClosing);
    TUserInterfaceTemplateManager templates;
    // The last template in the manager's list supplies the switches checked against the stored
    // columns below.
    const TUserInterfaceTemplate& multiday = *templates.ListOfTemplates.back();
    TCompetitionRow row = TCompetitionRow::ForNewCompetition(&multiday);
    const TCompetitionRow sample = SampleRow();
    row.CompetitionName = sample.CompetitionName;
    row.NumberOfStages = sample.NumberOfStages;
    row.Names = sample.Names;
    row.Dates = sample.Dates;
    row.FirstStarts = sample.FirstStarts;
    row.SearchOrder = { { SearchSourceChip, true }, { SearchSourceArchive, false } };

    TMessageCapture messages;
    const QString path = CreateCompetition(row, Folder(), Template());
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    EXPECT_EQ(path, QDir(Folder()).filePath("Competition1.gdb"));
    ExpectOpen(path, "Spring Cup");
    EXPECT_TRUE(CurrentSettings()->IsLastCompetitionLocal);
    EXPECT_EQ(FilesInFolder(), QStringList { "Competition1.gdb" });
    EXPECT_EQ(opened.count(), 1);

    const auto column = [&](const char* aColumn) {
        return Scalar(path, QString("select %1 from qrvCompetition").arg(aColumn));
    };
    EXPECT_EQ(column("DBVERSION"), Variant(406));
    EXPECT_EQ(column("NUMBEROFSTAGES"), Variant(3));
    // First starts are stored as seconds: "10:00" is 10×3600 = 36000, "9" is 32400 and "7:05" is
    // 7×3600+5×60 = 25500.
    EXPECT_EQ(column("FIRSTSTART1"), Variant(36000));
    EXPECT_EQ(column("FIRSTSTART2"), Variant(32400));
    EXPECT_EQ(column("FIRSTSTART3"), Variant(25500));
    // A stage above the number of stages: no first start, but its name and date as typed.
    EXPECT_TRUE(column("FIRSTSTART4").isNull());
    EXPECT_EQ(column("NAME4"), Variant("E4"));
    EXPECT_EQ(column("DATE4"), Variant(QDateTime(QDate(2026, 4, 21), QTime(0, 0))));
    // SampleRow fills only four stages, so stage 5 holds an empty name and a null date.
    EXPECT_EQ(column("NAME5"), Variant(""));
    EXPECT_TRUE(column("DATE5").isNull());
    // The template's switches, the hidden Runners page's among them.
    EXPECT_EQ(column("SET_RUNNERSMAYBENC"), Variant(1));
    EXPECT_EQ(column("SET_USINGBLOCKS"), Variant(1));
    EXPECT_EQ(column("SET_HANDLINGFEES"), Variant(1));
    EXPECT_EQ(column("SET_AUTOCREATECOMPETITORS"), Variant(0));
    EXPECT_EQ(column("ELECTRONICPUNCHINGTYPE"), Variant(1));
    EXPECT_EQ(column("SET_AUTOCREATEDATAORDER1"), Variant(1));
    EXPECT_EQ(column("SET_AUTOCREATEDATAENABLED2"), Variant(0));
    EXPECT_TRUE(CompetitionData->IsSearchOrderEnabled(SearchSourceChip));
    EXPECT_FALSE(CompetitionData->IsSearchOrderEnabled(SearchSourceArchive));

    // Columns the dialog does not show, set meanwhile by other windows.
    Exec(path,
        "update qrvCompetition set EntryDate1 = '2026-03-01', BlockLength1 = 6000, "
        "LastStartTime2 = 720000, OneDayChipRentFee = 2.5, AllDaysChipRentFee = 6");

    // Edit as the dialog reads it.
    TFbQuery plain;
    plain.SetConnection(CompetitionConnection);
    std::optional<TCompetitionRow> edited = TCompetitionRow::Read(plain);
    ASSERT_TRUE(edited);
    // The stored 32400 seconds read back in full as "09:00:00".
    EXPECT_EQ(edited->FirstStarts[1], "09:00:00");
    EXPECT_EQ(edited->Dates[2], QDate(2026, 4, 20));
    // Stage 4 lies above the number of stages, so its name is not read.
    EXPECT_TRUE(edited->Names[3].isEmpty()); // above the number of stages: not read
    EXPECT_EQ(edited->SearchOrder, row.SearchOrder);
    EXPECT_TRUE(edited->RunnersMayBeNC);
    edited->CompetitionName = "Spring Cup 2026";
    edited->NumberOfStages = 2;
    // The update emits CompetitionChanged once and refreshes CompetitionData with the new name and
    // stage count.
    ASSERT_TRUE(UpdateOpenCompetition(*edited));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(CompetitionData->CompetitionName, "Spring Cup 2026");
    EXPECT_EQ(CompetitionData->NumberOfStages, 2);
    EXPECT_EQ(column("DBVERSION"), Variant(406));
    EXPECT_TRUE(column("FIRSTSTART3").isNull());
    EXPECT_EQ(column("ENTRYDATE1"), Variant(QDateTime(QDate(2026, 3, 1), QTime(0, 0))));
    EXPECT_EQ(column("BLOCKLENGTH1"), Variant(6000));
    EXPECT_EQ(column("LASTSTARTTIME2"), Variant(720000));
    EXPECT_EQ(column("ONEDAYCHIPRENTFEE"), Variant(2.5));
    EXPECT_EQ(column("ALLDAYSCHIPRENTFEE"), Variant(6.0));

    // Closing emits CompetitionClosing, clears the gateway and clears the remembered file name.
    CloseCompetition();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(CompetitionDatabase, nullptr);
    EXPECT_TRUE(CurrentSettings()->LastCompetitionFileName.isEmpty());

    // The local tests pass true here and the server tests pass false.
    EXPECT_EQ(SelectCompetition(path, true).Result, TSelectResult::Opened);
    ExpectOpen(path, "Spring Cup 2026");
    EXPECT_EQ(opened.count(), 2);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
}

TEST_F(CompetitionFilesTest, RoundTripOnAServer)
{
    TempServerCompetitionDatabase server;
    if (server.Name().isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    {
        TFirebirdManager manager(server.Name());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        SampleRow("Relay night").Insert(*query);
        query->Transaction()->Commit();
    }
    // A local competition is open first, so the server selection has to replace it.
    const QString local = CreateFirst();
    TMessageCapture messages;
    EXPECT_EQ(SelectCompetition(server.Name(), false).Result, TSelectResult::Opened);
    ExpectOpen(server.Name(), "Relay night");
    EXPECT_FALSE(CurrentSettings()->IsLastCompetitionLocal);

    TFbQuery plain;
    plain.SetConnection(CompetitionConnection);
    std::optional<TCompetitionRow> row = TCompetitionRow::Read(plain);
    ASSERT_TRUE(row);
    row->Organizer = "Night owls";
    // The query is closed before the update is written.
    plain.Close();
    ASSERT_TRUE(UpdateOpenCompetition(*row));
    CloseCompetition();
    EXPECT_EQ(SelectCompetition(server.Name(), false).Result, TSelectResult::Opened);
    EXPECT_EQ(CompetitionData->Organizer, Variant("Night owls"));
    EXPECT_EQ(Scalar(server.Name(), "select DBVERSION from qrvCompetition"), Variant(406));
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    // A remote file is never taken for the local one of the same path.
    EXPECT_FALSE(IsCompetitionFileInUse(local));
    CloseCompetition();
}

// The administrator's password typed for a server: new connections use it, and it becomes the
// setting only once the server took it.
TEST_F(CompetitionFilesTest, ARemoteSelectionKeepsOnlyAPasswordTheServerTakes)
{
    TempServerCompetitionDatabase server;
    if (server.Name().isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    // Captured before any change, so the end of the test can restore the working password.
    const QString right = DatabaseAdminPassword();
    {
        TFirebirdManager manager(server.Name());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        SampleRow("Relay night").Insert(*query);
        query->Transaction()->Commit();
    }
    const QString wrong = QStringLiteral("certainly-not-the-password");
    // Writes both settings, then applies them so that connections opened afterwards use them.
    const auto setting = [](const QString& aPassword, bool aUnknown) {
        ChangeProgramSettings([&](TSettings& aSettings) {
            aSettings.DatabaseAdminPassword = aPassword;
            aSettings.DatabaseAdminPasswordUnknown = aUnknown;
        });
        ApplyDatabaseAdminPassword();
    };
    TMessageCapture messages;

    // The setting is what connections use.
    setting(wrong, false);
    EXPECT_THROW(Scalar(server.Name(), "select 1 from RDB$DATABASE"), EFirebirdError);
    setting(right, false);
    EXPECT_EQ(Scalar(server.Name(), "select 1 from RDB$DATABASE"), Variant(1));

    // A password the server refuses fails the selection, with the server's reason, and is
    // forgotten at once.
    EXPECT_EQ(SelectRemoteCompetition(server.Name(), wrong).Result, TSelectResult::Failed);
    // The server's own reason comes first, then the generic failure message.
    ASSERT_EQ(messages.Errors.size(), 2);
    EXPECT_TRUE(messages.Errors[0].contains("password")) << messages.Errors[0].toStdString();
    EXPECT_EQ(messages.Errors[1], "Failed to open competition.");
    EXPECT_EQ(CompetitionDatabase, nullptr);
    // The refused password is not kept, either in memory or in the settings.
    EXPECT_EQ(DatabaseAdminPassword(), right);
    EXPECT_EQ(CurrentSettings()->DatabaseAdminPassword, right);

    // The typed password, not the setting, opens the competition, and becomes the setting.
    setting(wrong, false);
    EXPECT_EQ(SelectRemoteCompetition(server.Name(), right).Result, TSelectResult::Opened);
    ExpectOpen(server.Name(), "Relay night");
    EXPECT_EQ(DatabaseAdminPassword(), right);
    EXPECT_EQ(CurrentSettings()->DatabaseAdminPassword, right);
    CloseCompetition();

    // Nothing typed is Firebird's default; chosen where the store did not answer, it leaves the
    // store's password alone at the next save.
    if (right == DefaultDatabaseAdminPassword) {
        setting(wrong, true);
        EXPECT_EQ(SelectRemoteCompetition(server.Name(), QString()).Result, TSelectResult::Opened);
        EXPECT_EQ(CurrentSettings()->DatabaseAdminPassword, "masterkey");
        EXPECT_TRUE(CurrentSettings()->DatabaseAdminPasswordUnknown);
        CloseCompetition();
    }
    // Still two errors: nothing after the refused password reported another one.
    EXPECT_EQ(messages.Errors.size(), 2);
    SetDatabaseAdminPassword(right);
}

TEST_F(CompetitionFilesTest, FailedCreationLeavesNoFileAndKeepsThePreviousCompetition)
{
    const QString first = CreateFirst();
    QTemporaryDir other;
    // A template without the competition table: the insert fails.
    const QString bare = other.filePath("bare.fdb");
    // A database without qrvCompetition, so creation fails at the insert, after the file was
    // already made.
    CreateDatabaseFromScript(bare, "create table Something (ID integer);");
    // A folder where nothing can be created: read-only, or (for root, whom permissions do not stop)
    // a file in the folder's place.
    const QString locked = other.filePath("locked");
    // Root ignores permissions, so for root a plain file stands in the folder's place to make
    // creation fail.
    if (::geteuid() == 0) {
        QFile(locked).open(QIODevice::WriteOnly);
    } else {
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    }
    const struct
    {
        const char* Case;
        QString Folder;
        QString Template;
        // The last case's empty prefix makes startsWith accept any message, so that case checks
        // only that exactly one error is shown.
        const char* Error; // the start of the message shown
    } cases[] = {
        { "no template", Folder(), other.filePath("missing.gdb"), "Error creating database file" },
        { "Data cannot be written", locked, Template(), "Error creating database file" },
        { "the insert fails", Folder(), bare, "" },
    };
    QSignalSpy closing(&fNotifier, &TCompetitionNotifier::CompetitionClosing);
    for (const auto& c : cases) {
        TMessageCapture messages;
        EXPECT_TRUE(CreateCompetition(SampleRow("Never"), c.Folder, c.Template).isEmpty()) << c.Case;
        ASSERT_EQ(messages.Errors.size(), 1) << c.Case;
        EXPECT_TRUE(messages.Errors[0].startsWith(c.Error))
            << c.Case << ": " << messages.Errors[0].toStdString();
        // After each failure the folder holds only the first file, and the first competition is
        // still open.
        EXPECT_EQ(FilesInFolder(), QStringList { "Competition1.gdb" }) << c.Case;
        ExpectOpen(first, "Spring Cup");
    }
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(closing.count(), 0);
    // Write permission is given back so that the temporary directory can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(CompetitionFilesTest, ListsTheNumberedCompetitionFiles)
{
    // The listing takes only CompetitionN.gdb names, ordered by number (2, 9, 10). Other.gdb and
    // the copy without a competition row are left out, while the text file is listed as
    // unreadable.
    MakeFile(Folder(), "Competition10.gdb", "Autumn");
    MakeFile(Folder(), "Competition2.gdb", "Spring Cup");
    MakeFile(Folder(), "Other.gdb", "Not numbered");
    MakeFile(Folder(), "Competition5.gdb", ""); // no competition row
    QFile text(QDir(Folder()).filePath("Competition9.gdb"));
    text.open(QIODevice::WriteOnly);
    text.write("start list\n");
    text.close();

    const std::vector<TCompetitionFileInfo> files = ListCompetitionFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].FileName, "Competition2.gdb");
    EXPECT_TRUE(files[0].Readable);
    EXPECT_EQ(files[0].CompetitionName, "Spring Cup");
    EXPECT_EQ(files[0].NumberOfStages, Variant(3));
    EXPECT_EQ(files[0].Date, QDate(2026, 4, 18));
    // The 36000 seconds of stage 1 are shown as "10:00:00".
    EXPECT_EQ(files[0].FirstStart, "10:00:00");
    EXPECT_EQ(files[1].FileName, "Competition9.gdb");
    EXPECT_FALSE(files[1].Readable);
    EXPECT_TRUE(files[1].CompetitionName.isEmpty());
    EXPECT_EQ(files[2].FileName, "Competition10.gdb");
    EXPECT_EQ(files[2].CompetitionName, "Autumn");
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListCompetitionFiles(fHome.Path() + "/nowhere").empty());
}

TEST_F(CompetitionFilesTest, SelectionGoesByTheStoredVersion)
{
    const QString first = CreateFirst();
    const auto withVersion = [&](const QString& aFileName, int aVersion) {
        const QString path = MakeFile(Folder(), aFileName, "Old");
        // Each copy carries a row whose DBVersion is set on a separate connection before
        // selection.
        Exec(path, QString("update qrvCompetition set DBVersion = %1").arg(aVersion));
        return path;
    };
    const QString text = QDir(Folder()).filePath("Competition9.gdb");
    {
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write("not a database\n");
    }
    const struct
    {
        const char* Case;
        QString Path;
        TSelectResult Result;
        int Version;
        QStringList Errors; // "*" for the platform's own message
        bool FirstStaysOpen;
    } cases[] = {
        { "older", withVersion("Competition2.gdb", 405), TSelectResult::UpgradeNeeded, 405, {}, true },
        { "newer", withVersion("Competition3.gdb", 407), TSelectResult::Refused, 407,
            { "The selected competition was saved by a newer version of Quorva (database version 407) and "
              "cannot be opened with this one." },
            true },
        { "no row", MakeFile(Folder(), "Competition4.gdb", ""), TSelectResult::Refused, -1,
            { "The selected database holds no competition, so it cannot be opened." }, true },
        { "no name", "  ", TSelectResult::Failed, 0, { "Invalid competition name" }, true },
        { "not a database", text, TSelectResult::Failed, 0, { "*", "Failed to open competition." }, false },
    };
    for (const auto& c : cases) {
        // A refused or failed selection must leave the file's schema and rows, or its bytes,
        // exactly as they were.
        const QString before = Contents(c.Path);
        TMessageCapture messages;
        // The cases show that an older version reports UpgradeNeeded and a newer one Refused, each
        // with the stored number. A file with no row reports -1, and a blank name or a
        // non-database reports 0.
        const TSelectOutcome outcome = SelectCompetition(c.Path, true);
        EXPECT_EQ(outcome.Result, c.Result) << c.Case;
        EXPECT_EQ(outcome.Version, c.Version) << c.Case;
        ASSERT_EQ(messages.Errors.size(), c.Errors.size())
            << c.Case << ": " << messages.Errors.join('\n').toStdString();
        for (int i = 0; i < c.Errors.size(); ++i) {
            if (c.Errors[i] != "*") {
                EXPECT_EQ(messages.Errors[i], c.Errors[i]) << c.Case;
            }
        }
        EXPECT_EQ(Contents(c.Path), before) << c.Case;
        // Only the non-database case closes the first competition; every other refusal happens
        // before it is touched.
        if (c.FirstStaysOpen) {
            ExpectOpen(first, "Spring Cup");
        } else {
            // The gateway and the settings agree: nothing open, nothing named.
            EXPECT_EQ(CompetitionDatabase, nullptr) << c.Case;
            EXPECT_TRUE(CurrentSettings()->LastCompetitionFileName.isEmpty()) << c.Case;
            EXPECT_EQ(CompetitionData, nullptr) << c.Case;
        }
    }
    TMessageCapture messages;
    EXPECT_EQ(SelectCompetition(first, true).Result, TSelectResult::Opened);
    ExpectOpen(first, "Spring Cup");
}

TEST_F(CompetitionFilesTest, DeleteNeverRemovesAFileInUse)
{
    const QString open = CreateFirst();
    const QString held = MakeFile(Folder(), "Competition2.gdb", "Held");
    const QString free = MakeFile(Folder(), "Competition3.gdb", "Free");
    // The listing releases the files it read, so later deletions are not blocked by it.
    ListCompetitionFiles(); // the listing lets go of every file it read
    const QString failed = "Failed to delete competition. Please make sure that competition is not in use.";

    // Another process holds the file as a database engine does.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    // The remote case is refused before any question is asked, hence 0 questions. Answering No
    // deletes nothing and shows no error. The free file is deleted only in the last case, after
    // the No case has left it in place.
    const struct
    {
        const char* Case;
        QString Path;
        bool Remote;
        TModalResult Answer;
        bool Deleted;
        QString Error;
        int Questions;
    } cases[] = {
        { "remote page", free, true, TModalResult::mrYes, false,
            "You can not delete competitions from remote computer.", 0 },
        { "the open competition", open, false, TModalResult::mrYes, false, failed, 1 },
        { "held by another process", held, false, TModalResult::mrYes, false, failed, 1 },
        { "answered No", free, false, TModalResult::mrNo, false, "", 1 },
        { "free", free, false, TModalResult::mrYes, true, "", 1 },
    };
    for (const auto& c : cases) {
        TMessageCapture messages;
        TQuestionAnswerer answers(c.Answer);
        EXPECT_EQ(DeleteCompetition(c.Path, c.Remote), c.Deleted) << c.Case;
        EXPECT_EQ(QFile::exists(c.Path), !c.Deleted) << c.Case;
        EXPECT_EQ(messages.Errors.join('\n'), c.Error) << c.Case;
        EXPECT_EQ(answers.Questions.size(), c.Questions) << c.Case;
    }
    ::close(fd);
    // The failed deletion of the open file left the competition open.
    ExpectOpen(open, "Spring Cup");
}
