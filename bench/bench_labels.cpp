// Label figures on a competition of 10,000 competitors with results in three stages, 300 clubs, 60
// classes, and a stored 20-punch readout of stage 1 for every competitor.
// - Boxes: a 12-box label (2 texts, 7 data boxes among them a start time, a chip number with its
//   stage and a place, 2 expressions and a conditional image's expression) evaluated for every
//   competitor of a label job loaded once, the place tables rebuilt in every iteration. Items are
//   boxes.
// - Split times: the cells of 1,000 result sheets read from the database by one reader (made in
//   the iteration, as each job makes its own). Items are sheets.
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/LabelJob.h"
#include "output/SplitTimesBox.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int Competitors = 10000;
constexpr int Stages = 3;
constexpr int Punches = 20;
constexpr int Clubs = 300;
constexpr int Classes = 60;
constexpr int Countries = 30;
constexpr int FirstStart = 36000; // 10:00
constexpr int Sheets = 1000;

int ControlCode(int aClass, int aIndex)
{
    return 31 + (aClass * 7 + aIndex * 3) % 150;
}

class Competition
{
public:
    Competition()
        : fDatabase(false)
    {
        QElapsedTimer timer;
        timer.start();
        fManager = std::make_unique<TFirebirdManager>(fDatabase.FileName());
        auto query = fManager->GetFirebirdQueryObject(nullptr, false, true);
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                            "FirstStart2, FirstStart3, DBVersion) values (1, 'Bench', %1, %2, %2, %2, 406)")
                 .arg(Stages)
                 .arg(FirstStart));
        for (int country = 1; country <= Countries; ++country)
            exec(QStringLiteral(
                "insert into qrvCountry (ID, LongName, ShortName) values (%1, 'Country %1', 'C%1')")
                     .arg(country));
        for (int club = 1; club <= Clubs; ++club)
            exec(QStringLiteral(
                "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values "
                "(%1, 'Orienteering club %1', 'OK%1', %2, 0)")
                     .arg(club)
                     .arg(club % Countries + 1));
        for (int category = 1; category <= Classes; ++category) {
            QString columns = QStringLiteral("insert into qrvCourse (ID, CourseName, Stage");
            QString row = QStringLiteral(") values (%1, 'Course %1', 1").arg(category);
            for (int k = 1; k <= Punches; ++k) {
                columns += QStringLiteral(", Control%1").arg(k);
                row += QStringLiteral(", '%1'").arg(ControlCode(category, k));
            }
            exec(columns + row + ")");
            exec(QStringLiteral(
                "insert into qrvCategory (ID, CategoryName, CourseID1) values (%1, 'Class %1', %1)")
                     .arg(category));
        }

        auto readouts = fManager->GetFirebirdQueryObject(query->Connection(), false, false);
        readouts->SetTransaction(query->Transaction());
        readouts->SetSQL(
            QStringLiteral("insert into qrvSICardReadout (ID, CardNumber, StartTime, FinishTime, "
                           "CardType) values (:ID, :Card, 61166, :Finish, 2)"));
        auto punches = fManager->GetFirebirdQueryObject(query->Connection(), false, false);
        punches->SetTransaction(query->Transaction());
        punches->SetSQL(QStringLiteral(
            "insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:Readout, :Code, :PunchTime)"));
        query->SetSQL(QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, IsVacant, "
            "StartFeeType, ChipNumber1, PunchID1, StartTime1, FinishType1, CompetitionTime1, StartTime2, "
            "FinishType2, CompetitionTime2, StartTime3, FinishType3, CompetitionTime3) values (:ID, :First, "
            ":Last, "
            ":Club, :Class, :StartNumber, 0, 0, :Chip, :ID, :Start1, :Type1, :Time1, :Start2, :Type2, "
            ":Time2, "
            ":Start3, :Type3, :Time3)"));
        std::mt19937 random(1);
        const QStringList lastNames = { "Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera",
            "Veselý", "Horák", "Němec", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš" };
        const QStringList firstNames = { "Jan", "Petr", "Eva", "Jana", "Pavel", "Lucie", "Tomáš", "Anna" };
        for (int id = 1; id <= Competitors; ++id) {
            const int category = (id - 1) % Classes + 1;
            query->ParamByName("ID").SetValue(id);
            query->ParamByName("First").SetValue(firstNames[int(random() % firstNames.size())]);
            query->ParamByName("Last").SetValue(lastNames[int(random() % lastNames.size())]);
            query->ParamByName("Club").SetValue(int(random() % Clubs) + 1);
            query->ParamByName("Class").SetValue(category);
            query->ParamByName("StartNumber").SetValue(id);
            query->ParamByName("Chip").SetValue(100000 + id);
            for (int stage = 1; stage <= Stages; ++stage) {
                // Mostly normal results, one in twelve something else (disqualified, did not start...).
                const int finishType = random() % 12 == 0 ? int(random() % 5) + 1 : 1;
                const int start = int(random() % 7200) * 100;
                query->ParamByName(QStringLiteral("Start%1").arg(stage)).SetValue(start);
                query->ParamByName(QStringLiteral("Type%1").arg(stage)).SetValue(finishType);
                if (finishType == 4)
                    query->ParamByName(QStringLiteral("Time%1").arg(stage)).SetValue(Variant::Null());
                else
                    query->ParamByName(QStringLiteral("Time%1").arg(stage))
                        .SetValue(int(180000 + random() % 360000) / 100 * 100);
                if (stage != 1)
                    continue;
                // The stored readout of stage 1: now and then a control left out or an extra punch.
                int clock = FirstStart + start / 100;
                for (int k = 1; k <= Punches; ++k) {
                    clock += 60 + int(random() % 300);
                    if (random() % 40 == 0)
                        continue;
                    punches->ParamByName("Readout").SetValue(id);
                    punches->ParamByName("Code").SetValue(
                        random() % 50 == 0 ? 250 : ControlCode(category, k));
                    punches->ParamByName("PunchTime").SetValue(clock);
                    punches->ExecSQL();
                }
                readouts->ParamByName("ID").SetValue(id);
                readouts->ParamByName("Card").SetValue(100000 + id);
                readouts->ParamByName("Finish").SetValue(clock + 30);
                readouts->ExecSQL();
            }
            query->ExecSQL();
        }
        query->Transaction()->Commit();
        std::fprintf(stderr, "competition of %d competitors and %d readouts written in %.1f s\n", Competitors,
            Competitors, double(timer.elapsed()) / 1000.0);

        fConnection = fManager->GetFirebirdConnection(false);
        fTransaction = fManager->GetFirebirdTransaction();
        fConnection->SetDefaultTransaction(fTransaction.get());
        fTransaction->SetDefaultConnection(fConnection.get());
        fManager->OpenConnection(*fConnection, *fTransaction);
    }

    TFirebirdManager& Manager() { return *fManager; }
    TFbConnection& Connection() { return *fConnection; }

private:
    TempCompetitionDatabase fDatabase;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbTransaction> fTransaction;
    std::unique_ptr<TFbConnection> fConnection;
};

Competition* TheCompetition = nullptr;

TLabelBox& AddBox(TLabelDesign& aDesign, TLabelBoxType aType, TBoxDataType aDataType, const char* aText = "")
{
    TLabelBox& box = aDesign.AddBox();
    box.BoxType = aType;
    box.SimpleExpressionBoxDataType = aDataType;
    box.Text = QString::fromUtf8(aText);
    box.AdvancedExpression = box.Text;
    return box;
}

// A diploma of stage 3.
void DiplomaDesign(TLabelDesign& aDesign)
{
    aDesign.Columns = 2;
    aDesign.Rows = 4;
    AddBox(aDesign, lbtText, dtNone, "Spring Cup 2026");
    AddBox(aDesign, lbtText, dtNone, "Diploma");
    for (TBoxDataType dataType : { dtCompetitorFirstNameLastName, dtCompetitorClass, dtCompetitorClubLongName,
             dtCompetitorStartNumber, dtCompetitorStartTime, dtCompetitorOneStagePosition })
        AddBox(aDesign, lbtSimpleExpression, dataType);
    TLabelBox& chip = AddBox(aDesign, lbtSimpleExpression, dtCompetitorChipNumber);
    chip.StageType = stFixed;
    chip.Stage = 1;
    AddBox(aDesign, lbtAdvancedExpression, dtNone, "'Time: ' + COMPETITOR_COMPETITION_TIME(3)");
    AddBox(aDesign, lbtAdvancedExpression, dtNone,
        "COMPETITOR_CLUB_COUNTRY_SHORT_NAME + ' ' + COMPETITION_NAME");
    AddBox(aDesign, lbtConditionalImage, dtNone, "if(COMPETITOR_ONE_STAGE_POSITION(3)='1', 'gold.png', '')");
}

void BM_LabelBoxesOfEveryCompetitor(benchmark::State& state)
{
    TLabelDesign design;
    DiplomaDesign(design);
    TLabelJob job(design, 3);
    QElapsedTimer timer;
    timer.start();
    job.Load(TheCompetition->Manager(), TheCompetition->Connection());
    std::fprintf(stderr, "label job of %d competitors loaded in %lld ms\n", job.ObjectCount(),
        static_cast<long long>(timer.elapsed()));
    std::size_t characters = 0;
    std::int64_t boxes = 0;
    for (auto _ : state) {
        job.Snapshot().ResetPlacesInClass();
        job.Rewind();
        while (job.Next()) {
            for (const auto& box : design.ListOfBoxes)
                characters += std::size_t(job.BoxContent(*box).Text.size());
            boxes += std::int64_t(design.ListOfBoxes.size());
        }
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(boxes);
}
BENCHMARK(BM_LabelBoxesOfEveryCompetitor)->Unit(benchmark::kMillisecond);

void BM_SplitTimeCellsOf1000Sheets(benchmark::State& state)
{
    TCompetition snapshot;
    snapshot.Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
        false, false, false, false, false);
    std::size_t cells = 0;
    for (auto _ : state) {
        TSplitTimesReader reader(TheCompetition->Manager());
        for (int id = 1; id <= Sheets; ++id)
            cells += reader.ReadCells(snapshot, *snapshot.GetCompetitorByID(id), 1).size();
    }
    benchmark::DoNotOptimize(cells);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Sheets);
}
BENCHMARK(BM_SplitTimeCellsOf1000Sheets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Competition competition;
    TheCompetition = &competition;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheCompetition = nullptr;
    return 0;
}
