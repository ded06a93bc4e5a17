/*
 * Provides the shared frame for per-stage list dialogs: a stage spin, a grid with a hidden ID
 * column, add and delete buttons, and Close. A subclass calls Setup with its button texts and
 * columns, which also loads the first rows. After that, each stage change, each successful add and
 * each delete attempt reloads the grid through LoadRows. Exceptions thrown by the subclass's
 * LoadRows, AddRow or DeleteRow are caught here and shown as error messages.
 */
#include "timing/ui/StageListForm.h"

#include "core/base/Translations.h"
#include "shell/ui/DataGrid.h"
#include "timing/ui/StageSpin.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

TStageListForm::TStageListForm(int aStage, int aNumberOfStages, QWidget* aParent)
    : QDialog(aParent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    StageSpin = NewStageSpin(aStage, aNumberOfStages);
    top->addWidget(StageSpin);
    top->addStretch(1);
    layout->addLayout(top);
    Grid = new TDataGrid;
    // The form watches the grid's view so that eventFilter can catch the Insert and Delete keys.
    Grid->View()->installEventFilter(this);
    layout->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    AddButton = new QPushButton;
    DeleteButton = new QPushButton;
    CloseButton = new QPushButton(Tr(QStringLiteral("STR_CLOSE"), QStringLiteral("Close")));
    // Add and Delete lose auto-default, so Enter does not trigger them while they have focus.
    for (QPushButton* button : { AddButton, DeleteButton })
        button->setAutoDefault(false);
    buttons->addWidget(AddButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(360, 400);

    // Before Setup has run, Refill returns at once because there are no field names yet.
    connect(StageSpin, &QSpinBox::valueChanged, this, [this] { Refill(); });
    connect(AddButton, &QPushButton::clicked, this, &TStageListForm::AddClicked);
    connect(DeleteButton, &QPushButton::clicked, this, &TStageListForm::DeleteClicked);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TStageListForm::Stage() const
{
    return StageSpin->value();
}

void TStageListForm::SetStage(int aStage)
{
    StageSpin->setValue(aStage);
}

void TStageListForm::Setup(const QString& aAddText, const QString& aDeleteText,
    const QStringList& aFieldNames, const QStringList& aCaptions)
{
    AddButton->setText(aAddText);
    DeleteButton->setText(aDeleteText);
    // ID is put first, matching LoadRows, which gives the ID first in each row.
    fFieldNames = QStringList { QStringLiteral("ID") } + aFieldNames;
    TGridLayout layout;
    TGridColumn& id = layout.Columns.emplace_back();
    id.FieldName = QStringLiteral("ID");
    // Hidden, but kept so DeleteClicked can read the row's ID.
    id.Visible = false;
    for (int i = 0; i < aFieldNames.size(); ++i) {
        TGridColumn& column = layout.Columns.emplace_back();
        column.FieldName = aFieldNames[i];
        // A missing caption gives an empty string rather than an out-of-range read.
        column.Caption = aCaptions.value(i);
        column.Width = 120;
    }
    Grid->ApplyLayout(layout);
    Refill();
}

void TStageListForm::Refill()
{
    // Setup has not run yet, so there are no columns to fill.
    if (fFieldNames.isEmpty())
        return;
    try {
        Grid->Rows().SetRows(fFieldNames, LoadRows(Stage()));
    } catch (const std::exception& e) {
        // On a load failure the grid is emptied rather than left showing rows of another stage.
        Grid->Rows().Clear();
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
}

void TStageListForm::AddClicked()
{
    try {
        // The grid is reloaded only when the subclass reports an added row; false means cancelled.
        if (AddRow(Stage()))
            Refill();
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
}

void TStageListForm::DeleteClicked()
{
    const int row = Grid->FocusedRow();
    // No focused row means there is nothing to delete.
    if (row < 0)
        return;
    const Variant id = Grid->Rows().FieldValue(row, QStringLiteral("ID"));
    // A row whose ID is not a number is ignored.
    if (!id.isNumber())
        return;
    try {
        DeleteRow(id.toInt());
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    // The grid is reloaded even after a failed delete, so it shows what LoadRows now returns.
    Refill();
}

bool TStageListForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        // Insert and Delete are consumed here. Other keys and other events go on to the default
        // handling.
        if (key == Qt::Key_Insert) {
            AddClicked();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteClicked();
            return true;
        }
    }
    return QDialog::eventFilter(aWatched, aEvent);
}
