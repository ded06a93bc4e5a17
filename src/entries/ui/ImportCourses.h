#pragma once

#include "entries/CourseFileReader.h"
#include "entries/CourseImportPlan.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class TFirebirdManager;
class TStageSpinBox;

// "Import courses": a two-page wizard. Page 1 takes the file, its format, the stage and how the
// stage's courses meet the file's; Next reads the file (a reading error keeps page 1) and shows on
// page 2 what will change. Finish stores everything or nothing and closes the wizard, which then
// results in Accepted only when the courses were stored.
//
// aCoursesType is the competition's Set_CoursesType: in a colour-coded event (1) classes are not
// linked to courses, so the auto-link box is unticked and hidden. The stage box starts on
// aSelectStage, clamped to 1..aNumberOfStages, and is hidden in a one-stage competition.
class TImportCoursesForm : public QDialog
{
    Q_OBJECT
public:
    TImportCoursesForm(const TFirebirdManager& aDatabase, int aNumberOfStages, int aCoursesType,
        int aSelectStage, QWidget* aParent = nullptr);

    TCourseFileFormat Format() const;
    TCourseImportOptions Options() const;

    QStackedWidget* Pages;
    QWidget* BasicInputSheet;
    QWidget* PreviewDataSheet;
    QLineEdit* FileNameButtonEdit;
    QToolButton* FileNameButton;
    QLabel* StageLabel;
    TStageSpinBox* StageSpin;
    QRadioButton* OcadVersion8Radio;
    QRadioButton* IofXmlRadio;
    QRadioButton* DeleteOldCoursesRadio;
    QRadioButton* KeepOldCoursesRadio;
    QRadioButton* UseExistingCoursesCheck;
    QCheckBox* AutoLinkClassesAndCoursesCheck;
    QTextEdit* PreviewRichEdit;
    QPushButton* BackButton;
    QPushButton* NextButton;
    QPushButton* CancelButton;

private:
    void ChooseFile();
    void Back();
    void Next();
    bool ReadFile();
    void FillPreview();
    void Finish();
    void ShowPage(int aPage);

    const TFirebirdManager& fDatabase;
    TImportedCourses fImported;
};
