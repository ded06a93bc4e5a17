#pragma once

// Start items made in memory for the organisation window's rules: classes, courses, course groups
// and first controls of one stage with chosen IDs, handed to a TStartTimesOrganization as they are.

#include "startorg/StartTimesOrganization.h"

#include <QString>
#include <memory>

class TStartOrgMemoryData
{
public:
    static constexpr int Stage = 1;

    // aCourseID 0: no course; aGroupID 0: no course group.
    TCategoryForStartTimes* AddClass(
        int aID, const QString& aName, int aCourseID = 0, int aRunners = 1, int aGroupID = 0)
    {
        auto category = std::make_unique<TCategoryForStartTimes>();
        category->ID = aID;
        category->CategoryName = aName;
        category->NumRunners = aRunners;
        if (aCourseID != 0)
            category->SetCourseID(Stage, aCourseID);
        if (aGroupID != 0)
            SetStageValue(category->GroupID, Stage, aGroupID);
        fData.Categories.push_back(std::move(category));
        return fData.Categories.back().get();
    }
    // aControl1 empty: the course has no controls.
    TCourseForStartTimes* AddCourse(int aID, const QString& aName,
        const QString& aControl1 = QStringLiteral("31"), int aRunners = 1, int aStage = Stage,
        int aGroupID = 0)
    {
        auto course = std::make_unique<TCourseForStartTimes>();
        course->ID = aID;
        course->CourseName = aName;
        course->Stage = aStage;
        course->NumRunners = aRunners;
        if (!aControl1.isNull())
            course->Control[0] = aControl1;
        if (aGroupID != 0)
            course->GroupID = aGroupID;
        fData.Courses.push_back(std::move(course));
        return fData.Courses.back().get();
    }
    TFirstControlForStartTimes* AddFirstControl(const QString& aCode, int aRunners = 1, int aStage = Stage)
    {
        auto control = std::make_unique<TFirstControlForStartTimes>();
        control->Code = aCode;
        control->Stage = aStage;
        control->NumRunners = aRunners;
        fControls.push_back(std::move(control));
        return fControls.back().get();
    }
    qrvCourseGroup* AddGroup(int aID, const QString& aName)
    {
        auto group = std::make_unique<qrvCourseGroup>();
        group->ID = aID;
        group->GroupName = aName;
        group->Stage = Stage;
        fData.CourseGroups.push_back(std::move(group));
        return fData.CourseGroups.back().get();
    }

    // Hands everything made so far to Organization (call once, after the last Add).
    TStartTimesOrganization& Make()
    {
        Organization.SetData(Stage, std::move(fData), std::move(fControls));
        return Organization;
    }

    // Lane, first start and interval in seconds (stored in hundredths).
    static void Place(TOrganizationItem aItem, int aLane, int aFirstStart, int aInterval = 60)
    {
        aItem.SetSettings(Stage, aLane, std::int64_t(aFirstStart) * 100, std::int64_t(aInterval) * 100);
    }
    static void Unplace(TOrganizationItem aItem)
    {
        aItem.SetSettings(Stage, Variant::Null(), Variant::Null(), Variant::Null());
    }

    TStartTimesOrganization Organization;

private:
    TStartOrganizationData fData;
    TFirstControlsForStartTimes fControls;
};
