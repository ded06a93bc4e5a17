/*
 * Speaks the entries service's SOAP 1.2 protocol and copies the fetched entries into a competition
 * database. Envelope builds each request around a parameter writer for its operation. Call posts
 * the request to EntriesService.asmx and turns SOAP faults into ESoapFault, including faults sent
 * with an HTTP error status. It then returns the operation's Result element, which the Read
 * functions map into EntriesResult or archive rows; a malformed integer also ends as ESoapFault.
 * The Write functions produce the element layout the Read functions accept.
 * CopyEntriesIntoCompetition inserts categories, countries, clubs and competitors in one
 * transaction and refuses a database that already holds competitors. GetEntriesIntoOpenCompetition
 * runs the fetch and the copy for the open competition, with credentials taken from the current
 * settings.
 */
#include "online/EntriesService.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/VeskoAnswers.h"

#include <QHash>
#include <cstring>
#include <functional>
#include <sstream>

namespace {

// Namespace of SOAP 1.2 envelopes, bound to the soap12 prefix in every request.
const char* const SoapEnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";

// --- writing

void AddText(pugi::xml_node aParent, const char* aName, const QString& aValue)
{
    // Every call appends a new element, so writing one name twice gives two elements. The text is
    // stored as UTF-8 bytes.
    aParent.append_child(aName).text().set(aValue.toUtf8().constData());
}

void AddInteger(pugi::xml_node aParent, const char* aName, std::int32_t aValue)
{
    aParent.append_child(aName).text().set(aValue);
}

void AddOptional(pugi::xml_node aParent, const char* aName, const std::optional<QString>& aValue)
{
    // An absent value writes no element, which ReadOptional reads back as nullopt. An empty string
    // still writes the element.
    if (aValue)
        AddText(aParent, aName, *aValue);
}

template <class T, class Writer>
void AddArray(pugi::xml_node aParent, const char* aName, const char* aItemName,
    const std::optional<std::vector<T>>& aItems, Writer aWriter)
{
    // An absent list writes no wrapper. An empty list still writes the wrapper with no items,
    // which ReadArray reads back as an empty vector rather than nullopt.
    if (!aItems)
        return;
    pugi::xml_node array = aParent.append_child(aName);
    for (const T& item : *aItems)
        aWriter(array.append_child(aItemName), item);
}

void WriteCompetitor(pugi::xml_node aElement, const Competitor& aValue)
{
    // Integers are always written, 0 included; the two names are written only when present.
    AddInteger(aElement, "VeskoEntryID", aValue.VeskoEntryID);
    AddInteger(aElement, "VeskoProfileID", aValue.VeskoProfileID);
    AddOptional(aElement, "FirstName", aValue.FirstName);
    AddOptional(aElement, "LastName", aValue.LastName);
    AddInteger(aElement, "CategoryID", aValue.CategoryID);
    AddInteger(aElement, "ChipNumber", aValue.ChipNumber);
}

void WriteClub(pugi::xml_node aElement, const Club& aValue)
{
    AddInteger(aElement, "VeskoClubID", aValue.VeskoClubID);
    AddInteger(aElement, "VeskoClubProfileID", aValue.VeskoClubProfileID);
    AddOptional(aElement, "LongName", aValue.LongName);
    AddOptional(aElement, "ShortName", aValue.ShortName);
    // Each club's competitors go under a Competitors wrapper, with one Competitor element per
    // entry.
    AddArray(aElement, "Competitors", "Competitor", aValue.Competitors, WriteCompetitor);
}

void WriteCountry(pugi::xml_node aElement, const Country& aValue)
{
    AddInteger(aElement, "VeskoID", aValue.VeskoID);
    AddOptional(aElement, "LongName", aValue.LongName);
    AddOptional(aElement, "ShortName", aValue.ShortName);
    AddArray(aElement, "Clubs", "Club", aValue.Clubs, WriteClub);
}

void WriteCategory(pugi::xml_node aElement, const Category& aValue)
{
    AddInteger(aElement, "VeskoID", aValue.VeskoID);
    AddOptional(aElement, "CategoryName", aValue.CategoryName);
}

// --- reading

const char* LocalName(const pugi::xml_node& aNode)
{
    const char* name = aNode.name();
    // Any namespace prefix is dropped by taking what follows the first colon: "soap:Body" gives
    // "Body", while "Body" stays as it is.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node Child(const pugi::xml_node& aParent, const char* aLocalName)
{
    // Only the first matching element child is returned; text, comments and later duplicates are
    // skipped. A null node comes back when nothing matches, and also when aParent itself is null.
    for (const pugi::xml_node child : aParent.children())
        if (child.type() == pugi::node_element && std::strcmp(LocalName(child), aLocalName) == 0)
            return child;
    return {};
}

bool IsNil(const pugi::xml_node& aNode)
{
    for (const pugi::xml_attribute attribute : aNode.attributes()) {
        const char* name = attribute.name();
        const char* colon = std::strchr(name, ':');
        // An attribute counts as nil under any prefix, but only when its value is exactly "true";
        // nil="1" does not count.
        if (std::strcmp(colon ? colon + 1 : name, "nil") == 0 && std::strcmp(attribute.value(), "true") == 0)
            return true;
    }
    return false;
}

std::int32_t ReadInteger(const pugi::xml_node& aParent, const char* aName)
{
    const pugi::xml_node child = Child(aParent, aName);
    // A missing element reads as 0, so an absent ID or chip number cannot be told apart from zero.
    // A present value that does not parse throws; GetEntries and GetArchive turn that
    // runtime_error into ESoapFault.
    if (!child)
        return 0;
    const auto value = ParseVeskoInteger(VeskoText(child).trimmed());
    if (!value)
        throw std::runtime_error(std::string("SOAP value ") + aName + " is not an integer");
    return *value;
}

std::optional<QString> ReadOptional(const pugi::xml_node& aParent, const char* aName)
{
    const pugi::xml_node child = Child(aParent, aName);
    // Both a missing element and a nil one give nullopt. An empty element gives an empty string,
    // and unlike integers the text is not trimmed.
    if (!child || IsNil(child))
        return std::nullopt;
    return VeskoText(child);
}

template <class T, class Reader>
std::optional<std::vector<T>> ReadArray(
    const pugi::xml_node& aParent, const char* aName, const char* aItemName, Reader aReader)
{
    const pugi::xml_node array = Child(aParent, aName);
    // A missing or nil wrapper gives nullopt. The items are the element children with the item's
    // local name, in document order; any other child is ignored.
    if (!array || IsNil(array))
        return std::nullopt;
    std::vector<T> items;
    for (const pugi::xml_node item : array.children())
        if (item.type() == pugi::node_element && std::strcmp(LocalName(item), aItemName) == 0)
            items.push_back(aReader(item));
    return items;
}

Competitor ReadCompetitor(const pugi::xml_node& aElement)
{
    Competitor value;
    // Any field may be absent: integers then read as 0 and names as nullopt. A non-integer value
    // throws out of the whole read.
    value.VeskoEntryID = ReadInteger(aElement, "VeskoEntryID");
    value.VeskoProfileID = ReadInteger(aElement, "VeskoProfileID");
    value.FirstName = ReadOptional(aElement, "FirstName");
    value.LastName = ReadOptional(aElement, "LastName");
    value.CategoryID = ReadInteger(aElement, "CategoryID");
    value.ChipNumber = ReadInteger(aElement, "ChipNumber");
    return value;
}

Club ReadClub(const pugi::xml_node& aElement)
{
    Club value;
    value.VeskoClubID = ReadInteger(aElement, "VeskoClubID");
    value.VeskoClubProfileID = ReadInteger(aElement, "VeskoClubProfileID");
    value.LongName = ReadOptional(aElement, "LongName");
    value.ShortName = ReadOptional(aElement, "ShortName");
    value.Competitors = ReadArray<Competitor>(aElement, "Competitors", "Competitor", ReadCompetitor);
    return value;
}

Country ReadCountry(const pugi::xml_node& aElement)
{
    Country value;
    value.VeskoID = ReadInteger(aElement, "VeskoID");
    value.LongName = ReadOptional(aElement, "LongName");
    value.ShortName = ReadOptional(aElement, "ShortName");
    value.Clubs = ReadArray<Club>(aElement, "Clubs", "Club", ReadClub);
    return value;
}

Category ReadCategory(const pugi::xml_node& aElement)
{
    Category value;
    value.VeskoID = ReadInteger(aElement, "VeskoID");
    value.CategoryName = ReadOptional(aElement, "CategoryName");
    return value;
}

// --- envelopes

QByteArray Envelope(const char* aOperation, const std::function<void(pugi::xml_node)>& aParameters)
{
    pugi::xml_document document;
    // The envelope uses the fixed soap12 prefix. The operation element is put in the service's
    // namespace as its default namespace, and the caller's parameters are added inside it.
    pugi::xml_node envelope = document.append_child("soap12:Envelope");
    envelope.append_attribute("xmlns:soap12").set_value(SoapEnvelopeNamespace);
    pugi::xml_node operation = envelope.append_child("soap12:Body").append_child(aOperation);
    operation.append_attribute("xmlns").set_value(EntriesServiceNamespace.toUtf8().constData());
    aParameters(operation);
    std::ostringstream text;
    // The document is saved raw, without pugixml's own declaration. The utf-8 declaration is then
    // prepended by hand, and the body carries no indentation.
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + QByteArray::fromStdString(text.str());
}

// The fault of a SOAP answer's body, when it is one.
std::optional<QString> FaultText(const pugi::xml_node& aBody)
{
    const pugi::xml_node fault = Child(aBody, "Fault");
    if (!fault)
        return std::nullopt;
    const QString code = VeskoText(Child(Child(fault, "Code"), "Value")).trimmed();
    const QString reason = VeskoText(Child(Child(fault, "Reason"), "Text")).trimmed();
    // A fault with code "soap:Receiver" and reason "X" gives "SOAP fault soap:Receiver: X". An
    // empty code is shown as "(no code)".
    return QStringLiteral("SOAP fault %1: %2")
        .arg(code.isEmpty() ? QStringLiteral("(no code)") : code, reason);
}

pugi::xml_node BodyOf(const pugi::xml_document& aDocument)
{
    const pugi::xml_node envelope = aDocument.document_element();
    // The root must have the local name Envelope. Any other root gives a null node, which Call
    // reports as not being a SOAP envelope.
    if (std::strcmp(LocalName(envelope), "Envelope") != 0)
        return {};
    return Child(envelope, "Body");
}

} // namespace

void WriteSoapValue(pugi::xml_node aElement, const EntriesResult& aValue)
{
    // Writes in the element layout ReadEntriesResult looks for: Status and Quota always,
    // everything else only when present.
    AddInteger(aElement, "Status", aValue.Status);
    AddOptional(aElement, "ErrorMessage", aValue.ErrorMessage);
    AddInteger(aElement, "Quota", aValue.Quota);
    AddArray(aElement, "Countries", "Country", aValue.Countries, WriteCountry);
    AddArray(aElement, "Categories", "Category", aValue.Categories, WriteCategory);
}

void WriteSoapValue(pugi::xml_node aElement, const VeskoArchiveCompetitor_View& aValue)
{
    // Same layout that ReadVeskoArchiveCompetitor_View reads: ID always, the names only when
    // present.
    AddInteger(aElement, "ID", aValue.ID);
    AddOptional(aElement, "FirstName", aValue.FirstName);
    AddOptional(aElement, "LastName", aValue.LastName);
    AddOptional(aElement, "ClubShortName", aValue.ClubShortName);
    AddOptional(aElement, "ClubLongName", aValue.ClubLongName);
}

EntriesResult ReadEntriesResult(const pugi::xml_node& aElement)
{
    EntriesResult value;
    // Status and Quota read as 0 when absent. A parse error leaves as a plain runtime_error, which
    // GetEntries wraps.
    value.Status = ReadInteger(aElement, "Status");
    value.ErrorMessage = ReadOptional(aElement, "ErrorMessage");
    value.Quota = ReadInteger(aElement, "Quota");
    value.Countries = ReadArray<Country>(aElement, "Countries", "Country", ReadCountry);
    value.Categories = ReadArray<Category>(aElement, "Categories", "Category", ReadCategory);
    return value;
}

VeskoArchiveCompetitor_View ReadVeskoArchiveCompetitor_View(const pugi::xml_node& aElement)
{
    VeskoArchiveCompetitor_View value;
    value.ID = ReadInteger(aElement, "ID");
    value.FirstName = ReadOptional(aElement, "FirstName");
    value.LastName = ReadOptional(aElement, "LastName");
    value.ClubShortName = ReadOptional(aElement, "ClubShortName");
    value.ClubLongName = ReadOptional(aElement, "ClubLongName");
    return value;
}

QByteArray GetEntriesEnvelope(std::int32_t aCompetitionID, const QString& aEmail, const QString& aPassword)
{
    return Envelope("GetEntries", [&](pugi::xml_node aOperation) {
        // The parameters are written in the order CompetitionID, Email, Password.
        AddInteger(aOperation, "CompetitionID", aCompetitionID);
        AddText(aOperation, "Email", aEmail);
        AddText(aOperation, "Password", aPassword);
    });
}

QByteArray GetArchiveEnvelope()
{
    // GetArchive takes no parameters, so its operation element stays empty.
    return Envelope("GetArchive", [](pugi::xml_node) {});
}

EntriesServiceSoap::EntriesServiceSoap(QString aAddress, THttpOptions aOptions)
    : fAddress(std::move(aAddress))
    , fHttp(std::move(aOptions))
{
}

pugi::xml_node EntriesServiceSoap::Call(
    const char* aOperation, const QByteArray& aEnvelope, pugi::xml_document& aAnswer)
{
    QString address = fAddress.trimmed();
    // Trailing slashes are removed, so an address ending in one or more slashes gives the same URL
    // as one without them.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    THttpRequest request;
    request.Url = QUrl(address + QStringLiteral("/EntriesService.asmx"));
    request.Post = true;
    request.Body = aEnvelope;
    // SOAP 1.2 carries the action in the content type. Here it is the service namespace with the
    // operation name appended directly, with nothing added between them.
    request.ContentType = "application/soap+xml; charset=utf-8; action=\"" + EntriesServiceNamespace.toUtf8()
        + aOperation + "\"";
    // The answer limit is 64 × 1024 × 1024 = 67,108,864 bytes.
    request.MaxBytes = 64 * 1024 * 1024;
    request.KeepErrorBody = true; // a SOAP 1.2 fault comes with status 500
    QByteArray answer;
    try {
        answer = fHttp.Execute(request);
    } catch (const EHttpError& e) {
        // Only an HTTP status failure whose body is XML holding a SOAP fault becomes ESoapFault.
        // Every other HTTP error, including a status error without a fault, is rethrown unchanged.
        if (e.Kind() == THttpFailure::Status && LoadVeskoAnswer(e.Body(), aAnswer))
            if (const auto fault = FaultText(BodyOf(aAnswer)))
                throw ESoapFault(*fault);
        throw;
    }
    // Even a successful transfer must hold an XML envelope whose body has no fault and contains
    // the operation's Response element. Each failed check throws ESoapFault with its own text.
    if (!LoadVeskoAnswer(answer, aAnswer))
        throw ESoapFault(
            QStringLiteral("The answer of %1 is not an XML document").arg(QLatin1String(aOperation)));
    const pugi::xml_node body = BodyOf(aAnswer);
    if (!body)
        throw ESoapFault(
            QStringLiteral("The answer of %1 is not a SOAP envelope").arg(QLatin1String(aOperation)));
    if (const auto fault = FaultText(body))
        throw ESoapFault(*fault);
    const QByteArray response = QByteArray(aOperation) + "Response";
    const pugi::xml_node result = Child(body, response.constData());
    if (!result)
        throw ESoapFault(QStringLiteral("The answer has no %1").arg(QString::fromLatin1(response)));
    // For "GetEntries" the body must hold GetEntriesResponse, and the node returned is that
    // element's GetEntriesResult child.
    const QByteArray resultName = QByteArray(aOperation) + "Result";
    // A missing Result child gives a null node here, not an exception. GetEntries then returns
    // zeros and absent fields, and GetArchive an empty list. The node lives in aAnswer, so the
    // caller's document must outlive every use of it.
    return Child(result, resultName.constData());
}

EntriesResult EntriesServiceSoap::GetEntries(
    std::int32_t aCompetitionID, const QString& aEmail, const QString& aPassword)
{
    pugi::xml_document answer;
    const pugi::xml_node result
        = Call("GetEntries", GetEntriesEnvelope(aCompetitionID, aEmail, aPassword), answer);
    try {
        // A non-integer value becomes ESoapFault, like the other faults in an answer.
        return ReadEntriesResult(result);
    } catch (const std::runtime_error& e) {
        throw ESoapFault(QString::fromUtf8(e.what()));
    }
}

ArrayOfVeskoArchiveCompetitor_View EntriesServiceSoap::GetArchive()
{
    pugi::xml_document answer;
    const pugi::xml_node result = Call("GetArchive", GetArchiveEnvelope(), answer);
    ArrayOfVeskoArchiveCompetitor_View competitors;
    try {
        // Only element children named VeskoArchiveCompetitor_View are taken, in order; all others
        // are ignored.
        for (const pugi::xml_node item : result.children())
            if (item.type() == pugi::node_element
                && std::strcmp(LocalName(item), "VeskoArchiveCompetitor_View") == 0)
                competitors.push_back(ReadVeskoArchiveCompetitor_View(item));
    } catch (const std::runtime_error& e) {
        throw ESoapFault(QString::fromUtf8(e.what()));
    }
    return competitors;
}

bool CopyEntriesIntoCompetition(const EntriesResult& aEntries, const QString& aDatabaseName)
{
    try {
        const TFirebirdManager database(aDatabaseName);
        // This query's own transaction also carries every insert below, so all of them are
        // committed together at the end. An exception skips that commit.
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabaseName, database);
        query->SetSQL(QStringLiteral("select count(*) from qrvCompetitor"));
        query->Open();
        const int existing = query->Field(0).AsInteger();
        query->Close();
        // The copy runs only into a competition with no competitors. Classes, countries and clubs
        // that already exist are not checked.
        if (existing > 0) {
            ShowMessage(TMsgDlgType::mtWarning,
                Tr(QStringLiteral("STR_ENTRIES_COPY_NEEDS_EMPTY_COMPETITION"),
                    QStringLiteral(
                        "The competition already holds competitors. Copying the entries again would "
                        "repeat every class, club and competitor, so nothing was copied.")));
            return false;
        }
        const auto text = [](const std::optional<QString>& aValue) {
            // An absent string binds NULL; a present one, empty included, binds as text.
            return aValue ? Variant(*aValue) : Variant::Null();
        };
        const auto statement = [&](const QString& aSql) {
            // Each statement is a new query object on the count query's transaction.
            auto result = database.GetFirebirdQueryObject(query->OwnTransaction());
            result->SetSQL(aSql);
            return result;
        };
        auto category = statement(
            QStringLiteral("insert into qrvCategory (CategoryName) values (:CategoryName) returning ID"));
        auto country = statement(QStringLiteral(
            "insert into qrvCountry (LongName, ShortName) values (:LongName, :ShortName) returning ID"));
        auto club = statement(QStringLiteral("insert into qrvClub (LongName, ShortName, CountryID) values "
                                             "(:LongName, :ShortName, :CountryID) returning ID"));
        QString competitorSql
            = QStringLiteral("insert into qrvCompetitor (FirstName, LastName, ClubID, CategoryID, "
                             "IsVacant, VeskoEntryID, VeskoProfileID");
        QString competitorValues = QStringLiteral(
            ") values (:FirstName, :LastName, :ClubID, :CategoryID, 0, :VeskoEntryID, :VeskoProfileID");
        // Ten chip columns, ChipNumber1 to ChipNumber10, are bound as :Chip1 to :Chip10. IsVacant
        // is fixed at 0.
        for (int stage = 1; stage <= 10; ++stage) {
            competitorSql += QStringLiteral(", ChipNumber%1").arg(stage);
            competitorValues += QStringLiteral(", :Chip%1").arg(stage);
        }
        auto competitor = statement(competitorSql + competitorValues + QLatin1Char(')'));

        QHash<int, int> categories;
        // Categories are inserted first so that competitors can map the service's category ID to
        // the new row ID, read back through the RET_ID parameter. If a VeskoID repeats, two rows
        // are inserted and the map keeps the later one.
        for (const Category& item : aEntries.Categories.value_or(ArrayOfCategory {})) {
            category->ParamByName(QStringLiteral("CategoryName")).SetValue(text(item.CategoryName));
            category->ExecSQL();
            categories.insert(item.VeskoID, category->ParamByName(QStringLiteral("RET_ID")).AsInteger());
        }
        // The tree is inserted top down: each club gets its country's new ID, and each competitor
        // its club's new ID.
        for (const Country& countryItem : aEntries.Countries.value_or(ArrayOfCountry {})) {
            country->ParamByName(QStringLiteral("LongName")).SetValue(text(countryItem.LongName));
            country->ParamByName(QStringLiteral("ShortName")).SetValue(text(countryItem.ShortName));
            country->ExecSQL();
            const int countryID = country->ParamByName(QStringLiteral("RET_ID")).AsInteger();
            for (const Club& clubItem : countryItem.Clubs.value_or(ArrayOfClub {})) {
                club->ParamByName(QStringLiteral("LongName")).SetValue(text(clubItem.LongName));
                club->ParamByName(QStringLiteral("ShortName")).SetValue(text(clubItem.ShortName));
                club->ParamByName(QStringLiteral("CountryID")).SetValue(countryID);
                club->ExecSQL();
                const int clubID = club->ParamByName(QStringLiteral("RET_ID")).AsInteger();
                for (const Competitor& person : clubItem.Competitors.value_or(ArrayOfCompetitor {})) {
                    competitor->ParamByName(QStringLiteral("FirstName")).SetValue(text(person.FirstName));
                    competitor->ParamByName(QStringLiteral("LastName")).SetValue(text(person.LastName));
                    competitor->ParamByName(QStringLiteral("ClubID")).SetValue(clubID);
                    // A CategoryID with no matching category in the answer binds NULL.
                    competitor->ParamByName(QStringLiteral("CategoryID"))
                        .SetValue(categories.contains(person.CategoryID)
                                ? Variant(categories.value(person.CategoryID))
                                : Variant::Null());
                    competitor->ParamByName(QStringLiteral("VeskoEntryID")).SetValue(person.VeskoEntryID);
                    competitor->ParamByName(QStringLiteral("VeskoProfileID")).SetValue(person.VeskoProfileID);
                    for (int stage = 1; stage <= 10; ++stage)
                        competitor->ParamByName(QStringLiteral("Chip%1").arg(stage))
                            .SetValue(person.ChipNumber > 0 ? Variant(person.ChipNumber) : Variant::Null());
                    competitor->ExecSQL();
                }
            }
        }
        query->OwnTransaction().Commit();
        return true;
    } catch (const std::exception& e) {
        // Any failure is logged, shown and returned as false. The commit is the last step, so it
        // is never reached.
        if (ProgramLogger)
            ProgramLogger->Error(
                QStringLiteral("Copying the entries service's entries: ") + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

bool GetEntriesIntoOpenCompetition(
    std::int32_t aCompetitionID, const QString& aAddress, const THttpOptions& aOptions)
{
    // Without an open competition nothing is fetched, no message is shown, and the result is
    // false.
    if (!CompetitionDatabase)
        return false;
    const auto settings = CurrentSettings();
    EntriesResult entries;
    try {
        EntriesServiceSoap service(aAddress, aOptions);
        entries = service.GetEntries(aCompetitionID, settings->VeskoEmail, settings->VeskoPassword);
    } catch (const std::exception& e) {
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral("GetEntries: ") + QString::fromUtf8(e.what()));
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
    // The copy opens its own connection to the open competition's database, found by name.
    return CopyEntriesIntoCompetition(entries, CompetitionDatabase->DBName());
}
