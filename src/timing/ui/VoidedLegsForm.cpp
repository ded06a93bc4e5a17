/*
 * Shows a stage's voided legs as from/to control pairs in the shared stage-list form. Setup gets
 * two field names and their column captions. Each load reads the stage's stored legs again. Adding
 * asks for a pair through a modal dialog, and deleting removes a leg by its row ID.
 */
#include "timing/ui/VoidedLegsForm.h"

#include "core/base/Translations.h"
#include "timing/StageControlLists.h"
#include "timing/StoredReadouts.h"
#include "timing/ui/NewVoidedLeg.h"

TVoidedLegsForm::TVoidedLegsForm(int aStage, int aNumberOfStages, QWidget* aParent)
    : TStageListForm(aStage, aNumberOfStages, aParent)
{
    setWindowTitle(Tr(QStringLiteral("STR_VOIDED_LEGS_CAPTION"), QStringLiteral("Voided legs")));
    Setup(Tr(QStringLiteral("STR_ADD_NEW_VOIDED_LEG"), QStringLiteral("Add new voided leg")),
        Tr(QStringLiteral("STR_DELETE_VOIDED_LEG"), QStringLiteral("Delete voided leg")),
        { QStringLiteral("FromControl"), QStringLiteral("ToControl") },
        { Tr(QStringLiteral("STR_FROM_CONTROL_COLUMN"), QStringLiteral("From control")),
            Tr(QStringLiteral("STR_TO_CONTROL_COLUMN"), QStringLiteral("To control")) });
}

std::vector<std::vector<Variant>> TVoidedLegsForm::LoadRows(int aStage)
{
    std::vector<std::vector<Variant>> rows;
    // The row ID leads each row, ahead of the FromControl and ToControl values in Setup's order.
    for (const TVoidedLegRow& row : LoadStageVoidedLegs(aStage))
        rows.push_back({ row.ID, row.FromControl, row.ToControl });
    return rows;
}

bool TVoidedLegsForm::AddRow(int aStage)
{
    TNewVoidedLegForm dialog(this);
    // Any result but Accepted, such as Cancel or a closed frame, stores nothing and returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AddVoidedLeg(dialog.FromControl(), dialog.ToControl(), aStage);
    return true;
}

void TVoidedLegsForm::DeleteRow(int aID)
{
    DeleteVoidedLeg(aID);
}
