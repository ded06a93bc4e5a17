#pragma once

#include "shell/TaskRunner.h"

#include <QDialog>

class QPlainTextEdit;

// The progress of a backup or restore: a modal window with the service's report as it comes. It
// blocks the program's other windows (so no second command starts) while the event loop keeps
// serving the station and the timers, and cannot be closed until the work has ended.
class TTaskProgressForm : public QDialog, public TTaskRunner
{
    Q_OBJECT
public:
    explicit TTaskProgressForm(QWidget* aParent = nullptr);

    QString Report() const;

protected:
    void Started(const QString& aCaption) override;
    void ShowLine(const QString& aLine) override;
    void Finished() override;
    void reject() override;

private:
    QPlainTextEdit* fReport;
    bool fRunning = false;
};
