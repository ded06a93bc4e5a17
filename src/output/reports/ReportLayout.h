#pragma once

// The pages of a user-defined report: the band instances of the evaluation
// (UserDefinedReportEvaluation.h) stretched to their texts, placed from the top of the usable area
// down, with page breaks, every-page headers and footers and the last-page footer, and painted into
// a page document (PageDocument.h).
//
// Geometry, in hundredths of a millimetre: the usable area lies inside the four margins of the
// page; its height is A. F and L are the design heights of the every-page and the last-page footer
// (0 without the band). A band that does not fit above A - F begins a new page: the every-page
// footer goes at A - F, and the new page starts with the every-page header. At the end the
// last-page footer goes at A - L and the every-page footer above it at A - F - L, after a page
// break when L does not fit below what is printed. The every-page header of page 1 comes before the
// first row's bands, so an empty list has none.
//
// Stretching: a box that stretches grows to its text wrapped in its width; the band grows by the
// same amount, and every box below it in the order of their tops moves down by it when its shift
// mode is "always", or "when overlapped" and it now overlaps the grown box (touching is not
// overlapping).

#include "output/pages/PageDocument.h"
#include "output/pages/PageSetup.h"
#include "output/reports/UserDefinedReportEvaluation.h"

#include <QString>
#include <memory>
#include <vector>

class QPainter;

struct TStretchedReportBox
{
    int ShiftedTop = 0;
    int StretchedHeight = 0;
};

// A band stretched for one set of texts: its height and its boxes in the band's box order.
struct TStretchedReportBand
{
    int Height = 0;
    std::vector<TStretchedReportBox> Boxes;
};

// The height of aText wrapped in the box's width with the box's page font.
int MeasureReportBoxText(const TReportBox& aBox, const QString& aText);

// The band stretched for aTexts (one per box, in the band's box order).
TStretchedReportBand StretchReportBand(const TReportBand& aBand, const std::vector<QString>& aTexts);

// Paints the band with its texts at aLeft, aTop (page coordinates), clipping each box to the band
// (aUsableWidth wide).
void DrawReportBand(QPainter& aPainter, const TReportBand& aBand, const TStretchedReportBand& aStretched,
    const std::vector<QString>& aTexts, double aLeft, double aTop, double aUsableWidth);

// Where a band instance went: its page (from 1) and its top within the usable area.
struct TReportPlacedBand
{
    TUserDefinedReportBand BandType = udrbData;
    int Row = -1; // the instance's row; -1 for the every-page bands and the first-page header
    int Page = 1;
    int Top = 0;
    int Height = 0; // stretched
};

struct TReportLayout
{
    TPageDocument Document;
    std::vector<TReportPlacedBand> Bands; // in painting order
};

// A copy of aReport, bands and boxes included, for a layout on another thread (the copy goes through
// the design file's stream, so it holds exactly what a saved design holds, and the fields).
std::unique_ptr<TUserDefinedReport> CopyUserDefinedReport(const TUserDefinedReport& aReport);

// Lays out the evaluation of aReport on pages of aSetup. Raises EUserDefinedReportError for a box
// whose text (a page number) cannot be evaluated, and ELayoutCancelled when aProgress says so.
TReportLayout LayoutUserDefinedReport(const TUserDefinedReport& aReport,
    const TUserDefinedReportEvaluation& aEvaluation, const TReportPageSetup& aSetup,
    const TLayoutProgress& aProgress = {});
