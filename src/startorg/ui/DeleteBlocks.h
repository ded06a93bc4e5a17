#pragma once

#include "shell/ui/MainWindowServices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

// "Delete blocks": clears the club blocks and/or the competitors' own blocks of one stage after a
// question. OK closes the dialog whatever the answer. Opened by the clubs and competitors windows
// through the main window's modal command.
class TDeleteBlocksForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDeleteBlocksForm(QWidget* aParent = nullptr);

    // The chosen stage (1..10).
    int Stage() const;
    // Blocks were deleted by OK.
    bool Deleted() const { return fDeleted; }

    void accept() override;

    QComboBox* StagesCombo;
    QCheckBox* DeleteClubBlocksCheck;
    QCheckBox* DeleteCompetitorsBlocksCheck;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    bool fDeleted = false;
};

// The modal command DeleteBlocks: the dialog with the main window as owner; Ok when blocks were
// deleted.
TModalOutcome RunDeleteBlocksCommand(TMainWindowServices& aServices);
