#pragma once

#include <QString>
#include <optional>

// Chips the competition lends: the finish desk shows a link on a readout line of a competitor who
// rented a chip, and the organiser clicks it when the chip comes back (or marks it from the menu).

struct TChipRentState
{
    bool Rented = false; // ChipRented = 1
    bool Returned = false; // ChipReturned = 1
};

// The competitor's chip state; nothing when there is no such competitor.
std::optional<TChipRentState> LoadChipRentState(int aCompetitorID);
// ChipReturned := aReturned (1 or 0) for the competitor; committed at once.
void MarkCompetitorsChipAsReturnedOrNotReturned(int aCompetitorID, int aReturned);
// The link's click: marks the chip returned unless it was marked so, then not returned. Gives the
// state after the change (nothing when there is no such competitor; nothing is written then).
std::optional<TChipRentState> ToggleChipReturned(int aCompetitorID);

// A readout line's name cell after the chip state changed: its last line, when it is the chip
// link, is replaced by the link of the new state or removed when the competitor no longer rents a
// chip (or is gone); a cell without the link gets one when the competitor rents a chip.
QString RewriteChipLink(const QString& aName, const std::optional<TChipRentState>& aState);
