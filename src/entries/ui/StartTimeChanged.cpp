/*
 * Asks what to do with a competitor's finish and competition times after the start time of a stage
 * has changed. Ask builds the dialog and sets Stage and AllowTimeChange before exec, so showEvent
 * can use them. It returns Choice() when OK is pressed and nothing when the dialog is cancelled.
 */
#include "entries/ui/StartTimeChanged.h"

#include "core/base/Translations.h"
#include "shell/ui/DialogButtons.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Looks up the translation under this form's scope with the key "<name>.Caption" and falls back to
// the English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TStartTimeChangedForm"),
        QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

QRadioButton* Radio(const char* aName, const char* aEnglish, QVBoxLayout& aLayout)
{
    auto* radio = new QRadioButton(Caption(aName, aEnglish));
    radio->setObjectName(QString::fromLatin1(aName));
    // The radios are siblings in one layout, so at most one is checked at a time. None is checked
    // at the start.
    radio->setAutoExclusive(true);
    aLayout.addWidget(radio);
    return radio;
}

} // namespace

TStartTimeChangedForm::TStartTimeChangedForm(QWidget* aParent)
    : QDialog(aParent)
{
    setObjectName(QStringLiteral("StartTimeChangedForm"));
    setWindowTitle(Caption("StartTimeChangedForm", "Start time changed"));
    auto* layout = new QVBoxLayout(this);
    DescriptionLabel = new QLabel;
    DescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
    DescriptionLabel->setWordWrap(true);
    layout->addWidget(DescriptionLabel);
    DoNotChangeRadio = Radio("DoNotChangeRadio", "Do not change start time", *layout);
    DeleteTimesRadio = Radio("DeleteTimesRadio", "Delete finish and competition time", *layout);
    ChangeCompetitionTimeRadio = Radio("ChangeCompetitionTimeRadio", "Change competition time", *layout);
    const TOkCancelButtons buttons = AddOkCancelButtons(*this, *layout);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    resize(380, 200);
}

// If no radio is checked, or "Change competition time" is checked while time changes are not
// allowed, the result is KeepNewStart.
TStartTimeChange TStartTimeChangedForm::Choice() const
{
    if (DoNotChangeRadio->isChecked())
        return TStartTimeChange::DoNotChange;
    if (DeleteTimesRadio->isChecked())
        return TStartTimeChange::DeleteTimes;
    if (ChangeCompetitionTimeRadio->isChecked() && AllowTimeChange)
        return TStartTimeChange::ChangeCompetitionTime;
    return TStartTimeChange::KeepNewStart;
}

void TStartTimeChangedForm::showEvent(QShowEvent* aEvent)
{
    // Done at show time because Ask sets Stage and AllowTimeChange after construction. With Stage
    // 2, "%d" becomes "2" in the description.
    ChangeCompetitionTimeRadio->setEnabled(AllowTimeChange);
    DescriptionLabel->setText(Tr(QStringLiteral("STR_DESCRIPTION"),
        QStringLiteral(
            "Start time for stage %d has changed, and this competitor already have finish time for this "
            "stage. What do you want to do?"))
                                  .replace(QStringLiteral("%d"), QString::number(Stage)));
    QDialog::showEvent(aEvent);
}

std::optional<TStartTimeChange> TStartTimeChangedForm::Ask(
    QWidget* aParent, int aStage, bool aAllowTimeChange)
{
    TStartTimeChangedForm form(aParent);
    form.Stage = aStage;
    form.AllowTimeChange = aAllowTimeChange;
    // Cancel or closing the window gives nullopt, which callers can tell apart from every choice.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Choice();
}
