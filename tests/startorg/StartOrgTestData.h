/*
 * A gtest fixture that owns a temporary competition database and gives each test short ways to
 * fill it. A test calls MakeCompetition first: it inserts the single qrvCompetition row and
 * reloads TCompetitionData, and SetCompetition changes that row and reloads again. AddClub,
 * AddCourse, AddClass and AddCompetitor each build one insert statement from default columns plus
 * extra "Column=value" settings, which are pasted into the SQL as written, so text values need
 * their own quotes. Value and StartTime read results back, and FailUpdates installs a trigger so
 * that chosen updates fail.
 */
#pragma once

// A competition for the start-organisation tests: a fresh database with the competition row, and
// short ways to add clubs, courses, classes and competitors with chosen IDs.

#include "core/db/CompetitionData.h"
#include "support/TempCompetitionDatabase.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class TStartOrgCompetition : public ::testing::Test
{
protected:
    // The body runs before the member db is destroyed, so CompetitionData is reset while the
    // database it was loaded from still exists.
    ~TStartOrgCompetition() override { CompetitionData.reset(); }

    // aColumns: further "Column=value" settings of the competition row, such as "Set_UsingBlocks=1".
    void MakeCompetition(int aStages, const QStringList& aColumns = {})
    {
        // Example: MakeCompetition(2, {"Set_UsingBlocks=1"}) inserts columns "ID, CompetitionName,
        // NumberOfStages, DBVersion, Set_CoursesType, Set_UsingBlocks" with values "1, 'Test', 2,
        // 406, 0, 1".
        QString columns = QStringLiteral("ID, CompetitionName, NumberOfStages, DBVersion, Set_CoursesType");
        QString values = QStringLiteral("1, 'Test', %1, 406, 0").arg(aStages);
        for (const QString& setting : aColumns) {
            // The name is the text before the first '=' and the value the text after it, spliced
            // in unquoted, so a text value must be written as Column='text'.
            const QStringList parts = setting.split(QLatin1Char('='));
            columns += QStringLiteral(", ") + parts[0];
            values += QStringLiteral(", ") + parts[1];
        }
        db.Exec(QStringLiteral("insert into qrvCompetition (%1) values (%2)").arg(columns, values));
        // Reloaded after the insert so that code reading TCompetitionData sees the new row.
        TCompetitionData::ReloadCompetitionData();
    }
    void SetCompetition(const QString& aAssignments)
    {
        // aAssignments is a raw SET list such as "NumberOfStages=3", and the competition data is
        // reloaded the same way as after the insert.
        db.Exec(QStringLiteral("update qrvCompetition set ") + aAssignments);
        TCompetitionData::ReloadCompetitionData();
    }

    void AddClub(int aID, const QString& aName = {}, const QString& aMore = {})
    {
        QString columns = QStringLiteral("ID, LongName, ShortName, StartFeeType");
        // Example: AddClub(4) inserts "4, 'Club 4', 'C4', 0", and a given aName replaces only the
        // long name.
        QString values = QStringLiteral("%1, '%2', 'C%1', 0")
                             .arg(aID)
                             .arg(aName.isEmpty() ? QStringLiteral("Club %1").arg(aID) : aName);
        AppendSettings(aMore, columns, values);
        db.Exec(QStringLiteral("insert into qrvClub (%1) values (%2)").arg(columns, values));
    }
    // aControl1: the text of Control1 (a quote is doubled here); empty: none.
    void AddCourse(
        int aID, int aStage, const QString& aControl1 = QStringLiteral("31"), const QString& aMore = {})
    {
        QString columns = QStringLiteral("ID, CourseName, Stage");
        QString values = QStringLiteral("%1, 'Course %1', %2").arg(aID).arg(aStage);
        // With an empty aControl1 the Control1 column is left out of the insert, so it takes the
        // table's default.
        if (!aControl1.isEmpty()) {
            columns += QStringLiteral(", Control1");
            // Doubling the quote keeps a code such as 3'1 inside one SQL literal: '3''1'.
            values += QStringLiteral(", '")
                + QString(aControl1).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
        }
        AppendSettings(aMore, columns, values);
        db.Exec(QStringLiteral("insert into qrvCourse (%1) values (%2)").arg(columns, values));
    }
    // aMore: further "Column=value" pairs joined by ";", such as "CourseID1=5;StartBox1=1".
    void AddClass(int aID, const QString& aName, const QString& aMore = {})
    {
        QString columns = QStringLiteral("ID, CategoryName");
        QString values = QStringLiteral("%1, '%2'").arg(aID).arg(aName);
        AppendSettings(aMore, columns, values);
        db.Exec(QStringLiteral("insert into qrvCategory (%1) values (%2)").arg(columns, values));
    }
    void AddCompetitor(
        int aID, int aClassID, const QString& aClubID = QStringLiteral("null"), const QString& aMore = {})
    {
        QString columns
            = QStringLiteral("ID, FirstName, LastName, CategoryID, ClubID, IsVacant, StartFeeType");
        QString values
            = QStringLiteral("%1, 'First%1', 'Last%1', %2, %3, 0, 0").arg(aID).arg(aClassID).arg(aClubID);
        // Every competitor runs all ten stages by default: IsRunning 1, StartTimeType 1 and
        // FinishType 0 for each stage.
        for (int stage = 1; stage <= 10; ++stage) {
            columns += QStringLiteral(", IsRunning%1, StartTimeType%1, FinishType%1").arg(stage);
            values += QStringLiteral(", 1, 1, 0");
        }
        // Later settings of the same column win: drop the defaults they replace.
        for (const QString& setting : aMore.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The column name is the text before the first '='.
            const QString column = setting.section(QLatin1Char('='), 0, 0).trimmed();
            QStringList names = columns.split(QStringLiteral(", "));
            QStringList given = values.split(QStringLiteral(", "));
            // Example: "StartTimeType1=3" removes the default StartTimeType1 and its value at the
            // same index, then appends both at the end, so the insert names each column once.
            // Because the lists are rebuilt by splitting on ", ", no value in aMore may contain ",
            // ".
            const qsizetype at = names.indexOf(column, 0);
            if (at >= 0) {
                names.removeAt(at);
                given.removeAt(at);
            }
            names.append(column);
            // section(…, 1) keeps everything after the first '=', including any further '='.
            given.append(setting.section(QLatin1Char('='), 1).trimmed());
            columns = names.join(QStringLiteral(", "));
            values = given.join(QStringLiteral(", "));
        }
        db.Exec(QStringLiteral("insert into qrvCompetitor (%1) values (%2)").arg(columns, values));
    }

    // Value runs any single-value query against the test database.
    Variant Value(const QString& aSql) const { return db.Scalar(aSql); }
    Variant StartTime(int aCompetitorID, int aStage = 1) const
    {
        return db.Scalar(QStringLiteral("select StartTime%1 from qrvCompetitor where ID=%2")
                             .arg(aStage)
                             .arg(aCompetitorID));
    }

    // Makes every update of aTable fail whose new row matches aCondition (PSQL on new.*).
    void FailUpdates(const QString& aTable, const QString& aCondition)
    {
        // The trigger runs before each update of aTable and raises E_INJECTED when aCondition,
        // written over new.*, holds. For example, FailUpdates("qrvCompetitor", "new.ID = 3") makes
        // only updates that leave ID 3 fail.
        db.Exec(QStringLiteral("create exception E_INJECTED 'injected failure'"));
        db.Exec(
            QStringLiteral("create trigger T_INJECTED for %1 before update as begin if (%2) then exception "
                           "E_INJECTED; end")
                .arg(aTable, aCondition));
    }

    TempCompetitionDatabase db;

private:
    // Unlike AddCompetitor, this only appends and never removes a column that is already there, so
    // aMore must not name a default column such as ID.
    static void AppendSettings(const QString& aMore, QString& aColumns, QString& aValues)
    {
        for (const QString& setting : aMore.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            aColumns += QStringLiteral(", ") + setting.section(QLatin1Char('='), 0, 0).trimmed();
            aValues += QStringLiteral(", ") + setting.section(QLatin1Char('='), 1).trimmed();
        }
    }
};
