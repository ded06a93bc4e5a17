#include "timing/ReadoutProblems.h"

#include "core/base/Translations.h"

#include <limits>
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
    default:
        return {};
    }
}

QString GetReadoutBufferReasonText(int aProblem)
{
    for (int bit = rpUnknownChipNumber; bit <= rpDuplicatedChipNumber; bit <<= 1)
        if ((aProblem & bit) != 0)
            return GetReadoutProblemText(bit);
    return {};
}

int ParseCardNumber(const QString& aCardNumber)
{
    if (aCardNumber.isEmpty() || aCardNumber.size() > 10)
        throw std::invalid_argument("card number is not a number: " + aCardNumber.toStdString());
    qint64 value = 0;
    for (const QChar c : aCardNumber) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw std::invalid_argument("card number is not a number: " + aCardNumber.toStdString());
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > std::numeric_limits<int>::max())
        throw std::invalid_argument("card number out of range: " + aCardNumber.toStdString());
    return int(value);
}
