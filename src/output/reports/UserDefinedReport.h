#pragma once

// The model of the organiser's own reports: a report with its paper, grouping and sorting; its seven
// bands (first-page header, every-page header, group header, data, group footer, every-page footer,
// last-page footer); and the boxes on the bands, each a fixed text, one data type of the report
// catalogue (ReportDataTypes.h) or a free expression, with its font, background, alignment,
// stretching and shifting. A competitor report prints one data row per competitor, a club report
// one per club; club receipts are competitor reports grouped by clubs, loaded with one club.
//
// All lengths are integers in hundredths of a millimetre (A4 is 21000 by 29700). Rectangles are
// plain left/top/right/bottom integers, the right and bottom edges being the far edges themselves.
//
// Files: ReportDesignFile.h. Walking a loaded competition into band instances with their texts:
// UserDefinedReportEvaluation.h.
//
// The enumerations keep their numbers: design files store them as single bytes. The box's
// additional-info kind and the two alignments are scoped, as the label model uses the same
// member names for its own enumerations.

#include "core/base/FormatManager.h"
#include "core/model/CompetitionTypes.h"
#include "output/expr/IdentifierSets.h"
#include "output/expr/prExpr.h"
#include "output/pages/DesignFont.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TCompetition;
class TOneArgumentFormat;
class TReportBand;
class TUserDefinedReport;

enum TUserDefinedReportType : std::uint8_t { udrtCompetitors = 0, udrtClubs = 1 };

enum TUserDefinedReportBoxType : std::uint8_t {
    udrbtText = 0,
    udrbtSimpleExpression = 1,
    udrbtAdvancedExpression = 2,
};

enum TUserDefinedReportBoxBackgroundType : std::uint8_t { rbtTransparent = 0, rbtColoured = 1 };

enum TUserDefinedReportStageType : std::uint8_t { rstAuto = 0, rstFixed = 1 };

// itSplitTimes is not used by any report data type.
enum class TUserDefinedReportBoxAdditionalInfoType : std::uint8_t { itNone, itStage, itSplitTimes, itFee };

enum TCustomFieldSumType : std::uint8_t { cfstNone = 0, cfstAll = 1, cfstNthWithFee = 2, cfstSumByID = 3 };

// How a box moves down when a box above it in its band stretches.
enum TShiftMode : std::uint8_t { smNever = 0, smAlways = 1, smWhenOverlapped = 2 };

enum class TReportBoxAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum class TReportBoxVerticalAlignment : std::uint8_t {
    taAlignTop = 0,
    taAlignBottom = 1,
    taVerticalCenter = 2
};

// The data a simple box shows. 0, 28, 30 and 31 have no catalogue entry (0 marked a text box in the
// oldest files). A file may carry any byte here; values without an entry give an empty expression.
enum TUserDefinedReportBoxDataType : std::uint8_t {
    rdtOldText_NowDummy = 0,
    rdtCompetitorFirstName = 1,
    rdtCompetitorLastName = 2,
    rdtCompetitorChipNumber = 3,
    rdtGroupedByClubLongName = 4,
    rdtCompetitorStartNumber = 5,
    rdtCompetitorDatabaseID = 6,
    rdtCompetitorLastNameFirstName = 7,
    rdtCompetitorFirstNameLastName = 8,
    rdtCompetitorClass = 9,
    rdtCompetitorClubShortName = 10,
    rdtCompetitorClubLongName = 11,
    rdtCompetitorClubCountryShortName = 12,
    rdtCompetitorClubCountryLongName = 13,
    rdtCompetitorStartTime = 14,
    rdtCompetitorFinishTime = 15,
    rdtCompetitorCompetitionTime = 16,
    rdtDate = 17,
    rdtTime = 18,
    rdtPageNumber = 19,
    rdtGroupedByCategoryName = 20,
    rdtGroupNumber = 21,
    rdtDataNumber = 22,
    rdtDataNumberInGroup = 23,
    rdtNumberOfCompetitorsInGroupedClub = 24,
    rdtNumberOfCompetitorsInGroupedCategory = 25,
    rdtNumberOfCompetitorsInCategoryGroup = 26,
    rdtNumberOfCompetitorsInClubGroup = 27,
    rdtCompetitorStartFee = 28,
    rdtGroupedByClubShortName = 29,
    rdtCompetitorChipRentFee = 30,
    rdtCompetitorCustomFieldsFee = 31,
    rdtCompetitorFee = 32,
    rdtFeeOfCompetitorsInClubGroup = 33,
    rdtFeeOfCompetitorsInCategoryGroup = 34,
    rdtGroupedByClubPaymentNote = 35,
    rdtGroupedByClubPaymentDates = 36,
    rdtGroupedByClubPaymentAmounts = 37,
    rdtGroupedByClubTotalPayments = 38,
    rdtGroupedByClubOpenAmount = 39,
    rdtCompetitorAmountPaid = 40,
    rdtGroupedByClubTotalPaidIndividuals = 41,
    rdtGroupedByClubTotalPaidIndividualsAndClub = 42,
    rdtCompetitionName = 43,
    rdtCompetitionPlace = 44,
    rdtCompetitorNationalID = 45,
    rdtCompetitorCourseName = 46,
    rdtGroupedByCategoryCourseName = 47,
    rdtCompetitorCourseLength = 48,
    rdtCompetitorCourseClimb = 49,
    rdtGroupedByCategoryCourseLength = 50,
    rdtGroupedByCategoryCourseClimb = 51,
    rdtClubLongName = 52,
    rdtClubShortName = 53,
    rdtGroupedByCountryLongName = 54,
    rdtGroupedByCountryShortName = 55,
    rdtGroupedByCountryDatabaseID = 56,
    rdtClubDatabaseId = 57,
    rdtGroupedByClubId = 58,
    rdtCompetitorWREID = 59,
};

// A rectangle of the design sheet, or the four margins of the sheet.
struct TReportRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TReportRect&) const = default;
};

// The translation key of a band's title strip ("STR_DATA") and its title in the interface language.
QString ReportBandTitleKey(TUserDefinedReportBand aBandType);
QString ReportBandTitle(TUserDefinedReportBand aBandType);

// The text a box prints for an expression: parsed with aIdentifiers, its value as text, or read as
// text, real or integer by aDataType and formatted by aFormat when one is given (ftDate: empty).
// An empty expression gives an empty text. Errors of the parse, the value and the format pass on.
QString ReportBoxValueText(const QString& aExpression, const TIdentifierFunction& aIdentifiers,
    const TOneArgumentFormat* aFormat, TFormatDataType aDataType);

// The names an expression of a box on aBand of aReport may use: ReportIdentifierSet of the report's
// type, the band's kind and the report's grouping.
const TIdentifierSet& ReportBandIdentifiers(const TUserDefinedReport& aReport, const TReportBand& aBand);

// The check of the expression of a box on aBand of aReport (ExpressionCheck.h): that set, with the
// vocabulary of the report's type. Returns the names the text resolves, upper case, in the order
// the parser met them.
QStringList CheckReportExpression(
    const QString& aText, const TUserDefinedReport& aReport, const TReportBand& aBand);

// One box of a band. Left and Top are measured from the top-left corner of the band's content.
// A box is a plain value: copying it (the box dialog edits a copy) copies every field.
class TReportBox
{
public:
    // A new box for aOwnerBand with the defaults of its band: a data band shows the first name, a
    // group band the grouped club's or class's name, an every-page band the page number. The box
    // is not added to the band (TReportBand::AddBox does that).
    explicit TReportBox(const TReportBand& aOwnerBand);

    const TReportBand* OwnerBand = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // Designer scratch.
    int WidthBeforeDrag = 0;
    int HeightBeforeDrag = 0;
    int LeftBeforeDrag = 0;
    int TopBeforeDrag = 0;
    // Run-time fields, set by the renderer, never stored.
    const TCompetition* CompetitionLoader = nullptr; // not owned
    int StretchedHeight = 0;
    int ShiftedTop = 0;
    int AutoStage = 1;

    QString AdvancedExpression;
    QString Text;
    TDesignFont Font { QStringLiteral("Tahoma"), 12 };
    TDesignColor BackgroundColor = 0;
    TUserDefinedReportBoxBackgroundType BackgroundType = rbtTransparent;
    TUserDefinedReportBoxType BoxType = udrbtText;
    TUserDefinedReportBoxDataType SimpleExpressionBoxDataType = rdtOldText_NowDummy;
    int Stage = 0;
    TUserDefinedReportStageType StageType = rstAuto;
    TReportBoxAlignment Alignment = TReportBoxAlignment::taLeftJustify;
    TReportBoxVerticalAlignment VerticalAlignment = TReportBoxVerticalAlignment::taAlignTop;
    TCustomFieldSumType CustomFieldType = cfstNone;
    QString CustomFieldIDs; // comma-separated custom field IDs (cfstSumByID)
    int NthCustomField = 0; // from 1 (cfstNthWithFee)
    bool AddStartFee = false;
    bool AddChipRentFee = false;
    bool Stretch = false; // the box grows downwards to fit its wrapped text
    TShiftMode ShiftMode = smNever;
    QString FormatString; // one-argument format (OneArgumentFormat.h); empty: the value as text
    TFormatDataType FormatDataType = TFormatDataType::ftText;

    void PrepareForDrag();

    // Stage when fixed, else the automatic stage.
    int GetStage(int aAutoStage) const { return StageType == rstFixed ? Stage : aAutoStage; }
    int GetStage() const { return GetStage(AutoStage); }

    // The expression text of the box: empty for a text box, AdvancedExpression for an expression
    // box; for a simple box the catalogue entry's expression with every "%d" made the stage, or for
    // a fee type the sum of the chosen fee identifiers ("0" when none is chosen). The custom fields
    // summed are those of aSnapshot (none without a snapshot or its custom fields). Empty for a
    // data type without a catalogue entry.
    QString GetExpression(const TCompetition* aSnapshot, int aAutoStage) const;
    QString GetExpression() const { return GetExpression(CompetitionLoader, AutoStage); }

    // The text printed for the snapshot's current context: a text box its Text; otherwise the
    // expression parsed with the club vocabulary in a club report and the competitor vocabulary
    // otherwise, its value as text or formatted by FormatString (read as text, real or integer by
    // FormatDataType; ftDate gives an empty text). An empty expression gives an empty text.
    // Parse, identifier, evaluation and format errors pass on (EFormatError for the format).
    QString DisplayText(const TCompetition& aSnapshot, int aAutoStage) const;
    // The same over CompetitionLoader and AutoStage; std::logic_error without a snapshot.
    QString GetDisplayText() const;

    // What the designer shows inside the box: the text of a text box, the translated caption of a
    // simple box's data type (empty without a catalogue entry), the expression of an expression box.
    QString GetBoxText() const;

    // The report type of the box's report (competitor reports for a box without a band or report).
    TUserDefinedReportType ReportType() const;
};

// A band of a report; one of seven classes by BandType. Owns its boxes.
class TReportBand
{
public:
    // A new band of the class for aBandType, owned by the caller until handed to the report.
    static std::unique_ptr<TReportBand> Create(
        const TUserDefinedReport& aReport, TUserDefinedReportBand aBandType);
    virtual ~TReportBand();
    TReportBand(const TReportBand&) = delete;
    TReportBand& operator=(const TReportBand&) = delete;

    int Height = 1000; // the design height of the content
    int HeightBeforeDrag = 0; // designer scratch
    const TUserDefinedReport* OwnerReport = nullptr; // not owned
    std::vector<std::unique_ptr<TReportBox>> ListOfBoxes;
    const TUserDefinedReportBand BandType;
    int StretchedHeight = 0; // set by the renderer

    // The translation key of the band's title strip; empty in the base.
    virtual QString GetHeaderText() const { return QString(); }
    // The band's top on the design sheet; 0 in the base.
    virtual int GetTopPosition(const TReportRect& aMargins) const;

    void PrepareForDrag() { HeightBeforeDrag = Height; }

    // On the design sheet: the whole band, its title strip (700 high) and its content.
    TReportRect GetBandFullRect(const TReportRect& aMargins) const;
    TReportRect GetBandHeaderRect(const TReportRect& aMargins) const;
    TReportRect GetBandContentRect(const TReportRect& aMargins) const;

    // Appends a box (a new one with the band's defaults without argument) and makes this band its
    // owner.
    TReportBox& AddBox();
    TReportBox& AddBox(std::unique_ptr<TReportBox> aBox);
    // Takes a box out of the list; null when it is not this band's.
    std::unique_ptr<TReportBox> RemoveBox(const TReportBox* aBox);
    // The 1-based number of a box in the list; 0 when it is not there.
    int BoxNumber(const TReportBox* aBox) const;

protected:
    TReportBand(const TUserDefinedReport& aReport, TUserDefinedReportBand aBandType);
};

class TFirstPageHeaderReportBand : public TReportBand
{
public:
    explicit TFirstPageHeaderReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

class TEveryPageHeaderReportBand : public TReportBand
{
public:
    explicit TEveryPageHeaderReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

class TGroupHeaderReportBand : public TReportBand
{
public:
    explicit TGroupHeaderReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

class TDataReportBand : public TReportBand
{
public:
    explicit TDataReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

class TGroupFooterReportBand : public TReportBand
{
public:
    explicit TGroupFooterReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

class TEveryPageFooterReportBand : public TReportBand
{
public:
    explicit TEveryPageFooterReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

class TLastPageFooterReportBand : public TReportBand
{
public:
    explicit TLastPageFooterReportBand(const TUserDefinedReport& aReport);
    QString GetHeaderText() const override;
    int GetTopPosition(const TReportRect& aMargins) const override;
};

// A report design. Owns its bands. Not copyable: AssignFields copies the fields, and bands move
// between reports with SetBand and UnAssignBand.
class TUserDefinedReport
{
public:
    // The seven bands in the order of the design sheet and of the design file.
    static constexpr std::array<TUserDefinedReportBand, 7> BandOrder
        = { udrbFirstPageHeader, udrbEveryPageHeader, udrbGroupHeader, udrbData, udrbGroupFooter,
              udrbEveryPageFooter, udrbLastPageFooter };
    // The height of a band's title strip on the design sheet.
    static constexpr int BandHeaderHeight = 700;

    TUserDefinedReport() = default;
    ~TUserDefinedReport();
    TUserDefinedReport(const TUserDefinedReport&) = delete;
    TUserDefinedReport& operator=(const TUserDefinedReport&) = delete;

    TUserDefinedReportGroupBy GroupBy = udgbNone;
    bool EveryGroupOnSepareatePage = false; // a new page after each group
    bool ShowVacants = true; // competitor reports: print vacant entries
    int PaperWidth = 21000;
    int PaperHeight = 29700;
    TCompetitorsSortType SortCompetitorsBy = cstNoSort; // within a group
    TCompetitorsSortType SortCompetitorsGroupBy = cstNoSort; // of the groups
    TClubsSortType SortClubsBy = clstNoSort;
    TClubsSortType SortClubsGroupBy = clstNoSort;
    QString FileName; // the name under which the report was last saved or loaded
    // Comma-separated club IDs: when set, only these clubs' competitors are loaded (club receipts).
    QString ListOfClubIDsToLoad;
    TUserDefinedReportType ReportType = udrtCompetitors;

    int GetBandHeaderHeight() const { return BandHeaderHeight; }

    // The band of a kind, or null when the report has none.
    TReportBand* Band(TUserDefinedReportBand aBandType) const { return fBands[aBandType].get(); }
    TReportBand* FirstPageHeaderBand() const { return Band(udrbFirstPageHeader); }
    TReportBand* EveryPageHeaderBand() const { return Band(udrbEveryPageHeader); }
    TReportBand* GroupHeaderBand() const { return Band(udrbGroupHeader); }
    TReportBand* DataBand() const { return Band(udrbData); }
    TReportBand* GroupFooterBand() const { return Band(udrbGroupFooter); }
    TReportBand* EveryPageFooterBand() const { return Band(udrbEveryPageFooter); }
    TReportBand* LastPageFooterBand() const { return Band(udrbLastPageFooter); }

    // A new empty band of a kind (1000 high) in place of the report's band of that kind, which is
    // freed.
    TReportBand& AddBand(TUserDefinedReportBand aBandType);
    // Puts aBand in its kind's slot and makes this report its owner; returns the band it replaces.
    std::unique_ptr<TReportBand> SetBand(std::unique_ptr<TReportBand> aBand);
    // Takes aBand out of the report (every slot that holds it); null when the report does not hold
    // it.
    std::unique_ptr<TReportBand> UnAssignBand(const TReportBand* aBand);

    // Copies every field but the bands.
    void AssignFields(const TUserDefinedReport& aSource);

    // The top of a band of this kind on the design sheet: from the nearest present band above it in
    // BandOrder, that band's top + 700 + its Height + a gap (100 between the first-page and the
    // every-page header and between the every-page and the last-page footer, 400 around the data
    // band when the group band is its neighbour, else 900); the top margin without one.
    int GetTopPosition(TUserDefinedReportBand aBandType, const TReportRect& aMargins) const;

private:
    std::array<std::unique_ptr<TReportBand>, 7> fBands;
};
