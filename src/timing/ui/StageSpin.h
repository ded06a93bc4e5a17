#pragma once

class QSpinBox;

// The stage selector of the timing windows, from 1 to aNumberOfStages starting at aStage: typed keys
// are ignored, only its arrows change the stage.
QSpinBox* NewStageSpin(int aStage, int aNumberOfStages);
