/*
 * Implements the report model: band titles, the default data type of a new box, the expression
 * text a box evaluates (including fee sums built from identifiers), ownership of bands and boxes,
 * and where bands sit on the design sheet. A box reaches its report through OwnerBand and then
 * OwnerReport. The constructors, AddBox and SetBand set these back-pointers, and ReportType,
 * DefaultDataType and the rectangle getters read them. A box's printed text is the expression from
 * GetExpression, parsed by ReportBoxValueText with the vocabulary of the report type and
 * optionally formatted. Band tops come from a walk over BandOrder, so each band's top depends on
 * the heights of the present bands above it.
 */
#include "output/reports/UserDefinedReport.h"

#include "core/base/Translations.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionCheck.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/reports/OneArgumentFormat.h"
#include "output/reports/ReportDataTypes.h"

#include <QStringList>
#include <optional>
#include <stdexcept>

namespace {

// Key is the translation key, and English is the fallback text that Tr receives with it.
struct TBandTitle
{
    const char* Key;
    const char* English;
};

TBandTitle BandTitle(TUserDefinedReportBand aBandType)
{
    switch (aBandType) {
    case udrbFirstPageHeader:
        return { "STR_FIRST_PAGE_HEADER", "First page header" };
    case udrbLastPageFooter:
        return { "STR_LAST_PAGE_FOOTER", "Last page footer" };
    case udrbEveryPageHeader:
        return { "STR_EVERY_PAGE_HEADER", "Every page header" };
    case udrbEveryPageFooter:
        return { "STR_EVERY_PAGE_FOOTER", "Every page footer" };
    case udrbGroupHeader:
        return { "STR_GROUP_HEADER", "Group header" };
    case udrbGroupFooter:
        return { "STR_GROUP_FOOTER", "Group footer" };
    case udrbData:
        return { "STR_DATA", "Data" };
    }
    // Reached only for a value outside the seven named kinds; both the key and the fallback are
    // then empty.
    return { "", "" };
}

// The three identifiers a fee box sums: start fee, chip rent, one custom field (by its ID).
struct TFeeIdentifiers
{
    const char* StartFee;
    const char* ChipRentFee;
    const char* CustomFieldFee;
};

// Only the club-group and class-group fee types sum group totals; every other type,
// rdtCompetitorFee included, sums the competitor's own fee identifiers.
TFeeIdentifiers FeeIdentifiers(TUserDefinedReportBoxDataType aDataType)
{
    switch (aDataType) {
    case rdtFeeOfCompetitorsInClubGroup:
        return { "START_FEE_OF_COMPETITORS_IN_CLUB_GROUP", "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLUB_GROUP",
            "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP" };
    case rdtFeeOfCompetitorsInCategoryGroup:
        return { "START_FEE_OF_COMPETITORS_IN_CLASS_GROUP", "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLASS_GROUP",
            "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP" };
    default:
        return { "COMPETITOR_START_FEE", "COMPETITOR_CHIP_RENT_FEE", "COMPETITOR_CUSTOM_FIELD_FEE" };
    }
}

// Group bands follow the report's grouping: udgbClubs gives the grouped club's long name, and any
// other grouping (or a band without a report) gives the grouped category name.
TUserDefinedReportBoxDataType DefaultDataType(const TReportBand& aBand)
{
    switch (aBand.BandType) {
    case udrbData:
        return rdtCompetitorFirstName;
    case udrbGroupHeader:
    case udrbGroupFooter:
        return aBand.OwnerReport && aBand.OwnerReport->GroupBy == udgbClubs ? rdtGroupedByClubLongName
                                                                            : rdtGroupedByCategoryName;
    case udrbEveryPageHeader:
    case udrbEveryPageFooter:
        return rdtPageNumber;
    case udrbFirstPageHeader:
    case udrbLastPageFooter:
        // The first-page header and last-page footer get rdtOldText_NowDummy, which has no
        // catalogue entry, so a simple box there has an empty expression until its type is
        // changed.
        break;
    }
    return rdtOldText_NowDummy;
}

// The gap on the design sheet between a present band and the next present band below it.
int BandGap(TUserDefinedReportBand aAbove, TUserDefinedReportBand aBelow)
{
    // Example: a first-page header at top 1000 with Height 1000 puts the every-page header at 1000
    // + 700 + 1000 + 100 = 2800.
    if ((aAbove == udrbFirstPageHeader && aBelow == udrbEveryPageHeader)
        || (aAbove == udrbEveryPageFooter && aBelow == udrbLastPageFooter))
        return 100;
    if ((aAbove == udrbGroupHeader && aBelow == udrbData)
        || (aAbove == udrbData && aBelow == udrbGroupFooter))
        return 400;
    return 900;
}

TExpressionVocabulary VocabularyOf(const TUserDefinedReport& aReport)
{
    // Every report type other than udrtClubs uses the competitor vocabulary.
    return aReport.ReportType == udrtClubs ? TExpressionVocabulary::Club : TExpressionVocabulary::Competitor;
}

} // namespace

QString ReportBandTitleKey(TUserDefinedReportBand aBandType)
{
    // The untranslated key, used as the band's header text on the design sheet.
    return QString::fromLatin1(BandTitle(aBandType).Key);
}

QString ReportBandTitle(TUserDefinedReportBand aBandType)
{
    const TBandTitle title = BandTitle(aBandType);
    return Tr(QString::fromLatin1(title.Key), QString::fromLatin1(title.English));
}

QString ReportBoxValueText(const QString& aExpression, const TIdentifierFunction& aIdentifiers,
    const TOneArgumentFormat* aFormat, TFormatDataType aDataType)
{
    // Returning before CreateExpression means a data type without a catalogue entry yields empty
    // text instead of a parse.
    if (aExpression.isEmpty())
        return QString();
    const TExpressionPtr value = CreateExpression(aExpression, aIdentifiers);
    // With a format, FormatValue reads the value as aDataType; without one, the value's own string
    // is used.
    return aFormat ? FormatValue(*aFormat, *value, aDataType) : value->AsString();
}

const TIdentifierSet& ReportBandIdentifiers(const TUserDefinedReport& aReport, const TReportBand& aBand)
{
    return ReportIdentifierSet(VocabularyOf(aReport), aBand.BandType, aReport.GroupBy);
}

QStringList CheckReportExpression(
    const QString& aText, const TUserDefinedReport& aReport, const TReportBand& aBand)
{
    // Forwards to the ExpressionCheck overload, passing both the vocabulary and the identifier set
    // of this band's kind and the report's grouping.
    return CheckReportExpression(aText, VocabularyOf(aReport), ReportBandIdentifiers(aReport, aBand));
}

// --- TReportBox

TReportBox::TReportBox(const TReportBand& aOwnerBand)
    : OwnerBand(&aOwnerBand)
    , SimpleExpressionBoxDataType(DefaultDataType(aOwnerBand))
{
}

void TReportBox::PrepareForDrag()
{
    // Copies the current geometry into the scratch fields; call it before a drag changes Left,
    // Top, Width or Height.
    WidthBeforeDrag = Width;
    HeightBeforeDrag = Height;
    LeftBeforeDrag = Left;
    TopBeforeDrag = Top;
}

TUserDefinedReportType TReportBox::ReportType() const
{
    // A detached box falls back to competitor reports, so it evaluates with the competitor
    // vocabulary.
    return OwnerBand && OwnerBand->OwnerReport ? OwnerBand->OwnerReport->ReportType : udrtCompetitors;
}

QString TReportBox::GetExpression(const TCompetition* aSnapshot, int aAutoStage) const
{
    if (BoxType == udrbtText)
        return QString();
    if (BoxType == udrbtAdvancedExpression)
        return AdvancedExpression;
    // A data type without a catalogue entry (0, 28, 30, 31 or any unknown byte) gives an empty
    // expression here.
    const TUserDefinedReportDataTypeInfo* info = ReportDataTypes().Find(SimpleExpressionBoxDataType);
    if (!info)
        return QString();
    using enum TUserDefinedReportBoxAdditionalInfoType;
    switch (info->BoxAdditionalInfo) {
    case itNone:
    case itSplitTimes:
        return info->Expression;
    case itStage:
        // Every "%d" becomes the stage: Stage when StageType is rstFixed, else aAutoStage; for
        // instance, a fixed Stage 3 puts "3" in each place.
        return QString(info->Expression).replace(QLatin1String("%d"), QString::number(GetStage(aAutoStage)));
    case itFee:
        // Fee types leave the switch and build a sum of identifiers below.
        break;
    }

    const TFeeIdentifiers identifiers = FeeIdentifiers(SimpleExpressionBoxDataType);
    QStringList terms;
    if (AddStartFee)
        terms.append(QString::fromLatin1(identifiers.StartFee));
    if (AddChipRentFee)
        terms.append(QString::fromLatin1(identifiers.ChipRentFee));
    // Custom fields join only when a sum type is chosen and the snapshot has its field list;
    // otherwise only the start and chip terms can appear.
    if (CustomFieldType != cfstNone && aSnapshot && aSnapshot->ListOfCustomFields) {
        QStringList chosenIDs;
        // The IDs are split on commas with empty entries dropped and then trimmed, so " 4, ,7"
        // gives "4" and "7"; they are compared with the field ID as decimal text.
        if (CustomFieldType == cfstSumByID)
            for (const QString& item : CustomFieldIDs.split(QLatin1Char(','), Qt::SkipEmptyParts))
                chosenIDs.append(item.trimmed());
        // withFee counts only fields with a non-zero ApplyFee, from 1 in list order, so
        // NthCustomField 2 picks the second fee-bearing field even when fields without a fee lie
        // between.
        int withFee = 0;
        for (const auto& field : *aSnapshot->ListOfCustomFields) {
            if (field->ApplyFee == 0)
                continue;
            ++withFee;
            const bool chosen = CustomFieldType == cfstAll
                || (CustomFieldType == cfstSumByID && chosenIDs.contains(QString::number(field->ID)))
                || (CustomFieldType == cfstNthWithFee && withFee == NthCustomField);
            if (chosen)
                terms.append(
                    QStringLiteral("%1(%2)").arg(QLatin1String(identifiers.CustomFieldFee)).arg(field->ID));
        }
    }
    // Example: AddStartFee and AddChipRentFee on a competitor fee box give
    // "COMPETITOR_START_FEE+COMPETITOR_CHIP_RENT_FEE"; with nothing chosen the result is "0", so a
    // fee expression is never empty.
    return terms.isEmpty() ? QStringLiteral("0") : terms.join(QLatin1Char('+'));
}

QString TReportBox::DisplayText(const TCompetition& aSnapshot, int aAutoStage) const
{
    if (BoxType == udrbtText)
        return Text;
    // Goes through ReportType() rather than VocabularyOf, which keeps a box without a band or
    // report usable.
    const TExpressionVocabulary vocabulary
        = ReportType() == udrtClubs ? TExpressionVocabulary::Club : TExpressionVocabulary::Competitor;
    std::optional<TOneArgumentFormat> format;
    // The format is parsed anew on each call; an empty FormatString leaves it unset, so the plain
    // value text is used.
    if (!FormatString.isEmpty())
        format = TOneArgumentFormat::Parse(FormatString);
    return ReportBoxValueText(GetExpression(&aSnapshot, aAutoStage),
        ExpressionIdentifierFunction(aSnapshot, vocabulary), format ? &*format : nullptr, FormatDataType);
}

QString TReportBox::GetDisplayText() const
{
    if (BoxType == udrbtText)
        return Text;
    // CompetitionLoader is a run-time field set by the renderer; a text box returns before this
    // check, so it needs no snapshot.
    if (!CompetitionLoader)
        throw std::logic_error("A report box needs its snapshot (CompetitionLoader) to evaluate");
    return DisplayText(*CompetitionLoader, AutoStage);
}

QString TReportBox::GetBoxText() const
{
    switch (BoxType) {
    case udrbtText:
        return Text;
    case udrbtAdvancedExpression:
        return AdvancedExpression;
    case udrbtSimpleExpression:
        break;
    }
    // A simple box shows its data type's translated title, empty for an unknown type.
    const TUserDefinedReportDataTypeInfo* info = ReportDataTypes().Find(SimpleExpressionBoxDataType);
    return info ? info->TranslatedTitle() : QString();
}

// --- TReportBand

TReportBand::TReportBand(const TUserDefinedReport& aReport, TUserDefinedReportBand aBandType)
    : OwnerReport(&aReport)
    , BandType(aBandType)
{
}

TReportBand::~TReportBand() = default;

std::unique_ptr<TReportBand> TReportBand::Create(
    const TUserDefinedReport& aReport, TUserDefinedReportBand aBandType)
{
    switch (aBandType) {
    case udrbFirstPageHeader:
        return std::make_unique<TFirstPageHeaderReportBand>(aReport);
    case udrbLastPageFooter:
        return std::make_unique<TLastPageFooterReportBand>(aReport);
    case udrbEveryPageHeader:
        return std::make_unique<TEveryPageHeaderReportBand>(aReport);
    case udrbEveryPageFooter:
        return std::make_unique<TEveryPageFooterReportBand>(aReport);
    case udrbGroupHeader:
        return std::make_unique<TGroupHeaderReportBand>(aReport);
    case udrbGroupFooter:
        return std::make_unique<TGroupFooterReportBand>(aReport);
    case udrbData:
        return std::make_unique<TDataReportBand>(aReport);
    }
    throw std::invalid_argument("No report band of kind " + std::to_string(int(aBandType)));
}

int TReportBand::GetTopPosition(const TReportRect&) const
{
    // Each band class overrides this to ask its report.
    return 0;
}

// The full band spans the title strip and the content (700 + Height high) and reaches from the
// left margin to PaperWidth minus the right margin, e.g. 1000 to 20000 on A4 with 1000 margins.
TReportRect TReportBand::GetBandFullRect(const TReportRect& aMargins) const
{
    const int top = GetTopPosition(aMargins);
    return { aMargins.Left, top, OwnerReport->PaperWidth - aMargins.Right,
        top + TUserDefinedReport::BandHeaderHeight + Height };
}

TReportRect TReportBand::GetBandHeaderRect(const TReportRect& aMargins) const
{
    const int top = GetTopPosition(aMargins);
    return { aMargins.Left, top, OwnerReport->PaperWidth - aMargins.Right,
        top + TUserDefinedReport::BandHeaderHeight };
}

TReportRect TReportBand::GetBandContentRect(const TReportRect& aMargins) const
{
    // The content starts below the 700-high title strip; box Left and Top are measured from here.
    const int top = GetTopPosition(aMargins) + TUserDefinedReport::BandHeaderHeight;
    return { aMargins.Left, top, OwnerReport->PaperWidth - aMargins.Right, top + Height };
}

TReportBox& TReportBand::AddBox()
{
    // The new box takes this band's defaults through DefaultDataType before it is appended.
    return AddBox(std::make_unique<TReportBox>(*this));
}

TReportBox& TReportBand::AddBox(std::unique_ptr<TReportBox> aBox)
{
    // Repointing the owner lets a box taken from another band report this band's kind and report.
    aBox->OwnerBand = this;
    ListOfBoxes.push_back(std::move(aBox));
    return *ListOfBoxes.back();
}

std::unique_ptr<TReportBox> TReportBand::RemoveBox(const TReportBox* aBox)
{
    // Lookup is by address; erasing keeps the order of the others, so each later box's BoxNumber
    // drops by one.
    for (auto it = ListOfBoxes.begin(); it != ListOfBoxes.end(); ++it) {
        if (it->get() == aBox) {
            std::unique_ptr<TReportBox> box = std::move(*it);
            ListOfBoxes.erase(it);
            return box;
        }
    }
    return nullptr;
}

int TReportBand::BoxNumber(const TReportBox* aBox) const
{
    for (std::size_t i = 0; i < ListOfBoxes.size(); ++i)
        if (ListOfBoxes[i].get() == aBox)
            return int(i) + 1;
    return 0;
}

// The seven band classes differ in their title and in the slot whose top they compute.
#define QUORVA_REPORT_BAND_CLASS(aClass, aBandType)                                                          \
    aClass::aClass(const TUserDefinedReport& aReport)                                                        \
        : TReportBand(aReport, aBandType)                                                                    \
    {                                                                                                        \
    }                                                                                                        \
    QString aClass::GetHeaderText() const                                                                    \
    {                                                                                                        \
        return ReportBandTitleKey(aBandType);                                                                \
    }                                                                                                        \
    int aClass::GetTopPosition(const TReportRect& aMargins) const                                            \
    {                                                                                                        \
        return OwnerReport->GetTopPosition(aBandType, aMargins);                                             \
    }

// Each expansion defines the constructor, GetHeaderText (the untranslated key) and GetTopPosition,
// which delegates to the report's walk over BandOrder.
QUORVA_REPORT_BAND_CLASS(TFirstPageHeaderReportBand, udrbFirstPageHeader)
QUORVA_REPORT_BAND_CLASS(TEveryPageHeaderReportBand, udrbEveryPageHeader)
QUORVA_REPORT_BAND_CLASS(TGroupHeaderReportBand, udrbGroupHeader)
QUORVA_REPORT_BAND_CLASS(TDataReportBand, udrbData)
QUORVA_REPORT_BAND_CLASS(TGroupFooterReportBand, udrbGroupFooter)
QUORVA_REPORT_BAND_CLASS(TEveryPageFooterReportBand, udrbEveryPageFooter)
QUORVA_REPORT_BAND_CLASS(TLastPageFooterReportBand, udrbLastPageFooter)

#undef QUORVA_REPORT_BAND_CLASS

// --- TUserDefinedReport

TUserDefinedReport::~TUserDefinedReport() = default;

TReportBand& TUserDefinedReport::AddBand(TUserDefinedReportBand aBandType)
{
    // SetBand's returned previous band is discarded, so the old band and its boxes are freed. The
    // slot read back is the one the new band's BandType chose.
    SetBand(TReportBand::Create(*this, aBandType));
    return *fBands[aBandType];
}

std::unique_ptr<TReportBand> TUserDefinedReport::SetBand(std::unique_ptr<TReportBand> aBand)
{
    // The band's const BandType picks the slot, and the owner is repointed so its rectangles use
    // this report's paper and band heights.
    aBand->OwnerReport = this;
    std::unique_ptr<TReportBand> previous = std::move(fBands[aBand->BandType]);
    fBands[aBand->BandType] = std::move(aBand);
    return previous;
}

std::unique_ptr<TReportBand> TUserDefinedReport::UnAssignBand(const TReportBand* aBand)
{
    // Every slot is checked; a null aBand matches none and returns null.
    std::unique_ptr<TReportBand> taken;
    for (auto& slot : fBands)
        if (aBand && slot.get() == aBand)
            taken = std::move(slot);
    return taken;
}

void TUserDefinedReport::AssignFields(const TUserDefinedReport& aSource)
{
    // Only settings are copied, FileName included; this report's bands stay as they are.
    GroupBy = aSource.GroupBy;
    EveryGroupOnSepareatePage = aSource.EveryGroupOnSepareatePage;
    ShowVacants = aSource.ShowVacants;
    PaperWidth = aSource.PaperWidth;
    PaperHeight = aSource.PaperHeight;
    SortCompetitorsBy = aSource.SortCompetitorsBy;
    SortCompetitorsGroupBy = aSource.SortCompetitorsGroupBy;
    SortClubsBy = aSource.SortClubsBy;
    SortClubsGroupBy = aSource.SortClubsGroupBy;
    FileName = aSource.FileName;
    ListOfClubIDsToLoad = aSource.ListOfClubIDsToLoad;
    ReportType = aSource.ReportType;
}

int TUserDefinedReport::GetTopPosition(TUserDefinedReportBand aBandType, const TReportRect& aMargins) const
{
    const TReportBand* above = nullptr;
    int aboveTop = 0;
    for (TUserDefinedReportBand type : BandOrder) {
        // The top is computed for every kind in order, present or not, but only present bands
        // become the one above. Example: with only a data band (Height 1000) and a last-page
        // footer and a top margin of 500, the data band sits at 500 and the footer at 500 + 700 +
        // 1000 + 900 = 3100.
        const int top = above ? aboveTop + BandHeaderHeight + above->Height + BandGap(above->BandType, type)
                              : aMargins.Top;
        if (type == aBandType)
            return top;
        if (const TReportBand* band = Band(type)) {
            above = band;
            aboveTop = top;
        }
    }
    // Reached only for a kind that is not in BandOrder.
    return aMargins.Top;
}
