/*
 * Sends every competitor-dialog request through one runner. It picks the main window's shared
 * dialog or builds a fresh one, lends the shared one to the asking window while it shows, fills in
 * the request and returns the saved record ID. EditCompetitor goes through the services'
 * registered runner, so it gets the same choice.
 */
#include "entries/ui/CompetitorDialog.h"

#include "entries/ui/NewCompetitor.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/WindowFactories.h"

#include <QPointer>
#include <memory>

namespace {

// The shared dialog belongs to the main window; asked for by another window it comes up over that
// one for the showing and goes back afterwards (unless that window went with it).
class TLentDialog
{
public:
    // Reparenting happens only when the asking window differs from the current parent; a fresh
    // dialog is created with that window as parent, so it is never lent.
    TLentDialog(QWidget& aDialog, QWidget* aOver)
        : fDialog(&aDialog)
        , fOwner(aDialog.parentWidget())
    {
        if (aOver && aOver != fOwner) {
            // Passing the current flags keeps the dialog's window type; setParent with only a
            // parent would reset the flags.
            fDialog->setParent(aOver, fDialog->windowFlags());
            fLent = true;
        }
    }
    // The QPointer fields become null when the dialog or its owner is destroyed while shown, and
    // the dialog is then not moved back.
    ~TLentDialog()
    {
        if (fLent && fDialog && fOwner)
            fDialog->setParent(fOwner, fDialog->windowFlags());
    }
    TLentDialog(const TLentDialog&) = delete;
    TLentDialog& operator=(const TLentDialog&) = delete;

private:
    QPointer<QWidget> fDialog;
    QPointer<QWidget> fOwner;
    bool fLent = false;
};

} // namespace

std::optional<int> RunCompetitorDialog(
    TMainWindowServices& aServices, const TCompetitorDialogRequest& aRequest)
{
    QWidget* mainWindow = aServices.MainWidget();
    QWidget* owner = aRequest.Owner ? aRequest.Owner->window() : mainWindow;
    auto* shared = mainWindow ? mainWindow->findChild<TNewCompetitorForm*>(
                       QString::fromLatin1(SharedNewCompetitorFormName), Qt::FindDirectChildrenOnly)
                              : nullptr;
    // A fresh dialog is destroyed when this function returns; it is declared before lent, so
    // lent's destructor runs first.
    std::unique_ptr<TNewCompetitorForm> fresh;
    TNewCompetitorForm* form = shared;
    // One dialog cannot be shown modally twice: while the shared one is showing, a fresh one.
    if (aRequest.OpenType != 1 || aRequest.SelectStageStartTime > 0 || !shared || shared->isVisible()) {
        fresh = std::make_unique<TNewCompetitorForm>(aServices, owner);
        form = fresh.get();
    }
    const TLentDialog lent(*form, owner);
    // Any OpenType other than 1 is passed on as 0, and a start time of 0 or less as -1.
    form->OpenType = aRequest.OpenType == 1 ? 1 : 0;
    form->RecordID = aRequest.RecordID;
    form->SelectFeesTab = aRequest.SelectFeesTab;
    form->SelectStageStartTime = aRequest.SelectStageStartTime > 0 ? aRequest.SelectStageStartTime : -1;
    form->StartTimeToSet = aRequest.StartTimeToSet;
    if (!form->Execute())
        return std::nullopt;
    return form->RecordID;
}

bool EditCompetitor(TMainWindowServices& aServices, int aCompetitorID, bool aSelectFeesTab)
{
    TCompetitorDialogRequest request;
    request.OpenType = 1;
    request.RecordID = aCompetitorID;
    request.SelectFeesTab = aSelectFeesTab;
    return aServices.RunNewCompetitorForm(request).has_value();
}

void RegisterCompetitorDialog(TWindowFactories& aFactories)
{
    aFactories.SharedNewCompetitorForm = [](QWidget* aOwner) -> QWidget* {
        // The factory may be called with a widget that is not the main window's services; the
        // global MainWindow stands in then, and without either no dialog is made.
        auto* services = dynamic_cast<TMainWindowServices*>(aOwner);
        if (!services)
            services = MainWindow;
        if (!services)
            return nullptr;
        auto* form = new TNewCompetitorForm(*services, aOwner);
        form->setObjectName(QString::fromLatin1(SharedNewCompetitorFormName));
        return form;
    };
    aFactories.NewCompetitorForm = &RunCompetitorDialog;
}
