#pragma once

#include "support/TempCompetitionDatabase.h"

// The three-stage competition of the results-server tests, in a fresh competition database opened as
// the program's (CompetitionDatabase). Class H21 (ID 1) on stage 1: Adam and Berta in 10:00, Cyril in
// 11:30, Dana dnf, Emil not classified in 9:00 and a vacant place in 9:10 (both never shown);
// "Adam Abcdefghijklmno" has 20 characters, "Berta Abcdefghijklmno" 21. Class, club and competitor
// names `<b>&"'x` (class 2), a club without a country (Berta's), and an empty class (3). Stage 2:
// Dana 3:20, Berta 4:00, Adam 5:00, Cyril 6:00; stage 3: Berta dnf.
class ResultsCompetition
{
public:
    static constexpr int H21 = 1;
    static constexpr int Hostile = 2; // the class named <b>&"'x
    static constexpr int Empty = 3;
    static constexpr const char* HostileName = "<b>&\"'x";
    static constexpr const char* EscapedHostileName = "&lt;b&gt;&amp;&quot;&#39;x";

    ResultsCompetition();

    TempCompetitionDatabase& Database() { return fDatabase; }
    const QString& FileName() const { return fDatabase.FileName(); }

private:
    TempCompetitionDatabase fDatabase;
};
