/*
 * Builds the copy dialog: two spins over the competition's stages, with OK and Cancel. The caller
 * sets ToStage between construction and exec, and showEvent moves that value into the To spin and
 * puts the focus on Cancel. OK refuses equal stages and asks a yes/no question that names the
 * target stage. It closes the dialog only when CopyStartTimesOrganization reports success;
 * otherwise the dialog stays open.
 */
#include "startorg/ui/CopyStartTimesOrganizationForm.h"

#include "core/base/Translations.h"
#include "startorg/CopyStartTimesOrganization.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString Scope = QStringLiteral("TCopyStartTimesOrganizationForm");

const TScopedTexts Text(Scope);

} // namespace

TCopyStartTimesOrganizationForm::TCopyStartTimesOrganizationForm(int aNumberOfStages, QWidget* aParent)
    : QDialog(aParent)
    , fNumberOfStages(std::max(aNumberOfStages, 1))
{
    setObjectName(QStringLiteral("CopyStartTimesOrganizationForm"));
    setWindowTitle(Text("Caption", "Copy start times organization"));
    FromStageSpin = new QSpinBox(this);
    FromStageSpin->setObjectName(QStringLiteral("FromStageSpin"));
    // Both spins span 1..fNumberOfStages, which the constructor keeps at least 1 even when given a
    // count of 0 or less.
    FromStageSpin->setRange(1, fNumberOfStages);
    FromStageSpin->setValue(1);
    ToStageSpin = new QSpinBox(this);
    ToStageSpin->setObjectName(QStringLiteral("ToStageSpin"));
    ToStageSpin->setRange(1, fNumberOfStages);
    auto* fields = new QFormLayout;
    fields->addRow(Text("FromStageLabel", "From stage:"), FromStageSpin);
    fields->addRow(Text("ToStageLabel", "To stage:"), ToStageSpin);

    OKButton = new QPushButton(Text("OKButton", "OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // OK never becomes the default through focus, so Enter stays with Cancel.
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(Text("CancelButton", "Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &TCopyStartTimesOrganizationForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TCopyStartTimesOrganizationForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // ToStage is applied here rather than in the constructor because the caller sets it after
    // construction. For example, ToStage 5 with 3 stages shows 3.
    ToStageSpin->setValue(std::clamp(ToStage, 1, fNumberOfStages));
    CancelButton->setFocus();
}

void TCopyStartTimesOrganizationForm::OKButtonClick()
{
    const int from = FromStageSpin->value();
    const int to = ToStageSpin->value();
    // A copy onto the same stage is refused, and the From spin gets the focus for a new choice.
    if (from == to) {
        ShowErrorMessage(SameStageCopyMessage());
        FromStageSpin->setFocus();
        return;
    }
    // The %d placeholder is replaced as text by the target stage number, so To stage 2 reads "in
    // stage 2".
    const QString question = Tr(QStringLiteral("STR_CONFIRM_DELETE_START_ORGANIZATION"),
        QStringLiteral(
            "If you continue, this will replace current start organization in stage %d. Do you want to "
            "continue?"))
                                 .replace(QStringLiteral("%d"), QString::number(to));
    // Any answer other than Yes leaves the dialog open with nothing copied.
    if (MessageDlg(question, TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) != TModalResult::mrYes)
        return;
    if (CopyStartTimesOrganization(from, to, fNumberOfStages))
        accept();
}
