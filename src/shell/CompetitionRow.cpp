/*
 * Maps TCompetitionRow to and from the single competition row of qrvCompetition. One column table,
 * built once, produces both the insert and the update statement, and SetParams binds every
 * parameter of either by name. Read does the reverse, with defaults for null values and a clamped
 * stage count. Check validates a row before it is written, and FormatFirstStartText normalises a
 * typed clock text.
 */
#include "shell/CompetitionRow.h"

#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/UserInterfaceTemplates.h"

namespace {

// Columns and parameters in the order of the insert, DBVERSION left out (the insert writes it as a
// number, the update never).
struct TColumn
{
    // The database column name.
    QString Column;
    // The name of the bound parameter, written after ":" in the SQL.
    QString Param;
};

const std::vector<TColumn>& Columns()
{
    // The table is filled once, on the first call, and the same vector is shared by every later
    // call.
    static const std::vector<TColumn> columns = [] {
        std::vector<TColumn> result {
            { QStringLiteral("COMPETITIONNAME"), QStringLiteral("CompetitionName") },
            { QStringLiteral("COMPETITIONPLACE"), QStringLiteral("CompetitionPlace") },
            { QStringLiteral("ORGANIZER"), QStringLiteral("Organizer") },
            { QStringLiteral("NUMBEROFSTAGES"), QStringLiteral("NumberOfStages") },
        };
        // Each family gives one entry per stage: for stage 2 of "FirstStart", column FIRSTSTART2
        // and parameter FirstStart2.
        for (const QString& family :
            { QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("FirstStart") })
            for (int stage = 1; stage <= MaxStages; ++stage)
                result.push_back(
                    { family.toUpper() + QString::number(stage), family + QString::number(stage) });
        // These column names do not follow the parameter names, so they are paired by hand.
        const std::pair<const char*, const char*> switches[] = {
            { "COMPETITIONTYPE", "CompetitionType" },
            { "ELECTRONICPUNCHINGTYPE", "ElectronicPunchingType" },
            { "SET_COURSESTYPE", "CoursesType" },
            { "SET_USINGBLOCKS", "UsingBlocks" },
            { "SET_USINGSTARTTIMETYPES", "UsingStartTimeTypes" },
            { "SET_RUNNERSMAYBENC", "RunnersMayBeNC" },
            { "SET_USINGCUSTOMFIELDS", "CustomFields" },
            { "SET_AUTOCREATEDATAORDER1", "AutoCreateOrder1" },
            { "SET_AUTOCREATEDATAORDER2", "AutoCreateOrder2" },
            { "SET_AUTOCREATEDATAENABLED1", "AutoCreateEnabled1" },
            { "SET_AUTOCREATEDATAENABLED2", "AutoCreateEnabled2" },
            { "SET_AUTOCREATECOMPETITORS", "AutoCreateCompetitors" },
            { "SET_AUTOCREATECOURSESANDCLASSES", "AutoCreateCourses" },
            { "SET_AUTOCREATECLUBSANDCOUNTRIES", "AutoCreateClubs" },
            { "SET_HANDLINGFEES", "HandlingFees" },
            { "SET_USINGSTARTCONTROL", "UsingStartControl" },
        };
        for (const auto& [column, param] : switches)
            result.push_back({ QString::fromLatin1(column), QString::fromLatin1(param) });
        return result;
    }();
    return columns;
}

QString InsertSql()
{
    const auto& columns = Columns();
    // DBVERSION comes right after the first column, with its value written as a number, not a
    // parameter. The SQL starts "(COMPETITIONNAME, DBVERSION, COMPETITIONPLACE, …) values
    // (:CompetitionName, <CurrentDBVersion>, :CompetitionPlace, …)".
    QString names = columns.front().Column + QStringLiteral(", DBVERSION");
    QString values
        = QLatin1Char(':') + columns.front().Param + QStringLiteral(", ") + QString::number(CurrentDBVersion);
    for (std::size_t i = 1; i < columns.size(); ++i) {
        names += QStringLiteral(", ") + columns[i].Column;
        values += QStringLiteral(", :") + columns[i].Param;
    }
    return QStringLiteral("insert into qrvCompetition (%1) values (%2)").arg(names, values);
}

QString UpdateSql()
{
    QStringList assignments;
    for (const TColumn& column : Columns())
        assignments << column.Column + QStringLiteral(" = :") + column.Param;
    // There is no where clause, so every row of qrvCompetition is set.
    return QStringLiteral("update qrvCompetition set ") + assignments.join(QStringLiteral(", "));
}

Variant Flag(bool aValue)
{
    // Booleans are stored as 1 or 0.
    return Variant(aValue ? 1 : 0);
}

bool FlagOf(const TFbQuery& aQuery, const QString& aColumn)
{
    const Variant value = aQuery.FieldByName(aColumn).AsVariant();
    // A null reads as false, and any nonzero value as true.
    return !value.isEmpty() && value.toInt64() != 0;
}

// The value a first-start text stands for, -1 when it is none.
int FirstStartSeconds(const QString& aText)
{
    // A result below zero marks the text as invalid, and Check rejects it.
    return aText.trimmed().isEmpty() ? -1 : ClockTextToSeconds(aText);
}

void SetParams(const TCompetitionRow& aRow, TFbQuery& aQuery)
{
    const auto set
        = [&](const QString& aName, const Variant& aValue) { aQuery.ParamByName(aName).SetValue(aValue); };
    set(QStringLiteral("CompetitionName"), aRow.CompetitionName);
    set(QStringLiteral("CompetitionPlace"), aRow.CompetitionPlace);
    set(QStringLiteral("Organizer"), aRow.Organizer);
    set(QStringLiteral("NumberOfStages"), aRow.NumberOfStages);
    // Every stage up to MaxStages is bound because both statements name them all. Names and dates
    // are written for every stage, but a first start past NumberOfStages is always written as
    // null.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const QString number = QString::number(stage);
        set(QStringLiteral("Name") + number, aRow.Names[stage - 1]);
        const QDate date = aRow.Dates[stage - 1];
        set(QStringLiteral("Date") + number, date.isValid() ? Variant(date.startOfDay()) : Variant::Null());
        const int seconds
            = stage <= aRow.NumberOfStages ? FirstStartSeconds(aRow.FirstStarts[stage - 1]) : -1;
        set(QStringLiteral("FirstStart") + number, seconds >= 0 ? Variant(seconds) : Variant::Null());
    }
    set(QStringLiteral("CompetitionType"), aRow.CompetitionType);
    set(QStringLiteral("ElectronicPunchingType"), aRow.ElectronicPunchingType);
    set(QStringLiteral("CoursesType"), aRow.CoursesType);
    set(QStringLiteral("UsingBlocks"), Flag(aRow.UsingBlocks));
    set(QStringLiteral("UsingStartTimeTypes"), Flag(aRow.UsingStartTimeTypes));
    set(QStringLiteral("RunnersMayBeNC"), Flag(aRow.RunnersMayBeNC));
    set(QStringLiteral("CustomFields"), Flag(aRow.CustomFields));
    for (int position = 1; position <= 2; ++position) {
        // Both positions are always stored; a list that lost an item keeps the default order.
        const TSearchOrderItem item = std::size_t(position) <= aRow.SearchOrder.size()
            ? aRow.SearchOrder[position - 1]
            : TSearchOrderItem { position - 1, false };
        set(QStringLiteral("AutoCreateOrder%1").arg(position), item.Source);
        set(QStringLiteral("AutoCreateEnabled%1").arg(position), Flag(item.Enabled));
    }
    set(QStringLiteral("AutoCreateCompetitors"), Flag(aRow.AutoCreateCompetitors));
    set(QStringLiteral("AutoCreateCourses"), Flag(aRow.AutoCreateCourses));
    set(QStringLiteral("AutoCreateClubs"), Flag(aRow.AutoCreateClubs));
    set(QStringLiteral("HandlingFees"), Flag(aRow.HandlingFees));
    set(QStringLiteral("UsingStartControl"), Flag(aRow.UsingStartControl));
}

} // namespace

TCompetitionRow TCompetitionRow::ForNewCompetition(const TUserInterfaceTemplate* aTemplate)
{
    TCompetitionRow row;
    // Without a template the row keeps its members' defaults.
    if (aTemplate) {
        row.AutoCreateCompetitors = aTemplate->AutoCreateCompetitors;
        row.AutoCreateCourses = aTemplate->AutoCreateCourses;
        row.AutoCreateClubs = aTemplate->AutoCreateClubs;
        row.UsingBlocks = aTemplate->UsingBlocks;
        row.UsingStartTimeTypes = aTemplate->UsingStartTimeTypes;
        row.RunnersMayBeNC = aTemplate->RunnerCanBeNC;
        row.HandlingFees = aTemplate->UsingFees;
        row.CustomFields = aTemplate->UsingCustomFields;
    }
    return row;
}

std::optional<TCompetitionRow> TCompetitionRow::Read(TFbQuery& aQuery)
{
    aQuery.SetSQL(QStringLiteral("select * from qrvCompetition"));
    aQuery.Open();
    // No row means the database holds no competition.
    if (aQuery.Eof())
        return std::nullopt;
    const auto text = [&](const QString& aColumn) { return aQuery.FieldByName(aColumn).AsString(); };
    const auto number = [&](const QString& aColumn, int aDefault) {
        // The default is used when VarToIntDef cannot turn the stored value into a number.
        return VarToIntDef(aQuery.FieldByName(aColumn).AsVariant(), aDefault);
    };
    TCompetitionRow row;
    row.CompetitionName = text(QStringLiteral("COMPETITIONNAME"));
    row.CompetitionPlace = text(QStringLiteral("COMPETITIONPLACE"));
    row.Organizer = text(QStringLiteral("ORGANIZER"));
    // A stored 0 or null gives 1 stage, and a count above MaxStages gives MaxStages. The stages
    // past the count keep their defaults.
    row.NumberOfStages = std::clamp(number(QStringLiteral("NUMBEROFSTAGES"), 1), 1, MaxStages);
    for (int stage = 1; stage <= row.NumberOfStages; ++stage) {
        const QString n = QString::number(stage);
        row.Names[stage - 1] = text(QStringLiteral("NAME") + n);
        const Variant date = aQuery.FieldByName(QStringLiteral("DATE") + n).AsVariant();
        row.Dates[stage - 1] = date.isEmpty() ? QDate() : date.toDateTime().date();
        // A null first start reads as 0 and becomes the clock text of zero seconds.
        const std::int64_t seconds = number(QStringLiteral("FIRSTSTART") + n, 0);
        row.FirstStarts[stage - 1] = FormatTimeHundredths(Variant(seconds * 100), stdfAbsoluteHHMMSS, 0);
    }
    row.CompetitionType = number(QStringLiteral("COMPETITIONTYPE"), 0);
    row.ElectronicPunchingType = number(QStringLiteral("ELECTRONICPUNCHINGTYPE"), 0);
    row.CoursesType = number(QStringLiteral("SET_COURSESTYPE"), 0);
    row.UsingBlocks = FlagOf(aQuery, QStringLiteral("SET_USINGBLOCKS"));
    row.UsingStartTimeTypes = FlagOf(aQuery, QStringLiteral("SET_USINGSTARTTIMETYPES"));
    row.RunnersMayBeNC = FlagOf(aQuery, QStringLiteral("SET_RUNNERSMAYBENC"));
    row.CustomFields = FlagOf(aQuery, QStringLiteral("SET_USINGCUSTOMFIELDS"));
    row.AutoCreateCompetitors = FlagOf(aQuery, QStringLiteral("SET_AUTOCREATECOMPETITORS"));
    row.AutoCreateCourses = FlagOf(aQuery, QStringLiteral("SET_AUTOCREATECOURSESANDCLASSES"));
    row.AutoCreateClubs = FlagOf(aQuery, QStringLiteral("SET_AUTOCREATECLUBSANDCOUNTRIES"));
    row.HandlingFees = FlagOf(aQuery, QStringLiteral("SET_HANDLINGFEES"));
    row.UsingStartControl = FlagOf(aQuery, QStringLiteral("SET_USINGSTARTCONTROL"));

    // The order as stored; a source is searched as the later position that names it says.
    const int order[2] = { number(QStringLiteral("SET_AUTOCREATEDATAORDER1"), SearchSourceArchive),
        number(QStringLiteral("SET_AUTOCREATEDATAORDER2"), SearchSourceChip) };
    const bool enabled[2] = { number(QStringLiteral("SET_AUTOCREATEDATAENABLED1"), 0) != 0,
        number(QStringLiteral("SET_AUTOCREATEDATAENABLED2"), 0) != 0 };
    row.SearchOrder.clear();
    // Unknown sources are dropped and duplicates are kept. With order {Chip, Chip} and enabled
    // {true, false}, both entries become Chip, disabled, because position 2 is checked last.
    for (const int source : order) {
        if (source != SearchSourceArchive && source != SearchSourceChip)
            continue;
        bool isEnabled = false;
        for (int position = 0; position < 2; ++position)
            if (order[position] == source)
                isEnabled = enabled[position];
        row.SearchOrder.push_back({ source, isEnabled });
    }
    aQuery.Close();
    return row;
}

// Only the first problem is returned, in this order: the name (stage 0), then the dates, then the
// first starts, stage by stage. An empty error means the row can be written.
TCompetitionRowError TCompetitionRow::Check() const
{
    if (CompetitionName.trimmed().isEmpty())
        return { TCompetitionRowField::CompetitionName, 0,
            Tr(QStringLiteral("STR_COMPETITION_NAME_MISSING"),
                QStringLiteral("Please input competition name")) };
    for (int stage = 1; stage <= NumberOfStages; ++stage)
        if (!Dates[stage - 1].isValid())
            return { TCompetitionRowField::Date, stage,
                Tr(QStringLiteral("STR_INVALID_DATE"), QStringLiteral("Invalid date")) };
    for (int stage = 1; stage <= NumberOfStages; ++stage)
        if (FirstStartSeconds(FirstStarts[stage - 1]) < 0)
            return { TCompetitionRowField::FirstStart, stage,
                Tr(QStringLiteral("STR_INVALID_FIRST_START"), QStringLiteral("Invalid first start")) };
    return {};
}

void TCompetitionRow::Insert(TFbQuery& aQuery) const
{
    aQuery.SetSQL(InsertSql());
    SetParams(*this, aQuery);
    aQuery.ExecSQL();
}

void TCompetitionRow::Update(TFbQuery& aQuery) const
{
    aQuery.SetSQL(UpdateSql());
    SetParams(*this, aQuery);
    aQuery.ExecSQL();
}

QString FormatFirstStartText(const QString& aText)
{
    if (aText.trimmed().isEmpty())
        return aText;
    const int seconds = ClockTextToSeconds(aText);
    // Unreadable text and a time of zero are both returned as typed, so "0" stays "0"; any other
    // time is rewritten in the clock format.
    if (seconds <= 0)
        return aText;
    return FormatTimeHundredths(Variant(std::int64_t(seconds) * 100), stdfAbsoluteHHMMSS, 0);
}
