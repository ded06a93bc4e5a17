/*
 * Holds the global list of number display formats. Initialize appends the four built-in float
 * formats, each owned by the list, in the order they are added.
 */
#include "core/base/FormatManager.h"

std::unique_ptr<TFormatManager> FormatManager;

void TFormatManager::Initialize()
{
    // A second call appends the four formats again, so the list then holds duplicates.
    for (const char* format : { "%g", "%2.2f", "%2.2n", "%2.2m" })
        AddFormatItem(QString::fromLatin1(format), QString(), TFormatDataType::ftFloat);
}

void TFormatManager::AddFormatItem(
    const QString& aFormatString, const QString& aDescription, TFormatDataType aFormatType)
{
    ListOfFormats.push_back(
        std::make_unique<TFormatItem>(TFormatItem { aFormatString, aDescription, aFormatType }));
}
