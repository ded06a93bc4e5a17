/*
 * Runs one SQL statement through the Firebird client's object interface. SetSQL parses named
 * parameters, EnsureReady connects, starts the transaction and prepares the statement, BuildInput
 * turns the parameter values into an input message, and Execute either opens a cursor and fetches
 * the first row or executes once. Rows land in one output buffer laid out by the column
 * descriptions, and each TFbField call reads its column of the current row from it. The query
 * registers with its connection, its transaction and its cursor's transaction, and ReleaseCursor
 * and ReleaseStatement undo those steps. A cursor dropped by ConnectionGone or TransactionGone
 * while on a row marks the rows lost, so later reads throw.
 */
#include "core/fb/FbQuery.h"

#include "core/fb/FbApi.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbTransaction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ibase.h>

namespace {

// Character set the input builder puts on every text parameter it types itself.
constexpr unsigned CharSetUtf8 = 4;
// Text columns in this character set are taken byte for byte as Latin-1; all others are decoded as
// UTF-8.
constexpr unsigned CharSetOctets = 1;
// Blob sub-type whose content is decoded as text by the column's character set; any other blob
// comes back as Latin-1.
constexpr int BlobSubTypeText = 1;
// Bounds both the rounding in VarcharLength and the length check in BuildInput.
constexpr unsigned MaxVarcharBytes = 32765;

// Varchar parameters get a length rounded up, so rows with texts of similar length share one layout.
unsigned VarcharLength(qsizetype aBytes)
{
    // Doubles from 32 up to the cap: 20 bytes stays 32, 40 bytes gives 64, 100 gives 128; the max
    // below only matters when the cap stops the growth before aBytes is reached.
    unsigned length = 32;
    while (length < aBytes && length < MaxVarcharBytes)
        length = std::min(length * 2, MaxVarcharBytes);
    return std::max<unsigned>(length, unsigned(aBytes));
}

// Day part given to values of TIME columns, which carry no date of their own (see ColumnValue).
QDate DelphiZeroDate()
{
    return QDate(1899, 12, 30);
}

// Sent as NULL: Null, unassigned, and the invalid date-time that a typed read gives for NULL.
bool SentAsNull(const Variant& aValue)
{
    // Checked both when a parameter's type is chosen and when its null indicator is written, so
    // the two steps always agree.
    return aValue.isEmpty() || (aValue.type() == Variant::Type::DateTime && !aValue.toDateTime().isValid());
}

// memcpy reads a value at any byte offset of a message without depending on the buffer's alignment
// or on type-punning rules.
template <class T> T ReadAs(const unsigned char* aBuffer, unsigned aOffset)
{
    T value;
    std::memcpy(&value, aBuffer + aOffset, sizeof(T));
    return value;
}

// Counterpart of ReadAs for the input message; writes sizeof(T) bytes, so the offset must leave
// that much room.
template <class T> void WriteAs(unsigned char* aBuffer, unsigned aOffset, T aValue)
{
    std::memcpy(aBuffer + aOffset, &aValue, sizeof(T));
}

QDate DecodeDate(ISC_DATE aDate)
{
    unsigned year = 0, month = 0, day = 0;
    // Splits the engine's date into year, month and day through the client's utility interface
    // before building the QDate.
    FbApi::Util()->decodeDate(aDate, &year, &month, &day);
    return QDate(int(year), int(month), int(day));
}

QTime DecodeTime(ISC_TIME aTime)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    FbApi::Util()->decodeTime(aTime, &hours, &minutes, &seconds, &fractions);
    // decodeTime gives fractions in ten-thousandths of a second, so dividing by 10 gives QTime's
    // milliseconds; BuildInput multiplies by 10 on the way back.
    return QTime(int(hours), int(minutes), int(seconds), int(fractions / 10));
}

} // namespace

// ---- fields ----

QString TFbField::Name() const
{
    // Every field accessor reads through the query when it is called, so a TFbField taken before
    // Next shows the new row afterwards.
    return fQuery->fColumns.at(fIndex).Name;
}
bool TFbField::IsNull() const
{
    return fQuery->ColumnIsNull(fIndex);
}
Variant TFbField::AsVariant() const
{
    return fQuery->ColumnValue(fIndex);
}
QString TFbField::AsString() const
{
    return AsVariant().toString();
}

int TFbField::AsInteger() const
{
    return int(AsLargeInt());
}

std::int64_t TFbField::AsLargeInt() const
{
    // Whole-number columns straight from the row: row loops read millions of them.
    std::int64_t whole = 0;
    // NULL comes back as 0 and unscaled SHORT, LONG and INT64 columns are read directly; scaled
    // numbers, texts and other types fall back to ColumnValue and the Variant's conversion.
    if (fQuery->ColumnWholeNumber(fIndex, whole))
        return whole;
    const Variant value = AsVariant();
    return value.isEmpty() ? 0 : value.toInt64();
}

double TFbField::AsFloat() const
{
    const Variant value = AsVariant();
    // NULL reads as 0.0 here and as an empty QDateTime below; only IsNull tells NULL from zero.
    return value.isEmpty() ? 0.0 : value.toDouble();
}

QDateTime TFbField::AsDateTime() const
{
    const Variant value = AsVariant();
    return value.isEmpty() ? QDateTime() : value.toDateTime();
}

bool TFbField::AsBoolean() const
{
    const Variant value = AsVariant();
    // True for any non-zero whole number; BOOLEAN columns arrive as 1 or 0 from ColumnValue.
    return !value.isEmpty() && value.toInt64() != 0;
}

// ---- query ----

TFbQuery::TFbQuery() = default;

TFbQuery::~TFbQuery()
{
    // Freeing the statement also closes the cursor and drops the cursor transaction's link; the
    // connection and the query's own transaction are left after that.
    ReleaseStatement();
    if (fConnection)
        fConnection->RemoveQuery(this);
    // Cleared before RemoveQuery, so the query no longer points at the transaction while it is
    // being taken out of it.
    TFbTransaction* transaction = std::exchange(fTransaction, nullptr);
    if (transaction)
        transaction->RemoveQuery(this);
}

void TFbQuery::SetConnection(TFbConnection* aConnection)
{
    // Setting the same connection again keeps the prepared statement; a different one frees it,
    // since the statement was prepared on the old attachment.
    if (aConnection == fConnection)
        return;
    ReleaseStatement();
    if (fConnection)
        fConnection->RemoveQuery(this);
    fConnection = aConnection;
    if (fConnection)
        fConnection->AddQuery(this);
}

void TFbQuery::SetTransaction(TFbTransaction* aTransaction)
{
    if (aTransaction == fTransaction)
        return;
    // Only the cursor goes; the prepared statement belongs to the connection and stays. The old
    // transaction is unlinked only when the query has no other tie to it.
    ReleaseCursor();
    TFbTransaction* old = std::exchange(fTransaction, aTransaction);
    Unlink(old);
    if (fTransaction)
        fTransaction->AddQuery(this);
}

TFbTransaction* TFbQuery::Transaction() const
{
    // Without a transaction of its own the query borrows the connection's default one; null when
    // neither is set, which EnsureReady reports.
    if (fTransaction)
        return fTransaction;
    return fConnection ? fConnection->DefaultTransaction() : nullptr;
}

void TFbQuery::Unlink(TFbTransaction* aTransaction)
{
    // The link stays while the transaction still plays either role, so clearing one role does not
    // cut the other.
    if (aTransaction && aTransaction != fTransaction && aTransaction != fCursorTransaction)
        aTransaction->RemoveQuery(this);
}

void TFbQuery::SetSQL(const QString& aSql)
{
    // The same text with a statement or parsed SQL already in place changes nothing, keeping the
    // prepared statement and the parameter values; empty text set again also returns early.
    if (aSql == fSql && (fStatement || !fSqlUtf8.empty() || aSql.isEmpty()))
        return;
    ReleaseStatement();
    fCursorLost = false;
    fSql = aSql;
    // With fParamCheck off the text is sent as written and no names are parsed from it.
    if (fParamCheck) {
        fParsed = ParseNamedParameters(aSql);
    } else {
        fParsed = TFbParsedSql();
        fParsed.Sql = aSql;
    }
    fSqlUtf8 = fParsed.Sql.toUtf8().toStdString();

    // Values of parameters whose names remain survive a new text: FindParam still searches the old
    // list, since fParams is replaced only after the loop. Old :ID=5 with a new text using :ID and
    // :NAME gives ID=5 and NAME unset.
    std::vector<TFbParam> params;
    params.reserve(fParsed.ParamNames.size());
    for (const QString& name : fParsed.ParamNames) {
        params.emplace_back(name);
        if (const TFbParam* old = FindParam(name))
            params.back().SetValue(old->Value());
    }
    fParams = std::move(params);
    // Entries from fReturnedParamsFrom on are the RET_ ones StoreReturnedValues appends; the
    // lookup is emptied because the indices changed.
    fReturnedParamsFrom = int(fParams.size());
    fParamLookup.clear();
}

void TFbQuery::Clear()
{
    ReleaseStatement();
    fCursorLost = false;
    fSql.clear();
    fParsed = TFbParsedSql();
    fSqlUtf8.clear();
    fParams.clear();
    fReturnedParamsFrom = 0;
    fParamLookup.clear();
    fRowsAffected = 0;
}

TFbParam* TFbQuery::FindParam(const QString& aName)
{
    // Names match case-insensitively but are cached under the spelling asked for, so :Id and :ID
    // each get their own entry.
    const auto it = fParamLookup.constFind(aName);
    if (it != fParamLookup.constEnd() && *it < int(fParams.size()))
        return &fParams[*it];
    for (int i = 0; i < int(fParams.size()); ++i) {
        if (fParams[i].Name().compare(aName, Qt::CaseInsensitive) == 0) {
            fParamLookup.insert(aName, i);
            return &fParams[i];
        }
    }
    return nullptr;
}

TFbParam& TFbQuery::ParamByName(const QString& aName)
{
    if (TFbParam* param = FindParam(aName))
        return *param;
    throw EFirebirdError(QStringLiteral("Parameter '%1' not found").arg(aName));
}

void TFbQuery::Prepare()
{
    // Connects, starts the transaction and prepares without executing; a second call finds
    // fStatement and only checks the links again.
    EnsureReady();
}

void TFbQuery::EnsureReady()
{
    TFbTransaction* transaction = Transaction();
    // A query given only a transaction takes that transaction's connection.
    if (!fConnection && transaction)
        SetConnection(transaction->DefaultConnection());
    if (!fConnection)
        throw EFirebirdError(QStringLiteral("The query has no connection."));
    if (!transaction)
        throw EFirebirdError(QStringLiteral("The query has no transaction."));
    // A transaction without a connection adopts the query's; one tied to another connection is
    // refused, because the statement is prepared on this query's attachment.
    if (!transaction->DefaultConnection())
        transaction->SetDefaultConnection(fConnection);
    if (transaction->DefaultConnection() != fConnection)
        throw EFirebirdError(QStringLiteral("The query's transaction belongs to another connection."));
    fConnection->CheckThread();
    if (!fConnection->Connected())
        fConnection->Connect();
    // Connecting and starting the transaction come before the early return, so an Execute after a
    // commit starts a new transaction while reusing the prepared statement.
    if (!transaction->Active())
        transaction->StartTransaction();
    if (fStatement)
        return;
    if (fSql.trimmed().isEmpty())
        throw EFirebirdError(QStringLiteral("No SQL statement to execute."));

    Firebird::IAttachment* attachment = fConnection->Handle();
    // Prepared in SQL dialect 3 from the UTF-8 text that SetSQL kept.
    fStatement = FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
        return attachment->prepare(status, transaction->Handle(), 0, fSqlUtf8.c_str(), SQL_DIALECT_V6,
            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    });
    // A failed description frees the statement again, so the next call prepares afresh instead of
    // running with no columns.
    try {
        DescribeColumns();
    } catch (...) {
        ReleaseStatement();
        throw;
    }
    // DDL is noted so Execute can release the connection's kept statements before running it.
    fIsDdl = FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { return fStatement->getType(status); })
        == isc_info_sql_stmt_ddl;
}

void TFbQuery::DescribeColumns()
{
    // Reads, under one status, the cursor flag, the input description and each output column's
    // name, type, layout and character set.
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
        fHasCursor = (fStatement->getFlags(status) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
        fDescribedIn = fStatement->getInputMetadata(status);
        fOutMeta = fStatement->getOutputMetadata(status);
        const unsigned count = fOutMeta->getCount(status);
        fColumns.clear();
        fColumns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Column column;
            const char* alias = fOutMeta->getAlias(status, i);
            // The alias wins over the field name, so SELECT X AS Y reads as Y; a column without an
            // alias falls back to its field name.
            column.Name = QString::fromUtf8(alias && *alias ? alias : fOutMeta->getField(status, i));
            // The low bit of a type only marks the column as nullable; clearing it lets the
            // switches compare with plain SQL_ types.
            column.Type = fOutMeta->getType(status, i) & ~1u;
            column.SubType = fOutMeta->getSubType(status, i);
            column.Scale = fOutMeta->getScale(status, i);
            column.Length = fOutMeta->getLength(status, i);
            column.Offset = fOutMeta->getOffset(status, i);
            column.NullOffset = fOutMeta->getNullOffset(status, i);
            column.CharSet = fOutMeta->getCharSet(status, i);
            fColumns.push_back(std::move(column));
        }
        // One output buffer per statement, reused for every row: each fetch or execute overwrites
        // it in place.
        fOutBuffer.assign(fOutMeta->getMessageLength(status), 0);
    });
    // Cached column indices and the input layout depend on this description, so they start over.
    fColumnLookup.clear();
    fInSignature.clear();
}

void TFbQuery::ReleaseCursor()
{
    // The row goes invalid first, so even a failing close leaves reads answering NULL.
    fRowValid = false;
    if (fCursor) {
        Firebird::IResultSet* cursor = std::exchange(fCursor, nullptr);
        // If close fails the interface is only released; either way the handle is never used
        // again.
        if (!FbApi::CallQuietly([&](Firebird::ThrowStatusWrapper* status) { cursor->close(status); }))
            cursor->release();
    }
    // After the cursor, the transaction it ran in is unlinked and told its work may be over.
    TFbTransaction* transaction = std::exchange(fCursorTransaction, nullptr);
    Unlink(transaction);
    if (transaction)
        transaction->WorkMayBeOver();
}

void TFbQuery::Close()
{
    // Close also clears the lost mark, so reads after an explicit Close answer NULL rather than
    // throw.
    ReleaseCursor();
    fCursorLost = false;
}

void TFbQuery::LoseCursor()
{
    // Only a cursor standing on a row counts as lost; one already past its last row closes
    // quietly.
    if (fCursor && fRowValid)
        fCursorLost = true;
    ReleaseCursor();
}

void TFbQuery::CheckCursorNotLost() const
{
    if (fCursorLost)
        throw EFirebirdError(
            QStringLiteral("The query's rows are gone: its transaction ended while they were read."));
}

void TFbQuery::ReleaseStatement()
{
    ReleaseCursor();
    // fDescribedIn is the statement's own parameter description, fInMeta the one built for the
    // current value types, fOutMeta the columns'.
    for (Firebird::IMessageMetadata** meta : { &fDescribedIn, &fInMeta, &fOutMeta }) {
        if (*meta)
            std::exchange(*meta, nullptr)->release();
    }
    if (fStatement) {
        Firebird::IStatement* statement = std::exchange(fStatement, nullptr);
        // free ends the statement and its interface; when it fails only the local interface is
        // released.
        if (!FbApi::CallQuietly([&](Firebird::ThrowStatusWrapper* status) { statement->free(status); }))
            statement->release();
    }
    // Everything derived from the statement goes with it, so the next EnsureReady prepares and
    // describes afresh.
    fColumns.clear();
    fColumnLookup.clear();
    fInSignature.clear();
    fInOffsets.clear();
    fInNullOffsets.clear();
    fHasCursor = false;
    fIsDdl = false;
}

void TFbQuery::ConnectionGone()
{
    // Losing before releasing makes a query that was reading rows throw on its next read instead
    // of showing no rows.
    LoseCursor();
    ReleaseStatement();
}

void TFbQuery::TransactionGone(TFbTransaction* aTransaction)
{
    // The transaction may be the cursor's, the query's own, or both; each role is cleared on its
    // own before the link is dropped.
    if (fCursorTransaction == aTransaction)
        LoseCursor();
    if (fTransaction == aTransaction)
        fTransaction = nullptr;
    aTransaction->RemoveQuery(this);
}

// Chooses a type per parameter from its value, builds a new input description only when the
// choices differ from last time, then writes values and null indicators into the input buffer.
void TFbQuery::BuildInput()
{
    struct Choice
    {
        unsigned Type = 0; // 0: keep the statement's own type
        unsigned Length = 0;
    };
    const unsigned count
        = FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { return fDescribedIn->getCount(status); });
    // A statement without parameters sends no message; Execute then passes null for both metadata
    // and buffer.
    if (count == 0) {
        fInBuffer.clear();
        return;
    }
    // Positions maps each positional parameter of the statement to an index into fParams; the two
    // counts must match.
    if (count != fParsed.Positions.size())
        throw EFirebirdError(QStringLiteral("The statement takes %1 parameters, %2 are given.")
                                 .arg(count)
                                 .arg(fParsed.Positions.size()));

    std::vector<Choice> choices(count);
    std::vector<QByteArray> texts(count);
    std::vector<std::uint64_t> signature(count);
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
        for (unsigned i = 0; i < count; ++i) {
            const Variant& value = fParams[fParsed.Positions[i]].Value();
            const unsigned described = fDescribedIn->getType(status, i) & ~1u;
            Choice& choice = choices[i];
            if (SentAsNull(value) || described == SQL_BLOB
                || (described == SQL_BOOLEAN && value.isNumber())) {
                // NULL, a blob written separately, or a boolean set from a number: the statement's own type.
            } else {
                // The type follows the value, not the column, and the engine converts: an Integer
                // bound to a text column goes as INT64.
                switch (value.type()) {
                case Variant::Type::Integer:
                    choice = { SQL_INT64, 8 };
                    break;
                case Variant::Type::Float:
                    choice = { SQL_DOUBLE, 8 };
                    break;
                case Variant::Type::DateTime:
                    choice = { SQL_TIMESTAMP, 8 };
                    break;
                default:
                    texts[i] = value.toString().toUtf8();
                    // A message carries a text's length in two bytes: a longer one would go cut off
                    // without a word. No text column takes more anyway.
                    if (texts[i].size() > qsizetype(MaxVarcharBytes))
                        throw EFirebirdError(
                            QStringLiteral("String right truncation: parameter %1 is %2 bytes long, "
                                           "at most %3 fit.")
                                .arg(i + 1)
                                .arg(texts[i].size())
                                .arg(MaxVarcharBytes),
                            { fbErrStringTruncation });
                    // A 40-byte text goes as a UTF-8 varchar of length 64.
                    choice = { SQL_VARYING, VarcharLength(texts[i].size()) };
                    break;
                }
            }
            // Type in the high half, length in the low: a 40-byte text signs (SQL_VARYING << 32) |
            // 64, so a 50-byte text on the next run matches and reuses fInMeta.
            signature[i] = (std::uint64_t(choice.Type) << 32) | choice.Length;
            // Blob texts are kept for the write loop to put into a new blob; their choice stays 0,
            // so the description keeps SQL_BLOB.
            if (described == SQL_BLOB && !SentAsNull(value))
                texts[i] = value.toString().toUtf8();
        }

        // Rebuilt only when some type or length changed, so rows with similar values share one
        // layout and buffer.
        if (!fInMeta || signature != fInSignature) {
            if (fInMeta)
                std::exchange(fInMeta, nullptr)->release();
            Firebird::IMetadataBuilder* builder = fDescribedIn->getBuilder(status);
            try {
                for (unsigned i = 0; i < count; ++i) {
                    // Parameters without a choice keep the statement's own description.
                    if (choices[i].Type == 0)
                        continue;
                    // The added low bit marks the parameter nullable, so the null indicator
                    // written below is honoured.
                    builder->setType(status, i, choices[i].Type | 1);
                    builder->setSubType(status, i, 0);
                    builder->setScale(status, i, 0);
                    builder->setLength(status, i, choices[i].Length);
                    if (choices[i].Type == SQL_VARYING)
                        builder->setCharSet(status, i, CharSetUtf8);
                }
                fInMeta = builder->getMetadata(status);
            } catch (...) {
                // The builder is released on both paths; the metadata it made is held in fInMeta.
                builder->release();
                throw;
            }
            builder->release();
            // Buffer size and offsets come from the built description, not the described one,
            // because changed types move the fields.
            fInBuffer.assign(fInMeta->getMessageLength(status), 0);
            fInOffsets.resize(count);
            fInNullOffsets.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                fInOffsets[i] = fInMeta->getOffset(status, i);
                fInNullOffsets[i] = fInMeta->getNullOffset(status, i);
            }
            fInSignature = signature;
        }

        unsigned char* buffer = fInBuffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const Variant& value = fParams[fParsed.Positions[i]].Value();
            const unsigned offset = fInOffsets[i];
            // -1 marks NULL and 0 a value; every parameter gets its indicator, including those
            // that keep the statement's type.
            WriteAs<ISC_SHORT>(buffer, fInNullOffsets[i], SentAsNull(value) ? -1 : 0);
            if (SentAsNull(value))
                continue;
            // A parameter without a choice that reaches here is a blob or a boolean set from a
            // number, so its type comes from the description.
            const unsigned type = choices[i].Type ? choices[i].Type : (fInMeta->getType(status, i) & ~1u);
            switch (type) {
            case SQL_INT64:
                WriteAs<ISC_INT64>(buffer, offset, value.toInt64());
                break;
            case SQL_DOUBLE:
                WriteAs<double>(buffer, offset, value.toDouble());
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dateTime = value.toDateTime();
                const QDate date = dateTime.date();
                const QTime time = dateTime.time();
                ISC_TIMESTAMP stamp;
                // Date and time are encoded through the client's utility; milliseconds times 10
                // give the engine's ten-thousandths.
                stamp.timestamp_date = FbApi::Util()->encodeDate(
                    unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
                stamp.timestamp_time = FbApi::Util()->encodeTime(unsigned(time.hour()),
                    unsigned(time.minute()), unsigned(time.second()), unsigned(time.msec()) * 10);
                WriteAs(buffer, offset, stamp);
                break;
            }
            case SQL_VARYING: {
                const QByteArray& text = texts[i];
                // Two length bytes, then the UTF-8 bytes; VarcharLength left at least the text's
                // size after them.
                WriteAs<ISC_USHORT>(buffer, offset, ISC_USHORT(text.size()));
                std::memcpy(buffer + offset + 2, text.constData(), std::size_t(text.size()));
                break;
            }
            case SQL_BOOLEAN:
                WriteAs<FB_BOOLEAN>(buffer, offset, value.toInt64() != 0 ? FB_TRUE : FB_FALSE);
                break;
            case SQL_BLOB: {
                ISC_QUAD id {};
                // Created in the transaction the statement will run in, and written in pieces of
                // 32768 bytes: 70000 bytes go as 32768, 32768 and 4464.
                Firebird::IBlob* blob
                    = fConnection->Handle()->createBlob(status, Transaction()->Handle(), &id, 0, nullptr);
                try {
                    const QByteArray& text = texts[i];
                    for (qsizetype at = 0; at < text.size(); at += 32768) {
                        const qsizetype piece = std::min<qsizetype>(32768, text.size() - at);
                        blob->putSegment(status, unsigned(piece), text.constData() + at);
                    }
                    blob->close(status);
                } catch (...) {
                    // A failed write cancels the blob, or at least releases its interface, before
                    // the error goes on.
                    if (!FbApi::CallQuietly([&](Firebird::ThrowStatusWrapper* s) { blob->cancel(s); }))
                        blob->release();
                    throw;
                }
                // Only the blob id goes into the message.
                WriteAs(buffer, offset, id);
                break;
            }
            default:
                throw EFirebirdError(
                    QStringLiteral("A value cannot be bound to parameter %1 of this type.").arg(i + 1));
            }
        }
    });
}

void TFbQuery::ExecSQL()
{
    Execute(false);
}

void TFbQuery::Open()
{
    Execute(true);
}

void TFbQuery::Execute(bool aOpen)
{
    // The previous cursor and its transaction link go before the new run, and an earlier lost mark
    // is cleared.
    Close();
    fRowsAffected = 0;
    EnsureReady();
    // DDL would wait for, or fail on, the tables that the connection's kept statements hold.
    if (fIsDdl)
        fConnection->ReleaseKeptQueries();
    BuildInput();
    TFbTransaction* transaction = Transaction();
    // An empty input buffer means no parameters, and the engine gets null for both.
    Firebird::IMessageMetadata* inMeta = fInBuffer.empty() ? nullptr : fInMeta;
    void* inBuffer = fInBuffer.empty() ? nullptr : fInBuffer.data();
    // With a cursor the first row is fetched at once, so after Open the query stands on row one
    // or, with no rows, reads NULL everywhere.
    if (fHasCursor) {
        fCursor = FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
            return fStatement->openCursor(status, transaction->Handle(), inMeta, inBuffer, fOutMeta, 0);
        });
        // The cursor keeps the transaction it was opened in, which blob reads and ReleaseCursor
        // use.
        fCursorTransaction = transaction;
        transaction->AddQuery(this);
        Fetch();
        return;
    }
    // Without a cursor, output columns mean a single row, as from an execute procedure or a
    // returning clause, which execute writes into fOutBuffer.
    const bool hasOutput = !fColumns.empty();
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
        fStatement->execute(status, transaction->Handle(), inMeta, inBuffer, hasOutput ? fOutMeta : nullptr,
            hasOutput ? fOutBuffer.data() : nullptr);
        fRowsAffected = int(fStatement->getAffectedRecords(status));
    });
    if (hasOutput) {
        // The row is made valid for StoreReturnedValues' reads, then left valid only for Open, so
        // ExecSQL shows no row but still fills the RET_ parameters.
        fRowValid = true;
        StoreReturnedValues();
        fRowValid = aOpen; // Open of an "execute procedure" or "... returning" shows its one row
    }
    transaction->StatementWrote(fAutoCommit);
}

void TFbQuery::Fetch()
{
    // One status per thread for the row loop: a new one per row is an allocation from the client's
    // shared memory pool, which row loops on several threads would queue on.
    thread_local FbApi::TStatus status;
    int result = 0;
    try {
        // The reused status is reset before each fetch so an old error cannot carry over; a
        // failure is handed to FbApi::Raise.
        status.get()->init();
        result = fCursor->fetchNext(status.get(), fOutBuffer.data());
    } catch (const Firebird::FbException& e) {
        FbApi::Raise(e);
    }
    // Anything but RESULT_OK, as RESULT_NO_DATA after the last row, leaves the query past its end,
    // and the cursor's transaction is told its work may be over.
    fRowValid = result == int(Firebird::IStatus::RESULT_OK);
    if (!fRowValid && fCursorTransaction)
        fCursorTransaction->WorkMayBeOver();
}

void TFbQuery::Next()
{
    // A lost cursor throws first; past the end, Next only keeps the row invalid and fetches
    // nothing.
    CheckCursorNotLost();
    if (fConnection)
        fConnection->CheckThread();
    if (fCursor && fRowValid)
        Fetch();
    else
        fRowValid = false;
}

void TFbQuery::StoreReturnedValues()
{
    const int count = int(fColumns.size());
    // The RET_ parameters are rebuilt only when their count differs from the column count,
    // otherwise overwritten: a RETURNING ID, NAME gives RET_ID and RET_NAME.
    const bool sameNames = int(fParams.size()) - fReturnedParamsFrom == count;
    if (!sameNames) {
        // Shrinks back to the named parameters; the filler value is only what resize requires and
        // never stays in the list.
        fParams.resize(std::size_t(fReturnedParamsFrom), TFbParam(QString()));
        for (int i = 0; i < count; ++i)
            fParams.emplace_back(QStringLiteral("RET_") + fColumns[i].Name);
        fParamLookup.clear();
    }
    for (int i = 0; i < count; ++i)
        fParams[std::size_t(fReturnedParamsFrom + i)].SetValue(ColumnValue(i));
}

TFbField TFbQuery::Field(int aIndex) const
{
    // Only the range is checked here; a TFbField keeps a pointer to this query, so it must not
    // outlive it.
    if (aIndex < 0 || aIndex >= FieldCount())
        throw EFirebirdError(QStringLiteral("Field index %1 out of range").arg(aIndex));
    return TFbField(*this, aIndex);
}

int TFbQuery::FieldIndex(const QString& aName) const
{
    // The cache is filled from const lookups, hence the cast; misses are cached as -1 too, so a
    // missing name is searched once per description.
    auto& lookup = const_cast<QHash<QString, int>&>(fColumnLookup);
    const auto it = lookup.constFind(aName);
    if (it != lookup.constEnd())
        return *it;
    int found = -1;
    for (int i = 0; i < FieldCount(); ++i) {
        if (fColumns[i].Name.compare(aName, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    lookup.insert(aName, found);
    return found;
}

TFbField TFbQuery::FieldByName(const QString& aName) const
{
    const int index = FieldIndex(aName);
    if (index < 0)
        throw EFirebirdError(QStringLiteral("Field '%1' not found").arg(aName));
    return TFbField(*this, index);
}

bool TFbQuery::ColumnWholeNumber(int aIndex, std::int64_t& aValue) const
{
    // NULL, and every column of a row past the end, is answered here as a whole 0.
    if (ColumnIsNull(aIndex)) {
        aValue = 0;
        return true;
    }
    const Column& column = fColumns[std::size_t(aIndex)];
    // Scaled columns such as NUMERIC(10,2) are left to ColumnValue, which turns them into doubles.
    if (column.Scale != 0)
        return false;
    const unsigned char* buffer = fOutBuffer.data();
    switch (column.Type) {
    case SQL_SHORT:
        aValue = ReadAs<ISC_SHORT>(buffer, column.Offset);
        return true;
    case SQL_LONG:
        aValue = ReadAs<ISC_LONG>(buffer, column.Offset);
        return true;
    case SQL_INT64:
        aValue = ReadAs<ISC_INT64>(buffer, column.Offset);
        return true;
    default:
        return false;
    }
}

bool TFbQuery::ColumnIsNull(int aIndex) const
{
    // Before the first fetch or past the end every column reads as NULL; a lost cursor throws
    // instead.
    CheckCursorNotLost();
    if (!fRowValid)
        return true;
    return ReadAs<ISC_SHORT>(fOutBuffer.data(), fColumns.at(aIndex).NullOffset) != 0;
}

Variant TFbQuery::ColumnValue(int aIndex) const
{
    if (ColumnIsNull(aIndex))
        return Variant::Null();
    const Column& column = fColumns.at(aIndex);
    const unsigned char* buffer = fOutBuffer.data();
    // A negative scale divides: 1234 with scale -2 gives 12.34 as a double; zero or positive scale
    // keeps the raw integer.
    const auto scaled = [&](std::int64_t aValue) -> Variant {
        if (column.Scale >= 0)
            return Variant(aValue);
        return Variant(double(aValue) / std::pow(10.0, -column.Scale));
    };
    // OCTETS text is taken byte for byte as Latin-1; any other character set is decoded as UTF-8.
    const auto text = [&](const char* aData, qsizetype aSize) {
        return column.CharSet == CharSetOctets ? QString::fromLatin1(aData, aSize)
                                               : QString::fromUtf8(aData, aSize);
    };
    switch (column.Type) {
    case SQL_TEXT: {
        qsizetype size = column.Length;
        const char* data = reinterpret_cast<const char*>(buffer + column.Offset);
        while (size > 0 && data[size - 1] == ' ') // CHAR values come padded
            --size;
        return Variant(text(data, size));
    }
    case SQL_VARYING:
        // The first two bytes hold the length and the text follows.
        return Variant(text(reinterpret_cast<const char*>(buffer + column.Offset + 2),
            ReadAs<ISC_USHORT>(buffer, column.Offset)));
    case SQL_SHORT:
        return scaled(ReadAs<ISC_SHORT>(buffer, column.Offset));
    case SQL_LONG:
        return scaled(ReadAs<ISC_LONG>(buffer, column.Offset));
    case SQL_INT64:
        return scaled(ReadAs<ISC_INT64>(buffer, column.Offset));
    case SQL_FLOAT:
        return Variant(double(ReadAs<float>(buffer, column.Offset)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Variant(ReadAs<double>(buffer, column.Offset));
    case SQL_TIMESTAMP: {
        const auto stamp = ReadAs<ISC_TIMESTAMP>(buffer, column.Offset);
        return Variant(QDateTime(DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time)));
    }
    case SQL_TYPE_DATE:
        // DATE columns come back at midnight.
        return Variant(QDateTime(DecodeDate(ReadAs<ISC_DATE>(buffer, column.Offset)), QTime(0, 0)));
    case SQL_TYPE_TIME:
        return Variant(QDateTime(DelphiZeroDate(), DecodeTime(ReadAs<ISC_TIME>(buffer, column.Offset))));
    case SQL_BOOLEAN:
        // Booleans read as 1 or 0, matching how AsBoolean and BuildInput treat numbers.
        return Variant(ReadAs<FB_BOOLEAN>(buffer, column.Offset) ? 1 : 0);
    case SQL_NULL:
        return Variant::Null();
    case SQL_BLOB: {
        ISC_QUAD id = ReadAs<ISC_QUAD>(buffer, column.Offset);
        // The rows' blob ids belong to the transaction they were read in, so that one wins over
        // the query's current transaction.
        TFbTransaction* transaction = fCursorTransaction ? fCursorTransaction : Transaction();
        if (!fConnection || !fConnection->Connected() || !transaction || !transaction->Active())
            throw EFirebirdError(QStringLiteral("A blob cannot be read without an active transaction."));
        QByteArray data;
        FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
            Firebird::IBlob* blob
                = fConnection->Handle()->openBlob(status, transaction->Handle(), &id, 0, nullptr);
            try {
                // Reads segments of up to 32768 bytes until RESULT_NO_DATA, appending whatever
                // each call delivered.
                char piece[32768];
                for (;;) {
                    unsigned got = 0;
                    const int result = blob->getSegment(status, sizeof(piece), piece, &got);
                    if (result == int(Firebird::IStatus::RESULT_NO_DATA))
                        break;
                    data.append(piece, qsizetype(got));
                }
                blob->close(status);
            } catch (...) {
                if (!FbApi::CallQuietly([&](Firebird::ThrowStatusWrapper* s) { blob->close(s); }))
                    blob->release();
                throw;
            }
        });
        // Text blobs decode by the column's character set; other blobs map each byte to one
        // character through Latin-1, so every byte value survives in the string.
        if (column.SubType == BlobSubTypeText)
            return Variant(text(data.constData(), data.size()));
        return Variant(QString::fromLatin1(data));
    }
    default:
        throw EFirebirdError(
            QStringLiteral("Field '%1' has a type the program does not read").arg(column.Name));
    }
}
