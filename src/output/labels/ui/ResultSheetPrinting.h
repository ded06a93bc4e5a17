#pragma once

// Printing result sheets for the finish desk. The desk's print command reaches this through the
// modal command the program registers (PrintResultSheets: the competitor IDs and the stage).

#include <QList>
#include <QString>

class QPrinter;
class QWidget;
class TMainWindowServices;

// Prints one result sheet per competitor of aCompetitorIDs for aStage with the design of the
// settings (ResultSheetDesignName: "ResultSheet" when none is named; written into Labels when that
// folder holds no design) on the result-sheet printer, as one job. The label designer's print and
// preview commands are off meanwhile. A design that cannot be loaded, or one of club labels, prints
// nothing (the loader or the refusal says why). True when the sheets were printed.
bool PrintResultSheets(TMainWindowServices& aServices, const QList<int>& aCompetitorIDs, int aStage);
// The same on aPrinter with the design aDesignName, dialogs owned by aParent.
bool PrintResultSheets(QPrinter& aPrinter, QWidget* aParent, const QList<int>& aCompetitorIDs, int aStage,
    const QString& aDesignName);
