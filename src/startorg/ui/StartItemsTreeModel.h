#pragma once

#include "startorg/StartOrganizationTree.h"

#include <QIcon>
#include <QStandardItemModel>
#include <array>
#include <vector>

// The item tree of the start organisation window: name (with the icon of the item's kind), state
// picture and "Num. runners". A node whose item may not be dragged is drawn in the grey-text colour
// and cannot be dragged; one that may carries its item's key (TOrganizationItem::ExpandsKey) as
// TStartTimesGridModel::ItemMimeType.
class TStartItemsTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum TColumn { NameColumn = 0, StateColumn = 1, NumRunnersColumn = 2 };
    // The node's item key (UserRole on the name column), and its state mark (-1 for none).
    static constexpr int ItemKeyRole = Qt::UserRole + 1;
    static constexpr int StateMarkRole = Qt::UserRole + 2;
    static constexpr int MayDragRole = Qt::UserRole + 3;

    explicit TStartItemsTreeModel(QObject* aParent = nullptr);

    // Replaces every node by aNodes.
    void SetNodes(const std::vector<TStartItemsTreeNode>& aNodes);
    // Column captions in the active language.
    void ReadTexts();

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& aIndexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }

    // The pictures (the item kinds, the two state marks).
    static QIcon KindIcon(TOrganizationItemKind aKind);
    static QIcon StateIcon(int aMark);

private:
    void AppendNode(QStandardItem* aParent, const TStartItemsTreeNode& aNode);

    // Drawn once per model, not once per node.
    std::array<QIcon, 5> fKindIcons;
    std::array<QIcon, 2> fStateIcons;
};
