#pragma once

#include <QList>
#include <QString>
#include <optional>

// Which competitors a competition snapshot reads. The ID filters are integers and are formatted
// into the statement by this program only, so no outside text reaches the SQL.
struct TCompetitorsFilter
{
    int TopCompetitorsToLoad = -1; // -1: no limit
    QList<int> IDsToLoad; // empty: no filter
    QList<int> ClubIDsToLoad; // empty: no filter; never together with IDsToLoad
    bool LoadVacants = true;
    QString CompetitorsQueryString; // when not empty, the whole statement
};

// The statement that reads the snapshot's competitors. aCustomFieldFeesSQL is the competitor
// statement with the custom-field fee columns, given when custom fields are loaded. Raises
// std::logic_error when both ID filters are set.
QString BuildCompetitorsStatement(
    const TCompetitorsFilter& aFilter, const std::optional<QString>& aCustomFieldFeesSQL);
