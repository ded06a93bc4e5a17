#pragma once

// The label model: a design describes one sheet of equal labels (paper, grid, what a label stands
// for, which objects get one, border) and the boxes drawn inside every label. The organiser's
// envelope labels, bib cards and diplomas and the result sheets of the finish desk are all label
// designs. All lengths are integers in hundredths of a millimetre (A4 is 21000 by 29700).
//
// Files: LabelDesignFile.h. What a box shows for a competitor or club, and which objects get a
// label: LabelJob.h. The catalogue of data types, condition operands and sorts:
// LabelDataTypeManager.h. The split-times box: SplitTimesBox.h.
//
// The enumerations keep their numbers: design files store them as single bytes.

#include "core/base/NewPenStyles.h"
#include "core/model/CompetitionTypes.h"
#include "output/pages/DesignFont.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TCompetition;

enum TLabelsType : std::uint8_t { ltClubs = 0, ltCompetitors = 1 };

enum TLabelPaperOrientation : std::uint8_t { lpoPortrait = 0, lpoLandscape = 1 };

enum TLabelBoxType : std::uint8_t {
    lbtText = 0, // fixed text
    lbtSimpleExpression = 1, // one catalogue data type
    lbtImage = 2, // an embedded picture
    lbtAdvancedExpression = 3, // an expression written by the organiser
    lbtConditionalImage = 4, // an expression whose text names a picture file in the labels folder
};

enum TBoxAdditionalInfoType : std::uint8_t {
    itNone = 0,
    itStage = 1, // the data type's expression takes a stage number
    itSplitTimes = 2, // the box is the split-times box
};

enum TBoxBackgroundType : std::uint8_t { btTransparent = 0, btColoured = 1 };

enum TStageType : std::uint8_t {
    stAuto = 0, // the stage comes from the caller at print time
    stFixed = 1, // the box's own stage
};

enum TOperandDataType : std::uint8_t { odtNone = 0, odtString = 1, odtInteger = 2 };

enum TLabelExpressionOperator : std::uint8_t {
    opNone = 0,
    opEquals = 1,
    opDoesNotEqual = 2,
    opLessThan = 3,
    opLessThanOrEqual = 4,
    opGreaterThan = 5,
    opGreaterThanOrEqual = 6,
    opBeginsWith = 7,
    opDoesNotBeginWith = 8,
    opContains = 9,
    opDoesNotContain = 10,
};

enum TPrintType : std::uint8_t { ptPrintAll = 0, ptPrintByID = 1 };

// How the label preview is to use a design.
enum TLabelsPreviewOpenType : std::uint8_t {
    olptPrintResultSheet = 0,
    olptPreview = 1,
    olptPrint = 2,
    olptExportPDF = 3,
};

// Horizontal alignment of a box's text.
enum TLabelBoxAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The data a simple box shows or a print condition compares. A file may carry any byte here: the
// values without a catalogue entry (dtNone, dtCompetitorStartNumberStr, the two old dummies and
// anything above dtCompetitorOverallPosition) are kept and give an empty expression.
enum TBoxDataType : std::uint8_t {
    dtNone = 0,
    dtOldText_NowDummy = 1, // a text box of the oldest file format
    dtCompetitorFirstName = 2,
    dtCompetitorLastName = 3,
    dtCompetitorLastNameFirstName = 4,
    dtCompetitorFirstNameLastName = 5,
    dtCompetitorDatabaseID = 6,
    dtCompetitorClass = 7,
    dtCompetitorClubShortName = 8,
    dtCompetitorClubLongName = 9,
    dtCompetitorStartNumber = 10,
    dtCompetitorStartNumberStr = 11,
    dtCompetitorChipNumber = 12,
    dtCompetitorStartTime = 13,
    dtCompetitorFinishTime = 14,
    dtCompetitorCompetitionTime = 15,
    dtCompetitorOverallTime = 16,
    dtCompetitionName = 17,
    dtCompetitionPlace = 18,
    dtCompetitionOrganizer = 19,
    dtCompetitorClubCountryLongName = 20,
    dtCompetitorClubCountryShortName = 21,
    dtDate = 22,
    dtTime = 23,
    dtClubLongName = 24,
    dtClubShortName = 25,
    dtClubDatabaseId = 26,
    dtClubCountryLongName = 27,
    dtClubCountryShortName = 28,
    dtCompetitorSplitTimes = 29,
    dtCompetitorNationalID = 30,
    dtOldImage_NowDummy = 31, // an image box of the oldest file format
    dtCompetitorClubDatabaseId = 32,
    dtCompetitorWREID = 33,
    dtCompetitorOneStagePosition = 34,
    dtCompetitorOverallPosition = 35,
};

// An embedded picture as a design file carries it: its kind and its bytes in the kind's own file
// format, kept as read so that a design written back is unchanged. Drawing uses Image(), decoded
// on first use; a metafile (kind 3) has no image here and is drawn as nothing, but is kept.
class TLabelPicture
{
public:
    enum TKind : std::int32_t { pkNone = 0, pkBitmap = 1, pkIcon = 2, pkMetafile = 3, pkPng = 4, pkJpeg = 5 };

    TLabelPicture() = default;
    // A kind outside 1..5, or no bytes, gives the empty picture.
    TLabelPicture(std::int32_t aKind, QByteArray aBytes);
    // A picture file of one of the five kinds, by its content (a metafile by its .wmf/.emf name);
    // none when the file cannot be read or is of another kind.
    static std::optional<TLabelPicture> FromFile(const QString& aFileName);

    bool IsEmpty() const { return fKind == pkNone; }
    TKind Kind() const { return fKind; }
    const QByteArray& Bytes() const { return fBytes; }
    // Null for the empty picture, a metafile, or bytes Qt cannot decode.
    const QImage& Image() const;

private:
    TKind fKind = pkNone;
    QByteArray fBytes;
    mutable std::optional<QImage> fImage;
};

class TLabelDesign;

// One box of a label. Left and Top are measured from the label's top-left corner.
class TLabelBox
{
public:
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TDesignFont Font;
    TBoxBackgroundType BackgroundType = btTransparent;
    TDesignColor BackgroundColor = DesignColorWhite;
    TLabelBoxType BoxType = lbtText;
    TBoxDataType SimpleExpressionBoxDataType = dtNone;
    TLabelBoxAlignment Alignment = taLeftJustify;
    QString AdvancedExpression;
    QString Text;
    TLabelPicture Picture;
    int Stage = 1; // 1..10, used when StageType is stFixed
    TStageType StageType = stAuto;

    // Run-time fields: overwritten by every use, never stored.
    TCompetition* CompetitionLoader = nullptr; // the snapshot being drawn, not owned
    int ScreenLeft = 0; // the designer's drawing of the box, in screen pixels
    int ScreenTop = 0;
    int ScreenRight = 0;
    int ScreenBottom = 0;
    int AutoStage = 1; // the caller's stage, for an automatic-stage box
    const TLabelDesign* Owner = nullptr; // set by TLabelDesign::AddBox

    // The stage the box reads: Stage when fixed, else aAutoStage (GetStage: AutoStage).
    int GetStage(int aAutoStage) const { return StageType == stFixed ? Stage : aAutoStage; }
    int GetStage() const { return GetStage(AutoStage); }

    // The expression the box evaluates. Expression and conditional image boxes: AdvancedExpression.
    // Other boxes: the catalogue entry's expression of the data type, its %d placeholders filled
    // with the box's stage; empty without an entry and for the split-times box.
    QString GetExpression(int aAutoStage) const;
    QString GetExpression() const { return GetExpression(AutoStage); }

    // The text the box prints for the snapshot's current object (CompetitorForExpression or
    // ClubForExpression). Text boxes: Text. Others: the expression parsed with the competitor or the
    // club vocabulary by aLabelsType, its value as text. Expression errors pass on (an empty
    // expression raises "Unexpected end of factor").
    QString DisplayText(const TCompetition& aSnapshot, TLabelsType aLabelsType, int aAutoStage) const;
    // The same over the run-time fields CompetitionLoader, Owner and AutoStage; std::logic_error
    // when a non-text box has no snapshot or owner.
    QString GetDisplayText() const;

    // What the designer shows inside the box: the text, the expression, "[IMAGE]: " and the
    // expression, or the translated caption of the data type (empty without a catalogue entry).
    QString GetLabelBoxText() const;

    // Whether the box's value needs the places of the whole field: a position data type, or an
    // expression naming COMPETITOR_ONE_STAGE_POSITION or COMPETITOR_OVERALL_POSITION in any case.
    bool ShowsPosition() const;
    // The box is drawn as split times (any non-image box with that data type).
    bool IsSplitTimesBox() const
    {
        return BoxType != lbtImage && SimpleExpressionBoxDataType == dtCompetitorSplitTimes;
    }
};

// A sheet of labels. Owns its boxes, which keep their addresses for the design's life; a moved
// design takes its boxes along (their Owner follows). Not copyable: AssignExceptBoxes copies the
// sheet, and a box is copied on its own.
class TLabelDesign
{
public:
    TLabelDesign() = default;
    ~TLabelDesign() = default;
    TLabelDesign(const TLabelDesign&) = delete;
    TLabelDesign& operator=(const TLabelDesign&) = delete;
    TLabelDesign(TLabelDesign&& aOther) noexcept;
    TLabelDesign& operator=(TLabelDesign&& aOther) noexcept;

    int PaperType = 9; // paper code of the paper list (9 is A4)
    TLabelPaperOrientation Orientation = lpoPortrait;
    int PaperWidth = 21000; // the paper's own (portrait) measures
    int PaperHeight = 29700;
    int LabelWidth = 3000;
    int LabelHeight = 3000;
    int FirstLabelTop = 1000; // from the paper's top and left edges
    int FirstLabelLeft = 1000;
    int Rows = 1;
    int Columns = 1;
    int HorizontalDistance = 100;
    int VerticalDistance = 100;
    TCompetitorsSortType SortCompetitorsBy = cstCategoryName;
    TClubsSortType SortClubsBy = clstNoSort;
    TBoxDataType ConditionOperand1 = dtNone; // dtNone: no print condition
    QString ConditionOperand2;
    TLabelExpressionOperator ConditionOperator = opNone;
    TLabelsType LabelsType = ltCompetitors;
    bool PrintVacants = true;
    TNewPenStyles LabelBorder = npsNone;
    // In drawing order: a later box is drawn over an earlier one.
    std::vector<std::unique_ptr<TLabelBox>> ListOfBoxes;
    // The name (without folder) of the design file it was read from or last written to.
    QString FileName;

    // Run-time fields, set by the caller before a job, never stored.
    TPrintType PrintType = ptPrintAll;
    bool ApplyPrintCondition = true;
    QList<int> ListOfIDsToPrint; // competitor IDs of a ptPrintByID job
    TLabelsPreviewOpenType OpenType = olptPreview;

    // Appends a box (a new default one without argument) and makes this design its Owner.
    TLabelBox& AddBox(std::unique_ptr<TLabelBox> aBox);
    TLabelBox& AddBox();

    // Copies the paper and grid (PaperType, Orientation, PaperWidth .. VerticalDistance), the print
    // condition, LabelsType and PrintVacants; sorts, border, boxes, file name and the run-time
    // fields stay.
    void AssignExceptBoxes(const TLabelDesign& aSource);

    // Some box needs the places of the whole field (TLabelBox::ShowsPosition): a job then loads
    // every competitor of the classes it prints.
    bool NeedToLoadAllCompetitors() const;
    // Some box is drawn as split times.
    bool HasSplitTimesBox() const;
};
