#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class TCompetitionFilesModel;

// "Select competition": a local competition file of the Data folder, or a database on a Firebird
// server with the password of the server's administrator (masked; the setting's, empty where the
// secret store did not answer). A database of an older version is offered for upgrade first; the
// file list also deletes local files. The work is CompetitionFiles' and DatabaseAdminPassword's;
// this dialog only shows and asks.
class TSelectCompetitionForm : public QDialog
{
    Q_OBJECT
public:
    // aFolder: where the local competitions are (CompetitionsFolder()).
    explicit TSelectCompetitionForm(QWidget* aParent = nullptr, const QString& aFolder = {});

    // Tries to open the chosen competition; true when it is open. OK and a double click on a row
    // call it and close the dialog on success.
    bool SelectCompetition();
    // The focused row's file name; empty when none.
    QString GetSelectedFileName() const;
    void DeleteCompetitionLabelClick();
    void FillGridWithCompetitions();

private:
    bool IsRemotePage() const;
    void FocusedRecordChanged();

    QString fFolder;
    QTabWidget* PageControl;
    QWidget* LocalDatabaseSheet;
    QWidget* RemoteDatabaseSheet;
    QTableView* CompetitionsGridView;
    TCompetitionFilesModel* fModel;
    QLineEdit* Memo1;
    QLineEdit* RemoteDatabaseFileName;
    QLineEdit* RemoteDatabasePassword;
    QLabel* DeleteCompetitionLabel;
};
