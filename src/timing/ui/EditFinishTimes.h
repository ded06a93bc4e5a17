#pragma once

#include "core/base/Variant.h"
#include "core/ui/MyForm.h"
#include "shell/ui/MainWindowServices.h"
#include "timing/ReadoutProcessor.h"
#include "timing/ReadoutProcessorWindow.h"
#include "timing/RemoteReadoutDownloader.h"
#include "timing/ResultSheets.h"
#include "timing/SIStationReader.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolButton;
class TDataGrid;
class TFbQuery;
class TMainWindowServices;
class TManualInputPanel;
class TReadoutBufferPanel;
class TReadoutListModel;
class TWindowTexts;
struct TManualInputOutcome;

enum class TReaderStatus { rsOn, rsOff, rsReading };

// "Edit finish times": the finish desk. Cards come in from the station on the serial port and from
// remote readouts, finishes are typed by hand, every readout is listed with its notes, result sheets
// are printed at once, spooled or not at all, and readouts that cannot become a result wait in the
// errors buffer. One stage at a time.
//
// A window of its own on the desktop (owned by the application, not shown in the main window's
// area), so the finish desk can go to a second screen: the dialogs and messages of its work come up
// over it, on its screen, whichever window is active. The window owns the station reader and the
// readout processor; it reaches the main window only through TMainWindowServices. The work behind
// its commands lives in the timing logic (readout processing, manual input, remote readouts, result
// sheets).
class TEditFinishTimesForm : public TMyForm,
                             public TReadoutProcessorWindow,
                             public TCloseQuery,
                             public TTopLevelChildForm
{
    Q_OBJECT
public:
    static inline const QString PropertiesName = QStringLiteral("EditFinishTimes");

    explicit TEditFinishTimesForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);
    ~TEditFinishTimesForm() override;

    // ---- TCloseQuery ----
    // The program is closing: with result sheets spooled only Yes lets it close. A re-check of the
    // errors buffer does not keep the program open: it is stopped when the window closes.
    bool CloseQuery() override;
    void CloseCancelled() override;

    // ---- TReadoutProcessorWindow ----
    TReadoutToggles Toggles() const override;
    bool AskOverwrite(const QString& aText) override;
    TUnknownChipAnswer AskUnknownChip(int aStage, int aCardNumber, bool aDuplicated) override;
    TUnsyncControlAnswer AskUnsyncControl(int aControlCode) override;
    void CompetitorChanged(int aCompetitorID) override;
    void AddReadoutLine(const TReadoutLine& aLine, bool aScrollTo) override;
    void ErrorsBufferChanged() override;
    void ProcessResultSheet(int aCompetitorID) override;
    void Beep() override;
    void SetStatusText(const QString& aText) override;

    int Stage() const { return fProcessor.Stage(); }
    TReadoutProcessor& Processor() { return fProcessor; }
    TSIStationReader& Reader() { return fReader; }
    TResultSheets& ResultSheets() { return fResultSheets; }
    TReaderStatus ReaderStatus() const { return fReaderStatus; }
    // Limits of the remote-readout downloads (tests trust their own authority and wait less).
    TRemoteReadoutOptions RemoteOptions;
    // What the result-sheet settings show of a label design: the program's labels code, set by
    // the factory the program registers (without it the dialog shows and refuses nothing).
    TResultSheetDesignReader ResultSheetDesignReader;
    // Remote-readout downloads still running.
    int RunningDownloads() const;

    // ---- the list of competitors ----
    // Reloads every competitor of the stage.
    void FillRunnersGrid();
    // Panel 0: "Filter: ON" on its colour while the list is filtered.
    void SetStatusBar();
    void FocusCompetitor(int aCompetitorID);
    int SelectedCompetitorID() const;

    // ---- the list of readouts ----
    // The competitor ID of the focused readout line; Null when none.
    Variant GetSelectedIDFromReadoutView() const;
    // ChipReturned of the focused line's competitor (1 or 0); its link follows.
    void MarkCompetitorsChipAsReturnedOrNotReturned(int aReturned);
    // A click on the link of line aRow: the chip-returned mark toggles, the link follows.
    void ToggleChipLink(int aRow);

    // ---- reader ----
    void OpenReader();
    void SetReaderStatusImage(TReaderStatus aStatus);
    // "COM port selection": a changed port reconnects; the same port does nothing.
    void ChooseComPort();

    // ---- result sheets ----
    void ProcessResultSheets(std::optional<int> aID, bool aForcePrint);
    void RefreshSpooledButtonCaption();
    // Through the main window's command PrintResultSheets, the label designer's printing switched
    // off meanwhile; true when the job was printed.
    bool PrintLabel(const QList<int>& aIDs);

    // ---- remote readouts ----
    void SetRemoteReadOutTimer();
    // "Read from server now": one download for the window's stage.
    void ReadFromServerNow();
    // An answer of a download for aStage: each readout to the processor as a remote one.
    void ParseRemoteSiCardReadout(int aStage, const QByteArray& aXml);

    // Single stage, electronic punching: what the competition shows.
    void FixUserInterface();

    // Widgets the tests drive.
    QWidget* Ribbon = nullptr;
    QGroupBox* InterfaceGroup = nullptr;
    QGroupBox* ComPortGroup = nullptr;
    QGroupBox* StageGroup = nullptr;
    QGroupBox* ResultSheetsGroup = nullptr;
    QGroupBox* RemoteGroup = nullptr;
    QAction* RefreshAction = nullptr;
    QAction* AutoScrollAction = nullptr;
    QAction* ManualInputAction = nullptr;
    QAction* AutoSetFinishTypeAction = nullptr;
    QAction* ErrorsBufferAction = nullptr;
    QAction* SilentReadAction = nullptr;
    QAction* ClearFilterAction = nullptr;
    QAction* ComPortSelectionAction = nullptr;
    QAction* OpenReaderAction = nullptr;
    QSpinBox* StageSpin = nullptr;
    QComboBox* ResultSheetsTypeCombo = nullptr;
    QAction* ResultSheetsSettingsAction = nullptr;
    QAction* PrintFromChipReadoutAction = nullptr;
    QAction* PrintFromManualInputAction = nullptr;
    QAction* PrintFromErrorsBufferAction = nullptr;
    QAction* PrintFromRemoteAction = nullptr;
    QAction* SpoolAction = nullptr;
    QAction* ClearSpoolAction = nullptr;
    QAction* RemoteReadoutAction = nullptr;
    QAction* RemoteSettingsAction = nullptr;
    QAction* ReadFromServerNowAction = nullptr;
    QSplitter* MainSplitter = nullptr; // the lists and manual input | the buffer panel
    QSplitter* ListsSplitter = nullptr; // competitors over readouts
    TDataGrid* RunnersGrid = nullptr;
    QTableView* ReadoutView = nullptr;
    TReadoutListModel* ReadoutModel = nullptr;
    TManualInputPanel* ManualPanel = nullptr;
    TReadoutBufferPanel* BufferPanel = nullptr;
    QLabel* FilterStatus = nullptr;
    QLabel* MessageStatus = nullptr;
    QLabel* ReaderStatusIcon = nullptr;
    QMenu* RunnersMenu = nullptr;
    QMenu* ReadoutsMenu = nullptr;
    QTimer RemoteTimer;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool event(QEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateRibbon();
    void CreateLists();
    void CreateMenus();
    void LayOutRunnersGrid();
    // The texts the window made of the translation store: status panels, column titles.
    void LanguageChanged();
    void ConnectReader();
    void FormShow();
    void RestoreLayout();
    // What the desk's frame adds around it: its own once the window manager has framed it, the
    // main window's until then.
    QMargins GuessedFrameMargins() const;
    // Centred over the main window, its whole frame inside the available area of the main window's
    // screen.
    void PlaceOverMainWindow();
    // A place given before the frame was known is checked when it is (PlaceAgainWhenFramed): if
    // some of the real frame is off the screens, the desk is placed over the main window again.
    void CheckWhenFramed();
    void PlaceAgainWhenFramed();
    void StoreLayout();
    void ApplyPanelVisibility();
    void StageChanged(int aStage);
    void ReloadCompetitor(int aCompetitorID);
    void ManualInputWritten(const TManualInputOutcome& aOutcome);
    void EditCompetitor(int aCompetitorID);
    void LocateReadoutLine();
    void LocateChip(int aChipNumber);
    void CardFailed(const QString& aCardNumber, const QString& aMessage);
    // A card the reader did not hand on: the runner must insert it again, or go to the organiser.
    void CardRefused(const QString& aCardNumber, TSIStationReader::TCardRefusal aReason);
    void ConnectionLost();
    void ClearSpool();
    void ShowResultSheetsSettings();
    void ShowRemoteSettings();
    void CompetitionClosing();
    // The list of readouts: the name cell's link under aPos (viewport coordinates), or -1.
    int LinkRowAt(const QPoint& aPos) const;
    int FirstStart() const;
    bool ElectronicPunching() const;
    void StoreToggle(QAction* aAction);
    // The spool question, asked once: false unless the spool is empty or the organiser said Yes.
    bool AskToLoseSpool();
    // Whatever runs on other threads for the window: downloads and the buffer re-check.
    void StopWorkers();

    TMainWindowServices& fServices;
    TSIStationReader fReader;
    TReadoutProcessor fProcessor;
    TResultSheets fResultSheets;
    TWindowTexts* fTexts = nullptr;
    std::unique_ptr<TFbQuery> fQuery; // the list of competitors, held for the window's life
    std::unique_ptr<TFbQuery> fRowQuery; // one competitor's row after a readout
    TReaderStatus fReaderStatus = TReaderStatus::rsOff;
    QList<QPointer<TRemoteReadoutDownloader>> fDownloads;
    int fTextHeight = 0;
    bool fShown = false;
    bool fCheckWhenFramed = false; // placed with a guess of its frame, not yet framed
    bool fClosing = false;
    bool fSpoolMayBeLost = false; // the spool question was answered Yes for the spool as it is
    bool fProgramClosing = false; // CloseQuery agreed: the program, not the organiser, closes it
};

// The factory of the window's key (the program's own also sets ResultSheetDesignReader).
QWidget* CreateEditFinishTimesForm(TMainWindowServices& aServices);
