/*
 * Writes the fixed-layout competitor export. WriteFixedCompetitorExport first gives places for the
 * stage and sorts the snapshot by class and place, so the lines come out in that order. It then
 * writes a fixed header and one line per running competitor, built by TLineBuilder through
 * TFields, which appends ";" after every field. The text goes through TExportLineWriter in the
 * chosen code page, and its replaced-character count is returned in the summary.
 * ExportCompetitorsData loads a fresh snapshot from the open competition and writes it to the
 * device that WriteExportFile supplies.
 */
#include "output/export/ExportData.h"

#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/PunchRecordFixer.h"
#include "core/evaluation/SplitAlignment.h"
#include "core/model/Competition.h"
#include "output/export/ExportFile.h"

#include <QLocale>

namespace {

// Writes the fields of one line, each followed by ";".
class TFields
{
public:
    // Keeps a reference to the caller's line, so the line must outlive this object.
    explicit TFields(QString& aLine)
        : fLine(aLine)
    {
    }
    // Unquoted unless the text would break the record.
    TFields& Plain(QStringView aText)
    {
        AppendExportField(fLine, aText, false);
        fLine += u';';
        return *this;
    }
    TFields& Quoted(QStringView aText)
    {
        AppendExportField(fLine, aText, true);
        fLine += u';';
        return *this;
    }
    // The variant as integer text, with an empty string as the default passed to
    // VarToIntTextOrDefault.
    TFields& Number(const Variant& aValue) { return Plain(VarToIntTextOrDefault(aValue, QString())); }

private:
    QString& fLine;
};

bool IsSetNotZero(const Variant& aValue)
{
    // An empty variant counts as unset; otherwise any non-zero integer is true.
    return !aValue.isEmpty() && aValue.toInt64() != 0;
}

// Kilometres with "." whatever the locale, as short as the value allows: 5300 m is "5.3".
QString Kilometres(const qrvCourse* aCourse)
{
    // Without a course or a length the field is "0.0". A known length uses the shortest form, so
    // 5000 m gives "5".
    if (!aCourse || aCourse->Length.isEmpty())
        return QStringLiteral("0.0");
    return QString::number(aCourse->Length.toDouble() / 1000.0, 'g', QLocale::FloatingPointShortest);
}

class TLineBuilder
{
public:
    TLineBuilder(const TCompetition& aCompetition, int aStage, bool aAddNationalID)
        : fCompetition(aCompetition)
        , fStage(aStage)
        , fAddNationalID(aAddNationalID)
        , fSeparator(CurrentSettings()->TimeSeparator)
    {
    }

    void Build(const TCompetitorForLoad& aCompetitor, QString& aLine) const
    {
        // s is the 1-based stage, used by every per-stage getter and, minus one, as the index of
        // the punch record list.
        const int s = fStage;
        const TClubForLoad* club = aCompetitor.Club;
        // The country is looked up only through a club; a competitor without a club gets empty
        // club and country fields.
        const qrvCountry* country = club ? fCompetition.GetCountryByID(Variant(club->CountryID)) : nullptr;
        const QString className = aCompetitor.Category ? aCompetitor.Category->CategoryName : QString();
        const Variant courseID = aCompetitor.GetActualCourseID(s);
        const qrvCourse* course = fCompetition.GetCourseByID(courseID);
        const QString finish = Time(aCompetitor.GetFinishTime(s));

        TFields fields(aLine);
        // The chained calls follow the header's column order, so adding or removing one shifts
        // every later field. The class name is written twice, for the Short and Long columns.
        fields.Number(aCompetitor.StartNumber)
            .Number(aCompetitor.GetChipNumber(s))
            .Quoted(QString::number(aCompetitor.ID))
            .Quoted(aCompetitor.LastName)
            .Quoted(aCompetitor.FirstName)
            .Number(aCompetitor.YearOfBirth)
            .Plain(u"M")
            .Number(aCompetitor.GetStartBlock(s))
            .Plain(IsSetNotZero(aCompetitor.GetNotClassified(s)) ? u"X" : u"0")
            .Plain(Time(aCompetitor.GetStartTime(s)))
            .Plain(finish)
            .Plain(Time(aCompetitor.GetCompetitionTime(s)))
            .Plain(QString::number(GetSportSoftwareCompatibleFinishType(aCompetitor, s)))
            .Plain(club ? QString::number(club->ID) : QString())
            .Quoted(club ? club->ShortName : QString())
            .Quoted(club ? club->LongName : QString())
            .Quoted(country ? country->ShortName : QString())
            .Plain(QString::number(aCompetitor.CategoryID))
            .Quoted(className)
            .Quoted(className);
        for (int i = 0; i < 3; ++i) // Num1..Num3
            fields.Plain(u"");
        for (int i = 0; i < 11; ++i) // Text1..Text3, the address, phone, fax and e-mail
            fields.Quoted(u"");
        // Rented is X only when ChipRented equals 1. Start fee and Paid are always written as the
        // constants shown.
        fields
            .Plain(u"") // Id/Club
            .Plain(aCompetitor.ChipRented == Variant(1) ? u"X" : u"0")
            .Quoted(u"0,0")
            .Plain(u"0");
        // Written only when FixedExportHeader also carried the National ID column, which keeps
        // header and fields aligned.
        if (fAddNationalID)
            fields.Quoted(aCompetitor.NationalID.toString());
        fields.Number(courseID)
            .Quoted(course ? course->CourseName : QString())
            .Quoted(Kilometres(course))
            .Quoted(course ? VarToIntTextOrDefault(course->Climb, QString()) : QStringLiteral("0"))
            .Plain(QString::number(course ? course->GetNumberOfControls() : 0))
            .Number(aCompetitor.Position)
            .Plain(u"") // start punch
            .Plain(finish);
        // Every record but the last, which is the finish.
        const auto& records = aCompetitor.ListOfPunchRecords[std::size_t(s - 1)];
        // i + 1 < size skips the last record and also handles an empty list without unsigned
        // underflow: 4 records give 3 pairs, and 0 records give none.
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            const TPunchRecord& record = *records[i];
            // A record without a valid time still takes two empty fields, so later pairs keep
            // their positions.
            if (record.IsTimeValid)
                fields.Plain(QString::number(record.Code))
                    .Plain(Time(Variant(std::int64_t(record.FixedRelativeTime) * 100)));
            else
                fields.Plain(u"").Plain(u"");
        }
    }

private:
    QString Time(const Variant& aHundredths) const
    {
        // Uses the relative MMMSS format with the time separator captured from the settings when
        // the builder was constructed.
        return FormatTimeHundredths(aHundredths, stdfRelativeMMMSS, 0, fSeparator);
    }

    const TCompetition& fCompetition;
    int fStage;
    bool fAddNationalID;
    QChar fSeparator;
};

} // namespace

QString FixedExportHeader(bool aAddNationalID)
{
    // These names must stay in step with the field order in TLineBuilder::Build, including where
    // the optional National ID goes.
    return QStringLiteral(
               "Stno;Chip;Database Id;Surname;First name;YB;S;Block;nc;Start;Finish;Time;Classifier;Club "
               "no.;Cl.name;City;Nat;Cl. no.;Short;Long;Num1;Num2;Num3;Text1;Text2;Text3;Adr. "
               "name;Street;Line2;Zip;City;Phone;Fax;EMail;Id/Club;Rented;Start fee;Paid;")
        + (aAddNationalID ? QStringLiteral("National ID;") : QString())
        + QStringLiteral("Course no.;Course;km;m;Course controls;Pl;Start punch;Finish "
                         "punch;Control1;Punch1;Control2;Punch2;Control3;Punch3;Control4;Punch4;Control5;"
                         "Punch5;Control6;Punch6;Control7;Punch7;Control8;Punch8;Control9;Punch9;Control10;"
                         "Punch10;(may be more) ...");
}

void LoadCompetitionForFixedExport(TCompetition& aCompetition)
{
    // Uses the global database and connection of the open competition.
    LoadCompetitionForFixedExport(aCompetition, *CompetitionDatabase, *CompetitionConnection);
}

void LoadCompetitionForFixedExport(
    TCompetition& aCompetition, TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    // Set before Load so it is in effect while the punches are loaded.
    aCompetition.ProcessPunchesToResembleCourse = true;
    aCompetition.Load(aDatabase, aConnection, true, true, true, true, true, true, false, false, false, true);
}

TExportSummary WriteFixedCompetitorExport(TCompetition& aCompetition, int aStage, bool aAddNationalID,
    TWindowsCodePage aCodePage, QIODevice& aDevice)
{
    // Checked before the snapshot's places or order are touched.
    if (aStage < 1 || aStage > MaxStages)
        throw EExportError(
            Tr(QStringLiteral("STR_INVALID_STAGE"), QStringLiteral("Invalid stage: %1")).arg(aStage));
    // Only a time that counts gets a place: a not-classified runner is never placed, even when fastest.
    aCompetition.ResetPlacesInClass();
    for (const auto& competitor : aCompetition.ListOfCompetitors)
        if (competitor->IsCompetitionTimeOK(aStage))
            competitor->Position = Variant(aCompetition.GetStagePlaceInClass(*competitor, aStage));
    // Sorted after the places are assigned, so the order reflects the new Positions.
    aCompetition.SortCompetitors(cstCategoryAndPosition);

    TExportLineWriter writer(aDevice, aCodePage);
    writer.WriteLine(FixedExportHeader(aAddNationalID));
    const TLineBuilder builder(aCompetition, aStage, aAddNationalID);
    TExportSummary summary;
    QString line;
    for (const auto& competitor : aCompetition.ListOfCompetitors) {
        const Variant isRunning = competitor->GetIsRunning(aStage);
        // An unset IsRunning counts as running; only an explicit 0 skips the competitor.
        if (!isRunning.isEmpty() && isRunning.toInt64() == 0)
            continue;
        line.clear();
        builder.Build(*competitor, line);
        writer.WriteLine(line);
        ++summary.Lines;
    }
    // The replaced-character count is read only after Flush.
    writer.Flush();
    summary.ReplacedCharacters = writer.ReplacedCharacters();
    return summary;
}

TExportSummary ExportCompetitorsData(
    const QString& aFileName, int aStage, bool aAddNationalID, TWindowsCodePage aCodePage)
{
    TCompetition competition;
    LoadCompetitionForFixedExport(competition);
    TExportSummary summary;
    // The lambda stores its result in summary by reference, so the result is available after
    // WriteExportFile returns.
    WriteExportFile(aFileName, [&](QIODevice& aDevice) {
        summary = WriteFixedCompetitorExport(competition, aStage, aAddNationalID, aCodePage, aDevice);
    });
    return summary;
}
