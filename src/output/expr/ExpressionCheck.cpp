/*
 * Runs the editors' expression check by building a throwaway TCompetition, preparing it for
 * checking, letting a set-up step adjust it, and parsing the text with an identifier callback
 * built over it. CheckExpression uses the vocabulary's callback as it is. CheckReportExpression
 * first points the snapshot at the band's allowed set, then wraps the callback so it records each
 * name it is asked for. The scope guard unprepares and frees the snapshot whether the parse
 * returns or raises.
 */
#include "output/expr/ExpressionCheck.h"

#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"

#include <QScopeGuard>
#include <memory>

namespace {

// Parses aText against an empty snapshot prepared for checking; aSetUp gives it its context and
// aCallback its identifier function.
template <class SetUp, class Callback>
void Check(const QString& aText, TExpressionType aExpressionType, SetUp aSetUp, Callback aCallback)
{
    auto competition = std::make_unique<TCompetition>();
    competition->PrepareForCheckingExpression(aExpressionType);
    // Also when the parse raises: the placeholders go before the snapshot.
    const auto release = qScopeGuard([&competition] {
        competition->UnprepareForCheckingExpression();
        competition.reset();
    });
    aSetUp(*competition);
    CreateExpression(aText, aCallback(*competition));
}

} // namespace

void CheckExpression(const QString& aText, TExpressionType aExpressionType, TExpressionVocabulary aVocabulary)
{
    Check(
        aText, aExpressionType, [](TCompetition&) {},
        [aVocabulary](const TCompetition& aCompetition) {
            return ExpressionIdentifierFunction(aCompetition, aVocabulary);
        });
}

QStringList CheckReportExpression(
    const QString& aText, TExpressionVocabulary aVocabulary, const TIdentifierSet& aAllowed)
{
    QStringList names;
    Check(
        aText, etReports,
        [&](TCompetition& aCompetition) { aCompetition.ReportIdentifiersForExpression = &aAllowed; },
        [&](const TCompetition& aCompetition) -> TIdentifierFunction {
            // The recording wrapper appends the name before the vocabulary's callback checks it,
            // so the list follows the parser's order. The list is returned only when the parse
            // succeeds, because a raise leaves before the return.
            return [&names, function = ExpressionIdentifierFunction(aCompetition, aVocabulary)](
                       const QString& aIdentifier, const TParameterList* aParameterList) {
                names.append(aIdentifier);
                return function(aIdentifier, aParameterList);
            };
        });
    return names;
}
