/*
 * Edits a design's printing condition (operand, operator, value), the printing of vacants, the
 * sort order and the label border. The constructor fills the combos with the choices offered for
 * the design's labels type and selects the values PrintingSettingsOf reads from the design.
 * Changing the operand refills the operators. accept gathers Values, lets CheckPrintingSettings
 * refuse them and only then applies them; the border is the exception and reaches the design as
 * soon as it is chosen.
 */
#include "output/labels/ui/LabelPrintingSettingsForm.h"

#include "core/base/Translations.h"
#include "output/labels/ui/PenStylesCombo.h"
#include "shell/ui/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Translation under this dialog's class context.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(
        QStringLiteral("TLabelPrintingSettingsForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

// Sets the object name and returns the same widget, so creating and naming a widget fit in one
// expression.
template <class W> W* Named(W* aWidget, const char* aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

} // namespace

TLabelPrintingSettingsForm::TLabelPrintingSettingsForm(TLabelDesign& aDesign, QWidget* aParent)
    : QDialog(aParent)
    , fDesign(aDesign)
{
    setWindowTitle(T("Caption", "Labels printing settings"));
    auto* conditionGroup
        = Named(new QGroupBox(T("ConditionGroup", "Printing condition"), this), "ConditionGroup");
    fOperandCombo = Named(new QComboBox(conditionGroup), "OperandCombo");
    fOperatorCombo = Named(new QComboBox(conditionGroup), "OperatorCombo");
    fValueEdit = Named(new QLineEdit(conditionGroup), "ValueEdit");
    auto* conditionLayout = new QHBoxLayout(conditionGroup);
    conditionLayout->addWidget(fOperandCombo, 2);
    conditionLayout->addWidget(fOperatorCombo, 1);
    conditionLayout->addWidget(fValueEdit, 1);

    fPrintVacantsCheck
        = Named(new QCheckBox(T("PrintVacantsCheck", "Print vacants"), this), "PrintVacantsCheck");
    fSortCombo = Named(new QComboBox(this), "SortCombo");
    fBorderCombo = Named(new TPenStylesCombo(this), "BorderCombo");
    auto* form = new QFormLayout;
    form->addRow(fPrintVacantsCheck);
    form->addRow(T("SortLabel", "Sort by:"), fSortCombo);
    form->addRow(T("BorderLabel", "Labels' border:"), fBorderCombo);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditionGroup);
    layout->addLayout(form);
    AddOkCancelButtons(*this, *layout);
    setMinimumWidth(480);

    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    const TLabelPrintingSettingsValues values = PrintingSettingsOf(fDesign);
    for (const TLabelOperand* operand : OfferedConditionOperands(fDesign.LabelsType))
        fOperandCombo->addItem(catalogue.Caption(operand->TitleTranslationConstant), int(operand->BoxType));
    // Matches the saved operand by its BoxType data; an operand that is not offered gets index -1,
    // so no item is selected.
    fOperandCombo->setCurrentIndex(fOperandCombo->findData(int(values.Operand)));
    // Must follow the operand selection, because the operator list depends on the current operand.
    FillOperators(values.Operator);
    for (const TLabelSortChoice& sort : OfferedLabelSorts(fDesign.LabelsType))
        fSortCombo->addItem(sort.Caption, sort.SortType);
    fSortCombo->setCurrentIndex(fSortCombo->findData(values.Sort));
    fValueEdit->setText(values.Value);
    fPrintVacantsCheck->setChecked(values.PrintVacants);
    // Disabled for clubs labels, but the checkbox still shows the stored setting and Values still
    // returns it.
    fPrintVacantsCheck->setEnabled(fDesign.LabelsType != ltClubs);
    fBorderCombo->SetSelectedPenStyle(fDesign.LabelBorder);

    // A new operand drops the old operator; passing opNone selects the first operator unless
    // opNone itself is listed.
    connect(fOperandCombo, &QComboBox::currentIndexChanged, this, [this] { FillOperators(opNone); });
    // The border is the design's at once, so the designer can show it; Cancel keeps it.
    connect(fBorderCombo, &TPenStylesCombo::PenStyleChosen, this,
        [this](TNewPenStyles aStyle) { fDesign.LabelBorder = aStyle; });
}

TLabelPrintingSettingsForm::~TLabelPrintingSettingsForm() = default;

void TLabelPrintingSettingsForm::FillOperators(TLabelExpressionOperator aSelect)
{
    fOperatorCombo->clear();
    const QVariant operand = fOperandCombo->currentData();
    // With no operand selected, the operator combo stays empty.
    if (!operand.isValid())
        return;
    const TLabelDataTypeManager& catalogue = LabelDataTypeManager();
    for (const TLabelOperator* op : OperatorsForOperand(TBoxDataType(operand.toInt())))
        fOperatorCombo->addItem(catalogue.Caption(op->TitleTranslationConstant), int(op->ExpressionOperator));
    const int index = fOperatorCombo->findData(int(aSelect));
    // An operator missing from the new list falls back to the first item; an empty list keeps
    // index -1.
    fOperatorCombo->setCurrentIndex(index < 0 && fOperatorCombo->count() > 0 ? 0 : index);
}

TLabelPrintingSettingsValues TLabelPrintingSettingsForm::Values() const
{
    TLabelPrintingSettingsValues values;
    const QVariant operand = fOperandCombo->currentData();
    // Empty combos give dtNone and opNone rather than a conversion of an invalid variant.
    values.Operand = operand.isValid() ? TBoxDataType(operand.toInt()) : dtNone;
    const QVariant op = fOperatorCombo->currentData();
    values.Operator = op.isValid() ? TLabelExpressionOperator(op.toInt()) : opNone;
    values.Value = fValueEdit->text();
    values.PrintVacants = fPrintVacantsCheck->isChecked();
    // An empty sort combo yields an invalid variant, whose toInt is 0.
    values.Sort = fSortCombo->currentData().toInt();
    return values;
}

void TLabelPrintingSettingsForm::accept()
{
    const TLabelPrintingSettingsValues values = Values();
    // A non-empty text is the refusal message. The dialog then stays open with focus on the value
    // edit, and nothing is written to the design.
    if (const QString refused = CheckPrintingSettings(values); !refused.isEmpty()) {
        ShowErrorMessage(refused);
        fValueEdit->setFocus();
        return;
    }
    ApplyPrintingSettings(values, fDesign);
    QDialog::accept();
}
