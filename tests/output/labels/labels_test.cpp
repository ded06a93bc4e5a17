/*
 * Checks the label model without a database: the defaults of TLabelDesign and TLabelBox, the
 * expression and designer caption each kind of box produces, which fields AssignExceptBoxes
 * copies, and that a moved design carries its boxes and their owner link. It also covers how a
 * design detects boxes that need every competitor loaded, how TLabelPicture keeps encoded bytes
 * and reads them from files, the sizes and order of the data type catalogue, and how
 * LabelSheetPicture scales a sheet into a preview. Only the caption test touches global state: it
 * swaps MainTranslationStore and puts it back.
 */
#include "core/base/Translations.h"
#include "output/expr/IdentifierSets.h"
#include "output/labels/LabelDataTypeManager.h"
#include "output/labels/LabelSheetPicture.h"
#include "output/labels/Labels.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Encodes a 4 x 3 image of one colour in aFormat; only the PNG copy is checked by pixel, while the
// JPEG and BMP copies are compared by their bytes alone.
QByteArray EncodedImage(const char* aFormat)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, aFormat);
    return bytes;
}

TEST(LabelModel, NewDesignAndNewBoxHaveTheirDefaults)
{
    // Measurements are in hundredths of a millimetre: a 210 x 297 mm page with one 30 x 30 mm
    // label 10 mm from the top and left, and 1 mm gaps.
    const TLabelDesign design;
    EXPECT_EQ(design.PaperType, 9);
    EXPECT_EQ(design.Orientation, lpoPortrait);
    EXPECT_EQ(design.PaperWidth, 21000);
    EXPECT_EQ(design.PaperHeight, 29700);
    EXPECT_EQ(design.LabelWidth, 3000);
    EXPECT_EQ(design.LabelHeight, 3000);
    EXPECT_EQ(design.FirstLabelTop, 1000);
    EXPECT_EQ(design.FirstLabelLeft, 1000);
    EXPECT_EQ(design.Rows, 1);
    EXPECT_EQ(design.Columns, 1);
    EXPECT_EQ(design.HorizontalDistance, 100);
    EXPECT_EQ(design.VerticalDistance, 100);
    EXPECT_EQ(design.SortCompetitorsBy, cstCategoryName);
    EXPECT_EQ(design.SortClubsBy, clstNoSort);
    EXPECT_EQ(design.ConditionOperand1, dtNone);
    EXPECT_EQ(design.ConditionOperator, opNone);
    EXPECT_EQ(design.LabelsType, ltCompetitors);
    EXPECT_TRUE(design.PrintVacants);
    EXPECT_EQ(design.LabelBorder, npsNone);
    EXPECT_TRUE(design.ListOfBoxes.empty());
    EXPECT_EQ(design.PrintType, ptPrintAll);
    EXPECT_TRUE(design.ApplyPrintCondition);
    EXPECT_EQ(design.OpenType, olptPreview);

    // A new box is a plain black text box on a transparent background, with no picture and no
    // loader.
    const TLabelBox box;
    EXPECT_EQ(box.BoxType, lbtText);
    EXPECT_EQ(box.Font.Color, DesignColorBlack);
    EXPECT_FALSE(box.Font.Bold || box.Font.Italic || box.Font.Underline || box.Font.StrikeOut);
    EXPECT_EQ(box.BackgroundType, btTransparent);
    EXPECT_EQ(box.BackgroundColor, DesignColorWhite);
    EXPECT_EQ(box.SimpleExpressionBoxDataType, dtNone);
    EXPECT_EQ(box.Alignment, taLeftJustify);
    EXPECT_EQ(box.Stage, 1);
    EXPECT_EQ(box.StageType, stAuto);
    EXPECT_EQ(box.AutoStage, 1);
    EXPECT_TRUE(box.Picture.IsEmpty());
    EXPECT_EQ(box.CompetitionLoader, nullptr);
}

TEST(LabelModel, ExpressionOfEveryKindOfBox)
{
    // Stage arguments come from Stage for stFixed and from AutoStage for stAuto, so the first chip
    // case yields (3) and the second (2). Start numbers and club fields take no stage at all, and
    // chip and start numbers are wrapped so that -1 shows as empty text.
    struct TCase
    {
        TLabelBoxType type;
        int dataType;
        TStageType stageType;
        int stage;
        int autoStage;
        const char* expected;
    } cases[] = {
        { lbtSimpleExpression, dtCompetitorChipNumber, stFixed, 3, 1,
            "if(COMPETITOR_CHIP_NUMBER(3)<>-1, COMPETITOR_CHIP_NUMBER(3), '')" },
        { lbtSimpleExpression, dtCompetitorChipNumber, stAuto, 3, 2,
            "if(COMPETITOR_CHIP_NUMBER(2)<>-1, COMPETITOR_CHIP_NUMBER(2), '')" },
        { lbtSimpleExpression, dtCompetitorStartTime, stFixed, 1, 3, "COMPETITOR_START_TIME(1)" },
        { lbtSimpleExpression, dtCompetitorOverallPosition, stAuto, 1, 10,
            "COMPETITOR_OVERALL_POSITION(10)" },
        { lbtSimpleExpression, dtCompetitorStartNumber, stFixed, 2, 1,
            "if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')" },
        { lbtSimpleExpression, dtClubCountryShortName, stAuto, 1, 1, "CLUB_COUNTRY_SHORT_NAME" },
        { lbtSimpleExpression, dtDate, stAuto, 1, 1, "CURRENT_DATE_STR" },
        // No catalogue entry, or the split-times box: nothing to evaluate.
        { lbtSimpleExpression, dtCompetitorSplitTimes, stFixed, 1, 1, "" },
        { lbtSimpleExpression, dtNone, stAuto, 1, 1, "" },
        { lbtSimpleExpression, dtCompetitorStartNumberStr, stAuto, 1, 1, "" },
        { lbtSimpleExpression, dtOldImage_NowDummy, stAuto, 1, 1, "" },
        { lbtSimpleExpression, 200, stAuto, 1, 1, "" },
        // Expression boxes take their own text, whatever data type they carry.
        { lbtAdvancedExpression, dtCompetitorChipNumber, stFixed, 3, 1, "COMPETITOR_CLASS + '!'" },
        { lbtConditionalImage, dtNone, stAuto, 1, 1, "COMPETITOR_CLASS + '!'" },
    };
    // Every case also sets AdvancedExpression, so simple boxes must ignore it.
    for (const TCase& test : cases) {
        TLabelBox box;
        box.BoxType = test.type;
        // 200 is cast to TBoxDataType though no case names it, so an unknown value must yield an
        // empty expression.
        box.SimpleExpressionBoxDataType = TBoxDataType(test.dataType);
        box.StageType = test.stageType;
        box.Stage = test.stage;
        box.AutoStage = test.autoStage;
        box.AdvancedExpression = QStringLiteral("COMPETITOR_CLASS + '!'");
        EXPECT_EQ(box.GetExpression(), QString::fromLatin1(test.expected)) << test.dataType;
        // GetStage makes the same choice as the expression's stage argument.
        EXPECT_EQ(box.GetStage(), test.stageType == stFixed ? test.stage : test.autoStage);
    }
}

TEST(LabelModel, DesignerTextOfEveryKindOfBox)
{
    TLabelBox box;
    box.Text = QStringLiteral("Welcome");
    box.AdvancedExpression = QStringLiteral("COMPETITOR_CLASS");
    // A new box is lbtText, so it shows its Text even though an expression is set.
    EXPECT_EQ(box.GetLabelBoxText(), "Welcome");
    box.BoxType = lbtAdvancedExpression;
    EXPECT_EQ(box.GetLabelBoxText(), "COMPETITOR_CLASS");
    box.BoxType = lbtConditionalImage;
    // Conditional images show their expression behind the "[IMAGE]: " prefix.
    EXPECT_EQ(box.GetLabelBoxText(), "[IMAGE]: COMPETITOR_CLASS");
    box.BoxType = lbtSimpleExpression;
    box.SimpleExpressionBoxDataType = dtCompetitorClass;
    // Simple expressions show the catalogue caption; dtCompetitorStartNumberStr has no catalogue
    // entry, hence the empty text below.
    EXPECT_EQ(box.GetLabelBoxText(), "Competitor->Class name");
    box.SimpleExpressionBoxDataType = dtCompetitorClubCountryShortName;
    EXPECT_EQ(box.GetLabelBoxText(), "Competitor->Club->Country->Short name");
    box.SimpleExpressionBoxDataType = dtCompetitorStartNumberStr;
    EXPECT_EQ(box.GetLabelBoxText(), "");

    // Captions come from the translation store.
    TTranslationStore store;
    store.SetText(TTranslationStore::EnglishLanguage, QString(),
        QStringLiteral("STR_LABEL_BOX_COMPETITOR_CLASS"), QStringLiteral("Kategorie"));
    // The global store is replaced by a local one and restored at the end. The checks in between
    // are non-fatal EXPECTs, so the restore is always reached before the local store is destroyed.
    TTranslationStore* previous = MainTranslationStore;
    MainTranslationStore = &store;
    box.SimpleExpressionBoxDataType = dtCompetitorClass;
    EXPECT_EQ(box.GetLabelBoxText(), "Kategorie");
    MainTranslationStore = previous;
}

TEST(LabelModel, AssignExceptBoxesCopiesThePaperAndConditionOnly)
{
    TLabelDesign source;
    source.PaperType = 256;
    source.Orientation = lpoLandscape;
    source.PaperWidth = 10000;
    source.PaperHeight = 15000;
    source.LabelWidth = 7000;
    source.LabelHeight = 3500;
    source.FirstLabelTop = 500;
    source.FirstLabelLeft = 600;
    source.Rows = 8;
    source.Columns = 3;
    source.HorizontalDistance = 0;
    source.VerticalDistance = 50;
    source.ConditionOperand1 = dtCompetitorClass;
    source.ConditionOperand2 = QStringLiteral("H21");
    source.ConditionOperator = opBeginsWith;
    source.LabelsType = ltClubs;
    source.PrintVacants = false;
    source.SortCompetitorsBy = cstStartNumber;
    source.SortClubsBy = clstLongName;
    source.LabelBorder = npsDash;
    source.FileName = QStringLiteral("source");
    // The source's box must not reach the target, whose own box has to survive.
    source.AddBox();

    TLabelDesign target;
    target.AddBox().Text = QStringLiteral("kept");
    target.FileName = QStringLiteral("target");
    // PrintType is a run-time field and must keep the target's value.
    target.PrintType = ptPrintByID;
    target.AssignExceptBoxes(source);

    EXPECT_EQ(target.PaperType, 256);
    EXPECT_EQ(target.Orientation, lpoLandscape);
    EXPECT_EQ(target.PaperWidth, 10000);
    EXPECT_EQ(target.PaperHeight, 15000);
    EXPECT_EQ(target.LabelWidth, 7000);
    EXPECT_EQ(target.LabelHeight, 3500);
    EXPECT_EQ(target.FirstLabelTop, 500);
    EXPECT_EQ(target.FirstLabelLeft, 600);
    EXPECT_EQ(target.Rows, 8);
    EXPECT_EQ(target.Columns, 3);
    EXPECT_EQ(target.HorizontalDistance, 0);
    EXPECT_EQ(target.VerticalDistance, 50);
    EXPECT_EQ(target.ConditionOperand1, dtCompetitorClass);
    EXPECT_EQ(target.ConditionOperand2, "H21");
    EXPECT_EQ(target.ConditionOperator, opBeginsWith);
    EXPECT_EQ(target.LabelsType, ltClubs);
    EXPECT_FALSE(target.PrintVacants);
    // Untouched: sorts, border, boxes, file name, run-time fields.
    EXPECT_EQ(target.SortCompetitorsBy, cstCategoryName);
    EXPECT_EQ(target.SortClubsBy, clstNoSort);
    EXPECT_EQ(target.LabelBorder, npsNone);
    ASSERT_EQ(target.ListOfBoxes.size(), 1u);
    EXPECT_EQ(target.ListOfBoxes[0]->Text, "kept");
    EXPECT_EQ(target.FileName, "target");
    EXPECT_EQ(target.PrintType, ptPrintByID);
}

TEST(LabelModel, AMovedDesignTakesItsBoxesAlong)
{
    TLabelDesign first;
    first.LabelsType = ltClubs;
    TLabelBox* box = &first.AddBox();
    // AddBox sets the box's Owner to the design it was added to.
    EXPECT_EQ(box->Owner, &first);
    TLabelDesign second = std::move(first);
    ASSERT_EQ(second.ListOfBoxes.size(), 1u);
    // The box object itself moves: the same pointer is found in the new design, and its Owner now
    // points there.
    EXPECT_EQ(second.ListOfBoxes[0].get(), box);
    EXPECT_EQ(box->Owner, &second);
    EXPECT_TRUE(first.ListOfBoxes.empty());
    // Without a snapshot a box cannot be evaluated; a text box needs none.
    box->BoxType = lbtAdvancedExpression;
    EXPECT_THROW(box->GetDisplayText(), std::logic_error);
    box->BoxType = lbtText;
    box->Text = QStringLiteral("fixed");
    EXPECT_EQ(box->GetDisplayText(), "fixed");
}

TEST(LabelModel, BoxesThatNeedTheWholeField)
{
    struct TCase
    {
        TLabelBoxType type;
        TBoxDataType dataType;
        const char* expression;
        bool showsPosition;
    } cases[] = {
        { lbtSimpleExpression, dtCompetitorOneStagePosition, "", true },
        { lbtSimpleExpression, dtCompetitorOverallPosition, "", true },
        { lbtSimpleExpression, dtCompetitorOverallTime, "", false },
        { lbtAdvancedExpression, dtNone, "'Place: ' + competitor_one_stage_position(1)", true },
        { lbtConditionalImage, dtNone, "if(Competitor_Overall_Position(2)='1', 'gold.png', '')", true },
        { lbtAdvancedExpression, dtNone, "COMPETITOR_COMPETITION_TIME(1)", false },
        // A fixed text is never evaluated.
        { lbtText, dtNone, "COMPETITOR_OVERALL_POSITION(1)", false },
    };
    for (const TCase& test : cases) {
        TLabelDesign design;
        // A plain first box comes ahead of each case, so the check must look past the first box.
        design.AddBox().Text = QStringLiteral("first");
        TLabelBox& box = design.AddBox();
        box.BoxType = test.type;
        box.SimpleExpressionBoxDataType = test.dataType;
        box.AdvancedExpression = QString::fromLatin1(test.expression);
        // Text is given the expression too, so the lbtText case carries a position function that
        // must still not count.
        box.Text = box.AdvancedExpression;
        // Position functions count whatever their letter case, as the lower- and mixed-case
        // expressions show; times alone need no whole field.
        EXPECT_EQ(design.NeedToLoadAllCompetitors(), test.showsPosition) << test.expression << test.dataType;
    }
}

TEST(LabelModel, PictureKeepsItsBytesAndDecodesOnDemand)
{
    const QByteArray png = EncodedImage("PNG");
    const TLabelPicture picture(TLabelPicture::pkPng, png);
    EXPECT_EQ(picture.Kind(), TLabelPicture::pkPng);
    EXPECT_EQ(picture.Bytes(), png);
    // Image() decodes the kept bytes into the 4 x 3 pixels in the colour EncodedImage used.
    EXPECT_EQ(picture.Image().size(), QSize(4, 3));
    EXPECT_EQ(picture.Image().pixelColor(1, 1), QColor(200, 30, 40));

    // A metafile is kept though Qt cannot draw it; an unknown kind is no picture.
    const TLabelPicture metafile(TLabelPicture::pkMetafile, QByteArray("\xD7\xCD\xC6\x9A metafile"));
    EXPECT_FALSE(metafile.IsEmpty());
    EXPECT_TRUE(metafile.Image().isNull());
    // Kind 7 is no known kind, and PNG bytes do not change that; empty bytes of a known kind are
    // no picture either.
    EXPECT_TRUE(TLabelPicture(7, png).IsEmpty());
    EXPECT_TRUE(TLabelPicture(TLabelPicture::pkPng, QByteArray()).IsEmpty());

    QTemporaryDir folder;
    const struct
    {
        const char* name;
        QByteArray bytes;
        TLabelPicture::TKind kind;
    } files[] = {
        { "logo.png", png, TLabelPicture::pkPng },
        { "photo.jpg", EncodedImage("JPEG"), TLabelPicture::pkJpeg },
        { "old.bmp", EncodedImage("BMP"), TLabelPicture::pkBitmap },
        { "vector.wmf", QByteArray("\xD7\xCD\xC6\x9A metafile"), TLabelPicture::pkMetafile },
    };
    // Each file must come back with the listed kind and its bytes unchanged.
    for (const auto& file : files) {
        QFile out(folder.filePath(QString::fromLatin1(file.name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.bytes);
        out.close();
        const std::optional<TLabelPicture> read = TLabelPicture::FromFile(out.fileName());
        ASSERT_TRUE(read) << file.name;
        EXPECT_EQ(read->Kind(), file.kind) << file.name;
        EXPECT_EQ(read->Bytes(), file.bytes) << file.name;
    }
    QFile text(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    // A file that holds no picture yields no value rather than an empty picture.
    EXPECT_FALSE(TLabelPicture::FromFile(text.fileName()));
}

TEST(LabelCatalogue, NamesEqualTheLabelIdentifierSets)
{
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    EXPECT_EQ(catalogue.CompetitorLabelIdentifierNames(), CompetitorLabelIdentifiers().Names());
    EXPECT_EQ(catalogue.ClubLabelIdentifierNames(), ClubLabelIdentifiers().Names());
    // The counts fix the sets' sizes: an identifier added to only one side fails the equality, and
    // one added to both fails the count.
    EXPECT_EQ(catalogue.CompetitorLabelIdentifierNames().size(), 26);
    EXPECT_EQ(catalogue.ClubLabelIdentifierNames().size(), 10);
}

TEST(LabelCatalogue, EntriesInOfferedOrder)
{
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    // The catalogue offers 32 entries, with first name first and time last.
    ASSERT_EQ(catalogue.ListOfBoxDataTypeInfo().size(), 32u);
    EXPECT_EQ(catalogue.ListOfBoxDataTypeInfo().front().BoxDataType, dtCompetitorFirstName);
    EXPECT_EQ(catalogue.ListOfBoxDataTypeInfo().back().BoxDataType, dtTime);
    EXPECT_EQ(catalogue.BoxTypeInfo(dtCompetitorSplitTimes)->BoxAdditionalInfo, itSplitTimes);
    // Types without an entry give nullptr; the same types gave empty expressions and captions in
    // the model tests.
    EXPECT_EQ(catalogue.BoxTypeInfo(dtCompetitorStartNumberStr), nullptr);
    EXPECT_EQ(catalogue.BoxTypeInfo(dtOldText_NowDummy), nullptr);
    // Competition name is offered for both label types, club long name only for clubs, and split
    // times only for competitors.
    EXPECT_TRUE(catalogue.IsCompetitorBox(dtCompetitionName) && catalogue.IsClubBox(dtCompetitionName));
    EXPECT_TRUE(catalogue.IsClubBox(dtClubLongName) && !catalogue.IsCompetitorBox(dtClubLongName));
    EXPECT_TRUE(
        catalogue.IsCompetitorBox(dtCompetitorSplitTimes) && !catalogue.IsClubBox(dtCompetitorSplitTimes));

    ASSERT_EQ(catalogue.ListOfOperands().size(), 17u);
    EXPECT_EQ(catalogue.ListOfOperands().front().BoxType, dtNone);
    EXPECT_EQ(catalogue.ConditionOperand(dtCompetitorStartNumber)->DataType, odtInteger);
    EXPECT_EQ(catalogue.ConditionOperand(dtCompetitorClass)->DataType, odtString);
    // Overall position is a box data type but not a condition operand.
    EXPECT_EQ(catalogue.ConditionOperand(dtCompetitorOverallPosition), nullptr);
    // dtNone, the first operand, belongs to both label types.
    EXPECT_TRUE(catalogue.IsClubOperand(dtNone) && catalogue.IsCompetitorOperand(dtNone));
    EXPECT_TRUE(
        catalogue.IsClubOperand(dtClubDatabaseId) && !catalogue.IsCompetitorOperand(dtClubDatabaseId));

    ASSERT_EQ(catalogue.ListOfOperators().size(), 10u);
    for (int op = opEquals; op <= opDoesNotContain; ++op) {
        // The operator list is indexed by operator value minus one, and every operator is allowed
        // on both strings and integers.
        EXPECT_EQ(catalogue.ListOfOperators()[std::size_t(op - 1)].ExpressionOperator, op);
        EXPECT_TRUE(catalogue.IsStringOperator(TLabelExpressionOperator(op)));
        EXPECT_TRUE(catalogue.IsIntegerOperator(TLabelExpressionOperator(op)));
    }
    EXPECT_EQ(
        catalogue.Caption(catalogue.ListOfOperators()[5].TitleTranslationConstant), "Greater than or equal");

    ASSERT_EQ(catalogue.ListOfCompetitorSorts().size(), 12u);
    EXPECT_EQ(catalogue.ListOfCompetitorSorts()[5].SortType, cstWREID);
    // The first competitor sort has an empty caption, and Caption turns the last one's translation
    // constant into its English text.
    EXPECT_EQ(catalogue.Caption(catalogue.ListOfCompetitorSorts()[0].TitleTranslationConstant), "");
    EXPECT_EQ(catalogue.Caption(catalogue.ListOfCompetitorSorts()[11].TitleTranslationConstant),
        "Competitor->Club->Database ID");
    ASSERT_EQ(catalogue.ListOfClubSorts().size(), 4u);
    EXPECT_EQ(catalogue.ListOfClubSorts()[3].SortType, clstDatabaseId);
}

TEST(PrinterPapers, TheSheetPictureScalesEveryLabel)
{
    TLabelDesign design;
    design.Columns = 2;
    design.Rows = 3;
    design.FirstLabelLeft = 1000;
    design.FirstLabelTop = 1500;
    design.LabelWidth = 9000;
    design.LabelHeight = 8000;
    design.HorizontalDistance = 500;
    design.VerticalDistance = 1000;

    // Default A4 paper, 210 x 297 mm, fitted into 420 x 420 scales by 420 / 297, so the portrait
    // page is 297 x 420. The first frame's corners at 10, 15 mm and 100, 95 mm become 14, 21 and
    // 141, 134.
    const TLabelSheetPicture portrait = LabelSheetPicture(design, QSize(420, 420));
    EXPECT_EQ(portrait.Page, QSize(297, 420));
    ASSERT_EQ(portrait.Labels.size(), 6u);
    // Column by column: the second frame is the first column's second row.
    EXPECT_EQ(portrait.Labels[0], QRect(QPoint(14, 21), QPoint(141, 134)));
    EXPECT_EQ(portrait.Labels[1].left(), portrait.Labels[0].left());
    EXPECT_EQ(portrait.Labels[1].top(), 148); // (15 + 80 + 10) mm x 297/210
    // Labels[3] starts the second column at 10 + 90 + 5 = 105 mm, which is 148 px.
    EXPECT_EQ(portrait.Labels[3].left(), 148);

    design.Orientation = lpoLandscape;
    const TLabelSheetPicture landscape = LabelSheetPicture(design, QSize(420, 420));
    // Landscape turns the page into 420 x 297 and still places all six frames.
    EXPECT_EQ(landscape.Page, QSize(420, 297));
    EXPECT_EQ(landscape.Labels.size(), 6u);

    // A zero paper width yields no frames at all.
    design.PaperWidth = 0;
    EXPECT_TRUE(LabelSheetPicture(design, QSize(420, 420)).Labels.empty());
}

} // namespace
