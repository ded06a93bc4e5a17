/*
 * Tests the label design file functions by comparing what they write and read against bytes that
 * TBytes assembles by hand. GoldenDesign builds a design with one box of each kind, and
 * GoldenBytes spells out the exact file it must produce, so a save, a load and a second save are
 * all checked against the same bytes. The fixture gives each test a fresh temporary folder and
 * captures the error messages reported. MarkedDesign and ExpectMarked check that a failed load
 * leaves the caller's design as it was. Further cases cover the older box layout, truncated and
 * out-of-range files, a write that hits a file-size limit, and names that would leave the design
 * folder.
 */
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/pages/SelectLabels.h"
#include "support/MessageCapture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// File bytes built by hand from the format's tables, independent of the program's writer.
class TBytes
{
public:
    // Writes a signed integer in the shortest of three forms: tag 2 with one byte, tag 3 with two
    // little-endian bytes, or tag 4 with four. For example, 300 becomes 03 2c 01 and -1 becomes 02
    // ff. Negative values keep their two's-complement low bytes, so -200 takes the two-byte form
    // 03 38 ff.
    TBytes& Int(std::int32_t aValue)
    {
        if (aValue >= -128 && aValue <= 127)
            return Raw8(2).Raw8(aValue);
        if (aValue >= -32768 && aValue <= 32767)
            return Raw8(3).Little(std::uint32_t(aValue), 2);
        return Raw8(4).Little(std::uint32_t(aValue), 4);
    }
    // True and false are each a single tag byte, 9 and 8, with no payload after it.
    TBytes& Bool(bool aValue) { return Raw8(aValue ? 9 : 8); }
    // Short text form: tag 6, a one-byte length, then the bytes. Raw8 keeps only the length's low
    // byte, so this form holds texts under 256 bytes.
    TBytes& Ascii(const char* aText)
    {
        const QByteArray text(aText);
        return Raw8(6).Raw8(int(text.size())).Bytes(text);
    }
    // Text form with a four-byte little-endian length of the UTF-8 bytes after tag 20, so
    // non-ASCII text such as FontName can be stored.
    TBytes& Utf8(const QString& aText)
    {
        const QByteArray text = aText.toUtf8();
        return Raw8(20).Little(std::uint32_t(text.size()), 4).Bytes(text);
    }
    // The empty text is tag 18 with a zero four-byte length, not the short form with length 0. The
    // golden bytes expect this form for every empty string.
    TBytes& EmptyText() { return Raw8(18).Little(0, 4); }
    // Keeps only the low eight bits, so an argument of -1 is stored as 0xff.
    TBytes& Raw8(int aValue)
    {
        fData.append(char(aValue & 0xFF));
        return *this;
    }
    TBytes& Raw32(std::uint32_t aValue) { return Little(aValue, 4); }
    TBytes& Raw64(std::uint64_t aValue) { return Little(aValue, 8); }
    TBytes& Bytes(const QByteArray& aBytes)
    {
        fData.append(aBytes);
        return *this;
    }
    // Name, size, colour, character set, bold, italic, underline, strike-out.
    TBytes& Font(const QString& aName, int aSize, std::uint32_t aColor, int aCharset, int aBold, int aItalic,
        int aUnderline, int aStrikeOut)
    {
        // A name whose UTF-8 byte count equals its UTF-16 length holds only ASCII and takes the
        // short form. FontName has non-ASCII letters, so it takes the UTF-8 form.
        if (aName.toUtf8().size() == aName.size())
            Ascii(aName.toLatin1().constData());
        else
            Utf8(aName);
        return Int(aSize)
            .Raw32(aColor)
            .Raw32(std::uint32_t(aCharset))
            .Raw8(aBold)
            .Raw8(aItalic)
            .Raw8(aUnderline)
            .Raw8(aStrikeOut);
    }
    TBytes& DefaultFont() { return Font(QStringLiteral("Tahoma"), 8, 0, 1, 0, 0, 0, 0); }
    const QByteArray& Data() const { return fData; }

private:
    // Appends the lowest aSize bytes of aValue, least significant first, and drops the higher
    // bytes.
    TBytes& Little(std::uint64_t aValue, int aSize)
    {
        for (int i = 0; i < aSize; ++i)
            fData.append(char((aValue >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray fData;
};

// Encodes a solid 5x4 image in memory in the given format. Later checks read back its size and
// first pixel, which shows the picture was decoded and not only stored.
QByteArray EncodedImage(const char* aFormat, QColor aColor)
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(aColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, aFormat);
    return bytes;
}

const QByteArray Png = EncodedImage("PNG", QColor(10, 120, 230));
const QByteArray Jpeg = EncodedImage("JPEG", QColor(250, 250, 0));
// The length is given explicitly because the bytes contain NUL characters, which would end a plain
// C-string construction early.
const QByteArray Metafile("\xD7\xCD\xC6\x9A\x00\x00 placeable metafile", 26);
// Box keys the custom font on this non-ASCII name, which makes the golden file use the UTF-8 text
// form.
const QString FontName = QStringLiteral("Čeština Sans");

// A design with every kind of box.
TLabelDesign GoldenDesign()
{
    // The values reach every integer form: -1 fits in one byte, 300 and 7000 need two, and the
    // start box's width of 40000 needs four.
    TLabelDesign design;
    design.Orientation = lpoLandscape;
    design.LabelWidth = 7000;
    design.LabelHeight = 3700;
    design.FirstLabelTop = 0;
    design.FirstLabelLeft = 300;
    design.Rows = 8;
    design.Columns = 3;
    design.HorizontalDistance = 0;
    design.VerticalDistance = -1;
    design.ConditionOperand1 = dtCompetitorClass;
    design.ConditionOperand2 = QStringLiteral("H21");
    design.ConditionOperator = opBeginsWith;
    design.PrintVacants = false;
    design.SortCompetitorsBy = cstStartNumber;
    design.SortClubsBy = clstLongName;
    design.LabelBorder = npsDash;

    TLabelBox& text = design.AddBox();
    text.Left = 100;
    text.Top = 200;
    text.Width = 5000;
    text.Height = 600;
    text.Font.Name = FontName;
    text.Font.Size = 14;
    text.Font.Color = 0x0000FF;
    text.Font.Charset = 238;
    text.Font.Bold = true;
    text.Font.StrikeOut = true;
    // Only the first box gets a coloured background and a non-default font, so every other record
    // in GoldenBytes can use the defaults.
    text.BackgroundType = btColoured;
    text.BackgroundColor = 0xC0FFEE;
    text.Alignment = taCenter;
    text.Text = QStringLiteral("Start number");

    TLabelBox& chip = design.AddBox();
    chip.BoxType = lbtSimpleExpression;
    chip.SimpleExpressionBoxDataType = dtCompetitorChipNumber;
    chip.Alignment = taRightJustify;
    // The chip-number data type with fixed stage 3 is what the loaded box's derived expression
    // names as COMPETITOR_CHIP_NUMBER(3).
    chip.Stage = 3;
    chip.StageType = stFixed;

    TLabelBox& start = design.AddBox();
    start.BoxType = lbtSimpleExpression;
    start.SimpleExpressionBoxDataType = dtCompetitorStartTime;
    start.Width = 40000;

    TLabelBox& splits = design.AddBox();
    splits.BoxType = lbtSimpleExpression;
    splits.SimpleExpressionBoxDataType = dtCompetitorSplitTimes;
    splits.Stage = 2;
    splits.StageType = stFixed;

    // The three pictures are added in this order, and GoldenBytes repeats it with kind numbers 4,
    // 5 and 3.
    for (auto [kind, bytes] : { std::pair { TLabelPicture::pkPng, Png },
             std::pair { TLabelPicture::pkJpeg, Jpeg }, std::pair { TLabelPicture::pkMetafile, Metafile } }) {
        TLabelBox& image = design.AddBox();
        image.BoxType = lbtImage;
        image.Picture = TLabelPicture(kind, bytes);
    }

    TLabelBox& expression = design.AddBox();
    expression.BoxType = lbtAdvancedExpression;
    expression.AdvancedExpression
        = QStringLiteral("COMPETITOR_CLASS + ' ' + COMPETITOR_ONE_STAGE_POSITION(1)");

    TLabelBox& conditional = design.AddBox();
    conditional.BoxType = lbtConditionalImage;
    conditional.AdvancedExpression = QStringLiteral("if(COMPETITOR_START_NUMBER>100, 'b.png', 'a.png')");

    // An image box whose picture was never set.
    design.AddBox().BoxType = lbtImage;
    return design;
}

// A current-format box record with the default font unless the first box.
void Box(TBytes& aBytes, int aType, int aLeft, int aTop, int aWidth, int aHeight, int aBackground,
    std::uint32_t aColor, int aDataType, int aAlignment, const char* aText, const QString& aExpression,
    int aStage, int aStageType)
{
    // The type byte comes first in the current layout. The older layout tested below has no such
    // byte.
    aBytes.Raw8(aType).Int(aLeft).Int(aTop).Int(aWidth).Int(aHeight);
    // The font is chosen by the left position. Only the text box in GoldenBytes uses left 100, so
    // any other box given that position would also be written with the custom font.
    if (aLeft == 100)
        aBytes.Font(FontName, 14, 0x0000FF, 238, 1, 0, 0, 1);
    else
        aBytes.DefaultFont();
    aBytes.Raw8(aBackground).Raw32(aColor).Raw8(aDataType).Raw8(aAlignment);
    // Empty texts take the tag-18 form. The expression goes through Latin-1 into the short form,
    // so it must be ASCII to match what the writer produces.
    if (*aText)
        aBytes.Ascii(aText);
    else
        aBytes.EmptyText();
    if (aExpression.isEmpty())
        aBytes.EmptyText();
    else
        aBytes.Ascii(aExpression.toLatin1().constData());
    // The stage integer and stage-type byte close the record. Image boxes carry their picture
    // after this point.
    aBytes.Int(aStage).Raw8(aStageType);
}

QByteArray GoldenBytes()
{
    // The header text comes first, then paper type 9 and orientation byte 1. After them come ten
    // sizes: GoldenDesign leaves the first two unset, so they are 21000 and 29700, and the rest
    // follow in the order that GoldenDesign sets them.
    TBytes bytes;
    bytes.Ascii("Quorva labels v4.3.1").Int(9).Raw8(1);
    for (int value : { 21000, 29700, 7000, 3700, 0, 300, 8, 3, 0, -1 })
        bytes.Int(value);
    // Next come the labels type, condition operand, operand text, operator, print-vacants flag,
    // both sort orders and the border, in the order GoldenDesign sets them, and then the box count
    // of 10.
    bytes.Raw8(1).Raw8(7).Ascii("H21").Raw8(7).Bool(false).Raw8(5).Raw8(1).Raw8(6).Int(10);
    Box(bytes, 0, 100, 200, 5000, 600, 1, 0xC0FFEE, 0, 2, "Start number", QString(), 1, 0);
    Box(bytes, 1, 0, 0, 0, 0, 0, 0xFFFFFF, 12, 1, "", QString(), 3, 1);
    Box(bytes, 1, 0, 0, 40000, 0, 0, 0xFFFFFF, 13, 0, "", QString(), 1, 0);
    Box(bytes, 1, 0, 0, 0, 0, 0, 0xFFFFFF, 29, 0, "", QString(), 2, 1);
    // Each image box record is followed by its picture: the kind as an integer, an eight-byte
    // size, then the raw bytes.
    for (auto [kind, image] : { std::pair { 4, Png }, std::pair { 5, Jpeg }, std::pair { 3, Metafile } }) {
        Box(bytes, 2, 0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, "", QString(), 1, 0);
        bytes.Int(kind).Raw64(std::uint64_t(image.size())).Bytes(image);
    }
    Box(bytes, 3, 0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, "",
        QStringLiteral("COMPETITOR_CLASS + ' ' + COMPETITOR_ONE_STAGE_POSITION(1)"), 1, 0);
    Box(bytes, 4, 0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, "",
        QStringLiteral("if(COMPETITOR_START_NUMBER>100, 'b.png', 'a.png')"), 1, 0);
    // The box whose picture was never set still carries a picture trailer: kind 0, size 0 and no
    // data.
    Box(bytes, 2, 0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, "", QString(), 1, 0);
    bytes.Int(0).Raw64(0);
    return bytes.Data();
}

// Each test gets its own temporary folder, removed with the fixture, and a capture of the error
// messages that the load and save functions report.
class LabelDesignFile : public ::testing::Test
{
protected:
    QTemporaryDir Folder;
    TMessageCapture Messages;

    QString PathOf(const QString& aName) const { return QDir(Folder.path()).filePath(aName); }
    void WriteFile(const QString& aName, const QByteArray& aBytes) const
    {
        QFile file(PathOf(aName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(aBytes), aBytes.size());
    }
    QByteArray ReadFile(const QString& aName) const
    {
        QFile file(PathOf(aName));
        // A missing or unreadable file reads as empty, so a comparison with expected bytes fails
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A design as a caller creates it before loading, with marks that a failed load must leave.
    static TLabelDesign MarkedDesign()
    {
        // A loaded file would replace PaperType 77 and the box holding "mine", so finding them
        // afterwards shows that nothing was copied in.
        TLabelDesign design;
        design.PaperType = 77;
        design.AddBox().Text = QStringLiteral("mine");
        design.PrintType = ptPrintByID;
        return design;
    }
    static void ExpectMarked(const TLabelDesign& aDesign)
    {
        EXPECT_EQ(aDesign.PaperType, 77);
        ASSERT_EQ(aDesign.ListOfBoxes.size(), 1u);
        EXPECT_EQ(aDesign.ListOfBoxes[0]->Text, "mine");
        // An empty FileName shows that a failed load did not record the name either.
        EXPECT_EQ(aDesign.FileName, "");
    }
};

TEST_F(LabelDesignFile, GoldenBytesAreWrittenAndWrittenBackAfterReading)
{
    TLabelDesign design = GoldenDesign();
    // A successful save records the bare name, not the folder, in FileName.
    ASSERT_TRUE(SaveLabelDesign(design, QStringLiteral("golden"), Folder.path()));
    EXPECT_EQ(design.FileName, "golden");
    const QByteArray expected = GoldenBytes();
    // Comparing hex strings makes a mismatch print readable bytes.
    EXPECT_EQ(ReadFile(QStringLiteral("golden")).toHex(), expected.toHex());

    TLabelDesign read;
    read.PrintType = ptPrintByID;
    ASSERT_TRUE(LoadLabelDesign(read, QStringLiteral("golden"), Folder.path()));
    EXPECT_TRUE(Messages.Errors.isEmpty());
    EXPECT_EQ(read.FileName, "golden");
    EXPECT_EQ(read.PrintType, ptPrintByID); // run-time fields are the caller's
    EXPECT_EQ(read.Orientation, lpoLandscape);
    EXPECT_EQ(read.VerticalDistance, -1);
    EXPECT_EQ(read.ConditionOperand2, "H21");
    EXPECT_EQ(read.SortClubsBy, clstLongName);
    ASSERT_EQ(read.ListOfBoxes.size(), 10u);
    const TLabelBox& text = *read.ListOfBoxes[0];
    // Loaded boxes must point back at the design that now holds them.
    EXPECT_EQ(text.Owner, &read);
    EXPECT_EQ(text.Font, GoldenDesign().ListOfBoxes[0]->Font);
    EXPECT_TRUE(text.Font.Bold && text.Font.StrikeOut && !text.Font.Italic && !text.Font.Underline);
    EXPECT_EQ(text.BackgroundColor, 0xC0FFEEu);
    // The chip box stores only a data type and a stage, and the expression is derived from them
    // when it is asked for.
    EXPECT_EQ(read.ListOfBoxes[1]->GetExpression(),
        "if(COMPETITOR_CHIP_NUMBER(3)<>-1, COMPETITOR_CHIP_NUMBER(3), '')");
    EXPECT_EQ(read.ListOfBoxes[5]->Picture.Bytes(), Jpeg);
    EXPECT_EQ(read.ListOfBoxes[5]->Picture.Image().size(), QSize(5, 4));
    EXPECT_EQ(read.ListOfBoxes[6]->Picture.Kind(), TLabelPicture::pkMetafile);
    // Index 9 is the last box, the image whose picture was never set.
    EXPECT_TRUE(read.ListOfBoxes[9]->Picture.IsEmpty());

    // Saving what was read must give the golden bytes again, so a round trip must not lose or
    // alter any field.
    ASSERT_TRUE(SaveLabelDesign(read, QStringLiteral("again"), Folder.path()));
    EXPECT_EQ(ReadFile(QStringLiteral("again")).toHex(), expected.toHex());
}

TEST_F(LabelDesignFile, ValuesTakeTheirSmallestForms)
{
    TLabelDesign design;
    design.PaperType = 5;
    design.PaperWidth = 300;
    design.PaperHeight = 70000;
    design.LabelWidth = -1;
    ASSERT_TRUE(SaveLabelDesign(design, QStringLiteral("small"), Folder.path()));
    // The header uses the short text form: tag 6 and length 0x14, which counts the header's 20
    // characters.
    const QByteArray expected = QByteArray("\x06\x14", 2) + "Quorva labels v4.3.1"
        + QByteArray::fromHex("0205" // PaperType 5
                              "00" // portrait
                              "032c01" // 300
                              "0470110100" // 70000
                              "02ff" // -1
                              "03b80b"
                              "03e803"
                              "03e803"
                              "0201"
                              "0201"
                              "0264"
                              "0264"
                              "01" // competitor labels
                              "00" // no condition operand
                              "1200000000" // the empty text
                              "00"
                              "09"
                              "07"
                              "00"
                              "00"
                              "0200"); // no boxes
    EXPECT_EQ(ReadFile(QStringLiteral("small")).toHex(), expected.toHex());

    design.ConditionOperand2 = QStringLiteral("abc");
    ASSERT_TRUE(SaveLabelDesign(design, QStringLiteral("small"), Folder.path()));
    // ASCII operand text takes the short form: 06, length 03, then the bytes of abc.
    EXPECT_TRUE(ReadFile(QStringLiteral("small")).contains(QByteArray::fromHex("0603616263")));
    design.ConditionOperand2 = QStringLiteral("Čáp");
    ASSERT_TRUE(SaveLabelDesign(design, QStringLiteral("small"), Folder.path()));
    // Non-ASCII text switches to tag 0x14 with a four-byte length of 5, because Č and á take two
    // UTF-8 bytes each and p takes one.
    EXPECT_TRUE(ReadFile(QStringLiteral("small")).contains(QByteArray::fromHex("1405000000c48cc3a170")));
}

TEST_F(LabelDesignFile, OlderFormatDerivesTheBoxTypeFromTheDataType)
{
    TBytes bytes;
    // This older header marks a file whose box records lack the leading type byte and the
    // expression text.
    bytes.Ascii("Quorva labels v4.0.0").Int(9).Raw8(0);
    for (int value : { 21000, 29700, 3000, 3000, 1000, 1000, 1, 1, 100, 100 })
        bytes.Int(value);
    bytes.Raw8(1).Raw8(0).EmptyText().Raw8(0).Bool(true).Raw8(7).Raw8(0).Raw8(0).Int(3);
    // Without box type and advanced expression: data type 1, 31, then a class box.
    for (int dataType : { 1, 31, 7 }) {
        // Each old record holds the position and size, font, background, colour, data type,
        // alignment, a single text, and the stage fields.
        bytes.Int(10).Int(20).Int(3000).Int(500).DefaultFont().Raw8(0).Raw32(0xFFFFFF).Raw8(dataType).Raw8(0);
        if (dataType == 1)
            bytes.Ascii("Hello");
        else
            bytes.EmptyText();
        bytes.Int(1).Raw8(0);
        // Only the data type shows that a picture follows, so the loader must derive the box type
        // before it knows to read the picture trailer.
        if (dataType == 31)
            bytes.Int(4).Raw64(std::uint64_t(Png.size())).Bytes(Png);
    }
    WriteFile(QStringLiteral("old"), bytes.Data());

    TLabelDesign design;
    ASSERT_TRUE(LoadLabelDesign(design, QStringLiteral("old"), Folder.path()));
    ASSERT_EQ(design.ListOfBoxes.size(), 3u);
    EXPECT_EQ(design.ListOfBoxes[0]->BoxType, lbtText);
    EXPECT_EQ(design.ListOfBoxes[0]->Text, "Hello");
    EXPECT_EQ(design.ListOfBoxes[1]->BoxType, lbtImage);
    EXPECT_EQ(design.ListOfBoxes[1]->Picture.Bytes(), Png);
    // The pixel check shows that the stored PNG bytes were also decoded.
    EXPECT_EQ(design.ListOfBoxes[1]->Picture.Image().pixelColor(0, 0), QColor(10, 120, 230));
    EXPECT_EQ(design.ListOfBoxes[2]->BoxType, lbtSimpleExpression);
    EXPECT_EQ(design.ListOfBoxes[2]->GetExpression(), "COMPETITOR_CLASS");
    // The older layout has no expression text, so every box must come out with an empty one.
    for (const auto& box : design.ListOfBoxes)
        EXPECT_EQ(box->AdvancedExpression, "");
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(LabelDesignFile, AFileCutAnywhereLoadsNothing)
{
    const QByteArray golden = GoldenBytes();
    // Every proper prefix is tried, from the empty file up to one byte short. This cuts the file
    // at every field boundary and inside every multi-byte field.
    for (qsizetype size = 0; size < golden.size(); ++size) {
        WriteFile(QStringLiteral("cut"), golden.left(size));
        TLabelDesign design = MarkedDesign();
        // The errors are cleared for each size, so the check sees only this load's messages.
        Messages.Errors.clear();
        ASSERT_FALSE(LoadLabelDesign(design, QStringLiteral("cut"), Folder.path())) << size;
        ASSERT_EQ(Messages.Errors, QStringList { "Error occured while loading labels file." }) << size;
        // The caller's design must stay unchanged wherever the file ends, so a load may not write
        // into it before the whole file has been read.
        ExpectMarked(design);
    }
}

TEST_F(LabelDesignFile, DamagedAndForeignFilesAreRefused)
{
    // A small design whose raw bytes the cases change one at a time.
    struct TRaw
    {
        // The defaults describe a small design with one text box, and each case below changes one
        // field.
        int orientation = 0, labelsType = 1, operand = 0, op = 0, competitorSort = 7, clubSort = 0,
            border = 0;
        int boxType = 1, background = 0, dataType = 2, alignment = 0, stageType = 0;
        bool image = false; // an image box with 10 bytes of data and imageSize
        std::int64_t imageSize = 10;
    };
    // Builds the current layout with one box record. When image is set, the type byte becomes 2
    // and a picture trailer follows with exactly 10 data bytes, whatever imageSize declares.
    const auto file = [](const TRaw& aRaw) {
        TBytes bytes;
        bytes.Ascii("Quorva labels v4.3.1").Int(9).Raw8(aRaw.orientation);
        for (int value : { 21000, 29700, 3000, 3000, 1000, 1000, 1, 1, 100, 100 })
            bytes.Int(value);
        bytes.Raw8(aRaw.labelsType).Raw8(aRaw.operand).EmptyText().Raw8(aRaw.op).Bool(true);
        bytes.Raw8(aRaw.competitorSort).Raw8(aRaw.clubSort).Raw8(aRaw.border).Int(1);
        bytes.Raw8(aRaw.image ? 2 : aRaw.boxType).Int(0).Int(0).Int(0).Int(0).DefaultFont();
        bytes.Raw8(aRaw.background).Raw32(0).Raw8(aRaw.dataType).Raw8(aRaw.alignment).EmptyText().EmptyText();
        bytes.Int(1).Raw8(aRaw.stageType);
        if (aRaw.image)
            bytes.Int(4).Raw64(std::uint64_t(aRaw.imageSize)).Bytes(QByteArray(10, 'x'));
        return bytes.Data();
    };
    const QString loading = QStringLiteral("Error occured while loading labels file.");
    const QString foreign = QStringLiteral("This file is not Quorva labels file.");
    struct TCase
    {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Out-of-range enumeration bytes and a picture size past the end (11 against 10 bytes) or with
    // the sign bit set give the loading error. A different header text gives the foreign-file
    // error instead. The header cases replace the first 22 bytes (the short-form tag, the length
    // and 20 characters) and keep the rest of an otherwise loadable file.
    const TCase cases[] = {
        { "orientation", file({ .orientation = 2 }), loading },
        { "labels type", file({ .labelsType = 2 }), loading },
        { "operator", file({ .op = 11 }), loading },
        { "competitor sort", file({ .competitorSort = 15 }), loading },
        { "club sort", file({ .clubSort = 7 }), loading },
        { "border", file({ .border = 11 }), loading },
        { "box type", file({ .boxType = 5 }), loading },
        { "background", file({ .background = 2 }), loading },
        { "alignment", file({ .alignment = 3 }), loading },
        { "stage type", file({ .stageType = 2 }), loading },
        { "image size past the end", file({ .image = true, .imageSize = 11 }), loading },
        { "image size negative", file({ .image = true, .imageSize = std::int64_t(0x8000000000000000ull) }),
            loading },
        { "report design", TBytes().Ascii("Quorva reports v4.3.1").Data() + file({}).mid(22), foreign },
        { "newer labels", TBytes().Ascii("Quorva labels v4.3.2").Data() + file({}).mid(22), foreign },
        { "text file", QByteArray("\x06\x05hello world"), foreign },
    };
    for (const TCase& test : cases) {
        WriteFile(QStringLiteral("damaged"), test.bytes);
        TLabelDesign design = MarkedDesign();
        Messages.Errors.clear();
        EXPECT_FALSE(LoadLabelDesign(design, QStringLiteral("damaged"), Folder.path())) << test.name;
        EXPECT_EQ(Messages.Errors, QStringList { test.message }) << test.name;
        ExpectMarked(design);
    }

    // The same small file is sound, and data-type bytes are kept whatever they hold.
    WriteFile(QStringLiteral("sound"), file({ .operand = 200, .dataType = 200 }));
    TLabelDesign design;
    ASSERT_TRUE(LoadLabelDesign(design, QStringLiteral("sound"), Folder.path()));
    EXPECT_EQ(int(design.ConditionOperand1), 200);
    EXPECT_EQ(int(design.ListOfBoxes[0]->SimpleExpressionBoxDataType), 200);
    // A data type that matches no known field gives an empty expression rather than a failure.
    EXPECT_EQ(design.ListOfBoxes[0]->GetExpression(), "");
    ASSERT_TRUE(SaveLabelDesign(design, QStringLiteral("sound2"), Folder.path()));
    // Byte-for-byte equality shows that the unknown operand and data-type values survive the round
    // trip.
    EXPECT_EQ(ReadFile(QStringLiteral("sound2")), ReadFile(QStringLiteral("sound")));
    // A picture of a kind this program does not know is skipped, and the rest is read.
    QByteArray unknownKind = file({ .image = true });
    // The last 18 bytes are the eight-byte size and the 10 data bytes, so size-19 is the value
    // byte after the integer tag 2. Setting it to 9 keeps the one-byte form.
    unknownKind[unknownKind.size() - 19] = 9; // the kind's value, before size and data
    WriteFile(QStringLiteral("unknown"), unknownKind);
    TLabelDesign withUnknown;
    ASSERT_TRUE(LoadLabelDesign(withUnknown, QStringLiteral("unknown"), Folder.path()));
    EXPECT_TRUE(withUnknown.ListOfBoxes[0]->Picture.IsEmpty());

    Messages.Errors.clear();
    TLabelDesign missing = MarkedDesign();
    // A missing file has its own message and also leaves the design marked.
    EXPECT_FALSE(LoadLabelDesign(missing, QStringLiteral("missing"), Folder.path()));
    EXPECT_EQ(Messages.Errors, QStringList { "Labels file does not exist." });
    ExpectMarked(missing);
}

TEST_F(LabelDesignFile, AFailedSaveKeepsThePreviousFile)
{
    TLabelDesign small;
    // This small design is saved before the size limit is set, and its bytes serve as the earlier
    // contents that must survive.
    ASSERT_TRUE(SaveLabelDesign(small, QStringLiteral("sheet"), Folder.path()));
    const QByteArray before = ReadFile(QStringLiteral("sheet"));

    // A disk that fills up: no file may grow beyond 64 bytes while saving.
    TLabelDesign golden = GoldenDesign();
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored first because exceeding RLIMIT_FSIZE otherwise kills the process. With
    // the signal ignored, the write fails with an error that the save can report.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    limited.rlim_cur = 64;
    // Only the soft limit is lowered, so the original can be restored without privileges.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The golden design with its images is far over 64 bytes, so this save must fail part-way. The
    // limit is restored right after it, so later writes are not cut short.
    const bool saved = SaveLabelDesign(golden, QStringLiteral("sheet"), Folder.path());
    ::setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_FALSE(saved);
    // The failed save must not record the name.
    EXPECT_EQ(golden.FileName, "");
    ASSERT_EQ(Messages.Errors.size(), 1);
    const QString prefix = QStringLiteral("Error occured while saving labels file.");
    EXPECT_TRUE(Messages.Errors[0].startsWith(prefix));
    EXPECT_GT(Messages.Errors[0].size(), prefix.size()); // the cause follows
    // The earlier contents must survive, and no partial or temporary file may be left beside them.
    EXPECT_EQ(ReadFile(QStringLiteral("sheet")), before);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList { "sheet" });

    // A file that cannot be created is reported too.
    Messages.Errors.clear();
    // The file cannot be created in a folder that does not exist, and the save reports this with
    // the same prefix followed by a cause.
    EXPECT_FALSE(SaveLabelDesign(golden, QStringLiteral("sheet"), PathOf(QStringLiteral("missing"))));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors[0].startsWith(prefix));
    EXPECT_GT(Messages.Errors[0].size(), prefix.size());
}

TEST_F(LabelDesignFile, NamesOutsideTheFolderAreRefused)
{
    // The design folder is a subfolder, so the file outside it sits one level up, where ../outside
    // would reach.
    QDir(Folder.path()).mkdir(QStringLiteral("Labels"));
    const QString labels = PathOf(QStringLiteral("Labels"));
    WriteFile(QStringLiteral("outside"), GoldenBytes());
    // Each name must be refused: the empty name, the dot names, both separators, an embedded NUL
    // (the name has three code units), an absolute path and a leading dot.
    const QString names[] = { QString(), QStringLiteral("."), QStringLiteral(".."),
        QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral("..\\outside"),
        QString::fromUtf16(u"a\0b", 3), PathOf(QStringLiteral("outside")), QStringLiteral(".hidden") };
    for (const QString& name : names) {
        TLabelDesign design = MarkedDesign();
        Messages.Errors.clear();
        EXPECT_FALSE(LoadLabelDesign(design, name, labels)) << name.toStdString();
        EXPECT_FALSE(SaveLabelDesign(design, name, labels)) << name.toStdString();
        // Load and save each report one error, and the first must be exactly the text that
        // CheckDesignFileName gives for that name.
        ASSERT_EQ(Messages.Errors.size(), 2) << name.toStdString();
        EXPECT_EQ(Messages.Errors[0], CheckDesignFileName(name));
        ExpectMarked(design);
    }
    // Nothing was created in the folder, and the file outside it is unchanged.
    EXPECT_TRUE(QDir(labels).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ReadFile(QStringLiteral("outside")), GoldenBytes());
    // Dots and spaces inside a name are allowed, and an accepted name gives an empty message.
    EXPECT_TRUE(CheckDesignFileName(QStringLiteral("Result sheet A6 ...v2")).isEmpty());
}

} // namespace
