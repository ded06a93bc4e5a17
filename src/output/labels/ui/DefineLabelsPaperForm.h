#pragma once

// "Define labels": the sheet of a label design (paper, orientation, label size, rows and columns,
// the top-left label, the gaps) and, for a new design, its labels type, with a scaled picture of
// the sheet. It edits the live design: every change is written at once and the picture follows;
// Cancel puts back what the design held when the dialog showed.

#include "output/labels/Labels.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TPrnPapersCombo;

class TDefineLabelsPaperForm : public QDialog
{
    Q_OBJECT
public:
    enum TOpenType { otNewDesign = 0, otExistingDesign = 1 };

    explicit TDefineLabelsPaperForm(QWidget* aParent = nullptr);
    ~TDefineLabelsPaperForm() override;

    TLabelDesign* LabelDesign = nullptr; // not owned; set before showing
    int OpenType = otNewDesign;

    // The picture of the sheet as last painted.
    QWidget* PreviewPaintBox() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void reject() override;

private:
    class TSheetPreview;

    void LoadControls();
    void PaperChanged();
    void UpdatePaperSpins();
    void StoreLength(int TLabelDesign::*aField, double aMillimetres);

    std::unique_ptr<TLabelDesign> fOldLabelDesign;
    bool fLoading = false;
    TPrnPapersCombo* fPaperTypes;
    QDoubleSpinBox* fPaperWidth;
    QDoubleSpinBox* fPaperHeight;
    QRadioButton* fPortrait;
    QRadioButton* fLandscape;
    QDoubleSpinBox* fLabelWidth;
    QDoubleSpinBox* fLabelHeight;
    QSpinBox* fRows;
    QSpinBox* fColumns;
    QDoubleSpinBox* fFirstLabelTop;
    QDoubleSpinBox* fFirstLabelLeft;
    QDoubleSpinBox* fHorizontalDistance;
    QDoubleSpinBox* fVerticalDistance;
    QComboBox* fLabelsTypeCombo;
    QLabel* fLabelsTypeLabel;
    TSheetPreview* fPreview;
};
