/*
 * Gives GoogleTest readable forms for Variant and QString: the Variant's type name, followed by
 * its text in parentheses when it holds a value, and strings in double quotes.
 */
#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <ostream>

// Readable values in GoogleTest failure messages.
inline void PrintTo(const Variant& aValue, std::ostream* aStream)
{
    static const char* const names[] = { "Unassigned", "Null", "Integer", "Float", "Text", "DateTime" };
    *aStream << names[int(aValue.type())];
    if (!aValue.isEmpty())
        *aStream << "(" << aValue.toString().toStdString() << ")";
}

inline void PrintTo(const QString& aValue, std::ostream* aStream)
{
    *aStream << '"' << aValue.toStdString() << '"';
}
