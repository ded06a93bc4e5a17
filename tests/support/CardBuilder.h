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
