/*
 * Runs a re-evaluation of one stage's chip data as a TReevaluationTask and keeps the dialog from
 * closing while it runs. ReevaluateData locks the buttons, sets a wait cursor and starts the task.
 * Progress signals drive the bar and the label, and Finished goes to RunEnded, which undoes all of
 * that, reports any error and emits RunFinished.
 */
#include "timing/ui/ReevaluatingControlsForm.h"

#include "core/base/Translations.h"
#include "timing/ReevaluationTask.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TReevaluatingControlsForm::TReevaluatingControlsForm(int aStage, QWidget* aParent)
    : QDialog(aParent)
    , fStage(aStage)
{
    const QString caption
        = Tr(QStringLiteral("STR_REEVALUATE_CHIP_DATA"), QStringLiteral("Reevaluate chip data"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(caption);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    UpdateTimesBox = new QCheckBox(Tr(QStringLiteral("STR_UPDATE_START_FINISH_COMPETITION_TIME"),
        QStringLiteral("Update start, finish && competition time")));
    layout->addWidget(UpdateTimesBox);
    StatusLabel = new QLabel;
    StatusLabel->hide();
    layout->addWidget(StatusLabel);
    ProgressBar = new QProgressBar;
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ReevaluateButton = new QPushButton(Tr(QStringLiteral("STR_REEVALUATE"), QStringLiteral("Reevaluate")));
    CloseButton = new QPushButton(Tr(QStringLiteral("STR_CLOSE"), QStringLiteral("Close")));
    buttons->addWidget(ReevaluateButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(420, 180);

    connect(ReevaluateButton, &QPushButton::clicked, this,
        [this] { ReevaluateData(UpdateTimesBox->isChecked()); });
    connect(CloseButton, &QPushButton::clicked, this, &TReevaluatingControlsForm::reject);
}

TReevaluatingControlsForm::~TReevaluatingControlsForm() = default;

bool TReevaluatingControlsForm::IsRunning() const
{
    return fTask && fTask->IsRunning();
}

void TReevaluatingControlsForm::ReevaluateData(bool aUpdateTimes)
{
    // A second click while a task runs does nothing.
    if (IsRunning())
        return;
    // Paired with restoreOverrideCursor in RunEnded, so only Finished undoes it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusLabel->setText(Tr(QStringLiteral("STR_LOADING_DATA"), QStringLiteral("Loading data...")));
    StatusLabel->show();
    ReevaluateButton->setEnabled(false);
    CloseButton->setEnabled(false);
    // Deletes the previous task, which has already finished; on the first run fTask is null.
    delete fTask;
    // Passes fCompetitorIDs as they stand at the click.
    fTask = new TReevaluationTask(fStage, fCompetitorIDs, aUpdateTimes, this);
    connect(fTask, &TReevaluationTask::Progress, this, [this](int aPosition, int aCount) {
        // The lower bound is 1 and the upper at least 1, so a count of 0 gives the range 1..1.
        ProgressBar->setRange(1, std::max(1, aCount));
        ProgressBar->setValue(aPosition);
        ProgressBar->show();
        StatusLabel->setText(QStringLiteral("Processing chip %1/%2").arg(aPosition).arg(aCount));
    });
    connect(fTask, &TReevaluationTask::Finished, this, &TReevaluatingControlsForm::RunEnded);
    fTask->Start();
}

void TReevaluatingControlsForm::RunEnded(const QString& aError)
{
    StatusLabel->hide();
    ProgressBar->hide();
    ReevaluateButton->setEnabled(true);
    CloseButton->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // An empty aError shows no box; RunFinished is emitted either way.
    if (!aError.isEmpty())
        ShowErrorMessage(aError);
    emit RunFinished(aError);
    // With fImmediateReevaluete set, the dialog closes as accepted after the run.
    if (fImmediateReevaluete)
        accept();
}

void TReevaluatingControlsForm::reject()
{
    // Escape and the Close button are ignored while the task runs.
    if (!IsRunning())
        QDialog::reject();
}

void TReevaluatingControlsForm::closeEvent(QCloseEvent* aEvent)
{
    // The window's close box is ignored in the same way.
    if (IsRunning())
        aEvent->ignore();
    else
        QDialog::closeEvent(aEvent);
}
