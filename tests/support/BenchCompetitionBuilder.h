#pragma once

#include "core/db/FirebirdDBHelper.h"
#include "support/TempCompetitionDatabase.h"

#include <memory>

// The competition the benchmarks measure: 10,000 competitors in 300 clubs of 30 countries and 60
// classes, 5 stages with a course of 25 controls per class and stage, start and competition times,
// and (unless asked not to) a 25-punch readout for every competitor on every stage, written into an
// embedded database in a temporary folder. QUORVA_BENCH_FROM names a database file to copy instead
// of building one.
namespace BenchCompetition {
constexpr int Competitors = 10000;
constexpr int Stages = 5;
constexpr int Punches = 25;
constexpr int Clubs = 300;
constexpr int Classes = 60;
constexpr int Countries = 30;
constexpr int FirstStart = 36000; // 10:00
}

// Writes the competition into the empty competition database of aManager (a copy of the template)
// and commits; returns the number of readouts written. aWithReadouts false leaves out readouts and
// punches (no PunchID), which take most of the time.
int BuildBenchCompetition(TFirebirdManager& aManager, bool aWithReadouts = true);

// Peak resident set of the process in KiB.
long PeakRssKiB();

class Competition
{
public:
    // aWithReadouts false leaves out readouts and punches (no PunchID), which take most of the time.
    explicit Competition(bool aWithReadouts = true);

    static int CourseID(int aClass, int aStage) { return aClass * 10 + aStage; }

    TFirebirdManager& Manager() { return *fManager; }
    QString FileName() const { return fDatabase.FileName(); }
    // A connection of its own with its default transaction, open on the database.
    TFbConnection& Connection() { return *fConnection; }

private:
    void OpenSnapshotConnection();

    TempCompetitionDatabase fDatabase;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbTransaction> fTransaction;
    std::unique_ptr<TFbConnection> fConnection;
};

// Stage-1 readouts for competitors 1 to aCount along their courses (now and then a control left out
// or an extra punch), for competitions built without readouts: what split-times boxes read.
void WriteStageOneReadouts(Competition& aCompetition, int aCount);
