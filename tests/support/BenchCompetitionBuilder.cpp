/*
 * Fills a test database with a fixed, seeded competition for benchmarks, and reports peak process
 * memory. BuildBenchCompetition writes countries, clubs, courses, classes and competitors, plus,
 * when asked, one readout with punches per competitor and stage. All of it goes through one query
 * object's connection and transaction and is committed once at the end. Competition owns a
 * temporary database that it either builds or copies from the file named by QUORVA_BENCH_FROM,
 * then opens a second connection for readers. WriteStageOneReadouts loads that data back and adds
 * stage-1 readouts with occasional missing or extra punches.
 */
#include "support/BenchCompetitionBuilder.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>

using namespace BenchCompetition;

namespace {

// Gives each class, stage and control position its own code, in 31..180 for the positive arguments
// used here. Class 1, stage 1, control 1 gives 31 + 23 % 150 = 54. Courses and punches both use
// it, so built punches match their course.
int ControlCode(int aClass, int aStage, int aIndex)
{
    return 31 + (aClass * 7 + aStage * 13 + aIndex * 3) % 150;
}

} // namespace

int BuildBenchCompetition(TFirebirdManager& aManager, bool aWithReadouts)
{
    auto query = aManager.GetFirebirdQueryObject(nullptr, false, true);
    // Runs each plain statement on the one query object; its transaction stays open until the
    // commit at the end.
    const auto exec = [&](const QString& aSql) {
        query->SetSQL(aSql);
        query->ExecSQL();
    };
    // The column list and value list grow side by side, with one FirstStart column per stage, each
    // set to FirstStart.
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
    // Club n belongs to country n % Countries + 1, so club 30 goes to country 1 and club 31 to
    // country 2.
    for (int club = 1; club <= Clubs; ++club)
        exec(QStringLiteral("insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values "
                            "(%1, 'Orienteering club %1', 'OK%1', %2, 0)")
                 .arg(club)
                 .arg(club % Countries + 1));
    // One course per class and stage.
    for (int category = 1; category <= Classes; ++category) {
        for (int stage = 1; stage <= Stages; ++stage) {
            // Course IDs are class * 10 + stage, so class 3, stage 2 is course 32. Each course
            // lists Punches controls as quoted codes.
            QString columns = QStringLiteral("insert into qrvCourse (ID, CourseName, Stage, Length, Climb");
            QString row = QStringLiteral(") values (%1, 'Course %1', %2, 5000, 150")
                              .arg(Competition::CourseID(category, stage))
                              .arg(stage);
            for (int k = 1; k <= Punches; ++k) {
                columns += QStringLiteral(", Control%1").arg(k);
                row += QStringLiteral(", '%1'").arg(ControlCode(category, stage, k));
            }
            exec(columns + row + ")");
        }
        // Each class points to its own course on every stage through CourseID1..CourseIDn.
        QString columns = QStringLiteral("insert into qrvCategory (ID, CategoryName");
        QString row = QStringLiteral(") values (%1, 'Class %1'").arg(category);
        for (int stage = 1; stage <= Stages; ++stage) {
            columns += QStringLiteral(", CourseID%1").arg(stage);
            row += QStringLiteral(", %1").arg(Competition::CourseID(category, stage));
        }
        exec(columns + row + ")");
    }

    const QString readoutSql
        = QStringLiteral("insert into qrvSICardReadout (ID, CardNumber, ReadoutTime, StartTime, "
                         "FinishTime, CardType) values (:ID, :Card, :Time, 61166, :Finish, 2)");
    const QString punchSql = QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values "
                                            "(:Readout, :Code, :PunchTime)");
    // The competitor statement gets four columns per stage; FinishType is fixed at 1.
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
    // The readout and punch queries join the builder's connection and transaction, so the single
    // commit covers them too.
    auto readouts = aManager.GetFirebirdQueryObject(query->Connection(), false, false);
    readouts->SetTransaction(query->Transaction());
    readouts->SetSQL(readoutSql);
    auto punches = aManager.GetFirebirdQueryObject(query->Connection(), false, false);
    punches->SetTransaction(query->Transaction());
    punches->SetSQL(punchSql);
    // The fixed seed makes every run produce the same names, clubs and times.
    std::mt19937 random(1);
    const QStringList lastNames = { "Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý",
        "Horák", "Němec", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš" };
    const QStringList firstNames = { "Jan", "Petr", "Eva", "Jana", "Pavel", "Lucie", "Tomáš", "Anna" };
    const QDateTime readoutTime(QDate(2026, 5, 1), QTime(12, 0));
    int readoutID = 0;
    for (int id = 1; id <= Competitors; ++id) {
        // Classes are dealt in turn: competitor 1 is in class 1, 60 in class 60 and 61 in class 1
        // again.
        const int category = (id - 1) % Classes + 1;
        query->SetSQL(competitorSql);
        query->ParamByName("ID").SetValue(id);
        query->ParamByName("First").SetValue(firstNames[int(random() % firstNames.size())]);
        query->ParamByName("Last").SetValue(lastNames[int(random() % lastNames.size())]);
        query->ParamByName("Club").SetValue(int(random() % Clubs) + 1);
        query->ParamByName("Class").SetValue(category);
        query->ParamByName("StartNumber").SetValue(id);
        // Every 200th competitor is vacant. Chip numbers are 100000 + ID, and the readouts reuse
        // them as card numbers.
        query->ParamByName("Vacant").SetValue(id % 200 == 0 ? 1 : 0);
        query->ParamByName("Chip").SetValue(100000 + id);
        for (int stage = 1; stage <= Stages; ++stage) {
            // start is in hundredths of a second after FirstStart, a whole second from 0 to 7199
            // s. clock is in seconds of the day, so start 120000 makes clock begin at 37200.
            const int start = int(random() % 7200) * 100; // two hours of starts
            int clock = FirstStart + start / 100;
            if (aWithReadouts) {
                // Readout IDs count up over competitors and stages, so competitor id's readout for
                // stage s is (id - 1) * Stages + s.
                readouts->ParamByName("ID").SetValue(++readoutID);
                readouts->ParamByName("Card").SetValue(100000 + id);
                readouts->ParamByName("Time").SetValue(readoutTime);
            }
            for (int k = 1; k <= Punches; ++k) {
                // Each leg takes 60 to 359 s. The number is drawn before the skip, so names, clubs
                // and times come out the same with or without readouts.
                clock += 60 + int(random() % 300);
                if (!aWithReadouts)
                    continue;
                punches->ParamByName("Readout").SetValue(readoutID);
                punches->ParamByName("Code").SetValue(ControlCode(category, stage, k));
                punches->ParamByName("PunchTime").SetValue(clock);
                punches->ExecSQL();
            }
            // The finish is 30 s after the last control. The readout row is written only now,
            // after its punches, because its FinishTime depends on this.
            clock += 30;
            if (aWithReadouts) {
                readouts->ParamByName("Finish").SetValue(clock);
                readouts->ExecSQL();
            }
            query->ParamByName(QStringLiteral("Start%1").arg(stage)).SetValue(start);
            // Competition time is in hundredths from start to finish. With start 120000 and finish
            // clock 40000: (40000 - 36000) * 100 - 120000 = 280000.
            query->ParamByName(QStringLiteral("Time%1").arg(stage))
                .SetValue((clock - FirstStart) * 100 - start);
            query->ParamByName(QStringLiteral("Punch%1").arg(stage))
                .SetValue(aWithReadouts ? Variant(readoutID) : Variant::Null());
        }
        query->ExecSQL();
    }
    query->Transaction()->Commit();
    // This is Competitors * Stages when readouts are written, otherwise 0.
    return readoutID;
}

long PeakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Reports ru_maxrss of the calling process.
    return usage.ru_maxrss;
}

Competition::Competition(bool aWithReadouts)
    : fDatabase(false)
{
    QElapsedTimer timer;
    timer.start();
    // The manager is created before either branch, because both branches open connections through
    // it.
    fManager = std::make_unique<TFirebirdManager>(fDatabase.FileName());
    // When set, the named file replaces the temporary database, and the build and its timing
    // message are skipped. The copy is made owner read/write.
    if (const char* from = std::getenv("QUORVA_BENCH_FROM")) {
        QFile::remove(fDatabase.FileName());
        QFile::copy(QString::fromLocal8Bit(from), fDatabase.FileName());
        QFile::setPermissions(fDatabase.FileName(), QFile::ReadOwner | QFile::WriteOwner);
        OpenSnapshotConnection();
        return;
    }
    const int readouts = BuildBenchCompetition(*fManager, aWithReadouts);
    // The time covers only the build. Punches are reported as readouts * Punches.
    std::fprintf(stderr, "competition of %d competitors, %d readouts, %d punches written in %.1f s\n",
        Competitors, readouts, readouts * Punches, double(timer.elapsed()) / 1000.0);

    OpenSnapshotConnection();
}

void Competition::OpenSnapshotConnection()
{
    // This connection is separate from the builder's and is opened after the data is committed.
    // The connection and its transaction are linked to each other as defaults before opening.
    fConnection = fManager->GetFirebirdConnection(false);
    fTransaction = fManager->GetFirebirdTransaction();
    fConnection->SetDefaultTransaction(fTransaction.get());
    fTransaction->SetDefaultConnection(fConnection.get());
    fManager->OpenConnection(*fConnection, *fTransaction);
}

void WriteStageOneReadouts(Competition& aCompetition, int aCount)
{
    QElapsedTimer timer;
    timer.start();
    TCompetition snapshot;
    // The snapshot supplies each competitor's start time and stage-1 course, and competitors
    // 1..aCount must exist in it.
    snapshot.Load(aCompetition.Manager(), aCompetition.Connection(), true, true, false, false, true, true,
        false, false, false, false);
    auto query = aCompetition.Manager().GetFirebirdQueryObject(nullptr, false, true);
    auto punches = aCompetition.Manager().GetFirebirdQueryObject(query->Connection(), false, false);
    punches->SetTransaction(query->Transaction());
    punches->SetSQL(QStringLiteral(
        "insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:Readout, :Code, :PunchTime)"));
    // A different seed from the builder's, so leg times differ from those of built readouts.
    std::mt19937 random(2);
    for (int id = 1; id <= aCount; ++id) {
        const TCompetitorForLoad& competitor = *snapshot.GetCompetitorByID(id);
        const qrvCourse& course = *snapshot.GetCompetitorsCourse(&competitor, 1);
        // Start times are stored in hundredths; dividing by 100 gives seconds after FirstStart.
        int clock = BenchCompetition::FirstStart + int(competitor.GetStartTime(1).toInt64() / 100);
        for (int k = 1; k <= course.GetNumberOfControls(); ++k) {
            clock += 60 + int(random() % 300);
            // About 1 in 40 controls gets no punch, yet the clock still moves on. About 1 in 50 of
            // the rest records code 250 in place of the course control.
            if (random() % 40 == 0)
                continue;
            punches->ParamByName("Readout").SetValue(id);
            punches->ParamByName("Code").SetValue(random() % 50 == 0 ? Variant(250) : course.GetControl(k));
            punches->ParamByName("PunchTime").SetValue(clock);
            punches->ExecSQL();
        }
        // The readout takes the competitor's ID as its own, so it needs an empty readout table, as
        // after building with aWithReadouts false. Its card number matches chip 100000 + ID.
        query->SetSQL(QStringLiteral("insert into qrvSICardReadout (ID, CardNumber, StartTime, FinishTime, "
                                     "CardType) values (%1, %2, 61166, %3, 2)")
                          .arg(id)
                          .arg(100000 + id)
                          .arg(clock + 30));
        query->ExecSQL();
        // Linking PunchID1 attaches the competitor's stage 1 to this readout.
        query->SetSQL(QStringLiteral("update qrvCompetitor set PunchID1=%1 where ID=%1").arg(id));
        query->ExecSQL();
    }
    // All readouts, punches and links are committed together.
    query->Transaction()->Commit();
    std::fprintf(stderr, "%d readouts written in %.1f s\n", aCount, double(timer.elapsed()) / 1000.0);
}
