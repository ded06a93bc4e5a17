/*
 * Wraps a message and the status vector's gds codes in one exception, and searches those codes.
 */
#include "core/fb/FbError.h"

#include <algorithm>

EFirebirdError::EFirebirdError(const QString& aMessage, std::vector<std::intptr_t> aGdsCodes)
    : std::runtime_error(aMessage.toStdString())
    , fGdsCodes(std::move(aGdsCodes))
{
}

bool EFirebirdError::HasGdsCode(std::intptr_t aCode) const
{
    return std::find(fGdsCodes.begin(), fGdsCodes.end(), aCode) != fGdsCodes.end();
}
