/*
 * Implements the request log model. Append turns a request into a row of display strings and
 * queues it in fPending, starting the batch timer only if it is idle. When the timer fires, Flush
 * moves every queued row to the end of fRows inside one beginInsertRows/endInsertRows pair, so
 * views see a single insertion per batch. Column headers are translated under the results-server
 * window's scope.
 */
#include "online/ui/ResultsHttpServerLog.h"

#include "core/base/Translations.h"

#include <QLocale>

namespace {
const QString Scope = QStringLiteral("TResultsHttpServerForm");
}

TResultsHttpServerLogModel::TResultsHttpServerLogModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
    // Single-shot, so one quiet Append leads to exactly one Flush; because Append starts the timer
    // only when it is idle, a steady stream of requests cannot keep postponing the flush.
    fBatch.setSingleShot(true);
    fBatch.setInterval(BatchMs);
    connect(&fBatch, &QTimer::timeout, this, &TResultsHttpServerLogModel::Flush);
}

QString TResultsHttpServerLogModel::RequestText(const TLocalHttpRequestInfo& aRequest)
{
    return aRequest.Query.isEmpty() ? aRequest.Path : aRequest.Path + u'?' + aRequest.Query;
}

void TResultsHttpServerLogModel::Append(const TLocalHttpRequestInfo& aRequest)
{
    const QLocale locale;
    // The Time cell is the locale's short date, a space and a 24-hour time, so every row has
    // seconds whatever the locale's own time format is.
    fPending.push_back({ locale.toString(aRequest.Time.date(), QLocale::ShortFormat) + u' '
            + aRequest.Time.time().toString(QStringLiteral("HH:mm:ss")),
        aRequest.RemoteAddress, RequestText(aRequest) });
    if (!fBatch.isActive())
        fBatch.start();
}

void TResultsHttpServerLogModel::Flush()
{
    // Stopping the timer lets a direct call to Flush take the place of the pending timeout, which
    // would otherwise fire later on an empty queue.
    fBatch.stop();
    if (fPending.empty())
        return;
    const int first = int(fRows.size());
    // With 5 rows shown and 3 queued, rows 5 to 7 are announced; the early return above keeps an
    // empty range, whose last row would come before its first, from ever being announced.
    beginInsertRows(QModelIndex(), first, first + int(fPending.size()) - 1);
    fRows.insert(
        fRows.end(), std::make_move_iterator(fPending.begin()), std::make_move_iterator(fPending.end()));
    fPending.clear();
    endInsertRows();
}

int TResultsHttpServerLogModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fRows.size());
}

int TResultsHttpServerLogModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : ColumnCount;
}

QVariant TResultsHttpServerLogModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= int(fRows.size()) || aRole != Qt::DisplayRole)
        return {};
    const TRow& row = fRows[std::size_t(aIndex.row())];
    switch (aIndex.column()) {
    case TimeColumn:
        return row.Time;
    case IPColumn:
        return row.IP;
    case RequestColumn:
        return row.Request;
    default:
        return {};
    }
}

QVariant TResultsHttpServerLogModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    switch (aSection) {
    case TimeColumn:
        return TrIn(Scope, QStringLiteral("TimeColumn"), QStringLiteral("Time"));
    case IPColumn:
        return TrIn(Scope, QStringLiteral("IPColumn"), QStringLiteral("IP"));
    case RequestColumn:
        return TrIn(Scope, QStringLiteral("RequestColumn"), QStringLiteral("Request"));
    default:
        return {};
    }
}
