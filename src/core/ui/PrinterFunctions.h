#pragma once

#include "core/base/LabelBorderPen.h"

#include <cstdint>
#include <stdexcept>

class QPrinter;
class QWidget;

// Printer routines of the label, report and result-sheet printing.

// Raised when a printer that is not valid (none installed, a removed one) is asked for its page.
class EPrinterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Unprintable margins of a printer, hundredths of a millimetre.
struct TMargins
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The paper code of a user-defined size; other codes are the usual Windows paper numbers
// (1 Letter, 9 A4, 11 A5, ...), as label and report designs store them.
constexpr int UserDefinedPaperSize = 256;

// Sets orientation and paper. For the user-defined size aPaperLength and aPaperWidth (tenths of a
// millimetre) give the sheet; a length shorter than the width is taken as the same sheet turned,
// so the two are swapped and the orientation inverted. Returns 0 when the printer is not valid
// (nothing changed), else 1.
int SetPrinterPaper(QPrinter& aPrinter, bool aLandscape, int aPaperSize, int aPaperLength, int aPaperWidth);

// The printer's unprintable margins: device pixels converted as pixels / dpi x 2540, halves to
// even. Raises EPrinterError for a printer that is not valid.
TMargins GetPrinterMargins(const QPrinter& aPrinter);

// Forgets a choice that failed: the system's default printer, no output file.
void SelectDefaultPrinter(QPrinter& aPrinter);

// The printer-setup dialog on aPrinter itself; true when the user confirmed (the choice is then in
// aPrinter). No other printer object is touched.
bool ExecutePrinterSetup(QPrinter& aPrinter, QWidget* aParent);
