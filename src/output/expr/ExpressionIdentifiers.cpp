/*
 * Holds the steps shared by the competitor and club identifier callbacks: picking a callback for a
 * vocabulary, finding the set a snapshot's context allows, reading and bounding a single argument,
 * and building the competition, clock and counter values. CheckAllowed, ReadArgument and
 * MissingContextObject are the raising steps. CommonValue reads only the snapshot's own
 * competition row and its TempDataForExpression. Nothing here writes to the snapshot.
 */
#include "output/expr/ExpressionIdentifiers.h"

#include "core/base/Exceptions.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiersCommon.h"

#include <QDate>
#include <QTime>
#include <stdexcept>

// Any vocabulary other than Club gets the competitor callback. Both lambdas capture the snapshot
// by reference, so the snapshot must outlive the returned function.
TIdentifierFunction ExpressionIdentifierFunction(
    const TCompetition& aCompetition, TExpressionVocabulary aVocabulary)
{
    if (aVocabulary == TExpressionVocabulary::Club)
        return [&aCompetition](const QString& aIdentifier, const TParameterList* aParameterList) {
            return GetClubBoxTextFromExpression(aCompetition, aIdentifier, aParameterList);
        };
    return [&aCompetition](const QString& aIdentifier, const TParameterList* aParameterList) {
        return GetCompetitorBoxTextFromExpression(aCompetition, aIdentifier, aParameterList);
    };
}

// Labels choose a set by vocabulary. Exports check only the competitor vocabulary: for clubs they
// give null, which means no check. Reports return whatever pointer was set, which may be null. An
// ExpressionType outside these three cases also gives null.
const TIdentifierSet* AllowedIdentifiers(const TCompetition& aCompetition, TExpressionVocabulary aVocabulary)
{
    const bool competitors = aVocabulary == TExpressionVocabulary::Competitor;
    switch (aCompetition.ExpressionType) {
    case etLabels:
        return competitors ? &CompetitorLabelIdentifiers() : &ClubLabelIdentifiers();
    case etExport:
        return competitors ? &ExportIdentifiers() : nullptr;
    case etReports:
        // The set of the band's kind, the report's grouping and its type, set with the band
        // (ReportBandIdentifiers); without it nothing is checked.
        return aCompetition.ReportIdentifiersForExpression;
    }
    return nullptr;
}

// Uses MaxStages when there is no competition row or when its NumberOfStages is outside
// 1..MaxStages. For example, a row with 3 gives 3, while a row with 0 gives MaxStages.
int ExpressionStageCount(const TCompetition& aCompetition)
{
    const qrvCompetition* row = aCompetition.CompetitionRecord.get();
    if (row && row->NumberOfStages >= 1 && row->NumberOfStages <= MaxStages)
        return row->NumberOfStages;
    return MaxStages;
}

namespace ExpressionIdentifiers {

void CheckAllowed(
    const TCompetition& aCompetition, TExpressionVocabulary aVocabulary, const QString& aIdentifier)
{
    const TIdentifierSet* allowed = AllowedIdentifiers(aCompetition, aVocabulary);
    // A null set means no check applies, so every name passes this step and is left to the
    // vocabulary to resolve.
    if (allowed && !allowed->Contains(aIdentifier))
        throw std::runtime_error(("Unknown identifier " + aIdentifier).toStdString());
}

int ReadArgument(const TCompetition& aCompetition, const QString& aIdentifier,
    const TParameterList* aParameterList, TArgument aArgument)
{
    // Code 7 means no list was given, and code 8 means the list has the wrong count. A FieldID
    // argument skips the range check that follows and returns whatever integer the list yields.
    if (!aParameterList)
        throw QRVBasicException(7, QStringLiteral("No parameters."));
    if (aParameterList->Count() != 1)
        throw QRVBasicException(8, QStringLiteral("Invalid number of parameters."));
    const int value = aParameterList->GetAsInteger(0);
    if (aArgument != TArgument::Stage)
        return value;
    // With 3 stages, an argument of 2 is returned as 2. An argument of 4 raises, unless the
    // snapshot is prepared for checking, in which case 1 is returned.
    const int stages = ExpressionStageCount(aCompetition);
    if (value >= 1 && value <= stages)
        return value;
    // A check has no competition: STAGE is 0 there, and any stage must pass. The value read for
    // it has no meaning, so stage 1 stands in.
    if (aCompetition.IsPreparedForCheckingExpression())
        return 1;
    throw EExpression(QStringLiteral("%1: stage %2 is not one of the stages 1 to %3")
                          .arg(aIdentifier)
                          .arg(value)
                          .arg(stages));
}

TExpressionPtr CommonValue(const TCompetition& aCompetition, TCommonIdentifier aIdentifier)
{
    // The snapshot's own competition row: the results server's threads cannot reach the GUI
    // thread's competition data.
    const qrvCompetition* row = aCompetition.CompetitionRecord.get();
    // Without a competition row, the three competition names give empty text. The date and time
    // are read from the clock on each call, as day.month.year and 24-hour time. The counters are
    // whatever the caller left in TempDataForExpression.
    switch (aIdentifier) {
    case TCommonIdentifier::CompetitionName:
        return Text(row ? row->CompetitionName : QString());
    case TCommonIdentifier::CompetitionPlace:
        return Text(row ? row->CompetitionPlace.toString() : QString());
    case TCommonIdentifier::CompetitionOrganizer:
        return Text(row ? row->Organizer.toString() : QString());
    case TCommonIdentifier::CurrentDateStr:
        return Text(QDate::currentDate().toString(u"dd.MM.yyyy"));
    case TCommonIdentifier::CurrentTimeStr:
        return Text(QTime::currentTime().toString(u"HH:mm:ss"));
    case TCommonIdentifier::PageNumber:
        return Integer(aCompetition.TempDataForExpression.PageNumber);
    case TCommonIdentifier::GroupNumber:
        return Integer(aCompetition.TempDataForExpression.GroupNumber);
    case TCommonIdentifier::DataNumber:
        return Integer(aCompetition.TempDataForExpression.DataNumber);
    case TCommonIdentifier::DataNumberInGroup:
        return Integer(aCompetition.TempDataForExpression.DataNumberInGroup);
    }
    // Reached only for a value outside the enumerators. It gives no node.
    return nullptr;
}

void MissingContextObject(const QString& aIdentifier, const char* aObject)
{
    // Both arguments fill the message. For example, aObject "competitor" yields "<name> needs a
    // competitor to read, and none is set".
    throw EExpression(
        QStringLiteral("%1 needs a %2 to read, and none is set").arg(aIdentifier, QLatin1String(aObject)));
}

} // namespace ExpressionIdentifiers
