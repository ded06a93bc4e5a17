#pragma once

#include "entries/CustomFields.h"
#include "entries/ui/ListButtons.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDataGrid;
class TFirebirdManager;
class TMainWindowServices;

// "New custom field" / "Edit custom field" for a drop-down field: its name, description, whether
// its items carry fees, and the list of its items. The items are edited in memory; OK stores the
// field and its items as one (a failed save shows its message, stores nothing and keeps the dialog
// open with the list as it is); Cancel stores nothing.
class TNewDropDownCustomFieldForm : public QDialog
{
    Q_OBJECT
public:
    TNewDropDownCustomFieldForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
        int aOpenType, int aFieldID = 0, QWidget* aParent = nullptr);

    int OpenType() const { return fOpenType; }
    // The field edited, or the new field's ID once stored (0 before).
    int FieldID() const { return fField.FieldID; }
    const TDropDownValues& Values() const { return fValues; }

    QLineEdit* FieldNameEdit;
    QLineEdit* FieldDescriptionEdit;
    QCheckBox* ApplyFeeCheck;
    TDataGrid* ValuesGrid;
    // New, Edit, Delete, Move up and Move down.
    TListButtons ListButtons {};
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;
    void NewValue();
    void EditValue();
    void DeleteValue();
    void MoveValue(int aBy);

private:
    void FillGrid(int aFocusRow);
    void UpdateButtons();

    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
    int fOpenType;
    TCustomFieldData fField;
    TDropDownValues fValues;
};
