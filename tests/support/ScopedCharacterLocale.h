#pragma once

#include <QByteArray>
#include <array>
#include <optional>

// Sets the environment's character locale (LC_ALL, LC_CTYPE, LANG) for the life of the object and
// puts the old values back afterwards. The program reads these anew for each file, so a test can
// run as a Russian or a Polish user without the machine having those locales generated.
class TScopedCharacterLocale
{
public:
    // nullptr leaves a variable unset.
    TScopedCharacterLocale(const char* aLcAll, const char* aLcCtype = nullptr, const char* aLang = nullptr)
    {
        const std::array<const char*, 3> values { aLcAll, aLcCtype, aLang };
        for (std::size_t i = 0; i < Names.size(); ++i) {
            if (qEnvironmentVariableIsSet(Names[i]))
                fPrevious[i] = qgetenv(Names[i]);
            if (values[i])
                qputenv(Names[i], values[i]);
            else
                qunsetenv(Names[i]);
        }
    }
    ~TScopedCharacterLocale()
    {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            if (fPrevious[i])
                qputenv(Names[i], *fPrevious[i]);
            else
                qunsetenv(Names[i]);
        }
    }
    TScopedCharacterLocale(const TScopedCharacterLocale&) = delete;
    TScopedCharacterLocale& operator=(const TScopedCharacterLocale&) = delete;

private:
    static constexpr std::array<const char*, 3> Names { "LC_ALL", "LC_CTYPE", "LANG" };
    std::array<std::optional<QByteArray>, 3> fPrevious;
};
