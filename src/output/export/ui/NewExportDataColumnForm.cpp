/*
 * Edits one column of an export definition. The constructor builds the controls and fills the
 * data-type combo from the export manager's competitor types. When a column is given it loads that
 * column's values, then checks the radio that matches the column type and ties the radios to
 * EnableEditors. accept gathers every control into a TExportColumnValues and validates it. Only
 * after that does it append a new column when none was given and apply the values, so a refusal
 * leaves the definition untouched and the dialog open.
 */
#include "output/export/ui/NewExportDataColumnForm.h"

#include "core/base/Translations.h"
#include "output/export/DataExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Looks the text up in this dialog's translation scope, with aDefault as the fallback text.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(
        QStringLiteral("TNewExportDataColumnForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

} // namespace

TNewExportDataColumnForm::TNewExportDataColumnForm(
    TExportDefinition& aDefinition, TUserDefinedExportColumn* aColumn, QWidget* aParent)
    : QDialog(aParent)
    , fExportDefinition(aDefinition)
    , fUserDefinedColumn(aColumn)
{
    setWindowTitle(T("Caption", "New column"));

    fQuotesCheck = new QCheckBox(T("QuotesCheck", "Use quotes"), this);
    auto* typeBox = new QGroupBox(T("ColumnTypeGroup", "Column type"), this);
    fDataRadio = new QRadioButton(T("DataRadio", "Data"), typeBox);
    fTextRadio = new QRadioButton(T("TextRadio", "Text"), typeBox);
    fExpressionRadio = new QRadioButton(T("ExpressionRadio", "Expression"), typeBox);
    fDataTypeCombo = new QComboBox(typeBox);
    // Each item keeps its export type as int user data. The constructor finds the item again with
    // findData, and accept reads the type back through currentData.
    for (const TExportColumn& entry : ExportManager().ListOfCompetitorExportTypes())
        fDataTypeCombo->addItem(entry.Title(), int(entry.ExportType));
    fTextEdit = new QLineEdit(typeBox);
    fAdvancedExpressionMemo = new QPlainTextEdit(typeBox);
    fIsStageExpressionCheck = new QCheckBox(T("IsStageExpressionCheck", "Stage expression"), typeBox);

    auto* grid = new QGridLayout(typeBox);
    grid->addWidget(fDataRadio, 0, 0);
    grid->addWidget(fDataTypeCombo, 0, 1);
    grid->addWidget(fTextRadio, 1, 0);
    grid->addWidget(fTextEdit, 1, 1);
    grid->addWidget(fExpressionRadio, 2, 0, Qt::AlignTop);
    grid->addWidget(fAdvancedExpressionMemo, 2, 1);
    grid->addWidget(fIsStageExpressionCheck, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    fOkButton = buttons->addButton(T("OKButton", "OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(T("CancelButton", "Cancel"), QDialogButtonBox::RejectRole);
    // OK calls the overridden accept, which validates first and closes only when the values pass.
    connect(fOkButton, &QPushButton::clicked, this, &TNewExportDataColumnForm::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fQuotesCheck);
    layout->addWidget(typeBox, 1);
    layout->addWidget(buttons);
    resize(520, 340);

    // A new column uses default-constructed values for the combo and the radio choice; the other
    // controls are filled only for an existing column.
    const TExportColumnValues values = aColumn ? ColumnValues(*aColumn) : TExportColumnValues();
    // findData gives -1 when the type is not in the combo; max turns that into the first item.
    fDataTypeCombo->setCurrentIndex(std::max(0, fDataTypeCombo->findData(int(values.ExportType))));
    if (aColumn) {
        fQuotesCheck->setChecked(values.UseQuotes);
        fTextEdit->setText(values.Text);
        fAdvancedExpressionMemo->setPlainText(values.AdvancedExpression);
        fIsStageExpressionCheck->setChecked(values.AdvancedExpressionIsStageExpression);
    }
    switch (values.ColumnType) {
    case ectText:
        fTextRadio->setChecked(true);
        break;
    case ectAdvancedExpression:
        fExpressionRadio->setChecked(true);
        break;
    // Any column type other than text or advanced expression, the simple expression included,
    // shows as Data.
    default:
        fDataRadio->setChecked(true);
        break;
    }
    for (QRadioButton* radio : { fDataRadio, fTextRadio, fExpressionRadio })
        connect(radio, &QRadioButton::toggled, this, &TNewExportDataColumnForm::EnableEditors);
    // Called once directly, because the setChecked calls above ran before the toggled connections
    // existed.
    EnableEditors();
}

void TNewExportDataColumnForm::EnableEditors()
{
    fDataTypeCombo->setEnabled(fDataRadio->isChecked());
    fTextEdit->setEnabled(fTextRadio->isChecked());
    fAdvancedExpressionMemo->setEnabled(fExpressionRadio->isChecked());
    fIsStageExpressionCheck->setEnabled(fExpressionRadio->isChecked());
}

void TNewExportDataColumnForm::accept()
{
    TExportColumnValues values;
    values.UseQuotes = fQuotesCheck->isChecked();
    // The type comes from the radio group: Expression first, then Text, and everything else is the
    // simple expression that the Data radio stands for.
    values.ColumnType = fExpressionRadio->isChecked() ? ectAdvancedExpression
        : fTextRadio->isChecked()                     ? ectText
                                                      : ectSimpleExpression;
    // Every field is read whatever the type, so the contents of disabled editors go along too. The
    // cast keeps only the low byte of the stored int.
    values.ExportType = std::uint8_t(fDataTypeCombo->currentData().toInt());
    values.Text = fTextEdit->text();
    values.AdvancedExpression = fAdvancedExpressionMemo->toPlainText();
    values.AdvancedExpressionIsStageExpression = fIsStageExpressionCheck->isChecked();
    if (const QString refusal = CheckExportColumnValues(values); !refusal.isEmpty()) {
        ShowErrorMessage(refusal);
        // The focus goes to the expression editor whatever the refusal was about.
        fAdvancedExpressionMemo->setFocus();
        return;
    }
    // The column is created only after the check has passed, so a refused OK adds nothing to the
    // definition. The definition's list owns the new object, and fUserDefinedColumn then points
    // into it, so the values below are written into the list.
    if (!fUserDefinedColumn) {
        fExportDefinition.ListOfExportColumns.push_back(std::make_unique<TUserDefinedExportColumn>());
        fUserDefinedColumn = fExportDefinition.ListOfExportColumns.back().get();
    }
    ApplyExportColumnValues(values, *fUserDefinedColumn);
    QDialog::accept();
}
