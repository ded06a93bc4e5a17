#pragma once

// The rules of the report designer's two dialogs, without a screen: the box dialog ("Add data box")
// offers data types, formats, a stage or fee page and shift modes by the box's band and the report,
// and on OK checks and stores its values; the settings dialog ("Report settings") offers groupings
// and sorts by the report type and on OK may delete the group bands.

#include "output/reports/ReportDataTypes.h"
#include "output/reports/UserDefinedReport.h"

#include <QString>
#include <optional>
#include <vector>

class TFormatManager;

// Dialog widths: without and with the stage or fee page.
constexpr int BoxDialogNarrowWidth = 327;
constexpr int BoxDialogWideWidth = 610;

// The data types the box dialog offers for a box of aBand in aReport (none in the first-page
// header and the last-page footer).
const TReportDataTypeList& BoxDialogDataTypes(const TUserDefinedReport& aReport, const TReportBand& aBand);

// The extra page shown for the chosen data type (itNone: none; a text box never has one) and the
// dialog's width for it.
TUserDefinedReportBoxAdditionalInfoType BoxDialogAdditionalPage(
    const TReportBox& aBox, const TUserDefinedReportDataTypeInfo* aDataType);
int BoxDialogWidth(const TReportBox& aBox, const TUserDefinedReportDataTypeInfo* aDataType);

// "Shift down:" is shown only in the group bands of a report grouped by clubs.
bool ShiftDownVisible(const TUserDefinedReport& aReport, TUserDefinedReportBand aBandType);

struct TReportFormatChoice
{
    QString Caption; // "No formatting", or 1234.5 formatted with the format
    QString FormatString; // empty for "No formatting"
};
// "No formatting", then for a data box with a chosen data type every format of the catalogue of
// that type's format kind, in catalogue order.
std::vector<TReportFormatChoice> BoxDialogFormats(
    const TReportBox& aBox, const TUserDefinedReportDataTypeInfo* aDataType, const TFormatManager& aFormats);

// What the box dialog shows and returns.
struct TReportBoxDialogValues
{
    QString Text;
    QString AdvancedExpression;
    const TUserDefinedReportDataTypeInfo* DataType = nullptr; // the chosen data type (data boxes)
    TDesignFont Font;
    TDesignColor BackgroundColor = 0;
    bool Coloured = false;
    TReportBoxAlignment Alignment = TReportBoxAlignment::taLeftJustify;
    TReportBoxVerticalAlignment VerticalAlignment = TReportBoxVerticalAlignment::taAlignTop;
    TShiftMode ShiftMode = smNever;
    QString FormatString;
    int Stage = 1;
    bool FixedStage = false;
    TCustomFieldSumType CustomFieldType = cfstNone;
    int NthCustomField = 1;
    std::vector<int> CheckedCustomFieldIDs; // in the list's order
    bool AddStartFee = false;
    bool AddChipRentFee = false;
};

// The values a box shows with: its data type among aOffered (none when not offered).
TReportBoxDialogValues BoxDialogValuesOf(const TReportBox& aBox, const TReportDataTypeList& aOffered);

// The fee page's list: the competition's custom fields that apply a fee, by their order; empty
// while no competition is open.
struct TReportFeeCustomField
{
    int ID = 0;
    QString FieldName;
};
std::vector<TReportFeeCustomField> ReportFeeCustomFields();

// The custom-field IDs a box has checked ("3,7" gives 3 and 7; anything unreadable is skipped).
std::vector<int> ParseCustomFieldIDs(const QString& aIDs);

// OK: checks the values of aBox's dialog and stores them. An expression is checked in the box's
// band (its identifier set and the report's vocabulary); a data box needs a data type. Returns the
// refusal's text, with the box unchanged, or nothing when stored.
std::optional<QString> AcceptBoxDialog(TReportBox& aBox, const TReportBoxDialogValues& aValues);

// Settings dialog.
struct TReportGroupByChoice
{
    TUserDefinedReportGroupBy GroupBy;
    QString Caption;
};
std::vector<TReportGroupByChoice> SettingsGroupByChoices(TUserDefinedReportType aReportType);

struct TReportSortChoice
{
    int SortType; // TCompetitorsSortType or TClubsSortType
    QString Caption;
};
// The main sort ("Sort competitors by:" or "Sort clubs by:") and the group sort for a grouping.
std::vector<TReportSortChoice> SettingsMainSortChoices(TUserDefinedReportType aReportType);
std::vector<TReportSortChoice> SettingsGroupSortChoices(
    TUserDefinedReportType aReportType, TUserDefinedReportGroupBy aGroupBy);
QString SettingsMainSortLabel(TUserDefinedReportType aReportType);

struct TReportSettingsValues
{
    TUserDefinedReportGroupBy GroupBy = udgbNone;
    std::optional<int> MainSort; // none chosen: no sort
    std::optional<int> GroupSort;
    bool EveryGroupOnSeparatePage = false;
    bool ShowVacants = true; // stored also for a clubs report, where it is disabled
};
TReportSettingsValues SettingsValuesOf(const TUserDefinedReport& aReport);

// OK: when the report has a group band and the grouping changes away from a grouping, asks
// "You have changed grouping. Group bands will be deleted. Do you want to continue?"; anything but
// Yes changes nothing (false). Yes removes both group bands. Then stores the values.
bool AcceptSettingsDialog(
    TUserDefinedReport& aReport, TUserDefinedReportGroupBy aOldGroupBy, const TReportSettingsValues& aValues);
