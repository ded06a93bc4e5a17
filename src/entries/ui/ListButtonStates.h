#pragma once

class QWidget;

// The row buttons of a list: without a focused row (aRow -1) Edit, Delete, Move up and Move down
// are disabled; otherwise Edit and Delete are enabled, Move up unless the row is the first and
// Move down unless it is the last of aRowCount.
void SetListButtonStates(
    int aRow, int aRowCount, QWidget* aEdit, QWidget* aDelete, QWidget* aMoveUp, QWidget* aMoveDown);
