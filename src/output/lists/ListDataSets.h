#pragma once

#include "output/lists/Report.h"

#include <QString>
#include <QStringList>
#include <optional>

class TFbQuery;

// The statements behind the predefined lists: the competitor data set of every competitor, start,
// result, split-time, missing-competitor and prize-giving list, the three count data sets
// (competitors per class, course and club), the statistics, and the three selection-list
// statements of the lists window's selection panel. Each text is a function of the working copy of
// the list (TReport::WorkingCopy) and the selected stage; numbers in the texts are stage numbers
// the program formats, and the only other text put into them, the translated statistics labels,
// is quoted with every apostrophe doubled. Each builder raises std::out_of_range for a stage
// outside 1..10 before it builds anything.

// The translation scope of the lists window's own texts.
inline const QString ListsFormScope = QStringLiteral("TListsForm");

// Every view column with the selected stage's course as CourseID and CourseName, filtered by the
// list's options and type, grouped and sorted by the list. Competitors without a time sort after
// the timed ones, so a result group's first row is its winner.
QString GetCompetitorsDataSetSQL(const TReport& aReport, int aStage);
// That statement in its parts: the text is Select + From + Where + OrderBy (Where and OrderBy empty
// when the list has none). OrderColumns names the columns its order reads, each once ("CourseID"
// is the selected stage's course, as in Select).
struct TCompetitorsDataSetParts
{
    QString Select;
    QString From;
    QString Where;
    QString OrderBy;
    QStringList OrderColumns;
};
TCompetitorsDataSetParts GetCompetitorsDataSetParts(const TReport& aReport, int aStage);
// ObjectName, NumCompetitors, NumVacants: every class, every course of the stage, and every club
// with competitors (the competitors without a club as a row whose ClubID is Null).
QString GetNumberOfCompetitorsInCategoriesDataSetSQL(const TReport& aReport, int aStage);
QString GetNumberOfCompetitorsInCoursesDataSetSQL(const TReport& aReport, int aStage);
QString GetNumberOfCompetitorsInClubsDataSetSQL(const TReport& aReport, int aStage);
// OrderNumber, CompetitorsType, NumCompetitors: ten counted rows in a fixed order.
QString GetRunnersStatisticsDataSetSQL(const TReport& aReport, int aStage);
// The statement of the list's type (one of the five above).
QString GetDataSetSQL(const TReport& aReport, int aStage);
// ID and ObjectName of the groups the selection panel offers (clubs, classes, or courses of the
// stage; a row with a Null ID and an empty name for the competitors without a club or course);
// nothing for a list that has no selection.
std::optional<QString> GetSelectionListSQL(const TReport& aReport, int aStage);

// Runs the list's statement on aQuery and leaves it on the first row: the shared competition
// query's connection on the GUI thread, a pooled query on any other. Database errors pass on.
void GetDataSet(TFbQuery& aQuery, const TReport& aReport, int aStage);

// One row of a count list.
struct TCompetitorsInCategoryOrCourse
{
    // Reads ObjectName, NumCompetitors and NumVacants of aQuery's row (Null as empty or 0).
    void LoadFromQuery(const TFbQuery& aQuery);

    QString CategoryOrCourseName; // the class, course or club name
    int NumCompetitors = 0; // not vacant places
    int NumVacants = 0;
};
