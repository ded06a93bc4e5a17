#pragma once

// The page user-defined reports and printed lists are laid out on; ReportPageSetup
// (ui/PagePrinting.h) reads it from the reports printer.

#include <QPageLayout>

// The report's page: the paper of the reports printer and the margins of the report preview.
struct TReportPageSetup
{
    // The paper's own measures (portrait), hundredths of a millimetre.
    int PaperWidth = 21000;
    int PaperHeight = 29700;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    // Each margin, hundredths of a millimetre: one sixth of an inch.
    double Margin = 2540.0 / 6.0;
};
