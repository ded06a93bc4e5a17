#pragma once

class QWidget;
class TMainWindowServices;

// Gives a window's ribbon the main window's ribbon colours (TMainWindowServices::RibbonPalette) now
// and again after every change of the program's look (a skin chosen, the native look back), so a
// ribbon opened under one look follows the next. aServices must outlive aRibbon.
void FollowRibbonColours(QWidget& aRibbon, const TMainWindowServices& aServices);
