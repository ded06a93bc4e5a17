#pragma once

#include "core/evaluation/SICardData.h"

#include <QByteArray>
#include <array>
#include <cstdint>

// Card memory as a SportIdent station sends it, built from card data: the inverse of the reader's
// decoding, for tests, benchmarks and the simulated station.
namespace SICardImage {

using TBlock = std::array<std::uint8_t, 128>;

// NumberOfPunchedControls is written as the punch pointer (count + 1) whatever its value; punches
// 1 to 30 and the codes of slots 31 to 36 are written. CardNumber: up to five digits of number,
// digits in front of them are the series.
TBlock Card5Block(const TSICard5Data& aCard);
// NumberOfPunchedControls is written as the count whatever its value; up to 64 punches.
std::array<TBlock, 3> Card6Blocks(const TSICard6Data& aCard);

// The bytes with a DLE in front of every byte below 20 hex, as a station sends them.
QByteArray Stuffed(const QByteArray& aBytes);

// Whole answers to the read commands, stuffed; with aCorruptChecksum the (last) checksum is off by one.
QByteArray Card5Frame(const TSICard5Data& aCard, bool aCorruptChecksum = false);
QByteArray Card6Frames(const TSICard6Data& aCard, bool aCorruptChecksum = false);
QByteArray CardFrames(const TSICardData& aCard, bool aCorruptChecksum = false);
// The frame the station sends when the card is put in.
QByteArray InsertedFrame(const TSICardData& aCard);

}
