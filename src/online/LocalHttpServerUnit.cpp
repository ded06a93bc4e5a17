#include "online/LocalHttpServerUnit.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/TimeFormatting.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "online/FairTurns.h"
#include "online/LocalHttpPageCache.h"
#include "online/ResultsPageData.h"
#include "output/expr/ExpressionIdentifiers.h"

#include <QFile>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <tuple>

namespace {

enum class TPage { Default, ClassResults, ClassesForScrollingResults, ScrollingResults };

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
    aResponse.Body = aText + QLatin1Char('\n');
}

QString Decode(QString aText)
{
    aText.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(aText.toUtf8());
}

void LogPageFailure(const QString& aMessage)
{
    if (ProgramLogger)
        ProgramLogger->Error(
            QStringLiteral("Exception in TMainForm.LocalHttpServerCommandGet, Error = :") + aMessage);
}

// The log hook must not stop the page.
void LogRequest(const TLocalHttpPageSource& aSource, const TLocalHttpRequest& aRequest)
{
    if (!aSource.RequestLog)
        return;
    try {
        aSource.RequestLog({ QDateTime::currentDateTime(), aRequest.RemoteAddress, QStringLiteral("GET"),
            aRequest.Document, aRequest.Query });
    } catch (...) {
    }
}

int IntegerOr(const Variant& aValue, int aDefault)
{
    return aValue.isEmpty() ? aDefault : aValue.toInt();
}

// The finish-type word when the finish type is not 1; else the time (minutes and seconds), empty
// without one.
QString ResultText(const TBaseCompetitor& aCompetitor, int aStage, const TSettings& aSettings)
{
    const int finishType = IntegerOr(aCompetitor.GetFinishType(aStage), 0);
    if (finishType != 1)
        return GetFinishTypeText(aSettings, finishType);
    return FormatTimeHundredths(
        aCompetitor.GetCompetitionTime(aStage), stdfRelativeMMMSS, 0, aSettings.TimeSeparator);
}

bool HasTime(const TBaseCompetitor& aCompetitor, int aStage)
{
    return IntegerOr(aCompetitor.GetFinishType(aStage), 0) == 1
        && !aCompetitor.GetCompetitionTime(aStage).isEmpty();
}

QString PositionText(const TBaseCompetitor& aCompetitor)
{
    return aCompetitor.Position.isEmpty() ? QString() : QString::number(aCompetitor.Position.toInt()) + u'.';
}

QString StageSuffix(int aStage)
{
    return QStringLiteral("<br><font size=\"2\">(stage ") + QString::number(aStage)
        + QStringLiteral(")</font>");
}

// A missing or bad ID matches no class: the page has no rows.
int ClassIDOf(const TLocalHttpQuery& aQuery)
{
    return ParseDecimalInt32(aQuery.Value(QStringLiteral("ID")).value_or(QString())).value_or(0);
}

// The order the database would give the class page's rows: finish type 1 first, then by time, a
// missing time first (as the database orders NULL ascending). Stable: equal keys keep their order.
void SortAsResultOrder(TCompetition::TOwnedList<TCompetitorForLoad>& aCompetitors, int aStage)
{
    const auto key = [aStage](const TCompetitorForLoad& aCompetitor) {
        const Variant time = aCompetitor.GetCompetitionTime(aStage);
        return std::make_tuple(IntegerOr(aCompetitor.GetFinishType(aStage), 0) == 1 ? 0 : 1, !time.isEmpty(),
            time.isEmpty() ? std::int64_t(0) : time.toInt64());
    };
    std::stable_sort(aCompetitors.begin(), aCompetitors.end(),
        [&key](const auto& aItem1, const auto& aItem2) { return key(*aItem1) < key(*aItem2); });
}

// The competitors of the chosen classes on the page's own connection, only the columns the pages use.
std::unique_ptr<TCompetition> LoadCompetitors(
    const TLocalHttpPageContext& aContext, int aStage, const QList<int>& aClassIDs, TResultsPageOrder aOrder)
{
    return LoadResultsPageCompetitors(
        aContext.Query, { aStage, aClassIDs, aOrder, aContext.CompetitionName, aContext.NumberOfStages });
}

// Every competitor with finish type 1 and a time gets its place in the class; the others none.
// The loaded competitors are all classified, so the class's place table counts as the ranking does.
void SetPositions(const TCompetition& aCompetition, int aStage)
{
    for (const auto& competitor : aCompetition.ListOfCompetitors)
        competitor->Position = HasTime(*competitor, aStage)
            ? Variant(aCompetition.GetStagePlaceInClass(*competitor, aStage))
            : Variant::Null();
}

// Runs aRow for each class, in the order of their names.
template <class F> void ForEachClass(TFbQuery& aQuery, F aRow)
{
    aQuery.SetSQL(QStringLiteral("select * from qrvCategory order by CategoryName"));
    aQuery.Open();
    while (!aQuery.Eof()) {
        aRow(aQuery.FieldByName(QStringLiteral("ID")).AsInteger(),
            HtmlEscape(aQuery.FieldByName(QStringLiteral("CATEGORYNAME")).AsString()));
        aQuery.Next();
    }
    aQuery.Close();
}

QString ExpressionText(const TCompetition& aCompetition, const QString& aIdentifier, int aStage)
{
    TParameterList parameters;
    parameters.Add(std::make_unique<TIntegerLiteral>(aStage));
    const TExpressionPtr value = GetCompetitorBoxTextFromExpression(aCompetition, aIdentifier, &parameters);
    return value ? value->AsString() : QString();
}

// The page reads in a read-only transaction of its own that ends with it (a read-only read
// committed transaction costs the database no forced write, a read-write one does at every commit).
// A failure rolls back; a connection that then cannot answer the simplest statement is broken (the
// server went away, the attachment was ended) and is not handed to the next page. The pooled query
// goes back read-write, as its other users expect.
template <class F> void WithPageQuery(TFirebirdManager& aDatabase, F aBuild)
{
    TPooledQuery pooled(aDatabase, false);
    TFbTransaction& transaction = *pooled->Transaction();
    struct TReadWriteAgain
    {
        const TPooledQuery& Pooled;
        ~TReadWriteAgain()
        {
            if (Pooled.get()) // not discarded
                Pooled->Transaction()->SetReadOnly(false);
        }
    } readWriteAgain { pooled };
    const auto end = [&transaction](bool aCommit) {
        if (!transaction.Active())
            return;
        if (aCommit)
            transaction.Commit();
        else
            transaction.Rollback();
    };
    try {
        // A fresh pooled query comes with a read-write transaction started, with nothing done in it.
        end(false);
        transaction.SetReadOnly(true);
        aBuild(*pooled);
        end(true);
    } catch (...) {
        bool healthy = false;
        try {
            pooled->Close();
            end(false);
            pooled->SetSQL(QStringLiteral("select 1 from rdb$database"));
            pooled->Open();
            pooled->Close();
            end(true);
            healthy = true;
        } catch (...) {
        }
        if (!healthy)
            pooled.Discard();
        throw;
    }
}

} // namespace

// --- Query

TLocalHttpQuery::TLocalHttpQuery(const QString& aQuery)
{
    for (const QString& part : aQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            fParameters.emplace_back(Decode(part), QString());
        else
            fParameters.emplace_back(Decode(part.left(equals)), Decode(part.mid(equals + 1)));
    }
}

std::optional<QString> TLocalHttpQuery::Value(const QString& aName) const
{
    for (const auto& [name, value] : fParameters)
        if (name.compare(aName, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

QStringList TLocalHttpQuery::ValuesWithPrefix(const QString& aPrefix) const
{
    QStringList values;
    for (const auto& [name, value] : fParameters)
        if (name.startsWith(aPrefix, Qt::CaseSensitive))
            values.append(value);
    return values;
}

std::optional<int> ParseDecimalInt32(const QString& aText)
{
    qsizetype i = 0;
    if (i < aText.size() && (aText[i] == u'-' || aText[i] == u'+'))
        ++i;
    if (i == aText.size() || aText.size() - i > 11)
        return std::nullopt;
    for (qsizetype j = i; j < aText.size(); ++j)
        if (aText[j] < u'0' || aText[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong value = aText.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// --- Pieces

QString TruncateWithEllipsis(const QString& aText, int aLength)
{
    const qsizetype length = std::max(aLength, 0);
    if (aText.size() <= length)
        return aText;
    qsizetype cut = length;
    if (cut > 0 && aText.at(cut - 1).isHighSurrogate())
        --cut;
    return aText.left(cut) + QStringLiteral("...");
}

QString HtmlEscape(const QString& aText)
{
    QString escaped;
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

void AppendHtmlHead(TLocalHttpResponse& aResponse, bool aMobile, bool aInverse)
{
    QString& body = aResponse.Body;
    body = QStringLiteral("<html>") + QStringLiteral("<head>")
        + QStringLiteral("<META http-equiv=\"content-type\" content=\"text/html\" charset=utf-8>");
    if (aMobile)
        body += QStringLiteral("<meta content='True' name='HandheldFriendly' />")
            + QStringLiteral("<meta content='width=device-width; initial-scale=1.0; maximum-scale=1.0; "
                             "user-scalable=0;' name='viewport' />")
            + QStringLiteral("<meta name=\"viewport\" content=\"width=device-width\" />");
    body += QStringLiteral("</head>");
    body += aInverse ? QStringLiteral("<body style=\"margin:0px; background:#FFFFFF;color:black;\">")
                     : QStringLiteral("<body style=\"margin:0px; background:#000000;color:white;\">");
}

void AppendHtmlTail(TLocalHttpResponse& aResponse)
{
    aResponse.Body += QStringLiteral("</body></html>");
}

// --- Pages

void BuildDefaultResultsPage(const TLocalHttpPageContext& aContext, int aStage, TLocalHttpResponse& aResponse)
{
    AppendHtmlHead(aResponse, true, false);
    QString& body = aResponse.Body;
    body += aContext.Settings.MobileResultsTopHTMLCode;
    body += QStringLiteral("<div style=\"text-align:center;font-size:40px;\">Results") + StageSuffix(aStage)
        + QStringLiteral("<br><font size=\"2\">powered by Quorva</font></div><br>");
    ForEachClass(aContext.Query, [&](int aID, const QString& aName) {
        body += QStringLiteral("<a href=\"ClassResults?ID=") + QString::number(aID)
            + QStringLiteral(
                "\" style=\"text-decoration:none;\"><div style=\"font-size:40px;text-decoration:none;"
                "border-top:solid 1px #FFFFFF;width:100%;color:white;padding-top:10px;padding-bottom:"
                "10px;\">")
            + aName + QStringLiteral("</div></a>");
    });
    body += aContext.Settings.MobileResultsBottomHTMLCode;
    AppendHtmlTail(aResponse);
}

void BuildClassResultsPage(const TLocalHttpPageContext& aContext, int aStage, const TLocalHttpQuery& aQuery,
    TLocalHttpResponse& aResponse)
{
    const TSettings& settings = aContext.Settings;
    AppendHtmlHead(aResponse, true, false);
    const std::unique_ptr<TCompetition> competition
        = LoadCompetitors(aContext, aStage, { ClassIDOf(aQuery) }, TResultsPageOrder::Unordered);
    SortAsResultOrder(competition->ListOfCompetitors, aStage);
    SetPositions(*competition, aStage);
    competition->SortCompetitors(cstCategoryAndPosition);
    const auto& competitors = competition->ListOfCompetitors;

    QString className;
    if (!competitors.empty() && competitors.front()->Category)
        className = HtmlEscape(competitors.front()->Category->CategoryName);
    QString& body = aResponse.Body;
    body += QStringLiteral("<div style=\"text-align:center;font-size:40px\">") + className
        + StageSuffix(aStage) + QStringLiteral("</div><br>")
        + QStringLiteral(
            "<div style=\"text-align:center;font-size:25px;\"><a href=\"Default\">Back</a></div><br>");

    std::optional<std::int64_t> reference;
    if (!competitors.empty() && HasTime(*competitors.front(), aStage))
        reference = competitors.front()->GetCompetitionTime(aStage).toInt64();
    for (std::size_t i = 0; i < competitors.size(); ++i) {
        TCompetitorForLoad& competitor = *competitors[i];
        QString clubText;
        QString countryText;
        if (competitor.Club) {
            clubText = HtmlEscape(TruncateWithEllipsis(competitor.Club->ShortName, 13));
            if (const qrvCountry* country = competition->GetCountryByID(Variant(competitor.Club->CountryID)))
                countryText = HtmlEscape(country->ShortName);
        }
        const QString nameText
            = HtmlEscape(TruncateWithEllipsis(competitor.FirstName + u' ' + competitor.LastName, 20));

        QString secondRow;
        if (settings.MobileResultsShowOverallResultsInSecondRow) {
            competition->CompetitorForExpression = &competitor;
            const QString overallPosition
                = ExpressionText(*competition, QStringLiteral("COMPETITOR_OVERALL_POSITION"), aStage);
            secondRow = ExpressionText(*competition, QStringLiteral("COMPETITOR_OVERALL_TIME"), aStage);
            if (!overallPosition.isEmpty())
                secondRow += QStringLiteral(" (") + overallPosition + u')';
            competition->CompetitorForExpression = nullptr;
        } else if (i > 0 && reference && HasTime(competitor, aStage)) {
            secondRow
                = FormatTimeHundredths(Variant(competitor.GetCompetitionTime(aStage).toInt64() - *reference),
                    stdfRelativeMMMSS, 0, settings.TimeSeparator);
        }

        // The last piece opens a block that no row closes, as the phones have always been sent.
        body
            += QStringLiteral("<div style=\"font-size:18px;text-decoration:none;border-top:solid 1px #FFFFFF;"
                              "width:100%;color:white;\">")
            + QStringLiteral("<div style=\"float:left;padding-top:10px;padding-bottom:10px;font-size:22px\">")
            + QStringLiteral(
                "<div style=\"padding-right:3px;text-align:right;float:left;height:20px;width:35px;"
                "padding-top:10px;padding-bottom:10px;font-size:22px\">")
            + PositionText(competitor) + QStringLiteral("</div>")
            + QStringLiteral("<div style=\"float:left;font-size:22px;padding-left:10px;\">") + nameText
            + QStringLiteral("<span style=\"font-size:18px;color:#666666\"><br>") + clubText
            + QStringLiteral(", ") + countryText + QStringLiteral("</span>") + QStringLiteral("</div>")
            + QStringLiteral("</div>")
            + QStringLiteral(
                "<div style=\"float:right;padding-right:10px;padding-top:10px;padding-bottom:10px;"
                "text-align:right;font-size:22px\">")
            + ResultText(competitor, aStage, settings)
            + QStringLiteral("<span style=\"font-size:18px;color:#FFFFFF\"><br>") + secondRow
            + QStringLiteral("</span>") + QStringLiteral("</div>") + QStringLiteral("</div>")
            + QStringLiteral("<div style=\"clear: both;\">");
    }
    body += QStringLiteral(
        "<br><br><div style=\"text-align:center;font-size:10px\">powered by Quorva</div><br>");
    AppendHtmlTail(aResponse);
}

void BuildClassesForScrollingResultsPage(const TLocalHttpPageContext& aContext, TLocalHttpResponse& aResponse)
{
    AppendHtmlHead(aResponse, false, false);
    QString& body = aResponse.Body;
    body += QStringLiteral("<form name=\"input\" action=\"ScrollingResults\" method=\"get\">");
    ForEachClass(aContext.Query, [&](int aID, const QString& aName) {
        const QString id = QString::number(aID);
        body += QStringLiteral("<input type=\"checkbox\" value=\"") + id + QStringLiteral("\" name=\"ClassID")
            + id + QStringLiteral("\">") + aName + QStringLiteral("<br>");
    });
    body += QStringLiteral("<input type=\"submit\" value=\"Submit\">") + QStringLiteral("</form>");
    AppendHtmlTail(aResponse);
}

void BuildScrollingResultsPage(const TLocalHttpPageContext& aContext, int aStage, const QList<int>& aClassIDs,
    TLocalHttpResponse& aResponse)
{
    const TSettings& settings = aContext.Settings;
    AppendHtmlHead(aResponse, false, settings.ScrollingResultsInverseColors);
    QString& body = aResponse.Body;

    // Without a chosen class the table stays empty instead of sending "in()" to the database.
    std::unique_ptr<TCompetition> competition;
    if (!aClassIDs.isEmpty())
        competition = LoadCompetitors(aContext, aStage, aClassIDs, TResultsPageOrder::ClassNameThenResult);

    body += QStringLiteral("<center><h1>") + HtmlEscape(aContext.CompetitionName)
        + QStringLiteral("</h1></center>") + QStringLiteral("<center><h2>Stage") + QString::number(aStage)
        + QStringLiteral("</h2></center><br>") + QStringLiteral("<table>");
    if (competition) {
        const QString normalRow = QStringLiteral("<tr style=\"font-size:")
            + QString::number(settings.ScrollingResultsNormalTextFontSize) + QStringLiteral("pt;\">");
        int previousClassID = -1;
        for (const auto& item : competition->ListOfCompetitors) {
            TCompetitorForLoad& competitor = *item;
            competitor.Position = HasTime(competitor, aStage)
                ? Variant(competition->GetStagePlaceInClass(competitor, aStage))
                : Variant::Null();
            if (competitor.CategoryID != previousClassID) {
                body += QStringLiteral("<tr style=\"font-size:")
                    + QString::number(settings.ScrollingResultsClassNameFontSize)
                    + QStringLiteral("pt;\"><td colspan=5><br><br>")
                    + (competitor.Category ? HtmlEscape(competitor.Category->CategoryName) : QString())
                    + QStringLiteral("</td></tr>");
                previousClassID = competitor.CategoryID;
            }
            body += normalRow + QStringLiteral("<td>") + PositionText(competitor)
                + QStringLiteral("</td><td>") + HtmlEscape(competitor.FirstName) + u' '
                + HtmlEscape(competitor.LastName) + QStringLiteral("</td>")
                + QStringLiteral("<td align=\"right\">") + ResultText(competitor, aStage, settings)
                + QStringLiteral("</td>");
            if (aStage > 1) {
                const bool okOverall = competitor.IsCompetitionTimeOKOverall(aStage);
                const QString overallTime = okOverall
                    ? FormatTimeHundredths(Variant(competitor.GetTimeOverall(aStage)),
                        settings.ResultsTimeFormat, 0, settings.TimeSeparator)
                    : GetFinishTypeText(settings, 2);
                const QString overallPosition = okOverall
                    ? u'(' + QString::number(competition->GetOverallPlaceInClass(competitor, aStage)) + u')'
                    : QString();
                body += QStringLiteral("<td align=\"right\">&nbsp;&nbsp;&nbsp;") + overallTime
                    + QStringLiteral("</td>") + QStringLiteral("<td align=\"right\">") + overallPosition
                    + QStringLiteral("</td>");
            }
            body += QStringLiteral("</tr>");
        }
    }
    body += QStringLiteral("</table>") + QStringLiteral("<br>");

    // The script's lines end in LF then CR, as the screens have always been sent.
    const QString lineEnd = QStringLiteral("\n\r");
    body += QStringLiteral("<script type=\"text/javascript\">") + lineEnd;
    body += QStringLiteral("SCROLL_DELAY=") + QString::number(settings.ScrollingResultsScrollDelay) + u';'
        + lineEnd;
    body += QStringLiteral("DELAY_ON_START=") + QString::number(settings.ScrollingResultsDelayOnStart) + u';'
        + lineEnd;
    body += QStringLiteral("DELAY_ON_END=") + QString::number(settings.ScrollingResultsDelayOnEnd) + u';'
        + lineEnd;
    // The script is optional: without it the page is still whole.
    QFile script(aContext.ProgramFolder + QStringLiteral("/javascript/scroll.js"));
    if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream lines(&script);
        QString scriptText;
        QString line;
        while (lines.readLineInto(&line))
            scriptText += line + lineEnd;
        if (lines.status() == QTextStream::Ok)
            body += scriptText;
    }
    body += QStringLiteral("</script>");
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
    const int stage = requestedStage && *requestedStage != 0 ? *requestedStage : settings->LocalServerStage;

    aResponse = TLocalHttpResponse();
    LogRequest(aSource, aRequest);

    const TPage page = RouteOf(aRequest.Document);
    if (!aSource.Database) {
        SetPlainPage(aResponse, 503, QStringLiteral("No competition is open."));
        return;
    }
    QList<int> classIDs;
    if (page == TPage::ScrollingResults) {
        for (const QString& value : query.ValuesWithPrefix(QStringLiteral("ClassID"))) {
            const std::optional<int> id = ParseDecimalInt32(value);
            if (!id) {
                SetPlainPage(aResponse, 400, QStringLiteral("A class is not a number."));
                return;
            }
            classIDs.append(*id);
        }
    }

    // Builds the page from the database into aPage; every failure becomes a 500.
    const auto build = [&](TLocalHttpResponse& aPage) {
        std::optional<TFairTurn> turn;
        if (aSource.Builders)
            turn.emplace(*aSource.Builders);
        try {
            WithPageQuery(*aSource.Database, [&](TFbQuery& aQuery) {
                aQuery.SetSQL(
                    QStringLiteral("select first 1 CompetitionName, NumberOfStages from qrvCompetition"));
                aQuery.Open();
                const QString competitionName = aQuery.Eof()
                    ? QString()
                    : aQuery.FieldByName(QStringLiteral("COMPETITIONNAME")).AsString();
                const int numberOfStages
                    = aQuery.Eof() ? 0 : aQuery.FieldByName(QStringLiteral("NUMBEROFSTAGES")).AsInteger();
                aQuery.Close();
                const TLocalHttpPageContext context { *settings, *aSource.Database, aQuery,
                    aSource.ProgramFolder.isEmpty() ? GetProgramFolder() : aSource.ProgramFolder,
                    competitionName, numberOfStages };

                // Only a stage of the competition reaches the statements.
                if (page != TPage::ClassesForScrollingResults && (stage < 1 || stage > numberOfStages)) {
                    SetPlainPage(aPage, 400, QStringLiteral("No such stage."));
                    return;
                }
                switch (page) {
                case TPage::ClassResults:
                    BuildClassResultsPage(context, stage, query, aPage);
                    break;
                case TPage::ClassesForScrollingResults:
                    BuildClassesForScrollingResultsPage(context, aPage);
                    break;
                case TPage::ScrollingResults:
                    BuildScrollingResultsPage(context, stage, classIDs, aPage);
                    break;
                case TPage::Default:
                    BuildDefaultResultsPage(context, stage, aPage);
                    break;
                }
            });
        } catch (const std::exception& e) {
            LogPageFailure(QString::fromUtf8(e.what()));
            SetPlainPage(aPage, 500, QStringLiteral("The page could not be built."));
        } catch (...) {
            LogPageFailure(QStringLiteral("unknown error"));
            SetPlainPage(aPage, 500, QStringLiteral("The page could not be built."));
        }
    };

    if (page != TPage::ClassResults || !aSource.Cache) {
        build(aResponse);
        return;
    }
    try {
        aResponse = aSource.Cache->Page(
            { aSource.Database, settings.get(), stage, ClassIDOf(query) }, settings, [&build] {
                TLocalHttpResponse built;
                build(built);
                return built;
            });
    } catch (...) { // the build catches its own failures; what is left is out of memory
        SetPlainPage(aResponse, 500, QStringLiteral("The page could not be built."));
    }
}
