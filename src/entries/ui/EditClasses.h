#pragma once

#include "entries/ClassLinks.h"
#include "entries/ui/EntriesListForm.h"

#include <optional>

class QAction;
class QLabel;
class QSplitter;
class TDataGrid;
class TFirebirdManager;
class TStageSpinBox;

// "Edit classes and courses": the classes on the left (with their course or course group of the
// shown stage) and the courses of that stage on the right, in a splitter. Classes and courses are
// added, edited and deleted here; a class is linked to a course or a group one at a time or by the
// linking wizard; the course import and the course groups open from here. What is offered follows
// the competition's courses type (CoursesTypeRules); with loops the courses are grouped by course
// group, "Not in group" first, group rows bold blue. The stage selector (arrows only) is hidden in
// a one-stage competition. Help context 2.
class TEditClassesForm : public TEntriesListForm
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 2;
    static inline const QColor GroupRowColor = QColor(0, 0, 255);

    TEditClassesForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TEditClassesForm() override;

    int Stage() const;
    // Reads classes, courses and look-ups of the shown stage again and lays both grids out.
    void RefreshData();
    void AddClass();
    void EditClass();
    void DeleteClass();
    void AddCourse();
    void EditCourse();
    void DeleteCourse();
    void Link();
    void Unlink();
    void LinkingWizard();
    void ImportCourses();
    void SetCourseGroups();
    // What stands on the focused row of the courses grid.
    TCourseRowChoice CourseChoice() const;

    QSplitter* Splitter;
    TDataGrid* ClassesGrid;
    TDataGrid* CoursesGrid;
    TStageSpinBox* StagesSpin;
    QAction* RefreshButton;
    QAction* AddClassButton;
    QAction* DeleteClassButton;
    QAction* LinkButton;
    QAction* UnlinkButton;
    QAction* LinkingWizardButton;
    QAction* AddCourseButton;
    QAction* DeleteCourseButton;
    QAction* ImportCoursesButton;
    QAction* SetVariationGroupsButton;

protected:
    void LanguageChanged() override;
    void StoreProperties() override;

private:
    void ApplyCoursesTypeRules();
    void LayOutGrids();
    void LoadClasses(std::optional<int> aFocusID);
    void LoadCourses(std::optional<int> aFocusID);
    void LoadLookups();
    void GroupCourses();
    bool Report(const TEditOutcome& aOutcome);

    const TFirebirdManager& fDatabase;
    QAction* fStageLabelItem = nullptr;
    QAction* fStageSpinItem = nullptr;
    bool CourseColumnsCreated = false;
};
