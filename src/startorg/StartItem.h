#pragma once

#include "core/base/Variant.h"

#include <QString>

class qrvCategory;
class qrvCourse;
class qrvFirstControl;

// A start item of one stage: a class, a course or a first control (every course that begins at one
// control code), with the start box, first start and interval it carries for the stage. A value taken
// from the cached object when it is drawn or shown.
enum class TStartItemKind { Category, Course, FirstControl };

struct TStartItem
{
    TStartItemKind Kind = TStartItemKind::Category;
    int ID = 0; // the class's or course's ID; a first control's row ID (0 while unsaved)
    QString Name; // class name, course name, or the first control's code
    int Stage = 1;
    Variant StartBox; // set: the item is organised in the stage
    Variant FirstStart; // hundredths after the stage's zero time
    Variant StartInterval; // hundredths

    bool IsOrganized() const { return !StartBox.isEmpty(); }
    // A first control's code is its name.
    const QString& Code() const { return Name; }
};

TStartItem StartItemOf(const qrvCategory& aCategory, int aStage);
TStartItem StartItemOf(const qrvCourse& aCourse, int aStage);
// A first control belongs to its own stage.
TStartItem StartItemOf(const qrvFirstControl& aFirstControl);
