#pragma once

// "Receipt for club" of the clubs window: the receipt design for the competition's number of custom
// fields with a fee (Receipt0 to Receipt4 beside the program; the program's own design when the file
// is missing), restricted to one club's competitors and shown in the report preview.

class QPrinter;
class QWidget;
class TMainWindowServices;

// Shows the receipt of club aClubID modally on the reports printer; the design's layout comes from
// the number of custom fields with a fee. False when the design could not be loaded (the loader
// said why).
bool ShowClubReceipt(TMainWindowServices& aServices, int aClubID);
bool ShowClubReceipt(QPrinter& aReportsPrinter, QWidget* aParent, int aClubID);
// The same with a given receipt layout (0 to 4).
bool ShowClubReceipt(QPrinter& aReportsPrinter, QWidget* aParent, int aClubID, int aLayout);
