#pragma once

#include "output/lists/Report.h"

#include <QString>
#include <vector>

// The lists window's commands without a screen: the twenty list commands and their places on the
// ribbon, the display options each list offers and how a choice is written into its catalogue entry
// (SelectedReport), and the items of the sort combo.

// Where a list command sits: ribbon tab and group.
enum class TListCommandGroup {
    Competitors, // "Basic reports" / "Competitors"
    StartList, // "Basic reports" / "Start list"
    Results, // "Basic reports" / "Results && split times"
    Statistics, // "Other reports" / "Statistics"
    Other, // "Other reports" / "Other"
};

struct TListCommand
{
    const char* Name; // the action's object name
    const char* Caption;
    const char* Hint; // empty: the caption
    TListCommandGroup Group;
    TReportType Type;
};

// The list commands in ribbon order. The overall results are one split button: its list is
// OverallResultsType(official); the menu's two items choose which.
const std::vector<TListCommand>& ListCommands();
TReportType OverallResultsType(bool aOfficial);
// "Unofficial results" or "Official results": the split button's caption.
QString OverallResultsCaption(bool aOfficial);

// The display options of the options bar.
enum class TListOption {
    AllStages,
    ShowVacants,
    ShowNC,
    ShowOnlyRunning,
    LeaveSpaceForName,
    ShowLines,
    SeparatePages,
};
inline constexpr TListOption AllListOptions[]
    = { TListOption::AllStages, TListOption::ShowVacants, TListOption::ShowNC, TListOption::ShowOnlyRunning,
          TListOption::LeaveSpaceForName, TListOption::ShowLines, TListOption::SeparatePages };

// Whether aReport offers the option, and its value.
bool IsListOptionOffered(const TReport& aReport, TListOption aOption);
bool ListOptionValue(const TReport& aReport, TListOption aOption);
// Writes the option's value into the list's entry; a list that does not offer the option keeps its
// value.
void SetListOption(TReport& aReport, TListOption aOption, bool aValue);
// The first-N value (0: all, up to 100000); ignored by a list that does not offer it.
void SetShowFirstNRunners(TReport& aReport, int aValue);

// A changed stage changes the list's groups only where the groups are the stage's courses.
bool StageChangeChangesList(const TReport& aReport);

// One item of the sort combo.
struct TSortItem
{
    QString Text;
    TSortBy Sort;
};
// The sorts aReport allows, from bit 0 to bit 6, with their texts ("ID", "Name", "Start number",
// "Class", "Start time", "Results", "Final results").
std::vector<TSortItem> SortItems(const TReport& aReport);
// The index of the first item whose sort is aReport's SortBy; -1 when none is.
int SelectedSortItem(const std::vector<TSortItem>& aItems, const TReport& aReport);
