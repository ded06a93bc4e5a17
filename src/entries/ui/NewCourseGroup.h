#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFirebirdManager;

// The group dialog: a new course group of a stage (OpenType 0), or the name of a group (OpenType 1,
// RecordID). OK stores at once; an empty name keeps the dialog open.
class TNewCourseGroupForm : public QDialog
{
    Q_OBJECT
public:
    TNewCourseGroupForm(const TFirebirdManager& aDatabase, int aOpenType, int aRecordID, int aStage,
        QWidget* aParent = nullptr);

    int OpenType() const { return fOpenType; }
    // The group's ID; for a new group set when it is stored.
    int RecordID() const { return fRecordID; }

    void accept() override;

    QLineEdit* GroupNameDBEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    const TFirebirdManager& fDatabase;
    int fOpenType;
    int fRecordID;
    int fStage;
    QString fStoredName;
};
