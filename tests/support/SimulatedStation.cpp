/*
 * Plays a card-reading master station on the master side of a pseudo-terminal; the program under
 * test opens its slave path. Bytes the program writes wake a QSocketNotifier. ReadProgramBytes
 * logs them with a timestamp and, unless the speeds mismatch, feeds a buffer that ParseCommands
 * cuts into probes, acknowledgements and read commands. Replies go through Send, which splits them
 * into pieces in fPendingWrites; WritePending drains these at once or spaced by a single-shot
 * timer, and emits MemorySent when a card memory ends. Everything runs on the owning thread's
 * event loop, so nothing is locked.
 */
#include "support/SimulatedStation.h"

#include "support/SICardImage.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

// The exact byte sequences ParseCommands matches at the front of its buffer.
const QByteArray ProbeCommand("\x02\x70\x4D\x03", 4);
const QByteArray ReadCard5("\x02\x02\x31\x03", 4);
const QByteArray ReadCard6("\x02\x02\x61\x10\x08\x03", 6);

// Maps termios speed constants to baud. Any other speed gives 0, which matches no nonzero station
// speed.
int BaudOf(speed_t aSpeed)
{
    switch (aSpeed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

// A deep copy that keeps the dynamic type. Any card that is not a TSICard5Data is copied as a
// TSICard6Data.
std::unique_ptr<TSICardData> CopyCard(const TSICardData& aCard)
{
    if (auto card5 = dynamic_cast<const TSICard5Data*>(&aCard))
        return std::make_unique<TSICard5Data>(*card5);
    return std::make_unique<TSICard6Data>(static_cast<const TSICard6Data&>(aCard));
}

} // namespace

std::int64_t TSimulatedStation::NowNs()
{
    // The steady clock, so receive times and MemoryWrittenNs can be subtracted without wall-clock
    // jumps.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TSimulatedStation::TSimulatedStation(QObject* aParent)
    : QObject(aParent)
{
    // Non-blocking, so the read and write loops get EAGAIN instead of stalling the event loop.
    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fMaster < 0 || ::grantpt(fMaster) != 0 || ::unlockpt(fMaster) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (::ptsname_r(fMaster, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    fPortPath = QString::fromLocal8Bit(name);
    // Our own descriptor keeps the line alive while the program closes and reopens it, and raw
    // mode before any traffic keeps 03 from acting as an interrupt.
    fSlave = ::open(name, O_RDWR | O_NOCTTY);
    if (fSlave < 0)
        throw std::runtime_error("pseudo-terminal not opened");
    // 9600 is the speed LineSpeed reports until the program sets its own.
    termios tio {};
    ::tcgetattr(fSlave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(fSlave, TCSANOW, &tio);

    fNotifier = std::make_unique<QSocketNotifier>(fMaster, QSocketNotifier::Read);
    connect(fNotifier.get(), &QSocketNotifier::activated, this, &TSimulatedStation::ReadProgramBytes);
    // The timer spaces the pieces fPauseMs apart. While it runs, Send only queues.
    fWriteTimer.setSingleShot(true);
    connect(&fWriteTimer, &QTimer::timeout, this, &TSimulatedStation::WritePending);
}

TSimulatedStation::~TSimulatedStation()
{
    // The slave goes first; CloseMaster also drops the notifier and any pending output.
    CloseSlave();
    CloseMaster();
}

void TSimulatedStation::CloseMaster()
{
    // The notifier goes before its descriptor is closed. Queued output is discarded, and any later
    // WriteNow returns without writing.
    fNotifier.reset();
    fWriteTimer.stop();
    fPendingWrites.clear();
    if (fMaster >= 0)
        ::close(fMaster);
    fMaster = -1;
}

void TSimulatedStation::CloseSlave()
{
    if (fSlave >= 0)
        ::close(fSlave);
    fSlave = -1;
}

int TSimulatedStation::LineSpeed() const
{
    termios tio {};
    // Reads the speed through the station's own slave descriptor, so after CloseSlave tcgetattr
    // fails and the result is 0.
    if (::tcgetattr(fSlave, &tio) != 0)
        return 0;
    return BaudOf(::cfgetospeed(&tio));
}

QByteArray TSimulatedStation::ReceivedBytes() const
{
    QByteArray all;
    for (const auto& received : fReceived)
        all += received.Bytes;
    return all;
}

bool TSimulatedStation::SpeedMismatch() const
{
    // A mismatch needs garbling on and a station speed set: station 38400 with the line at 9600
    // mismatches. With garbling off, bytes pass unchanged at any speed.
    return fWrongSpeedGarbles && fStationSpeed != 0 && LineSpeed() != fStationSpeed;
}

void TSimulatedStation::InsertCardAtProbe(int aBaud, const TSICardData& aCard)
{
    // Kept aside until a probe arrives at aBaud; ParseCommands then inserts this card instead of
    // answering that probe.
    fCardAtProbeSpeed = aBaud;
    fCardAtProbe = CopyCard(aCard);
}

void TSimulatedStation::InsertCard(const TSICardData& aCard)
{
    fInsertedCard = CopyCard(aCard);
    // The copy replaces any earlier card and stays until a read command asks for its memory.
    Send(SICardImage::InsertedFrame(aCard));
}

void TSimulatedStation::Send(const QByteArray& aBytes)
{
    // With chunking, for example fChunk 4 and a 10-byte frame, the queue gets pieces of 4, 4 and 2
    // bytes.
    if (fChunk <= 0) {
        fPendingWrites.push_back(aBytes);
    } else {
        for (qsizetype at = 0; at < aBytes.size(); at += fChunk)
            fPendingWrites.push_back(aBytes.mid(at, fChunk));
    }
    // A running timer means a drain is already scheduled, so the new pieces wait behind the
    // earlier ones.
    if (!fWriteTimer.isActive())
        WritePending();
}

void TSimulatedStation::WritePending()
{
    while (!fPendingWrites.empty()) {
        WriteNow(fPendingWrites.front());
        fPendingWrites.pop_front();
        // The queue emptying while fMemoryPending is set is taken as the moment the memory's last
        // byte went out. The time is stored before the signal so handlers can read it.
        if (fPendingWrites.empty() && fMemoryPending) {
            fMemoryPending = false;
            fMemoryWrittenNs = NowNs();
            emit MemorySent();
        }
        // Without a pause everything is written in this call; with one, the timer brings the next
        // piece back here.
        if (fPauseMs > 0 && !fPendingWrites.empty()) {
            fWriteTimer.start(fPauseMs);
            return;
        }
    }
}

void TSimulatedStation::WriteNow(const QByteArray& aBytes)
{
    if (fMaster < 0)
        return; // unplugged
    // Bytes sent at another speed than the program reads at come out as framing noise, which
    // never forms a frame.
    const QByteArray bytes = SpeedMismatch() ? QByteArray(aBytes.size(), char(0xF8)) : aBytes;
    // Retries partial writes, EAGAIN and EINTR until all bytes are written. Any other error drops
    // the rest of the piece.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fMaster, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0)
            done += written;
        else if (written < 0 && errno != EAGAIN && errno != EINTR)
            return;
    }
}

void TSimulatedStation::ReadProgramBytes()
{
    char bytes[4096];
    // Drains everything available per notification; the loop ends when read returns nothing or
    // fails, e.g. with EAGAIN once the input is empty.
    for (;;) {
        const ssize_t count = ::read(fMaster, bytes, sizeof bytes);
        if (count <= 0)
            break;
        fReceived.push_back({ NowNs(), QByteArray(bytes, count) });
        // The log keeps the bytes even at a mismatched speed, but the parser never sees them.
        if (!SpeedMismatch())
            fCommandBuffer += QByteArray(bytes, count);
    }
    ParseCommands();
}

void TSimulatedStation::ParseCommands()
{
    static const QByteArray commands[] = { ProbeCommand, ReadCard5, ReadCard6 };
    while (!fCommandBuffer.isEmpty()) {
        const std::uint8_t first = std::uint8_t(fCommandBuffer[0]);
        if (first == 0xFF) { // wake-up byte in front of a command
            fCommandBuffer.remove(0, 1);
            continue;
        }
        if (first == 0x06) {
            fCommandBuffer.remove(0, 1);
            ++fAcks;
            emit AckReceived();
            continue;
        }
        if (fCommandBuffer.startsWith(ProbeCommand)) {
            fCommandBuffer.remove(0, ProbeCommand.size());
            ++fProbes;
            // A card waiting for a probe takes priority over the normal answer when the line speed
            // equals its speed. It is moved out first, so it is inserted only once.
            if (fCardAtProbe && LineSpeed() == fCardAtProbeSpeed) {
                const std::unique_ptr<TSICardData> card = std::move(fCardAtProbe);
                InsertCard(*card);
            } else if (fStationSpeed != 0 && LineSpeed() == fStationSpeed)
                Send(fLongProbeAnswer ? QByteArray("\x02\x70\x01\x02\x4D\x03", 6)
                                      : QByteArray("\x02\x70\x01\x4D\x03", 5));
            else if (!fWrongSpeedReply.isEmpty())
                Send(fWrongSpeedReply);
            // Emitted for every probe, whether it was answered or not.
            emit ProbeReceived();
            continue;
        }
        if (fCommandBuffer.startsWith(ReadCard5) || fCommandBuffer.startsWith(ReadCard6)) {
            // Both read commands lead to the same memory answer; only their lengths differ.
            fCommandBuffer.remove(
                0, fCommandBuffer.startsWith(ReadCard5) ? ReadCard5.size() : ReadCard6.size());
            ++fReadCommands;
            SendMemory();
            continue;
        }
        // An incomplete command at the end of the buffer, such as the first two bytes of a probe,
        // waits for more input. Anything that cannot begin a known command loses its first byte,
        // and parsing goes on from the next byte.
        bool prefix = false;
        for (const QByteArray& command : commands)
            prefix = prefix || command.startsWith(fCommandBuffer);
        if (prefix)
            return; // wait for the rest of the command
        fCommandBuffer.remove(0, 1);
    }
}

void TSimulatedStation::SendMemory()
{
    // A read command with no card inserted gets no answer.
    if (!fInsertedCard)
        return;
    // Corruption and truncation are reset right after use, so each affects only this one memory.
    QByteArray memory = SICardImage::CardFrames(*fInsertedCard, fCorruptNext);
    fCorruptNext = false;
    if (fTruncateNext >= 0) {
        memory.truncate(fTruncateNext);
        fTruncateNext = -1;
    }
    // Set before Send, so WritePending can emit MemorySent when the memory's last piece is
    // written, possibly within this very call.
    fMemoryPending = true;
    Send(memory);
}
