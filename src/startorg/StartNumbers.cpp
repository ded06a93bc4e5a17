/*
 * Loads the clubs or classes an organiser can tick, lists the competitors those ticks select, and
 * gives those competitors start numbers or removes them. RunnersFromAndWhere holds the one
 * selection that the grid statement, the numbering and the deletion all share, so all three act on
 * the same competitors. SetStartNumbers reads the runners in statement order and derives one group
 * key per runner. ComputeStartNumbers turns the keys into numbers, which SetStartNumbers writes in
 * two passes under one commit. Database failures are reported here and give an empty result.
 */
#include "startorg/StartNumbers.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationData.h"

namespace {

// From, joins and conditions of the runners statement, without its select list and order.
QString RunnersFromAndWhere(const TStartNumberSelection& aSelection)
{
    // With nothing ticked the list is -1, which keeps "in (...)" valid SQL while matching no club
    // or class.
    const QString ids
        = aSelection.TickedIDs.empty() ? QStringLiteral("-1") : FormatIDList(aSelection.TickedIDs);
    // The left outer join keeps competitors without a club; their club columns are then null.
    QString sql
        = QStringLiteral(" from qrvCompetitor left outer join qrvClub on ClubID = qrvClub.ID, qrvCategory"
                         " where qrvCompetitor.CategoryID = qrvCategory.ID");
    // The outer parentheses keep the "or ClubID is NULL" branch inside the club condition; without
    // them that branch would no longer be tied to the join condition written before it.
    if (aSelection.Grouping == TStartNumbersGrouping::ByClub) {
        sql += QStringLiteral(" and (qrvClub.ID in (") + ids + QStringLiteral(") ");
        if (aSelection.NoClubTicked)
            sql += QStringLiteral(" or ClubID is NULL");
        sql += QStringLiteral(")");
    } else {
        sql += QStringLiteral(" and qrvCategory.ID in (") + ids + QStringLiteral(")");
    }
    // Vacant places are left out unless the selection asks for them.
    if (!aSelection.ShowVacants)
        sql += QStringLiteral(" and IsVacant=0");
    return sql;
}

QString RunnersOrder(const TStartNumberSelection& aSelection)
{
    // Within a club or class by full name, then ID, so that a numbering can be repeated.
    return aSelection.Grouping == TStartNumbersGrouping::ByClub
        ? QStringLiteral(" order by qrvCompetitor.ClubID, LastName, FirstName, qrvCompetitor.ID")
        : QStringLiteral(" order by qrvCompetitor.CategoryID, LastName, FirstName, qrvCompetitor.ID");
}

} // namespace

// Groups come in the order the database returns them. By club, a last row with a Null ID stands
// for competitors without a club, and no club's ID can equal it.
std::vector<TStartNumberGroup> LoadStartNumberGroups(TStartNumbersGrouping aGrouping)
{
    std::vector<TStartNumberGroup> groups;
    auto query = NewCompetitionQuery(true);
    query->SetSQL(aGrouping == TStartNumbersGrouping::ByClub
            ? QStringLiteral("select ID, LongName as ItemName from qrvClub")
            : QStringLiteral("select ID, CategoryName as ItemName from qrvCategory"));
    for (query->Open(); !query->Eof(); query->Next())
        groups.push_back({ query->FieldByName(QStringLiteral("ID")).AsVariant(),
            query->FieldByName(QStringLiteral("ItemName")).AsString() });
    if (aGrouping == TStartNumbersGrouping::ByClub)
        groups.push_back({ Variant::Null(),
            Tr(QStringLiteral("STR_NO_CLUB_INDIVIDUAL"), QStringLiteral("No club/Individual")) });
    return groups;
}

// The select list is joined to the shared from/where and order, so the grid shows the runners in
// exactly the order in which SetStartNumbers numbers them.
QString GetRunnersStatement(const TStartNumberSelection& aSelection)
{
    return QStringLiteral("select CategoryID, ClubID, qrvCompetitor.ID, FirstName, LastName, StartNumber, "
                          "CategoryName, LongName")
        + RunnersFromAndWhere(aSelection) + RunnersOrder(aSelection);
}

std::vector<TStartNumberRunner> LoadAffectedRunners(const TStartNumberSelection& aSelection)
{
    std::vector<TStartNumberRunner> runners;
    auto query = NewCompetitionQuery(true);
    query->SetSQL(GetRunnersStatement(aSelection));
    for (query->Open(); !query->Eof(); query->Next()) {
        TStartNumberRunner runner;
        runner.ID = query->FieldByName(QStringLiteral("ID")).AsInteger();
        // StartNumber and ClubID stay Variants, so an unset number or a missing club stays
        // distinguishable from 0.
        runner.StartNumber = query->FieldByName(QStringLiteral("StartNumber")).AsVariant();
        runner.FirstName = query->FieldByName(QStringLiteral("FirstName")).AsString();
        runner.LastName = query->FieldByName(QStringLiteral("LastName")).AsString();
        runner.CategoryName = query->FieldByName(QStringLiteral("CategoryName")).AsString();
        runner.ClubName = query->FieldByName(QStringLiteral("LongName")).AsString();
        runner.CategoryID = query->FieldByName(QStringLiteral("CategoryID")).AsInteger();
        runner.ClubID = query->FieldByName(QStringLiteral("ClubID")).AsVariant();
        runners.push_back(std::move(runner));
    }
    return runners;
}

// The counter starts one interval before aFirst, so the first addition lands on aFirst. Example:
// keys 5, 5, 7 with aFirst 100, aInterval 1 and aGroupsInterval 10 go from 99 to 100, then to 101
// for the same key, then to 111 where the key changes.
TStartNumbering ComputeStartNumbers(const std::vector<std::int64_t>& aKeys, std::int64_t aFirst,
    std::int64_t aInterval, std::int64_t aGroupsInterval)
{
    TStartNumbering result;
    result.Numbers.reserve(aKeys.size());
    std::int64_t number = aFirst - aInterval;
    for (std::size_t i = 0; i < aKeys.size(); ++i) {
        number += i == 0 || aKeys[i] == aKeys[i - 1] ? aInterval : aGroupsInterval;
        // A number above the limit still advances the counter, so later keys keep their spacing;
        // that runner gets an empty entry and is counted as passed over.
        if (number <= MaxStartNumber) {
            result.Numbers.emplace_back(number);
        } else {
            result.Numbers.emplace_back();
            ++result.PassedOver;
        }
    }
    return result;
}

TStartNumbersResult SetStartNumbers(const TStartNumberSelection& aSelection, std::int64_t aFirst,
    std::int64_t aInterval, std::int64_t aGroupsInterval)
{
    TStartNumbersResult result;
    try {
        std::vector<int> ids;
        std::vector<std::int64_t> keys;
        for (const TStartNumberRunner& runner : LoadAffectedRunners(aSelection)) {
            ids.push_back(runner.ID);
            // A runner without a club gets key 0, so the club-less runners, which the order puts
            // together, count as one group.
            if (aSelection.Grouping == TStartNumbersGrouping::ByClub)
                keys.push_back(runner.ClubID.isEmpty() ? 0 : runner.ClubID.toInt64());
            else
                keys.push_back(runner.CategoryID);
        }
        const TStartNumbering numbering = ComputeStartNumbers(keys, aFirst, aInterval, aGroupsInterval);

        // The query does not auto-commit: both passes are committed together below, after the last
        // update.
        auto query = NewCompetitionQuery(false);
        query->SetSQL(QStringLiteral("update qrvCompetitor set StartNumber=:StartNumber where ID=:ID"));
        // Clearing first: numbers 101, 102 renumbered to 102, 103 would otherwise meet 102 still held.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Runners passed over are skipped in both passes, so they keep their old number.
            if (!numbering.Numbers[i])
                continue;
            query->ParamByName(QStringLiteral("StartNumber")).Clear();
            query->ParamByName(QStringLiteral("ID")).SetValue(ids[i]);
            query->ExecSQL();
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!numbering.Numbers[i])
                continue;
            query->ParamByName(QStringLiteral("StartNumber")).SetValue(*numbering.Numbers[i]);
            query->ParamByName(QStringLiteral("ID")).SetValue(ids[i]);
            query->ExecSQL();
            ++result.Numbered;
        }
        // Stored and PassedOver are set only after the commit has succeeded.
        query->Transaction()->Commit();
        result.Stored = true;
        result.PassedOver = numbering.PassedOver;
    } catch (const EFirebirdError& e) {
        // A unique violation means a wanted number is already held by a runner outside the
        // selection, since the selection's own numbers were cleared first; it gets its own message
        // instead of the generic saving error.
        if (e.IsUniqueViolation()) {
            ShowErrorMessage(Tr(QStringLiteral("STR_SAME_START_NUMBER"),
                QStringLiteral("This would result in two or multiple runners having same start number. Start "
                               "numbers will not be set.")));
        } else {
            ShowSavingError(QStringLiteral("Setting start numbers failed"), e);
        }
        // An empty result has Stored false and both counts 0.
        return {};
    } catch (const std::exception& e) {
        ShowSavingError(QStringLiteral("Setting start numbers failed"), e);
        return {};
    }
    // This is reached only after a successful commit, because every failure has returned above.
    if (result.PassedOver > 0)
        ShowMessage(TMsgDlgType::mtWarning,
            Tr(QStringLiteral("STR_START_NUMBERS_ABOVE_LIMIT"),
                QStringLiteral(
                    "%d competitor(s) got no start number, as it would be above 1000000; they keep "
                    "their old numbers."))
                .replace(QStringLiteral("%d"), QString::number(result.PassedOver)));
    return result;
}

bool DeleteStartNumbers(const TStartNumberSelection& aSelection)
{
    // No and Cancel both give false and leave the database untouched.
    if (!IsConfirmed(Tr(QStringLiteral("STR_SURE_TO_DELETE_START_NUMBERS"),
            QStringLiteral("Are you sure you want to delete start number for affected runners?"))))
        return false;
    try {
        auto query = NewCompetitionQuery(false);
        // The subselect reuses the shared from/where, so exactly the competitors the grid shows
        // lose their number, vacant places included when ShowVacants is set.
        query->SetSQL(QStringLiteral("update qrvCompetitor set StartNumber=null where ID in (select "
                                     "qrvCompetitor.ID")
            + RunnersFromAndWhere(aSelection) + QStringLiteral(")"));
        query->ExecSQL();
        query->Transaction()->Commit();
        return true;
    } catch (const std::exception& e) {
        ShowSavingError(QStringLiteral("Deleting start numbers failed"), e);
        return false;
    }
}
