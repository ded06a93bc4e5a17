/*
 * Holds the dialog logic of the box and report-settings dialogs, with no widgets. It decides what
 * data types, extra page, width, formats, grouping and sort choices are offered. BoxDialogValuesOf
 * and SettingsValuesOf read a box or report into value structs. AcceptBoxDialog checks such values
 * and writes them back, returning an error message and leaving the box untouched when the check
 * fails. AcceptSettingsDialog writes settings back, but returns false with nothing changed when
 * the user declines losing the group bands.
 */
#include "output/design/ReportDesignerDialogs.h"

#include "core/base/FormatManager.h"
#include "core/base/Translations.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "output/expr/ExpressionCheck.h"
#include "output/reports/OneArgumentFormat.h"

#include <QStringList>
#include <algorithm>

const TReportDataTypeList& BoxDialogDataTypes(const TUserDefinedReport& aReport, const TReportBand& aBand)
{
    // The offered data types depend on report type, band type and grouping; the reference points
    // into the shared list of ReportDataTypes.
    return ReportDataTypes().TypesOfBand(aReport.ReportType, aBand.BandType, aReport.GroupBy);
}

TUserDefinedReportBoxAdditionalInfoType BoxDialogAdditionalPage(
    const TReportBox& aBox, const TUserDefinedReportDataTypeInfo* aDataType)
{
    // Text boxes and boxes without a data type get no extra page.
    if (!aDataType || aBox.BoxType == udrbtText)
        return TUserDefinedReportBoxAdditionalInfoType::itNone;
    const auto info = aDataType->BoxAdditionalInfo;
    // Only the stage and fee pages exist; split times need no choice here.
    if (info == TUserDefinedReportBoxAdditionalInfoType::itStage
        || info == TUserDefinedReportBoxAdditionalInfoType::itFee)
        return info;
    return TUserDefinedReportBoxAdditionalInfoType::itNone;
}

int BoxDialogWidth(const TReportBox& aBox, const TUserDefinedReportDataTypeInfo* aDataType)
{
    // The dialog is wide only when an extra page (stage or fee) is shown.
    return BoxDialogAdditionalPage(aBox, aDataType) == TUserDefinedReportBoxAdditionalInfoType::itNone
        ? BoxDialogNarrowWidth
        : BoxDialogWideWidth;
}

bool ShiftDownVisible(const TUserDefinedReport& aReport, TUserDefinedReportBand aBandType)
{
    // The shift-down option only applies to group header or footer bands of a report grouped by
    // clubs.
    return (aBandType == udrbGroupHeader || aBandType == udrbGroupFooter) && aReport.GroupBy == udgbClubs;
}

std::vector<TReportFormatChoice> BoxDialogFormats(
    const TReportBox& aBox, const TUserDefinedReportDataTypeInfo* aDataType, const TFormatManager& aFormats)
{
    // "No formatting" with an empty format string is always first, so the list is never empty.
    std::vector<TReportFormatChoice> choices {
        { Tr(QStringLiteral("STR_NO_FORMATTING"), QStringLiteral("No formatting")), QString() }
    };
    // Only simple-expression boxes with a chosen data type get formats, and only those whose
    // format data type matches.
    if (aBox.BoxType != udrbtSimpleExpression || !aDataType)
        return choices;
    for (const auto& format : aFormats.ListOfFormats) {
        if (format->FormatDataType != aDataType->FormatDataType)
            continue;
        QString caption = format->Description;
        if (!format->FormatString.isEmpty()) {
            try {
                // The caption is a sample, 1234.5 formatted with the format, so the user sees its
                // effect instead of its description.
                caption = FormatWithOneArgument(format->FormatString, 1234.5);
            } catch (const std::exception&) {
                // A format that cannot show a number is still offered under its description.
            }
        }
        choices.push_back({ caption, format->FormatString });
    }
    return choices;
}

std::vector<TReportFeeCustomField> ReportFeeCustomFields()
{
    std::vector<TReportFeeCustomField> fields;
    // The designer also runs without a competition: its fee page then lists nothing.
    if (!CompetitionDatabase)
        return fields;
    // Fields come in OrderID order, and only those with ApplyFee are kept, as ID and name pairs.
    const auto rows = TPersistentObjectLoader(nullptr, CompetitionDatabase)
                          .LoadCollection<qrvCustomField>(
                              QStringLiteral("select * from qrvCustomField order by OrderID"));
    for (const auto& row : rows)
        if (row->ApplyFee)
            fields.push_back({ row->ID, row->FieldName });
    return fields;
}

std::vector<int> ParseCustomFieldIDs(const QString& aIDs)
{
    std::vector<int> ids;
    // For "3, 7,,x": the empty part is skipped, " 7" is trimmed and "x" fails to parse, giving {3,
    // 7}.
    for (const QString& part : aIDs.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

TReportBoxDialogValues BoxDialogValuesOf(const TReportBox& aBox, const TReportDataTypeList& aOffered)
{
    TReportBoxDialogValues values;
    values.Text = aBox.Text;
    values.AdvancedExpression = aBox.AdvancedExpression;
    if (aBox.BoxType == udrbtSimpleExpression) {
        // A stored data type that this band no longer offers gives a null choice, which
        // AcceptBoxDialog then refuses until one is picked.
        const auto it = std::find_if(aOffered.begin(), aOffered.end(),
            [&](const auto* aInfo) { return aInfo->BoxDataType == aBox.SimpleExpressionBoxDataType; });
        values.DataType = it == aOffered.end() ? nullptr : *it;
    }
    values.Font = aBox.Font;
    values.BackgroundColor = aBox.BackgroundColor;
    values.Coloured = aBox.BackgroundType == rbtColoured;
    values.Alignment = aBox.Alignment;
    values.VerticalAlignment = aBox.VerticalAlignment;
    values.ShiftMode = aBox.ShiftMode;
    values.FormatString = aBox.FormatString;
    // Out-of-range stored values are shown within the dialog's ranges, e.g. stage 0 as 1 and field
    // 250 as 100.
    values.Stage = std::clamp(aBox.Stage, 1, 10);
    values.FixedStage = aBox.StageType == rstFixed;
    values.CustomFieldType = aBox.CustomFieldType;
    values.NthCustomField = std::clamp(aBox.NthCustomField, 1, 100);
    values.CheckedCustomFieldIDs = ParseCustomFieldIDs(aBox.CustomFieldIDs);
    values.AddStartFee = aBox.AddStartFee;
    values.AddChipRentFee = aBox.AddChipRentFee;
    return values;
}

std::optional<QString> AcceptBoxDialog(TReportBox& aBox, const TReportBoxDialogValues& aValues)
{
    // Both checks run before any field is written, so a refused dialog leaves the box as it was.
    // An expression's error is the exception's message, and the check needs the box's owner band
    // and report set.
    if (aBox.BoxType == udrbtAdvancedExpression) {
        try {
            CheckReportExpression(aValues.AdvancedExpression, *aBox.OwnerBand->OwnerReport, *aBox.OwnerBand);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    } else if (aBox.BoxType == udrbtSimpleExpression && !aValues.DataType) {
        return Tr(QStringLiteral("STR_PLEASE_SELECT_INPUT_DATA"), QStringLiteral("Please select data type."));
    }
    aBox.BackgroundColor = aValues.BackgroundColor;
    aBox.Font = aValues.Font;
    aBox.Text = aValues.Text;
    aBox.FormatString = aValues.FormatString;
    aBox.BackgroundType = aValues.Coloured ? rbtColoured : rbtTransparent;
    aBox.VerticalAlignment = aValues.VerticalAlignment;
    aBox.Alignment = aValues.Alignment;
    aBox.ShiftMode = aValues.ShiftMode;
    if (aBox.BoxType == udrbtAdvancedExpression) {
        aBox.AdvancedExpression = aValues.AdvancedExpression;
    } else if (aBox.BoxType == udrbtSimpleExpression) {
        const TUserDefinedReportDataTypeInfo& info = *aValues.DataType;
        aBox.SimpleExpressionBoxDataType = info.BoxDataType;
        // Stretch is set only for the three grouped-by-club payment types and cleared for every
        // other data type.
        aBox.Stretch = info.BoxDataType == rdtGroupedByClubPaymentNote
            || info.BoxDataType == rdtGroupedByClubPaymentDates
            || info.BoxDataType == rdtGroupedByClubPaymentAmounts;
        aBox.FormatDataType = info.FormatDataType;
        // Stage or fee fields are written only when the chosen data type has that extra page;
        // otherwise the box keeps its previous values.
        if (info.BoxAdditionalInfo == TUserDefinedReportBoxAdditionalInfoType::itStage) {
            aBox.Stage = aValues.Stage;
            aBox.StageType = aValues.FixedStage ? rstFixed : rstAuto;
        } else if (info.BoxAdditionalInfo == TUserDefinedReportBoxAdditionalInfoType::itFee) {
            aBox.CustomFieldType = aValues.CustomFieldType;
            aBox.NthCustomField = aValues.NthCustomField;
            aBox.AddStartFee = aValues.AddStartFee;
            aBox.AddChipRentFee = aValues.AddChipRentFee;
            // The inverse of ParseCustomFieldIDs: {3, 7} is stored as "3,7", and an empty set as
            // an empty string.
            QStringList ids;
            for (int id : aValues.CheckedCustomFieldIDs)
                ids.append(QString::number(id));
            aBox.CustomFieldIDs = ids.join(u',');
        }
    }
    return std::nullopt;
}

std::vector<TReportGroupByChoice> SettingsGroupByChoices(TUserDefinedReportType aReportType)
{
    // "None" is always first. Clubs reports can group by countries only, and other reports by
    // clubs or classes.
    std::vector<TReportGroupByChoice> choices { { udgbNone,
        Tr(QStringLiteral("STR_NONE"), QStringLiteral("None")) } };
    if (aReportType == udrtClubs) {
        choices.push_back(
            { udgbCountries, Tr(QStringLiteral("STR_COUNTRIES"), QStringLiteral("Countries")) });
    } else {
        choices.push_back({ udgbClubs, Tr(QStringLiteral("STR_CLUBS"), QStringLiteral("Clubs")) });
        choices.push_back({ udgbCategories, Tr(QStringLiteral("STR_CLASSES"), QStringLiteral("Classes")) });
    }
    return choices;
}

namespace {

template <class THelper> std::vector<TReportSortChoice> SortChoices(const std::vector<THelper>& aSorts)
{
    std::vector<TReportSortChoice> choices;
    for (const THelper& sort : aSorts)
        choices.push_back({ int(sort.SortType), ReportDataTypes().SortTitle(sort.TitleTranslationConstant) });
    return choices;
}

// The chosen sort, or the first offered when the stored one is not offered; none without choices.
std::optional<int> ChosenSort(const std::vector<TReportSortChoice>& aChoices, int aStored)
{
    if (aChoices.empty())
        return std::nullopt;
    for (const TReportSortChoice& choice : aChoices)
        if (choice.SortType == aStored)
            return aStored;
    // For stored 5 among choices {2, 3}, the result is 2, so a sort the report type no longer
    // offers shows as the first offered one.
    return aChoices.front().SortType;
}

} // namespace

std::vector<TReportSortChoice> SettingsMainSortChoices(TUserDefinedReportType aReportType)
{
    const TUserDefinedReportDataTypeManager& types = ReportDataTypes();
    // Clubs reports sort by the club sorts, and every other report type by the competitor sorts.
    return aReportType == udrtClubs ? SortChoices(types.ListOfClubSorts)
                                    : SortChoices(types.ListOfCompetitorSorts);
}

std::vector<TReportSortChoice> SettingsGroupSortChoices(
    TUserDefinedReportType aReportType, TUserDefinedReportGroupBy aGroupBy)
{
    const TUserDefinedReportDataTypeManager& types = ReportDataTypes();
    // No group sorts without grouping, which makes ChosenSort yield none and the accepted group
    // sort "no sort".
    if (aGroupBy == udgbNone)
        return {};
    if (aReportType == udrtClubs)
        return SortChoices(types.ListOfClubsCountryGroupSorts);
    return aGroupBy == udgbClubs ? SortChoices(types.ListOfClubGroupSorts)
                                 : SortChoices(types.ListOfClassGroupSorts);
}

QString SettingsMainSortLabel(TUserDefinedReportType aReportType)
{
    return aReportType == udrtClubs
        ? Tr(QStringLiteral("STR_SORT_CLUBS_BY"), QStringLiteral("Sort clubs by:"))
        : Tr(QStringLiteral("STR_SORT_COMPETITORS_BY"), QStringLiteral("Sort competitors by:"));
}

TReportSettingsValues SettingsValuesOf(const TUserDefinedReport& aReport)
{
    TReportSettingsValues values;
    values.GroupBy = aReport.GroupBy;
    const bool clubs = aReport.ReportType == udrtClubs;
    // Clubs reports read the club sort fields and others the competitor ones; both pass through
    // ChosenSort so the dialog always shows an offered value.
    values.MainSort = ChosenSort(SettingsMainSortChoices(aReport.ReportType),
        clubs ? int(aReport.SortClubsBy) : int(aReport.SortCompetitorsBy));
    values.GroupSort = ChosenSort(SettingsGroupSortChoices(aReport.ReportType, aReport.GroupBy),
        clubs ? int(aReport.SortClubsGroupBy) : int(aReport.SortCompetitorsGroupBy));
    values.EveryGroupOnSeparatePage = aReport.EveryGroupOnSepareatePage;
    values.ShowVacants = aReport.ShowVacants;
    return values;
}

bool AcceptSettingsDialog(
    TUserDefinedReport& aReport, TUserDefinedReportGroupBy aOldGroupBy, const TReportSettingsValues& aValues)
{
    const bool hasGroupBand = aReport.GroupHeaderBand() || aReport.GroupFooterBand();
    // The question comes only when group bands exist and a real grouping changes; going from none
    // to a grouping keeps everything. No, Cancel or closing the message return before anything is
    // changed.
    if (hasGroupBand && aOldGroupBy != udgbNone && aValues.GroupBy != aOldGroupBy) {
        if (MessageDlg(
                Tr(QStringLiteral("STR_GROUP_BANDS_WILL_BE_DELETED"),
                    QStringLiteral(
                        "You have changed grouping. Group bands will be deleted. Do you want to continue?")),
                TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
            != TModalResult::mrYes)
            return false;
        // On Yes, both group bands are unassigned before the new grouping is stored, since they
        // were built for the old one.
        if (aReport.GroupHeaderBand())
            aReport.UnAssignBand(aReport.GroupHeaderBand());
        if (aReport.GroupFooterBand())
            aReport.UnAssignBand(aReport.GroupFooterBand());
    }
    aReport.GroupBy = aValues.GroupBy;
    if (aReport.ReportType == udrtClubs) {
        // An empty optional (no choices offered) is stored as the type's no-sort value.
        aReport.SortClubsBy = aValues.MainSort ? TClubsSortType(*aValues.MainSort) : clstNoSort;
        aReport.SortClubsGroupBy = aValues.GroupSort ? TClubsSortType(*aValues.GroupSort) : clstNoSort;
    } else {
        aReport.SortCompetitorsBy = aValues.MainSort ? TCompetitorsSortType(*aValues.MainSort) : cstNoSort;
        aReport.SortCompetitorsGroupBy
            = aValues.GroupSort ? TCompetitorsSortType(*aValues.GroupSort) : cstNoSort;
    }
    aReport.EveryGroupOnSepareatePage = aValues.EveryGroupOnSeparatePage;
    aReport.ShowVacants = aValues.ShowVacants;
    return true;
}
