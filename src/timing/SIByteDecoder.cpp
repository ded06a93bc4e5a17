#include "timing/SIByteDecoder.h"

#include <algorithm>

using namespace SIProtocol;

namespace {

enum class TCandidate { NotThere, Incomplete, Invalid, Valid };

constexpr int Card5Unstuffed = 130; // 128 data bytes, checksum, end byte
constexpr int Card6Unstuffed = 402; // three sections of 02 61, two header bytes, 128 data, checksum, 03

// Copies bytes from aFrom on into aOut with DLE stuffing removed (the byte after a DLE is data
// whatever its value) until aCount bytes are collected; false when the buffer runs out first.
bool Unstuff(const std::uint8_t* aBuffer, int aSize, int aFrom, std::uint8_t* aOut, int aCount)
{
    int collected = 0;
    bool escaped = false;
    for (int j = aFrom; j < aSize && collected < aCount; ++j) {
        const std::uint8_t b = aBuffer[j];
        if (!escaped && b == DLE) {
            escaped = true;
            continue;
        }
        escaped = false;
        aOut[collected++] = b;
    }
    return collected == aCount;
}

// SI-Card 5 data starting at aStart (02 31 there); on Valid, aBlock holds the 128 data bytes.
TCandidate Card5DataAt(
    const std::uint8_t* aBuffer, int aSize, int aStart, std::array<std::uint8_t, 128>& aBlock)
{
    if (aStart + 1 >= aSize || aBuffer[aStart] != STX || aBuffer[aStart + 1] != Card5Data)
        return TCandidate::NotThere;
    int lengthPos = aStart + 2;
    if (lengthPos < aSize && aBuffer[lengthPos] == DLE)
        ++lengthPos;
    // Unstuffing never yields more bytes than it reads.
    if (aSize < 5 || aSize - (lengthPos + 1) < Card5Unstuffed)
        return TCandidate::Incomplete;
    std::array<std::uint8_t, Card5Unstuffed> message;
    if (!Unstuff(aBuffer, aSize, lengthPos + 1, message.data(), Card5Unstuffed))
        return TCandidate::Incomplete;
    unsigned sum = aBuffer[lengthPos];
    for (int k = 0; k < 128; ++k)
        sum += message[k];
    if (message[129] != ETX || message[128] != (sum & 0xFF))
        return TCandidate::Invalid;
    std::copy_n(message.begin(), 128, aBlock.begin());
    return TCandidate::Valid;
}

// SI-Card 6 data (three sections) starting at aStart; on Valid, aMessage holds the 402 bytes.
TCandidate Card6DataAt(
    const std::uint8_t* aBuffer, int aSize, int aStart, std::array<std::uint8_t, Card6Unstuffed>& aMessage)
{
    if (aStart + 1 >= aSize || aBuffer[aStart] != STX || aBuffer[aStart + 1] != Card6Data)
        return TCandidate::NotThere;
    if (aSize < aStart + Card6Unstuffed || !Unstuff(aBuffer, aSize, aStart, aMessage.data(), Card6Unstuffed))
        return TCandidate::Incomplete;
    if (aMessage[401] != ETX)
        return TCandidate::Invalid;
    // Each section's checksum covers its two header bytes and its 128 data bytes.
    for (int section = 0; section < 3; ++section) {
        const int first = section * 134 + 2;
        unsigned sum = 0;
        for (int k = first; k < first + 130; ++k)
            sum += aMessage[k];
        if (aMessage[first + 130] != (sum & 0xFF))
            return TCandidate::Invalid;
    }
    return TCandidate::Valid;
}

int Word(std::uint8_t aHigh, std::uint8_t aLow)
{
    return aHigh * 256 + aLow;
}

// A card 6 time: the 16-bit value, moved to the afternoon when bit 0 of its day byte is set.
int Card6Time(std::uint8_t aDay, std::uint8_t aHigh, std::uint8_t aLow)
{
    const int value = Word(aHigh, aLow);
    if (value == SINoTime)
        return SINoTime;
    return (aDay & 1) ? value + 43200 : value;
}

// The bytes as characters of their codes, without leading and trailing blanks and control codes.
QString CardText(std::span<const std::uint8_t> aBytes)
{
    std::size_t first = 0, last = aBytes.size();
    while (first < last && aBytes[first] <= 0x20)
        ++first;
    while (last > first && aBytes[last - 1] <= 0x20)
        --last;
    return QString::fromLatin1(reinterpret_cast<const char*>(aBytes.data()) + first, qsizetype(last - first));
}

} // namespace

TSIMessage TSIByteDecoder::Feed(std::uint8_t aByte)
{
    if (fSize >= MaxBufferedBytes) {
        // The memory awaited cannot complete from what is left: the card is to be read again.
        const bool awaited = AwaitsCardData();
        Clear();
        return { awaited ? TSIMessageKind::CardDataDropped : TSIMessageKind::None, nullptr };
    }
    fBuffer[fSize++] = aByte;
    return Scan();
}

TSIMessage TSIByteDecoder::Scan()
{
    const std::uint8_t* b = fBuffer.data();
    const int limit = std::min(fSize, ScanPositions);

    // Probe answer: 02 70 x 4D 03 or 02 70 x y 4D 03 at the very start of the buffer.
    if (fSize >= 5 && b[0] == STX && b[1] == ProbeCommand
        && ((b[3] == 0x4D && b[4] == ETX) || (fSize >= 6 && b[4] == 0x4D && b[5] == ETX))) {
        EmptyBuffer();
        return { TSIMessageKind::ProbeAnswer, nullptr };
    }

    std::array<bool, ScanPositions> escaped {};
    for (int j = 0, dle = 0; j < limit; ++j) {
        escaped[j] = dle != 0;
        dle = (!escaped[j] && b[j] == DLE) ? 1 : 0;
    }

    std::array<std::uint8_t, 128> block5;
    std::array<std::uint8_t, Card6Unstuffed> message6, scratch6;

    // Card data is looked for once per position; a position settled earlier is skipped. The awaited
    // card memory, still arriving, hides insertion messages after it; other incomplete card data
    // hides nothing. A valid card 5 ends the search: it is found before anything that a later
    // position could hold.
    int openFrame = limit;
    int card5At = -1, card6At = -1;
    for (int s = 0; s < limit && card5At < 0; ++s) {
        if (escaped[s] || fSettled[s])
            continue;
        const TCandidate card5 = Card5DataAt(b, fSize, s, block5);
        const TCandidate card6 = card5 != TCandidate::NotThere
            ? TCandidate::NotThere
            : Card6DataAt(b, fSize, s, card6At < 0 ? message6 : scratch6);
        if (card5 == TCandidate::Valid)
            card5At = s;
        if (card6 == TCandidate::Valid && card6At < 0)
            card6At = s;
        if (card5 == TCandidate::Incomplete || card6 == TCandidate::Incomplete) {
            const bool awaited = (card5 == TCandidate::Incomplete && fAwaitedData == Card5Data)
                || (card6 == TCandidate::Incomplete && fAwaitedData == Card6Data);
            if (awaited)
                openFrame = std::min(openFrame, s); // insertion messages only before it
        } else if (card5 != TCandidate::Valid && card6 != TCandidate::Valid && s + 1 < fSize) {
            fSettled[s] = 1;
        }
    }

    // A complete and checked card 6 hides insertion bytes inside it as well: its data is card
    // memory, and taking it for an insertion would drop the card that was just read.
    if (card6At >= 0)
        openFrame = std::min(openFrame, card6At);

    for (int s = 0; s < limit; ++s) {
        if (escaped[s])
            continue;
        if (s < openFrame && s + 4 <= fSize
            && std::equal(Card5InsertedFrame.begin(), Card5InsertedFrame.end(), b + s)) {
            EmptyBuffer();
            fAwaitedData = Card5Data;
            return { TSIMessageKind::Card5Inserted, nullptr };
        }
        if (s == card5At) {
            Clear();
            return { TSIMessageKind::CardRead, DecodeCard5Block(block5) };
        }
    }
    for (int s = 0; s < limit; ++s) {
        if (escaped[s])
            continue;
        if (s < openFrame && s + 10 <= fSize && b[s] == STX && b[s + 1] == Card6Inserted) {
            EmptyBuffer();
            fAwaitedData = Card6Data;
            return { TSIMessageKind::Card6Inserted, nullptr };
        }
        if (s == card6At) {
            Clear();
            const std::span<const std::uint8_t, Card6Unstuffed> m(message6);
            auto card = DecodeCard6Blocks(m.subspan<4, 128>(), m.subspan<138, 128>(), m.subspan<272, 128>());
            if (!card)
                return { TSIMessageKind::CardRejected, nullptr, Card6Number(m.subspan<4, 128>()),
                    Card6ReportedPunches(m.subspan<4, 128>()) };
            return { TSIMessageKind::CardRead, std::move(card) };
        }
    }
    return {};
}

std::unique_ptr<TSICard5Data> DecodeCard5Block(std::span<const std::uint8_t, 128> b)
{
    auto card = std::make_unique<TSICard5Data>();
    QString number = QString::number(Word(b[4], b[5])).rightJustified(5, QLatin1Char('0'));
    if (b[6] > 1)
        number.prepend(QString::number(b[6]));
    card->CardNumber = number;
    card->StartTimeSeconds = Word(b[19], b[20]);
    card->FinishTimeSeconds = Word(b[21], b[22]);
    card->CheckTimeSeconds = Word(b[25], b[26]);

    // b23 is the punch pointer; a damaged one must not reach past the card's 36 slots.
    const int count = std::min(b[23] - 1, Card5Punches);
    card->NumberOfPunchedControls = count;
    for (int n = 1; n <= std::min(count, 30); ++n) {
        const int r = n - 1;
        const int at = 16 * (2 + r / 5) + 1 + 3 * (r % 5);
        card->PunchedControl[n] = b[at];
        card->PunchedSeconds[n] = Word(b[at + 1], b[at + 2]);
    }
    // Punches 31 to 36 keep only their codes, in the first byte of rows 2 to 7.
    for (int k = 0; k < 6; ++k) {
        card->PunchedControl[31 + k] = b[16 * (2 + k)];
        card->PunchedSeconds[31 + k] = SINoTime;
    }
    return card;
}

std::unique_ptr<TSICard6Data> DecodeCard6Blocks(std::span<const std::uint8_t, 128> aD0,
    std::span<const std::uint8_t, 128> aD1, std::span<const std::uint8_t, 128> aD2)
{
    const int reported = Card6ReportedPunches(aD0);
    if (reported > Card6MaxReportedPunches)
        return nullptr;
    auto card = std::make_unique<TSICard6Data>();
    card->CardNumber = Card6Number(aD0);
    card->FinishTimeSeconds = Card6Time(aD0[20], aD0[22], aD0[23]);
    card->StartTimeSeconds = Card6Time(aD0[24], aD0[26], aD0[27]);
    card->CheckTimeSeconds = Card6Time(aD0[28], aD0[30], aD0[31]);
    card->ClearTimeSeconds = Card6Time(aD0[32], aD0[34], aD0[35]);
    card->LastName = CardText(aD0.subspan<48, 20>());
    card->FirstName = CardText(aD0.subspan<68, 20>());
    card->Country = CardText(aD0.subspan<88, 4>());
    card->Club = CardText(aD0.subspan<92, 36>());

    // The three blocks read hold 64 records; a count of 65 to 68 has nothing more to show.
    const int count = std::min(reported, Card6Punches);
    card->NumberOfPunchedControls = count;
    for (int n = 1; n <= count; ++n) {
        const auto record = n <= 32 ? aD1.subspan(4 * (n - 1), 4) : aD2.subspan(4 * (n - 33), 4);
        card->PunchedControl[n] = record[1];
        card->PunchedSeconds[n] = Card6Time(record[0], record[2], record[3]);
    }
    return card;
}

QString Card6Number(std::span<const std::uint8_t, 128> aD0)
{
    return QString::number(aD0[11] * 65536 + aD0[12] * 256 + aD0[13]);
}

int Card6ReportedPunches(std::span<const std::uint8_t, 128> aD0)
{
    return aD0[18];
}
