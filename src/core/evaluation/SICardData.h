#pragma once

#include <QString>
#include <array>
#include <memory>

// The content of one SportIdent card readout, as the station reader, a remote readout or a stored
// readout gives it. The variant is the card type: TSICard5Data (type 1, 12-hour clock) or
// TSICard6Data (type 2, 24-hour clock). Times are seconds of the card's clock; 61166 marks a
// punch without time. Only slots 1..NumberOfPunchedControls are meaningful.
//
// It lives beside the evaluation routines because they read it; the readers that produce it are in
// the timing library.
constexpr int SINoTime = 61166;
constexpr int SIMaxPunches = 200;

class TSICardData
{
public:
    virtual ~TSICardData() = default;

    int NumberOfPunchedControls = 0; // may be -1 or 0 for none
    QString CardNumber; // decimal text, always convertible to an integer
    // Slots 1..200; index 0 is unused so that slot numbers read as in the card's layout.
    std::array<int, SIMaxPunches + 1> PunchedControl {};
    std::array<int, SIMaxPunches + 1> PunchedSeconds {};
    int CheckTimeSeconds = 0;
    int StartTimeSeconds = 0;
    int FinishTimeSeconds = 0;

    // 1 for an SI-Card 5, 2 for an SI-Card 6.
    virtual int CardType() const = 0;

protected:
    TSICardData() = default;
    TSICardData(const TSICardData&) = default;
    TSICardData& operator=(const TSICardData&) = default;
};

class TSICard5Data final : public TSICardData
{
public:
    int CardType() const override { return 1; }
};

class TSICard6Data final : public TSICardData
{
public:
    int ClearTimeSeconds = 0;
    QString FirstName;
    QString LastName;
    QString Club;
    QString Country;

    int CardType() const override { return 2; }
};

// An empty card 5 for card type 1 and an empty card 6 for any other value.
std::unique_ptr<TSICardData> CreateCardData(int aCardType);
