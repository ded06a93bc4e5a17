#pragma once

#include "core/evaluation/SICardData.h"

class TFbQuery;

// Every card that reaches the program is stored as read before anything else is done with it: one
// qrvSICardReadout row and one qrvSIPunches row per punch. A stored readout is never changed in
// place; an edit works on a copy that names its source in OriginalReadoutID.

// Stores the card in a transaction of its own on a pooled query of the competition database and
// returns the new readout's ID. The readout stays stored whatever the caller does next. On an error
// nothing is stored, the error is logged and passes on; with no competition open it is an
// EFirebirdError.
int SaveCardData(const TSICardData& aCard);

// Copies readout aID and its punches (in their order) in aQuery's transaction, the copy naming aID
// as its original; the caller commits or rolls back. Returns the copy's ID, or -1 (nothing
// inserted) when there is no readout aID. aNewPunchID receives the ID of the copy of punch
// aPunchID, -1 when that punch is not the source's.
int CopyCardReadout(int aID, TFbQuery& aQuery, int aPunchID, int& aNewPunchID);

// A control of a stage whose clock is not synchronised; committed at once.
void AddUnsyncControl(int aControlCode, int aStage);
// A leg of a stage whose time does not count; committed at once.
void AddVoidedLeg(int aFromControl, int aToControl, int aStage);
