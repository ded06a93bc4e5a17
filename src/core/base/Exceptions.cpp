/*
 * Builds the program's numbered exception: the message passes to std::runtime_error as UTF-8
 * bytes, which Message() decodes back through what().
 */
#include "core/base/Exceptions.h"

QRVBasicException::QRVBasicException(int aErrorNumber, const QString& aErrorMessage)
    : std::runtime_error(aErrorMessage.toStdString())
    , FErrorNumber(aErrorNumber)
{
}

QRVBasicException::QRVBasicException(int aErrorNumber, int aParam, const QString& aErrorMessage)
    : std::runtime_error(aErrorMessage.toStdString())
    , FErrorNumber(aErrorNumber)
    , FParam(aParam)
{
}
