#pragma once

#include "core/base/Variant.h"
#include "core/db/LiteORM.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <vector>

// The entity classes of the competition database: one class per table (the class name is the
// table name), the row class of the lists view, the common base of the two competitor classes and
// the variants that the start organisation and the competition snapshot load with extra working
// fields.
//
// Per-stage column families (StartTime1..StartTime10 and the like) are arrays whose element 0 is
// stage 1. Their accessors take the stage number: a getter outside 1..10 returns an unassigned
// Variant, a setter outside 1..10 does nothing. Accessors only change the object; saving it is the
// caller's business.

struct TPunchRecord;
class TPunchRecordFixer;
class TFbQuery;

constexpr int MaxStages = 10;

// aBase followed by the stage number ("StartTime3"), for the per-stage columns of a statement.
// Raises std::invalid_argument for a stage outside 1..10, so only a checked number ever becomes
// part of a column name.
QString StageColumn(const QString& aBase, int aStage);
constexpr int MaxCourseControls = 70;
constexpr int MaxEntryDates = 5;

using TStageValues = std::array<Variant, MaxStages>;

// Stage values of a family; see above for stages outside 1..10.
Variant GetStageValue(const TStageValues& aFamily, int aStage);
void SetStageValue(TStageValues& aFamily, int aStage, const Variant& aValue);

class qrvCategory;
class qrvClub;
class qrvCustomField;

// What both competitor classes (and the lists-view row) share: the per-stage result columns and
// the ranking operations. Places are never stored; they are counted from a list in memory.
class TBaseCompetitor : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(TBaseCompetitor, TLitePersistentObject)
public:
    TBaseCompetitor();
    TBaseCompetitor(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery);
    ~TBaseCompetitor() override;

    // The competitor's ID (the lists view calls it CompetitorID).
    virtual int GetID() const = 0;

    Variant GetStartTime(int aStage) const { return GetStageValue(StartTime, aStage); }
    void SetStartTime(int aStage, const Variant& aValue) { SetStageValue(StartTime, aStage, aValue); }
    Variant GetFinishTime(int aStage) const { return GetStageValue(FinishTime, aStage); }
    void SetFinishTime(int aStage, const Variant& aValue) { SetStageValue(FinishTime, aStage, aValue); }
    Variant GetCompetitionTime(int aStage) const { return GetStageValue(CompetitionTime, aStage); }
    void SetCompetitionTime(int aStage, const Variant& aValue)
    {
        SetStageValue(CompetitionTime, aStage, aValue);
    }
    Variant GetFinishType(int aStage) const { return GetStageValue(FinishType, aStage); }
    void SetFinishType(int aStage, const Variant& aValue) { SetStageValue(FinishType, aStage, aValue); }
    // The competitor's own course; Null means the class's course of the stage.
    Variant GetCourseID(int aStage) const { return GetStageValue(CourseID, aStage); }
    void SetCourseID(int aStage, const Variant& aValue) { SetStageValue(CourseID, aStage, aValue); }
    Variant GetNotClassified(int aStage) const { return GetStageValue(NotClassified, aStage); }
    void SetNotClassified(int aStage, const Variant& aValue) { SetStageValue(NotClassified, aStage, aValue); }
    Variant GetIsRunning(int aStage) const { return GetStageValue(IsRunning, aStage); }
    void SetIsRunning(int aStage, const Variant& aValue) { SetStageValue(IsRunning, aStage, aValue); }
    Variant GetResultIsRemote(int aStage) const { return GetStageValue(ResultIsRemote, aStage); }
    void SetResultIsRemote(int aStage, const Variant& aValue)
    {
        SetStageValue(ResultIsRemote, aStage, aValue);
    }

    // Frees the stage's evaluated punch records; the list stays.
    void DestroyPunches(int aStage);

    // --- Ranking. A time counts in a stage (the competitor is OK there) when the finish type is 1,
    // the competition time is set and the not-classified flag is not 1.
    bool IsCompetitionTimeOK(int aStage) const;
    // The finish type of the stage is 1 (whatever the time and flag).
    bool HasFinishTypeOK(int aStage) const;
    // OK in every stage 1..aStage (true for aStage below 1).
    bool IsCompetitionTimeOKOverall(int aStage) const;
    // The stage times 1, 2, ... aStage added up, stopping before the first stage whose finish type
    // is not 1 or whose time is not set (the not-classified flags do not matter here).
    // 64 bits: a sum of stage times must not wrap however large they are.
    std::int64_t GetTimeOverall(int aStage) const;

    // The counts below take any list of pointers (raw or owning) to competitors of every class; the
    // list may hold the competitor itself. Each call walks the whole list: ranking a whole list is
    // quadratic, and always reflects the objects' current values.

    // Competitors of the same class ahead in aStage: finish type 1, classified, a time and a
    // strictly smaller one. 0 when this competitor's own finish type is not 1. Equal times share a
    // place. Callers test IsCompetitionTimeOK first; the place is the count + 1.
    template <class List>
    int GetNumberOfCompetitorsInFrontInClass(const List& aListOfCompetitors, int aStage) const
    {
        if (!HasFinishTypeOK(aStage))
            return 0;
        int count = 0;
        for (const auto& item : aListOfCompetitors) {
            const TBaseCompetitor& c = *item;
            if (c.CategoryID == CategoryID && &c != this && IsBehind(c, aStage))
                ++count;
        }
        return count;
    }

    // The same over the competitors on the same course of aStage, of any class. A competitor's
    // course is its own, else its class's (the first of aListOfCategories with its CategoryID); a
    // competitor whose course cannot be found is never compared.
    template <class List, class Categories>
    int GetNumberOfCompetitorsInFrontInCourse(
        const List& aListOfCompetitors, int aStage, const Categories& aListOfCategories) const
    {
        if (!HasFinishTypeOK(aStage))
            return 0;
        const Variant myCourse = CourseOfStage(*this, aStage, aListOfCategories);
        if (myCourse.isEmpty())
            return 0;
        int count = 0;
        for (const auto& item : aListOfCompetitors) {
            const TBaseCompetitor& c = *item;
            if (&c == this || !IsBehind(c, aStage))
                continue;
            if (CourseOfStage(c, aStage, aListOfCategories) == myCourse)
                ++count;
        }
        return count;
    }

    // Competitors of the same class (other IDs) that are OK in every stage 1..aStage with a strictly
    // smaller overall time. Callers test IsCompetitionTimeOKOverall first.
    template <class List>
    int GetNumberOfCompetitorsInFrontOverallInClass(const List& aListOfCompetitors, int aStage) const
    {
        const std::int64_t myTime = GetTimeOverall(aStage);
        const int myID = GetID();
        int count = 0;
        for (const auto& item : aListOfCompetitors) {
            const TBaseCompetitor& c = *item;
            if (c.CategoryID == CategoryID && c.GetID() != myID && c.IsCompetitionTimeOKOverall(aStage)
                && c.GetTimeOverall(aStage) < myTime)
                ++count;
        }
        return count;
    }

    // As above; also aNumRanked, the number of other class mates OK overall, and aTimeBehind, the
    // overall time of the aPositionForTimeBehind-th of them in list order minus this competitor's
    // (0 when there are fewer). That is the gap to the holder of that place when the list is sorted
    // by overall time.
    template <class List>
    int GetNumberOfCompetitorsInFrontOverallInClassWithTimeBehind(const List& aListOfCompetitors, int aStage,
        int aPositionForTimeBehind, std::int64_t& aTimeBehind, int& aNumRanked) const
    {
        aTimeBehind = 0;
        const std::int64_t myTime = GetTimeOverall(aStage);
        const int myID = GetID();
        int ranked = 0;
        int count = 0;
        for (const auto& item : aListOfCompetitors) {
            const TBaseCompetitor& c = *item;
            if (c.CategoryID != CategoryID || c.GetID() == myID || !c.IsCompetitionTimeOKOverall(aStage))
                continue;
            const std::int64_t time = c.GetTimeOverall(aStage);
            ++ranked;
            if (time < myTime)
                ++count;
            if (ranked == aPositionForTimeBehind)
                aTimeBehind = time - myTime;
        }
        aNumRanked = ranked;
        return count;
    }

    // Columns.
    int CategoryID = 0;
    TStageValues StartTime;
    TStageValues FinishTime;
    TStageValues CompetitionTime;
    TStageValues FinishType;
    TStageValues CourseID;
    TStageValues NotClassified;
    TStageValues IsRunning;
    TStageValues ResultIsRemote;

    // Working fields, not columns.
    // Evaluated punch records per stage (element 0 is stage 1), owned by the competitor.
    std::array<std::vector<std::shared_ptr<TPunchRecord>>, MaxStages> ListOfPunchRecords;
    int CourseNumControls = 0;
    int FinishControlTime = -1;
    Variant Position = Variant::Null(); // the place a list computed

protected:
    // aOther is ahead of this competitor in aStage (both finish types already known to matter).
    bool IsBehind(const TBaseCompetitor& aOther, int aStage) const;

    template <class Categories>
    static Variant CourseOfStage(
        const TBaseCompetitor& aCompetitor, int aStage, const Categories& aCategories)
    {
        Variant own = aCompetitor.GetCourseID(aStage);
        if (!own.isEmpty())
            return own;
        for (const auto& category : aCategories) {
            if (CategoryHasID(*category, aCompetitor.CategoryID))
                return CategoryCourse(*category, aStage);
        }
        return Variant::Null();
    }

private:
    static bool CategoryHasID(const qrvCategory& aCategory, int aID);
    static Variant CategoryCourse(const qrvCategory& aCategory, int aStage);
    void SetBaseDefaults();
};

// One entry: a competitor or a vacant place.
class qrvCompetitor : public TBaseCompetitor
{
    LITE_PERSISTENT_CLASS(qrvCompetitor, TBaseCompetitor)
public:
    qrvCompetitor();
    qrvCompetitor(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery);
    void InitializeFields() override;
    int GetID() const override { return ID; }

    Variant GetChipNumber(int aStage) const { return GetStageValue(ChipNumber, aStage); }
    void SetChipNumber(int aStage, const Variant& aValue) { SetStageValue(ChipNumber, aStage, aValue); }
    Variant GetPunchID(int aStage) const { return GetStageValue(PunchID, aStage); }
    Variant GetStartBlock(int aStage) const { return GetStageValue(StartTimeBlock, aStage); }
    void SetBlock(int aStage, const Variant& aValue) { SetStageValue(StartTimeBlock, aStage, aValue); }

    // The one insert statement of a bulk import: prepared once, executed per competitor. It leaves
    // out the competition times, the remote-result flags, the online-service numbers and WREID.
    static QString GetInsertQuery();
    // Inserts this competitor with aQuery (its SQL replaced by GetInsertQuery unless
    // aIsPreparedQuery) and sets ID from the returned one. Commits nothing and leaves IsLoaded; on a
    // database error ID keeps its value and the error passes on.
    void InsertFromQuery(TFbQuery& aQuery, bool aIsPreparedQuery);

    int ID = 0;
    QString FirstName;
    QString LastName;
    Variant ClubID;
    TStageValues ChipNumber;
    Variant YearOfBirth;
    Variant StartNumber;
    int IsVacant = 0;
    TStageValues PunchID;
    TStageValues StartTimeType;
    TStageValues StartTimeBlock;
    Variant ChipRented;
    Variant CustomStartFee;
    Variant EntryDate;
    int StartFeeType = 0;
    Variant ChipReturned;
    Variant PaidAmount;
    Variant NationalID;
    Variant VeskoProfileID;
    Variant VeskoEntryID;
    QString WREID;
};

class TClubForLoad;
class TCategoryForLoad;

// A competitor of the competition snapshot, linked to its club and class there.
class TCompetitorForLoad : public qrvCompetitor
{
    LITE_PERSISTENT_CLASS(TCompetitorForLoad, qrvCompetitor)
public:
    // aListOfCustomFields (the snapshot's, not owned, may be null): the fee columns to read.
    explicit TCompetitorForLoad(
        const std::vector<std::unique_ptr<qrvCustomField>>* aListOfCustomFields = nullptr);

    // Reads the competitor's columns, then for each custom field that applies a fee the column
    // "Fee" + the field's ID into CustomFieldFees.
    void LoadFromQuery(TFbQuery& aQuery) override;

    // Own course of the stage, else the class's when Category is set, else Null.
    Variant GetActualCourseID(int aStage) const;

    TClubForLoad* Club = nullptr; // not owned
    TCategoryForLoad* Category = nullptr; // not owned
    bool ShowThisCompetitor = false;
    QHash<int, Variant> CustomFieldFees; // custom-field ID -> fee
    const std::vector<std::unique_ptr<qrvCustomField>>* ListOfCustomFields = nullptr;
};

enum class TPrizeGivingCeremonyReason {
    pgcrCanBeatNthRunner,
    pgcrNoStartTime,
    pgcrNotEnoughRanked,
    pgcrWeirdFinishTime
};

// A row of the view qrvListsView, optionally with the stage's course joined by the caller's
// statement (CourseID and CourseName).
class qrvListsView : public TBaseCompetitor
{
    LITE_PERSISTENT_CLASS(qrvListsView, TBaseCompetitor)
public:
    qrvListsView();
    int GetID() const override { return CompetitorID; }

    // Reads the view's columns; CourseName and CourseID only with aLoadAdditionalFields.
    void LoadFromQuery(TFbQuery& aQuery, bool aLoadAdditionalFields);
    void LoadFromQuery(TFbQuery& aQuery) override { LoadFromQuery(aQuery, false); }

    Variant GetChipNumber(int aStage) const { return GetStageValue(ChipNumber, aStage); }
    // Last name, one blank and first name; either alone when the other is not set.
    QString GetFullName() const;

    int CompetitorID = 0;
    Variant StartNumber;
    QString CategoryName;
    Variant FirstName;
    Variant LastName;
    Variant CountryLongName;
    Variant CountryShortName;
    Variant ClubLongName;
    Variant ClubShortName;
    Variant ClubID;
    int IsVacant = 0;
    TStageValues ChipNumber;
    Variant CourseID;
    Variant CourseName;

    const TPunchRecordFixer* PunchFixer = nullptr; // not owned
    TPrizeGivingCeremonyReason PrizeGivingCeremonyReason = TPrizeGivingCeremonyReason::pgcrCanBeatNthRunner;
    std::int64_t TimeForPrizeGivingCeremony = 0;
};

class qrvCountry : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvCountry, TLitePersistentObject)
public:
    qrvCountry() = default;
    qrvCountry(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    int ID = 0;
    QString LongName;
    QString ShortName;
};

class qrvClub : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvClub, TLitePersistentObject)
public:
    qrvClub() = default;
    qrvClub(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    Variant GetStartTimeBlock(int aStage) const { return GetStageValue(StartTimeBlock, aStage); }

    int ID = 0;
    QString LongName;
    QString ShortName;
    int CountryID = 0;
    TStageValues StartTimeBlock;
    Variant CustomStartFee;
    int StartFeeType = 0;
    Variant PaymentNote;
};

class qrvPayment : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvPayment, TLitePersistentObject)
public:
    qrvPayment() = default;
    qrvPayment(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    int ID = 0;
    int ClubID = 0;
    QDateTime PaymentDate;
    double Amount = 0;
};

// A club of the snapshot with its competitors and payments (the lists are owned, their objects not).
class TClubForLoad : public qrvClub
{
    LITE_PERSISTENT_CLASS(TClubForLoad, qrvClub)
public:
    TClubForLoad() = default;

    std::vector<TCompetitorForLoad*> ListOfCompetitors;
    std::vector<qrvPayment*> ListOfPayments;
};

// A class of competitors.
class qrvCategory : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvCategory, TLitePersistentObject)
public:
    qrvCategory();
    qrvCategory(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery);
    void InitializeFields() override;

    // aStage is converted to an integer (a Variant that is no number raises EVariantError).
    Variant GetCourseID(const Variant& aStage) const
    {
        return GetStageValue(CourseID, int(aStage.toInt64()));
    }
    void SetCourseID(int aStage, const Variant& aValue) { SetStageValue(CourseID, aStage, aValue); }
    Variant GetGroupID(int aStage) const { return GetStageValue(GroupID, aStage); }
    Variant GetStartBox(int aStage) const { return GetStageValue(StartBox, aStage); }
    void SetStartBox(int aStage, const Variant& aValue) { SetStageValue(StartBox, aStage, aValue); }
    Variant GetFirstStart(int aStage) const { return GetStageValue(FirstStart, aStage); }
    void SetFirstStart(int aStage, const Variant& aValue) { SetStageValue(FirstStart, aStage, aValue); }
    Variant GetStartInterval(int aStage) const { return GetStageValue(StartInterval, aStage); }
    void SetStartInterval(int aStage, const Variant& aValue) { SetStageValue(StartInterval, aStage, aValue); }

    // Hundredths to whole seconds, halves to the even neighbour; Null stays Null.
    Variant GetFirstStartInSeconds(int aStage) const;
    Variant GetStartIntervalInSeconds(int aStage) const;

    // The fees of entry-date period 1..5 (Null included); the integer 0 for any other index.
    Variant GetAllDaysFeeByDateIndex(int aIndex) const;
    Variant GetOneDayFeeByDateIndex(int aIndex) const;

    int ID = 0;
    QString CategoryName;
    TStageValues CourseID;
    TStageValues StartBox;
    TStageValues FirstStart;
    TStageValues StartInterval;
    TStageValues GroupID;
    Variant Date1AllDaysFee, Date1OneDayFee;
    Variant Date2AllDaysFee, Date2OneDayFee;
    Variant Date3AllDaysFee, Date3OneDayFee;
    Variant Date4AllDaysFee, Date4OneDayFee;
    Variant Date5AllDaysFee, Date5OneDayFee;
};

// A class of the snapshot with its competitors (the list is owned, its objects not).
class TCategoryForLoad : public qrvCategory
{
    LITE_PERSISTENT_CLASS(TCategoryForLoad, qrvCategory)
public:
    TCategoryForLoad() = default;

    std::vector<TCompetitorForLoad*> ListOfCompetitors;
};

// A class with the number of its runners in a stage, computed by the loading statement (column
// NumRunners). Loaded and deleted only, never written.
class TCategoryForStartTimes : public qrvCategory
{
    LITE_PERSISTENT_CLASS(TCategoryForStartTimes, qrvCategory)
public:
    TCategoryForStartTimes() = default;

    int NumRunners = 0;
};

// A course of one stage: up to 70 controls in running order, the first Null ending the list.
class qrvCourse : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvCourse, TLitePersistentObject)
public:
    qrvCourse();
    qrvCourse(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery);
    void InitializeFields() override;

    Variant GetStartBox(int aStage) const { return GetStageValue(StartBox, aStage); }
    void SetStartBox(int aStage, const Variant& aValue) { SetStageValue(StartBox, aStage, aValue); }
    Variant GetFirstStart(int aStage) const { return GetStageValue(FirstStart, aStage); }
    void SetFirstStart(int aStage, const Variant& aValue) { SetStageValue(FirstStart, aStage, aValue); }
    Variant GetStartInterval(int aStage) const { return GetStageValue(StartInterval, aStage); }
    void SetStartInterval(int aStage, const Variant& aValue) { SetStageValue(StartInterval, aStage, aValue); }
    Variant GetFirstStartInSeconds(int aStage) const;
    Variant GetStartIntervalInSeconds(int aStage) const;

    // Control1..Control70; unassigned for any other index.
    Variant GetControl(int aIndex) const;
    // Stores the decimal text of aCode as control aIndex. An index outside 1..70 raises
    // std::out_of_range and changes nothing (a card with more punches than a course can hold).
    void SetControl(int aIndex, int aCode);
    // Control1's text, empty when it is Null.
    QString GetFirstControl() const;
    // Controls before the first Null (an empty text counts).
    int GetNumberOfControls() const;

    int ID = 0;
    QString CourseName;
    int Stage = 0;
    TStageValues StartBox;
    TStageValues FirstStart;
    TStageValues StartInterval;
    std::array<Variant, MaxCourseControls> Control;
    Variant GroupID;
    Variant Length;
    Variant Climb;
};

// A course with its number of runners, counted by the start organisation itself.
class TCourseForStartTimes : public qrvCourse
{
    LITE_PERSISTENT_CLASS(TCourseForStartTimes, qrvCourse)
public:
    TCourseForStartTimes() { TCourseForStartTimes::InitializeFields(); }
    void InitializeFields() override
    {
        qrvCourse::InitializeFields();
        NumRunners = 0;
    }

    int NumRunners = 0; // not a column
};

class qrvCourseGroup : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvCourseGroup, TLitePersistentObject)
public:
    qrvCourseGroup() = default;
    qrvCourseGroup(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    int ID = 0;
    QString GroupName;
    int Stage = 0;
};

// Start organisation of every course of a stage that begins at one control.
class qrvFirstControl : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvFirstControl, TLitePersistentObject)
public:
    qrvFirstControl();
    qrvFirstControl(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery);
    void InitializeFields() override;

    // aStage is ignored (the row belongs to one stage); a Null value gives an unassigned result.
    Variant GetFirstStartInSeconds(int aStage) const;
    Variant GetStartIntervalInSeconds(int aStage) const;

    int ID = 0;
    QString Code;
    int Stage = 0;
    Variant StartBox;
    Variant FirstStart;
    Variant StartInterval;
};

// A first control with its number of runners (column NumRunners of the loading statement); its
// deletes go to qrvFirstControl.
class TFirstControlForStartTimes : public qrvFirstControl
{
    LITE_PERSISTENT_CLASS(TFirstControlForStartTimes, qrvFirstControl)
public:
    TFirstControlForStartTimes() = default;
    QString GetTableName() const override { return QStringLiteral("qrvFirstControl"); }

    int NumRunners = 0;
};

// The competition itself (one row).
class qrvCompetition : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvCompetition, TLitePersistentObject)
public:
    qrvCompetition();
    qrvCompetition(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery);
    void InitializeFields() override;

    // Zero time of the stage in seconds after midnight.
    Variant GetFirstStart(int aStage) const { return GetStageValue(FirstStart, aStage); }
    Variant GetDate(int aStage) const { return GetStageValue(Date, aStage); }
    Variant GetStartTimeBlockLength(int aStage) const { return GetStageValue(BlockLength, aStage); }
    Variant GetLastStartTime(int aStage) const { return GetStageValue(LastStartTime, aStage); }
    Variant GetStageName(int aStage) const { return GetStageValue(Name, aStage); }

    // Whether a new competitor's data is looked for in source SearchOrderType (0 the archive, 1 the
    // chip); the second position wins when both name the source.
    bool IsSearchOrderEnabled(int SearchOrderType) const;
    // The highest k (1..5) whose entry date is set; 0 when none is.
    int GetNumberOfEntryDates() const;

    int ID = 0;
    QString CompetitionName;
    Variant CompetitionPlace;
    Variant Organizer;
    std::array<Variant, MaxEntryDates> EntryDate;
    int NumberOfStages = 0;
    TStageValues Name;
    TStageValues Date;
    TStageValues FirstStart;
    TStageValues BlockLength;
    int Set_CoursesType = 0;
    Variant Set_UsingBlocks;
    Variant Set_UsingStartTimeTypes;
    Variant Set_RunnersMayBeNC;
    Variant Set_UsingCustomFields;
    int CompetitionType = 0;
    int ElectronicPunchingType = 0;
    int Set_AutoCreateDataOrder1 = 0;
    int Set_AutoCreateDataOrder2 = 0;
    int Set_AutoCreateDataEnabled1 = 0;
    int Set_AutoCreateDataEnabled2 = 0;
    int Set_AutoCreateCompetitors = 0;
    int Set_AutoCreateCoursesAndClasses = 0;
    int Set_AutoCreateClubsAndCountries = 0;
    int Set_HandlingFees = 0;
    int Set_UsingStartControl = 0;
    Variant OneDayChipRentFee;
    Variant AllDaysChipRentFee;
    TStageValues LastStartTime;
    int DBVersion = 0;
};

class qrvCustomField : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvCustomField, TLitePersistentObject)
public:
    qrvCustomField() = default;
    qrvCustomField(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    int ID = 0;
    QString FieldName;
    int FieldType = 0; // 1 text, 2 drop-down, 3 check box
    Variant DefaultTextValue;
    Variant DefaultCheckValue;
    Variant DefaultComboValueID;
    Variant Description;
    int OrderID = 0;
    int Enabled = 0;
    int ApplyFee = 0;
    double FeeChecked = 0; // a NULL column loads as 0
    double FeeUnchecked = 0;
    QString GUID;
};

// A stored card readout; times are seconds of the card's clock (61166: the card has none).
class qrvSICardReadout : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvSICardReadout, TLitePersistentObject)
public:
    qrvSICardReadout() = default;
    qrvSICardReadout(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    // Copies every column but ID.
    void Assign(const qrvSICardReadout& aCardReadout);

    int ID = 0;
    int CardNumber = 0;
    QDateTime ReadoutTime;
    Variant ClearTime;
    Variant CheckTime;
    Variant StartTime;
    Variant FinishTime;
    int CardType = 0;
    Variant OriginalReadoutID; // the readout this one is an edited copy of
};

// One punch of a stored readout; a readout's punches in the order of ID are its punching order.
class qrvSIPunches : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvSIPunches, TLitePersistentObject)
public:
    qrvSIPunches() = default;
    qrvSIPunches(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    // Copies every column but ID.
    void Assign(const qrvSIPunches& aPunch);

    int ID = 0;
    int ReadoutID = 0;
    int Code = 0;
    Variant PunchTime;
};

class qrvUnsyncControl : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvUnsyncControl, TLitePersistentObject)
public:
    qrvUnsyncControl() = default;
    qrvUnsyncControl(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    int ID = 0;
    int Stage = 0;
    int ControlCode = 0;
};

class qrvVoidedLegs : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvVoidedLegs, TLitePersistentObject)
public:
    qrvVoidedLegs() = default;
    qrvVoidedLegs(TFirebirdManager* aFirebirdManager, TFbQuery* aQuery)
        : TLitePersistentObject(aFirebirdManager, aQuery)
    {
    }

    int ID = 0;
    int Stage = 0;
    int FromControl = 0;
    int ToControl = 0;
};
