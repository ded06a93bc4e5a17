/*
 * Implements the label model: embedded pictures kept as their file bytes and decoded on first use,
 * the choice of a box's expression and text, and the design's move and box ownership. A box
 * reaches its design through Owner and its data through CompetitionLoader, both set from outside;
 * GetDisplayText reads them, while DisplayText takes the snapshot and labels type as arguments.
 * TLabelDesign re-points Owner at itself whenever a box is added or the design is moved, so its
 * boxes stay usable after a move.
 */
#include "output/labels/Labels.h"

#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/labels/LabelDataTypeManager.h"
#include "output/pages/PictureDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

// --- TLabelPicture

TLabelPicture::TLabelPicture(std::int32_t aKind, QByteArray aBytes)
{
    // Kinds 1..5 are accepted, metafiles included; any other kind or no bytes leaves the empty
    // picture.
    if (aKind < pkBitmap || aKind > pkJpeg || aBytes.isEmpty())
        return;
    fKind = TKind(aKind);
    fBytes = std::move(aBytes);
}

std::optional<TLabelPicture> TLabelPicture::FromFile(const QString& aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Metafiles are recognised by file name alone; every other kind is detected from the bytes, so
    // a .png file holding JPEG data is stored as pkJpeg.
    const QString suffix = QFileInfo(aFileName).suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return TLabelPicture(pkMetafile, std::move(bytes));
    // The buffer lets QImageReader inspect the bytes already read without opening the file again.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "bmp")
        return TLabelPicture(pkBitmap, std::move(bytes));
    if (format == "ico")
        return TLabelPicture(pkIcon, std::move(bytes));
    if (format == "png")
        return TLabelPicture(pkPng, std::move(bytes));
    if (format == "jpeg" || format == "jpg")
        return TLabelPicture(pkJpeg, std::move(bytes));
    // Any other detected format, or none, gives no picture.
    return std::nullopt;
}

const QImage& TLabelPicture::Image() const
{
    // The decode result is cached in the mutable fImage, so a picture drawn on many labels is
    // decoded once; a failed decode caches a null image and is not retried.
    if (!fImage) {
        const char* format = nullptr;
        switch (fKind) {
        case pkBitmap:
            format = "BMP";
            break;
        case pkIcon:
            format = "ICO";
            break;
        case pkPng:
            format = "PNG";
            break;
        case pkJpeg:
            format = "JPEG";
            break;
        case pkNone:
        case pkMetafile:
            break;
        }
        // Empty and metafile pictures skip decoding and cache a null image.
        fImage = format ? DecodeDesignPicture(fBytes, format, QStringLiteral("of an image box")) : QImage();
    }
    return *fImage;
}

// --- TLabelBox

QString TLabelBox::GetExpression(int aAutoStage) const
{
    // Both kinds of expression box return their own text unchanged; the stage plays no part for
    // them.
    if (BoxType == lbtAdvancedExpression || BoxType == lbtConditionalImage)
        return AdvancedExpression;
    // Every other box kind, image boxes included, goes through the catalogue entry of its data
    // type; a data type without an entry gives an empty expression.
    const TBoxDataTypeInfo* info = LabelDataTypeManager().BoxTypeInfo(SimpleExpressionBoxDataType);
    if (!info)
        return QString();
    switch (info->BoxAdditionalInfo) {
    case itNone:
        return info->Expression;
    // A fixed-stage box fills its own Stage instead, e.g. Stage 2 with stFixed gives 2 whatever
    // aAutoStage is.
    case itStage: {
        // Every placeholder takes the stage: the chip number reads it twice.
        QString expression = info->Expression;
        return expression.replace(QLatin1String("%d"), QString::number(GetStage(aAutoStage)));
    }
    case itSplitTimes:
        return QString();
    }
    // Reached only for a BoxAdditionalInfo byte outside the three named values.
    return QString();
}

QString TLabelBox::DisplayText(const TCompetition& aSnapshot, TLabelsType aLabelsType, int aAutoStage) const
{
    // Text boxes skip parsing, so they need no snapshot.
    if (BoxType == lbtText)
        return Text;
    // Competitor designs parse with the competitor vocabulary and any other labels type with the
    // club one; a null expression gives empty text.
    const TExpressionPtr expression = CreateExpression(GetExpression(aAutoStage),
        ExpressionIdentifierFunction(aSnapshot,
            aLabelsType == ltCompetitors ? TExpressionVocabulary::Competitor : TExpressionVocabulary::Club));
    return expression ? expression->AsString() : QString();
}

QString TLabelBox::GetDisplayText() const
{
    if (BoxType == lbtText)
        return Text;
    // A non-text box throws here rather than dereference an unset run-time pointer.
    if (!CompetitionLoader || !Owner)
        throw std::logic_error("A label box is evaluated without its snapshot or design");
    return DisplayText(*CompetitionLoader, Owner->LabelsType, AutoStage);
}

QString TLabelBox::GetLabelBoxText() const
{
    switch (BoxType) {
    case lbtText:
        return Text;
    case lbtAdvancedExpression:
        return AdvancedExpression;
    case lbtConditionalImage:
        return QStringLiteral("[IMAGE]: ") + AdvancedExpression;
    case lbtSimpleExpression:
    case lbtImage:
        break;
    }
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    const TBoxDataTypeInfo* info = catalogue.BoxTypeInfo(SimpleExpressionBoxDataType);
    return info ? catalogue.Caption(info->TitleTranslationConstant) : QString();
}

bool TLabelBox::ShowsPosition() const
{
    // Position data types count whatever the box kind, so even an image box with one of them does.
    if (SimpleExpressionBoxDataType == dtCompetitorOneStagePosition
        || SimpleExpressionBoxDataType == dtCompetitorOverallPosition)
        return true;
    // Only expression boxes are searched; a text box whose Text names a position identifier does
    // not count.
    if (BoxType != lbtAdvancedExpression && BoxType != lbtConditionalImage)
        return false;
    return AdvancedExpression.contains(QLatin1String("COMPETITOR_ONE_STAGE_POSITION"), Qt::CaseInsensitive)
        || AdvancedExpression.contains(QLatin1String("COMPETITOR_OVERALL_POSITION"), Qt::CaseInsensitive);
}

// --- TLabelDesign

TLabelDesign::TLabelDesign(TLabelDesign&& aOther) noexcept
{
    *this = std::move(aOther);
}

TLabelDesign& TLabelDesign::operator=(TLabelDesign&& aOther) noexcept
{
    // A self-move must stop here, because moving ListOfBoxes into itself and then clearing it
    // would lose every box.
    if (this == &aOther)
        return *this;
    // Each field is transferred one by one, run-time fields included; a member left out here keeps
    // the target's old value after a move.
    PaperType = aOther.PaperType;
    Orientation = aOther.Orientation;
    PaperWidth = aOther.PaperWidth;
    PaperHeight = aOther.PaperHeight;
    LabelWidth = aOther.LabelWidth;
    LabelHeight = aOther.LabelHeight;
    FirstLabelTop = aOther.FirstLabelTop;
    FirstLabelLeft = aOther.FirstLabelLeft;
    Rows = aOther.Rows;
    Columns = aOther.Columns;
    HorizontalDistance = aOther.HorizontalDistance;
    VerticalDistance = aOther.VerticalDistance;
    SortCompetitorsBy = aOther.SortCompetitorsBy;
    SortClubsBy = aOther.SortClubsBy;
    ConditionOperand1 = aOther.ConditionOperand1;
    ConditionOperand2 = std::move(aOther.ConditionOperand2);
    ConditionOperator = aOther.ConditionOperator;
    LabelsType = aOther.LabelsType;
    PrintVacants = aOther.PrintVacants;
    LabelBorder = aOther.LabelBorder;
    ListOfBoxes = std::move(aOther.ListOfBoxes);
    // A moved-from vector is only valid but unspecified, so clearing it makes sure the source
    // holds no boxes afterwards.
    aOther.ListOfBoxes.clear();
    FileName = std::move(aOther.FileName);
    PrintType = aOther.PrintType;
    ApplyPrintCondition = aOther.ApplyPrintCondition;
    ListOfIDsToPrint = std::move(aOther.ListOfIDsToPrint);
    OpenType = aOther.OpenType;
    // Only boxes that pointed at the source are re-pointed; an Owner set to some other design is
    // left as it is.
    for (const auto& box : ListOfBoxes)
        if (box->Owner == &aOther)
            box->Owner = this;
    return *this;
}

TLabelBox& TLabelDesign::AddBox(std::unique_ptr<TLabelBox> aBox)
{
    // Boxes are held by unique_ptr, so the returned reference stays valid as the vector grows,
    // with Owner already set for GetDisplayText.
    aBox->Owner = this;
    ListOfBoxes.push_back(std::move(aBox));
    return *ListOfBoxes.back();
}

TLabelBox& TLabelDesign::AddBox()
{
    return AddBox(std::make_unique<TLabelBox>());
}

void TLabelDesign::AssignExceptBoxes(const TLabelDesign& aSource)
{
    PaperType = aSource.PaperType;
    Orientation = aSource.Orientation;
    PaperWidth = aSource.PaperWidth;
    PaperHeight = aSource.PaperHeight;
    LabelWidth = aSource.LabelWidth;
    LabelHeight = aSource.LabelHeight;
    FirstLabelTop = aSource.FirstLabelTop;
    FirstLabelLeft = aSource.FirstLabelLeft;
    Rows = aSource.Rows;
    Columns = aSource.Columns;
    HorizontalDistance = aSource.HorizontalDistance;
    VerticalDistance = aSource.VerticalDistance;
    ConditionOperand1 = aSource.ConditionOperand1;
    ConditionOperand2 = aSource.ConditionOperand2;
    ConditionOperator = aSource.ConditionOperator;
    LabelsType = aSource.LabelsType;
    PrintVacants = aSource.PrintVacants;
}

bool TLabelDesign::NeedToLoadAllCompetitors() const
{
    // Stops at the first box that shows a position; a design without boxes returns false.
    for (const auto& box : ListOfBoxes)
        if (box->ShowsPosition())
            return true;
    return false;
}

bool TLabelDesign::HasSplitTimesBox() const
{
    // Image boxes never count here, even with the split-times data type, because IsSplitTimesBox
    // excludes them.
    for (const auto& box : ListOfBoxes)
        if (box->IsSplitTimesBox())
            return true;
    return false;
}
