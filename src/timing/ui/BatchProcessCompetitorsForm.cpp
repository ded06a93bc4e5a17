/*
 * Lists the competitors of one stage and writes a single finish type to those selected in the
 * grid. The constructor builds a toolbar (stage spin, finish-type combo, three icon buttons) and a
 * grid whose row predicate hides rows through IsBatchRowShown, using the chip lines loaded from a
 * file and the vacant toggle. FillGrid reloads the rows for the spin's stage. It runs again after
 * a stage change, a vacant toggle, a chip file load and every finish-type write. FillGrid also
 * updates the shared first-start value that the time columns read when they draw.
 */
#include "timing/ui/BatchProcessCompetitorsForm.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "shell/ui/DataGrid.h"
#include "timing/ChipManagement.h"
#include "timing/ui/StageSpin.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

TBatchProcessCompetitorsForm::TBatchProcessCompetitorsForm(int aStage, int aNumberOfStages, QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(Tr(QStringLiteral("STR_BATCH_PROCESS"), QStringLiteral("Batch process")));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    StageSpin = NewStageSpin(aStage, aNumberOfStages);
    bar->addWidget(StageSpin);
    FinishTypeCombo = new QComboBox;
    bar->addWidget(FinishTypeCombo);
    // The toolbar buttons carry icons and hints, no text.
    const auto button = [&](QStyle::StandardPixmap aIcon, const QString& aHint) {
        auto* toolButton = new QToolButton;
        toolButton->setIcon(style()->standardIcon(aIcon));
        toolButton->setToolTip(aHint);
        bar->addWidget(toolButton);
        return toolButton;
    };
    SetFinishTypeButton = button(QStyle::SP_DialogApplyButton,
        Tr(QStringLiteral("STR_SET_FINISH_TYPE"), QStringLiteral("Set finish type")));
    LoadChipNumbersButton = button(QStyle::SP_DialogOpenButton,
        Tr(QStringLiteral("STR_LOAD_CHIP_NUMBERS"), QStringLiteral("Load chip numbers")));
    ShowVacantsButton = button(QStyle::SP_FileDialogListView,
        Tr(QStringLiteral("STR_SHOW_VACANTS"), QStringLiteral("Show vacants")));
    ShowVacantsButton->setCheckable(true);
    bar->addStretch(1);
    layout->addLayout(bar);
    Grid = new TDataGrid;
    layout->addWidget(Grid, 1);
    resize(800, 520);

    TGridLayout grid;
    grid.Options.MultiSelect = true;
    const auto add = [&](const QString& aField, const QString& aCaption, int aWidth) -> TGridColumn& {
        TGridColumn& column = grid.Columns.emplace_back();
        column.FieldName = aField;
        column.Caption = aCaption;
        column.Width = aWidth;
        return column;
    };
    add(QStringLiteral("ID"), QStringLiteral("ID"), 50);
    // Raw finish type, hidden. The FinishType column's text function reads it by this field name
    // to choose between a time and a finish-type word.
    add(QStringLiteral("FinishTypeValue"), QString(), 40).Visible = false;
    add(QStringLiteral("LastName"), Tr(QStringLiteral("STR_LAST_NAME"), QStringLiteral("Last name")), 140);
    add(QStringLiteral("FirstName"), Tr(QStringLiteral("STR_NAME"), QStringLiteral("Name")), 120);
    add(QStringLiteral("ChipNumber"),
        Tr(QStringLiteral("STR_CHIP_NUMBER_COLUMN"), QStringLiteral("Chip number")), 90);
    // The shared pointer is captured by value, so both time columns keep the int alive and see
    // each new first start FillGrid writes into it, without a new layout.
    const auto time = [firstStart = fFirstStart](const Variant& aValue, const TGridRowModel&, int) {
        return FormatTimeHundredths(aValue, CurrentSettings()->OtherTimeFormat, *firstStart);
    };
    add(QStringLiteral("StartTime"), Tr(QStringLiteral("STR_START_TIME"), QStringLiteral("Start time")), 90)
        .DisplayText
        = time;
    add(QStringLiteral("FinishTime"), Tr(QStringLiteral("STR_FINISH_TIME"), QStringLiteral("Finish time")),
        90)
        .DisplayText
        = time;
    add(QStringLiteral("FinishType"), Tr(QStringLiteral("STR_FINISH_TYPE"), QStringLiteral("Finish type")),
        90)
        .DisplayText
        = [](const Variant& aValue, const TGridRowModel& aModel, int aRow) {
              // The cell holds the sort key FillGrid builds, so the column sorts by that key. For
              // finish type 1, the first combo entry, the value is shown as a results time with no
              // offset; for any other type the type's text is shown.
              const int finishType = aModel.FieldValue(aRow, QStringLiteral("FinishTypeValue")).toInt();
              return finishType == 1 ? FormatTimeHundredths(aValue, CurrentSettings()->ResultsTimeFormat, 0)
                                     : GetFinishTypeText(finishType);
          };
    add(QStringLiteral("IsVacant"), Tr(QStringLiteral("STR_VACANT"), QStringLiteral("Vacant")), 60).Kind
        = TGridCellKind::CheckBox;
    Grid->ApplyLayout(grid);
    // Grid row n is fRows[n], since FillGrid builds the rows in the same order. An index past the
    // end of fRows is hidden instead of read.
    Grid->Filter().SetRowPredicate([this](int aRow) {
        return aRow < int(fRows.size())
            && IsBatchRowShown(fRows[std::size_t(aRow)], fChipLines, ShowVacantsButton->isChecked());
    });

    // A stage change reloads the first start and the rows for the new stage.
    connect(StageSpin, &QSpinBox::valueChanged, this, &TBatchProcessCompetitorsForm::FillGrid);
    connect(ShowVacantsButton, &QToolButton::toggled, this, &TBatchProcessCompetitorsForm::FillGrid);
    connect(SetFinishTypeButton, &QToolButton::clicked, this,
        &TBatchProcessCompetitorsForm::SetFinishTypeButtonClick);
    // An empty name means the file dialog was cancelled, and the chip list stays as it was.
    connect(LoadChipNumbersButton, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this);
        if (!file.isEmpty())
            LoadChipNumbers(file);
    });
    FillFinishTypeCombo();
    FillGrid();
}

TBatchProcessCompetitorsForm::~TBatchProcessCompetitorsForm()
{
    // The predicate reads members that go before the grid does.
    Grid->Filter().SetRowPredicate({});
}

int TBatchProcessCompetitorsForm::Stage() const
{
    return StageSpin->value();
}

void TBatchProcessCompetitorsForm::FillFinishTypeCombo()
{
    const auto settings = CurrentSettings();
    FinishTypeCombo->clear();
    // The item data 1 to 5 is the finish-type code that SetFinishTypeButtonClick passes to
    // SetBatchFinishType. Index 0 makes normal the default.
    FinishTypeCombo->addItem(settings->FinishTypeNormal, 1);
    FinishTypeCombo->addItem(settings->FinishTypeDISQ, 2);
    FinishTypeCombo->addItem(settings->FinishTypeDNF, 3);
    FinishTypeCombo->addItem(settings->FinishTypeDNS, 4);
    FinishTypeCombo->addItem(settings->FinishTypeWRC, 5);
    FinishTypeCombo->setCurrentIndex(0);
}

void TBatchProcessCompetitorsForm::FillGrid()
{
    // If either load throws, the message is shown and the grid is emptied. A first start read
    // before a failing row load stays in place.
    try {
        *fFirstStart = StageFirstStart(Stage());
        fRows = LoadBatchCompetitors(Stage());
    } catch (const std::exception& e) {
        fRows.clear();
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    std::vector<std::vector<Variant>> rows;
    rows.reserve(fRows.size());
    // A chip number that is not a number, or is 0, becomes null, so the cell stays empty.
    for (const TBatchCompetitorRow& row : fRows)
        rows.push_back({ row.ID, row.FinishType, row.LastName, row.FirstName,
            row.ChipNumber.isNumber() && row.ChipNumber.toInt64() != 0 ? row.ChipNumber : Variant::Null(),
            row.StartTime, row.FinishTime, FinishTypeSortKey(row.FinishType, row.CompetitionTime),
            Variant(row.IsVacant ? 1 : 0) });
    // The field names must follow the order of the values pushed above and match the layout's
    // FieldName entries, which the FinishType text function looks up by name.
    Grid->Rows().SetRows(
        { QStringLiteral("ID"), QStringLiteral("FinishTypeValue"), QStringLiteral("LastName"),
            QStringLiteral("FirstName"), QStringLiteral("ChipNumber"), QStringLiteral("StartTime"),
            QStringLiteral("FinishTime"), QStringLiteral("FinishType"), QStringLiteral("IsVacant") },
        std::move(rows));
}

void TBatchProcessCompetitorsForm::LoadChipNumbers(const QString& aFileName)
{
    fChipLines.clear();
    try {
        const QStringList lines = ReadChipNumberLines(aFileName);
        // Building a set drops duplicate lines, so a chip number listed twice counts once.
        fChipLines = QSet<QString>(lines.begin(), lines.end());
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    FillGrid();
}

void TBatchProcessCompetitorsForm::SetFinishTypeButtonClick()
{
    // Any answer but Yes, including No and Cancel, leaves every row unchanged.
    if (MessageDlg(Tr(QStringLiteral("STR_SET_FINISH_TYPE_QUESTION"),
                       QStringLiteral("Are you sure you want to set finish type to selected competitors?")),
            TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    std::vector<int> ids;
    // IDs come from the ID field of each selected row. With nothing selected the list is empty and
    // is still passed on.
    for (const int row : Grid->SelectedRows())
        ids.push_back(Grid->Rows().FieldValue(row, QStringLiteral("ID")).toInt());
    try {
        SetBatchFinishType(Stage(), FinishTypeCombo->currentData().toInt(), ids);
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    // The grid is reloaded even after a failed write, so it shows what the database holds.
    FillGrid();
}
