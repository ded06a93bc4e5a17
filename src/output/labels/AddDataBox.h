#pragma once

// What the label box dialog (text, data and expression boxes) offers, checks and writes back, apart
// from its controls: the dialog fills a TDataBoxValues from its controls, checks it, and only then
// writes it into the box, so a refused OK leaves the box as it was.

#include "output/labels/LabelDataTypeManager.h"
#include "output/labels/Labels.h"

#include <QString>
#include <optional>
#include <vector>

// What kind of box the dialog edits.
enum TDataBoxFieldType : int { dbfText = 1, dbfData = 2, dbfExpression = 3 };

// The catalogue's box data types offered on a design of aLabelsType, in catalogue order.
std::vector<const TBoxDataTypeInfo*> OfferedBoxDataTypes(TLabelsType aLabelsType);

// Everything the dialog's controls hold.
struct TDataBoxValues
{
    int FieldType = dbfText;
    QString Text; // text boxes
    TBoxDataType DataType = dtNone; // data boxes; dtNone: nothing selected
    QString Expression; // expression boxes
    bool IsConditionalImage = false;
    // The right-hand page of a data type that takes a stage or is the split-times box.
    TStageType StageType = stAuto;
    int Stage = 1; // 1..10
    TLabelBoxAlignment Alignment = taLeftJustify;
    TBoxBackgroundType BackgroundType = btTransparent;
    TDesignColor BackgroundColor = DesignColorWhite;
    TDesignFont Font;
};

// A new box: Times New Roman 12, the first offered data type, white, left, transparent.
TDataBoxValues NewDataBoxValues(int aFieldType, TLabelsType aLabelsType);
// What an existing box shows. A data type that the design's labels type does not offer is not
// selected (DataType dtNone).
TDataBoxValues DataBoxValuesOf(const TLabelBox& aBox, int aFieldType, TLabelsType aLabelsType);

// The right-hand group's page: itStage or itSplitTimes for a data box whose data type has one,
// itNone (the narrow dialog) otherwise.
TBoxAdditionalInfoType DataBoxAdditionalInfo(int aFieldType, TBoxDataType aDataType);

enum class TDataBoxField { Text, DataType, Expression };
struct TDataBoxRefusal
{
    QString Message;
    TDataBoxField Field; // the control that gets the focus
};

// Why OK is refused, or nothing: a text box without text ("Please input text to be displayed."), a
// data box without an offered data type ("Please select input data."), an expression that does not
// compile against the labels vocabulary of aLabelsType (the expression language's message).
std::optional<TDataBoxRefusal> CheckDataBoxValues(const TDataBoxValues& aValues, TLabelsType aLabelsType);

// Writes checked values into aBox: colour and font, then by field type the text, the data type with
// its stage, or the expression (conditional image or expression box); alignment and background.
void ApplyDataBoxValues(const TDataBoxValues& aValues, TLabelBox& aBox);

// The field type the dialog edits an existing box with: text boxes 1, expression and conditional
// image boxes 3, every other box 2.
int DataBoxFieldTypeOf(const TLabelBox& aBox);
