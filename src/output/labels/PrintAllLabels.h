#pragma once

// Printing one label design once per competitor, each competitor a print job of its own on the
// result-sheet printer, titled club-competitor so that the printed sheets can be sorted by club.
// The design's print condition is ignored; vacant places follow the design.

#include "core/base/Variant.h"

#include <QString>
#include <vector>

class TFbConnection;
class TFirebirdManager;
class TLabelDesign;

struct TPrintAllJob
{
    int CompetitorID = 0;
    QString Title; // e.g. 00042_00317
};

// The club's ID (none for Null) and the competitor's ID, each padded on the left with "0" to five
// characters and never cut, joined by "_": 00042_00317, 00000_00317, 123456_00007.
QString PrintAllJobTitle(const Variant& aClubID, int aCompetitorID);

// Why the design cannot be printed for every competitor, or empty: a design of club labels, or a
// box whose expression does not compile (the expression language's message, so the run stops before
// its first job instead of failing once per competitor).
QString CheckPrintAllDesign(const TLabelDesign& aDesign);

// One job per competitor in the design's sort order, vacant places only when the design prints
// them. Database errors pass on.
std::vector<TPrintAllJob> PrintAllJobs(
    const TLabelDesign& aDesign, TFirebirdManager& aDatabase, TFbConnection& aConnection);

// The PDF file a job writes when the printer writes aBaseFileName: the job's title added to the
// name, before a ".pdf" extension (sheets.pdf -> sheets_00042_00317.pdf).
QString PrintAllPdfFileName(const QString& aBaseFileName, const QString& aTitle);

// The status after a run that stopped: "Stopped: 2 of 5 printed, 1 failed."
QString PrintAllStoppedStatus(int aPrinted, int aTotal, int aFailed);
