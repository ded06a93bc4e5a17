#pragma once

#include "online/OnlineSettings.h"
#include "shell/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

// The online entry service's SOAP web service "EntriesService": its answer types and a client that
// speaks SOAP 1.2, document style, to "/EntriesService.asmx" on the service's SOAP address. Only a
// development command uses it.
//
// A text or array property is optional: written to XML only when set, and unset when its element is
// absent from an answer. Integer properties are always written and default to 0 when absent.

// The service's XML namespace; each operation's SOAP action is this followed by its name.
inline const QString EntriesServiceNamespace = QStringLiteral("http://tempuri.org/");

struct Category
{
    std::int32_t VeskoID = 0;
    std::optional<QString> CategoryName;
};

struct Competitor
{
    std::int32_t VeskoEntryID = 0;
    std::int32_t VeskoProfileID = 0;
    std::optional<QString> FirstName;
    std::optional<QString> LastName;
    std::int32_t CategoryID = 0; // a Category's VeskoID in the same answer
    std::int32_t ChipNumber = 0;
};
using ArrayOfCompetitor = std::vector<Competitor>;

struct Club
{
    std::int32_t VeskoClubID = 0;
    std::int32_t VeskoClubProfileID = 0;
    std::optional<QString> LongName;
    std::optional<QString> ShortName;
    std::optional<ArrayOfCompetitor> Competitors;
};
using ArrayOfClub = std::vector<Club>;

struct Country
{
    std::int32_t VeskoID = 0;
    std::optional<QString> LongName;
    std::optional<QString> ShortName;
    std::optional<ArrayOfClub> Clubs;
};
using ArrayOfCountry = std::vector<Country>;
using ArrayOfCategory = std::vector<Category>;

struct EntriesResult
{
    std::int32_t Status = 0;
    std::optional<QString> ErrorMessage;
    std::int32_t Quota = 0;
    std::optional<ArrayOfCountry> Countries;
    std::optional<ArrayOfCategory> Categories;
};

// The service's object chain, carried over as it stands.
struct PersistentBase
{
};
struct XPBaseObject : PersistentBase
{
};
struct XPLiteObject : XPBaseObject
{
};
struct VeskoArchiveCompetitor_View : XPLiteObject
{
    std::int32_t ID = 0;
    std::optional<QString> FirstName;
    std::optional<QString> LastName;
    std::optional<QString> ClubShortName;
    std::optional<QString> ClubLongName;
};
using ArrayOfVeskoArchiveCompetitor_View = std::vector<VeskoArchiveCompetitor_View>;

// Each type's properties as children of aElement, in their order, optionals only when set; arrays
// hold one element per item named after the item's type.
void WriteSoapValue(pugi::xml_node aElement, const EntriesResult& aValue);
void WriteSoapValue(pugi::xml_node aElement, const VeskoArchiveCompetitor_View& aValue);
// Read back from the children of aElement by local name (any namespace prefix). Raises
// std::runtime_error for an integer that does not convert.
EntriesResult ReadEntriesResult(const pugi::xml_node& aElement);
VeskoArchiveCompetitor_View ReadVeskoArchiveCompetitor_View(const pugi::xml_node& aElement);

// The request envelopes, UTF-8.
QByteArray GetEntriesEnvelope(std::int32_t aCompetitionID, const QString& aEmail, const QString& aPassword);
QByteArray GetArchiveEnvelope();

// A SOAP fault from the service, or an answer that is no SOAP answer.
class ESoapFault : public std::runtime_error
{
public:
    explicit ESoapFault(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString())
    {
    }
};

// The client ("EntriesServiceSoap"). Raises EHttpError for transport failures and ESoapFault for a
// fault (its code and reason in the message) or an answer it cannot read.
class EntriesServiceSoap
{
public:
    explicit EntriesServiceSoap(QString aAddress = EntriesServiceAddress(), THttpOptions aOptions = {});

    EntriesResult GetEntries(std::int32_t aCompetitionID, const QString& aEmail, const QString& aPassword);
    ArrayOfVeskoArchiveCompetitor_View GetArchive();

    void Cancel() { fHttp.Cancel(); }

private:
    // The operation's result element from the answer's body.
    pugi::xml_node Call(const char* aOperation, const QByteArray& aEnvelope, pugi::xml_document& aAnswer);

    QString fAddress;
    THttpClient fHttp;
};

// The development command: copies an answer's classes, countries, their clubs and the clubs'
// competitors into the competition database aDatabaseName, in one transaction on a connection of
// its own (a competitor's chip number into every stage when above 0, its class through CategoryID).
// A competition that already holds competitors is refused with a message, since a second copy would
// repeat every class, club and competitor. False when refused or failed (the error is shown).
bool CopyEntriesIntoCompetition(const EntriesResult& aEntries, const QString& aDatabaseName);

// The hidden development command: GetEntries of aCompetitionID with the settings' account, then the
// copy into the open competition (CompetitionDatabase). Runs on the calling thread. A failure is
// shown as an error message; false when nothing was copied.
bool GetEntriesIntoOpenCompetition(std::int32_t aCompetitionID,
    const QString& aAddress = EntriesServiceAddress(), const THttpOptions& aOptions = {});
