#pragma once

// "Labels printing settings": the design's print condition (operand, operator, value), whether
// vacant places get labels, the sort, and the labels' border. OK checks the value (an integer
// operand needs an integer) before it writes anything; the border is written as soon as it is
// chosen and stays even on Cancel (the designer shows it at once).

#include "output/labels/LabelPrintingSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TPenStylesCombo;

class TLabelPrintingSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLabelPrintingSettingsForm(TLabelDesign& aDesign, QWidget* aParent = nullptr);
    ~TLabelPrintingSettingsForm() override;

    TLabelDesign& LabelDesign() const { return fDesign; }
    // What the controls hold.
    TLabelPrintingSettingsValues Values() const;

    void accept() override;

private:
    void FillOperators(TLabelExpressionOperator aSelect);

    TLabelDesign& fDesign;
    QComboBox* fOperandCombo;
    QComboBox* fOperatorCombo;
    QLineEdit* fValueEdit;
    QCheckBox* fPrintVacantsCheck;
    QComboBox* fSortCombo;
    TPenStylesCombo* fBorderCombo;
};
