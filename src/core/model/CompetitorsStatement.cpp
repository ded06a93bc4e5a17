/*
 * Turns a TCompetitorsFilter into SQL select statements over qrvCompetitor. A head is chosen
 * first: the plain select, a top-N select, or the custom-field fee statement with "first N"
 * inserted. It is then combined with one or more where filters built from integer ID lists. Lists
 * longer than MaxIDsPerStatement are sorted, deduplicated and cut into pieces so that no "in" list
 * exceeds the limit. The vacant filter is appended to every resulting statement. The class builder
 * cuts its ID list into pieces in the same way.
 */
#include "core/model/CompetitorsStatement.h"

#include "core/db/CompetitorStatements.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace {

// Consecutive views of at most MaxIDsPerStatement IDs each; for example, 2500 IDs give pieces of
// 1000, 1000 and 500. An empty list gives no pieces, so loops over it add nothing. The views point
// into aIDs, which must outlive them.
std::vector<std::span<const int>> Pieces(std::span<const int> aIDs)
{
    const auto size = std::size_t(MaxIDsPerStatement);
    std::vector<std::span<const int>> pieces;
    for (std::size_t from = 0; from < aIDs.size(); from += size)
        pieces.push_back(aIDs.subspan(from, std::min(size, aIDs.size() - from)));
    return pieces;
}

// The IDs as they are when one statement takes them; in ascending order, each once, when they are
// read in pieces (the pieces then come in about the order the table holds them).
std::vector<int> Prepared(const QList<int>& aIDs)
{
    std::vector<int> ids(aIDs.cbegin(), aIDs.cend());
    if (ids.size() > std::size_t(MaxIDsPerStatement)) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    return ids;
}

// For example, column "ID" and the IDs {3, 7} give "ID in (" followed by FormatIDList's text of
// the IDs and ")".
QString InList(const QString& aColumn, std::span<const int> aIDs)
{
    return aColumn + QStringLiteral(" in (") + FormatIDList(aIDs) + u')';
}

} // namespace

std::vector<QString> BuildCompetitorsStatements(
    const TCompetitorsFilter& aFilter, const std::optional<QString>& aCustomFieldFeesSQL)
{
    // A full query string overrides every other field of the filter, including LoadVacants and the
    // top-N limit.
    if (!aFilter.CompetitorsQueryString.isEmpty())
        return { aFilter.CompetitorsQueryString };
    if (!aFilter.IDsToLoad.isEmpty() && !aFilter.ClubIDsToLoad.isEmpty())
        throw std::logic_error("A competition snapshot filters by competitor IDs or by club IDs, not both");

    QString head;
    // The fee statement joins tables that have their own ID column: name the competitor's.
    QString idColumn = QStringLiteral("ID");
    QString categoryColumn = QStringLiteral("CategoryID");
    if (aCustomFieldFeesSQL) {
        head = *aCustomFieldFeesSQL + u' ';
        idColumn = QStringLiteral("qrvCompetitor.ID");
        categoryColumn = QStringLiteral("qrvCompetitor.CategoryID");
        // A top-N limit must not drop the fee columns that the competitor rows read.
        static const QString select = QStringLiteral("select ");
        // "first N" is inserted right after a leading "select " (any case); a fee statement that
        // does not start that way gets no limit. For example, a limit of 10 turns "select a, b
        // ..." into "select first 10 a, b ...".
        if (aFilter.TopCompetitorsToLoad != -1 && head.startsWith(select, Qt::CaseInsensitive))
            head = select + QStringLiteral("first ") + QString::number(aFilter.TopCompetitorsToLoad) + u' '
                + head.mid(select.size());
    } else if (aFilter.TopCompetitorsToLoad != -1) {
        head = QStringLiteral("select first ") + QString::number(aFilter.TopCompetitorsToLoad)
            + QStringLiteral(" * from qrvCompetitor");
    } else {
        head = QStringLiteral("select * from qrvCompetitor");
    }

    // The filters of each statement; one empty filter when nothing is filtered.
    QStringList filters;
    const std::vector<int> ids = Prepared(aFilter.IDsToLoad);
    const std::vector<int> categories = Prepared(aFilter.CategoryIDsToLoad);
    const std::vector<int> clubs = Prepared(aFilter.ClubIDsToLoad);
    if (!categories.empty()) {
        // When both lists fit, one statement reads a competitor matching either the class or the
        // ID list. Otherwise each class piece and each ID piece gets its own statement, so a
        // competitor may be read twice.
        if (categories.size() <= std::size_t(MaxIDsPerStatement) && ids.size() <= std::size_t(MaxIDsPerStatement)) {
            filters << QStringLiteral(" where ")
                    + (ids.empty() ? InList(categoryColumn, categories)
                                   : u'(' + InList(categoryColumn, categories) + QStringLiteral(" or ")
                                           + InList(idColumn, ids) + u')');
        } else {
            for (const std::span<const int> piece : Pieces(categories))
                filters << QStringLiteral(" where ") + InList(categoryColumn, piece);
            for (const std::span<const int> piece : Pieces(ids))
                filters << QStringLiteral(" where ") + InList(idColumn, piece);
        }
    } else {
        // At most one of these two loops adds filters, because IDs and club IDs together were
        // rejected above.
        for (const std::span<const int> piece : Pieces(ids))
            filters << QStringLiteral(" where ") + InList(idColumn, piece);
        for (const std::span<const int> piece : Pieces(clubs))
            filters << QStringLiteral(" where ") + InList(QStringLiteral("ClubID"), piece);
    }
    // With nothing filtered, one empty filter makes sure exactly one statement is built.
    if (filters.isEmpty())
        filters << QString();

    std::vector<QString> statements;
    for (const QString& filter : filters) {
        QString tail = filter;
        // The vacant test is appended to each filter, as " where " or " and " followed by "
        // IsVacant=0".
        if (!aFilter.LoadVacants)
            tail += (tail.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and "))
                + QStringLiteral(" IsVacant=0");
        statements.push_back(head + tail);
    }
    return statements;
}

// An empty aIDs gives no pieces and therefore no statements.
std::vector<QString> BuildClassesOfCompetitorsStatements(std::span<const int> aIDs)
{
    std::vector<QString> statements;
    for (const std::span<const int> piece : Pieces(aIDs))
        statements.push_back(
            QStringLiteral("select ID, CategoryID from qrvCompetitor where ") + InList(QStringLiteral("ID"), piece));
    return statements;
}
