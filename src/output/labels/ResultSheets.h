#pragma once

// Result sheets: the finish desk prints one competitor label per competitor ID with the label
// design named in the settings (ResultSheetsLabelName) on the result-sheet printer. This unit holds
// what needs no printer: the design the program brings ("ResultSheet", an 80 mm wide sheet for a
// receipt printer: competition, name, class, club, start number, chip, time, place, split times and
// the time printed), written into the folder Labels when that folder holds no design yet, the
// design to use, and what the result-sheet settings dialog shows of a design and refuses.
//
// Printing: output/labels/ui/ResultSheetPrinting.h.

#include "output/labels/Labels.h"
#include "timing/ResultSheets.h"

#include <QString>
#include <optional>

inline const QString DefaultResultSheetDesignName = QStringLiteral("ResultSheet");

// The design "ResultSheet".
TLabelDesign MakeResultSheetDesign();

// Writes "ResultSheet" into aFolder (the folder Labels when empty) when it holds no design file.
// True when the file was written; a failure is shown as the design files show theirs.
bool WriteDefaultResultSheetDesign(const QString& aFolder = QString());

// The design result sheets print with: the settings' ResultSheetsLabelName, "ResultSheet" when that
// is empty.
QString ResultSheetDesignName();

// Empty for a design of competitor labels; for one of clubs the message that refuses it:
// "You selected wrong type of labels. Please select labels for competitors."
QString CheckResultSheetDesign(const TLabelDesign& aDesign);

// What the result-sheet settings dialog shows of a design.
struct TResultSheetDesignInfo
{
    QString Paper; // the paper's name: "A4", "Custom size" (also for a code not in the list)
    QString PaperSize; // width "x" height in whole millimetres: "80 x 200"
    QString Orientation; // "Portrait" or "Landscape"
    QString Labels; // columns "x" rows: "1 x 1"
    // The one-line summary: "Custom size 80 x 200 mm, Portrait, 1 x 1 labels".
    QString PaperLine() const;
};
TResultSheetDesignInfo DescribeResultSheetDesign(const TLabelDesign& aDesign);

// The design file aName of the folder Labels as the finish desk's result-sheet settings show it;
// nothing when it cannot be loaded (LoadLabelDesign has shown why).
std::optional<TResultSheetDesignFacts> ReadResultSheetDesignFacts(const QString& aName);
