#pragma once

#include "entries/Vacants.h"

#include <QDialog>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolBar;
class TDataGrid;
class TFirebirdManager;
class TMainWindowServices;

// "How many vacants?": the number (or the percentage) of vacants to add to each class.
class THowManyVacantsForm : public QDialog
{
    Q_OBJECT
public:
    THowManyVacantsForm(bool aIsPercentage, QWidget* aParent = nullptr);

    QSpinBox* VacantsSpin;
    QLabel* PercentLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// "Set vacants": per class its entries and vacants; the organiser plans how many vacants to add
// (the same number for every class, a percentage of each class's entries, or typed in the "Add
// vacants" column), then generates them in one transaction, or deletes all vacants.
class TSetVacantsForm : public QDialog
{
    Q_OBJECT
public:
    TSetVacantsForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TSetVacantsForm() override;

    void AddFixed();
    void AddPercentage();
    void Generate();
    void DeleteAll();
    // The plan as the grid holds it.
    std::vector<TVacantsRow> Plan() const;

    QToolBar* ToolBar;
    QAction* AddFixedButton;
    QAction* AddPercentageButton;
    QAction* GenerateVacantsButton;
    QAction* DeleteVacantsButton;
    TDataGrid* CategoriesGrid;
    QPushButton* CloseButton;

    // Column numbers of the grid.
    enum TColumn {
        IDColumn,
        CategoryColumn,
        CompetitorsColumn,
        CurrentVacantColumn,
        AddVacantsColumn,
        NewVacantsColumn
    };

protected:
    void done(int aResult) override;

private:
    void Reload();
    void ShowPlan(const std::vector<TVacantsRow>& aRows);
    void AskAndPlan(bool aIsPercentage);

    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
};
