/*
 * Evaluates a stage's stored readouts again inside one transaction. It loads the evaluation
 * context, the start-control setting, the class courses, the competitors (all of them or a listed
 * set), their courses, and their readouts with punches. It then builds card data for each
 * competitor, evaluates it, and writes the finish type, and optionally the times, through one
 * prepared update. All loaders share the caller's query: each sets its SQL, opens, reads and
 * closes before the next one starts, and the update is prepared only after every load is done.
 */
#include "timing/Reevaluation.h"

#include "core/base/Variant.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/StoredReadout.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"
#include "timing/QueryTransaction.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace {

// Firebird takes at most 1,500 values in an "in" list.
constexpr int IDsPerStatement = 1000;

// Fields stay Variant so that isEmpty and isNumber can tell a missing course, readout or start
// apart from a real value.
struct TCompetitorRow
{
    int ID = 0;
    Variant CategoryID, StartTime, CourseID, ReadoutID, CompetitionTime;
};

struct TReadoutRow
{
    // Each loaded row overwrites this default: a null CardType column becomes 0, not 2.
    int CardType = 2;
    int StartTime = SINoTime, FinishTime = SINoTime, CheckTime = SINoTime;
    std::vector<std::pair<int, int>> Punches; // code, card seconds; in punch-ID order
};

// A null time column becomes SINoTime rather than 0, so the card data can tell a missing punch
// time from midnight.
int CardTime(const TFbQuery& aQuery, const QString& aColumn)
{
    const TFbField field = aQuery.FieldByName(aColumn);
    return field.IsNull() ? SINoTime : field.AsInteger();
}

// Runs aSql + " where <aColumn> in (...)" over aIDs in slices, calling aRow for every row; without
// IDs nothing is read.
template <class Row>
void ForEachRowIn(TFbQuery& aQuery, const QString& aSql, const QString& aColumn, std::span<const int> aIDs,
    const QString& aOrder, Row aRow)
{
    // Example: 2,345 IDs give three statements with slices of 1000, 1000 and 345. Callers pass
    // sorted IDs, so the slices come in ascending order and an order clause on that column keeps
    // the whole result ordered across slices.
    for (std::size_t first = 0; first < aIDs.size(); first += IDsPerStatement) {
        const auto slice = aIDs.subspan(first, std::min<std::size_t>(IDsPerStatement, aIDs.size() - first));
        aQuery.SetSQL(aSql + QStringLiteral(" where ") + aColumn + QStringLiteral(" in (")
            + FormatIDList(slice) + QStringLiteral(")") + aOrder);
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next())
            aRow(aQuery);
        aQuery.Close();
    }
}

// The stage number goes into the column names and is aliased back to stage-free names, so one
// reader serves every stage; for stage 3, "StartTime3 as StartTime".
std::vector<TCompetitorRow> LoadCompetitors(TFbQuery& aQuery, int aStage, const QList<int>& aIDs)
{
    const QString s = QString::number(aStage);
    const QString sql
        = QStringLiteral("select ID, CategoryID, StartTime%1 as StartTime, CourseID%1 as CourseID, "
                         "PunchID%1 as ReadoutID, CompetitionTime%1 as CompetitionTime from qrvCompetitor")
              .arg(s);
    std::vector<TCompetitorRow> rows;
    const auto read = [&](const TFbQuery& aRow) {
        TCompetitorRow& row = rows.emplace_back();
        row.ID = aRow.FieldByName(QStringLiteral("ID")).AsInteger();
        row.CategoryID = aRow.FieldByName(QStringLiteral("CategoryID")).AsVariant();
        row.StartTime = aRow.FieldByName(QStringLiteral("StartTime")).AsVariant();
        row.CourseID = aRow.FieldByName(QStringLiteral("CourseID")).AsVariant();
        row.ReadoutID = aRow.FieldByName(QStringLiteral("ReadoutID")).AsVariant();
        row.CompetitionTime = aRow.FieldByName(QStringLiteral("CompetitionTime")).AsVariant();
    };
    // An empty list means the whole stage: one statement with no "in" list.
    if (aIDs.isEmpty()) {
        aQuery.SetSQL(sql + QStringLiteral(" order by ID"));
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next())
            read(aQuery);
        aQuery.Close();
    } else {
        // Sorting and removing duplicates keeps a competitor listed twice from being loaded, and
        // then updated, twice.
        std::vector<int> ids(aIDs.begin(), aIDs.end());
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        ForEachRowIn(aQuery, sql, QStringLiteral("ID"), ids, QStringLiteral(" order by ID"), read);
    }
    return rows;
}

// Only the readouts the competitors name, and only their punches: a stage's share of the rows. A
// whole stage reads them joined to the competitors' readout column in one statement each (long
// "in" lists are slow to run); a list of competitors reads them by readout ID.
QHash<int, TReadoutRow> LoadReadouts(
    TFbQuery& aQuery, const std::vector<TCompetitorRow>& aCompetitors, int aStage, bool aWholeStage)
{
    QHash<int, TReadoutRow> readouts;
    const auto readReadout = [&](const TFbQuery& aRow) {
        // operator[] creates the entry on first sight, so a readout returned twice is overwritten
        // rather than duplicated.
        TReadoutRow& readout = readouts[aRow.FieldByName(QStringLiteral("ID")).AsInteger()];
        const TFbField type = aRow.FieldByName(QStringLiteral("CardType"));
        readout.CardType = type.IsNull() ? 0 : type.AsInteger();
        readout.StartTime = CardTime(aRow, QStringLiteral("StartTime"));
        readout.FinishTime = CardTime(aRow, QStringLiteral("FinishTime"));
        readout.CheckTime = CardTime(aRow, QStringLiteral("CheckTime"));
    };
    const auto readPunch = [&](const TFbQuery& aRow) {
        // Punches of a readout that was not loaded are dropped here.
        const auto found = readouts.find(aRow.FieldByName(QStringLiteral("ReadoutID")).AsInteger());
        if (found != readouts.end())
            found->Punches.emplace_back(aRow.FieldByName(QStringLiteral("Code")).AsInteger(),
                CardTime(aRow, QStringLiteral("PunchTime")));
    };
    // Each query orders its punches by readout and then by punch ID, so every Punches vector ends
    // up in punch-ID order.
    if (aWholeStage) {
        // Each readout once, also when two competitors name the same one.
        const QString named
            = QStringLiteral("(select distinct PunchID%1 as R from qrvCompetitor where PunchID%1 is not "
                             "null) c")
                  .arg(aStage);
        // std::function gives both lambdas one type, so they fit in a single list of SQL and
        // reader pairs that runs the readouts before the punches.
        for (const auto& [sql, read] :
            { std::pair<QString, std::function<void(const TFbQuery&)>> {
                  QStringLiteral("select r.ID, r.CardType, r.StartTime, "
                                 "r.FinishTime, r.CheckTime from ")
                      + named + QStringLiteral(" join qrvSICardReadout r on r.ID = c.R"),
                  readReadout },
                { QStringLiteral("select p.ReadoutID, p.Code, p.PunchTime from ") + named
                        + QStringLiteral(
                            " join qrvSIPunches p on p.ReadoutID = c.R order by p.ReadoutID, p.ID"),
                    readPunch } }) {
            aQuery.SetSQL(sql);
            for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
                read(aQuery);
            aQuery.Close();
        }
        return readouts;
    }
    // The list path collects only numeric readout IDs. If no competitor has one, ForEachRowIn runs
    // no statement and the result is empty.
    std::vector<int> ids;
    for (const TCompetitorRow& row : aCompetitors)
        if (row.ReadoutID.isNumber())
            ids.push_back(row.ReadoutID.toInt());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ForEachRowIn(aQuery,
        QStringLiteral("select ID, CardType, StartTime, FinishTime, CheckTime from qrvSICardReadout"),
        QStringLiteral("ID"), ids, {}, readReadout);
    // Ordered by readout first: "order by ID" alone lets the optimizer walk the primary key through
    // every punch of the competition instead of using the readout index.
    ForEachRowIn(aQuery, QStringLiteral("select ReadoutID, Code, PunchTime from qrvSIPunches"),
        QStringLiteral("ReadoutID"), ids, QStringLiteral(" order by ReadoutID, ID"), readPunch);
    return readouts;
}

// The courses the competitors run in the stage: their own, else their class's.
QHash<int, TCourseEntries> LoadCourses(TFbQuery& aQuery, const std::vector<TCompetitorRow>& aCompetitors,
    const QHash<int, Variant>& aClassCourses)
{
    // This must resolve each course the same way ReevaluateData does, or a competitor's course is
    // missing from the hash and the competitor is skipped. Example: CourseID empty and CategoryID
    // 7 gives classCourses[7]; a class without an entry yields a default Variant, which is not a
    // number and is therefore skipped.
    std::vector<int> ids;
    for (const TCompetitorRow& row : aCompetitors) {
        const Variant course = row.CourseID.isEmpty() && row.CategoryID.isNumber()
            ? aClassCourses.value(row.CategoryID.toInt())
            : row.CourseID;
        if (course.isNumber())
            ids.push_back(course.toInt());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QHash<int, TCourseEntries> courses;
    ForEachRowIn(aQuery, QStringLiteral("select * from qrvCourse"), QStringLiteral("ID"), ids, {},
        [&](const TFbQuery& aRow) {
            // "select *" hands the whole course row to ReadCourseEntries, whatever columns it
            // reads.
            courses.insert(
                aRow.FieldByName(QStringLiteral("ID")).AsInteger(), TCourseEntries(ReadCourseEntries(aRow)));
        });
    return courses;
}

// Reads every class, not only those of the loaded competitors, and keeps a class's empty course as
// it is.
QHash<int, Variant> LoadClassCourses(TFbQuery& aQuery, int aStage)
{
    QHash<int, Variant> classCourses;
    aQuery.SetSQL(QStringLiteral("select ID, CourseID%1 as CourseID from qrvCategory").arg(aStage));
    aQuery.Open();
    for (; !aQuery.Eof(); aQuery.Next())
        classCourses.insert(aQuery.FieldByName(QStringLiteral("ID")).AsInteger(),
            aQuery.FieldByName(QStringLiteral("CourseID")).AsVariant());
    aQuery.Close();
    return classCourses;
}

// True only when a row exists and its first column is the number 1; no row, or a null value, gives
// false.
bool UsesStartControl(TFbQuery& aQuery)
{
    aQuery.SetSQL(QStringLiteral("select Set_UsingStartControl from qrvCompetition"));
    aQuery.Open();
    const bool uses
        = !aQuery.Eof() && aQuery.Field(0).AsVariant().isNumber() && aQuery.Field(0).AsInteger() == 1;
    aQuery.Close();
    return uses;
}

// Punches fill slots from index 1, leaving slot 0 unset here. Any punches beyond SIMaxPunches are
// cut off. Example: 3 punches fill slots 1 to 3 and set the count to 3.
std::unique_ptr<TSICardData> MakeCardData(const TReadoutRow& aReadout)
{
    auto card = CreateCardData(aReadout.CardType);
    card->StartTimeSeconds = aReadout.StartTime;
    card->FinishTimeSeconds = aReadout.FinishTime;
    card->CheckTimeSeconds = aReadout.CheckTime;
    const int count = std::min<int>(int(aReadout.Punches.size()), SIMaxPunches);
    card->NumberOfPunchedControls = count;
    for (int i = 0; i < count; ++i) {
        card->PunchedControl[std::size_t(i + 1)] = aReadout.Punches[std::size_t(i)].first;
        card->PunchedSeconds[std::size_t(i + 1)] = aReadout.Punches[std::size_t(i)].second;
    }
    return card;
}

} // namespace

// The stage range is checked before any database work, so a bad stage throws without starting a
// transaction.
int TReevaluation::ReevaluateData(bool aUpdateTimes, TFbQuery& aQuery)
{
    if (fStage < 1 || fStage > 10)
        throw EFirebirdError(QStringLiteral("Stage %1 does not exist").arg(fStage));
    const QString s = QString::number(fStage);
    int written = 0;
    // Every load and every update runs inside the RunInTransaction callback, so they share one
    // transaction; an exception leaves the lambda and escapes to the caller.
    RunInTransaction(aQuery, [&] {
        const TCardEvaluationContext context = LoadCardEvaluationContext(aQuery);
        const bool startControl = UsesStartControl(aQuery);
        const QHash<int, Variant> classCourses = LoadClassCourses(aQuery, fStage);
        const std::vector<TCompetitorRow> competitors = LoadCompetitors(aQuery, fStage, fCompetitorIDs);
        const QHash<int, TCourseEntries> courses = LoadCourses(aQuery, competitors, classCourses);
        // The join path is used only for a whole stage, when no competitor IDs were given.
        const QHash<int, TReadoutRow> readouts
            = LoadReadouts(aQuery, competitors, fStage, fCompetitorIDs.isEmpty());

        // Example: stage 2 without times gives "update qrvCompetitor set FinishType2=:FinishType
        // where ID=:ID". The statement is prepared once and run per competitor with new
        // parameters.
        aQuery.SetSQL(QStringLiteral("update qrvCompetitor set FinishType") + s
            + QStringLiteral("=:FinishType ")
            + (aUpdateTimes
                    ? QStringLiteral(", FinishTime") + s + QStringLiteral("=:FinishTime, CompetitionTime") + s
                        + QStringLiteral("=:CompetitionTime, StartTime") + s + QStringLiteral("=:StartTime ")
                    : QString())
            + QStringLiteral(" where ID=:ID"));
        aQuery.Prepare();
        const int count = int(competitors.size());
        for (int i = 0; i < count; ++i) {
            const TCompetitorRow& row = competitors[std::size_t(i)];
            // Progress is reported before the skip checks, so skipped competitors count too, and
            // the last call is always (count, count).
            if (fProgress)
                fProgress(i + 1, count);
            Variant courseID = row.CourseID;
            if (courseID.isEmpty() && row.CategoryID.isNumber())
                courseID = classCourses.value(row.CategoryID.toInt());
            // A competitor is skipped, and left unchanged, when it lacks a numeric course that was
            // loaded, a loaded readout, or a start time.
            if (!courseID.isNumber() || !courses.contains(courseID.toInt()) || !row.ReadoutID.isNumber()
                || !readouts.contains(row.ReadoutID.toInt()) || row.StartTime.isEmpty())
                continue;
            const auto card = MakeCardData(readouts.value(row.ReadoutID.toInt()));
            Variant start = row.StartTime;
            // With start control on and a start time on the card, a non-negative punched start
            // replaces the stored one; a punched 36000 becomes 3600000.
            if (startControl && card->StartTimeSeconds != SINoTime) {
                const int punched = GetCardStartTime(*card, fStage, context);
                if (punched >= 0)
                    start = Variant(punched * 100);
            }
            const TCardEvaluation evaluation
                = EvaluateCardData(*card, start, courses.value(courseID.toInt()), fStage, context);
            // An unevaluated card writes nothing and is not counted.
            if (!evaluation.IsEvaluated())
                continue;
            int finishType = evaluation.FinishType;
            // When times are not updated, a finish type of 1 for a competitor without a
            // competition time is written as 0 instead.
            if (!aUpdateTimes && finishType == 1 && row.CompetitionTime.isEmpty())
                finishType = 0;
            aQuery.ParamByName(QStringLiteral("FinishType")).SetValue(finishType);
            if (aUpdateTimes) {
                aQuery.ParamByName(QStringLiteral("FinishTime")).SetValue(evaluation.FinishTime);
                aQuery.ParamByName(QStringLiteral("CompetitionTime")).SetValue(evaluation.CompetitionTime);
                aQuery.ParamByName(QStringLiteral("StartTime")).SetValue(start);
            }
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(row.ID);
            aQuery.ExecSQL();
            // The result counts only executed updates, not competitors loaded.
            ++written;
        }
    });
    return written;
}

// Throws when no competition is open. The query it creates is destroyed when this returns, whether
// the run succeeds or throws.
int TReevaluation::ReevaluateData(bool aUpdateTimes)
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition is open"));
    const std::unique_ptr<TFbQuery> query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    return ReevaluateData(aUpdateTimes, *query);
}

// Re-evaluates a single competitor with times updated and drops the count. An exception from the
// run reaches the caller.
void ReevaluateCompetitor(int aStage, int aCompetitorID)
{
    TReevaluation run;
    run.fStage = aStage;
    run.fCompetitorIDs = { aCompetitorID };
    run.ReevaluateData(true);
}
