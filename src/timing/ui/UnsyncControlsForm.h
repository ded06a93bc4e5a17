#pragma once

#include "timing/ui/StageListForm.h"

#include <functional>
#include <optional>

// "Unsynchronized controls": the controls of a stage whose clocks are not synchronised. Adding asks
// for one control code; the results change only with the next evaluation.
class TUnsyncControlsForm : public TStageListForm
{
    Q_OBJECT
public:
    TUnsyncControlsForm(int aStage, int aNumberOfStages, QWidget* aParent = nullptr);

    // Asks for the code of a new control; nothing when cancelled. By default the input query asks
    // for an integer and shows "Invalid value!" for any other text.
    std::function<std::optional<int>()> AskForControlCode;

protected:
    std::vector<std::vector<Variant>> LoadRows(int aStage) override;
    bool AddRow(int aStage) override;
    void DeleteRow(int aID) override;
};
