// Bytes from a serial line into the SportIdent decoder: whatever arrives, the buffer stays bounded
// and every card handed on is one the rest of the program can take.
#include "timing/SIByteDecoder.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool aCondition)
{
    if (!aCondition)
        __builtin_trap();
}

void CheckCard(const TSICardData& aCard)
{
    const int limit = aCard.CardType() == 1 ? SIProtocol::Card5Punches : SIProtocol::Card6Punches;
    Check(aCard.NumberOfPunchedControls >= -1 && aCard.NumberOfPunchedControls <= limit);
    bool numeric = false;
    aCard.CardNumber.toLongLong(&numeric);
    Check(numeric);
    for (int n = 1; n <= aCard.NumberOfPunchedControls; ++n)
        Check(aCard.PunchedControl[n] >= 0 && aCard.PunchedControl[n] <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    TSIByteDecoder decoder;
    for (std::size_t k = 0; k < aSize; ++k) {
        TSIMessage message = decoder.Feed(aData[k]);
        Check(decoder.BufferSize() <= TSIByteDecoder::MaxBufferedBytes);
        Check((message.Kind == TSIMessageKind::CardRead) == bool(message.Card));
        if (message.Card)
            CheckCard(*message.Card);
        if (message.Kind != TSIMessageKind::None)
            Check(decoder.BufferSize() == 0);
    }
    // The block decoders straight, on raw bytes.
    if (aSize >= 3 * 128) {
        const std::span<const std::uint8_t, 128> d0(aData, 128), d1(aData + 128, 128), d2(aData + 256, 128);
        CheckCard(*DecodeCard5Block(d0));
        if (auto card6 = DecodeCard6Blocks(d0, d1, d2))
            CheckCard(*card6);
    }
    return 0;
}
