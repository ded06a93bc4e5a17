#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// The buttons beside a list that is edited and ordered by hand: "New", "Edit", "Delete",
// "Move up" and "Move down" (named NewButton … MoveDownButton, captions from the window's scope of
// the translation store), none of them a default button.
struct TListButtons
{
    QPushButton* New;
    QPushButton* Edit;
    QPushButton* Delete;
    QPushButton* MoveUp;
    QPushButton* MoveDown;

    // Without a focused row (aRow -1) Edit, Delete, Move up and Move down are disabled; otherwise
    // Edit and Delete are enabled, Move up unless the row is the first and Move down unless it is
    // the last of aRowCount.
    void SetStates(int aRow, int aRowCount) const;
};

// Adds the buttons to aLayout, one under another, with a stretch below them.
TListButtons AddListButtons(QBoxLayout& aLayout, const QString& aScope);

// A button of such a column that is not the default one.
QPushButton* NewListButton(const char* aName, const QString& aCaption);
