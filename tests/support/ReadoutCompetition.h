#pragma once

#include "core/base/Variant.h"
#include "support/TempCompetitionDatabase.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TFbQuery;
class TFirebirdManager;

// A competition for the readout tests: a fresh competition database opened as the program's, with
// a competition row (aStages stages, each starting at aFirstStart seconds after midnight) and
// helpers that write and read rows on a connection of the fixture's own, committing each write.
class TReadoutCompetition
{
public:
    using TColumns = std::vector<std::pair<QString, Variant>>;

    explicit TReadoutCompetition(int aStages = 1, int aFirstStart = 36000);
    ~TReadoutCompetition();

    // Inserts a row and returns its generated ID.
    int Insert(const QString& aTable, const TColumns& aColumns);
    // Runs a statement with positional values (":p0", ":p1", ...), committed.
    void Exec(const QString& aSql, const std::vector<Variant>& aValues = {});
    // The first column of the first row; unassigned without a row.
    Variant Value(const QString& aSql, const std::vector<Variant>& aValues = {});
    int Count(const QString& aTable, const QString& aWhere = {});

    int AddCourse(const QString& aName, const QStringList& aControls, int aStage = 1);
    // A class with its course of stage 1 (none for 0).
    int AddCategory(const QString& aName, int aCourse1);
    // A competitor of a class with the chip and start (hundredths) of stage 1; more columns as given.
    int AddCompetitor(const QString& aLastName, int aCategory, const Variant& aChip1, const Variant& aStart1,
        const TColumns& aMore = {});

    // A column of a competitor (qrvCompetitor.<aColumn>).
    Variant Competitor(int aID, const QString& aColumn);

    const TempCompetitionDatabase& Database() const { return *fDatabase; }

private:
    std::unique_ptr<TempCompetitionDatabase> fDatabase;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbQuery> fQuery;
};
