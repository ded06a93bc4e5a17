#pragma once

#include "support/TempCompetitionDatabase.h"

// A three-stage competition for the uploads to the online entry service: two countries, two clubs,
// two classes with a course per stage, three entries with the service's entry and profile IDs and
// results in every stage (an OK run, a did-not-finish, a mispunch), one vacant entry with start
// times, and stored readouts with punches in stage 1 for split times. Names carry letters beyond
// ASCII and the characters of XML markup.
namespace UploadCompetition {
constexpr int Stages = 3;
constexpr int VacantID = 102;
}

// Writes the competition into aDatabase (empty, as the fixture made it) and commits.
void FillUploadCompetition(const TempCompetitionDatabase& aDatabase);
