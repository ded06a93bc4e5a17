#pragma once

// What the page preview shows and allows, without a window: the current page, the page count, the
// zoom, and whether a layout is running. The preview widget (output/pages/ui/PagePreview.h) only draws it.
//
// Zoom in multiplies by 1.5 while the zoom is below 400 %, zoom out divides by 1.5 while it is above
// 10 %, each rounded with halves to even (from 50 %: 75, 112, 168, 252, 378, 567).

#include <QString>

struct TPreviewCommands
{
    bool ZoomIn = false;
    bool ZoomOut = false;
    bool FirstPage = false;
    bool PreviousPage = false;
    bool NextPage = false;
    bool LastPage = false;
    bool Print = false;
    bool PrintCurrentPage = false;
    bool PrinterSetup = false;
    bool ExportPdf = false;
    bool Close = true;

    bool operator==(const TPreviewCommands&) const = default;
};

class TPreviewState
{
public:
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 400;

    int Page() const { return fPage; } // from 1; 0 without pages
    int PageCount() const { return fPageCount; }
    int Zoom() const { return fZoom; } // percent; 0 for "whole page"
    bool Busy() const { return fBusy; }

    // A new document: its page count, the first page shown (none without pages). aMorePages: the
    // document is still being laid out and aPageCount pages of it are whole.
    void SetPageCount(int aPageCount, bool aMorePages = false);
    // More pages of the document are whole (aMorePages: still more to come); the page shown stays.
    void SetReadyPages(int aPageCount, bool aMorePages);
    bool MorePages() const { return fMorePages; }
    void SetZoom(int aZoom) { fZoom = aZoom; }
    // A layout is running: every command but Close is off.
    void SetBusy(bool aBusy) { fBusy = aBusy; }

    // Each returns whether anything changed.
    bool ZoomIn();
    bool ZoomOut();
    bool FirstPage();
    bool PreviousPage();
    bool NextPage();
    bool LastPage();
    bool GoToPage(int aPage);

    TPreviewCommands Commands() const;
    // "Page 2/5"; "Page 0/0" without pages; "Page 2/5…" while more pages are being laid out. While
    // more pages come, Next and Last page stay on at the last page laid out (the window lays out
    // what they need first).
    QString StatusText() const;

private:
    int fPage = 0;
    int fPageCount = 0;
    int fZoom = 100;
    bool fBusy = false;
    bool fMorePages = false;
};
