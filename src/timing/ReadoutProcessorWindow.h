#pragma once

#include <QString>

struct TReadoutLine;

// What the readout processing needs of the finish desk's window: its questions, its toggles, its
// lists and its status bar. The window implements it; tests script it. Every call comes on the GUI
// thread, from inside the processing of one readout.

// The organiser's choice in the unknown-chip dialog.
enum class TUnknownChipChoice {
    Ok, // a competitor was chosen (outside duplicated mode the dialog has written the chip to it)
    SaveToBuffer, // "Save to errors buffer" (the dialog's Abort)
    Cancel, // the dialog was closed
};

struct TUnknownChipAnswer
{
    TUnknownChipChoice Choice = TUnknownChipChoice::Cancel;
    int CompetitorID = -1; // the chosen competitor with Ok
};

// The answer to "Control %d may be unsynchronized.".
struct TUnsyncControlAnswer
{
    bool MarkAsUnsynchronized = false; // false: the control is OK, ignore the warning
    bool DontAskAgain = false; // the check box "Don't ask again"
};

// The window's toggles as they stand when a readout is processed.
struct TReadoutToggles
{
    bool SilentRead = false; // no dialogs and no overwrite questions
    bool AutoScroll = true; // scroll the list of readouts to a new line
    bool PrintFromChipReadout = true; // result sheets of station readouts
    bool PrintFromErrorsBuffer = true; // result sheets of readouts reassigned from the buffer
    bool PrintFromRemote = false; // result sheets of remote readouts
};

class TReadoutProcessorWindow
{
public:
    virtual ~TReadoutProcessorWindow() = default;

    virtual TReadoutToggles Toggles() const = 0;

    // "Finish data for this competitor has already been input. Do you want to overwrite it?"
    // (a warning with Yes and No): true for Yes.
    virtual bool AskOverwrite(const QString& aText) = 0;
    // The unknown-chip dialog (TUnknownChipNumberForm) for a card of the stage, in duplicated mode
    // when more than one competitor has the chip.
    virtual TUnknownChipAnswer AskUnknownChip(int aStage, int aCardNumber, bool aDuplicated) = 0;
    // The question about a control whose leg looks too long (a message box with the check box
    // "Don't ask again").
    virtual TUnsyncControlAnswer AskUnsyncControl(int aControlCode) = 0;

    // A competitor's row changed or was created: the list of competitors reloads that row by ID.
    virtual void CompetitorChanged(int aCompetitorID) = 0;
    // A line for the list of readouts; aScrollTo when the list is to show it.
    virtual void AddReadoutLine(const TReadoutLine& aLine, bool aScrollTo) = 0;
    // The error buffer of the stage changed: the buffer panel reloads.
    virtual void ErrorsBufferChanged() = 0;
    // A readout became this competitor's result and its toggle asks for a result sheet: spool or
    // print it by the result-sheet type, not forced.
    virtual void ProcessResultSheet(int aCompetitorID) = 0;
    // A standard system beep (QApplication::beep).
    virtual void Beep() = 0;
    // The status bar's message panel; empty clears it.
    virtual void SetStatusText(const QString& aText) = 0;
};
