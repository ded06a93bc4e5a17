#pragma once

#include <QDialog>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TDataGrid;
class TFirebirdManager;
class TMainWindowServices;

// "Set variations": hands the courses of a class's course group out to its competitors by hand.
// Step 1 picks a class linked to a course group in the chosen stage, step 2 selects every k-th
// competitor from a starting row (in the list's current order), step 3 sets the chosen course for
// the selection; Unlink gives the selected competitors back the class's course.
class TSetVariationsForm : public QDialog
{
    Q_OBJECT
public:
    TSetVariationsForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);

    void FillCategoriesCombo();
    void FillVariationsCombo();
    void RefreshCompetitorsQuery();
    void Select();
    void SetCourse();
    void Unlink();
    int Stage() const;

    QSpinBox* StagesSpin;
    QComboBox* CategoriesCombo;
    QCheckBox* ShowVacantCheck;
    QSpinBox* EverySpin;
    QSpinBox* StartingFromSpin;
    QPushButton* SelectButton;
    QComboBox* VariationsCombo;
    QPushButton* SetButton;
    QAction* UnlinkCompetitorAndCourseButton;
    QPushButton* CloseButton;
    TDataGrid* CompetitorsGrid;

protected:
    void done(int aResult) override;

private:
    std::vector<int> SelectedIDs() const;

    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
};
