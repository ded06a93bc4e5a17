#include "core/base/Globals.h"

TSettings* ProgramSettings = nullptr;

TSettings::TSettings()
    : ListsFont(QStringLiteral("Arial"), 8)
{
    // The platform's default family, only larger.
    ListsGroupTitleFont.setPointSize(12);
}

const TSettings& CurrentSettings()
{
    static const TSettings defaults;
    return ProgramSettings ? *ProgramSettings : defaults;
}
