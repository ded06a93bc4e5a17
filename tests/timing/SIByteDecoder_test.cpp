/*
 * Tests TSIByteDecoder, which takes a serial stream one byte at a time and returns a message
 * whenever a byte completes one. Those messages are card insertions, card memory decoded into
 * TSICardData, rejected cards, probe answers and dropped card data. FeedAll drives a decoder over
 * a byte array and gathers what it returns. SICardImage builds frames from sample cards made by
 * SICardSamples, and ExpectSameCard compares the decoded fields. The decoder keeps its buffer and
 * its memory of an inserted card between Feed calls, so several tests feed in parts and use Clear
 * to start afresh.
 */
#include "support/SICardImage.h"
#include "support/SICardSamples.h"
#include "timing/SIByteDecoder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TFed
{
    std::vector<TSIMessageKind> Kinds;
    std::vector<std::unique_ptr<TSICardData>> Cards;
    std::vector<int> At; // index of the byte that completed each message
    std::vector<std::pair<QString, int>> Rejected; // card number and punch count of each
};

// Feeds one byte per call and records only bytes that complete a message (Kind other than None).
// Calling it twice on one decoder continues the same stream. Decoded cards are moved out of the
// messages into fed.Cards.
TFed FeedAll(TSIByteDecoder& aDecoder, const QByteArray& aBytes)
{
    TFed fed;
    for (int k = 0; k < aBytes.size(); ++k) {
        TSIMessage message = aDecoder.Feed(std::uint8_t(aBytes[k]));
        if (message.Kind == TSIMessageKind::None)
            continue;
        fed.Kinds.push_back(message.Kind);
        fed.At.push_back(k);
        if (message.Card)
            fed.Cards.push_back(std::move(message.Card));
        if (message.Kind == TSIMessageKind::CardRejected)
            fed.Rejected.emplace_back(message.CardNumber, message.ReportedPunches);
    }
    return fed;
}

// Each int is truncated to a char, so values above 127 land as their low byte.
QByteArray Raw(std::initializer_list<int> aBytes)
{
    QByteArray out;
    for (int b : aBytes)
        out.append(char(b));
    return out;
}

// Compares punch slots 1 to the read count only, so with a count of 0 or -1 no slot is compared.
void ExpectSameCard(const TSICardData& aExpected, const TSICardData& aActual)
{
    EXPECT_EQ(aExpected.CardType(), aActual.CardType());
    EXPECT_EQ(aExpected.CardNumber, aActual.CardNumber);
    EXPECT_EQ(aExpected.NumberOfPunchedControls, aActual.NumberOfPunchedControls);
    EXPECT_EQ(aExpected.CheckTimeSeconds, aActual.CheckTimeSeconds);
    EXPECT_EQ(aExpected.StartTimeSeconds, aActual.StartTimeSeconds);
    EXPECT_EQ(aExpected.FinishTimeSeconds, aActual.FinishTimeSeconds);
    for (int n = 1; n <= aActual.NumberOfPunchedControls; ++n) {
        EXPECT_EQ(aExpected.PunchedControl[n], aActual.PunchedControl[n]) << "slot " << n;
        EXPECT_EQ(aExpected.PunchedSeconds[n], aActual.PunchedSeconds[n]) << "slot " << n;
    }
}

} // namespace

TEST(SIByteDecoder, Card5NumbersAndPunchCounts)
{
    struct TCase
    {
        QString Written;
        int Punches;
        QString Read;
        int ReadPunches;
    };
    // Written number and punch count, then what must be read back. A count of -1 reads back as -1,
    // and a count of 200 is clamped to 36.
    const TCase cases[] = {
        { "00007", 5, "00007", 5 }, // series 1
        { "01234", 0, "01234", 0 }, // series written as 1
        { "465535", 30, "465535", 30 }, { "201234", 36, "201234", 36 },
        { "12345", -1, "12345", -1 }, // punch pointer 0
        { "12345", 200, "12345", 36 }, // a damaged pointer stays inside the card
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written.toStdString() + " " + std::to_string(c.Punches));
        TSIByteDecoder decoder;
        const TSICard5Data card = SICardSamples::Card5(c.Written, c.Punches);
        TFed fed = FeedAll(decoder, SICardImage::Card5Frame(card));
        ASSERT_EQ(fed.Cards.size(), 1u);
        // Once a card is taken, the decoder holds no bytes from its frame.
        EXPECT_EQ(decoder.BufferSize(), 0);
        TSICard5Data expected = card;
        expected.CardNumber = c.Read;
        expected.NumberOfPunchedControls = c.ReadPunches;
        ExpectSameCard(expected, *fed.Cards[0]);
        // Slots 31 to 36 always carry their codes, without time.
        for (int n = 31; n <= 36; ++n) {
            EXPECT_EQ(fed.Cards[0]->PunchedControl[n], 100 + n);
            EXPECT_EQ(fed.Cards[0]->PunchedSeconds[n], SINoTime);
        }
    }
}

TEST(SIByteDecoder, Card5CompletesOnItsLastUnstuffedByte)
{
    TSIByteDecoder decoder;
    const QByteArray frame = SICardImage::Card5Frame(SICardSamples::Card5("54321", 12));
    // Every byte short of the last is held and nothing is reported; the last byte alone then
    // completes the card.
    TFed fed = FeedAll(decoder, frame.left(frame.size() - 1));
    EXPECT_TRUE(fed.Kinds.empty());
    EXPECT_EQ(decoder.BufferSize(), frame.size() - 1);
    fed = FeedAll(decoder, frame.right(1));
    ASSERT_EQ(fed.Cards.size(), 1u);
    EXPECT_EQ(fed.Cards[0]->CardNumber, "54321");
}

TEST(SIByteDecoder, Card5LengthAndDataBytesEscapedByDle)
{
    // Only a DLE needs escaping here: the length byte 10 comes as 10 10, a code 10 as 10 10.
    SICardImage::TBlock block = SICardImage::Card5Block(SICardSamples::Card5("01000", 3));
    block[33] = 0x10; // punch 1's code
    // The checksum is the low byte of the sum of the length byte 0x10 and the unescaped block
    // bytes; the command byte 0x31 is not part of it.
    unsigned sum = 0x10;
    for (auto b : block)
        sum += b;
    // The length byte is itself 0x10, so it is doubled right after the command.
    QByteArray frame = Raw({ 0x02, 0x31, 0x10, 0x10 });
    for (auto b : block) {
        if (b == 0x10)
            frame.append(char(0x10));
        frame.append(char(b));
    }
    frame += Raw({ int(sum & 0xFF), 0x03 });
    TSIByteDecoder decoder;
    TFed fed = FeedAll(decoder, frame);
    ASSERT_EQ(fed.Cards.size(), 1u);
    EXPECT_EQ(fed.Cards[0]->PunchedControl[1], 0x10);
    // Punch 2 still reads 32, so the doubled byte took one data slot and the bytes after it stay
    // aligned.
    EXPECT_EQ(fed.Cards[0]->PunchedControl[2], 32);
}

TEST(SIByteDecoder, BadChecksumOrEndByteGivesNoCard)
{
    TSIByteDecoder decoder;
    // Built with true as the last argument, the frame fails the decoder's check: no message comes
    // and its bytes stay buffered.
    TFed fed = FeedAll(decoder, SICardImage::Card5Frame(SICardSamples::Card5("11111", 4), true));
    EXPECT_TRUE(fed.Kinds.empty());
    EXPECT_GT(decoder.BufferSize(), 0);

    // Clear drops the leftovers, which would otherwise sit in front of the next frame.
    decoder.Clear();
    fed = FeedAll(decoder, SICardImage::Card6Frames(SICardSamples::Card6("700000", 10), true));
    EXPECT_TRUE(fed.Kinds.empty());

    decoder.Clear();
    QByteArray wrongEnd = SICardImage::Card5Frame(SICardSamples::Card5("11111", 4));
    // Only the final byte changes, so the frame is whole except for its end byte.
    wrongEnd[wrongEnd.size() - 1] = 0x04;
    fed = FeedAll(decoder, wrongEnd);
    EXPECT_TRUE(fed.Kinds.empty());
}

TEST(SIByteDecoder, Card6FieldsAndPunchCounts)
{
    // The counts reach the 64 that the three card 6 blocks hold, which the next test shows is the
    // most read.
    for (const int punches : { 0, 1, 32, 33, 64 }) {
        SCOPED_TRACE(punches);
        TSIByteDecoder decoder;
        const TSICard6Data card = SICardSamples::Card6("524902", punches); // 08 02 66: holds 02 66
        TFed fed = FeedAll(decoder, SICardImage::Card6Frames(card));
        // Only the data frames are fed, so exactly one CardRead comes and no insertion message.
        ASSERT_EQ(fed.Kinds, std::vector<TSIMessageKind> { TSIMessageKind::CardRead });
        ExpectSameCard(card, *fed.Cards[0]);
        // The cast relies on the decoder returning TSICard6Data for card 6 frames.
        const auto& read = static_cast<const TSICard6Data&>(*fed.Cards[0]);
        EXPECT_EQ(read.ClearTimeSeconds, 45000);
        EXPECT_EQ(read.LastName, QStringLiteral("Nordström"));
        EXPECT_EQ(read.FirstName, QStringLiteral("Åsa"));
        EXPECT_EQ(read.Country, "SWE");
        EXPECT_EQ(read.Club, QStringLiteral("OK Linné"));
    }
}

TEST(SIByteDecoder, Card6ReportedCountsAboveTheBlocks)
{
    // 192: a card set to its 192-punch mode, full.
    const std::vector<std::pair<int, int>> cases { { 65, 64 }, { 68, 64 }, { 69, -1 }, { 192, -1 },
        { 255, -1 } };
    for (const auto& [reported, read] : cases) {
        SCOPED_TRACE(reported);
        TSIByteDecoder decoder;
        // The insertion frame is fed first so the decoder awaits card data. The data then ends
        // that wait, whether the card is read or rejected.
        FeedAll(decoder, SICardImage::InsertedFrame(SICardSamples::Card6("600001", reported)));
        ASSERT_TRUE(decoder.AwaitsCardData());
        TFed fed = FeedAll(decoder, SICardImage::Card6Frames(SICardSamples::Card6("600001", reported)));
        EXPECT_FALSE(decoder.AwaitsCardData());
        if (read < 0) {
            EXPECT_EQ(fed.Kinds, std::vector<TSIMessageKind> { TSIMessageKind::CardRejected });
            EXPECT_EQ(fed.Rejected, (std::vector<std::pair<QString, int>> { { "600001", reported } }));
        } else {
            ASSERT_EQ(fed.Cards.size(), 1u);
            EXPECT_EQ(fed.Cards[0]->NumberOfPunchedControls, read);
        }
        // A rejection leaves the buffer empty too.
        EXPECT_EQ(decoder.BufferSize(), 0);
    }
}

TEST(SIByteDecoder, Card6HalfDayBit)
{
    std::array<SICardImage::TBlock, 3> blocks = SICardImage::Card6Blocks(SICardSamples::Card6("600002", 1));
    auto& d0 = blocks[0];
    d0[20] = 0x01, d0[22] = 0x00, d0[23] = 0x10; // finish 16 s in the afternoon
    d0[24] = 0x00, d0[26] = 0x00, d0[27] = 0x10; // start 16 s in the morning
    d0[28] = 0xEE, d0[30] = 0xEE, d0[31] = 0xEE; // no check
    blocks[1][0] = 0x03, blocks[1][2] = 0x01, blocks[1][3] = 0x00; // bit 0 set: afternoon
    // Decodes the three blocks directly, without any framing or checksum.
    const auto card = DecodeCard6Blocks(blocks[0], blocks[1], blocks[2]);
    ASSERT_TRUE(card);
    // 43200 is twelve hours in seconds. The afternoon finish gives 43200 + 16, while the morning
    // start stays 16.
    EXPECT_EQ(card->FinishTimeSeconds, 43216);
    EXPECT_EQ(card->StartTimeSeconds, 16);
    EXPECT_EQ(card->CheckTimeSeconds, SINoTime);
    // The punch time bytes 01 00 give 256 seconds, and bit 0 of blocks[1][0] adds the half day.
    EXPECT_EQ(card->PunchedSeconds[1], 43200 + 256);
}

TEST(SIByteDecoder, ProbeAnswersOnlyAtTheStart)
{
    struct TCase
    {
        QByteArray Bytes;
        bool Answer;
    };
    // A probe answer is taken only when its frame begins at the first byte fed. The extra data
    // byte in the second case still answers, but one leading 0x00 in the third stops it.
    const TCase cases[] = {
        { Raw({ 0x02, 0x70, 0x01, 0x4D, 0x03 }), true },
        { Raw({ 0x02, 0x70, 0x01, 0x02, 0x4D, 0x03 }), true },
        { Raw({ 0x00, 0x02, 0x70, 0x01, 0x4D, 0x03 }), false },
    };
    for (const TCase& c : cases) {
        TSIByteDecoder decoder;
        TFed fed = FeedAll(decoder, c.Bytes);
        EXPECT_EQ(fed.Kinds == std::vector<TSIMessageKind> { TSIMessageKind::ProbeAnswer }, c.Answer);
    }
}

TEST(SIByteDecoder, InsertionFoundOnlyInTheFirstTwentyPositions)
{
    const QByteArray inserted = Raw({ 0x02, 0x46, 0x49, 0x03 });
    TSIByteDecoder decoder;
    // Two noise bytes before the frame are within reach; the buffer is emptied once the insertion
    // is taken.
    TFed fed = FeedAll(decoder, Raw({ 0x55, 0x66 }) + inserted);
    EXPECT_EQ(fed.Kinds, std::vector<TSIMessageKind> { TSIMessageKind::Card5Inserted });
    EXPECT_EQ(decoder.BufferSize(), 0);

    // With 20 noise bytes first, the frame's start sits at position 20, past the first twenty, so
    // nothing is reported.
    fed = FeedAll(decoder, QByteArray(20, char(0x55)) + inserted);
    EXPECT_TRUE(fed.Kinds.empty());

    // Drops the 24 bytes left over from the unmatched attempt.
    decoder.Clear();
    // A stray 0x03 comes before a card 6 insertion frame. The message is taken at index 10, one
    // byte before the final 0x03.
    fed = FeedAll(decoder, Raw({ 0x03, 0x02, 0x66, 0x06, 0x00, 0x00, 0x08, 0x02, 0x66, 0x5A, 0xA5, 0x03 }));
    EXPECT_EQ(fed.Kinds, std::vector<TSIMessageKind> { TSIMessageKind::Card6Inserted });
    EXPECT_EQ(fed.At[0], 10);
}

TEST(SIByteDecoder, InsertionBytesInsideCardDataArrivingInPieces)
{
    // Card number 02 46 with series 49 and 03 after it: the insertion frame inside the block.
    // Sent with only DLE escaped, so the bytes arrive unescaped, in answer to the read command
    // that followed the insertion.
    SICardImage::TBlock block = SICardImage::Card5Block(SICardSamples::Card5("01000", 2));
    // Places the four insertion bytes fed below inside the card number.
    block[4] = 0x02, block[5] = 0x46, block[6] = 0x49, block[7] = 0x03;
    // The sum starts at the length byte 0x80, as in the frame header below.
    unsigned sum = 0x80;
    for (auto b : block)
        sum += b;
    QByteArray frame = Raw({ 0x02, 0x31, 0x80 });
    for (auto b : block) {
        if (b == 0x10)
            frame.append(char(0x10));
        frame.append(char(b));
    }
    frame += Raw({ int(sum & 0xFF), 0x03 });
    TSIByteDecoder decoder;
    // The insertion comes first and then the data frame. The copy of the insertion bytes inside
    // the data is read as card number, not as a second insertion.
    TFed fed = FeedAll(decoder, Raw({ 0x02, 0x46, 0x49, 0x03 }) + frame);
    ASSERT_EQ(
        fed.Kinds, (std::vector<TSIMessageKind> { TSIMessageKind::Card5Inserted, TSIMessageKind::CardRead }));
    EXPECT_EQ(fed.Cards[0]->CardNumber, "7300582"); // series 73, number 0246 hex
}

TEST(SIByteDecoder, BufferNeverHoldsMoreThan999Bytes)
{
    TSIByteDecoder decoder;
    // 999 bytes are held; the 1000th empties the buffer without a message.
    FeedAll(decoder, QByteArray(999, char(0x55)));
    EXPECT_EQ(decoder.BufferSize(), 999);
    TFed fed = FeedAll(decoder, QByteArray(1, char(0x55)));
    EXPECT_EQ(decoder.BufferSize(), 0);
    EXPECT_TRUE(fed.Kinds.empty());

    // The memory of an inserted card drowned in noise: the card was not read, and that is said once.
    FeedAll(decoder, Raw({ 0x02, 0x46, 0x49, 0x03 }));
    // With an insertion pending, the overflow reports CardDataDropped at the 1000th byte (index
    // 999) and ends the wait.
    fed = FeedAll(decoder, QByteArray(1000, char(0x55)));
    EXPECT_EQ(fed.Kinds, std::vector<TSIMessageKind> { TSIMessageKind::CardDataDropped });
    EXPECT_EQ(fed.At, std::vector<int> { 999 });
    EXPECT_FALSE(decoder.AwaitsCardData());
    // No card is awaited any more, so a second overflow says nothing.
    fed = FeedAll(decoder, QByteArray(1000, char(0x55)));
    EXPECT_TRUE(fed.Kinds.empty());
}

TEST(SIByteDecoder, MessagesBackToBackAreAllFound)
{
    TSIByteDecoder decoder;
    // Four messages back to back with no gap; each must come out in order.
    const QByteArray stream = Raw({ 0x02, 0x46, 0x49, 0x03 })
        + SICardImage::Card5Frame(SICardSamples::Card5("00042", 3))
        + SICardImage::InsertedFrame(SICardSamples::Card6("600003", 0))
        + SICardImage::Card6Frames(SICardSamples::Card6("600003", 7));
    TFed fed = FeedAll(decoder, stream);
    const std::vector<TSIMessageKind> expected { TSIMessageKind::Card5Inserted, TSIMessageKind::CardRead,
        TSIMessageKind::Card6Inserted, TSIMessageKind::CardRead };
    EXPECT_EQ(fed.Kinds, expected);
    ASSERT_EQ(fed.Cards.size(), 2u);
    EXPECT_EQ(fed.Cards[1]->CardNumber, "600003");
}

TEST(SIByteDecoder, InsertionBytesInsideACompleteCard6AreData)
{
    // The first data bytes of block 0 hold 02 46 49 03 and arrive unescaped (only DLE escaped):
    // neither while the sections arrive nor once they are complete and checked is the card taken
    // for an SI-Card 5 put in.
    const TSICard6Data card = SICardSamples::Card6("600004", 3);
    auto blocks = SICardImage::Card6Blocks(card);
    blocks[0][0] = 0x02, blocks[0][1] = 0x46, blocks[0][2] = 0x49, blocks[0][3] = 0x03;
    QByteArray frames;
    for (int k = 0; k < 3; ++k) {
        // Each section is 0x83 and a block number (0, then 6 and 7), then the block and a checksum
        // over all of these. The checksum byte is added before escaping, so it is doubled too if
        // it equals 0x10.
        QByteArray section = Raw({ 0x83, k == 0 ? 0 : 5 + k });
        for (auto b : blocks[std::size_t(k)])
            section.append(char(b));
        unsigned sum = 0;
        for (char b : section)
            sum += std::uint8_t(b);
        section.append(char(sum & 0xFF));
        frames += Raw({ 0x02, 0x61 });
        for (char b : section) {
            if (std::uint8_t(b) == 0x10)
                frames.append(char(0x10));
            frames.append(b);
        }
        frames += Raw({ 0x03 });
    }
    TSIByteDecoder decoder;
    // The card 6 insertion comes first, so the decoder awaits exactly these three sections.
    TFed fed = FeedAll(decoder, SICardImage::InsertedFrame(card) + frames);
    ASSERT_EQ(
        fed.Kinds, (std::vector<TSIMessageKind> { TSIMessageKind::Card6Inserted, TSIMessageKind::CardRead }));
    EXPECT_EQ(fed.Cards[0]->CardNumber, "600004");
    EXPECT_EQ(fed.Cards[0]->NumberOfPunchedControls, 3);
}

TEST(SIByteDecoder, StrayCardDataStartHidesNoInsertionAfterIt)
{
    using K = TSIMessageKind;
    // These bytes open like card 5 memory that never completes.
    const QByteArray stray = Raw({ 0x02, 0x31, 0x00, 0x03, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48 });
    const QByteArray inserted5 = Raw({ 0x02, 0x46, 0x49, 0x03 });
    const TSICard5Data card5 = SICardSamples::Card5("00042", 3);
    const TSICard6Data card6 = SICardSamples::Card6("600005", 2);
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        std::vector<K> Kinds;
    };
    const TCase cases[] = {
        { "before an SI-Card 5 insertion", stray + inserted5, { K::Card5Inserted } },
        { "before an SI-Card 6 insertion", stray + SICardImage::InsertedFrame(card6), { K::Card6Inserted } },
        { "card 6 data start", Raw({ 0x02, 0x61, 0x00, 0x03 }) + stray.mid(4) + inserted5,
            { K::Card5Inserted } },
        { "left after a card was read", inserted5 + SICardImage::Card5Frame(card5) + stray + inserted5,
            { K::Card5Inserted, K::CardRead, K::Card5Inserted } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSIByteDecoder decoder;
        const TFed fed = FeedAll(decoder, c.Bytes);
        EXPECT_EQ(fed.Kinds, c.Kinds);
    }

    // While SI-Card 5 memory is awaited, its start hides what follows; once the memory is given
    // up with the stale buffer, the same bytes hide nothing.
    TSIByteDecoder decoder;
    // After this insertion the decoder awaits card 5 memory, so the stray start is taken as that
    // memory and hides the card 6 insertion behind it.
    EXPECT_EQ(FeedAll(decoder, inserted5).Kinds, std::vector<K> { K::Card5Inserted });
    EXPECT_TRUE(FeedAll(decoder, stray + SICardImage::InsertedFrame(card6)).Kinds.empty());
    // Clear gives up the awaited memory, so the same stray start no longer hides the insertion
    // that follows.
    decoder.Clear();
    EXPECT_EQ(FeedAll(decoder, stray + inserted5).Kinds, std::vector<K> { K::Card5Inserted });
}
