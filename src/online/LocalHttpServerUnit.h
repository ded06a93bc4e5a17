#pragma once

// The pages of the local results server: live results of one stage for runners' phones and for a
// large screen that scrolls the chosen classes. Every request builds its page from the competition
// database at that moment; nothing is cached and nothing is written.
//
// Four pages, chosen by a case-sensitive substring of the request's document (in this order):
//   "ClassResults"               the results of one class for a phone (ID=class)
//   "ClassesForScrollingResults" a form to choose the classes of the scrolling screen
//   "ScrollingResults"           the scrolling table of the chosen classes (ClassID…=class, …)
//   anything else                the default page: one link per class
// A `Stage` parameter chooses the stage; missing, empty, not a 32-bit decimal integer, or 0 gives
// the settings' LocalServerStage.
//
// Answers other than 200 carry a short plain-text page: 503 while no competition is open, 400 for a
// stage outside 1..the competition's stages or a ClassID value that is not an integer, 500 when the
// page cannot be built (the error goes to the program log, never to the client).
//
// A page reads one pooled query of the database it is given (its own connection and transaction,
// never the GUI thread's), ends that transaction when done (a failure rolls back; a connection that
// cannot even roll back leaves the pool), and reads the settings from one CurrentSettings() copy.
// Texts from the database are HTML-escaped; the organiser's own top and bottom HTML codes go in
// verbatim. Only integers the program checked reach the SQL text.

#include "shell/ServedRequest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TFairTurns;
class TFbQuery;
class TFirebirdManager;
class TLocalHttpPageCache;
class TSettings;

// A request as the pages see it.
struct TLocalHttpRequest
{
    QString RemoteAddress;
    QString Document; // the path, decoded
    QString Query; // the query text as received (still encoded), without "?"
};

struct TLocalHttpResponse
{
    int Status = 200;
    QString ContentType = QStringLiteral("text/html");
    QString CharSet = QStringLiteral("utf-8");
    QString Body;
    // The body in UTF-8 as it is sent, when it was encoded once for many requests (a shared page);
    // null: Body is encoded for this request.
    std::shared_ptr<const std::string> EncodedBody;
};

// One served request, as the results-server window logs it (the shell's type, which the main
// window's SomeUpdate hands on). Each request hands over its own copy.
using TLocalHttpRequestInfo = TServedRequestInfo;

// Gets every request before its page is built, on the server's thread. It must return at once and
// never wait for the GUI thread (queue the copy and go on): a stop in the middle of a request waits
// for that request.
using TLocalHttpRequestLog = std::function<void(const TLocalHttpRequestInfo& aRequest)>;

// Where the pages read from.
struct TLocalHttpPageSource
{
    TFirebirdManager* Database = nullptr; // null: no competition is open
    QString ProgramFolder; // the script lies in its folder "javascript"; empty: GetProgramFolder()
    TLocalHttpRequestLog RequestLog; // may be empty
    // Class results pages shared between the requests of one second (see TLocalHttpPageCache);
    // null: every page is built for its request.
    TLocalHttpPageCache* Cache = nullptr;
    // Pages that read the database take a turn here first; null: no limit.
    TFairTurns* Builders = nullptr;
};

// The parameters of a query text, in request order, names and values decoded ("+" is a blank).
class TLocalHttpQuery
{
public:
    explicit TLocalHttpQuery(const QString& aQuery);

    // The value of the first parameter of that name, compared without regard to case.
    std::optional<QString> Value(const QString& aName) const;
    // The values of every parameter whose name begins with aPrefix (case-sensitive), in order.
    QStringList ValuesWithPrefix(const QString& aPrefix) const;

private:
    std::vector<std::pair<QString, QString>> fParameters;
};

// A 32-bit decimal integer: an optional sign and digits, nothing else.
std::optional<int> ParseDecimalInt32(const QString& aText);

// What one page reads: the settings copy of the request and its pooled query (own connection and
// transaction), with the competition row read for it.
struct TLocalHttpPageContext
{
    const TSettings& Settings;
    TFirebirdManager& Database;
    TFbQuery& Query;
    QString ProgramFolder;
    QString CompetitionName;
    int NumberOfStages = 0;
};

// Answers one GET. Every failure is caught here.
void HandleLocalHttpGet(
    const TLocalHttpPageSource& aSource, const TLocalHttpRequest& aRequest, TLocalHttpResponse& aResponse);

// The body becomes the page head: with the metas of a phone's screen when aMobile, with a white
// body when aInverse (else black).
void AppendHtmlHead(TLocalHttpResponse& aResponse, bool aMobile, bool aInverse);
void AppendHtmlTail(TLocalHttpResponse& aResponse);

// The first aLength characters (UTF-16 units) and "..." when the text is longer; a surrogate pair
// is never split (the cut then comes one unit earlier).
QString TruncateWithEllipsis(const QString& aText, int aLength);
// & < > " and ' as entities.
QString HtmlEscape(const QString& aText);

// The pages. They raise on a database failure; HandleLocalHttpGet turns that into a 500.
void BuildDefaultResultsPage(
    const TLocalHttpPageContext& aContext, int aStage, TLocalHttpResponse& aResponse);
void BuildClassResultsPage(const TLocalHttpPageContext& aContext, int aStage, const TLocalHttpQuery& aQuery,
    TLocalHttpResponse& aResponse);
void BuildClassesForScrollingResultsPage(
    const TLocalHttpPageContext& aContext, TLocalHttpResponse& aResponse);
// aClassIDs: the checked values of the ClassID parameters.
void BuildScrollingResultsPage(const TLocalHttpPageContext& aContext, int aStage, const QList<int>& aClassIDs,
    TLocalHttpResponse& aResponse);
