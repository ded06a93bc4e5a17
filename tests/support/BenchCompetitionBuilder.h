#pragma once

#include <QtGlobal>

class TFirebirdManager;

// The competition the benchmarks measure: 10,000 competitors in 60 classes and 300 clubs of 30
// countries, 5 stages, and for every competitor on every stage a 25-punch readout matched to the
// class's course of that stage; the competition row states version 406 and a first start of 10:00.
namespace BenchCompetition {
constexpr int Competitors = 10000;
constexpr int Stages = 5;
constexpr int Punches = 25;
constexpr int Clubs = 300;
constexpr int Classes = 60;
constexpr int Countries = 30;
constexpr int FirstStart = 36000; // 10:00
} // namespace BenchCompetition

// The course of a class in a stage, and the control code at a position of it.
int BenchCourseID(int aClass, int aStage);
int BenchControlCode(int aClass, int aStage, int aIndex);

// Writes the competition into the empty competition database of aManager (a copy of the template)
// and commits; returns the number of readouts written.
int BuildBenchCompetition(TFirebirdManager& aManager);
