#pragma once

#include "core/evaluation/SICardData.h"

#include <initializer_list>
#include <memory>
#include <utility>

// A card as a station would give it: punches (code, card seconds) in slots from 1, the finish and
// start punches (61166 when the card has none).
inline std::unique_ptr<TSICardData> MakeCard(int aCardType,
    std::initializer_list<std::pair<int, int>> aPunches, int aFinishSeconds, int aStartSeconds = SINoTime)
{
    auto card = CreateCardData(aCardType);
    card->CheckTimeSeconds = SINoTime;
    card->StartTimeSeconds = aStartSeconds;
    card->FinishTimeSeconds = aFinishSeconds;
    card->NumberOfPunchedControls = 0;
    for (const auto& [code, seconds] : aPunches) {
        ++card->NumberOfPunchedControls;
        card->PunchedControl[std::size_t(card->NumberOfPunchedControls)] = code;
        card->PunchedSeconds[std::size_t(card->NumberOfPunchedControls)] = seconds;
    }
    return card;
}

// An SI-Card 5 numbered aNumber that punched 31, 32 and 33 from 10:05 and finished at 10:20.
inline TSICard5Data FinishedCard5(int aNumber)
{
    const auto card = MakeCard(1, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
    TSICard5Data result = static_cast<const TSICard5Data&>(*card);
    result.CardNumber = QString::number(aNumber);
    return result;
}
