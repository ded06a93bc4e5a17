#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TReevaluationTask;

// "Reevaluate chip data": evaluates the stored readouts of a stage's competitors again and writes
// their finish types (and, when ticked, their start, finish and competition times). The run works
// on a worker thread; the window cannot be closed while it lasts.
class TReevaluatingControlsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReevaluatingControlsForm(int aStage, QWidget* aParent = nullptr);
    ~TReevaluatingControlsForm() override;

    int fStage = 1;
    QList<int> fCompetitorIDs; // empty: every competitor
    bool fImmediateReevaluete = false; // close when the run ends

    void ReevaluateData(bool aUpdateTimes);
    bool IsRunning() const;

    QCheckBox* UpdateTimesBox = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* ReevaluateButton = nullptr;
    QPushButton* CloseButton = nullptr;

    void reject() override;

signals:
    void RunFinished(const QString& aError);

protected:
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void RunEnded(const QString& aError);

    TReevaluationTask* fTask = nullptr;
};
