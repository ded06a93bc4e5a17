/*
 * Builds the three-step variations dialog and chains its lists together. The stage spin refills
 * the class list; the class list refills the course list and the competitor grid; the vacants
 * check refills the grid. Stage() passes the spin value through CorrectVariationStage with the
 * competition's stage count, and every load, save and query uses that value. Select marks rows in
 * the grid, SelectedIDs turns selected rows into competitor IDs, and SetCourse and Unlink store
 * changes and then requery the grid. Window geometry and column widths are restored in the
 * constructor and stored in done.
 */
#include "entries/ui/SetVariations.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseVariations.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// FormName is the settings key under which the geometry and column widths are stored.
const QString Scope = QStringLiteral("TSetVariationsForm");
const QString FormName = QStringLiteral("SetVariationsForm");

const TScopedTexts Text(Scope);

} // namespace

TSetVariationsForm::TSetVariationsForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("SetVariationsForm"));
    setWindowTitle(Text("SetVariationsForm.Caption", "Set variations"));
    setMinimumSize(600, 500);
    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    UnlinkCompetitorAndCourseButton
        = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogDiscardButton), QString());
    UnlinkCompetitorAndCourseButton->setObjectName(QStringLiteral("UnlinkCompetitorAndCourseButton"));
    UnlinkCompetitorAndCourseButton->setToolTip(
        Text("UnlinkCompetitorAndCourseButton.Hint", "Unlink selected competitors and courses"));
    connect(UnlinkCompetitorAndCourseButton, &QAction::triggered, this, &TSetVariationsForm::Unlink);
    layout->addWidget(toolBar);

    auto* steps = new QHBoxLayout;
    auto* step1 = new QGroupBox(Text("cxGroupBox3.Caption", "Step 1) Choose class and stage"), this);
    auto* step1Layout = new QFormLayout(step1);
    StagesSpin = new QSpinBox(step1);
    StagesSpin->setObjectName(QStringLiteral("StagesSpin"));
    // The 10 here is only the spin's own limit; the competition's stage count is applied by the
    // valueChanged handler and by Stage().
    StagesSpin->setRange(1, 10);
    step1Layout->addRow(Text("Label1.Caption", "Stage:"), StagesSpin);
    CategoriesCombo = new QComboBox(step1);
    CategoriesCombo->setObjectName(QStringLiteral("CategoriesCombo"));
    CategoriesCombo->setMinimumWidth(140);
    step1Layout->addRow(Text("Label2.Caption", "Classes with variations:"), CategoriesCombo);
    ShowVacantCheck = new QCheckBox(Text("ShowVacantCheck.Caption", "Show vacants"), step1);
    ShowVacantCheck->setObjectName(QStringLiteral("ShowVacantCheck"));
    ShowVacantCheck->setChecked(true);
    step1Layout->addRow(ShowVacantCheck);
    steps->addWidget(step1);

    auto* step2 = new QGroupBox(Text("cxGroupBox1.Caption", "Step 2) Select competitors"), this);
    auto* step2Layout = new QFormLayout(step2);
    EverySpin = new QSpinBox(step2);
    EverySpin->setObjectName(QStringLiteral("EverySpin"));
    // Both ranges start at 1, so neither the step nor the starting row can be zero.
    EverySpin->setRange(1, 100000);
    step2Layout->addRow(Text("Label3.Caption", "Every"), EverySpin);
    StartingFromSpin = new QSpinBox(step2);
    StartingFromSpin->setObjectName(QStringLiteral("StartingFromSpin"));
    StartingFromSpin->setRange(1, 100000);
    step2Layout->addRow(Text("Label4.Caption", "Starting from"), StartingFromSpin);
    SelectButton = new QPushButton(Text("SelectButton.Caption", "Select"), step2);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    step2Layout->addRow(SelectButton);
    steps->addWidget(step2);

    auto* step3 = new QGroupBox(Text("cxGroupBox2.Caption", "Step 3) Set course"), this);
    auto* step3Layout = new QVBoxLayout(step3);
    VariationsCombo = new QComboBox(step3);
    VariationsCombo->setObjectName(QStringLiteral("VariationsCombo"));
    VariationsCombo->setMinimumWidth(120);
    step3Layout->addWidget(VariationsCombo);
    SetButton = new QPushButton(Text("SetButton.Caption", "Set"), step3);
    SetButton->setObjectName(QStringLiteral("SetButton"));
    step3Layout->addWidget(SetButton);
    step3Layout->addStretch(1);
    steps->addWidget(step3);
    layout->addLayout(steps);

    CompetitorsGrid = new TDataGrid(this);
    CompetitorsGrid->setObjectName(QStringLiteral("CompetitorsGrid"));
    TGridLayout gridLayout;
    const auto column = [](const char* aField, const QString& aCaption, int aWidth) {
        TGridColumn c;
        c.FieldName = QString::fromLatin1(aField);
        c.Caption = aCaption;
        c.Width = aWidth;
        return c;
    };
    gridLayout.Columns.push_back(column("ID", QString(), 40));
    gridLayout.Columns.back().Visible = false;
    gridLayout.Columns.push_back(column("FirstName", Text("FirstNameColumn.Caption", "First name"), 110));
    gridLayout.Columns.push_back(column("LastName", Text("LastNameColumn.Caption", "Last name"), 110));
    gridLayout.Columns.push_back(column("CourseName", Text("CourseColumn.Caption", "Course"), 90));
    gridLayout.Columns.push_back(column("ClubName", Text("ClubColumn.Caption", "Club"), 140));
    gridLayout.Columns.push_back(column("CountryName", Text("CountryColumn.Caption", "Country"), 110));
    gridLayout.Options.MultiSelect = true;
    gridLayout.Options.SelectFullRow = true;
    CompetitorsGrid->ApplyLayout(gridLayout);
    CompetitorsGrid->SetColumnMovingAllowed(false);
    layout->addWidget(CompetitorsGrid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton(Text("CloseButton.Caption", "Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    resize(720, 540);
    TFormProperties properties(FormName);
    properties.RestoreGeometry(*this);
    // Starts at 1 to skip the hidden ID column. Widths are read from "Column1" onward, and a
    // missing or zero value keeps the layout's width.
    for (int i = 1; i < CompetitorsGrid->Rows().ColumnCount(); ++i) {
        const int width = properties.Value(QStringLiteral("Column%1").arg(i), 0).toInt();
        if (width > 0)
            CompetitorsGrid->SetColumnWidth(i, width);
    }

    // Filled before the signals are connected, so this first fill triggers no handler;
    // FillCategoriesCombo loads the course list and the grid itself.
    FillCategoriesCombo();
    // When the stage is corrected, setValue emits valueChanged again with the corrected number and
    // that call refills the lists. The early return skips a fill for the refused number.
    connect(StagesSpin, &QSpinBox::valueChanged, this, [this](int aStage) {
        const int corrected = CorrectVariationStage(aStage, GetNumberOfStages());
        if (corrected != aStage) {
            StagesSpin->setValue(corrected);
            return;
        }
        FillCategoriesCombo();
    });
    // A new class reloads both its courses and its competitors.
    connect(CategoriesCombo, &QComboBox::currentIndexChanged, this, [this] {
        FillVariationsCombo();
        RefreshCompetitorsQuery();
    });
    connect(ShowVacantCheck, &QCheckBox::toggled, this, &TSetVariationsForm::RefreshCompetitorsQuery);
    connect(SelectButton, &QPushButton::clicked, this, &TSetVariationsForm::Select);
    connect(SetButton, &QPushButton::clicked, this, &TSetVariationsForm::SetCourse);
}

void TSetVariationsForm::done(int aResult)
{
    TFormProperties properties(FormName);
    properties.StoreGeometry(*this);
    for (int i = 1; i < CompetitorsGrid->Rows().ColumnCount(); ++i)
        properties.SetValue(QStringLiteral("Column%1").arg(i), CompetitorsGrid->ColumnWidth(i));
    QDialog::done(aResult);
}

int TSetVariationsForm::Stage() const
{
    return CorrectVariationStage(StagesSpin->value(), GetNumberOfStages());
}

void TSetVariationsForm::FillCategoriesCombo()
{
    // The blocker silences currentIndexChanged until this method returns, through the clear, the
    // refill and the index change below. The course list and grid are therefore loaded exactly
    // once, by the two calls at the end.
    const QSignalBlocker blocker(CategoriesCombo);
    CategoriesCombo->clear();
    try {
        for (const TVariationItem& item : LoadVariationClasses(fDatabase, Stage()))
            CategoriesCombo->addItem(item.Name, item.ID);
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // Index -1 when no class was loaded; FillVariationsCombo and RefreshCompetitorsQuery both
    // treat that as no class.
    CategoriesCombo->setCurrentIndex(CategoriesCombo->count() > 0 ? 0 : -1);
    FillVariationsCombo();
    RefreshCompetitorsQuery();
}

void TSetVariationsForm::FillVariationsCombo()
{
    VariationsCombo->clear();
    // With no class the course list stays empty, which makes SetCourse and Unlink return early.
    if (CategoriesCombo->currentIndex() < 0)
        return;
    try {
        for (const TVariationItem& item :
            LoadVariationCourses(fDatabase, Stage(), CategoriesCombo->currentData().toInt()))
            VariationsCombo->addItem(item.Name, item.ID);
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    VariationsCombo->setCurrentIndex(VariationsCombo->count() > 0 ? 0 : -1);
}

void TSetVariationsForm::RefreshCompetitorsQuery()
{
    // -1 is bound to CategoryID when no class is chosen.
    const int classID = CategoriesCombo->currentIndex() < 0 ? -1 : CategoriesCombo->currentData().toInt();
    try {
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, fDatabase.DBName(), fDatabase);
        // The SQL text depends on the stage and the vacants flag; the class is bound through the
        // CategoryID parameter.
        query->SetSQL(CourseVariationsSQL(Stage(), ShowVacantCheck->isChecked()));
        query->ParamByName(QStringLiteral("CategoryID")).SetValue(classID);
        query->Open();
        CompetitorsGrid->Rows().LoadFromQuery(*query);
    } catch (const std::exception& error) {
        // The grid is emptied on failure so it does not keep showing the previous class's
        // competitors.
        CompetitorsGrid->Rows().Clear();
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
}

void TSetVariationsForm::Select()
{
    // Positions come from the view's model, so they follow the rows in their displayed order; each
    // chosen row is selected across all its columns.
    QAbstractItemModel* model = CompetitorsGrid->View()->model();
    QItemSelectionModel* selection = CompetitorsGrid->View()->selectionModel();
    // Cleared first, so pressing Select again replaces the selection instead of adding to it.
    selection->clearSelection();
    QItemSelection rows;
    for (int position : SelectEveryKth(model->rowCount(), StartingFromSpin->value(), EverySpin->value()))
        rows.select(model->index(position, 0), model->index(position, model->columnCount() - 1));
    selection->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> TSetVariationsForm::SelectedIDs() const
{
    std::vector<int> ids;
    // The ID is read by field name, which works while its column is hidden.
    for (int row : CompetitorsGrid->SelectedRows())
        ids.push_back(CompetitorsGrid->Rows().FieldValue(row, QStringLiteral("ID")).toInt());
    return ids;
}

void TSetVariationsForm::SetCourse()
{
    // Nothing is stored when the course list is empty.
    if (VariationsCombo->currentIndex() < 0)
        return;
    try {
        SetCompetitorsCourse(fDatabase, Stage(), VariationsCombo->currentData().toInt(), SelectedIDs());
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // The grid is requeried after both success and failure, so the Course column shows the stored
    // values.
    RefreshCompetitorsQuery();
}

void TSetVariationsForm::Unlink()
{
    // Returns when the course list is empty, although the chosen course itself is not passed to
    // UnlinkCompetitorsCourse.
    if (VariationsCombo->currentIndex() < 0)
        return;
    try {
        UnlinkCompetitorsCourse(fDatabase, Stage(), SelectedIDs());
    } catch (const std::exception& error) {
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
    }
    // Read again after an error too: the list must show what is stored.
    RefreshCompetitorsQuery();
}
