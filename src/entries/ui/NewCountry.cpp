/*
 * Country dialog. TEditRecord opens the qrvCountry record, either new or the one given by
 * aRecordID. TRecordBinding ties the two edits to its LongName and ShortName fields. On OK the
 * binding writes the edits into the record, SaveCountry checks and stores it, and the binding's
 * Report shows any failure and decides whether the dialog closes.
 */
#include "entries/ui/NewCountry.h"

#include "core/base/Translations.h"
#include "entries/Countries.h"
#include "entries/EditRecord.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks up "<aName>.Caption" in the TNewCountryForm translation scope, falling back to the given
// English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TNewCountryForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

} // namespace

TNewCountryForm::TNewCountryForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
    int aOpenType, int aRecordID, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fRecord(std::make_unique<TEditRecord>(aDatabase, QStringLiteral("qrvCountry"), aOpenType, aRecordID))
    , fBinding(std::make_unique<TRecordBinding>(*fRecord))
{
    setObjectName(QStringLiteral("NewCountryForm"));
    setWindowTitle(fRecord->IsNew() ? Tr(QStringLiteral("STR_NEW_COUNTRY"), QStringLiteral("New country"))
                                    : Tr(QStringLiteral("STR_EDIT_COUNTRY"), QStringLiteral("Edit country")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LongNameDBEdit = new QLineEdit(this);
    LongNameDBEdit->setObjectName(QStringLiteral("LongNameDBEdit"));
    ShortNameDBEdit = new QLineEdit(this);
    ShortNameDBEdit->setObjectName(QStringLiteral("ShortNameDBEdit"));
    form->addRow(Caption("Label1", "Country name:"), LongNameDBEdit);
    form->addRow(Caption("Label2", "Short name:"), ShortNameDBEdit);
    layout->addLayout(form);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    // Bindings are made only after the edits exist, because they attach to those widgets.
    fBinding->Text(LongNameDBEdit, QStringLiteral("LongName"));
    fBinding->Text(ShortNameDBEdit, QStringLiteral("ShortName"));
    LongNameDBEdit->setFocus();
}

TNewCountryForm::~TNewCountryForm() = default;

int TNewCountryForm::OpenType() const
{
    return fRecord->OpenType();
}

int TNewCountryForm::RecordID() const
{
    return fRecord->RecordID();
}

void TNewCountryForm::accept()
{
    // Store must run before SaveCountry so the save sees what was typed, not the values loaded at
    // construction.
    fBinding->Store();
    // When Report returns false, the message has been shown through the lambda and the dialog
    // stays open with the typed text.
    if (fBinding->Report(SaveCountry(*fRecord),
            [this](const QString& aText) { fServices.ShowMessage(TMsgDlgType::mtError, aText); }))
        QDialog::accept();
}
