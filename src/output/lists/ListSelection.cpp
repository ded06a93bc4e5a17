/*
 * Reads the groups a list can be restricted to and keeps the ticks the lists window's selection
 * panel shows for them. ReadSelectionRows runs the list's selection statement;
 * TListSelection::Load then takes those rows with the grouping from SelectionGrouping and ticks
 * each one by the remembered choice. The tick calls change the ticks, and Remember writes them
 * back to the selection manager. fRows and fTicked keep the same length: Load sizes fTicked to
 * fRows, and Clear empties both. Captions and titles are translation keys with English defaults.
 */
#include "output/lists/ListSelection.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbQuery.h"
#include "output/lists/ListDataSets.h"

#include <algorithm>

namespace {

// Translates aKey in the lists window's scope (ListsFormScope), passing aDefault as its default
// text; both arrive as Latin-1 literals.
QString ListsText(const char* aKey, const char* aDefault)
{
    return TrIn(ListsFormScope, QString::fromLatin1(aKey), QString::fromLatin1(aDefault));
}

} // namespace

// Club, class and course groupings map one to one; only an ungrouped list falls through to the
// start-list check below.
TSelectionGrouping SelectionGrouping(const TReport& aReport)
{
    switch (aReport.GroupBy) {
    case gbClub:
        return TSelectionGrouping::Clubs;
    case gbClass:
        return TSelectionGrouping::Classes;
    case gbCourse:
        return TSelectionGrouping::Courses;
    case gbNone:
        break;
    }
    // The start list by time has no groups but is chosen by class.
    return aReport.ReportType == rtStartListByTime ? TSelectionGrouping::Classes : TSelectionGrouping::None;
}

int TSelectionRow::StoredID() const
{
    // VarToIntDef gives 0 when ID holds no integer, so the Null-ID row is remembered under 0.
    return VarToIntDef(ID, 0);
}

std::vector<TSelectionRow> ReadSelectionRows(TFbQuery& aQuery, const TReport& aReport, int aStage)
{
    std::vector<TSelectionRow> rows;
    const std::optional<QString> sql = GetSelectionListSQL(aReport, aStage);
    // No statement means the list offers no selection: the panel gets no rows and the query is
    // never opened.
    if (!sql)
        return rows;
    aQuery.SetSQL(*sql);
    // The columns are read by the names ID and ObjectName, so the statement must give them those
    // names; the ID stays a Variant so that a Null ID survives for the no-club or no-course row.
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        rows.push_back({ aQuery.FieldByName(QStringLiteral("ID")).AsVariant(),
            aQuery.FieldByName(QStringLiteral("ObjectName")).AsString() });
    aQuery.Close();
    return rows;
}

QString SelectionRowCaption(const TSelectionRow& aRow, TSelectionGrouping aGrouping)
{
    // A row with an ID shows its name as read; only the Null-ID row gets a fixed caption.
    if (!aRow.ID.isNull())
        return aRow.ObjectName;
    if (aGrouping == TSelectionGrouping::Courses)
        return ListsText("STR_NO_COURSE", "No course");
    // Every grouping other than courses falls back to the no-club text, which is looked up by Tr
    // rather than in the lists window's scope.
    return Tr(QStringLiteral("STR_NO_CLUB_INDIVIDUAL"), QStringLiteral("No club/Individual"));
}

QString SelectionColumnTitle(TSelectionGrouping aGrouping)
{
    switch (aGrouping) {
    case TSelectionGrouping::Clubs:
        return ListsText("STR_SELECTION_COLUMN_CLUB", "Club");
    case TSelectionGrouping::Classes:
        return ListsText("STR_SELECTION_COLUMN_CLASS", "Class");
    case TSelectionGrouping::Courses:
        return ListsText("STR_SELECTION_COLUMN_COURSES", "Course");
    case TSelectionGrouping::None:
        break;
    }
    return {};
}

void TListSelection::Load(
    std::vector<TSelectionRow> aRows, TSelectionGrouping aGrouping, const TReportSelectionItem& aItem)
{
    fRows = std::move(aRows);
    fGrouping = aGrouping;
    // fTicked is sized to the rows before the loop, so each row has its own tick; for example,
    // three rows read give three ticks, each set by IsSelected on that row's stored ID.
    fTicked.assign(fRows.size(), true);
    for (std::size_t row = 0; row < fRows.size(); ++row)
        fTicked[row] = aItem.IsSelected(fRows[row].StoredID());
}

void TListSelection::Clear()
{
    fRows.clear();
    fTicked.clear();
    fGrouping = TSelectionGrouping::None;
}

int TListSelection::TickedCount() const
{
    return int(std::count(fTicked.begin(), fTicked.end(), true));
}

void TListSelection::CheckUncheckAll()
{
    // AllTicked is read before the fill. With 3 of 3 ticked, tick is false and every row is
    // unticked; with 2 of 3, every row is ticked. With no rows AllTicked holds (0 == 0), and the
    // fill has nothing to change.
    const bool tick = !AllTicked();
    std::fill(fTicked.begin(), fTicked.end(), tick);
}

void TListSelection::Invert()
{
    // vector<bool>::flip inverts every tick in place.
    fTicked.flip();
}

void TListSelection::Remember(TReportSelectionManager& aSelections, TReportType aType, int aStage) const
{
    TReportSelectionItem& item = aSelections.GetSelectionItem(aType, aStage);
    // Both lists are cleared first so that the stored choice holds only this panel's rows; each
    // row's StoredID then goes to exactly one of them.
    item.ListOfSelectedIDs.clear();
    item.ListOfUncheckedIDs.clear();
    for (std::size_t row = 0; row < fRows.size(); ++row)
        (fTicked[row] ? item.ListOfSelectedIDs : item.ListOfUncheckedIDs).append(fRows[row].StoredID());
    item.UserHasSetSelection = true;
    // A course grouping stays with its own stage; any other grouping is copied by the manager to
    // every stage from 1 to 10 except aStage.
    if (fGrouping != TSelectionGrouping::Courses)
        aSelections.CopyListOfIDsToAllOtherStages(aType, aStage);
}

QString TListSelection::PanelCaption() const
{
    QString base;
    switch (fGrouping) {
    case TSelectionGrouping::Clubs:
        base = ListsText("STR_NO_SELECTION_CLUBS", "Clubs");
        break;
    case TSelectionGrouping::Classes:
        base = ListsText("STR_NO_SELECTION_CLASSES", "Classes");
        break;
    case TSelectionGrouping::Courses:
        // The key has no text of its own in the window's table.
        base = ListsText("STR_NO_SELECTION_COURSES", "Courses");
        break;
    case TSelectionGrouping::None:
        base = ListsText("STR_NO_SELECTION_NONE", "None");
        break;
    }
    // For example, classes with 5 of 8 rows ticked give "Classes (5/8)".
    return base + QStringLiteral(" (") + QString::number(TickedCount()) + u'/' + QString::number(RowCount())
        + u')';
}

QString TListSelection::StatusText() const
{
    // "Selection: Classes (5/8)" for the same panel.
    return ListsText("STR_NO_SELECTION", "Selection") + QStringLiteral(": ") + PanelCaption();
}
