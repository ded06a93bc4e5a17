// Competition snapshot figures: a competition of 10,000 competitors, 5 stages with a 25-punch
// readout for every competitor on every stage, 300 clubs and 60 classes, loaded from an embedded
// database with the stored punches matched to the courses, sorted, and freed. Peak memory is the
// process's peak resident set (getrusage).
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/evaluation/SICardData.h"
#include "core/model/Competition.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int Competitors = 10000;
constexpr int Stages = 5;
constexpr int Punches = 25;
constexpr int Clubs = 300;
constexpr int Classes = 60;
constexpr int Countries = 30;
constexpr int FirstStart = 36000; // 10:00

long PeakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int ControlCode(int aClass, int aStage, int aIndex)
{
    return 31 + (aClass * 7 + aStage * 13 + aIndex * 3) % 150;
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
        if (const char* from = std::getenv("QUORVA_BENCH_FROM")) {
            QFile::remove(fDatabase.FileName());
            QFile::copy(QString::fromLocal8Bit(from), fDatabase.FileName());
            QFile::setPermissions(fDatabase.FileName(), QFile::ReadOwner | QFile::WriteOwner);
            OpenSnapshotConnection();
            return;
        }
        auto query = fManager->GetFirebirdQueryObject(nullptr, false, true);
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        QString competition
            = QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion");
        QString values = QStringLiteral(") values (1, 'Bench', %1, 406").arg(Stages);
        for (int stage = 1; stage <= Stages; ++stage) {
            competition += QStringLiteral(", FirstStart%1").arg(stage);
            values += QStringLiteral(", %1").arg(FirstStart);
        }
        exec(competition + values + ")");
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
        // One course per class and stage.
        for (int category = 1; category <= Classes; ++category) {
            for (int stage = 1; stage <= Stages; ++stage) {
                QString columns
                    = QStringLiteral("insert into qrvCourse (ID, CourseName, Stage, Length, Climb");
                QString row = QStringLiteral(") values (%1, 'Course %1', %2, 5000, 150")
                                  .arg(CourseID(category, stage))
                                  .arg(stage);
                for (int k = 1; k <= Punches; ++k) {
                    columns += QStringLiteral(", Control%1").arg(k);
                    row += QStringLiteral(", '%1'").arg(ControlCode(category, stage, k));
                }
                exec(columns + row + ")");
            }
            QString columns = QStringLiteral("insert into qrvCategory (ID, CategoryName");
            QString row = QStringLiteral(") values (%1, 'Class %1'").arg(category);
            for (int stage = 1; stage <= Stages; ++stage) {
                columns += QStringLiteral(", CourseID%1").arg(stage);
                row += QStringLiteral(", %1").arg(CourseID(category, stage));
            }
            exec(columns + row + ")");
        }

        const QString readoutSql
            = QStringLiteral("insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, StartTime, "
                             "FinishTime, CardType) values (:ID, :Card, :Time, 61166, :Finish, 2)");
        const QString punchSql
            = QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values "
                             "(:Readout, :Code, :PunchTime)");
        QString competitorSql
            = QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, "
                             "StartNumber, IsVacant, StartFeeType, ChipNumber1");
        QString competitorValues
            = QStringLiteral(") values (:ID, :First, :Last, :Club, :Class, :StartNumber, :Vacant, 0, :Chip");
        for (int stage = 1; stage <= Stages; ++stage) {
            competitorSql
                += QStringLiteral(", StartTime%1, FinishType%1, CompetitionTime%1, PunchID%1").arg(stage);
            competitorValues += QStringLiteral(", :Start%1, 1, :Time%1, :Punch%1").arg(stage);
        }
        competitorSql += competitorValues + ")";
        auto readouts = fManager->GetFirebirdQueryObject(query->Connection(), false, false);
        readouts->SetTransaction(query->Transaction());
        readouts->SetSQL(readoutSql);
        auto punches = fManager->GetFirebirdQueryObject(query->Connection(), false, false);
        punches->SetTransaction(query->Transaction());
        punches->SetSQL(punchSql);
        std::mt19937 random(1);
        const QStringList lastNames = { "Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera",
            "Veselý", "Horák", "Němec", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš" };
        const QStringList firstNames = { "Jan", "Petr", "Eva", "Jana", "Pavel", "Lucie", "Tomáš", "Anna" };
        const QDateTime readoutTime(QDate(2026, 5, 1), QTime(12, 0));
        int readoutID = 0;
        for (int id = 1; id <= Competitors; ++id) {
            const int category = (id - 1) % Classes + 1;
            query->SetSQL(competitorSql);
            query->ParamByName("ID").SetValue(id);
            query->ParamByName("First").SetValue(firstNames[int(random() % firstNames.size())]);
            query->ParamByName("Last").SetValue(lastNames[int(random() % lastNames.size())]);
            query->ParamByName("Club").SetValue(int(random() % Clubs) + 1);
            query->ParamByName("Class").SetValue(category);
            query->ParamByName("StartNumber").SetValue(id);
            query->ParamByName("Vacant").SetValue(id % 200 == 0 ? 1 : 0);
            query->ParamByName("Chip").SetValue(100000 + id);
            for (int stage = 1; stage <= Stages; ++stage) {
                const int start = int(random() % 7200) * 100; // two hours of starts
                int clock = FirstStart + start / 100;
                readouts->ParamByName("ID").SetValue(++readoutID);
                readouts->ParamByName("Card").SetValue(100000 + id);
                readouts->ParamByName("Time").SetValue(readoutTime);
                for (int k = 1; k <= Punches; ++k) {
                    clock += 60 + int(random() % 300);
                    punches->ParamByName("Readout").SetValue(readoutID);
                    punches->ParamByName("Code").SetValue(ControlCode(category, stage, k));
                    punches->ParamByName("PunchTime").SetValue(clock);
                    punches->ExecSQL();
                }
                clock += 30;
                readouts->ParamByName("Finish").SetValue(clock);
                readouts->ExecSQL();
                query->ParamByName(QStringLiteral("Start%1").arg(stage)).SetValue(start);
                query->ParamByName(QStringLiteral("Time%1").arg(stage))
                    .SetValue((clock - FirstStart) * 100 - start);
                query->ParamByName(QStringLiteral("Punch%1").arg(stage)).SetValue(readoutID);
            }
            query->ExecSQL();
        }
        query->Transaction()->Commit();
        std::fprintf(stderr, "competition of %d competitors, %d readouts, %d punches written in %.1f s\n",
            Competitors, readoutID, readoutID * Punches, double(timer.elapsed()) / 1000.0);

        OpenSnapshotConnection();
    }

    void OpenSnapshotConnection()
    {
        fConnection = fManager->GetFirebirdConnection(false);
        fTransaction = fManager->GetFirebirdTransaction();
        fConnection->SetDefaultTransaction(fTransaction.get());
        fTransaction->SetDefaultConnection(fConnection.get());
        fManager->OpenConnection(*fConnection, *fTransaction);
    }

    static int CourseID(int aClass, int aStage) { return aClass * 10 + aStage; }

    TFirebirdManager& Manager() { return *fManager; }
    QString FileName() const { return fDatabase.FileName(); }
    TFbConnection& Connection() { return *fConnection; }

private:
    TempCompetitionDatabase fDatabase;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbTransaction> fTransaction;
    std::unique_ptr<TFbConnection> fConnection;
};

Competition* TheCompetition = nullptr;

// As a result upload or a split-time export loads it: everything with the punches matched to the
// courses, sorted by class and name; then freed.
void BM_SnapshotLoadSortFree(benchmark::State& state)
{
    std::size_t records = 0;
    for (auto _ : state) {
        auto snapshot = std::make_unique<TCompetition>();
        snapshot->SortCompetitorsBy = cstCategoryName;
        snapshot->SortCompetitorsBySecondLevel = cstLastNameFirstName;
        snapshot->SortClubsBy = clstLongName;
        snapshot->Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
            true, false, false, false, true);
        records = 0;
        for (const auto& competitor : snapshot->ListOfCompetitors)
            for (const auto& stage : competitor->ListOfPunchRecords)
                records += stage.size();
        benchmark::DoNotOptimize(records);
        snapshot.reset();
    }
    state.counters["competitors"] = Competitors;
    state.counters["punch_records"] = double(records);
    state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_SnapshotLoadSortFree)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same without the punches: the competitor rows and the small tables.
void BM_SnapshotLoadWithoutPunches(benchmark::State& state)
{
    for (auto _ : state) {
        auto snapshot = std::make_unique<TCompetition>();
        snapshot->SortCompetitorsBy = cstCategoryName;
        snapshot->SortCompetitorsBySecondLevel = cstLastNameFirstName;
        snapshot->Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
            true, false, false, false, false);
        benchmark::DoNotOptimize(snapshot->ListOfCompetitors.size());
    }
}
BENCHMARK(BM_SnapshotLoadWithoutPunches)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: the punches of the same snapshot through LoadCompetitorsPunches, read on the one
// connection it is given.
void BM_SnapshotLoadPunchesOnOneConnection(benchmark::State& state)
{
    for (auto _ : state) {
        auto snapshot = std::make_unique<TCompetition>();
        snapshot->Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
            true, false, false, false, false);
        TFbQuery query;
        query.SetConnection(&TheCompetition->Connection());
        const TCardEvaluationContext context = LoadCardEvaluationContext(query);
        LoadCompetitorsPunches(query, context, snapshot->ListOfCompetitors, snapshot->ListOfCategories,
            snapshot->ListOfCourses, true, Variant::Null());
        benchmark::DoNotOptimize(snapshot->ListOfCompetitors.size());
    }
}
BENCHMARK(BM_SnapshotLoadPunchesOnOneConnection)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference for the snapshot's figures: the punch rows it reads (all of qrvSIPunches, as the
// stored-punch loader asks for them) fetched through our Firebird layer on the same connection,
// every field value read and nothing built. BM_SnapshotLoadSortFree over this is what the
// snapshot's objects, matching and sorting cost beyond the engine's own fetch.
void BM_ReferenceFetchPunchRows(benchmark::State& state)
{
    std::int64_t rows = 0;
    for (auto _ : state) {
        TFbQuery query;
        query.SetConnection(&TheCompetition->Connection());
        query.SetSQL(QStringLiteral("select ReadoutID, ID, Code, PunchTime from qrvSIPunches"));
        std::int64_t sum = 0;
        rows = 0;
        for (query.Open(); !query.Eof(); query.Next()) {
            sum += query.Field(0).AsInteger() + query.Field(1).AsInteger() + query.Field(2).AsInteger();
            const TFbField time = query.Field(3);
            sum += time.IsNull() ? SINoTime : time.AsInteger();
            ++rows;
        }
        query.Close();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["punch_rows"] = double(rows);
    state.counters["rows_per_s"]
        = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceFetchPunchRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting alone, on a loaded snapshot: class name with name second, then start time.
void BM_SnapshotSort(benchmark::State& state)
{
    TCompetition snapshot;
    snapshot.Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, false, false,
        true, false, false, false, false);
    snapshot.SortCompetitorsBySecondLevel = cstLastNameFirstName;
    int round = 0;
    for (auto _ : state)
        snapshot.SortCompetitors(round++ % 2 == 0 ? cstCategoryName : cstStartTimeFirstStage);
}
BENCHMARK(BM_SnapshotSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Competition competition;
    TheCompetition = &competition;
    if (const char* keep = std::getenv("QUORVA_BENCH_KEEP"))
        QFile::copy(competition.FileName(), QString::fromLocal8Bit(keep));
    std::fprintf(stderr, "peak RSS after writing the competition: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
    benchmark::RunSpecifiedBenchmarks();
    std::fprintf(stderr, "peak RSS of the process: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
    benchmark::Shutdown();
    TheCompetition = nullptr;
    return 0;
}
