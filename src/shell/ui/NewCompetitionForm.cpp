/*
 * A modal dialog that either creates a competition or edits the settings of the open one, chosen
 * by the open type (1 edits, anything else is treated as new). The constructor builds three tab
 * pages, fills the combos, then loads a TCompetitionRow into the controls: the row read from the
 * open connection when editing, the template's defaults when creating. SetControls and
 * RowFromControls convert between that row and the controls, and the Enable helpers keep dependent
 * controls in step after either. OK rebuilds the row, checks it, then creates or updates the
 * competition, and accepts only when that succeeded.
 */
#include "shell/ui/NewCompetitionForm.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionFiles.h"
#include "shell/ui/NullableDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The translation scope for every control text in this dialog; Text is given the control's name
// and its English caption.
const QString Scope = QStringLiteral("TNewCompetitionForm");

const TScopedTexts Text(Scope);

// The checkbox's object name is the same string as its translation key, so one name serves both
// the text lookup and finding the control by name.
QCheckBox* NewCheck(QWidget* aParent, const char* aName, const char* aCaption)
{
    auto* check = new QCheckBox(Text(aName, aCaption), aParent);
    check->setObjectName(QString::fromLatin1(aName));
    return check;
}

// Any source other than SearchSourceArchive is shown as chip data. Only the caption is translated;
// the numeric source itself travels in the item's UserRole data, so the stored order does not
// depend on the language.
QString SourceText(int aSource)
{
    return aSource == SearchSourceArchive ? Tr(QStringLiteral("STR_VESKO"), QStringLiteral("Vesko"))
                                          : Tr(QStringLiteral("STR_CHIP_DATA"), QStringLiteral("Chip data"));
}

} // namespace

// fFolder and fTemplate start from the program's default locations; SetLocations may replace them
// before OK. aTemplate is used only when creating.
TNewCompetitionForm::TNewCompetitionForm(
    int aOpenType, const TUserInterfaceTemplate* aTemplate, QWidget* aParent)
    : QDialog(aParent)
    , fOpenType(aOpenType)
    , fFolder(CompetitionsFolder())
    , fTemplate(TemplateDatabaseFileName())
{
    setObjectName(QStringLiteral("NewCompetitionForm"));
    auto* layout = new QVBoxLayout(this);
    // The three pages exist before the Build functions run, because each of those functions fills
    // the page it is given.
    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    CompetitionTypeSheet = new QWidget(MainPageControl);
    BasicInfoSheet = new QWidget(MainPageControl);
    AdvancedSheet = new QWidget(MainPageControl);
    CompetitionTypeSheet->setObjectName(QStringLiteral("CompetitionTypeSheet"));
    BasicInfoSheet->setObjectName(QStringLiteral("BasicInfoSheet"));
    AdvancedSheet->setObjectName(QStringLiteral("AdvancedSheet"));
    MainPageControl->addTab(CompetitionTypeSheet, Text("CompetitionTypeSheet", "Competition type"));
    MainPageControl->addTab(BasicInfoSheet, Text("BasicInfoSheet", "Basic info"));
    MainPageControl->addTab(AdvancedSheet, Text("AdvancedSheet", "Advanced"));
    BuildCompetitionTypePage(CompetitionTypeSheet);
    BuildBasicInfoPage(BasicInfoSheet);
    BuildAdvancedPage(AdvancedSheet);
    layout->addWidget(MainPageControl);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setText(Text("OKButton", "OK"));
    okButton->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(Text("CancelButton", "Cancel"));
    connect(okButton, &QPushButton::clicked, this, &TNewCompetitionForm::OKButtonClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Showing: the lists, the pages, the stage rows, then the values of the mode.
    CompetitionTypeCombo->addItem(
        Tr(QStringLiteral("STR_COMPETITION_NORMAL"), QStringLiteral("Normal orienteering event")));
    // The item order is the stored value: RowFromControls saves currentIndex, so index 0 is no
    // electronic punching and 1 is SportIdent. The competition type combo has a single item, index
    // 0.
    ElectronicPunchingCombo->addItem(
        Tr(QStringLiteral("ELECTRONIC_PUNCHING_NONE"), QStringLiteral("No electronic punching")));
    ElectronicPunchingCombo->addItem(
        Tr(QStringLiteral("ELECTRONIC_PUNCHING_SI"), QStringLiteral("SportIdent")));
    // The Advanced page opens on its first sheet; an edit opens on Basic info, while a new
    // competition switches to the type page below.
    AdvancedPageControl->setCurrentWidget(AutoCreateDataSheet);
    MainPageControl->setCurrentWidget(BasicInfoSheet);
    // Open type 1 edits the competition that is open now; every other value takes the
    // new-competition branch.
    if (fOpenType == 1) {
        setWindowTitle(
            Tr(QStringLiteral("STR_EDIT_COMPETITION"), QStringLiteral("Edit competition settings")));
        std::optional<TCompetitionRow> row;
        // Without an open connection, or when the row cannot be read, the dialog shows the values
        // of a default-constructed row.
        if (CompetitionConnection) {
            TFbQuery query;
            query.SetConnection(CompetitionConnection);
            row = TCompetitionRow::Read(query);
        }
        SetControls(row.value_or(TCompetitionRow()));
        // The course type of a competition cannot change after creation.
        CompetitionTypeCombo->setEnabled(false);
        // Disabling the group box also disables all three course radios, so the stored course type
        // is kept as it was read.
        CoursesGroupBox->setEnabled(false);
    } else {
        setWindowTitle(Tr(QStringLiteral("STR_NEW_COMPETITION"), QStringLiteral("New competition")));
        SetControls(TCompetitionRow::ForNewCompetition(aTemplate));
        MainPageControl->setCurrentWidget(CompetitionTypeSheet);
    }
    CompetitionNameEdit->setFocus();
    EnableStageRows();
    EnableMoveButtons();
    EnableAutoCreateControls();
}

void TNewCompetitionForm::BuildCompetitionTypePage(QWidget* aPage)
{
    auto* layout = new QGridLayout(aPage);
    CompetitionTypeCombo = new QComboBox(aPage);
    CompetitionTypeCombo->setObjectName(QStringLiteral("CompetitionTypeCombo"));
    ElectronicPunchingCombo = new QComboBox(aPage);
    ElectronicPunchingCombo->setObjectName(QStringLiteral("ElectronicPunchingCombo"));
    layout->addWidget(new QLabel(Text("CompetitionTypeLabel", "Competition type:"), aPage), 0, 0);
    layout->addWidget(CompetitionTypeCombo, 0, 1);
    layout->addWidget(new QLabel(Text("ElectronicPunchingLabel", "Electronic punching:"), aPage), 1, 0);
    layout->addWidget(ElectronicPunchingCombo, 1, 1);

    CoursesGroupBox = new QGroupBox(Text("CoursesGroupBox", "Courses"), aPage);
    CoursesGroupBox->setObjectName(QStringLiteral("CoursesGroupBox"));
    auto* courses = new QVBoxLayout(CoursesGroupBox);
    // Each radio is followed by an indented, word-wrapped description label. RowFromControls maps
    // the radios to CoursesType as Normal 0, colour coded 1, loops 2.
    const auto addRadio = [&](QRadioButton*& aRadio, const char* aName, const char* aCaption,
                              const char* aDescName, const char* aDescription) {
        aRadio = new QRadioButton(Text(aName, aCaption), CoursesGroupBox);
        aRadio->setObjectName(QString::fromLatin1(aName));
        courses->addWidget(aRadio);
        auto* description = new QLabel(Text(aDescName, aDescription), CoursesGroupBox);
        description->setWordWrap(true);
        description->setContentsMargins(20, 0, 0, 6);
        courses->addWidget(description);
    };
    addRadio(NormalCoursesRadio, "NormalCoursesRadio", "Normal", "NormalCoursesLabel",
        "Each class runs one course in a stage.");
    addRadio(ColorCodedCoursesRadio, "ColorCodedCoursesRadio", "Color coded event", "ColorCodedCoursesLabel",
        "Competitors choose their course in each stage; classes are not linked to courses.");
    addRadio(CoursesUseLoopsRadio, "CoursesUseLoopsRadio", "Courses use loops", "CoursesUseLoopsLabel",
        "A class runs one course or a group of course variations in a stage.");
    // Only a starting state: SetControls in the constructor checks the radio that matches the row.
    NormalCoursesRadio->setChecked(true);
    layout->addWidget(CoursesGroupBox, 2, 0, 1, 2);
    // The stretch row below the group box keeps the controls at the top of the page; column 1
    // takes the spare width.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
}

void TNewCompetitionForm::BuildBasicInfoPage(QWidget* aPage)
{
    auto* layout = new QGridLayout(aPage);
    // The label's text key is the edit's object name. Each edit spans columns 1 to 3 and accepts
    // at most 100 characters.
    const auto addEdit = [&](QLineEdit*& aEdit, const char* aName, const char* aLabel, int aRow) {
        aEdit = new QLineEdit(aPage);
        aEdit->setObjectName(QString::fromLatin1(aName));
        aEdit->setMaxLength(100);
        layout->addWidget(new QLabel(Text(aName, aLabel), aPage), aRow, 0);
        layout->addWidget(aEdit, aRow, 1, 1, 3);
    };
    addEdit(CompetitionNameEdit, "CompetitionNameEdit", "Competition name:", 0);
    addEdit(PlaceEdit, "PlaceEdit", "Place:", 1);
    addEdit(OrganizerEdit, "OrganizerEdit", "Organizer:", 2);

    NumStagesSpin = new QSpinBox(aPage);
    NumStagesSpin->setObjectName(QStringLiteral("NumStagesSpin"));
    // The range matches the number of stage rows built below, so every possible value has a row to
    // enable.
    NumStagesSpin->setRange(1, MaxStages);
    // Only the arrows change the number: a typed number would briefly enable stages it skips.
    if (auto* spinText = NumStagesSpin->findChild<QLineEdit*>())
        spinText->setReadOnly(true);
    // Each change of the number re-enables exactly the first that many stage rows.
    connect(NumStagesSpin, &QSpinBox::valueChanged, this, &TNewCompetitionForm::EnableStageRows);
    layout->addWidget(new QLabel(Text("NumStagesLabel", "Number of stages:"), aPage), 3, 0);
    layout->addWidget(NumStagesSpin, 3, 1);

    // Column headers sit on row 4, so stage s goes on grid row 4 + s; stage 1 is row 5, stage 3 is
    // row 7.
    layout->addWidget(new QLabel(Text("StageNameLabel", "Stage name"), aPage), 4, 1);
    layout->addWidget(new QLabel(Text("StageDateLabel", "Date"), aPage), 4, 2);
    layout->addWidget(new QLabel(Text("StageFirstStartLabel", "First start"), aPage), 4, 3);
    // Every one of the MaxStages rows is built once; the arrays are indexed by stage − 1, and rows
    // beyond the chosen number are only disabled.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const int row = 4 + stage;
        const QString n = QString::number(stage);
        StageLabels[stage - 1] = new QLabel(n + QLatin1Char('.'), aPage);
        StageLabels[stage - 1]->setObjectName(QStringLiteral("Stage%1Label").arg(n));
        NameEdits[stage - 1] = new QLineEdit(aPage);
        NameEdits[stage - 1]->setObjectName(QStringLiteral("Name%1Edit").arg(n));
        NameEdits[stage - 1]->setMaxLength(100);
        DateEdits[stage - 1] = new TNullableDateEdit(aPage);
        DateEdits[stage - 1]->setObjectName(QStringLiteral("Date%1Edit").arg(n));
        FirstStartEdits[stage - 1] = new QLineEdit(aPage);
        FirstStartEdits[stage - 1]->setObjectName(QStringLiteral("FirstStart%1Edit").arg(n));
        FirstStartEdits[stage - 1]->setMaxLength(10);
        // The stage is captured by value, so each first-start edit reformats its own stage when
        // editing ends.
        connect(FirstStartEdits[stage - 1], &QLineEdit::editingFinished, this,
            [this, stage] { FirstStartEditingFinished(stage); });
        layout->addWidget(StageLabels[stage - 1], row, 0, Qt::AlignRight);
        layout->addWidget(NameEdits[stage - 1], row, 1);
        layout->addWidget(DateEdits[stage - 1], row, 2);
        layout->addWidget(FirstStartEdits[stage - 1], row, 3);
    }
    layout->setColumnStretch(1, 1);
}

void TNewCompetitionForm::BuildAdvancedPage(QWidget* aPage)
{
    auto* outer = new QVBoxLayout(aPage);
    // The Advanced page holds a second tab widget; addSheet gives each sheet an object name equal
    // to its translation key.
    AdvancedPageControl = new QTabWidget(aPage);
    AdvancedPageControl->setObjectName(QStringLiteral("AdvancedPageControl"));
    outer->addWidget(AdvancedPageControl);
    const auto addSheet = [&](const char* aName, const char* aCaption) {
        auto* sheet = new QWidget(AdvancedPageControl);
        sheet->setObjectName(QString::fromLatin1(aName));
        AdvancedPageControl->addTab(sheet, Text(aName, aCaption));
        return sheet;
    };

    AutoCreateDataSheet = addSheet("AutoCreateDataSheet", "Auto create data");
    auto* autoCreate = new QVBoxLayout(AutoCreateDataSheet);
    AutoCreateCompetitorsCheck
        = NewCheck(AutoCreateDataSheet, "AutoCreateCompetitorsCheck", "Automatically create competitors");
    AutoCreateCoursesCheck
        = NewCheck(AutoCreateDataSheet, "AutoCreateCoursesCheck", "Automatically create courses and classes");
    AutoCreateClubsCheck
        = NewCheck(AutoCreateDataSheet, "AutoCreateClubsCheck", "Automatically create clubs/countries");
    // Toggling competitor auto-creation re-decides whether course auto-creation can be changed.
    connect(AutoCreateCompetitorsCheck, &QCheckBox::toggled, this,
        &TNewCompetitionForm::EnableAutoCreateControls);
    autoCreate->addWidget(AutoCreateCompetitorsCheck);
    autoCreate->addWidget(AutoCreateCoursesCheck);
    autoCreate->addWidget(AutoCreateClubsCheck);
    autoCreate->addSpacing(12);
    autoCreate->addWidget(new QLabel(
        Text("SearchOrderLabel", "Search for competitor data in this order:"), AutoCreateDataSheet));
    auto* order = new QHBoxLayout;
    SearchOrderListBox = new QListWidget(AutoCreateDataSheet);
    SearchOrderListBox->setObjectName(QStringLiteral("SearchOrderListBox"));
    SearchOrderListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchOrderListBox->setMaximumHeight(80);
    // A change of the selected row re-decides which move buttons can be used.
    connect(
        SearchOrderListBox, &QListWidget::currentRowChanged, this, &TNewCompetitionForm::EnableMoveButtons);
    order->addWidget(SearchOrderListBox);
    auto* moves = new QVBoxLayout;
    MoveUpButton = new QPushButton(Text("MoveUpButton", "Move up"), AutoCreateDataSheet);
    MoveUpButton->setObjectName(QStringLiteral("MoveUpButton"));
    MoveDownButton = new QPushButton(Text("MoveDownButton", "Move down"), AutoCreateDataSheet);
    MoveDownButton->setObjectName(QStringLiteral("MoveDownButton"));
    // A step of −1 moves the selected source up one place, +1 moves it down.
    connect(MoveUpButton, &QPushButton::clicked, this, [this] { MoveSearchItem(-1); });
    connect(MoveDownButton, &QPushButton::clicked, this, [this] { MoveSearchItem(1); });
    moves->addWidget(MoveUpButton);
    moves->addWidget(MoveDownButton);
    moves->addStretch();
    order->addLayout(moves);
    autoCreate->addLayout(order);
    autoCreate->addStretch();

    QWidget* startTimes = addSheet("StartTimesSheet", "Start times");
    auto* startLayout = new QVBoxLayout(startTimes);
    UsingBlocksCheck = NewCheck(startTimes, "UsingBlocksCheck", "Using start blocks");
    UsingStartTimeTypesCheck = NewCheck(startTimes, "UsingStartTimeTypesCheck", "Using start time types");
    startLayout->addWidget(UsingBlocksCheck);
    startLayout->addWidget(UsingStartTimeTypesCheck);
    startLayout->addStretch();

    QWidget* runners = addSheet("RunnersSheet", "Runners");
    auto* runnersLayout = new QVBoxLayout(runners);
    RunnersMayBeNCCheck = NewCheck(runners, "RunnersMayBeNCCheck", "Runners can run as NC (non competitive)");
    runnersLayout->addWidget(RunnersMayBeNCCheck);
    runnersLayout->addStretch();
    // The switch is set by the template only; its page is never shown.
    AdvancedPageControl->setTabVisible(AdvancedPageControl->indexOf(runners), false);

    QWidget* fees = addSheet("FeesSheet", "Fees");
    auto* feesLayout = new QVBoxLayout(fees);
    HandlingFeesWithQuorvaCheck
        = NewCheck(fees, "HandlingFeesWithQuorvaCheck", "We are using Quorva to handle fees");
    feesLayout->addWidget(HandlingFeesWithQuorvaCheck);
    feesLayout->addStretch();

    QWidget* others = addSheet("OthersSheet", "Other");
    auto* othersLayout = new QVBoxLayout(others);
    CustomFieldsCheck = NewCheck(others, "CustomFieldsCheck", "We are using custom fields");
    UsingStartControlCheck = NewCheck(others, "UsingStartControlCheck", "Using start control");
    othersLayout->addWidget(CustomFieldsCheck);
    othersLayout->addWidget(UsingStartControlCheck);
    othersLayout->addStretch();
}

// Only creating uses these locations; an edit updates the competition that is already open.
void TNewCompetitionForm::SetLocations(const QString& aFolder, const QString& aTemplate)
{
    fFolder = aFolder;
    fTemplate = aTemplate;
}

// Reads all MaxStages stage rows, including disabled ones, so text left in a stage beyond the
// chosen number still reaches the row.
TCompetitionRow TNewCompetitionForm::RowFromControls() const
{
    TCompetitionRow row;
    row.CompetitionName = CompetitionNameEdit->text();
    row.CompetitionPlace = PlaceEdit->text();
    row.Organizer = OrganizerEdit->text();
    row.NumberOfStages = NumStagesSpin->value();
    for (int i = 0; i < MaxStages; ++i) {
        row.Names[i] = NameEdits[i]->text();
        row.Dates[i] = DateEdits[i]->Value();
        row.FirstStarts[i] = FirstStartEdits[i]->text();
    }
    // currentIndex is −1 when no item is current; the row stores 0 instead.
    row.CompetitionType = std::max(0, CompetitionTypeCombo->currentIndex());
    row.ElectronicPunchingType = std::max(0, ElectronicPunchingCombo->currentIndex());
    // Checks loops first, then colour coded; with neither checked the value is 0, the normal
    // courses.
    row.CoursesType = CoursesUseLoopsRadio->isChecked() ? 2 : ColorCodedCoursesRadio->isChecked() ? 1 : 0;
    row.UsingBlocks = UsingBlocksCheck->isChecked();
    row.UsingStartTimeTypes = UsingStartTimeTypesCheck->isChecked();
    row.RunnersMayBeNC = RunnersMayBeNCCheck->isChecked();
    row.CustomFields = CustomFieldsCheck->isChecked();
    row.AutoCreateCompetitors = AutoCreateCompetitorsCheck->isChecked();
    row.AutoCreateCourses = AutoCreateCoursesCheck->isChecked();
    row.AutoCreateClubs = AutoCreateClubsCheck->isChecked();
    row.HandlingFees = HandlingFeesWithQuorvaCheck->isChecked();
    row.UsingStartControl = UsingStartControlCheck->isChecked();
    // The search order follows the list's current order, so Move up and Move down change the saved
    // priority; each item gives its source from UserRole and its enabled flag from its check
    // state.
    row.SearchOrder.clear();
    for (int i = 0; i < SearchOrderListBox->count(); ++i) {
        const QListWidgetItem* item = SearchOrderListBox->item(i);
        row.SearchOrder.push_back({ item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked });
    }
    return row;
}

// Each control is set from the row; the dependent enabled states are recomputed at the end.
void TNewCompetitionForm::SetControls(const TCompetitionRow& aRow)
{
    CompetitionNameEdit->setText(aRow.CompetitionName);
    PlaceEdit->setText(aRow.CompetitionPlace);
    OrganizerEdit->setText(aRow.Organizer);
    // QSpinBox clamps a value outside 1 to MaxStages to the nearest bound.
    NumStagesSpin->setValue(aRow.NumberOfStages);
    for (int i = 0; i < MaxStages; ++i) {
        NameEdits[i]->setText(aRow.Names[i]);
        DateEdits[i]->SetValue(aRow.Dates[i]);
        FirstStartEdits[i]->setText(aRow.FirstStarts[i]);
    }
    // An index the combo does not have leaves no item current, which RowFromControls reads back as
    // 0.
    CompetitionTypeCombo->setCurrentIndex(aRow.CompetitionType);
    ElectronicPunchingCombo->setCurrentIndex(aRow.ElectronicPunchingType);
    (aRow.CoursesType == 2          ? CoursesUseLoopsRadio
            : aRow.CoursesType == 1 ? ColorCodedCoursesRadio
                                    : NormalCoursesRadio)
        ->setChecked(true);
    UsingBlocksCheck->setChecked(aRow.UsingBlocks);
    UsingStartTimeTypesCheck->setChecked(aRow.UsingStartTimeTypes);
    RunnersMayBeNCCheck->setChecked(aRow.RunnersMayBeNC);
    CustomFieldsCheck->setChecked(aRow.CustomFields);
    AutoCreateCompetitorsCheck->setChecked(aRow.AutoCreateCompetitors);
    AutoCreateCoursesCheck->setChecked(aRow.AutoCreateCourses);
    AutoCreateClubsCheck->setChecked(aRow.AutoCreateClubs);
    HandlingFeesWithQuorvaCheck->setChecked(aRow.HandlingFees);
    UsingStartControlCheck->setChecked(aRow.UsingStartControl);
    // The list is rebuilt from the row, in the row's order, with each item checkable by the user.
    SearchOrderListBox->clear();
    for (const TSearchOrderItem& source : aRow.SearchOrder) {
        auto* item = new QListWidgetItem(SourceText(source.Source), SearchOrderListBox);
        item->setData(Qt::UserRole, source.Source);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(source.Enabled ? Qt::Checked : Qt::Unchecked);
    }
    // These calls cover values that did not change: a setter that leaves its control as it was
    // emits no signal, so the connected updates would not run.
    EnableStageRows();
    EnableMoveButtons();
    EnableAutoCreateControls();
}

// Enables the rows with index below the chosen number; with 3 stages, rows 0 to 2 (stages 1 to 3)
// are enabled and the rest disabled, keeping their text.
void TNewCompetitionForm::EnableStageRows()
{
    const int stages = NumStagesSpin->value();
    for (int i = 0; i < MaxStages; ++i) {
        const bool enabled = i < stages;
        StageLabels[i]->setEnabled(enabled);
        NameEdits[i]->setEnabled(enabled);
        DateEdits[i]->setEnabled(enabled);
        FirstStartEdits[i]->setEnabled(enabled);
    }
}

void TNewCompetitionForm::EnableAutoCreateControls()
{
    // Disabling keeps the check state, so the courses setting is still saved as checked while
    // competitor auto-creation is off.
    AutoCreateCoursesCheck->setEnabled(AutoCreateCompetitorsCheck->isChecked());
}

// With nothing selected (row −1) both buttons are disabled. With two items and row 1 selected, Up
// is enabled and Down is not, because 1 < 2 − 1 is false.
void TNewCompetitionForm::EnableMoveButtons()
{
    const int row = SearchOrderListBox->currentRow();
    MoveUpButton->setEnabled(row > 0);
    MoveDownButton->setEnabled(row >= 0 && row < SearchOrderListBox->count() - 1);
}

void TNewCompetitionForm::MoveSearchItem(int aStep)
{
    const int row = SearchOrderListBox->currentRow();
    const int target = row + aStep;
    // A move past either end, or with no selected row, does nothing; for row 0 and step +1 in a
    // list of two, target 1 is accepted.
    if (row < 0 || target < 0 || target >= SearchOrderListBox->count())
        return;
    // The item is taken out and inserted at the target, then selected there so that repeated
    // clicks keep moving the same source.
    QListWidgetItem* item = SearchOrderListBox->takeItem(row);
    SearchOrderListBox->insertItem(target, item);
    SearchOrderListBox->setCurrentRow(target);
    // The buttons are re-evaluated for the item's new position.
    EnableMoveButtons();
}

// aStage is 1-based, as captured in BuildBasicInfoPage.
void TNewCompetitionForm::FirstStartEditingFinished(int aStage)
{
    QLineEdit* edit = FirstStartEdits[aStage - 1];
    const QString formatted = FormatFirstStartText(edit->text());
    // Only text that FormatFirstStartText changes is written back, so an already formatted entry
    // is left untouched.
    if (formatted != edit->text())
        edit->setText(formatted);
}

void TNewCompetitionForm::OKButtonClick()
{
    const TCompetitionRow row = RowFromControls();
    // A TCompetitionRowError that tests true is a failure: its message is shown, the dialog stays
    // open, and the input focus goes to the field at fault.
    if (const TCompetitionRowError error = row.Check()) {
        ShowErrorMessage(error.Message);
        MainPageControl->setCurrentWidget(BasicInfoSheet);
        // The name edit is the default target; date and first-start errors carry a 1-based stage
        // that selects the edit in that stage's row.
        QWidget* focus = CompetitionNameEdit;
        if (error.Field == TCompetitionRowField::Date)
            focus = DateEdits[error.Stage - 1];
        else if (error.Field == TCompetitionRowField::FirstStart)
            focus = FirstStartEdits[error.Stage - 1];
        focus->setFocus();
        return;
    }
    // Creating keeps the new file name for later; an empty name means nothing was created, and the
    // dialog stays open.
    if (fOpenType == 0) {
        fCreatedFileName = CreateCompetition(row, fFolder, fTemplate);
        if (fCreatedFileName.isEmpty())
            return;
    } else if (!UpdateOpenCompetition(row)) {
        return;
    }
    accept();
}
