#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Result sheets: the small printout a competitor gets after the finish. Per readout the finish desk
// prints the sheet at once, collects it in a spool for later, or prints nothing, by the settings'
// ResultSheetsType; the organiser can always print one by hand.

enum TResultSheetsType : int {
    rstNone = 0,
    rstSpool = 1,
    rstAutomatic = 2,
};

// What the result-sheet printing gets: the competitors' IDs in order and the stage. Passed to the
// main window's modal command PrintResultSheets as a QVariant.
struct TResultSheetsJob
{
    QList<int> CompetitorIDs;
    int Stage = 1;

    QVariant ToVariant() const;
    // Nothing when aValue is no job (or an empty one).
    static std::optional<TResultSheetsJob> FromVariant(const QVariant& aValue);
};

// The decision and the spool (ProcessResultSheets, RefreshSpooledButtonCaption). Printing goes
// through aPrint, which is never called with an empty list and says whether the job was printed;
// a job that failed keeps what was spooled.
class TResultSheets
{
public:
    using TPrint = std::function<bool(const QList<int>& aCompetitorIDs)>;

    explicit TResultSheets(TPrint aPrint);

    // One competitor's sheet (aID), or the spool (none), by aType: None prints aID only when
    // forced; Automatic prints aID; Spool adds aID to the spool unless forced (once per competitor,
    // in the order of arrival), and forced prints aID, or without one the whole spool in one job,
    // which then empties. True when something was printed.
    bool ProcessResultSheets(std::optional<int> aID, bool aForcePrint, int aType);
    // The spool button: the spool printed in one job and emptied (type Spool only).
    bool PrintSpooled(int aType);
    void ClearSpool();

    const QList<int>& Spooled() const { return mListOfSpooledIds; }
    // The spool button's caption: the number of spooled sheets.
    QString SpooledButtonCaption() const { return QString::number(mListOfSpooledIds.size()); }

    // Called whenever the spool changed (RefreshSpooledButtonCaption).
    std::function<void()> SpoolChanged;

private:
    bool Print(const QList<int>& aIDs);
    void Changed();

    TPrint fPrint;
    QList<int> mListOfSpooledIds;
};

// What the result-sheet settings dialog shows of a label design, and whether it may print result
// sheets. The labels code reads designs; the program hands its reader to the finish desk.
struct TResultSheetDesignFacts
{
    QString PaperSize; // width "x" height in whole millimetres: "80 x 200"
    QString Orientation; // "Portrait" or "Landscape"
    QString Labels; // columns "x" rows: "1 x 1"
    // Why the design cannot print result sheets (one of club labels); empty when it can.
    QString Refusal;
};
// Reads the design file aName of the per-user folder "Labels"; nothing when it cannot be read (the
// reader has said why).
using TResultSheetDesignReader = std::function<std::optional<TResultSheetDesignFacts>(const QString& aName)>;

// The label designs offered for result sheets: the names of the normal files in the per-user
// folder "Labels" (no folders, no hidden files, no name that could lead outside the folder), by
// name ignoring letter case; empty when the folder is missing.
QStringList ResultSheetsLabelFiles();
// The design the settings dialog selects: aSetting when listed, else the first, else none (-1).
int ResultSheetsLabelIndex(const QStringList& aFiles, const QString& aSetting);
