// Entry files written by the tests imported into a real competition database.
#include "core/base/Globals.h"
#include "core/base/WindowsCodePages.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EntryImport.h"
#include "support/ScopedCharacterLocale.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A competition of two stages with the class H21, the club OK Azimut (with a payment) and one
// competitor.
class EntryImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // IDs are set by hand here, and the generators are moved to 100, so rows made by an import
        // get IDs that cannot clash with these.
        for (const char* sql : {
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) values (1, "
                 "'Cup', 2, 406)",
                 "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')",
                 "insert into qrvClub (ID, LongName, ShortName, CountryID) values (1, 'OK Azimut', 'AZI', 1)",
                 "insert into qrvPayment (ID, ClubID, Amount) values (1, 1, 40)",
                 "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
                 "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber) "
                 "values (1, 'Old', 'Entry', 1, 1, 7)",
                 "set generator QRVCOUNTRY_ID_GEN to 100",
                 "set generator QRVCLUB_ID_GEN to 100",
                 "set generator QRVCATEGORY_ID_GEN to 100",
                 "set generator QRVCOMPETITOR_ID_GEN to 100",
             })
            fDb.Exec(QString::fromLatin1(sql));
    }

    // Settings installed by a test are cleared, so later tests start without them.
    void TearDown() override { SetProgramSettings(nullptr); }

    // A line of two stages: the defaults with the given fields replaced.
    static QString Line(const std::map<int, QString>& aFields = {})
    {
        // Sixteen fields. Indices 0 to 9 are first and last name, country long and short, club
        // long and short, class, chip, start number and national ID. Indices 10 to 15 are the
        // per-stage pairs the header line calls NC, B and R.
        QStringList fields = { QStringLiteral("Ana"), QStringLiteral("Novak"), QStringLiteral("Slovenia"),
            QStringLiteral("SLO"), QStringLiteral("OK Azimut"), QStringLiteral("AZI"), QStringLiteral("H21"),
            QString(), QString(), QString(), QStringLiteral("1"), QStringLiteral("1"), QString(), QString(),
            QStringLiteral("1"), QStringLiteral("1") };
        // An index past the end pads with empty fields, so lines with extra trailing columns can
        // be built.
        for (const auto& [index, value] : aFields) {
            while (fields.size() <= index)
                fields.append(QString());
            fields[index] = value;
        }
        return fields.join(QLatin1Char(';'));
    }

    TEntryImportResult Import(const QByteArray& aBytes, TEntryImportOptions aOptions = {},
        const TEntryImportProgress& aProgress = {})
    {
        // The import runs through CompetitionDatabase, not through a manager of this fixture.
        return ImportEntries(*CompetitionDatabase, aBytes, aOptions, aProgress);
    }

    // Lines are joined with bare line feeds and encoded as UTF-8.
    static QByteArray Lines(const QStringList& aLines) { return aLines.join(QLatin1Char('\n')).toUtf8(); }

    int Count(const char* aTable) const
    {
        return fDb.Scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(aTable)).toInt();
    }

    // Nothing of a failed or cancelled import is stored.
    void ExpectUnchanged() const
    {
        // These match the rows made in SetUp, including the payment, so a deletion asked for by
        // the options would also show as a changed count.
        EXPECT_EQ(Count("qrvCompetitor"), 1);
        EXPECT_EQ(Count("qrvClub"), 1);
        EXPECT_EQ(Count("qrvCountry"), 1);
        EXPECT_EQ(Count("qrvCategory"), 1);
        EXPECT_EQ(Count("qrvPayment"), 1);
    }

    TempCompetitionDatabase fDb;
};

TEST_F(EntryImport, EveryFaultNamesItsLineAndStoresNothing)
{
    struct TCase
    {
        const char* Name;
        QString Line;
        int Error;
    };
    // Each broken line sits between two valid ones, so the reported line must be 2 and the first
    // line must not be kept. Several cases break two fields to show which check comes first. For
    // example, "chip word" expects the chip error 19 rather than the start-number error 22, and
    // "country short" expects 17 before the class error 14. The "too few fields" case keeps fields
    // 0 to 14, one short of sixteen.
    const TCase cases[] = {
        { "empty line", QString(), 20 },
        { "too few fields", Line().section(QLatin1Char(';'), 0, 14), 20 },
        { "first name", Line({ { 0, QString() } }), 13 },
        // Club names are checked before country names, the long name before the short one.
        { "club long before country", Line({ { 4, QString() }, { 2, QString() } }), 16 },
        { "club short before country", Line({ { 5, QString() }, { 2, QString() } }), 15 },
        { "country long", Line({ { 2, QString() }, { 3, QString() } }), 18 },
        { "country short", Line({ { 3, QString() }, { 6, QString() } }), 17 },
        { "class", Line({ { 6, QString() }, { 7, QStringLiteral("x") } }), 14 },
        { "chip word", Line({ { 7, QStringLiteral("x") }, { 8, QStringLiteral("x") } }), 19 },
        { "chip with a blank", Line({ { 7, QStringLiteral(" 5") } }), 19 },
        { "chip beyond 32 bits", Line({ { 7, QStringLiteral("4294967296") } }), 19 },
        { "start number", Line({ { 8, QStringLiteral("7a") } }), 22 },
        { "block 10001", Line({ { 12, QStringLiteral("10001") } }), 21 },
        { "block -1", Line({ { 13, QStringLiteral("-1") } }), 21 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TEntryImportResult result
            = Import(Lines({ Line({ { 0, QStringLiteral("First") } }), c.Line, Line() }));
        EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Failed);
        EXPECT_EQ(result.ErrorNumber, c.Error);
        EXPECT_EQ(result.Line, 2);
        EXPECT_EQ(result.Message, EntryImportErrorMessage(c.Error, 2));
        ExpectUnchanged();
    }
    // Error 20's text gives the line number it was passed.
    EXPECT_EQ(EntryImportErrorMessage(20, 2), QStringLiteral("Not enough items for import in line 2"));
}

TEST_F(EntryImport, OtherFaultsKeepTheirMessageAndAddTheLine)
{
    // A header line fails on its chip column.
    TEntryImportResult result = Import(
        Lines({ QStringLiteral("First;Last;Country;C;Club;CS;Class;Chip;SN;ID;NC1;NC2;B1;B2;R1;R2") }));
    EXPECT_EQ(result.ErrorNumber, 19);
    EXPECT_EQ(result.Line, 1);

    // A block that is not a number has no error number of its own. Its message quotes the bad
    // value and adds the line.
    result = Import(Lines({ Line(), Line({ { 12, QStringLiteral("x") } }) }));
    EXPECT_EQ(result.ErrorNumber, 0);
    EXPECT_EQ(result.Line, 2);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("'x'"))) << result.Message.toStdString();
    EXPECT_TRUE(result.Message.contains(QStringLiteral("line 2"))) << result.Message.toStdString();

    // A start number already used by a stored competitor, and one repeated in the file.
    result = Import(Lines({ Line({ { 8, QStringLiteral("7") } }) }));
    // Start number 7 belongs to the competitor stored in SetUp.
    EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Failed);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("line 1"))) << result.Message.toStdString();
    result = Import(
        Lines({ Line({ { 8, QStringLiteral("8") } }), Line(), Line({ { 8, QStringLiteral("8") } }) }));
    EXPECT_EQ(result.Line, 3);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("line 3"))) << result.Message.toStdString();

    // A name longer than its column.
    result = Import(Lines({ Line({ { 0, QString(300, QLatin1Char('a')) } }) }));
    // The line parses, and the database refuses the 300-character first name. The line is still
    // named and nothing is kept.
    EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Failed);
    EXPECT_EQ(result.Line, 1);
    ExpectUnchanged();
}

TEST_F(EntryImport, StoresCompetitorsAndCreatesWhatIsMissing)
{
    const QStringList lines = {
        // Existing club and class; chip on all stages; blocks 0 and blank are none; flags.
        Line({ { 1, QStringLiteral("\"Novak; Jr.\"") }, { 7, QStringLiteral("123456") },
            { 8, QStringLiteral("+5") }, { 9, QStringLiteral("SLO123") }, { 10, QStringLiteral("x") },
            { 11, QStringLiteral("0") }, { 12, QStringLiteral("0") }, { 13, QStringLiteral(" ") },
            { 14, QStringLiteral(" ") }, { 15, QStringLiteral("1") }, { 16, QStringLiteral("extra") },
            { 20, QStringLiteral("more") } }),
        // Same names again: no new club; block 10000 stored; empty flags mean no.
        Line({ { 0, QStringLiteral("Bor") }, { 10, QString() }, { 12, QStringLiteral("10000") },
            { 13, QStringLiteral("3") }, { 14, QString() } }),
        // Another short name: a second club; another case: a new class; a blank: another club again.
        Line({ { 0, QStringLiteral("Cene") }, { 5, QStringLiteral("AZ2") }, { 6, QStringLiteral("h21") } }),
        Line({ { 0, QStringLiteral("Dan") }, { 4, QStringLiteral(" OK Azimut") },
            { 2, QStringLiteral("Croatia") }, { 3, QStringLiteral("CRO") } }),
        Line({ { 0, QStringLiteral("Eva") }, { 5, QStringLiteral("AZ2") }, { 6, QStringLiteral("h21") } }),
    };
    // Windows line ends between the lines, a line end after the last adds no line.
    const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    // The lines end with CR LF, and the file has a trailing line end.
    const TEntryImportResult result = Import(bytes);
    ASSERT_EQ(result.Status, TEntryImportResult::TStatus::Success) << result.Message.toStdString();
    // The two new clubs are AZ2 (Cene, found again for Eva) and " OK Azimut" in Croatia (Dan),
    // whose leading blank keeps it apart from club 1. Croatia is the one new country. "h21"
    // differs from "H21" by case and becomes a new class.
    EXPECT_EQ(result.ImportedCompetitors, 5);
    EXPECT_EQ(result.NewClubs, 2);
    EXPECT_EQ(result.Message, QStringLiteral("Import was successful. Imported 5 competitors and 2 clubs."));
    EXPECT_EQ(Count("qrvCompetitor"), 6);
    EXPECT_EQ(Count("qrvClub"), 3);
    EXPECT_EQ(Count("qrvCountry"), 2);
    EXPECT_EQ(Count("qrvCategory"), 2);

    const auto value = [&](const char* aColumn, const char* aFirstName) {
        return fDb.Scalar(QStringLiteral("select %1 from qrvCompetitor where FirstName='%2'")
                              .arg(QString::fromLatin1(aColumn), QString::fromLatin1(aFirstName)));
    };
    // The quotes are removed, and the semicolon inside them stays part of the name.
    EXPECT_EQ(value("LastName", "Ana").toString(), QStringLiteral("Novak; Jr."));
    // A single chip number is stored in every stage's chip column, as far as ChipNumber10.
    EXPECT_EQ(value("ChipNumber1", "Ana").toInt(), 123456);
    EXPECT_EQ(value("ChipNumber10", "Ana").toInt(), 123456);
    // The leading plus sign is accepted, so "+5" stores 5.
    EXPECT_EQ(value("StartNumber", "Ana").toInt(), 5);
    EXPECT_EQ(value("NationalID", "Ana").toString(), QStringLiteral("SLO123"));
    // In these lines "x" stores 0, while "0" and an empty field store 1.
    EXPECT_EQ(value("NotClassified1", "Ana").toInt(), 0);
    EXPECT_EQ(value("NotClassified2", "Ana").toInt(), 1);
    // Block 0 and a blank block are both stored as empty.
    EXPECT_TRUE(value("StartTimeBlock1", "Ana").isEmpty());
    EXPECT_TRUE(value("StartTimeBlock2", "Ana").isEmpty());
    // A blank running flag stores 0 and "1" stores 1.
    EXPECT_EQ(value("IsRunning1", "Ana").toInt(), 0);
    EXPECT_EQ(value("IsRunning2", "Ana").toInt(), 1);
    EXPECT_EQ(value("ClubID", "Ana").toInt(), 1);
    EXPECT_EQ(value("NotClassified1", "Bor").toInt(), 1);
    EXPECT_EQ(value("StartTimeBlock1", "Bor").toInt(), 10000);
    EXPECT_EQ(value("StartTimeBlock2", "Bor").toInt(), 3);
    // The default line has empty chip and start-number fields, so nothing is stored for them.
    EXPECT_TRUE(value("ChipNumber1", "Bor").isEmpty());
    EXPECT_TRUE(value("StartNumber", "Bor").isEmpty());
    EXPECT_EQ(value("ClubID", "Cene"), value("ClubID", "Eva"));
    EXPECT_NE(value("ClubID", "Cene").toInt(), 1);
    EXPECT_EQ(value("CategoryID", "Cene"), value("CategoryID", "Eva"));
    EXPECT_NE(value("CategoryID", "Cene").toInt(), 1);
    // " OK Azimut" is another club, of the new country.
    EXPECT_EQ(
        fDb.Scalar(QStringLiteral("select c.ShortName from qrvClub k join qrvCountry c on c.ID=k.CountryID "
                                  "where k.LongName=' OK Azimut'"))
            .toString(),
        QStringLiteral("CRO"));
    // A club found by its names keeps its own country; a new club has fee type 0.
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select CountryID from qrvClub where ID=1")).toInt(), 1);
    // A new club's fee type is 0.
    EXPECT_EQ(
        fDb.Scalar(QStringLiteral("select StartFeeType from qrvClub where ShortName='AZ2'")).toInt(), 0);
}

// The system's code page: the user's locale's, or without a language in it the interface
// language's.
TEST_F(EntryImport, DecodesUtf8AndTheSystemCodePage)
{
    const QString mueller = QStringLiteral("M\u00fcller");
    const QString zhukov = QString::fromUtf8("Жуков");
    const QByteArray utf8 = Line({ { 1, mueller } }).toUtf8();
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Locale;
        int Language;
        QString Expected;
    };
    // DeleteExistingRunners empties the competitor table first, so each pass leaves one competitor
    // to read back. The BOM case decodes as UTF-8 even under a Russian locale.
    const TCase cases[] = {
        { "UTF-8", utf8, "C", 1, mueller },
        { "UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8, "ru_RU.UTF-8", 1, mueller },
        { "Windows-1252", EncodeWindowsCodePage(Line({ { 1, mueller } }), TWindowsCodePage::Windows1252), "C",
            1, mueller },
        { "Windows-1250",
            EncodeWindowsCodePage(Line({ { 1, QStringLiteral("\u010Ceh") } }), TWindowsCodePage::Windows1250),
            "C", 2, QStringLiteral("\u010Ceh") },
        { "Windows-1251", EncodeWindowsCodePage(Line({ { 1, zhukov } }), TWindowsCodePage::Windows1251),
            "ru_RU.CP1251", 2, zhukov },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The locale is restored at the end of each pass. The settings are replaced on each pass
        // and cleared in TearDown.
        const TScopedCharacterLocale locale(c.Locale);
        auto settings = std::make_shared<TSettings>();
        settings->InterfaceLanguage = c.Language;
        SetProgramSettings(settings);
        TEntryImportOptions options;
        options.DeleteExistingRunners = true;
        ASSERT_EQ(Import(c.Bytes, options).Status, TEntryImportResult::TStatus::Success);
        EXPECT_EQ(fDb.Scalar(QStringLiteral("select LastName from qrvCompetitor")).toString(), c.Expected);
    }
}

// Bytes that are not text would be stored as garbled names nobody sees before the commit: the file
// is refused with its first such line and nothing is done, not even the deletions.
TEST_F(EntryImport, RefusesBytesThatAreNotText)
{
    const QByteArray good = Line().toUtf8() + "\n";
    const QByteArray cp1251
        = EncodeWindowsCodePage(Line({ { 1, QString::fromUtf8("Жуков") } }), TWindowsCodePage::Windows1251)
        + "\n";
    // A line whose last name holds aByte in place of "#".
    const auto withByte = [](const char* aLastName, char aByte) {
        // The line holds only ASCII, so Latin-1 encoding keeps it as it is. Replacing "#" then
        // puts one raw byte into the last name.
        return Line({ { 1, QString::fromLatin1(aLastName) } }).toLatin1().replace('#', QByteArray(1, aByte))
            + "\n";
    };
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Locale;
        const char* Message;
        int Line;
    };
    // The lines before the bad one decode, so the first undecodable line is reported. In the first
    // case the byte-order mark decides UTF-8, even under a CP1251 locale. In the others, the code
    // page named in the message follows the locale: Windows-1252 for German, Windows-1251 for
    // Russian, Windows-932 for Japanese.
    const TCase cases[] = {
        { "UTF-8 mark, Windows-1251 bytes", "\xEF\xBB\xBF" + good + cp1251, "ru_RU.CP1251",
            "Line 2 of the file is not UTF-8, as the file's byte-order mark says. Nothing was imported.", 2 },
        { "a byte Windows-1252 leaves undefined", good + good + withByte("M#ller", '\x81'), "de_DE.UTF-8",
            "Line 3 of the file is neither UTF-8 nor Windows-1252 text. Nothing was imported.", 3 },
        { "a byte Windows-1251 leaves undefined", cp1251 + withByte("#", '\x98'), "ru_RU.UTF-8",
            "Line 2 of the file is neither UTF-8 nor Windows-1251 text. Nothing was imported.", 2 },
        { "a lead byte of Windows-932 without its second", good + withByte("B#", '\x93'), "ja_JP.UTF-8",
            "Line 2 of the file is neither UTF-8 nor Windows-932 text. Nothing was imported.", 2 },
    };
    TEntryImportOptions options;
    options.DeleteExistingRunners = true;
    // Both deletions are asked for, and ExpectUnchanged shows that neither ran.
    options.DeleteExistingClubs = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScopedCharacterLocale locale(c.Locale);
        const TEntryImportResult result = Import(c.Bytes, options);
        EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Failed);
        EXPECT_EQ(result.Message, QString::fromUtf8(c.Message));
        EXPECT_EQ(result.Line, c.Line);
        ExpectUnchanged();
    }
}

TEST_F(EntryImport, DeletesBeforeImportingInTheSameTransaction)
{
    TEntryImportOptions options;
    options.DeleteExistingRunners = true;
    options.DeleteExistingClubs = true;
    const TEntryImportResult result
        = Import(Lines({ Line(), Line({ { 0, QStringLiteral("Bor") } }) }), options);
    // Club 1 and its payment were deleted first. The first line therefore creates OK Azimut anew,
    // and the second line finds that new club, so only one club is made, with an ID other than 1.
    ASSERT_EQ(result.Status, TEntryImportResult::TStatus::Success) << result.Message.toStdString();
    // The snapshot saw the deletions: the club is made anew, once.
    EXPECT_EQ(result.NewClubs, 1);
    EXPECT_EQ(Count("qrvCompetitor"), 2);
    EXPECT_EQ(Count("qrvClub"), 1);
    EXPECT_EQ(Count("qrvPayment"), 0);
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvClub where ID=1")).toInt(), 0);
}

TEST_F(EntryImport, CancelAndFailureStoreNothing)
{
    TEntryImportOptions options;
    options.DeleteExistingRunners = true;
    options.DeleteExistingClubs = true;
    const QByteArray file = Lines({ Line({ { 4, QStringLiteral("New Club") } }), Line(), Line() });
    QList<int> asked;
    TEntryImportResult result = Import(file, options, [&](int aLine) {
        asked.append(aLine);
        return aLine < 3;
    });
    EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Canceled);
    EXPECT_EQ(result.Message, QStringLiteral("Import has been canceled by user."));
    EXPECT_EQ(asked, (QList<int> { 1, 2, 3 }));
    ExpectUnchanged();

    // A failure after new clubs leaves none of them.
    result
        = Import(Lines({ Line({ { 4, QStringLiteral("New Club") } }), Line({ { 0, QString() } }) }), options);
    EXPECT_EQ(result.ErrorNumber, 13);
    ExpectUnchanged();
}

TEST_F(EntryImport, WhatTheSharedTransactionCommitsMeanwhileLeavesTheImportWhole)
{
    // The finish desk stores something on the shared connection and commits while the import runs.
    const TEntryImportResult result = Import(Lines({ Line({ { 4, QStringLiteral("New Club") } }), Line() }),
        { true, false, QLatin1Char(';') }, [&](int aLine) {
            if (aLine == 1)
                return true;
            auto query = std::make_unique<TFbQuery>();
            query->SetConnection(CompetitionConnection);
            query->SetTransaction(CompetitionTransaction);
            query->SetSQL(
                QStringLiteral("insert into qrvCountry (LongName, ShortName) values ('Austria', 'AUT')"));
            query->ExecSQL();
            CompetitionTransaction->Commit();
            return false;
        });
    EXPECT_EQ(result.Status, TEntryImportResult::TStatus::Canceled);
    EXPECT_EQ(Count("qrvCompetitor"), 1);
    EXPECT_EQ(Count("qrvClub"), 1);
    EXPECT_EQ(Count("qrvCountry"), 2);
}

TEST(WholeNumbers, SignAndDigitsWithin32Bits)
{
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in int before it
    // is negated.
    EXPECT_EQ(ParseWholeNumber(QStringLiteral("-2147483648")), -2147483647 - 1);
    EXPECT_EQ(ParseWholeNumber(QStringLiteral("+12")), 12);
    // Refused inputs include the empty string, signs alone, blanks on either side, decimals, one
    // past the 32-bit maximum, hex and exponent forms.
    for (const char* bad : { "", "+", "-", " 1", "1 ", "1.0", "2147483648", "0x10", "1e3" })
        EXPECT_FALSE(ParseWholeNumber(QString::fromLatin1(bad))) << bad;
}

} // namespace
