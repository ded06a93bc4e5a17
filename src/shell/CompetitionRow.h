#pragma once

#include "core/db/DBSchema.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

struct TUserInterfaceTemplate;
class TFbQuery;

// The sources a readout looks in for a new competitor's data, by their stored numbers.
constexpr int SearchSourceArchive = 0; // the online service's competitor archive
constexpr int SearchSourceChip = 1; // the data stored on the chip

struct TSearchOrderItem
{
    int Source = SearchSourceArchive;
    bool Enabled = true;
    bool operator==(const TSearchOrderItem&) const = default;
};

// The box a failed check points at: the name, or the date or first start of Stage.
enum class TCompetitionRowField { None, CompetitionName, Date, FirstStart };

struct TCompetitionRowError
{
    TCompetitionRowField Field = TCompetitionRowField::None;
    int Stage = 0; // 1..10 for a date or first start
    QString Message;
    explicit operator bool() const { return Field != TCompetitionRowField::None; }
};

// The qrvCompetition row as the competition dialog shows and edits it: the texts as typed, the
// dates of the date boxes, the switches. The columns it does not show (entry dates, block lengths,
// last starts, chip-rent fees) are never written by it; DBVERSION only by the insert.
struct TCompetitionRow
{
    QString CompetitionName;
    QString CompetitionPlace;
    QString Organizer;
    int NumberOfStages = 1;
    std::array<QString, MaxStages> Names;
    std::array<QDate, MaxStages> Dates; // a null date: the box is empty
    std::array<QString, MaxStages> FirstStarts; // clock texts as typed
    int CompetitionType = 0;
    int ElectronicPunchingType = 1; // SportIdent
    int CoursesType = 0; // 0 normal, 1 colour coded, 2 loops
    bool UsingBlocks = false;
    bool UsingStartTimeTypes = false;
    bool RunnersMayBeNC = false;
    bool CustomFields = false;
    bool AutoCreateCompetitors = false;
    bool AutoCreateCourses = false;
    bool AutoCreateClubs = false;
    bool HandlingFees = false;
    bool UsingStartControl = false;
    // The order of search; the first two items are stored.
    std::vector<TSearchOrderItem> SearchOrder { { SearchSourceArchive, true }, { SearchSourceChip, true } };

    // A new competition: one stage, SportIdent, a normal event, both sources searched, and the
    // template's switches when one is given.
    static TCompetitionRow ForNewCompetition(const TUserInterfaceTemplate* aTemplate);

    // Runs "select * from qrvCompetition" on aQuery and reads the row as the dialog shows it: the
    // stages up to the number of stages, a Null first start as midnight, a Null date as an empty
    // box; nothing when the table has no row.
    static std::optional<TCompetitionRow> Read(TFbQuery& aQuery);

    // The checks of OK in their order: the name, then each stage's date, then each stage's first
    // start, stages up to the number of stages only. The first failure, or none.
    TCompetitionRowError Check() const;

    // The insert of a new competition (DBVERSION 406) and the update of the existing row, each run
    // on aQuery; the caller commits.
    void Insert(TFbQuery& aQuery) const;
    void Update(TFbQuery& aQuery) const;
};

// The text a first-start box shows once it is left: a clock time after midnight written in full
// with the settings' separator ("9" gives "09:00:00"); anything else as typed.
QString FormatFirstStartText(const QString& aText);
