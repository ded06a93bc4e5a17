#pragma once

#include <QString>

// Why a card readout cannot become a result. A check gives exactly one code; the error buffer keeps
// it with the readout. Code 4 has a text but no check gives it.
enum TReadoutProblem : int {
    rpNone = 0,
    rpUnknownChipNumber = 1, // no competitor has the chip in the stage
    rpNoStartTime = 2,
    rpNoFinishTime = 4,
    rpCourseNotAssigned = 8,
    rpCourseHasNoControls = 16,
    rpDuplicatedChipNumber = 32, // two or more competitors have the chip in the stage
};

// The text of exactly this code (1, 2, 4, 8, 16 or 32); empty for any other value.
QString GetReadoutProblemText(int aProblem);

// The reason the error buffer shows for a stored code: the text of its lowest set bit among 1, 2,
// 4, 8, 16 and 32 (codes written by other programs may combine bits); empty for 0.
QString GetReadoutBufferReasonText(int aProblem);

// A card number as the program binds it: the decimal digits of a whole number that fits an
// integer, nothing else (no sign, blank or other character). Card numbers come from the station
// and from remote readouts; raises std::invalid_argument for anything else.
int ParseCardNumber(const QString& aCardNumber);
