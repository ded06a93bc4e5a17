/*
 * Builds a dialog's OK and Cancel row and appends it to aLayout, returning both buttons so the
 * caller can relabel, disable or find them.
 */
#include "shell/ui/DialogButtons.h"

#include "core/base/Translations.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TOkCancelButtons AddOkCancelButtons(QDialog& aDialog, QBoxLayout& aLayout)
{
    auto* buttons = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    buttons->addStretch(1);
    auto* ok = new QPushButton(Tr(QStringLiteral("STR_OK"), QStringLiteral("OK")), &aDialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Tr(QStringLiteral("STR_CANCEL"), QStringLiteral("Cancel")), &aDialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    aLayout.addLayout(buttons);
    // accept() and reject() are virtual, so a dialog's overrides run.
    QObject::connect(ok, &QPushButton::clicked, &aDialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &aDialog, &QDialog::reject);
    return { ok, cancel };
}
