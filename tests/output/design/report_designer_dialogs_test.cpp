// The rules of the report designer's box and settings dialogs.
#include "core/base/FormatManager.h"
#include "output/design/ReportDesignerDialogs.h"
#include "output/reports/OneArgumentFormat.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// True when any entry of the list carries the given box data type; the same helper checks both the
// types a band must offer and the types it must not.
bool Offers(const TReportDataTypeList& aList, TUserDefinedReportBoxDataType aType)
{
    return std::any_of(
        aList.begin(), aList.end(), [&](const auto* aInfo) { return aInfo->BoxDataType == aType; });
}

// The dialog values hold pointers into ReportDataTypes(), so the tests compare the dialog's chosen
// type with this lookup by pointer and not by content.
const TUserDefinedReportDataTypeInfo* Info(TUserDefinedReportBoxDataType aType)
{
    return ReportDataTypes().Find(aType);
}

// Adds every band in BandOrder, so Band() and the named band accessors give a band for each kind,
// whichever grouping is set.
std::unique_ptr<TUserDefinedReport> GroupedReport(TUserDefinedReportGroupBy aGroupBy)
{
    auto report = std::make_unique<TUserDefinedReport>();
    report->GroupBy = aGroupBy;
    for (TUserDefinedReportBand band : TUserDefinedReport::BandOrder)
        report->AddBand(band);
    return report;
}

} // namespace

TEST(ReportDesignerDialogs, DataTypesByBandReportTypeAndGrouping)
{
    struct TCase
    {
        TUserDefinedReportType ReportType;
        TUserDefinedReportGroupBy GroupBy;
        TUserDefinedReportBand Band;
        TUserDefinedReportBoxDataType Offered; // rdtOldText_NowDummy: the list is empty
        TUserDefinedReportBoxDataType NotOffered;
    };
    // Each row checks one band for one report type and grouping: what it offers, and what it must
    // not offer, such as a club-group type in a competitor data band or a competitor type in a
    // clubs report.
    const TCase cases[] = {
        { udrtCompetitors, udgbNone, udrbData, rdtCompetitorFirstName, rdtGroupedByClubLongName },
        { udrtCompetitors, udgbClubs, udrbGroupHeader, rdtGroupedByClubPaymentDates, rdtCompetitorFirstName },
        { udrtCompetitors, udgbCategories, udrbGroupFooter, rdtOldText_NowDummy,
            rdtGroupedByClubPaymentDates },
        { udrtClubs, udgbNone, udrbData, rdtOldText_NowDummy, rdtCompetitorFirstName },
        { udrtCompetitors, udgbNone, udrbFirstPageHeader, rdtOldText_NowDummy, rdtCompetitorFirstName },
        { udrtCompetitors, udgbNone, udrbLastPageFooter, rdtOldText_NowDummy, rdtCompetitorFirstName },
    };
    for (const TCase& c : cases) {
        auto report = GroupedReport(c.GroupBy);
        report->ReportType = c.ReportType;
        const TReportDataTypeList& list = BoxDialogDataTypes(*report, *report->Band(c.Band));
        // Only the first-page header and the last-page footer are expected to give an empty list;
        // every other row's band must offer at least one type.
        const bool emptyExpected = c.Band == udrbFirstPageHeader || c.Band == udrbLastPageFooter;
        EXPECT_EQ(list.empty(), emptyExpected) << c.Band;
        // A row whose offered type is rdtOldText_NowDummy has nothing to look for, so only its
        // not-offered type is checked.
        if (c.Offered != rdtOldText_NowDummy) {
            EXPECT_TRUE(Offers(list, c.Offered)) << c.Band;
        }
        EXPECT_FALSE(Offers(list, c.NotOffered)) << c.Band;
    }
    auto report = GroupedReport(udgbNone);
    // The every-page header, unlike the first-page header and the last-page footer, does offer
    // data types.
    EXPECT_FALSE(BoxDialogDataTypes(*report, *report->EveryPageHeaderBand()).empty());

    // A data box in the first-page header cannot be confirmed.
    TReportBox& box = report->FirstPageHeaderBand()->AddBox();
    // A simple-expression box needs a data type, and an empty offered list leaves the dialog
    // values with none, so accepting gives the refusal text.
    box.BoxType = udrbtSimpleExpression;
    const TReportBoxDialogValues values
        = BoxDialogValuesOf(box, BoxDialogDataTypes(*report, *report->FirstPageHeaderBand()));
    EXPECT_EQ(values.DataType, nullptr);
    // AcceptBoxDialog returns the refusal message to show, or nullopt when the values were stored.
    EXPECT_EQ(AcceptBoxDialog(box, values), QString("Please select data type."));
}

TEST(ReportDesignerDialogs, PagesWidthsAndShiftDown)
{
    // Grouping by clubs gives the group header and footer, where the shift-down option can show.
    auto report = GroupedReport(udgbClubs);
    TReportBox dataBox(*report->DataBand());
    dataBox.BoxType = udrbtSimpleExpression;
    TReportBox textBox(*report->DataBand());
    textBox.BoxType = udrbtText;
    const auto* fee = Info(rdtCompetitorFee);
    const auto* stage = Info(rdtCompetitorStartTime);
    const auto* plain = Info(rdtCompetitorFirstName);
    // Only a simple-expression box whose type has an additional page (fee or stage) gets the
    // 610-wide dialog; a plain type, no type or a text box keeps 327.
    EXPECT_EQ(BoxDialogWidth(dataBox, fee), 610);
    EXPECT_EQ(BoxDialogAdditionalPage(dataBox, fee), TUserDefinedReportBoxAdditionalInfoType::itFee);
    EXPECT_EQ(BoxDialogAdditionalPage(dataBox, stage), TUserDefinedReportBoxAdditionalInfoType::itStage);
    EXPECT_EQ(BoxDialogWidth(dataBox, plain), 327);
    EXPECT_EQ(BoxDialogWidth(dataBox, nullptr), 327);
    EXPECT_EQ(BoxDialogWidth(textBox, fee), 327);

    // Shift-down shows in the group header and footer of a clubs grouping, never in the data band,
    // and disappears from the group header once the grouping is categories.
    EXPECT_TRUE(ShiftDownVisible(*report, udrbGroupHeader));
    EXPECT_TRUE(ShiftDownVisible(*report, udrbGroupFooter));
    EXPECT_FALSE(ShiftDownVisible(*report, udrbData));
    report->GroupBy = udgbCategories;
    EXPECT_FALSE(ShiftDownVisible(*report, udrbGroupHeader));
}

TEST(ReportDesignerDialogs, FormatsOfTheDataTypesKind)
{
    TFormatManager formats;
    // The manager is initialised before BoxDialogFormats reads its formats.
    formats.Initialize();
    auto report = GroupedReport(udgbNone);
    TReportBox box(*report->DataBand());
    box.BoxType = udrbtSimpleExpression;
    const std::vector<TReportFormatChoice> real = BoxDialogFormats(box, Info(rdtCompetitorFee), formats);
    // A fee offers five choices: "No formatting" with an empty format string first, then four
    // whose captions are the sample 1234.5 formatted by their own string.
    ASSERT_EQ(real.size(), 5u);
    EXPECT_EQ(real[0].Caption, "No formatting");
    EXPECT_TRUE(real[0].FormatString.isEmpty());
    for (std::size_t i = 1; i < real.size(); ++i) {
        EXPECT_FALSE(real[i].FormatString.isEmpty());
        EXPECT_EQ(real[i].Caption, FormatWithOneArgument(real[i].FormatString, 1234.5));
    }
    // A text type, or no type at all, leaves only the "No formatting" entry.
    EXPECT_EQ(BoxDialogFormats(box, Info(rdtCompetitorFirstName), formats).size(), 1u);
    EXPECT_EQ(BoxDialogFormats(box, nullptr, formats).size(), 1u);
}

TEST(ReportDesignerDialogs, DataBoxOkStoresTheChoices)
{
    auto report = GroupedReport(udgbClubs);
    TReportBox& box = report->GroupHeaderBand()->AddBox();
    box.BoxType = udrbtSimpleExpression;
    const TReportDataTypeList& offered = BoxDialogDataTypes(*report, *report->GroupHeaderBand());

    TReportBoxDialogValues values = BoxDialogValuesOf(box, offered);
    values.DataType = Info(rdtGroupedByClubPaymentDates);
    // Only the colour is set, so the check below shows that storing a colour leaves the background
    // type as it was.
    values.BackgroundColor = 0x00FF00; // a colour chosen, the background left transparent
    ASSERT_EQ(AcceptBoxDialog(box, values), std::nullopt);
    // Stretch follows the chosen type on each accept: on for club payment dates here, off again
    // for the club long name below.
    EXPECT_TRUE(box.Stretch);
    EXPECT_EQ(box.SimpleExpressionBoxDataType, rdtGroupedByClubPaymentDates);
    EXPECT_EQ(box.BackgroundColor, 0x00FF00u);
    EXPECT_EQ(box.BackgroundType, rbtTransparent);

    // Reopening the dialog on the same box reads back the type that was stored.
    values = BoxDialogValuesOf(box, offered);
    EXPECT_EQ(values.DataType, Info(rdtGroupedByClubPaymentDates));
    values.DataType = Info(rdtGroupedByClubLongName);
    ASSERT_EQ(AcceptBoxDialog(box, values), std::nullopt);
    EXPECT_FALSE(box.Stretch);

    // Fees: the checked custom fields in the list's order; a stage type: stage and fixed.
    TReportBox& feeBox = report->DataBand()->AddBox();
    feeBox.BoxType = udrbtSimpleExpression;
    values = BoxDialogValuesOf(feeBox, BoxDialogDataTypes(*report, *report->DataBand()));
    values.DataType = Info(rdtCompetitorFee);
    values.CustomFieldType = cfstSumByID;
    // The IDs are given out of numeric order to show that they are stored in the order checked,
    // joined by commas, and not sorted.
    values.CheckedCustomFieldIDs = { 7, 3 };
    values.AddStartFee = true;
    ASSERT_EQ(AcceptBoxDialog(feeBox, values), std::nullopt);
    EXPECT_EQ(feeBox.CustomFieldIDs, "7,3");
    EXPECT_EQ(feeBox.CustomFieldType, cfstSumByID);
    EXPECT_TRUE(feeBox.AddStartFee);
    // Reading the custom fields back needs no offered list, so an empty one is passed.
    EXPECT_EQ(BoxDialogValuesOf(feeBox, {}).CheckedCustomFieldIDs, (std::vector<int> { 7, 3 }));

    // The same values are reused with the start-time type; with FixedStage set, asking the box for
    // stage 1 still gives the stored 3.
    values.DataType = Info(rdtCompetitorStartTime);
    values.Stage = 3;
    values.FixedStage = true;
    ASSERT_EQ(AcceptBoxDialog(feeBox, values), std::nullopt);
    EXPECT_EQ(feeBox.GetStage(1), 3);
    // The box's format data type is copied from the chosen type's info.
    EXPECT_EQ(feeBox.FormatDataType, Info(rdtCompetitorStartTime)->FormatDataType);
}

TEST(ReportDesignerDialogs, ExpressionIsCheckedInItsBand)
{
    auto report = GroupedReport(udgbNone);
    struct TCase
    {
        TUserDefinedReportBand Band;
        QString Expression;
        bool Accepted;
    };
    // A known name is accepted in the data band; an unknown name and a broken sum are refused, and
    // a name from the data band's set is refused in a page header band.
    const TCase cases[] = {
        { udrbData, "COMPETITOR_LAST_NAME", true }, { udrbData, "NO_SUCH_NAME", false },
        { udrbData, "1 +", false },
        { udrbEveryPageHeader, "COMPETITOR_LAST_NAME", false }, // outside the page band's set
    };
    for (const TCase& c : cases) {
        TReportBox& box = report->Band(c.Band)->AddBox();
        box.BoxType = udrbtAdvancedExpression;
        // The box starts with a known expression, so a refusal can be seen to leave it untouched.
        box.AdvancedExpression = "'before'";
        TReportBoxDialogValues values = BoxDialogValuesOf(box, {});
        values.AdvancedExpression = c.Expression;
        // Text is changed too: a refused dialog must store nothing at all, not only the
        // expression.
        values.Text = "changed";
        const std::optional<QString> refusal = AcceptBoxDialog(box, values);
        EXPECT_EQ(!refusal, c.Accepted) << c.Expression.toStdString();
        if (refusal) {
            EXPECT_FALSE(refusal->isEmpty());
            EXPECT_EQ(box.AdvancedExpression, "'before'");
            EXPECT_TRUE(box.Text.isEmpty());
        } else {
            EXPECT_EQ(box.AdvancedExpression, c.Expression);
        }
    }
    TReportBox& box = report->DataBand()->AddBox();
    box.BoxType = udrbtAdvancedExpression;
    TReportBoxDialogValues values = BoxDialogValuesOf(box, {});
    values.AdvancedExpression = "NO_SUCH_NAME";
    // The refusal message quotes the unknown name.
    EXPECT_TRUE(AcceptBoxDialog(box, values)->contains("NO_SUCH_NAME"));
}

TEST(ReportDesignerDialogs, SettingsChoices)
{
    // Competitor reports offer three groupings, the second clubs and the third captioned
    // "Classes"; club reports offer two, the second countries.
    const auto competitors = SettingsGroupByChoices(udrtCompetitors);
    ASSERT_EQ(competitors.size(), 3u);
    EXPECT_EQ(competitors[1].GroupBy, udgbClubs);
    EXPECT_EQ(competitors[2].Caption, "Classes");
    const auto clubs = SettingsGroupByChoices(udrtClubs);
    ASSERT_EQ(clubs.size(), 2u);
    EXPECT_EQ(clubs[1].GroupBy, udgbCountries);
    EXPECT_EQ(SettingsMainSortLabel(udrtClubs), "Sort clubs by:");
    EXPECT_EQ(SettingsMainSortLabel(udrtCompetitors), "Sort competitors by:");
    // An ungrouped report has no group sort to choose.
    EXPECT_TRUE(SettingsGroupSortChoices(udrtCompetitors, udgbNone).empty());
    EXPECT_FALSE(SettingsGroupSortChoices(udrtCompetitors, udgbClubs).empty());
    EXPECT_FALSE(SettingsMainSortChoices(udrtClubs).empty());

    // A stored sort that is not offered shows the first one.
    TUserDefinedReport report;
    // 250 is not one of the offered sorts, so the dialog falls back to the first main choice, and
    // the ungrouped report gets no group sort.
    report.SortCompetitorsBy = TCompetitorsSortType(250);
    EXPECT_EQ(SettingsValuesOf(report).MainSort, SettingsMainSortChoices(udrtCompetitors).front().SortType);
    EXPECT_EQ(SettingsValuesOf(report).GroupSort, std::nullopt);
}

TEST(ReportDesignerDialogs, ChangedGroupingDeletesGroupBandsOnlyWhenConfirmed)
{
    // Questions take their replies from Answers in turn and are recorded in Questions, which keeps
    // growing through the whole test.
    TQuestionAnswerer answers;
    auto report = GroupedReport(udgbClubs);
    report->GroupHeaderBand()->AddBox();
    TReportSettingsValues values = SettingsValuesOf(*report);
    values.GroupBy = udgbCategories;

    // No keeps the old grouping and its group bands, and the dialog stays open (false).
    answers.Answers = { TModalResult::mrNo };
    EXPECT_FALSE(AcceptSettingsDialog(*report, udgbClubs, values));
    EXPECT_EQ(answers.Questions.size(), 1);
    EXPECT_EQ(report->GroupBy, udgbClubs);
    EXPECT_NE(report->GroupHeaderBand(), nullptr);

    // Yes deletes both group bands but keeps the data band.
    answers.Answers = { TModalResult::mrYes };
    EXPECT_TRUE(AcceptSettingsDialog(*report, udgbClubs, values));
    EXPECT_EQ(report->GroupBy, udgbCategories);
    EXPECT_EQ(report->GroupHeaderBand(), nullptr);
    EXPECT_EQ(report->GroupFooterBand(), nullptr);
    EXPECT_NE(report->DataBand(), nullptr);

    // From none to clubs: no question.
    auto ungrouped = GroupedReport(udgbNone);
    values = SettingsValuesOf(*ungrouped);
    values.GroupBy = udgbClubs;
    EXPECT_TRUE(AcceptSettingsDialog(*ungrouped, udgbNone, values));
    // Still two questions, the count from the first two accepts, so moving from no grouping asked
    // nothing; the group sort is reset to cstNoSort.
    EXPECT_EQ(answers.Questions.size(), 2);
    EXPECT_EQ(ungrouped->GroupBy, udgbClubs);
    EXPECT_EQ(ungrouped->SortCompetitorsGroupBy, cstNoSort);

    // A clubs report stores "Show vacants" although the box is disabled.
    TUserDefinedReport clubs;
    clubs.ReportType = udrtClubs;
    // The clubs report stores ShowVacants and the separate-page flag straight from the values.
    values = SettingsValuesOf(clubs);
    values.ShowVacants = false;
    values.EveryGroupOnSeparatePage = true;
    EXPECT_TRUE(AcceptSettingsDialog(clubs, udgbNone, values));
    EXPECT_FALSE(clubs.ShowVacants);
    EXPECT_TRUE(clubs.EveryGroupOnSepareatePage);
}

TEST(ReportDesignerDialogs, FeePageListsTheCustomFieldsWithAFee)
{
    // Without an open competition the list is empty rather than failing.
    EXPECT_TRUE(ReportFeeCustomFields().empty()); // no competition open

    TempCompetitionDatabase database;
    // Three custom fields: Shirt with a fee and OrderID 3, Note without a fee, Dinner with a fee
    // and OrderID 2.
    database.Exec(
        "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, ApplyFee, OrderID, GUID) values "
        "(1, 'Shirt', 2, 1, 1, 3, '{A}')");
    database.Exec(
        "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, ApplyFee, OrderID, GUID) values "
        "(2, 'Note', 1, 1, 0, 1, '{B}')");
    database.Exec(
        "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, ApplyFee, OrderID, GUID) values "
        "(3, 'Dinner', 3, 1, 1, 2, '{C}')");
    const std::vector<TReportFeeCustomField> fields = ReportFeeCustomFields();
    // Note is left out for having no fee, and Dinner (OrderID 2) comes before Shirt (OrderID 3),
    // so the order is not ascending ID.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].ID, 3);
    EXPECT_EQ(fields[0].FieldName, "Dinner");
    EXPECT_EQ(fields[1].ID, 1);
}
