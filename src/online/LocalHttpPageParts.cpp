#include "online/LocalHttpPageParts.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "online/ResultsPageData.h"
#include "output/expr/ExpressionIdentifiers.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace {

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

// The order the database would give a class's rows: finish type 1 first, then by time, a missing
// time first (as the database orders NULL ascending). Stable: equal keys keep their order.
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

// Every competitor with finish type 1 and a time gets its place in the class; the others none.
// The loaded competitors are all classified, so the class's place table counts as the ranking does.
void SetPositions(const TCompetition& aCompetition, int aStage)
{
    for (const auto& competitor : aCompetition.ListOfCompetitors)
        competitor->Position = HasTime(*competitor, aStage)
            ? Variant(aCompetition.GetStagePlaceInClass(*competitor, aStage))
            : Variant::Null();
}

QString ExpressionText(const TCompetition& aCompetition, const QString& aIdentifier, int aStage)
{
    TParameterList parameters;
    parameters.Add(std::make_unique<TIntegerLiteral>(aStage));
    const TExpressionPtr value = GetCompetitorBoxTextFromExpression(aCompetition, aIdentifier, &parameters);
    return value ? value->AsString() : QString();
}

// A part reads in a read-only transaction of its own that ends with it (a read-only read committed
// transaction costs the database no forced write, a read-write one does at every commit). A failure
// rolls back; a connection that then cannot answer the simplest statement is broken (the server
// went away, the attachment was ended) and is not handed to the next part. The pooled query goes
// back read-write, as its other users expect.
template <class F> void WithPageQuery(TFirebirdManager& aDatabase, F aRead)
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
        aRead(*pooled);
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

// A page written in UTF-8 as it is sent: the markup as it stands, the texts converted on the way.
// Built as a QString and converted afterwards, a big class's page cost twice its memory and most of
// its time in growing and copying.
class TUtf8Page
{
public:
    explicit TUtf8Page(std::size_t aReserve) { fText.reserve(aReserve); }

    // Markup: ASCII.
    TUtf8Page& operator<<(const char* aMarkup)
    {
        fText += aMarkup;
        return *this;
    }
    TUtf8Page& operator<<(QStringView aText)
    {
        // Code points as UTF-8; a lone surrogate becomes U+FFFD, as Qt converts it.
        for (qsizetype i = 0; i < aText.size(); ++i) {
            char32_t c = aText[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), aText[++i].unicode());
            else if (QChar::isSurrogate(c))
                c = 0xFFFD;
            if (c < 0x80) {
                fText += char(c);
            } else if (c < 0x800) {
                fText += char(0xC0 | (c >> 6));
                fText += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                fText += char(0xE0 | (c >> 12));
                fText += char(0x80 | ((c >> 6) & 0x3F));
                fText += char(0x80 | (c & 0x3F));
            } else {
                fText += char(0xF0 | (c >> 18));
                fText += char(0x80 | ((c >> 12) & 0x3F));
                fText += char(0x80 | ((c >> 6) & 0x3F));
                fText += char(0x80 | (c & 0x3F));
            }
        }
        return *this;
    }
    TUtf8Page& operator<<(int aNumber)
    {
        fText += std::to_string(aNumber);
        return *this;
    }

    TPagePiece Piece() { return std::make_shared<const std::string>(std::move(fText)); }

private:
    std::string fText;
};

// The phones' page of one class: its rows ranked, the first row's time as the reference.
TPagePiece ClassPage(const TSettings& aSettings, TCompetition& aCompetition, int aStage)
{
    const auto& competitors = aCompetition.ListOfCompetitors;
    QString className;
    if (!competitors.empty() && competitors.front()->Category)
        className = HtmlEscape(competitors.front()->Category->CategoryName);
    TUtf8Page page(competitors.size() * 900 + 2048);
    page << HtmlHead(true, false) << "<div style=\"text-align:center;font-size:40px\">" << className
         << StageSuffix(aStage) << "</div><br>"
         << "<div style=\"text-align:center;font-size:25px;\"><a href=\"Default\">Back</a></div><br>";

    std::optional<std::int64_t> reference;
    if (!competitors.empty() && HasTime(*competitors.front(), aStage))
        reference = competitors.front()->GetCompetitionTime(aStage).toInt64();
    for (std::size_t i = 0; i < competitors.size(); ++i) {
        TCompetitorForLoad& competitor = *competitors[i];
        QString clubText;
        QString countryText;
        if (competitor.Club) {
            clubText = HtmlEscape(TruncateWithEllipsis(competitor.Club->ShortName, 13));
            if (const qrvCountry* country = aCompetition.GetCountryByID(Variant(competitor.Club->CountryID)))
                countryText = HtmlEscape(country->ShortName);
        }
        const QString nameText
            = HtmlEscape(TruncateWithEllipsis(competitor.FirstName + u' ' + competitor.LastName, 20));

        QString secondRow;
        if (aSettings.MobileResultsShowOverallResultsInSecondRow) {
            aCompetition.CompetitorForExpression = &competitor;
            const QString overallPosition
                = ExpressionText(aCompetition, QStringLiteral("COMPETITOR_OVERALL_POSITION"), aStage);
            secondRow = ExpressionText(aCompetition, QStringLiteral("COMPETITOR_OVERALL_TIME"), aStage);
            if (!overallPosition.isEmpty())
                secondRow += QStringLiteral(" (") + overallPosition + u')';
            aCompetition.CompetitorForExpression = nullptr;
        } else if (i > 0 && reference && HasTime(competitor, aStage)) {
            secondRow
                = FormatTimeHundredths(Variant(competitor.GetCompetitionTime(aStage).toInt64() - *reference),
                    stdfRelativeMMMSS, 0, aSettings.TimeSeparator);
        }

        // The last piece opens a block that no row closes, as the phones have always been sent.
        page << "<div style=\"font-size:18px;text-decoration:none;border-top:solid 1px #FFFFFF;"
                "width:100%;color:white;\">"
             << "<div style=\"float:left;padding-top:10px;padding-bottom:10px;font-size:22px\">"
             << "<div style=\"padding-right:3px;text-align:right;float:left;height:20px;width:35px;"
                "padding-top:10px;padding-bottom:10px;font-size:22px\">"
             << PositionText(competitor) << "</div>"
             << "<div style=\"float:left;font-size:22px;padding-left:10px;\">" << nameText
             << "<span style=\"font-size:18px;color:#666666\"><br>" << clubText << ", " << countryText
             << "</span>"
             << "</div>"
             << "</div>"
             << "<div style=\"float:right;padding-right:10px;padding-top:10px;padding-bottom:10px;"
                "text-align:right;font-size:22px\">"
             << ResultText(competitor, aStage, aSettings)
             << "<span style=\"font-size:18px;color:#FFFFFF\"><br>" << secondRow << "</span>"
             << "</div>"
             << "</div>"
             << "<div style=\"clear: both;\">";
    }
    page << "<br><br><div style=\"text-align:center;font-size:10px\">powered by Quorva</div><br>"
         << HtmlTail();
    return page.Piece();
}

// The class's title row and its rows on the scrolling page, in result order; empty without rows.
TPagePiece ScrollingRows(const TSettings& aSettings, const TCompetition& aCompetition, int aStage)
{
    const auto& competitors = aCompetition.ListOfCompetitors;
    TUtf8Page rows(competitors.size() * 250);
    if (competitors.empty())
        return rows.Piece();
    const TCompetitorForLoad& first = *competitors.front();
    rows << "<tr style=\"font-size:" << aSettings.ScrollingResultsClassNameFontSize
         << "pt;\"><td colspan=5><br><br>"
         << (first.Category ? HtmlEscape(first.Category->CategoryName) : QString()) << "</td></tr>";
    for (const auto& item : competitors) {
        const TCompetitorForLoad& competitor = *item;
        rows << "<tr style=\"font-size:" << aSettings.ScrollingResultsNormalTextFontSize << "pt;\">"
             << "<td>" << PositionText(competitor) << "</td><td>" << HtmlEscape(competitor.FirstName) << " "
             << HtmlEscape(competitor.LastName) << "</td>"
             << "<td align=\"right\">" << ResultText(competitor, aStage, aSettings) << "</td>";
        if (aStage > 1) {
            const bool okOverall = competitor.IsCompetitionTimeOKOverall(aStage);
            const QString overallTime = okOverall
                ? FormatTimeHundredths(Variant(competitor.GetTimeOverall(aStage)),
                    aSettings.ResultsTimeFormat, 0, aSettings.TimeSeparator)
                : GetFinishTypeText(aSettings, 2);
            rows << "<td align=\"right\">&nbsp;&nbsp;&nbsp;" << overallTime << "</td>"
                 << "<td align=\"right\">";
            if (okOverall)
                rows << "(" << aCompetition.GetOverallPlaceInClass(competitor, aStage) << ")";
            rows << "</td>";
        }
        rows << "</tr>";
    }
    return rows.Piece();
}

} // namespace

TCompetitionPart ReadCompetitionPart(TFirebirdManager& aDatabase)
{
    TCompetitionPart part;
    WithPageQuery(aDatabase, [&part](TFbQuery& aQuery) {
        aQuery.SetSQL(QStringLiteral("select first 1 CompetitionName, NumberOfStages from qrvCompetition"));
        aQuery.Open();
        if (!aQuery.Eof()) {
            part.CompetitionName = aQuery.FieldByName(QStringLiteral("COMPETITIONNAME")).AsString();
            part.NumberOfStages = aQuery.FieldByName(QStringLiteral("NUMBEROFSTAGES")).AsInteger();
        }
        aQuery.Close();
        // By name, and classes of the same name by ID: the scrolling page's order too.
        aQuery.SetSQL(QStringLiteral("select ID, CategoryName from qrvCategory order by CategoryName, ID"));
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next())
            part.Classes.push_back({ aQuery.FieldByName(QStringLiteral("ID")).AsInteger(),
                aQuery.FieldByName(QStringLiteral("CATEGORYNAME")).AsString() });
        aQuery.Close();
    });

    TUtf8Page links(part.Classes.size() * 300);
    TUtf8Page boxes(part.Classes.size() * 100);
    for (const TCompetitionPart::TClass& c : part.Classes) {
        const QString name = HtmlEscape(c.Name);
        links
            << "<a href=\"ClassResults?ID=" << c.ID
            << "\" style=\"text-decoration:none;\"><div style=\"font-size:40px;text-decoration:none;"
               "border-top:solid 1px #FFFFFF;width:100%;color:white;padding-top:10px;padding-bottom:10px;\">"
            << name << "</div></a>";
        boxes << "<input type=\"checkbox\" value=\"" << c.ID << "\" name=\"ClassID" << c.ID << "\">" << name
              << "<br>";
    }
    part.DefaultLinks = links.Piece();
    part.SelectionBoxes = boxes.Piece();
    return part;
}

TClassPart ReadClassPart(TFirebirdManager& aDatabase, const TSettings& aSettings,
    const TCompetitionPart& aCompetition, int aStage, int aClassID)
{
    std::unique_ptr<TCompetition> competition;
    WithPageQuery(aDatabase, [&](TFbQuery& aQuery) {
        competition = LoadResultsPageCompetitors(aQuery,
            { aStage, { aClassID }, TResultsPageOrder::Unordered, aCompetition.CompetitionName,
                aCompetition.NumberOfStages });
    });
    auto& competitors = competition->ListOfCompetitors;
    TClassPart part;
    part.ClassID = aClassID;
    if (!competitors.empty() && competitors.front()->Category)
        part.ClassName = competitors.front()->Category->CategoryName;
    // The scrolling screen shows the rows in result order, the phones by place.
    SortAsResultOrder(competitors, aStage);
    SetPositions(*competition, aStage);
    part.ScrollingRows = ScrollingRows(aSettings, *competition, aStage);
    competition->SortCompetitors(cstCategoryAndPosition);
    part.ClassPage = ClassPage(aSettings, *competition, aStage);
    return part;
}

namespace {

// The stamp columns over a row set whose record versions are V and whose row numbers are ID. Each
// sum stays far below 64 bits for any number of rows a competition has.
const QString StampColumns = QStringLiteral(
    "count(*), max(V), sum(mod(V, 1000033)), sum(mod(V, 1000003) * (mod(ID, 1009) + 1 + T * 1009))");

TChangesPart::TStamp StampAt(const TFbQuery& aQuery, int aFirst)
{
    const auto value = [&aQuery](int aIndex) {
        const TFbField field = aQuery.Field(aIndex);
        return field.IsNull() ? std::int64_t(0) : std::int64_t(field.AsLargeInt());
    };
    return { value(aFirst), value(aFirst + 1), value(aFirst + 2), value(aFirst + 3) };
}

} // namespace

TChangesPart::TVersion TChangesPart::VersionOf(int aClassID) const
{
    const auto found = Classes.find(aClassID);
    const TStamp own = found == Classes.end() ? TStamp() : found->second;
    return { own.Rows, own.Newest, own.Sum, own.Weighted, Shared.Rows, Shared.Newest, Shared.Sum,
        Shared.Weighted };
}

TChangesPart ReadChangesPart(TFirebirdManager& aDatabase)
{
    TChangesPart part;
    part.ReadFrom = std::chrono::steady_clock::now();
    WithPageQuery(aDatabase, [&part](TFbQuery& aQuery) {
        aQuery.SetSQL(QStringLiteral("select CategoryID, ") + StampColumns
            + QStringLiteral(" from (select 0 as T, ID, CategoryID, RDB$RECORD_VERSION as V from "
                             "qrvCompetitor) group by CategoryID"));
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next())
            if (!aQuery.Field(0).IsNull())
                part.Classes.emplace(aQuery.Field(0).AsInteger(), StampAt(aQuery, 1));
        aQuery.Close();
        aQuery.SetSQL(QStringLiteral("select ") + StampColumns
            + QStringLiteral(" from (select 1 as T, ID, RDB$RECORD_VERSION as V from qrvCategory "
                             "union all select 2, ID, RDB$RECORD_VERSION from qrvClub "
                             "union all select 3, ID, RDB$RECORD_VERSION from qrvCountry "
                             "union all select 4, ID, RDB$RECORD_VERSION from qrvCompetition)"));
        aQuery.Open();
        part.Shared = StampAt(aQuery, 0);
        aQuery.Close();
    });
    part.Known = true;
    return part;
}

TScriptPart ReadScriptPart(const QString& aProgramFolder)
{
    // The script's lines end in LF then CR, as the screens have always been sent. It is optional:
    // without it the page is still whole.
    const QString lineEnd = QStringLiteral("\n\r");
    QString scriptText;
    QFile script(aProgramFolder + QStringLiteral("/javascript/scroll.js"));
    if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream lines(&script);
        QString line;
        while (lines.readLineInto(&line))
            scriptText += line + lineEnd;
        if (lines.status() != QTextStream::Ok)
            scriptText.clear();
    }
    return { MakePiece(scriptText) };
}
