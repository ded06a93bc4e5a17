#pragma once

#include "online/VeskoClient.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TDownloadArchiveThread;

// "Download archive from Vesko": asks for the organiser's account at the online entry service and
// replaces the archive of known competitors (ArchiveDatabase) with the service's archive. Three pages:
// start, login, final. A failed or cancelled download returns to the login page with the reason in
// red and leaves the archive as it was.
//
// Closing the window while the download runs (Esc, the close box) asks first, then cancels the
// download and closes when the worker has reported.
class TDownloadArchiveFromVeskoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDownloadArchiveFromVeskoForm(QWidget* aParent = nullptr);
    ~TDownloadArchiveFromVeskoForm() override;

    // Where the service is reached (the program's service address unless set).
    void SetConnection(const TVeskoConnection& aConnection);

    void NextButtonClick();
    void BackButtonClick();
    void CancelDownloadButtonClick();

protected:
    void showEvent(QShowEvent* aEvent) override;
    void reject() override;

private:
    enum TPage { StartPage, LoginPage, FinalPage };

    // The reports of the worker.
    void SetDownloadingDataTextToLabel();
    void SetImportingTextToLabel(int aImported, int aTotal);
    void UpdateProgressBar(int aPercent);
    void GoToFinalStep();
    void CancelFinalStep(const QString& aErrorText);

    void FormShow();
    void ShowPage(TPage aPage);
    void SetLoadingStatusLabel(const QString& aText, bool aIsError);
    void CloseIfAsked();

    std::unique_ptr<TVeskoConnection> fConnection;
    bool fShown = false;
    bool fCloseAsked = false;

    QStackedWidget* fPages = nullptr;
    QLineEdit* fEmailEdit = nullptr;
    QLineEdit* fPasswordEdit = nullptr;
    QLabel* fStatusLabel = nullptr;
    QProgressBar* fProgressBar = nullptr;
    QPushButton* fCancelDownloadButton = nullptr;
    QPushButton* fBackButton = nullptr;
    QPushButton* fNextButton = nullptr;
    QPushButton* fCancelButton = nullptr;
    QPushButton* fCloseButton = nullptr;

    // Declared last: freed first, so a running download is stopped before any widget goes.
    std::unique_ptr<TDownloadArchiveThread> fWorker;
};
