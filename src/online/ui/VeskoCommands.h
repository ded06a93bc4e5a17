#pragma once

#include "online/VeskoWizardFlow.h"

#include <QDialog>

class QWidget;

// The main window's commands of the online entry service, each one call that shows its modal window
// parented to aParent and frees it.

// What "Connect to Vesko" did: Accepted only when the chosen operation was completed (Close on a
// final page). After Accepted with otImportData the main window opens the competition settings
// (RunEditCompetitionCommand) and refreshes its title; after anything else it refreshes the title.
struct TConnectToVeskoResult
{
    QDialog::DialogCode Result = QDialog::Rejected;
    TVeskoOperationType OperationType = otImportData; // the wizard's fOperationType
};

// "Connect to Vesko": the online service wizard.
TConnectToVeskoResult RunConnectToVeskoCommand(QWidget* aParent);
// "Download archive": the archive download dialog; nothing to read afterwards.
void RunDownloadArchiveCommand(QWidget* aParent);
