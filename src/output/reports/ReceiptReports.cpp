/*
 * Builds the club receipt report designs in code and writes them out as design files. FeeColumns
 * decides a layout's money columns. MakeReceiptReport then lays out five bands on one coordinate
 * grid: a first-page title, the club's group header with captions, one data row per competitor, a
 * group footer with sums, paid and open amount, and a page footer. It places each money column's
 * caption, row box and footer box at the same left edge so they line up. The small Add helpers
 * stack the shared box settings. WriteReceiptReports writes layouts 0 to 4 in turn and stops at
 * the first failure.
 */
#include "output/reports/ReceiptReports.h"

#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReport.h"

#include <QDir>
#include <vector>

namespace {

// Box sizes on the design's grid. Every money column is MoneyWidth wide except the last, the
// total, which is TotalWidth wide.
constexpr int RowHeight = 500;
constexpr int NameWidth = 4100;
constexpr int ClassWidth = 2000;
constexpr int MoneyWidth = 2300;
constexpr int TotalWidth = 2500;
constexpr TDesignColor CaptionBackground = 0xE6E6E6;
const QString MoneyFormat = QStringLiteral("%2.2m");

// Which fees a money column sums.
struct TFeeColumn
{
    QString Caption;
    bool StartFee = false;
    bool ChipRentFee = false;
    TCustomFieldSumType CustomFields = cfstNone;
    int NthCustomField = 0;
};

// Start fee and chip rent always come first and the total last. Layouts 1 to 3 insert that many
// columns for the first, second and third custom field with a fee, and layout 4 inserts one column
// for all of them. Layout 2, for example, gives five columns.
std::vector<TFeeColumn> FeeColumns(int aLayout)
{
    std::vector<TFeeColumn> columns = {
        { QStringLiteral("Start fee"), true, false, cfstNone, 0 },
        { QStringLiteral("Chip rent"), false, true, cfstNone, 0 },
    };
    if (aLayout >= 1 && aLayout <= 3)
        for (int n = 1; n <= aLayout; ++n)
            columns.push_back({ QStringLiteral("Custom field %1").arg(n), false, false, cfstNthWithFee, n });
    else if (aLayout == 4)
        columns.push_back({ QStringLiteral("Custom fields"), false, false, cfstAll, 0 });
    // The total adds the start fee, the chip rent and, except in layout 0, every custom field.
    columns.push_back({ QStringLiteral("Total"), true, true, aLayout == 0 ? cfstNone : cfstAll, 0 });
    return columns;
}

// The Add helpers build on one another and return the new box, so callers can set more on it, such
// as the alignment.
TReportBox& AddBox(
    TReportBand& aBand, int aLeft, int aTop, int aWidth, int aHeight, int aFontSize, bool aBold)
{
    TReportBox& box = aBand.AddBox();
    box.Left = aLeft;
    box.Top = aTop;
    box.Width = aWidth;
    box.Height = aHeight;
    box.Font.Size = aFontSize;
    box.Font.Bold = aBold;
    return box;
}

TReportBox& AddText(TReportBand& aBand, const QString& aText, int aLeft, int aTop, int aWidth, int aHeight,
    int aFontSize, bool aBold)
{
    TReportBox& box = AddBox(aBand, aLeft, aTop, aWidth, aHeight, aFontSize, aBold);
    box.BoxType = udrbtText;
    box.Text = aText;
    return box;
}

TReportBox& AddData(TReportBand& aBand, TUserDefinedReportBoxDataType aDataType,
    TFormatDataType aFormatDataType, int aLeft, int aTop, int aWidth, int aHeight, int aFontSize, bool aBold)
{
    TReportBox& box = AddBox(aBand, aLeft, aTop, aWidth, aHeight, aFontSize, aBold);
    box.BoxType = udrbtSimpleExpression;
    box.SimpleExpressionBoxDataType = aDataType;
    box.FormatDataType = aFormatDataType;
    return box;
}

TReportBox& AddMoney(
    TReportBand& aBand, TUserDefinedReportBoxDataType aDataType, int aLeft, int aTop, int aWidth, bool aBold)
{
    TReportBox& box
        = AddData(aBand, aDataType, TFormatDataType::ftFloat, aLeft, aTop, aWidth, RowHeight, 9, aBold);
    box.Alignment = TReportBoxAlignment::taRightJustify;
    box.FormatString = MoneyFormat;
    return box;
}

void AddFeeBox(TReportBand& aBand, TUserDefinedReportBoxDataType aDataType, const TFeeColumn& aColumn,
    int aLeft, int aTop, int aWidth, bool aBold)
{
    TReportBox& box = AddMoney(aBand, aDataType, aLeft, aTop, aWidth, aBold);
    box.AddStartFee = aColumn.StartFee;
    box.AddChipRentFee = aColumn.ChipRentFee;
    box.CustomFieldType = aColumn.CustomFields;
    box.NthCustomField = aColumn.NthCustomField;
}

} // namespace

std::unique_ptr<TUserDefinedReport> MakeReceiptReport(int aLayout)
{
    auto report = std::make_unique<TUserDefinedReport>();
    report->ReportType = udrtCompetitors;
    report->GroupBy = udgbClubs;
    report->ShowVacants = false;
    report->SortCompetitorsGroupBy = cstClubLongName;
    report->SortCompetitorsBy = cstLastNameFirstName;

    TReportBand& title = report->AddBand(udrbFirstPageHeader);
    title.Height = 1700;
    AddText(title, QStringLiteral("Receipt"), 0, 0, 12000, 900, 16, true);
    AddData(title, rdtDate, TFormatDataType::ftText, 14000, 0, 6000, 600, 9, false).Alignment
        = TReportBoxAlignment::taRightJustify;
    AddData(title, rdtCompetitionName, TFormatDataType::ftText, 0, 900, 14000, 700, 12, false);
    AddData(title, rdtCompetitionPlace, TFormatDataType::ftText, 14000, 900, 6000, 700, 12, false).Alignment
        = TReportBoxAlignment::taRightJustify;

    const std::vector<TFeeColumn> columns = FeeColumns(aLayout);
    // Every column but the last is MoneyWidth wide. For layout 2: 4100 + 2000 + 4*2300 + 2500 =
    // 17800.
    const int tableWidth = NameWidth + ClassWidth + int(columns.size() - 1) * MoneyWidth + TotalWidth;

    TReportBand& header = report->AddBand(udrbGroupHeader);
    header.Height = 1500;
    AddData(header, rdtGroupedByClubLongName, TFormatDataType::ftText, 0, 0, tableWidth, 800, 14, true);
    const int captionTop = 1000;
    // Every caption goes into the group header at captionTop, with the coloured background and
    // bold text.
    const auto caption = [&](const QString& aText, int aLeft, int aWidth, TReportBoxAlignment aAlignment) {
        TReportBox& box = AddText(header, aText, aLeft, captionTop, aWidth, RowHeight, 9, true);
        box.BackgroundType = rbtColoured;
        box.BackgroundColor = CaptionBackground;
        box.Alignment = aAlignment;
    };
    caption(QStringLiteral("Name"), 0, NameWidth, TReportBoxAlignment::taLeftJustify);
    caption(QStringLiteral("Class"), NameWidth, ClassWidth, TReportBoxAlignment::taLeftJustify);

    TReportBand& data = report->AddBand(udrbData);
    data.Height = RowHeight;
    AddData(
        data, rdtCompetitorLastNameFirstName, TFormatDataType::ftText, 0, 0, NameWidth, RowHeight, 9, false);
    AddData(data, rdtCompetitorClass, TFormatDataType::ftText, NameWidth, 0, ClassWidth, RowHeight, 9, false);

    TReportBand& footer = report->AddBand(udrbGroupFooter);
    footer.Height = 1900;
    const int labelLeft = NameWidth;
    const int labelWidth = ClassWidth;
    AddText(footer, QStringLiteral("Total"), labelLeft, 100, labelWidth, RowHeight, 9, true);

    // Each column puts its caption in the header, the competitor's fee in the data row (bold only
    // for the total) and the club's sum in the footer, all at the same left. After the loop, left
    // equals tableWidth.
    int left = NameWidth + ClassWidth;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool total = i + 1 == columns.size();
        const int width = total ? TotalWidth : MoneyWidth;
        caption(columns[i].Caption, left, width, TReportBoxAlignment::taRightJustify);
        AddFeeBox(data, rdtCompetitorFee, columns[i], left, 0, width, total);
        AddFeeBox(footer, rdtFeeOfCompetitorsInClubGroup, columns[i], left, 100, width, true);
        left += width;
    }
    // Paid and Open amount sit under the total column, with labels two money columns wide to its
    // left. For layout 0, tableWidth is 13200 and amountLeft is 10700, so the labels start at
    // 6100, where the first money column begins.
    const int amountLeft = tableWidth - TotalWidth;
    const int amountLabelLeft = amountLeft - 2 * MoneyWidth;
    AddText(footer, QStringLiteral("Paid"), amountLabelLeft, 750, 2 * MoneyWidth, RowHeight, 9, false)
        .Alignment
        = TReportBoxAlignment::taRightJustify;
    AddMoney(footer, rdtGroupedByClubTotalPaidIndividualsAndClub, amountLeft, 750, TotalWidth, false);
    AddText(footer, QStringLiteral("Open amount"), amountLabelLeft, 1300, 2 * MoneyWidth, RowHeight, 9, true)
        .Alignment
        = TReportBoxAlignment::taRightJustify;
    AddMoney(footer, rdtGroupedByClubOpenAmount, amountLeft, 1300, TotalWidth, true);

    TReportBand& pageFooter = report->AddBand(udrbEveryPageFooter);
    pageFooter.Height = 500;
    // The page label and number are placed from the table's right edge, so they move with the
    // layout's width.
    AddText(pageFooter, QStringLiteral("Page"), tableWidth - 3000, 0, 2000, 500, 8, false).Alignment
        = TReportBoxAlignment::taRightJustify;
    AddData(pageFooter, rdtPageNumber, TFormatDataType::ftInteger, tableWidth - 900, 0, 900, 500, 8, false)
        .Alignment
        = TReportBoxAlignment::taRightJustify;
    return report;
}

bool WriteReceiptReports(const QString& aProgramFolder, QString& aError)
{
    const QDir folder(QDir(aProgramFolder).filePath(QStringLiteral("Reports/Receipt")));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        aError = QStringLiteral("cannot make the folder %1").arg(folder.path());
        return false;
    }
    for (int layout = 0; layout <= 4; ++layout) {
        // The names carry no extension: Receipt0 to Receipt4.
        const QString fileName = folder.filePath(QStringLiteral("Receipt%1").arg(layout));
        if (!WriteUserDefinedReportFile(*MakeReceiptReport(layout), fileName, aError)) {
            // The failing file's path is put before the writer's own message.
            aError = fileName + QStringLiteral(": ") + aError;
            return false;
        }
    }
    return true;
}
