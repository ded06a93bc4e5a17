/*
 * Prints result sheets by loading a label design, limiting it to the given competitor IDs and
 * handing it to a heap-allocated TLabelsPreviewForm in print-and-exit mode. The services overload
 * wraps this with the designer's printing turned off, and turns it back on for both a normal
 * return and an exception.
 */
#include "output/labels/ui/ResultSheetPrinting.h"

#include "core/base/Translations.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/ResultSheets.h"
#include "output/labels/ui/LabelsPreviewForm.h"
#include "shell/ui/MainWindowServices.h"

#include <memory>

bool PrintResultSheets(QPrinter& aPrinter, QWidget* aParent, const QList<int>& aCompetitorIDs, int aStage,
    const QString& aDesignName)
{
    // Written first, so the load that follows can find a design.
    WriteDefaultResultSheetDesign();
    auto design = std::make_unique<TLabelDesign>();
    if (!LoadLabelDesign(*design, aDesignName))
        return false;
    if (const QString refused = CheckResultSheetDesign(*design); !refused.isEmpty()) {
        ShowErrorMessage(refused);
        return false;
    }
    design->ApplyPrintCondition = false;
    design->PrintType = ptPrintByID;
    design->ListOfIDsToPrint = aCompetitorIDs;
    design->OpenType = olptPrintResultSheet;
    // Frees itself (and the design) once printed.
    auto* form = new TLabelsPreviewForm(aPrinter, aPrinter, aParent);
    form->SetLabelDesign(std::move(design));
    form->IsJustPrintAndExit = true;
    return form->PrintLabels(aStage);
}

bool PrintResultSheets(TMainWindowServices& aServices, const QList<int>& aCompetitorIDs, int aStage)
{
    aServices.EnableDisablePrinting(false);
    bool printed = false;
    try {
        printed = PrintResultSheets(aServices.ResultSheetsPrinter(), aServices.MainWidget(), aCompetitorIDs,
            aStage, ResultSheetDesignName());
    } catch (...) {
        aServices.EnableDisablePrinting(true);
        throw;
    }
    aServices.EnableDisablePrinting(true);
    return printed;
}
