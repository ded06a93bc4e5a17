#pragma once

#include <QTableView>

// A table whose first column stays at the left while the others scroll: a second view showing only
// that column lies over the first one, sharing the model and the selection. Cells are dragged from
// and dropped on the scrolling part only.
class TStartTimesGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TStartTimesGridView(QWidget* aParent = nullptr);

    void setModel(QAbstractItemModel* aModel) override;
    QTableView* FrozenView() const { return fFrozen; }

    void scrollTo(const QModelIndex& aIndex, ScrollHint aHint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    QModelIndex moveCursor(CursorAction aCursorAction, Qt::KeyboardModifiers aModifiers) override;
    void updateGeometries() override;

private:
    void ShowFirstColumnOnly();
    void UpdateFrozenTableGeometry();

    QTableView* fFrozen = nullptr;
};
