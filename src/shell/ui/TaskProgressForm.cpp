/*
 * Shows a task runner's progress as a modal window: Started titles and shows it, ShowLine appends
 * each report line, Finished hides it, and fRunning keeps Escape from closing it in between.
 */
#include "shell/ui/TaskProgressForm.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TTaskProgressForm::TTaskProgressForm(QWidget* aParent)
    : QDialog(aParent)
    , fReport(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TaskProgressForm"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    fReport->setObjectName(QStringLiteral("ReportMemo"));
    fReport->setReadOnly(true);
    // Only the latest 5000 lines are kept: older ones drop off the top, and Report returns just
    // what is left.
    fReport->setMaximumBlockCount(5000);
    fReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(fReport);
    resize(560, 360);
}

QString TTaskProgressForm::Report() const
{
    return fReport->toPlainText();
}

void TTaskProgressForm::Started(const QString& aCaption)
{
    setWindowTitle(aCaption);
    fRunning = true;
    show();
}

void TTaskProgressForm::ShowLine(const QString& aLine)
{
    fReport->appendPlainText(aLine);
}

void TTaskProgressForm::Finished()
{
    fRunning = false;
    hide();
}

void TTaskProgressForm::reject()
{
    // Escape does not close the window while the work runs.
    if (!fRunning)
        QDialog::reject();
}
