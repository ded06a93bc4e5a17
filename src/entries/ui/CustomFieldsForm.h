#pragma once

#include "entries/ui/ListButtons.h"

#include <QDialog>

class QAction;
class QPushButton;
class TDataGrid;
class TFirebirdManager;
class TMainWindowServices;

// "Custom fields": the competition's custom entry fields in their order, with commands to add a
// text, check-box or drop-down field, edit, delete and move them. Modal; the window keeps its size
// and the widths of its columns.
class TCustomFieldsForm : public QDialog
{
    Q_OBJECT
public:
    TCustomFieldsForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TCustomFieldsForm() override;

    TDataGrid* FieldsGrid;
    // New, Edit, Delete, Move up and Move down.
    TListButtons ListButtons {};
    QAction* NewTextFieldAction;
    QAction* NewCheckBoxFieldAction;
    QAction* NewDropDownFieldAction;
    QPushButton* CloseButton;

    // Reads the fields anew and focuses the one with aFieldID (none: no row).
    void RefreshData(int aFieldID);
    void NewField(int aFieldType);
    void EditField();
    void DeleteField();
    void MoveField(int aBy);

protected:
    void done(int aResult) override;

private:
    int FocusedFieldID() const;
    void UpdateButtons();

    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
};
