/*
 * Builds the standard column of list buttons in a box layout and sets their enabled states from
 * the focused row.
 */
#include "entries/ui/ListButtons.h"

#include "core/base/Translations.h"

#include <QBoxLayout>
#include <QPushButton>

QPushButton* NewListButton(const char* aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption);
    button->setObjectName(QString::fromLatin1(aName));
    // Not auto-default, so Enter in the list does not press the button.
    button->setAutoDefault(false);
    return button;
}

TListButtons AddListButtons(QBoxLayout& aLayout, const QString& aScope)
{
    // Each caption is looked up as "<name>.Caption" in aScope, e.g. "NewButton.Caption", with the
    // English text given. Buttons are added to aLayout in the order of these calls.
    const auto button = [&](const char* aName, const char* aEnglish) {
        QPushButton* made = NewListButton(aName,
            TrIn(aScope, QString::fromLatin1(aName) + QStringLiteral(".Caption"),
                QString::fromUtf8(aEnglish)));
        aLayout.addWidget(made);
        return made;
    };
    TListButtons buttons {};
    buttons.New = button("NewButton", "New");
    buttons.Edit = button("EditButton", "Edit");
    buttons.Delete = button("DeleteButton", "Delete");
    buttons.MoveUp = button("MoveUpButton", "Move up");
    buttons.MoveDown = button("MoveDownButton", "Move down");
    aLayout.addStretch(1);
    return buttons;
}

void TListButtons::SetStates(int aRow, int aRowCount) const
{
    // Any row outside 0..aRowCount-1 counts as unfocused. With a single row, both move buttons are
    // disabled: it is both first and last.
    const bool focused = aRow >= 0 && aRow < aRowCount;
    Edit->setEnabled(focused);
    Delete->setEnabled(focused);
    MoveUp->setEnabled(focused && aRow > 0);
    MoveDown->setEnabled(focused && aRow < aRowCount - 1);
}
