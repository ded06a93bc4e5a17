/*
 * Builds a fixed-size form for the server URL, the competition ID and the automatic read interval,
 * and fills it from the current settings. The constructor reads the settings once. accept copies
 * the three widget values into a single ChangeProgramSettings call before closing. Cancel goes
 * straight to QDialog::reject, so nothing is written.
 */
#include "timing/ui/RemoteReadoutSettings.h"

#include "core/base/Globals.h"
#include "timing/RemoteReadouts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

TRemoteReadoutSettingsForm::TRemoteReadoutSettingsForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(QStringLiteral("Remote readout settings"));
    auto* layout = new QFormLayout(this);
    UrlEdit = new QLineEdit;
    UrlEdit->setMinimumWidth(380);
    layout->addRow(QStringLiteral("Server URL:"), UrlEdit);
    CompetitionIDSpin = new QSpinBox;
    // Any non-negative ID can be entered, 0 included.
    CompetitionIDSpin->setRange(0, std::numeric_limits<int>::max());
    layout->addRow(QStringLiteral("Competition ID"), CompetitionIDSpin);
    SecondsSpin = new QSpinBox;
    // The spin box limits the interval to these bounds, so a stored value outside them is clamped
    // when it is set below.
    SecondsSpin->setRange(RemoteReadoutMinAutoReadSeconds, RemoteReadoutMaxAutoReadSeconds);
    auto* seconds = new QHBoxLayout;
    seconds->addWidget(SecondsSpin);
    seconds->addWidget(new QLabel(QStringLiteral("seconds")));
    seconds->addStretch(1);
    layout->addRow(QStringLiteral("Automatically read from server every (when button is checked)"), seconds);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TRemoteReadoutSettingsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto settings = CurrentSettings();
    UrlEdit->setText(settings->RemoteReadoutURL);
    CompetitionIDSpin->setValue(settings->RemoteReadoutCompetitionId);
    SecondsSpin->setValue(settings->RemoteReadoutAutoReadSeconds);
}

void TRemoteReadoutSettingsForm::accept()
{
    // Spaces around the URL are dropped before it is stored.
    const QString url = UrlEdit->text().trimmed();
    const int competition = CompetitionIDSpin->value();
    const int seconds = SecondsSpin->value();
    // The values are read into locals first, so the lambda only copies them; all three are written
    // in one settings change.
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.RemoteReadoutURL = url;
        aSettings.RemoteReadoutCompetitionId = competition;
        aSettings.RemoteReadoutAutoReadSeconds = seconds;
    });
    QDialog::accept();
}
