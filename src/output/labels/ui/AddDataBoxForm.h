#pragma once

// The label box dialog: adds or edits a text box (field type 1), a data box (2) or an expression box
// (3) of a label design. OK checks everything first (an empty text, a data type the design's labels
// type does not offer, an expression that does not compile) and only then writes the box; Cancel
// and a refused OK leave it as it was.
//
//   TAddDataBoxForm form(fieldType, design, this);      // new: OK makes the box
//   if (form.exec() == QDialog::Accepted) design.AddBox(form.TakeNewBox());
//   TAddDataBoxForm edit(box, DataBoxFieldTypeOf(box), design, this);   // edits box in place

#include "output/labels/AddDataBox.h"
#include "output/pages/ui/BoxAppearance.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

class TAddDataBoxForm : public QDialog
{
    Q_OBJECT
public:
    // A new box of aFieldType (TDataBoxFieldType) on aDesign.
    TAddDataBoxForm(int aFieldType, const TLabelDesign& aDesign, QWidget* aParent = nullptr);
    // Edits aBox, a box of aDesign, in place.
    TAddDataBoxForm(TLabelBox& aBox, int aFieldType, const TLabelDesign& aDesign, QWidget* aParent = nullptr);
    ~TAddDataBoxForm() override;

    int OpenType() const { return fEditedBox ? 1 : 0; } // 0 new, 1 edit
    int FieldType() const { return fFieldType; }
    // After OK: the edited box, or the new one until it is taken; null before.
    TLabelBox* LabelBox() const { return fEditedBox ? fEditedBox : fNewBox.get(); }
    // The box a new-mode OK made (the caller appends it to the design).
    std::unique_ptr<TLabelBox> TakeNewBox() { return std::move(fNewBox); }

    // What the controls hold.
    TDataBoxValues Values() const;
    // The sample's font and the background colour, as the font and colour dialogs set them.
    void SetSampleFont(const TDesignFont& aFont);
    void SetBackgroundColor(TDesignColor aColor);

    void accept() override;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    TAddDataBoxForm(TLabelBox* aBox, int aFieldType, const TLabelDesign& aDesign, QWidget* aParent);
    void BuildControls();
    void LoadValues(const TDataBoxValues& aValues);
    void DataTypeChanged();
    void SetAdditionalInfo();

    TLabelBox* fEditedBox;
    std::unique_ptr<TLabelBox> fNewBox;
    int fFieldType;
    TLabelsType fLabelsType;

    QStackedWidget* fInputPages;
    QLineEdit* fTextEdit;
    QComboBox* fDataTypeCombo;
    QPlainTextEdit* fExpressionEdit;
    QCheckBox* fConditionalImageCheck;
    QGroupBox* fAlignmentGroup;
    QRadioButton* fLeftRadio;
    QRadioButton* fCenterRadio;
    QRadioButton* fRightRadio;
    TBoxAppearance* fAppearance;
    QGroupBox* fAdditionalGroup;
    QStackedWidget* fAdditionalPages;
    TStageChoice fStage;
    TStageChoice fSplitStage;
};
