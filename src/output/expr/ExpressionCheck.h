#pragma once

// The check that the label box, report box and export column editors run before they accept an
// expression: the text is parsed against an empty snapshot prepared for checking, with the
// identifier callback of its vocabulary, and the tree is freed at once. It finds lexical and
// grammatical errors, unknown names, names outside the context's set and wrong argument lists; it
// never evaluates, so type errors (SQRT('a')) show only when the output is produced.
//
// Raises whatever the parse raised (EExpression, EConvertError, QRVBasicException 7 or 8, or
// std::runtime_error "Unknown identifier " + name); the editor shows its message. Reads no
// database and may run on any thread.

#include "core/model/CompetitionTypes.h"
#include "output/expr/IdentifierSets.h"

#include <QString>
#include <QStringList>

void CheckExpression(
    const QString& aText, TExpressionType aExpressionType, TExpressionVocabulary aVocabulary);

// The check of a report box's expression: aAllowed, the set of the box's band (ReportIdentifierSet),
// is set on the checking snapshot, with aVocabulary, the vocabulary of the report's type. The report
// model gives both (CheckReportExpression in UserDefinedReport.h). Returns the names the text
// resolves, upper case, in the order the parser met them.
QStringList CheckReportExpression(
    const QString& aText, TExpressionVocabulary aVocabulary, const TIdentifierSet& aAllowed);
