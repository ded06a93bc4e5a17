#pragma once

// The fixed competitor export ("Export data"): every competitor running in one stage, one line
// each, in the column layout of the OE2003 competitor file, so that another orienteering program
// can take over entries, start times, results and punches. The layout cannot be changed: a header
// line, then per competitor 46 named fields (47 with the National ID) each followed by ";", then a
// control code and punch time pair per punch record of the stage before the finish. Lines end with
// CR LF; the text is in the Windows code page of the interface language.

#include "core/base/WindowsCodePages.h"
#include "output/export/ExportFile.h"

#include <QString>

class QIODevice;
class TFbConnection;
class TFirebirdManager;
class TCompetition;

// The two header lines, as the peers expect them to the letter.
QString FixedExportHeader(bool aAddNationalID);

// Loads what the export reads (competitors with vacant places, classes, clubs, countries, courses
// and the punches matched to the courses) from the open competition into an empty snapshot.
// Database errors pass on. Without a database, the open competition's.
void LoadCompetitionForFixedExport(TCompetition& aCompetition);
void LoadCompetitionForFixedExport(
    TCompetition& aCompetition, TFirebirdManager& aDatabase, TFbConnection& aConnection);

// Writes the export of aStage (1..10) from a loaded snapshot to aDevice: places in the class for
// the competitors whose time counts in the stage (the others keep the Position they had), the
// snapshot sorted by class and place, then the header and one line per competitor whose IsRunning
// of the stage is not 0. The snapshot's order and Positions change. Raises EExportError when the
// device fails or the stage is out of range.
TExportSummary WriteFixedCompetitorExport(TCompetition& aCompetition, int aStage, bool aAddNationalID,
    TWindowsCodePage aCodePage, QIODevice& aDevice);

// The whole command: loads the open competition and writes aFileName, which is replaced only when
// the whole export was written (WriteExportFile). Raises EExportError, or the database's error.
TExportSummary ExportCompetitorsData(
    const QString& aFileName, int aStage, bool aAddNationalID, TWindowsCodePage aCodePage);
