/*
 * A three-column QStandardItemModel (name, state mark, number of runners) for the start items
 * tree, with icons drawn in code and drag support. The constructor draws one icon per item kind
 * and two state icons once, and every row reuses them. SetNodes replaces all rows by appending the
 * node tree recursively. Each name cell carries the node's key, state mark and drag permission in
 * custom roles. mimeData reads those roles to put the key of the first draggable selected row onto
 * a drag, under the grid model's item MIME type.
 */
#include "startorg/ui/StartItemsTreeModel.h"

#include "core/base/Translations.h"
#include "startorg/ui/StartTimesGridModel.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

const QString Scope = QStringLiteral("TEditStartTimesForm");

// Each icon is a 16x16 transparent pixmap drawn with antialiasing. The painter is ended before the
// pixmap is copied into the icon, so all drawing is finished first.
QIcon Picture(const std::function<void(QPainter&)>& aDraw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    aDraw(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TStartItemsTreeModel::TStartItemsTreeModel(QObject* aParent)
    : QStandardItemModel(0, 3, aParent)
{
    // Icons are indexed by the kind's integer value, which lets AppendNode look them up directly
    // with Item.Kind().
    for (std::size_t kind = 0; kind < fKindIcons.size(); ++kind)
        fKindIcons[kind] = KindIcon(TOrganizationItemKind(kind));
    // Slot 0 holds the "placed in the grid" icon and slot 1 the tick for every other mark.
    fStateIcons = { StateIcon(0), StateIcon(1) };
    ReadTexts();
}

void TStartItemsTreeModel::ReadTexts()
{
    // The middle (state) column gets an empty header, since it shows only icons.
    setHorizontalHeaderLabels({ TrIn(Scope, QStringLiteral("TreeListClassColumn"), QStringLiteral("Name")),
        QString(), TrIn(Scope, QStringLiteral("TreeListNumRunnersColumn"), QStringLiteral("Num. runners")) });
}

QIcon TStartItemsTreeModel::KindIcon(TOrganizationItemKind aKind)
{
    // The map symbols: a course starts at a triangle, a control is a circle.
    switch (aKind) {
    case TOrganizationItemKind::Course:
        return Picture([](QPainter& aPainter) {
            aPainter.setPen(QPen(QColor(0xA6, 0x26, 0xFF), 2));
            aPainter.drawPolygon(QPolygonF({ QPointF(8, 2), QPointF(14, 13), QPointF(2, 13) }));
        });
    case TOrganizationItemKind::FirstControl:
        return Picture([](QPainter& aPainter) {
            aPainter.setPen(QPen(QColor(0xA6, 0x26, 0xFF), 2));
            aPainter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        });
    case TOrganizationItemKind::Category:
        return Picture([](QPainter& aPainter) {
            aPainter.setPen(Qt::NoPen);
            aPainter.setBrush(QColor(0x2F, 0x6E, 0xBA));
            aPainter.drawEllipse(QRectF(5, 1.5, 6, 6));
            aPainter.drawRoundedRect(QRectF(3, 8.5, 10, 6.5), 2, 2);
        });
    case TOrganizationItemKind::CourseGroup:
        return Picture([](QPainter& aPainter) {
            aPainter.setPen(QPen(QColor(0xA6, 0x26, 0xFF), 1.5));
            aPainter.drawPolygon(QPolygonF({ QPointF(6, 2), QPointF(11, 11), QPointF(1, 11) }));
            aPainter.drawPolygon(QPolygonF({ QPointF(10, 5), QPointF(15, 14), QPointF(5, 14) }));
        });
    case TOrganizationItemKind::None:
        break;
    }
    // The None kind and any unlisted value get an empty icon.
    return {};
}

QIcon TStartItemsTreeModel::StateIcon(int aMark)
{
    // Only mark 0 draws the filled dot; any other mark, such as 1 or 2, draws the tick.
    if (aMark == 0) // placed in the grid itself
        return Picture([](QPainter& aPainter) {
            aPainter.setPen(Qt::NoPen);
            aPainter.setBrush(QColor(0x1E, 0x9E, 0x3A));
            aPainter.drawEllipse(QRectF(3, 3, 10, 10));
        });
    return Picture([](QPainter& aPainter) { // covered by another level
        aPainter.setPen(QPen(QColor(0x1E, 0x9E, 0x3A), 2));
        QPainterPath tick;
        tick.moveTo(3, 8);
        tick.lineTo(7, 12);
        tick.lineTo(13, 4);
        aPainter.drawPath(tick);
    });
}

void TStartItemsTreeModel::SetNodes(const std::vector<TStartItemsTreeNode>& aNodes)
{
    // Clearing first makes repeated fills replace the rows instead of adding to them; the column
    // count stays 3.
    removeRows(0, rowCount());
    for (const TStartItemsTreeNode& node : aNodes)
        AppendNode(invisibleRootItem(), node);
}

void TStartItemsTreeModel::AppendNode(QStandardItem* aParent, const TStartItemsTreeNode& aNode)
{
    // The system's grey text.
    const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    auto* name = new QStandardItem(fKindIcons[std::size_t(aNode.Item.Kind())], aNode.Caption);
    auto* state = new QStandardItem;
    auto* runners = new QStandardItem;
    name->setData(aNode.Item.ExpandsKey(), ItemKeyRole);
    // A node without a mark stores -1, so the role always holds an int.
    name->setData(aNode.StateMark.value_or(-1), StateMarkRole);
    name->setData(aNode.MayDrag, MayDragRole);
    if (aNode.StateMark)
        state->setIcon(fStateIcons[*aNode.StateMark == 0 ? 0 : 1]);
    // The count is shown only when the node has one. A present count of 0 is still displayed.
    if (aNode.NumRunners)
        runners->setData(*aNode.NumRunners, Qt::DisplayRole);
    // All three cells of a row get the same flags, so a drag can start from any column of a
    // draggable row.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable
        | (aNode.MayDrag ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
    for (QStandardItem* cell : { name, state, runners }) {
        cell->setFlags(flags);
        // Rows that cannot be dragged are drawn in the palette's disabled text colour.
        if (!aNode.MayDrag)
            cell->setForeground(grey);
    }
    aParent->appendRow({ name, state, runners });
    // Children hang under the name cell, so the recursion mirrors the depth of the node tree.
    for (const TStartItemsTreeNode& child : aNode.Children)
        AppendNode(name, child);
}

QStringList TStartItemsTreeModel::mimeTypes() const
{
    // Only the grid's item type is offered, which is what the grid model recognises on a drop.
    return { QString::fromLatin1(TStartTimesGridModel::ItemMimeType) };
}

QMimeData* TStartItemsTreeModel::mimeData(const QModelIndexList& aIndexes) const
{
    // A selected row yields one index per column, so each index is mapped to its name cell. The
    // first draggable one wins, and the rest are ignored.
    for (const QModelIndex& index : aIndexes) {
        const QModelIndex nameIndex = index.siblingAtColumn(NameColumn);
        if (!nameIndex.data(MayDragRole).toBool())
            continue;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(TStartTimesGridModel::ItemMimeType),
            nameIndex.data(ItemKeyRole).toString().toUtf8());
        return data;
    }
    // Returns null when no selected row may be dragged, so no drag data is produced.
    return nullptr;
}
