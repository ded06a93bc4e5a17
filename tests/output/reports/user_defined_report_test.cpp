/*
 * Tests the report model without a database. It covers the defaults of new bands and boxes, where
 * bands sit on the design sheet, and the expressions that simple-expression boxes build. It also
 * covers the catalogue of box data types, with its per-band lists and sort orders, and the check
 * of a box's expression. TCustomFieldSnapshot supplies a competition whose custom fields decide
 * which fee terms an expression sums. Reports own their bands and bands own their boxes. A box
 * constructed on a band without AddBox still knows its band, so it can build expressions and be
 * checked; the check names it by the number it would get.
 */
#include "core/model/Competition.h"
#include "output/expr/ExpressionCheck.h"
#include "output/reports/ReportDataTypes.h"
#include "output/reports/UserDefinedReport.h"
#include "output/reports/UserDefinedReportEvaluation.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The top value, 300, is where the first band's place starts. The left and right 500 narrow the
// 21000-wide paper to band rects spanning 500 to 20500.
const TReportRect Margins { 500, 300, 500, 400 };

// A snapshot with three custom fields, the first and third carrying a fee (no database needed).
class TCustomFieldSnapshot
{
public:
    // Builds custom fields 4, 7 and 9 in that order, with a fee only on 4 and 9. Fee expressions
    // therefore name only 4 and 9, and the nth field with a fee is 4 for n = 1 and 9 for n = 2.
    TCustomFieldSnapshot()
    {
        // The field list is optional in the snapshot and must exist before fields are pushed into
        // it.
        Snapshot.ListOfCustomFields.emplace();
        for (const auto& [id, fee] : { std::pair { 4, 1 }, { 7, 0 }, { 9, 1 } }) {
            auto field = std::make_unique<qrvCustomField>();
            field->ID = id;
            field->ApplyFee = fee;
            Snapshot.ListOfCustomFields->push_back(std::move(field));
        }
    }
    TCompetition Snapshot;
};

TEST(UserDefinedReport, NewReportBandsAndBoxes)
{
    TUserDefinedReport report;
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder)
        EXPECT_EQ(report.Band(type), nullptr);
    // Paper width defaults to 21000 and ShowVacants is on.
    EXPECT_EQ(report.PaperWidth, 21000);
    EXPECT_TRUE(report.ShowVacants);

    // The default data type of a new box follows its band and, in group bands, the grouping.
    struct TCase
    {
        TUserDefinedReportBand band;
        TUserDefinedReportGroupBy groupBy;
        TUserDefinedReportBoxDataType dataType;
        const char* boxText;
    };
    // Each row adds its band to the same report and then one box, checking that band's defaults
    // under the row's grouping.
    const TCase cases[] = {
        { udrbData, udgbNone, rdtCompetitorFirstName, "Competitor->First name" },
        { udrbGroupHeader, udgbClubs, rdtGroupedByClubLongName, "Club->Long name" },
        { udrbGroupFooter, udgbCategories, rdtGroupedByCategoryName, "Class->Name" },
        { udrbGroupFooter, udgbNone, rdtGroupedByCategoryName, "Class->Name" },
        { udrbEveryPageHeader, udgbNone, rdtPageNumber, "Current page" },
        { udrbEveryPageFooter, udgbClubs, rdtPageNumber, "Current page" },
        { udrbFirstPageHeader, udgbNone, rdtOldText_NowDummy, "" },
        { udrbLastPageFooter, udgbNone, rdtOldText_NowDummy, "" },
    };
    for (const TCase& test : cases) {
        report.GroupBy = test.groupBy;
        TReportBand& band = report.AddBand(test.band);
        // New bands are 1000 high and point back to their report. New boxes point to their band
        // and start as Tahoma 12 text boxes.
        EXPECT_EQ(band.Height, 1000);
        EXPECT_EQ(band.OwnerReport, &report);
        TReportBox& box = band.AddBox();
        EXPECT_EQ(box.OwnerBand, &band);
        EXPECT_EQ(box.SimpleExpressionBoxDataType, test.dataType) << ReportBandTitle(test.band).toStdString();
        EXPECT_EQ(box.BoxType, udrbtText);
        EXPECT_EQ(box.Font.Name, "Tahoma");
        EXPECT_EQ(box.Font.Size, 12);
        // As a simple expression, the box text becomes the catalogue title of its default type.
        // The dummy type of the first-page header and last-page footer shows nothing.
        box.BoxType = udrbtSimpleExpression;
        EXPECT_EQ(box.GetBoxText(), test.boxText);
    }
    // Text and expression boxes show what they hold; a data type without an entry shows nothing.
    TReportBox& box = report.DataBand()->AddBox();
    box.Text = QStringLiteral("Name:");
    EXPECT_EQ(box.GetBoxText(), "Name:");
    box.BoxType = udrbtAdvancedExpression;
    box.AdvancedExpression = QStringLiteral("UPPER(COMPETITOR_LAST_NAME)");
    EXPECT_EQ(box.GetBoxText(), "UPPER(COMPETITOR_LAST_NAME)");
    box.BoxType = udrbtSimpleExpression;
    box.SimpleExpressionBoxDataType = rdtCompetitorStartFee;
    // rdtCompetitorStartFee has no catalogue entry, so the box shows an empty text.
    EXPECT_EQ(box.GetBoxText(), "");

    // A band taken out of the report belongs to the caller.
    TReportBand* header = report.GroupHeaderBand();
    // UnAssignBand hands the band over as a unique_ptr. Because taken keeps it alive, header still
    // points at a live band. Asking again for a band no longer in the report yields nullptr.
    std::unique_ptr<TReportBand> taken = report.UnAssignBand(header);
    EXPECT_EQ(taken.get(), header);
    EXPECT_EQ(report.GroupHeaderBand(), nullptr);
    EXPECT_EQ(report.UnAssignBand(header), nullptr);
}

TEST(UserDefinedReport, BandTopsOnTheDesignSheet)
{
    using TBands = std::vector<std::pair<TUserDefinedReportBand, int>>; // band and height
    struct TCase
    {
        TBands bands;
        TUserDefinedReportBand asked;
        int top;
    };
    const int m = Margins.Top;
    // Each present band up to the asked one adds a 700 title strip, and each one above it adds its
    // height and the gap listed in the case. For example, a 1200 first-page header above the data
    // band gives 300 + 700 + 1200 + 900 = 3100 for the data band's top. The asked band's top is
    // where its own title strip begins.
    const TCase cases[] = {
        { {}, udrbData, m },
        { { { udrbData, 1000 } }, udrbData, m },
        { { { udrbFirstPageHeader, 1200 }, { udrbData, 1000 } }, udrbData, m + 700 + 1200 + 900 },
        { { { udrbFirstPageHeader, 1200 }, { udrbEveryPageHeader, 500 } }, udrbEveryPageHeader,
            m + 700 + 1200 + 100 },
        { { { udrbGroupHeader, 800 }, { udrbData, 1000 } }, udrbData, m + 700 + 800 + 400 },
        { { { udrbData, 1000 }, { udrbGroupFooter, 600 } }, udrbGroupFooter, m + 700 + 1000 + 400 },
        { { { udrbGroupHeader, 800 }, { udrbGroupFooter, 600 } }, udrbGroupFooter, m + 700 + 800 + 900 },
        { { { udrbEveryPageFooter, 300 }, { udrbLastPageFooter, 400 } }, udrbLastPageFooter,
            m + 700 + 300 + 100 },
        // Every band stacked: 100, 900, 400, 400, 900, 100.
        { { { udrbFirstPageHeader, 1 }, { udrbEveryPageHeader, 2 }, { udrbGroupHeader, 3 }, { udrbData, 4 },
              { udrbGroupFooter, 5 }, { udrbEveryPageFooter, 6 }, { udrbLastPageFooter, 7 } },
            udrbLastPageFooter, m + 6 * 700 + 1 + 2 + 3 + 4 + 5 + 6 + 100 + 900 + 400 + 400 + 900 + 100 },
        // An absent band still has a place: below the nearest present band above it.
        { { { udrbFirstPageHeader, 1200 } }, udrbGroupFooter, m + 700 + 1200 + 900 },
    };
    // Each case builds a fresh report holding only the listed bands.
    for (const TCase& test : cases) {
        TUserDefinedReport report;
        for (const auto& [type, height] : test.bands)
            report.AddBand(type).Height = height;
        EXPECT_EQ(report.GetTopPosition(test.asked, Margins), test.top)
            << ReportBandTitle(test.asked).toStdString();
        // For a present band, its own top matches the report's answer. The header rect is its 700
        // title strip, the content rect is the band's height below that strip, and the full rect
        // covers both.
        if (const TReportBand* band = report.Band(test.asked)) {
            EXPECT_EQ(band->GetTopPosition(Margins), test.top);
            EXPECT_EQ(
                band->GetBandHeaderRect(Margins), (TReportRect { 500, test.top, 20500, test.top + 700 }));
            EXPECT_EQ(band->GetBandContentRect(Margins),
                (TReportRect { 500, test.top + 700, 20500, test.top + 700 + band->Height }));
            EXPECT_EQ(band->GetBandFullRect(Margins),
                (TReportRect { 500, test.top, 20500, test.top + 700 + band->Height }));
        }
    }
}

TEST(UserDefinedReport, ExpressionsOfBoxes)
{
    TCustomFieldSnapshot fields;
    TUserDefinedReport report;
    report.GroupBy = udgbClubs;
    TReportBand& data = report.AddBand(udrbData);
    TReportBand& footer = report.AddBand(udrbGroupFooter);
    struct TCase
    {
        TReportBand* band;
        TUserDefinedReportBoxDataType dataType;
        bool startFee;
        bool chipRent;
        TCustomFieldSumType customFields;
        const char* ids;
        int nth;
        const char* expression;
    };
    // With no fee term chosen the sum is 0. Chip rent plus the 2nd field with a fee gives the chip
    // rent term plus field 9. Asking for a 3rd field with a fee finds none and falls back to 0. In
    // a club or class group footer the same terms use the group names. A type without a catalogue
    // entry, whether rdtCompetitorStartFee or 200, builds an empty expression.
    const TCase cases[] = {
        { &data, rdtCompetitorFee, false, false, cfstNone, "", 0, "0" },
        { &data, rdtCompetitorFee, true, false, cfstNone, "", 0, "COMPETITOR_START_FEE" },
        { &data, rdtCompetitorFee, true, true, cfstAll, "", 0,
            "COMPETITOR_START_FEE+COMPETITOR_CHIP_RENT_FEE+COMPETITOR_CUSTOM_FIELD_FEE(4)+"
            "COMPETITOR_CUSTOM_FIELD_FEE(9)" },
        // Fields without a fee are never summed, even when chosen by ID.
        { &data, rdtCompetitorFee, false, false, cfstSumByID, "9, 7", 0, "COMPETITOR_CUSTOM_FIELD_FEE(9)" },
        { &data, rdtCompetitorFee, false, true, cfstNthWithFee, "", 2,
            "COMPETITOR_CHIP_RENT_FEE+COMPETITOR_CUSTOM_FIELD_FEE(9)" },
        { &data, rdtCompetitorFee, false, false, cfstNthWithFee, "", 3, "0" },
        { &footer, rdtFeeOfCompetitorsInClubGroup, false, true, cfstAll, "", 0,
            "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLUB_GROUP+CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP(4)+"
            "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP(9)" },
        { &footer, rdtFeeOfCompetitorsInCategoryGroup, true, false, cfstNthWithFee, "", 1,
            "START_FEE_OF_COMPETITORS_IN_CLASS_GROUP+CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP(4)" },
        { &data, rdtCompetitorStartFee, true, true, cfstAll, "", 0, "" },
        { &data, TUserDefinedReportBoxDataType(200), false, false, cfstNone, "", 0, "" },
    };
    for (const TCase& test : cases) {
        // A box built on a band without being added to it is enough to build expressions.
        TReportBox box(*test.band);
        box.BoxType = udrbtSimpleExpression;
        box.SimpleExpressionBoxDataType = test.dataType;
        box.AddStartFee = test.startFee;
        box.AddChipRentFee = test.chipRent;
        box.CustomFieldType = test.customFields;
        box.CustomFieldIDs = QString::fromLatin1(test.ids);
        box.NthCustomField = test.nth;
        EXPECT_EQ(box.GetExpression(&fields.Snapshot, 1), test.expression) << test.expression;
        // Without a snapshot the custom-field terms are left out.
        if (test.customFields == cfstNone) {
            EXPECT_EQ(box.GetExpression(nullptr, 1), test.expression);
        }
    }

    // The stage: the box's own when fixed, else the automatic one; every "%d" takes it.
    TReportBox chip(data);
    chip.BoxType = udrbtSimpleExpression;
    chip.SimpleExpressionBoxDataType = rdtCompetitorChipNumber;
    chip.Stage = 3;
    // Stage is 3, but the stage type is still automatic, so the passed 2 fills both placeholders.
    EXPECT_EQ(
        chip.GetExpression(nullptr, 2), "if(COMPETITOR_CHIP_NUMBER(2)<>-1, COMPETITOR_CHIP_NUMBER(2), '')");
    chip.StageType = rstFixed;
    EXPECT_EQ(
        chip.GetExpression(nullptr, 2), "if(COMPETITOR_CHIP_NUMBER(3)<>-1, COMPETITOR_CHIP_NUMBER(3), '')");

    // A type without a catalogue entry prints nothing.
    chip.SimpleExpressionBoxDataType = rdtCompetitorStartFee;
    // A type without an entry also gets an empty DisplayText, even with a snapshot and a stage.
    EXPECT_EQ(chip.DisplayText(fields.Snapshot, 1), "");
    EXPECT_EQ(chip.GetBoxText(), "");
    TReportBox text(data);
    text.Text = QStringLiteral("fixed");
    // A plain text box builds no expression, and its display text is the stored text.
    EXPECT_EQ(text.GetExpression(nullptr, 1), "");
    EXPECT_EQ(text.GetDisplayText(), "fixed");
}

TEST(ReportDataTypes, CatalogueListsAndSorts)
{
    const TUserDefinedReportDataTypeManager& types = ReportDataTypes();
    // The catalogue holds 56 types, and its dictionary has the same size. Values it lacks, such as
    // 0, 28, 60 or 255, find nothing.
    EXPECT_EQ(types.Entries().size(), 56u);
    EXPECT_EQ(types.BoxTypeInfoDictionary.size(), 56);
    for (int missing : { 0, 28, 30, 31, 60, 255 })
        EXPECT_EQ(types.Find(TUserDefinedReportBoxDataType(missing)), nullptr) << missing;

    // Turns a list of entry pointers into their numeric types, in list order.
    const auto values = [](const TReportDataTypeList& aList) {
        std::vector<int> result;
        for (const auto* entry : aList)
            result.push_back(entry->BoxDataType);
        return result;
    };
    // Lists follow the order in which they offer types, not numeric order. Every list ends with
    // 19, 17 and 18 and holds 43 and 44 before them.
    EXPECT_EQ(values(types.ListOfCompetitorBoxDataTypeInfo),
        (std::vector<int> { 1, 2, 8, 7, 6, 5, 3, 9, 45, 59, 14, 15, 16, 10, 11, 13, 12, 46, 48, 49, 32, 40,
            43, 44, 22, 21, 23, 19, 17, 18 }));
    EXPECT_EQ(values(types.ListOfBoxClubGroupTypeInfo),
        (std::vector<int> { 58, 4, 29, 35, 36, 37, 38, 39, 41, 42, 24, 27, 33, 43, 44, 21, 19, 17, 18 }));
    EXPECT_EQ(values(types.ListOfBoxClassGroupTypeInfo),
        (std::vector<int> { 20, 47, 50, 51, 25, 26, 34, 43, 44, 21, 19, 17, 18 }));
    EXPECT_EQ(values(types.ListOfClubBoxDataTypeInfo),
        (std::vector<int> { 52, 53, 57, 43, 44, 22, 21, 23, 19, 17, 18 }));
    EXPECT_EQ(values(types.ListOfBoxClubsCountryGroupTypeInfo),
        (std::vector<int> { 54, 55, 56, 43, 44, 21, 19, 17, 18 }));
    EXPECT_EQ(
        values(types.ListOfBoxEveryPageHeaderFooterTypeInfo), (std::vector<int> { 43, 44, 19, 17, 18 }));
    // A first-page header of a competitor report offers no types. For a club report grouped by
    // countries, TypesOfBand returns the catalogue's own list object, as the address comparison
    // shows.
    EXPECT_TRUE(types.TypesOfBand(udrtCompetitors, udrbFirstPageHeader, udgbNone).empty());
    EXPECT_EQ(&types.TypesOfBand(udrtClubs, udrbGroupHeader, udgbCountries),
        &types.ListOfBoxClubsCountryGroupTypeInfo);

    // Joins each sort's number and translated title, for example "7 Class->Name".
    const auto sorts = [&](const auto& aList) {
        QStringList result;
        for (const auto& sort : aList)
            result.append(QString::number(sort.SortType) + QLatin1Char(' ')
                + types.SortTitle(sort.TitleTranslationConstant));
        return result;
    };
    // There are eleven competitor sorts, the last one numbered 14.
    EXPECT_EQ(sorts(types.ListOfCompetitorSorts).size(), 11);
    EXPECT_EQ(sorts(types.ListOfCompetitorSorts).last(), "14 Competitor->Start time (first stage)");
    EXPECT_EQ(sorts(types.ListOfClubGroupSorts),
        QStringList({ "8 Club->Long name", "9 Club->Short name", "11 Club->Database ID" }));
    EXPECT_EQ(sorts(types.ListOfClassGroupSorts), QStringList({ "7 Class->Name" }));
    EXPECT_EQ(sorts(types.ListOfClubSorts),
        QStringList({ "1 Club->Long name", "2 Club->Short name", "3 Club->Database ID" }));
    EXPECT_EQ(sorts(types.ListOfClubsCountryGroupSorts),
        QStringList({ "4 Country->Database ID", "5 Country->Long name", "6 Country->Short name" }));
}

// A type passes the check exactly in the contexts that offer it (the fee types with every term
// chosen).
TEST(ReportDataTypes, EveryExpressionPassesTheCheckOfItsContexts)
{
    TCustomFieldSnapshot fields;
    struct TContext
    {
        TUserDefinedReportType reportType;
        TUserDefinedReportGroupBy groupBy;
        TUserDefinedReportBand band;
        const TReportDataTypeList* list;
    };
    const TUserDefinedReportDataTypeManager& types = ReportDataTypes();
    // Seven band contexts, each paired with the list its band offers. Both page header and footer
    // contexts expect the same list, even though report type and grouping differ.
    const TContext contexts[] = {
        { udrtCompetitors, udgbNone, udrbData, &types.ListOfCompetitorBoxDataTypeInfo },
        { udrtClubs, udgbNone, udrbData, &types.ListOfClubBoxDataTypeInfo },
        { udrtCompetitors, udgbClubs, udrbGroupHeader, &types.ListOfBoxClubGroupTypeInfo },
        { udrtCompetitors, udgbCategories, udrbGroupFooter, &types.ListOfBoxClassGroupTypeInfo },
        { udrtClubs, udgbCountries, udrbGroupHeader, &types.ListOfBoxClubsCountryGroupTypeInfo },
        { udrtCompetitors, udgbNone, udrbEveryPageHeader, &types.ListOfBoxEveryPageHeaderFooterTypeInfo },
        { udrtClubs, udgbCountries, udrbEveryPageFooter, &types.ListOfBoxEveryPageHeaderFooterTypeInfo },
    };
    for (const TContext& context : contexts) {
        TUserDefinedReport report;
        report.ReportType = context.reportType;
        report.GroupBy = context.groupBy;
        TReportBand& band = report.AddBand(context.band);
        const QSet<const TUserDefinedReportDataTypeInfo*> offered(context.list->begin(), context.list->end());
        // Every catalogue entry is tried as a new box in the same band. Every fee term is switched
        // on, so fee types build their longest expression.
        for (const auto& entry : types.Entries()) {
            TReportBox& box = band.AddBox();
            box.BoxType = udrbtSimpleExpression;
            box.SimpleExpressionBoxDataType = entry->BoxDataType;
            box.AddStartFee = box.AddChipRentFee = true;
            box.CustomFieldType = cfstAll;
            bool passed = true;
            try {
                // Stage 2 fills the stage placeholders, and a refused expression throws
                // EUserDefinedReportError.
                CheckReportBox(box, &fields.Snapshot, 2);
            } catch (const EUserDefinedReportError&) {
                passed = false;
            }
            // A type must pass exactly when its context's list offers it. The set holds that
            // list's entry pointers, so membership is by entry identity.
            EXPECT_EQ(passed, offered.contains(entry.get()))
                << entry->Title.toStdString() << " in " << ReportBandTitle(context.band).toStdString();
        }
    }
}

TEST(ReportCheck, ANameOutsideItsBandIsRefusedAndTheBoxNamed)
{
    TUserDefinedReport report;
    TReportBand& header = report.AddBand(udrbFirstPageHeader);
    header.AddBox().Text = QStringLiteral("Start list");
    // The text box added before it makes this box number 2 in the message.
    TReportBox& name = header.AddBox();
    name.BoxType = udrbtAdvancedExpression;
    name.AdvancedExpression = QStringLiteral("COMPETITOR_LAST_NAME");
    try {
        CheckReportBox(name);
        FAIL() << "accepted";
    } catch (const EUserDefinedReportError& e) {
        // The message gives the band title, the 1-based box number and the box text, then the
        // parser's error.
        EXPECT_EQ(e.Message(),
            "First page header, box 2 (COMPETITOR_LAST_NAME): Unknown identifier COMPETITOR_LAST_NAME");
    }
    // The same name in the data band passes; PAGE_NUMBER is reported wherever it is used.
    TReportBand& data = report.AddBand(udrbData);
    TReportBox& box = data.AddBox();
    box.BoxType = udrbtAdvancedExpression;
    box.AdvancedExpression = QStringLiteral("COMPETITOR_LAST_NAME + ' ' + page_number");
    // The check returns whether PAGE_NUMBER is used, here written in lower case. The last name
    // alone returns false.
    EXPECT_TRUE(CheckReportBox(box));
    box.AdvancedExpression = QStringLiteral("COMPETITOR_LAST_NAME");
    EXPECT_FALSE(CheckReportBox(box));
    // A group band of an ungrouped report refuses every name; a box not yet in its band is
    // named by the number it would get.
    TReportBand& group = report.AddBand(udrbGroupHeader);
    // The candidate is not added, so in the still empty group band it is named box 1. In an
    // ungrouped group header its default type is Class->Name, and the report refuses that type's
    // name.
    TReportBox candidate(group);
    candidate.BoxType = udrbtSimpleExpression;
    try {
        CheckReportBox(candidate);
        FAIL() << "accepted";
    } catch (const EUserDefinedReportError& e) {
        EXPECT_EQ(e.Message(), "Group header, box 1 (Class->Name): Unknown identifier GROUPED_BY_CLASS_NAME");
    }
    // A club report checks with the club vocabulary.
    report.ReportType = udrtClubs;
    // Once the report lists clubs, CLUB_LONG_NAME passes in the data band, without PAGE_NUMBER.
    box.AdvancedExpression = QStringLiteral("CLUB_LONG_NAME");
    EXPECT_FALSE(CheckReportBox(box));
    // A format that is not one is refused at the check, naming the box.
    box.FormatString = QStringLiteral("%s%s");
    try {
        CheckReportBox(box);
        FAIL() << "accepted";
    } catch (const EUserDefinedReportError& e) {
        // The format has two placeholders for one value.
        EXPECT_EQ(
            e.Message(), "Data, box 1 (CLUB_LONG_NAME): Format '%s%s' invalid or incompatible with argument");
    }
}

} // namespace
