/*
 * A table view whose first column stays fixed while the rest scrolls. A second table view on the
 * same model and selection model lies over the left edge and shows only column 0. Column 0's
 * width, the row heights and the vertical scroll position are copied to it by signals. Its
 * geometry is recomputed on resize and whenever the main view recomputes its own.
 */
#include "startorg/ui/StartTimesGridView.h"

#include <QHeaderView>
#include <QScrollBar>

TStartTimesGridView::TStartTimesGridView(QWidget* aParent)
    : QTableView(aParent)
{
    // As a child of this view the overlay lies over the viewport. It takes no focus, so keys stay
    // with the main view.
    fFrozen = new QTableView(this);
    fFrozen->setObjectName(QStringLiteral("FixedBand"));
    fFrozen->setFocusPolicy(Qt::NoFocus);
    fFrozen->verticalHeader()->hide();
    fFrozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozen->setVerticalScrollMode(ScrollPerPixel);
    fFrozen->setFrameShape(QFrame::NoFrame);
    fFrozen->setDragEnabled(false);
    fFrozen->setAcceptDrops(false);
    fFrozen->setEditTriggers(NoEditTriggers);
    // The viewport is placed under the overlay, so the fixed column is painted on top.
    viewport()->stackUnder(fFrozen);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);

    // Only column 0's width is copied, because the overlay shows no other column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int aSection, int, int aSize) {
        if (aSection == 0) {
            fFrozen->setColumnWidth(0, aSize);
            UpdateFrozenTableGeometry();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
        [this](int aSection, int, int aSize) { fFrozen->setRowHeight(aSection, aSize); });
    // The connection runs both ways. setValue with an unchanged value emits nothing, so the two
    // scroll bars do not loop.
    connect(fFrozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
        &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fFrozen->verticalScrollBar(),
        &QAbstractSlider::setValue);
}

void TStartTimesGridView::setModel(QAbstractItemModel* aModel)
{
    QTableView::setModel(aModel);
    fFrozen->setModel(aModel);
    // The selection model is shared, so a selection shows in both views.
    fFrozen->setSelectionModel(selectionModel());
    if (aModel) {
        // Column hiding is reapplied after a reset or an insertion, because new columns would
        // otherwise show in the overlay.
        connect(aModel, &QAbstractItemModel::modelReset, this, &TStartTimesGridView::ShowFirstColumnOnly);
        connect(
            aModel, &QAbstractItemModel::columnsInserted, this, &TStartTimesGridView::ShowFirstColumnOnly);
    }
    ShowFirstColumnOnly();
    fFrozen->show();
}

void TStartTimesGridView::ShowFirstColumnOnly()
{
    if (!model())
        return;
    for (int column = 0; column < model()->columnCount(); ++column)
        fFrozen->setColumnHidden(column, column != 0);
    fFrozen->setColumnWidth(0, columnWidth(0));
    UpdateFrozenTableGeometry();
}

void TStartTimesGridView::resizeEvent(QResizeEvent* aEvent)
{
    QTableView::resizeEvent(aEvent);
    UpdateFrozenTableGeometry();
}

void TStartTimesGridView::updateGeometries()
{
    QTableView::updateGeometries();
    UpdateFrozenTableGeometry();
}

QModelIndex TStartTimesGridView::moveCursor(CursorAction aCursorAction, Qt::KeyboardModifiers aModifiers)
{
    const QModelIndex current = QTableView::moveCursor(aCursorAction, aModifiers);
    // A cell moved to from the right must not end up under the fixed column.
    if (aCursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < fFrozen->columnWidth(0))
        horizontalScrollBar()->setValue(
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - fFrozen->columnWidth(0));
    return current;
}

void TStartTimesGridView::scrollTo(const QModelIndex& aIndex, ScrollHint aHint)
{
    // For column 0 nothing is scrolled, not even vertically, since that column always shows in the
    // overlay.
    if (aIndex.column() > 0)
        QTableView::scrollTo(aIndex, aHint);
}

void TStartTimesGridView::UpdateFrozenTableGeometry()
{
    if (!fFrozen)
        return;
    // The overlay starts after the vertical header when it is shown. Its height covers the header
    // plus the viewport, so its own header lies over the main header's first section.
    fFrozen->setGeometry(
        verticalHeader()->isVisible() ? verticalHeader()->width() + frameWidth() : frameWidth(), frameWidth(),
        columnWidth(0), viewport()->height() + horizontalHeader()->height());
}
