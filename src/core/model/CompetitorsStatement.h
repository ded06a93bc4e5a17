#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <vector>

// Which competitors a competition snapshot reads. The ID filters are integers and are formatted
// into the statements by this program only, so no outside text reaches the SQL.
struct TCompetitorsFilter
{
    int TopCompetitorsToLoad = -1; // -1: no limit
    QList<int> IDsToLoad; // empty: no filter
    QList<int> ClubIDsToLoad; // empty: no filter; never together with IDsToLoad
    // Empty: no filter. With IDsToLoad a competitor listed in either is read.
    QList<int> CategoryIDsToLoad;
    bool LoadVacants = true;
    QString CompetitorsQueryString; // when not empty, the whole statement
};

// Firebird takes at most 1,500 values in one "in" list; the statements put at most this many.
constexpr int MaxIDsPerStatement = 1000;

// The statements that read the snapshot's competitors, in the order to run them: one, or, where an
// ID list is longer than MaxIDsPerStatement, one for each piece of it (a competitor may then come
// from more than one, and a top-N limit counts over all of them). aCustomFieldFeesSQL is the
// competitor statement with the custom-field fee columns, given when custom fields are loaded.
// Raises std::logic_error when both competitor and club IDs are set.
std::vector<QString> BuildCompetitorsStatements(
    const TCompetitorsFilter& aFilter, const std::optional<QString>& aCustomFieldFeesSQL);

// The statements that read the ID and CategoryID of the competitors aIDs, one for each piece of
// at most MaxIDsPerStatement IDs.
std::vector<QString> BuildClassesOfCompetitorsStatements(std::span<const int> aIDs);
