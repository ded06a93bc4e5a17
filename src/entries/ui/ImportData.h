#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFirebirdManager;

// "Import data": imports competitors from a delimited text file into the open competition, all or
// nothing (see EntryImport.h). The status line counts the lines while it runs (Cancel stops it
// before the next line), then says how it ended; after an error or a cancel the organiser can
// correct the file and import again. Closing the dialog while an import runs cancels it first.
class TImportDataForm : public QDialog
{
    Q_OBJECT
public:
    TImportDataForm(TFirebirdManager& aDatabase, QWidget* aParent = nullptr);

    void Import();
    bool Importing() const { return fImporting; }

    QLineEdit* SelectFileEdit;
    QToolButton* SelectFileButton;
    QCheckBox* DeleteExistingRunnersBeforeImport;
    QCheckBox* DeleteExistingClubsBeforeImport;
    QLineEdit* DelimiterEdit;
    QLabel* StatusLabel;
    QPushButton* ImportButton;
    QPushButton* CancelButton;
    QPushButton* CloseButton;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void SelectFile();
    void SetStatus(const QString& aText, bool aFailed);

    TFirebirdManager& fDatabase;
    bool fImporting = false;
    bool fCancel = false;
    bool fCloseWhenDone = false;
};
