#pragma once

#include "timing/ReadoutProcessorWindow.h"

#include <QMessageBox>
#include <memory>

class QWidget;

// "Control %d may be unsynchronized.": a warning box with the buttons "Mark control as
// unsynchronized" and "This control is OK, ignore the warning." (the default) and the check box
// "Don't ask again".
std::unique_ptr<QMessageBox> CreateUnsyncControlQuestion(QWidget* aParent, int aControlCode);
// The organiser's answer once the box has closed (closing it ignores the warning).
TUnsyncControlAnswer UnsyncControlAnswerOf(const QMessageBox& aBox);
// Shows the box modally and gives the answer.
TUnsyncControlAnswer AskUnsyncControlQuestion(QWidget* aParent, int aControlCode);
