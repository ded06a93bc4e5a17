/*
 * Turns a user-defined report and its loaded snapshot into the band instances the renderer prints,
 * each with the text of every box. EvaluateUserDefinedReport first checks every box into a plan
 * (PrepareBoxes), then marks the competitors to show, then walks the rows (Walk), emitting
 * headers, data bands, footers and new-page marks. Every box text is produced the same way:
 * SetContext points the shared snapshot at a row, a group and the counters, and BoxText evaluates
 * the box's checked expression through the identifier function built at construction.
 * PageBandTexts and BoxTextOnPage later reuse those plans and overwrite the snapshot's context
 * again.
 */
#include "output/reports/UserDefinedReportEvaluation.h"

#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/expr/ExpressionCheck.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/reports/OneArgumentFormat.h"

namespace {

TExpressionVocabulary VocabularyOf(const TUserDefinedReport& aReport)
{
    // Club reports evaluate expressions over the club vocabulary; every other report type uses the
    // competitor vocabulary.
    return aReport.ReportType == udrtClubs ? TExpressionVocabulary::Club : TExpressionVocabulary::Competitor;
}

// Null equals only Null; otherwise the integer values.
bool SameClubID(const Variant& aID1, const Variant& aID2)
{
    // An empty ID matches only another empty ID: Null with Null is true, and Null with 5 is false;
    // otherwise 5 with 5 compares as 64-bit integers.
    if (aID1.isEmpty() || aID2.isEmpty())
        return aID1.isEmpty() == aID2.isEmpty();
    return aID1.toInt64() == aID2.toInt64();
}

QString BoxDescription(const TReportBox& aBox, const TReportBand& aBand, int aBoxNumber)
{
    // Builds text such as "<band title>, box 3 (<designer text>)", used in every error raised for
    // a box.
    return Tr(QStringLiteral("STR_REPORT_BOX"), QStringLiteral("%1, box %2 (%3)"))
        .arg(ReportBandTitle(aBand.BandType))
        .arg(aBoxNumber)
        .arg(aBox.GetBoxText());
}

// Which rows a group key compares, by the grouping in effect.
template <class Key>
int GroupSize(const TCompetition::TOwnedList<TCompetitorForLoad>& aList, int aIndex, Key aKey)
{
    // The starting row's key is taken even when that row is hidden, and the row always counts as
    // 1.
    const auto key = aKey(*aList[std::size_t(aIndex)]);
    int count = 1;
    for (std::size_t i = std::size_t(aIndex) + 1; i < aList.size(); ++i) {
        const TCompetitorForLoad& competitor = *aList[i];
        // Hidden rows neither count nor end the group, so for classes A, A (hidden), A, B starting
        // at row 0 the size is 2.
        if (!competitor.ShowThisCompetitor)
            continue;
        // Only operator== is used, so a key type needs nothing but equality.
        if (!(aKey(competitor) == key))
            break;
        ++count;
    }
    return count;
}

// Wraps a club ID so that GroupSize compares club keys with the Null rule of SameClubID.
struct TClubKey
{
    Variant ID;
    bool operator==(const TClubKey& aOther) const { return SameClubID(ID, aOther.ID); }
};

} // namespace

// The message is stored as a UTF-8 std::string; Message() decodes it back with fromUtf8.
EUserDefinedReportError::EUserDefinedReportError(const QString& aMessage)
    : std::runtime_error(aMessage.toStdString())
{
}

std::unique_ptr<TCompetition> LoadReportSnapshot(
    const TUserDefinedReport& aReport, TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    QList<int> clubIDs;
    // Empty items are skipped, so "1,,2" loads clubs 1 and 2, while "1,x" raises
    // std::invalid_argument naming "x".
    for (const QString& item : aReport.ListOfClubIDsToLoad.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("\"%1\" is not a club ID").arg(item.trimmed()).toStdString());
        clubIDs.append(id);
    }
    auto snapshot = std::make_unique<TCompetition>();
    snapshot->ExpressionType = etReports;
    snapshot->SetClubIDsToLoad(clubIDs);
    // The report's group-by sort is the first level, so rows with the same group key end up
    // adjacent; Walk finds groups only by comparing neighbouring rows.
    snapshot->SortCompetitorsBy = aReport.SortCompetitorsGroupBy;
    snapshot->SortCompetitorsBySecondLevel = aReport.SortCompetitorsBy;
    snapshot->SortClubsBy = aReport.SortClubsGroupBy;
    snapshot->SortClubsBySecondLevel = aReport.SortClubsBy;
    snapshot->Load(aDatabase, aConnection, true, true, true, true, true, true, true, true, true, false);
    return snapshot;
}

void SetWhichCompetitorsToShow(
    const TUserDefinedReport& aReport, const TCompetition::TOwnedList<TCompetitorForLoad>& aList)
{
    // Only IsVacant == 1 counts as vacant; any other value is shown.
    for (const auto& competitor : aList)
        competitor->ShowThisCompetitor = aReport.ShowVacants || competitor->IsVacant != 1;
}

int GetNumCompetitorsInClassGroup(
    const TCompetition::TOwnedList<TCompetitorForLoad>& aList, int aCurrentIndex)
{
    return GroupSize(
        aList, aCurrentIndex, [](const TCompetitorForLoad& aCompetitor) { return aCompetitor.Category; });
}

int GetNumCompetitorsInClubGroup(const TCompetition::TOwnedList<TCompetitorForLoad>& aList, int aCurrentIndex)
{
    return GroupSize(aList, aCurrentIndex,
        [](const TCompetitorForLoad& aCompetitor) { return TClubKey { aCompetitor.ClubID }; });
}

namespace {

struct TCheckedBox
{
    QString Expression;
    std::optional<TOneArgumentFormat> Format;
    bool ReadsPageNumber = false;
};

TCheckedBox Check(const TReportBox& aBox, const TCompetition* aSnapshot, int aAutoStage)
{
    // A box must belong to a band that belongs to a report, because its expression is checked
    // against that band's identifiers.
    if (!aBox.OwnerBand || !aBox.OwnerBand->OwnerReport)
        throw std::logic_error("A report box is checked in its band and report");
    const TReportBand& band = *aBox.OwnerBand;
    TCheckedBox checked;
    // A text box has no expression or format: it returns with an empty expression and no
    // page-number read.
    if (aBox.BoxType == udrbtText)
        return checked;
    try {
        checked.Expression = aBox.GetExpression(aSnapshot, aAutoStage);
        // The check returns the identifiers the expression uses; a box reads the page number only
        // when PAGE_NUMBER is among them.
        if (!checked.Expression.isEmpty())
            checked.ReadsPageNumber = CheckReportExpression(checked.Expression, *band.OwnerReport, band)
                                          .contains(QLatin1String("PAGE_NUMBER"));
        if (!aBox.FormatString.isEmpty())
            checked.Format = TOneArgumentFormat::Parse(aBox.FormatString);
    } catch (const std::exception& e) {
        // When BoxNumber gives 0, the box is described as one past the band's boxes, e.g. as box 4
        // in a band of three.
        const int number = band.BoxNumber(&aBox);
        throw EUserDefinedReportError(
            Tr(QStringLiteral("STR_REPORT_BOX_ERROR"), QStringLiteral("%1: %2"))
                .arg(BoxDescription(aBox, band, number ? number : int(band.ListOfBoxes.size()) + 1),
                    QString::fromUtf8(e.what())));
    }
    return checked;
}

} // namespace

bool CheckReportBox(const TReportBox& aBox, const TCompetition* aSnapshot, int aAutoStage)
{
    // Only the page-number flag is kept; the checked expression and the parsed format are
    // discarded.
    return Check(aBox, aSnapshot, aAutoStage).ReadsPageNumber;
}

// --- The evaluation

struct TUserDefinedReportEvaluation::TBoxPlan
{
    // The plan copies the box's type, text and data type, and keeps its checked expression, so
    // BoxText never re-checks a box.
    bool IsText = false;
    QString Text;
    TCheckedBox Checked;
    TFormatDataType DataType = TFormatDataType::ftText;
};

TUserDefinedReportEvaluation::TUserDefinedReportEvaluation(
    const TUserDefinedReport& aReport, TCompetition& aSnapshot, int aAutoStage)
    : fReport(&aReport)
    , fSnapshot(&aSnapshot)
    , fAutoStage(aAutoStage)
    , fIdentifiers(ExpressionIdentifierFunction(aSnapshot, VocabularyOf(aReport)))
{
}

TUserDefinedReportEvaluation::~TUserDefinedReportEvaluation() = default;

void TUserDefinedReportEvaluation::PrepareBoxes()
{
    // Bands are visited in BandOrder and absent bands are skipped; the first box that fails its
    // check aborts the preparation.
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder) {
        const TReportBand* band = fReport->Band(type);
        if (!band)
            continue;
        for (const auto& box : band->ListOfBoxes) {
            auto plan = std::make_shared<TBoxPlan>();
            plan->IsText = box->BoxType == udrbtText;
            plan->Text = box->Text;
            plan->Checked = Check(*box, fSnapshot, fAutoStage);
            plan->DataType = box->FormatDataType;
            // Plans are keyed by the box's address, so boxes must keep their addresses for the
            // whole life of the evaluation.
            fPlans.insert(box.get(), std::move(plan));
        }
    }
}

const TUserDefinedReportEvaluation::TBoxPlan& TUserDefinedReportEvaluation::Plan(const TReportBox& aBox) const
{
    // The box must have been planned by PrepareBoxes.
    return *fPlans.value(&aBox);
}

void TUserDefinedReportEvaluation::SetContext(
    const TReportBand& aBand, const TReportExpressionContext& aContext) const
{
    // Although the method is const, it changes the shared snapshot, and each call replaces the
    // previous context; a text must be evaluated right after its SetContext.
    TCompetition& snapshot = *fSnapshot;
    snapshot.ExpressionType = etReports;
    snapshot.ReportIdentifiersForExpression = &ReportBandIdentifiers(*fReport, aBand);
    snapshot.CompetitorForExpression = aContext.Competitor;
    snapshot.ClubForExpression = aContext.Club;
    snapshot.CategoryForExpression = aContext.Category;
    snapshot.NumberOfCompetitorsInGroup = aContext.NumberOfCompetitorsInGroup;
    snapshot.TempDataForExpression = aContext.Counters;
}

QString TUserDefinedReportEvaluation::BoxText(
    const TReportBox& aBox, const TReportBand& aBand, int aBoxNumber, int aRow, int aPage) const
{
    const TBoxPlan& plan = Plan(aBox);
    // A text box prints its designer text unevaluated.
    if (plan.IsText)
        return plan.Text;
    try {
        // A null format pointer means the value is printed without a format string.
        return ReportBoxValueText(plan.Checked.Expression, fIdentifiers,
            plan.Checked.Format ? &*plan.Checked.Format : nullptr, plan.DataType);
    } catch (const std::exception& e) {
        QString where;
        // A page number takes precedence over a row; a row is shown 1-based with the club's long
        // name or the competitor's full name, e.g. row index 0 becomes "row 1 (...)". With
        // neither, the message names only the box.
        if (aPage > 0) {
            where = Tr(QStringLiteral("STR_REPORT_PAGE"), QStringLiteral("page %1")).arg(aPage);
        } else if (aRow >= 0 && fReport->ReportType == udrtClubs) {
            where = Tr(QStringLiteral("STR_REPORT_ROW"), QStringLiteral("row %1 (%2)"))
                        .arg(aRow + 1)
                        .arg(fSnapshot->ListOfClubs[std::size_t(aRow)]->LongName);
        } else if (aRow >= 0) {
            const TCompetitorForLoad& competitor = *fSnapshot->ListOfCompetitors[std::size_t(aRow)];
            where = Tr(QStringLiteral("STR_REPORT_ROW"), QStringLiteral("row %1 (%2)"))
                        .arg(aRow + 1)
                        .arg(BuildFullName(competitor.FirstName, competitor.LastName));
        }
        const QString box = BoxDescription(aBox, aBand, aBoxNumber);
        throw EUserDefinedReportError(where.isEmpty()
                ? Tr(QStringLiteral("STR_REPORT_BOX_ERROR"), QStringLiteral("%1: %2"))
                      .arg(box, QString::fromUtf8(e.what()))
                : Tr(QStringLiteral("STR_REPORT_BOX_AT_ERROR"), QStringLiteral("%1, %2: %3"))
                      .arg(box, where, QString::fromUtf8(e.what())));
    }
}

// Without the band nothing is emitted, although the caller has already moved the counters.
void TUserDefinedReportEvaluation::Emit(TUserDefinedReportBand aBandType, int aRow,
    const TReportExpressionContext& aContext, int aGroupSize, int aGroupCountryID)
{
    const TReportBand* band = fReport->Band(aBandType);
    if (!band)
        return;
    SetContext(*band, aContext);
    TReportBandInstance instance;
    instance.BandType = aBandType;
    instance.Band = band;
    instance.Row = aRow;
    instance.GroupCountryID = aGroupCountryID;
    instance.GroupSize = aGroupSize;
    instance.Context = aContext;
    instance.Boxes.reserve(band->ListOfBoxes.size());
    // Box numbers are 1-based and follow the band's box order; page 0 marks these texts as
    // evaluated during the walk.
    int number = 0;
    for (const auto& box : band->ListOfBoxes) {
        instance.Boxes.push_back(
            { BoxText(*box, *band, ++number, aRow, 0), Plan(*box).Checked.ReadsPageNumber });
    }
    Items.push_back(std::move(instance));
}

void TUserDefinedReportEvaluation::Walk()
{
    // Club reports allow only country grouping and competitor reports only class or club grouping;
    // a club report grouped by classes walks ungrouped.
    const bool clubs = fReport->ReportType == udrtClubs;
    const TUserDefinedReportGroupBy reportGroupBy = fReport->GroupBy;
    if (clubs)
        GroupBy = reportGroupBy == udgbCountries ? udgbCountries : udgbNone;
    else
        GroupBy = reportGroupBy == udgbClubs || reportGroupBy == udgbCategories ? reportGroupBy : udgbNone;

    const auto& competitors = fSnapshot->ListOfCompetitors;
    const auto& clubList = fSnapshot->ListOfClubs;
    const int rows = int(clubs ? clubList.size() : competitors.size());

    TReportExpressionContext context;
    context.Counters.PageNumber = 1;
    int groupSize = 0;
    int groupCountryID = 0;
    Emit(udrbFirstPageHeader, -1, context, 0, 0);

    for (int i = 0; i < rows; ++i) {
        const auto row = std::size_t(i);
        const std::size_t next = row + 1;
        const bool last = i == rows - 1;
        bool groupStarts = false;
        bool groupEnds = false;
        if (clubs) {
            TClubForLoad* club = clubList[row].get();
            context.Club = club;
            if (GroupBy == udgbCountries) {
                // Country groups compare neighbouring clubs; the size counts the following clubs
                // of the same country, since clubs are never hidden.
                groupStarts = i == 0 || clubList[row - 1]->CountryID != club->CountryID;
                groupEnds = last || clubList[next]->CountryID != club->CountryID;
                if (groupStarts) {
                    groupCountryID = club->CountryID;
                    groupSize = 1;
                    for (std::size_t j = next;
                         j < clubList.size() && clubList[j]->CountryID == club->CountryID; ++j)
                        ++groupSize;
                }
            }
        } else {
            TCompetitorForLoad* competitor = competitors[row].get();
            context.Competitor = competitor;
            if (GroupBy == udgbCategories) {
                // Neighbours are compared whether shown or hidden, so a hidden row can start or
                // end a group, while its size counts only shown rows after the first.
                groupStarts = i == 0 || competitors[row - 1]->Category != competitor->Category;
                groupEnds = last || competitors[next]->Category != competitor->Category;
                if (groupStarts) {
                    groupSize = GetNumCompetitorsInClassGroup(competitors, i);
                    // Category and Club stay in the context until the next group start, so every
                    // row of the group sees them.
                    context.Category = competitor->Category;
                }
            } else if (GroupBy == udgbClubs) {
                groupStarts = i == 0 || !SameClubID(competitors[row - 1]->ClubID, competitor->ClubID);
                groupEnds = last || !SameClubID(competitors[next]->ClubID, competitor->ClubID);
                if (groupStarts) {
                    groupSize = GetNumCompetitorsInClubGroup(competitors, i);
                    context.Club = competitor->Club;
                }
            }
        }

        if (groupStarts) {
            // Club reports leave NumberOfCompetitorsInGroup at 0; the country group size goes only
            // into the instance.
            if (GroupBy != udgbCountries)
                context.NumberOfCompetitorsInGroup = groupSize;
            ++context.Counters.GroupNumber;
            context.Counters.DataNumberInGroup = 0;
            Emit(udrbGroupHeader, i, context, groupSize, groupCountryID);
        }
        // A hidden competitor moves no counter and emits no data band, but its group header and
        // footer are still emitted.
        if (clubs || context.Competitor->ShowThisCompetitor) {
            ++context.Counters.DataNumber;
            ++context.Counters.DataNumberInGroup;
            Emit(udrbData, i, context, groupSize, groupCountryID);
        }
        if (groupEnds) {
            Emit(udrbGroupFooter, i, context, groupSize, groupCountryID);
            // No mark follows the last row; PageNumber increases so that later instances carry the
            // least page they can be on.
            if (fReport->EveryGroupOnSepareatePage && !last) {
                TReportBandInstance mark;
                mark.Kind = TReportItemKind::NewPage;
                mark.Row = i;
                mark.Context = context;
                Items.push_back(std::move(mark));
                ++context.Counters.PageNumber;
            }
        }
    }
    // For an empty list the row is -1, as for the first-page header.
    Emit(udrbLastPageFooter, rows - 1, context, groupSize, groupCountryID);
}

std::vector<TReportBoxText> TUserDefinedReportEvaluation::PageBandTexts(
    TUserDefinedReportBand aBandType, int aPage) const
{
    std::vector<TReportBoxText> texts;
    const TReportBand* band = fReport->Band(aBandType);
    if (!band)
        return texts;
    // A fresh context with no row: only the page number is set, and a failure names the page.
    TReportExpressionContext context;
    context.Counters.PageNumber = aPage;
    SetContext(*band, context);
    int number = 0;
    for (const auto& box : band->ListOfBoxes)
        texts.push_back({ BoxText(*box, *band, ++number, -1, aPage), Plan(*box).Checked.ReadsPageNumber });
    return texts;
}

QString TUserDefinedReportEvaluation::BoxTextOnPage(
    const TReportBandInstance& aInstance, int aBoxIndex, int aPage) const
{
    const TReportBand& band = *aInstance.Band;
    // The instance's context is copied so that the stored instance keeps its walk-time page
    // number.
    TReportExpressionContext context = aInstance.Context;
    context.Counters.PageNumber = aPage;
    SetContext(band, context);
    return BoxText(*band.ListOfBoxes.at(std::size_t(aBoxIndex)), band, aBoxIndex + 1, aInstance.Row, aPage);
}

TUserDefinedReportEvaluation EvaluateUserDefinedReport(
    const TUserDefinedReport& aReport, TCompetition& aSnapshot, int aAutoStage)
{
    // PrepareBoxes must come before Walk, because Emit reads the plans; competitors are marked
    // only in competitor reports, since Walk reads ShowThisCompetitor only there.
    TUserDefinedReportEvaluation evaluation(aReport, aSnapshot, aAutoStage);
    evaluation.PrepareBoxes();
    if (aReport.ReportType != udrtClubs)
        SetWhichCompetitorsToShow(aReport, aSnapshot.ListOfCompetitors);
    evaluation.Walk();
    return evaluation;
}
