#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

// "Remote readout settings": the address remote readouts are fetched from, the competition's ID at
// the service and how often they are fetched while "Remote readout" is down. Showing it loads the
// settings; OK stores them, Cancel stores nothing.
class TRemoteReadoutSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRemoteReadoutSettingsForm(QWidget* aParent = nullptr);

    void accept() override;

    QLineEdit* UrlEdit = nullptr;
    QSpinBox* CompetitionIDSpin = nullptr;
    QSpinBox* SecondsSpin = nullptr;
};
