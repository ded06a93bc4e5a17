#pragma once

// The report designer's box dialog ("Add data box"): the text, data type or expression of one box of
// a user-defined report, its font, background, alignments, shift mode and number format, and for
// some data types a stage or the fees to add. OK checks everything first (an expression in the
// box's band, a chosen data type) and only then writes the box; a refusal shows its text and keeps
// the dialog open with the box unchanged.
//
//   TAddBoxToUserDefinedReportForm form(box, report, this);   // box.OwnerBand is set
//   if (form.exec() == QDialog::Accepted) ...                  // the box changed

#include "output/design/ReportDesignerDialogs.h"
#include "output/pages/ui/BoxAppearance.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

class TAddBoxToUserDefinedReportForm : public QDialog
{
    Q_OBJECT
public:
    // Edits aBox, a new box not yet in its band or one already in it, of aReport.
    TAddBoxToUserDefinedReportForm(
        TReportBox& aBox, const TUserDefinedReport& aReport, QWidget* aParent = nullptr);
    ~TAddBoxToUserDefinedReportForm() override;

    // What the controls hold.
    TReportBoxDialogValues Values() const;
    // The sample's font and the background colour, as the font and colour dialogs set them.
    void SetSampleFont(const TDesignFont& aFont);
    void SetBackgroundColor(TDesignColor aColor);

    void accept() override;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void BuildControls();
    QWidget* BuildBasicPage();
    QWidget* BuildFeePage();
    void LoadValues(const TReportBoxDialogValues& aValues);
    const TUserDefinedReportDataTypeInfo* SelectedDataType() const;
    void DataTypeChanged();
    void FillFormats();

    TReportBox& fBox;
    const TUserDefinedReport& fReport;
    TUserDefinedReportBand fBandType;
    TReportDataTypeList fOffered;

    QTabWidget* fPageControl;
    QLineEdit* fTextEdit;
    QComboBox* fBoxTypeCombo;
    QPlainTextEdit* fExpressionMemo;
    QComboBox* fHorizontalAlignmentCombo;
    QComboBox* fVerticalAlignmentCombo;
    QLabel* fShiftDownLabel;
    QComboBox* fShiftDownCombo;
    TBoxAppearance* fAppearance;
    QListWidget* fFormatsListBox;
    QStackedWidget* fAdditionalPages;
    TStageChoice fStage;
    QRadioButton* fAllCustomFieldsRadio;
    QRadioButton* fNthCustomFieldRadio;
    QSpinBox* fNthCustomFieldSpin;
    QRadioButton* fSelectCustomFieldsRadio;
    QListWidget* fCustomFieldsCheckListBox;
    QRadioButton* fNoneCustomFieldsRadio;
    QCheckBox* fAddStartFeeCheckBox;
    QCheckBox* fAddChipRentFeeCheckBox;
};
