/*
 * Lets the user give a read chip to a competitor, chosen by start number, in the filterable grid
 * or by double click. Ask sets the public fields, runs the dialog modally and turns its result
 * code into an answer. The first show calls Fill, which reads the stage count and first start,
 * rebuilds the columns and loads the candidates. The choice lives in mSelectedCompetitor, and two
 * flags stop the start-number edit, the focused row and the filter from triggering each other
 * during updates. OK writes the chip only outside duplicated mode.
 */
#include "timing/ui/UnknownChipNumber.h"

#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/ui/DataGrid.h"
#include "timing/ChipCheck.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Each call opens its own query and throws when no competition database is open; FillOrReport
// shows that error.
std::unique_ptr<TFbQuery> OwnQuery()
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    return CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
}

} // namespace

TUnknownChipNumberForm::TUnknownChipNumberForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(
        Tr(QStringLiteral("STR_UNKNOWN_CHIP_NUMBER_CAPTION"), QStringLiteral("Unknown chip number")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Tr(QStringLiteral("STR_INPUT_START_NUMBER_OR_FIND"),
        QStringLiteral("Input competitor's start number or find him in the list below:"))));
    auto* top = new QHBoxLayout;
    StartNumberEdit = new QLineEdit;
    StartNumberEdit->setMaximumWidth(120);
    top->addWidget(StartNumberEdit);
    ChipLabel = new QLabel;
    top->addWidget(ChipLabel);
    NameLabel = new QLabel;
    QFont bold = NameLabel->font();
    bold.setBold(true);
    NameLabel->setFont(bold);
    top->addWidget(NameLabel, 1);
    layout->addLayout(top);
    AllFollowingStagesBox = new QCheckBox(Tr(QStringLiteral("STR_SET_CHIP_NUMBER_FOR_FOLLOWING_DAYS"),
        QStringLiteral("Set chip number for all following days")));
    // Ticked by default; accept uses it only when Fill has left it visible.
    AllFollowingStagesBox->setChecked(true);
    layout->addWidget(AllFollowingStagesBox);
    Grid = new TDataGrid;
    // With the filter row shown, FilterChanged moves focus to the first row still shown.
    Grid->SetFilterRowVisible(true);
    layout->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    ShowAllBox = new QCheckBox(Tr(QStringLiteral("STR_SHOW_ALL"), QStringLiteral("Show all")));
    buttons->addWidget(ShowAllBox);
    buttons->addStretch(1);
    SaveToBufferButton = new QPushButton(
        Tr(QStringLiteral("STR_SAVE_TO_ERRORS_BUFFER"), QStringLiteral("Save to errors buffer")));
    SaveToBufferButton->setAutoDefault(false);
    buttons->addWidget(SaveToBufferButton);
    OKButton = new QPushButton(Tr(QStringLiteral("STR_OK"), QStringLiteral("OK")));
    OKButton->setDefault(true);
    buttons->addWidget(OKButton);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(StartNumberEdit, &QLineEdit::textChanged, this, &TUnknownChipNumberForm::StartNumberChanged);
    connect(Grid, &TDataGrid::FocusedRowChanged, this, &TUnknownChipNumberForm::FocusedRecordChanged);
    connect(Grid, &TDataGrid::FilterChanged, this, &TUnknownChipNumberForm::FilterChanged);
    connect(
        Grid, &TDataGrid::DataCellDoubleClicked, this, [this](int aRow, int) { CellDoubleClicked(aRow); });
    connect(ShowAllBox, &QCheckBox::toggled, this, &TUnknownChipNumberForm::ShowAllToggled);
    // Closes with AbortResult, which Answer maps to SaveToBuffer; done saves the geometry on this
    // path too.
    connect(SaveToBufferButton, &QPushButton::clicked, this, [this] { done(AbortResult); });
    connect(OKButton, &QPushButton::clicked, this, &TUnknownChipNumberForm::accept);

    // Restores the size and position that done saved under the same group.
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    restoreGeometry(settings.value(QStringLiteral("Geometry")).toByteArray());
}

TUnknownChipNumberForm::~TUnknownChipNumberForm() = default;

void TUnknownChipNumberForm::showEvent(QShowEvent* aEvent)
{
    // The form is filled only on the first show, so the fields the caller sets between
    // construction and exec are used.
    if (!mFilled) {
        mFilled = true;
        FillOrReport();
    }
    QDialog::showEvent(aEvent);
}

void TUnknownChipNumberForm::done(int aResult)
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    settings.setValue(QStringLiteral("Geometry"), saveGeometry());
    QDialog::done(aResult);
}

void TUnknownChipNumberForm::Fill()
{
    const int stage = CheckedStage(Stage);
    // The stage number is appended to field names: stage 2 reads FirstStart2, ChipNumber2 and
    // StartTime2.
    const QString s = QString::number(stage);
    // Show all is offered only for a duplicated chip.
    ShowAllBox->setVisible(IsDuplicatedChipNumber);
    if (IsDuplicatedChipNumber)
        setWindowTitle(
            Tr(QStringLiteral("STR_DUPLICATED_CHIP_NUMBER"), QStringLiteral("Duplicated chip number")));
    ChipLabel->setText(Tr(QStringLiteral("STR_CHIP_NUMBER"), QStringLiteral("Chip number: %s"))
                           .replace(QStringLiteral("%s"), QString::number(CardNumber)));

    const auto query = OwnQuery();
    query->SetSQL(
        QStringLiteral("select NumberOfStages, FirstStart") + s + QStringLiteral(" from qrvCompetition"));
    query->Open();
    // A missing competition row falls back to one stage and a first start of 0.
    mNumberOfStages = query->Eof() ? 1 : query->Field(0).AsInteger();
    const int firstStart = query->Eof() ? 0 : query->Field(1).AsInteger();
    query->Close();
    // Whether the following-stages option is offered depends on the mode, this stage and the stage
    // count.
    AllFollowingStagesBox->setVisible(
        OffersChipNumberForFollowingStages(DuplicatedMode(), stage, mNumberOfStages));

    query->SetSQL(QStringLiteral("select * from qrvCategory"));
    // Category names keyed by ID, for the Class column.
    const std::shared_ptr<const TGridLookup> categories
        = TGridLookup::FromQuery(*query, QStringLiteral("ID"), QStringLiteral("CategoryName"));

    std::vector<TGridColumn> columns;
    const auto add = [&](const QString& aField, const QString& aCaption, int aWidth) -> TGridColumn& {
        TGridColumn& column = columns.emplace_back();
        column.FieldName = aField;
        column.Caption = aCaption;
        column.Width = aWidth;
        // Each column allows filtering unless that is turned off afterwards, as for the start
        // time.
        column.AllowFiltering = true;
        return column;
    };
    add(QStringLiteral("ID"), QStringLiteral("ID"), 50).Visible = false;
    add(QStringLiteral("StartNumber"), Tr(QStringLiteral("STR_START_NUMBER"), QStringLiteral("Start number")),
        80);
    add(QStringLiteral("FirstName"), Tr(QStringLiteral("STR_FIRST_NAME"), QStringLiteral("First name")), 120);
    add(QStringLiteral("LastName"), Tr(QStringLiteral("STR_LAST_NAME"), QStringLiteral("Last name")), 140);
    add(QStringLiteral("ChipNumber") + s,
        Tr(QStringLiteral("STR_CHIP_NUMBER_COLUMN"), QStringLiteral("Chip number")), 90);
    TGridColumn& start = add(QStringLiteral("StartTime") + s,
        Tr(QStringLiteral("STR_START_TIME"), QStringLiteral("Start time")), 80);
    start.AllowFiltering = false;
    // Start times use the current time format and the first start that was captured when the
    // columns were built.
    start.DisplayText = [firstStart](const Variant& aValue, const TGridRowModel&, int) {
        return FormatTimeHundredths(aValue, CurrentSettings()->OtherTimeFormat, firstStart);
    };
    TGridColumn& category
        = add(QStringLiteral("CategoryID"), Tr(QStringLiteral("STR_CLASS"), QStringLiteral("Class")), 90);
    category.Kind = TGridCellKind::Lookup;
    category.Lookup = categories;
    // Class sorts by the shown name, not by the ID.
    category.SortByDisplayText = true;

    // The current choice is saved before the reload, and focus changes during loading are ignored
    // so they do not overwrite it.
    const int keep = mSelectedCompetitor.ID;
    MayProcessFocusedRecordChange = false;
    TGridLayout layout;
    layout.Columns = std::move(columns);
    Grid->ApplyLayout(layout);
    // Which competitors are listed depends on the stage, the card number and whether duplicated
    // mode is on.
    PrepareUnknownChipCompetitorsQuery(*query, stage, CardNumber, DuplicatedMode());
    Grid->Rows().LoadFromQuery(*query);
    MayProcessFocusedRecordChange = true;

    // Back to the competitor chosen before, when there was one; else nobody yet.
    const int row = keep < 0 ? -1 : Grid->Rows().FindRow(QStringLiteral("ID"), keep);
    // The earlier competitor is selected again only when that row can be focused. Otherwise nobody
    // is chosen.
    if (row >= 0 && Grid->FocusRow(row))
        Select(row);
    else
        Select(-1);
}

void TUnknownChipNumberForm::FillOrReport()
{
    try {
        Fill();
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), this);
    }
}

void TUnknownChipNumberForm::Select(int aRow)
{
    mSelectedCompetitor = SelectedCompetitorOfRow(Grid->Rows(), aRow);
    NameLabel->setText(mSelectedCompetitor.Name);
    // The edit is overwritten only for a real competitor, with its change handler muted so it does
    // not search again. A negative start number empties the edit. With no competitor, the typed
    // text stays.
    if (mSelectedCompetitor.ID >= 0) {
        MayProcessStartNumberChanged = false;
        StartNumberEdit->setText(mSelectedCompetitor.StartNumber < 0
                ? QString()
                : QString::number(mSelectedCompetitor.StartNumber));
        MayProcessStartNumberChanged = true;
    }
    OKButton->setEnabled(mSelectedCompetitor.ID >= 0);
}

void TUnknownChipNumberForm::StartNumberChanged(const QString& aText)
{
    if (!MayProcessStartNumberChanged)
        return;
    const int row = FindRowByStartNumber(Grid->Rows(), Grid->Filter().Rows(), aText);
    // Focusing the found row must not call Select, which would rewrite the edit while the user
    // types. The choice is set directly afterwards, including when nothing matches.
    MayProcessFocusedRecordChange = false;
    if (row >= 0)
        Grid->FocusRow(row);
    MayProcessFocusedRecordChange = true;
    mSelectedCompetitor = SelectedCompetitorOfRow(Grid->Rows(), row);
    NameLabel->setText(mSelectedCompetitor.Name);
    OKButton->setEnabled(mSelectedCompetitor.ID >= 0);
}

void TUnknownChipNumberForm::FocusedRecordChanged(int aRow)
{
    // Ignored while another handler is moving the focus, and when there is no row.
    if (!MayProcessFocusedRecordChange || aRow < 0)
        return;
    Select(aRow);
}

void TUnknownChipNumberForm::FilterChanged()
{
    // A filter change caused by a reload or by another handler is ignored.
    if (!MayProcessFocusedRecordChange)
        return;
    // When the filter shows no row, Select gets -1, the same value Fill uses when nobody is
    // chosen.
    const int row = FirstShownRow(Grid->Filter().Rows());
    MayProcessFocusedRecordChange = false;
    if (row >= 0)
        Grid->FocusRow(row);
    MayProcessFocusedRecordChange = true;
    Select(row);
}

void TUnknownChipNumberForm::CellDoubleClicked(int aRow)
{
    const TSelectedCompetitor competitor = SelectedCompetitorOfRow(Grid->Rows(), aRow);
    // Without an editor callback or a real competitor, a double click does nothing.
    if (competitor.ID < 0 || !EditCompetitor)
        return;
    // The competitor is chosen before editing, so Fill focuses the same competitor again after the
    // reload.
    mSelectedCompetitor = competitor;
    EditCompetitor(competitor.ID);
    // The list is reloaded whatever the editor returns, so edited data is shown.
    FillOrReport();
}

void TUnknownChipNumberForm::ShowAllToggled(bool aChecked)
{
    // Toggling changes the mode, which decides the listed competitors and the following-stages
    // option, so everything is filled again.
    mShowAll = aChecked;
    FillOrReport();
}

void TUnknownChipNumberForm::accept()
{
    // OK does nothing while no competitor is chosen.
    if (mSelectedCompetitor.ID < 0)
        return;
    // In duplicated mode OK only reports the choice and writes nothing.
    if (!DuplicatedMode()) {
        try {
            // Following stages are written only when the box is both shown and ticked. A write
            // error keeps the dialog open.
            WriteUnknownChipNumber(mSelectedCompetitor.ID, Stage, CardNumber,
                AllFollowingStagesBox->isVisible() && AllFollowingStagesBox->isChecked(), mNumberOfStages);
        } catch (const std::exception& e) {
            ShowErrorMessage(QString::fromUtf8(e.what()), this);
            return;
        }
    }
    QDialog::accept();
}

TUnknownChipAnswer TUnknownChipNumberForm::Answer() const
{
    TUnknownChipAnswer answer;
    // Rejected and every other result code, such as closing the window, become Cancel.
    switch (result()) {
    case QDialog::Accepted:
        answer.Choice = TUnknownChipChoice::Ok;
        answer.CompetitorID = mSelectedCompetitor.ID;
        break;
    case AbortResult:
        answer.Choice = TUnknownChipChoice::SaveToBuffer;
        break;
    default:
        answer.Choice = TUnknownChipChoice::Cancel;
        break;
    }
    return answer;
}

TUnknownChipAnswer TUnknownChipNumberForm::Ask(QWidget* aParent, int aStage, int aCardNumber,
    bool aDuplicated, std::function<bool(int aCompetitorID)> aEditCompetitor)
{
    // The fields are set after construction but before exec, whose first show triggers Fill.
    TUnknownChipNumberForm form(aParent);
    form.Stage = aStage;
    form.CardNumber = aCardNumber;
    form.IsDuplicatedChipNumber = aDuplicated;
    form.EditCompetitor = std::move(aEditCompetitor);
    form.exec();
    return form.Answer();
}
