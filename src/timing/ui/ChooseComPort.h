#pragma once

#include "timing/CommPortEnumerator.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class TSettings;
class QPushButton;

// "COM port settings": the organiser picks the station's serial port from the ports present, or
// types the device path of one that is not listed (a pseudo-terminal, a port that appeared later).
// With settings given, the dialog starts on their SIPort and stores the choice there on OK; the
// caller compares it with the old value to decide whether to reconnect. Without, the caller passes
// the port in with SetSIPort and reads SIPort() after OK.
class TChooseCommPortForm : public QDialog
{
    Q_OBJECT
public:
    using TEnumerator = std::function<std::vector<TEnumeratedCommPort>()>;

    explicit TChooseCommPortForm(QWidget* aParent = nullptr);

    void SetSettings(TSettings* aSettings);
    void SetSIPort(const QString& aPort) { fSIPort = aPort; }
    QString SIPort() const { return fSIPort; }
    // Where the listed ports come from (the present serial ports unless set).
    void SetEnumerator(TEnumerator aEnumerator) { fEnumerator = std::move(aEnumerator); }

    void accept() override;

    QComboBox* CommPortsCombo;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* aEvent) override;
    virtual void ShowNoPortDefined();

private:
    void FillPorts();
    // The port the organiser chose: a listed one, or a typed name or path of a device that exists;
    // empty otherwise.
    QString ChosenPort() const;

    QString fSIPort;
    TSettings* fSettings = nullptr;
    TEnumerator fEnumerator;
};
