#pragma once

#include "startorg/StartItem.h"
#include "startorg/StartListDraw.h"
#include "startorg/StartOrganizationData.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TFbQuery;

// What the draw window holds while it is open: the clubs, the classes (with runner counts of the
// stage at load time), the courses and the first controls of all stages, cleared of conflicting
// settings. The settings of a draw are those of these objects, as last loaded.
class TStartListDrawCache
{
public:
    TStartListDrawCache();
    ~TStartListDrawCache();
    TStartListDrawCache(const TStartListDrawCache&) = delete;
    TStartListDrawCache& operator=(const TStartListDrawCache&) = delete;

    // Loads everything anew for aStage and clears conflicting settings (a failure there is shown and
    // leaves the settings as stored). Database errors of the loads pass on, leaving the cache empty.
    void LoadCachedData(int aStage, const qrvCompetition& aCompetition);
    void ClearCachedData();

    // The organised items of aStage in the order of the tree: classes, courses, first controls.
    std::vector<TStartItem> Items(int aStage) const;

    // The names of the classes whose course of aStage is aCourseID, in class order, as comma text
    // (a name holding a blank, a comma or a double quote in double quotes).
    QString GetClassesForCourse(int aCourseID, int aStage) const;
    // The item's caption in the tree: a course with its classes in parentheses when asked for and
    // when it has any.
    QString ItemCaption(const TStartItem& aItem, bool aShowClassNamesForCourses) const;

    const TClubs& Clubs() const { return fClubs; }
    const TClubIndex& ClubIndex() const { return fClubIndex; }
    const TCategoriesForStartTimes& Categories() const { return fCategories; }
    const TCoursesForStartTimes& Courses() const { return fCourses; }
    const TFirstControlsForStartTimes& FirstControls() const { return fFirstControls; }

private:
    TClubs fClubs;
    TClubIndex fClubIndex;
    TCategoriesForStartTimes fCategories;
    TCoursesForStartTimes fCourses;
    TFirstControlsForStartTimes fFirstControls;
    std::unique_ptr<TFbQuery> fQuery; // new first controls write on it (auto-commit)
};

// Comma text of names: joined by ",", a name holding a blank, a comma or a double quote enclosed in
// double quotes (a double quote inside doubled).
QString CommaText(const QStringList& aNames);
