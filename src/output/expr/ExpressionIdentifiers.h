#pragma once

// The vocabulary of the expression language over a competition snapshot: the identifier callbacks
// that turn a name such as COMPETITOR_LAST_NAME or COMPETITOR_OVERALL_POSITION(2) into a literal
// holding the value of the snapshot's current record (its expression context: CompetitorForExpression,
// ClubForExpression, CategoryForExpression, StageForExpression, TempDataForExpression,
// NumberOfCompetitorsInGroup and ExpressionType).
//
// A caller sets the context for the record it shows and parses the expression with
// ExpressionIdentifierFunction as the callback; or it calls a callback directly with a list of one
// TIntegerLiteral, as the class-results page does for the overall position and time.
//
// Resolution of one name:
// 1. Context check. Labels allow CompetitorLabelIdentifiers / ClubLabelIdentifiers, competitor
//    exports ExportIdentifiers (club exports are not checked); reports are checked only once the
//    band's set is given (ReportIdentifiersForExpression: ReportIdentifierSet of the report's
//    type, the band's kind and the report's grouping). A name outside its set raises
//    std::runtime_error "Unknown identifier " + name.
// 2. A name that takes an argument (a stage, or a custom field ID) needs a list of exactly one:
//    no list raises QRVBasicException 7 "No parameters.", another count 8 "Invalid number of
//    parameters."; the argument is read as an integer, so a Float raises EExpression "Cannot read
//    Float as prInteger". A stage outside 1..the snapshot's number of stages (1..10 without a
//    competition row) raises EExpression; a snapshot prepared for checking accepts any stage.
// 3. A competitor name without CompetitorForExpression, or a club name without ClubForExpression,
//    raises EExpression naming the identifier.
// 4. A name the vocabulary does not know gives no node; the parser then raises "Unknown Identifier".
// Nothing in the snapshot changes, apart from the place tables built on first use.
//
// Names are looked up in a table built once; the settings are read from one CurrentSettings()
// snapshot per call. One snapshot is used by one thread at a time; separate snapshots may be
// evaluated on separate threads.

#include "core/model/CompetitionTypes.h"
#include "output/expr/IdentifierSets.h"
#include "output/expr/prExpr.h"

class TCompetition;

// The 73 names of competitor rows (labels, reports, exports, the class-results page).
TExpressionPtr GetCompetitorBoxTextFromExpression(
    const TCompetition& aCompetition, const QString& aIdentifier, const TParameterList* aParameterList);
// The 17 names of club rows (club labels and club reports); no name takes an argument.
TExpressionPtr GetClubBoxTextFromExpression(
    const TCompetition& aCompetition, const QString& aIdentifier, const TParameterList* aParameterList);

// The callback of a vocabulary over aCompetition, for CreateExpression. The snapshot must outlive
// every parse that uses the function.
TIdentifierFunction ExpressionIdentifierFunction(
    const TCompetition& aCompetition, TExpressionVocabulary aVocabulary);

// The set that the snapshot's context allows for a vocabulary, or null when no check applies.
const TIdentifierSet* AllowedIdentifiers(const TCompetition& aCompetition, TExpressionVocabulary aVocabulary);

// The stages a per-stage name accepts: 1..this. The competition row's number of stages when it is
// 1..10, else 10.
int ExpressionStageCount(const TCompetition& aCompetition);
