#pragma once

#include <QString>
#include <optional>

class TFbQuery;
class TSICardData;
class qrvCompetition;
class qrvCompetitor;
struct TCardEvaluationContext;

// A competitor made for a chip that belongs to nobody (the competition's Set_AutoCreateCompetitors),
// with the course, class, club and country it needs. Personal data come from up to two sources in
// the order of the competition's slots: the archive of known competitors (source 0) and the owner
// data stored on an SI-Card 6 (source 1).

// Builds the competitor for a card of stage 1 (any other stage: nothing, none) in one transaction of
// its own: all or nothing. Returns the new competitor's ID. A failure (a failing insert, a card
// with more than 70 punches when a course must be made for it, the archive not answering) is logged
// "TEditFinishTimesForm.AutoCreateData: " with its message, leaves nothing behind and gives none.
std::optional<int> AutoCreateData(const TSICardData& aCard, int aStage, const qrvCompetition& aCompetition,
    const TCardEvaluationContext& aContext);

// Names and club of a new competitor from slot 1, then slot 2 (a slot counts when enabled), up to
// the first source that supplies them; none does: the first name is the card number.
void SetCompetitorsDataOnAutoCreate(qrvCompetitor& aCompetitor, const TSICardData& aCard, TFbQuery& aQuery,
    const qrvCompetition& aCompetition);
// Source 0: the archive row of the card number (on the archive database, a transaction of its own);
// false without one. Errors of the archive pass on.
bool SetCompetitorsDataFromVesko(qrvCompetitor& aCompetitor, const TSICardData& aCard, TFbQuery& aQuery,
    const qrvCompetition& aCompetition);
// Source 1: the card itself (an SI-Card 5 gives its number as first name; an SI-Card 6 its owner's
// names, and its club when it also names a country).
bool SetCompetitorsDataFromChip(qrvCompetitor& aCompetitor, const TSICardData& aCard, TFbQuery& aQuery,
    const qrvCompetition& aCompetition);
// With Set_AutoCreateClubsAndCountries on, gives the competitor the club of these names, made (with
// its country, found or made) when there is none; on aQuery's transaction. Otherwise nothing.
void AutoCreateClub(TFbQuery& aQuery, qrvCompetitor& aCompetitor, const QString& aCountryShortcut,
    const QString& aCountryName, const QString& aClubShortName, const QString& aClubLongName,
    const qrvCompetition& aCompetition);
