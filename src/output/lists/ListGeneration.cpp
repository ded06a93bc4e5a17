/*
 * Reads a list's rows from the database and turns them into a TListTable. ReadListData loads the
 * competition row and then either the count or statistics rows, or the competitor rows with their
 * classes, courses and, for split lists, punches. TListGeneration then walks that data once to
 * fill rows and cells. Competitor rows come from ReadCompetitorRows, which may read them unsorted
 * and order them by a second, narrow statement or in memory, falling back to the single sorted
 * statement when the reads disagree. Places come from TClassPlaces, and split positions are ranked
 * into the punch records. Split cell texts are shared through per-table caches.
 */
#include "output/lists/ListGeneration.h"

#include "core/base/Functions.h"
#include "core/base/HeapReuse.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/fb/FbQuery.h"
#include "output/lists/ListRowOrder.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool IsSplitList(TReportType aType)
{
    return aType == rtSplitTimes || aType == rtSplitTimesByCourses;
}

bool IsCountList(TReportType aType)
{
    return aType == rtNumberOfCompetitorsInCategories || aType == rtNumberOfCompetitorsInCourses
        || aType == rtNumberOfCompetitorsInClubs;
}

// Null or non-integer values count as unset: only exactly 1 sets a flag.
bool IsFlagSet(const Variant& aValue)
{
    return VarToIntDef(aValue, 0) == 1;
}

QString Text(const Variant& aValue)
{
    return VarToTextOrDefault(aValue, QString());
}

// Gives every record a position: 1 for the first, the same as the previous one for an equal key,
// else 1 + the records before it (1, 1, 3). Records without a valid time are passed over.
template <class Key, class Position>
void RankRecords(std::vector<TPunchRecord*>& aRecords, Key aKey, Position aPosition)
{
    // The stable sort keeps the database order among equal keys; equal keys still share a place,
    // so keys 50, 50, 70 give 1, 1, 3. A record without a valid time stays in the vector but
    // neither gets a position nor counts among those in front: keys 50, invalid 60, 70 give 1 and
    // 2.
    std::stable_sort(
        aRecords.begin(), aRecords.end(), [&](const TPunchRecord* aRecord1, const TPunchRecord* aRecord2) {
            return aKey(*aRecord1) < aKey(*aRecord2);
        });
    int walked = 0;
    int position = 0;
    int previousKey = 0;
    for (TPunchRecord* record : aRecords) {
        if (!record->IsTimeValid)
            continue;
        const int key = aKey(*record);
        // The walked == 0 test opens the first position whatever its key; previousKey starts at 0,
        // so a first key of 0 would otherwise keep position 0.
        if (walked == 0 || key != previousKey)
            position = walked + 1;
        aPosition(*record) = position;
        previousKey = key;
        ++walked;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Reading

namespace {

using TOrderKey = std::vector<Variant>;

// Reads every row of aQuery's statement; with aColumns, also each row's values of those columns.
std::vector<std::unique_ptr<qrvListsView>> ReadRows(TFbQuery& aQuery, const QString& aSql, bool aCourseFields,
    const QStringList& aColumns, std::vector<TOrderKey>* aKeys)
{
    aQuery.SetSQL(aSql);
    aQuery.Open();
    std::vector<int> indexes;
    // Key columns are looked up by name once. Each row then reads them by index into aKeys, which
    // runs parallel to the returned rows.
    if (aKeys)
        for (const QString& column : aColumns)
            indexes.push_back(aQuery.FieldByName(column).Index());
    // What qrvListsView::LoadFromQuery reads, with the columns looked up once.
    const TPersistentRowReader reader(qrvListsView::StaticClass(), aQuery,
        aCourseFields ? QStringList()
                      : QStringList { QStringLiteral("CourseID"), QStringLiteral("CourseName") });
    std::vector<std::unique_ptr<qrvListsView>> rows;
    for (; !aQuery.Eof(); aQuery.Next()) {
        auto row = std::make_unique<qrvListsView>();
        reader.Read(*row, aQuery);
        rows.push_back(std::move(row));
        if (aKeys) {
            TOrderKey& key = aKeys->emplace_back();
            key.reserve(indexes.size());
            for (const int index : indexes)
                key.push_back(aQuery.Field(index).AsVariant());
        }
    }
    // The query is closed so the caller can set its next statement on it.
    aQuery.Close();
    return rows;
}

// The list statement's select with the view's columns of stages 1..aStage only: a list reads
// nothing of a later stage (its columns, filter, order, places and checks are of the selected stage
// and those before it), and the later ones are up to half of what the rows would hold. The stage's
// course as CourseID and CourseName, as in the list's statement.
QString SelectUpToStage(int aStage)
{
    // For stage 2 this gives the fixed columns, then ChipNumber1, ChipNumber2, StartTime1,
    // StartTime2 and so on through all nine families, then CourseName and CourseID2 as CourseID.
    QString select = QStringLiteral(
        "select qrvListsView.CompetitorID, StartNumber, CategoryName, FirstName, LastName, CountryLongName, "
        "CountryShortName, ClubLongName, ClubShortName, CategoryID, ClubID, IsVacant");
    static const char* const families[] = { "ChipNumber", "StartTime", "FinishTime", "FinishType",
        "NotClassified", "CompetitionTime", "CourseID", "IsRunning", "ResultIsRemote" };
    for (const char* family : families)
        for (int stage = 1; stage <= aStage; ++stage)
            select += QStringLiteral(", qrvListsView.") + QLatin1String(family) + QString::number(stage);
    // The stage's course is selected under the name CourseID, as in GetCompetitorsDataSetParts, so
    // the list's from clause and the row reader see the same column.
    return select + QStringLiteral(", CourseName, CourseID") + QString::number(aStage)
        + QStringLiteral(" as CourseID");
}

} // namespace

std::vector<std::unique_ptr<qrvListsView>> ReadCompetitorRows(
    TFbQuery& aQuery, const TReport& aReport, int aStage, const std::function<void()>& aBetweenStatements)
{
    // The missing-runners list is read without its course fields; every other list type reads
    // them.
    const bool courseFields = aReport.ReportType != rtMissingRunners;
    const TCompetitorsDataSetParts parts = GetCompetitorsDataSetParts(aReport, aStage);
    const QString select = SelectUpToStage(aStage);
    const QString whole = select + parts.From + parts.Where + parts.OrderBy;
    // With no order, or no known order columns, a single statement reads and sorts the rows.
    if (parts.OrderBy.isEmpty() || parts.OrderColumns.isEmpty())
        return ReadRows(aQuery, whole, courseFields, {}, nullptr);

    // An order of numbers and group names: the rows are read unsorted and sorted here, the groups
    // ranked by the database first. A group renamed or added by another connection in between
    // sends the read back to the one sorted statement.
    if (CanOrderListRowsInMemory(aReport, courseFields)) {
        // Group ranks are read by their own statement before the rows, and aBetweenStatements runs
        // between the two reads. If Apply returns false, the rows are read again by the single
        // sorted statement.
        const TListGroupRanks ranks = TListGroupRanks::Read(aQuery, aReport);
        if (aBetweenStatements)
            aBetweenStatements();
        std::vector<std::unique_ptr<qrvListsView>> rows
            = ReadRows(aQuery, select + parts.From + parts.Where, courseFields, {}, nullptr);
        if (ranks.Apply(rows, aReport, aStage))
            return rows;
        return ReadRows(aQuery, whole, courseFields, {}, nullptr);
    }

    // Firebird sorts whole records: sorting the hundred-odd columns of every competitor (their text
    // columns at full width) costs more than reading them twice. The rows are read unsorted, and the
    // same filter and order run again over the IDs and the columns the order reads only.
    std::vector<TOrderKey> keys;
    std::vector<std::unique_ptr<qrvListsView>> rows
        = ReadRows(aQuery, select + parts.From + parts.Where, courseFields, parts.OrderColumns, &keys);
    // QHash::insert replaces an existing entry, so a repeated CompetitorID leaves fewer entries
    // than rows; the size check below treats that as a mismatch.
    QHash<int, std::size_t> indexOfID;
    indexOfID.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        indexOfID.insert(rows[i]->CompetitorID, i);

    if (aBetweenStatements)
        aBetweenStatements();
    // For stage 2, grouped by class and sorted by start time, this gives 'select
    // qrvListsView.CompetitorID, CourseID2 as CourseID, CategoryName, CategoryID, StartTime2',
    // followed by the list's from, where and order by. CompetitorID and CourseID are already
    // selected, so they are not added twice.
    QString order = QStringLiteral("select qrvListsView.CompetitorID, CourseID") + QString::number(aStage)
        + QStringLiteral(" as CourseID");
    for (const QString& column : parts.OrderColumns)
        if (column.compare(QStringLiteral("CompetitorID"), Qt::CaseInsensitive) != 0
            && column.compare(QStringLiteral("CourseID"), Qt::CaseInsensitive) != 0)
            order += QStringLiteral(", ") + column;
    aQuery.SetSQL(order + parts.From + parts.Where + parts.OrderBy);
    aQuery.Open();
    std::vector<int> indexes;
    for (const QString& column : parts.OrderColumns)
        indexes.push_back(aQuery.FieldByName(column).Index());
    const int idIndex = aQuery.FieldByName(QStringLiteral("CompetitorID")).Index();

    // Another connection may commit between the two statements (read committed): a row that came,
    // went or changed what its place in the order depends on sends the read back to the single
    // sorted statement, so the order always belongs to the rows shown.
    std::vector<std::unique_ptr<qrvListsView>> sorted;
    sorted.reserve(rows.size());
    bool same = indexOfID.size() == qsizetype(rows.size());
    // Each ID from the ordered statement moves its row out of rows into sorted. The walk stops on
    // an unknown ID, on an ID seen twice (its row was already moved out), or on any order column
    // that differs from the value read first.
    for (; same && !aQuery.Eof(); aQuery.Next()) {
        const auto it = indexOfID.constFind(aQuery.Field(idIndex).AsVariant().toInt());
        if (it == indexOfID.constEnd() || !rows[*it]) {
            same = false;
            break;
        }
        const TOrderKey& key = keys[*it];
        for (std::size_t k = 0; k < indexes.size() && same; ++k)
            same = key[k] == aQuery.Field(indexes[k]).AsVariant();
        sorted.push_back(std::move(rows[*it]));
    }
    aQuery.Close();
    // A row the second statement did not return also sends the read back to the single sorted
    // statement.
    if (!same || sorted.size() != rows.size())
        return ReadRows(aQuery, whole, courseFields, {}, nullptr);
    return sorted;
}

TListData ReadListData(TFbQuery& aQuery, const TReport& aReport, int aStage)
{
    // A list of a large competition is tens of megabytes of rows, read again at every refresh.
    KeepFreedHeapInProcess();
    // The statement is built before anything is read, so a bad stage raises before the competition
    // is loaded.
    const QString sql = GetDataSetSQL(aReport, aStage);
    TListData data;
    const TPersistentObjectLoader loader(aQuery.Connection(), nullptr);
    // Only the first competition row is kept. With none, Competition stays empty, and titles,
    // first starts and prize-giving checks fall back to an empty name, 0 or an error reason.
    auto competitions
        = loader.LoadCollection<qrvCompetition>(QStringLiteral("select * from qrvCompetition"), &aQuery);
    if (!competitions.empty())
        data.Competition = std::move(competitions.front());

    const TReportType type = aReport.ReportType;
    // Count and statistics lists read their one statement here and return without classes or
    // courses; every other type gets competitor rows.
    if (!IsCountList(type) && type != rtCompetitorsStatistics) {
        data.Competitors = ReadCompetitorRows(aQuery, aReport, aStage);
    } else {
        aQuery.SetSQL(sql);
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next()) {
            if (IsCountList(type))
                data.Counts.emplace_back().LoadFromQuery(aQuery);
            else
                data.Statistics.push_back({ aQuery.FieldByName(QStringLiteral("CompetitorsType")).AsString(),
                    aQuery.FieldByName(QStringLiteral("NumCompetitors")).AsString() });
        }
        aQuery.Close();
        return data;
    }

    data.Categories = loader.LoadCollection<qrvCategory>(QString(), &aQuery);
    data.Courses = loader.LoadCollection<qrvCourse>(QStringLiteral("select * from qrvCourse"), &aQuery);
    // Punches are loaded for split lists only, for the selected stage, into the competitor rows'
    // ListOfPunchRecords, which split cells and split positions read.
    if (IsSplitList(type)) {
        const TCardEvaluationContext context = LoadCardEvaluationContext(aQuery);
        LoadCompetitorsPunches(
            aQuery, context, data.Competitors, data.Categories, data.Courses, true, Variant(aStage));
    }
    return data;
}

TListTable GenerateList(
    TFbQuery& aQuery, const TReport& aReport, int aStage, const TListEnvironment& aEnvironment)
{
    TListData data = ReadListData(aQuery, aReport, aStage);
    return TListGeneration(aReport, aStage, data, aEnvironment).GenerateReport();
}

// ---------------------------------------------------------------------------------------------------
// Generation

TListGeneration::TListGeneration(
    const TReport& aReport, int aStage, TListData& aData, TListEnvironment aEnvironment)
    : fReport(aReport)
    , fStage(aStage)
    , fData(aData)
    , fEnvironment(std::move(aEnvironment))
    , fSettingsSnapshot(fEnvironment.Settings ? fEnvironment.Settings : CurrentSettings())
    , fSettings(*fSettingsSnapshot)
{
    // ListOfPunchRecords and the per-stage values are indexed by stage - 1, so the range is
    // checked before the maps, the places and the selection are built.
    if (aStage < 1 || aStage > MaxStages)
        throw std::out_of_range("a list's stage must be 1 to 10");
    // When IDs repeat, the first loaded category or course is the one that is found.
    for (const auto& category : fData.Categories)
        if (!fCategories.contains(category->ID))
            fCategories.insert(category->ID, category.get());
    for (const auto& course : fData.Courses)
        if (!fCourses.contains(course->ID))
            fCourses.insert(course->ID, course.get());
    fPlaces = std::make_unique<TClassPlaces>(fData.Competitors, fData.Categories);

    // Only a grouped list, or the start list by time, takes a selection; without one, IsSelected
    // passes every competitor.
    const bool selects = aReport.GroupBy != gbNone || aReport.ReportType == rtStartListByTime;
    if (selects && fEnvironment.Selections)
        fSelection = fEnvironment.Selections->GetSelectionItem(aReport.ReportType, aStage);
}

TListGeneration::~TListGeneration() = default;

TListTable TListGeneration::GenerateReport()
{
    if (IsCountList(fReport.ReportType))
        return GenerateNumberOfCompetitorsInSomethingReport();
    if (fReport.ReportType == rtCompetitorsStatistics)
        return GenerateCompetitorStatisticsReport();
    return GenerateReportWithCompetitors();
}

TListTable TListGeneration::NewTable() const
{
    TListTable table;
    // Without a competition row the title has no stage name and the competition name is empty.
    const QString stageName = fData.Competition ? Text(fData.Competition->GetStageName(fStage)) : QString();
    table.Title = FormatListTitle(TranslatedListText(fReport.Caption), fStage, stageName);
    table.CompetitionName = fData.Competition ? fData.Competition->CompetitionName : QString();
    table.Stage = fStage;
    table.ReportType = fReport.ReportType;
    table.SeparatePages = fReport.SeparatePages;
    ResetColumns(table);
    return table;
}

TListColumn TListGeneration::CreateColumn(const TReportColumn& aColumn, int aStage)
{
    TListColumn column;
    column.Alignment = aColumn.Alignment;
    column.ReportColumn = aColumn;
    // A column with a stage and a caption gets the stage after the caption, such as "Time 2".
    // Otherwise a split time column is titled by its order, such as "3.", and a split position
    // column gets no title.
    if (aStage != 0 && !aColumn.Caption.isEmpty())
        column.Title = TranslatedListText(aColumn.Caption) + u' ' + QString::number(aStage);
    else if (aColumn.ColumnType == rcSplitTimes)
        column.Title = QString::number(aColumn.SplitTimeOrder) + u'.';
    else if (aColumn.ColumnType != rcSplitTimePosition)
        column.Title = TranslatedListText(aColumn.Caption);
    return column;
}

void TListGeneration::ResetColumns(TListTable& aTable) const
{
    aTable.Columns.clear();
    // Stage -1 marks a column of the selected stage; it is passed as 0 so that no number is added
    // to its title.
    for (const TReportColumn& column : fReport.Columns)
        if (column.Visible)
            aTable.Columns.push_back(CreateColumn(column, column.Stage == -1 ? 0 : column.Stage));
}

int TListGeneration::FirstStartOf(int aStage) const
{
    // Without a competition row, or with a first start that is not a number, times get an offset
    // of 0.
    return fData.Competition ? VarToIntDef(fData.Competition->GetFirstStart(aStage), 0) : 0;
}

QString TListGeneration::FormatTime(
    const Variant& aHundredths, TStartTimeDisplayFormat aFormat, int aOffset) const
{
    return FormatTimeHundredths(aHundredths, aFormat, aOffset, fSettings.TimeSeparator);
}

QString TListGeneration::FinishTypeText(const Variant& aFinishType) const
{
    return GetFinishTypeText(fSettings, VarToIntDef(aFinishType, 0));
}

const qrvCategory* TListGeneration::FindCategory(int aID) const
{
    return fCategories.value(aID);
}

// A Null or non-integer course ID finds no course.
const qrvCourse* TListGeneration::FindCourse(const Variant& aID) const
{
    if (aID.type() != Variant::Type::Integer)
        return nullptr;
    return fCourses.value(aID.toInt());
}

QString TListGeneration::LengthAndClimb(const qrvCourse& aCourse) const
{
    const auto metres = [](const Variant& aValue) {
        // A missing length or climb shows as 0, giving "     (4500m, 0m)" for a course without a
        // climb.
        return aValue.isNumber() ? QString::number(aValue.toInt64()) : QStringLiteral("0");
    };
    return QStringLiteral("     (") + metres(aCourse.Length) + QStringLiteral("m, ") + metres(aCourse.Climb)
        + QStringLiteral("m)");
}

bool TListGeneration::IsSelected(const qrvListsView& aCompetitor) const
{
    if (!fSelection)
        return true;
    // Club and course IDs may be Null and then compare as 0, the ID the selection panel gives its
    // row for competitors without a club or course. Every other list, including the start list by
    // time, uses the class.
    int id = 0;
    if (fReport.GroupBy == gbClub)
        id = VarToIntDef(aCompetitor.ClubID, 0);
    else if (fReport.GroupBy == gbCourse)
        id = VarToIntDef(aCompetitor.CourseID, 0);
    else
        id = aCompetitor.CategoryID;
    return fSelection->IsSelected(id);
}

bool TListGeneration::PassesFirstN(const qrvListsView& aCompetitor) const
{
    // 0 means no limit. With 3, a runner with two in front passes (1 + 2 <= 3) and one with three
    // in front does not; a runner without a valid time never passes.
    const int n = fReport.ShowFirstNRunners;
    if (n == 0)
        return true;
    switch (fReport.ReportType) {
    case rtOneStageResults:
    case rtSplitTimes:
        return aCompetitor.IsCompetitionTimeOK(fStage)
            && 1 + fPlaces->CompetitorsInFrontInClass(aCompetitor, fStage) <= n;
    case rtOneStageCourseResults:
    case rtSplitTimesByCourses:
        return aCompetitor.IsCompetitionTimeOK(fStage)
            && 1 + fPlaces->CompetitorsInFrontInCourse(aCompetitor, fStage) <= n;
    case rtAllStagesResultsUnofficial:
    case rtAllStagesResultsOfficial:
        return aCompetitor.IsCompetitionTimeOKOverall(fStage)
            && 1 + fPlaces->CompetitorsInFrontOverallInClass(aCompetitor, fStage) <= n;
    // Other list types ignore the first-N value.
    default:
        return true;
    }
}

void TListGeneration::AddGroupTitle(
    TListTable& aTable, TListRowKind aKind, const QString& aTitle, bool& aFirstTitlePending)
{
    // Every title except the first is preceded by a separator, which is a line with ShowLines and
    // a blank row without it.
    if (!aFirstTitlePending)
        aTable.AddRow(fReport.ShowLines ? lrkLine : lrkBlank);
    aTable.AddRow(aKind).Title = aTitle;
    aFirstTitlePending = false;
}

TListTable TListGeneration::GenerateReportWithCompetitors()
{
    TListTable table = NewTable();
    // The split texts stored so far belong to an earlier table.
    fMissingText = TListCell::Unset;
    fPositionTexts.clear();
    for (auto& byFormat : fSecondsTexts)
        byFormat.clear();
    // visible holds the indexes of the visible report columns, in order, so cell v of a row
    // belongs to report column visible[v], as the table's columns from ResetColumns do.
    std::vector<int> visible;
    for (int i = 0; i < int(fReport.Columns.size()); ++i)
        if (fReport.Columns[std::size_t(i)].Visible)
            visible.push_back(i);
    const TReportType type = fReport.ReportType;
    const bool splits = IsSplitList(type);
    // Split positions are ranked into the punch records before any row is filled, because the
    // split cells read them.
    if (splits)
        CalculateSplitTimePositions();

    int totalCounter = 1;
    int groupCounter = 1;
    bool firstTitlePending = true;
    bool firstListed = true;
    // -1 differs from every value, so the first listed competitor opens a group.
    Variant previousClub(-1);
    Variant previousCourse(-1);
    int previousClass = -1;
    Variant previousStart = Variant::Null();
    fFirstCompetitorInGroup = nullptr;

    for (std::size_t index = 0; index < fData.Competitors.size(); ++index) {
        qrvListsView& c = *fData.Competitors[index];
        // A competitor left out by the selection or the first-N limit still becomes the previous
        // one at the bottom of the loop, so the next listed competitor of the same group opens no
        // new title. For the prize-giving list, CheckPrizeGiving also stores the reason and time
        // that its column shows.
        bool listed = IsSelected(c) && PassesFirstN(c);
        // A runner the prize-giving check passes over does not even count as the previous one.
        if (listed && type == rtPrizeGivingCeremony && !CheckPrizeGiving(c))
            continue;
        if (listed) {
            const Variant start = c.GetStartTime(fStage);
            // On a start list by time with lines, a line separates a listed runner whose start
            // time differs from the previous listed runner's.
            if (fReport.ShowLines && type == rtStartListByTime && !firstListed && start != previousStart)
                table.AddRow(lrkLine);

            bool titled = false;
            if (fReport.GroupBy == gbClub && c.ClubID != previousClub) {
                // An empty long club name titles the group with the translated no-club text.
                const QString title = c.ClubLongName.isEmpty()
                    ? Tr(QStringLiteral("STR_NO_CLUB_INDIVIDUAL"), QStringLiteral("No club/Individual"))
                    : c.ClubLongName.toString();
                AddGroupTitle(table, lrkClubTitle, title, firstTitlePending);
                titled = true;
            } else if (fReport.GroupBy == gbClass && c.CategoryID != previousClass) {
                QString title = c.CategoryName;
                const qrvCategory* category = FindCategory(c.CategoryID);
                // Length and climb are added to a class title only on a single-stage list, and
                // only when Set_CoursesType is 0 or there is no competition row.
                const bool coursesOfClasses = !fData.Competition || fData.Competition->Set_CoursesType == 0;
                if (!fReport.AllStagesValue && category && coursesOfClasses)
                    if (const qrvCourse* course = FindCourse(category->GetCourseID(fStage)))
                        title += LengthAndClimb(*course);
                AddGroupTitle(table, lrkClassTitle, title, firstTitlePending);
                titled = true;
            } else if (fReport.GroupBy == gbCourse && c.CourseID != previousCourse) {
                QString title;
                // Competitors without a course in the stage get an empty course title.
                if (!c.CourseName.isEmpty()) {
                    title = c.CourseName.toString();
                    if (const qrvCourse* course = FindCourse(c.CourseID))
                        title += LengthAndClimb(*course);
                }
                AddGroupTitle(table, lrkCourseTitle, title, firstTitlePending);
                titled = true;
            }
            // A new title restarts the group counter. groupCounter is also 1 at the very start, so
            // without grouping the first listed competitor becomes the reference for time-behind
            // columns.
            if (titled)
                groupCounter = 1;
            if (groupCounter == 1)
                fFirstCompetitorInGroup = &c;

            if (splits) {
                // Control code rows are added only under a new title, with codes taken from
                // CodesOfGroup.
                AddSplitRows(
                    table, c, titled ? CodesOfGroup(index) : nullptr, visible, totalCounter, groupCounter);
            } else {
                TListRow& line = table.AddRow(lrkData, c.CompetitorID);
                FillCompetitorRow(table, line, c, visible, totalCounter, groupCounter, false);
            }
            ++totalCounter;
            ++groupCounter;
            previousStart = start;
            firstListed = false;
        }
        previousClub = c.ClubID;
        previousClass = c.CategoryID;
        previousCourse = c.CourseID;
    }
    return table;
}

void TListGeneration::FillCompetitorRow(TListTable& aTable, TListRow& aRow, const qrvListsView& aCompetitor,
    const std::vector<int>& aVisible, int aTotalCounter, int aGroupCounter, bool aSkipSplitColumns)
{
    for (std::size_t v = 0; v < aVisible.size(); ++v) {
        const TReportColumn& column = fReport.Columns[std::size_t(aVisible[v])];
        // For split rows the split columns are left to AddSplitRows, which fills them line by
        // line; index v still keeps each column's place.
        if (aSkipSplitColumns
            && (column.ColumnType == rcSplitTimes || column.ColumnType == rcSplitTimePosition))
            continue;
        // A column with Stage -1 shows the selected stage; other columns show their own stage.
        aTable.SetCell(aRow, v,
            GetValueForCompetitor(aCompetitor, column, aTotalCounter, aGroupCounter,
                column.Stage == -1 ? fStage : column.Stage));
    }
}

const qrvListsView* TListGeneration::CodesOfGroup(std::size_t aIndex) const
{
    const qrvListsView& head = *fData.Competitors[aIndex];
    // The course grouping compares courses; every other grouping compares classes.
    const std::size_t stage = std::size_t(fStage - 1);
    if (!head.ListOfPunchRecords[stage].empty())
        return &head;
    // A group headed by a competitor without records (no start time, no readout matched) shows the
    // codes of the next one of the group that has them: a lone "F" above the first control would
    // mislead.
    for (std::size_t i = aIndex + 1; i < fData.Competitors.size(); ++i) {
        const qrvListsView& next = *fData.Competitors[i];
        const bool sameGroup = fReport.GroupBy == gbCourse ? next.CourseID == head.CourseID
                                                           : next.CategoryID == head.CategoryID;
        if (!sameGroup)
            break;
        if (!next.ListOfPunchRecords[stage].empty())
            return &next;
    }
    // When nobody in the group has records, the head is returned; its empty list gives no codes,
    // only the F.
    return &head;
}

void TListGeneration::AddSplitRows(TListTable& aTable, const qrvListsView& aCompetitor,
    const qrvListsView* aCodesOf, const std::vector<int>& aVisible, int aTotalCounter, int aGroupCounter)
{
    // At least one split per line, so a zero or negative setting cannot divide by zero below.
    const int perLine = std::max(fReport.NumSplitTimesPerLine, 1);
    const int controls = aCompetitor.CourseNumControls;
    // Lines hold the controls plus the finish, rounded up: 10 controls at 4 per line give (10 + 1
    // + 3) / 4 = 3 lines.
    const int lines = (controls + 1 + perLine - 1) / perLine;
    // With positions shown, each split time column is followed by its position column, so the next
    // split on a line sits two cells further on.
    const int step = fReport.ShowSplitTimePositions ? 2 : 1;

    // Control codes head a group: those of its first listed competitor.
    if (aCodesOf) {
        const int codeControls = aCodesOf->CourseNumControls;
        const int codeLines = (codeControls + 1 + perLine - 1) / perLine;
        const auto& codes = aCodesOf->ListOfPunchRecords[std::size_t(fStage - 1)];
        int first = -1;
        // Codes start at the first visible split time column; with none visible, no code rows are
        // added.
        for (std::size_t v = 0; v < aVisible.size() && first < 0; ++v)
            if (fReport.Columns[std::size_t(aVisible[v])].ColumnType == rcSplitTimes)
                first = int(v);
        if (first >= 0) {
            const std::size_t top = aTable.Rows.size();
            for (int j = 1; j <= codeLines; ++j)
                aTable.AddRow(lrkControlCodes);
            for (int i = 1; i <= perLine; ++i) {
                // Cells past the table's last column are skipped rather than written.
                const std::size_t cell = std::size_t(first + step * (i - 1));
                if (cell >= aTable.Columns.size())
                    continue;
                for (int j = 1; j <= codeLines; ++j) {
                    const int q = (j - 1) * perLine + i;
                    TListRow& row = aTable.Rows[top + std::size_t(j - 1)];
                    if (q <= codeControls && q <= int(codes.size())) {
                        const TPunchRecord& record = *codes[std::size_t(q - 1)];
                        // A code cell reads "3-" followed by the control code, with a leading *
                        // when the leg is voided.
                        aTable.SetCell(row, cell,
                            { (record.IsLegVoided ? QStringLiteral("*") : QString()) + QString::number(q)
                                + u'-' + record.WholeControlCode });
                    } else if (q == codeControls + 1) {
                        aTable.SetCell(row, cell, { QStringLiteral("F") });
                    }
                }
            }
        }
    }

    // Two rows per line: cumulative times and positions, then leg times and positions.
    const std::size_t top = aTable.Rows.size();
    // Each line takes two data rows carrying the competitor's ID; the non-split columns are filled
    // on the first row only.
    for (int j = 1; j <= 2 * lines; ++j)
        aTable.AddRow(lrkData, aCompetitor.CompetitorID);
    FillCompetitorRow(aTable, aTable.Rows[top], aCompetitor, aVisible, aTotalCounter, aGroupCounter, true);
    // The clock offset is computed once per competitor and used by all of its absolute-time cells.
    const int offset = SplitClockOffset(aCompetitor);
    for (std::size_t v = 0; v < aVisible.size(); ++v) {
        const TReportColumn& column = fReport.Columns[std::size_t(aVisible[v])];
        TReportColumnType upper;
        TReportColumnType lower;
        if (column.ColumnType == rcSplitTimes) {
            upper = rcTotalTime;
            lower = rcLegTime;
        } else if (column.ColumnType == rcSplitTimePosition) {
            upper = rcSplitTimeTotalPosition;
            lower = rcSplitTimeLegPosition;
        } else {
            continue;
        }
        for (int j = 1; j <= lines; ++j) {
            // SplitTimeOrder is the column's place on a line: with 4 per line, order 2 shows
            // splits 2, 6 and 10. Splits beyond the finish are not written.
            const int q = (j - 1) * perLine + column.SplitTimeOrder;
            if (q > controls + 1)
                continue;
            aTable.Rows[top + std::size_t(2 * j - 2)].Cells[v]
                = SplitCellInTable(aTable, DescribeSplitCell(aCompetitor, upper, q, offset));
            aTable.Rows[top + std::size_t(2 * j - 1)].Cells[v]
                = SplitCellInTable(aTable, DescribeSplitCell(aCompetitor, lower, q, offset));
        }
    }
}

int TListGeneration::SplitClockOffset(const qrvListsView& aCompetitor) const
{
    // An absolute format shows the clock time of the punch: first start plus start time.
    const Variant& start = aCompetitor.StartTime[std::size_t(fStage - 1)];
    // Start times are hundredths, rounded to whole seconds here: a start of 12345 gives 123
    // (123.45 rounds to 123), added to the first start in seconds. A missing start adds nothing.
    return FirstStartOf(fStage) + (start.isNumber() ? int(RoundHalfEven(start.toDouble() / 100.0)) : 0);
}

TListGeneration::TSplitCell TListGeneration::DescribeSplitCell(
    const qrvListsView& aCompetitor, TReportColumnType aType, int aSplit, int aOffset) const
{
    TSplitCell cell;
    const auto& records = aCompetitor.ListOfPunchRecords[std::size_t(fStage - 1)];
    // A split below 1, or beyond the competitor's records, gives an empty cell.
    if (aSplit < 1 || int(records.size()) < aSplit)
        return cell;
    const TPunchRecord& r = *records[std::size_t(aSplit - 1)];
    // A punch counts as timed only when its time is valid and its control is synchronised;
    // otherwise the time cells show the missing mark.
    const bool timed = r.IsTimeValid && !r.IsControlUnsynched;
    const auto seconds = [&](int aSeconds, TStartTimeDisplayFormat aFormat, int aOffset, bool aLeader) {
        cell.Kind = TSplitCell::TKind::Seconds;
        cell.Value = aSeconds;
        cell.Format = aFormat;
        cell.Offset = aOffset;
        cell.Leader = aLeader;
    };
    // A position is 0 when it was never computed (the record was not ranked): no cell text then.
    const auto position = [&](int aPosition) {
        if (aPosition <= 0)
            return;
        cell.Kind = TSplitCell::TKind::Position;
        cell.Value = aPosition;
        cell.Leader = aPosition == 1;
    };
    switch (aType) {
    case rcTotalTime:
        // The cumulative time uses the other-time format with the clock offset. It is marked as
        // leader only when no earlier control was mispunched and its cumulative position is 1.
        if (!timed)
            cell.Kind = TSplitCell::TKind::Missing;
        else
            seconds(r.FixedRelativeTime, fSettings.OtherTimeFormat, aOffset,
                !r.OneOfPreviousControlsMispunched && r.LegTotalTimePosition == 1);
        break;
    case rcLegTime:
        // A leg time also needs the previous split to be OK; without that the cell stays empty
        // rather than missing.
        if (!timed)
            cell.Kind = TSplitCell::TKind::Missing;
        else if (r.PrevSplitIsOK)
            seconds(r.LegTime, fSettings.ResultsTimeFormat, 0, r.LegTimePosition == 1);
        break;
    case rcSplitTimeTotalPosition:
        if (timed && !r.OneOfPreviousControlsMispunched)
            position(r.LegTotalTimePosition);
        break;
    case rcSplitTimeLegPosition:
        if (timed && r.PrevSplitIsOK)
            position(r.LegTimePosition);
        break;
    default:
        break;
    }
    return cell;
}

TListCellValue TListGeneration::SplitCellValue(const TSplitCell& aCell) const
{
    TListCellValue value;
    value.Style = aCell.Leader ? TListCellStyle::Leader : TListCellStyle::Plain;
    switch (aCell.Kind) {
    case TSplitCell::TKind::Empty:
        break;
    case TSplitCell::TKind::Missing:
        value.Text = QStringLiteral("----");
        break;
    case TSplitCell::TKind::Seconds:
        // Seconds become hundredths for FormatTime: 95 seconds are passed as 9500.
        value.Text = FormatTime(Variant(aCell.Value * 100), aCell.Format, aCell.Offset);
        break;
    case TSplitCell::TKind::Position:
        value.Text = u'(' + QString::number(aCell.Value) + u')';
        break;
    }
    return value;
}

TListCell TListGeneration::SplitCellInTable(TListTable& aTable, const TSplitCell& aCell)
{
    // A split list repeats few texts in hundreds of thousands of cells: each is stored once.
    TListCell cell;
    cell.Style = aCell.Leader ? TListCellStyle::Leader : TListCellStyle::Plain;
    // slot points at the cached text index for this cell's text; Unset means the text has not been
    // added to this table yet.
    std::int32_t* slot = nullptr;
    switch (aCell.Kind) {
    case TSplitCell::TKind::Empty:
        // Empty cells ask the table for the empty text directly, without a cache slot.
        cell.TextIndex = aTable.AddText(QString());
        return cell;
    case TSplitCell::TKind::Missing:
        slot = &fMissingText;
        break;
    case TSplitCell::TKind::Position:
        // Positions index a vector that grows on demand: position 12 grows it to 13 slots.
        if (std::size_t(aCell.Value) >= fPositionTexts.size())
            fPositionTexts.resize(std::size_t(aCell.Value) + 1, TListCell::Unset);
        slot = &fPositionTexts[std::size_t(aCell.Value)];
        break;
    case TSplitCell::TKind::Seconds: {
        // The text depends on the seconds shown: the clock second for the absolute format.
        const std::int64_t shown
            = aCell.Format == stdfAbsoluteHHMMSS ? aCell.Value + aCell.Offset : aCell.Value;
        // Negative values, shown seconds above MaxCachedSeconds, or a format beyond the cache's
        // formats are formatted every time without caching, so the caches stay bounded.
        if (aCell.Value < 0 || shown < 0 || shown > MaxCachedSeconds
            || aCell.Format >= fSecondsTexts.size()) {
            cell.TextIndex = aTable.AddText(SplitCellValue(aCell).Text);
            return cell;
        }
        auto& byFormat = fSecondsTexts[aCell.Format];
        if (std::size_t(shown) >= byFormat.size())
            byFormat.resize(std::size_t(shown) + 1, TListCell::Unset);
        slot = &byFormat[std::size_t(shown)];
        break;
    }
    }
    // The first cell with a given text adds it to the table, and later cells reuse its index; this
    // is why GenerateReportWithCompetitors clears these caches for each new table.
    if (*slot == TListCell::Unset)
        *slot = aTable.AddText(SplitCellValue(aCell).Text);
    cell.TextIndex = *slot;
    return cell;
}

TListCellValue TListGeneration::GetValueForCompetitor(const qrvListsView& aCompetitor,
    const TReportColumn& aColumn, int aTotalCounter, int aGroupCounter, int aStage) const
{
    const qrvListsView& c = aCompetitor;
    const int s = aStage;
    const auto text = [](const QString& aText) { return TListCellValue { aText, TListCellStyle::Plain }; };
    const auto time
        = [&](const Variant& aHundredths) { return FormatTime(aHundredths, fSettings.ResultsTimeFormat, 0); };
    const QString nc = fSettings.NotClassified;
    // The group's first listed competitor, set by GenerateReportWithCompetitors; the time-behind
    // columns subtract its time.
    const qrvListsView* first = fFirstCompetitorInGroup;

    switch (aColumn.ColumnType) {
    case rcID:
        return text(QString::number(c.CompetitorID));
    case rcTotalCounter:
        return text(QString::number(aTotalCounter) + u'.');
    case rcGroupCounter:
        return text(QString::number(aGroupCounter) + u'.');
    case rcStartNumber:
        return text(VarToIntTextOrDefault(c.StartNumber, QString()));
    case rcFullName:
        // A vacant place shows no name when the list leaves space for names.
        return text(c.IsVacant == 1 && fReport.LeaveSpaceForNameValue ? QString() : c.GetFullName());
    case rcChipNumber:
        return text(VarToIntTextOrDefault(c.GetChipNumber(s), QString()));
    case rcClubLongName:
        return text(Text(c.ClubLongName));
    case rcClubShortName:
        return text(Text(c.ClubShortName));
    case rcCountryLongName:
        return text(Text(c.CountryLongName));
    case rcCountryShortName:
        return text(Text(c.CountryShortName));
    case rcCourseName:
        return text(Text(c.CourseName));
    case rcCategory:
        return text(c.CategoryName);
    case rcStartTimes: {
        const Variant start = c.GetStartTime(s);
        // A start time is shown in the other-time format, with that stage's first start as the
        // offset.
        return text(
            start.isEmpty() ? QString() : FormatTime(start, fSettings.OtherTimeFormat, FirstStartOf(s)));
    }
    case rcOneStageResult:
        // Without an OK finish type, the result column shows the finish type's text instead of a
        // time.
        if (!c.HasFinishTypeOK(s))
            return text(FinishTypeText(c.GetFinishType(s)));
        return text(time(c.GetCompetitionTime(s)));
    case rcResultsPosition:
        if (!c.IsCompetitionTimeOK(s))
            return text(QString());
        // The place is one more than the competitors in front: with 2 in front it shows "3.".
        return text(QString::number(1 + fPlaces->CompetitorsInFrontInClass(c, s)) + u'.');
    case rcCourseResultsPosition:
        if (!c.IsCompetitionTimeOK(s))
            return text(QString());
        return text(QString::number(1 + fPlaces->CompetitorsInFrontInCourse(c, s)) + u'.');
    case rcOneStagePosition:
        // Not classified comes before the time check, so the NC text is shown even when the time
        // is valid.
        if (IsFlagSet(c.GetNotClassified(s)))
            return text(nc);
        if (!c.IsCompetitionTimeOK(s))
            return text(QString());
        return text(u'(' + QString::number(1 + fPlaces->CompetitorsInFrontInClass(c, s)) + u')');
    case rcOneStageTimeBehindFirstRunner: {
        if (IsFlagSet(c.GetNotClassified(s)))
            return text(nc);
        // The group's first row shows nothing, and so does any row whose reference has no numeric
        // time. Otherwise 390000 behind 372000 hundredths passes 18000 to the formatter, prefixed
        // with +.
        if (!c.IsCompetitionTimeOK(s) || aGroupCounter == 1 || !first
            || !first->GetCompetitionTime(s).isNumber())
            return text(QString());
        const std::int64_t behind
            = c.GetCompetitionTime(s).toInt64() - first->GetCompetitionTime(s).toInt64();
        return text(u'+' + time(Variant(behind)));
    }
    case rcAllStagesTime:
        if (!c.IsCompetitionTimeOKOverall(s))
            return text(GetFinishTypeText(fSettings, 2));
        return text(time(Variant(c.GetTimeOverall(s))));
    case rcAllStagesTimeBehindFirstRunner:
        if (!c.IsCompetitionTimeOKOverall(s) || aGroupCounter == 1 || !first)
            return text(QString());
        // The difference of the overall times, so a runner placed first in their group never shows
        // +0.
        return text(u'+' + time(Variant(c.GetTimeOverall(s) - first->GetTimeOverall(s))));
    case rcAllStagesResultsPosition:
        if (!c.IsCompetitionTimeOKOverall(s))
            return text(QString());
        return text(QString::number(1 + fPlaces->CompetitorsInFrontOverallInClass(c, s)) + u'.');
    case rcTotalTime:
    case rcLegTime:
    case rcSplitTimeTotalPosition:
    case rcSplitTimeLegPosition:
        // Other lists can still show a single split column by its type; it is formatted directly,
        // without the table's text cache.
        return SplitCellValue(
            DescribeSplitCell(c, aColumn.ColumnType, aColumn.SplitTimeOrder, SplitClockOffset(c)));
    case rcTimeBehindForPrizeGiving:
        switch (c.PrizeGivingCeremonyReason) {
        case TPrizeGivingCeremonyReason::pgcrCanBeatNthRunner:
            return text(time(Variant(c.TimeForPrizeGivingCeremony)));
        case TPrizeGivingCeremonyReason::pgcrNotEnoughRanked:
            // TimeForPrizeGivingCeremony holds the ranked count negated here, so -2 shows "Only 2
            // ranked competitor(s)".
            return text(TrIn(ListsFormScope, QStringLiteral("STR_ONLY_N_RANKED"),
                QStringLiteral("Only %d ranked competitor(s)"))
                            .replace(QStringLiteral("%d"), QString::number(-c.TimeForPrizeGivingCeremony)));
        case TPrizeGivingCeremonyReason::pgcrWeirdFinishTime:
            return text(TrIn(ListsFormScope, QStringLiteral("WEIRD_FINISH_TIME"),
                QStringLiteral("Error calculating competition time")));
        case TPrizeGivingCeremonyReason::pgcrNoStartTime:
            // No start time leaves the cell empty.
            break;
        }
        return text(QString());
    default:
        return text(QString());
    }
}

// ---------------------------------------------------------------------------------------------------
// Split positions

void TListGeneration::CalculateSplitTimePositions()
{
    if (fReport.ReportType == rtSplitTimes) {
        QHash<int, std::vector<qrvListsView*>> byClass;
        // Competitors are bucketed by class once. Each class is ranked once even if it is listed
        // twice, and only when its stage course is known.
        for (const auto& row : fData.Competitors)
            byClass[row->CategoryID].push_back(row.get());
        QSet<int> done;
        for (const auto& category : fData.Categories) {
            if (done.contains(category->ID))
                continue;
            done.insert(category->ID);
            if (FindCourse(category->GetCourseID(fStage)))
                CalculateSplitTimePositionsForCompetitors(byClass.value(category->ID), fStage);
        }
    } else if (fReport.ReportType == rtSplitTimesByCourses) {
        QHash<int, std::vector<qrvListsView*>> byCourse;
        // Competitors without an integer course ID stay unranked.
        for (const auto& row : fData.Competitors)
            if (row->CourseID.type() == Variant::Type::Integer)
                byCourse[row->CourseID.toInt()].push_back(row.get());
        QSet<int> done;
        for (const auto& course : fData.Courses) {
            if (done.contains(course->ID))
                continue;
            done.insert(course->ID);
            CalculateSplitTimePositionsForCompetitors(byCourse.value(course->ID), fStage);
        }
    }
}

void TListGeneration::CalculateSplitTimePositionsForCompetitors(
    const std::vector<qrvListsView*>& aListOfCompetitors, int aStage)
{
    // An empty group, or a stage out of range, leaves the positions untouched.
    if (aListOfCompetitors.empty() || aStage < 1 || aStage > MaxStages)
        return;
    const std::size_t stage = std::size_t(aStage - 1);
    // Every control up to the group's longest record list: a first competitor without records
    // (no start time, no course) must not leave the group unranked.
    std::size_t controls = 0;
    for (const qrvListsView* competitor : aListOfCompetitors) {
        controls = std::max(controls, competitor->ListOfPunchRecords[stage].size());
        for (const auto& record : competitor->ListOfPunchRecords[stage]) {
            // Positions are reset first, so a record left out of every ranking below keeps 0,
            // which DescribeSplitCell shows as no position.
            record->LegTimePosition = 0;
            record->LegTotalTimePosition = 0;
        }
    }
    std::vector<TPunchRecord*> legs;
    std::vector<TPunchRecord*> totals;
    // Control k is ranked across every competitor with a k-th record: leg times among those whose
    // previous split is OK, cumulative times among those with no earlier mispunch.
    for (std::size_t k = 0; k < controls; ++k) {
        legs.clear();
        totals.clear();
        for (const qrvListsView* competitor : aListOfCompetitors) {
            const auto& records = competitor->ListOfPunchRecords[stage];
            if (records.size() <= k)
                continue;
            TPunchRecord* record = records[k].get();
            if (record->PrevSplitIsOK)
                legs.push_back(record);
            if (!record->OneOfPreviousControlsMispunched)
                totals.push_back(record);
        }
        RankRecords(
            legs, [](const TPunchRecord& aRecord) { return aRecord.LegTime; },
            [](TPunchRecord& aRecord) -> int& { return aRecord.LegTimePosition; });
        RankRecords(
            totals, [](const TPunchRecord& aRecord) { return aRecord.FixedRelativeTime; },
            [](TPunchRecord& aRecord) -> int& { return aRecord.LegTotalTimePosition; });
    }
}

// ---------------------------------------------------------------------------------------------------
// Prize-giving check

bool TListGeneration::CheckPrizeGiving(qrvListsView& aCompetitor)
{
    qrvListsView& c = aCompetitor;
    const int n = fStage;
    // A result, an unsettled earlier stage, not classified or not running: nothing to wait for.
    if (VarToIntDef(c.GetFinishType(n), 0) != 0)
        return false;
    // From stage 2 on, the earlier stages must give a valid overall time.
    if (n > 1 && !c.IsCompetitionTimeOKOverall(n - 1))
        return false;
    if (IsFlagSet(c.GetNotClassified(n)) || c.GetIsRunning(n) == Variant(0))
        return false;

    // The reason and time are reset first, because the prize-giving column reads them and an
    // earlier check of the same row may have set them.
    c.PrizeGivingCeremonyReason = TPrizeGivingCeremonyReason::pgcrCanBeatNthRunner;
    c.TimeForPrizeGivingCeremony = 0;
    // A stage without a date or first start cannot tell how long its runners have been out: listing
    // them says so, while passing them over would report the class clear.
    const Variant date = fData.Competition ? fData.Competition->GetDate(n) : Variant();
    const Variant firstStart = fData.Competition ? fData.Competition->GetFirstStart(n) : Variant();
    if (date.isEmpty() || !firstStart.isNumber()) {
        c.PrizeGivingCeremonyReason = TPrizeGivingCeremonyReason::pgcrWeirdFinishTime;
        return true;
    }
    // zero is the stage's first start as a clock time: the stage date at midnight plus the first
    // start in seconds.
    const QDateTime zero = QDateTime(date.toDateTime().date(), QTime(0, 0)).addSecs(firstStart.toInt64());
    const QDateTime now = fEnvironment.Now();

    // The tables hold everybody as before: made now, before this runner finishes in memory.
    fPlaces->CompetitorsInFrontOverallInClass(c, n);

    // The stage values are saved so that the runner can be restored after the simulated finish.
    const Variant oldStart = c.GetStartTime(n);
    const Variant oldFinishType = c.GetFinishType(n);
    const Variant oldFinish = c.GetFinishTime(n);
    const Variant oldTime = c.GetCompetitionTime(n);
    const auto restore = [&] {
        c.SetStartTime(n, oldStart);
        c.SetFinishType(n, oldFinishType);
        c.SetFinishTime(n, oldFinish);
        c.SetCompetitionTime(n, oldTime);
    };

    // Without a start time the runner counts as starting now.
    std::int64_t start = 0;
    // A runner without a start time starts now: the whole seconds from zero to now, times 100.
    if (oldStart.isNumber())
        start = oldStart.toInt64();
    else
        start = zero.secsTo(now) * 100;
    const QDateTime absoluteStart = zero.addMSecs(start * 10);
    // The simulated finish is now, in hundredths since zero; before the start it equals the start,
    // giving a time of 0. A start of 360000 with now 1:20:15.5 after zero gives a finish of 481550
    // and a time of 121550.
    const std::int64_t finish
        = now >= absoluteStart ? RoundHalfEven(double(zero.msecsTo(now)) / 10.0) : start;
    const std::int64_t time = finish - start;
    // A negative time is reported as a finish-time error instead of being placed.
    if (time < 0) {
        c.PrizeGivingCeremonyReason = TPrizeGivingCeremonyReason::pgcrWeirdFinishTime;
        return true;
    }

    // The runner gets finish type 1 and the simulated time in memory, so the place count treats
    // them as finished now.
    c.SetStartTime(n, Variant(start));
    c.SetFinishType(n, Variant(1));
    c.SetFinishTime(n, Variant(finish));
    c.SetCompetitionTime(n, Variant(time));
    std::int64_t behind = 0;
    int ranked = 0;
    // The place counts those in front overall with this simulated time; behind and ranked come
    // back through references, and restore runs right after, before any return.
    const int place
        = 1 + fPlaces->CompetitorsInFrontOverallInClassWithTimeBehind(c, n, PrizePlaces, behind, ranked);
    restore();

    // With fewer than PrizePlaces ranked, the runner is listed with the count stored negated,
    // which the prize-giving column turns back into a number.
    if (ranked < PrizePlaces) {
        c.PrizeGivingCeremonyReason = TPrizeGivingCeremonyReason::pgcrNotEnoughRanked;
        c.TimeForPrizeGivingCeremony = -ranked;
        return true;
    }
    // A runner who could not reach a prize place even by finishing now is left out.
    if (place > PrizePlaces)
        return false;
    c.TimeForPrizeGivingCeremony = behind;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Count lists and statistics

QString TListGeneration::GetValueForNumberOfCompetitorsInCategoryOrCourse(
    const TCompetitorsInCategoryOrCourse* aCompetitorsInCategory, const TReportColumn& aColumn,
    int aTotalCounter)
{
    // A null row or a counter of -1 asks for the total row. Counts are summed while rows are
    // filled, so the total must come after every row.
    const bool total = aTotalCounter == -1 || !aCompetitorsInCategory;
    const QString totalText = Tr(QStringLiteral("STR_TOTAL"), QStringLiteral("Total"));
    switch (aColumn.ColumnType) {
    case rcTotalCounter:
        return total ? QString() : QString::number(aTotalCounter) + u'.';
    case rcClubLongName:
        if (total)
            return totalText;
        // In a club count an empty name is the row of competitors without a club.
        return aCompetitorsInCategory->CategoryOrCourseName.isEmpty()
            ? Tr(QStringLiteral("NO_CLUB"), QStringLiteral("No club"))
            : aCompetitorsInCategory->CategoryOrCourseName;
    case rcCategory:
    case rcCourse:
        return total ? totalText : aCompetitorsInCategory->CategoryOrCourseName;
    case rcNumberOfCompetitorsInCategory:
    case rcNumberOfCompetitorsInCourse:
    case rcNumberOfCompetitorsInClub:
        if (total)
            return QString::number(CountTotalCompetitors);
        // Only this column adds to the running total, so with it hidden the total shows 0; the
        // vacant column works the same way.
        CountTotalCompetitors += aCompetitorsInCategory->NumCompetitors;
        return QString::number(aCompetitorsInCategory->NumCompetitors);
    case rcNumberOfVacantsInCategory:
    case rcNumberOfVacantsInCourse:
    case rcNumberOfVacantsInClub:
        if (total)
            return QString::number(CountTotalVacants);
        CountTotalVacants += aCompetitorsInCategory->NumVacants;
        return QString::number(aCompetitorsInCategory->NumVacants);
    case rcNumberOfCompetitorsAndVacantsInCategory:
    case rcNumberOfCompetitorsAndVacantsInCourse:
    case rcNumberOfCompetitorsAndVacantsInClub:
        // The combined total adds the two running sums, so it counts only what the visible
        // competitor and vacant columns have added.
        if (total)
            return QString::number(CountTotalCompetitors + CountTotalVacants);
        return QString::number(aCompetitorsInCategory->NumCompetitors + aCompetitorsInCategory->NumVacants);
    default:
        return QString();
    }
}

TListTable TListGeneration::GenerateNumberOfCompetitorsInSomethingReport()
{
    // The totals are reset so that a second call on the same generator starts from zero.
    CountTotalCompetitors = 0;
    CountTotalVacants = 0;
    TListTable table = NewTable();
    std::vector<const TReportColumn*> visible;
    for (const TReportColumn& column : fReport.Columns)
        if (column.Visible)
            visible.push_back(&column);
    int k = 1;
    for (const TCompetitorsInCategoryOrCourse& counts : fData.Counts) {
        TListRow& row = table.AddRow(lrkData);
        for (std::size_t v = 0; v < visible.size(); ++v)
            table.SetCell(
                row, v, { GetValueForNumberOfCompetitorsInCategoryOrCourse(&counts, *visible[v], k) });
        ++k;
    }
    // A blank row and then the total row follow the counts, even when there are no counts.
    table.AddRow(lrkBlank);
    TListRow& total = table.AddRow(lrkTotal);
    for (std::size_t v = 0; v < visible.size(); ++v)
        table.SetCell(
            total, v, { GetValueForNumberOfCompetitorsInCategoryOrCourse(nullptr, *visible[v], -1) });
    return table;
}

TListTable TListGeneration::GenerateCompetitorStatisticsReport()
{
    TListTable table = NewTable();
    for (const TStatisticsRow& statistics : fData.Statistics) {
        TListRow& row = table.AddRow(lrkData);
        // Statistics fill the first two cells, the type and the count as text, whatever the list's
        // columns are.
        table.SetCell(row, 0, { statistics.CompetitorsType });
        table.SetCell(row, 1, { statistics.NumCompetitors });
    }
    return table;
}
