/*
 * Tests the COM port chooser dialog against a fixed port list. The form subclass swaps the real
 * port enumeration for a lambda returning that list, and counts "no port defined" notices instead
 * of showing them. The tests check the listing and preselection, that an absent port is refused,
 * that a typed device path is accepted, and what CommPortExists reports for assorted inputs.
 */
#include "core/base/Globals.h"
#include "support/SimulatedStation.h"
#include "timing/ui/ChooseComPort.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class TTestForm : public TChooseCommPortForm
{
public:
    int Errors = 0;

    explicit TTestForm(std::vector<TEnumeratedCommPort> aPorts)
    {
        // The lambda holds its own copy of the vector, so the list stays valid after the
        // constructor returns.
        SetEnumerator([aPorts] { return aPorts; });
    }

protected:
    // Each refused OK adds one, so tests can count refusals without a message box appearing.
    void ShowNoPortDefined() override { ++Errors; }
};

// "ttyUSB0" appears at both index 1 and index 3, so preselection has to choose between duplicates.
const std::vector<TEnumeratedCommPort> Ports {
    { "ttyS0", "16550A serial port" },
    { "ttyUSB0", "SPORTident USB to UART Bridge Controller" },
    { "ttyUSB1", "FT232R USB UART" },
    { "ttyUSB0", "SPORTident USB to UART Bridge Controller (second)" },
};

} // namespace

TEST(ChooseComPort, ListsPortsWithDescriptionsAndPreselectsTheLastMatch)
{
    TSettings settings;
    settings.SIPort = "ttyUSB0";
    TTestForm form(Ports);
    form.SetSettings(&settings);
    form.show();
    ASSERT_EQ(form.CommPortsCombo->count(), 4);
    EXPECT_EQ(form.CommPortsCombo->itemText(1), "ttyUSB0: SPORTident USB to UART Bridge Controller");
    // A setting of "ttyUSB0" selects index 3, the later duplicate, not index 1.
    EXPECT_EQ(form.CommPortsCombo->currentIndex(), 3);
    EXPECT_EQ(form.windowTitle(), "COM port settings");

    form.CommPortsCombo->setCurrentIndex(2);
    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings.SIPort, "ttyUSB1");
    EXPECT_EQ(form.Errors, 0);
}

TEST(ChooseComPort, AbsentPortMustBeChosenAgain)
{
    TSettings settings; // the default "COM3" is no device here
    TTestForm form(Ports);
    form.SetSettings(&settings);
    form.show();
    // "COM3" matches no listed port, so nothing is selected and the text stays empty.
    EXPECT_EQ(form.CommPortsCombo->currentIndex(), -1);
    EXPECT_TRUE(form.CommPortsCombo->currentText().isEmpty());
    form.OKButton->click();
    EXPECT_EQ(form.Errors, 1);
    EXPECT_TRUE(form.isVisible());
    // The refused OK leaves the form's port at the setting's value.
    EXPECT_EQ(form.SIPort(), "COM3");

    form.CancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(settings.SIPort, "COM3");
}

TEST(ChooseComPort, TypedDevicePath)
{
    TSimulatedStation station; // a pseudo-terminal: present, never listed
    std::vector<TEnumeratedCommPort> present;
    EnumerateCommPorts(present);
    for (const auto& port : present)
        EXPECT_NE(port.Port, station.PortPath());

    TTestForm form(Ports);
    form.show();
    form.CommPortsCombo->setEditText("/dev/quorva-no-such-station");
    form.OKButton->click();
    EXPECT_EQ(form.Errors, 1);

    form.CommPortsCombo->setEditText(station.PortPath());
    form.OKButton->click();
    // The count stays at 1: the existing path is accepted without a new notice.
    EXPECT_EQ(form.Errors, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SIPort(), station.PortPath());

    // Opened again with that setting, the path is shown and kept.
    TTestForm again(Ports);
    again.SetSIPort(station.PortPath());
    again.show();
    EXPECT_EQ(again.CommPortsCombo->currentText(), station.PortPath());
    again.OKButton->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.SIPort(), station.PortPath());
}

TEST(ChooseComPort, APortExistsWhenItsDeviceIsHere)
{
    TSimulatedStation station;
    // Blank strings and a path that climbs out with ".." count as absent. The station path without
    // its first five characters still counts as present.
    const struct
    {
        QString Port;
        bool Exists;
    } cases[] = { { station.PortPath(), true }, { "COM3", false }, { "", false }, { "  ", false },
        { "/dev/quorva-no-such-station", false }, { "quorva-no-such-station", false },
        { station.PortPath().mid(5), true }, { "pts/../null", false } };
    for (const auto& c : cases)
        EXPECT_EQ(CommPortExists(c.Port), c.Exists) << c.Port.toStdString();
}
