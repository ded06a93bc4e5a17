/*
 * Builds the upload document of a competition as one text through a single TUploadXmlWriter. The
 * sections come in a fixed order: competition data with the first start of each stage, countries,
 * classes with their course of each stage, courses with their control codes, clubs, and entries.
 * Each entry carries either start times or results for every stage, depending on aXmlType,
 * optionally split times, and an overall position. The order of the calls is the order of the
 * elements, because the writer only appends, and the text is moved out at the end.
 */
#include "core/evaluation/PunchRecordFixer.h"
#include "core/model/Competition.h"
#include "core/model/UploadXmlWriter.h"

namespace {

// An empty value is written as "0" instead of an empty element. For example, a Null notClassified
// of stage 1 gives <notClassified1>0</notClassified1>.
QString ZeroWhenNull(const Variant& aValue)
{
    return aValue.isEmpty() ? QStringLiteral("0") : TUploadXmlWriter::ValueText(aValue);
}

} // namespace

QString TCompetition::GetXML(
    int aVeskoCompetitionID, bool aGetVacants, TXmlType aXmlType, int aStage, bool aGetSplitTimes) const
{
    TUploadXmlWriter w;
    w.Open(u"document");
    w.Raw(u"version", u"1.0");

    w.Open(u"competitionData");
    // Start-time reports are type 1; every other aXmlType is reported as type 2.
    w.Int(u"reportType", aXmlType == xtStartTimes ? 1 : 2);
    w.Int(u"id", aVeskoCompetitionID);
    // aStage is both the number of stages reported and the upper bound of every stage loop below;
    // stages count from 1, so an aStage of 0 writes no stage elements at all.
    w.Int(u"numberOfStages", aStage);
    for (int n = 1; n <= aStage; ++n)
        w.StageValue(
            u"startTime", n, CompetitionRecord ? CompetitionRecord->GetFirstStart(n) : Variant::Null());
    w.Close(u"competitionData");

    w.Open(u"countries");
    for (const auto& country : ListOfCountries) {
        w.Open(u"country");
        w.Int(u"id", country->ID);
        w.Escaped(u"countryName", country->LongName);
        w.Escaped(u"countryShortName", country->ShortName);
        w.Close(u"country");
    }
    w.Close(u"countries");

    w.Open(u"classes");
    for (const auto& category : ListOfCategories) {
        w.Open(u"class");
        w.Int(u"id", category->ID);
        w.Escaped(u"name", category->CategoryName);
        for (int n = 1; n <= aStage; ++n)
            w.StageValue(u"courseId", n, category->GetCourseID(Variant(n)));
        w.Close(u"class");
    }
    w.Close(u"classes");

    w.Open(u"courses");
    for (const auto& course : ListOfCourses) {
        w.Open(u"course");
        w.Int(u"id", course->ID);
        w.Escaped(u"name", course->CourseName);
        w.Int(u"stage", course->Stage);
        w.Value(u"length", course->Length);
        w.Value(u"climb", course->Climb);
        const int controls = course->GetNumberOfControls();
        // Control texts are typed by the organiser: escaped like names (a plain code is unchanged).
        for (int k = 1; k <= controls; ++k)
            w.Escaped(u"controlCode", course->GetControl(k).toString());
        w.Close(u"course");
    }
    w.Close(u"courses");

    w.Open(u"clubs");
    for (const auto& club : ListOfClubs) {
        w.Open(u"club");
        w.Int(u"id", club->ID);
        w.Escaped(u"longName", club->LongName);
        w.Escaped(u"shortName", club->ShortName);
        w.Int(u"countryId", club->CountryID);
        w.Close(u"club");
    }
    w.Close(u"clubs");

    w.Open(u"entries");
    for (const auto& competitorItem : ListOfCompetitors) {
        const TCompetitorForLoad& c = *competitorItem;
        // Vacant places are left out unless aGetVacants is set; only an IsVacant of exactly 1
        // counts as vacant.
        if (!aGetVacants && c.IsVacant == 1)
            continue;
        w.Open(u"entry");
        w.Int(u"id", c.ID);
        w.Value(u"userProfileId", c.VeskoProfileID);
        w.Value(u"entryId", c.VeskoEntryID);
        // Only the chip number of stage 1 is uploaded, whatever the number of stages.
        w.Value(u"chipNumber", c.GetChipNumber(1));
        w.Escaped(u"firstName", c.FirstName);
        w.Escaped(u"lastName", c.LastName);
        // courseName is always sent empty.
        w.Raw(u"courseName", u"");
        w.Int(u"classId", c.CategoryID);
        w.Value(u"clubId", c.ClubID);
        for (int n = 1; n <= aStage; ++n) {
            if (aXmlType == xtResults) {
                w.StageRaw(u"notClassified", n, ZeroWhenNull(c.GetNotClassified(n)));
                w.StageRaw(u"finishType", n, ZeroWhenNull(c.GetFinishType(n)));
                w.StageValue(u"competitionTime", n, c.GetCompetitionTime(n));
                // A position is given only for a stage whose competition time is OK; otherwise the
                // element is still written, but empty.
                if (c.IsCompetitionTimeOK(n))
                    w.StageRaw(u"position", n, QString::number(GetStagePlaceInClass(c, n)));
                else
                    w.StageRaw(u"position", n, u"");
            } else {
                w.StageValue(u"startTime", n, c.GetStartTime(n));
            }
            if (aGetSplitTimes) {
                w.OpenStage(u"splitTimes", n);
                // The punch lists are indexed from 0, so stage n reads list n - 1;
                // ListOfPunchRecords must hold at least aStage lists.
                for (const auto& record : c.ListOfPunchRecords[size_t(n - 1)]) {
                    w.Open(u"splitTime");
                    w.Int(u"code", record->Code);
                    w.Int(u"timeValid", record->IsTimeValid ? 1 : 0);
                    // A punch without a valid time keeps its code and a timeValid of 0, with empty
                    // leg and total times.
                    if (record->IsTimeValid) {
                        w.Int(u"legTime", record->LegTime);
                        w.Int(u"totalTime", record->FixedRelativeTime);
                    } else {
                        w.Raw(u"legTime", u"");
                        w.Raw(u"totalTime", u"");
                    }
                    w.Close(u"splitTime");
                }
                w.CloseStage(u"splitTimes", n);
            }
        }
        // The overall position covers stages 1 to aStage and is written empty when the overall
        // time is not OK.
        if (c.IsCompetitionTimeOKOverall(aStage))
            w.Int(u"overallPosition", GetOverallPlaceInClass(c, aStage));
        else
            w.Raw(u"overallPosition", u"");
        w.Close(u"entry");
    }
    w.Close(u"entries");
    w.Close(u"document");
    // TakeText moves the buffer out, leaving the writer empty.
    return w.TakeText();
}
