#pragma once

#include <QString>
#include <vector>

class TFirebirdManager;

// Course variations: in a competition whose courses use loops a class is linked per stage to a
// course group, and each competitor of the class runs one course of it. The organiser hands the
// variations out by hand: picks every k-th competitor of the list and sets a course for them (the
// competitor's own course of the stage, which goes before the class's). Nothing is distributed at
// random.

struct TVariationItem
{
    QString Name;
    int ID = 0;
};

// The stage as the stage box corrects it: below 1 becomes 1, above aNumberOfStages the last stage.
int CorrectVariationStage(int aStage, int aNumberOfStages);

// The classes linked to a course group in aStage, in the order the database returns them.
std::vector<TVariationItem> LoadVariationClasses(const TFirebirdManager& aDatabase, int aStage);
// The courses of the class's group of aStage (none when it has no group there).
std::vector<TVariationItem> LoadVariationCourses(const TFirebirdManager& aDatabase, int aStage, int aClassID);

// The competitors of the class (parameter :CategoryID; -1 for none) whose course of aStage (their
// own, else the class's) is a course of that stage or is not set, with the course's name; vacants
// only when aShowVacants. aStage must be 1..10.
QString CourseVariationsSQL(int aStage, bool aShowVacants);

// The rows every aEvery-th from row aStartingFrom (both 1-based, in display order) among aRowCount
// rows, as 0-based positions: every 3 from 2 over 10 rows gives 1, 4, 7.
std::vector<int> SelectEveryKth(int aRowCount, int aStartingFrom, int aEvery);

// The competitors' own course of aStage := aCourseID, each row committed at once (an error keeps the
// rows before it).
void SetCompetitorsCourse(
    const TFirebirdManager& aDatabase, int aStage, int aCourseID, const std::vector<int>& aCompetitorIDs);
// Clears the competitors' own course of aStage in one transaction (an error stores none).
void UnlinkCompetitorsCourse(
    const TFirebirdManager& aDatabase, int aStage, const std::vector<int>& aCompetitorIDs);
