#pragma once

#include <QSpinBox>

// The stage selector of the entries windows: typed keys are ignored, only its arrows (buttons, the
// Up and Down keys, the wheel) change the stage, so no half-typed stage number is ever shown.
class TStageSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit TStageSpinBox(QWidget* aParent = nullptr);
};
