#pragma once

// What the labels printing-settings dialog offers, checks and writes back, apart from its controls:
// the print condition (operand, operator, value), vacants and the sort of a design.

#include "output/labels/LabelDataTypeManager.h"
#include "output/labels/Labels.h"

#include <QString>
#include <vector>

// The catalogue's condition operands offered on a design of aLabelsType, in catalogue order (the
// empty operand first).
std::vector<const TLabelOperand*> OfferedConditionOperands(TLabelsType aLabelsType);
// The operators offered for an operand by its type: text and integer operands their sets, the empty
// operand (or one without a catalogue entry) none.
std::vector<const TLabelOperator*> OperatorsForOperand(TBoxDataType aOperand);

// One offered sort: the sort kind's number (TCompetitorsSortType or TClubsSortType) and its caption.
struct TLabelSortChoice
{
    int SortType = 0;
    QString Caption;
};
// Competitor sorts for a competitor design, club sorts for a club design, in catalogue order.
std::vector<TLabelSortChoice> OfferedLabelSorts(TLabelsType aLabelsType);

struct TLabelPrintingSettingsValues
{
    TBoxDataType Operand = dtNone;
    TLabelExpressionOperator Operator = opNone; // opNone: none selected
    QString Value;
    bool PrintVacants = true;
    int Sort = 0;
};

// What the dialog shows of aDesign: the design's operand, operator and sort when they are offered,
// else the first offered one; a club design never prints vacants.
TLabelPrintingSettingsValues PrintingSettingsOf(const TLabelDesign& aDesign);

// Empty when OK may store the values; "Invalid integer value" when the operand is an integer one and
// the value does not read as an integer (blanks around allowed; an empty value is refused).
QString CheckPrintingSettings(const TLabelPrintingSettingsValues& aValues);

// Writes checked values into the design's condition, vacants and its sort by labels type.
void ApplyPrintingSettings(const TLabelPrintingSettingsValues& aValues, TLabelDesign& aDesign);
