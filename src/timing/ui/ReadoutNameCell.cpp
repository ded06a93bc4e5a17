/*
 * Lays out a name cell's text into positioned pieces and paints them, with links underlined.
 * ProcessText fills TTextItem pieces at offsets relative to the text area, and TextItemPosition
 * places them in a given cell rectangle. paint and IsCursorOnLink both go through these two
 * functions, so drawing and hit-testing agree as long as they get the same font metrics, line
 * count and line height.
 */
#include "timing/ui/ReadoutNameCell.h"

#include "core/base/Variant.h"
#include "timing/ReadoutLine.h"
#include "timing/ui/ReadoutListModel.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpression>

void AddNewTextItem(std::vector<TTextItem>& aItems, const QString& aText, bool aIsLink, int aX, int aY)
{
    aItems.push_back({ aText, aIsLink, aX, aY });
}

int ReadoutTextHeight(const QFontMetrics& aMetrics)
{
    // The height of this sample's single-line box serves as the height of every line.
    return aMetrics.size(Qt::TextSingleLine, QStringLiteral("\u010Cgj\u017D\u0160")).height();
}

int ProcessText(
    const QString& aText, const QFontMetrics& aMetrics, int aLineHeight, std::vector<TTextItem>& aItems)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = aText.split(lineBreak);
    for (int k = 0; k < lines.size(); ++k) {
        const QString& line = lines[k];
        const int y = k * aLineHeight;
        int x = 0;
        // Each non-empty piece is placed at the running x and moves x on by its advance.
        const auto add = [&](const QString& aPiece, bool aIsLink) {
            if (aPiece.isEmpty())
                return;
            AddNewTextItem(aItems, aPiece, aIsLink, x, y);
            x += aMetrics.horizontalAdvance(aPiece);
        };
        qsizetype from = 0;
        // Example: "Ann [L]123[/L] ok" gives "Ann " at 0, the link "123" at the advance of "Ann ",
        // then " ok" after it.
        while (from < line.size()) {
            const qsizetype start = line.indexOf(ReadoutLinkStart, from);
            // A start marker with no matching end stops the search, so the rest of the line,
            // markers included, becomes one plain piece.
            if (start < 0)
                break;
            const qsizetype end = line.indexOf(ReadoutLinkEnd, start + ReadoutLinkStart.size());
            if (end < 0)
                break;
            add(line.mid(from, start - from), false);
            add(line.mid(start + ReadoutLinkStart.size(), end - start - ReadoutLinkStart.size()), true);
            from = end + ReadoutLinkEnd.size();
        }
        add(line.mid(from), false);
    }
    // Counts lines, not pieces; an empty text still counts as one line.
    return int(lines.size());
}

QPoint TextItemPosition(const QRect& aCell, const TTextItem& aItem, int aLines, int aTextHeight)
{
    // d centres the block vertically: a cell of 40 with two lines of 16 gives (40 - 32 - 4) / 2 =
    // 2. A taller block makes d negative, so the text starts above the cell top and is clipped by
    // paint.
    const int d = int(RoundHalfEven((aCell.height() - aLines * aTextHeight - 4) / 2.0));
    return { aCell.left() + aItem.XPos + 2, aCell.top() + aItem.YPos + 2 + d };
}

bool IsCursorOnLink(const std::vector<TTextItem>& aItems, const QPoint& aPos, const QRect& aCell, int aLines,
    const QFontMetrics& aMetrics, int aTextHeight)
{
    for (const TTextItem& item : aItems) {
        if (!item.IsLink)
            continue;
        // aPos must be in the same coordinates as aCell.
        const QRect area(TextItemPosition(aCell, item, aLines, aTextHeight),
            QSize(aMetrics.horizontalAdvance(item.Text), aTextHeight));
        if (area.contains(aPos))
            return true;
    }
    return false;
}

int ReadoutRowHeight(int aLines, int aTextHeight)
{
    // One line still reserves two: a line height of 16 gives 36, and three lines give 52.
    return std::max(aLines, 2) * aTextHeight + 4;
}

void TReadoutNameDelegate::paint(
    QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const
{
    const QVariant raw = aIndex.data(TReadoutListModel::RawRole);
    // Cells without raw text, such as other columns or empty names, get the default drawing.
    if (!raw.isValid() || raw.toString().isEmpty()) {
        QStyledItemDelegate::paint(aPainter, aOption, aIndex);
        return;
    }
    // The background (selection included) as the view draws it, then the pieces.
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    // Clearing the text lets the style draw the background, focus and selection without the text,
    // which the pieces replace.
    option.text.clear();
    const QWidget* widget = aOption.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);

    const QFontMetrics metrics(option.font);
    const int textHeight = ReadoutTextHeight(metrics);
    std::vector<TTextItem> items;
    const int lines = ProcessText(raw.toString(), metrics, textHeight, items);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    aPainter->save();
    aPainter->setClipRect(option.rect);
    for (const TTextItem& item : items) {
        QFont font = option.font;
        font.setUnderline(item.IsLink);
        aPainter->setFont(font);
        // On a selected row links take the highlighted text colour so they stay readable.
        aPainter->setPen(item.IsLink && !selected ? QColor(Qt::darkBlue) : text);
        const QPoint at = TextItemPosition(option.rect, item, lines, textHeight);
        // The rectangle is two pixels wider than the piece's advance.
        aPainter->drawText(QRect(at, QSize(metrics.horizontalAdvance(item.Text) + 2, textHeight)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.Text);
    }
    aPainter->restore();
}
