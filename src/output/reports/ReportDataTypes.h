#pragma once

// The catalogue of user-defined reports: the 56 data types a simple box can show (caption,
// expression, format kind, whether it takes a stage or sums fees), the lists of them that each band
// context offers, and the sort choices of the report settings. Built once on first use (safe from
// any thread) and never changed.
//
// The expressions of a context use only names of that context's identifier set (IdentifierSets.h:
// ReportCompetitorDataIdentifiers and the others), which the expression check enforces.

#include "core/base/FormatManager.h"
#include "core/model/CompetitionTypes.h"
#include "output/reports/UserDefinedReport.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct TUserDefinedReportDataTypeInfo
{
    TUserDefinedReportBoxDataType BoxDataType;
    QString TitleTranslationConstant; // the caption's translation key
    QString Title; // the caption in English
    TUserDefinedReportBoxAdditionalInfoType BoxAdditionalInfo;
    // "%d" stands for the stage (itStage); empty for the fee types, whose expression is built from
    // the box's fee choices (TReportBox::GetExpression).
    QString Expression;
    TFormatDataType FormatDataType;

    QString TranslatedTitle() const;
};

using TReportDataTypeList = std::vector<const TUserDefinedReportDataTypeInfo*>;

class TUserDefinedReportDataTypeManager
{
public:
    TUserDefinedReportDataTypeManager();
    TUserDefinedReportDataTypeManager(const TUserDefinedReportDataTypeManager&) = delete;
    TUserDefinedReportDataTypeManager& operator=(const TUserDefinedReportDataTypeManager&) = delete;

    // The types each context offers, in catalogue order.
    TReportDataTypeList ListOfCompetitorBoxDataTypeInfo; // data band, competitor report
    TReportDataTypeList ListOfClubBoxDataTypeInfo; // data band, club report
    TReportDataTypeList ListOfBoxClubGroupTypeInfo; // group bands, competitor report grouped by clubs
    TReportDataTypeList ListOfBoxClassGroupTypeInfo; // group bands, competitor report grouped by classes
    TReportDataTypeList ListOfBoxClubsCountryGroupTypeInfo; // group bands, club report grouped by countries
    TReportDataTypeList ListOfBoxEveryPageHeaderFooterTypeInfo; // every-page header and footer

    std::vector<TCompetitorsSortHelper> ListOfCompetitorSorts;
    std::vector<TClubsSortHelper> ListOfClubSorts;
    std::vector<TCompetitorsSortHelper> ListOfClubGroupSorts;
    std::vector<TCompetitorsSortHelper> ListOfClassGroupSorts;
    std::vector<TClubsSortHelper> ListOfClubsCountryGroupSorts;

    // Data type to its entry.
    QHash<int, const TUserDefinedReportDataTypeInfo*> BoxTypeInfoDictionary;

    // The entry of a data type, or null when it has none (0, 28, 30, 31 and unknown bytes).
    const TUserDefinedReportDataTypeInfo* Find(TUserDefinedReportBoxDataType aDataType) const
    {
        return BoxTypeInfoDictionary.value(aDataType, nullptr);
    }

    // The list the box dialog offers for a band: the data band the data types of the report type;
    // a group band the club-group types when grouped by clubs, the class-group types when grouped
    // by classes, else the country-group types; an every-page band the every-page types; the
    // first-page header and the last-page footer nothing.
    const TReportDataTypeList& TypesOfBand(TUserDefinedReportType aReportType,
        TUserDefinedReportBand aBandType, TUserDefinedReportGroupBy aGroupBy) const;

    // The caption of a sort choice's key in the interface language.
    QString SortTitle(const QString& aTranslationKey) const;

    // Every entry, in catalogue order.
    const std::vector<std::unique_ptr<TUserDefinedReportDataTypeInfo>>& Entries() const { return fEntries; }

private:
    // The six Booleans: competitor data, club data, club group, class group, country group of
    // clubs, every-page header and footer.
    void AddBox(TUserDefinedReportBoxDataType aDataType, const char* aTitleKey, const char* aTitle,
        TUserDefinedReportBoxAdditionalInfoType aAdditionalInfo, TFormatDataType aFormat,
        const char* aExpression, bool aCompetitorData, bool aClubData, bool aClubGroup, bool aClassGroup,
        bool aCountryGroup, bool aPage);
    void AddCompetitorSort(TCompetitorsSortType aSortType, const char* aTitleKey, const char* aTitle,
        bool aAddToCompetitor, bool aAddToClubGroup, bool aAddToClassGroup);
    void AddClubSort(TClubsSortType aSortType, const char* aTitleKey, const char* aTitle, bool aAddToClub,
        bool aAddToCountryGroup);

    std::vector<std::unique_ptr<TUserDefinedReportDataTypeInfo>> fEntries;
    QHash<QString, QString> fSortTitles; // key -> English caption
    TReportDataTypeList fNone;
};

// The program's catalogue.
const TUserDefinedReportDataTypeManager& ReportDataTypes();
