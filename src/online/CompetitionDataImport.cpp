/*
 * Replaces the competition's settings, custom fields, classes, countries, clubs, payments and
 * entries with the contents of the service's competition answer, all in one transaction.
 * ParseCompetitionData checks the document and the error answer, then hands the root and
 * competitionData to a TImport. TImport's Run empties the qrv tables, updates every qrvCompetition
 * row, and imports the sections in a fixed order. That order matters because later sections look
 * up, in TImport's maps, the new IDs that earlier sections stored under the service's IDs. Each
 * statement is created on first use on the import's transaction and reused with its parameters
 * cleared.
 */
#include "online/CompetitionDataImport.h"

#include "core/base/Exceptions.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "core/model/Fees.h"
#include "online/VeskoAnswers.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <memory>

namespace {

// With no WHERE, every qrvCompetition row gets these values. FirstStart1..10 are always reset to
// 0.
const QString UpdateCompetitionSQL = QStringLiteral(
    "update qrvCompetition set CompetitionName=:Name, Organizer=:Organizer, CompetitionPlace=:Place, "
    "NumberOfStages=:NumStages, Date1=:Date1, Date2=:Date2,Date3=:Date3, Date4=:Date4, Date5=:Date5, "
    "Date6=:Date6, Date7=:Date7, Date8=:Date8, Date9=:Date9, Date10=:Date10, FirstStart1=0,FirstStart2=0, "
    "FirstStart3=0, FirstStart4=0, FirstStart5=0, FirstStart6=0, FirstStart7=0, FirstStart8=0, "
    "FirstStart9=0, FirstStart10=0, EntryDate1=:EntryDate1, EntryDate2=:EntryDate2, EntryDate3=:EntryDate3, "
    "EntryDate4=:EntryDate4, EntryDate5=:EntryDate5, OneDayChipRentFee=:OneDayChipRentFee, "
    "AllDaysChipRentFee=:AllDaysChipRentFee");

// This insert is for field type 3 (checkbox), the only type whose ApplyFee and fees come from the
// answer.
const QString InsertCheckFieldSQL = QStringLiteral(
    "insert into qrvCustomField (FieldName, FieldType, Description, OrderID, ApplyFee, DefaultCheckValue, "
    "FeeChecked, FeeUnchecked, Enabled, Guid) values (:FieldName, :FieldType, :Description, :OrderID, "
    ":ApplyFee, :DefaultCheckValue, :FeeChecked, :FeeUnchecked, 1, :Guid) returning ID");
// This insert is for field type 1 (text); ApplyFee is fixed at 0.
const QString InsertTextFieldSQL = QStringLiteral(
    "insert into qrvCustomField (FieldName, FieldType, Description, OrderID, ApplyFee, DefaultTextValue, "
    "Enabled, Guid) values (:FieldName, :FieldType, :Description, :OrderID, 0, :DefaultTextValue, 1, :Guid) "
    "returning ID");
// This insert is for field type 2 (drop-down); its default item is set afterwards by
// UpdateDefaultComboSQL, once the items have new IDs.
const QString InsertComboFieldSQL = QStringLiteral(
    "insert into qrvCustomField (FieldName, FieldType, Description, OrderID, ApplyFee, Enabled, Guid) values "
    "(:FieldName, :FieldType, :Description, :OrderID, 0, 1, :Guid) returning ID");
// Items need the new field ID, so they are inserted right after their field.
const QString InsertComboItemSQL = QStringLiteral(
    "insert into qrvCustomFieldItem_Combo (FieldID, ItemValue, DisplayText, OrderID, Fee, MaxNumCompetitors) "
    "values (:FieldID, :ItemValue, :DisplayText, :OrderID, :Fee, :MaxNumCompetitors) returning ID");
const QString UpdateDefaultComboSQL
    = QStringLiteral("update qrvCustomField set DefaultComboValueID = :DefaultComboValueID where ID=:ID");
const QString InsertCategorySQL = QStringLiteral(
    "insert into qrvCategory (CategoryName, Date1OneDayFee, Date1AllDaysFee, Date2OneDayFee, "
    "Date2AllDaysFee,Date3OneDayFee, Date3AllDaysFee, Date4OneDayFee, Date4AllDaysFee, Date5OneDayFee, "
    "Date5AllDaysFee) values (:CategoryName, :Date1OneDayFee, :Date1AllDaysFee, :Date2OneDayFee, "
    ":Date2AllDaysFee,:Date3OneDayFee, :Date3AllDaysFee, :Date4OneDayFee, :Date4AllDaysFee, "
    ":Date5OneDayFee, :Date5AllDaysFee) returning ID");
const QString InsertCountrySQL = QStringLiteral(
    "insert into qrvCountry (LongName, ShortName) values (:LongName, :ShortName) returning ID");
const QString InsertClubSQL = QStringLiteral(
    "insert into qrvClub (LongName, ShortName, CountryID, StartFeeType, CustomStartFee, PaymentNote) values "
    "(:LongName, :ShortName, :CountryID, :StartFeeType, :CustomStartFee, :PaymentNote) returning ID");
const QString InsertPaymentSQL = QStringLiteral("insert into qrvPayment (ClubID, PaymentDate, Amount) values "
                                                "(:ClubId, :PaymentDate, :Amount) returning ID");
// IsVacant is always 0, and all ten per-stage column sets are bound. PaidAmount is not written
// here; SetPaidAmounts fills it through UpdatePaidAmountSQL.
const QString InsertCompetitorSQL = QStringLiteral(
    "insert into qrvCompetitor (FirstName, LastName, NationalID, WREID, CategoryID, ClubID, IsVacant,  "
    "FinishType1, FinishType2, FinishType3, FinishType4, FinishType5, FinishType6, FinishType7, FinishType8, "
    "FinishType9, FinishType10, ChipNumber1, ChipNumber2, ChipNumber3, ChipNumber4, ChipNumber5, "
    "ChipNumber6, "
    "ChipNumber7, ChipNumber8, ChipNumber9, ChipNumber10,IsRunning1, IsRunning2, IsRunning3, IsRunning4, "
    "IsRunning5, IsRunning6, IsRunning7,IsRunning8, IsRunning9, IsRunning10, NotClassified1, NotClassified2, "
    "NotClassified3, NotClassified4, NotClassified5, NotClassified6, NotClassified7,NotClassified8, "
    "NotClassified9, NotClassified10, StartTimeType1, StartTimeType2, StartTimeType3, StartTimeType4, "
    "StartTimeType5, StartTimeType6, StartTimeType7, StartTimeType8, StartTimeType9, StartTimeType10, "
    "StartFeeType, EntryDate, CustomStartFee, ChipRented, ChipReturned, VeskoProfileID, VeskoEntryID) values "
    "(:FirstName, :LastName, :NationalID, :WREID, :CategoryID, :ClubID, 0, :FinTy1, :FinTy2, :FinTy3, "
    ":FinTy4, :FinTy5, :FinTy6, :FinTy7, :FinTy8, :FinTy9, :FinTy10, :Chip1, :Chip2, :Chip3, :Chip4, :Chip5, "
    ":Chip6, :Chip7, :Chip8, :Chip9, :Chip10, :IsRunning1, :IsRunning2, :IsRunning3, :IsRunning4, "
    ":IsRunning5, :IsRunning6, :IsRunning7,:IsRunning8, :IsRunning9, :IsRunning10,:NotClassified1, "
    ":NotClassified2, :NotClassified3, :NotClassified4, :NotClassified5, :NotClassified6, "
    ":NotClassified7,:NotClassified8, :NotClassified9, :NotClassified10,:StartTimeType1, :StartTimeType2, "
    ":StartTimeType3, :StartTimeType4, :StartTimeType5, :StartTimeType6, :StartTimeType7,:StartTimeType8, "
    ":StartTimeType9, :StartTimeType10, :StartFeeType, :EntryDate, :CustomStartFee, :ChipRented, "
    ":ChipReturned, :VeskoProfileID, :VeskoEntryID) returning ID");
const QString InsertTextValueSQL = QStringLiteral("insert into qrvCustomFieldValue_Text (FieldID, EntryID, "
                                                  "FieldValue) values (:FieldID, :EntryID, :FieldValue)");
const QString InsertCheckValueSQL = QStringLiteral("insert into qrvCustomFieldValue_Check (FieldID, EntryID, "
                                                   "Checked) values (:FieldID, :EntryID, :Checked)");
const QString InsertComboValueSQL = QStringLiteral("insert into qrvCustomFieldValue_Combo (FieldID, EntryID, "
                                                   "ValueID) values (:FieldID, :EntryID, :ValueID)");
const QString UpdatePaidAmountSQL
    = QStringLiteral("update qrvCompetitor set PaidAmount=:PaidAmount where ID=:ID");

// These run in this order, in the import's transaction. qrvCompetition is not in the list, because
// its rows are updated rather than replaced.
const char* const DeleteStatements[] = {
    "delete from qrvCompetitor",
    "delete from qrvClub",
    "delete from qrvCountry",
    "delete from qrvCategory",
    "delete from qrvCourse",
    "delete from qrvCourseGroup",
    "delete from qrvFirstControl",
    "delete from qrvCustomFieldValue_Text",
    "delete from qrvCustomFieldValue_Check",
    "delete from qrvCustomFieldValue_Combo",
    "delete from qrvCustomFieldItem_Combo",
    "delete from qrvCustomField",
    "delete from qrvPayment",
};

// Dates are stored as date-times at midnight.
Variant DateValue(const QDate& aDate)
{
    return Variant(QDateTime(aDate, QTime(0, 0)));
}

void Bind(TFbQuery& aQuery, const QString& aName, const Variant& aValue)
{
    aQuery.ParamByName(aName).SetValue(aValue);
}

// Every parameter NULL, so that nothing of the previous row is ever written again.
void ClearParams(TFbQuery& aQuery)
{
    // Statement calls this on every reuse, UpdateCompetitionFromNode calls it once, and
    // SetPaidAmounts calls it before each update.
    for (int i = 0; i < aQuery.ParamCount(); ++i)
        aQuery.Param(i).Clear();
}

int ReturnedID(TFbQuery& aQuery)
{
    // This reads the new row's ID after ExecSQL of one of the inserts that end in "returning ID".
    return aQuery.ParamByName(QStringLiteral("RET_ID")).AsInteger();
}

// An optional text element: missing gives NULL.
Variant OptionalText(const pugi::xml_node& aParent, const char* aName)
{
    const pugi::xml_node child = aParent.child(aName);
    return child ? Variant(VeskoText(child)) : Variant::Null();
}

// "customEntryFee" of clubs and entries: present and not empty gives fee type 1 and the amount.
void BindCustomFee(TFbQuery& aQuery, const pugi::xml_node& aParent)
{
    // This is shared by InsertClubSQL and InsertCompetitorSQL, which both have StartFeeType and
    // CustomStartFee.
    const QString text = VeskoText(aParent.child("customEntryFee"));
    if (text.isEmpty()) {
        Bind(aQuery, QStringLiteral("StartFeeType"), 0);
        Bind(aQuery, QStringLiteral("CustomStartFee"), Variant::Null());
    } else {
        Bind(aQuery, QStringLiteral("StartFeeType"), 1);
        Bind(aQuery, QStringLiteral("CustomStartFee"), ToVeskoAmount(text, "customEntryFee"));
    }
}

void AddUnique(QHash<int, int>& aMap, int aKey, int aValue, const char* aWhat)
{
    // A repeated service ID is rejected instead of overwriting the map. For example, two classes
    // with id 7 throw "Class 7 appears twice". The row already inserted is rolled back with the
    // rest.
    if (aMap.contains(aKey))
        throw EVeskoFormat(QStringLiteral("%1 %2 appears twice").arg(QString::fromUtf8(aWhat)).arg(aKey));
    aMap.insert(aKey, aValue);
}

bool IsElement(const pugi::xml_node& aNode)
{
    return aNode.type() == pugi::node_element;
}

// One import: its transaction, its statements (each prepared once) and its maps from the service's
// IDs to the new ones.
class TImport
{
public:
    // fQuery owns the transaction; every statement made by Statement and SetPaidAmounts uses
    // fQuery's OwnTransaction, so all writes commit or roll back together.
    TImport(
        const TFirebirdManager& aDatabase, const TImportOptions& aOptions, const std::atomic<bool>* aCanceled)
        : fDatabase(aDatabase)
        , fOptions(aOptions)
        , fCanceled(aCanceled)
        , fQuery(TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase))
    {
    }

    void Run(const pugi::xml_node& aRoot, const pugi::xml_node& aCompetition);

private:
    // On first use of a slot, this creates the statement on the import's transaction and sets its
    // SQL once. Every call clears the parameters, so each row starts all NULL.
    TFbQuery& Statement(std::unique_ptr<TFbQuery>& aSlot, const QString& aSql)
    {
        if (!aSlot) {
            aSlot = fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
            aSlot->SetSQL(aSql);
        }
        ClearParams(*aSlot);
        return *aSlot;
    }

    void ImportCustomFields(const pugi::xml_node& aFields);
    void ImportClasses(const pugi::xml_node& aClasses);
    void ImportCountries(const pugi::xml_node& aCountries);
    void ImportClubs(const pugi::xml_node& aClubs);
    void ImportPayments(const pugi::xml_node& aPayments);
    void ImportEntries(const pugi::xml_node& aEntries);
    void ImportEntryValues(const pugi::xml_node& aValues, int aEntryID);
    void SetPaidAmounts();

    // The import keeps only a reference, so the manager must outlive it.
    const TFirebirdManager& fDatabase;
    TImportOptions fOptions;
    const std::atomic<bool>* fCanceled;
    std::unique_ptr<TIBCQueryWithTransaction> fQuery;
    // Run sets this from numberOfStages before any section reads it.
    int fNumberOfStages = 1;

    // There is one slot per statement, and each stays null until Statement first fills it.
    std::unique_ptr<TFbQuery> fCheckField, fTextField, fComboField, fComboItem, fComboDefault, fCategory,
        fCountry, fClub, fPayment, fCompetitor, fTextValue, fCheckValue, fComboValue;

    // These maps go from service IDs to new IDs. fFieldTypes maps a service field ID to a type
    // from 1 to 3. fComboItems spans all drop-down fields, so an item ID must be unique across
    // fields.
    QHash<int, int> fClasses, fCountries, fClubs, fFieldIDs, fFieldTypes, fComboItems;
    // This holds the entryId of each entry with a non-empty paymentDate; SetPaidAmounts updates
    // only those competitors.
    QSet<int> fPaidEntries;
};

void TImport::Run(const pugi::xml_node& aRoot, const pugi::xml_node& aCompetition)
{
    for (const char* sql : DeleteStatements) {
        fQuery->SetSQL(QString::fromLatin1(sql));
        fQuery->ExecSQL();
    }
    // The value is checked before the update, because UpdateCompetitionFromNode and ImportEntries
    // bind per-stage columns only from 1 to 10.
    fNumberOfStages = RequiredInteger(aCompetition, "numberOfStages");
    // Every per-stage value of the program has ten slots.
    if (fNumberOfStages < 1 || fNumberOfStages > 10)
        throw EVeskoFormat(
            QStringLiteral("\"numberOfStages\" is not between 1 and 10: %1").arg(fNumberOfStages));
    // This replaces fQuery's SQL with the competition update; fQuery is reused later for the
    // select in SetPaidAmounts.
    UpdateCompetitionFromNode(aCompetition, *fQuery, fNumberOfStages);

    // The order is needed: countries before clubs (a club's countryId), clubs before payments and
    // entries, and fields before entries' values. A missing section is an empty pugixml node,
    // whose children loop imports nothing.
    ImportCustomFields(aRoot.child("customFields"));
    ImportClasses(aRoot.child("classes"));
    ImportCountries(aRoot.child("countries"));
    ImportClubs(aRoot.child("clubs"));
    // ClubPayments imports the payments table, PaidStatus computes paid amounts, and any other
    // option does neither.
    if (fOptions.Payments == TPaymentImport::ClubPayments)
        ImportPayments(aRoot.child("payments"));
    if (const pugi::xml_node entries = aRoot.child("entries"))
        ImportEntries(entries);
    if (fOptions.Payments == TPaymentImport::PaidStatus)
        SetPaidAmounts();
    fQuery->OwnTransaction().Commit();
}

void TImport::ImportCustomFields(const pugi::xml_node& aFields)
{
    for (const pugi::xml_node field : aFields.children()) {
        if (!IsElement(field))
            continue;
        // The id and type must exist even for types outside 1 to 3. Those fields are skipped and
        // never enter fFieldTypes, so entry values for them are skipped too.
        const int serviceID = RequiredInteger(field, "id");
        const int type = RequiredInteger(field, "type");
        if (type < 1 || type > 3)
            continue;
        TFbQuery& query = type == 3 ? Statement(fCheckField, InsertCheckFieldSQL)
            : type == 1             ? Statement(fTextField, InsertTextFieldSQL)
                                    : Statement(fComboField, InsertComboFieldSQL);
        Bind(query, QStringLiteral("FieldName"), RequiredText(field, "name"));
        Bind(query, QStringLiteral("FieldType"), type);
        Bind(query, QStringLiteral("Description"), RequiredText(field, "description"));
        Bind(query, QStringLiteral("OrderID"), RequiredInteger(field, "order"));
        // Each imported field gets a newly generated braced, uppercase GUID.
        Bind(query, QStringLiteral("Guid"), QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        if (type == 3) {
            Bind(query, QStringLiteral("ApplyFee"), RequiredInteger(field, "applyFee"));
            const pugi::xml_node check = RequiredChild(field, "checkField");
            Bind(query, QStringLiteral("DefaultCheckValue"), RequiredInteger(check, "defaultCheckValue"));
            Bind(query, QStringLiteral("FeeChecked"), RequiredAmount(check, "feeChecked"));
            Bind(query, QStringLiteral("FeeUnchecked"), RequiredAmount(check, "feeUnchecked"));
        } else if (type == 1) {
            Bind(query, QStringLiteral("DefaultTextValue"),
                RequiredText(RequiredChild(field, "textField"), "defaultTextValue"));
        }
        query.ExecSQL();
        // The row is inserted before AddUnique checks for a duplicate; a duplicate's throw rolls
        // it back with everything else.
        const int fieldID = ReturnedID(query);
        AddUnique(fFieldIDs, serviceID, fieldID, "Custom field");
        fFieldTypes.insert(serviceID, type);
        if (type != 2)
            continue;

        const pugi::xml_node combo = RequiredChild(field, "comboField");
        // A comboField without comboItems gives an empty loop and a field with no items.
        for (const pugi::xml_node item : combo.child("comboItems").children()) {
            if (!IsElement(item))
                continue;
            TFbQuery& itemQuery = Statement(fComboItem, InsertComboItemSQL);
            Bind(itemQuery, QStringLiteral("FieldID"), fieldID);
            Bind(itemQuery, QStringLiteral("ItemValue"), RequiredText(item, "value"));
            Bind(itemQuery, QStringLiteral("DisplayText"), RequiredText(item, "displayText"));
            Bind(itemQuery, QStringLiteral("OrderID"), RequiredInteger(item, "order"));
            Bind(itemQuery, QStringLiteral("Fee"), RequiredAmount(item, "fee"));
            const QString maxCompetitors = RequiredText(item, "maxCompetitors");
            // An empty maxCompetitors stores NULL; any other text must be an integer.
            Bind(itemQuery, QStringLiteral("MaxNumCompetitors"),
                maxCompetitors.isEmpty() ? Variant::Null()
                                         : Variant(ToVeskoInteger(maxCompetitors, "maxCompetitors")));
            // The item id is read before ExecSQL, so a missing id fails before the item row is
            // written.
            const int itemServiceID = RequiredInteger(item, "id");
            itemQuery.ExecSQL();
            AddUnique(fComboItems, itemServiceID, ReturnedID(itemQuery), "Drop-down item");
        }
        // The default is looked up among all items imported so far. For example,
        // defaultComboValueId "12" with items 10 and 11 makes no update, and the field has no
        // default.
        const QString defaultItem = RequiredText(combo, "defaultComboValueId");
        if (!defaultItem.isEmpty()) {
            const int defaultServiceID = ToVeskoInteger(defaultItem, "defaultComboValueId");
            if (fComboItems.contains(defaultServiceID)) {
                TFbQuery& update = Statement(fComboDefault, UpdateDefaultComboSQL);
                Bind(update, QStringLiteral("DefaultComboValueID"), fComboItems.value(defaultServiceID));
                Bind(update, QStringLiteral("ID"), fieldID);
                update.ExecSQL();
            }
        }
    }
}

void TImport::ImportClasses(const pugi::xml_node& aClasses)
{
    for (const pugi::xml_node category : aClasses.children()) {
        if (!IsElement(category))
            continue;
        TFbQuery& query = Statement(fCategory, InsertCategorySQL);
        Bind(query, QStringLiteral("CategoryName"), RequiredText(category, "name"));
        const int serviceID = RequiredInteger(category, "id");
        for (int d = 1; d <= 5; ++d) {
            // These QByteArrays keep the element names alive while SetDayFee uses constData. For d
            // = 2, dateOneDayFee2 goes to Date2OneDayFee and dateAllDaysFee2 goes to
            // Date2AllDaysFee.
            const QByteArray oneDay = "dateOneDayFee" + QByteArray::number(d);
            const QByteArray allDays = "dateAllDaysFee" + QByteArray::number(d);
            SetDayFee(oneDay.constData(), QStringLiteral("Date%1OneDayFee").arg(d), query, category,
                QStringLiteral("Date%1AllDaysFee").arg(d), allDays.constData());
        }
        query.ExecSQL();
        // ImportEntries requires an entry's class to be in this map.
        AddUnique(fClasses, serviceID, ReturnedID(query), "Class");
    }
}

void TImport::ImportCountries(const pugi::xml_node& aCountries)
{
    for (const pugi::xml_node country : aCountries.children()) {
        if (!IsElement(country))
            continue;
        TFbQuery& query = Statement(fCountry, InsertCountrySQL);
        Bind(query, QStringLiteral("LongName"), RequiredText(country, "countryName"));
        Bind(query, QStringLiteral("ShortName"), RequiredText(country, "countryShortName"));
        const int serviceID = RequiredInteger(country, "id");
        query.ExecSQL();
        AddUnique(fCountries, serviceID, ReturnedID(query), "Country");
    }
}

void TImport::ImportClubs(const pugi::xml_node& aClubs)
{
    for (const pugi::xml_node club : aClubs.children()) {
        if (!IsElement(club))
            continue;
        const int serviceID = RequiredInteger(club, "id");
        const pugi::xml_node individuals = club.child("isIndividuals");
        // The service's stand-in for entries without a club.
        if (individuals && ToVeskoInteger(VeskoText(individuals), "isIndividuals") != 0)
            continue;
        TFbQuery& query = Statement(fClub, InsertClubSQL);
        Bind(query, QStringLiteral("LongName"), RequiredText(club, "longName"));
        Bind(query, QStringLiteral("ShortName"), RequiredText(club, "shortName"));
        Bind(query, QStringLiteral("PaymentNote"), RequiredText(club, "paymentNote"));
        BindCustomFee(query, club);
        // If ParseVeskoInteger gives no value, or the country was not imported, CountryID is NULL
        // instead of an error.
        const auto countryID = ParseVeskoInteger(VeskoText(club.child("countryId")));
        Bind(query, QStringLiteral("CountryID"),
            countryID && fCountries.contains(*countryID) ? Variant(fCountries.value(*countryID))
                                                         : Variant::Null());
        query.ExecSQL();
        AddUnique(fClubs, serviceID, ReturnedID(query), "Club");
    }
}

void TImport::ImportPayments(const pugi::xml_node& aPayments)
{
    for (const pugi::xml_node payment : aPayments.children()) {
        if (!IsElement(payment))
            continue;
        const int clubServiceID = RequiredInteger(payment, "clubId");
        // Payments of clubs that were not imported, including individuals' clubs, are dropped.
        if (!fClubs.contains(clubServiceID))
            continue;
        TFbQuery& query = Statement(fPayment, InsertPaymentSQL);
        Bind(query, QStringLiteral("ClubId"), fClubs.value(clubServiceID));
        Bind(query, QStringLiteral("Amount"), RequiredAmount(payment, "amount"));
        Bind(query, QStringLiteral("PaymentDate"), DateValue(RequiredDate(payment, "paymentDate")));
        query.ExecSQL();
    }
}

void TImport::ImportEntries(const pugi::xml_node& aEntries)
{
    for (const pugi::xml_node entry : aEntries.children()) {
        if (!IsElement(entry))
            continue;
        // Cancel is checked only here, once per entry. The runtime_error reaches the caller as
        // QRVBasicException 4 through ParseCompetitionData's handler.
        if (fCanceled && fCanceled->load())
            throw std::runtime_error("User canceled operation.");
        TFbQuery& query = Statement(fCompetitor, InsertCompetitorSQL);
        Bind(query, QStringLiteral("FirstName"), RequiredText(entry, "firstName"));
        Bind(query, QStringLiteral("LastName"), RequiredText(entry, "lastName"));
        Bind(query, QStringLiteral("NationalID"), OptionalText(entry, "nationalId"));
        Bind(query, QStringLiteral("WREID"), OptionalText(entry, "wreId"));
        const int classServiceID = RequiredInteger(entry, "classId");
        // Unlike the club, the class is mandatory for an entry.
        if (!fClasses.contains(classServiceID))
            throw EVeskoFormat(QStringLiteral("Class %1 of an entry was not imported").arg(classServiceID));
        Bind(query, QStringLiteral("CategoryID"), fClasses.value(classServiceID));
        const int clubServiceID = RequiredInteger(entry, "clubId");
        Bind(query, QStringLiteral("ClubID"),
            fClubs.contains(clubServiceID) ? Variant(fClubs.value(clubServiceID)) : Variant::Null());
        BindCustomFee(query, entry);
        const QString insertDate = VeskoText(entry.child("insertDate"));
        Bind(query, QStringLiteral("EntryDate"),
            insertDate.isEmpty() ? Variant::Null() : DateValue(ToVeskoDate(insertDate, "insertDate")));

        const auto chip = ParseVeskoInteger(VeskoText(entry.child("chipNumber")));
        // One chip number goes into all ten stage columns. Zero, a negative number or unparsable
        // text binds NULL. ChipRented, below, tests only whether a number parsed, so "0" gives
        // NULL chips and ChipRented 0.
        const Variant chipValue = chip && *chip >= 1 ? Variant(*chip) : Variant::Null();
        for (int stage = 1; stage <= 10; ++stage) {
            const QString number = QString::number(stage);
            Bind(query, QStringLiteral("FinTy") + number, 0);
            Bind(query, QStringLiteral("Chip") + number, chipValue);
            Bind(query, QStringLiteral("NotClassified") + number, 0);
            Bind(query, QStringLiteral("StartTimeType") + number, 1);
            int running = 1;
            // With 3 stages, day1..day3 are required and read, while stages 4..10 are bound
            // IsRunning 1 without reading the answer.
            if (stage <= fNumberOfStages) {
                const QByteArray day = "day" + QByteArray::number(stage);
                running = RequiredInteger(entry, day.constData());
            }
            Bind(query, QStringLiteral("IsRunning") + number, running);
        }
        Bind(query, QStringLiteral("ChipRented"), !chip && fOptions.MarkRentChip ? 1 : 0);
        Bind(query, QStringLiteral("ChipReturned"), 0);
        // The element must be present; an empty text stores NULL.
        const QString profile = RequiredText(entry, "userProfileId");
        Bind(query, QStringLiteral("VeskoProfileID"),
            profile.isEmpty() ? Variant::Null() : Variant(ToVeskoInteger(profile, "userProfileId")));
        const int entryServiceID = RequiredInteger(entry, "entryId");
        Bind(query, QStringLiteral("VeskoEntryID"), entryServiceID);
        // An entry counts as paid when its paymentDate text is non-empty; the text is not parsed.
        const bool paid = !RequiredText(entry, "paymentDate").isEmpty();

        query.ExecSQL();
        const int entryID = ReturnedID(query);
        if (paid) {
            // Only paid entries are checked, so two unpaid entries with the same entryId are both
            // imported.
            if (fPaidEntries.contains(entryServiceID))
                throw EVeskoFormat(QStringLiteral("Entry %1 appears twice").arg(entryServiceID));
            fPaidEntries.insert(entryServiceID);
        }
        // Values are imported after the insert because they need the new entry ID.
        ImportEntryValues(entry.child("customFields"), entryID);
    }
}

void TImport::ImportEntryValues(const pugi::xml_node& aValues, int aEntryID)
{
    for (const pugi::xml_node value : aValues.children()) {
        if (!IsElement(value))
            continue;
        const int fieldServiceID = RequiredInteger(value, "fieldId");
        // Values of fields that were not imported are skipped rather than rejected.
        if (!fFieldIDs.contains(fieldServiceID) || !fFieldTypes.contains(fieldServiceID))
            continue;
        const int type = fFieldTypes.value(fieldServiceID);
        TFbQuery& query = type == 1 ? Statement(fTextValue, InsertTextValueSQL)
            : type == 3             ? Statement(fCheckValue, InsertCheckValueSQL)
                                    : Statement(fComboValue, InsertComboValueSQL);
        Bind(query, QStringLiteral("FieldID"), fFieldIDs.value(fieldServiceID));
        Bind(query, QStringLiteral("EntryID"), aEntryID);
        if (type == 1) {
            Bind(query, QStringLiteral("FieldValue"), RequiredText(value, "value"));
        } else if (type == 3) {
            const QString checked = RequiredText(value, "value");
            // An empty value stores 0, not checked.
            Bind(query, QStringLiteral("Checked"), checked.isEmpty() ? 0 : ToVeskoInteger(checked, "value"));
        } else {
            // An empty itemId stores NULL, and an item that was not imported throws.
            const QString item = RequiredText(value, "itemId");
            Variant itemID = Variant::Null();
            if (!item.isEmpty()) {
                const int itemServiceID = ToVeskoInteger(item, "itemId");
                if (!fComboItems.contains(itemServiceID))
                    throw EVeskoFormat(
                        QStringLiteral("Drop-down item %1 of an entry was not imported").arg(itemServiceID));
                itemID = fComboItems.value(itemServiceID);
            }
            Bind(query, QStringLiteral("ValueID"), itemID);
        }
        query.ExecSQL();
    }
}

void TImport::SetPaidAmounts()
{
    // The fee rules read the competition row as this transaction wrote it, into a copy of the
    // import's own: the program-wide record is reloaded on the GUI thread after the commit.
    TFeeSettings fees;
    // This value stays if qrvCompetition has no row, and then the fee settings keep their
    // defaults.
    fees.NumberOfStages = fNumberOfStages;
    {
        auto row = fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
        row->SetSQL(
            QStringLiteral("select EntryDate1, EntryDate2, EntryDate3, EntryDate4, EntryDate5, "
                           "NumberOfStages, OneDayChipRentFee, AllDaysChipRentFee from qrvCompetition"));
        row->Open();
        if (!row->Eof()) {
            // The indexes follow the select's column order: 0 to 4 are EntryDate1..5, then
            // NumberOfStages and the two chip fees.
            for (int k = 0; k < 5; ++k)
                fees.EntryDates[k] = row->Field(k).AsVariant();
            fees.NumberOfStages = row->Field(5).AsInteger();
            fees.OneDayChipRentFee = row->Field(6).AsVariant();
            fees.AllDaysChipRentFee = row->Field(7).AsVariant();
        }
    }

    auto paidUpdate = fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
    paidUpdate->SetSQL(UpdatePaidAmountSQL);

    auto loadQuery = fDatabase.GetFirebirdQueryObject(fQuery->OwnTransaction());
    // The collections are read through loadQuery on the import's transaction, so they see the rows
    // just inserted.
    const TPersistentObjectLoader loader(&fQuery->OwnConnection(), nullptr);
    const auto customFields = loader.LoadCollection<qrvCustomField>({}, loadQuery.get());
    const auto categories = loader.LoadCollection<qrvCategory>({}, loadQuery.get());
    QHash<int, const qrvCategory*> categoryByID;
    // The pointers stay valid while categories lives, which is to the end of this method.
    for (const auto& category : categories)
        categoryByID.insert(category->ID, category.get());

    QStringList feeColumns;
    // Fee columns are named Fee plus the field ID, so field 14 gives Fee14. Only drop-down and
    // checkbox fields with a non-zero ApplyFee get one.
    for (const auto& field : customFields)
        if (field->ApplyFee != 0 && (field->FieldType == 2 || field->FieldType == 3))
            feeColumns << QStringLiteral("Fee%1").arg(field->ID);

    // fQuery is reused for the select. The updates run on paidUpdate, a separate statement, while
    // this cursor stays open.
    TFbQuery& select = *fQuery;
    select.SetSQL(GetCompetitorsWithCustomFieldFeesSQL(customFields));
    for (select.Open(); !select.Eof(); select.Next()) {
        if (!fPaidEntries.contains(select.FieldByName(QStringLiteral("VESKOENTRYID")).AsInteger()))
            continue;
        const int running = GetNumberOfRunningStages(select, fees.NumberOfStages);
        const Variant categoryID = select.FieldByName(QStringLiteral("CATEGORYID")).AsVariant();
        // A NULL category, or an ID not in the map, gives nullptr.
        const qrvCategory* category = categoryID.isEmpty() ? nullptr : categoryByID.value(categoryID.toInt());
        // The amount is start fee plus chip rent plus each non-NULL custom fee. For example, 300 +
        // 50 + Fee14 of 20 gives 370.
        double amount = CalculateStartFee(select.FieldByName(QStringLiteral("STARTFEETYPE")).AsInteger(),
            select.FieldByName(QStringLiteral("ENTRYDATE")).AsVariant(),
            select.FieldByName(QStringLiteral("CUSTOMSTARTFEE")).AsVariant(), running, category, fees);
        amount += CalculateChipRentFee(
            select.FieldByName(QStringLiteral("CHIPRENTED")).AsVariant(), running, fees);
        for (const QString& column : feeColumns) {
            const TFbField fee = select.FieldByName(column);
            if (!fee.IsNull())
                amount += fee.AsFloat();
        }
        ClearParams(*paidUpdate);
        Bind(*paidUpdate, QStringLiteral("PaidAmount"), amount);
        Bind(*paidUpdate, QStringLiteral("ID"), select.FieldByName(QStringLiteral("ID")).AsInteger());
        paidUpdate->ExecSQL();
    }
    select.Close();
}

} // namespace

// A missing or empty element stores NULL; otherwise the date is stored at midnight.
void SetEntryDateParam(
    const char* aElementName, const QString& aParamName, const pugi::xml_node& aCompetition, TFbQuery& aQuery)
{
    const QString text = VeskoText(aCompetition.child(aElementName));
    Bind(aQuery, aParamName, text.isEmpty() ? Variant::Null() : DateValue(ToVeskoDate(text, aElementName)));
}

// Mind the parameter order: one-day element, one-day parameter, query, class, all-days parameter,
// all-days element. Each empty text stores NULL, and any other text must be an amount.
void SetDayFee(const char* aOneDayElement, const QString& aOneDayParam, TFbQuery& aQuery,
    const pugi::xml_node& aClass, const QString& aAllDaysParam, const char* aAllDaysElement)
{
    for (const auto& [element, param] :
        { std::pair { aOneDayElement, &aOneDayParam }, std::pair { aAllDaysElement, &aAllDaysParam } }) {
        const QString text = VeskoText(aClass.child(element));
        Bind(aQuery, *param, text.isEmpty() ? Variant::Null() : Variant(ToVeskoAmount(text, element)));
    }
}

// This replaces aQuery's SQL. For 3 stages, Date1..Date3 are the start date plus 0, 1 and 2 days,
// and Date4..Date10 are NULL.
void UpdateCompetitionFromNode(const pugi::xml_node& aCompetition, TFbQuery& aQuery, int aNumberOfStages)
{
    aQuery.SetSQL(UpdateCompetitionSQL);
    ClearParams(aQuery);
    Bind(aQuery, QStringLiteral("Name"), RequiredText(aCompetition, "name"));
    Bind(aQuery, QStringLiteral("Organizer"), RequiredText(aCompetition, "organizer"));
    Bind(aQuery, QStringLiteral("Place"), RequiredText(aCompetition, "location"));
    for (int k = 1; k <= 5; ++k) {
        const QByteArray element = "entryDate" + QByteArray::number(k);
        SetEntryDateParam(element.constData(), QStringLiteral("EntryDate%1").arg(k), aCompetition, aQuery);
    }
    Bind(aQuery, QStringLiteral("NumStages"), aNumberOfStages);
    const QDate start = RequiredDate(aCompetition, "competitionStartDate");
    for (int n = 1; n <= 10; ++n)
        Bind(aQuery, QStringLiteral("Date%1").arg(n),
            n <= aNumberOfStages ? DateValue(start.addDays(n - 1)) : Variant::Null());
    // Both chip rent fees must be present in the answer.
    Bind(aQuery, QStringLiteral("OneDayChipRentFee"), RequiredAmount(aCompetition, "oneDayChipRentFee"));
    Bind(aQuery, QStringLiteral("AllDaysChipRentFee"), RequiredAmount(aCompetition, "allDaysChipRentFee"));
    aQuery.ExecSQL();
}

void ParseCompetitionData(const QByteArray& aAnswer, const TFirebirdManager& aDatabase,
    const TImportOptions& aOptions, const std::atomic<bool>* aCanceled)
{
    try {
        pugi::xml_document document;
        // A document that is cut off or damaged fails here, before anything is deleted.
        if (!LoadVeskoAnswer(aAnswer, document))
            throw EVeskoFormat(QStringLiteral("The answer is not a complete XML document"));
        const pugi::xml_node root = document.document_element();
        RaiseOnVeskoError(root, QStringLiteral("ParseCompetitionData"));
        const pugi::xml_node competition = root.child("competitionData");
        if (!competition)
            throw EVeskoFormat(QStringLiteral("The answer has no \"competitionData\" element"));
        // Freeing the import rolls back whatever it did not commit.
        TImport import(aDatabase, aOptions, aCanceled);
        import.Run(root, competition);
    } catch (const QRVBasicException&) {
        // QRVBasicException, such as the one from RaiseOnVeskoError, passes through unchanged.
        // Exceptions not derived from std::exception are not caught here.
        throw;
    } catch (const std::exception& e) {
        // Every other std::exception, including a cancel, is logged as fatal and turned into
        // QRVBasicException 4. The import declared in the try has already been destroyed by then.
        if (ProgramLogger)
            ProgramLogger->FatalError(
                QStringLiteral("ParseCompetitionData: Exception = ") + QString::fromUtf8(e.what()));
        throw QRVBasicException(4, QStringLiteral("Error occured while importing competition data."));
    }
}
