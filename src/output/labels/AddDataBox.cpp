/*
 * Carries label box settings between a TLabelBox and the values the dialog edits. DataBoxValuesOf
 * or NewDataBoxValues fill a TDataBoxValues, CheckDataBoxValues decides whether it may be stored,
 * and ApplyDataBoxValues writes it back. Which data types a box may show depends on the labels
 * type through the catalogue from LabelDataTypeManager: clubs labels take club boxes, and every
 * other labels type takes competitor boxes.
 */
#include "output/labels/AddDataBox.h"

#include "core/base/Translations.h"
#include "output/expr/ExpressionCheck.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool IsOffered(TBoxDataType aDataType, TLabelsType aLabelsType)
{
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    return aLabelsType == ltClubs ? catalogue.IsClubBox(aDataType) : catalogue.IsCompetitorBox(aDataType);
}

TExpressionVocabulary Vocabulary(TLabelsType aLabelsType)
{
    return aLabelsType == ltClubs ? TExpressionVocabulary::Club : TExpressionVocabulary::Competitor;
}

} // namespace

std::vector<const TBoxDataTypeInfo*> OfferedBoxDataTypes(TLabelsType aLabelsType)
{
    std::vector<const TBoxDataTypeInfo*> offered;
    for (const TBoxDataTypeInfo& info : LabelDataTypeManager().ListOfBoxDataTypeInfo())
        if (IsOffered(info.BoxDataType, aLabelsType))
            offered.push_back(&info);
    return offered;
}

TDataBoxValues NewDataBoxValues(int aFieldType, TLabelsType aLabelsType)
{
    TDataBoxValues values;
    values.FieldType = aFieldType;
    values.Font.Name = QStringLiteral("Times New Roman");
    values.Font.Size = 12;
    const auto offered = OfferedBoxDataTypes(aLabelsType);
    // When nothing is offered, DataType stays dtNone.
    if (!offered.empty())
        values.DataType = offered.front()->BoxDataType;
    return values;
}

TDataBoxValues DataBoxValuesOf(const TLabelBox& aBox, int aFieldType, TLabelsType aLabelsType)
{
    TDataBoxValues values;
    values.FieldType = aFieldType;
    values.Text = aBox.Text;
    // A data type kept from the other labels type becomes dtNone, so the dialog shows no
    // selection.
    values.DataType = IsOffered(aBox.SimpleExpressionBoxDataType, aLabelsType)
        ? aBox.SimpleExpressionBoxDataType
        : dtNone;
    values.Expression = aBox.AdvancedExpression;
    values.IsConditionalImage = aBox.BoxType == lbtConditionalImage;
    // Values are normalised here: any stage type but stFixed becomes stAuto, a stage of 0 becomes
    // 1 and 12 becomes 10, and any background but btColoured becomes transparent.
    values.StageType = aBox.StageType == stFixed ? stFixed : stAuto;
    values.Stage = std::clamp(aBox.Stage, 1, 10);
    values.Alignment = aBox.Alignment;
    values.BackgroundType = aBox.BackgroundType == btColoured ? btColoured : btTransparent;
    values.BackgroundColor = aBox.BackgroundColor;
    values.Font = aBox.Font;
    return values;
}

TBoxAdditionalInfoType DataBoxAdditionalInfo(int aFieldType, TBoxDataType aDataType)
{
    // Only data boxes have a right-hand page, and a data type without catalogue info gets none
    // either.
    if (aFieldType != dbfData)
        return itNone;
    const TBoxDataTypeInfo* info = LabelDataTypeManager().BoxTypeInfo(aDataType);
    return info ? info->BoxAdditionalInfo : itNone;
}

std::optional<TDataBoxRefusal> CheckDataBoxValues(const TDataBoxValues& aValues, TLabelsType aLabelsType)
{
    switch (aValues.FieldType) {
    case dbfText:
        if (aValues.Text.isEmpty())
            return TDataBoxRefusal { Tr(QStringLiteral("STR_INPUT_TEXT"),
                                         QStringLiteral("Please input text to be displayed.")),
                TDataBoxField::Text };
        return std::nullopt;
    case dbfExpression:
        // Any std::exception from the check becomes the refusal message, with what() read as
        // UTF-8.
        try {
            CheckExpression(aValues.Expression, etLabels, Vocabulary(aLabelsType));
        } catch (const std::exception& e) {
            return TDataBoxRefusal { QString::fromUtf8(e.what()), TDataBoxField::Expression };
        }
        return std::nullopt;
    // Covers dbfData and every other field type value.
    default:
        // A box kept from a design of the other labels type has no selection; it must not be stored
        // with a data type the label cannot show.
        if (!IsOffered(aValues.DataType, aLabelsType))
            return TDataBoxRefusal { Tr(QStringLiteral("STR_PLEASE_SELECT_INPUT_DATA"),
                                         QStringLiteral("Please select input data.")),
                TDataBoxField::DataType };
        return std::nullopt;
    }
}

void ApplyDataBoxValues(const TDataBoxValues& aValues, TLabelBox& aBox)
{
    aBox.BackgroundColor = aValues.BackgroundColor;
    aBox.Font = aValues.Font;
    switch (aValues.FieldType) {
    case dbfExpression:
        aBox.BoxType = aValues.IsConditionalImage ? lbtConditionalImage : lbtAdvancedExpression;
        aBox.AdvancedExpression = aValues.Expression;
        break;
    case dbfText:
        aBox.BoxType = lbtText;
        aBox.Text = aValues.Text;
        break;
    default:
        aBox.BoxType = lbtSimpleExpression;
        aBox.SimpleExpressionBoxDataType = aValues.DataType;
        // Stage fields are written only for data types with a right-hand page, so other boxes keep
        // their earlier stage. Fields of the other box kinds, such as Text here, are left as they
        // were.
        if (DataBoxAdditionalInfo(dbfData, aValues.DataType) != itNone) {
            aBox.Stage = std::clamp(aValues.Stage, 1, 10);
            aBox.StageType = aValues.StageType;
        }
        break;
    }
    aBox.Alignment = aValues.Alignment;
    aBox.BackgroundType = aValues.BackgroundType;
}

int DataBoxFieldTypeOf(const TLabelBox& aBox)
{
    // Mirrors the BoxType choices in ApplyDataBoxValues, so applying unchanged values keeps a
    // text, expression, conditional image or simple expression box of the same kind.
    switch (aBox.BoxType) {
    case lbtText:
        return dbfText;
    case lbtAdvancedExpression:
    case lbtConditionalImage:
        return dbfExpression;
    default:
        return dbfData;
    }
}
