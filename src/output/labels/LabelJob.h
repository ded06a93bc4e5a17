#pragma once

// A label job: everything the label preview, the printing, the PDF export and the result sheets
// do with a design short of painting. It loads the snapshot the design needs, yields the objects
// (competitors or clubs) that get a label in sheet order with their place on the page, and tells for
// every box of the current label what to paint: a line of text, a picture, or split-time cells.
//
// Use (one thread, the one whose connection is given):
//   TLabelJob job(design, stage, pages);          // pages: -1 all, else the preview's page count
//   job.Load(*CompetitionDatabase, *CompetitionConnection);
//   while (job.Next()) {                          // raises on expression errors: stop and report
//       TLabelPlacement at = job.Placement();     // start a new page when at.Page changes
//       for (const auto& box : design.ListOfBoxes) {
//           TLabelBoxContent content = job.BoxContent(*box);
//           ...paint content at at.Left + box->Left, at.Top + box->Top...
//       }
//   }
// A job reads the design and never changes it; the design must outlive the job.

#include "output/labels/Labels.h"
#include "output/labels/SplitTimesBox.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TCompetition;
class TCompetitorForLoad;
class TClubForLoad;
class TFirebirdManager;
class TFbConnection;

// The text of the design's print condition: the operand's expression compared with
// ConditionOperand2 by the operator, e.g. Pos('M21',UPPER(COMPETITOR_CLASS))=1 or
// COMPETITOR_START_NUMBER>100. A text value is upper-cased and quoted, its quotes doubled; an
// integer value must read as an integer (blanks around allowed), else EExpression "Invalid integer
// value". Empty for dtNone and for opNone. An operand without a catalogue entry raises
// QRVBasicException 9 " TLabelsPreviewForm.CheckCondition: No such operand in dictionary.".
QString LabelConditionText(const TLabelDesign& aDesign);

// Whether an object passes the design's print condition: true without one; else the condition is
// parsed with aCompetitor or aClub as the snapshot's current object (the other set to none) and its
// Boolean value returned. Expression errors pass on (an operand without operator has an empty
// condition and raises "Unexpected end of factor").
bool CheckCondition(const TLabelDesign& aDesign, TCompetitorForLoad* aCompetitor, TClubForLoad* aClub,
    TCompetition& aSnapshot);

// Where the current label goes.
struct TLabelPlacement
{
    int Page = 1; // from 1
    int Row = 1; // from 1, top to bottom
    int Column = 1; // from 1, left to right
    // The label's top-left corner measured from the paper's edges; the renderer subtracts the
    // printer's unprintable offsets.
    int Left = 0;
    int Top = 0;
};

enum class TLabelBoxContentKind {
    Text, // one line of Text at the box's top edge, aligned by the box's Alignment, not wrapped
    Picture, // Image stretched onto the box (null for a metafile or an empty picture: nothing)
    ConditionalImage, // Image loaded from the file the box's expression named (null: nothing)
    SplitTimes, // Cells, placed with PlaceSplitTimesCells (none: an empty box)
};

struct TLabelBoxContent
{
    TLabelBoxContentKind Kind = TLabelBoxContentKind::Text;
    QString Text; // Text: the line; ConditionalImage: the file name as the expression gave it
    QImage Image;
    std::vector<TSplitTimesCell> Cells;
};

// The most a conditional image file may hold.
constexpr qint64 MaxConditionalImageSize = 32 * 1024 * 1024;

// The file a conditional image box names, when it is safe to read: aPath (relative ones are taken
// in aLabelsFolder) must resolve, links and ".." included, to a regular file inside aLabelsFolder of
// at most 32 MB. Otherwise none, and the reason goes to the program log.
std::optional<QByteArray> ReadConditionalImageFile(const QString& aPath, const QString& aLabelsFolder);

class TLabelJob
{
public:
    // aAutoStage: the stage of automatic-stage boxes. aNumberOfPreviewPages: -1 for every label,
    // else the number of pages to make. aLabelsFolder: where conditional images may come from.
    TLabelJob(const TLabelDesign& aDesign, int aAutoStage, int aNumberOfPreviewPages = -1);
    TLabelJob(const TLabelDesign& aDesign, int aAutoStage, int aNumberOfPreviewPages, QString aLabelsFolder);
    ~TLabelJob();
    TLabelJob(const TLabelJob&) = delete;
    TLabelJob& operator=(const TLabelJob&) = delete;

    // Loads the snapshot through aDatabase and aConnection: competitors (competitor designs),
    // classes, courses, countries and clubs, vacant places when the design prints them, sorted as
    // the design says, filtered to ListOfIDsToPrint for a ptPrintByID design. A limited preview of
    // a competitor design without condition and without places loads only as many competitors as
    // its pages hold. A design that shows places loads every competitor of the printed classes, so
    // that places count the whole field, and keeps only the listed ones as objects. Opens the
    // split-times reader (its own connection) when the design has a split-times box. Database
    // errors pass on.
    void Load(TFirebirdManager& aDatabase, TFbConnection& aConnection);

    TCompetition& Snapshot() { return *fSnapshot; }
    const TCompetition& Snapshot() const { return *fSnapshot; }
    // The snapshot, for freeing elsewhere; the job is done with it.
    std::unique_ptr<TCompetition> ReleaseSnapshot();

    // How many objects the snapshot offers (before the print condition and the page limit).
    int ObjectCount() const { return int(fCompetitors.size() + fClubs.size()); }

    // Moves to the next object that gets a label: it passes the print condition (when
    // ApplyPrintCondition is set) and fits in the page limit. False when none is left. Raises what
    // CheckCondition raises.
    bool Next();
    // Starts the objects over with the same snapshot (a second drawing of the same job).
    void Rewind();
    TCompetitorForLoad* Competitor() const { return fCompetitor; } // competitor designs
    TClubForLoad* Club() const { return fClub; } // club designs
    const TLabelPlacement& Placement() const { return fPlacement; }
    // Labels yielded so far; pages begun so far.
    int LabelCount() const { return fLabelCount; }
    int PageCount() const { return fLabelCount == 0 ? 0 : fPlacement.Page; }

    // What aBox (a box of the design) shows on the current label. Expression errors pass on; a
    // conditional image that cannot be read is a null image (logged).
    TLabelBoxContent BoxContent(const TLabelBox& aBox);

private:
    void SetCurrentObject(TCompetitorForLoad* aCompetitor, TClubForLoad* aClub);
    // Reads the readouts of the current and the next labels in aStage when the current one's is not
    // read yet.
    void ReadReadoutsAhead(int aStage);
    QImage ConditionalImage(const QString& aPath);

    const TLabelDesign& fDesign;
    int fAutoStage;
    int fNumberOfPreviewPages;
    QString fLabelsFolder;
    std::unique_ptr<TCompetition> fSnapshot;
    std::unique_ptr<TSplitTimesReader> fSplitTimes;
    std::vector<TCompetitorForLoad*> fCompetitors;
    std::vector<TClubForLoad*> fClubs;
    std::size_t fNextObject = 0;
    TCompetitorForLoad* fCompetitor = nullptr;
    TClubForLoad* fClub = nullptr;
    TLabelPlacement fPlacement;
    int fLabelCount = 0;
    QHash<QString, QImage> fConditionalImages; // by the name the expression gave
};
