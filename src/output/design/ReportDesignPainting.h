#pragma once

// The report designer's surface: the grey background, the page with the dotted outline of its
// printable area, and every band with its title strip, its boxes (corner marks, background, text,
// clipped to the box) and the handles of what is selected. Drawn in model units through the
// editor's mapping, so the page has its printed proportions at 96 pixels per inch times the zoom;
// fonts are sized in model units too.

#include <QSize>

class QPainter;
class TReportDesignEditor;

void PaintReportDesign(QPainter& aPainter, const TReportDesignEditor& aEditor, QSize aSurface);

// The pixel size, in model units, of a box font of aPointSize points: its printed height.
int ReportFontUnits(int aPointSize);
