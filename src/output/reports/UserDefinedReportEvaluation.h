#pragma once

// What a user-defined report prints, before any layout: the report's snapshot is loaded, every box
// is checked, and the rows (competitors, or clubs in a club report) are walked in the snapshot's
// order, giving the band instances in print order with the text of every box. The renderer then
// only lays them out: it stretches boxes to their texts, breaks pages, and draws.
//
// The walk, for each row:
//   - group start (grouping by classes, clubs or countries; the first row always starts a group):
//     GroupNumber + 1, DataNumberInGroup := 0, the group's size, then the group header;
//   - a shown competitor, or any club: DataNumber + 1, DataNumberInGroup + 1, then the data band
//     (a hidden competitor prints and counts nothing);
//   - group end (the last row, or the next row has another key; hidden rows count here): the group
//     footer, then a new-page mark when every group goes on its own page, except after the last row.
// Counters move whether or not the report has the band. Before the rows comes the first-page
// header, after them the last-page footer.
//
// The every-page header and footer are not among the instances: the renderer draws them on every
// page and asks for their texts with the page number (PageBandTexts). A box that reads PAGE_NUMBER
// (found while checking) is marked in its instance; the renderer asks for its text once it knows
// the page (BoxTextOnPage). Every other text is final.
//
// For the renderer, page by page: the first-page header at the top; the every-page header before
// the first instance that has a row (none for an empty list); then the instances in order,
// stretched to their texts, with a page break where one does not fit above the every-page footer
// and at each new-page mark (the every-page footer at the page's foot, a new page, the every-page
// header); at the end the last-page footer at the foot of the last page with the every-page footer
// above it, after a page break when they do not fit below what is printed.

#include "core/model/Competition.h"
#include "core/model/CompetitionTypes.h"
#include "output/expr/prExpr.h"
#include "output/reports/UserDefinedReport.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TFbConnection;
class TFirebirdManager;
class TOneArgumentFormat;

// A box or a report that cannot be evaluated. The message names the band's title, the box's number
// in its band and its designer text, for an evaluation also the row (or the page), then the cause.
class EUserDefinedReportError : public std::runtime_error
{
public:
    explicit EUserDefinedReportError(const QString& aMessage);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Loads the snapshot that aReport prints: expression context etReports; only the competitors of
// the clubs in ListOfClubIDsToLoad when it is set (integers; anything else raises
// std::invalid_argument); competitors sorted by SortCompetitorsGroupBy with SortCompetitorsBy second,
// clubs by SortClubsGroupBy with SortClubsBy second; competitors with vacant entries, classes, clubs,
// countries, courses, custom fields with their fees and payments, no punches. Reads through
// aDatabase and aConnection, so it runs on any thread that owns that connection; database errors
// pass on.
std::unique_ptr<TCompetition> LoadReportSnapshot(
    const TUserDefinedReport& aReport, TFirebirdManager& aDatabase, TFbConnection& aConnection);

// Marks the competitors to print: all of them, except vacant entries when the report does not show
// vacants. The club fee totals count only marked competitors.
void SetWhichCompetitorsToShow(
    const TUserDefinedReport& aReport, const TCompetition::TOwnedList<TCompetitorForLoad>& aList);

// The size of the group that starts at row aCurrentIndex: 1 for that row (shown or not), then the
// following shown competitors up to the first shown one of another class (the snapshot's class
// link) or club ID (a Null club ID equals only Null); hidden competitors are passed over.
int GetNumCompetitorsInClassGroup(
    const TCompetition::TOwnedList<TCompetitorForLoad>& aList, int aCurrentIndex);
int GetNumCompetitorsInClubGroup(
    const TCompetition::TOwnedList<TCompetitorForLoad>& aList, int aCurrentIndex);

// Checks a box as the evaluation does before it walks: its expression (over aSnapshot's custom
// fields for a fee box, none without a snapshot) against the identifier set of its band, and its
// format string. Returns whether the box reads PAGE_NUMBER. Raises EUserDefinedReportError naming
// the band, the box's number and its designer text, then the error.
bool CheckReportBox(const TReportBox& aBox, const TCompetition* aSnapshot = nullptr, int aAutoStage = 1);

enum class TReportItemKind : std::uint8_t {
    Band, // a band instance with its texts
    NewPage, // the next instance goes on a new page
};

// The snapshot's expression context when an instance's boxes were evaluated.
struct TReportExpressionContext
{
    TCompetitorForLoad* Competitor = nullptr; // the row of a competitor report
    // The row of a club report; the group of a competitor report grouped by clubs (null for the
    // competitors without a club).
    TClubForLoad* Club = nullptr;
    TCategoryForLoad* Category = nullptr; // the group of a report grouped by classes
    int NumberOfCompetitorsInGroup = 0;
    // PageNumber counts the pages that new-page marks begin: the least page the instance can be
    // on. Boxes that read it are marked for the renderer's own page number.
    TTempDataForExpression Counters;
};

struct TReportBoxText
{
    QString Text;
    bool ReadsPageNumber = false;
    bool operator==(const TReportBoxText&) const = default;
};

struct TReportBandInstance
{
    TReportItemKind Kind = TReportItemKind::Band;
    TUserDefinedReportBand BandType = udrbData;
    const TReportBand* Band = nullptr; // null for a new-page mark
    // The row (index in the snapshot's ListOfCompetitors, or ListOfClubs for a club report): of
    // the group header, data band and group footer the row itself, of a new-page mark the row it
    // follows, of the last-page footer the last row; -1 for the first-page header and for the
    // last-page footer of an empty list.
    int Row = -1;
    // The group, by the grouping in effect: Context.Category, Context.Club, or the country ID of
    // the clubs grouped by countries (0 otherwise).
    int GroupCountryID = 0;
    // Rows in the group (see GetNumCompetitorsInClassGroup; clubs of the country); 0 ungrouped.
    int GroupSize = 0;
    TReportExpressionContext Context;
    std::vector<TReportBoxText> Boxes; // in the band's box order
};

class TUserDefinedReportEvaluation
{
public:
    // The report and snapshot must outlive the evaluation; the snapshot's context changes when
    // texts are asked for.
    TUserDefinedReportEvaluation(const TUserDefinedReport& aReport, TCompetition& aSnapshot, int aAutoStage);
    ~TUserDefinedReportEvaluation();
    TUserDefinedReportEvaluation(TUserDefinedReportEvaluation&&) noexcept = default;
    TUserDefinedReportEvaluation& operator=(TUserDefinedReportEvaluation&&) = delete;

    std::vector<TReportBandInstance> Items;

    // The grouping the walk used: the report's, or none when it does not fit the report type
    // (clubs and classes in competitor reports, countries in club reports).
    TUserDefinedReportGroupBy GroupBy = udgbNone;

    // The texts of the every-page header or footer on page aPage, in box order; empty without that
    // band. Raises EUserDefinedReportError.
    std::vector<TReportBoxText> PageBandTexts(TUserDefinedReportBand aBandType, int aPage) const;
    // A box's text when its instance is printed on page aPage. Raises EUserDefinedReportError.
    QString BoxTextOnPage(const TReportBandInstance& aInstance, int aBoxIndex, int aPage) const;

private:
    friend TUserDefinedReportEvaluation EvaluateUserDefinedReport(
        const TUserDefinedReport&, TCompetition&, int);
    struct TBoxPlan;

    const TBoxPlan& Plan(const TReportBox& aBox) const;
    void PrepareBoxes();
    void Walk();
    void Emit(TUserDefinedReportBand aBandType, int aRow, const TReportExpressionContext& aContext,
        int aGroupSize, int aGroupCountryID);
    void SetContext(const TReportBand& aBand, const TReportExpressionContext& aContext) const;
    QString BoxText(
        const TReportBox& aBox, const TReportBand& aBand, int aBoxNumber, int aRow, int aPage) const;

    const TUserDefinedReport* fReport;
    TCompetition* fSnapshot;
    int fAutoStage;
    TIdentifierFunction fIdentifiers;
    QHash<const TReportBox*, std::shared_ptr<const TBoxPlan>> fPlans;
};

// Checks every box (CheckReportBox), marks the competitors to show and walks the rows of aSnapshot
// (loaded by LoadReportSnapshot). aAutoStage is the stage of every box with an automatic stage.
// Raises EUserDefinedReportError naming band, box and row; nothing is returned then.
TUserDefinedReportEvaluation EvaluateUserDefinedReport(
    const TUserDefinedReport& aReport, TCompetition& aSnapshot, int aAutoStage = 1);
