#include "core/model/CompetitorsStatement.h"

#include "core/db/CompetitorStatements.h"

#include <QStringList>
#include <stdexcept>

QString BuildCompetitorsStatement(
    const TCompetitorsFilter& aFilter, const std::optional<QString>& aCustomFieldFeesSQL)
{
    if (!aFilter.CompetitorsQueryString.isEmpty())
        return aFilter.CompetitorsQueryString;
    if (!aFilter.IDsToLoad.isEmpty() && !aFilter.ClubIDsToLoad.isEmpty())
        throw std::logic_error("A competition snapshot filters by competitor IDs or by club IDs, not both");

    QString head;
    // The fee statement joins tables that have their own ID column: name the competitor's.
    QString idColumn = QStringLiteral("ID");
    if (aCustomFieldFeesSQL) {
        head = *aCustomFieldFeesSQL + u' ';
        idColumn = QStringLiteral("qrvCompetitor.ID");
        // A top-N limit must not drop the fee columns that the competitor rows read.
        static const QString select = QStringLiteral("select ");
        if (aFilter.TopCompetitorsToLoad != -1 && head.startsWith(select, Qt::CaseInsensitive))
            head = select + QStringLiteral("first ") + QString::number(aFilter.TopCompetitorsToLoad) + u' '
                + head.mid(select.size());
    } else if (aFilter.TopCompetitorsToLoad != -1) {
        head = QStringLiteral("select first ") + QString::number(aFilter.TopCompetitorsToLoad)
            + QStringLiteral(" * from qrvCompetitor");
    } else {
        head = QStringLiteral("select * from qrvCompetitor");
    }

    QString tail;
    if (!aFilter.IDsToLoad.isEmpty())
        tail += QStringLiteral(" where ") + idColumn + QStringLiteral(" in (")
            + FormatIDList(aFilter.IDsToLoad) + u')';
    if (!aFilter.ClubIDsToLoad.isEmpty())
        tail += QStringLiteral(" where ClubID in (") + FormatIDList(aFilter.ClubIDsToLoad) + u')';
    if (!aFilter.LoadVacants)
        tail += (tail.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and "))
            + QStringLiteral(" IsVacant=0");
    return head + tail;
}
