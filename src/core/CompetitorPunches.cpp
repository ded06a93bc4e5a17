/*
 * Reads one stage's stored readouts joined to their competitors, and turns a course's control
 * columns into TCourseEntries. LoadStoredCardsOfStage builds the statement for the stage and runs
 * it whole or in chunks of IDs. ReadStoredCards folds the joined rows, ordered by competitor and
 * punch ID, into one card per competitor. MatchPunchesToCourse replaces a competitor's records of
 * a stage with the fixer's course match.
 */
#include "CompetitorPunches.h"

#include "CompetitorStatements.h"
#include "DBSchema.h"
#include "FirebirdDBHelper.h"

namespace {

// Firebird takes at most 1500 values in one "in" list.
constexpr std::size_t kIDsPerStatement = 1000;

// Cards are appended to aCards, so several chunks add to one vector. A new card starts only when a
// row's competitor ID differs from the last card's, so the rows must come grouped by competitor.
void ReadStoredCards(TFbQuery& aQuery, std::vector<TCompetitorStoredCard>& aCards)
{
    aQuery.Open();
    // Field indexes are looked up once by name before the row loop.
    const int competitorID = aQuery.FieldIndex(QStringLiteral("COMPETITORID"));
    const int finishTime = aQuery.FieldIndex(QStringLiteral("FINISHTIME"));
    const int cardType = aQuery.FieldIndex(QStringLiteral("CARDTYPE"));
    const int courseID = aQuery.FieldIndex(QStringLiteral("COURSEID"));
    const int categoryID = aQuery.FieldIndex(QStringLiteral("CATEGORYID"));
    const int code = aQuery.FieldIndex(QStringLiteral("CODE"));
    const int punchTime = aQuery.FieldIndex(QStringLiteral("PUNCHTIME"));
    const int startTime = aQuery.FieldIndex(QStringLiteral("COMPETITORSTART"));
    for (; !aQuery.Eof(); aQuery.Next()) {
        const int id = aQuery.Field(competitorID).AsInteger();
        if (aCards.empty() || aCards.back().CompetitorID != id) {
            TCompetitorStoredCard& card = aCards.emplace_back();
            card.CompetitorID = id;
            card.StartTime = aQuery.Field(startTime).AsVariant();
            card.CourseID = aQuery.Field(courseID).AsVariant();
            card.CategoryID = aQuery.Field(categoryID).AsVariant();
            card.Card.CardType = aQuery.Field(cardType).AsVariant();
            card.Card.FinishTime = aQuery.Field(finishTime).AsVariant();
        }
        // The outer joins give a competitor without readout, or a readout without punches, one row
        // with a Null code. That row still makes the card, with no punch, so card type and finish
        // are kept.
        if (!aQuery.Field(code).IsNull())
            aCards.back().Card.Punches.push_back(
                { aQuery.Field(code).AsInteger(), aQuery.Field(punchTime).AsInteger(), -1 });
    }
    aQuery.Close();
}

} // namespace

std::vector<TCompetitorStoredCard> LoadStoredCardsOfStage(
    TFbQuery& aQuery, int aStage, std::span<const int> aIDs)
{
    // The stage number fills each %1: stage 3 reads CourseID3, PunchID3 and StartTime3.
    const QString n = QString::number(aStage);
    const QString select = QStringLiteral(
        "select qrvCompetitor.ID as CompetitorID, qrvSICardReadout.FinishTime, qrvSICardReadout.CardType, "
        "qrvCompetitor.CourseID%1 as CourseID, qrvCompetitor.CategoryID, qrvSIPunches.Code, "
        "qrvSIPunches.PunchTime, "
        "qrvCompetitor.StartTime%1 as CompetitorStart from qrvCompetitor "
        "left outer join qrvSICardReadout on qrvSICardReadout.ID=qrvCompetitor.PunchID%1 "
        "left outer join qrvSIPunches on qrvSIPunches.ReadoutID=qrvSICardReadout.ID ")
                               .arg(n);
    // Ordering by competitor keeps ReadStoredCards' grouping right; ordering by punch ID keeps
    // each card's punches in stored order.
    const QString order = QStringLiteral(" order by qrvCompetitor.ID, qrvSIPunches.ID");
    std::vector<TCompetitorStoredCard> cards;
    // An empty span means every competitor, read in one statement.
    if (aIDs.empty()) {
        aQuery.SetSQL(select + order);
        ReadStoredCards(aQuery, cards);
        return cards;
    }
    // The IDs are split into statements of at most kIDsPerStatement: 2500 IDs run as 1000, 1000
    // and 500.
    for (std::size_t from = 0; from < aIDs.size(); from += kIDsPerStatement) {
        const auto chunk = aIDs.subspan(from, std::min(kIDsPerStatement, aIDs.size() - from));
        aQuery.SetSQL(select + QStringLiteral("where qrvCompetitor.ID in (") + FormatIDList(chunk)
            + QLatin1Char(')') + order);
        ReadStoredCards(aQuery, cards);
    }
    return cards;
}

TCourseEntries GetCourseEntries(const qrvCourse& aCourse)
{
    QStringList entries;
    // Reading stops at the first empty control, so controls after a gap are not read.
    for (int k = 1; k <= MaxCourseControls; ++k) {
        const Variant control = aCourse.GetControl(k);
        if (control.isEmpty())
            break;
        entries << control.toString();
    }
    return TCourseEntries(entries);
}

void MatchPunchesToCourse(
    TBaseCompetitor* aCompetitor, const TPunchRecordFixer& aFixer, const qrvCourse* aCourse, int aStage)
{
    // The stage bound keeps the stage - 1 index inside ListOfPunchRecords.
    if (!aCompetitor || !aCourse || aStage < 1 || aStage > MaxStages)
        return;
    TCourseMatch match = MatchPunchesToCourse(aFixer, GetCourseEntries(*aCourse));
    auto& list = aCompetitor->ListOfPunchRecords[std::size_t(aStage - 1)];
    // The stage's old records are dropped before the matched ones go in.
    list.clear();
    for (TPunchRecord& record : match.Records)
        list.push_back(std::make_shared<TPunchRecord>(std::move(record)));
    aCompetitor->CourseNumControls = match.CourseNumControls;
}
