/*
 * Builds the readout-test fixture on a temporary competition database. The constructor opens a
 * database manager on the file and takes one query from it. Every helper runs its SQL through that
 * one query and commits the query's transaction at the end of each call, so later reads and other
 * connections see the rows. Positional values are bound as :p0, :p1 and so on, in the order given.
 * The Add helpers, Count and Competitor are thin layers over Insert and Value.
 */
#include "support/ReadoutCompetition.h"

#include "core/db/FirebirdDBHelper.h"

#include <algorithm>

// Members are built in this order because the manager needs the database's file name and the query
// comes from the manager.
TReadoutCompetition::TReadoutCompetition(int aStages, int aFirstStart)
    : fDatabase(std::make_unique<TempCompetitionDatabase>())
    , fManager(std::make_unique<TFirebirdManager>(fDatabase->FileName()))
    , fQuery(fManager->GetFirebirdQueryObject(nullptr, false, true))
{
    TColumns competition { { "ID", 1 }, { "CompetitionName", "Readout test" }, { "NumberOfStages", aStages },
        { "ElectronicPunchingType", 1 } };
    // One FirstStart column per stage: aStages 2 gives FirstStart1 and FirstStart2, both set to
    // aFirstStart.
    for (int stage = 1; stage <= aStages; ++stage)
        competition.push_back({ QStringLiteral("FirstStart%1").arg(stage), aFirstStart });
    Insert(QStringLiteral("qrvCompetition"), competition);
}

TReadoutCompetition::~TReadoutCompetition()
{
    // The query is released before the manager that made it, and the database file last.
    fQuery.reset();
    fManager.reset();
    fDatabase.reset();
}

int TReadoutCompetition::Insert(const QString& aTable, const TColumns& aColumns)
{
    QStringList names;
    QStringList params;
    std::vector<Variant> values;
    for (const auto& [name, value] : aColumns) {
        names << name;
        params << QStringLiteral(":p%1").arg(values.size());
        values.push_back(value);
    }
    // With an ID among the columns, matched case-insensitively, the statement gets no returning
    // clause and the method returns 0; otherwise the generated ID is read back.
    const bool hasID = std::any_of(aColumns.begin(), aColumns.end(),
        [](const auto& aColumn) { return aColumn.first.compare("ID", Qt::CaseInsensitive) == 0; });
    // For example, CourseName and Stage on qrvCourse give "insert into qrvCourse
    // (CourseName,Stage) values (:p0,:p1) returning ID".
    fQuery->SetSQL(QStringLiteral("insert into ") + aTable + QStringLiteral(" (") + names.join(',')
        + QStringLiteral(") values (") + params.join(',') + QStringLiteral(")")
        + (hasID ? QString() : QStringLiteral(" returning ID")));
    for (std::size_t i = 0; i < values.size(); ++i)
        fQuery->ParamByName(QStringLiteral("p%1").arg(i)).SetValue(values[i]);
    fQuery->ExecSQL();
    // After execution the returned ID is looked up as the RET_ID parameter; it is only
    // dereferenced when the statement had a returning clause.
    const TFbParam* id = fQuery->FindParam(QStringLiteral("RET_ID"));
    const int result = hasID ? 0 : id->AsInteger();
    fQuery->Transaction()->Commit();
    return result;
}

void TReadoutCompetition::Exec(const QString& aSql, const std::vector<Variant>& aValues)
{
    fQuery->SetSQL(aSql);
    for (std::size_t i = 0; i < aValues.size(); ++i)
        fQuery->ParamByName(QStringLiteral("p%1").arg(i)).SetValue(aValues[i]);
    fQuery->ExecSQL();
    fQuery->Transaction()->Commit();
}

Variant TReadoutCompetition::Value(const QString& aSql, const std::vector<Variant>& aValues)
{
    fQuery->SetSQL(aSql);
    for (std::size_t i = 0; i < aValues.size(); ++i)
        fQuery->ParamByName(QStringLiteral("p%1").arg(i)).SetValue(aValues[i]);
    fQuery->Open();
    Variant value;
    if (!fQuery->Eof())
        value = fQuery->Field(0).AsVariant();
    fQuery->Close();
    // A new transaction for the next read: every read sees what was committed before it.
    fQuery->Transaction()->Commit();
    return value;
}

int TReadoutCompetition::Count(const QString& aTable, const QString& aWhere)
{
    // An empty aWhere adds no where clause; aTable and aWhere are pasted into the SQL as given.
    return Value(QStringLiteral("select count(*) from ") + aTable
        + (aWhere.isEmpty() ? QString() : QStringLiteral(" where ") + aWhere))
        .toInt();
}

int TReadoutCompetition::AddCourse(const QString& aName, const QStringList& aControls, int aStage)
{
    TColumns columns { { "CourseName", aName }, { "Stage", aStage } };
    // Controls become Control1, Control2 and so on, in list order.
    for (int k = 0; k < aControls.size(); ++k)
        columns.push_back({ QStringLiteral("Control%1").arg(k + 1), aControls[k] });
    return Insert(QStringLiteral("qrvCourse"), columns);
}

int TReadoutCompetition::AddCategory(const QString& aName, int aCourse1)
{
    // A course of 0 stores NULL in CourseID1 rather than a reference to row 0.
    return Insert(QStringLiteral("qrvCategory"),
        { { "CategoryName", aName }, { "CourseID1", aCourse1 == 0 ? Variant::Null() : Variant(aCourse1) } });
}

int TReadoutCompetition::AddCompetitor(const QString& aLastName, int aCategory, const Variant& aChip1,
    const Variant& aStart1, const TColumns& aMore)
{
    TColumns columns { { "FirstName", "Ana" }, { "LastName", aLastName }, { "CategoryID", aCategory },
        { "ChipNumber1", aChip1 }, { "StartTime1", aStart1 }, { "IsVacant", 0 } };
    // Each extra column replaces a default of the same name, compared case-insensitively, so aMore
    // can override FirstName or IsVacant; other names are appended.
    for (const auto& column : aMore) {
        const auto same = std::find_if(columns.begin(), columns.end(), [&](const auto& aColumn) {
            return aColumn.first.compare(column.first, Qt::CaseInsensitive) == 0;
        });
        if (same != columns.end())
            same->second = column.second;
        else
            columns.push_back(column);
    }
    return Insert(QStringLiteral("qrvCompetitor"), columns);
}

Variant TReadoutCompetition::Competitor(int aID, const QString& aColumn)
{
    // aColumn is pasted into the select list as given, while the ID is bound as :p0.
    return Value(
        QStringLiteral("select ") + aColumn + QStringLiteral(" from qrvCompetitor where ID = :p0"), { aID });
}
