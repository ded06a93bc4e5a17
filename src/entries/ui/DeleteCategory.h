#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class TFirebirdManager;
class TMainWindowServices;

// "Delete category": the class that takes over the competitors of the class being deleted, chosen
// from every other class (the first preselected). OK without a choice: STR_NO_CATEGORY_SELECTED.
class TDeleteCategoryForm : public QDialog
{
    Q_OBJECT
public:
    TDeleteCategoryForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
        int aCategoryToDeleteID, QWidget* aParent = nullptr);

    const int CategoryToDeleteID;
    // The chosen class after OK; -1 before.
    int SelectedCategoryID = -1;

    QComboBox* CategoriesCombo;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
};
