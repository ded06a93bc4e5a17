#pragma once

#include "timing/ReadoutLine.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <vector>

// The finish desk's list of readouts as an item model: one row per TReadoutLine, appended as
// readouts are handled and never stored. Cells that hold several lines (the input time, the name
// with its notes) show them on lines of their own; the name's link markers "[L]" and "[/L]" are
// left out of the shown text and kept in RawRole for the window's link drawing.
class TReadoutListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn {
        colCompetitorID, // hidden
        colInputTime,
        colStatus, // icon
        colInputType, // icon
        colStartNumber, // bold
        colName,
        colClass,
        colChipNumber, // bold
        colReadoutID, // hidden: the stored readout
        colStartTime,
        colFinishTime,
        colTotalTime,
        ColumnCount
    };
    // The cell's value as the line holds it (Status and InputType as integers, the name with its
    // link markers and CR LF line breaks).
    static constexpr int RawRole = Qt::UserRole + 1;

    explicit TReadoutListModel(QObject* aParent = nullptr);

    // Returns the new line's row.
    int AppendLine(const TReadoutLine& aLine);
    const TReadoutLine& Line(int aRow) const { return fLines.at(std::size_t(aRow)); }
    int LineCount() const { return int(fLines.size()); }
    // Rewrites a line's name cell (the chip link after a click).
    void SetName(int aRow, const QString& aName);
    void Clear();

    static bool IsHiddenColumn(int aColumn);
    // The icon and the words of a status (0, 3) or an input type (1, 2, 4, 5, 6); none for others.
    static QIcon StatusIcon(int aStatus);
    static QString StatusText(int aStatus);
    static QIcon InputTypeIcon(int aInputType);
    static QString InputTypeText(int aInputType);
    // The name cell as shown: the markers left out, one line per line.
    static QString ShownName(const QString& aName);

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

private:
    QVariant RawValue(const TReadoutLine& aLine, int aColumn) const;

    std::vector<TReadoutLine> fLines;
};
