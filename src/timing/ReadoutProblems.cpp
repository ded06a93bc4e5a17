/*
 * Turns readout problem codes into translated texts and parses card numbers. A buffer row's
 * ProblemType is read as bit flags, and only one problem is named per row.
 */
#include "timing/ReadoutProblems.h"

#include "core/base/Translations.h"
#include "timing/DecimalText.h"

#include <stdexcept>

QString GetReadoutProblemText(int aProblem)
{
    switch (aProblem) {
    case rpUnknownChipNumber:
        return Tr(QStringLiteral("STR_ERROR_UNKNOWN_CHIP_NUMBER"), QStringLiteral("Unknown chip number"));
    case rpNoStartTime:
        return Tr(QStringLiteral("STR_ERROR_NO_START_TIME"), QStringLiteral("No start time"));
    case rpNoFinishTime:
        return Tr(QStringLiteral("STR_ERROR_NO_FINISH_TIME"), QStringLiteral("No finish time in chip"));
    case rpCourseNotAssigned:
        return Tr(QStringLiteral("STR_ERROR_COURSE_NOT_ASSIGNED"), QStringLiteral("Course not assigned"));
    case rpCourseHasNoControls:
        return Tr(
            QStringLiteral("STR_COURSE_DOES_NOT_HAVE_CONTROLS"), QStringLiteral("No controls in course"));
    case rpDuplicatedChipNumber:
        return Tr(QStringLiteral("STR_DUPLICATED_CHIP_NUMBER"), QStringLiteral("Duplicated chip number"));
    // Unknown codes and combined codes give empty text.
    default:
        return {};
    }
}

QString GetReadoutBufferReasonText(int aProblem)
{
    // The mask doubles from rpUnknownChipNumber to rpDuplicatedChipNumber, and the first set bit
    // found wins.
    for (int bit = rpUnknownChipNumber; bit <= rpDuplicatedChipNumber; bit <<= 1)
        if ((aProblem & bit) != 0)
            return GetReadoutProblemText(bit);
    return {};
}

int ParseCardNumber(const QString& aCardNumber)
{
    if (const std::optional<int> value = ParseDecimalDigits(aCardNumber))
        return *value;
    // Text that is not decimal digits throws invalid_argument quoting at most 20 characters of the
    // input.
    throw std::invalid_argument("card number is not a number: " + aCardNumber.left(20).toStdString());
}
