#pragma once

// The paper list of the label paper dialog: a drop-down of the twenty standard papers
// (output/pages/PrinterPapers.h) in their order, from which the organiser picks one.

#include <QComboBox>
#include <cstdint>

class TPrnPapersCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TPrnPapersCombo(QWidget* aParent = nullptr);

    // Puts the twenty papers' names into the list (after clearing it).
    void FillPapers();
    // Selects the first paper with code aPaperID; false, nothing selected, when none has it.
    bool SelectPaper(int aPaperID);
    // The selected paper's code, 0 when none is selected.
    std::uint16_t GetSelectedPaperID() const;
    // The selected paper's size in hundredths of a millimetre; the outputs are left as they are when
    // none is selected.
    void GetSelectedPaperSize(int& aWidth, int& aHeight) const;
};
