#pragma once

#include <QString>
#include <memory>
#include <vector>

enum class TFormatDataType { ftText, ftFloat, ftInteger, ftDate };

// A number display format offered to report boxes ("%2.2f" and the like).
struct TFormatItem
{
    QString FormatString;
    QString Description;
    TFormatDataType FormatDataType = TFormatDataType::ftText;
};

class TFormatManager
{
public:
    // Adds the built-in formats, in order: general, fixed, with thousands separators, money.
    void Initialize();
    void AddFormatItem(
        const QString& aFormatString, const QString& aDescription, TFormatDataType aFormatType);

    std::vector<std::unique_ptr<TFormatItem>> ListOfFormats;
};

// Exists for the whole run; filled once when the main window is first shown.
extern std::unique_ptr<TFormatManager> FormatManager;
