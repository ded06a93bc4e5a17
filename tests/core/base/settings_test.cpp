/*
 * Tests the settings record and its binary settings file: the TSettings defaults, the exact bytes
 * TSettingsFile::Save writes, round trips, the older header formats Load still reads, and how
 * passwords go to a secret store instead of the file. TFileBuilder writes files value by value
 * through TTaggedValueWriter, so older or broken layouts can be built without Save. The
 * SettingsFile fixture gives each test a temporary folder, an in-memory secret store and a capture
 * of error messages, which tests inspect after each Save or Load. Load is expected to leave
 * settings untouched on a missing or foreign file but reset them to defaults on a cut-off or
 * malformed one.
 */
#include "core/base/Globals.h"
#include "core/base/SecretStore.h"
#include "core/base/SettingsFile.h"
#include "core/base/TaggedValueStream.h"
#include "support/MemorySecretStore.h"
#include "support/MessageCapture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Every stored field set away from its default, with texts in every encoding.
TSettings ChangedSettings()
{
    // Starting from defaults and changing each stored field means a field that Save skips or Load
    // misreads shows up as a mismatch in ExpectSameStoredFields.
    TSettings s;
    s.ResultsTimeFormat = stdfRelativeHHMMSS;
    s.OtherTimeFormat = stdfRelativeMMMSS;
    s.InputTimeFormat = stdfRelativeHHMMSS;
    s.SIPort = QStringLiteral("/dev/ttyUSB0");
    s.LastCompetitionFileName = QStringLiteral("/home/ana/Quorva/Data/Tekma Kočevje.fdb");
    s.IsLastCompetitionLocal = false;
    s.FinishTypeNormal = QStringLiteral("OK");
    s.FinishTypeDISQ = QStringLiteral("DSQ");
    s.FinishTypeDNS = QStringLiteral("DNS");
    s.FinishTypeDNF = QStringLiteral("DNF");
    s.FinishTypeWRC = QStringLiteral("MP");
    s.VeskoEmail = QStringLiteral("ana@example.org");
    s.VeskoPassword = QStringLiteral("s3cret");
    s.DatabaseAdminPassword = QStringLiteral("Adm1n-pw");
    s.ResultSheetsType = 2;
    s.ResultSheetsLabelName = QStringLiteral("Result sheet");
    s.ResultSheetsPrinterName = QStringLiteral("Zebra");
    s.EditFinishTimesAutoScroll = false;
    s.EditFinishTimesShowManualInputPanel = false;
    s.EditFinishTimesShowErrorsBuffer = false;
    s.EditFinishTimesPrintResultSheetsFromChipReadout = false;
    s.EditFinishTimesPrintResultSheetsFromManualnput = true;
    s.EditFinishTimesPrintResultSheetsFromErrorsBuffer = false;
    s.EditFinishTimesPrintResultSheetsFromRemote = true;
    s.EditFinishTimesAutoSetFinishType = true;
    s.EditFinishTimesSilentRead = true;
    s.EditFinishTimesAutoReadReadoutsFromServer = true;
    s.RemoteReadoutURL = QStringLiteral("http://127.0.0.1:8080/API/GetSiCardReadouts.aspx");
    s.RemoteReadoutCompetitionId = 70000;
    s.RemoteReadoutAutoReadSeconds = 30;
    s.MainFormSelectedStage = 3;
    s.TabbedInterface = true;
    s.IsNativeStyle = false;
    s.SkinName = QStringLiteral("Caramel.skinres");
    s.Currency = QStringLiteral("€");
    s.InterfaceLanguage = 2;
    s.HTMLExportHeader = QString(300, QLatin1Char('h'));
    s.HTMLExportFooter = QStringLiteral("<p>Rezultati – 中文</p>");
    s.HTMLExportType = hetPre;
    s.HTMLExportTableFontSize = 14;
    s.HTMLExportPREFontSize = 9;
    s.HtmlExportFontName = QStringLiteral("DejaVu Sans");
    s.HtmlExportFileName = QStringLiteral("/tmp/results.html");
    s.ScrollingResultsNormalTextFontSize = 22;
    s.ScrollingResultsClassNameFontSize = 44;
    s.ScrollingResultsScrollDelay = 50;
    // -32768 is the lowest 16-bit signed value and 32768 one above the highest, so both ends of
    // that width are written and read back.
    s.ScrollingResultsDelayOnEnd = -32768;
    s.ScrollingResultsDelayOnStart = 32768;
    s.ScrollingResultsInverseColors = true;
    s.MobileResultsShowOverallResultsInSecondRow = false;
    s.MobileResultsTopHTMLCode = QStringLiteral("<b>top</b>");
    s.MobileResultsBottomHTMLCode = QStringLiteral("<i>bottom</i>");
    return s;
}

// The stored fields of two settings are equal (run-only fields are not compared).
void ExpectSameStoredFields(const TSettings& a, const TSettings& b)
{
    // Only fields that Save writes are listed; a newly stored field needs a line here and a
    // changed value in ChangedSettings, or the round-trip tests will not notice it.
    EXPECT_EQ(a.ResultsTimeFormat, b.ResultsTimeFormat);
    EXPECT_EQ(a.OtherTimeFormat, b.OtherTimeFormat);
    EXPECT_EQ(a.InputTimeFormat, b.InputTimeFormat);
    EXPECT_EQ(a.SIPort, b.SIPort);
    EXPECT_EQ(a.LastCompetitionFileName, b.LastCompetitionFileName);
    EXPECT_EQ(a.IsLastCompetitionLocal, b.IsLastCompetitionLocal);
    EXPECT_EQ(a.FinishTypeNormal, b.FinishTypeNormal);
    EXPECT_EQ(a.FinishTypeDISQ, b.FinishTypeDISQ);
    EXPECT_EQ(a.FinishTypeDNS, b.FinishTypeDNS);
    EXPECT_EQ(a.FinishTypeDNF, b.FinishTypeDNF);
    EXPECT_EQ(a.FinishTypeWRC, b.FinishTypeWRC);
    EXPECT_EQ(a.VeskoEmail, b.VeskoEmail);
    EXPECT_EQ(a.VeskoPassword, b.VeskoPassword);
    EXPECT_EQ(a.DatabaseAdminPassword, b.DatabaseAdminPassword);
    EXPECT_EQ(a.ResultSheetsType, b.ResultSheetsType);
    EXPECT_EQ(a.ResultSheetsLabelName, b.ResultSheetsLabelName);
    EXPECT_EQ(a.ResultSheetsPrinterName, b.ResultSheetsPrinterName);
    EXPECT_EQ(a.EditFinishTimesAutoScroll, b.EditFinishTimesAutoScroll);
    EXPECT_EQ(a.EditFinishTimesShowManualInputPanel, b.EditFinishTimesShowManualInputPanel);
    EXPECT_EQ(a.EditFinishTimesShowErrorsBuffer, b.EditFinishTimesShowErrorsBuffer);
    EXPECT_EQ(
        a.EditFinishTimesPrintResultSheetsFromChipReadout, b.EditFinishTimesPrintResultSheetsFromChipReadout);
    EXPECT_EQ(
        a.EditFinishTimesPrintResultSheetsFromManualnput, b.EditFinishTimesPrintResultSheetsFromManualnput);
    EXPECT_EQ(a.EditFinishTimesPrintResultSheetsFromErrorsBuffer,
        b.EditFinishTimesPrintResultSheetsFromErrorsBuffer);
    EXPECT_EQ(a.EditFinishTimesPrintResultSheetsFromRemote, b.EditFinishTimesPrintResultSheetsFromRemote);
    EXPECT_EQ(a.EditFinishTimesAutoSetFinishType, b.EditFinishTimesAutoSetFinishType);
    EXPECT_EQ(a.EditFinishTimesSilentRead, b.EditFinishTimesSilentRead);
    EXPECT_EQ(a.EditFinishTimesAutoReadReadoutsFromServer, b.EditFinishTimesAutoReadReadoutsFromServer);
    EXPECT_EQ(a.RemoteReadoutURL, b.RemoteReadoutURL);
    EXPECT_EQ(a.RemoteReadoutCompetitionId, b.RemoteReadoutCompetitionId);
    EXPECT_EQ(a.RemoteReadoutAutoReadSeconds, b.RemoteReadoutAutoReadSeconds);
    EXPECT_EQ(a.MainFormSelectedStage, b.MainFormSelectedStage);
    EXPECT_EQ(a.TabbedInterface, b.TabbedInterface);
    EXPECT_EQ(a.IsNativeStyle, b.IsNativeStyle);
    EXPECT_EQ(a.SkinName, b.SkinName);
    EXPECT_EQ(a.Currency, b.Currency);
    EXPECT_EQ(a.InterfaceLanguage, b.InterfaceLanguage);
    EXPECT_EQ(a.HTMLExportHeader, b.HTMLExportHeader);
    EXPECT_EQ(a.HTMLExportFooter, b.HTMLExportFooter);
    EXPECT_EQ(a.HTMLExportType, b.HTMLExportType);
    EXPECT_EQ(a.HTMLExportTableFontSize, b.HTMLExportTableFontSize);
    EXPECT_EQ(a.HTMLExportPREFontSize, b.HTMLExportPREFontSize);
    EXPECT_EQ(a.HtmlExportFontName, b.HtmlExportFontName);
    EXPECT_EQ(a.HtmlExportFileName, b.HtmlExportFileName);
    EXPECT_EQ(a.ScrollingResultsNormalTextFontSize, b.ScrollingResultsNormalTextFontSize);
    EXPECT_EQ(a.ScrollingResultsClassNameFontSize, b.ScrollingResultsClassNameFontSize);
    EXPECT_EQ(a.ScrollingResultsScrollDelay, b.ScrollingResultsScrollDelay);
    EXPECT_EQ(a.ScrollingResultsDelayOnEnd, b.ScrollingResultsDelayOnEnd);
    EXPECT_EQ(a.ScrollingResultsDelayOnStart, b.ScrollingResultsDelayOnStart);
    EXPECT_EQ(a.ScrollingResultsInverseColors, b.ScrollingResultsInverseColors);
    EXPECT_EQ(a.MobileResultsShowOverallResultsInSecondRow, b.MobileResultsShowOverallResultsInSecondRow);
    EXPECT_EQ(a.MobileResultsTopHTMLCode, b.MobileResultsTopHTMLCode);
    EXPECT_EQ(a.MobileResultsBottomHTMLCode, b.MobileResultsBottomHTMLCode);
}

// Builds a settings file by hand, value by value, as an older version wrote it.
class TFileBuilder
{
public:
    // Members are built in declaration order, so fWriter gets the already constructed fBuffer, and
    // the body opens it for writing before any value is written.
    TFileBuilder() { fBuffer.open(QIODevice::WriteOnly); }
    TFileBuilder& Text(const QString& aText)
    {
        fWriter.WriteString(aText);
        return *this;
    }
    TFileBuilder& Int(int aValue)
    {
        fWriter.WriteInteger(aValue);
        return *this;
    }
    TFileBuilder& Bool(bool aValue)
    {
        fWriter.WriteBoolean(aValue);
        return *this;
    }
    // Writes one untagged byte, the form in which the file holds the three time formats; the
    // uint8_t cast keeps only the low byte of larger values.
    TFileBuilder& Raw(int aValue)
    {
        fWriter.WriteRawByte(std::uint8_t(aValue));
        return *this;
    }
    // Values 2 to 30, each changed from its default.
    TFileBuilder& CommonValues()
    {
        // The order must match what Load reads: last competition, e-mail, password, sheet type,
        // label, printer and port.
        Text("/data/old.fdb")
            .Text("old@example.org")
            .Text("plain")
            .Int(1)
            .Text("Sheet")
            .Text("Printer")
            .Text("COM7");
        // Read as results, input and other time format in that order, as the format checks in the
        // older-format test show.
        Raw(0).Raw(1).Raw(0);
        // The five finish type names from normal to WRC; only the last is checked later.
        Text("N").Text("D").Text("S").Text("F").Text("W");
        // Eight edit-finish-times flags alternating true and false, so AutoScroll comes back true
        // and ShowManualInputPanel false.
        for (int i = 0; i < 8; ++i)
            Bool(i % 2 == 0);
        // Selected stage 2, two Booleans not checked here, the skin name, language 7 and the
        // last-competition-local flag as false.
        Int(2).Bool(true).Bool(false).Text("iMaginary.skinres").Int(7).Bool(false);
        return *this;
    }
    QByteArray Data() const { return fBuffer.data(); }

private:
    QBuffer fBuffer;
    TTaggedValueWriter fWriter { fBuffer };
};

// Each test gets a fresh temporary folder, so files never carry over between tests; Messages
// collects the errors shown while the test runs.
class SettingsFile : public ::testing::Test
{
protected:
    QTemporaryDir Folder;
    // Declared after Folder, so the folder exists when the path is built.
    QString FileName = Folder.filePath(QStringLiteral("quorva.opt"));
    TMemorySecretStore Store;
    TMessageCapture Messages;

    void WriteFile(const QByteArray& aBytes)
    {
        QFile file(FileName);
        // ASSERT inside a void helper only returns from the helper, so a failed open skips the
        // write but does not end the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }
    QByteArray ReadFile()
    {
        QFile file(FileName);
        // EXPECT is used because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

} // namespace

TEST(Settings, DefaultsAreThoseTheProgramStartsWith)
{
    const TSettings s;
    EXPECT_EQ(s.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(s.VacantText, "Vacant");
    EXPECT_EQ(s.ResultsTimeFormat, stdfRelativeMMMSS);
    EXPECT_EQ(s.OtherTimeFormat, stdfAbsoluteHHMMSS);
    EXPECT_EQ(s.InputTimeFormat, stdfAbsoluteHHMMSS);
    EXPECT_EQ(s.ListsFont.family(), "Arial");
    EXPECT_EQ(s.ListsFont.pointSize(), 8);
    EXPECT_EQ(s.ListsGroupTitleFont.pointSize(), 12);
    EXPECT_EQ(s.SIPort, "COM3");
    EXPECT_EQ(s.DatabaseAdminPassword, "masterkey");
    EXPECT_TRUE(s.IsLastCompetitionLocal);
    // NotClassified sits with the finish types but is a run-only field that is never stored.
    EXPECT_EQ(QStringList({ s.FinishTypeNormal, s.FinishTypeDISQ, s.FinishTypeDNS, s.FinishTypeDNF,
                  s.FinishTypeWRC, s.NotClassified }),
        QStringList({ "Normal", "disq", "dns", "dnf", "mp", "nc" }));
    // The edit-finish-times defaults split into these five on and the next five off.
    EXPECT_TRUE(s.EditFinishTimesAutoScroll && s.EditFinishTimesShowManualInputPanel
        && s.EditFinishTimesShowErrorsBuffer && s.EditFinishTimesPrintResultSheetsFromChipReadout
        && s.EditFinishTimesPrintResultSheetsFromErrorsBuffer);
    EXPECT_FALSE(s.EditFinishTimesPrintResultSheetsFromManualnput
        || s.EditFinishTimesPrintResultSheetsFromRemote || s.EditFinishTimesAutoSetFinishType
        || s.EditFinishTimesSilentRead || s.EditFinishTimesAutoReadReadoutsFromServer);
    EXPECT_TRUE(s.RemoteReadoutURL.startsWith("https://")); // certificate and host checked
    EXPECT_TRUE(s.RemoteReadoutURL.endsWith("/API/GetSiCardReadouts.aspx"));
    EXPECT_EQ(s.RemoteReadoutAutoReadSeconds, 15);
    EXPECT_TRUE(s.IsNativeStyle);
    EXPECT_FALSE(s.TabbedInterface);
    EXPECT_EQ(s.InterfaceLanguage, 1);
    EXPECT_EQ(s.HTMLExportType, hetTable);
    EXPECT_EQ(s.HTMLExportTableFontSize, 12);
    EXPECT_EQ(s.HTMLExportPREFontSize, 11);
    EXPECT_EQ(s.ScrollingResultsNormalTextFontSize, 20);
    EXPECT_EQ(s.ScrollingResultsClassNameFontSize, 40);
    EXPECT_EQ(s.ScrollingResultsScrollDelay, 100);
    EXPECT_EQ(s.ScrollingResultsDelayOnEnd, 5000);
    EXPECT_EQ(s.ScrollingResultsDelayOnStart, 4000);
    EXPECT_TRUE(s.MobileResultsShowOverallResultsInSecondRow);
    // These last three are run-only and are not stored in the file.
    EXPECT_TRUE(s.BeepOnErrorInFinishTimes);
    EXPECT_TRUE(s.CheckForUnsyncControls);
    EXPECT_EQ(s.MaxLegTimeForUnsyncControls, 10800);
}

TEST_F(SettingsFile, DefaultsAreWrittenByteForByte)
{
    // Save takes the whole settings object, so a temporary TSettingsFile is enough and the result
    // is read back from disk.
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(TSettings()));
    const QByteArray bytes = ReadFile();
    const QByteArray header = QByteArray("\x06\x16Quorva settings 2015.1", 24);
    ASSERT_TRUE(bytes.startsWith(header));
    // The size arguments keep the embedded zero bytes that a plain C string would stop at; the
    // length 3 * 5 + 2 + 2 * 5 + 6 + 3 = 36 counts three empty texts, a two-byte integer, two more
    // empty texts, the six-byte port text and three raw bytes.
    const QByteArray empty("\x12\0\0\0\0", 5);
    // Last competition, e-mail, password (empty slot), sheet type 0, label, printer, "COM3",
    // then the three formats as raw bytes 1, 2, 2.
    EXPECT_EQ(bytes.mid(header.size(), 3 * 5 + 2 + 2 * 5 + 6 + 3),
        empty + empty + empty + QByteArray("\x02\x00", 2) + empty + empty
            + QByteArray("\x06\x04"
                         "COM3\x01\x02\x02",
                9));
    // The file ends with: URL, competition 0, 15 s as 2 15, then two false Booleans.
    EXPECT_TRUE(bytes.endsWith(QByteArray("GetSiCardReadouts.aspx\x02\x00\x02\x0F\x08\x08", 28)));
    // 5000 ms as 3 136 19.
    EXPECT_TRUE(bytes.contains(QByteArray("\x03\x88\x13", 3)));
    // A successful Save shows no message.
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(SettingsFile, EveryStoredSettingSurvivesARoundTrip)
{
    const TSettings written = ChangedSettings();
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(written));
    TSettings read;
    // Reading into a fresh TSettings means any field Load skips stays at its default and differs
    // from ChangedSettings.
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
    ExpectSameStoredFields(read, written);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(SettingsFile, RunOnlySettingsAreNotStored)
{
    // Each of these is changed from its default but, unlike the stored fields, must come back at
    // the default after loading.
    TSettings written;
    written.TimeSeparator = QLatin1Char('.');
    written.NotClassified = QStringLiteral("n/c");
    written.LocalServerStage = 2;
    written.LocalServerPort = 9090;
    written.LocalServerAddress = QStringLiteral("10.0.0.1");
    written.BeepOnErrorInFinishTimes = false;
    written.CheckForUnsyncControls = false;
    written.MaxLegTimeForUnsyncControls = 60;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(written));
    TSettings read;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
    EXPECT_EQ(read.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(read.NotClassified, "nc");
    EXPECT_EQ(read.LocalServerStage, 0);
    EXPECT_EQ(read.LocalServerPort, 8081);
    EXPECT_EQ(read.LocalServerAddress, "");
    EXPECT_TRUE(read.BeepOnErrorInFinishTimes);
    EXPECT_TRUE(read.CheckForUnsyncControls);
    EXPECT_EQ(read.MaxLegTimeForUnsyncControls, 10800);
}

TEST_F(SettingsFile, PasswordsLiveInTheSecretStoreNotInTheFile)
{
    // Each case names its field by member pointer, so one loop checks both passwords with their
    // store key and default.
    const struct
    {
        const char* Name;
        QString TSettings::*Field;
        QString Key;
        QString Default;
    } cases[] = {
        { "online service", &TSettings::VeskoPassword, TSettingsFile::VeskoPasswordKey, "" },
        { "database administrator", &TSettings::DatabaseAdminPassword,
            TSettingsFile::DatabaseAdminPasswordKey, "masterkey" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettings atDefault = ChangedSettings();
        // Saving first at the default records the bytes of a file that holds no password.
        atDefault.*c.Field = c.Default;
        ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(atDefault));
        const QByteArray withoutPassword = ReadFile();

        TSettings written = atDefault;
        written.*c.Field = QStringLiteral("Tajno-Geslo");
        ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(written));
        // Byte for byte the file without the password: no slot holds it and none was added.
        EXPECT_EQ(ReadFile(), withoutPassword);
        EXPECT_EQ(Store.Secrets.value(c.Key), "Tajno-Geslo");
        TSettings read;
        ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
        EXPECT_EQ(read.*c.Field, "Tajno-Geslo");

        // Back at its default the password is forgotten, and read as the default again.
        read.*c.Field = c.Default;
        ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(read));
        // Saving the default removes the key instead of storing the default value.
        EXPECT_FALSE(Store.Secrets.contains(c.Key));
        TSettings again;
        // A non-default value before Load shows that Load writes the default rather than leaving
        // the field alone.
        again.*c.Field = QStringLiteral("left over");
        ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(again));
        EXPECT_EQ(again.*c.Field, c.Default);
    }
}

TEST_F(SettingsFile, WithoutAStoreThePasswordIsNotKeptAndNotErased)
{
    // The store holds an older password, which the Save below replaces with the one in
    // ChangedSettings.
    Store.Secrets.insert(TSettingsFile::VeskoPasswordKey, "kept");
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(ChangedSettings()));

    // A start where the store does not answer: the passwords are unknown and asked for again,
    // the administrator's taken as its default meanwhile ...
    Store.Available = false;
    TSettings read;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
    EXPECT_TRUE(read.VeskoPassword.isEmpty());
    // read carries these flags into the Save below, which must leave the stored secrets untouched
    // although the fields hold an empty text and the default.
    EXPECT_TRUE(read.VeskoPasswordUnknown);
    EXPECT_EQ(read.DatabaseAdminPassword, "masterkey");
    EXPECT_TRUE(read.DatabaseAdminPasswordUnknown);
    // ... and saving that run's settings does not erase what the store holds.
    Store.Available = true;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(read));
    EXPECT_EQ(Store.Secrets.value(TSettingsFile::VeskoPasswordKey), "s3cret");
    EXPECT_EQ(Store.Secrets.value(TSettingsFile::DatabaseAdminPasswordKey), "Adm1n-pw");

    // No store at all: the file is still read and written.
    TSettings noStore;
    // A null store pointer is allowed: passwords come back empty or at the default while the other
    // fields load normally.
    ASSERT_TRUE(TSettingsFile(FileName, nullptr).Load(noStore));
    EXPECT_TRUE(noStore.VeskoPassword.isEmpty());
    EXPECT_EQ(noStore.DatabaseAdminPassword, "masterkey");
    EXPECT_EQ(noStore.VeskoEmail, "ana@example.org");
    ASSERT_TRUE(TSettingsFile(FileName, nullptr).Save(ChangedSettings()));
    // Without a store the password is dropped instead of being written into the file.
    EXPECT_FALSE(ReadFile().contains("s3cret"));
}

TEST_F(SettingsFile, APasswordFromAnOlderFileMovesToTheStore)
{
    // Under this older header the third value is taken as the online service password, here plain.
    WriteFile(TFileBuilder().Text("Quorva settings v4.0.0").CommonValues().Data());
    TSettings read;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
    EXPECT_EQ(read.VeskoPassword, "plain");
    // The next Save moves it into the store and leaves it out of the file.
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(read));
    EXPECT_EQ(Store.Secrets.value(TSettingsFile::VeskoPasswordKey), "plain");
    EXPECT_FALSE(ReadFile().contains("plain"));
}

TEST_F(SettingsFile, FileIsPrivateToItsOwnerAndReplacedWhole)
{
    // The old file has wider permissions, showing that Save does not keep the previous mode.
    WriteFile("old content");
    QFile::setPermissions(
        FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(TSettings()));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(FileName).constData(), &status), 0);
    // Only the owner may read and write, whatever the old mode was.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(ReadFile().startsWith("\x06\x16Quorva settings 2015.1"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList({ "quorva.opt" }));
}

TEST_F(SettingsFile, AFailedWriteKeepsThePreviousFileAndShowsTheCause)
{
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(ChangedSettings()));
    const QByteArray before = ReadFile();
    // A disk that fills up: no file may grow beyond 64 bytes while saving.
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored just above, so a write past the limit fails with an error instead of
    // ending the process; the original limit is kept to be restored.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    // 64 bytes is far less than a whole settings file, so Save must fail partway through.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and the limit restored before any check, so a failing expectation cannot
    // leave the limit in force for later tests.
    const bool saved = TSettingsFile(FileName, &Store).Save(TSettings());
    ::setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_FALSE(saved);
    ASSERT_EQ(Messages.Errors.size(), 1);
    const QString prefix = QStringLiteral("Error occured while saving settings: ");
    EXPECT_TRUE(Messages.Errors[0].startsWith(prefix));
    EXPECT_GT(Messages.Errors[0].size(), prefix.size()); // the cause follows
    // The unchanged bytes and the single directory entry show that the failed attempt neither
    // changed the file nor left a partial copy behind.
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList({ "quorva.opt" }));
    // The next start reads the previous settings, not the defaults.
    TSettings read;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
    ExpectSameStoredFields(read, ChangedSettings());
}

TEST_F(SettingsFile, AFileThatCannotBeCreatedIsSkippedSilently)
{
    // The folder does not exist, so the file cannot be created; unlike a write that fails partway,
    // Save then returns false without any message.
    const QString inMissingFolder = Folder.filePath(QStringLiteral("missing/quorva.opt"));
    EXPECT_FALSE(TSettingsFile(inMissingFolder, &Store).Save(TSettings()));
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(SettingsFile, MissingFileChangesNothingAndSaysNothing)
{
    TSettings settings = ChangedSettings();
    // With no file, Load returns false and leaves every field, here all changed ones, as it was.
    EXPECT_FALSE(TSettingsFile(FileName, &Store).Load(settings));
    ExpectSameStoredFields(settings, ChangedSettings());
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(SettingsFile, EveryOlderFormatReadsItsGroupsAndLeavesTheRest)
{
    // Per header: how many of the groups 31 | 32-33 | 34-38 | 39-45 | 46-47 | 48-52 the file holds.
    for (int format = 0; format < SettingsFileHeaders.size(); ++format) {
        SCOPED_TRACE(SettingsFileHeaders[format].toStdString());
        // Format 0 writes only the common values and each higher index appends one more group,
        // matching how many groups the file under that header holds.
        TFileBuilder builder;
        builder.Text(SettingsFileHeaders[format]).CommonValues();
        if (format >= 1)
            builder.Text("SEK");
        if (format >= 2)
            builder.Text("<h1>").Text("</h1>");
        // Only the second integer, read back as the PRE font size, and the raw export type are
        // checked below.
        if (format >= 3)
            builder.Text("out.html").Text("Verdana").Int(15).Int(10).Raw(hetPre);
        // The fourth integer comes back as ScrollingResultsDelayOnEnd and the closing false as
        // MobileResultsShowOverallResultsInSecondRow.
        if (format >= 4)
            builder.Int(21).Int(41).Int(101).Int(5001).Int(4001).Bool(true).Bool(false);
        if (format >= 5)
            builder.Text("top").Text("bottom");
        // The second integer comes back as RemoteReadoutAutoReadSeconds, and the Booleans turn
        // EditFinishTimesAutoReadReadoutsFromServer on.
        if (format >= 6)
            builder.Text("http://x/API/GetSiCardReadouts.aspx").Int(12).Int(20).Bool(true).Bool(true);
        WriteFile(builder.Data());

        // read starts from defaults, so fields of groups the header lacks must still hold them
        // after Load.
        TSettings read;
        ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(read));
        const TSettings defaults;
        EXPECT_EQ(read.LastCompetitionFileName, "/data/old.fdb");
        EXPECT_EQ(read.SIPort, "COM7");
        EXPECT_EQ(read.ResultsTimeFormat, stdfRelativeHHMMSS);
        EXPECT_EQ(read.InputTimeFormat, stdfRelativeMMMSS);
        EXPECT_EQ(read.OtherTimeFormat, stdfRelativeHHMMSS);
        EXPECT_EQ(read.FinishTypeWRC, "W");
        EXPECT_TRUE(read.EditFinishTimesAutoScroll);
        EXPECT_FALSE(read.EditFinishTimesShowManualInputPanel);
        EXPECT_EQ(read.MainFormSelectedStage, 2);
        EXPECT_EQ(read.SkinName, "iMaginary.skinres");
        EXPECT_EQ(read.InterfaceLanguage, 7);
        EXPECT_FALSE(read.IsLastCompetitionLocal);
        EXPECT_EQ(read.Currency, format >= 1 ? "SEK" : defaults.Currency);
        EXPECT_EQ(read.HTMLExportFooter, format >= 2 ? "</h1>" : defaults.HTMLExportFooter);
        EXPECT_EQ(read.HTMLExportType, format >= 3 ? hetPre : defaults.HTMLExportType);
        EXPECT_EQ(read.HTMLExportPREFontSize, format >= 3 ? 10 : defaults.HTMLExportPREFontSize);
        EXPECT_EQ(read.ScrollingResultsDelayOnEnd, format >= 4 ? 5001 : defaults.ScrollingResultsDelayOnEnd);
        EXPECT_EQ(read.MobileResultsShowOverallResultsInSecondRow, format >= 4 ? false : true);
        EXPECT_EQ(
            read.MobileResultsBottomHTMLCode, format >= 5 ? "bottom" : defaults.MobileResultsBottomHTMLCode);
        EXPECT_EQ(
            read.RemoteReadoutAutoReadSeconds, format >= 6 ? 20 : defaults.RemoteReadoutAutoReadSeconds);
        EXPECT_EQ(read.EditFinishTimesAutoReadReadoutsFromServer, format >= 6);
    }
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(SettingsFile, AnOlderFileKeepsLaterFieldsAtTheirCurrentValues)
{
    // This header's file ends after the currency, so every later field is absent.
    WriteFile(TFileBuilder().Text("Quorva settings v4.0.1").CommonValues().Text("CHF").Data());
    TSettings settings;
    // Non-default values set before Load show that absent fields keep the caller's values instead
    // of being reset.
    settings.HTMLExportType = hetPre;
    settings.RemoteReadoutCompetitionId = 99;
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Load(settings));
    EXPECT_EQ(settings.Currency, "CHF");
    EXPECT_EQ(settings.HTMLExportType, hetPre);
    EXPECT_EQ(settings.RemoteReadoutCompetitionId, 99);
}

TEST_F(SettingsFile, AFileEndingEarlyResetsEverySettingToItsDefault)
{
    ASSERT_TRUE(TSettingsFile(FileName, &Store).Save(ChangedSettings()));
    const QByteArray full = ReadFile();
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        { "empty file", QByteArray() },
        { "header cut off", full.left(8) },
        { "cut off after the header", full.left(24) },
        { "cut off in the middle", full.left(full.size() / 2) },
        { "the last Boolean missing", full.chopped(1) },
        { "an older format cut off inside its values",
            TFileBuilder().Text("Quorva settings v4.3.3.8").CommonValues().Text("EUR").Text("<h1>").Data() },
        { "first value not a text", QByteArray("\x02\x05", 2) },
        { "a wrong tag where a Boolean belongs",
            TFileBuilder()
                .Text("Quorva settings v4.0.0")
                .Text("a")
                .Text("b")
                .Text("c")
                .Int(0)
                .Text("d")
                .Text("e")
                .Text("f")
                .Raw(1)
                .Raw(2)
                .Raw(2)
                .Text("1")
                .Text("2")
                .Text("3")
                .Text("4")
                .Text("5")
                .Int(1)
                .Data() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Errors are cleared per case so each case expects exactly one message.
        Messages.Errors.clear();
        WriteFile(c.Bytes);
        TSettings settings = ChangedSettings();
        EXPECT_FALSE(TSettingsFile(FileName, &Store).Load(settings));
        // Starting from changed values and ending at defaults shows that a cut-off or malformed
        // file resets every stored field, unlike a missing or foreign one.
        ExpectSameStoredFields(settings, TSettings());
        EXPECT_EQ(Messages.Errors, QStringList({ "Error occured while loading settings file." }));
    }
}

TEST_F(SettingsFile, AForeignFileIsRefusedAndChangesNothing)
{
    for (const QString& header :
        { QStringLiteral("Quorva views v4.0.0"), QStringLiteral("Quorva settings v5"), QString() }) {
        // Each header is a readable text, so Load reaches the header check and refuses on its
        // content; the empty header is refused the same way.
        SCOPED_TRACE(header.toStdString());
        Messages.Errors.clear();
        WriteFile(TFileBuilder().Text(header).CommonValues().Data());
        TSettings settings = ChangedSettings();
        // A refused file leaves every field as it was and reports a different message from a
        // cut-off one.
        EXPECT_FALSE(TSettingsFile(FileName, &Store).Load(settings));
        ExpectSameStoredFields(settings, ChangedSettings());
        EXPECT_EQ(Messages.Errors, QStringList({ "This file is not Quorva settings file" }));
    }
}

TEST_F(SettingsFile, MessagesComeFromTheTranslationStore)
{
    TTranslationStore store;
    // Language 2 gets a text for the message key, so the error is shown in that text once the
    // language is active.
    store.SetText(2, QString(), "STR_ERROR_NOT_SETTINGS_FILE", "To ni datoteka z nastavitvami");
    store.SetActiveLanguage(2);
    // MainTranslationStore is a global pointer, reset right after the Load and before the local
    // store goes out of scope.
    MainTranslationStore = &store;
    WriteFile(TFileBuilder().Text("something else").Data());
    TSettings settings;
    EXPECT_FALSE(TSettingsFile(FileName, &Store).Load(settings));
    MainTranslationStore = nullptr;
    EXPECT_EQ(Messages.Errors, QStringList({ "To ni datoteka z nastavitvami" }));
}

TEST(SettingsFileName, IsTheExecutableNameWithOptInTheUserDataFolder)
{
    QTemporaryDir home;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is pointed at a temporary folder so the path is predictable, and restored
    // before the check so a failure cannot leave it changed.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString name = SettingsFileName();
    qputenv("XDG_DATA_HOME", previous);
    EXPECT_EQ(name, home.path() + "/Quorva/core_settings.opt");
}

TEST(KeychainSecretStore, ADesktopWithoutASecretServiceKeepsNothingAndDoesNotHang)
{
    TKeychainSecretStore store(QStringLiteral("QuorvaTest"), 500);
    const std::optional<QString> before = store.ReadSecret(QStringLiteral("probe"));
    // When a secret service answers, the path without one cannot be observed, so the test skips.
    if (before.has_value())
        GTEST_SKIP() << "a secret service answers on this machine";
    // Without a service, writing reports failure and nothing can be read back.
    EXPECT_FALSE(store.WriteSecret(QStringLiteral("probe"), QStringLiteral("x")));
    EXPECT_FALSE(store.ReadSecret(QStringLiteral("probe")).has_value());
}
