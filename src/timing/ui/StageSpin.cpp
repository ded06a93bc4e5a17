/*
 * Builds a stage spin from 1 to aNumberOfStages (at least 1) with a read-only text field. It
 * starts at aStage clamped into range: asking for stage 5 of 3 shows 3.
 */
#include "timing/ui/StageSpin.h"

#include "core/base/Translations.h"

#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

QSpinBox* NewStageSpin(int aStage, int aNumberOfStages)
{
    auto* spin = new QSpinBox;
    const int stages = std::max(1, aNumberOfStages);
    spin->setRange(1, stages);
    spin->setValue(std::clamp(aStage, 1, stages));
    spin->setToolTip(Tr(QStringLiteral("STR_STAGE"), QStringLiteral("Stage")));
    if (auto* edit = spin->findChild<QLineEdit*>())
        edit->setReadOnly(true);
    return spin;
}
