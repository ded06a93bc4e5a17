#pragma once

#include "core/base/NewPenStyles.h"

class QPainter;

// Sets the pen of aCanvas for a border style (widths in the painter's logical units); the
// double line leaves the pen as it is, the one drawing it sets its own. Used by the label layout
// (no printer needed) and the designers.
void SetLabelBorderPen(QPainter& aCanvas, TNewPenStyles aStyle);
