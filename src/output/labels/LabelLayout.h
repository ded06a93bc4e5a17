#pragma once

// The pages of a label job (LabelJob.h): labels fill a page across each row, left to right, then the
// next row down; a page is begun only when a label needs it. Each label gets its border and then its
// boxes in the design's order, each clipped to the box, the label and the page: a coloured box is
// filled; a text is one line at the box's top edge (left, right or centred on the box's middle, not
// wrapped); a picture is stretched onto the box (a metafile draws nothing and is logged once per
// box); the split-times box draws its cells.
//
// Positions on the design are measured from the paper's edges and the page document's origin is the
// paper's edge, so the printer's unprintable offsets play no part (printers are used in full-page
// mode). The page is the design's paper, turned for a landscape design.

#include "output/labels/LabelJob.h"
#include "output/pages/PageDocument.h"

#include <QFont>
#include <memory>
#include <vector>

class QPainter;

// A copy of a design, boxes and run-time fields included, for a layout on another thread.
std::unique_ptr<TLabelDesign> CopyLabelDesign(const TLabelDesign& aDesign);

// The split-times box's column width: 2 x the width of ":" + 6 x the widest digit; its line height:
// the height of a line of "WWJJjjŠŠČČgg" (ascent and descent); both in the font's units, rounded.
int GetSplitTimesColumnWidth(const QFont& aFont);
int GetSplitTimesLineHeight(const QFont& aFont);

// Draws the cells of a split-times box whose top-left corner is at aLeft, aTop with the box's page
// font: each cell's header and time lines right-aligned at the cell's right edge (PlaceSplitTimesCells).
void DrawSplitTimesBox(QPainter& aPainter, const TLabelBox& aBox, const std::vector<TSplitTimesCell>& aCells,
    int aLeft, int aTop);

// Lays out the labels aJob (loaded) yields, painting them into a document titled aTitle. Expression
// errors of the job pass on; ELayoutCancelled when aProgress says so.
// The job's data is read on the calling thread; a long job's pages are drawn on up to aMaxThreads
// threads at once (0: as many as the machine has cores), with the same result.
TPageDocument LayoutLabels(const TLabelDesign& aDesign, TLabelJob& aJob, const QString& aTitle,
    const TLayoutProgress& aProgress = {}, int aMaxThreads = 0);
