/*
 * Builds card 5 and card 6 data with fixed times, names and a given number of punches, so readers
 * and their benchmarks can be checked against known values.
 */
#pragma once

#include "core/evaluation/SICardData.h"

#include <QString>

// Cards with every field set, for tests and benchmarks of the readers.
namespace SICardSamples {

inline TSICard5Data Card5(const QString& aNumber, int aPunches)
{
    TSICard5Data card;
    card.CardNumber = aNumber;
    card.NumberOfPunchedControls = aPunches;
    card.CheckTimeSeconds = 36000;
    card.StartTimeSeconds = 36120;
    card.FinishTimeSeconds = 39999;
    // Slots above aPunches are zeroed; with aPunches 3 the controls are 31 to 33, at 36180, 36240
    // and 36300 s.
    for (int n = 1; n <= 30; ++n) {
        card.PunchedControl[n] = n <= aPunches ? 30 + n : 0;
        card.PunchedSeconds[n] = n <= aPunches ? 36120 + 60 * n : 0;
    }
    // Slots 31 to 36 always get codes 131 to 136 and no time, whatever aPunches is.
    for (int n = 31; n <= 36; ++n) {
        card.PunchedControl[n] = 100 + n;
        card.PunchedSeconds[n] = SINoTime;
    }
    return card;
}

inline TSICard6Data Card6(const QString& aNumber, int aPunches)
{
    TSICard6Data card;
    card.CardNumber = aNumber;
    card.NumberOfPunchedControls = aPunches;
    card.ClearTimeSeconds = 45000;
    card.CheckTimeSeconds = 45010;
    card.StartTimeSeconds = 45600;
    card.FinishTimeSeconds = 50000;
    card.LastName = QStringLiteral("Nordström");
    card.FirstName = QStringLiteral("Åsa");
    card.Country = QStringLiteral("SWE");
    card.Club = QStringLiteral("OK Linné");
    // Only the first aPunches slots are set, at most 64; n % 200 leaves n unchanged in that range,
    // so punch 2 is control 33 at 45660 s.
    for (int n = 1; n <= qMin(aPunches, 64); ++n) {
        card.PunchedControl[n] = 31 + n % 200;
        card.PunchedSeconds[n] = 45600 + 30 * n;
    }
    return card;
}

}
