#pragma once

#include <QPalette>
#include <QString>
#include <optional>

// Skins: a ".skinres" file in the program's Skins folder holds a palette and a style sheet that are
// laid over the Fusion style. The native look is the platform's own style with its own palette.
//
// A skin file is JSON:
//   { "palette": { "Window": "#f0f0f0", "Button": "#e0e4ea", "Highlight": "#316ac5", ... },
//     "styleSheet": "QToolBar { … }" }
// "palette" names colour roles of QPalette (all colour groups get the colour); "styleSheet" is
// optional.

struct TSkin
{
    QString FileName;
    QPalette Palette;
    QString StyleSheet;
};

// The skin commands: their control name, caption and the file they choose.
struct TSkinCommand
{
    const char* Name;
    const char* Caption;
    const char* FileName;
};
inline constexpr TSkinCommand SkinCommands[] = {
    { "UseImaginarySkinButton", "iMaginary", "iMaginary.skinres" },
    { "UseCaramelSkinButton", "Caramel", "Caramel.skinres" },
    { "UseOffice2010SkinButton", "Office 2010 Silver", "Office2010Silver.skinres" },
};
// The skin read while the main window is created (not applied until the settings say so).
inline const QString DefaultSkinFileName = QStringLiteral("Office2010Silver.skinres");

// Reads a skin file over aBase (the palette the skin starts from). Nothing, with the cause in
// aError, when the file is missing or not a skin.
std::optional<TSkin> LoadSkinFile(const QString& aFileName, const QPalette& aBase, QString* aError);

// The ribbons' colour scheme "Blue", which the windows' ribbons take while the native look is used:
// light blue faces and dark blue captions over aBase.
QPalette BlueRibbonScheme(const QPalette& aBase);
