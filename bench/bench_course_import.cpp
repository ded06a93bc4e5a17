// The course import as an organiser runs it when the course setter sends the final courses: 500
// courses of 30 controls, read from IOF XML or OCAD 8 text and stored in the delete mode over a
// stage that already has 500 courses and 200 classes linked to them (auto-link on). Setting up
// the old stage is not timed. Counters split each run into reading and storing. The competition
// file lies in the temporary folder and is written with forced writes: run with TMPDIR on a RAM
// disk (/dev/shm) to see the import without the disk's synchronous writes.
#include "BenchMain.h"
#include "core/base/TextDecoding.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseImportStore.h"
#include "entries/IofXmlCourseReader.h"
#include "entries/OcadCourseReader.h"
#include "support/TempCompetitionDatabase.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// Courses, controls per course, and classes. Course k names class k % 200, so classes 0..99 appear
// for three courses and 100..199 for two.
constexpr int Courses = 500;
constexpr int Controls = 30;
constexpr int Classes = 200;

int Code(int aCourse, int aControl)
{
    // Control codes stay in 31..250 and differ from course to course. For example, course 2,
    // control 3 gives 31 + (14 + 39) % 220 = 84.
    return 31 + (aCourse * 7 + aControl * 13) % 220;
}

QByteArray MakeIofXml()
{
    // IOF XML 2.0.3 course data. Course k is 3000 + k long with 120 climb, and every leg is 250.
    QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CourseData>\n<IOFVersion version=\"2.0.3\"/>\n";
    for (int course = 0; course < Courses; ++course) {
        xml += "<Course><CourseName>Course " + QByteArray::number(course)
            + "</CourseName><ClassShortName>Class " + QByteArray::number(course % Classes)
            + "</ClassShortName>\n<CourseVariation><CourseLength>" + QByteArray::number(3000 + course)
            + "</CourseLength><CourseClimb>120</CourseClimb>\n";
        for (int control = 0; control < Controls; ++control) {
            xml += "<CourseControl><Sequence>" + QByteArray::number(control + 1) + "</Sequence><ControlCode>"
                + QByteArray::number(Code(course, control)) + "</ControlCode><LegLength>250</LegLength>"
                + "</CourseControl>\n";
        }
        xml += "<FinishPointCode>F1</FinishPointCode></CourseVariation></Course>\n";
    }
    return xml + "</CourseData>\n";
}

QByteArray MakeOcadText()
{
    QByteArray text;
    for (int course = 0; course < Courses; ++course) {
        // One OCAD 8 line per course: class, course, 0, length, climb 120, start S1 at 0.1, then
        // code;0.25 pairs and F1. course / 1000 is 0 for every course here, so course 42 has
        // length "3.42".
        text += "Class " + QByteArray::number(course % Classes) + ";Course " + QByteArray::number(course)
            + ";0;" + QByteArray::number(3 + course / 1000) + "." + QByteArray::number(course % 1000)
            + ";120;S1;0.1";
        for (int control = 0; control < Controls; ++control)
            text += ";" + QByteArray::number(Code(course, control)) + ";0.25";
        text += ";F1\r\n";
    }
    return text;
}

// A one-stage competition whose stage has 500 courses of 30 controls and 200 classes linked to them.
std::unique_ptr<TempCompetitionDatabase> MakeOldStage()
{
    // Built fresh for each timed run, so every import meets the same old stage.
    auto database = std::make_unique<TempCompetitionDatabase>(false);
    const TFirebirdManager manager(database->FileName());
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(
        QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) "
                       "values (1, 'Bench', 1, 406)"));
    query->ExecSQL();
    QString columns, values;
    // Builds ", Control1, ... , Control30" and the matching parameters. The insert then names the
    // columns ID, CourseName, Stage, Control1.. with values :ID, :CourseName, 1, :Control1...
    for (int control = 1; control <= Controls; ++control) {
        columns += QStringLiteral(", Control%1").arg(control);
        values += QStringLiteral(", :Control%1").arg(control);
    }
    query->SetSQL(
        QStringLiteral("insert into qrvCourse (ID, CourseName, Stage%1) values (:ID, :CourseName, 1%2)")
            .arg(columns, values));
    for (int course = 1; course <= Courses; ++course) {
        query->ParamByName(QStringLiteral("ID")).SetValue(course);
        query->ParamByName(QStringLiteral("CourseName")).SetValue(QStringLiteral("Old %1").arg(course));
        // Every old course gets the same controls, 31 to 60.
        for (int control = 1; control <= Controls; ++control)
            query->ParamByName(QStringLiteral("Control%1").arg(control))
                .SetValue(QString::number(30 + control));
        query->ExecSQL();
    }
    query->SetSQL(QStringLiteral(
        "insert into qrvCategory (ID, CategoryName, CourseID1) values (:ID, :Name, :CourseID)"));
    // Class i + 1 is linked through CourseID1 to course i + 1, so courses 1..200 carry classes and
    // 201..500 carry none.
    for (int category = 0; category < Classes; ++category) {
        query->ParamByName(QStringLiteral("ID")).SetValue(category + 1);
        query->ParamByName(QStringLiteral("Name")).SetValue(QStringLiteral("Class %1").arg(category));
        query->ParamByName(QStringLiteral("CourseID")).SetValue(category + 1);
        query->ExecSQL();
    }
    // The next ID the generator hands out is 1001, above the old course IDs 1..500.
    query->SetSQL(QStringLiteral("set generator QRVCOURSE_ID_GEN to 1000"));
    query->ExecSQL();
    // The competition, courses, classes and generator are committed together.
    query->Transaction()->Commit();
    return database;
}

TCourseReadResult Read(const QByteArray& aBytes, bool aXml)
{
    // Both readers decode with Windows-1252. The content written here is plain ASCII.
    return aXml ? ReadIofXmlCourses(aBytes, TWindowsCodePage::Windows1252)
                : ReadOcad8Courses(aBytes, TWindowsCodePage::Windows1252);
}

double Seconds(std::chrono::steady_clock::duration aDuration)
{
    return std::chrono::duration<double>(aDuration).count();
}

// Argument 1: IOF XML; 0: OCAD text.
void BM_ReadCourses(benchmark::State& state)
{
    // One file made before the loop, so only the reading is measured.
    const bool xml = state.range(0) == 1;
    const QByteArray bytes = xml ? MakeIofXml() : MakeOcadText();
    for (auto _ : state) {
        TCourseReadResult result = Read(bytes, xml);
        // Any other count marks the whole benchmark as failed.
        if (result.Data.Courses.size() != std::size_t(Courses))
            state.SkipWithError("the file did not read as 500 courses");
        benchmark::DoNotOptimize(result);
    }
    // Items are courses, so items per second reads as courses read per second.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Courses);
    state.counters["file_KiB"] = double(bytes.size()) / 1024.0;
}
BENCHMARK(BM_ReadCourses)->ArgName("xml")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ImportCoursesDeleteMode(benchmark::State& state)
{
    const bool xml = state.range(0) == 1;
    const QByteArray bytes = xml ? MakeIofXml() : MakeOcadText();
    double read = 0, store = 0;
    for (auto _ : state) {
        // Building the old stage and opening its manager are not timed.
        state.PauseTiming();
        auto database = MakeOldStage();
        const TFirebirdManager manager(database->FileName());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        TCourseReadResult result = Read(bytes, xml);
        const auto readDone = std::chrono::steady_clock::now();
        // Stores the read courses into stage 1 in the delete mode. Its time includes removing the
        // 500 old courses.
        const bool stored = StoreImportedCourses(
            result.Data.Courses, { 1, TCourseImportMode::DeleteOldCourses, true }, manager);
        const auto storeDone = std::chrono::steady_clock::now();
        if (!stored)
            state.SkipWithError("storing failed");
        // Totals in seconds, averaged into milliseconds below. For example, five runs that stored
        // for 2.0 s in all give store_ms 400.
        read += Seconds(readDone - start);
        store += Seconds(storeDone - readDone);

        state.PauseTiming();
        // Dropping the file is also left out of the time.
        database.reset();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Courses);
    state.counters["read_ms"] = 1000.0 * read / runs;
    state.counters["store_ms"] = 1000.0 * store / runs;
}
// Fixed at five runs because each run rebuilds a whole stage. Real time covers the engine's work,
// whether or not it shows as this thread's CPU time.
BENCHMARK(BM_ImportCoursesDeleteMode)
    ->ArgName("xml")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Without a run function, RunBenchmarks just runs the benchmarks the command line names.
    return RunBenchmarks(argc, argv);
}
