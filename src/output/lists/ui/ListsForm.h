#pragma once

#include "core/ui/MyForm.h"
#include "output/lists/ListSelection.h"
#include "output/lists/Report.h"

#include <QTimer>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QMainWindow;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeView;
class TFbQuery;
class TListSelectionModel;
class TListTableModel;
class TListTableView;
class TListPrintCommands;
class TMainWindowServices;
class TPagePreview;
class TWindowTexts;

// "Reports": the lists window. The organiser picks one of the twenty predefined lists, sets its
// options (written into the list's catalogue entry, so the list keeps them for the run), ticks the
// clubs, classes or courses to include in the selection panel (remembered per list and stage), and
// sees the list as a table or as pages, from where it is printed or exported to CSV, HTML or PDF.
// Registered under key 4; it reaches the main window only through
// TMainWindowServices.
class TListsForm : public TMyForm
{
    Q_OBJECT
public:
    static inline const QString PropertiesName = QStringLiteral("ListsForm");

    explicit TListsForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);
    ~TListsForm() override;

    // The list on show (its catalogue entry); null before the catalogue exists.
    TReport* SelectedReport() const;
    TReportType SelectedReportType() const { return fSelectedType; }
    // Chooses a list as its command does, and refreshes with the list changed.
    void SelectReport(TReportType aType);
    // Generates the list anew; aReportChanged also reloads the selection panel. An error is shown
    // and the window keeps what it had.
    void RefreshReport(bool aReportChanged);
    const TListSelection& Selection() const { return fSelection; }

    // Widgets the tests drive.
    QTabWidget* Ribbon = nullptr;
    std::map<TReportType, QAction*> ListActions; // the overall results: the split button's action
    QToolButton* OverallResultsButton = nullptr;
    QAction* UnofficialResultsAction = nullptr;
    QAction* OfficialResultsAction = nullptr;
    QAction* BasicModeAction = nullptr;
    QAction* LineSelectionModeAction = nullptr;
    QAction* PreviewModeAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* PrintCurrentPageAction = nullptr;
    QAction* PrinterSetupAction = nullptr;
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* FirstPageAction = nullptr;
    QAction* PreviousPageAction = nullptr;
    QAction* NextPageAction = nullptr;
    QAction* LastPageAction = nullptr;
    QAction* CsvExportAction = nullptr;
    QAction* HtmlExportAction = nullptr;
    QAction* PdfExportAction = nullptr;
    QSpinBox* ColumnSpacingSpin = nullptr;
    QSpinBox* FontSizeSpin = nullptr;

    QAction* RefreshAction = nullptr;
    QSpinBox* StageSpin = nullptr;
    QAction* StageSpinAction = nullptr; // the spin's place on the options bar
    std::map<int, QAction*> OptionActions; // by TListOption
    QSpinBox* FirstNSpin = nullptr;
    QComboBox* SortCombo = nullptr;

    QDockWidget* SelectionDock = nullptr;
    QTreeView* SelectionView = nullptr;
    TListSelectionModel* SelectionModel = nullptr;
    QAction* RefreshSelectionsAction = nullptr;
    QAction* CheckUncheckAllAction = nullptr;
    QAction* InvertSelectionAction = nullptr;
    QAction* AutoRefreshAction = nullptr;
    QLabel* SelectionStatus = nullptr;

    QStackedWidget* Pages = nullptr; // the table | the page preview
    TListTableView* Table = nullptr;
    TListTableModel* TableModel = nullptr;
    TPagePreview* Preview = nullptr;
    // Laying out, printing and the PDF of the list on show, on the lists printer.
    TListPrintCommands* PrintCommands = nullptr;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateRibbon();
    void CreateOptionsBar(QWidget* aParent);
    void CreateSelectionPanel();
    void CreateTable();
    void FormShow();
    void OpenQuery();
    void CompetitionClosing();
    void StartUpTimer();

    void OverallResultsChosen(bool aOfficial);
    void OptionToggled(int aOption, bool aValue);
    void FirstNChanged(int aValue);
    void StageChanged();
    void SortChosen(int aIndex);
    void DisplayModeChosen();
    void EnableDisableOptions();
    void FillSortByCombo();
    void EnableDisablePrintButtons();

    // The panel: its ticks changed by the organiser or by its buttons.
    void SelectionTicksChanged();
    void RememberSelection();
    void RefreshSelectionDockPanelCaption();
    void RefreshSelectionsTable();
    void CheckUncheckAll();
    void InvertSelection();

    // Runs aRead on a thread of its own while this thread's events, other than the organiser's
    // input, go on: a card read at the finish desk meanwhile is shown at once, not after the list.
    // Returns when aRead has ended, or when this window is gone (false).
    bool ReadAside(const std::function<void()>& aRead);
    void RefreshAgainIfAsked();
    // Waits for a read begun by ReadAside: the query is used by one thread at a time.
    void WaitForListRead();
    void ReadThread();

    void ConnectPrintCommands();
    void TableDoubleClicked(const QModelIndex& aIndex);
    void RestoreLayout();
    void StoreLayout();

    TMainWindowServices& fServices;
    TReportType fSelectedType = rtCompetitorsByName;
    bool fIsMultiStageResultsOfficial = false;
    bool fMayRefreshReport = false;
    bool fSortGateOpen = false;
    bool fSelectionGateOpen = true;
    bool fShown = false;
    bool fLayoutStored = false;
    bool fHasList = false; // a list was generated since the competition opened
    bool fPanelCaptionSet = false; // the panel's caption tells the list's grouping and ticks
    TWindowTexts* fTexts = nullptr;
    TListSelection fSelection;
    std::unique_ptr<TFbQuery> fQuery;
    // One thread reads the lists' rows for the window's whole life: with a new thread for each
    // read, the program's resident memory grew with every refresh of a long list.
    std::thread fReadThread;
    std::mutex fReadMutex;
    std::condition_variable fReadChanged;
    std::function<void()> fReadJob; // waiting for the thread
    bool fReading = false; // a job given to the thread has not ended
    bool fReadThreadStops = false;
    bool fRefreshing = false;
    // Refreshes asked for while one read its rows: one more follows it.
    bool fRefreshAgain = false;
    bool fReportChangedAgain = false;
    QMainWindow* fInner = nullptr; // holds the dock panel and the status bar
    QActionGroup* fListGroup = nullptr;
    QActionGroup* fModeGroup = nullptr;
    QTimer fStartUpTimer;
};

// The factory of key 4.
QWidget* CreateListsForm(TMainWindowServices& aServices);
