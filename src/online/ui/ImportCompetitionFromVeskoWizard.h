#pragma once

#include "online/ParseCompetitions.h"
#include "online/VeskoClient.h"
#include "online/VeskoWizardFlow.h"

#include <QDialog>
#include <QList>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class TDownloadCompetitionDataThread;
class TDownloadCompetitionsThread;
class TUploadResultsThread;
class TUploadStartTimesThread;
class TVeskoCompetitionsModel;

// "Connect to Vesko": imports a competition from the online entry service into the open competition,
// or uploads the open competition's start times or results to one of the account's competitions.
// Modal; the result is Accepted only through Close on a final page, and OperationType() tells the
// main window which operation that was (after an import it opens the competition settings).
//
// The pages, buttons and labels follow TVeskoWizardFlow. Closing the window while a worker runs
// (Cancel, Esc, the close box) asks first, then cancels the worker and closes when it has reported.
class TImportCompetitionFromVeskoWizardForm : public QDialog
{
    Q_OBJECT
public:
    explicit TImportCompetitionFromVeskoWizardForm(QWidget* aParent = nullptr);
    ~TImportCompetitionFromVeskoWizardForm() override;

    // The operation chosen on the start page (otImportData until the start page is left).
    TVeskoOperationType OperationType() const { return fFlow.OperationType(); }
    const TVeskoWizardFlow& Flow() const { return fFlow; }
    // Where the service is reached (the program's service address unless set).
    void SetConnection(const TVeskoConnection& aConnection);

    // The handlers of the buttons.
    void NextButtonClick();
    void BackButtonClick();
    void CancelDownloadCompetitionsButtonClick();
    void CancelDownloadCompetitionDataButtonClick();

protected:
    void showEvent(QShowEvent* aEvent) override;
    // Cancel, Esc and the close box.
    void reject() override;

private:
    // The reports of the workers.
    void SetImportingTextToLabel();
    void GoToCompetitionSelectionStep(const QList<TCompetitionParseHelper>& aCompetitions);
    void CancelNextStepFromLogin(const QString& aErrorText);
    void GoToFinalStep();
    void CancelNextStepFromSelectCompetition(const QString& aErrorText);
    void UpdateProgressBar(int aPercent);

    void FormShow();
    void StartLogin();
    void StartOperation();
    void SetLoginStatusLabel(bool aIsError);
    void SetDownloadingDataStatusLabel(bool aIsError);
    void ApplyState();
    bool AnyWorkerRunning() const;
    // After a worker's last report: closes the window when the organiser asked to.
    void CloseIfAsked();

    QWidget* MakeStartSheet();
    QWidget* MakeStartImportSheet();
    QWidget* MakeImportDataSettingsSheet();
    QWidget* MakeStartUploadStartTimesSheet();
    QWidget* MakeStartUploadResultsSheet();
    QWidget* MakeLoginSheet();
    QWidget* MakeCompetitionsSheet();
    QWidget* MakeFinalSheet(const char* aName, const QString& aHeading, const QString& aText);

    TVeskoWizardFlow fFlow;
    std::unique_ptr<TVeskoConnection> fConnection;
    QString fErrorText;
    bool fShown = false;
    bool fCloseAsked = false;

    QStackedWidget* fPages = nullptr;
    QPushButton* fCloseButton = nullptr;
    QPushButton* fBackButton = nullptr;
    QPushButton* fNextButton = nullptr;
    QPushButton* fCancelButton = nullptr;
    QRadioButton* fDownloadCompetitionDataRadio = nullptr;
    QRadioButton* fUploadStartTimesRadio = nullptr;
    QRadioButton* fUploadResultsRadio = nullptr;
    QCheckBox* fMarkRentChipCheck = nullptr;
    QRadioButton* fUseClubPaymentsRadio = nullptr;
    QRadioButton* fUsePaidStatusRadio = nullptr;
    QCheckBox* fUploadVacantsStartTimesCheck = nullptr;
    QSpinBox* fUploadResultsStageSpin = nullptr;
    QCheckBox* fUploadSplitTimesCheck = nullptr;
    QLineEdit* fEmailEdit = nullptr;
    QLineEdit* fPasswordEdit = nullptr;
    QLabel* fLoginStatusLabel = nullptr;
    QPushButton* fCancelDownloadCompetitionsButton = nullptr;
    QTableView* fCompetitionsGridView = nullptr;
    TVeskoCompetitionsModel* fCompetitions = nullptr;
    QLabel* fLoadingDataStatusLabel = nullptr;
    QPushButton* fCancelDownloadCompetitionDataButton = nullptr;
    QProgressBar* fProgressBar = nullptr;

    // Declared last: freed first, so a running worker is stopped before any widget goes.
    std::unique_ptr<TDownloadCompetitionsThread> fDownloadCompetitionsThread;
    std::unique_ptr<TDownloadCompetitionDataThread> fDownloadCompetitionDataThread;
    std::unique_ptr<TUploadStartTimesThread> fUploadStartTimesThread;
    std::unique_ptr<TUploadResultsThread> fUploadResultsThread;
};
