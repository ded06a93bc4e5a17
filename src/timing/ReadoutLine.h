#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <QTime>
#include <optional>

// One line of the finish desk's list of readouts: every card, remote readout, buffered readout and
// manual input handled while the window is open. Lines are shown, never stored.

// The input-type column; each value has its own icon.
enum TReadoutLineInputType : int {
    rlitNone = 0,
    rlitManual = 1,
    rlitStation = 2,
    rlitErrorsBuffer = 4, // a readout reassigned from the error buffer
    rlitAutoCreated = 5, // a station readout whose competitor was created for it
    rlitRemote = 6,
};

// The status column: empty (Null), notes in the name cell, or put into the error buffer.
enum TReadoutLineStatus : int {
    rlsNotes = 0,
    rlsBuffered = 3,
};

// Lines within one cell (the input time, the name with its notes) are separated by CR LF.
inline const QString ReadoutLineBreak = QStringLiteral("\r\n");

// Marks a piece of the name cell as a link the organiser clicks (the chip-returned toggle).
inline const QString ReadoutLinkStart = QStringLiteral("[L]");
inline const QString ReadoutLinkEnd = QStringLiteral("[/L]");

struct TReadoutLine
{
    int CompetitorID = -1; // -1: no competitor known (hidden column)
    QString InputTime;
    Variant Status = Variant::Null();
    int InputType = rlitNone;
    Variant StartNumber = Variant::Null();
    QString Name; // the competitor's full name, then each note on a line of its own
    QString ClassName;
    QString ChipNumber;
    int ReadoutID = -1; // the stored readout (hidden column); -1 for manual input
    QString StartTime;
    QString FinishTime;
    QString TotalTime;

    // Appends a note on a new line of the name cell (the name is the first line, also when empty).
    void AddNote(const QString& aNote);
};

// The input-time cell: aNow as a time of day, a line break, and the time elapsed since the stage's
// first start in the settings' OtherTimeFormat on base 0 (empty before the first start or when
// the stage has none).
QString ReadoutInputTimeText(const QTime& aNow, std::optional<int> aFirstStart);

// The chip link of a competitor who rented a chip: "[L]" + the returned or not returned text + "[/L]".
QString GetChipRentedReturnedString(bool aReturned);
