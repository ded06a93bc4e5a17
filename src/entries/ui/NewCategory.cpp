#include "entries/ui/NewCategory.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/Classes.h"
#include "entries/EditRecord.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/MainWindowServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(Tr(QStringLiteral("STR_OK"), QStringLiteral("OK")), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(Tr(QStringLiteral("STR_CANCEL"), QStringLiteral("Cancel")), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TNewCategoryForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TNewCategoryForm::reject);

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
    const int coursesType = CompetitionData ? CompetitionData->Set_CoursesType : 0;
    if (fBinding->Report(SaveClass(*fRecord, coursesType),
            [this](const QString& aText) { fServices.ShowMessage(TMsgDlgType::mtError, aText); }))
        QDialog::accept();
}
