/*
 * Builds one SELECT for the chosen stage and classes, then reads its rows into a fresh
 * TCompetition. Each class, club and country object is made the first time its ID appears, and
 * competitors are linked to their class and club. Statement writes the column list stage by stage.
 * LoadResultsPageCompetitors resolves every column index once and then walks the rows. The
 * snapshot owns every object through its lists, while the dictionaries and the competitors'
 * Category and Club links hold raw pointers into those lists, so those pointers are only good
 * while the snapshot lives.
 */
#include "online/ResultsPageData.h"

#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"

#include <vector>

namespace {

// The per-stage columns the pages use, for stages 1..aStage.
struct TStageColumns
{
    // Field indexes into the open query; -1 only until the loader resolves them.
    int FinishType = -1;
    int CompetitionTime = -1;
    int NotClassified = -1;
};

// Only the page's stage filters the rows; earlier stages are just read. For example, Stage 2 gives
// the three columns of stages 1 and 2, the filter FinishType2<>0 and NotClassified2=0, and
// "c.CategoryID in (" followed by FormatIDList's text and ")".
QString Statement(const TResultsPageSelection& aSelection)
{
    const int s = aSelection.Stage;
    QString columns = QStringLiteral("c.ID, c.FirstName, c.LastName, c.CategoryID, c.ClubID, ");
    for (int stage = 1; stage <= s; ++stage)
        columns += QStringLiteral("c.FinishType%1, c.CompetitionTime%1, c.NotClassified%1, ").arg(stage);
    columns += QStringLiteral("cat.CategoryName, cl.ID as ClubRowID, cl.ShortName as ClubShortName, "
                              "cl.CountryID as ClubCountryID, co.ID as CountryRowID, co.ShortName as "
                              "CountryShortName");
    // The left joins keep competitors without a club, or whose club has no country. The inner join
    // drops a competitor whose class row is missing. The aliases keep the joined ID and ShortName
    // columns apart from the competitor's own, and the loader looks them up by these names in
    // upper case.
    QString sql = QStringLiteral("select ") + columns
        + QStringLiteral(
            " from qrvCompetitor c join qrvCategory cat on cat.ID=c.CategoryID left join qrvClub cl "
            "on cl.ID=c.ClubID left join qrvCountry co on co.ID=cl.CountryID where c.FinishType%1<>0 "
            "and c.NotClassified%1=0 and c.IsVacant=0 and c.CategoryID in (")
              .arg(s)
        + FormatIDList(aSelection.ClassIDs) + u')';
    // With Unordered no order by is added, so rows come in whatever order the database returns.
    // The case expression puts finish type 1 before every other type within a class, and time
    // orders the rest.
    if (aSelection.Order == TResultsPageOrder::ClassNameThenResult)
        sql += QStringLiteral(
            " order by cat.CategoryName, c.CategoryID, case when (c.FinishType%1 = 1) then 0 "
            "else 1 end asc, c.CompetitionTime%1")
                   .arg(s);
    return sql;
}

// As the persistence layer reads a nullable integer column.
Variant IntegerOrNull(const TFbField& aField)
{
    // Null stays Null instead of becoming 0, so a missing club or time stays apart from a zero
    // value.
    return aField.IsNull() ? Variant::Null() : Variant(aField.AsLargeInt());
}

// Columns are looked up once per statement, not once per row.
int Column(const TFbQuery& aQuery, const QString& aName)
{
    return aQuery.FieldByName(aName).Index();
}

} // namespace

std::unique_ptr<TCompetition> LoadResultsPageCompetitors(
    TFbQuery& aQuery, const TResultsPageSelection& aSelection)
{
    // Only the name and number of stages come from the selection; no competition row is read.
    auto snapshot = std::make_unique<TCompetition>();
    snapshot->CompetitionRecord = std::make_unique<qrvCompetition>();
    snapshot->CompetitionRecord->CompetitionName = aSelection.CompetitionName;
    snapshot->CompetitionRecord->NumberOfStages = aSelection.NumberOfStages;
    // An empty class list returns a snapshot without competitors, and no statement is run.
    if (aSelection.ClassIDs.isEmpty())
        return snapshot;

    aQuery.SetSQL(Statement(aSelection));
    aQuery.Open();
    const int id = Column(aQuery, QStringLiteral("ID"));
    const int firstName = Column(aQuery, QStringLiteral("FIRSTNAME"));
    const int lastName = Column(aQuery, QStringLiteral("LASTNAME"));
    const int categoryID = Column(aQuery, QStringLiteral("CATEGORYID"));
    const int clubID = Column(aQuery, QStringLiteral("CLUBID"));
    const int categoryName = Column(aQuery, QStringLiteral("CATEGORYNAME"));
    const int clubRowID = Column(aQuery, QStringLiteral("CLUBROWID"));
    const int clubShortName = Column(aQuery, QStringLiteral("CLUBSHORTNAME"));
    const int clubCountryID = Column(aQuery, QStringLiteral("CLUBCOUNTRYID"));
    const int countryRowID = Column(aQuery, QStringLiteral("COUNTRYROWID"));
    const int countryShortName = Column(aQuery, QStringLiteral("COUNTRYSHORTNAME"));
    // One entry per stage 1..Stage, at index stage - 1, filled before any row is read.
    std::vector<TStageColumns> stages(std::size_t(aSelection.Stage));
    for (int stage = 1; stage <= aSelection.Stage; ++stage) {
        TStageColumns& columns = stages[std::size_t(stage - 1)];
        columns.FinishType = Column(aQuery, QStringLiteral("FINISHTYPE%1").arg(stage));
        columns.CompetitionTime = Column(aQuery, QStringLiteral("COMPETITIONTIME%1").arg(stage));
        columns.NotClassified = Column(aQuery, QStringLiteral("NOTCLASSIFIED%1").arg(stage));
    }

    TCompetition& c = *snapshot;
    for (; !aQuery.Eof(); aQuery.Next()) {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->IsLoaded = true;
        competitor->ID = aQuery.Field(id).AsInteger();
        competitor->FirstName = aQuery.Field(firstName).AsString();
        competitor->LastName = aQuery.Field(lastName).AsString();
        competitor->CategoryID = aQuery.Field(categoryID).AsInteger();
        // ClubID comes from the competitor column, while the club link below rests on the joined
        // club row. A ClubID that matches no club therefore leaves a non-null ClubID on a
        // competitor in the no-club list.
        competitor->ClubID = IntegerOrNull(aQuery.Field(clubID));
        for (int stage = 1; stage <= aSelection.Stage; ++stage) {
            const TStageColumns& columns = stages[std::size_t(stage - 1)];
            competitor->SetFinishType(stage, IntegerOrNull(aQuery.Field(columns.FinishType)));
            competitor->SetCompetitionTime(stage, IntegerOrNull(aQuery.Field(columns.CompetitionTime)));
            competitor->SetNotClassified(stage, IntegerOrNull(aQuery.Field(columns.NotClassified)));
        }

        // The class name is taken from the first row of each class. With ClassNameThenResult,
        // ListOfCategories then follows the class-name order.
        TCategoryForLoad* category = c.CategoryIDsDictionary.value(competitor->CategoryID, nullptr);
        if (!category) {
            auto made = std::make_unique<TCategoryForLoad>();
            made->IsLoaded = true;
            made->ID = competitor->CategoryID;
            made->CategoryName = aQuery.Field(categoryName).AsString();
            category = made.get();
            c.CategoryIDsDictionary.insert(made->ID, category);
            c.ListOfCategories.push_back(std::move(made));
        }
        category->ListOfCompetitors.push_back(competitor.get());
        competitor->Category = category;

        // The joined club ID is null both for a competitor without a club and for a club row that
        // is missing. Either way the competitor goes to ListOfCompetitorsWithNoClub.
        if (!aQuery.Field(clubRowID).IsNull()) {
            const int clubKey = aQuery.Field(clubRowID).AsInteger();
            TClubForLoad* club = c.ClubIDsDictionary.value(clubKey, nullptr);
            if (!club) {
                auto made = std::make_unique<TClubForLoad>();
                made->IsLoaded = true;
                made->ID = clubKey;
                made->ShortName = aQuery.Field(clubShortName).AsString();
                made->CountryID = aQuery.Field(clubCountryID).AsInteger();
                club = made.get();
                c.ClubIDsDictionary.insert(clubKey, club);
                c.ListOfClubs.push_back(std::move(made));
            }
            club->ListOfCompetitors.push_back(competitor.get());
            competitor->Club = club;
        } else {
            c.ListOfCompetitorsWithNoClub.push_back(competitor.get());
        }

        // Countries are only registered by ID; no competitor or club is linked to them, and the
        // club keeps just its CountryID.
        if (!aQuery.Field(countryRowID).IsNull()) {
            const int countryKey = aQuery.Field(countryRowID).AsInteger();
            if (!c.CountryIDsDictionary.contains(countryKey)) {
                auto made = std::make_unique<qrvCountry>();
                made->IsLoaded = true;
                made->ID = countryKey;
                made->ShortName = aQuery.Field(countryShortName).AsString();
                c.CountryIDsDictionary.insert(countryKey, made.get());
                c.ListOfCountries.push_back(std::move(made));
            }
        }

        // The raw pointer is taken before ownership moves into the list. The object itself does
        // not move, so the pointer stays valid.
        c.CompetitorIDsDictionary.insert(competitor->ID, competitor.get());
        c.ListOfCompetitors.push_back(std::move(competitor));
    }
    aQuery.Close();
    return snapshot;
}
