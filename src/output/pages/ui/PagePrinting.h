#pragma once

// Page documents (output/pages/PageDocument.h) on printers: the document's paper and orientation in
// full-page mode (the origin is the paper's edge), one job per call, aborted when a page fails.

#include "output/pages/PageDocument.h"
#include "output/pages/PageSetup.h"

#include <QString>

class QPrinter;

// Prints pages aFromPage to aToPage (from 1; 0 and 0 for all) of aDocument on aPrinter as one job
// titled with the document's title ("Quorva" when it has none); a named paper of the printer that
// has the document's measures is kept. A document without pages opens no job. A job that cannot
// begin is NotBegun; a later failure aborts the job; both say why.
TPageOutputResult PrintPageDocument(
    const TPageDocument& aDocument, QPrinter& aPrinter, int aFromPage = 0, int aToPage = 0);

// Shows what went wrong with an output (nothing when it was done): the cause in an error box, "There
// is nothing to print." as information; a failure is also logged as a fatal error under aContext
// ("TReportPreviewForm.PrintButtonClick").
void ShowPageOutputResult(const TPageOutputResult& aResult, bool aPdf, const QString& aContext);

// The page of the reports printer: its paper and orientation, the preview's margins.
TReportPageSetup ReportPageSetup(const QPrinter& aPrinter);
