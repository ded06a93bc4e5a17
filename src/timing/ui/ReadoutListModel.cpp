/*
 * Holds readout lines in memory as a flat table model and turns each cell into the roles a view
 * asks for. AppendLine, SetName and Clear are the only writers of fLines, and each sends the
 * insert, change or reset notice that views need. data routes RawRole to RawValue untouched, while
 * display text, icons, tooltips, bold fonts and alignment are chosen per column. Status and
 * InputType show only an icon and a tooltip, taken from small painted badges kept in static
 * tables.
 */
#include "timing/ui/ReadoutListModel.h"

#include "core/base/Translations.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QString MultiLine(const QString& aText)
{
    QString text = aText;
    // CR LF goes first: replacing lone CR first would turn "a\r\nb" into "a\n\nb", with an empty
    // line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A small round badge with a letter: the list's icons.
QIcon Badge(const QColor& aColour, QChar aLetter)
{
    // 16x16 with a transparent fill so only the circle shows; the ellipse is inset half a pixel so
    // its antialiased edge stays inside.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(aColour);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    // A white bold 11-pixel letter, centred over the circle.
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(aLetter));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TReadoutListModel::TReadoutListModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

int TReadoutListModel::AppendLine(const TReadoutLine& aLine)
{
    // The new row is the size before the push, e.g. 3 when three lines exist; beginInsertRows must
    // come before the push so views see the insert.
    const int row = int(fLines.size());
    beginInsertRows({}, row, row);
    fLines.push_back(aLine);
    endInsertRows();
    return row;
}

void TReadoutListModel::SetName(int aRow, const QString& aName)
{
    // Rows outside 0..LineCount()-1 are ignored.
    if (aRow < 0 || aRow >= LineCount())
        return;
    fLines[std::size_t(aRow)].Name = aName;
    // Only the name cell is reported as changed.
    emit dataChanged(index(aRow, colName), index(aRow, colName));
}

void TReadoutListModel::Clear()
{
    beginResetModel();
    fLines.clear();
    endResetModel();
}

bool TReadoutListModel::IsHiddenColumn(int aColumn)
{
    // CompetitorID and ReadoutID are kept for lookups, not for display.
    return aColumn == colCompetitorID || aColumn == colReadoutID;
}

QIcon TReadoutListModel::StatusIcon(int aStatus)
{
    // Built once, on the first call, which needs a running QGuiApplication because it paints
    // pixmaps; value() returns a null QIcon for any status other than these two.
    static const QHash<int, QIcon> icons { { rlsNotes, Badge(QColor(0, 90, 180), QLatin1Char('i')) },
        { rlsBuffered, Badge(QColor(200, 30, 30), QLatin1Char('!')) } };
    return icons.value(aStatus);
}

QString TReadoutListModel::StatusText(int aStatus)
{
    switch (aStatus) {
    case rlsNotes:
        return Tr(QStringLiteral("STR_READOUT_STATUS_NOTES"), QStringLiteral("See the notes"));
    case rlsBuffered:
        return Tr(QStringLiteral("STR_READOUT_STATUS_BUFFERED"), QStringLiteral("Added to errors buffer"));
    default:
        // Other statuses have no tooltip text.
        return {};
    }
}

QIcon TReadoutListModel::InputTypeIcon(int aInputType)
{
    // One badge per input type, with a null icon for unknown types.
    static const QHash<int, QIcon> icons { { rlitManual, Badge(QColor(110, 110, 110), QLatin1Char('M')) },
        { rlitStation, Badge(QColor(30, 140, 60), QLatin1Char('S')) },
        { rlitErrorsBuffer, Badge(QColor(220, 120, 0), QLatin1Char('B')) },
        { rlitAutoCreated, Badge(QColor(130, 60, 170), QLatin1Char('A')) },
        { rlitRemote, Badge(QColor(0, 130, 140), QLatin1Char('R')) } };
    return icons.value(aInputType);
}

QString TReadoutListModel::InputTypeText(int aInputType)
{
    switch (aInputType) {
    case rlitManual:
        return Tr(QStringLiteral("STR_INPUT_TYPE_MANUAL"), QStringLiteral("Manual input"));
    case rlitStation:
        return Tr(QStringLiteral("STR_INPUT_TYPE_STATION"), QStringLiteral("Chip readout"));
    case rlitErrorsBuffer:
        return Tr(QStringLiteral("STR_INPUT_TYPE_ERRORS_BUFFER"), QStringLiteral("From errors buffer"));
    case rlitAutoCreated:
        return Tr(QStringLiteral("STR_INPUT_TYPE_AUTO_CREATED"),
            QStringLiteral("Chip readout, competitor created automatically"));
    case rlitRemote:
        return Tr(QStringLiteral("STR_INPUT_TYPE_REMOTE"), QStringLiteral("Remote readout"));
    default:
        return {};
    }
}

QString TReadoutListModel::ShownName(const QString& aName)
{
    QString text = MultiLine(aName);
    // Every marker is removed, matched or not; the text between the markers stays.
    text.remove(ReadoutLinkStart);
    text.remove(ReadoutLinkEnd);
    return text;
}

int TReadoutListModel::rowCount(const QModelIndex& aParent) const
{
    // A valid parent would be a child level, which this flat table does not have.
    return aParent.isValid() ? 0 : LineCount();
}

int TReadoutListModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : ColumnCount;
}

QVariant TReadoutListModel::RawValue(const TReadoutLine& aLine, int aColumn) const
{
    // A non-numeric Status or StartNumber, such as a null, yields an invalid QVariant, so the cell
    // stays blank.
    const auto integerOrNothing
        = [](const Variant& aValue) { return aValue.isNumber() ? QVariant(aValue.toInt()) : QVariant(); };
    switch (aColumn) {
    case colCompetitorID:
        return aLine.CompetitorID;
    case colInputTime:
        return aLine.InputTime;
    case colStatus:
        return integerOrNothing(aLine.Status);
    case colInputType:
        return aLine.InputType;
    case colStartNumber:
        return integerOrNothing(aLine.StartNumber);
    case colName:
        return aLine.Name;
    case colClass:
        return aLine.ClassName;
    case colChipNumber:
        return aLine.ChipNumber;
    case colReadoutID:
        return aLine.ReadoutID;
    case colStartTime:
        return aLine.StartTime;
    case colFinishTime:
        return aLine.FinishTime;
    case colTotalTime:
        return aLine.TotalTime;
    default:
        return {};
    }
}

QVariant TReadoutListModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Rows past the end give nothing; columns outside the enum fall to RawValue's default.
    if (!aIndex.isValid() || aIndex.row() >= LineCount())
        return {};
    const TReadoutLine& line = fLines[std::size_t(aIndex.row())];
    const int column = aIndex.column();
    switch (aRole) {
    case RawRole:
        return RawValue(line, column);
    case Qt::DisplayRole:
        switch (column) {
        case colStatus:
        case colInputType:
            // These columns carry no text; DecorationRole and ToolTipRole describe them.
            return {};
        case colInputTime:
            // The input time and the name get LF-only breaks so the view draws their lines one
            // below another; the other columns show the raw value.
            return MultiLine(line.InputTime);
        case colName:
            return ShownName(line.Name);
        default:
            return RawValue(line, column);
        }
    case Qt::DecorationRole:
        // A status that is not a number draws no icon.
        if (column == colStatus && line.Status.isNumber())
            return StatusIcon(line.Status.toInt());
        if (column == colInputType)
            return InputTypeIcon(line.InputType);
        return {};
    case Qt::ToolTipRole:
        if (column == colStatus && line.Status.isNumber())
            return StatusText(line.Status.toInt());
        if (column == colInputType)
            return InputTypeText(line.InputType);
        return {};
    case Qt::FontRole:
        if (column == colStartNumber || column == colChipNumber) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Every cell is aligned top-left, so single-line cells line up with the first line of a
        // tall name cell.
        return int(Qt::AlignLeft | Qt::AlignTop);
    default:
        return {};
    }
}

QVariant TReadoutListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Vertical headers and other roles return nothing.
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    switch (aSection) {
    case colCompetitorID:
        return QStringLiteral("ID");
    case colInputTime:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_INPUT_TIME"), QStringLiteral("Input time"));
    case colStartNumber:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_START_NUMBER"), QStringLiteral("St. no."));
    case colName:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_NAME"), QStringLiteral("Name"));
    case colClass:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_CLASS"), QStringLiteral("Class"));
    case colChipNumber:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_CHIP_NUMBER"), QStringLiteral("Chip number"));
    case colStartTime:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_START_TIME"), QStringLiteral("Start time"));
    case colFinishTime:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_FINISH_TIME"), QStringLiteral("Finish time"));
    case colTotalTime:
        return Tr(QStringLiteral("STR_READOUT_COLUMN_TOTAL_TIME"), QStringLiteral("Total time"));
    // Status, input type and readout ID fall here and get an empty caption.
    default:
        return QString();
    }
}

Qt::ItemFlags TReadoutListModel::flags(const QModelIndex& aIndex) const
{
    // Selectable and enabled, never editable.
    return aIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
