/*
 * Keeps the page, page count, zoom and busy and more-pages flags, and derives from them which
 * preview commands are on and the status line. All four navigation methods go through GoToPage,
 * which refuses a page out of range or equal to the current one, so their result tells the widget
 * whether to redraw.
 */
#include "output/pages/PreviewState.h"

#include "core/base/Translations.h"
#include "core/base/Variant.h"

#include <algorithm>

void TPreviewState::SetPageCount(int aPageCount, bool aMorePages)
{
    fPageCount = aPageCount > 0 ? aPageCount : 0;
    // A new document starts at page 1, or at 0 when it has no pages.
    fPage = fPageCount > 0 ? 1 : 0;
    fMorePages = aMorePages;
}

void TPreviewState::SetReadyPages(int aPageCount, bool aMorePages)
{
    fPageCount = aPageCount > 0 ? aPageCount : 0;
    // The page shown stays within 1..count: page 4 with 3 ready pages becomes 3, and with no pages
    // it becomes 0.
    fPage = std::clamp(fPage, fPageCount > 0 ? 1 : 0, fPageCount);
    fMorePages = aMorePages;
}

bool TPreviewState::ZoomIn()
{
    if (fZoom >= MaxZoom)
        return false;
    fZoom = int(RoundHalfEven(fZoom * 1.5));
    return true;
}

bool TPreviewState::ZoomOut()
{
    if (fZoom <= MinZoom)
        return false;
    fZoom = int(RoundHalfEven(fZoom / 1.5));
    return true;
}

bool TPreviewState::GoToPage(int aPage)
{
    if (aPage < 1 || aPage > fPageCount || aPage == fPage)
        return false;
    fPage = aPage;
    return true;
}

bool TPreviewState::FirstPage()
{
    return GoToPage(1);
}

bool TPreviewState::PreviousPage()
{
    // On page 1 this asks for page 0, which GoToPage refuses.
    return GoToPage(fPage - 1);
}

bool TPreviewState::NextPage()
{
    return GoToPage(fPage + 1);
}

bool TPreviewState::LastPage()
{
    return GoToPage(fPageCount);
}

TPreviewCommands TPreviewState::Commands() const
{
    TPreviewCommands commands;
    // While busy, every flag keeps its default: all false except Close.
    if (fBusy)
        return commands;
    const bool pages = fPageCount > 0;
    commands.ZoomIn = fZoom < MaxZoom;
    commands.ZoomOut = fZoom > MinZoom;
    commands.FirstPage = commands.PreviousPage = pages && fPage > 1;
    // With more pages coming, Next and Last stay on even at the last ready page.
    commands.NextPage = commands.LastPage = pages && (fPage < fPageCount || fMorePages);
    commands.Print = commands.PrintCurrentPage = commands.ExportPdf = pages;
    commands.PrinterSetup = true;
    return commands;
}

QString TPreviewState::StatusText() const
{
    return Tr(QStringLiteral("STR_PAGE"), QStringLiteral("Page")) + u' ' + QString::number(fPage) + u'/'
        + QString::number(fPageCount) + (fMorePages ? QStringLiteral("\u2026") : QString());
}
