/*
 * Builds the start organisation grid from the window's organised items. FillStartTimes makes one
 * row per distinct start time, owned by fRows and kept in time order by fList, and then adds a row
 * for every whole minute. FillCellsData spreads each row's items over lane cells stored row by
 * row, and FillCellStates marks crowded and clashing cells. SetColors numbers the items of each
 * lane. The text, colour and status methods read these tables and fData, which must outlive the
 * grid until the next fill or Clear.
 */
#include "startorg/StartOrganizationGrid.h"

#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "startorg/StartTimesOrganization.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <limits>

namespace StartTimesOrganization {

namespace {

// Beyond this many minutes no minute rows are made (a mistyped interval would make millions).
constexpr std::int64_t MaxMinuteRows = 10000;

// An item's course for the clash colours: a class's course of the stage, a course itself.
std::optional<int> ClashCourseID(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    // A class's course depends on the stage; a class without a numeric course ID has no course to
    // clash with.
    if (const auto* category = aItem.Category()) {
        const Variant courseID = category->GetCourseID(aData.Stage());
        if (courseID.isNumber())
            return courseID.toInt();
    } else if (const auto* course = aItem.Course()) {
        return course->ID;
    }
    return std::nullopt;
}

// An item's first-control code: of a class's course, of a course, a first control's own.
QString ClashFirstControlCode(const TStartTimesOrganization& aData, const TOrganizationItem& aItem)
{
    // Codes are trimmed here, so they compare equal to the codes GetCourseFirstControlCode gives.
    if (const auto* category = aItem.Category())
        return aData.GetCategoryFirstControlCode(*category);
    if (const auto* course = aItem.Course())
        return GetCourseFirstControlCode(*course);
    if (const auto* control = aItem.FirstControl())
        return control->Code.trimmed();
    return {};
}

// A Null or non-number time counts as 0, so an item without a first start lands in row 0.
int SecondsOrZero(const Variant& aValue)
{
    return aValue.isNumber() ? aValue.toInt() : 0;
}

} // namespace

// Rows compare by time only; FindObject relies on an equal time returning 0 to find an existing
// row.
int TStartTimesInfoList::Compare(const TStartTimeInfo* aItem1, const TStartTimeInfo* aItem2) const
{
    if (aItem1->StartTimeInSeconds < aItem2->StartTimeInSeconds)
        return -1;
    return aItem1->StartTimeInSeconds > aItem2->StartTimeInSeconds ? 1 : 0;
}

// Indexes 1 to 10 pick a colour; 0, 11 and above give black.
QColor ItemColorOfIndex(int aIndex)
{
    static const std::array<QColor, 10> colors = { QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00),
        QColor(0x00, 0x80, 0x00), QColor(0x80, 0x00, 0x80), QColor(0x00, 0xFF, 0x00),
        QColor(0x80, 0x80, 0x00), QColor(0x00, 0x00, 0x80), QColor(0x00, 0xFF, 0xFF),
        QColor(0xFF, 0xFF, 0x00), QColor(0xC0, 0xDC, 0xC0) };
    if (aIndex >= 1 && aIndex <= int(colors.size()))
        return colors[std::size_t(aIndex - 1)];
    return QColor(0x00, 0x00, 0x00);
}

std::optional<QColor> CellStateBackground(TCellState aState)
{
    switch (aState) {
    case TCellState::Crowded:
        return QColor(0xFF, 0x3E, 0x3E);
    case TCellState::CourseClash:
        return QColor(0xFF, 0xC9, 0xAE);
    case TCellState::FirstControlClash:
        return QColor(0xFC, 0xF5, 0xAD);
    case TCellState::Empty:
    case TCellState::Single:
        break;
    }
    return std::nullopt;
}

void TStartOrganizationGrid::Clear()
{
    fColors.clear();
    fCellStates.clear();
    fCells.clear();
    fLaneCount = 0;
    fList.Clear();
    fRows.clear();
    fData = nullptr;
}

// The order matters: cells are built from the rows, and colours are read from the cells.
void TStartOrganizationGrid::Fill(const TStartTimesOrganization& aData, int aLaneCount)
{
    FillStartTimes(aData);
    FillCellsData(aLaneCount);
    SetColors();
}

// An existing row of the same second is reused, so items starting together share one row; fRows
// owns the rows and fList holds them sorted.
TStartTimeInfo& TStartOrganizationGrid::AddRow(int aSeconds)
{
    TStartTimeInfo probe;
    probe.StartTimeInSeconds = aSeconds;
    const int at = fList.FindObject(&probe);
    if (at >= 0)
        return *fList[at];
    auto row = std::make_unique<TStartTimeInfo>(std::move(probe));
    TStartTimeInfo& added = *row;
    fRows.push_back(std::move(row));
    fList.Add(&added);
    return added;
}

void TStartOrganizationGrid::FillStartTimes(const TStartTimesOrganization& aData)
{
    // Clear also resets the cells, states and colours of the previous fill before fData is
    // replaced.
    Clear();
    fData = &aData;
    const int stage = aData.Stage();
    for (const TOrganizationItem& item : aData.OrganizedItems()) {
        // An item with no runners still gets one start.
        const int runners = std::max(item.NumRunners(), 1);
        const std::int64_t first = SecondsOrZero(item.FirstStartInSeconds(stage));
        const std::int64_t interval = SecondsOrZero(item.StartIntervalInSeconds(stage));
        for (int k = 0; k < runners; ++k) {
            // For example, first start 600, interval 120 and 3 runners give rows 600, 720 and 840.
            const std::int64_t time = first + k * interval;
            // A time outside int range ends that item's starts; its earlier starts stay.
            if (time > std::numeric_limits<int>::max() || time < std::numeric_limits<int>::min())
                break;
            AddRow(int(time)).Items.push_back(item);
            // An interval of 0 gives a single start instead of one per runner at the same time.
            if (interval == 0)
                break;
        }
    }
    // The list is sorted, so its last row is the latest start; e.g. 845 s gives minute 14, and
    // rows 0, 60 … 840 are added or reused.
    std::int64_t lastMinute = fList.Count() == 0 ? 0 : fList[fList.Count() - 1]->StartTimeInSeconds / 60;
    // A negative last minute, from starts only before zero, also leaves just row 0.
    if (lastMinute > MaxMinuteRows || lastMinute < 0)
        lastMinute = 0;
    for (std::int64_t minute = 0; minute <= lastMinute; ++minute)
        AddRow(int(minute * 60));
}

int TStartOrganizationGrid::LaneOf(const TOrganizationItem& aItem) const
{
    // A Null or non-number box gives lane 0, which matches no cell.
    const Variant box = aItem.StartBox(fData->Stage());
    return box.isNumber() ? box.toInt() : 0;
}

void TStartOrganizationGrid::FillCellsData(int aLaneCount)
{
    fLaneCount = std::max(aLaneCount, 0);
    // The cells are rebuilt with default values on each call; cell (row, lane) sits at row × lanes
    // + lane − 1, e.g. row 2, lane 3 of 4 lanes is index 10.
    fCells.assign(std::size_t(RowCount()) * std::size_t(fLaneCount), TStartTimeInfo());
    for (int row = 0; row < RowCount(); ++row) {
        const TStartTimeInfo& info = Row(row);
        for (int lane = 1; lane <= fLaneCount; ++lane) {
            TStartTimeInfo& cell = fCells[std::size_t(row) * std::size_t(fLaneCount) + std::size_t(lane - 1)];
            cell.Box = lane;
            cell.StartTimeInSeconds = info.StartTimeInSeconds;
        }
        for (const TOrganizationItem& item : info.Items) {
            const int lane = LaneOf(item);
            // Items whose box is 0 or beyond the lane count stay in the row but appear in no cell.
            if (lane >= 1 && lane <= fLaneCount)
                fCells[std::size_t(row) * std::size_t(fLaneCount) + std::size_t(lane - 1)].Items.push_back(
                    item);
        }
    }
    FillCellStates();
}

void TStartOrganizationGrid::FillCellStates()
{
    fCellStates.assign(fCells.size(), TCellState::Empty);
    for (int row = 0; row < RowCount(); ++row) {
        for (int lane = 1; lane <= fLaneCount; ++lane) {
            const TStartTimeInfo& cell = Cell(row, lane);
            TCellState state = TCellState::Empty;
            // Two or more items make the cell Crowded whatever they clash with; only single items
            // are checked for clashes.
            if (cell.Items.size() >= 2) {
                state = TCellState::Crowded;
            } else if (cell.Items.size() == 1) {
                state = TCellState::Single;
                const TOrganizationItem& item = cell.Items.front();
                const std::optional<int> course = ClashCourseID(*fData, item);
                const QString code = ClashFirstControlCode(*fData, item);
                bool sameCourse = false;
                bool sameCode = false;
                for (int other = 1; other <= fLaneCount; ++other) {
                    if (other == lane)
                        continue;
                    for (const TOrganizationItem& otherItem : Cell(row, other).Items) {
                        // The item is compared with every item in the other lanes of the same row;
                        // a course clash wins over a first-control clash.
                        sameCourse = sameCourse || (course && ClashCourseID(*fData, otherItem) == course);
                        // An empty code never clashes.
                        sameCode = sameCode
                            || (!code.isEmpty() && ClashFirstControlCode(*fData, otherItem) == code);
                    }
                }
                if (sameCourse)
                    state = TCellState::CourseClash;
                else if (sameCode)
                    state = TCellState::FirstControlClash;
            }
            fCellStates[std::size_t(row) * std::size_t(fLaneCount) + std::size_t(lane - 1)] = state;
        }
    }
}

void TStartOrganizationGrid::SetColors()
{
    fColors.clear();
    // The counter restarts in each lane. emplace fails for an item that already has a colour, even
    // one from an earlier lane, so it keeps its first number. For example, lane 1 with A at 0, B
    // at 60 and A again at 120 gives A 1 and B 2.
    for (int lane = 1; lane <= fLaneCount; ++lane) {
        int color = 1;
        for (int row = 0; row < RowCount(); ++row)
            for (const TOrganizationItem& item : Cell(row, lane).Items)
                if (fColors.emplace(item, color).second)
                    ++color;
    }
}

const TStartTimeInfo& TStartOrganizationGrid::Cell(int aRow, int aLane) const
{
    // at() throws outside the grid, whereas CellState returns Empty for such a cell.
    return fCells.at(std::size_t(aRow) * std::size_t(fLaneCount) + std::size_t(aLane - 1));
}

TCellState TStartOrganizationGrid::CellState(int aRow, int aLane) const
{
    if (aRow < 0 || aRow >= RowCount() || aLane < 1 || aLane > fLaneCount)
        return TCellState::Empty;
    return fCellStates[std::size_t(aRow) * std::size_t(fLaneCount) + std::size_t(aLane - 1)];
}

int TStartOrganizationGrid::FindRow(int aSeconds) const
{
    TStartTimeInfo probe;
    probe.StartTimeInSeconds = aSeconds;
    return fList.FindObject(&probe);
}

// The row is -1 when no row holds the first start, and the lane is 0 when the item has no box.
std::pair<int, int> TStartOrganizationGrid::FirstStartCell(const TOrganizationItem& aItem) const
{
    if (!fData || aItem.IsNone())
        return { -1, 0 };
    return { FindRow(SecondsOrZero(aItem.FirstStartInSeconds(fData->Stage()))), LaneOf(aItem) };
}

int TStartOrganizationGrid::ColorIndex(const TOrganizationItem& aItem) const
{
    const auto it = fColors.find(aItem);
    return it == fColors.end() ? 0 : it->second;
}

QString TStartOrganizationGrid::StartTimeText(
    int aRow, TStartTimeDisplayFormat aFormat, int aZeroTimeSeconds) const
{
    // The row's seconds go back into hundredths, the unit FormatTimeHundredths takes.
    return FormatTimeHundredths(
        Variant(std::int64_t(Row(aRow).StartTimeInSeconds) * 100), aFormat, aZeroTimeSeconds);
}

std::optional<QColor> TStartOrganizationGrid::StartTimeBackground(int aRow) const
{
    // For example, 630 s is not a whole minute and gets the odd background.
    if (Row(aRow).StartTimeInSeconds % 60 != 0)
        return OddStartTimeBackground;
    return std::nullopt;
}

QString TStartOrganizationGrid::CellText(int aRow, int aLane) const
{
    QStringList texts;
    for (const TOrganizationItem& item : Cell(aRow, aLane).Items) {
        if (item.Kind() == TOrganizationItemKind::FirstControl)
            texts.append(Tr(QStringLiteral("STR_FIRST_CONTROL"), QStringLiteral("First control"))
                + QStringLiteral(": ") + item.Name());
        else
            texts.append(item.Name());
    }
    return texts.join(QStringLiteral(", "));
}

std::optional<QColor> TStartOrganizationGrid::CellTextColor(int aRow, int aLane) const
{
    const TStartTimeInfo& cell = Cell(aRow, aLane);
    // Empty cells and cells with several items use the default text colour, as does an item that
    // has colour 0.
    if (cell.Items.size() != 1)
        return std::nullopt;
    const int color = ColorIndex(cell.Items.front());
    if (color == 0)
        return std::nullopt;
    return ItemColorOfIndex(color);
}

QString TStartOrganizationGrid::GetClassesTextFromCourse(const qrvCourse& aCourse) const
{
    QStringList names;
    for (const TCategoryForStartTimes* category : fData->ClassesOfCourse(aCourse))
        names.append(category->CategoryName);
    return names.join(QStringLiteral(", "));
}

QString TStartOrganizationGrid::GetClassesTextFromFirstControl(const QString& aCode) const
{
    QStringList lists;
    // Courses without classes are skipped so that the join leaves no empty entries.
    for (const TCourseForStartTimes* course : fData->CoursesOfFirstControl(aCode)) {
        const QString classes = GetClassesTextFromCourse(*course);
        if (!classes.isEmpty())
            lists.append(classes);
    }
    return lists.join(QStringLiteral(", "));
}

QString TStartOrganizationGrid::StatusText(int aRow, int aLane) const
{
    // These bounds are checked because Cell would throw for a lane outside 1..LaneCount().
    if (!fData || aRow < 0 || aRow >= RowCount() || aLane < 1 || aLane > fLaneCount)
        return {};
    QStringList texts;
    for (const TOrganizationItem& item : Cell(aRow, aLane).Items) {
        if (item.Category())
            texts.append(QStringLiteral("Class: ") + item.Name());
        else if (const auto* course = item.Course())
            texts.append(QStringLiteral("Course: ") + item.Name() + QStringLiteral(" (Classes: ")
                + GetClassesTextFromCourse(*course) + QLatin1Char(')'));
        else if (item.FirstControl())
            texts.append(QStringLiteral("First control: ") + item.Name() + QStringLiteral(" (Classes: ")
                + GetClassesTextFromFirstControl(item.Name()) + QLatin1Char(')'));
    }
    return texts.join(QStringLiteral(" | "));
}

} // namespace StartTimesOrganization
