/*
 * Holds the built-in result-sheet design and the decisions around it that need no printer.
 * MakeResultSheetDesign builds the design in code. WriteDefaultResultSheetDesign saves it only
 * into a folder with no files. ResultSheetDesignName picks the design from the settings, and
 * CheckResultSheetDesign refuses non-competitor designs. DescribeResultSheetDesign turns paper,
 * size, orientation and grid into display strings, and ReadResultSheetDesignFacts chains loading,
 * describing and checking for the settings dialog.
 */
#include "output/labels/ResultSheets.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "output/labels/LabelDesignFile.h"
#include "output/pages/PrinterPapers.h"

#include <QDir>

namespace {

// Appends a box to the design, takes its position and size from aRect, and gives it an Arial font.
// It returns the new box so that callers can still set Text or AdvancedExpression on it.
TLabelBox& AddBox(TLabelDesign& aDesign, TLabelBoxType aType, TBoxDataType aDataType, const QRect& aRect,
    int aSize = 9, bool aBold = false, TLabelBoxAlignment aAlignment = taLeftJustify)
{
    TLabelBox& box = aDesign.AddBox();
    box.BoxType = aType;
    box.SimpleExpressionBoxDataType = aDataType;
    box.Left = aRect.left();
    box.Top = aRect.top();
    box.Width = aRect.width();
    box.Height = aRect.height();
    box.Font.Name = QStringLiteral("Arial");
    box.Font.Size = aSize;
    box.Font.Bold = aBold;
    box.Alignment = aAlignment;
    return box;
}

void AddText(TLabelDesign& aDesign, const QString& aText, const QRect& aRect, bool aBold = false)
{
    // A text box has data type dtNone and a size-9 font. It stays left-justified; only the
    // boldness varies.
    AddBox(aDesign, lbtText, dtNone, aRect, 9, aBold).Text = aText;
}

} // namespace

TLabelDesign MakeResultSheetDesign()
{
    TLabelDesign design;
    // Sizes are in hundredths of a millimetre, since DescribeResultSheetDesign divides them by
    // 100: 8000 x 20000 is 80 x 200 mm. With margins of 300, the paper holds exactly one label:
    // 300 + 7400 + 300 = 8000 and 300 + 19400 + 300 = 20000.
    design.PaperType = CustomPaperID;
    design.PaperWidth = 8000;
    design.PaperHeight = 20000;
    design.Orientation = lpoPortrait;
    design.LabelWidth = 7400;
    design.LabelHeight = 19400;
    design.FirstLabelLeft = 300;
    design.FirstLabelTop = 300;
    design.Rows = 1;
    design.Columns = 1;
    design.HorizontalDistance = 0;
    design.VerticalDistance = 0;
    design.LabelsType = ltCompetitors;
    design.SortCompetitorsBy = cstNoSort;
    design.LabelBorder = npsNone;
    design.FileName = DefaultResultSheetDesignName;

    // Boxes span the label's full width of 7400 and are stacked top to bottom. Class (0-2400) and
    // club (2400-7400) share one row. The split-times box takes 3400 to 18700, and the printed
    // time takes 18800 to 19300, inside the label height of 19400.
    AddBox(design, lbtSimpleExpression, dtCompetitionName, QRect(0, 0, 7400, 600), 11, true, taCenter);
    AddBox(design, lbtSimpleExpression, dtCompetitorFirstNameLastName, QRect(0, 800, 7400, 650), 12, true);
    AddBox(design, lbtSimpleExpression, dtCompetitorClass, QRect(0, 1500, 2400, 500));
    AddBox(design, lbtSimpleExpression, dtCompetitorClubLongName, QRect(2400, 1500, 5000, 500), 9, false,
        taRightJustify);
    AddText(design, QStringLiteral("Start no."), QRect(0, 2050, 1800, 500));
    AddBox(design, lbtSimpleExpression, dtCompetitorStartNumber, QRect(1800, 2050, 1800, 500));
    AddText(design, QStringLiteral("Chip"), QRect(3800, 2050, 1000, 500));
    AddBox(design, lbtSimpleExpression, dtCompetitorChipNumber, QRect(4800, 2050, 2600, 500));
    AddText(design, QStringLiteral("Time"), QRect(0, 2650, 1800, 600), true);
    AddBox(design, lbtSimpleExpression, dtCompetitorCompetitionTime, QRect(1800, 2650, 2400, 600), 11, true);
    AddText(design, QStringLiteral("Place"), QRect(4400, 2650, 1200, 600), true);
    AddBox(design, lbtSimpleExpression, dtCompetitorOneStagePosition, QRect(5600, 2650, 1800, 600), 11, true);
    AddBox(design, lbtSimpleExpression, dtCompetitorSplitTimes, QRect(0, 3400, 7400, 15300), 8);
    TLabelBox& printed
        = AddBox(design, lbtAdvancedExpression, dtNone, QRect(0, 18800, 7400, 500), 7, false, taRightJustify);
    // An advanced expression prints the date and time at which the sheet is printed.
    printed.AdvancedExpression = QStringLiteral("CURRENT_DATE_STR + ' ' + CURRENT_TIME_STR");
    return design;
}

bool WriteDefaultResultSheetDesign(const QString& aFolder)
{
    // An empty argument means the folder Labels.
    const QString folder = aFolder.isEmpty() ? LabelsFolder() : aFolder;
    // Any file at all, not only a design, keeps the default from being written, and the function
    // returns false.
    if (!QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        return false;
    TLabelDesign design = MakeResultSheetDesign();
    return SaveLabelDesign(design, DefaultResultSheetDesignName, folder);
}

QString ResultSheetDesignName()
{
    // An empty setting falls back to the built-in "ResultSheet".
    const QString name = CurrentSettings()->ResultSheetsLabelName;
    return name.isEmpty() ? DefaultResultSheetDesignName : name;
}

QString CheckResultSheetDesign(const TLabelDesign& aDesign)
{
    // Only competitor labels pass; any other LabelsType gets the translated refusal.
    if (aDesign.LabelsType == ltCompetitors)
        return QString();
    return Tr(QStringLiteral("STR_WRONG_TYPE_OF_LABELS"),
        QStringLiteral("You selected wrong type of labels. Please select labels for competitors."));
}

QString TResultSheetDesignInfo::PaperLine() const
{
    return Tr(QStringLiteral("STR_RESULT_SHEET_PAPER_LINE"), QStringLiteral("%1 %2 mm, %3, %4 labels"))
        .arg(Paper, PaperSize, Orientation, Labels);
}

TResultSheetDesignInfo DescribeResultSheetDesign(const TLabelDesign& aDesign)
{
    TResultSheetDesignInfo info;
    // A paper code not in the list falls back to the custom paper's entry, whose name is shown
    // instead.
    const TPrinterPaper* paper = FindPrinterPaper(aDesign.PaperType);
    info.Paper = (paper ? paper : FindPrinterPaper(CustomPaperID))->Name;
    // Each side is divided by 100 and rounded half to even. For example, 8000 gives 80, and 20050
    // gives 200.5, which rounds to 200.
    info.PaperSize = QStringLiteral("%1 x %2")
                         .arg(RoundHalfEven(aDesign.PaperWidth / 100.0))
                         .arg(RoundHalfEven(aDesign.PaperHeight / 100.0));
    info.Orientation = aDesign.Orientation == lpoLandscape
        ? Tr(QStringLiteral("STR_ORIENTATION_LANDSCAPE"), QStringLiteral("Landscape"))
        : Tr(QStringLiteral("STR_ORIENTATION_PORTRAIT"), QStringLiteral("Portrait"));
    // Columns come first, then rows: a single label is "1 x 1".
    info.Labels = QStringLiteral("%1 x %2").arg(aDesign.Columns).arg(aDesign.Rows);
    return info;
}

std::optional<TResultSheetDesignFacts> ReadResultSheetDesignFacts(const QString& aName)
{
    TLabelDesign design;
    // A design that fails to load gives no facts.
    if (!LoadLabelDesign(design, aName))
        return std::nullopt;
    const TResultSheetDesignInfo info = DescribeResultSheetDesign(design);
    // The facts keep the size, the orientation, the grid and the refusal text, but not the paper's
    // name.
    return TResultSheetDesignFacts { info.PaperSize, info.Orientation, info.Labels,
        CheckResultSheetDesign(design) };
}
