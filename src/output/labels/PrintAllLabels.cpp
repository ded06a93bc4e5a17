/*
 * Turns one label design into a print run of one job per competitor. CheckPrintAllDesign is meant
 * to run first and refuse a design before any job starts. PrintAllJobs then loads a competition
 * snapshot in the design's sort order and gives each competitor its ID and a club-competitor
 * title. The title also names each job's PDF file through PrintAllPdfFileName, and
 * PrintAllStoppedStatus words the end of an interrupted run.
 */
#include "output/labels/PrintAllLabels.h"

#include "core/base/Functions.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionCheck.h"
#include "output/labels/Labels.h"
#include "output/labels/ResultSheets.h"

QString PrintAllJobTitle(const Variant& aClubID, int aCompetitorID)
{
    // A Null club becomes an empty string, so its padded part is "00000".
    const QString club = aClubID.isEmpty() ? QString() : aClubID.toString();
    return PadTextLeft(club, u'0', 5) + u'_' + PadTextLeft(QString::number(aCompetitorID), u'0', 5);
}

QString CheckPrintAllDesign(const TLabelDesign& aDesign)
{
    // Each job prints the labels of one competitor: a club design would print every club each time.
    if (const QString refused = CheckResultSheetDesign(aDesign); !refused.isEmpty())
        return refused;
    for (const auto& box : aDesign.ListOfBoxes) {
        // Text and image boxes carry no expression to compile, and split-times boxes are not
        // checked as expressions here.
        if (box->BoxType == lbtText || box->BoxType == lbtImage || box->IsSplitTimesBox())
            continue;
        try {
            // A failing expression throws; the first failing box's message becomes the refusal for
            // the whole design, and the remaining boxes are not checked.
            CheckExpression(box->GetExpression(1), etLabels, TExpressionVocabulary::Competitor);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }
    return QString();
}

std::vector<TPrintAllJob> PrintAllJobs(
    const TLabelDesign& aDesign, TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    TCompetition snapshot;
    snapshot.ExpressionType = etLabels;
    snapshot.SortCompetitorsBy = aDesign.SortCompetitorsBy;
    snapshot.SortClubsBy = aDesign.SortClubsBy;
    // The only argument taken from the design is PrintVacants. The sort settings set above decide
    // the order of ListOfCompetitors, and so the order of the jobs.
    snapshot.Load(aDatabase, aConnection, true, true, true, true, true, aDesign.PrintVacants, false, false,
        false, false);
    std::vector<TPrintAllJob> jobs;
    jobs.reserve(snapshot.ListOfCompetitors.size());
    for (const auto& competitor : snapshot.ListOfCompetitors)
        jobs.push_back({ competitor->ID, PrintAllJobTitle(competitor->ClubID, competitor->ID) });
    return jobs;
}

QString PrintAllPdfFileName(const QString& aBaseFileName, const QString& aTitle)
{
    QString base = aBaseFileName;
    // The extension is matched case-insensitively, so "sheets.PDF" gives "sheets_00042_00317.pdf".
    // A name without ".pdf", such as "sheets", just gets the suffix and the extension.
    if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    return base + u'_' + aTitle + QStringLiteral(".pdf");
}

QString PrintAllStoppedStatus(int aPrinted, int aTotal, int aFailed)
{
    return QStringLiteral("Stopped: %1 of %2 printed, %3 failed.").arg(aPrinted).arg(aTotal).arg(aFailed);
}
