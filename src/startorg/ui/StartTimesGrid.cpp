/*
 * Maps a start-times list onto the generic data grid. Layout describes ten columns, and their
 * field names, captions and StartTimesColumn numbers all line up by index. Fill turns each list
 * row into display values and keeps both the row pointer and its display. The delegate later finds
 * a cell's display by the source row the grid reports, so stored rows and grid rows share one
 * order.
 */
#include "startorg/ui/StartTimesGrid.h"

#include "core/base/Translations.h"
#include "shell/grid/GridGroupProxy.h"
#include "shell/ui/DataGrid.h"

#include <QApplication>
#include <QPalette>

namespace {

QString ColumnCaption(const char* aName, const char* aEnglish)
{
    // Captions come from the draw form's scope under "<name>.Caption".
    return TrIn(QStringLiteral("TStartListDrawForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

const QStringList& FieldNames()
{
    // This order must match StartTimesColumn and the texts table in Layout, because all three are
    // indexed by column number.
    static const QStringList names = { QStringLiteral("Row"), QStringLiteral("StartTime"),
        QStringLiteral("ID"), QStringLiteral("StartNumber"), QStringLiteral("Name"),
        QStringLiteral("CategoryName"), QStringLiteral("CourseName"), QStringLiteral("ClubName"),
        QStringLiteral("StartType"), QStringLiteral("Block") };
    return names;
}

} // namespace

TGridLayout TStartTimesGridRows::Layout()
{
    struct TColumnText
    {
        const char* Name;
        const char* English;
        int Width;
    };
    // Row has width 0 and no caption because it is hidden.
    static const TColumnText texts[StartTimesColumn::Count] = {
        { "RowColumn", "", 0 },
        { "StartTimeColumn", "Start time", 80 },
        { "DbIdColumn", "ID", 50 },
        { "StartNumberColumn", "Start no.", 60 },
        { "NameColumn", "Name", 160 },
        { "CategoryColumn", "Class", 80 },
        { "CourseColumn", "Course", 80 },
        { "ClubColumn", "Club", 140 },
        { "StartTypeColumn", "Start type", 80 },
        { "BlockColumn", "Block", 50 },
    };
    TGridLayout layout;
    for (int c = 0; c < StartTimesColumn::Count; ++c) {
        TGridColumn& column = layout.Columns.emplace_back();
        column.FieldName = FieldNames()[c];
        column.Caption = ColumnCaption(texts[c].Name, texts[c].English);
        column.Width = texts[c].Width;
        // Only the Row column is hidden; it carries the list index.
        column.Visible = c != StartTimesColumn::Row;
        if (c == StartTimesColumn::StartTime || c == StartTimesColumn::DbId
            || c == StartTimesColumn::StartNumber)
            column.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // The start times stand out as the grid's fixed left column.
    layout.Columns[StartTimesColumn::StartTime].Background = QApplication::palette().color(QPalette::Button);
    layout.Options.SelectFullRow = true;
    return layout;
}

void TStartTimesGridRows::Fill(TDataGrid& aGrid, const TStartTimesInfoList& aList,
    const TStartTimesStageContext& aContext, TStartTimeDisplayFormat aTimeFormat)
{
    fRows.clear();
    fDisplays.clear();
    std::vector<std::vector<Variant>> values;
    values.reserve(std::size_t(aList.Count()));
    fRows.reserve(std::size_t(aList.Count()));
    fDisplays.reserve(std::size_t(aList.Count()));
    for (int at = 0; at < aList.Count(); ++at) {
        const TStartTimeInfo* row = aList[at];
        TStartTimeInfoDisplay display = DisplayStartTimeInfo(*row, aContext, aTimeFormat);
        // The first value is the list index, which fills the hidden Row column.
        values.push_back({ Variant(at), display.StartTime, display.ID, display.StartNumber, display.Name,
            display.CategoryName, display.CourseName, display.ClubName, display.StartType, display.Block });
        // These are pointers into aList, so aList must stay alive and unchanged until the next
        // Fill or Clear.
        fRows.push_back(row);
        fDisplays.push_back(std::move(display));
    }
    aGrid.Rows().SetRows(FieldNames(), std::move(values));
}

void TStartTimesGridRows::Clear(TDataGrid& aGrid)
{
    fRows.clear();
    fDisplays.clear();
    aGrid.Rows().Clear();
}

const TStartTimeInfo* TStartTimesGridRows::RowAt(int aRow) const
{
    // Any out-of-range row, including -1, gives null.
    return aRow >= 0 && aRow < Count() ? fRows[std::size_t(aRow)] : nullptr;
}

const TStartTimeInfoDisplay* TStartTimesGridRows::DisplayAt(int aRow) const
{
    return aRow >= 0 && aRow < Count() ? &fDisplays[std::size_t(aRow)] : nullptr;
}

int TStartTimesGridRows::RowOfCompetitor(int aCompetitorID) const
{
    // Linear scan that returns the first matching row.
    for (int row = 0; row < Count(); ++row)
        if (fRows[std::size_t(row)]->CompetitorID == aCompetitorID)
            return row;
    return -1;
}

TStartTimesGridDelegate::TStartTimesGridDelegate(const TStartTimesGridRows& aRows, QObject* aParent)
    : QStyledItemDelegate(aParent)
    , fRows(aRows)
{
}

// Start-type and block cells use their own colour when they have one, and every other cell uses
// the row's colour. For example, a Block cell with BlockBackground set gets that colour, while a
// Name cell gets RowBackground, which may be empty and so leaves the column's own colour.
std::optional<QColor> TStartTimesGridDelegate::CellBackground(int aRow, int aColumn) const
{
    const TStartTimeInfoDisplay* display = fRows.DisplayAt(aRow);
    if (!display)
        return std::nullopt;
    if (aColumn == StartTimesColumn::StartType && display->StartTypeBackground)
        return display->StartTypeBackground;
    if (aColumn == StartTimesColumn::Block && display->BlockBackground)
        return display->BlockBackground;
    return display->RowBackground;
}

void TStartTimesGridDelegate::initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const
{
    QStyledItemDelegate::initStyleOption(aOption, aIndex);
    // The colour is looked up by the source row rather than the view row. An index without a
    // source row keeps the default style.
    const QVariant row = aIndex.data(TGridGroupProxy::SourceRowRole);
    if (!row.isValid())
        return;
    if (const std::optional<QColor> colour = CellBackground(row.toInt(), aIndex.column())) {
        aOption->backgroundBrush = *colour;
        // Text is set to black on every coloured background, whatever the palette's text colour.
        aOption->palette.setColor(QPalette::Text, Qt::black);
    }
}
