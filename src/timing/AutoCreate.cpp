/*
 * Builds a competitor for a card whose chip belongs to nobody. If needed it also makes a course, a
 * class, a club and a country, all written through one query of the competition database with
 * autocommit off and committed once at the end. AutoCreateData first looks for a course of the
 * stage that the card runs completely. If there is none and auto-create of courses and classes is
 * on, it saves a new "Course n" from the card's punches. It then finds or makes the class, fills
 * the personal data from up to two slot sources, and sets the chip and the start. Every helper
 * replaces the shared query's SQL, so the helpers must run one after another. A std::exception
 * rolls everything back and yields no ID.
 */
#include "timing/AutoCreate.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/SplitAlignment.h"
#include "timing/ChipCheck.h"
#include "timing/QueryTransaction.h"
#include "timing/ReadoutProblems.h"

#include <QSet>
#include <algorithm>

namespace {

// Values of the Set_AutoCreateDataOrder settings, naming the source a slot uses.
constexpr int SourceArchive = 0;
constexpr int SourceCard = 1;

// Each LoadCollection on this loader runs the SQL and parameters that aQuery holds at that moment,
// so the caller sets them first.
TPersistentObjectLoader Loader(const TFbQuery& aQuery)
{
    return TPersistentObjectLoader(aQuery.Connection(), CompetitionDatabase);
}

// The first course of the stage that the card runs completely; null when none does.
std::unique_ptr<qrvCourse> FindCourseForCard(TFbQuery& aQuery, const TSICardData& aCard, int aStage)
{
    // There is no order by: when several courses have no missing control for the card, the one the
    // database returns first is taken.
    aQuery.SetSQL(QStringLiteral("select * from qrvCourse where Stage=:Stage"));
    aQuery.ParamByName(QStringLiteral("Stage")).SetValue(aStage);
    auto courses = Loader(aQuery).LoadCollection<qrvCourse>(aQuery.SQL(), &aQuery);
    for (auto& course : courses)
        if (GetMissingControlsForCard(aCard, GetCourseEntries(*course)).isEmpty())
            return std::move(course);
    return nullptr;
}

// The smallest n >= 1 for which "Course n" is not a course name of the stage.
int FreeCourseNumber(TFbQuery& aQuery, int aStage, const QString& aPrefix)
{
    aQuery.SetSQL(QStringLiteral("select CourseName from qrvCourse where Stage=:Stage"));
    aQuery.ParamByName(QStringLiteral("Stage")).SetValue(aStage);
    QSet<QString> names;
    // Names are compared exactly: with "Course 1" and "Course 3" taken, the loop below stops at 2.
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        names.insert(aQuery.Field(0).AsString());
    aQuery.Close();
    int n = 1;
    while (names.contains(aPrefix + QLatin1Char(' ') + QString::number(n)))
        ++n;
    return n;
}

int CreateCourseFromCard(TFbQuery& aQuery, const TSICardData& aCard, int aStage, const QString& aName)
{
    qrvCourse course(CompetitionDatabase, &aQuery);
    course.CourseName = aName;
    course.Stage = aStage;
    // More punches than a course holds raise here: the whole auto-create fails.
    const int punches = std::max(aCard.NumberOfPunchedControls, 0);
    // Slots start at 1 and read PunchedControl at the same index; a negative punch count gives a
    // course with no controls.
    for (int slot = 1; slot <= std::min(punches, SIMaxPunches); ++slot)
        course.SetControl(slot, aCard.PunchedControl[std::size_t(slot)]);
    course.Save();
    return course.ID;
}

std::unique_ptr<qrvCategory> FirstCategory(TFbQuery& aQuery)
{
    // Runs whatever statement the caller left in aQuery; returns the first row loaded, or null
    // when none.
    auto categories = Loader(aQuery).LoadCollection<qrvCategory>(aQuery.SQL(), &aQuery);
    if (categories.empty())
        return nullptr;
    return std::move(categories.front());
}

int FindOrCreateCategory(
    TFbQuery& aQuery, int aStage, int aCourseID, int aNumber, const qrvCompetition& aCompetition)
{
    // The course column carries the stage number, CourseID1 for stage 1. With aCourseID 0 (no
    // course found or made) this looks for a class whose course is 0.
    aQuery.SetSQL(QStringLiteral("select * from qrvCategory where CourseID") + QString::number(aStage)
        + QStringLiteral("=:CourseID"));
    aQuery.ParamByName(QStringLiteral("CourseID")).SetValue(aCourseID);
    if (auto category = FirstCategory(aQuery))
        return category->ID;

    qrvCategory category(CompetitionDatabase, &aQuery);
    // With auto-create on, a missing class is made as "Class n" with the course's number. n is 1
    // when the course already existed and the new course's number when one was made, so "Course 4"
    // gets "Class 4". The course goes on the class only when Set_CoursesType is not 1 and there is
    // a course.
    if (aCompetition.Set_AutoCreateCoursesAndClasses == 1) {
        category.CategoryName = Tr(QStringLiteral("STR_CLASS_NAME_PREFIX"), QStringLiteral("Class"))
            + QLatin1Char(' ') + QString::number(aNumber);
        if (aCompetition.Set_CoursesType != 1 && aCourseID != 0)
            category.SetCourseID(aStage, aCourseID);
    } else {
        // Without auto-create, all such competitors share one class named with the translated
        // unknown text, found by name and made only the first time.
        const QString unknown = Tr(QStringLiteral("STR_UNKNOWN_CLASS_NAME"), QStringLiteral("???"));
        aQuery.SetSQL(QStringLiteral("select * from qrvCategory where CategoryName =:CategoryName"));
        aQuery.ParamByName(QStringLiteral("CategoryName")).SetValue(unknown);
        if (auto existing = FirstCategory(aQuery))
            return existing->ID;
        category.CategoryName = unknown;
    }
    category.Save();
    return category.ID;
}

QString Text(const TFbQuery& aQuery, const QString& aColumn)
{
    return aQuery.FieldByName(aColumn).AsString();
}

} // namespace

std::optional<int> AutoCreateData(const TSICardData& aCard, int aStage, const qrvCompetition& aCompetition,
    const TCardEvaluationContext& aContext)
{
    // Any other stage returns none without touching the database.
    if (aStage != 1)
        return std::nullopt;
    // Declared before the try so that the catch can roll back whatever this query started.
    std::unique_ptr<TFbQuery> query;
    try {
        // Thrown inside the try so that a missing database takes the same logging path as any
        // other failure.
        if (!CompetitionDatabase)
            throw EFirebirdError(QStringLiteral("No competition database is open."));
        // Autocommit is off: course, class, club, country and competitor stay uncommitted until
        // the commit below.
        query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);

        // courseID 0 stands for no course; number stays 1 unless a course is made.
        int courseID = 0;
        int number = 1;
        if (const auto course = FindCourseForCard(*query, aCard, aStage)) {
            courseID = course->ID;
        } else if (aCompetition.Set_AutoCreateCoursesAndClasses == 1) {
            const QString prefix = Tr(QStringLiteral("STR_COURSE_NAME_PREFIX"), QStringLiteral("Course"));
            number = FreeCourseNumber(*query, aStage, prefix);
            courseID = CreateCourseFromCard(
                *query, aCard, aStage, prefix + QLatin1Char(' ') + QString::number(number));
        }
        const int categoryID = FindOrCreateCategory(*query, aStage, courseID, number, aCompetition);

        qrvCompetitor competitor(CompetitionDatabase, query.get());
        // With Set_CoursesType 1 the course is stored on the competitor for the stage instead of
        // on the class.
        if (aCompetition.Set_CoursesType == 1 && courseID != 0)
            competitor.SetCourseID(aStage, courseID);
        competitor.CategoryID = categoryID;
        competitor.SetChipNumber(aStage, ParseCardNumber(aCard.CardNumber));
        // An exception from a source, such as the archive not being open, ends the whole
        // auto-create here.
        SetCompetitorsDataOnAutoCreate(competitor, aCard, *query, aCompetition);
        // Card times are seconds and the competitor's start is hundredths: a start of 3600 s is
        // stored as 360000, and a missing or negative start as 0.
        const int start = aCard.StartTimeSeconds == SINoTime ? 0 : GetCardStartTime(aCard, aStage, aContext);
        competitor.SetStartTime(aStage, std::max(start, 0) * 100);
        competitor.Save();
        query->Transaction()->Commit();
        return competitor.ID;
    } catch (const std::exception& e) {
        if (ProgramLogger)
            ProgramLogger->Error(
                QStringLiteral("TEditFinishTimesForm.AutoCreateData: ") + QString::fromUtf8(e.what()));
        // query is still null when the competition database was missing, so there is nothing to
        // roll back.
        if (query)
            RollbackIfActive(*query);
        return std::nullopt;
    }
}

void SetCompetitorsDataOnAutoCreate(qrvCompetitor& aCompetitor, const TSICardData& aCard, TFbQuery& aQuery,
    const qrvCompetition& aCompetition)
{
    // Slot 1 is always tried before slot 2; a slot whose source is neither 0 nor 1 does nothing.
    const std::pair<int, int> dataSlots[] = {
        { aCompetition.Set_AutoCreateDataEnabled1, aCompetition.Set_AutoCreateDataOrder1 },
        { aCompetition.Set_AutoCreateDataEnabled2, aCompetition.Set_AutoCreateDataOrder2 },
    };
    for (const auto& [enabled, source] : dataSlots) {
        if (enabled == 0)
            continue;
        // The first source that returns true ends the search, so a later slot cannot overwrite its
        // data.
        if (source == SourceArchive && SetCompetitorsDataFromVesko(aCompetitor, aCard, aQuery, aCompetition))
            return;
        if (source == SourceCard && SetCompetitorsDataFromChip(aCompetitor, aCard, aQuery, aCompetition))
            return;
    }
    // Reached only when no enabled slot supplied data; the last name stays as it was.
    aCompetitor.FirstName = aCard.CardNumber;
}

bool SetCompetitorsDataFromVesko(qrvCompetitor& aCompetitor, const TSICardData& aCard, TFbQuery& aQuery,
    const qrvCompetition& aCompetition)
{
    // Throws instead of returning false, so a missing archive fails the auto-create rather than
    // falling through to the next slot.
    if (!ArchiveDatabase)
        throw EFirebirdError(QStringLiteral("The archive database is not open."));
    const std::unique_ptr<TFbQuery> archive = ArchiveDatabase->GetFirebirdQueryObject(nullptr, false, true);
    archive->SetSQL(QStringLiteral("select * from competitor where SINumber = :SINumber"));
    archive->ParamByName(QStringLiteral("SINumber")).SetValue(ParseCardNumber(aCard.CardNumber));
    archive->Open();
    // Only the first archive row of the card number is read.
    if (archive->Eof())
        return false;
    aCompetitor.FirstName = Text(*archive, QStringLiteral("FIRSTNAME"));
    aCompetitor.LastName = Text(*archive, QStringLiteral("LASTNAME"));
    const QString countryShortcut = Text(*archive, QStringLiteral("COUNTRYSHORTCUT"));
    const QString countryName = Text(*archive, QStringLiteral("COUNTRYLONGNAME"));
    const QString clubShortName = Text(*archive, QStringLiteral("CLUBSHORTNAME"));
    const QString clubLongName = Text(*archive, QStringLiteral("CLUBLONGNAME"));
    // The archive's club and country texts are passed on as read, empty or not.
    archive->Close();
    AutoCreateClub(
        aQuery, aCompetitor, countryShortcut, countryName, clubShortName, clubLongName, aCompetition);
    return true;
}

bool SetCompetitorsDataFromChip(qrvCompetitor& aCompetitor, const TSICardData& aCard, TFbQuery& aQuery,
    const qrvCompetition& aCompetition)
{
    // A card 5 always succeeds with its number as first name, so a following slot is never asked.
    if (dynamic_cast<const TSICard5Data*>(&aCard)) {
        aCompetitor.FirstName = aCard.CardNumber;
        return true;
    }
    const auto* card6 = dynamic_cast<const TSICard6Data*>(&aCard);
    // Other card types return false and leave the competitor unchanged.
    if (!card6)
        return false;
    aCompetitor.FirstName = card6->FirstName.isEmpty() ? aCard.CardNumber : card6->FirstName;
    if (!card6->LastName.isEmpty())
        aCompetitor.LastName = card6->LastName;
    // The club needs both texts. The country shortcut is the first three characters of the country
    // text ("Sweden" gives "Swe"), and the club short name stays empty.
    if (!card6->Club.isEmpty() && !card6->Country.isEmpty())
        AutoCreateClub(aQuery, aCompetitor, card6->Country.left(3), card6->Country, QString(), card6->Club,
            aCompetition);
    return true;
}

void AutoCreateClub(TFbQuery& aQuery, qrvCompetitor& aCompetitor, const QString& aCountryShortcut,
    const QString& aCountryName, const QString& aClubShortName, const QString& aClubLongName,
    const qrvCompetition& aCompetition)
{
    // With the setting off nothing is read or written, and ClubID stays as it was.
    if (aCompetition.Set_AutoCreateClubsAndCountries != 1)
        return;
    const TPersistentObjectLoader loader = Loader(aQuery);
    aQuery.SetSQL(QStringLiteral("select * from qrvClub where LongName=:LongName and ShortName=:ShortName"));
    aQuery.ParamByName(QStringLiteral("LongName")).SetValue(aClubLongName);
    aQuery.ParamByName(QStringLiteral("ShortName")).SetValue(aClubShortName);
    // A club matches only when both names are equal; its country is not compared.
    if (const auto clubs = loader.LoadCollection<qrvClub>(aQuery.SQL(), &aQuery); !clubs.empty()) {
        aCompetitor.ClubID = clubs.front()->ID;
        return;
    }

    aQuery.SetSQL(
        QStringLiteral("select * from qrvCountry where LongName=:LongName and ShortName=:ShortName"));
    aQuery.ParamByName(QStringLiteral("LongName")).SetValue(aCountryName);
    aQuery.ParamByName(QStringLiteral("ShortName")).SetValue(aCountryShortcut);
    int countryID = 0;
    // A country is looked up, by both names, only when a club is to be made, and it is made when
    // missing.
    if (const auto countries = loader.LoadCollection<qrvCountry>(aQuery.SQL(), &aQuery); !countries.empty()) {
        countryID = countries.front()->ID;
    } else {
        qrvCountry country(CompetitionDatabase, &aQuery);
        country.LongName = aCountryName;
        country.ShortName = aCountryShortcut;
        country.Save();
        countryID = country.ID;
    }
    // Everything is saved on aQuery's transaction, so a later failure in AutoCreateData rolls the
    // club and country back too.
    qrvClub club(CompetitionDatabase, &aQuery);
    club.LongName = aClubLongName;
    club.ShortName = aClubShortName;
    club.CountryID = countryID;
    club.Save();
    aCompetitor.ClubID = club.ID;
}
