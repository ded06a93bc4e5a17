/*
 * Runs the labels and custom-report commands in three steps. Select shows the selection dialog and
 * copies its result, the command then builds or loads a design, and OpenDesigner hands it to the
 * designer window through a receiver interface. The design travels as a unique_ptr: it is moved
 * into the receiver, and on every early return it is destroyed here. Only one designer of each
 * kind is opened at a time, checked through ChildForm.
 */
#include "output/design/ui/DesignCommands.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/labels/ui/DefineLabelsPaperForm.h"
#include "output/pages/SelectLabels.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReport.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainWindowServices.h"

#include <QWidget>

namespace {

// A default TSelection, with Button None, stands for a cancelled dialog; the commands' switch
// sends it to the default branch, which returns false.
struct TSelection
{
    TSelectLabelsForm::TButton Button = TSelectLabelsForm::TButton::None;
    QString FileName;
    std::uint8_t ReportType = 0;
};

TSelection Select(TMainWindowServices& aServices, TSelectDataType aType)
{
    TSelectLabelsForm select(aType, aServices.MainWidget());
    TSelection selection;
    if (select.exec() != QDialog::Accepted)
        return selection;
    selection.Button = select.ButtonClicked();
    selection.FileName = select.SelectedFileName();
    selection.ReportType = select.ReportType();
    return selection;
}

// Opens the designer of aKey and hands it the design; nothing when one is open already.
template <class TReceiver, class TDesign, class TSet>
bool OpenDesigner(TMainWindowServices& aServices, int aKey, std::unique_ptr<TDesign> aDesign, TSet aSet)
{
    // While a designer is open, aDesign is freed when it goes out of scope here.
    if (aServices.ChildForm(aKey))
        return false;
    QWidget* designer = aServices.OpenChildForm(aKey);
    if (!designer)
        return false;
    // A window that is not a TReceiver (the dynamic_cast yields null) still counts as opened, and
    // the design is freed on return.
    if (auto* receiver = dynamic_cast<TReceiver*>(designer))
        (receiver->*aSet)(std::move(aDesign));
    return true;
}

} // namespace

bool LabelsCommand(TMainWindowServices& aServices)
{
    const TSelection selection = Select(aServices, sdtLabels);
    auto design = std::make_unique<TLabelDesign>();
    switch (selection.Button) {
    // The paper dialog fills the new design in place through a raw pointer. design keeps
    // ownership, so Cancel frees it on return.
    case TSelectLabelsForm::TButton::NewButton: {
        TDefineLabelsPaperForm paper(aServices.MainWidget());
        paper.LabelDesign = design.get();
        paper.OpenType = TDefineLabelsPaperForm::otNewDesign;
        if (paper.exec() != QDialog::Accepted)
            return false;
        break;
    }
    case TSelectLabelsForm::TButton::ModifyButton:
        // Modify builds its own design inside OpenLabelDesignFile, and the one made above is freed
        // on return.
        return OpenLabelDesignFile(aServices, selection.FileName);
    default:
        return false;
    }
    return OpenDesigner<TLabelDesignReceiver>(
        aServices, ChildFormKey::DesignLabel, std::move(design), &TLabelDesignReceiver::SetLabelDesign);
}

bool OpenLabelDesignFile(TMainWindowServices& aServices, const QString& aName)
{
    auto design = std::make_unique<TLabelDesign>();
    if (!LoadLabelDesign(*design, aName))
        return false;
    return OpenDesigner<TLabelDesignReceiver>(
        aServices, ChildFormKey::DesignLabel, std::move(design), &TLabelDesignReceiver::SetLabelDesign);
}

bool CustomReportsCommand(TMainWindowServices& aServices)
{
    // Checked before the selection dialog so that no dialog appears while a report designer is
    // open; OpenDesigner checks again.
    if (aServices.ChildForm(ChildFormKey::DesignUserDefinedReport))
        return false;
    const TSelection selection = Select(aServices, sdtReports);
    auto report = std::make_unique<TUserDefinedReport>();
    switch (selection.Button) {
    case TSelectLabelsForm::TButton::NewButton:
        // The pop-up's report type byte is converted straight to the enum.
        report->ReportType = TUserDefinedReportType(selection.ReportType);
        break;
    case TSelectLabelsForm::TButton::ModifyButton:
        // A design that cannot be read returns false, and the new report is freed.
        if (!LoadUserDefinedReport(*report, selection.FileName, true))
            return false;
        break;
    default:
        return false;
    }
    return OpenDesigner<TUserDefinedReportReceiver>(aServices, ChildFormKey::DesignUserDefinedReport,
        std::move(report), &TUserDefinedReportReceiver::SetReport);
}

bool CompetitionOpenForPreview(TMainWindowServices& aServices)
{
    // An open competition is judged only by a non-empty last competition file name in the current
    // settings.
    if (!CurrentSettings()->LastCompetitionFileName.isEmpty())
        return true;
    aServices.ShowMessage(TMsgDlgType::mtError,
        TScopedTexts()("STR_COMPETITION_NOT_OPEN",
            "In order to open preview window, please first open or create competition."));
    return false;
}
