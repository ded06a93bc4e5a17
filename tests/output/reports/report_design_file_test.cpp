/*
 * Tests the binary format of user-defined report designs. TBytes builds files by hand from tagged
 * values: tags 2, 3 and 4 for whole numbers of 1, 2 and 4 bytes, 8 and 9 for false and true, 6 and
 * 12 for ASCII, 18 for UTF-16 and 20 for UTF-8. GoldenBytes and GoldenReport describe one design,
 * as bytes and through the model. The tests check that writing gives those bytes and reading gives
 * them back. They also cover older headers, refusal of damaged files without change to the
 * caller's report, name checks and failed saves. Written and Read work in memory through QBuffer,
 * while the fixture covers the designs folder.
 */
#include "core/base/ProgramFolders.h"
#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReport.h"
#include "support/MessageCapture.h"
#include "support/TempUserDataFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Bytes of a design file put together by hand, value by value as the file tables say; Mark notes
// where a value starts so that a test can damage it.
class TBytes
{
public:
    // Appends only the low 8 bits, so a negative value such as -300 & 0xFF is stored as its byte.
    TBytes& Raw(int aByte)
    {
        fData.append(char(aByte));
        return *this;
    }
    // Little-endian: the lowest byte comes first.
    TBytes& Raw32(std::uint32_t aValue)
    {
        for (int i = 0; i < 4; ++i)
            Raw(int((aValue >> (8 * i)) & 0xFF));
        return *this;
    }
    // Picks the shortest form that holds the value. 1000 (0x03E8) becomes 03 E8 03, 21000 becomes
    // 03 08 52 and -300 becomes 03 D4 FE; -1 and 0x7FFFFFFF need tag 4.
    TBytes& Int(int aValue)
    {
        if (aValue >= -128 && aValue <= 127)
            return Raw(2).Raw(aValue & 0xFF);
        if (aValue >= -32768 && aValue <= 32767)
            return Raw(3).Raw(aValue & 0xFF).Raw((aValue >> 8) & 0xFF);
        return Raw(4).Raw32(std::uint32_t(aValue));
    }
    // False is the tag 8 and true the tag 9, with no payload byte.
    TBytes& Bool(bool aValue) { return Raw(aValue ? 9 : 8); }
    // Tag 6: ASCII of at most 255 bytes; tag 12: longer ASCII.
    TBytes& Ascii(const QByteArray& aText)
    {
        // At exactly 255 bytes the one-byte length still fits; from 256 on, a 32-bit length
        // follows tag 12.
        if (aText.size() <= 255)
            Raw(6).Raw(int(aText.size()));
        else
            Raw(12).Raw32(std::uint32_t(aText.size()));
        fData.append(aText);
        return *this;
    }
    // Tag 20: UTF-8 shorter than its UTF-16.
    TBytes& Utf8(const QByteArray& aUtf8)
    {
        // The length counts UTF-8 bytes, not characters.
        Raw(20).Raw32(std::uint32_t(aUtf8.size()));
        fData.append(aUtf8);
        return *this;
    }
    // Tag 18: UTF-16LE units (the empty text, and texts whose UTF-8 is not shorter).
    TBytes& Utf16(const QString& aText)
    {
        // The length counts UTF-16 units, each written low byte first, so the empty text is 12 00
        // 00 00 00.
        Raw(18).Raw32(std::uint32_t(aText.size()));
        for (QChar c : aText)
            Raw(c.unicode() & 0xFF).Raw(c.unicode() >> 8);
        return *this;
    }
    // Records the offset of the next byte written, which is the tag or enumeration byte of the
    // value that follows.
    TBytes& Mark(const char* aName)
    {
        Marks.insert(QByteArray(aName), int(fData.size()));
        return *this;
    }
    // The font record: name, size, colour, character set, bold, italic, underline, strike-out.
    TBytes& Font(const QByteArray& aName, int aSize, std::uint32_t aColor, int aCharset, int aBold,
        int aItalic, int aUnderline, int aStrikeOut)
    {
        // Size is a tagged whole number, colour and character set are raw 32-bit values, and the
        // four style flags are single raw bytes, not Bool tags.
        return Ascii(aName)
            .Int(aSize)
            .Raw32(aColor)
            .Raw32(std::uint32_t(aCharset))
            .Raw(aBold)
            .Raw(aItalic)
            .Raw(aUnderline)
            .Raw(aStrikeOut);
    }
    // The font record shared by every box except the title.
    TBytes& DefaultFont() { return Font("Tahoma", 12, 0, 1, 0, 0, 0, 0); }

    const QByteArray& Data() const { return fData; }
    // Public so that tests can look up an offset by name and damage or compare the bytes there.
    QHash<QByteArray, int> Marks;

private:
    QByteArray fData;
};

// Serializes a report into memory; the result is compared byte by byte against hand-built data.
QByteArray Written(const TUserDefinedReport& aReport)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteUserDefinedReport(aReport, buffer);
    return buffer.data();
}

// Copies the bytes because QBuffer needs a non-const array, which leaves the caller's data
// untouched.
TReportFileReadResult Read(TUserDefinedReport& aReport, const QByteArray& aBytes, QString* aCause = nullptr)
{
    QByteArray bytes = aBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadUserDefinedReport(aReport, buffer, aCause);
}

// Longer than 255 bytes, so Ascii writes it with tag 12 and a 32-bit length.
const QByteArray LongExpression
    = "COMPETITOR_LAST_NAME + ' ' + COMPETITOR_FIRST_NAME + ' (' + COMPETITOR_CLASS + ', ' + "
      "COMPETITOR_CLUB_LONG_NAME + ', ' + COMPETITOR_CLUB_COUNTRY_LONG_NAME + ') ' + "
      "COMPETITOR_START_TIME(1) + ' ' + COMPETITOR_FINISH_TIME(1) + ' ' + "
      "COMPETITOR_COMPETITION_TIME(1) + ' ' + COMPETITOR_NATIONAL_ID";

// The golden design: all seven bands, the three box kinds, the four text forms, a bold and
// struck-out font, a coloured box and a colour with its high byte set.
TBytes GoldenBytes()
{
    TBytes b;
    // The 21-character header of the current layout, which the older-header cases vary.
    b.Ascii("Quorva reports v4.3.1");
    // The ten report fields follow the header; each Mark names a byte that the damage test
    // overwrites.
    b.Mark("ReportType").Raw(0);
    b.Int(29700).Int(21000);
    b.Mark("GroupBy").Raw(1);
    b.Mark("EveryGroupOnSepareatePage").Bool(true).Bool(false);
    b.Mark("SortCompetitorsGroupBy").Raw(8).Raw(4);
    b.Mark("SortClubsGroupBy").Raw(5).Mark("SortClubsBy").Raw(1);

    // First-page header: a text box "abc" in bold, struck-out red Arial.
    b.Bool(true).Mark("HeaderHeight").Int(1000).Int(1);
    // Each band starts with a present flag, its height and its box count, here 1000 and one box.
    // Each box follows as a fixed run of values starting with its type, left, top, width, height
    // and text, then its font.
    b.Mark("BoxType").Raw(0).Int(0).Int(0).Int(5000).Int(800).Mark("Title").Ascii("abc");
    b.Font("Arial", 14, 0x0000FF, 238, 1, 0, 0, 1);
    b.Raw32(0).Mark("BackgroundType").Raw(0).Raw(0).Utf16(QString()).Mark("StageType").Raw(0).Int(0);
    b.Mark("Alignment")
        .Raw(2)
        .Mark("VerticalAlignment")
        .Raw(0)
        .Mark("CustomFieldType")
        .Raw(0)
        .Int(0)
        .Utf16(QString());
    b.Bool(false)
        .Bool(false)
        .Mark("ShiftMode")
        .Raw(0)
        .Bool(false)
        .Utf16(QString())
        .Mark("FormatDataType")
        .Raw(0);

    // Every-page header: the page number on a coloured background.
    b.Bool(true).Int(500).Int(1);
    b.Raw(1).Int(15000).Int(0).Int(4000).Int(500).Utf16(QString()).DefaultFont();
    b.Raw32(0xC0FFEE).Raw(1).Raw(19).Utf16(QString()).Raw(0).Int(0).Raw(1).Raw(0).Raw(0).Int(0).Utf16(
        QString());
    b.Bool(false).Bool(false).Raw(0).Bool(false).Utf16(QString()).Raw(2);

    // Group header: the club's long name, and a text box in UTF-8.
    b.Bool(true).Int(1200).Int(2);
    b.Raw(1).Int(0).Int(100).Int(8000).Int(600).Utf16(QString()).DefaultFont();
    b.Raw32(0).Raw(0).Raw(4).Utf16(QString()).Raw(0).Int(0).Raw(0).Raw(0).Raw(0).Int(0).Utf16(QString());
    b.Bool(false).Bool(false).Raw(0).Bool(false).Utf16(QString()).Raw(0);
    // A negative left takes the two-byte form. The text is UTF-8 because "OK Žižkov" is 11 bytes
    // in UTF-8 but 18 in UTF-16.
    b.Raw(0).Int(-300).Int(700).Int(6000).Int(500).Utf8(QStringLiteral("OK Žižkov").toUtf8()).DefaultFont();
    b.Raw32(0).Raw(0).Raw(4).Utf16(QString()).Raw(0).Int(0).Raw(0).Raw(0).Raw(0).Int(0).Utf16(QString());
    b.Bool(false).Bool(false).Raw(0).Bool(false).Utf16(QString()).Raw(0);

    // Data band: a fee box with every choice, an expression longer than 255 bytes, and a text in
    // CJK letters on a system colour.
    b.Bool(true).Int(450).Mark("DataCount").Int(3);
    b.Raw(1).Int(12000).Int(0).Int(2500).Int(450).Utf16(QString()).DefaultFont();
    // The DataType mark lets the last test put a value with no catalogue entry here.
    b.Raw32(0).Raw(0).Mark("DataType").Raw(32).Utf16(QString()).Raw(1).Mark("FeeStage").Int(1).Raw(1).Raw(2);
    b.Raw(3).Int(2);
    b.Ascii("4,9").Bool(true).Bool(true).Raw(2).Bool(true).Ascii("%2.2m").Raw(1);
    b.Raw(2).Int(0).Int(0).Int(12000).Int(450).Utf16(QString()).DefaultFont();
    // The expression box's long text goes through the tag-12 form of Ascii.
    b.Raw32(0).Raw(0).Raw(1).Ascii(LongExpression).Raw(0).Int(0).Raw(0).Raw(0).Raw(0).Int(0).Utf16(QString());
    b.Bool(false).Bool(false).Raw(1).Bool(false).Utf16(QString()).Raw(0);
    // "日本" is 4 bytes in UTF-16 against 6 in UTF-8, so the UTF-16 form is the shorter one here.
    b.Raw(0).Int(14500).Int(0).Int(1000).Int(450).Utf16(QStringLiteral("日本")).DefaultFont();
    // A colour with the high bit set must pass through as an unsigned 32-bit value.
    b.Raw32(0x8000000F)
        .Raw(1)
        .Raw(0)
        .Utf16(QString())
        .Raw(0)
        .Int(0)
        .Raw(0)
        .Raw(0)
        .Raw(0)
        .Int(0)
        .Utf16(QString());
    b.Bool(false).Bool(false).Raw(0).Bool(false).Utf16(QString()).Raw(0);

    // A group footer without boxes; an every-page footer with the page number in an integer format;
    // a last-page footer with an empty text.
    b.Bool(true).Int(700).Int(0);
    b.Bool(true).Int(400).Int(1);
    b.Raw(1).Int(0).Int(0).Int(2000).Int(400).Utf16(QString()).DefaultFont();
    b.Raw32(0).Raw(0).Raw(19).Utf16(QString()).Raw(0).Int(0).Raw(2).Raw(1).Raw(0).Int(0).Utf16(QString());
    b.Bool(false).Bool(false).Raw(0).Bool(false).Ascii("%d").Raw(2);
    b.Bool(true).Int(300).Int(1);
    // Marks the empty text, whose bytes are checked against 12 00 00 00 00.
    b.Raw(0).Int(0).Int(0).Int(100).Int(100).Mark("EmptyText").Utf16(QString()).DefaultFont();
    b.Raw32(0).Raw(0).Raw(0).Utf16(QString()).Raw(0).Int(0).Raw(0).Raw(0).Raw(0).Int(0).Utf16(QString());
    b.Bool(false).Bool(false).Raw(0).Bool(false).Utf16(QString()).Raw(0);
    return b;
}

// Adds a box to a band with its type and rectangle; other fields keep their defaults.
TReportBox& AddBox(
    TReportBand& aBand, TUserDefinedReportBoxType aType, int aLeft, int aTop, int aWidth, int aHeight)
{
    TReportBox& box = aBand.AddBox();
    box.BoxType = aType;
    box.Left = aLeft;
    box.Top = aTop;
    box.Width = aWidth;
    box.Height = aHeight;
    return box;
}

// The golden design built through the model.
std::unique_ptr<TUserDefinedReport> GoldenReport()
{
    // Must match GoldenBytes field for field. Any field left unset relies on the model's default
    // matching the byte written there.
    auto report = std::make_unique<TUserDefinedReport>();
    report->PaperWidth = 29700;
    report->PaperHeight = 21000;
    report->GroupBy = udgbClubs;
    report->EveryGroupOnSepareatePage = true;
    report->ShowVacants = false;
    report->SortCompetitorsGroupBy = cstClubLongName;
    report->SortCompetitorsBy = cstLastNameFirstName;
    report->SortClubsGroupBy = clstCountryLongName;
    report->SortClubsBy = clstLongName;

    TReportBox& title = AddBox(report->AddBand(udrbFirstPageHeader), udrbtText, 0, 0, 5000, 800);
    title.Text = QStringLiteral("abc");
    // Same order as the font record: name, size, colour, character set, bold, italic, underline,
    // strike-out.
    title.Font = TDesignFont { QStringLiteral("Arial"), 14, 0x0000FF, 238, true, false, false, true };
    title.Alignment = TReportBoxAlignment::taCenter;

    TReportBand& pageHeader = report->AddBand(udrbEveryPageHeader);
    pageHeader.Height = 500;
    TReportBox& page = AddBox(pageHeader, udrbtSimpleExpression, 15000, 0, 4000, 500);
    page.BackgroundColor = 0xC0FFEE;
    page.BackgroundType = rbtColoured;
    page.Alignment = TReportBoxAlignment::taRightJustify;
    page.FormatDataType = TFormatDataType::ftInteger;

    TReportBand& groupHeader = report->AddBand(udrbGroupHeader);
    groupHeader.Height = 1200;
    AddBox(groupHeader, udrbtSimpleExpression, 0, 100, 8000, 600);
    AddBox(groupHeader, udrbtText, -300, 700, 6000, 500).Text = QStringLiteral("OK Žižkov");

    TReportBand& data = report->AddBand(udrbData);
    data.Height = 450;
    TReportBox& fee = AddBox(data, udrbtSimpleExpression, 12000, 0, 2500, 450);
    fee.SimpleExpressionBoxDataType = rdtCompetitorFee;
    fee.StageType = rstFixed;
    fee.Stage = 1;
    fee.Alignment = TReportBoxAlignment::taRightJustify;
    fee.VerticalAlignment = TReportBoxVerticalAlignment::taVerticalCenter;
    fee.CustomFieldType = cfstSumByID;
    fee.NthCustomField = 2;
    fee.CustomFieldIDs = QStringLiteral("4,9");
    fee.AddChipRentFee = true;
    fee.AddStartFee = true;
    fee.ShiftMode = smWhenOverlapped;
    fee.Stretch = true;
    fee.FormatString = QStringLiteral("%2.2m");
    fee.FormatDataType = TFormatDataType::ftFloat;
    TReportBox& expression = AddBox(data, udrbtAdvancedExpression, 0, 0, 12000, 450);
    expression.AdvancedExpression = QString::fromLatin1(LongExpression);
    expression.ShiftMode = smAlways;
    TReportBox& cjk = AddBox(data, udrbtText, 14500, 0, 1000, 450);
    cjk.SimpleExpressionBoxDataType = rdtOldText_NowDummy;
    cjk.Text = QStringLiteral("日本");
    cjk.BackgroundColor = 0x8000000F;
    cjk.BackgroundType = rbtColoured;

    report->AddBand(udrbGroupFooter).Height = 700;
    TReportBand& pageFooter = report->AddBand(udrbEveryPageFooter);
    pageFooter.Height = 400;
    TReportBox& pageNumber = AddBox(pageFooter, udrbtSimpleExpression, 0, 0, 2000, 400);
    pageNumber.Alignment = TReportBoxAlignment::taCenter;
    pageNumber.VerticalAlignment = TReportBoxVerticalAlignment::taAlignBottom;
    pageNumber.FormatString = QStringLiteral("%d");
    pageNumber.FormatDataType = TFormatDataType::ftInteger;
    TReportBand& lastFooter = report->AddBand(udrbLastPageFooter);
    lastFooter.Height = 300;
    AddBox(lastFooter, udrbtText, 0, 0, 100, 100);
    return report;
}

class ReportDesignFile : public ::testing::Test
{
protected:
    // With no name this gives the Reports folder itself.
    QString ReportsPath(const QString& aName = QString()) const
    {
        return QDir(fHome.Path()).filePath(QStringLiteral("Quorva/Reports/") + aName);
    }
    // Creates the folder first; a failed ASSERT returns only from this helper, not from the test.
    void WriteDesign(const QString& aName, const QByteArray& aBytes) const
    {
        QDir().mkpath(ReportsPath());
        QFile file(ReportsPath(aName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aBytes);
    }
    // An empty array stands for a file that cannot be read, so comparing it with real data fails.
    QByteArray ReadDesign(const QString& aName) const
    {
        QFile file(ReportsPath(aName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempUserDataFolder fHome;
    TMessageCapture Messages;
};

TEST_F(ReportDesignFile, GoldenBytesAreWrittenAndReadBack)
{
    const TBytes golden = GoldenBytes();
    // Writing the model must give exactly the hand-built bytes.
    EXPECT_EQ(Written(*GoldenReport()), golden.Data());

    TUserDefinedReport read;
    // Reading, then writing again, gives the same bytes, so no field is lost or changed on the
    // way.
    ASSERT_EQ(Read(read, golden.Data()), TReportFileReadResult::Read);
    EXPECT_EQ(Written(read), golden.Data());
    const TReportBox& title = *read.FirstPageHeaderBand()->ListOfBoxes[0];
    EXPECT_EQ(
        title.Font, (TDesignFont { QStringLiteral("Arial"), 14, 0x0000FF, 238, true, false, false, true }));
    // Reading links each box to its band and each band to the report.
    EXPECT_EQ(title.OwnerBand, read.FirstPageHeaderBand());
    EXPECT_EQ(read.FirstPageHeaderBand()->OwnerReport, &read);
    EXPECT_EQ(read.DataBand()->ListOfBoxes[2]->BackgroundColor, 0x8000000Fu);
    EXPECT_EQ(read.GroupHeaderBand()->ListOfBoxes[1]->Text, "OK Žižkov");

    // Through the designs folder: a save makes Reports, then the file loads again.
    ASSERT_FALSE(QFileInfo::exists(ReportsPath()));
    ASSERT_TRUE(SaveUserDefinedReport(read, QStringLiteral("Golden")));
    EXPECT_EQ(read.FileName, "Golden");
    EXPECT_EQ(ReadDesign(QStringLiteral("Golden")), golden.Data());
    TUserDefinedReport loaded;
    // With true the name is looked up in the Reports folder; with false it is a path.
    ASSERT_TRUE(LoadUserDefinedReport(loaded, QStringLiteral("Golden"), true));
    EXPECT_EQ(loaded.FileName, "Golden");
    EXPECT_EQ(Written(loaded), golden.Data());
    // A full path is taken as it is, and kept as the name.
    TUserDefinedReport byPath;
    ASSERT_TRUE(LoadUserDefinedReport(byPath, ReportsPath(QStringLiteral("Golden")), false));
    EXPECT_EQ(byPath.FileName, ReportsPath(QStringLiteral("Golden")));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join('\n').toStdString();
}

TEST_F(ReportDesignFile, ByteExamplesAndTheOlderHeaders)
{
    // A report without bands: the header, ten report fields and seven false flags.
    const QByteArray empty = TBytes()
                                 .Ascii("Quorva reports v4.3.1")
                                 .Raw(0)
                                 .Int(21000)
                                 .Int(29700)
                                 .Raw(0)
                                 .Bool(false)
                                 .Bool(true)
                                 .Raw(0)
                                 .Raw(0)
                                 .Raw(0)
                                 .Raw(0)
                                 .Raw(8)
                                 .Raw(8)
                                 .Raw(8)
                                 .Raw(8)
                                 .Raw(8)
                                 .Raw(8)
                                 .Raw(8)
                                 .Data();
    // A default report has paper 21000 by 29700 and no bands. Its ten fields are type, width,
    // height, grouping, two flags and four sorts.
    EXPECT_EQ(Written(TUserDefinedReport()), empty);
    // Worked bytes: 06 15 is an ASCII tag with length 21, 00 is the report type, 03 08 52 is 21000
    // and 03 04 74 is 29700.
    EXPECT_TRUE(empty.startsWith(
        QByteArray::fromHex("0615") + "Quorva reports v4.3.1" + QByteArray::fromHex("00030852030474")));
    // The examples of the format: an empty text, "abc", a height of 1000, a stage of 1.
    const TBytes golden = GoldenBytes();
    const std::pair<const char*, QByteArray> examples[] = {
        { "EmptyText", QByteArray::fromHex("1200000000") },
        { "Title", QByteArray::fromHex("0603616263") },
        { "HeaderHeight", QByteArray::fromHex("03E803") },
        { "FeeStage", QByteArray::fromHex("0201") },
    };
    // Compares the bytes at each mark with the worked example of the same length.
    for (const auto& [mark, bytes] : examples)
        EXPECT_EQ(golden.Data().mid(golden.Marks.value(mark), bytes.size()), bytes) << mark;

    // Older files lack fields: the caller's values stay. A v4.x box without a type is a text box
    // for data type 0 and a simple box otherwise.
    struct TCase
    {
        const char* header;
        bool reportType;
        bool competitorSorts;
        bool clubSorts;
    };
    const TCase cases[] = {
        { "Quorva reports v4.0.0", false, false, false },
        { "Quorva reports v4.0.1", false, true, false },
        { "Quorva reports v4.1.5", true, true, true },
    };
    for (const TCase& test : cases) {
        TBytes b;
        b.Ascii(test.header);
        // The v4.0.0 and v4.0.1 cases carry no report type byte; only v4.1.5 writes one.
        if (test.reportType)
            b.Raw(1);
        b.Int(21000).Int(29700).Raw(3).Bool(false).Bool(true);
        // Competitor sorts appear from v4.0.1 on, club sorts only in the v4.1.5 case.
        if (test.competitorSorts)
            b.Raw(2).Raw(5);
        if (test.clubSorts)
            b.Raw(6).Raw(3);
        // Three absent bands, then a data band of height 400 with two boxes.
        b.Bool(false).Bool(false).Bool(false).Bool(true).Int(400).Int(2);
        // Neither box has a type byte; data type 0 and 2 decide the type the reader gives each.
        for (int dataType : { 0, 2 }) {
            b.Int(10).Int(20).Int(300).Int(400).Ascii("t").DefaultFont().Raw32(0).Raw(0).Raw(dataType);
            b.Raw(0).Int(0).Raw(0).Raw(0).Raw(0).Int(0).Utf16(QString()).Bool(false).Bool(false).Raw(0).Bool(
                false);
            b.Utf16(QString()).Raw(0);
        }
        // The three footers are absent.
        b.Bool(false).Bool(false).Bool(false);

        // Into a new report: competitor report, no sorts, unless the file says otherwise.
        TUserDefinedReport fresh;
        // Fields the file lacks keep a fresh report's defaults.
        ASSERT_EQ(Read(fresh, b.Data()), TReportFileReadResult::Read) << test.header;
        EXPECT_EQ(fresh.ReportType, test.reportType ? udrtClubs : udrtCompetitors) << test.header;
        EXPECT_EQ(fresh.SortCompetitorsGroupBy, test.competitorSorts ? cstLastName : cstNoSort)
            << test.header;
        EXPECT_EQ(fresh.SortCompetitorsBy, test.competitorSorts ? cstStartNumber : cstNoSort) << test.header;
        EXPECT_EQ(fresh.SortClubsGroupBy, test.clubSorts ? clstCountryShortName : clstNoSort) << test.header;
        EXPECT_EQ(fresh.SortClubsBy, test.clubSorts ? clstDatabaseId : clstNoSort) << test.header;
        // The grouping byte 3 is read as countries in every header.
        EXPECT_EQ(fresh.GroupBy, udgbCountries);
        const auto& boxes = fresh.DataBand()->ListOfBoxes;
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0]->BoxType, udrbtText);
        EXPECT_EQ(boxes[1]->BoxType, udrbtSimpleExpression);
        // Data type 2 is the competitor's last name, and the simple box gets no advanced
        // expression.
        EXPECT_EQ(boxes[1]->SimpleExpressionBoxDataType, rdtCompetitorLastName);
        EXPECT_EQ(boxes[1]->AdvancedExpression, "");

        // Into a report that has its own: only the bands the file holds are replaced, and absent
        // fields keep the report's values.
        TUserDefinedReport own;
        own.ReportType = udrtClubs;
        own.SortCompetitorsBy = cstWREID;
        own.SortClubsBy = clstLongName;
        // Its group header must survive, because the file marks that band absent.
        TReportBand* ownHeader = &own.AddBand(udrbGroupHeader);
        own.AddBand(udrbData).AddBox().Text = QStringLiteral("old");
        ASSERT_EQ(Read(own, b.Data()), TReportFileReadResult::Read);
        EXPECT_EQ(own.ReportType, udrtClubs);
        EXPECT_EQ(own.SortCompetitorsBy, test.competitorSorts ? cstStartNumber : cstWREID);
        EXPECT_EQ(own.SortClubsBy, test.clubSorts ? clstDatabaseId : clstLongName);
        // The very band object is kept, not a copy.
        EXPECT_EQ(own.GroupHeaderBand(), ownHeader);
        // The data band the file holds replaces the old one and its "old" box.
        EXPECT_EQ(own.DataBand()->ListOfBoxes[0]->Text, "t");
        EXPECT_EQ(own.DataBand()->OwnerReport, &own);
        // Written back in the current layout.
        EXPECT_TRUE(Written(fresh).startsWith("\x06\x15Quorva reports v4.3.1"));
    }
}

TEST_F(ReportDesignFile, DamagedFilesChangeNothingAndSayOnce)
{
    const TBytes golden = GoldenBytes();
    // The caller's report, with bands of its own that a half-read file would replace.
    TUserDefinedReport report;
    report.ReportType = udrtClubs;
    report.AddBand(udrbData).AddBox().Text = QStringLiteral("mine");
    report.AddBand(udrbEveryPageFooter);
    report.FileName = QStringLiteral("Mine");
    // Byte snapshot of the caller's report, compared after each refused load.
    const QByteArray before = Written(report);
    const QString loadingError = QStringLiteral("Error occured while loading reports file.");

    // Each damaged file must fail to load with exactly one message and leave the report's bytes
    // and FileName as they were. Errors are cleared first, so earlier cases do not count. Every
    // length from 0 bytes up to one short of the full golden file is tried.
    const auto expectRefused
        = [&](const QByteArray& aBytes, const QString& aMessage, const std::string& aCase) {
              Messages.Errors.clear();
              WriteDesign(QStringLiteral("Damaged"), aBytes);
              EXPECT_FALSE(LoadUserDefinedReport(report, QStringLiteral("Damaged"), true)) << aCase;
              EXPECT_EQ(Messages.Errors, QStringList { aMessage }) << aCase;
              EXPECT_EQ(Written(report), before) << aCase;
              EXPECT_EQ(report.FileName, "Mine") << aCase;
          };

    // Every cut of the golden file.
    for (qsizetype size = 0; size < golden.Data().size(); ++size)
        expectRefused(golden.Data().left(size), loadingError, "cut at " + std::to_string(size));

    // An enumeration byte out of range, or a wrong tag.
    const std::pair<const char*, int> damages[] = { { "ReportType", 2 }, { "GroupBy", 4 },
        { "EveryGroupOnSepareatePage", 2 }, { "SortCompetitorsGroupBy", 15 }, { "SortClubsGroupBy", 7 },
        { "SortClubsBy", 255 }, { "HeaderHeight", 9 }, { "BoxType", 3 }, { "BackgroundType", 2 },
        { "StageType", 2 }, { "Alignment", 3 }, { "VerticalAlignment", 3 }, { "CustomFieldType", 4 },
        { "ShiftMode", 3 }, { "FormatDataType", 4 }, { "DataCount", 8 } };
    // Each mark's byte is set out of range. For tagged values the new byte is the wrong tag: 2 on
    // a flag, 9 on a height, 8 on a box count.
    for (const auto& [mark, value] : damages) {
        QByteArray bytes = golden.Data();
        ASSERT_TRUE(golden.Marks.contains(mark)) << mark;
        bytes[golden.Marks.value(mark)] = char(value);
        expectRefused(bytes, loadingError, mark);
    }

    // Box counts that cannot be: negative, and far more than the file holds.
    for (int count : { -1, 0x7FFFFFFF }) {
        // A data band whose box count, -1 or 0x7FFFFFFF, cannot match the boxes that follow.
        TBytes b;
        b.Ascii("Quorva reports v4.3.1").Raw(0).Int(21000).Int(29700).Raw(0).Bool(false).Bool(true);
        b.Raw(0).Raw(0).Raw(0).Raw(0).Bool(false).Bool(false).Bool(false).Bool(true).Int(1000).Int(count);
        expectRefused(b.Data(), loadingError, "count " + std::to_string(count));
    }

    // A foreign file, a missing one, and a folder in place of a file.
    expectRefused(TBytes().Ascii("Quorva labels v4.3.1").Int(9).Data(),
        QStringLiteral("This is not Quorva reports file."), "labels file");
    Messages.Errors.clear();
    // A missing file gets a message of its own as well.
    EXPECT_FALSE(LoadUserDefinedReport(report, QStringLiteral("Missing"), true));
    EXPECT_EQ(Messages.Errors, QStringList { QStringLiteral("Reports file does not exist.") });
    QDir().mkpath(ReportsPath(QStringLiteral("Folder")));
    Messages.Errors.clear();
    // A folder under the design's name fails with the general loading error.
    EXPECT_FALSE(LoadUserDefinedReport(report, QStringLiteral("Folder"), true));
    EXPECT_EQ(Messages.Errors, QStringList { loadingError });
    // After all these refusals the report is still unchanged.
    EXPECT_EQ(Written(report), before);

    // A data-type byte without a catalogue entry is kept as read.
    QByteArray unknownType = golden.Data();
    // 200 has no catalogue entry, yet it is read and written back unchanged.
    unknownType[golden.Marks.value("DataType")] = char(200);
    TUserDefinedReport read;
    ASSERT_EQ(Read(read, unknownType), TReportFileReadResult::Read);
    EXPECT_EQ(read.DataBand()->ListOfBoxes[0]->SimpleExpressionBoxDataType, 200);
    EXPECT_EQ(Written(read), unknownType);
}

TEST_F(ReportDesignFile, NamesStayInsideTheReportsFolder)
{
    TUserDefinedReport report;
    // The empty name, dot names, path separators of both kinds, a leading dot and an embedded NUL
    // are all refused.
    for (const QString& name : { QString(), QStringLiteral("."), QStringLiteral(".."),
             QStringLiteral("../Escape"), QStringLiteral(".hidden"), QStringLiteral("a/b"),
             QStringLiteral("a\\b"), QStringLiteral("a") + QChar(0) + "b" }) {
        Messages.Errors.clear();
        EXPECT_FALSE(SaveUserDefinedReport(report, name));
        ASSERT_EQ(Messages.Errors.size(), 1);
        EXPECT_TRUE(Messages.Errors[0].startsWith("Error occured while saving reports file. "))
            << Messages.Errors[0].toStdString();
        // The prefix is 41 characters, so more than 45 means at least five characters of cause
        // follow it.
        EXPECT_GT(Messages.Errors[0].size(), 45);
        Messages.Errors.clear();
        EXPECT_FALSE(LoadUserDefinedReport(report, name, true));
        // Loading the same name is refused as well, with one message.
        EXPECT_EQ(Messages.Errors.size(), 1);
    }
    // Refused saves never set the report's name.
    EXPECT_EQ(report.FileName, "");
    // The "../Escape" name would land here; no file may appear.
    EXPECT_FALSE(QFileInfo::exists(QDir(fHome.Path()).filePath(QStringLiteral("Quorva/Escape"))));
    // Names with blanks and letters of any language are plain names.
    EXPECT_TRUE(SaveUserDefinedReport(report, QStringLiteral("Výsledky 2026")));
    // The name is used as given, blanks and accented letters included.
    EXPECT_TRUE(QFileInfo::exists(ReportsPath(QStringLiteral("Výsledky 2026"))));

    // Receipt numbers 0 to 3 map to their own file.
    EXPECT_TRUE(GetReceiptReportFileName(0).endsWith("/Reports/Receipt/Receipt0"));
    EXPECT_TRUE(GetReceiptReportFileName(3).endsWith("/Reports/Receipt/Receipt3"));
    // Any other number, negative or too large, falls back to Receipt4.
    for (int number : { -1, 4, 9 })
        EXPECT_TRUE(GetReceiptReportFileName(number).endsWith("/Reports/Receipt/Receipt4")) << number;
    // Receipt designs live under the program folder, not the user's data folder.
    EXPECT_TRUE(GetReceiptReportFileName(1).startsWith(GetProgramFolder()));
}

TEST_F(ReportDesignFile, AFailedSaveKeepsTheOldDesignAndShowsTheCause)
{
    std::unique_ptr<TUserDefinedReport> golden = GoldenReport();
    // Saves a first design, whose bytes must survive the failed save below.
    ASSERT_TRUE(SaveUserDefinedReport(*golden, QStringLiteral("Design")));
    const QByteArray before = ReadDesign(QStringLiteral("Design"));
    const QString prefix = QStringLiteral("Error occured while saving reports file. ");

    // A disk that fills up: no file may grow beyond 64 bytes while saving.
    TUserDefinedReport other;
    // 200 characters of text make the file longer than the 64-byte limit.
    other.AddBand(udrbData).AddBox().Text = QString(200, QLatin1Char('x'));
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The limit is restored right after the save, before any assertion can return early.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveUserDefinedReport(other, QStringLiteral("Design"));
    ::setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_FALSE(saved);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors[0].startsWith(prefix));
    EXPECT_GT(Messages.Errors[0].size(), prefix.size());
    // The old design is still there, byte for byte.
    EXPECT_EQ(ReadDesign(QStringLiteral("Design")), before);
    EXPECT_EQ(other.FileName, "");
    // No partial or temporary file is left beside the design.
    EXPECT_EQ(QDir(ReportsPath()).entryList(QDir::Files), QStringList { QStringLiteral("Design") });

    // A folder where the file should be.
    QDir().mkpath(ReportsPath(QStringLiteral("Taken")));
    // A folder already holds the design's name.
    Messages.Errors.clear();
    EXPECT_FALSE(SaveUserDefinedReport(other, QStringLiteral("Taken")));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_GT(Messages.Errors[0].size(), prefix.size());
    // The failed save leaves that folder in place.
    EXPECT_TRUE(QFileInfo(ReportsPath(QStringLiteral("Taken"))).isDir());
}

TEST_F(ReportDesignFile, AReportsFileInPlaceOfTheFolderFailsWithItsCause)
{
    // A plain file takes the place of the Reports folder, so the folder cannot be made.
    QDir().mkpath(QDir(fHome.Path()).filePath(QStringLiteral("Quorva")));
    QFile blocker(QDir(fHome.Path()).filePath(QStringLiteral("Quorva/Reports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    TUserDefinedReport report;
    EXPECT_FALSE(SaveUserDefinedReport(report, QStringLiteral("Design")));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_GT(Messages.Errors[0].size(), QStringLiteral("Error occured while saving reports file. ").size());
    // The name stays empty because the save failed.
    EXPECT_EQ(report.FileName, "");
}

} // namespace
