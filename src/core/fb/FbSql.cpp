/*
 * Scans SQL text one character at a time for two callers. ParseNamedParameters turns ":Name"
 * parameters into "?" marks, and SplitSqlScript cuts a script into statements at a terminator that
 * can change. Both first ask SkipQuotedOrComment whether a literal, quoted identifier or comment
 * starts at the current position; if one does, they pass over it whole, so nothing inside it
 * counts.
 */
#include "core/fb/FbSql.h"

#include <QRegularExpression>

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Length of a literal, quoted identifier or comment starting at aPos, 0 when none starts there.
// An unterminated one runs to the end of the text.
qsizetype SkipQuotedOrComment(const QString& aText, qsizetype aPos)
{
    const qsizetype n = aText.size();
    const QChar c = aText[aPos];
    // For the text 'it''s' followed by more text, the doubled quote is stepped over and 7 is
    // returned.
    if (c == u'\'' || c == u'"') {
        qsizetype i = aPos + 1;
        while (i < n) {
            if (aText[i] == c) {
                if (i + 1 < n && aText[i + 1] == c) { // doubled quote inside
                    i += 2;
                    continue;
                }
                return i + 1 - aPos;
            }
            ++i;
        }
        return n - aPos;
    }
    // A line comment stops before its newline, so the newline stays in the text.
    if (c == u'-' && aPos + 1 < n && aText[aPos + 1] == u'-') {
        const qsizetype end = aText.indexOf(u'\n', aPos);
        return (end < 0 ? n : end) - aPos;
    }
    if (c == u'/' && aPos + 1 < n && aText[aPos + 1] == u'*') {
        const qsizetype end = aText.indexOf(QStringLiteral("*/"), aPos + 2);
        return (end < 0 ? n : end + 2) - aPos;
    }
    return 0;
}

// Only valid where SkipQuotedOrComment found something: there a leading '-' or '/' can only start
// a comment, and anything else is a quote.
bool IsComment(const QString& aText, qsizetype aPos)
{
    return aText[aPos] == u'-' || aText[aPos] == u'/';
}

} // namespace

TFbParsedSql ParseNamedParameters(const QString& aSql)
{
    TFbParsedSql result;
    result.Sql.reserve(aSql.size());
    const qsizetype n = aSql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype skip = SkipQuotedOrComment(aSql, i)) {
            result.Sql += QStringView(aSql).mid(i, skip);
            i += skip;
            continue;
        }
        const QChar c = aSql[i];
        // "::" is copied as a pair so its second colon is not read as the start of a parameter;
        // "x::y" stays as it is.
        if (c == u':' && i + 1 < n && aSql[i + 1] == u':') {
            result.Sql += QStringLiteral("::");
            i += 2;
            continue;
        }
        if (c == u':' && i + 1 < n && IsNameStart(aSql[i + 1])) {
            // The first name character has already been checked, so the scan goes on from the one
            // after it.
            qsizetype end = i + 2;
            while (end < n && IsNameChar(aSql[end]))
                ++end;
            const QString name = aSql.mid(i + 1, end - i - 1);
            int index = -1;
            // Names match without regard to case, so ":Id" and ":ID" share one entry, which keeps
            // the spelling of its first appearance.
            for (int k = 0; k < result.ParamNames.size(); ++k) {
                if (result.ParamNames[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                index = int(result.ParamNames.size());
                result.ParamNames.push_back(name);
            }
            // Example: "a = :x or b = :X" gives Sql "a = ? or b = ?", ParamNames ["x"] and
            // Positions [0, 0].
            result.Positions.push_back(index);
            result.Sql += u'?';
            i = end;
            continue;
        }
        result.Sql += c;
        ++i;
    }
    return result;
}

QStringList SplitSqlScript(const QString& aScript)
{
    // Matched against a whole trimmed statement, so "SET TERM ^" (ended by the old terminator)
    // captures "^".
    static const QRegularExpression setTerm(
        QStringLiteral(R"(^SET\s+TERM\s+(\S+)$)"), QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const auto finish = [&]() {
        const QString statement = current.trimmed();
        current.clear();
        // Text between two terminators that holds only blanks or comments yields no statement.
        if (statement.isEmpty())
            return;
        const QRegularExpressionMatch match = setTerm.match(statement);
        if (match.hasMatch())
            terminator = match.captured(1);
        else
            statements.push_back(statement);
    };

    const qsizetype n = aScript.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype skip = SkipQuotedOrComment(aScript, i)) {
            // A comment becomes one space so the words on either side of it do not run together.
            if (IsComment(aScript, i))
                current += u' ';
            else
                current += QStringView(aScript).mid(i, skip);
            i += skip;
            continue;
        }
        // The terminator is compared case-sensitively and may be several characters long. After
        // "SET TERM ^ ;", a body ending "END^" ends at "^", and "SET TERM ; ^" brings ";" back.
        if (QStringView(aScript).mid(i).startsWith(terminator)) {
            finish();
            i += terminator.size();
            continue;
        }
        current += aScript[i];
        ++i;
    }
    // Text after the last terminator still counts as a statement.
    finish();
    return statements;
}
