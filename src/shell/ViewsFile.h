#pragma once

#include "shell/ViewsUnit.h"

#include <QString>

// The views file keeps, between runs, the width and visibility of every column of the five grid
// views, the competitors view's switch for the custom-field columns and the widths of the
// custom-field columns by field GUID: tagged values (TaggedValueStream.h) headed by
// ViewsFileHeader, then the blocks of the countries, classes, courses, clubs and competitors
// managers, then the GUID table in GUID order. Nothing else of a view is stored.

extern const QString ViewsFileHeader; // "Quorva views v4.0.0"

// Views.dat in the per-user data folder.
QString ViewsFileName();

// Writes aViews atomically: a file that cannot be created is skipped without a word; a failure
// while writing shows STR_ERROR_SAVING_VIEWS with the cause and keeps the previous file. True when
// the file was written.
bool SaveViewsFile(const TGridViews& aViews, const QString& aFileName);

// Applies a stored file to the existing views; true when it was read to its end.
// - no file, or one that cannot be opened: false, nothing changed, no message;
// - another header (a settings file): STR_ERROR_NOT_VIEWS_FILE, false, nothing changed;
// - damage (a cut, a wrong tag): STR_ERROR_LOADING_VIEWS_FILE, false; what was read before the
//   damage stays applied, the views not reached keep what they had. No count read from the file
//   sizes anything.
bool LoadViewsFile(TGridViews& aViews, const QString& aFileName);

// The program's views (GridViews) and file; nothing and false while GridViews is null.
bool SaveViewsFile();
bool LoadViewsFile();
