/*
 * Shows a list table in a read-only Qt table. The model serves cell texts, alignments, fonts and
 * colours, plus row kind, title and competitor ID through custom roles. The view paints title rows
 * and line rows across the full width over the normal cells. FixedApplyBestFit sizes the columns
 * from the model's fonts. Arrow and page keys move the scroll bar by whole rows.
 */
#include "output/lists/ui/ListTableView.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// Club, class and course titles are the three kinds drawn as full-width headings.
bool IsTitleRow(TListRowKind aKind)
{
    return aKind == lrkClubTitle || aKind == lrkClassTitle || aKind == lrkCourseTitle;
}

// The dark red of marked cells is the window's red.
const QColor MarkColour(Qt::red);

} // namespace

// ---- model ----

TListTableModel::TListTableModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

// The table is moved in, and the reset pair makes views drop every index into the old one.
void TListTableModel::SetTable(TListTable aTable)
{
    beginResetModel();
    fTable = std::move(aTable);
    endResetModel();
}

void TListTableModel::SetContentFont(const QFont& aFont)
{
    beginResetModel();
    fFont = aFont;
    endResetModel();
}

QFont TListTableModel::MarkFont() const
{
    QFont font = fFont;
    font.setBold(true);
    return font;
}

// Titles use the content font, bold and underlined.
QFont TListTableModel::TitleFont() const
{
    QFont font = MarkFont();
    font.setUnderline(true);
    return font;
}

int TListTableModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fTable.Rows.size());
}

int TListTableModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fTable.Columns.size());
}

QVariant TListTableModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return {};
    const TListRow& row = fTable.Rows[std::size_t(aIndex.row())];
    const std::size_t column = std::size_t(aIndex.column());
    switch (aRole) {
    case Qt::DisplayRole: {
        // A row with fewer cells than columns shows empty trailing cells.
        if (column >= row.Cells.size())
            return {};
        // A cell whose text lookup yields nothing shows empty.
        const std::optional<QString> text = fTable.Text(row.Cells[column]);
        return text ? QVariant(*text) : QVariant();
    }
    case Qt::TextAlignmentRole:
        // Cells are right-justified, centred, or otherwise left. The header below has no centre
        // case, so a centred column's title sits left.
        return QVariant::fromValue(
            (fTable.Columns[column].Alignment == TAlignment::taRightJustify    ? Qt::AlignRight
                    : fTable.Columns[column].Alignment == TAlignment::taCenter ? Qt::AlignHCenter
                                                                               : Qt::AlignLeft)
            | Qt::AlignVCenter);
    case Qt::FontRole:
        if (IsTitleRow(row.Kind))
            return TitleFont();
        // A total row is bold in every column; elsewhere only marked cells are bold.
        if (row.Kind == lrkTotal || (column < row.Cells.size() && row.Cells[column].IsMarked()))
            return MarkFont();
        return fFont;
    case Qt::ForegroundRole:
        // Marked cells are red. Other cells, total rows included, keep the palette's black text.
        if (column < row.Cells.size() && row.Cells[column].IsMarked())
            return MarkColour;
        return {};
    case RowKindRole:
        return int(row.Kind);
    case RowTitleRole:
        return row.Title ? QVariant(*row.Title) : QVariant();
    case CompetitorIDRole:
        return row.CompetitorID;
    default:
        return {};
    }
}

QVariant TListTableModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // There is no vertical header text, and sections outside the columns give nothing.
    if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= columnCount())
        return {};
    const TListColumn& column = fTable.Columns[std::size_t(aSection)];
    if (aRole == Qt::DisplayRole)
        return column.Title;
    if (aRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (column.Alignment == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft)
            | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TListTableModel::flags(const QModelIndex& aIndex) const
{
    return aIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- view ----

TListTableView::TListTableView(QWidget* aParent)
    : QTableView(aParent)
{
    setShowGrid(false);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights make the default section size the height of every row, which RowsInView
    // relies on.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
    // The view starts with nothing selectable.
    SetLineSelection(false);
}

TListTableModel* TListTableView::Model() const
{
    return qobject_cast<TListTableModel*>(model());
}

void TListTableView::SetLineSelection(bool aOn)
{
    fLineSelection = aOn;
    // Selection always covers whole rows; switching off sets the mode to none.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(aOn ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    // Clearing the selection and the current index leaves no highlighted or focused row behind.
    if (!aOn && selectionModel()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

int TListTableView::TopRow() const
{
    // rowAt gives -1 for an empty view, which becomes 0.
    return std::max(0, rowAt(0));
}

void TListTableView::ScrollToTopRow(int aRow)
{
    // With per-item scrolling the vertical bar counts rows, so aRow becomes the top row.
    verticalScrollBar()->setValue(aRow);
}

int TListTableView::RowsInView() const
{
    // A 250 px viewport with 20 px rows gives 12 rows. Both the row height and the result are at
    // least 1.
    const int height = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / height);
}

void TListTableView::FixedApplyBestFit()
{
    const TListTableModel* model = Model();
    if (!model)
        return;
    const TListTable& table = model->Table();
    const QFontMetrics plain(model->ContentFont());
    const QFontMetrics marked(model->MarkFont());
    const QFontMetrics title(horizontalHeader()->font());
    // Each column starts at the width of its title in the header's font.
    std::vector<int> widths(table.Columns.size());
    for (std::size_t column = 0; column < widths.size(); ++column)
        widths[column] = title.horizontalAdvance(table.Columns[column].Title);
    // Lists repeat their texts (places, times, names of clubs): each is measured once.
    QHash<qint64, int> measured;
    for (const TListRow& row : table.Rows) {
        const bool bold = row.Kind == lrkTotal;
        for (std::size_t column = 0; column < row.Cells.size() && column < widths.size(); ++column) {
            const TListCell& cell = row.Cells[column];
            // Unset cells add no width.
            if (!cell.IsSet())
                continue;
            const bool inMarkFont = bold || cell.IsMarked();
            // The text index is shifted left one bit and the low bit holds the font. Text 7 plain
            // gives key 14 and marked gives key 15, so one text in two fonts is measured twice.
            const qint64 key = (qint64(cell.TextIndex) << 1) | (inMarkFont ? 1 : 0);
            auto it = measured.constFind(key);
            if (it == measured.constEnd())
                it = measured.insert(key,
                    (inMarkFont ? marked : plain).horizontalAdvance(table.Text(cell).value_or(QString())));
            widths[column] = std::max(widths[column], *it);
        }
    }
    for (std::size_t column = 0; column < widths.size(); ++column)
        setColumnWidth(int(column), widths[column] + 10);
}

void TListTableView::paintEvent(QPaintEvent* aEvent)
{
    // The normal cells are painted first, and title and line rows are drawn over them.
    QTableView::paintEvent(aEvent);
    const TListTableModel* model = Model();
    if (!model || model->rowCount() == 0)
        return;
    const QRect area = aEvent->rect();
    int first = rowAt(area.top());
    int last = rowAt(area.bottom());
    // An area that starts below the last row has nothing to overpaint.
    if (first < 0)
        return;
    // An area that reaches past the last row is painted up to the last row.
    if (last < 0)
        last = model->rowCount() - 1;
    QPainter painter(viewport());
    const int left = -horizontalOffset();
    const TListTable& table = model->Table();
    for (int row = first; row <= last; ++row) {
        const TListRow& line = table.Rows[std::size_t(row)];
        const bool title = IsTitleRow(line.Kind);
        // Only title rows and line rows are overpainted.
        if (!title && line.Kind != lrkLine)
            continue;
        const QRect rect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        // The white fill hides the row's cells under the heading or line.
        painter.fillRect(rect, Qt::white);
        painter.setPen(Qt::black);
        if (title) {
            painter.setFont(model->TitleFont());
            // The title starts 15 px from the scrolled left edge in a box at least 3000 px wide,
            // so a long title is not cut at the column borders.
            painter.drawText(QRect(left + 15, rect.top(), std::max(3000, viewport()->width()), rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter, line.Title.value_or(QString()));
        } else {
            const int y = rect.top() + rect.height() / 2;
            // The line runs 3000 px from the scrolled left edge, past the last column.
            painter.drawLine(left, y, left + 3000, y);
        }
    }
}

void TListTableView::keyPressEvent(QKeyEvent* aEvent)
{
    QScrollBar* bar = verticalScrollBar();
    // Ctrl matters only for Home and End.
    const bool control = aEvent->modifiers() & Qt::ControlModifier;
    switch (aEvent->key()) {
    case Qt::Key_Up:
        bar->setValue(bar->value() - 1);
        break;
    case Qt::Key_Down:
        bar->setValue(bar->value() + 1);
        break;
    case Qt::Key_PageUp:
        bar->setValue(bar->value() - RowsInView());
        break;
    case Qt::Key_PageDown:
        bar->setValue(bar->value() + RowsInView());
        break;
    case Qt::Key_Home:
        // Without Ctrl, Home and End keep QTableView's own handling.
        if (!control)
            return QTableView::keyPressEvent(aEvent);
        bar->setValue(bar->minimum());
        break;
    case Qt::Key_End:
        if (!control)
            return QTableView::keyPressEvent(aEvent);
        bar->setValue(bar->maximum());
        break;
    default:
        return QTableView::keyPressEvent(aEvent);
    }
    // A key handled here is accepted so that it does not reach the parent widget.
    aEvent->accept();
}
