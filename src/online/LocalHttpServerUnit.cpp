/*
 * Answers each GET with a results page built from shared parts. HandleLocalHttpGet parses the
 * query, picks the page from the document path and returns 503 while no database is set. It then
 * asks TPageParts in two rounds. First comes the competition part, with the stamps part for pages
 * that show classes. Then come the page's class and script parts, whose builds need that
 * competition part and are checked against those stamps. The body is a list of pieces: parts'
 * pieces are pushed as they are, and only small texts are appended per answer. Any failure becomes
 * a short plain-text page with a status code.
 */
#include "online/LocalHttpServerUnit.h"

#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/biLogger.h"
#include "online/LocalHttpPageCache.h"
#include "online/LocalHttpPageParts.h"

#include <QUrl>
#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Default answers any path that names none of the other three.
enum class TPage { Default, ClassResults, ClassesForScrollingResults, ScrollingResults };

// Matches a case-sensitive substring anywhere in the path, so "/x/ClassResults.htm" is also a
// class page.
TPage RouteOf(const QString& aDocument)
{
    // "ClassesForScrollingResults" also contains "ScrollingResults": the order matters.
    if (aDocument.contains(QLatin1String("ClassResults")))
        return TPage::ClassResults;
    if (aDocument.contains(QLatin1String("ClassesForScrollingResults")))
        return TPage::ClassesForScrollingResults;
    if (aDocument.contains(QLatin1String("ScrollingResults")))
        return TPage::ScrollingResults;
    return TPage::Default;
}

// A short plain page in place of results; never a database message.
void SetPlainPage(TLocalHttpResponse& aResponse, int aStatus, const QString& aText)
{
    aResponse.Status = aStatus;
    aResponse.ContentType = QStringLiteral("text/plain");
    aResponse.CharSet = QStringLiteral("utf-8");
    // Clearing drops whatever the page had appended before, such as a head written before a build
    // raised.
    aResponse.Body.clear();
    aResponse.Append(aText + QLatin1Char('\n'));
}

// Plus signs become spaces before percent-decoding, so an encoded plus stays a plus: "a+b%2Bc"
// gives "a b+c". Escapes are decoded as UTF-8 bytes.
QString Decode(QString aText)
{
    aText.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(aText.toUtf8());
}

// Writes nothing when the program has no logger.
void LogPageFailure(const QString& aMessage)
{
    if (ProgramLogger)
        ProgramLogger->Error(
            QStringLiteral("Exception in TMainForm.LocalHttpServerCommandGet, Error = :") + aMessage);
}

// The log hook must not stop the page.
void LogRequest(const TLocalHttpPageSource& aSource, const TLocalHttpRequest& aRequest)
{
    // The hook is the copy taken under the server's lock for this request; without one nothing is
    // logged.
    if (!aSource.RequestLog)
        return;
    // The method is logged as "GET" for HEAD requests too, and any exception from the hook is
    // swallowed.
    try {
        aSource.RequestLog({ QDateTime::currentDateTime(), aRequest.RemoteAddress, QStringLiteral("GET"),
            aRequest.Document, aRequest.Query });
    } catch (...) {
    }
}

// A missing or bad ID matches no class: the page has no rows.
int ClassIDOf(const TLocalHttpQuery& aQuery)
{
    // The name is matched case-insensitively, but the value must parse as a whole: "ID=abc" or no
    // ID at all gives class 0.
    return ParseDecimalInt32(aQuery.Value(QStringLiteral("ID")).value_or(QString())).value_or(0);
}

using TPart = std::shared_ptr<const TLocalHttpPagePart>;

// The parts one page needs: read for it now on the calling thread, or, with a page cache, claimed
// from it (shared with other requests, built on the page builders).
class TPageParts
{
public:
    // Stage and ClassID only matter for class parts; the other kinds leave them at 0.
    struct TWant
    {
        TLocalHttpPartKind Kind = TLocalHttpPartKind::Competition;
        int Stage = 0;
        int ClassID = 0;
    };

    TPageParts(const TLocalHttpPageSource& aSource, std::shared_ptr<const TSettings> aSettings)
        : fSource(aSource)
        , fSettings(std::move(aSettings))
    {
    }

    // Whether the pages' class parts are kept while the database's stamps say their data did not
    // change (only parts shared between requests are kept at all).
    bool Checked() const { return fSource.Cache && fSource.Builders; }

    // The parts in the order asked (aCompetition: the competition part, for the class parts;
    // aChanges, when known: the stamps the class parts are checked against); nothing when the
    // client went away first. A failed build raises here.
    std::optional<std::vector<TPart>> Get(const std::vector<TWant>& aWanted, const TPart& aCompetition,
        const TChangesPart* aChanges = nullptr) const
    {
        std::vector<TPart> parts;
        // Without a cache and builders, each part is read on this thread in the order asked,
        // nothing is shared and a gone client is never noticed; a failed read raises straight out.
        if (!fSource.Cache || !fSource.Builders) {
            for (const TWant& want : aWanted)
                parts.push_back(std::make_shared<const TLocalHttpPagePart>(BuildOf(want, aCompetition)()));
            return parts;
        }
        // Null when the request has no hook, so the waits below never give up.
        const TLocalHttpPageCache::TClientGone* clientGone
            = fSource.ClientGone ? &fSource.ClientGone : nullptr;
        std::vector<TLocalHttpPageCache::TClaim> claims;
        for (const TWant& want : aWanted) {
            // The competition part is cheap and every page needs it: it never waits behind a long
            // build.
            // So is the stamps' part.
            const bool urgent
                = want.Kind == TLocalHttpPartKind::Competition || want.Kind == TLocalHttpPartKind::Changes;
            // Only class parts are checked, and only when the stamps were read; otherwise the
            // cache keeps them by time alone.
            std::optional<TLocalHttpPageCache::TCheck> check;
            if (aChanges && aChanges->Known && want.Kind == TLocalHttpPartKind::Class)
                check = TLocalHttpPageCache::TCheck { aChanges->VersionOf(want.ClassID), aChanges->ReadFrom };
            // The claim carries the database, this page's settings copy, the kind, stage and
            // class; urgent parts do not queue behind class builds.
            claims.push_back(fSource.Cache->Claim(
                { fSource.Database, fSettings.get(), want.Kind, want.Stage, want.ClassID }, fSettings, urgent,
                BuildOf(want, aCompetition), *fSource.Builders, clientGone, check ? &*check : nullptr));
        }
        // A client that goes away gives its claims up: what nobody else waits for is not built.
        for (const TLocalHttpPageCache::TClaim& claim : claims)
            while (!claim.WaitFor(std::chrono::milliseconds(50)))
                if (clientGone && (*clientGone)())
                    return std::nullopt;
        // Read only after every wait has ended, so a part given up by all its clients shows up
        // here as null.
        for (const TLocalHttpPageCache::TClaim& claim : claims) {
            TPart part = claim.Part();
            if (!part) // given up: every client waiting for it had gone, this one too
                return std::nullopt;
            parts.push_back(std::move(part));
        }
        return parts;
    }

private:
    // The build runs later, maybe on a builder thread, so it captures by value only what it reads:
    // the database pointer, the settings and competition part by shared pointer, and the want.
    TLocalHttpPageCache::TBuild BuildOf(const TWant& aWant, const TPart& aCompetition) const
    {
        TFirebirdManager* database = fSource.Database;
        switch (aWant.Kind) {
        case TLocalHttpPartKind::Competition:
            // The competition and stamps builds ignore aCompetition, which the first round passes
            // as null.
            return [database]() -> TLocalHttpPagePart { return ReadCompetitionPart(*database); };
        case TLocalHttpPartKind::Class:
            return [database, settings = fSettings, aCompetition, aWant]() -> TLocalHttpPagePart {
                // Needs a competition part here; only the second round asks for class parts, and
                // it passes one.
                return ReadClassPart(*database, *settings, std::get<TCompetitionPart>(*aCompetition),
                    aWant.Stage, aWant.ClassID);
            };
        case TLocalHttpPartKind::Changes:
            // Without its stamps a page still has its parts, kept by time alone.
            return [database]() -> TLocalHttpPagePart {
                // A failed read gives a default part whose Known is false, so the page still gets
                // built.
                try {
                    return ReadChangesPart(*database);
                } catch (...) {
                    return TChangesPart();
                }
            };
        // Falls out of the switch to the script build below.
        case TLocalHttpPartKind::Script:
            break;
        }
        // The folder is resolved now, on the request's thread, while fSource is still valid.
        const QString folder = fSource.ProgramFolder.isEmpty() ? GetProgramFolder() : fSource.ProgramFolder;
        return [folder]() -> TLocalHttpPagePart { return ReadScriptPart(folder); };
    }

    // A reference into the caller's source: TPageParts must not outlive it, which is why no build
    // captures it.
    const TLocalHttpPageSource& fSource;
    const std::shared_ptr<const TSettings> fSettings;
};

// The chosen classes' parts in the order of their names (the competition's class list; a class
// newer than that list by its own name), each class once.
std::vector<const TClassPart*> InClassOrder(
    const TCompetitionPart& aCompetition, const std::vector<TPart>& aParts)
{
    // Each class's position in the competition's name-ordered list.
    std::map<int, std::size_t> rank;
    for (std::size_t i = 0; i < aCompetition.Classes.size(); ++i)
        rank.emplace(aCompetition.Classes[i].ID, i);
    std::vector<const TClassPart*> classes;
    for (const TPart& part : aParts)
        if (const auto* c = std::get_if<TClassPart>(part.get()))
            classes.push_back(c);
    const auto key = [&rank](const TClassPart* aClass) {
        const auto found = rank.find(aClass->ClassID);
        // A class missing from that list gets the largest rank, so it sorts after all listed ones,
        // by name and then ID.
        return std::make_tuple(found == rank.end() ? std::numeric_limits<std::size_t>::max() : found->second,
            aClass->ClassName, aClass->ClassID);
    };
    std::sort(classes.begin(), classes.end(),
        [&key](const TClassPart* aClass1, const TClassPart* aClass2) { return key(aClass1) < key(aClass2); });
    return classes;
}

} // namespace

// --- Query

TLocalHttpQuery::TLocalHttpQuery(const QString& aQuery)
{
    // Empty parameters are skipped, so "a&&b=1" holds "a" with an empty value and "b" with "1";
    // order and duplicates are kept.
    for (const QString& part : aQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            fParameters.emplace_back(Decode(part), QString());
        else
            fParameters.emplace_back(Decode(part.left(equals)), Decode(part.mid(equals + 1)));
    }
}

// The first name that matches case-insensitively wins: "stage=2&Stage=3" gives "2".
std::optional<QString> TLocalHttpQuery::Value(const QString& aName) const
{
    for (const auto& [name, value] : fParameters)
        if (name.compare(aName, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// Unlike Value, the prefix is case-sensitive, and every match is returned in query order:
// "ClassID1=5&ClassID2=7" gives 5 then 7, but "classid=5" gives nothing.
QStringList TLocalHttpQuery::ValuesWithPrefix(const QString& aPrefix) const
{
    QStringList values;
    for (const auto& [name, value] : fParameters)
        if (name.startsWith(aPrefix, Qt::CaseSensitive))
            values.append(value);
    return values;
}

// Accepts an optional sign and decimal digits only, with no spaces, and only values within int.
std::optional<int> ParseDecimalInt32(const QString& aText)
{
    qsizetype i = 0;
    if (i < aText.size() && (aText[i] == u'-' || aText[i] == u'+'))
        ++i;
    // An empty text or a lone sign is refused, and so are more than 11 digits, which keeps
    // toLongLong within range.
    if (i == aText.size() || aText.size() - i > 11)
        return std::nullopt;
    for (qsizetype j = i; j < aText.size(); ++j)
        if (aText[j] < u'0' || aText[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong value = aText.toLongLong(&ok);
    // "2147483648" parses as a long long but is over int's maximum, so it gives nothing; "+007"
    // gives 7.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// --- Pieces

TPagePiece MakePiece(const QString& aText)
{
    // Stored as UTF-8 bytes, which is what the answer sends.
    return std::make_shared<const std::string>(aText.toStdString());
}

// Counts bytes, not characters: it is the content length sent.
std::size_t TLocalHttpResponse::Size() const
{
    std::size_t size = 0;
    for (const TPagePiece& piece : Body)
        size += piece->size();
    return size;
}

// Joins the pieces and decodes them as UTF-8.
QString TLocalHttpResponse::Text() const
{
    std::string text;
    text.reserve(Size());
    for (const TPagePiece& piece : Body)
        text += *piece;
    return QString::fromStdString(text);
}

// Counts UTF-16 units, so "...", when added, makes the result longer than aLength; a negative
// length acts as 0 and gives "...".
QString TruncateWithEllipsis(const QString& aText, int aLength)
{
    const qsizetype length = std::max(aLength, 0);
    if (aText.size() <= length)
        return aText;
    qsizetype cut = length;
    // Never splits a surrogate pair: with "ab", an emoji and "c", a length of 3 would end on the
    // emoji's first unit, so the cut falls back to 2 and gives "ab...".
    if (cut > 0 && aText.at(cut - 1).isHighSurrogate())
        --cut;
    return aText.left(cut) + QStringLiteral("...");
}

QString HtmlEscape(const QString& aText)
{
    QString escaped;
    // Reserves an eighth more for the entities, so a few escapes do not reallocate.
    escaped.reserve(aText.size() + aText.size() / 8);
    for (const QChar c : aText) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString HtmlHead(bool aMobile, bool aInverse)
{
    QString head = QStringLiteral("<html>") + QStringLiteral("<head>")
        + QStringLiteral("<META http-equiv=\"content-type\" content=\"text/html\" charset=utf-8>");
    // The viewport tags only go on the phones' pages.
    if (aMobile)
        head += QStringLiteral("<meta content='True' name='HandheldFriendly' />")
            + QStringLiteral("<meta content='width=device-width; initial-scale=1.0; maximum-scale=1.0; "
                             "user-scalable=0;' name='viewport' />")
            + QStringLiteral("<meta name=\"viewport\" content=\"width=device-width\" />");
    head += QStringLiteral("</head>");
    // Inverse means black text on white; the default is white text on black.
    head += aInverse ? QStringLiteral("<body style=\"margin:0px; background:#FFFFFF;color:black;\">")
                     : QStringLiteral("<body style=\"margin:0px; background:#000000;color:white;\">");
    return head;
}

QString HtmlTail()
{
    return QStringLiteral("</body></html>");
}

void AppendHtmlHead(TLocalHttpResponse& aResponse, bool aMobile, bool aInverse)
{
    // Clears the body first, so the head must be the first thing a page appends.
    aResponse.Body.clear();
    aResponse.Append(HtmlHead(aMobile, aInverse));
}

void AppendHtmlTail(TLocalHttpResponse& aResponse)
{
    aResponse.Append(HtmlTail());
}

QString StageSuffix(int aStage)
{
    return QStringLiteral("<br><font size=\"2\">(stage ") + QString::number(aStage)
        + QStringLiteral(")</font>");
}

// --- Pages

void BuildDefaultResultsPage(const TSettings& aSettings, const TCompetitionPart& aCompetition, int aStage,
    TLocalHttpResponse& aResponse)
{
    // The top and bottom HTML come from the settings and are sent as they stand, unescaped.
    AppendHtmlHead(aResponse, true, false);
    aResponse.Append(aSettings.MobileResultsTopHTMLCode
        + QStringLiteral("<div style=\"text-align:center;font-size:40px;\">Results") + StageSuffix(aStage)
        + QStringLiteral("<br><font size=\"2\">powered by Quorva</font></div><br>"));
    // The shared links piece is pushed as it is, not copied.
    aResponse.Body.push_back(aCompetition.DefaultLinks);
    aResponse.Append(aSettings.MobileResultsBottomHTMLCode);
    AppendHtmlTail(aResponse);
}

void BuildClassResultsPage(const TClassPart& aClass, TLocalHttpResponse& aResponse)
{
    // The class part is a whole page, head and tail included, so nothing else is added.
    aResponse.Body.push_back(aClass.ClassPage);
}

void BuildClassesForScrollingResultsPage(const TCompetitionPart& aCompetition, TLocalHttpResponse& aResponse)
{
    AppendHtmlHead(aResponse, false, false);
    // The form sends the chosen boxes to the scrolling page as query parameters of a GET.
    aResponse.Append(QStringLiteral("<form name=\"input\" action=\"ScrollingResults\" method=\"get\">"));
    aResponse.Body.push_back(aCompetition.SelectionBoxes);
    aResponse.Append(QStringLiteral("<input type=\"submit\" value=\"Submit\">") + QStringLiteral("</form>"));
    AppendHtmlTail(aResponse);
}

void BuildScrollingResultsPage(const TSettings& aSettings, const TCompetitionPart& aCompetition, int aStage,
    const std::vector<const TClassPart*>& aClasses, const TScriptPart& aScript, TLocalHttpResponse& aResponse)
{
    AppendHtmlHead(aResponse, false, aSettings.ScrollingResultsInverseColors);
    // Only the competition name is escaped here; the part texts are escaped already.
    aResponse.Append(QStringLiteral("<center><h1>") + HtmlEscape(aCompetition.CompetitionName)
        + QStringLiteral("</h1></center>") + QStringLiteral("<center><h2>Stage") + QString::number(aStage)
        + QStringLiteral("</h2></center><br>") + QStringLiteral("<table>"));
    // Classes with nothing to show leave no rows and add no empty piece.
    for (const TClassPart* c : aClasses)
        if (!c->ScrollingRows->empty())
            aResponse.Body.push_back(c->ScrollingRows);

    // The script's lines end in LF then CR, as the screens have always been sent.
    const QString lineEnd = QStringLiteral("\n\r");
    aResponse.Append(QStringLiteral("</table>") + QStringLiteral("<br>")
        + QStringLiteral("<script type=\"text/javascript\">") + lineEnd + QStringLiteral("SCROLL_DELAY=")
        + QString::number(aSettings.ScrollingResultsScrollDelay) + u';' + lineEnd
        + QStringLiteral("DELAY_ON_START=") + QString::number(aSettings.ScrollingResultsDelayOnStart) + u';'
        + lineEnd + QStringLiteral("DELAY_ON_END=") + QString::number(aSettings.ScrollingResultsDelayOnEnd)
        + u';' + lineEnd);
    // Without the script file only the three delay settings are sent inside the script element.
    if (!aScript.Script->empty())
        aResponse.Body.push_back(aScript.Script);
    aResponse.Append(QStringLiteral("</script>"));
    AppendHtmlTail(aResponse);
}

// --- Dispatch

void HandleLocalHttpGet(
    const TLocalHttpPageSource& aSource, const TLocalHttpRequest& aRequest, TLocalHttpResponse& aResponse)
{
    // One settings copy for the whole page: a change on the GUI thread shows from the next page on.
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    const TLocalHttpQuery query(aRequest.Query);

    std::optional<int> requestedStage;
    if (const std::optional<QString> stageText = query.Value(QStringLiteral("Stage")))
        requestedStage = ParseDecimalInt32(*stageText);
    // A missing, unparsable or zero stage falls back to the stage set for the local server:
    // "Stage=abc" and "Stage=0" both show that stage.
    const int stage = requestedStage && *requestedStage != 0 ? *requestedStage : settings->LocalServerStage;

    // Reset before anything else, so a reused response never keeps an earlier page's body.
    aResponse = TLocalHttpResponse();
    // Logged before the database check, so requests made while no competition is open are logged
    // too.
    LogRequest(aSource, aRequest);

    const TPage page = RouteOf(aRequest.Document);
    if (!aSource.Database) {
        SetPlainPage(aResponse, 503, QStringLiteral("No competition is open."));
        return;
    }
    std::vector<int> classIDs;
    // Only the scrolling page reads class IDs; one bad value refuses the whole page:
    // "ClassID1=3&ClassID2=x" gives 400.
    if (page == TPage::ScrollingResults) {
        for (const QString& value : query.ValuesWithPrefix(QStringLiteral("ClassID"))) {
            const std::optional<int> id = ParseDecimalInt32(value);
            if (!id) {
                SetPlainPage(aResponse, 400, QStringLiteral("A class is not a number."));
                return;
            }
            // A class chosen twice is shown once.
            if (std::find(classIDs.begin(), classIDs.end(), *id) == classIDs.end())
                classIDs.push_back(*id);
        }
    }

    try {
        const TPageParts parts(aSource, settings);
        // The stamps are only read for pages that show class parts, and only when parts are
        // shared.
        const bool checked
            = parts.Checked() && (page == TPage::ClassResults || page == TPage::ScrollingResults);
        std::vector<TPageParts::TWant> first { { TLocalHttpPartKind::Competition } };
        if (checked)
            first.push_back({ TLocalHttpPartKind::Changes });
        // First round: the class builds of the second round need this competition part.
        const auto competitionParts = parts.Get(first, nullptr);
        if (!competitionParts) {
            aResponse.ClientGone = true;
            return;
        }
        const TPart competitionPart = competitionParts->front();
        // With checking, the stamps part is the second of the two asked, so back() is it.
        const TChangesPart* changes = checked ? &std::get<TChangesPart>(*competitionParts->back()) : nullptr;
        const auto& competition = std::get<TCompetitionPart>(*competitionPart);
        // Only a stage of the competition reaches the statements.
        if (page != TPage::ClassesForScrollingResults && (stage < 1 || stage > competition.NumberOfStages)) {
            // Checked for every page but the class selection: with 3 stages, "Stage=4" gives 400,
            // as does a competition with no stages.
            SetPlainPage(aResponse, 400, QStringLiteral("No such stage."));
            return;
        }
        std::vector<TPageParts::TWant> wanted;
        // Without a valid ID this asks for class 0, whose part has no rows.
        if (page == TPage::ClassResults)
            wanted.push_back({ TLocalHttpPartKind::Class, stage, ClassIDOf(query) });
        if (page == TPage::ScrollingResults) {
            for (const int id : classIDs)
                wanted.push_back({ TLocalHttpPartKind::Class, stage, id });
            // Asked last, so the script is the last part got.
            wanted.push_back({ TLocalHttpPartKind::Script });
        }
        // The default and selection pages ask for nothing here and get an empty list.
        const auto got = parts.Get(wanted, competitionPart, changes);
        if (!got) {
            aResponse.ClientGone = true;
            return;
        }
        switch (page) {
        case TPage::ClassResults:
            BuildClassResultsPage(std::get<TClassPart>(*got->front()), aResponse);
            break;
        case TPage::ClassesForScrollingResults:
            BuildClassesForScrollingResultsPage(competition, aResponse);
            break;
        case TPage::ScrollingResults:
            // Sorted by the competition's class order, whatever order the query named the classes
            // in.
            BuildScrollingResultsPage(*settings, competition, stage, InClassOrder(competition, *got),
                std::get<TScriptPart>(*got->back()), aResponse);
            break;
        case TPage::Default:
            BuildDefaultResultsPage(*settings, competition, stage, aResponse);
            break;
        }
    } catch (const std::exception& e) {
        // The message only goes to the log; the client gets the same short text whatever failed.
        LogPageFailure(QString::fromUtf8(e.what()));
        SetPlainPage(aResponse, 500, QStringLiteral("The page could not be built."));
    } catch (...) {
        LogPageFailure(QStringLiteral("unknown error"));
        SetPlainPage(aResponse, 500, QStringLiteral("The page could not be built."));
    }
}
