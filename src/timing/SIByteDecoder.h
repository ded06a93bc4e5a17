#pragma once

#include "core/evaluation/SICardData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The receive side of the SportIdent master-station protocol, without a port: bytes go in one at a
// time and whole messages come out. A message is looked for only in the first 20 positions of the
// buffer; bytes that match nothing stay until a later message, the size limit or Clear() drops them.
//
// Card memory comes only in answer to the read command that follows an insertion message. Three
// guards keep that memory, arriving in pieces, from being taken for a new message: a byte escaped
// by a DLE (10) never starts a message; while the memory of the card last reported inserted is
// awaited, no insertion message is looked for inside its incomplete data; and a complete, checked
// SI-Card 6 is read even when its data holds insertion bytes. At any other time incomplete card
// data is stray bytes: it is left, and an insertion message after it is found.

enum class TSIMessageKind {
    None, // nothing complete yet
    ProbeAnswer, // the station answered the probe
    Card5Inserted, // an SI-Card 5 was inserted: ask for its memory
    Card6Inserted, // an SI-Card 6 was inserted: ask for its memory
    CardRead, // a card's memory arrived and checked: Card holds it
    CardRejected, // an SI-Card 6 reporting more punches than a card holds: CardNumber names it
    CardDataDropped, // the memory awaited was dropped at the size limit: the card was not read
};

struct TSIMessage
{
    TSIMessageKind Kind = TSIMessageKind::None;
    std::unique_ptr<TSICardData> Card; // only with CardRead
    QString CardNumber; // with CardRejected, as its memory gives it
    int ReportedPunches = 0; // with CardRejected
};

class TSIByteDecoder
{
public:
    static constexpr int MaxBufferedBytes = 999;
    static constexpr int ScanPositions = 20;

    // Appends one byte and scans the buffer. When a message completes, the buffer is emptied and
    // the message returned; otherwise Kind is None. A byte arriving while 999 are held empties the
    // buffer and is dropped with it (CardDataDropped when a card's memory was awaited). After
    // Card5Inserted or Card6Inserted the caller sends the read command: that card's memory is then
    // awaited until a card is read or rejected, or Clear() is called.
    TSIMessage Feed(std::uint8_t aByte);

    // Empties the buffer and awaits no memory any more (a stale buffer, a new probe).
    void Clear()
    {
        EmptyBuffer();
        fAwaitedData = 0;
    }
    int BufferSize() const { return fSize; }
    // A card was reported inserted and its memory has not come whole yet.
    bool AwaitsCardData() const { return fAwaitedData != 0; }

private:
    TSIMessage Scan();
    void EmptyBuffer()
    {
        fSize = 0;
        fSettled.fill(0);
    }

    std::array<std::uint8_t, MaxBufferedBytes> fBuffer {};
    int fSize = 0;
    // Per scan position: 1 once it is known that no card data can start there (none starts
    // there, or it is complete and fails its check); more bytes never change that.
    std::array<std::uint8_t, ScanPositions> fSettled {};
    // The command byte of the card memory asked for (Card5Data or Card6Data), 0 for none.
    std::uint8_t fAwaitedData = 0;
};

// The 128-byte SI-Card 5 block b0..b127 as a card. Punch counts beyond the 36 slots of the card
// are cut to 36.
std::unique_ptr<TSICard5Data> DecodeCard5Block(std::span<const std::uint8_t, 128> aBlock);

// The three 128-byte SI-Card 6 blocks as a card, or null when the card reports more than 68
// punches (a card set to 192 punches, say). The blocks carry 64 punch records; a count of 65 to 68
// is cut to 64.
std::unique_ptr<TSICard6Data> DecodeCard6Blocks(std::span<const std::uint8_t, 128> aD0,
    std::span<const std::uint8_t, 128> aD1, std::span<const std::uint8_t, 128> aD2);
// The card number and the punch count an SI-Card 6 block 0 gives, whether or not the card is read.
QString Card6Number(std::span<const std::uint8_t, 128> aD0);
int Card6ReportedPunches(std::span<const std::uint8_t, 128> aD0);

// Protocol constants shared by the reader, its tests and the simulated station.
namespace SIProtocol {
constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ETX = 0x03;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t DLE = 0x10;
constexpr std::uint8_t Card5Data = 0x31;
constexpr std::uint8_t Card6Data = 0x61;
constexpr std::uint8_t Card6Inserted = 0x66;
constexpr std::uint8_t ProbeCommand = 0x70;
constexpr int Card5Punches = 36;
constexpr int Card6Punches = 64;
constexpr int Card6MaxReportedPunches = 68;
inline constexpr std::array<std::uint8_t, 4> Probe { 0x02, 0x70, 0x4D, 0x03 };
inline constexpr std::array<std::uint8_t, 4> Card5InsertedFrame { 0x02, 0x46, 0x49, 0x03 };
inline constexpr std::array<std::uint8_t, 5> ReadCard5 { 0xFF, 0x02, 0x02, 0x31, 0x03 };
inline constexpr std::array<std::uint8_t, 7> ReadCard6 { 0xFF, 0x02, 0x02, 0x61, 0x10, 0x08, 0x03 };
}
