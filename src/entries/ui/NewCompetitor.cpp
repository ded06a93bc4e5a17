/*
 * Edits one existing competitor or creates a new one, with per-stage data for up to MaxStages
 * stages. Execute runs Prepare, which opens a TEditRecord, reads the class, club, course and
 * custom-field lists on one pooled query, copies the record into the widgets and shows only the
 * columns and tabs the competition's settings use; Cleanup always runs afterwards so the next
 * Execute starts from nothing. accept turns the widgets into a TCompetitorInput through
 * CollectInput, hands it to SaveCompetitor and, on failure, focuses the widget the outcome names.
 * Chip numbers typed for stages 1 to 3 can be copied to later stages. A stage's split times are
 * deleted straight in the database.
 */
#include "entries/ui/NewCompetitor.h"

#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/StoredReadout.h"
#include "entries/CompetitorSave.h"
#include "entries/EditOutcome.h"
#include "entries/EditRecord.h"
#include "entries/ui/NewClub.h"
#include "entries/ui/RecordBinding.h"
#include "entries/ui/StageSpinBox.h"
#include "entries/ui/StartTimeChanged.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/NullableDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Translation scope shared by every caption and hint of this dialog.
const QString FormScope = QStringLiteral("TNewCompetitorForm");

// Looks up "<name>.Caption" in the dialog's scope, with the English text as the fallback.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(
        FormScope, QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

// Same lookup as Caption, for "<name>.Hint" keys used as tooltips.
QString Hint(const char* aName, const char* aEnglish)
{
    return TrIn(FormScope, QString::fromLatin1(aName) + QStringLiteral(".Hint"), QString::fromUtf8(aEnglish));
}

// Returns the widget it was given, so creating and naming a widget fit in one expression.
template <class T> T* Named(T* aWidget, const QString& aName)
{
    aWidget->setObjectName(aName);
    return aWidget;
}

QString Column(const char* aBase, int aStage)
{
    return StageColumn(QString::fromLatin1(aBase), aStage);
}

// An empty value counts as unticked; any nonzero integer, not only 1, counts as ticked.
bool IsTicked(const Variant& aValue)
{
    return !aValue.isEmpty() && aValue.toInt64() != 0;
}

// Background colours of the e-Punching rows.
const QColor MissingControlColour(255, 240, 240);
// Used by FillEPunching for every cell of a row whose style marks a missing or an additional
// control.
const QColor AdditionalControlColour(222, 235, 250);

// Grid columns: header caption and the widget list each column holds.
enum TStageColumn {
    DaysColumn,
    IsRunningColumn,
    NotClassifiedColumn,
    StartTimesColumn,
    ChipNumbersColumn,
    StartTimeTypesColumn,
    BlocksColumn,
    CoursesColumn,
    // StageColumnCount sizes the header and row arrays in BuildBasicPage, whose entries must
    // follow this enum's order, because the values double as grid column indexes.
    StageColumnCount
};

} // namespace

TNewCompetitorForm::TNewCompetitorForm(TMainWindowServices& aServices, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
{
    setObjectName(QStringLiteral("NewCompetitorForm"));
    auto* layout = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget, QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // Only the basic page becomes a tab here; the other three pages are built next but not added.
    BuildBasicPage();
    CustomFieldsSheet = Named(new QWidget, QStringLiteral("CustomFieldsSheet"));
    auto* customLayout = new QVBoxLayout(CustomFieldsSheet);
    CustomFieldsScrollBox = Named(new QScrollArea, QStringLiteral("CustomFieldsScrollBox"));
    CustomFieldsScrollBox->setWidgetResizable(true);
    customLayout->addWidget(CustomFieldsScrollBox);
    BuildEPunchingPage();
    BuildFeesPage();
    // Shown as tabs by the competition's switches (FixUserInterface); the dialog's until then.
    for (QWidget* page : { CustomFieldsSheet, EPunchingSheet, FeesSheet }) {
        // Parenting gives the dialog ownership, so the pages are deleted with it even while no tab
        // holds them, and hiding stops them from being drawn over the dialog.
        page->setParent(this);
        page->hide();
    }
    const TOkCancelButtons buttons = AddOkCancelButtons(*this, *layout);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
}

TNewCompetitorForm::~TNewCompetitorForm() = default;

void TNewCompetitorForm::BuildBasicPage()
{
    BasicSheet = Named(new QWidget, QStringLiteral("BasicSheet"));
    auto* basic = new QVBoxLayout(BasicSheet);
    auto* fields = new QGridLayout;
    // Puts the label in aColumn and the editor in the next column, so two fields per row fill grid
    // columns 0 to 3.
    const auto addRow
        = [&](int aRow, int aColumn, const char* aLabelName, const char* aLabel, QWidget* aEditor) {
              fields->addWidget(new QLabel(Caption(aLabelName, aLabel)), aRow, aColumn);
              fields->addWidget(aEditor, aRow, aColumn + 1);
          };
    FirstNameDBEdit = Named(new QLineEdit, QStringLiteral("FirstNameDBEdit"));
    LastNameDBEdit = Named(new QLineEdit, QStringLiteral("LastNameDBEdit"));
    CategoryDBLookupCombo = Named(new QComboBox, QStringLiteral("CategoryDBLookupCombo"));
    ClubDBLookupCombo = Named(new QComboBox, QStringLiteral("ClubDBLookupCombo"));
    AddClubButton = Named(new QToolButton, QStringLiteral("AddClubButton"));
    AddClubButton->setText(QStringLiteral("..."));
    AddClubButton->setToolTip(Hint("AddClubButton", "Add new club"));
    YearOfBirthDBEdit = Named(new QLineEdit, QStringLiteral("YearOfBirthDBEdit"));
    // The validator set below accepts zero to nine digits, so the box may be empty and any number
    // it holds stays below 2^31.
    StartNumberEdit = Named(new QLineEdit, QStringLiteral("StartNumberEdit"));
    // Start numbers are digits only.
    StartNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), StartNumberEdit));
    NationalIDEdit = Named(new QLineEdit, QStringLiteral("NationalIDEdit"));
    WREIDEdit = Named(new QLineEdit, QStringLiteral("WREIDEdit"));
    IsVacantCheck
        = Named(new QCheckBox(Caption("IsVacantCheck", "Is vacant place")), QStringLiteral("IsVacantCheck"));
    ChipRentedCheckBox = Named(
        new QCheckBox(Caption("ChipRentedCheckBox", "Chip rented")), QStringLiteral("ChipRentedCheckBox"));
    ChipReturnedCheckBox = Named(new QCheckBox(Caption("ChipReturnedCheckBox", "Chip returned")),
        QStringLiteral("ChipReturnedCheckBox"));
    addRow(0, 0, "Label1", "First name:", FirstNameDBEdit);
    addRow(0, 2, "Label2", "Last name:", LastNameDBEdit);
    addRow(1, 0, "Label3", "Class:", CategoryDBLookupCombo);
    auto* club = new QHBoxLayout;
    club->addWidget(ClubDBLookupCombo, 1);
    club->addWidget(AddClubButton);
    // The club row is placed by hand because its editor is a layout (combo plus add button), which
    // the addRow helper does not take.
    fields->addWidget(new QLabel(Caption("Label4", "Club:")), 1, 2);
    fields->addLayout(club, 1, 3);
    addRow(2, 0, "Label5", "Year of birth:", YearOfBirthDBEdit);
    addRow(2, 2, "Label6", "Start number:", StartNumberEdit);
    addRow(3, 0, "Label7", "National ID:", NationalIDEdit);
    addRow(3, 2, "Label8", "WRE ID:", WREIDEdit);
    auto* flags = new QHBoxLayout;
    flags->addWidget(IsVacantCheck);
    flags->addWidget(ChipRentedCheckBox);
    flags->addWidget(ChipReturnedCheckBox);
    flags->addStretch(1);
    fields->addLayout(flags, 4, 0, 1, 4);
    // Only the editor columns grow with the dialog; the label columns keep their natural width.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    basic->addLayout(fields);

    StagesGroup = Named(
        new QGroupBox(Caption("StagesGroup", "Information per stages")), QStringLiteral("StagesGroup"));
    auto* grid = new QGridLayout(StagesGroup);
    grid->setVerticalSpacing(2);
    // Captions and object names are listed in TStageColumn order, so the header for column c is
    // headers[c].
    const std::array<QString, StageColumnCount> headers
        = { Caption("DaysPanel", "Day"), Caption("IsRunningPanel", "R"), Caption("NotClassifiedPanel", "NC"),
              Caption("StartTimesPanel", "Start time"), Caption("ChipNumbersPanel", "Chip number"),
              Caption("StartTimeTypesPanel", "Start time type"), Caption("BlocksPanel", "Block"),
              Caption("CoursesPanel", "Course") };
    const std::array<const char*, StageColumnCount> headerNames
        = { "DaysPanel", "IsRunningPanel", "NotClassifiedPanel", "StartTimesPanel", "ChipNumbersPanel",
              "StartTimeTypesPanel", "BlocksPanel", "CoursesPanel" };
    for (int column = 0; column < StageColumnCount; ++column) {
        auto* header = Named(
            new QLabel(headers[std::size_t(column)]), QString::fromLatin1(headerNames[std::size_t(column)]));
        grid->addWidget(header, 0, column);
    }
    // Row 0 holds the header labels just added, so itemAtPosition finds them by column.
    grid->itemAtPosition(0, IsRunningColumn)
        ->widget()
        ->setToolTip(Hint("IsRunningPanel", "Competitor is running this stage"));
    grid->itemAtPosition(0, NotClassifiedColumn)
        ->widget()
        ->setToolTip(Hint("NotClassifiedPanel", "Competitor will not be classified for this stage"));
    // Stage n sits in grid row n, one below the header row, which FixUserInterface relies on when
    // it hides columns.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t i = std::size_t(stage - 1);
        DayLabels[i]
            = Named(new QLabel(QStringLiteral("%1.").arg(stage)), QStringLiteral("Day%1Label").arg(stage));
        IsRunningChecks[i] = Named(new QCheckBox, QStringLiteral("IsRunningCheck%1").arg(stage));
        NotClassifiedChecks[i] = Named(new QCheckBox, QStringLiteral("NotClassifiedCheck%1").arg(stage));
        StartTimeEdits[i] = Named(new QLineEdit, QStringLiteral("StartTime%1Edit").arg(stage));
        ChipNumberEdits[i] = Named(new QLineEdit, QStringLiteral("ChipNumber%1Edit").arg(stage));
        StartTimeTypeCombos[i] = Named(new QComboBox, QStringLiteral("StartTimeType%1Combo").arg(stage));
        // Each item's data is the type number 1 to 4, which FillRecordIntoControls looks up with
        // findData and CollectInput reads back.
        for (int type = 1; type <= 4; ++type)
            StartTimeTypeCombos[i]->addItem(GetStartTimeTypeText(type), type);
        StartTimeBlockEdits[i] = Named(new QLineEdit, QStringLiteral("StartTimeBlock%1Edit").arg(stage));
        StartTimeBlockEdits[i]->setMaximumWidth(60);
        CourseCombos[i] = Named(new QComboBox, QStringLiteral("CourseCombo%1").arg(stage));
        CourseCombos[i]->setMinimumWidth(120);
        const std::array<QWidget*, StageColumnCount> row
            = { DayLabels[i], IsRunningChecks[i], NotClassifiedChecks[i], StartTimeEdits[i],
                  ChipNumberEdits[i], StartTimeTypeCombos[i], StartTimeBlockEdits[i], CourseCombos[i] };
        for (int column = 0; column < StageColumnCount; ++column)
            grid->addWidget(row[std::size_t(column)], stage, column);
        // Only the chip boxes of stages 1 to 3 offer to copy their number to the stages after
        // them.
        if (stage <= 3) {
            QLineEdit* chip = ChipNumberEdits[i];
            // textEdited fires for typing only, not for setText, so filling from the record or
            // copying into other boxes never arms the copy.
            connect(chip, &QLineEdit::textEdited, this, [this] { fChipNumberChanged = true; });
            // The text is read when editing finishes and handed to the queued call by value, so
            // later edits do not change what gets copied.
            connect(chip, &QLineEdit::editingFinished, this, [this, chip, stage] {
                // After the focus has moved on: a question must not interrupt the focus change.
                const QString value = chip->text();
                QMetaObject::invokeMethod(
                    this, [this, value, stage] { UpdateOtherChipNumberFields(value, stage); },
                    Qt::QueuedConnection);
            });
        }
    }
    grid->setColumnStretch(CoursesColumn, 1);
    basic->addWidget(StagesGroup);
    basic->addStretch(1);
    PageControl->addTab(BasicSheet, Caption("BasicSheet", "Basic"));

    // The returned box is enabled only while the chip is marked rented.
    connect(ChipRentedCheckBox, &QCheckBox::toggled, ChipReturnedCheckBox, &QCheckBox::setEnabled);
    // FillCourseCombos reads fRecord, which exists only between Prepare and Cleanup.
    connect(CategoryDBLookupCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (fRecord)
            FillCourseCombos();
    });
    connect(AddClubButton, &QToolButton::clicked, this, &TNewCompetitorForm::AddClub);
}

void TNewCompetitorForm::BuildEPunchingPage()
{
    EPunchingSheet = Named(new QWidget, QStringLiteral("EPunchingSheet"));
    auto* layout = new QVBoxLayout(EPunchingSheet);
    auto* tools = new QHBoxLayout;
    StagesSpin = Named(new TStageSpinBox, QStringLiteral("StagesSpin"));
    StagesSpin->setToolTip(Hint("StagesSpin", "Stage"));
    // Held at 1 until FixUserInterface raises the maximum to the competition's stage count.
    StagesSpin->setRange(1, 1);
    DeleteSplitTimesButton = Named(new QToolButton, QStringLiteral("DeleteSplitTimesButton"));
    DeleteSplitTimesButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    DeleteSplitTimesButton->setToolTip(
        Hint("DeleteSplitTimesButton", "Delete split times for selected stage"));
    tools->addWidget(StagesSpin);
    tools->addWidget(DeleteSplitTimesButton);
    tools->addStretch(1);
    layout->addLayout(tools);
    // Five columns, matching the five cells FillEPunching writes for each row.
    EPunchingGrid = Named(new QTableWidget(0, 5), QStringLiteral("EPunchingGrid"));
    EPunchingGrid->setHorizontalHeaderLabels({ Caption("OrderGridColumn", "No."),
        Caption("CourseGridColumn", "Course"), Caption("PunchedGridColumn", "Punched"),
        Caption("LegTimeGridColumn", "Leg time"), Caption("TotalTimeGridColumn", "Total time") });
    EPunchingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EPunchingGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting stays off so the rows keep the order in which EPunchingRows returns them.
    EPunchingGrid->setSortingEnabled(false);
    EPunchingGrid->verticalHeader()->hide();
    EPunchingGrid->horizontalHeader()->setSectionsMovable(false);
    layout->addWidget(EPunchingGrid);
    // Refills the grid for the chosen stage, but only while a record is open.
    connect(StagesSpin, &QSpinBox::valueChanged, this, [this] {
        if (fRecord)
            FillEPunching();
    });
    connect(DeleteSplitTimesButton, &QToolButton::clicked, this, &TNewCompetitorForm::DeleteSplitTimes);
}

void TNewCompetitorForm::BuildFeesPage()
{
    FeesSheet = Named(new QWidget, QStringLiteral("FeesSheet"));
    auto* layout = new QVBoxLayout(FeesSheet);
    auto* startFee = new QGroupBox(Caption("StartFeeGroup", "Start fee"));
    auto* startFeeLayout = new QHBoxLayout(startFee);
    NormalStartFeeRadio = Named(
        new QRadioButton(Caption("NormalStartFeeRadio", "Normal")), QStringLiteral("NormalStartFeeRadio"));
    CustomStartFeeRadio = Named(
        new QRadioButton(Caption("CustomStartFeeRadio", "Custom")), QStringLiteral("CustomStartFeeRadio"));
    CustomFeeEdit = Named(new QLineEdit, QStringLiteral("CustomFeeEdit"));
    startFeeLayout->addWidget(NormalStartFeeRadio);
    startFeeLayout->addWidget(CustomStartFeeRadio);
    startFeeLayout->addWidget(CustomFeeEdit);
    layout->addWidget(startFee);
    auto* form = new QFormLayout;
    EntryDateEdit = Named(new TNullableDateEdit, QStringLiteral("EntryDateEdit"));
    PaidAmountEdit = Named(new QLineEdit, QStringLiteral("PaidAmountEdit"));
    form->addRow(Caption("EntryDateLabel", "Entry date:"), EntryDateEdit);
    form->addRow(Caption("PaidAmountLabel", "Paid amount:"), PaidAmountEdit);
    layout->addLayout(form);
    layout->addStretch(1);
    // Both money boxes accept standard notation with at most two decimals.
    for (QLineEdit* money : { CustomFeeEdit, PaidAmountEdit }) {
        auto* validator = new QDoubleValidator(money);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setDecimals(2);
        money->setValidator(validator);
    }
}

int TNewCompetitorForm::NumberOfStages() const
{
    // Keeps the stage count usable as an array bound: a count of 0 from GetNumberOfStages becomes
    // 1, and any count above MaxStages becomes MaxStages.
    return std::clamp(GetNumberOfStages(), 1, MaxStages);
}

// Returns true only when the dialog was shown and closed through a successful accept; a failed
// Prepare skips exec and returns false.
bool TNewCompetitorForm::Execute()
{
    int result = QDialog::Rejected;
    try {
        if (Prepare())
            result = exec();
    } catch (...) {
        // Ready for the next use whatever happened; the caller shows the error.
        Cleanup();
        throw;
    }
    Cleanup();
    return result == QDialog::Accepted;
}

bool TNewCompetitorForm::Prepare()
{
    // Without an open competition database nothing is shown and Execute returns false.
    if (!CompetitionDatabase)
        return false;
    try {
        // OpenType 1 opens RecordID for editing; any other value opens a new record.
        fRecord = std::make_unique<TEditRecord>(*CompetitionDatabase, QStringLiteral("qrvCompetitor"),
            OpenType == 1 ? TEditRecord::OpenTypeEdit : TEditRecord::OpenTypeNew, RecordID);
    } catch (const EFirebirdError& error) {
        // The competitor was deleted meanwhile: nothing to edit.
        LogEntriesError(QStringLiteral(" TNewCompetitorForm.FormShow"), error);
        fServices.ShowMessage(TMsgDlgType::mtError, CantUpdateDataText());
        return false;
    }
    // Cleared before the fills and again at the end, so only typing after the dialog appears arms
    // the chip copy.
    fChipNumberChanged = false;
    const int stages = NumberOfStages();
    PrepareCompetitorRecord(*fRecord, stages);
    PageControl->setCurrentWidget(BasicSheet);
    // Rows past the competition's stage count are hidden; FixUserInterface later applies the same
    // limit column by column.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t i = std::size_t(stage - 1);
        for (QWidget* widget : std::initializer_list<QWidget*> { DayLabels[i], IsRunningChecks[i],
                 NotClassifiedChecks[i], StartTimeEdits[i], ChipNumberEdits[i], StartTimeTypeCombos[i],
                 StartTimeBlockEdits[i], CourseCombos[i] })
            widget->setVisible(stage <= stages);
    }
    // The lists are read on one pooled connection: a connection of its own per list costs more
    // than the reading.
    TPooledQuery reads(*CompetitionDatabase, false);
    // Classes and clubs come first because FillRecordIntoControls selects the class by findData in
    // the filled combo, and courses must be loaded before FillCourseCombos.
    FillClasses(*reads);
    FillClubs(*reads, fRecord->Value(QStringLiteral("ClubID")));
    LoadCourses(*reads);
    FillRecordIntoControls();
    setWindowTitle(fRecord->IsNew()
            ? Tr(QStringLiteral("STR_NEW_COMPETITOR"), QStringLiteral("New competitor"))
            : Tr(QStringLiteral("STR_EDIT_COMPETITOR"), QStringLiteral("Edit competitor")));
    // A preset start time is written only for a new competitor and only for a stage that exists;
    // for an existing one the box just gets the focus further down.
    if (fRecord->IsNew() && !StartTimeToSet.isEmpty() && SelectStageStartTime >= 1
        && SelectStageStartTime <= stages)
        StartTimeEdits[std::size_t(SelectStageStartTime - 1)]->setText(
            StartTimeText(StartTimeToSet, CurrentSettings()->InputTimeFormat, SelectStageStartTime));
    // Custom fields are read on the same query before the one commit that ends the reads.
    CreateCustomFieldsControls(*reads);
    (*reads).Transaction()->Commit();
    // Called here because the class was set with its signals blocked and FillRecordIntoControls
    // left every course combo empty, so each stage falls back to the record's stored course.
    FillCourseCombos();
    FixUserInterface();
    // A new record has no readout to show, and its e-Punching tab is not added.
    if (!fRecord->IsNew())
        FillEPunching();
    FirstNameDBEdit->setFocus();
    // The later setFocus wins, so an existing competitor opens on the chosen stage's start time
    // instead of the first name.
    if (!fRecord->IsNew() && SelectStageStartTime >= 1 && SelectStageStartTime <= stages)
        StartTimeEdits[std::size_t(SelectStageStartTime - 1)]->setFocus();
    // The fees tab is picked only if FixUserInterface added it; Cleanup clears the request for the
    // next use.
    if (SelectFeesTab && PageControl->indexOf(FeesSheet) >= 0)
        PageControl->setCurrentWidget(FeesSheet);
    fChipNumberChanged = false;
    adjustSize();
    return true;
}

// Returns the dialog to its state before Prepare: no record, no custom-field editors, an empty
// grid and no pending tab request.
void TNewCompetitorForm::Cleanup()
{
    fRecord.reset();
    fCustomFields.clear();
    // takeWidget gives up ownership of the panel, so it has to be deleted here; on an empty scroll
    // area it returns null.
    delete CustomFieldsScrollBox->takeWidget();
    fCustomFieldsPanel = nullptr;
    EPunchingGrid->setRowCount(0);
    SelectFeesTab = false;
}

// Reads each class with one GroupID column per stage; field 1 + stage holds that stage's group, so
// stage 1 is field 2.
void TNewCompetitorForm::FillClasses(TFbQuery& aQuery)
{
    fClasses.clear();
    TFbQuery* query = &aQuery;
    QStringList groups;
    for (int stage = 1; stage <= MaxStages; ++stage)
        groups.append(Column("GroupID", stage));
    query->SetSQL(
        QStringLiteral("select ID, CategoryName, %1 from qrvCategory").arg(groups.join(QLatin1Char(','))));
    for (query->Open(); !query->Eof(); query->Next()) {
        TClassEntry entry;
        entry.ID = query->Field(0).AsInteger();
        entry.Name = query->Field(1).AsString();
        for (int stage = 1; stage <= MaxStages; ++stage)
            entry.GroupIDs[std::size_t(stage - 1)] = query->Field(1 + stage).AsVariant();
        fClasses.push_back(std::move(entry));
    }
    query->Close();
    // Sorted case-insensitively by name in memory; stable_sort keeps the database order for names
    // that compare equal.
    std::stable_sort(fClasses.begin(), fClasses.end(), [](const TClassEntry& a, const TClassEntry& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    // Signals are blocked so refilling does not trigger FillCourseCombos, and the combo is left
    // with no class chosen.
    const QSignalBlocker block(CategoryDBLookupCombo);
    CategoryDBLookupCombo->clear();
    for (const TClassEntry& entry : fClasses)
        CategoryDBLookupCombo->addItem(entry.Name, entry.ID);
    CategoryDBLookupCombo->setCurrentIndex(-1);
}

// Selects the club whose ID is aSelect; an empty value, or an ID not in the list (findData gives
// -1), leaves no club chosen.
void TNewCompetitorForm::FillClubs(TFbQuery& aQuery, const Variant& aSelect)
{
    TFbQuery* query = &aQuery;
    query->SetSQL(QStringLiteral("select ID, LongName from qrvClub order by Upper(LongName)"));
    ClubDBLookupCombo->clear();
    for (query->Open(); !query->Eof(); query->Next())
        ClubDBLookupCombo->addItem(query->Field(1).AsString(), query->Field(0).AsInteger());
    query->Close();
    ClubDBLookupCombo->setCurrentIndex(aSelect.isEmpty() ? -1 : ClubDBLookupCombo->findData(aSelect.toInt()));
}

void TNewCompetitorForm::LoadCourses(TFbQuery& aQuery)
{
    fCourses.clear();
    TFbQuery* query = &aQuery;
    query->SetSQL(QStringLiteral("select ID, CourseName, Stage, GroupID from qrvCourse order by ID"));
    for (query->Open(); !query->Eof(); query->Next())
        fCourses.push_back({ query->Field(0).AsInteger(), query->Field(1).AsString(),
            query->Field(2).AsInteger(), query->Field(3).AsVariant() });
    query->Close();
}

// Rebuilds every stage's course combo for the class now chosen, finding that class in fClasses by
// the combo's item data.
void TNewCompetitorForm::FillCourseCombos()
{
    const int coursesType = CompetitionData ? CompetitionData->Set_CoursesType : 0;
    const int classIndex = CategoryDBLookupCombo->currentIndex();
    const TClassEntry* entry = nullptr;
    if (classIndex >= 0) {
        const int id = CategoryDBLookupCombo->itemData(classIndex).toInt();
        for (const TClassEntry& candidate : fClasses) {
            if (candidate.ID == id)
                entry = &candidate;
        }
    }
    for (int stage = 1; stage <= MaxStages; ++stage) {
        QComboBox* combo = CourseCombos[std::size_t(stage - 1)];
        // A course chosen in the box stays chosen when the class changes, if the new class offers it.
        Variant current = fRecord->Value(Column("CourseID", stage));
        // Index 0 is the blank item and -1 means nothing is chosen (as right after
        // FillRecordIntoControls), so only a real course in the box overrides the record's stored
        // course.
        if (combo->currentIndex() > 0)
            current = Variant(combo->currentData().toInt());
        // CourseChoiceForStage decides from the competition's courses type, the class's group for
        // this stage and the loaded courses whether the combo is enabled, which courses it lists
        // and which of them is selected.
        const TCourseChoice choice = CourseChoiceForStage(coursesType, entry != nullptr,
            entry ? entry->GroupIDs[std::size_t(stage - 1)] : Variant::Null(), stage, fCourses, current);
        combo->clear();
        combo->setEnabled(choice.Enabled);
        if (!choice.Enabled)
            continue;
        // A blank first item lets the course be left unset, so Selected is shifted by one:
        // Selected 2 becomes combo index 3, and a negative Selected leaves no row chosen.
        combo->addItem(QString(), QVariant());
        for (const TCourseListEntry* course : choice.Items)
            combo->addItem(course->Name, course->ID);
        combo->setCurrentIndex(choice.Selected < 0 ? -1 : choice.Selected + 1);
    }
}

// Copies every stored value of the open record into the widgets; course combos are only emptied
// here and filled later by FillCourseCombos.
void TNewCompetitorForm::FillRecordIntoControls()
{
    const TEditRecord& record = *fRecord;
    const auto settings = CurrentSettings();
    FirstNameDBEdit->setText(record.Text(QStringLiteral("FirstName")));
    LastNameDBEdit->setText(record.Text(QStringLiteral("LastName")));
    for (const auto& [edit, column] : { std::pair { FirstNameDBEdit, "FirstName" },
             { LastNameDBEdit, "LastName" }, { NationalIDEdit, "NationalID" }, { WREIDEdit, "WREID" } }) {
        // The column's maximum length is applied before the text is set; a length of 0 or less
        // leaves the box's own limit in place.
        if (const int length = record.MaxLength(QString::fromLatin1(column)); length > 0)
            edit->setMaxLength(length);
        edit->setText(record.Text(QString::fromLatin1(column)));
    }
    const Variant category = record.Value(QStringLiteral("CategoryID"));
    {
        // Blocked so the class change does not refill the course combos before the per-stage
        // values below are in place.
        const QSignalBlocker block(CategoryDBLookupCombo);
        CategoryDBLookupCombo->setCurrentIndex(
            category.isEmpty() ? -1 : CategoryDBLookupCombo->findData(category.toInt()));
    }
    YearOfBirthDBEdit->setText(record.Text(QStringLiteral("YearOfBirth")));
    StartNumberEdit->setText(record.Text(QStringLiteral("StartNumber")));
    IsVacantCheck->setChecked(IsTicked(record.Value(QStringLiteral("IsVacant"))));
    ChipRentedCheckBox->setChecked(IsTicked(record.Value(QStringLiteral("ChipRented"))));
    ChipReturnedCheckBox->setChecked(IsTicked(record.Value(QStringLiteral("ChipReturned"))));
    ChipReturnedCheckBox->setEnabled(ChipRentedCheckBox->isChecked());
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t i = std::size_t(stage - 1);
        IsRunningChecks[i]->setChecked(IsTicked(record.Value(Column("IsRunning", stage))));
        NotClassifiedChecks[i]->setChecked(IsTicked(record.Value(Column("NotClassified", stage))));
        StartTimeEdits[i]->setText(
            StartTimeText(record.Value(Column("StartTime", stage)), settings->InputTimeFormat, stage));
        ChipNumberEdits[i]->setText(record.Text(Column("ChipNumber", stage)));
        const Variant type = record.Value(Column("StartTimeType", stage));
        // A missing or unknown start time type falls back to the first item, type 1.
        const int typeIndex = type.isEmpty() ? -1 : StartTimeTypeCombos[i]->findData(type.toInt());
        StartTimeTypeCombos[i]->setCurrentIndex(std::max(typeIndex, 0));
        StartTimeBlockEdits[i]->setText(record.Text(Column("StartTimeBlock", stage)));
        CourseCombos[i]->clear();
    }
    (IsTicked(record.Value(QStringLiteral("StartFeeType"))) ? CustomStartFeeRadio : NormalStartFeeRadio)
        ->setChecked(true);
    CustomFeeEdit->setText(MoneyEditText(record.Value(QStringLiteral("CustomStartFee"))));
    PaidAmountEdit->setText(MoneyEditText(record.Value(QStringLiteral("PaidAmount"))));
    const Variant entryDate = record.Value(QStringLiteral("EntryDate"));
    // An empty entry date clears the box; a stored date keeps only its day here.
    EntryDateEdit->SetValue(entryDate.isEmpty() ? QDate() : entryDate.toDateTime().date());
}

// Rebuilds the custom-fields page: one fixed-height panel per field (100 pixels for text, 50 for
// the others) with a label and an editor placed at fixed positions inside it.
void TNewCompetitorForm::CreateCustomFieldsControls(TFbQuery& aQuery)
{
    fCustomFields.clear();
    delete CustomFieldsScrollBox->takeWidget();
    fCustomFieldsPanel = Named(new QWidget, QStringLiteral("CustomFieldsPanel"));
    auto* layout = new QVBoxLayout(fCustomFieldsPanel);
    // A new competitor is looked up with ID 0.
    for (TCustomFieldValue& value : LoadCustomFieldValues(aQuery, fRecord->IsNew() ? 0 : RecordID)) {
        auto* panel = new QWidget;
        panel->setFixedHeight(value.FieldType == TCustomFieldType::Text ? 100 : 50);
        auto* label = new QLabel(value.FieldName + QLatin1Char(':'), panel);
        label->move(10, 2);
        QWidget* editor = nullptr;
        switch (value.FieldType) {
        case TCustomFieldType::Text: {
            auto* text = new QPlainTextEdit(panel);
            text->setPlainText(value.Text);
            text->setGeometry(10, 20, 300, 70);
            editor = text;
            break;
        }
        case TCustomFieldType::DropDown: {
            auto* combo = new QComboBox(panel);
            for (const auto& [id, text] : value.Items)
                combo->addItem(text, id);
            // A stored value missing from the items makes findData return -1, which leaves the
            // combo with nothing chosen.
            combo->setCurrentIndex(combo->findData(value.ValueID));
            combo->setGeometry(10, 20, 200, combo->sizeHint().height());
            editor = combo;
            break;
        }
        case TCustomFieldType::CheckBox: {
            auto* check = new QCheckBox(panel);
            check->setChecked(value.Checked);
            check->move(10, 20);
            editor = check;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("CustomField%1").arg(value.FieldID));
        // Out of the tab order: tabbing goes through the competitor's own boxes.
        editor->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(panel);
        // The loaded value is kept next to its editor so CollectInput can copy it and overlay only
        // the edited part.
        fCustomFields.push_back({ std::move(value), editor });
    }
    layout->addStretch(1);
    CustomFieldsScrollBox->setWidget(fCustomFieldsPanel);
}

// Shows the grid columns, chip boxes and tabs the competition uses; with no competition data every
// optional column and tab is hidden.
void TNewCompetitorForm::FixUserInterface()
{
    const TCompetitionData* competition = CompetitionData.get();
    // Same rule as IsTicked: empty is off, any nonzero value is on.
    const auto isOn = [](const Variant& aValue) { return !aValue.isEmpty() && aValue.toInt64() != 0; };
    const bool courses = competition && competition->Set_CoursesType != 0;
    const bool blocks = competition && isOn(competition->Set_UsingBlocks);
    const bool types = competition && isOn(competition->Set_UsingStartTimeTypes);
    const bool fees = competition && competition->Set_HandlingFees != 0;
    const bool custom = competition && isOn(competition->Set_UsingCustomFields);
    const bool ePunching = competition && competition->ElectronicPunchingType != 0;
    StagesSpin->setMaximum(NumberOfStages());
    DeleteSplitTimesButton->setEnabled(!fRecord->IsNew());
    const int stages = NumberOfStages();
    auto* grid = static_cast<QGridLayout*>(StagesGroup->layout());
    // Hides or shows the header and each row of one column, and never shows rows past the stage
    // count.
    const auto showColumn = [&](int aColumn, bool aVisible) {
        grid->itemAtPosition(0, aColumn)->widget()->setVisible(aVisible);
        for (int stage = 1; stage <= MaxStages; ++stage)
            grid->itemAtPosition(stage, aColumn)->widget()->setVisible(aVisible && stage <= stages);
    };
    showColumn(CoursesColumn, courses);
    showColumn(BlocksColumn, blocks);
    showColumn(StartTimeTypesColumn, types);
    showColumn(ChipNumbersColumn, ePunching);
    ChipRentedCheckBox->setVisible(ePunching);
    ChipReturnedCheckBox->setVisible(ePunching);
    // Pages in their fixed order, each only when the competition uses it.
    while (PageControl->count() > 1)
        PageControl->removeTab(1);
    // A page out of the tabs stays the dialog's.
    for (QWidget* page : { CustomFieldsSheet, EPunchingSheet, FeesSheet }) {
        page->setParent(this);
        page->hide();
    }
    if (custom)
        PageControl->addTab(CustomFieldsSheet, Caption("CustomFieldsSheet", "Custom fields"));
    // Split times exist only for a stored competitor, so a new record gets no e-Punching tab.
    if (ePunching && !fRecord->IsNew())
        PageControl->addTab(EPunchingSheet, Caption("EPunchingSheet", "e-Punching"));
    if (fees)
        PageControl->addTab(FeesSheet, Caption("FeesSheet", "Fees"));
}

// Shows the readout of the stage chosen in the spin box, one grid row per entry, with missing and
// additional controls coloured.
void TNewCompetitorForm::FillEPunching()
{
    EPunchingGrid->setRowCount(0);
    // The grid is emptied first, so a new record or a failed load leaves it blank.
    if (!fRecord || fRecord->IsNew())
        return;
    const int stage = StagesSpin->value();
    const Variant punchID = fRecord->Value(Column("PunchID", stage));
    const Variant category = fRecord->Value(QStringLiteral("CategoryID"));
    std::vector<TEPunchingRow> rows;
    try {
        // An empty punch ID or class is passed as 0.
        const TReadoutForDisplay readout = LoadReadoutForDisplay(fRecord->Value(Column("StartTime", stage)),
            stage, punchID.isEmpty() ? 0 : punchID.toInt(), fRecord->Value(Column("CourseID", stage)),
            category.isEmpty() ? 0 : category.toInt());
        const auto settings = CurrentSettings();
        rows = EPunchingRows(readout, settings->ResultsTimeFormat, settings->OtherTimeFormat);
    } catch (const std::exception& error) {
        LogEntriesError(QStringLiteral(" TNewCompetitorForm.FillEPunching"), error);
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        return;
    }
    // Cells are right-aligned, and every cell of a row takes the row's background colour.
    EPunchingGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TEPunchingRow& row = rows[std::size_t(r)];
        const QString cells[] = { row.Order, row.Course, row.Punched, row.LegTime, row.TotalTime };
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.Style == TEPunchingStyle::MissingControl)
                item->setBackground(MissingControlColour);
            else if (row.Style == TEPunchingStyle::AdditionalControl)
                item->setBackground(AdditionalControlColour);
            EPunchingGrid->setItem(r, c, item);
        }
    }
}

// Clears the chosen stage's PunchID in the database at once, in its own committed transaction,
// independent of the dialog's OK or Cancel.
void TNewCompetitorForm::DeleteSplitTimes()
{
    if (!fRecord || fRecord->IsNew())
        return;
    // Only Yes goes on; No and Cancel both leave the data as it is.
    if (fServices.MessageDlg(
            Tr(QStringLiteral("STR_DELETE_SPLITS"),
                QStringLiteral("Do you really want to delete split times for selected stage?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    const int stage = StagesSpin->value();
    try {
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(
            false, CompetitionDatabase->DBName(), *CompetitionDatabase);
        query->SetSQL(
            QStringLiteral("update qrvCompetitor set %1=null where ID=:ID").arg(Column("PunchID", stage)));
        query->ParamByName(QStringLiteral("ID")).SetValue(fRecord->RecordID());
        query->ExecSQL();
        query->OwnTransaction().Commit();
    } catch (const std::exception& error) {
        LogEntriesError(QStringLiteral(" TNewCompetitorForm.DeleteSplitTimesButtonClick"), error);
        fServices.ShowMessage(TMsgDlgType::mtError, QString::fromUtf8(error.what()));
        return;
    }
    // Stored already: the save neither writes it again nor sees it as a change made elsewhere.
    fRecord->AcceptStoredValue(Column("PunchID", stage), Variant::Null());
    FillEPunching();
}

// Runs queued after a chip box of stages 1 to 3 loses focus; it does nothing unless the number was
// typed since the last copy.
void TNewCompetitorForm::UpdateOtherChipNumberFields(const QString& aValue, int aStage)
{
    if (!fChipNumberChanged || !fRecord)
        return;
    std::array<QString, MaxStages> texts;
    for (int stage = 1; stage <= MaxStages; ++stage)
        texts[std::size_t(stage - 1)] = ChipNumberEdits[std::size_t(stage - 1)]->text();
    bool overwrite = false;
    // Asks only when ChipCopyNeedsQuestion says so; without a question, overwrite stays false.
    if (ChipCopyNeedsQuestion(aStage, texts))
        overwrite
            = fServices.MessageDlg(Tr(QStringLiteral("STR_CHANGE_CHIP_FOR_FOLLOWING_DAYS"),
                                       QStringLiteral("Some of the followin days already have chip number "
                                                      "entered. Do you want to set new chip number for those "
                                                      "days too?")),
                  TMsgDlgType::mtInformation, TMsgDlgButtons::mbYesNo)
            == TModalResult::mrYes;
    // Every stage ChipCopyTargets returns, within the competition's stage count, gets the new
    // number.
    for (int stage : ChipCopyTargets(aStage, NumberOfStages(), texts, overwrite))
        ChipNumberEdits[std::size_t(stage - 1)]->setText(aValue);
    // Disarmed after copying, so another editingFinished with no typing in between does nothing.
    fChipNumberChanged = false;
}

// Opens the club dialog for a new club and, once it is saved, reloads the club list with the new
// club selected.
void TNewCompetitorForm::AddClub()
{
    if (!CompetitionDatabase)
        return;
    TNewClubForm club(fServices, *CompetitionDatabase, 0, 0, this);
    if (club.exec() != QDialog::Accepted)
        return;
    TPooledQuery reads(*CompetitionDatabase, false);
    FillClubs(*reads, Variant(club.RecordID()));
    (*reads).Transaction()->Commit();
}

// Gathers the widgets into the input SaveCompetitor expects; stored values are kept where the box
// still shows them unchanged.
TCompetitorInput TNewCompetitorForm::CollectInput() const
{
    const TEditRecord& record = *fRecord;
    TCompetitorInput input;
    input.FirstName = FirstNameDBEdit->text();
    input.LastName = LastNameDBEdit->text();
    // No selection, or the blank item whose data is invalid, gives a null ID.
    const auto comboID = [](const QComboBox* aCombo) {
        return aCombo->currentIndex() < 0 || !aCombo->currentData().isValid()
            ? Variant::Null()
            : Variant(aCombo->currentData().toInt());
    };
    input.CategoryID = comboID(CategoryDBLookupCombo);
    input.ClubID = comboID(ClubDBLookupCombo);
    input.YearOfBirth = YearOfBirthDBEdit->text();
    input.StartNumber = StartNumberEdit->text();
    input.NationalID = NationalIDEdit->text();
    input.WREID = WREIDEdit->text();
    input.IsVacant = IsVacantCheck->isChecked();
    input.ChipRented = ChipRentedCheckBox->isChecked();
    input.ChipReturned = ChipReturnedCheckBox->isChecked();
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t i = std::size_t(stage - 1);
        TCompetitorStageInput& row = input.Stages[i];
        row.IsRunning = IsRunningChecks[i]->isChecked();
        row.NotClassified = NotClassifiedChecks[i]->isChecked();
        row.StartTime = StartTimeEdits[i]->text();
        row.ChipNumber = ChipNumberEdits[i]->text();
        row.StartTimeType = StartTimeTypeCombos[i]->currentData().toInt();
        row.Block = StartTimeBlockEdits[i]->text();
        row.CourseID = comboID(CourseCombos[i]);
    }
    input.CustomStartFee = CustomStartFeeRadio->isChecked();
    // An amount shown unchanged keeps its stored value (the box shows cents only).
    const auto money = [&](const QLineEdit* aEdit, const char* aColumn) {
        const Variant stored = record.Value(QString::fromLatin1(aColumn));
        return aEdit->text() == MoneyEditText(stored) ? stored : ParseMoneyText(aEdit->text());
    };
    input.CustomStartFeeValue = money(CustomFeeEdit, "CustomStartFee");
    input.PaidAmount = money(PaidAmountEdit, "PaidAmount");
    const QDate entryDate = EntryDateEdit->Value();
    const Variant storedDate = record.Value(QStringLiteral("EntryDate"));
    // When the day is the stored one, the stored value is kept with its time of day; otherwise a
    // set day is stored at midnight and an empty box as null.
    if (!storedDate.isEmpty() && storedDate.toDateTime().date() == entryDate)
        input.EntryDate = storedDate;
    else
        input.EntryDate = entryDate.isValid() ? Variant(QDateTime(entryDate, QTime(0, 0))) : Variant::Null();
    for (const TCustomFieldControl& field : fCustomFields) {
        TCustomFieldValue value = field.Value;
        if (auto* text = qobject_cast<QPlainTextEdit*>(field.Editor))
            value.Text = text->toPlainText();
        else if (auto* combo = qobject_cast<QComboBox*>(field.Editor))
            value.ValueID = combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
        else if (auto* check = qobject_cast<QCheckBox*>(field.Editor))
            value.Checked = check->isChecked();
        input.CustomValues.push_back(std::move(value));
    }
    return input;
}

// Matches a column name case-insensitively to the widget that edits it; any column not listed
// gives null, so nothing gets the focus.
QWidget* TNewCompetitorForm::EditorOf(const QString& aColumn) const
{
    const QString column = aColumn.toUpper();
    const std::pair<const char*, QWidget*> fixed[]
        = { { "FIRSTNAME", FirstNameDBEdit }, { "CATEGORYID", CategoryDBLookupCombo },
              { "YEAROFBIRTH", YearOfBirthDBEdit }, { "STARTNUMBER", StartNumberEdit } };
    for (const auto& [name, widget] : fixed) {
        if (column == QLatin1String(name))
            return widget;
    }
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const std::size_t i = std::size_t(stage - 1);
        if (column == Column("StartTime", stage).toUpper())
            return StartTimeEdits[i];
        if (column == Column("ChipNumber", stage).toUpper())
            return ChipNumberEdits[i];
        if (column == Column("StartTimeBlock", stage).toUpper())
            return StartTimeBlockEdits[i];
    }
    return nullptr;
}

void TNewCompetitorForm::accept()
{
    if (!fRecord)
        return;
    TCompetitorSaveContext context = OpenCompetitionSaveContext();
    // SaveCompetitor calls this when a start time change needs the user's answer.
    context.AskStartTimeChanged
        = [this](int aStage, bool aAllow) { return TStartTimeChangedForm::Ask(this, aStage, aAllow); };
    const TCompetitorSaveOutcome outcome = SaveCompetitor(*fRecord, CollectInput(), context);
    // The vacant name is put in the boxes whatever the result, so it is shown if the dialog stays
    // open.
    if (outcome.NamedVacant) {
        FirstNameDBEdit->setText(context.VacantText);
        LastNameDBEdit->clear();
    }
    switch (outcome.Result) {
    case TCompetitorSaveOutcome::TResult::Saved:
        // Passes the saved record's ID back through RecordID, which for a new competitor is the ID
        // it was just given.
        RecordID = fRecord->RecordID();
        QDialog::accept();
        return;
    case TCompetitorSaveOutcome::TResult::Cancelled:
        if (!outcome.Message.isEmpty())
            fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
        // A cancelled save closes the dialog as rejected after showing any message.
        reject();
        return;
    case TCompetitorSaveOutcome::TResult::Failed:
        break;
    }
    if (!outcome.Message.isEmpty())
        fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
    if (QWidget* editor = EditorOf(outcome.Field)) {
        // Every widget EditorOf can return lives on the basic page, so that page is brought
        // forward before the focus moves.
        PageControl->setCurrentWidget(BasicSheet);
        editor->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
    }
}
