#pragma once

// The lists window's table: a model over a generated list table (output/lists/ListTable.h) and the view
// that shows it. The view paints title rows across the whole row (white, bold and underlined, the
// text from 15 pixels right of the row's edge) and separator rows as a line at half the row's
// height, and its keys scroll without focusing a row.

#include "output/lists/ListTable.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QTableView>

class TListTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Besides the texts: the row's kind, its title and its competitor's ID (0 for none).
    enum TRoles { RowKindRole = Qt::UserRole + 1, RowTitleRole, CompetitorIDRole };

    explicit TListTableModel(QObject* aParent = nullptr);

    void SetTable(TListTable aTable);
    const TListTable& Table() const { return fTable; }
    // The font of the content; bold for totals and marked cells, bold and underlined for titles.
    void SetContentFont(const QFont& aFont);
    QFont ContentFont() const { return fFont; }
    QFont MarkFont() const;
    QFont TitleFont() const;

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

private:
    TListTable fTable;
    QFont fFont;
};

class TListTableView : public QTableView
{
    Q_OBJECT
public:
    explicit TListTableView(QWidget* aParent = nullptr);

    // Only in line selection can a row be focused and look selected.
    void SetLineSelection(bool aOn);
    bool LineSelection() const { return fLineSelection; }
    // The table's first row in view, and scrolling it back there.
    int TopRow() const;
    void ScrollToTopRow(int aRow);
    // "FixedApplyBestFit": each column as wide as the widest of its title and its texts (each in
    // its mark's font or the content font) plus 10 pixels.
    void FixedApplyBestFit();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    TListTableModel* Model() const;
    int RowsInView() const;

    bool fLineSelection = false;
};
