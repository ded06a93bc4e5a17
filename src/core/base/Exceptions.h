#pragma once

#include <QString>
#include <stdexcept>

// The program's own checks raise this with a number that the catching code tests to choose its
// translated message (the catalogue of numbers lives with the raise sites); Param carries an extra
// value, such as the online service's error code for number 6.
class QRVBasicException : public std::runtime_error
{
public:
    QRVBasicException(int aErrorNumber, const QString& aErrorMessage);
    QRVBasicException(int aErrorNumber, int aParam, const QString& aErrorMessage);

    int ErrorNumber() const { return FErrorNumber; }
    int Param() const { return FParam; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    int FErrorNumber;
    int FParam = 0;
};
