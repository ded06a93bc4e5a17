#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>

class TFbQuery;
class TSICardData;
struct TCardEvaluationContext;

// What checking a card against the competitor of its chip finds out (filled by CheckControlCard).
struct TChipCheck
{
    QString FullName; // last name, a blank, first name
    QString CategoryName;
    Variant RelativeStartTime = Variant::Null(); // the stage's start, hundredths after its first start
    int FinishTime = 0; // the card's finish, hundredths after the first start; -1 without a finish punch
    int CompetitorID = -1;
    Variant OldFinishTime = Variant::Null(); // the stage's stored finish
    int OldFinishType = 0; // the stage's stored finish type
    Variant StartNumber = Variant::Null();
    bool HasOldData = false; // a stored finish time, or a finish type other than 0
    bool IsVacant = false;
    bool CurrentResultIsRemote = false; // the stored result came from a remote readout
    bool ChipRented = false;
    bool ChipReturned = false;
};

// Checks a card for a stage and gives its problem code (TReadoutProblem): the tests run in the
// order 32 (duplicated chip), 1 (unknown chip), 2 (no start time; also when the stage has no first
// start to place it), 8 (no course), 16 (a course without controls); 0 when the card can be
// evaluated. aCompetitorID -1 finds the competitor by the stage's chip number, else it is that
// competitor. aCourseControls (may be null) receives the course's control texts on 0.
//
// Everything is read on aQuery (its connection and transaction), so the check runs on any thread
// with a query of its own. aCheckUnsynchronised, when given, is called with the competitor's start
// in seconds after midnight before the finish is computed; it may change aContext's unsynchronised
// controls. The card number is parsed strictly and bound; aStage must be 1..10. Database errors
// and a card number that is no number pass to the caller.
int CheckControlCard(const TSICardData& aCardData, int aStage, TChipCheck& aChipCheck, int aCompetitorID,
    QStringList* aCourseControls, TFbQuery& aQuery, TCardEvaluationContext& aContext,
    const std::function<void(int aStartSeconds)>& aCheckUnsynchronised = {});

// A stage number checked before it is formatted into a column name; raises std::invalid_argument
// outside 1..10.
int CheckedStage(int aStage);
