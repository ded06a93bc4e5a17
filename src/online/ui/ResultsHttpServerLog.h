#pragma once

#include "online/LocalHttpServerUnit.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <vector>

// The request log of the results-server window: one row per request (Time, IP, Request), appended
// at the end and never trimmed, shown as plain text. Requests are collected and added in batches,
// so a burst of phones costs the GUI thread one insertion per batch, not one per request.
// GUI thread only.
class TResultsHttpServerLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { TimeColumn, IPColumn, RequestColumn, ColumnCount };

    explicit TResultsHttpServerLogModel(QObject* aParent = nullptr);

    // Queues one row; it appears with the next batch (within BatchMs).
    void Append(const TLocalHttpRequestInfo& aRequest);
    // Adds the queued rows now.
    void Flush();
    int PendingCount() const { return int(fPending.size()); }

    // The Request column: the document, and "?" with the query as received when there is one.
    static QString RequestText(const TLocalHttpRequestInfo& aRequest);

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

    static constexpr int BatchMs = 100;

private:
    struct TRow
    {
        QString Time;
        QString IP;
        QString Request;
    };

    std::vector<TRow> fRows;
    std::vector<TRow> fPending;
    QTimer fBatch;
};
