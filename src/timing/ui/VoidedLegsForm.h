#pragma once

#include "timing/ui/StageListForm.h"

// "Voided legs": the legs of a stage whose time does not count. The results change only with the
// next evaluation.
class TVoidedLegsForm : public TStageListForm
{
    Q_OBJECT
public:
    TVoidedLegsForm(int aStage, int aNumberOfStages, QWidget* aParent = nullptr);

protected:
    std::vector<std::vector<Variant>> LoadRows(int aStage) override;
    bool AddRow(int aStage) override;
    void DeleteRow(int aID) override;
};
