/*
 * Encodes card data into the byte images a station sends. Card5Block and Card6Blocks lay the
 * fields into 128-byte blocks with big-endian words. The frame builders then add a header, a
 * one-byte sum checksum, stuffing of low bytes and a closing byte. CardFrames picks card 5 or card
 * 6 framing by the data's dynamic type, and InsertedFrame gives the short frame sent when a card
 * goes in.
 */
#include "support/SICardImage.h"

namespace SICardImage {

namespace {

void PutWord(std::uint8_t* aAt, int aValue)
{
    // Writes the low 16 bits of aValue big-endian, so 0x1234 becomes 12 34.
    aAt[0] = std::uint8_t((aValue >> 8) & 0xFF);
    aAt[1] = std::uint8_t(aValue & 0xFF);
}

// A card 6 time: day byte, then the 12-hour value; 61166 is written as EE EE EE.
void PutCard6Time(std::uint8_t* aDay, std::uint8_t* aWord, int aSeconds)
{
    if (aSeconds == SINoTime) {
        *aDay = 0xEE;
        PutWord(aWord, SINoTime);
        return;
    }
    *aDay = aSeconds >= 43200 ? 1 : 0;
    PutWord(aWord, aSeconds % 43200);
}

void PutText(std::uint8_t* aAt, int aLength, const QString& aText)
{
    // Text is converted to Latin-1, then padded with spaces or cut to exactly aLength bytes, so
    // the field is always filled.
    const QByteArray text = aText.toLatin1().leftJustified(aLength, ' ', true);
    std::copy_n(text.constData(), aLength, aAt);
}

QByteArray Bytes(const std::uint8_t* aData, int aCount)
{
    return QByteArray(reinterpret_cast<const char*>(aData), aCount);
}

} // namespace

TBlock Card5Block(const TSICard5Data& aCard)
{
    TBlock b {};
    // The last five characters are the number and anything before them the series: "212345" gives
    // number 12345 and series 2, while "12345" gets series 1.
    const QString number = aCard.CardNumber.right(5);
    const QString series = aCard.CardNumber.left(qMax(0, aCard.CardNumber.size() - 5));
    PutWord(&b[4], number.toInt());
    b[6] = std::uint8_t(series.isEmpty() ? 1 : series.toInt());
    PutWord(&b[19], aCard.StartTimeSeconds);
    PutWord(&b[21], aCard.FinishTimeSeconds);
    PutWord(&b[25], aCard.CheckTimeSeconds);
    b[23] = std::uint8_t(aCard.NumberOfPunchedControls + 1);
    for (int n = 1; n <= qMin(aCard.NumberOfPunchedControls, 30); ++n) {
        const int r = n - 1;
        // Punches go five per 16-byte row, starting at row 2, three bytes each after the row's
        // first byte: punch 7 (r 6) lands at 16*3+1+3 = 52, with its code at 52 and its time at 53
        // and 54.
        const int at = 16 * (2 + r / 5) + 1 + 3 * (r % 5);
        b[at] = std::uint8_t(aCard.PunchedControl[n]);
        PutWord(&b[at + 1], aCard.PunchedSeconds[n]);
    }
    for (int k = 0; k < 6; ++k)
        b[16 * (2 + k)] = std::uint8_t(aCard.PunchedControl[31 + k]);
    return b;
}

std::array<TBlock, 3> Card6Blocks(const TSICard6Data& aCard)
{
    std::array<TBlock, 3> blocks;
    for (auto& block : blocks)
        block.fill(0xEE);
    TBlock& d0 = blocks[0];
    const int number = aCard.CardNumber.toInt();
    // The card number is stored big-endian in three bytes.
    d0[11] = std::uint8_t((number >> 16) & 0xFF);
    d0[12] = std::uint8_t((number >> 8) & 0xFF);
    d0[13] = std::uint8_t(number & 0xFF);
    d0[18] = std::uint8_t(aCard.NumberOfPunchedControls);
    PutCard6Time(&d0[20], &d0[22], aCard.FinishTimeSeconds);
    d0[21] = 0; // the finish control's code, not read
    PutCard6Time(&d0[24], &d0[26], aCard.StartTimeSeconds);
    PutCard6Time(&d0[28], &d0[30], aCard.CheckTimeSeconds);
    PutCard6Time(&d0[32], &d0[34], aCard.ClearTimeSeconds);
    PutText(&d0[48], 20, aCard.LastName);
    PutText(&d0[68], 20, aCard.FirstName);
    PutText(&d0[88], 4, aCard.Country);
    PutText(&d0[92], 36, aCard.Club);
    for (int n = 1; n <= qMin(aCard.NumberOfPunchedControls, 64); ++n) {
        // Each punch is a four-byte record (day, code, 12-hour word); punches 1 to 32 fill block 1
        // and 33 to 64 fill block 2, so punch 33 starts at blocks[2][0].
        std::uint8_t* record = n <= 32 ? &blocks[1][4 * (n - 1)] : &blocks[2][4 * (n - 33)];
        PutCard6Time(&record[0], &record[2], aCard.PunchedSeconds[n]);
        record[1] = std::uint8_t(aCard.PunchedControl[n]);
    }
    return blocks;
}

QByteArray Stuffed(const QByteArray& aBytes)
{
    QByteArray out;
    // Each byte gains at most one prefix, so twice the size is enough.
    out.reserve(aBytes.size() * 2);
    for (const char byte : aBytes) {
        if (std::uint8_t(byte) < 0x20)
            out.append(char(0x10));
        out.append(byte);
    }
    return out;
}

QByteArray Card5Frame(const TSICard5Data& aCard, bool aCorruptChecksum)
{
    const TBlock block = Card5Block(aCard);
    const std::uint8_t length = 0x80;
    // The checksum is the low byte of the sum of the length byte and all 128 block bytes; these
    // three parts are stuffed, while the framing bytes around them are not.
    unsigned sum = length;
    for (const std::uint8_t byte : block)
        sum += byte;
    const std::uint8_t checksum = std::uint8_t(sum + (aCorruptChecksum ? 1 : 0));
    QByteArray frame("\x02\x31", 2);
    frame += Stuffed(Bytes(&length, 1) + Bytes(block.data(), 128) + Bytes(&checksum, 1));
    frame += char(0x03);
    return frame;
}

QByteArray Card6Frames(const TSICard6Data& aCard, bool aCorruptChecksum)
{
    const auto blocks = Card6Blocks(aCard);
    static constexpr std::uint8_t blockNumbers[3] { 0, 6, 7 };
    QByteArray frames;
    for (int k = 0; k < 3; ++k) {
        const std::uint8_t header[2] { 0x83, blockNumbers[k] };
        unsigned sum = header[0] + header[1];
        for (const std::uint8_t byte : blocks[k])
            sum += byte;
        // Only the last frame's checksum is corrupted, so the first two blocks still arrive valid.
        const std::uint8_t checksum = std::uint8_t(sum + (aCorruptChecksum && k == 2 ? 1 : 0));
        frames += QByteArray("\x02\x61", 2);
        frames += Stuffed(Bytes(header, 2) + Bytes(blocks[k].data(), 128) + Bytes(&checksum, 1));
        frames += char(0x03);
    }
    return frames;
}

QByteArray CardFrames(const TSICardData& aCard, bool aCorruptChecksum)
{
    if (auto card5 = dynamic_cast<const TSICard5Data*>(&aCard))
        return Card5Frame(*card5, aCorruptChecksum);
    // Any card that is not card 5 data is taken to be card 6 data.
    return Card6Frames(static_cast<const TSICard6Data&>(aCard), aCorruptChecksum);
}

QByteArray InsertedFrame(const TSICardData& aCard)
{
    // Card type 1 gets a fixed frame that carries no card number.
    if (aCard.CardType() == 1)
        return QByteArray("\x02\x46\x49\x03", 4);
    // 02 66, station code, card number, a two-byte check and 03.
    const int number = aCard.CardNumber.toInt();
    QByteArray frame("\x02\x66\x06\x00", 4);
    frame += char(0);
    // The number is split big-endian over three bytes: 500000 (0x07A120) gives 07 A1 20.
    frame += char((number >> 16) & 0xFF);
    frame += char((number >> 8) & 0xFF);
    frame += char(number & 0xFF);
    frame += QByteArray("\x5A\xA5\x03", 3);
    return frame;
}

}
