#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

// The rich name cell of the finish desk's list of readouts: the competitor's name, then a note on
// each further line, and pieces between "[L]" and "[/L]" shown as links (without the markers) that
// the organiser clicks. The layout is plain functions over font metrics, so it is tested without a
// screen.

// One piece of a cell: its text, whether it is a link, and where it goes (pixels from the text
// area's top left).
struct TTextItem
{
    QString Text;
    bool IsLink = false;
    int XPos = 0;
    int YPos = 0;
};

void AddNewTextItem(std::vector<TTextItem>& aItems, const QString& aText, bool aIsLink, int aX, int aY);

// The height of a line of the cell's font (measured on "ČgjŽŠ", so accents and descenders fit).
int ReadoutTextHeight(const QFontMetrics& aMetrics);

// Splits aText into lines (CR, LF or CR LF) and each line into pieces before, between and after the
// link markers; line k lies at y = k x aLineHeight, a piece at the summed widths of the pieces
// before it on its line. Empty pieces are left out. Returns the number of lines.
int ProcessText(
    const QString& aText, const QFontMetrics& aMetrics, int aLineHeight, std::vector<TTextItem>& aItems);

// The top left of an item drawn in aCell: two pixels in, the lines centred vertically.
QPoint TextItemPosition(const QRect& aCell, const TTextItem& aItem, int aLines, int aTextHeight);

// Whether aPos (in the cell's coordinates) lies on a link of the cell.
bool IsCursorOnLink(const std::vector<TTextItem>& aItems, const QPoint& aPos, const QRect& aCell, int aLines,
    const QFontMetrics& aMetrics, int aTextHeight);

// A row's height for a cell of aLines lines: room for at least two.
int ReadoutRowHeight(int aLines, int aTextHeight);

// Draws the name cells: links in navy and underlined, the rest in the text colour.
class TReadoutNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
};
