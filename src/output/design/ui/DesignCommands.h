#pragma once

// The main window's "Labels" and "Custom reports" commands: the selection dialog for the kind's
// design files, then the designer (registry key 9 or 11) with a new design or the chosen file.
//
// The designers are opened through the main window (OpenChildForm) and receive the design through
// the receiver interfaces below, which the designer windows implement; a window that does not (the
// placeholder of a designer not built yet) simply gets nothing, and the design is freed.

#include <memory>

class TLabelDesign;
class TMainWindowServices;
class TUserDefinedReport;
class QString;
class QWidget;

// A window that edits a label design it is handed (the label designer).
class TLabelDesignReceiver
{
public:
    virtual ~TLabelDesignReceiver() = default;
    // The window owns the design from now on.
    virtual void SetLabelDesign(std::unique_ptr<TLabelDesign> aDesign) = 0;
};

// A window that edits a report design it is handed (the report designer).
class TUserDefinedReportReceiver
{
public:
    virtual ~TUserDefinedReportReceiver() = default;
    virtual void SetReport(std::unique_ptr<TUserDefinedReport> aReport) = 0;
};

// Labels: New makes a design, shows the label paper dialog on it in new mode and, on OK, opens the
// label designer with it; Modify reads the chosen file (a file that cannot be read opens nothing:
// the reader said why) and opens the designer. While a designer is open no second one is opened
// and the design is not used. True when a designer was opened.
bool LabelsCommand(TMainWindowServices& aServices);
// The labels command's Modify: reads the design aName of the labels folder and opens the designer
// with it. A design that cannot be read opens nothing (the reader said why). True when opened.
bool OpenLabelDesignFile(TMainWindowServices& aServices, const QString& aName);

// Custom reports: New (with the report type chosen from the pop-up) makes a report, Modify reads the
// chosen design; then the report designer is opened with it, only while none is open. True when a
// designer was opened.
bool CustomReportsCommand(TMainWindowServices& aServices);

// A designer's previews read the open competition: without one the organiser is told to open or
// create one first, and false comes back.
bool CompetitionOpenForPreview(TMainWindowServices& aServices);
