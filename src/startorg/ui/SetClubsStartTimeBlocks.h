#pragma once

#include "core/base/RandomSource.h"
#include "core/db/DBSchema.h"
#include "shell/ui/MainWindowServices.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QSpinBox;

// "Set blocks for clubs": every club gets a random block from 1 to the number of blocks in each
// ticked stage, optionally spread evenly over the ticked stages. OK assigns and closes; a failure
// (its cause shown) keeps the dialog open with nothing stored. Opened by the clubs window through
// the main window's modal command.
class TSetClubsStartTimeBlocksForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 7;
    using THelpHook = std::function<void(int aHelpContext)>;

    // Stages above aNumberOfStages cannot be ticked. Without aShowHelp the Help button is hidden.
    explicit TSetClubsStartTimeBlocksForm(
        int aNumberOfStages, THelpHook aShowHelp = {}, QWidget* aParent = nullptr);

    std::vector<int> TickedStages() const;
    // The source of the blocks drawn (a test seeds it).
    TRandomSource& Random() { return fRandom; }

    void accept() override;

    QSpinBox* MaxNumBlocksSpin;
    std::array<QCheckBox*, MaxStages> StageChecks {};
    QCheckBox* DistributeClubsEvenlyCheck;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

private:
    THelpHook fShowHelp;
    TRandomSource fRandom;
};

// The modal command SetClubsStartTimeBlocks: the dialog with the main window as owner; Ok when the
// blocks were stored.
TModalOutcome RunSetClubsStartTimeBlocksCommand(TMainWindowServices& aServices);
