#pragma once

#include <QString>

// Replaces the whole start organisation of stage aToStage by that of aFromStage, in one transaction
// of its own: the classes' settings of the target are cleared and take those of the source stage,
// the courses of the target stage take the settings of the source stage's courses of the same name
// (a course without a namesake keeps none), and the source stage's first controls are copied in
// place of the target's. Both stages must lie in 1..aNumberOfStages (else std::invalid_argument
// before anything is done). A copy onto the same stage would erase its organisation: it is refused,
// nothing changes, false. A database failure rolls the whole copy back, so the target keeps its
// organisation, and is shown (STR_ERROR_SAVING_DATA with the cause): false. True when copied.
bool CopyStartTimesOrganization(int aFromStage, int aToStage, int aNumberOfStages);

// Why a copy onto the stage itself is refused.
QString SameStageCopyMessage();
