#pragma once

// The standard papers a label design offers (the paper list of the label paper dialog), by the
// paper codes designs store, and the scaled sheet the dialog shows.
//
// A paper's size in hundredths of a millimetre rounds twice with halves to even: the size x 100,
// then, for a paper in inches, that x 25.4 (so the 4.125 in of "US Envelope #10" is 10465, not
// 10478).

#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class TLabelDesign;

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

// The label paper dialog's picture of a design's sheet in a box of aBoxSize pixels: the page fitted
// into the box keeping its proportions (landscape turns the page, not the grid), and every label's
// frame scaled to it, column by column and, within a column, row by row. An empty page when the
// paper's width or height is 0.
struct TLabelSheetPicture
{
    QSize Page;
    std::vector<QRect> Labels; // left, top, right and bottom edges as scaled
};
TLabelSheetPicture LabelSheetPicture(const TLabelDesign& aDesign, QSize aBoxSize);
