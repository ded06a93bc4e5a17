/*
 * A dialog that explains why the database must be upgraded, names its file and offers Upgrade and
 * Close; Upgrade runs UpgradeDatabase with the file name and version given at construction and
 * closes the dialog only when that call reports success.
 */
#include "shell/ui/UpgradeDatabaseForm.h"

#include "core/base/Translations.h"
#include "shell/DatabaseUpgrade.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Translation scope of every text here; each TrIn call names a key in it, with the English text
// after the key.
const QString Scope = QStringLiteral("TUpgradeDatabaseForm");
}

TUpgradeDatabaseForm::TUpgradeDatabaseForm(const QString& aFileName, int aDBVersion, QWidget* aParent)
    : QDialog(aParent)
    , fFileName(aFileName)
    , fDBVersion(aDBVersion)
    , UpgradeDatabaseButton(new QPushButton(this))
    , CloseButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("UpgradeDatabaseForm"));
    setWindowTitle(TrIn(Scope, QStringLiteral("Caption"), QStringLiteral("Database upgrade")));
    auto* layout = new QVBoxLayout(this);
    auto* text
        = new QLabel(TrIn(Scope, QStringLiteral("ExplanationLabel"),
                         QStringLiteral("The selected database belongs to a previous version of Quorva "
                                        "and must be upgraded before it can be used.\n\nA backup of the "
                                        "database before the upgrade is highly recommended: an upgraded "
                                        "database cannot be taken back to the previous version.")),
            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* file = new QLabel(aFileName, this);
    // Selectable so the path can be copied from the dialog.
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    UpgradeDatabaseButton->setObjectName(QStringLiteral("UpgradeDatabaseButton"));
    UpgradeDatabaseButton->setText(
        TrIn(Scope, QStringLiteral("UpgradeDatabaseButton"), QStringLiteral("Upgrade database")));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(TrIn(Scope, QStringLiteral("CloseButton"), QStringLiteral("Close")));
    buttons->addWidget(UpgradeDatabaseButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(UpgradeDatabaseButton, &QPushButton::clicked, this,
        &TUpgradeDatabaseForm::UpgradeDatabaseButtonClick);
    // Close also ends the dialog through accept, so its result is the same after a close as after
    // a successful upgrade.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedWidth(460);
}

void TUpgradeDatabaseForm::UpgradeDatabaseButtonClick()
{
    // On failure the dialog stays open, so the user can try again or close it.
    if (UpgradeDatabase(fFileName, fDBVersion))
        accept();
}
