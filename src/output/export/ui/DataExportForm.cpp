/*
 * Provides the dialog that edits an export definition in place: a header line, a grid of its
 * columns and buttons to add, edit, move, delete, save and run. fEditor holds the definition and
 * performs the saves, moves and deletions. fModel shows the same definition's columns, and each
 * change ends in RefillGrid, which rebuilds the model and restores a focused row. Export first
 * asks for a stage when the competition has two or more, then for a target file, and then hands
 * both to ExportWithDefinition.
 */
#include "output/export/ui/DataExportForm.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "output/export/ui/AdditionalExportSettingsForm.h"
#include "output/export/ui/ExportColumnsModel.h"
#include "output/export/ui/NewExportDataColumnForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString T(const char* aKey, const char* aDefault)
{
    // Looks up each caption under the TDataExportForm context, falling back to the English
    // default.
    return TrIn(QStringLiteral("TDataExportForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

} // namespace

TDataExportForm::TDataExportForm(TExportDefinition& aDefinition, const QString& aFileName, QWidget* aParent)
    : QDialog(aParent)
    , fEditor(aDefinition, aFileName)
{
    fSaveButton = new QPushButton(T("SaveButton", "Save"), this);
    fSaveAsButton = new QPushButton(T("SaveAsButton", "Save as"), this);
    fExportButton = new QPushButton(T("ExportButton", "Export"), this);
    fCloseButton = new QPushButton(T("CloseButton", "Close"), this);
    auto* bar = new QHBoxLayout;
    for (QPushButton* button : { fSaveButton, fSaveAsButton, fExportButton, fCloseButton }) {
        // No button becomes the dialog's default, so pressing Enter in the header field does not
        // click one.
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    bar->addStretch(1);

    fFirstLineEdit = new QLineEdit(aDefinition.Header, this);
    auto* firstLine = new QHBoxLayout;
    firstLine->addWidget(new QLabel(T("FirstLineLabel", "First line of export (header):"), this));
    firstLine->addWidget(fFirstLineEdit, 1);

    fModel = new TExportColumnsModel(aDefinition, this);
    fColumnsGrid = new QTableView(this);
    fColumnsGrid->setModel(fModel);
    fColumnsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    fColumnsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only. Columns change only through the column dialog and the side buttons.
    fColumnsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fColumnsGrid->verticalHeader()->hide();
    fColumnsGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    fColumnsGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    fMoveUpButton = new QPushButton(T("MoveUpButton", "Move up"), this);
    fMoveDownButton = new QPushButton(T("MoveDownButton", "Move down"), this);
    fDeleteButton = new QPushButton(T("DeleteButton", "Delete"), this);
    fEditButton = new QPushButton(T("EditButton", "Edit"), this);
    fNewButton = new QPushButton(T("NewButton", "New"), this);
    auto* side = new QVBoxLayout;
    for (QPushButton* button : { fMoveUpButton, fMoveDownButton, fDeleteButton, fEditButton, fNewButton }) {
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(fColumnsGrid, 1);
    middle->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(firstLine);
    layout->addLayout(middle, 1);
    resize(640, 420);

    connect(fFirstLineEdit, &QLineEdit::textChanged, this,
        [this](const QString& aText) { fEditor.Definition().Header = aText; });
    connect(fNewButton, &QPushButton::clicked, this, [this] { OpenColumnDialog(true); });
    connect(fEditButton, &QPushButton::clicked, this, [this] { OpenColumnDialog(false); });
    connect(fColumnsGrid, &QTableView::doubleClicked, this, [this] { OpenColumnDialog(false); });
    connect(fMoveUpButton, &QPushButton::clicked, this, [this] { MoveColumn(true); });
    connect(fMoveDownButton, &QPushButton::clicked, this, [this] { MoveColumn(false); });
    connect(fDeleteButton, &QPushButton::clicked, this, &TDataExportForm::DeleteColumn);
    connect(fSaveButton, &QPushButton::clicked, this, [this] {
        fEditor.Save();
        // The caption is read from the editor again after each save, as it may change with the
        // saved name.
        RefreshCaption();
    });
    connect(fSaveAsButton, &QPushButton::clicked, this, [this] {
        fEditor.SaveAs();
        RefreshCaption();
    });
    connect(fExportButton, &QPushButton::clicked, this, &TDataExportForm::ExportClick);
    connect(fCloseButton, &QPushButton::clicked, this, &QDialog::reject);

    RefreshCaption();
    // Focuses the first column when there is one; an empty definition leaves no current row.
    RefillGrid(0);
}

TDataExportForm::~TDataExportForm() = default;

int TDataExportForm::FocusedRow() const
{
    const QModelIndex current = fColumnsGrid->currentIndex();
    // A result of -1 means no row is current.
    return current.isValid() ? current.row() : -1;
}

void TDataExportForm::RefreshCaption()
{
    setWindowTitle(fEditor.Caption());
}

void TDataExportForm::RefillGrid(int aFocusedRow)
{
    fModel->Refill();
    if (aFocusedRow >= 0 && aFocusedRow < fModel->rowCount())
        fColumnsGrid->setCurrentIndex(fModel->index(aFocusedRow, 0));
}

void TDataExportForm::OpenColumnDialog(bool aNew)
{
    auto& columns = fEditor.Definition().ListOfExportColumns;
    const int row = FocusedRow();
    // Editing needs a focused column, while New works without one.
    if (!aNew && row < 0)
        return;
    TNewExportDataColumnForm dialog(
        fEditor.Definition(), aNew ? nullptr : columns[std::size_t(row)].get(), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // For example, with 3 columns an accepted New leaves 4, so row 3, the last, gets focus. A
    // cancel or an edit keeps the previous row, and -1 focuses nothing.
    RefillGrid(accepted && aNew ? int(columns.size()) - 1 : row);
}

void TDataExportForm::MoveColumn(bool aUp)
{
    const int row = FocusedRow();
    // The optional holds the row to focus after a move. It is empty when the editor made no move,
    // and then the grid is left as it is.
    const std::optional<int> moved = aUp ? fEditor.MoveUp(row) : fEditor.MoveDown(row);
    if (moved)
        RefillGrid(*moved);
}

void TDataExportForm::DeleteColumn()
{
    const int row = FocusedRow();
    // The row check comes first, so DeleteColumn is never called with -1.
    if (row >= 0 && fEditor.DeleteColumn(row))
        RefillGrid(std::min(row, int(fEditor.Definition().ListOfExportColumns.size()) - 1));
}

void TDataExportForm::ExportClick()
{
    TExportStageChoice choice;
    // Only a competition with two or more stages gets the stage dialog. Otherwise the
    // default-built choice is used.
    if (GetNumberOfStages() >= 2) {
        TAdditionalExportSettingsForm settings(GetNumberOfStages(), this);
        if (settings.exec() != QDialog::Accepted)
            return;
        choice = settings.Choice();
    }
    const QString target = QFileDialog::getSaveFileName(this);
    // A cancelled file dialog returns an empty name, and nothing is exported.
    if (target.isEmpty())
        return;
    ExportWithDefinition(fEditor.Definition(), choice, target);
}
