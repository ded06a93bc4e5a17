// The fixed competitor export against golden bytes, and its all-or-nothing file.
#include "core/base/Globals.h"
#include "core/model/Competition.h"
#include "output/export/ExportData.h"
#include "output/export/ExportTestData.h"
#include "support/TempCompetitionDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Checks the fixed-layout competitor export byte for byte in two Windows code pages, along with
// its line and replacement counts, its stage range, and that writing to a file replaces the target
// only once the whole export has succeeded. Before each test the fixture fills a temporary
// competition database and sets the default locale to German; afterwards it restores the C locale.
// Each Export call loads the competition afresh, writes into an in-memory buffer and returns the
// bytes, plus the summary if asked. The file tests go through ExportCompetitorsData and
// WriteExportFile instead.
class FixedExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kilometres keep their "." whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Clears the program settings before filling the database, so the export runs with none
        // set.
        SetProgramSettings(nullptr);
        FillExportCompetition(db);
    }
    // Restores the C locale so the German default does not carry into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Loads the competition, writes the fixed export for aStage into a buffer and returns the
    // bytes; the summary is copied out only when a pointer is given.
    QByteArray Export(
        int aStage, bool aNationalID, TWindowsCodePage aPage, TExportSummary* aSummary = nullptr)
    {
        TCompetition competition;
        LoadCompetitionForFixedExport(competition);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const TExportSummary summary
            = WriteFixedCompetitorExport(competition, aStage, aNationalID, aPage, buffer);
        if (aSummary)
            *aSummary = summary;
        return buffer.data();
    }

    // Returns "(missing)" for a file that cannot be opened, so a comparison with expected bytes
    // fails visibly instead of matching empty content.
    static QByteArray ReadFile(const QString& aFileName)
    {
        QFile file(aFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    TempCompetitionDatabase db;
};

// The same export in Windows-1250 with the National ID after "Paid".
// clang-format off
const QByteArray Golden1250WithNationalID
    = "Stno;Chip;Database Id;Surname;First name;YB;S;Block;nc;Start;Finish;Time;Classifier;Club no.;Cl.name;"
      "City;Nat;Cl. no.;Short;Long;Num1;Num2;Num3;Text1;Text2;Text3;Adr. "
      "name;Street;Line2;Zip;City;Phone;Fax;EMail;Id/Club;Rented;Start fee;Paid;National ID;Course "
      "no.;Course;km;m;Course controls;Pl;Start punch;Finish "
      "punch;Control1;Punch1;Control2;Punch2;Control3;Punch3;Control4;Punch4;Control5;Punch5;Control6;Punch6;"
      "Control7;Punch7;Control8;Punch8;Control9;Punch9;Control10;Punch10;(may be more) ...\r\n"
      ";;\"103\";\"=1+1\";\"Eva\";;M;;0;00:00;66:40;66:40;4;;\"\";\"\";\"\";2;\"D21\";\"D21\";;;;\"\";\"\";"
      "\"\";"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;\"\";22;\"Short\";\"6\";\"200\";2;;;66:40;51;10:"
      "00;"
      "52;20:00;\r\n"
      ";;\"101\";\"N\xFAnez\";\"Ana\";;M;;0;02:00;57:00;55:00;0;11;\"CAB\";\"Club \"\"A\"\"; "
      "B\";\"\";1;\"H21\";\"H21\";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;"
      "\"\";21;"
      "\"B\";\"5.3\";\"120\";3;1;;57:00;41;04:00;;;43;30:00;\r\n"
      "5;500100;\"100\";\"Dvo\xF8\xE1k\";\"Jan\";1990;M;2;0;01:00;61:00;60:00;0;10;\"ZIZ\";\"OK "
      "\x8Ei\x9Ekov\";\"CZE\";1;\"H21\";\"H21\";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;X;"
      "\"0,0\";0;\"CZ123\";21;\"B\";\"5.3\";\"120\";3;2;;61:00;41;05:00;42;10:00;43;15:00;\r\n"
      ";;\"102\";\"Line\nBreak\";\"S?ren\";;M;;X;03:00;53:00;50:00;0;;\"\";\"\";\"\";1;\"H21\";\"H21\";;;;"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;\"\";21;\"B\";\"5.3\";\"120\";3;;;"
      "53:00;;;;;;;\r\n"
      ";;\"105\";\"O\"\"Brien; Jr\";\"Pat\";;M;;0;;;;0;;\"\";\"\";\"\";3;\"Open\";\"Open\";;;;\"\";\"\";\"\";"
      "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;0;\"0,0\";0;\"\";;\"\";\"0.0\";\"0\";0;;;;\r\n";

// clang-format on

TEST_F(FixedExport, GoldenBytesInBothCodePages)
{
    // For each code page: whether the National ID column is written, the expected bytes, and how
    // many characters the page could not hold.
    struct TCase
    {
        TWindowsCodePage page;
        bool nationalID;
        const QByteArray& golden;
        int replaced;
    };
    // 1252 lacks ř (written r); 1250 lacks ñ (written n) and ø ("?").
    const TCase cases[] = {
        { TWindowsCodePage::Windows1252, false, FixedExportStage2Golden1252, 1 },
        { TWindowsCodePage::Windows1250, true, Golden1250WithNationalID, 2 },
    };
    for (const TCase& test : cases) {
        TExportSummary summary;
        EXPECT_EQ(Export(2, test.nationalID, test.page, &summary), test.golden)
            << WindowsCodePageName(test.page).toStdString();
        // Five competitor lines; the header line is not counted.
        EXPECT_EQ(summary.Lines, 5);
        EXPECT_EQ(summary.ReplacedCharacters, test.replaced);
    }
}

TEST_F(FixedExport, EveryLineHasOneFieldMoreWithTheNationalID)
{
    for (const auto page : { TWindowsCodePage::Windows1250, TWindowsCodePage::Windows1252 }) {
        const QList<QByteArray> without = Export(2, false, page).split('\r');
        const QList<QByteArray> with = Export(2, true, page).split('\r');
        ASSERT_EQ(without.size(), 7); // six lines and what follows the last CR
        ASSERT_EQ(with.size(), 7);
        // Each of the six lines, header included, gains exactly one ';' when the National ID
        // column is added, in both code pages.
        for (qsizetype i = 0; i < 6; ++i)
            EXPECT_EQ(with[i].count(';'), without[i].count(';') + 1) << i;
    }
}

TEST_F(FixedExport, AStageOutsideOneToTenIsRefused)
{
    // Stages 0 and 11 sit just outside the accepted 1 to 10 and must throw EExportError.
    for (const int stage : { 0, 11 })
        EXPECT_THROW(Export(stage, false, TWindowsCodePage::Windows1252), EExportError) << stage;
}

TEST_F(FixedExport, TheFileIsReplacedOnlyWhenComplete)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("export.csv"));
    // A normal run writes the file and reports five lines.
    const TExportSummary summary = ExportCompetitorsData(fileName, 2, false, TWindowsCodePage::Windows1252);
    EXPECT_EQ(summary.Lines, 5);
    EXPECT_EQ(ReadFile(fileName), FixedExportStage2Golden1252);

    // A disk that fills up part-way: no file may grow beyond 600 bytes while writing.
    TCompetition competition;
    LoadCompetitionForFixedExport(competition);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    // The stage 1 export with National ID must exceed this 600-byte limit, so the write fails
    // part-way.
    small.rlim_cur = 600;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString cause;
    try {
        WriteExportFile(fileName, [&](QIODevice& aDevice) {
            WriteFixedCompetitorExport(competition, 1, true, TWindowsCodePage::Windows1250, aDevice);
        });
    } catch (const EExportError& e) {
        cause = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_FALSE(cause.isEmpty());
    // The complete file from the first run survives unchanged, and no leftover file sits beside
    // it.
    EXPECT_EQ(ReadFile(fileName), FixedExportStage2Golden1252);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "export.csv" }));

    // A folder that does not exist: the cause, and nothing made.
    EXPECT_THROW(ExportCompetitorsData(folder.filePath(QStringLiteral("missing/export.csv")), 2, false,
                     TWindowsCodePage::Windows1252),
        EExportError);
}

} // namespace
