#pragma once

#include "entries/CustomFields.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFirebirdManager;
class TMainWindowServices;

// "New custom field" / "Edit custom field" for a text field (its default text) or a check-box
// field (its default tick and, when the competition handles fees, its two fees). OK stores the
// field; a failed check or save shows its message and keeps the dialog open with what was typed.
class TNewCustomFieldForm : public QDialog
{
    Q_OBJECT
public:
    // aFieldType 1 (text) or 3 (check box); for aOpenType 1 the stored field aFieldID is shown.
    TNewCustomFieldForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase, int aOpenType,
        int aFieldID, int aFieldType, QWidget* aParent = nullptr);

    int OpenType() const { return fOpenType; }
    // The field edited, or the new field's ID once stored (0 before).
    int FieldID() const { return fField.FieldID; }

    QLineEdit* FieldNameEdit;
    QLineEdit* FieldDescriptionEdit;
    QStackedWidget* PageControl;
    QWidget* TextSheet;
    QWidget* CheckBoxSheet;
    QLineEdit* DefaultValueEdit;
    QCheckBox* DefaultValueCheck;
    QCheckBox* ApplyFeeCheck;
    QLineEdit* FeeCheckedEdit;
    QLineEdit* FeeUncheckedEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
    int fOpenType;
    TCustomFieldData fField;
};
