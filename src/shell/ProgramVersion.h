#pragma once

#include <QString>

// The program's name and version as the title bar, the splash window and the translation download
// show and send them.
inline const QString ProgramName = QStringLiteral("Quorva");
inline const QString ProgramVersionText = QStringLiteral("4.4.2.2");
constexpr int ProgramBuildNumber = 4422;

// "Quorva 4.4.2.2": the main window's title without a competition.
inline QString ProgramTitle()
{
    return ProgramName + QLatin1Char(' ') + ProgramVersionText;
}
