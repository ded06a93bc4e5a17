#pragma once

#include <QObject>

// Tells windows what happens to the open competition, so that none keeps objects of a database that
// is about to close. The main window owns the one instance for the whole run; the routines that
// open, change and close competitions announce through the Notify… functions, which do nothing when
// there is no instance (code run without a main window).
class TCompetitionNotifier : public QObject
{
    Q_OBJECT
public:
    explicit TCompetitionNotifier(QObject* aParent = nullptr);
    ~TCompetitionNotifier() override;

signals:
    // A competition was opened (created, selected, restored); CompetitionData is loaded.
    void CompetitionOpened();
    // The open competition's row or data changed as a whole (edited, imported, upgraded): windows
    // read what they show anew.
    void CompetitionChanged();
    // The competition is about to close (another is opened, or the program ends): windows drop the
    // objects and queries they hold. The databases are still open while this is delivered.
    void CompetitionClosing();
};

// The instance, or null; set while one exists.
TCompetitionNotifier* CompetitionNotifier();

void NotifyCompetitionOpened();
void NotifyCompetitionChanged();
void NotifyCompetitionClosing();
