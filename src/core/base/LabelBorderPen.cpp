/*
 * Maps a label border style onto the painter's current pen. Only the pen's style and width change,
 * so its colour stays as it was.
 */
#include "core/base/LabelBorderPen.h"

#include <QPainter>
#include <QPen>

void SetLabelBorderPen(QPainter& aCanvas, TNewPenStyles aStyle)
{
    if (aStyle == npsDoubleSolid)
        return;
    QPen pen = aCanvas.pen();
    switch (aStyle) {
    case npsNone:
    case npsClear:
        // None and Clear hide the line; their width is set to 1 like the other thin styles.
        pen.setStyle(Qt::NoPen);
        pen.setWidth(1);
        break;
    case npsSolid:
    case npsSolid2:
    case npsSolid3:
    case npsSolid4:
        pen.setStyle(Qt::SolidLine);
        // The heavy solid styles use widths of 20, 30 and 40 logical units; plain solid uses 1.
        pen.setWidth(aStyle == npsSolid ? 1 : aStyle == npsSolid2 ? 20 : aStyle == npsSolid3 ? 30 : 40);
        break;
    case npsDash:
        pen.setStyle(Qt::DashLine);
        pen.setWidth(1);
        break;
    case npsDot:
        pen.setStyle(Qt::DotLine);
        pen.setWidth(1);
        break;
    case npsDashDot:
        pen.setStyle(Qt::DashDotLine);
        pen.setWidth(1);
        break;
    case npsDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        pen.setWidth(1);
        break;
    default:
        // A value outside the listed styles leaves the pen untouched.
        return;
    }
    aCanvas.setPen(pen);
}
