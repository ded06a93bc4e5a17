/*
 * TOrganizationItem refers to one class, course, first control or course group, chosen by fKind.
 * Each accessor switches on the kind and forwards the call to that object. Classes and courses
 * hold settings per stage and read them with aStage, while a first control's box, first start and
 * interval are plain fields. Course groups and None give empty values and 0 runners, and
 * SetSettings leaves them unchanged.
 */
#include "startorg/StartOrganizationItem.h"

QString TOrganizationItem::Name() const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->CategoryName;
    case TOrganizationItemKind::Course:
        return Course()->CourseName;
    case TOrganizationItemKind::FirstControl:
        return FirstControl()->Code;
    case TOrganizationItemKind::CourseGroup:
        return CourseGroup()->GroupName;
    case TOrganizationItemKind::None:
        break;
    }
    return {};
}

// Course groups and None give 0, which the grid treats as a single start.
int TOrganizationItem::NumRunners() const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->NumRunners;
    case TOrganizationItemKind::Course:
        return Course()->NumRunners;
    case TOrganizationItemKind::FirstControl:
        return FirstControl()->NumRunners;
    default:
        return 0;
    }
}

Variant TOrganizationItem::StartBox(int aStage) const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->GetStartBox(aStage);
    case TOrganizationItemKind::Course:
        return Course()->GetStartBox(aStage);
    case TOrganizationItemKind::FirstControl:
        // aStage is not used because a first control object carries the settings of one stage.
        return FirstControl()->StartBox;
    default:
        return {};
    }
}

Variant TOrganizationItem::FirstStart(int aStage) const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->GetFirstStart(aStage);
    case TOrganizationItemKind::Course:
        return Course()->GetFirstStart(aStage);
    case TOrganizationItemKind::FirstControl:
        return FirstControl()->FirstStart;
    default:
        return {};
    }
}

Variant TOrganizationItem::StartInterval(int aStage) const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->GetStartInterval(aStage);
    case TOrganizationItemKind::Course:
        return Course()->GetStartInterval(aStage);
    case TOrganizationItemKind::FirstControl:
        return FirstControl()->StartInterval;
    default:
        return {};
    }
}

// The seconds come from each object's own conversion; a first control gets aStage for it.
Variant TOrganizationItem::FirstStartInSeconds(int aStage) const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->GetFirstStartInSeconds(aStage);
    case TOrganizationItemKind::Course:
        return Course()->GetFirstStartInSeconds(aStage);
    case TOrganizationItemKind::FirstControl:
        return FirstControl()->GetFirstStartInSeconds(aStage);
    default:
        return {};
    }
}

Variant TOrganizationItem::StartIntervalInSeconds(int aStage) const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return Category()->GetStartIntervalInSeconds(aStage);
    case TOrganizationItemKind::Course:
        return Course()->GetStartIntervalInSeconds(aStage);
    case TOrganizationItemKind::FirstControl:
        return FirstControl()->GetStartIntervalInSeconds(aStage);
    default:
        return {};
    }
}

// The values are written into the object the item points at, so every copy of the item sees them.
void TOrganizationItem::SetSettings(
    int aStage, const Variant& aStartBox, const Variant& aFirstStart, const Variant& aStartInterval)
{
    if (auto* category = Category()) {
        category->SetStartBox(aStage, aStartBox);
        category->SetFirstStart(aStage, aFirstStart);
        category->SetStartInterval(aStage, aStartInterval);
    } else if (auto* course = Course()) {
        course->SetStartBox(aStage, aStartBox);
        course->SetFirstStart(aStage, aFirstStart);
        course->SetStartInterval(aStage, aStartInterval);
    } else if (auto* control = FirstControl()) {
        control->StartBox = aStartBox;
        control->FirstStart = aFirstStart;
        control->StartInterval = aStartInterval;
    }
}

// The prefix keeps the keys of different kinds apart: class 5 gives "1_5", course 5 gives "2_5",
// and a first control uses its untrimmed code.
QString TOrganizationItem::ExpandsKey() const
{
    switch (fKind) {
    case TOrganizationItemKind::Category:
        return QStringLiteral("1_") + QString::number(Category()->ID);
    case TOrganizationItemKind::Course:
        return QStringLiteral("2_") + QString::number(Course()->ID);
    case TOrganizationItemKind::FirstControl:
        return QStringLiteral("3_") + FirstControl()->Code;
    case TOrganizationItemKind::CourseGroup:
        return QStringLiteral("4_") + QString::number(CourseGroup()->ID);
    case TOrganizationItemKind::None:
        break;
    }
    return {};
}
