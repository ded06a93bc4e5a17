#pragma once

#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "shell/ServedRequest.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>
#include <QVariant>
#include <optional>

class QPrinter;
class QWidget;

// What a modal command reports back to the main window.
struct TModalOutcome
{
    // The dialog ended with OK (for New competition: a template was chosen).
    bool Ok = false;
    // The online wizard's operation (VeskoImportData …), -1 for other dialogs.
    int OperationType = -1;
};

// Grid styles of the main window, shared by the grids of other windows (the lists window names
// them instead of defining its own).
enum class TGridStyleName {
    SelectionStyle, // selected and inactive-selected rows
    NormalTableStyle,
    ReportStyle,
    WhiteBackground,
    SetVacantsEditableColumnStyle, // the editable columns of the vacants window
};
struct TGridStyle
{
    QColor Background;
    QColor Text;
    QFont Font;
};

// A child window that can show one competitor (chip management): OpenChipManagementForm calls it
// after opening or raising the window.
class TCompetitorLocator
{
public:
    virtual ~TCompetitorLocator() = default;
    virtual void LocateCompetitor(int aStage, int aCompetitorID) = 0;
};

// A child window that may refuse to close (unsaved work): asked before the main window closes, so
// that a Cancel keeps the program running. When the program ends without a person to answer
// (MainWindow->ClosingUnattended(): a signal, such as the system shutting down), the windows are
// closed whatever a close query says: a window then decides without asking, keeping what it can.
class TCloseQuery
{
public:
    virtual ~TCloseQuery() = default;
    // Asks what it must (saving, say); false when the window is to stay open.
    virtual bool CloseQuery() = 0;
    // The window agreed, but another one refused: the program goes on running.
    virtual void CloseCancelled() {}
};

// A registered window that stands on its own on the desktop, owned by the application rather than
// shown in the main window's area, so that it can go to another screen (the finish desk). The
// registry keeps it like any other: one per key, raised by its command, its key freed when it is
// destroyed, closed with the program.
class TTopLevelChildForm
{
public:
    virtual ~TTopLevelChildForm() = default;
};

// The results-server window: SomeUpdate hands it each request to log, on the GUI thread.
class TServedRequestLog
{
public:
    virtual ~TServedRequestLog() = default;
    virtual void OnCommand(const TServedRequestInfo& aRequest) = 0;
};

// What a fresh competitor dialog (TNewCompetitorForm) is opened with.
struct TCompetitorDialogRequest
{
    int OpenType = 0; // 0 new, 1 edit
    int RecordID = -1; // the competitor to edit
    // The stage whose start time is preset (0: none) and that time (hundredths; Null: none).
    int SelectStageStartTime = 0;
    Variant StartTimeToSet = Variant::Null();
    // Open on the Fees page (the fee overview's start-fee links).
    bool SelectFeesTab = false;
    // The window the dialog comes up over and is modal to, when not the main window: a window of
    // its own (the finish desk) that may stand on another screen.
    QWidget* Owner = nullptr;
};

// The names of the label designer's print and preview buttons (QWidget or QAction object names)
// that EnableDisablePrinting switches.
inline const char* const LabelDesignerPrintingControls[]
    = { "PrintPreviewButton", "PreviewOnePageButton", "PreviewFivePagesButton" };

// What the main window offers the other windows. Reached through MainWindow, so no window includes
// the main window's class. Everything here runs on the GUI thread, except SomeUpdate.
class TMainWindowServices
{
public:
    virtual ~TMainWindowServices() = default;

    // The main window itself: owner of dialogs and of the windows it registers.
    virtual QWidget* MainWidget() = 0;

    // ---- child-window registry (OpenChildForms): at most one window per key ----
    // Opens the window registered for aKey through its factory, or restores (from minimised or
    // maximised) and raises the one already open; then refreshes the commands. The window, or null
    // when it could not be made (the error has been shown).
    virtual QWidget* OpenChildForm(int aKey) = 0;
    // Registers a window the caller made (shown in the main window's area, or on its own for a
    // TTopLevelChildForm; deleted when closed).
    // When it is destroyed its key is dropped and the commands are refreshed. False, nothing done,
    // when aKey is already taken.
    virtual bool RegisterChildForm(int aKey, QWidget* aForm) = 0;
    // The window open under aKey, or null.
    virtual QWidget* ChildForm(int aKey) const = 0;
    virtual QList<int> OpenChildFormKeys() const = 0;
    // Runs a registered modal command (ModalCommand names) with the main window as owner.
    virtual TModalOutcome RunModalCommand(const QString& aName) = 0;
    // The same with an argument the command needs (ClubReceipt: the club's ID), handed to a
    // handler registered with one (TModalCommandWithArgumentHandler); a handler without one
    // runs without it.
    virtual TModalOutcome RunModalCommand(const QString& aName, const QVariant& aArgument) = 0;
    // Shows the competitor dialog modally (over the request's Owner, else the main window): for an
    // edit the shared one while it is free, else a fresh one, as the registered runner decides. The
    // competitor's ID (RecordID) when it closed with OK, else nothing; without a registered dialog a
    // placeholder message names what is missing.
    virtual std::optional<int> RunNewCompetitorForm(const TCompetitorDialogRequest& aRequest) = 0;

    // ---- commands ----
    // Recomputes which commands may be used and the stage selector's range; every registered
    // window's closing ends with it.
    virtual void EnableDisableControls() = 0;
    // Shows or hides the commands that depend on the competition's switches.
    virtual void FixUserInterface() = 0;
    // Opens or raises chip management; with aCompetitorID not -1 it then shows that competitor of
    // aStage.
    virtual void OpenChipManagementForm(int aStage, int aCompetitorID) = 0;
    // Enables or disables the open label designer's print and preview buttons (nothing without
    // one).
    virtual void EnableDisablePrinting(bool aValue) = 0;
    // The stage chosen in the main window's stage selector (1 to the competition's stages).
    virtual int SelectedStage() const = 0;

    // ---- printers, kept for the whole run ----
    virtual QPrinter& ResultSheetsPrinter() = 0;
    virtual QPrinter& LabelsPrinter() = 0;
    virtual QPrinter& ListsPrinter() = 0;
    virtual QPrinter& ReportsPrinter() = 0;

    // ---- look ----
    // The skin's file name ("Office2010Silver.skinres"; empty for none) and whether the native
    // look is used instead.
    virtual QString SkinName() const = 0;
    virtual bool IsNativeStyle() const = 0;
    // The colours of the windows' ribbons: the skin's, or the "Blue" scheme while the native look
    // is in use.
    virtual QPalette RibbonPalette() const = 0;
    virtual TGridStyle GridStyle(TGridStyleName aStyle) const = 0;

    // Opens the help at a context (1: the index).
    virtual void ShowHelp(int aContext) = 0;

    // ---- shut-down ----
    // True once the program is ending with nobody to answer (a signal: log-out, system shut-down):
    // no dialog is shown any more, questions get the answer that changes nothing, and every window
    // is closed whatever its close query says.
    virtual bool ClosingUnattended() const = 0;

    // ---- messages, questions, input: the translation store's seams ----
    void ShowMessage(TMsgDlgType aType, const QString& aText) { ::ShowMessage(aType, aText); }
    TModalResult MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons)
    {
        return ::MessageDlg(aText, aType, aButtons);
    }
    std::optional<QString> InputQuery(const QString& aCaption, const QString& aPrompt, const QString& aValue)
    {
        return ::InputQuery(aCaption, aPrompt, aValue);
    }

    // Hands a served request to the results-server window (key 12) to log. Safe from any thread:
    // it queues a copy to the GUI thread and returns at once, so a server thread never waits on the
    // window (or on a server that is stopping).
    virtual void SomeUpdate(const TServedRequestInfo& aRequest) = 0;
};

// The one main window, or null while there is none.
extern TMainWindowServices* MainWindow;
