/*
 * A combo box of border line styles that shows each style as a drawn line instead of its numeric
 * text. A private delegate paints each list row through the combo's DrawItem, and paintEvent
 * paints the closed box the same way after blanking its text. The chosen style is kept in
 * fSelectedPenStyle, set from the activated signal or from SetSelectedPenStyle. SelectedPenStyle
 * still reports npsNone whenever no item is current.
 */
#include "output/labels/ui/PenStylesCombo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

class TPenStylesCombo::TDelegate : public QStyledItemDelegate
{
public:
    explicit TDelegate(TPenStylesCombo& aCombo)
        : QStyledItemDelegate(&aCombo)
        , fCombo(aCombo)
    {
    }

    void paint(
        QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override
    {
        // Item data holds the style as an int, as stored by the constructor.
        const auto style = TNewPenStyles(aIndex.data(Qt::UserRole).toInt());
        fCombo.DrawItem(*aPainter, aOption.rect, style, aOption.state.testFlag(QStyle::State_Selected));
    }

    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
        // Rows are never shorter than 16 pixels, even when the text height the style asks for is
        // smaller.
        size.setHeight(std::max(size.height(), 16));
        return size;
    }

private:
    TPenStylesCombo& fCombo;
};

TPenStylesCombo::TPenStylesCombo(QWidget* aParent)
    : QComboBox(aParent)
    , SelectedColor(palette().color(QPalette::Highlight))
{
    for (TNewPenStyles style :
        { npsSolid, npsSolid2, npsSolid3, npsSolid4, npsDash, npsDot, npsDashDot, npsDashDotDot, npsClear })
        addItem(QString::number(int(style)), int(style));
    setItemDelegate(new TDelegate(*this));
    // Starts with nothing selected, so SelectedPenStyle gives npsNone until a style is chosen or
    // set.
    setCurrentIndex(-1);
    // activated fires only on the user's choice, so SetSelectedPenStyle emits no PenStyleChosen.
    connect(this, &QComboBox::activated, this, [this](int aIndex) {
        fSelectedPenStyle = aIndex < 0 ? npsNone : TNewPenStyles(itemData(aIndex).toInt());
        emit PenStyleChosen(fSelectedPenStyle);
    });
}

TNewPenStyles TPenStylesCombo::SelectedPenStyle() const
{
    // Checks the current index as well, in case the selection was cleared directly through
    // QComboBox.
    return currentIndex() < 0 ? npsNone : fSelectedPenStyle;
}

void TPenStylesCombo::SetSelectedPenStyle(TNewPenStyles aStyle)
{
    // npsNone and npsDoubleSolid have no item, so findData gives -1 and the selection is cleared.
    const int index = findData(int(aStyle));
    setCurrentIndex(index);
    fSelectedPenStyle = index < 0 ? npsNone : aStyle;
}

void TPenStylesCombo::DrawItem(
    QPainter& aPainter, const QRect& aRect, TNewPenStyles aStyle, bool aHighlighted) const
{
    aPainter.save();
    aPainter.fillRect(aRect, aHighlighted ? SelectedColor : palette().color(QPalette::Base));
    const QColor colour = aHighlighted ? QColor(Qt::white) : DrawColor;
    // QRect's bottom is top plus height minus 1, so a rect from 10 to 25 gives (10 + 25 + 1) / 2 =
    // 18.
    const int middle = (aRect.top() + aRect.bottom() + 1) / 2;
    auto line = [&](Qt::PenStyle aPenStyle, int aWidth, int aY) {
        QPen pen(colour, aWidth, aPenStyle);
        // Flat caps make every line end exactly at the rect's left and right edges.
        pen.setCapStyle(Qt::FlatCap);
        aPainter.setPen(pen);
        aPainter.drawLine(aRect.left(), aY, aRect.right(), aY);
    };
    switch (aStyle) {
    case npsSolid:
        line(Qt::SolidLine, 1, middle);
        break;
    case npsSolid2:
        line(Qt::SolidLine, 2, middle);
        break;
    case npsSolid3:
        line(Qt::SolidLine, 3, middle);
        break;
    case npsSolid4:
        line(Qt::SolidLine, 4, middle);
        break;
    // Two 1-pixel lines two pixels apart; it can be drawn even though it is not in the list.
    case npsDoubleSolid:
        line(Qt::SolidLine, 1, middle - 1);
        line(Qt::SolidLine, 1, middle + 1);
        break;
    case npsDash:
        line(Qt::DashLine, 1, middle);
        break;
    case npsDot:
        line(Qt::DotLine, 1, middle);
        break;
    case npsDashDot:
        line(Qt::DashDotLine, 1, middle);
        break;
    case npsDashDotDot:
        line(Qt::DashDotDotLine, 1, middle);
        break;
    // npsClear and any style not listed draw only the background.
    default:
        break;
    }
    aPainter.restore();
}

void TPenStylesCombo::paintEvent(QPaintEvent*)
{
    // The closed box shows the chosen line, not its number.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The text is cleared, so the style's number is not drawn under the line.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Inset by 2 pixels at the sides and 1 at top and bottom inside the edit field.
    DrawItem(painter, field.adjusted(2, 1, -2, -1), TNewPenStyles(currentData().toInt()), false);
}
