/*
 * Shows a stage's unsynchronized controls in the shared stage-list form and keeps them in the
 * stored readout data. The constructor first puts a default code prompt in place, then gives Setup
 * the button captions and a single control-code column. LoadRows, AddRow and DeleteRow override
 * the base form's hooks, so they read, add and remove entries by stage and row ID.
 */
#include "timing/ui/UnsyncControlsForm.h"

#include "core/base/Translations.h"
#include "timing/StageControlLists.h"
#include "timing/StoredReadouts.h"

TUnsyncControlsForm::TUnsyncControlsForm(int aStage, int aNumberOfStages, QWidget* aParent)
    : TStageListForm(aStage, aNumberOfStages, aParent)
{
    setWindowTitle(
        Tr(QStringLiteral("STR_UNSYNC_CONTROLS_CAPTION"), QStringLiteral("Unsynchronized controls")));
    // Default prompt: the trimmed text must parse as an integer, so " 31 " gives 31, while "31a"
    // shows the error and gives nothing, as a cancel does.
    AskForControlCode = []() -> std::optional<int> {
        const std::optional<QString> text
            = InputQuery(Tr(QStringLiteral("STR_NEW_CONTROL"), QStringLiteral("New control")),
                Tr(QStringLiteral("STR_CONTROL_CODE"), QStringLiteral("Control code:")), QString());
        if (!text)
            return std::nullopt;
        bool ok = false;
        const int code = text->trimmed().toInt(&ok);
        if (!ok) {
            ShowErrorMessage(Tr(QStringLiteral("STR_INVALID_VALUE"), QStringLiteral("Invalid value!")));
            return std::nullopt;
        }
        return code;
    };
    Setup(Tr(QStringLiteral("STR_ADD_NEW_CONTROL"), QStringLiteral("Add new control")),
        Tr(QStringLiteral("STR_DELETE_CONTROL"), QStringLiteral("Delete control")),
        { QStringLiteral("ControlCode") },
        { Tr(QStringLiteral("STR_CONTROL_CODE_COLUMN"), QStringLiteral("Control code")) });
}

std::vector<std::vector<Variant>> TUnsyncControlsForm::LoadRows(int aStage)
{
    std::vector<std::vector<Variant>> rows;
    // The row ID comes first, ahead of the ControlCode value named in Setup.
    for (const TUnsyncControlRow& row : LoadStageUnsyncControls(aStage))
        rows.push_back({ row.ID, row.ControlCode });
    return rows;
}

bool TUnsyncControlsForm::AddRow(int aStage)
{
    // An empty AskForControlCode counts as a cancel; false means nothing was added.
    const std::optional<int> code = AskForControlCode ? AskForControlCode() : std::nullopt;
    if (!code)
        return false;
    AddUnsyncControl(*code, aStage);
    return true;
}

void TUnsyncControlsForm::DeleteRow(int aID)
{
    DeleteUnsyncControl(aID);
}
