/*
 * Describes the competition database's rows to the persistence layer and gives them per-stage
 * helpers. Each StaticClass builds a TPersistentClass once, on first call: it names the table,
 * maps columns to members, uses Family for a per-stage array and adds attributes for type and
 * length. The ...ForLoad and ...ForStartTimes classes reuse a name with few or no fields of their
 * own. Stage-indexed access goes through StageColumn, GetStageValue, SetStageValue and StageRef,
 * which count stages from 1 and each treat a stage outside 1..MaxStages in its own way.
 * TBaseCompetitor adds the finish and ranking tests, and qrvCompetitor builds and binds its own
 * insert statement.
 */
#include "core/db/DBSchema.h"

#include "core/base/Functions.h"
#include "core/fb/FbQuery.h"

#include <stdexcept>
#include <string>

QString StageColumn(const QString& aBase, int aStage)
{
    // Unlike the value readers below, which quietly give nothing, a stage out of range throws
    // std::invalid_argument here; ("StartTime", 3) gives "StartTime3".
    if (aStage < 1 || aStage > MaxStages)
        throw std::invalid_argument("stage outside 1..10: " + std::to_string(aStage));
    return aBase + QString::number(aStage);
}

Variant GetStageValue(const TStageValues& aFamily, int aStage)
{
    // A stage out of range gives an unassigned Variant; stage 1 reads element 0.
    if (aStage < 1 || aStage > MaxStages)
        return {};
    return aFamily[aStage - 1];
}

void SetStageValue(TStageValues& aFamily, int aStage, const Variant& aValue)
{
    // A stage out of range is ignored without any sign.
    if (aStage >= 1 && aStage <= MaxStages)
        aFamily[aStage - 1] = aValue;
}

namespace {

// At namespace scope so that StageRef can return a reference to Unassigned that outlives every
// call, and IsOne can compare without building a temporary.
const Variant One(1);
const Variant Unassigned;

// A stage's value without a copy (ranking walks the whole list for every competitor).
const Variant& StageRef(const TStageValues& aFamily, int aStage)
{
    // A stage out of range yields the shared unassigned value, which every test below treats as
    // empty.
    return aStage >= 1 && aStage <= MaxStages ? aFamily[aStage - 1] : Unassigned;
}

bool IsOne(const Variant& aValue)
{
    // Integers compare directly; other types go through Variant's equality with the integer 1.
    if (aValue.type() == Variant::Type::Integer)
        return aValue.toInt64() == 1;
    return aValue == One;
}

// Stored hundredths to whole seconds, halves to the even neighbour.
Variant HundredthsToSeconds(const Variant& aValue)
{
    // Null and unassigned pass through as they are, so callers can tell a stored null from an
    // absent value. 12250 gives 122.5 and then 122; 12350 gives 123.5 and then 124.
    if (aValue.isNull())
        return Variant::Null();
    if (aValue.isUnassigned())
        return {};
    return Variant(RoundHalfEven(aValue.toDouble() / 100.0));
}

void SetAll(TStageValues& aFamily, const Variant& aValue)
{
    aFamily.fill(aValue);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TBaseCompetitor

const TPersistentClass& TBaseCompetitor::StaticClass()
{
    // Registered under its own name rather than a table name; it lists the per-stage result
    // families shared by the competitor classes, each typed as integer.
    static const TPersistentClass cls
        = TPersistentClassBuilder<TBaseCompetitor>(QStringLiteral("TBaseCompetitor"))
              .Field("CategoryID", &TBaseCompetitor::CategoryID)
              .Family("StartTime", &TBaseCompetitor::StartTime, DataTypeAttr { vdtInteger })
              .Family("FinishTime", &TBaseCompetitor::FinishTime, DataTypeAttr { vdtInteger })
              .Family("CompetitionTime", &TBaseCompetitor::CompetitionTime, DataTypeAttr { vdtInteger })
              .Family("FinishType", &TBaseCompetitor::FinishType, DataTypeAttr { vdtInteger })
              .Family("CourseID", &TBaseCompetitor::CourseID, DataTypeAttr { vdtInteger })
              .Family("NotClassified", &TBaseCompetitor::NotClassified, DataTypeAttr { vdtInteger })
              .Family("IsRunning", &TBaseCompetitor::IsRunning, DataTypeAttr { vdtInteger })
              .Family("ResultIsRemote", &TBaseCompetitor::ResultIsRemote, DataTypeAttr { vdtInteger })
              .Build();
    return cls;
}

TBaseCompetitor::TBaseCompetitor()
{
    // SetBaseDefaults is not virtual and runs before any derived constructor sets its own
    // defaults.
    SetBaseDefaults();
}

TBaseCompetitor::TBaseCompetitor(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : TLitePersistentObject(aFirebirdManager, aQuery)
{
    SetBaseDefaults();
}

TBaseCompetitor::~TBaseCompetitor() = default;

void TBaseCompetitor::SetBaseDefaults()
{
    // FinishControlTime -1, Position null, every stage running and no result remote.
    FinishControlTime = -1;
    Position = Variant::Null();
    SetAll(IsRunning, One);
    SetAll(ResultIsRemote, Variant(0));
}

void TBaseCompetitor::DestroyPunches(int aStage)
{
    // For a stage out of range, nothing is cleared.
    if (aStage >= 1 && aStage <= MaxStages)
        ListOfPunchRecords[aStage - 1].clear();
}

bool TBaseCompetitor::HasFinishTypeOK(int aStage) const
{
    // Finish type must be exactly 1; null or unassigned does not count.
    return IsOne(StageRef(FinishType, aStage));
}

bool TBaseCompetitor::IsCompetitionTimeOK(int aStage) const
{
    // A stage counts only with finish type 1, a time present and NotClassified not 1.
    return HasFinishTypeOK(aStage) && !StageRef(CompetitionTime, aStage).isEmpty()
        && !IsOne(StageRef(NotClassified, aStage));
}

bool TBaseCompetitor::IsCompetitionTimeOKOverall(int aStage) const
{
    // Every stage up to aStage must pass. aStage 0 or below gives true, and any stage past
    // MaxStages reads as empty and gives false.
    for (int stage = 1; stage <= aStage; ++stage) {
        if (!IsCompetitionTimeOK(stage))
            return false;
    }
    return true;
}

std::int64_t TBaseCompetitor::GetTimeOverall(int aStage) const
{
    std::int64_t total = 0;
    // Sums stages from 1 until the first one without finish type 1 or a time, and stops there
    // without error; NotClassified is not checked. Times 3000 and 3200 with stage 3 missing give
    // 6200 for aStage 3 or 5.
    for (int stage = 1; stage <= aStage; ++stage) {
        const Variant& time = StageRef(CompetitionTime, stage);
        if (!IsOne(StageRef(FinishType, stage)) || time.isEmpty())
            break;
        total += time.toInt64();
    }
    return total;
}

// aOther counts ahead when it has finish type 1, is classified and has a strictly smaller time. A
// finish type 1 without a time is no result yet (a readout being corrected), so it is never ahead.
bool TBaseCompetitor::IsBehind(const TBaseCompetitor& aOther, int aStage) const
{
    // Another competitor who has not finished or is not classified never ranks ahead.
    if (!aOther.HasFinishTypeOK(aStage) || IsOne(StageRef(aOther.NotClassified, aStage)))
        return false;
    const Variant& otherTime = StageRef(aOther.CompetitionTime, aStage);
    if (otherTime.isEmpty())
        return false;
    // Strictly greater: with equal times, neither is behind the other.
    return Variant::Compare(StageRef(CompetitionTime, aStage), otherTime) > 0;
}

bool TBaseCompetitor::CategoryHasID(const qrvCategory& aCategory, int aID)
{
    // A static helper that reads only the category, with no competitor state.
    return aCategory.ID == aID;
}

Variant TBaseCompetitor::CategoryCourse(const qrvCategory& aCategory, int aStage)
{
    // A stage out of range gives an unassigned Variant through GetStageValue.
    return GetStageValue(aCategory.CourseID, aStage);
}

// ---------------------------------------------------------------------------------------------------
// qrvCompetitor

const TPersistentClass& qrvCompetitor::StaticClass()
{
    // Maps each member to its qrvCompetitor column. ID is filled by the database, text fields
    // carry their column length, and Family entries cover the per-stage arrays.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvCompetitor>(QStringLiteral("qrvCompetitor"))
              .Field("ID", &qrvCompetitor::ID, AutoGenerate {})
              .Field("FirstName", &qrvCompetitor::FirstName, MaxCharsAttr { 50 })
              .Field("LastName", &qrvCompetitor::LastName, MaxCharsAttr { 50 })
              .Field("ClubID", &qrvCompetitor::ClubID, DataTypeAttr { vdtInteger })
              .Family("ChipNumber", &qrvCompetitor::ChipNumber, DataTypeAttr { vdtInteger })
              .Field("YearOfBirth", &qrvCompetitor::YearOfBirth, DataTypeAttr { vdtInteger })
              .Field("StartNumber", &qrvCompetitor::StartNumber, DataTypeAttr { vdtInteger })
              .Field("IsVacant", &qrvCompetitor::IsVacant)
              .Family("PunchID", &qrvCompetitor::PunchID, DataTypeAttr { vdtInteger })
              .Family("StartTimeType", &qrvCompetitor::StartTimeType, DataTypeAttr { vdtInteger })
              .Family("StartTimeBlock", &qrvCompetitor::StartTimeBlock, DataTypeAttr { vdtInteger })
              .Field("ChipRented", &qrvCompetitor::ChipRented, DataTypeAttr { vdtInteger })
              .Field("CustomStartFee", &qrvCompetitor::CustomStartFee, DataTypeAttr { vdtFloat })
              .Field("EntryDate", &qrvCompetitor::EntryDate, DataTypeAttr { vdtDateTime })
              .Field("StartFeeType", &qrvCompetitor::StartFeeType)
              .Field("ChipReturned", &qrvCompetitor::ChipReturned, DataTypeAttr { vdtInteger })
              .Field("PaidAmount", &qrvCompetitor::PaidAmount, DataTypeAttr { vdtFloat })
              .Field("NationalID", &qrvCompetitor::NationalID, DataTypeAttr { vdtString })
              .Field("VeskoProfileID", &qrvCompetitor::VeskoProfileID, DataTypeAttr { vdtInteger })
              .Field("VeskoEntryID", &qrvCompetitor::VeskoEntryID, DataTypeAttr { vdtInteger })
              // The column holds 20 characters: cut there, or a longer
              // identifier would fail the whole save.
              .Field("WREID", &qrvCompetitor::WREID, MaxCharsAttr { 20 })
              .Build();
    return cls;
}

qrvCompetitor::qrvCompetitor()
{
    // Qualified, so this class's version runs; a virtual call from a constructor would not reach a
    // derived override anyway.
    qrvCompetitor::InitializeFields();
}

qrvCompetitor::qrvCompetitor(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : TBaseCompetitor(aFirebirdManager, aQuery)
{
    qrvCompetitor::InitializeFields();
}

void qrvCompetitor::InitializeFields()
{
    // Runs after SetBaseDefaults in the base constructor and sets IsRunning to 1 again. Values not
    // yet known become null and flags become 0 or 1; members not set here keep what the base or
    // their declarations gave.
    const Variant null = Variant::Null();
    const Variant zero(0);
    ClubID = null;
    SetAll(ChipNumber, null);
    SetAll(StartTime, null);
    SetAll(FinishTime, null);
    SetAll(CourseID, null);
    YearOfBirth = null;
    StartNumber = null;
    VeskoProfileID = null;
    VeskoEntryID = null;
    SetAll(StartTimeType, One);
    SetAll(IsRunning, One);
    SetAll(FinishType, zero);
    SetAll(NotClassified, zero);
    IsVacant = 0;
    StartFeeType = 0;
    ChipRented = zero;
    ChipReturned = zero;
    WREID.clear();
}

QString qrvCompetitor::GetInsertQuery()
{
    // Built once, on first call, and reused by every insert. InsertFromQuery binds by name, so the
    // parameter names here must match the names bound there.
    static const QString sql = [] {
        QStringList columns { "FirstName", "LastName", "ClubID", "CategoryID", "IsVacant", "YearOfBirth",
            "StartNumber" };
        QStringList params = columns;
        const auto family = [&](const QString& aColumn, const QString& aParam) {
            for (int stage = 1; stage <= MaxStages; ++stage) {
                columns << aColumn + QString::number(stage);
                params << aParam + QString::number(stage);
            }
        };
        // Column order: person fields, then per-stage families, then fee and chip fields, then
        // IsRunning. Each family adds one column per stage: FinishType1, FinishType2 and so on up
        // to MaxStages.
        for (const char* name : { "FinishType", "FinishTime", "StartTime", "StartTimeBlock", "PunchID" })
            family(QString::fromLatin1(name), QString::fromLatin1(name));
        // The only family whose parameters are named differently from its columns: ChipNumber1 is
        // bound as :Chip1.
        family(QStringLiteral("ChipNumber"), QStringLiteral("Chip"));
        for (const char* name : { "NotClassified", "StartTimeType", "CourseID" })
            family(QString::fromLatin1(name), QString::fromLatin1(name));
        for (const char* name : { "StartFeeType", "EntryDate", "ChipRented", "ChipReturned", "CustomStartFee",
                 "PaidAmount", "NationalID" }) {
            columns << QString::fromLatin1(name);
            params << QString::fromLatin1(name);
        }
        family(QStringLiteral("IsRunning"), QStringLiteral("IsRunning"));
        // Gives "insert into qrvCompetitor (FirstName, LastName, ...) values (:FirstName,
        // :LastName, ...) returning ID"; after execution, the returned ID is read back as RET_ID.
        return QStringLiteral("insert into qrvCompetitor (") + columns.join(QStringLiteral(", "))
            + QStringLiteral(") values (:") + params.join(QStringLiteral(", :"))
            + QStringLiteral(") returning ID");
    }();
    return sql;
}

void qrvCompetitor::InsertFromQuery(TFbQuery& aQuery, bool aIsPreparedQuery)
{
    // With aIsPreparedQuery, the caller has already set this statement, so one query serves row
    // after row.
    if (!aIsPreparedQuery)
        aQuery.SetSQL(GetInsertQuery());

    // Parameter objects looked up once per name; binding is all that happens per row.
    const auto bind = [&aQuery](const QString& aName, const Variant& aValue) {
        // Unassigned values go to the database as SQL null.
        aQuery.ParamByName(aName).SetValue(aValue.isUnassigned() ? Variant::Null() : aValue);
    };
    const auto bindFamily = [&bind](const QString& aParam, const TStageValues& aFamily) {
        for (int stage = 1; stage <= MaxStages; ++stage)
            bind(aParam + QString::number(stage), aFamily[stage - 1]);
    };

    // Every parameter named in GetInsertQuery is bound here in the same groups, ChipNumber under
    // "Chip".
    bind(QStringLiteral("FirstName"), Variant(FirstName));
    bind(QStringLiteral("LastName"), Variant(LastName));
    bind(QStringLiteral("ClubID"), ClubID);
    bind(QStringLiteral("CategoryID"), Variant(CategoryID));
    bind(QStringLiteral("IsVacant"), Variant(IsVacant));
    bind(QStringLiteral("YearOfBirth"), YearOfBirth);
    bind(QStringLiteral("StartNumber"), StartNumber);
    bindFamily(QStringLiteral("FinishType"), FinishType);
    bindFamily(QStringLiteral("FinishTime"), FinishTime);
    bindFamily(QStringLiteral("StartTime"), StartTime);
    bindFamily(QStringLiteral("StartTimeBlock"), StartTimeBlock);
    bindFamily(QStringLiteral("PunchID"), PunchID);
    bindFamily(QStringLiteral("Chip"), ChipNumber);
    bindFamily(QStringLiteral("NotClassified"), NotClassified);
    bindFamily(QStringLiteral("StartTimeType"), StartTimeType);
    bindFamily(QStringLiteral("CourseID"), CourseID);
    bindFamily(QStringLiteral("IsRunning"), IsRunning);
    bind(QStringLiteral("StartFeeType"), Variant(StartFeeType));
    bind(QStringLiteral("EntryDate"), EntryDate);
    bind(QStringLiteral("ChipRented"), ChipRented);
    bind(QStringLiteral("ChipReturned"), ChipReturned);
    bind(QStringLiteral("CustomStartFee"), CustomStartFee);
    bind(QStringLiteral("PaidAmount"), PaidAmount);
    bind(QStringLiteral("NationalID"), NationalID);

    aQuery.ExecSQL();
    // The generated ID from "returning ID", so the object now refers to its new row.
    ID = aQuery.ParamByName(QStringLiteral("RET_ID")).AsInteger();
}

// ---------------------------------------------------------------------------------------------------
// TCompetitorForLoad

const TPersistentClass& TCompetitorForLoad::StaticClass()
{
    // Rows of qrvCompetitor: saving a snapshot competitor writes its row.
    static const TPersistentClass cls
        = TPersistentClassBuilder<TCompetitorForLoad>(QStringLiteral("qrvCompetitor")).Build();
    return cls;
}

// The list is borrowed, not owned, and may be null; when it is set, it must outlive every
// LoadFromQuery call.
TCompetitorForLoad::TCompetitorForLoad(
    const std::vector<std::unique_ptr<qrvCustomField>>* aListOfCustomFields)
    : ListOfCustomFields(aListOfCustomFields)
{
}

void TCompetitorForLoad::LoadFromQuery(TFbQuery& aQuery)
{
    // The row's own columns are read first, then one fee per fee-carrying field.
    ReadPersistentFields(aQuery);
    if (!ListOfCustomFields)
        return;
    // The row must come from GetCompetitorsWithCustomFieldFeesSQL over the same fields, or the
    // "Fee<ID>" column is missing. For example, field 7 with ApplyFee 1 stores Fee7 under key 7.
    for (const auto& field : *ListOfCustomFields) {
        if (field && field->ApplyFee != 0) // the same test as the statement that adds the column
            CustomFieldFees.insert(field->ID,
                aQuery.FieldByName(QStringLiteral("Fee") + QString::number(field->ID)).AsVariant());
    }
}

Variant TCompetitorForLoad::GetActualCourseID(int aStage) const
{
    // The competitor's own course for the stage, else the category's, else null: with no own
    // course on stage 2, Category->GetCourseID(2) answers.
    const Variant own = GetCourseID(aStage);
    if (!own.isEmpty())
        return own;
    if (Category)
        return Category->GetCourseID(aStage);
    return Variant::Null();
}

// ---------------------------------------------------------------------------------------------------
// qrvListsView

const TPersistentClass& qrvListsView::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvListsView>(QStringLiteral("qrvListsView"))
              .Field("CompetitorID", &qrvListsView::CompetitorID)
              .Field("StartNumber", &qrvListsView::StartNumber, DataTypeAttr { vdtInteger })
              .Field("CategoryName", &qrvListsView::CategoryName, MaxCharsAttr { 50 })
              .Field("FirstName", &qrvListsView::FirstName, DataTypeAttr { vdtString }, MaxCharsAttr { 50 })
              .Field("LastName", &qrvListsView::LastName, DataTypeAttr { vdtString }, MaxCharsAttr { 50 })
              .Field("CountryLongName", &qrvListsView::CountryLongName, DataTypeAttr { vdtString },
                  MaxCharsAttr { 255 })
              .Field("CountryShortName", &qrvListsView::CountryShortName, DataTypeAttr { vdtString },
                  MaxCharsAttr { 3 })
              .Field("ClubLongName", &qrvListsView::ClubLongName, DataTypeAttr { vdtString },
                  MaxCharsAttr { 255 })
              .Field("ClubShortName", &qrvListsView::ClubShortName, DataTypeAttr { vdtString },
                  MaxCharsAttr { 100 })
              .Field("ClubID", &qrvListsView::ClubID, DataTypeAttr { vdtInteger })
              .Field("IsVacant", &qrvListsView::IsVacant)
              .Family("ChipNumber", &qrvListsView::ChipNumber, DataTypeAttr { vdtInteger })
              // The stage's course joined by the caller (not the
              // per-stage family of the base class).
              .Field("CourseID", &qrvListsView::CourseID, DataTypeAttr { vdtInteger })
              .Field("CourseName", &qrvListsView::CourseName, DataTypeAttr { vdtString })
              .Build();
    return cls;
}

qrvListsView::qrvListsView() = default;

void qrvListsView::LoadFromQuery(TFbQuery& aQuery, bool aLoadAdditionalFields)
{
    static const QStringList additional { QStringLiteral("CourseID"), QStringLiteral("CourseName") };
    // CourseID and CourseName go as the second argument only when aLoadAdditionalFields is false;
    // otherwise an empty list goes.
    ReadPersistentFields(aQuery, aLoadAdditionalFields ? QStringList() : additional);
}

QString qrvListsView::GetFullName() const
{
    return BuildFullName(FirstName, LastName);
}

// ---------------------------------------------------------------------------------------------------
// Countries, clubs, payments

const TPersistentClass& qrvCountry::StaticClass()
{
    // Lookup rows for countries, clubs and payments, each with an ID generated by the database.
    static const TPersistentClass cls = TPersistentClassBuilder<qrvCountry>(QStringLiteral("qrvCountry"))
                                            .Field("ID", &qrvCountry::ID, AutoGenerate {})
                                            .Field("LongName", &qrvCountry::LongName, MaxCharsAttr { 255 })
                                            .Field("ShortName", &qrvCountry::ShortName, MaxCharsAttr { 3 })
                                            .Build();
    return cls;
}

const TPersistentClass& qrvClub::StaticClass()
{
    // Besides its names, a club holds per-stage start blocks and its own fee settings.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvClub>(QStringLiteral("qrvClub"))
              .Field("ID", &qrvClub::ID, AutoGenerate {})
              .Field("LongName", &qrvClub::LongName, MaxCharsAttr { 255 })
              .Field("ShortName", &qrvClub::ShortName, MaxCharsAttr { 100 })
              .Field("CountryID", &qrvClub::CountryID)
              .Family("StartTimeBlock", &qrvClub::StartTimeBlock, DataTypeAttr { vdtInteger })
              .Field("CustomStartFee", &qrvClub::CustomStartFee, DataTypeAttr { vdtFloat })
              .Field("StartFeeType", &qrvClub::StartFeeType)
              .Field("PaymentNote", &qrvClub::PaymentNote, DataTypeAttr { vdtString })
              .Build();
    return cls;
}

const TPersistentClass& TClubForLoad::StaticClass()
{
    // Declared under the qrvClub table name with no fields of its own.
    static const TPersistentClass cls
        = TPersistentClassBuilder<TClubForLoad>(QStringLiteral("qrvClub")).Build();
    return cls;
}

const TPersistentClass& qrvPayment::StaticClass()
{
    static const TPersistentClass cls = TPersistentClassBuilder<qrvPayment>(QStringLiteral("qrvPayment"))
                                            .Field("ID", &qrvPayment::ID, AutoGenerate {})
                                            .Field("ClubID", &qrvPayment::ClubID)
                                            .Field("PaymentDate", &qrvPayment::PaymentDate)
                                            .Field("Amount", &qrvPayment::Amount)
                                            .Build();
    return cls;
}

// ---------------------------------------------------------------------------------------------------
// qrvCategory

const TPersistentClass& qrvCategory::StaticClass()
{
    // One CourseID, StartBox, FirstStart, StartInterval and GroupID per stage, plus an all-days
    // fee and a one-day fee for each of five entry dates.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvCategory>(QStringLiteral("qrvCategory"))
              .Field("ID", &qrvCategory::ID, AutoGenerate {})
              .Field("CategoryName", &qrvCategory::CategoryName, MaxCharsAttr { 50 })
              .Family("CourseID", &qrvCategory::CourseID, DataTypeAttr { vdtInteger })
              .Family("StartBox", &qrvCategory::StartBox, DataTypeAttr { vdtInteger })
              .Family("FirstStart", &qrvCategory::FirstStart, DataTypeAttr { vdtInteger })
              .Family("StartInterval", &qrvCategory::StartInterval, DataTypeAttr { vdtInteger })
              .Family("GroupID", &qrvCategory::GroupID, DataTypeAttr { vdtInteger })
              .Field("Date1AllDaysFee", &qrvCategory::Date1AllDaysFee, DataTypeAttr { vdtFloat })
              .Field("Date1OneDayFee", &qrvCategory::Date1OneDayFee, DataTypeAttr { vdtFloat })
              .Field("Date2AllDaysFee", &qrvCategory::Date2AllDaysFee, DataTypeAttr { vdtFloat })
              .Field("Date2OneDayFee", &qrvCategory::Date2OneDayFee, DataTypeAttr { vdtFloat })
              .Field("Date3AllDaysFee", &qrvCategory::Date3AllDaysFee, DataTypeAttr { vdtFloat })
              .Field("Date3OneDayFee", &qrvCategory::Date3OneDayFee, DataTypeAttr { vdtFloat })
              .Field("Date4AllDaysFee", &qrvCategory::Date4AllDaysFee, DataTypeAttr { vdtFloat })
              .Field("Date4OneDayFee", &qrvCategory::Date4OneDayFee, DataTypeAttr { vdtFloat })
              .Field("Date5AllDaysFee", &qrvCategory::Date5AllDaysFee, DataTypeAttr { vdtFloat })
              .Field("Date5OneDayFee", &qrvCategory::Date5OneDayFee, DataTypeAttr { vdtFloat })
              .Build();
    return cls;
}

qrvCategory::qrvCategory()
{
    qrvCategory::InitializeFields();
}

qrvCategory::qrvCategory(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : TLitePersistentObject(aFirebirdManager, aQuery)
{
    qrvCategory::InitializeFields();
}

// The four families start null; GroupID is left as declared.
void qrvCategory::InitializeFields()
{
    const Variant null = Variant::Null();
    SetAll(CourseID, null);
    SetAll(StartBox, null);
    SetAll(StartInterval, null);
    SetAll(FirstStart, null);
}

Variant qrvCategory::GetFirstStartInSeconds(int aStage) const
{
    // Stored in hundredths; HundredthsToSeconds does the rounding and keeps empty values as they
    // are.
    return HundredthsToSeconds(GetFirstStart(aStage));
}

Variant qrvCategory::GetStartIntervalInSeconds(int aStage) const
{
    return HundredthsToSeconds(GetStartInterval(aStage));
}

Variant qrvCategory::GetAllDaysFeeByDateIndex(int aIndex) const
{
    // Date indexes run 1..5; any other index gives the number 0, not null.
    switch (aIndex) {
    case 1:
        return Date1AllDaysFee;
    case 2:
        return Date2AllDaysFee;
    case 3:
        return Date3AllDaysFee;
    case 4:
        return Date4AllDaysFee;
    case 5:
        return Date5AllDaysFee;
    default:
        return Variant(0);
    }
}

Variant qrvCategory::GetOneDayFeeByDateIndex(int aIndex) const
{
    // Indexed the same way as GetAllDaysFeeByDateIndex, with 0 outside 1..5.
    switch (aIndex) {
    case 1:
        return Date1OneDayFee;
    case 2:
        return Date2OneDayFee;
    case 3:
        return Date3OneDayFee;
    case 4:
        return Date4OneDayFee;
    case 5:
        return Date5OneDayFee;
    default:
        return Variant(0);
    }
}

const TPersistentClass& TCategoryForLoad::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<TCategoryForLoad>(QStringLiteral("qrvCategory")).Build();
    return cls;
}

const TPersistentClass& TCategoryForStartTimes::StaticClass()
{
    // Registered under its own class name, with NumRunners as its only listed field.
    static const TPersistentClass cls
        = TPersistentClassBuilder<TCategoryForStartTimes>(QStringLiteral("TCategoryForStartTimes"))
              .Field("NumRunners", &TCategoryForStartTimes::NumRunners)
              .Build();
    return cls;
}

// ---------------------------------------------------------------------------------------------------
// Courses, course groups, first controls

const TPersistentClass& qrvCourse::StaticClass()
{
    // Built on a named builder inside a lambda before Build; each control code is text of up to
    // 200 characters.
    static const TPersistentClass cls = [] {
        TPersistentClassBuilder<qrvCourse> builder(QStringLiteral("qrvCourse"));
        builder.Field("ID", &qrvCourse::ID, AutoGenerate {})
            .Field("CourseName", &qrvCourse::CourseName, MaxCharsAttr { 40 })
            .Field("Stage", &qrvCourse::Stage)
            .Family("StartBox", &qrvCourse::StartBox, DataTypeAttr { vdtInteger })
            .Family("FirstStart", &qrvCourse::FirstStart, DataTypeAttr { vdtInteger })
            .Family("StartInterval", &qrvCourse::StartInterval, DataTypeAttr { vdtInteger })
            .Family("Control", &qrvCourse::Control, DataTypeAttr { vdtString }, MaxCharsAttr { 200 })
            .Field("GroupID", &qrvCourse::GroupID, DataTypeAttr { vdtInteger })
            .Field("Length", &qrvCourse::Length, DataTypeAttr { vdtInteger })
            .Field("Climb", &qrvCourse::Climb, DataTypeAttr { vdtInteger });
        return builder.Build();
    }();
    return cls;
}

qrvCourse::qrvCourse()
{
    qrvCourse::InitializeFields();
}

qrvCourse::qrvCourse(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : TLitePersistentObject(aFirebirdManager, aQuery)
{
    qrvCourse::InitializeFields();
}

void qrvCourse::InitializeFields()
{
    const Variant null = Variant::Null();
    SetAll(StartBox, null);
    SetAll(StartInterval, null);
    SetAll(FirstStart, null);
    // Control is indexed up to MaxCourseControls, not MaxStages, so it is filled directly rather
    // than through SetAll.
    Control.fill(null);
}

Variant qrvCourse::GetFirstStartInSeconds(int aStage) const
{
    return HundredthsToSeconds(GetFirstStart(aStage));
}

Variant qrvCourse::GetStartIntervalInSeconds(int aStage) const
{
    return HundredthsToSeconds(GetStartInterval(aStage));
}

Variant qrvCourse::GetControl(int aIndex) const
{
    // Indexes start at 1; an index out of range gives an unassigned Variant.
    if (aIndex < 1 || aIndex > MaxCourseControls)
        return {};
    return Control[aIndex - 1];
}

void qrvCourse::SetControl(int aIndex, int aCode)
{
    // Unlike GetControl, writing out of range throws std::out_of_range, with the allowed range in
    // its message.
    if (aIndex < 1 || aIndex > MaxCourseControls)
        throw std::out_of_range(QStringLiteral("A course holds controls 1 to %1, not %2.")
                                    .arg(MaxCourseControls)
                                    .arg(aIndex)
                                    .toStdString());
    // Stored as decimal text: code 31 becomes "31".
    Control[aIndex - 1] = Variant(QString::number(aCode));
}

QString qrvCourse::GetFirstControl() const
{
    // An empty first slot gives an empty string.
    return Control[0].isEmpty() ? QString() : Control[0].toString();
}

int qrvCourse::GetNumberOfControls() const
{
    int count = 0;
    // Counts filled slots from the first up to the first empty one; slots "31", "32", empty, "40"
    // give 2.
    while (count < MaxCourseControls && !Control[count].isEmpty())
        ++count;
    return count;
}

const TPersistentClass& TCourseForStartTimes::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<TCourseForStartTimes>(QStringLiteral("TCourseForStartTimes")).Build();
    return cls;
}

const TPersistentClass& qrvCourseGroup::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvCourseGroup>(QStringLiteral("qrvCourseGroup"))
              .Field("ID", &qrvCourseGroup::ID, AutoGenerate {})
              .Field("GroupName", &qrvCourseGroup::GroupName)
              .Field("Stage", &qrvCourseGroup::Stage)
              .Build();
    return cls;
}

const TPersistentClass& qrvFirstControl::StaticClass()
{
    // One row per first control, with a Stage and a single start box, first start and interval
    // rather than families.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvFirstControl>(QStringLiteral("qrvFirstControl"))
              .Field("ID", &qrvFirstControl::ID, AutoGenerate {})
              .Field("Code", &qrvFirstControl::Code)
              .Field("Stage", &qrvFirstControl::Stage)
              .Field("StartBox", &qrvFirstControl::StartBox, DataTypeAttr { vdtInteger })
              .Field("FirstStart", &qrvFirstControl::FirstStart, DataTypeAttr { vdtInteger })
              .Field("StartInterval", &qrvFirstControl::StartInterval, DataTypeAttr { vdtInteger })
              .Build();
    return cls;
}

qrvFirstControl::qrvFirstControl()
{
    qrvFirstControl::InitializeFields();
}

qrvFirstControl::qrvFirstControl(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : TLitePersistentObject(aFirebirdManager, aQuery)
{
    qrvFirstControl::InitializeFields();
}

void qrvFirstControl::InitializeFields()
{
    StartBox = Variant::Null();
    StartInterval = Variant::Null();
    FirstStart = Variant::Null();
}

// The stage argument is ignored because the row holds one stage's values. Any empty value gives an
// unassigned Variant, where HundredthsToSeconds would keep a null.
Variant qrvFirstControl::GetFirstStartInSeconds(int) const
{
    return FirstStart.isEmpty() ? Variant() : HundredthsToSeconds(FirstStart);
}

Variant qrvFirstControl::GetStartIntervalInSeconds(int) const
{
    return StartInterval.isEmpty() ? Variant() : HundredthsToSeconds(StartInterval);
}

const TPersistentClass& TFirstControlForStartTimes::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<TFirstControlForStartTimes>(QStringLiteral("TFirstControlForStartTimes"))
              .Field("NumRunners", &TFirstControlForStartTimes::NumRunners)
              .Build();
    return cls;
}

// ---------------------------------------------------------------------------------------------------
// qrvCompetition

const TPersistentClass& qrvCompetition::StaticClass()
{
    // Built in the same lambda form as qrvCourse. The per-stage families hold stage names, dates,
    // first starts, block lengths and last start times, and the Set_ fields hold the competition's
    // switches.
    static const TPersistentClass cls = [] {
        TPersistentClassBuilder<qrvCompetition> builder(QStringLiteral("qrvCompetition"));
        builder.Field("ID", &qrvCompetition::ID, AutoGenerate {})
            .Field("CompetitionName", &qrvCompetition::CompetitionName, MaxCharsAttr { 100 })
            .Field("CompetitionPlace", &qrvCompetition::CompetitionPlace, DataTypeAttr { vdtString },
                MaxCharsAttr { 100 })
            .Field("Organizer", &qrvCompetition::Organizer, DataTypeAttr { vdtString }, MaxCharsAttr { 100 })
            .Family("EntryDate", &qrvCompetition::EntryDate, DataTypeAttr { vdtDateTime })
            .Field("NumberOfStages", &qrvCompetition::NumberOfStages)
            .Family("Name", &qrvCompetition::Name, DataTypeAttr { vdtString }, MaxCharsAttr { 100 })
            .Family("Date", &qrvCompetition::Date, DataTypeAttr { vdtDateTime })
            .Family("FirstStart", &qrvCompetition::FirstStart, DataTypeAttr { vdtInteger })
            .Family("BlockLength", &qrvCompetition::BlockLength, DataTypeAttr { vdtInteger })
            .Field("Set_CoursesType", &qrvCompetition::Set_CoursesType)
            .Field("Set_UsingBlocks", &qrvCompetition::Set_UsingBlocks, DataTypeAttr { vdtInteger })
            .Field("Set_UsingStartTimeTypes", &qrvCompetition::Set_UsingStartTimeTypes,
                DataTypeAttr { vdtInteger })
            .Field("Set_RunnersMayBeNC", &qrvCompetition::Set_RunnersMayBeNC, DataTypeAttr { vdtInteger })
            .Field(
                "Set_UsingCustomFields", &qrvCompetition::Set_UsingCustomFields, DataTypeAttr { vdtInteger })
            .Field("CompetitionType", &qrvCompetition::CompetitionType)
            .Field("ElectronicPunchingType", &qrvCompetition::ElectronicPunchingType)
            .Field("Set_AutoCreateDataOrder1", &qrvCompetition::Set_AutoCreateDataOrder1)
            .Field("Set_AutoCreateDataOrder2", &qrvCompetition::Set_AutoCreateDataOrder2)
            .Field("Set_AutoCreateDataEnabled1", &qrvCompetition::Set_AutoCreateDataEnabled1)
            .Field("Set_AutoCreateDataEnabled2", &qrvCompetition::Set_AutoCreateDataEnabled2)
            .Field("Set_AutoCreateCompetitors", &qrvCompetition::Set_AutoCreateCompetitors)
            .Field("Set_AutoCreateCoursesAndClasses", &qrvCompetition::Set_AutoCreateCoursesAndClasses)
            .Field("Set_AutoCreateClubsAndCountries", &qrvCompetition::Set_AutoCreateClubsAndCountries)
            .Field("Set_HandlingFees", &qrvCompetition::Set_HandlingFees)
            .Field("Set_UsingStartControl", &qrvCompetition::Set_UsingStartControl)
            .Field("OneDayChipRentFee", &qrvCompetition::OneDayChipRentFee, DataTypeAttr { vdtFloat })
            .Field("AllDaysChipRentFee", &qrvCompetition::AllDaysChipRentFee, DataTypeAttr { vdtFloat })
            .Family("LastStartTime", &qrvCompetition::LastStartTime, DataTypeAttr { vdtInteger })
            .Field("DBVersion", &qrvCompetition::DBVersion);
        return builder.Build();
    }();
    return cls;
}

qrvCompetition::qrvCompetition()
{
    qrvCompetition::InitializeFields();
}

qrvCompetition::qrvCompetition(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
    : TLitePersistentObject(aFirebirdManager, aQuery)
{
    qrvCompetition::InitializeFields();
}

void qrvCompetition::InitializeFields()
{
    // Place, organizer and the per-stage names, dates and first starts start null.
    const Variant null = Variant::Null();
    CompetitionPlace = null;
    Organizer = null;
    SetAll(Name, null);
    SetAll(Date, null);
    SetAll(FirstStart, null);
}

bool qrvCompetition::IsSearchOrderEnabled(int SearchOrderType) const
{
    // Both orders are checked in turn, so when they hold the same value the second flag decides.
    // With orders 0 and 1 (TCompetitionData's defaults), type 1 reads Set_AutoCreateDataEnabled2;
    // a type matching neither gives false.
    bool result = false;
    if (SearchOrderType == Set_AutoCreateDataOrder1)
        result = Set_AutoCreateDataEnabled1 != 0;
    if (SearchOrderType == Set_AutoCreateDataOrder2)
        result = Set_AutoCreateDataEnabled2 != 0;
    return result;
}

int qrvCompetition::GetNumberOfEntryDates() const
{
    // Searches from the last slot down, so the highest filled index wins, gaps included: dates in
    // slots 1 and 3 give 3.
    for (int k = MaxEntryDates; k >= 1; --k) {
        if (!EntryDate[k - 1].isEmpty())
            return k;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Custom fields, readouts, punches, unsynchronised controls, voided legs

const TPersistentClass& qrvCustomField::StaticClass()
{
    // FieldType and ApplyFee are the fields the fee statement and TCompetitorForLoad depend on.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvCustomField>(QStringLiteral("qrvCustomField"))
              .Field("ID", &qrvCustomField::ID, AutoGenerate {})
              .Field("FieldName", &qrvCustomField::FieldName)
              .Field("FieldType", &qrvCustomField::FieldType)
              .Field("DefaultTextValue", &qrvCustomField::DefaultTextValue, DataTypeAttr { vdtString })
              .Field("DefaultCheckValue", &qrvCustomField::DefaultCheckValue, DataTypeAttr { vdtInteger })
              .Field("DefaultComboValueID", &qrvCustomField::DefaultComboValueID, DataTypeAttr { vdtInteger })
              .Field("Description", &qrvCustomField::Description, DataTypeAttr { vdtString })
              .Field("OrderID", &qrvCustomField::OrderID)
              .Field("Enabled", &qrvCustomField::Enabled)
              .Field("ApplyFee", &qrvCustomField::ApplyFee)
              .Field("FeeChecked", &qrvCustomField::FeeChecked, DataTypeAttr { vdtFloat })
              .Field("FeeUnchecked", &qrvCustomField::FeeUnchecked, DataTypeAttr { vdtFloat })
              .Field("GUID", &qrvCustomField::GUID)
              .Build();
    return cls;
}

const TPersistentClass& qrvSICardReadout::StaticClass()
{
    // One row per card readout, its clear, check, start and finish times typed as integers.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvSICardReadout>(QStringLiteral("qrvSICardReadout"))
              .Field("ID", &qrvSICardReadout::ID, AutoGenerate {})
              .Field("CardNumber", &qrvSICardReadout::CardNumber)
              .Field("ReadoutTime", &qrvSICardReadout::ReadoutTime)
              .Field("ClearTime", &qrvSICardReadout::ClearTime, DataTypeAttr { vdtInteger })
              .Field("CheckTime", &qrvSICardReadout::CheckTime, DataTypeAttr { vdtInteger })
              .Field("StartTime", &qrvSICardReadout::StartTime, DataTypeAttr { vdtInteger })
              .Field("FinishTime", &qrvSICardReadout::FinishTime, DataTypeAttr { vdtInteger })
              .Field("CardType", &qrvSICardReadout::CardType)
              .Field("OriginalReadoutID", &qrvSICardReadout::OriginalReadoutID, DataTypeAttr { vdtInteger })
              .Build();
    return cls;
}

void qrvSICardReadout::Assign(const qrvSICardReadout& aCardReadout)
{
    // Copies every mapped field except ID, so the receiver keeps its own identity.
    CardNumber = aCardReadout.CardNumber;
    ReadoutTime = aCardReadout.ReadoutTime;
    ClearTime = aCardReadout.ClearTime;
    CheckTime = aCardReadout.CheckTime;
    StartTime = aCardReadout.StartTime;
    FinishTime = aCardReadout.FinishTime;
    CardType = aCardReadout.CardType;
    OriginalReadoutID = aCardReadout.OriginalReadoutID;
}

const TPersistentClass& qrvSIPunches::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvSIPunches>(QStringLiteral("qrvSIPunches"))
              .Field("ID", &qrvSIPunches::ID, AutoGenerate {})
              .Field("ReadoutID", &qrvSIPunches::ReadoutID)
              .Field("Code", &qrvSIPunches::Code)
              .Field("PunchTime", &qrvSIPunches::PunchTime, DataTypeAttr { vdtInteger })
              .Build();
    return cls;
}

void qrvSIPunches::Assign(const qrvSIPunches& aPunch)
{
    // Like the readout's Assign, copies all but ID.
    ReadoutID = aPunch.ReadoutID;
    Code = aPunch.Code;
    PunchTime = aPunch.PunchTime;
}

const TPersistentClass& qrvUnsyncControl::StaticClass()
{
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvUnsyncControl>(QStringLiteral("qrvUnsyncControl"))
              .Field("ID", &qrvUnsyncControl::ID, AutoGenerate {})
              .Field("Stage", &qrvUnsyncControl::Stage)
              .Field("ControlCode", &qrvUnsyncControl::ControlCode)
              .Build();
    return cls;
}

const TPersistentClass& qrvVoidedLegs::StaticClass()
{
    // One row per voided leg of a stage, given by its from and to controls.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvVoidedLegs>(QStringLiteral("qrvVoidedLegs"))
              .Field("ID", &qrvVoidedLegs::ID, AutoGenerate {})
              .Field("Stage", &qrvVoidedLegs::Stage)
              .Field("FromControl", &qrvVoidedLegs::FromControl)
              .Field("ToControl", &qrvVoidedLegs::ToControl)
              .Build();
    return cls;
}
