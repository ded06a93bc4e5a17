#pragma once

// What the competitor and club identifier callbacks share: the context check, the argument rules,
// the names both vocabularies know and the literal makers. Used by the callbacks' units only.

#include "core/base/Variant.h"
#include "output/expr/IdentifierSets.h"
#include "output/expr/prExpr.h"

#include <cstdint>

class TCompetition;

namespace ExpressionIdentifiers {

// Raises "Unknown identifier " + aIdentifier when the snapshot's context has a set for aVocabulary
// that does not hold the name.
void CheckAllowed(
    const TCompetition& aCompetition, TExpressionVocabulary aVocabulary, const QString& aIdentifier);

enum class TArgument : std::uint8_t { None, Stage, FieldID };

// The argument of a name that takes one: a stage (checked against the snapshot's stages) or a
// custom field ID. Raises as ExpressionIdentifiers.h describes.
int ReadArgument(const TCompetition& aCompetition, const QString& aIdentifier,
    const TParameterList* aParameterList, TArgument aArgument);

// The names of the competition, the clock and the page counters, the same in both vocabularies.
enum class TCommonIdentifier : std::uint8_t {
    CompetitionName,
    CompetitionPlace,
    CompetitionOrganizer,
    CurrentDateStr,
    CurrentTimeStr,
    PageNumber,
    GroupNumber,
    DataNumber,
    DataNumberInGroup,
};
TExpressionPtr CommonValue(const TCompetition& aCompetition, TCommonIdentifier aIdentifier);

// Raises EExpression for a name that reads an object the context does not hold.
[[noreturn]] void MissingContextObject(const QString& aIdentifier, const char* aObject);

inline TExpressionPtr Text(const QString& aValue)
{
    return std::make_unique<TStringLiteral>(aValue);
}
inline TExpressionPtr Integer(std::int64_t aValue)
{
    return std::make_unique<TIntegerLiteral>(std::int32_t(aValue));
}
inline TExpressionPtr Float(double aValue)
{
    return std::make_unique<TFloatLiteral>(aValue);
}
inline TExpressionPtr Boolean(bool aValue)
{
    return std::make_unique<TBooleanLiteral>(aValue);
}
// An integer column, aNone when it is Null.
inline TExpressionPtr IntegerOr(const Variant& aValue, int aNone)
{
    return Integer(aValue.isEmpty() ? aNone : aValue.toInt64());
}

} // namespace ExpressionIdentifiers
