/*
 * Enables a list's row buttons from the focused row; any aRow outside 0..aRowCount-1 counts as no
 * focused row.
 */
#include "entries/ui/ListButtonStates.h"

#include <QWidget>

void SetListButtonStates(
    int aRow, int aRowCount, QWidget* aEdit, QWidget* aDelete, QWidget* aMoveUp, QWidget* aMoveDown)
{
    const bool focused = aRow >= 0 && aRow < aRowCount;
    aEdit->setEnabled(focused);
    aDelete->setEnabled(focused);
    aMoveUp->setEnabled(focused && aRow > 0);
    aMoveDown->setEnabled(focused && aRow < aRowCount - 1);
}
