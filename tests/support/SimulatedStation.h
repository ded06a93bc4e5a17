#pragma once

#include "core/evaluation/SICardData.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// A SportIdent master station on a pseudo-terminal, for the tests of the station reader. The
// program opens PortPath(); the station answers the probe only while the line runs at the speed it
// is set to, sends the insertion frame of a card, answers the read command with the card's memory
// and records everything the program sends. It runs on the thread's event loop.
class TSimulatedStation : public QObject
{
    Q_OBJECT
public:
    struct TReceived
    {
        std::int64_t AtNs; // steady clock
        QByteArray Bytes;
    };

    explicit TSimulatedStation(QObject* aParent = nullptr); // throws std::runtime_error without a pty
    ~TSimulatedStation() override;

    QString PortPath() const { return fPortPath; }
    // The line speed the program has set, in baud (0 when unknown).
    int LineSpeed() const;

    // The speed at which the station answers the probe; 0: it never answers.
    void SetStationSpeed(int aBaud) { fStationSpeed = aBaud; }
    // What the station sends back to a probe at the wrong speed (nothing unless set).
    void SetWrongSpeedReply(const QByteArray& aBytes) { fWrongSpeedReply = aBytes; }
    // As a real line does: while the program's speed is not the station's, what the station sends
    // arrives as noise and what the program sends is not understood (off unless set: a pty itself
    // carries bytes at any speed).
    void SetWrongSpeedGarbles(bool aGarbles) { fWrongSpeedGarbles = aGarbles; }
    // The card is put in just as a probe arrives at aBaud: the station reports the card first and,
    // busy with it, leaves that probe unanswered.
    void InsertCardAtProbe(int aBaud, const TSICardData& aCard);
    // Answers the probe with the six-byte form 02 70 x y 4D 03.
    void SetLongProbeAnswer(bool aLong) { fLongProbeAnswer = aLong; }
    // Outgoing bytes are written in pieces of aChunk bytes (0: at once), aPauseMs apart.
    void SetChunking(int aChunk, int aPauseMs)
    {
        fChunk = aChunk;
        fPauseMs = aPauseMs;
    }
    // The next card memory sent has a wrong checksum.
    void CorruptNextMemory() { fCorruptNext = true; }
    // Only the first aBytes of the next card memory are sent.
    void TruncateNextMemory(int aBytes) { fTruncateNext = aBytes; }

    // Puts a card into the station: the insertion frame goes out now, the memory on the program's
    // read command.
    void InsertCard(const TSICardData& aCard);
    // Writes raw bytes to the program (respecting the chunking).
    void Send(const QByteArray& aBytes);

    // Unplugging, in two steps that a test may order as it likes. CloseMaster closes the station's
    // end of the line: the program's side hangs up, as a USB station pulled out does. CloseSlave
    // closes the station's own descriptor of the program's side, which only kept the line alive
    // while the program closed and reopened it. The destructor closes what is still open.
    void CloseMaster();
    void CloseSlave();

    const std::vector<TReceived>& Received() const { return fReceived; }
    QByteArray ReceivedBytes() const;
    int ProbesReceived() const { return fProbes; }
    int AcksReceived() const { return fAcks; }
    int ReadCommandsReceived() const { return fReadCommands; }
    // Steady-clock time at which the last byte of the last card memory was written.
    std::int64_t MemoryWrittenNs() const { return fMemoryWrittenNs; }

    static std::int64_t NowNs();

signals:
    void ProbeReceived();
    void AckReceived();
    void MemorySent();

private:
    void ReadProgramBytes();
    void ParseCommands();
    void WriteNow(const QByteArray& aBytes);
    void WritePending();
    void SendMemory();

    int fMaster = -1;
    int fSlave = -1;
    QString fPortPath;
    std::unique_ptr<QSocketNotifier> fNotifier;
    QTimer fWriteTimer;

    bool SpeedMismatch() const;

    int fStationSpeed = 38400;
    bool fLongProbeAnswer = false;
    QByteArray fWrongSpeedReply;
    bool fWrongSpeedGarbles = false;
    int fCardAtProbeSpeed = 0;
    std::unique_ptr<TSICardData> fCardAtProbe;
    int fChunk = 0;
    int fPauseMs = 0;
    bool fCorruptNext = false;
    int fTruncateNext = -1;

    std::unique_ptr<TSICardData> fInsertedCard;
    std::deque<QByteArray> fPendingWrites;
    bool fMemoryPending = false;
    std::int64_t fMemoryWrittenNs = 0;

    QByteArray fCommandBuffer;
    std::vector<TReceived> fReceived;
    int fProbes = 0;
    int fAcks = 0;
    int fReadCommands = 0;
};
