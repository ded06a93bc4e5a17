/*
 * Fills the drop-down from PrinterPapers in list order, with each item's data set to the paper's
 * code. The selected size is read back by index into that same list, so the items must be exactly
 * those FillPapers added.
 */
#include "output/pages/ui/PrnPapersCombo.h"

#include "output/pages/PrinterPapers.h"

TPrnPapersCombo::TPrnPapersCombo(QWidget* aParent)
    : QComboBox(aParent)
{
    setEditable(false);
}

void TPrnPapersCombo::FillPapers()
{
    clear();
    for (const TPrinterPaper& paper : PrinterPapers())
        addItem(paper.Name, paper.ID);
}

bool TPrnPapersCombo::SelectPaper(int aPaperID)
{
    // The selection is cleared first, so a code that is not found leaves nothing selected.
    setCurrentIndex(-1);
    const int index = findData(aPaperID);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

std::uint16_t TPrnPapersCombo::GetSelectedPaperID() const
{
    return currentIndex() < 0 ? 0 : std::uint16_t(currentData().toInt());
}

void TPrnPapersCombo::GetSelectedPaperSize(int& aWidth, int& aHeight) const
{
    if (currentIndex() < 0)
        return;
    // The combo index doubles as the index into PrinterPapers.
    const QSize size = PrinterPapers()[std::size_t(currentIndex())].SizeInHundredths();
    aWidth = size.width();
    aHeight = size.height();
}
