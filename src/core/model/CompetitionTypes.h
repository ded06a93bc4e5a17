#pragma once

#include <QString>

// Sort kinds of the competition snapshot. The ordinals are stored in report and label designs.
enum TCompetitorsSortType : int {
    cstNoSort = 0,
    cstFirstName = 1,
    cstLastName = 2,
    cstFirstNameLastName = 3,
    cstLastNameFirstName = 4,
    cstStartNumber = 5,
    cstChipNumber = 6,
    cstCategoryName = 7,
    cstClubLongName = 8,
    cstClubShortName = 9,
    cstCategoryID = 10,
    cstClubID = 11,
    cstCategoryAndPosition = 12,
    cstWREID = 13,
    cstStartTimeFirstStage = 14,
};

enum TClubsSortType : int {
    clstNoSort = 0,
    clstLongName = 1,
    clstShortName = 2,
    clstDatabaseId = 3,
    clstCountryDatabaseID = 4,
    clstCountryLongName = 5,
    clstCountryShortName = 6,
};

enum TExpressionType : int { etLabels = 0, etReports = 1, etExport = 2 };

enum TXmlType : int { xtStartTimes = 0, xtResults = 1 };

// A sort choice offered by the report and label designers.
struct TCompetitorsSortHelper
{
    TCompetitorsSortHelper(TCompetitorsSortType aSortType, const QString& aTitleTranslationConstant)
        : SortType(aSortType)
        , TitleTranslationConstant(aTitleTranslationConstant)
    {
    }
    TCompetitorsSortType SortType;
    QString TitleTranslationConstant;
};

struct TClubsSortHelper
{
    TClubsSortHelper(TClubsSortType aSortType, const QString& aTitleTranslationConstant)
        : SortType(aSortType)
        , TitleTranslationConstant(aTitleTranslationConstant)
    {
    }
    TClubsSortType SortType;
    QString TitleTranslationConstant;
};

// Page and counter values that label and report expressions read.
struct TTempDataForExpression
{
    int PageNumber = 0;
    int GroupNumber = 0;
    int DataNumber = 0;
    int DataNumberInGroup = 0;
};
