#include "entries/ui/StageSpinBox.h"

#include <QLineEdit>

TStageSpinBox::TStageSpinBox(QWidget* aParent)
    : QSpinBox(aParent)
{
    setRange(1, 1);
    // The spin box steps by itself; its read-only text only stops typing.
    lineEdit()->setReadOnly(true);
}
