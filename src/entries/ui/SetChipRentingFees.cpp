/*
 * Dialog that edits the competition's two chip renting fees, one stage and all stages. The boxes
 * are filled from CompetitionData, and on OK the fees are passed to SaveChipRentingFees, which
 * decides whether they are stored. A refused save shows its message and keeps the dialog open.
 */
#include "entries/ui/SetChipRentingFees.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/EntryDatesAndFees.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Looks up "<aName>.Caption" in this form's translation scope, falling back to the English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TSetChipRentingFeesForm"),
        QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

} // namespace

TSetChipRentingFeesForm::TSetChipRentingFeesForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("SetChipRentingFeesForm"));
    setWindowTitle(Caption("SetChipRentingFeesForm", "Set chip renting fees"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    OneStageFeeEdit = new QLineEdit(this);
    OneStageFeeEdit->setObjectName(QStringLiteral("OneStageFeeEdit"));
    AllStagesFeeEdit = new QLineEdit(this);
    AllStagesFeeEdit->setObjectName(QStringLiteral("AllStagesFeeEdit"));
    for (QLineEdit* edit : { OneStageFeeEdit, AllStagesFeeEdit })
        edit->setAlignment(Qt::AlignRight);
    form->addRow(Caption("Label1", "One stage fee:"), OneStageFeeEdit);
    form->addRow(Caption("Label2", "All stages fee:"), AllStagesFeeEdit);
    layout->addLayout(form);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;
    // With no competition loaded, both boxes start empty.
    if (CompetitionData) {
        OneStageFeeEdit->setText(MoneyEditText(CompetitionData->OneDayChipRentFee));
        AllStagesFeeEdit->setText(MoneyEditText(CompetitionData->AllDaysChipRentFee));
    }
}

void TSetChipRentingFeesForm::accept()
{
    // An amount shown unchanged keeps its stored value (the box rounds to cents).
    const auto fee = [](const QLineEdit* aEdit, const Variant& aStored) {
        return aEdit->text() == MoneyEditText(aStored) ? aStored : ParseMoneyText(aEdit->text());
    };
    // With no competition loaded, the stored values count as Null, so boxes left empty pass Null.
    const Variant none = Variant::Null();
    const TEditOutcome outcome = SaveChipRentingFees(fDatabase,
        fee(OneStageFeeEdit, CompetitionData ? CompetitionData->OneDayChipRentFee : none),
        fee(AllStagesFeeEdit, CompetitionData ? CompetitionData->AllDaysChipRentFee : none));
    // The failed outcome's message is shown as an error and the typed fees stay in the boxes.
    if (!outcome) {
        fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
        return;
    }
    QDialog::accept();
}
