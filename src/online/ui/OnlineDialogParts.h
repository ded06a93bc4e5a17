#pragma once

#include <QString>

class QLabel;
class QWidget;

// Pieces the windows of the online services share.

// A page's bold heading.
QLabel* MakeHeading(const QString& aText, QWidget* aParent);
// A word-wrapped paragraph of plain text named aName.
QLabel* MakeParagraph(const char* aName, const QString& aText, QWidget* aParent);
// A status line: plain text (an error may come from the service and hold markup), green while the
// work goes on, red for an error.
void ShowStatus(QLabel* aLabel, const QString& aText, bool aIsError);

// Closing a window while its worker talks to the service: the organiser is asked first; on Yes the
// window cancels the worker and closes once the worker has reported, so no report ever reaches a
// closed window and nothing is left half done. The question comes from the window's translation
// scope aScope; true on Yes.
bool ConfirmCancelRunningTransfer(const QString& aScope);
