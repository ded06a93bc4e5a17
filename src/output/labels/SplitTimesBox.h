#pragma once

// The split-times box of a label (data type dtCompetitorSplitTimes): a competitor's punches of one
// stage laid against the course, one cell per course control with the time since the start and
// the leg time, a finish cell "F", then a cell for each punch that matched no control. Used above
// all on the result sheets printed at the finish desk.
//
// The work is split so that only the measuring and painting are left to the renderer:
//   TSplitTimesReader   reads a competitor's stored readout (one per label job, own connection)
//                       and gives the cells;
//   BuildSplitTimesCells  the cells from course controls and processed punches (pure);
//   PlaceSplitTimesCells  where each cell goes, from the column width W, the line height H and the
//                         box (pure).
// The renderer measures W (2 x the width of ":" + 6 x the widest digit) and H (the height of
// "WWJJjjŠŠČČgg") in the box's font, and draws each cell's header at (Right, Top) and its lines at
// Top + H and Top + 2 H, all right-aligned at Right, clipped to the box.

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "core/evaluation/PunchRecordFixer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TCompetition;
class TCompetitorForLoad;
class TFirebirdManager;
class TFbQuery;

// "--:--": a time that is missing, or one that cannot be trusted (an unsynchronised control, an
// untimed punch).
extern const QString SplitTimesNoTime;

struct TSplitTimesCell
{
    QString Header; // "3(33)", "*4(45)", "2(31...)", "F", "45*"
    QStringList Lines; // the time since the start, then the leg time; an extra punch has no leg line

    bool operator==(const TSplitTimesCell&) const = default;
};

// The control texts of the competitor's course for the stage (its own course, else its class's),
// Control1 up to the first empty one; empty without a course in the snapshot.
QStringList GetListOfControlsForCompetitor(
    const TCompetition& aSnapshot, const TCompetitorForLoad& aCompetitor, int aStage);

// The cells, from the course's control texts and the readout's punches processed from the
// competitor's absolute start (aFixer.AbsoluteStartTime). Controls are matched in course order,
// each against the punches after the last matched one: a control text lists its codes separated by
// ";" or ","; the first punch with one of them matches, the punches passed over on the way become
// extra punches and their legs add up into the matched control's leg; a control that no punch
// matches keeps the scan where it was. Times since the start are clock times in aFormat offset by
// the absolute start; leg times durations (offset 0).
std::vector<TSplitTimesCell> BuildSplitTimesCells(const QStringList& aCourseControls,
    const TPunchRecordFixer& aFixer, TStartTimeDisplayFormat aFormat, QChar aSeparator);

// Gap between two cell columns.
constexpr int SplitTimesColumnGap = 200;

struct TSplitTimesCellPosition
{
    int Right = 0; // the cell's texts end here
    int Top = 0; // its header line; the time lines follow at Top + H and Top + 2 H

    bool operator==(const TSplitTimesCellPosition&) const = default;
};

// Column j (from 1) of row group g (from 0) ends at aBoxLeft + j W + (j - 1) x 200 and starts at
// aBoxTop + 4 g H. Cells fill a row group left to right; the next cell goes to column 1 of the next
// group when its column would end past the box's right edge (so a box narrower than two columns
// puts every cell in column 1).
std::vector<TSplitTimesCellPosition> PlaceSplitTimesCells(
    int aCellCount, int aBoxLeft, int aBoxTop, int aBoxWidth, int aColumnWidth, int aLineHeight);

// Reads competitors' stored readouts for their split-times boxes. Made once per label job: it
// opens a connection of its own to aDatabase, prepares the readout statement and loads the
// unsynchronised controls and voided legs; a job preloads the readouts of its next labels in a few
// statements, and a box whose readout was not preloaded runs the statement again. Used by one
// thread at a time; database errors pass to the caller.
class TSplitTimesReader
{
public:
    explicit TSplitTimesReader(const TFirebirdManager& aDatabase);
    ~TSplitTimesReader();
    TSplitTimesReader(const TSplitTimesReader&) = delete;
    TSplitTimesReader& operator=(const TSplitTimesReader&) = delete;

    // Reads the readouts aReadoutIDs in a few statements (those read before are skipped), so that
    // the cells of many labels need no statement each. A readout not found is remembered as such.
    void Preload(const QList<int>& aReadoutIDs);
    // Whether aReadoutID was read already.
    bool IsRead(int aReadoutID) const { return fReadouts.contains(aReadoutID); }

    // The readout aReadoutID (a Null ID or one without rows gives a card-type-1 evaluator without
    // punches or finish) processed from aAbsoluteStart with the stage's settings; one read before is
    // taken from memory.
    std::unique_ptr<TPunchRecordFixer> ReadReadout(const Variant& aReadoutID, int aAbsoluteStart, int aStage);

    // The cells of the competitor's box for the stage, with the settings' OtherTimeFormat and
    // TimeSeparator; none (an empty box) when the competitor has no start time in the stage. The
    // zero time of the stage comes from the snapshot's competition row (0 without one).
    std::vector<TSplitTimesCell> ReadCells(
        const TCompetition& aSnapshot, const TCompetitorForLoad& aCompetitor, int aStage);

private:
    // A stored readout as read: its card type and finish time, its punches in ID order.
    struct TStoredReadout
    {
        bool Found = false;
        int CardType = 1;
        std::optional<int> FinishTime;
        struct TPunch
        {
            int Code = 0;
            int Time = 0;
            int ID = 0;
        };
        std::vector<TPunch> Punches;
    };

    std::unique_ptr<TFbQuery> fQuery;
    QHash<int, TStoredReadout> fReadouts;
    std::vector<TUnsyncControl> fUnsyncControls;
    std::vector<TVoidedLeg> fVoidedLegs;
};
