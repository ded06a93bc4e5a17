#pragma once

// The lists window's "CSV" and "HTML" commands on the list on show: the settings dialog
// (CSVExportSettingsForm.h, HTMLExportForm.h) over aParent, then the file, written whole or not at
// all. A file that cannot be written shows the system's cause in an error box and an older file
// stays as it was. Each returns whether a file was written. The PDF command is
// TListPrintCommands::RunPdfExport (ListPrinting.h).

#include "output/lists/ListCsvExport.h"
#include "output/lists/ListHtmlExport.h"

class QWidget;

bool RunListCsvExport(const TListTable& aTable, QWidget* aParent);
// aNow: the clock of the header block (the current time when empty).
bool RunListHtmlExport(const TListTable& aTable, QWidget* aParent, std::function<QDateTime()> aNow = {});

// The writing steps of the commands, with the dialogs' choices.
bool SaveListCsv(const TListTable& aTable, const QString& aFileName, const TListCsvOptions& aOptions);
bool SaveListHtml(const TListTable& aTable, const QString& aFileName, const TListHtmlOptions& aOptions);
