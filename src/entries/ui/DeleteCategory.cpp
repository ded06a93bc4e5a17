/*
 * Asks for the class that takes over the competitors of a class about to be deleted; the caller
 * reads SelectedCategoryID once the dialog is accepted.
 */
#include "entries/ui/DeleteCategory.h"

#include "core/base/Translations.h"
#include "entries/Classes.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDeleteCategoryForm::TDeleteCategoryForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
    int aCategoryToDeleteID, QWidget* aParent)
    : QDialog(aParent)
    , CategoryToDeleteID(aCategoryToDeleteID)
    , fServices(aServices)
{
    const QString scope = QStringLiteral("TDeleteCategoryForm");
    setObjectName(QStringLiteral("DeleteCategoryForm"));
    setWindowTitle(
        TrIn(scope, QStringLiteral("DeleteCategoryForm.Caption"), QStringLiteral("Delete category")));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(TrIn(scope, QStringLiteral("Label1.Caption"),
        QStringLiteral("You have runners in this class. Please select new class for these runners.")));
    text->setWordWrap(true);
    layout->addWidget(text);
    CategoriesCombo = new QComboBox(this);
    CategoriesCombo->setObjectName(QStringLiteral("CategoriesCombo"));
    // Each item carries the class ID as its data, which accept reads back.
    for (const TClassChoice& choice : ClassesForMovingCompetitors(aDatabase, aCategoryToDeleteID))
        CategoriesCombo->addItem(choice.Name, choice.ID);
    // An empty list leaves nothing selected, which accept then refuses.
    CategoriesCombo->setCurrentIndex(CategoriesCombo->count() > 0 ? 0 : -1);
    layout->addWidget(CategoriesCombo);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;
}

void TDeleteCategoryForm::accept()
{
    // Returning without QDialog::accept keeps the dialog open for another choice;
    // SelectedCategoryID stays -1 until a choice is accepted.
    if (CategoriesCombo->currentIndex() < 0) {
        fServices.ShowMessage(TMsgDlgType::mtError,
            Tr(QStringLiteral("STR_NO_CATEGORY_SELECTED"), QStringLiteral("Please select a category.")));
        return;
    }
    SelectedCategoryID = CategoriesCombo->currentData().toInt();
    QDialog::accept();
}
