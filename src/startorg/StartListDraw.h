#pragma once

#include "core/db/DBSchema.h"
#include "startorg/StartItem.h"
#include "startorg/StartListDrawEngine.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TFbQuery;
class TRandomSource;

// The start-list draw on the database: an item's members are read, refused when one has finish data,
// drawn in memory (TStartListDrawEngine) and written in one transaction of their own. "Draw all" does
// this for every item in turn and stops at a database failure; its messages are shown once its
// transaction has ended.

using TClubs = std::vector<std::unique_ptr<qrvClub>>;
using TClubIndex = QHash<int, const qrvClub*>;
TClubIndex IndexClubsByID(const TClubs& aClubs);

// The club's block of the stage; Null when the club is not known (or no club).
Variant GetClubBlock(const TClubIndex& aClubs, const Variant& aClubID, int aStage);
// Copies the club's block of every stage where the competitor has none of its own (memory only).
void FillEmptyBlocksFromClub(TCompetitorHelper& aCompetitor, const qrvClub* aClub);

// The SQL condition that picks an item's competitors of its stage, on the aliases c (competitor),
// cat (its class) and co (its course of the stage: its own, else its class's), with the parameter
// :ItemID or :Code. A first control's code is compared as a parameter with the trimmed Control1, so
// no imported text reaches SQL and it matches as the first controls themselves are found.
QString StartItemCondition(const TStartItem& aItem);
// "from" with the joins the condition needs.
QString StartItemJoins(int aStage);
// Sets :ItemID or :Code of a statement built with StartItemCondition.
void BindStartItem(TFbQuery& aQuery, const TStartItem& aItem);

// The item's running members as the draw reads them, by competitor ID, so that one seed gives one
// draw; their empty blocks are filled from their clubs.
TCompetitorHelpers LoadDrawMembers(TFbQuery& aQuery, const TStartItem& aItem, const TClubIndex& aClubs);

// "Finish data already exists for class/course/first control '%s'. Start times will not be set."
QString FinishDataExistsText(const TStartItem& aItem);
// The message of a refused draw.
QString DrawRefusalText(const TStartItem& aItem, const TDrawResult& aResult);

enum class TItemDrawOutcome {
    Drawn,
    NothingToDraw, // not organised in its stage, or no running member
    Refused, // finish data or a refusal of the engine: its message shown, nothing written
    Failed, // a database failure: rolled back, its cause shown
};

class TStartListDraw
{
public:
    // aCompetition: the competition row (block lengths, Set_UsingBlocks); aClubs: the clubs whose
    // blocks count; aRandom: the source of every shuffle of this draw.
    TStartListDraw(const qrvCompetition& aCompetition, const TClubs& aClubs, TRandomSource& aRandom);
    ~TStartListDraw();
    TStartListDraw(const TStartListDraw&) = delete;
    TStartListDraw& operator=(const TStartListDraw&) = delete;

    // Draws one item of its stage and writes its start times (one prepared update per competitor, one
    // transaction). Existing start times are overwritten; fixed times are kept.
    TItemDrawOutcome SetTimes(const TStartItem& aItem);
    // Every item in order: an item refused gets its message and the others are drawn; a database
    // failure stops the run, the failing item keeping its former times and the items drawn before it
    // staying drawn. The run is stored at its end, and only then are its messages shown, in the
    // order of the items. False after a failure.
    bool DrawAll(const std::vector<TStartItem>& aItems);

    // The engine's settings for an item (its F and I, the stage's block length).
    TItemDrawSettings SettingsFor(const TStartItem& aItem) const;

private:
    void RunOnWriteTransaction(const QString& aSql);
    // Shows aText at once, or inside a run keeps it for the run's end.
    void Tell(const QString& aText);
    void RollBackRun();
    void ShowHeldMessages();

    const qrvCompetition& fCompetition;
    TClubIndex fClubs;
    TRandomSource& fRandom;
    std::unique_ptr<TFbQuery> fReadQuery; // connections of their own, kept for a whole "Draw all"
    std::unique_ptr<TFbQuery> fWriteQuery;
    std::map<QString, std::unique_ptr<TFbQuery>> fSavepointStatements; // on fWriteQuery's transaction
    bool fInRun = false; // inside DrawAll: items under savepoints of one transaction
    QStringList fHeldMessages; // the run's messages, waiting for its transaction to end
};
