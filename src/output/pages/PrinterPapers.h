#pragma once

// The standard papers a label design offers (the paper list of the label paper dialog), by the
// paper codes designs store. The scaled sheet the dialog shows: output/labels/LabelSheetPicture.h.
//
// A paper's size in hundredths of a millimetre rounds twice with halves to even: the size x 100,
// then, for a paper in inches, that x 25.4 (so the 4.125 in of "US Envelope #10" is 10465, not
// 10478).

#include <QPageSize>
#include <QSize>
#include <QString>
#include <vector>

enum TUnits { uMillimeters, uInches };

struct TPrinterPaper
{
    int ID = 0; // the paper code; 256 a user-defined size
    QString Name; // fixed, not translated
    double Width = 0; // portrait measures in Units
    double Height = 0;
    TUnits Units = uMillimeters;

    // Width and height in hundredths of a millimetre.
    QSize SizeInHundredths() const;
};

constexpr int CustomPaperID = 256;

// The twenty papers in the order of the list, "Custom size" (256, A4's measures) last.
const std::vector<TPrinterPaper>& PrinterPapers();
// The first paper with code aID, or null.
const TPrinterPaper* FindPrinterPaper(int aID);

// A page size of aWidth x aHeight hundredths of a millimetre (portrait measures), built from
// millimetres: Qt's named papers differ from ours for some codes (Folio, Executive).
QPageSize PaperPageSize(int aWidth, int aHeight);

// Whether aPageSize is a paper of aWidth x aHeight hundredths of a millimetre, within half a
// millimetre (either way round): the papers of inch measures are rounded in ours and in Qt's.
bool IsPaperOfSize(const QPageSize& aPageSize, int aWidth, int aHeight);

// The paper code a printer is given for a design's paper: its own code where that names a standard
// paper of the design's measures, else CustomPaperID, so that the sheet keeps the design's measures
// (a code Qt does not know, or names with other measures, as Folio).
int PrinterPaperCode(int aPaperCode, int aWidth, int aHeight);
