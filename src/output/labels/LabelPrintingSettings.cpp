/*
 * Builds what the printing-settings dialog offers from the label data type catalogue, and moves a
 * design's condition, vacants and sort into and out of a plain value struct.
 * OfferedConditionOperands, OperatorsForOperand and OfferedLabelSorts each filter or map the
 * catalogue, by labels type or by operand type. PrintingSettingsOf uses them to fall back to the
 * first offered choice whenever the design's stored one is not offered. ApplyPrintingSettings
 * writes the values back as given, so CheckPrintingSettings has to pass them first.
 */
#include "output/labels/LabelPrintingSettings.h"

#include "core/base/Translations.h"

#include <algorithm>

namespace {

// True when any element satisfies aPredicate and false for an empty list, so PrintingSettingsOf
// reaches its front() branches only after a failed search.
template <class TList, class TPredicate> bool Contains(const TList& aList, TPredicate aPredicate)
{
    return std::any_of(aList.begin(), aList.end(), aPredicate);
}

} // namespace

std::vector<const TLabelOperand*> OfferedConditionOperands(TLabelsType aLabelsType)
{
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    std::vector<const TLabelOperand*> offered;
    for (const TLabelOperand& operand : catalogue.ListOfOperands()) {
        // Club designs get only club operands and competitor designs only competitor operands;
        // catalogue order is kept.
        const bool isOffered = aLabelsType == ltClubs ? catalogue.IsClubOperand(operand.BoxType)
                                                      : catalogue.IsCompetitorOperand(operand.BoxType);
        if (isOffered)
            offered.push_back(&operand);
    }
    return offered;
}

std::vector<const TLabelOperator*> OperatorsForOperand(TBoxDataType aOperand)
{
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    const TLabelOperand* operand = catalogue.ConditionOperand(aOperand);
    std::vector<const TLabelOperator*> offered;
    // No catalogue entry or an untyped operand offers no operator, so PrintingSettingsOf then
    // leaves Operator at opNone.
    if (!operand || operand->DataType == odtNone)
        return offered;
    for (const TLabelOperator& op : catalogue.ListOfOperators()) {
        // Past the check above, any non-integer operand takes the string operator set.
        const bool isOffered = operand->DataType == odtInteger
            ? catalogue.IsIntegerOperator(op.ExpressionOperator)
            : catalogue.IsStringOperator(op.ExpressionOperator);
        if (isOffered)
            offered.push_back(&op);
    }
    return offered;
}

std::vector<TLabelSortChoice> OfferedLabelSorts(TLabelsType aLabelsType)
{
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    std::vector<TLabelSortChoice> sorts;
    if (aLabelsType == ltClubs) {
        for (const TClubsSortHelper& sort : catalogue.ListOfClubSorts())
            sorts.push_back({ int(sort.SortType), catalogue.Caption(sort.TitleTranslationConstant) });
    } else {
        for (const TCompetitorsSortHelper& sort : catalogue.ListOfCompetitorSorts())
            sorts.push_back({ int(sort.SortType), catalogue.Caption(sort.TitleTranslationConstant) });
    }
    return sorts;
}

TLabelPrintingSettingsValues PrintingSettingsOf(const TLabelDesign& aDesign)
{
    TLabelPrintingSettingsValues values;
    const auto operands = OfferedConditionOperands(aDesign.LabelsType);
    // A stored operand not offered for this labels type is replaced by the first offered one, e.g.
    // a competitor operand left on a design switched to clubs; an empty offer leaves dtNone.
    if (Contains(operands, [&](const TLabelOperand* o) { return o->BoxType == aDesign.ConditionOperand1; }))
        values.Operand = aDesign.ConditionOperand1;
    else if (!operands.empty())
        values.Operand = operands.front()->BoxType;

    // The operator is chosen after the operand is settled because the offered set depends on the
    // operand's type: an operator valid only for integers is replaced by the first string operator
    // when the operand is a string one.
    const auto operators = OperatorsForOperand(values.Operand);
    if (Contains(operators,
            [&](const TLabelOperator* o) { return o->ExpressionOperator == aDesign.ConditionOperator; }))
        values.Operator = aDesign.ConditionOperator;
    else if (!operators.empty())
        values.Operator = operators.front()->ExpressionOperator;

    values.Value = aDesign.ConditionOperand2;
    // Club designs always show vacants as off, whatever the design stores.
    values.PrintVacants = aDesign.LabelsType == ltClubs ? false : aDesign.PrintVacants;

    // The design keeps one sort per labels type and only the one for its current type is shown, as
    // a plain int so that both enums fit TLabelSortChoice.
    const int designSort
        = aDesign.LabelsType == ltClubs ? int(aDesign.SortClubsBy) : int(aDesign.SortCompetitorsBy);
    const auto sorts = OfferedLabelSorts(aDesign.LabelsType);
    if (Contains(sorts, [&](const TLabelSortChoice& s) { return s.SortType == designSort; }))
        values.Sort = designSort;
    else if (!sorts.empty())
        values.Sort = sorts.front().SortType;
    return values;
}

QString CheckPrintingSettings(const TLabelPrintingSettingsValues& aValues)
{
    const TLabelOperand* operand = LabelDataTypeManager().ConditionOperand(aValues.Operand);
    if (operand && operand->DataType == odtInteger) {
        bool isInteger = false;
        // Blanks around the number are trimmed, so " 12 " reads as 12, while "12a" or an empty
        // value fails base-10 toInt; values for string operands are never checked.
        aValues.Value.trimmed().toInt(&isInteger, 10);
        if (!isInteger)
            return Tr(QStringLiteral("INVALID_INTEGER_VALUE"), QStringLiteral("Invalid integer value"));
    }
    return QString();
}

void ApplyPrintingSettings(const TLabelPrintingSettingsValues& aValues, TLabelDesign& aDesign)
{
    aDesign.ConditionOperand1 = aValues.Operand;
    aDesign.ConditionOperator = aValues.Operator;
    aDesign.ConditionOperand2 = aValues.Value;
    aDesign.PrintVacants = aValues.PrintVacants;
    // Only the sort of the design's own labels type is overwritten and the other one is kept; the
    // int is cast back without a range check, so it has to be a number OfferedLabelSorts gave.
    if (aDesign.LabelsType == ltClubs)
        aDesign.SortClubsBy = TClubsSortType(aValues.Sort);
    else
        aDesign.SortCompetitorsBy = TCompetitorsSortType(aValues.Sort);
}
