// Persistence layer figures on an embedded database: bulk insert in one transaction, reading a
// whole table back, and loading single rows by ID.
#include "BenchMain.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "support/TempDatabase.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// Rows per insert run. It is also the count the select reads and the upper bound of the IDs loaded
// at random.
constexpr int RowsPerInsertRun = 10000;

// 30 columns, a competitor-like mix of kinds.
class qrvBenchRow : public TLitePersistentObject
{
    LITE_PERSISTENT_CLASS(qrvBenchRow, TLitePersistentObject)
public:
    // Called by its qualified name: inside a constructor a virtual call would reach this class's
    // version anyway, and the qualification makes that plain.
    qrvBenchRow() { qrvBenchRow::InitializeFields(); }
    qrvBenchRow(TFirebirdManager* aManager, TFbQuery* aQuery)
        : TLitePersistentObject(aManager, aQuery)
    {
        qrvBenchRow::InitializeFields();
    }
    void InitializeFields() override
    {
        // Only these Variants start as null. ClubID and all ten StartTime and FinishTime slots
        // hold null until they are set.
        ClubID = Variant::Null();
        StartTime.fill(Variant::Null());
        FinishTime.fill(Variant::Null());
    }

    int ID = 0;
    QString FirstName;
    QString LastName;
    Variant ClubID;
    Variant NationalID;
    // Family binds the ten slots to the StartTime1..StartTime10 columns CreateTable makes.
    // FinishTime is bound the same way.
    std::array<Variant, 10> StartTime;
    std::array<Variant, 10> FinishTime;
    Variant PaidAmount;
    Variant EntryDate;
    double CustomStartFee = 0;
    int IsVacant = 0;
    QString Note;
    int StartFeeType = 0;
};

const TPersistentClass& qrvBenchRow::StaticClass()
{
    // The static local is built once, on the first call, and shared afterwards. The MaxChars
    // values match the varchar sizes in CreateTable.
    static const TPersistentClass cls
        = TPersistentClassBuilder<qrvBenchRow>("qrvBenchRow")
              .Field("ID", &qrvBenchRow::ID, AutoGenerate {})
              .Field("FirstName", &qrvBenchRow::FirstName, MaxCharsAttr { 50 })
              .Field("LastName", &qrvBenchRow::LastName, MaxCharsAttr { 50 })
              .Field("ClubID", &qrvBenchRow::ClubID, DataTypeAttr { vdtInteger })
              .Field("NationalID", &qrvBenchRow::NationalID, DataTypeAttr { vdtString }, MaxCharsAttr { 20 })
              .Family("StartTime", &qrvBenchRow::StartTime, DataTypeAttr { vdtInteger })
              .Family("FinishTime", &qrvBenchRow::FinishTime, DataTypeAttr { vdtInteger })
              .Field("PaidAmount", &qrvBenchRow::PaidAmount, DataTypeAttr { vdtFloat })
              .Field("EntryDate", &qrvBenchRow::EntryDate, DataTypeAttr { vdtDateTime })
              .Field("CustomStartFee", &qrvBenchRow::CustomStartFee)
              .Field("IsVacant", &qrvBenchRow::IsVacant)
              .Field("Note", &qrvBenchRow::Note, MaxCharsAttr { 100 })
              .Field("StartFeeType", &qrvBenchRow::StartFeeType)
              .Build();
    return cls;
}

// Set by main only while its TempDatabase lives. Only CreateTable uses it.
TempDatabase* Db = nullptr;

void CreateTable()
{
    QString columns
        = "ID integer not null primary key, FirstName varchar(50), LastName varchar(50), ClubID integer,"
          " NationalID varchar(20)";
    for (int i = 1; i <= 10; ++i)
        columns += QString(", StartTime%1 integer, FinishTime%1 integer").arg(i);
    columns += ", PaidAmount double precision, EntryDate timestamp, CustomStartFee double precision,"
               " IsVacant integer, Note varchar(100), StartFeeType integer";
    // The generator and the before-insert trigger supply an ID whenever an insert leaves it null.
    // set term lets the trigger body contain semicolons.
    Db->script("create table qrvBenchRow (" + columns
        + ");"
          "create generator G_BenchRow;"
          "set term ^ ;"
          "create trigger qrvBenchRow_BI for qrvBenchRow before insert as begin"
          "  if (new.ID is null) then new.ID = gen_id(G_BenchRow, 1);"
          "end^"
          "set term ; ^");
}

void FillRow(qrvBenchRow& aRow, int aNumber)
{
    aRow.FirstName = QString::fromUtf8("Jiří");
    aRow.LastName = QStringLiteral("Runner %1").arg(aNumber);
    aRow.ClubID = aNumber % 200;
    aRow.NationalID = QStringLiteral("CZE");
    for (int stage = 0; stage < 10; ++stage) {
        // Each row gets its own times. Row 2 starts at 360000 + 12000 = 372000 and finishes at
        // 622000. Finish times are set only for the first three stages; the others stay null.
        aRow.StartTime[stage] = 360000 + aNumber * 6000;
        if (stage < 3)
            aRow.FinishTime[stage] = 360000 + aNumber * 6000 + 250000;
    }
    aRow.PaidAmount = 25.5;
    aRow.EntryDate = QDateTime(QDate(2026, 5, 1), QTime(12, 0));
    aRow.CustomStartFee = 0;
    aRow.Note = QStringLiteral("note");
}

// Inserts RowsPerInsertRun rows through one query in one transaction, committed at the end.
void InsertRows()
{
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    // One row object serves every insert. IsLoaded is cleared before each Save because the object
    // is reused for the next row.
    qrvBenchRow row(CompetitionDatabase, query.get());
    for (int i = 0; i < RowsPerInsertRun; ++i) {
        row.IsLoaded = false;
        FillRow(row, i);
        row.Save();
    }
    // A single commit ends the whole run of 10,000 rows.
    query->Transaction()->Commit();
}

void BM_PersistenceInsert10000Rows30Columns(benchmark::State& state)
{
    // Each iteration adds another 10,000 rows, so after three iterations the table holds 30,000.
    for (auto _ : state)
        InsertRows();
    state.SetItemsProcessed(state.iterations() * RowsPerInsertRun);
}
BENCHMARK(BM_PersistenceInsert10000Rows30Columns)->Unit(benchmark::kMillisecond)->Iterations(3);

int RowCount()
{
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL("select count(*) from qrvBenchRow");
    query->Open();
    return query->Field(0).AsInteger();
}

void EnsureRows(int aAtLeast)
{
    // Inserts in steps of 10,000 only while the table holds fewer rows. This happens when a read
    // benchmark runs without the insert benchmark before it.
    while (RowCount() < aAtLeast)
        InsertRows();
}

void BM_PersistenceSelectAll10000Rows(benchmark::State& state)
{
    EnsureRows(RowsPerInsertRun);
    // first 10000 keeps every read at 10,000 rows, however many the insert runs left.
    const QString sql = "select first 10000 * from qrvBenchRow order by ID";
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    const TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    // Items are counted from the rows actually returned, not from iterations times 10,000.
    std::size_t rows = 0;
    for (auto _ : state) {
        auto all = loader.LoadCollection<qrvBenchRow>(sql, query.get());
        rows += all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.SetItemsProcessed(std::int64_t(rows));
}
BENCHMARK(BM_PersistenceSelectAll10000Rows)->Unit(benchmark::kMillisecond);

// Single rows by ID on the shared connection, as a dialog loads the row it edits: the statement is
// kept prepared on the connection, so each load only executes and fetches.
void BM_PersistenceLoadByID(benchmark::State& state)
{
    EnsureRows(RowsPerInsertRun);
    const TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    // The fixed seed makes every run load the same ID sequence. The IDs 1..10,000 exist because
    // the generator numbers a fresh table from 1.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> ids(1, RowsPerInsertRun);
    for (auto _ : state) {
        auto row = loader.LoadByID<qrvBenchRow>(ids(random));
        if (!row)
            state.SkipWithError("row not found");
        benchmark::DoNotOptimize(row.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PersistenceLoadByID)->Unit(benchmark::kMicrosecond);

// The same through a query of the caller's own (a worker's pooled query).
void BM_PersistenceLoadByIDOnOwnQuery(benchmark::State& state)
{
    EnsureRows(RowsPerInsertRun);
    const TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    TPooledQuery query(*CompetitionDatabase, false);
    // A different seed from the shared-connection benchmark, so the two do not load the same
    // sequence.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> ids(1, RowsPerInsertRun);
    for (auto _ : state) {
        // The same load as above, but executed on the pooled query passed as the third argument.
        auto row = loader.LoadByID<qrvBenchRow>(ids(random), {}, query.get());
        if (!row)
            state.SkipWithError("row not found");
        benchmark::DoNotOptimize(row.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PersistenceLoadByIDOnOwnQuery)->Unit(benchmark::kMicrosecond);

// One row loaded again and again on one query: the engine's cost of a load once the statement is
// prepared, with the row's pages always in the cache.
void BM_PersistenceLoadByIDSameRow(benchmark::State& state)
{
    EnsureRows(RowsPerInsertRun);
    const TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    TPooledQuery query(*CompetitionDatabase, false);
    for (auto _ : state) {
        // Row 17 every time, so the cost measured is the repeated execute and fetch alone.
        auto row = loader.LoadByID<qrvBenchRow>(17, {}, query.get());
        benchmark::DoNotOptimize(row.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PersistenceLoadByIDSameRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        TempDatabase db;
        Db = &db;
        // The table, generator and trigger are made through Db before the competition database
        // opens on the file.
        CreateTable();
        OpenCompetitionDatabase(db.path());
        benchmark::RunSpecifiedBenchmarks();
        // Closed before the lambda returns, so the TempDatabase is destroyed after the connection
        // and before RunBenchmarks shuts the engine down.
        CloseCompetitionDatabase();
        Db = nullptr;
    });
}
