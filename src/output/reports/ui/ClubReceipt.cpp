/*
 * Picks a receipt design by layout, loads it from its file when that file exists or builds the
 * program's own design otherwise, limits it to one club and shows it in a modal report preview.
 * The shorter overloads take the layout from the number of fee fields, and the printer and parent
 * from the main window services.
 */
#include "output/reports/ui/ClubReceipt.h"

#include "core/db/CompetitorStatements.h"
#include "output/reports/ReceiptReports.h"
#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReport.h"
#include "output/reports/ui/ReportPreviewForm.h"
#include "shell/ui/MainWindowServices.h"

#include <QFileInfo>

bool ShowClubReceipt(QPrinter& aReportsPrinter, QWidget* aParent, int aClubID, int aLayout)
{
    // Four or more fields with a fee share one design that sums them.
    const int layout = aLayout >= 0 && aLayout <= 3 ? aLayout : 4;
    const QString fileName = GetReceiptReportFileName(layout);
    std::unique_ptr<TUserDefinedReport> report;
    if (QFileInfo::exists(fileName)) {
        report = std::make_unique<TUserDefinedReport>();
        // A design file that exists but fails to load ends here with false, and no preview is
        // shown.
        if (!LoadUserDefinedReport(*report, fileName, false))
            return false;
    } else {
        report = MakeReceiptReport(layout);
    }
    report->ListOfClubIDsToLoad = QString::number(aClubID);
    TReportPreviewForm form(aReportsPrinter, aParent);
    form.SetReport(report.get());
    // exec blocks until the preview closes, so the report, held here and only pointed to by the
    // form, outlives every drawing.
    form.exec();
    return true;
}

bool ShowClubReceipt(QPrinter& aReportsPrinter, QWidget* aParent, int aClubID)
{
    return ShowClubReceipt(aReportsPrinter, aParent, aClubID, GetNumberOfFeeCustomFields());
}

bool ShowClubReceipt(TMainWindowServices& aServices, int aClubID)
{
    return ShowClubReceipt(aServices.ReportsPrinter(), aServices.MainWidget(), aClubID);
}
