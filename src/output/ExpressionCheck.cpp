/*
 * Validates an expression by parsing it against a fresh competition given placeholder data for the
 * expression type; a parse error propagates to the caller, after the guard has undone the
 * preparation.
 */
#include "output/ExpressionCheck.h"

#include "core/model/Competition.h"
#include "output/ExpressionIdentifiers.h"

#include <QScopeGuard>
#include <memory>

void CheckExpression(const QString& aText, TExpressionType aExpressionType, TExpressionVocabulary aVocabulary)
{
    auto competition = std::make_unique<TCompetition>();
    competition->PrepareForCheckingExpression(aExpressionType);
    // Also when the parse raises: the placeholders go before the snapshot.
    const auto release = qScopeGuard([&competition] {
        competition->UnprepareForCheckingExpression();
        competition.reset();
    });
    CreateExpression(aText, ExpressionIdentifierFunction(*competition, aVocabulary));
}
