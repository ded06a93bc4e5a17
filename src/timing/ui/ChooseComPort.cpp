/*
 * A serial-port chooser: each time the dialog is shown, its editable combo is refilled from the
 * enumerator and the current port is preselected. On OK the typed or chosen text is resolved to a
 * bare port name. An empty result shows an error and keeps the dialog open. Settings passed to
 * SetSettings supply the starting port and receive the accepted one.
 */
#include "timing/ui/ChooseComPort.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// The default enumerator lists the serial ports present now. SetEnumerator can replace it before
// the dialog is shown.
TChooseCommPortForm::TChooseCommPortForm(QWidget* aParent)
    : QDialog(aParent)
    , fEnumerator([] {
        std::vector<TEnumeratedCommPort> ports;
        EnumerateCommPorts(ports);
        return ports;
    })
{
    setWindowTitle(tr("COM port settings"));
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(tr("COM port:"), this);
    CommPortsCombo = new QComboBox(this);
    CommPortsCombo->setEditable(true);
    // Typed text is never added as an item, so the items stay the enumerated ports and ChosenPort
    // can tell a typed entry from a listed one.
    CommPortsCombo->setInsertPolicy(QComboBox::NoInsert);
    CommPortsCombo->setMinimumContentsLength(32);
    label->setBuddy(CommPortsCombo);
    layout->addWidget(label, 0, 0);
    layout->addWidget(CommPortsCombo, 0, 1);

    auto* buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    OKButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TChooseCommPortForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TChooseCommPortForm::reject);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TChooseCommPortForm::SetSettings(TSettings* aSettings)
{
    fSettings = aSettings;
    if (fSettings)
        fSIPort = fSettings->SIPort;
}

void TChooseCommPortForm::showEvent(QShowEvent* aEvent)
{
    FillPorts();
    QDialog::showEvent(aEvent);
}

void TChooseCommPortForm::FillPorts()
{
    CommPortsCombo->clear();
    int selected = -1;
    // Each item shows "port: description" and keeps the bare port name as its data, which is what
    // ChosenPort returns.
    for (const TEnumeratedCommPort& port : fEnumerator()) {
        CommPortsCombo->addItem(port.Port + QStringLiteral(": ") + port.Description, port.Port);
        if (port.Port == fSIPort)
            selected = CommPortsCombo->count() - 1; // the last one of that name
    }
    // Index -1 leaves no item chosen when the stored port is not among those listed.
    CommPortsCombo->setCurrentIndex(selected);
    // A device that is never listed (a pseudo-terminal) stays visible as typed earlier.
    if (selected < 0)
        CommPortsCombo->setEditText(QFileInfo::exists(fSIPort) ? fSIPort : QString());
}

QString TChooseCommPortForm::ChosenPort() const
{
    const QString text = CommPortsCombo->currentText().trimmed();
    const int index = CommPortsCombo->currentIndex();
    // The edit text still equals the current item's caption, so the organiser kept a listed port.
    // Its data, the bare name without the description, is returned.
    if (index >= 0 && text == CommPortsCombo->itemText(index))
        return CommPortsCombo->itemData(index).toString();
    if (text.isEmpty())
        return {};
    // A bare name typed to match an item's data also counts as a listed port.
    for (int k = CommPortsCombo->count() - 1; k >= 0; --k) {
        if (CommPortsCombo->itemData(k).toString() == text)
            return text;
    }
    // A typed device that exists.
    return CommPortExists(text) ? text : QString();
}

void TChooseCommPortForm::accept()
{
    const QString port = ChosenPort();
    // Nothing usable was chosen: the error is shown, and because QDialog::accept is not reached
    // the dialog stays open.
    if (port.isEmpty()) {
        ShowNoPortDefined();
        return;
    }
    fSIPort = port;
    if (fSettings)
        fSettings->SIPort = port;
    QDialog::accept();
}

void TChooseCommPortForm::ShowNoPortDefined()
{
    QMessageBox::critical(this, windowTitle(),
        Tr(QStringLiteral("STR_NO_PORT_DEFINED"), QStringLiteral("You must select COM Port first.")));
}
