#pragma once

#include <QDialog>

class QPushButton;

// "Database upgrade": offers to bring a competition database of an older version up to the current
// one (UpgradeDatabase). Closes itself after a successful upgrade; stays open after a failure.
class TUpgradeDatabaseForm : public QDialog
{
    Q_OBJECT
public:
    TUpgradeDatabaseForm(const QString& aFileName, int aDBVersion, QWidget* aParent = nullptr);

    void UpgradeDatabaseButtonClick();

private:
    QString fFileName;
    int fDBVersion;
    QPushButton* UpgradeDatabaseButton;
    QPushButton* CloseButton;
};
