/*
 * Fills a fresh competition database with the fixed results-test data on a single connection.
 * Literal inserts come first, for the competition, countries, clubs and classes. Then one insert
 * per competitor is built from a table of rows, and everything is committed together at the end.
 * Every row carries an explicit ID so tests can refer to the header's constants. The hostile text
 * is written SQL-quoted so the stored value matches HostileName.
 */
#include "support/ResultsCompetition.h"

#include "core/db/FirebirdDBHelper.h"

#include <QStringList>

ResultsCompetition::ResultsCompetition()
{
    // The doubled quote is SQL escaping, so the stored text is <b>&"'x, the same as HostileName.
    const QString hostile = QStringLiteral("'<b>&\"''x'");
    const QStringList rows = {
        "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, FirstStart2, "
        "FirstStart3, "
        "DBVersion) values (1, 'Spring Cup', 3, 36000, 36000, 36000, 406)",
        "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Czechia', 'CZE')",
        "insert into qrvCountry (ID, LongName, ShortName) values (2, 'Rock and roll', 'R&R')",
        "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (10, 'SK Zizkov', "
        "'SK Žižkov Praha', 1, 0)",
        "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (11, 'Hostile', "
            + hostile + ", 2, 0)",
        "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (12, 'Nowhere', 'NOW', 0)",
        "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
        "insert into qrvCategory (ID, CategoryName) values (2, " + hostile + ")",
        "insert into qrvCategory (ID, CategoryName) values (3, 'D10')",
    };
    // One connection for the whole set-up: an attachment per statement would cost seconds.
    TFirebirdManager manager(fDatabase.FileName());
    const auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    const auto exec = [&query](const QString& aSql) {
        query->SetSQL(aSql);
        query->ExecSQL();
    };
    // All statements run in the query's one transaction; nothing is committed until the single
    // Commit after the competitors.
    for (const QString& row : rows)
        exec(row);

    // ID, first, last, club, class, vacant, then per stage 1..3: finish type, not classified, time.
    struct Row
    {
        int ID;
        QString First, Last;
        int Club, Class, Vacant;
        int Type[3], NC[3];
        const char* Time[3];
    };
    // Times are hundredths of a second given as SQL text, so "60000" is 10:00, and "null" goes in
    // unquoted to store NULL; rows with finish type 3 carry a null time, matching the dnf results
    // described in the header.
    const Row competitors[] = {
        { 101, "Adam", "Abcdefghijklmno", 10, 1, 0, { 1, 1, 1 }, { 0, 0, 0 }, { "60000", "30000", "30000" } },
        { 102, "Berta", "Abcdefghijklmno", 12, 1, 0, { 1, 1, 3 }, { 0, 0, 0 }, { "60000", "24000", "null" } },
        { 103, "Cyril", "Cerny", 10, 1, 0, { 1, 1, 1 }, { 0, 0, 0 }, { "69000", "36000", "30000" } },
        { 104, "Dana", "Dvorak", 10, 1, 0, { 3, 1, 1 }, { 0, 0, 0 }, { "null", "20000", "30000" } },
        { 105, "Emil", "Nc", 10, 1, 0, { 1, 0, 0 }, { 1, 0, 0 }, { "54000", "null", "null" } },
        { 106, "Vacant", "Place", 10, 1, 1, { 1, 0, 0 }, { 0, 0, 0 }, { "55000", "null", "null" } },
        { 201, HostileName, HostileName, 11, 2, 0, { 1, 1, 1 }, { 0, 0, 0 }, { "70000", "30000", "30000" } },
    };
    for (const Row& c : competitors) {
        // Single quotes are doubled so names such as HostileName become valid literals: <b>&"'x is
        // written as '<b>&"''x'.
        auto quoted
            = [](const QString& aText) { return u'\'' + QString(aText).replace(u'\'', "''") + u'\''; };
        // The fixed 0 after the sixth placeholder is StartFeeType; the three loops below then
        // append finish types, not-classified flags and times in the column order of the list.
        QString sql
            = QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, "
                             "IsVacant, StartFeeType, FinishType1, FinishType2, FinishType3, "
                             "NotClassified1, NotClassified2, NotClassified3, CompetitionTime1, "
                             "CompetitionTime2, CompetitionTime3) values (%1, %2, %3, %4, %5, %6, 0")
                  .arg(c.ID)
                  .arg(quoted(c.First), quoted(c.Last))
                  .arg(c.Club)
                  .arg(c.Class)
                  .arg(c.Vacant);
        for (int value : c.Type)
            sql += QStringLiteral(", %1").arg(value);
        for (int value : c.NC)
            sql += QStringLiteral(", %1").arg(value);
        for (const char* value : c.Time)
            sql += QStringLiteral(", ") + QString::fromLatin1(value);
        exec(sql + u')');
    }
    query->Transaction()->Commit();
}
