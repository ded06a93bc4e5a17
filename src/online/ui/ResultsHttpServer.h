#pragma once

#include "core/ui/MyForm.h"
#include "online/LocalHttpServerUnit.h"
#include "shell/ui/MainWindowServices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TLocalHttpServer;
class TResultsHttpServerLogModel;
class TWindowTexts;

// "Results HTTP server": starts and stops the program's results server, chooses the stage it
// serves, its port and the address it listens on, shows the requests it answers while the window is
// open, and edits the settings of the scrolling and mobile pages. The server belongs to the program
// and keeps its state when the window closes; the window shows that state when opened again (the
// stage, port and address it serves, from the settings).
//
// Everything here runs on the GUI thread. Stopping never waits there: the buttons follow when the
// server reports that it has stopped. The window keeps its place and its column widths in the
// user's settings under "Software/Quorva/Properties/ResultsHttpServer".
class TResultsHttpServerForm : public TMyForm, public TServedRequestLog
{
    Q_OBJECT
public:
    static constexpr int ChildFormKey = 12;
    static constexpr int HelpTopic = 9;

    explicit TResultsHttpServerForm(TLocalHttpServer& aServer, QWidget* aParent = nullptr);
    ~TResultsHttpServerForm() override;

    // Appends one log row (in the next batch). The main window's SomeUpdate calls it for each
    // request while this window is open.
    void OnCommand(const TServedRequestInfo& aRequest) override;

    // The handlers.
    void FormShow();
    void StartServerButtonClick();
    void StopServerButtonClick();
    void PortEditCurChange();
    void ApplyScrollingResultsButtonClick();
    void ApplyMobileResultsButtonsClick();
    void HelpButtonClick();
    void CloseButton2Click();
    void SetButtons();
    void SetStatusLabel();
    void SetURLs();

    // The address the address combo chooses: empty for every interface.
    QString ChosenAddress() const;
    TResultsHttpServerLogModel& LogModel() const { return *fLogModel; }

    QPushButton* StartServerButton;
    QPushButton* StopServerButton;
    QSpinBox* StageSpin;
    QLineEdit* PortEdit;
    QComboBox* AddressCombo;
    QPushButton* HelpButton;
    QPushButton* CloseButton2;
    QLabel* StatusLabel;
    QTableView* LogGrid;
    QTabWidget* PageControl;
    // "Scrolling results"
    QSpinBox* ClassFontSizeSpin;
    QSpinBox* NormalTextFontSizeSpin;
    QSpinBox* ScrollDelaySpin;
    QSpinBox* DelayOnStartSpin;
    QSpinBox* DelayOnEndSpin;
    QCheckBox* InverseColorsCheck;
    QPushButton* ApplyScrollingResultsButton;
    QLineEdit* ScrollingURLEdit;
    // "Mobile results"
    QLineEdit* MobileURLEdit;
    QCheckBox* ShowOverallInSecondRowCheck;
    QPlainTextEdit* TopHTMLCodeMemo;
    QPlainTextEdit* BottomHTMLCodeMemo;
    QPushButton* ApplyMobileResultsButton;

signals:
    void HelpRequested(int aTopic);

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void BuildToolbar();
    void BuildPages();
    void FillAddresses();
    void RestoreColumnWidths();
    void SaveState();

    TLocalHttpServer& fServer;
    TResultsHttpServerLogModel* fLogModel;
    TWindowTexts* fTexts = nullptr;
    bool fShown = false;
    bool fFollowLogEnd = true;
};
