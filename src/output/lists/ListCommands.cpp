/*
 * A table of the list window's commands, plus helpers that read and write a TReport's options and
 * sort. Each option maps through FieldsOf to a pair of bool member pointers: one says whether the
 * report offers the option, the other holds its value. The getters and the setter therefore share
 * a single switch. The sort helpers build the combo items from the report's allowed sorts and find
 * the current one.
 */
#include "output/lists/ListCommands.h"

#include "core/base/Translations.h"
#include "output/lists/ListDataSets.h"

#include <algorithm>

const std::vector<TListCommand>& ListCommands()
{
    using G = TListCommandGroup;
    // Built on the first call and returned by reference afterwards. Each entry holds an object
    // name, a caption, a second text (empty for most), a group and a report type.
    static const std::vector<TListCommand> commands = {
        { "CompetitorsByNameButton", "By name", "", G::Competitors, rtCompetitorsByName },
        { "CompetitorsByClubsButton", "By clubs", "", G::Competitors, rtCompetitorsByClubs },
        { "CompetitorsByClassesButton", "By classes", "", G::Competitors, rtCompetitorsByClasses },
        { "CompetitorsByCoursesButton", "By courses", "", G::Competitors, rtCompetitorsByCourses },
        { "StartListByTimeButton", "By time", "", G::StartList, rtStartListByTime },
        { "StartListByClubsButton", "By clubs", "", G::StartList, rtStartListByClubs },
        { "StartListByClassesButton", "By classes", "", G::StartList, rtStartListByClasses },
        { "StartListByCoursesButton", "By courses", "", G::StartList, rtStartListByCourses },
        { "OneStageResultsButton", "One stage results", "", G::Results, rtOneStageResults },
        { "OneStageCourseResultsButton", "Results by courses", "One stage results by courses", G::Results,
            rtOneStageCourseResults },
        { "AllStagesResultsButton", "Unofficial results", "", G::Results, rtAllStagesResultsUnofficial },
        { "SplitTimesButton", "Split times", "", G::Results, rtSplitTimes },
        { "SplitTimesByCoursesButton", "Split times by courses", "", G::Results, rtSplitTimesByCourses },
        { "CompetitorsInClassesButton", "Competitors in classes", "", G::Statistics,
            rtNumberOfCompetitorsInCategories },
        { "CompetitorsInCoursesButton", "Competitors in courses", "", G::Statistics,
            rtNumberOfCompetitorsInCourses },
        { "CompetitorsInClubsButton", "Competitors in clubs", "", G::Statistics,
            rtNumberOfCompetitorsInClubs },
        { "MissingCompetitorsButton", "Missing competitors", "", G::Statistics, rtMissingRunners },
        { "CompetitorsStatisticsButton", "Competitor's statistics", "", G::Statistics,
            rtCompetitorsStatistics },
        { "PrizeGivingButton", "Check prize giving ceremony", "Can you already have prize giving ceremony?",
            G::Other, rtPrizeGivingCeremony },
    };
    return commands;
}

TReportType OverallResultsType(bool aOfficial)
{
    return aOfficial ? rtAllStagesResultsOfficial : rtAllStagesResultsUnofficial;
}

QString OverallResultsCaption(bool aOfficial)
{
    return aOfficial
        ? TrIn(ListsFormScope, QStringLiteral("STR_OFFICIAL_RESULTS"), QStringLiteral("Official results"))
        : TrIn(
            ListsFormScope, QStringLiteral("STR_UNOFFICIAL_RESULTS"), QStringLiteral("Unofficial results"));
}

namespace {

struct TOptionFields
{
    // Whether the report offers the option at all.
    bool TReport::*Offered;
    // The option's current value.
    bool TReport::*Value;
};

TOptionFields FieldsOf(TListOption aOption)
{
    switch (aOption) {
    case TListOption::AllStages:
        return { &TReport::AllStagesEnabled, &TReport::AllStagesValue };
    case TListOption::ShowVacants:
        return { &TReport::ShowVacantsEnabled, &TReport::ShowVacantsValue };
    case TListOption::ShowNC:
        return { &TReport::ShowNCEnabled, &TReport::ShowNC };
    case TListOption::ShowOnlyRunning:
        return { &TReport::ShowOnlyRunningEnabled, &TReport::ShowOnlyRunning };
    case TListOption::LeaveSpaceForName:
        return { &TReport::LeaveSpaceForNameEnabled, &TReport::LeaveSpaceForNameValue };
    case TListOption::ShowLines:
        return { &TReport::ShowLinesEnabled, &TReport::ShowLines };
    case TListOption::SeparatePages:
        // SeparatePages breaks out to the return below, which also serves any value outside the
        // enum.
        break;
    }
    return { &TReport::SeparatePagesEnabled, &TReport::SeparatePages };
}

} // namespace

bool IsListOptionOffered(const TReport& aReport, TListOption aOption)
{
    return aReport.*FieldsOf(aOption).Offered;
}

bool ListOptionValue(const TReport& aReport, TListOption aOption)
{
    return aReport.*FieldsOf(aOption).Value;
}

// An option the report does not offer is left unchanged, with no error.
void SetListOption(TReport& aReport, TListOption aOption, bool aValue)
{
    const TOptionFields fields = FieldsOf(aOption);
    if (aReport.*fields.Offered)
        aReport.*fields.Value = aValue;
}

void SetShowFirstNRunners(TReport& aReport, int aValue)
{
    // Ignored when not enabled; otherwise -5 is stored as 0 and 250000 as 100000.
    if (aReport.ShowFirstNRunnersEnabled)
        aReport.ShowFirstNRunners = std::clamp(aValue, 0, 100000);
}

bool StageChangeChangesList(const TReport& aReport)
{
    // Only lists grouped by course depend on the stage.
    return aReport.GroupBy == gbCourse;
}

std::vector<TSortItem> SortItems(const TReport& aReport)
{
    // Row n holds the translation key and default text for TSortBy(n).
    static const char* const keys[][2]
        = { { "SORT_ID", "ID" }, { "SORT_NAME", "Name" }, { "SORT_START_NUMBER", "Start number" },
              { "SORT_CLASS", "Class" }, { "SORT_START_TIME", "Start time" }, { "SORT_RESULTS", "Results" },
              { "SORT_FINAL_RESULTS", "Final results" } };
    std::vector<TSortItem> items;
    // Items follow bit order, not the report's order: with Name and Class allowed, the list is
    // Name at 0 and Class at 1.
    for (int bit = 0; bit <= 6; ++bit) {
        const auto sort = TSortBy(bit);
        if (aReport.AllowedSort.Contains(sort))
            items.push_back(
                { Tr(QString::fromLatin1(keys[bit][0]), QString::fromLatin1(keys[bit][1])), sort });
    }
    return items;
}

// Returns an index into aItems, or -1 when the report's SortBy is not among them.
int SelectedSortItem(const std::vector<TSortItem>& aItems, const TReport& aReport)
{
    for (std::size_t i = 0; i < aItems.size(); ++i)
        if (aItems[i].Sort == aReport.SortBy)
            return int(i);
    return -1;
}
