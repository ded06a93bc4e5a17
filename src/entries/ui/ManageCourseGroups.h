#pragma once

#include "entries/CourseGroups.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

class QAction;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TFirebirdManager;
class TStageSpinBox;

// "Manage course groups": for one stage, the courses in no group on the left and the groups with
// their courses on the right. Courses go into a group with the button or by dragging them onto a
// group or onto a course of it, and come out with the other button or by dragging back. Groups are
// added, renamed (double click or Enter) and deleted here. Opens on stage 1 with every group
// expanded; a refresh keeps groups collapsed that the organiser collapsed.
//
// Modal; the caller refreshes its own view of the courses afterwards. aShowHelp opens the help at
// a context (the main window's ShowHelp); without it the Help button is hidden.
class TManageCourseGroupsForm : public QDialog
{
    Q_OBJECT
public:
    using THelpHook = std::function<void(int aHelpContext)>;
    static constexpr int HelpContext = 3;
    // Item data: the course's or group's ID, and whether the node is a group.
    static constexpr int IDRole = Qt::UserRole;
    static constexpr int IsGroupRole = Qt::UserRole + 1;
    // What a drag carries: the dragged courses' IDs ("1,2,3") from the courses list, or a node of
    // the group tree (its ID).
    static constexpr const char* CourseIDsMimeType = "application/x-quorva-course-ids";
    static constexpr const char* GroupNodeMimeType = "application/x-quorva-course-group-node";

    TManageCourseGroupsForm(const TFirebirdManager& aDatabase, int aNumberOfStages, THelpHook aShowHelp = {},
        QWidget* aParent = nullptr);

    int Stage() const;
    // Reloads the stage's courses and groups and fills both trees anew.
    void RefreshData();
    void ExpandAll();
    void CollapseAll();

    TStageSpinBox* StageSpin;
    QAction* RefreshButton;
    QAction* AddNewGroup;
    QAction* DeleteGroup;
    QAction* HelpButton;
    QTreeWidget* CoursesTreeList;
    QTreeWidget* GroupsTreeList;
    QPushButton* AddCoursesButton;
    QPushButton* RemoveCoursesButton;
    QPushButton* CloseButton;

    QSplitter* Splitter;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    // Keeps the place, size, panel widths and column widths for the next opening.
    void done(int aResult) override;

private:
    void FillCourses();
    void FillGroups();
    std::vector<int> SelectedCourseIDs() const;
    void PutCoursesInto(const std::vector<int>& aCourseIDs, QTreeWidgetItem* aNode);
    void TakeOut(QTreeWidgetItem* aNode);
    void AddGroup();
    void EditGroup(QTreeWidgetItem* aNode);
    void DeleteFocusedGroup();
    void StageChanged();

    const TFirebirdManager& fDatabase;
    THelpHook fShowHelp;
    TStageCourseGroups fData;
    QHash<int, bool> fExpanded; // group ID -> expanded
    bool fFilling = false;
    QAction* fStageSpinItem = nullptr;
    QAction* fStageLabelItem = nullptr;
};
