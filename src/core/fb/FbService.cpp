/*
 * Drives the service manager for backup and restore. A TServiceAttachment attaches for one action
 * and starts it with a parameter block filled by the caller, then Query is called in a loop. Each
 * response is a run of tagged items ending with isc_info_end, read with ReadLength and ReadInt.
 * Backup asks only for output and writes every piece to the device. Restore also answers the
 * service's requests for input with pieces read from the device, and turns the report text into
 * lines; both loops end when a response brings no data, no request and no wait item.
 */
#include "core/fb/FbService.h"

#include "core/fb/FbApi.h"

#include <QIODevice>
#include <ibase.h>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// One response holds at most 64 KiB: a tag, a two-byte length and the data.
constexpr unsigned ResponseSize = 65000;
// Input pieces go out with a two-byte length, so a piece must stay below 65536 bytes; 60000 also
// leaves room in the send block for its tags.
constexpr unsigned MaxInputPiece = 60000;

// Reads a two-byte length, low byte first, and moves aPos past it: bytes 0x10 0x02 give 0x0210,
// which is 528.
unsigned ReadLength(const unsigned char*& aPos)
{
    const unsigned length = unsigned(aPos[0]) | unsigned(aPos[1]) << 8;
    aPos += 2;
    return length;
}

// Like ReadLength but for four bytes, least significant first.
unsigned ReadInt(const unsigned char*& aPos)
{
    const unsigned value
        = unsigned(aPos[0]) | unsigned(aPos[1]) << 8 | unsigned(aPos[2]) << 16 | unsigned(aPos[3]) << 24;
    aPos += 4;
    return value;
}

// The send block that makes each query wait at most a second for the service's output.
Bytes TimeoutItem()
{
    return { isc_info_svc_timeout, 4, 0, 1, 0, 0, 0, isc_info_end };
}

// One attachment to a service manager, detached (and so released) on every path.
class TServiceAttachment
{
public:
    TServiceAttachment(const QString& aServer, const QString& aUserName, const QString& aPassword)
    {
        // An empty server names the local service manager of the embedded engine; otherwise the
        // host (with any "/port") goes before ":service_mgr", as in "srv/3051:service_mgr".
        const QByteArray name
            = (aServer.isEmpty() ? QStringLiteral("service_mgr") : aServer + QStringLiteral(":service_mgr"))
                  .toUtf8();
        const QByteArray user = aUserName.toUtf8();
        const QByteArray password = aPassword.toUtf8();
        fService = FbApi::Call([&](Firebird::ThrowStatusWrapper* aStatus) {
            std::unique_ptr<Firebird::IXpbBuilder, FbApi::TDisposer> spb(
                FbApi::Util()->getXpbBuilder(aStatus, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
            // Marks the strings in the block as UTF-8, which matches the toUtf8 conversions above.
            spb->insertTag(aStatus, isc_spb_utf8_filename);
            spb->insertString(aStatus, isc_spb_user_name, user.constData());
            // An empty password is left out of the block rather than sent as an empty string.
            if (!password.isEmpty())
                spb->insertString(aStatus, isc_spb_password, password.constData());
            return FbApi::Provider()->attachServiceManager(
                aStatus, name.constData(), spb->getBufferLength(aStatus), spb->getBuffer(aStatus));
        });
    }
    ~TServiceAttachment()
    {
        Firebird::IService* service = fService;
        // When detach fails, the interface is released instead, so the destructor never throws and
        // the handle is let go on every path.
        if (!FbApi::CallQuietly(
                [service](Firebird::ThrowStatusWrapper* aStatus) { service->detach(aStatus); }))
            service->release();
    }
    TServiceAttachment(const TServiceAttachment&) = delete;
    TServiceAttachment& operator=(const TServiceAttachment&) = delete;

    // aFill adds the action and its options to a start block.
    template <class F> void Start(F&& aFill)
    {
        FbApi::Call([&](Firebird::ThrowStatusWrapper* aStatus) {
            std::unique_ptr<Firebird::IXpbBuilder, FbApi::TDisposer> spb(
                FbApi::Util()->getXpbBuilder(aStatus, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
            aFill(aStatus, spb.get());
            fService->start(aStatus, spb->getBufferLength(aStatus), spb->getBuffer(aStatus));
        });
    }

    void Query(const Bytes& aSend, const Bytes& aReceive, Bytes& aResponse)
    {
        // Prefilling with isc_info_end makes any part of the buffer that the service does not fill
        // read as the end of the response.
        aResponse.assign(ResponseSize, isc_info_end);
        FbApi::Call([&](Firebird::ThrowStatusWrapper* aStatus) {
            fService->query(aStatus, unsigned(aSend.size()), aSend.data(), unsigned(aReceive.size()),
                aReceive.data(), unsigned(aResponse.size()), aResponse.data());
        });
    }

private:
    Firebird::IService* fService = nullptr;
};

} // namespace

TFbDatabaseLocation SplitDatabaseName(const QString& aDatabaseName)
{
    // A name without a colon (indexOf gives -1) or starting with one (0) is taken whole as a local
    // path.
    const qsizetype colon = aDatabaseName.indexOf(QLatin1Char(':'));
    // A local path may hold a colon after its first folder ("/data/a:b.gdb"); a host never starts
    // with a slash.
    if (colon <= 0 || aDatabaseName.startsWith(QLatin1Char('/'))
        || aDatabaseName.startsWith(QLatin1Char('.')))
        return { QString(), aDatabaseName };
    // For example, "srv/3051:/db/a.fdb" gives server "srv/3051" and path "/db/a.fdb"; only the
    // first colon splits, so later colons stay in the path.
    return { aDatabaseName.left(colon), aDatabaseName.mid(colon + 1) };
}

TFbService::TFbService(QString aServer, QString aUserName, QString aPassword)
    : fServer(std::move(aServer))
    , fUserName(std::move(aUserName))
    , fPassword(std::move(aPassword))
{
}

void TFbService::Backup(const QString& aDatabasePath, QIODevice& aOutput, const TBytesHandler& aProgress)
{
    // The attachment detaches when this function returns or raises.
    TServiceAttachment service(fServer, fUserName, fPassword);
    const QByteArray database = aDatabasePath.toUtf8();
    service.Start([&](Firebird::ThrowStatusWrapper* aStatus, Firebird::IXpbBuilder* aSpb) {
        aSpb->insertTag(aStatus, isc_action_svc_backup);
        aSpb->insertString(aStatus, isc_spb_dbname, database.constData());
        // The service writes the backup into its output, which is the stream we read.
        aSpb->insertString(aStatus, isc_spb_bkp_file, "stdout");
    });

    const Bytes send = TimeoutItem();
    const Bytes receive = { isc_info_svc_to_eof };
    Bytes response;
    qint64 written = 0;
    // The loop goes on while a response carried data or a wait item; a response whose output item
    // is empty and holds nothing else ends it.
    for (bool more = true; more;) {
        more = false;
        service.Query(send, receive, response);
        for (const unsigned char* pos = response.data(); *pos != isc_info_end;) {
            switch (*pos++) {
            case isc_info_svc_to_eof: {
                const unsigned length = ReadLength(pos);
                if (length > 0) {
                    // A short write raises at once, and the rest of the service's output is not
                    // read.
                    if (aOutput.write(reinterpret_cast<const char*>(pos), length) != qint64(length))
                        throw EFirebirdError(
                            QStringLiteral("The backup could not be written: %1").arg(aOutput.errorString()));
                    written += length;
                    if (aProgress)
                        aProgress(written);
                    more = true;
                }
                // pos moves past the data, even when there is none, to reach the next tag.
                pos += length;
                break;
            }
            // These items carry no data here; they only mean the service has more to give, so
            // another query follows.
            case isc_info_truncated:
            case isc_info_svc_timeout:
            case isc_info_data_not_ready:
                more = true;
                break;
            // Any other tag has no known length and cannot be skipped, so parsing stops with an
            // error naming it.
            default:
                throw EFirebirdError(
                    QStringLiteral("The backup service sent an unknown answer (%1).").arg(int(pos[-1])));
            }
        }
    }
}

void TFbService::Restore(
    QIODevice& aInput, const QString& aDatabasePath, bool aReplace, const TLineHandler& aVerbose)
{
    TServiceAttachment service(fServer, fUserName, fPassword);
    const QByteArray database = aDatabasePath.toUtf8();
    service.Start([&](Firebird::ThrowStatusWrapper* aStatus, Firebird::IXpbBuilder* aSpb) {
        aSpb->insertTag(aStatus, isc_action_svc_restore);
        // The service reads the backup from its input, which is what we send.
        aSpb->insertString(aStatus, isc_spb_bkp_file, "stdin");
        aSpb->insertString(aStatus, isc_spb_dbname, database.constData());
        // With aReplace an existing database is overwritten; otherwise the restore creates a new
        // one.
        aSpb->insertInt(aStatus, isc_spb_options, aReplace ? isc_spb_res_replace : isc_spb_res_create);
        // Verbose output is what feeds aVerbose; it arrives through the same to_eof item as any
        // other output.
        aSpb->insertTag(aStatus, isc_spb_verbose);
    });

    // The report is taken as a stream, not a line per call: a call per line costs a round trip
    // each on a server, several times the restore itself.
    const Bytes timeout = TimeoutItem();
    // Asking for isc_info_svc_stdin lets the service say how many bytes of input it wants next.
    const Bytes receive = { isc_info_svc_stdin, isc_info_svc_to_eof };
    Bytes send;
    Bytes response;
    QByteArray pendingText;
    // Cuts the gathered text into lines at each "\n" and passes the non-blank ones, trimmed, to
    // aVerbose; with aAll the last unterminated piece goes too. For "a\nb" without aAll, "a" is
    // reported and "b" waits for more text.
    const auto report = [&](bool aAll) {
        for (qsizetype end; (end = pendingText.indexOf('\n')) >= 0 || (aAll && !pendingText.isEmpty());) {
            const QByteArray line = end >= 0 ? pendingText.left(end) : pendingText;
            pendingText.remove(0, end >= 0 ? end + 1 : pendingText.size());
            if (aVerbose && !line.trimmed().isEmpty())
                aVerbose(QString::fromUtf8(line).trimmed());
        }
    };
    QString readError;
    // Bytes asked for by the last response; 0 means the next query carries no input.
    unsigned wanted = 0;
    for (bool more = true; more;) {
        send = timeout;
        if (wanted > 0) {
            // The service asked for input: the next piece of the backup, or none at its end (or
            // after a read error, so that the service stops by itself).
            send.pop_back();
            QByteArray piece;
            if (readError.isEmpty()) {
                // Never more than the service asked for, nor more than one piece can carry.
                piece = aInput.read(std::min(wanted, MaxInputPiece));
                // An empty read before the end of the device counts as a read error; it is kept,
                // and only empty pieces are sent from then on.
                if (piece.isEmpty() && !aInput.atEnd())
                    readError = aInput.errorString();
            }
            send.push_back(isc_info_svc_line);
            // The piece's length, low byte first, as ReadLength reads lengths.
            send.push_back(static_cast<unsigned char>(piece.size() & 0xff));
            send.push_back(static_cast<unsigned char>(piece.size() >> 8));
            send.insert(send.end(), piece.begin(), piece.end());
            send.push_back(isc_info_end);
        }
        wanted = 0;
        more = false;
        try {
            service.Query(send, receive, response);
        } catch (const EFirebirdError&) {
            report(true);
            if (!readError.isEmpty())
                throw EFirebirdError(QStringLiteral("The backup could not be read: %1").arg(readError));
            throw;
        }
        for (const unsigned char* pos = response.data(); *pos != isc_info_end;) {
            switch (*pos++) {
            case isc_info_svc_to_eof: {
                const unsigned length = ReadLength(pos);
                if (length > 0) {
                    pendingText.append(reinterpret_cast<const char*>(pos), length);
                    more = true;
                }
                pos += length;
                break;
            }
            // A request for input: a positive count keeps the loop going, so the next query
            // carries the piece.
            case isc_info_svc_stdin:
                wanted = ReadInt(pos);
                if (wanted > 0)
                    more = true;
                break;
            case isc_info_truncated:
            case isc_info_svc_timeout:
            case isc_info_data_not_ready:
                more = true;
                break;
            default:
                throw EFirebirdError(
                    QStringLiteral("The restore service sent an unknown answer (%1).").arg(int(pos[-1])));
            }
        }
        // Whole lines go out after each response; once no more will come, the last partial line
        // goes as well.
        report(!more);
    }
    // A read error is raised even when the service itself finished without one.
    if (!readError.isEmpty())
        throw EFirebirdError(QStringLiteral("The backup could not be read: %1").arg(readError));
}
