#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TExportDefinition;
class TUserDefinedExportColumn;

// "New column": one column of an export definition, new (added to the definition on OK) or an
// existing one edited. OK with an expression that does not pass the export check shows the message,
// puts the focus into the expression and keeps the dialog open; Cancel changes nothing.
class TNewExportDataColumnForm : public QDialog
{
    Q_OBJECT
public:
    // aColumn null: a new column, appended to aDefinition on OK.
    TNewExportDataColumnForm(
        TExportDefinition& aDefinition, TUserDefinedExportColumn* aColumn, QWidget* aParent = nullptr);

    void accept() override;

    QCheckBox* QuotesCheck() const { return fQuotesCheck; }
    QRadioButton* DataRadio() const { return fDataRadio; }
    QRadioButton* TextRadio() const { return fTextRadio; }
    QRadioButton* ExpressionRadio() const { return fExpressionRadio; }
    QComboBox* DataTypeCombo() const { return fDataTypeCombo; }
    QLineEdit* TextEdit() const { return fTextEdit; }
    QPlainTextEdit* AdvancedExpressionMemo() const { return fAdvancedExpressionMemo; }
    QCheckBox* IsStageExpressionCheck() const { return fIsStageExpressionCheck; }
    QPushButton* OkButton() const { return fOkButton; }

private:
    void EnableEditors();

    TExportDefinition& fExportDefinition;
    TUserDefinedExportColumn* fUserDefinedColumn;
    QCheckBox* fQuotesCheck;
    QRadioButton* fDataRadio;
    QRadioButton* fTextRadio;
    QRadioButton* fExpressionRadio;
    QComboBox* fDataTypeCombo;
    QLineEdit* fTextEdit;
    QPlainTextEdit* fAdvancedExpressionMemo;
    QCheckBox* fIsStageExpressionCheck;
    QPushButton* fOkButton;
};
