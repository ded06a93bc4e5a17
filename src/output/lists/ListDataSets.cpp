/*
 * Builds the SQL text of the predefined lists by string concatenation over the query views. Each
 * builder first turns the stage into text through StageText, which rejects a stage outside 1..10.
 * It then appends that number to per-stage column names such as FinishType or IsRunning to pick
 * the selected stage's column. GetDataSetSQL chooses the builder by list type.
 * GetCompetitorsDataSetParts also hands back the pieces and the columns its order reads, for a
 * reader that runs the filter and the order separately. GetDataSet sets the chosen statement on a
 * query and opens it.
 */
#include "output/lists/ListDataSets.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbQuery.h"

#include <stdexcept>

namespace {

// Pieces that go on a new line of the statement.
const QString NewLine = QStringLiteral("\r\n");

// The stage as statement text; the check comes first, so no text is built for a bad stage.
QString StageText(int aStage)
{
    // Every builder calls this before it builds anything, so a bad stage raises std::out_of_range
    // and no statement text reaches a query.
    if (aStage < 1 || aStage > 10)
        throw std::out_of_range("a list's stage must be 1 to 10");
    return QString::number(aStage);
}

// The stored "only running" value is honoured only when the list offers the option; a true value
// on a list that does not offer it is ignored.
bool OnlyRunning(const TReport& aReport)
{
    return aReport.ShowOnlyRunningEnabled && aReport.ShowOnlyRunning;
}

// A translated label inside an SQL string literal: an apostrophe is doubled, so it cannot end the
// literal.
QString QuotedLabel(const QString& aKey, const QString& aDefault)
{
    // Only the apostrophe is escaped, because the label is placed between single quotes in the
    // statements below; a label Don't becomes Don''t.
    QString label = TrIn(ListsFormScope, aKey, aDefault);
    return label.replace(u'\'', QStringLiteral("''"));
}

} // namespace

TCompetitorsDataSetParts GetCompetitorsDataSetParts(const TReport& aReport, int aStage)
{
    // n is appended to stage-specific column names: stage 3 gives FinishType3, CourseID3 and
    // IsRunning3.
    const QString n = StageText(aStage);
    TCompetitorsDataSetParts parts;
    // CourseIDn is selected again under the name CourseID, so readers see the selected stage's
    // course without knowing the stage; the join below matches qrvCourse on that same stage
    // column.
    parts.Select
        = QStringLiteral("select qrvListsView.*, CourseName, CourseID") + n + QStringLiteral(" as CourseID");
    parts.From = QStringLiteral(" from qrvListsView left outer join qrvCourse on qrvListsView.CourseID") + n
        + QStringLiteral("= qrvCourse.ID");
    QStringList& columns = parts.OrderColumns;

    QString filter;
    // Joins conditions with and; the first condition needs none. Each piece carries its own
    // surrounding spaces.
    const auto add = [&](const QString& aPart) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        filter += aPart;
    };
    const TReportType type = aReport.ReportType;
    if (!aReport.ShowVacantsValue)
        add(QStringLiteral(" IsVacant=0 "));
    // One-stage results keep a competitor whose stage-n finish type is not 0, or who is not
    // classified in that stage.
    if (type == rtOneStageResults)
        add(QStringLiteral(" (FinishType") + n + QStringLiteral("<> ") + QStringLiteral("0")
            + QStringLiteral(" or NotClassified") + n + QStringLiteral("=1) "));
    // Split-time lists require a stage-n finish type that is neither 0 nor 4.
    if (type == rtSplitTimes || type == rtSplitTimesByCourses)
        add(QStringLiteral(" (FinishType") + n + QStringLiteral("<> ") + QStringLiteral("0")
            + QStringLiteral(" and FinishType") + n + QStringLiteral("<>") + QStringLiteral("4") + u')');
    // Not-classified competitors are filtered out only when the list offers the option and it is
    // off; a list without the option keeps them.
    if (aReport.ShowNCEnabled && !aReport.ShowNC)
        add(QStringLiteral(" NotClassified") + n + QStringLiteral("=0 "));
    if (OnlyRunning(aReport))
        add(QStringLiteral(" IsRunning") + n + QStringLiteral("=1 "));
    // For stage 3, one condition is added for each of stages 1..3, followed by ' and (
    // FinishType1<>0 or FinishType2<>0 or FinishType3<>0 )'.
    if (type == rtAllStagesResultsUnofficial) {
        // Every stage up to n settled, and a finish type in at least one of them.
        QString anyFinish;
        for (int i = 1; i <= aStage; ++i) {
            const QString s = QString::number(i);
            add(QStringLiteral(" (FinishType") + s + QStringLiteral("<> ") + QStringLiteral("0")
                + QStringLiteral(" or NotClassified") + s + QStringLiteral("=1 or IsRunning") + s
                + QStringLiteral("=0) "));
            if (i > 1)
                anyFinish += QStringLiteral(" or ");
            anyFinish += QStringLiteral(" FinishType") + s + QStringLiteral("<>") + QStringLiteral("0");
        }
        // Appended with and directly, because the loop has run at least once for a stage of 1 or
        // more, so filter is never empty here.
        filter += QStringLiteral(" and ( ") + anyFinish + QStringLiteral(" )");
    }
    // The missing-runners list keeps non-vacant competitors marked running in stage n whose finish
    // type is 0, in addition to any filters already added.
    if (type == rtMissingRunners)
        add(QStringLiteral(" IsVacant=0 and IsRunning") + n + QStringLiteral("=1 and FinishType") + n
            + QStringLiteral("=") + QStringLiteral("0"));
    // With no filters there is no where clause, so the four parts still concatenate into valid
    // text.
    if (!filter.isEmpty())
        parts.Where = QStringLiteral(" where ") + filter;

    QString group;
    // The group comes first in the order, by upper-cased name and then ID, so two groups with the
    // same name stay apart. OrderColumns records the plain column names that the order reads.
    switch (aReport.GroupBy) {
    case gbClub:
        group = QStringLiteral(" upper(ClubLongName), ClubID");
        columns << QStringLiteral("ClubLongName") << QStringLiteral("ClubID");
        break;
    case gbClass:
        group = QStringLiteral(" upper(CategoryName), CategoryID");
        columns << QStringLiteral("CategoryName") << QStringLiteral("CategoryID");
        break;
    case gbCourse:
        group = QStringLiteral(" upper(CourseName), CourseID");
        columns << QStringLiteral("CourseName") << QStringLiteral("CourseID");
        break;
    case gbNone:
        break;
    }

    // Firebird puts Nulls first in an ascending order: a finish type 1 still without a time would
    // head its group and every time behind would be taken from it. " nulls last" keeps the winner
    // first.
    QString sort;
    switch (aReport.SortBy) {
    case sbID:
        sort = QStringLiteral(" CompetitorID");
        columns << QStringLiteral("CompetitorID");
        break;
    case sbCompetitorName:
        // IsVacant ascending puts vacant places after the named competitors.
        sort = QStringLiteral(" IsVacant asc, upper(LastName), Upper(FirstName)");
        columns << QStringLiteral("IsVacant") << QStringLiteral("LastName") << QStringLiteral("FirstName");
        break;
    case sbStartNumber:
        // A competitor without a start number sorts as 1000000, so after every smaller start
        // number.
        sort = QStringLiteral(" case when (StartNumber is NULL) then 1000000 else StartNumber end asc");
        columns << QStringLiteral("StartNumber");
        break;
    case sbCategory:
        sort = QStringLiteral(" upper(CategoryName), CategoryID");
        columns << QStringLiteral("CategoryName") << QStringLiteral("CategoryID");
        break;
    case sbStartTime:
        sort = QStringLiteral(" StartTime") + n;
        columns << QStringLiteral("StartTime") + n;
        break;
    case sbOneStageResults:
    case sbOneStageCourseResults:
        // The stage-n order is: finish type 1 first, then classified before not classified, then
        // by time. Stage 2 gives ' case when (finishtype2 = 1 ) then 0 else 1 end asc, case when
        // (NotClassified2 = 1) then 1 else 0 end asc, CompetitionTime2 nulls last'.
        sort = QStringLiteral(" case when (finishtype") + n + QStringLiteral(" = ") + QStringLiteral("1")
            + QStringLiteral(" ) then 0 else 1 end asc, ") + QStringLiteral(" case when (NotClassified") + n
            + QStringLiteral(" = 1) then 1 else 0 end asc, ") + QStringLiteral("CompetitionTime") + n
            + QStringLiteral(" nulls last");
        columns << QStringLiteral("FinishType") + n << QStringLiteral("NotClassified") + n
                << QStringLiteral("CompetitionTime") + n;
        break;
    case sbFinalResults:
        // Final results first compare the finish type 1 test of stage 1, then of stage 2 and so
        // on. Next they compare the not-classified flags stage by stage, and last the sum of the
        // stage times.
        for (int i = 1; i <= aStage; ++i)
            sort += QStringLiteral(" case when (finishtype") + QString::number(i) + QStringLiteral(" = ")
                + QStringLiteral("1") + QStringLiteral(" ) then 0 else 1 end asc, ");
        for (int i = 1; i <= aStage; ++i)
            sort += QStringLiteral(" case when (NotClassified") + QString::number(i)
                + QStringLiteral(" = 1) then 1 else 0 end asc, ");
        // The times are summed with a leading unary plus: stage 2 gives ' + CompetitionTime1 +
        // CompetitionTime2'. A Null in any stage makes the sum Null, which nulls last then puts at
        // the end.
        for (int i = 1; i <= aStage; ++i)
            sort += QStringLiteral(" + CompetitionTime") + QString::number(i);
        sort += QStringLiteral(" nulls last");
        for (int i = 1; i <= aStage; ++i)
            columns << QStringLiteral("FinishType") + QString::number(i)
                    << QStringLiteral("NotClassified") + QString::number(i)
                    << QStringLiteral("CompetitionTime") + QString::number(i);
        break;
    }

    // With both a group and a sort the clause reads ' order by  upper(ClubLongName), ClubID ,
    // CompetitorID'; a sort alone follows ' order by ' directly.
    if (!group.isEmpty() || !sort.isEmpty()) {
        parts.OrderBy = QStringLiteral(" order by ") + group;
        if (!sort.isEmpty()) {
            if (!group.isEmpty())
                parts.OrderBy += QStringLiteral(" , ");
            parts.OrderBy += sort;
        }
    }
    // Group and sort can name the same columns: class grouping with a class sort adds CategoryName
    // and CategoryID twice. Each name is kept once, at its first place.
    columns.removeDuplicates();
    return parts;
}

QString GetCompetitorsDataSetSQL(const TReport& aReport, int aStage)
{
    const TCompetitorsDataSetParts parts = GetCompetitorsDataSetParts(aReport, aStage);
    return parts.Select + parts.From + parts.Where + parts.OrderBy;
}

// Two grouped counts per class, non-vacant and vacant, are left-joined onto every class, so a
// class with neither kind of entry still appears, with a Null count.
QString GetNumberOfCompetitorsInCategoriesDataSetSQL(const TReport& aReport, int aStage)
{
    const QString n = StageText(aStage);
    // The same conditions go into both subqueries, so vacants and competitors are filtered alike.
    // The not-classified filter here reads ShowNC alone, without ShowNCEnabled.
    const auto conditions = [&] {
        QString text;
        if (OnlyRunning(aReport))
            text += NewLine + QStringLiteral(" and IsRunning") + n + QStringLiteral("=1 ");
        if (!aReport.ShowNC)
            text += NewLine + QStringLiteral(" and NotClassified") + n + QStringLiteral("=0");
        return text;
    };
    return QStringLiteral(
               "select CategoryName as ObjectName, NumCompetitors, NumVacants from qrvCategory left "
               "outer join (select CategoryID, Count(*) as NumCompetitors from qrvCompetitor where "
               "IsVacant=0 ")
        + conditions() + NewLine + QStringLiteral("group by CategoryID) as AAA ")
        + QStringLiteral("on AAA.CategoryID=qrvCategory.ID ")
        + QStringLiteral(
            "left outer join (select CategoryID, Count(*) as NumVacants from qrvCompetitor where IsVacant=1 ")
        + conditions() + NewLine + QStringLiteral("group by CategoryID) as BBB ")
        + QStringLiteral("on BBB.CategoryID=qrvCategory.ID order by ObjectName");
}

QString GetNumberOfCompetitorsInCoursesDataSetSQL(const TReport& aReport, int aStage)
{
    const QString n = StageText(aStage);
    const auto conditions = [&] {
        QString text;
        if (!aReport.ShowNC)
            text += NewLine + QStringLiteral("and qrvCompetitor.NOTCLASSIFIED") + n + QStringLiteral("=0 ");
        if (OnlyRunning(aReport))
            text += NewLine + QStringLiteral(" and IsRunning") + n + QStringLiteral("=1 ");
        return text;
    };
    // A competitor's stage course is its own CourseIDn, falling back to its class's. The suffix 1
    // or 2 appended after this text names the column in each of the two subqueries, so the joins
    // can tell them apart.
    const QString finalCourse = QStringLiteral("coalesce (qrvCompetitor.COURSEID") + n
        + QStringLiteral(", QRVCATEGORY.CourseID") + n + QStringLiteral(") as FinalCourseID");
    // The inner select keeps only the courses of stage n. The vacant counts are then joined onto
    // that result by the same computed course.
    return QStringLiteral("select CourseName as ObjectName, NumRunners as NumCompetitors, NumVacants from "
                          "(select CourseName, qrvCourse.ID as FinalCourseID, NumRunners from qrvCourse left "
                          "outer join (select count(*) NumRunners, ")
        + finalCourse + QStringLiteral("1 ") + QStringLiteral("from qrvCompetitor, qrvCategory ")
        + QStringLiteral("where qrvCompetitor.CategoryID=QRVCATEGORY.ID ") + conditions() + NewLine
        + QStringLiteral("and IsVacant=0 ") + QStringLiteral("group by FinalCourseID1) ")
        + QStringLiteral("on FinalCourseID1=qrvCourse.ID where Stage=") + n + QStringLiteral(") ")
        + QStringLiteral("left outer JOIN ") + QStringLiteral("(select count(*) NumVacants, ") + finalCourse
        + QStringLiteral("2 ") + QStringLiteral("from qrvCompetitor, qrvCategory ")
        + QStringLiteral("where qrvCompetitor.CategoryID=QRVCATEGORY.ID ") + conditions() + NewLine
        + QStringLiteral("and IsVacant=1 ") + QStringLiteral("group by FinalCourseID2) ")
        + QStringLiteral("on FinalCourseID2=FinalCourseID order by ObjectName");
}

// Each club's competitors and vacants are counted in one pass over qrvCompetitor, with IsVacant
// summed directly as the vacant count. A Null ClubID is grouped as -1 so it can be matched against
// qrvClubsIncludingNoClub, and it is turned back into Null in the output.
QString GetNumberOfCompetitorsInClubsDataSetSQL(const TReport& aReport, int aStage)
{
    const QString n = StageText(aStage);
    QString sql = QStringLiteral(
        "select case when AAA.ClubID=-1 then null else AAA.ClubID end as ClubID ,LongName as ObjectName, "
        "ShortName, NumCompetitors, NumVacants from qrvClubsIncludingNoClub, (select case when ClubID is "
        "null "
        "then -1 else ClubID end as ClubID , Sum(IsVacant) as NumVacants, Sum(case when IsVacant=0 then 1 "
        "else "
        "0 end) as NumCompetitors from qrvCompetitor ");
    // Only the first condition opens with where: with the not-classified filter present, the
    // running filter continues with and; otherwise it starts the where itself.
    const bool withNC = !aReport.ShowNC;
    if (withNC)
        sql += NewLine + QStringLiteral(" where NotClassified") + n + QStringLiteral(" =0 ");
    if (OnlyRunning(aReport))
        sql += NewLine + (withNC ? QStringLiteral(" and IsRunning") : QStringLiteral(" where IsRunning")) + n
            + QStringLiteral(" =1 ");
    sql += NewLine + QStringLiteral("group by ClubID) as AAA ")
        + QStringLiteral("Where AAA.ClubID = qrvClubsIncludingNoClub.ClubID order by ObjectName");
    return sql;
}

QString GetRunnersStatisticsDataSetSQL(const TReport& aReport, int aStage)
{
    Q_UNUSED(aReport);
    // The stage only picks columns; none of the list's options affect the statistics.
    const QString n = StageText(aStage);
    // Each row opens one union branch with its order number and an open quoted label. The caller
    // closes the label with " '", so every label carries a trailing space inside the literal.
    const auto row = [&](int aNumber, const char* aKey, const char* aDefault) {
        return QStringLiteral(" union select ") + QString::number(aNumber) + QStringLiteral(", '")
            + QuotedLabel(QString::fromLatin1(aKey), QString::fromLatin1(aDefault));
    };
    // Ten branches joined by union inside a derived table, ordered by the first column so the rows
    // keep their fixed order. Union would merge equal rows, but the distinct order numbers keep
    // every row apart.
    QString sql = QStringLiteral("select * from (select 1 as OrderNumber, '")
        + QuotedLabel(QStringLiteral("STR_ALL"), QStringLiteral("All"))
        + QStringLiteral(
            " ' as CompetitorsType, count(*) as NumCompetitors from qrvListsView where IsVacant!=1");
    sql += row(2, "STR_SHOULD_START", "Should start")
        + QStringLiteral(" ', count(*) from QRVLISTSVIEW where IsRunning") + n
        + QStringLiteral("=1 and IsVacant!=1");
    sql += row(3, "STR_NOT_STARTING", "Not starting")
        + QStringLiteral(" ', count(*) from QRVLISTSVIEW where IsRunning") + n
        + QStringLiteral("=0 and IsVacant!=1");
    const QString finishType = QStringLiteral(" ', COUNT(*) from QRVLISTSVIEW where FinishType");
    sql += row(4, "STR_WRC", "Wrong contol") + finishType + n + QStringLiteral("=") + QStringLiteral("5");
    sql += row(5, "STR_DNS", "Did not start") + finishType + n + QStringLiteral("=") + QStringLiteral("4");
    sql += row(6, "STR_DNF", "Did not finish") + finishType + n + QStringLiteral("=") + QStringLiteral("3");
    sql += row(7, "STR_DISQ", "Disqualified") + finishType + n + QStringLiteral("=") + QStringLiteral("2");
    sql += row(8, "STR_NC", "Not classified")
        + QStringLiteral(" ', COUNT(*) from QRVLISTSVIEW where NotClassified") + n + QStringLiteral("=1");
    const QString finishTypeLower = QStringLiteral(" ', count(*) from QRVLISTSVIEW where FinishType");
    sql += row(9, "STR_WAITING_TO_FINISH", "Waiting to finish") + finishTypeLower + n + QStringLiteral("=")
        + QStringLiteral("0") + QStringLiteral(" and IsRunning") + n + QStringLiteral("=1 and IsVacant!=1");
    sql += row(10, "STR_FINISHED", "Finished") + finishTypeLower + n + QStringLiteral("=")
        + QStringLiteral("1");
    sql += QStringLiteral(")") + QStringLiteral(" order by OrderNumber");
    return sql;
}

QString GetDataSetSQL(const TReport& aReport, int aStage)
{
    switch (aReport.ReportType) {
    case rtNumberOfCompetitorsInCategories:
        return GetNumberOfCompetitorsInCategoriesDataSetSQL(aReport, aStage);
    case rtNumberOfCompetitorsInCourses:
        return GetNumberOfCompetitorsInCoursesDataSetSQL(aReport, aStage);
    case rtNumberOfCompetitorsInClubs:
        return GetNumberOfCompetitorsInClubsDataSetSQL(aReport, aStage);
    case rtCompetitorsStatistics:
        return GetRunnersStatisticsDataSetSQL(aReport, aStage);
    default:
        return GetCompetitorsDataSetSQL(aReport, aStage);
    }
}

std::optional<QString> GetSelectionListSQL(const TReport& aReport, int aStage)
{
    const QString n = StageText(aStage);
    // Clubs are checked first, so a start list by time grouped by club still gets the club list.
    // The union adds one row with an empty name and a Null ClubID, grouped so that it appears once
    // and only when such competitors exist.
    if (aReport.GroupBy == gbClub)
        return QStringLiteral("select LongName as ObjectName, ID from qrvClub union select '', ClubID from "
                              "qrvCompetitor where ClubID is null group by ClubID");
    // A start list by time gets the class list even without a class grouping.
    if (aReport.GroupBy == gbClass || aReport.ReportType == rtStartListByTime)
        return QStringLiteral("select ID, qrvCategory.CategoryName as ObjectName from qrvCategory");
    if (aReport.GroupBy == gbCourse)
        // The course lists select the competitors without a course of the stage by the ID 0 (a Null
        // ID in the panel), as the club lists do those without a club: they need a row here.
        return QStringLiteral("select ID, qrvCourse.CourseName as ObjectName from qrvCourse where Stage=") + n
            + QStringLiteral(" union select CourseID") + n
            + QStringLiteral(", '' from qrvListsView where CourseID") + n
            + QStringLiteral(" is null group by CourseID") + n;
    return std::nullopt;
}

// The query is left open on its first row for the caller to walk and close.
void GetDataSet(TFbQuery& aQuery, const TReport& aReport, int aStage)
{
    aQuery.SetSQL(GetDataSetSQL(aReport, aStage));
    aQuery.Open();
}

void TCompetitorsInCategoryOrCourse::LoadFromQuery(const TFbQuery& aQuery)
{
    CategoryOrCourseName = aQuery.FieldByName(QStringLiteral("ObjectName")).AsString();
    NumCompetitors = aQuery.FieldByName(QStringLiteral("NumCompetitors")).AsInteger();
    NumVacants = aQuery.FieldByName(QStringLiteral("NumVacants")).AsInteger();
}
