#pragma once

// The pages of the local results server: live results of one stage for runners' phones and for a
// large screen that scrolls the chosen classes.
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
// A page is put together from parts read from the database (see LocalHttpPageParts.h): the
// competition with its classes, each shown class in the stage, and the scroll script. Without a
// page cache every part is read for the request; the server shares the parts between the requests of
// one second, keeps a class's parts while the stamps of its rows (TChangesPart, read once a second
// for every page that shows classes) stay the same, builds them on its few page builders, and
// builds nothing for a client that went away.
// A part reads one pooled query of the database (its own connection and transaction, never the GUI
// thread's) and ends that transaction when done (a failure rolls back; a connection that cannot even
// roll back leaves the pool). A page reads the settings from one CurrentSettings() copy. Texts from
// the database are HTML-escaped; the organiser's own top and bottom HTML codes go in verbatim. Only
// integers the program checked reach the SQL text.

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

class TFirebirdManager;
class TLocalHttpPageCache;
class TPageBuilders;
class TSettings;
struct TCompetitionPart;
struct TClassPart;
struct TScriptPart;

// A request as the pages see it.
struct TLocalHttpRequest
{
    QString RemoteAddress;
    QString Document; // the path, decoded
    QString Query; // the query text as received (still encoded), without "?"
};

// UTF-8 text sent as it is; a part of a page shared by every answer that holds it.
using TPagePiece = std::shared_ptr<const std::string>;
TPagePiece MakePiece(const QString& aText);

struct TLocalHttpResponse
{
    int Status = 200;
    QString ContentType = QStringLiteral("text/html");
    QString CharSet = QStringLiteral("utf-8");
    // The body: these pieces one after the other.
    std::vector<TPagePiece> Body;
    // The client went away before its page was ready: the page was not built, nothing is sent.
    bool ClientGone = false;

    void Append(const QString& aText) { Body.push_back(MakePiece(aText)); }
    std::size_t Size() const;
    // The whole body as text.
    QString Text() const;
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
    // Parts shared between the requests of one second, built on Builders (see TLocalHttpPageCache);
    // either null: every part is read for the request, on the calling thread.
    TLocalHttpPageCache* Cache = nullptr;
    TPageBuilders* Builders = nullptr;
    // Whether the request's client went away (may be empty: never); asked while the page waits for
    // its parts, also from the builders' threads.
    std::function<bool()> ClientGone;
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

// Answers one GET. Every failure is caught here.
void HandleLocalHttpGet(
    const TLocalHttpPageSource& aSource, const TLocalHttpRequest& aRequest, TLocalHttpResponse& aResponse);

// The page head: with the metas of a phone's screen when aMobile, with a white body when aInverse
// (else black); and the page's end.
QString HtmlHead(bool aMobile, bool aInverse);
QString HtmlTail();
// The body becomes the page head; the page's end is appended.
void AppendHtmlHead(TLocalHttpResponse& aResponse, bool aMobile, bool aInverse);
void AppendHtmlTail(TLocalHttpResponse& aResponse);
// The stage after a page's title: "<br><font size="2">(stage N)</font>".
QString StageSuffix(int aStage);

// The first aLength characters (UTF-16 units) and "..." when the text is longer; a surrogate pair
// is never split (the cut then comes one unit earlier).
QString TruncateWithEllipsis(const QString& aText, int aLength);
// & < > " and ' as entities.
QString HtmlEscape(const QString& aText);

// The pages put together from their parts.
void BuildDefaultResultsPage(const TSettings& aSettings, const TCompetitionPart& aCompetition, int aStage,
    TLocalHttpResponse& aResponse);
void BuildClassResultsPage(const TClassPart& aClass, TLocalHttpResponse& aResponse);
void BuildClassesForScrollingResultsPage(const TCompetitionPart& aCompetition, TLocalHttpResponse& aResponse);
// aClasses: the chosen classes' parts in the order of their names.
void BuildScrollingResultsPage(const TSettings& aSettings, const TCompetitionPart& aCompetition, int aStage,
    const std::vector<const TClassPart*>& aClasses, const TScriptPart& aScript,
    TLocalHttpResponse& aResponse);
