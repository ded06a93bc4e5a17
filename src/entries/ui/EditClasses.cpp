/*
 * Shows the classes and the courses of one stage side by side and runs the toolbar commands that
 * add, edit, delete, link and import them. RefreshData rebuilds both grids in a fixed order:
 * course-type rules, lookups, column layout, course rows, class rows, then grouping. Each command
 * either calls a store function and shows its outcome through Report, or opens a dialog, and then
 * reloads some or all of this. The stage spin box drives every query, so changing it refreshes
 * everything; column layouts come from the global view managers, whose data the destructor frees.
 */
#include "entries/ui/EditClasses.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/Classes.h"
#include "entries/ui/DeleteCategory.h"
#include "entries/ui/EntriesGrids.h"
#include "entries/ui/ImportCourses.h"
#include "entries/ui/ManageCourseGroups.h"
#include "entries/ui/NewCategory.h"
#include "entries/ui/NewCourse.h"
#include "entries/ui/StageSpinBox.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/ViewsGrid.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

namespace {

// Without competition data the course type is 0.
int CoursesType()
{
    return CompetitionData ? CompetitionData->Set_CoursesType : 0;
}

// Keeps the stage selector between 1 and MaxStages even when the stored number of stages is 0 or
// larger.
int NumberOfStages()
{
    return std::clamp(GetNumberOfStages(), 1, MaxStages);
}

// The active table views of the shared view managers; both grids take their columns from these.
TTableView& ClassesView()
{
    return *GridViews->ClassesViewManager->GetActiveView();
}

TTableView& CoursesView()
{
    return *GridViews->CoursesViewManager->GetActiveView();
}

// Puts a bold title above aContent, which takes all spare height.
QWidget* TitledPanel(const QString& aTitle, QWidget* aContent)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(aTitle);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(aContent, 1);
    return panel;
}

} // namespace

TEditClassesForm::TEditClassesForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : TEntriesListForm(aServices, QStringLiteral("TEditClassesForm"), QStringLiteral("EditCategoriesForm"),
        HelpContext, aParent)
    , fDatabase(aDatabase)
{
    setWindowTitle(Text("EditClassesForm.Caption", "Edit classes and courses"));
    QStyle* look = style();
    RefreshButton = AddToolButton(look->standardIcon(QStyle::SP_BrowserReload), "RefreshButton",
        "Refresh data", [this] { RefreshData(); });
    // The stage label and spin box are kept as toolbar actions so ApplyCoursesTypeRules can hide
    // them when there is only one stage.
    fStageLabelItem
        = ToolBar()->addWidget(new QLabel(Text("StageLabel.Caption", "Stage:") + QLatin1Char(' ')));
    StagesSpin = new TStageSpinBox(ToolBar());
    StagesSpin->setObjectName(QStringLiteral("StagesSpin"));
    StagesSpin->setToolTip(Text("StagesSpin.Hint", "Select stage"));
    StagesSpin->setRange(1, NumberOfStages());
    fStageSpinItem = ToolBar()->addWidget(StagesSpin);
    ToolBar()->addSeparator();
    AddClassButton = AddToolButton(look->standardIcon(QStyle::SP_FileDialogNewFolder), "AddClassButton",
        "Add new class", [this] { AddClass(); });
    DeleteClassButton = AddToolButton(look->standardIcon(QStyle::SP_TrashIcon), "DeleteClassButton",
        "Delete selected class", [this] { DeleteClass(); });
    LinkButton = AddToolButton(look->standardIcon(QStyle::SP_ArrowLeft), "LinkButton",
        "Link selected class and course", [this] { Link(); });
    UnlinkButton = AddToolButton(look->standardIcon(QStyle::SP_DialogCancelButton), "UnlinkButton",
        "Unlink class and course", [this] { Unlink(); });
    LinkingWizardButton = AddToolButton(look->standardIcon(QStyle::SP_CommandLink), "LinkingWizardButton",
        "Linking classes and courses wizard", [this] { LinkingWizard(); });
    ToolBar()->addSeparator();
    AddCourseButton = AddToolButton(look->standardIcon(QStyle::SP_FileIcon), "AddCourseButton",
        "Add new course", [this] { AddCourse(); });
    DeleteCourseButton = AddToolButton(look->standardIcon(QStyle::SP_DialogDiscardButton),
        "DeleteCourseButton", "Delete selected course", [this] { DeleteCourse(); });
    ImportCoursesButton = AddToolButton(look->standardIcon(QStyle::SP_DialogOpenButton),
        "ImportCoursesButton", "Import courses", [this] { ImportCourses(); });
    SetVariationGroupsButton = AddToolButton(look->standardIcon(QStyle::SP_FileDialogListView),
        "SetVariationGroupsButton", "Set course groups", [this] { SetCourseGroups(); });
    AddHelpAndCloseButtons();

    ClassesGrid = new TDataGrid;
    ClassesGrid->setObjectName(QStringLiteral("ClassesGrid"));
    ClassesGrid->SetColumnMovingAllowed(false);
    CoursesGrid = new TDataGrid;
    CoursesGrid->setObjectName(QStringLiteral("CoursesGrid"));
    CoursesGrid->SetColumnMovingAllowed(false);
    CoursesGrid->SetGroupRowColor(GroupRowColor);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(TitledPanel(Text("ClassesLabel.Caption", "Classes"), ClassesGrid));
    Splitter->addWidget(TitledPanel(Text("CoursesLabel.Caption", "Courses"), CoursesGrid));
    Splitter->setStretchFactor(1, 1);
    layout()->addWidget(Splitter);
    // The splitter position is restored here and stored by StoreProperties under the same form
    // name.
    TFormProperties(FormName()).RestoreSplitter(*Splitter);

    // Each grid's edit, insert and delete gestures run the matching class or course command.
    WatchGrid(
        *ClassesGrid, [this] { EditClass(); }, [this] { AddClass(); }, [this] { DeleteClass(); });
    WatchGrid(
        *CoursesGrid, [this] { EditCourse(); }, [this] { AddCourse(); }, [this] { DeleteCourse(); });
    KeepColumnWidths(*GridViews->ClassesViewManager, *ClassesGrid, nullptr);
    KeepColumnWidths(*GridViews->CoursesViewManager, *CoursesGrid, nullptr);
    // Any change of stage reloads all lookups and rows for the new stage.
    connect(StagesSpin, &QSpinBox::valueChanged, this, [this] { RefreshData(); });

    RefreshData();
    resize(820, 520);
}

TEditClassesForm::~TEditClassesForm()
{
    // The view managers outlive the form, so the data this form gave them is freed when it goes.
    FreeData(*GridViews->ClassesViewManager);
    FreeData(*GridViews->CoursesViewManager);
}

int TEditClassesForm::Stage() const
{
    return StagesSpin->value();
}

void TEditClassesForm::StoreProperties()
{
    TFormProperties(FormName()).StoreSplitter(*Splitter);
}

// Shows or hides the link and group commands and the class grid's course and group columns by the
// rules of the competition's course type; it runs first in RefreshData, so the layout that follows
// sees the columns in that state.
void TEditClassesForm::ApplyCoursesTypeRules()
{
    const int stages = NumberOfStages();
    StagesSpin->setMaximum(stages);
    fStageLabelItem->setVisible(stages > 1);
    fStageSpinItem->setVisible(stages > 1);
    const TCoursesTypeRules rules = CoursesTypeRules(CoursesType());
    LinkButton->setVisible(rules.LinkCommands);
    UnlinkButton->setVisible(rules.LinkCommands);
    LinkingWizardButton->setVisible(rules.LinkCommands);
    SetVariationGroupsButton->setVisible(rules.GroupCommand);
    ShowViewColumns(ClassesView(), QStringLiteral("COURSEID"), rules.CourseColumn);
    ShowViewColumns(ClassesView(), QStringLiteral("GroupID"), rules.GroupColumn);
}

// The class grid shows course and group names through these lookups; the course lookup holds only
// the current stage, so it is reloaded whenever the stage or the courses change.
void TEditClassesForm::LoadLookups()
{
    const std::shared_ptr<const TGridLookup> courses = LoadLookup(fDatabase,
        QStringLiteral("select * from qrvCourse where Stage=%1").arg(Stage()), QStringLiteral("COURSENAME"));
    const std::shared_ptr<const TGridLookup> groups
        = LoadLookup(fDatabase, QStringLiteral("select * from qrvCourseGroup"), QStringLiteral("GROUPNAME"));
    SetViewLookup(ClassesView(), QStringLiteral("COURSEID"), courses);
    SetViewLookup(ClassesView(), QStringLiteral("GroupID"), groups);
    SetViewLookup(CoursesView(), QStringLiteral("GROUPID"), groups);
}

void TEditClassesForm::LayOutGrids()
{
    ::ApplyActiveView(*GridViews->ClassesViewManager, *ClassesGrid, Stage());
    ClassesGrid->SetGroupByBoxVisible(false);
    ::ApplyActiveView(*GridViews->CoursesViewManager, *CoursesGrid, 1);
    CoursesGrid->SetGroupByBoxVisible(false);
    // Marks that the grids have columns, so LanguageChanged lays them out again only after the
    // first RefreshData.
    CourseColumnsCreated = true;
}

void TEditClassesForm::LanguageChanged()
{
    setWindowTitle(Text("EditClassesForm.Caption", "Edit classes and courses"));
    // After laying the grids out again with the new captions, the courses are grouped again.
    if (CourseColumnsCreated) {
        LayOutGrids();
        GroupCourses();
    }
}

void TEditClassesForm::LoadClasses(std::optional<int> aFocusID)
{
    LoadGridRows(*ClassesGrid, fDatabase, QStringLiteral("select * from qrvCategory order by ID"));
    if (aFocusID)
        ClassesGrid->FocusRowByID(*aFocusID);
}

void TEditClassesForm::LoadCourses(std::optional<int> aFocusID)
{
    // The stage is a number of the selector, 1 to 10.
    LoadGridRows(
        *CoursesGrid, fDatabase, QStringLiteral("select * from qrvCourse where Stage=%1").arg(Stage()));
    if (aFocusID)
        CoursesGrid->FocusRowByID(*aFocusID);
}

void TEditClassesForm::GroupCourses()
{
    // Grouping is cleared first, so a course type or stage without course groups shows a flat
    // list.
    CoursesGrid->ClearGrouping();
    if (!CoursesTypeRules(CoursesType()).GroupCourses || !StageHasCourseGroups(fDatabase, Stage()))
        return;
    // When grouping by GROUPID succeeds, the group of courses without a group gets a label, and
    // every group is expanded.
    if (CoursesGrid->GroupByField(QStringLiteral("GROUPID"))) {
        const int column = CoursesGrid->Rows().ColumnOfField(QStringLiteral("GROUPID"));
        CoursesGrid->SetEmptyGroupText(
            column, Tr(QStringLiteral("STR_NOT_IN_GROUP"), QStringLiteral("Not in group")));
        CoursesGrid->ExpandAll();
    }
}

void TEditClassesForm::RefreshData()
{
    // The focused IDs are taken before the reload replaces the rows, so the same class and course
    // can be focused again.
    const std::optional<int> classID = FocusedID(*ClassesGrid);
    const std::optional<int> courseID = FocusedID(*CoursesGrid);
    try {
        ApplyCoursesTypeRules();
        LoadLookups();
        LayOutGrids();
        LoadCourses(courseID);
        LoadClasses(classID);
        GroupCourses();
        // Courses are focused once more after grouping, since grouping rearranges the rows.
        if (courseID)
            CoursesGrid->FocusRowByID(*courseID);
    } catch (const std::exception& error) {
        // An error in any step skips the later steps and is shown.
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

bool TEditClassesForm::Report(const TEditOutcome& aOutcome)
{
    // A message is shown as an error even when the outcome is OK; the return value is only the
    // outcome's Ok.
    if (!aOutcome.Message.isEmpty())
        Services().ShowMessage(TMsgDlgType::mtError, aOutcome.Message);
    return aOutcome.Ok;
}

void TEditClassesForm::AddClass()
{
    try {
        // 0, 0 opens the dialog for a new class; the new class is focused only when it was saved.
        TNewCategoryForm dialog(Services(), fDatabase, 0, 0, Services().MainWidget());
        if (dialog.exec() == QDialog::Accepted)
            LoadClasses(dialog.RecordID());
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

void TEditClassesForm::EditClass()
{
    const std::optional<int> id = FocusedID(*ClassesGrid);
    if (!id)
        return;
    try {
        // 1 and the ID open it for editing; the classes reload whatever the result, and focus
        // stays on that class.
        TNewCategoryForm dialog(Services(), fDatabase, 1, *id, Services().MainWidget());
        dialog.exec();
        LoadClasses(id);
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        RefreshData();
    }
}

void TEditClassesForm::DeleteClass()
{
    const std::optional<int> id = FocusedID(*ClassesGrid);
    if (!id)
        return;
    if (Services().MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_CLASS"),
                                  QStringLiteral("Are you sure you want to delete selected class?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    try {
        std::optional<int> newClass;
        // Only a class with competitors needs a class to move them to; cancelling that choice
        // cancels the delete.
        if (ClassHasCompetitors(fDatabase, *id)) {
            TDeleteCategoryForm dialog(Services(), fDatabase, *id, Services().MainWidget());
            if (dialog.exec() != QDialog::Accepted)
                return;
            newClass = dialog.SelectedCategoryID;
        }
        const TEditOutcome outcome = ::DeleteClass(fDatabase, *id, newClass);
        Report(outcome);
        // After a successful delete no class is focused; after a refused one the same class stays
        // focused.
        LoadClasses(outcome ? std::nullopt : id);
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        RefreshData();
    }
}

// Tells the link command what the focused course row is: a course, a group header by its key, the
// header of courses in no group (empty key), or nothing (the default).
TCourseRowChoice TEditClassesForm::CourseChoice() const
{
    using TKind = TCourseRowChoice::TKind;
    if (const std::optional<int> id = FocusedID(*CoursesGrid))
        return { TKind::Course, *id };
    if (const TGridGroupProxy::TGroup* group = CoursesGrid->FocusedGroup()) {
        if (group->Key.isEmpty())
            return { TKind::NotInGroup, 0 };
        return { TKind::Group, group->Key.toInt() };
    }
    return {};
}

void TEditClassesForm::AddCourse()
{
    try {
        TNewCourseForm dialog(Services(), fDatabase, 0, 0, Stage(), Services().MainWidget());
        if (dialog.exec() == QDialog::Accepted) {
            // The lookups and layout are refreshed first, so the class grid can show the new
            // course by name.
            LoadLookups();
            LayOutGrids();
            LoadCourses(dialog.RecordID());
            GroupCourses();
            // The new course is focused again after grouping, which rearranges the rows.
            CoursesGrid->FocusRowByID(dialog.RecordID());
        }
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

void TEditClassesForm::EditCourse()
{
    const std::optional<int> id = FocusedID(*CoursesGrid);
    if (!id)
        return;
    try {
        TNewCourseForm dialog(Services(), fDatabase, 1, *id, Stage(), Services().MainWidget());
        dialog.exec();
    } catch (const std::exception& error) {
        Services().ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // Refreshing runs whether the dialog saved, was cancelled or threw.
    RefreshData();
}

void TEditClassesForm::DeleteCourse()
{
    const std::optional<int> id = FocusedID(*CoursesGrid);
    if (!id)
        return;
    if (Services().MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_COURSE"),
                                  QStringLiteral("Are you sure you want to delete selected course?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    Report(::DeleteCourse(fDatabase, *id));
    RefreshData();
}

void TEditClassesForm::Link()
{
    // The grids reload only when linking succeeded; a refused link leaves them as they are.
    if (Report(LinkClassAndCourse(fDatabase, Stage(), FocusedID(*ClassesGrid), CourseChoice())))
        RefreshData();
}

void TEditClassesForm::Unlink()
{
    if (Report(UnlinkClass(fDatabase, Stage(), FocusedID(*ClassesGrid))))
        RefreshData();
}

void TEditClassesForm::LinkingWizard()
{
    if (Services().MessageDlg(
            Tr(QStringLiteral("STR_SURE_TO_LINK_BY_WIZARD"),
                QStringLiteral("Are you sure you want to automatically link classes and courses "
                               "for this stage? In order for this to work, your course name must "
                               "consist of class names separated by ; or ,")),
            TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    // Unlike Link, the wizard reloads the grids whether it succeeded or not.
    Report(LinkClassesAndCoursesByWizard(fDatabase, Stage()));
    RefreshData();
}

void TEditClassesForm::ImportCourses()
{
    // The import dialog gets the number of stages, the course type and the current stage; the
    // grids reload afterwards, whatever it did.
    TImportCoursesForm dialog(fDatabase, NumberOfStages(), CoursesType(), Stage(), Services().MainWidget());
    dialog.exec();
    RefreshData();
}

void TEditClassesForm::SetCourseGroups()
{
    // The group dialog opens help through the main window's services.
    TManageCourseGroupsForm dialog(
        fDatabase, NumberOfStages(), [this](int aContext) { Services().ShowHelp(aContext); },
        Services().MainWidget());
    dialog.exec();
    RefreshData();
}
