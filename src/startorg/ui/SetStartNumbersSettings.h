#pragma once

#include <QDialog>
#include <cstdint>

class QPushButton;
class QSpinBox;

// "Start numbers distribution settings": the first start number, the interval between two
// competitors and the interval where the next club or class begins. Modal; the caller numbers
// when it closes with OK.
class TSetStartNumbersSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSetStartNumbersSettingsForm(QWidget* aParent = nullptr);

    std::int64_t FirstStartNumber() const;
    std::int64_t Interval() const;
    std::int64_t GroupsInterval() const;

    QSpinBox* FirstStartNumberSpin;
    QSpinBox* StartNumbersInterval;
    QSpinBox* GroupsIntervalSpin;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
