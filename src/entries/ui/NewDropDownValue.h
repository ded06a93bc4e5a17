#pragma once

#include "entries/CustomFields.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TMainWindowServices;

// "New drop down value" / "Edit drop down value": one item of a drop-down field, edited in memory
// (the field's dialog stores it). OK without a display text shows the message and stays open.
class TNewDropDownValueForm : public QDialog
{
    Q_OBJECT
public:
    TNewDropDownValueForm(
        TMainWindowServices& aServices, int aOpenType, TDropDownValue aValue, QWidget* aParent = nullptr);

    // The item as typed, once the dialog closed with OK.
    const TDropDownValue& DropDownValue() const { return fValue; }

    QLineEdit* DisplayTextEdit;
    QLineEdit* FeeEdit;
    QCheckBox* DefaultValueCheck;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
    TDropDownValue fValue;
};
