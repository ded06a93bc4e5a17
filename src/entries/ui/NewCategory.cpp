/*
 * Builds the class dialog, in which one line edit is bound to the record's CategoryName field. OK
 * copies the edit into the record and saves it through SaveClass; the dialog closes only when that
 * save succeeds.
 */
#include "entries/ui/NewCategory.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/Classes.h"
#include "entries/EditRecord.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The record is built before the binding, which keeps a reference to it. Both are owned here, so
// they live as long as the dialog.
TNewCategoryForm::TNewCategoryForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
    int aOpenType, int aRecordID, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fRecord(std::make_unique<TEditRecord>(aDatabase, QStringLiteral("qrvCategory"), aOpenType, aRecordID))
    , fBinding(std::make_unique<TRecordBinding>(*fRecord))
{
    setObjectName(QStringLiteral("NewCategoryForm"));
    setWindowTitle(fRecord->IsNew() ? Tr(QStringLiteral("STR_NEW_CLASS"), QStringLiteral("New class"))
                                    : Tr(QStringLiteral("STR_EDIT_CLASS"), QStringLiteral("Edit class")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ClassNameDBEdit = new QLineEdit(this);
    ClassNameDBEdit->setObjectName(QStringLiteral("ClassNameDBEdit"));
    form->addRow(TrIn(QStringLiteral("TNewCategoryForm"), QStringLiteral("Label1.Caption"),
                     QStringLiteral("Class name:")),
        ClassNameDBEdit);
    layout->addLayout(form);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    // Binding the edit after it exists lets the binding show the record's current name for an
    // edit, or an empty name for a new class.
    fBinding->Text(ClassNameDBEdit, QStringLiteral("CategoryName"));
    ClassNameDBEdit->setFocus();
}

TNewCategoryForm::~TNewCategoryForm() = default;

int TNewCategoryForm::OpenType() const
{
    return fRecord->OpenType();
}

int TNewCategoryForm::RecordID() const
{
    return fRecord->RecordID();
}

void TNewCategoryForm::accept()
{
    fBinding->Store();
    // Without competition data, the courses type passed to SaveClass is 0.
    const int coursesType = CompetitionData ? CompetitionData->Set_CoursesType : 0;
    // Report gets the save outcome and a callback that shows any error as an error message. The
    // dialog accepts only when Report returns true; otherwise it stays open with the typed name.
    if (fBinding->Report(SaveClass(*fRecord, coursesType),
            [this](const QString& aText) { fServices.ShowMessage(TMsgDlgType::mtError, aText); }))
        QDialog::accept();
}
