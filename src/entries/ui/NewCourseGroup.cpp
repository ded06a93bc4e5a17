/*
 * Dialog for naming a course group: open type 0 creates a group in stage fStage, and open type 1
 * loads the name of group fRecordID so it can be renamed. The constructor builds the form and, for
 * open type 1, fills the name box from the database. accept trims the name, refuses an empty one
 * and calls SaveCourseGroup only for a new group or a changed name; the ID that SaveCourseGroup
 * returns replaces fRecordID. A failed load or save is shown as a message: a failed load leaves
 * the box empty, and a failed save keeps the dialog open.
 */
#include "entries/ui/NewCourseGroup.h"

#include "core/base/Translations.h"
#include "entries/CourseGroups.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Translation scope under which the TrIn caption keys of this form are looked up.
const QString Scope = QStringLiteral("TNewCourseGroupForm");
// Most characters the name box accepts while typing.
constexpr int MaxGroupNameLength = 100;

} // namespace

TNewCourseGroupForm::TNewCourseGroupForm(
    const TFirebirdManager& aDatabase, int aOpenType, int aRecordID, int aStage, QWidget* aParent)
    : QDialog(aParent)
    , fDatabase(aDatabase)
    , fOpenType(aOpenType)
    , fRecordID(aRecordID)
    , fStage(aStage)
{
    setObjectName(QStringLiteral("NewCourseGroupForm"));
    // Every open type other than 0 gets the edit title.
    setWindowTitle(fOpenType == 0
            ? Tr(QStringLiteral("STR_NEW_GROUP"), QStringLiteral("New course group"))
            : Tr(QStringLiteral("STR_EDIT_GROUP"), QStringLiteral("Edit course group")));
    auto* layout = new QFormLayout(this);
    GroupNameDBEdit = new QLineEdit(this);
    GroupNameDBEdit->setObjectName(QStringLiteral("GroupNameDBEdit"));
    GroupNameDBEdit->setMaxLength(MaxGroupNameLength);
    GroupNameDBEdit->setMinimumWidth(260);
    layout->addRow(
        TrIn(Scope, QStringLiteral("Label1.Caption"), QStringLiteral("Group name:")), GroupNameDBEdit);

    auto* buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(
        TrIn(Scope, QStringLiteral("OKButton.Caption"), QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    CancelButton
        = buttons->addButton(TrIn(Scope, QStringLiteral("CancelButton.Caption"), QStringLiteral("Cancel")),
            QDialogButtonBox::RejectRole);
    OKButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TNewCourseGroupForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TNewCourseGroupForm::reject);
    layout->addRow(buttons);

    // Only open type 1 loads a stored name. A group ID that is not found gives an empty name
    // through value_or, and an exception also leaves the name empty after its message.
    if (fOpenType == 1) {
        try {
            fStoredName = LoadCourseGroupName(fDatabase, fRecordID).value_or(QString());
        } catch (const std::exception& error) {
            ShowErrorMessage(QString::fromUtf8(error.what()));
        }
        GroupNameDBEdit->setText(fStoredName);
    }
    GroupNameDBEdit->setFocus();
}

void TNewCourseGroupForm::accept()
{
    // Blanks at both ends are dropped before the empty check and before storing, so a name of only
    // spaces counts as empty.
    const QString name = GroupNameDBEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowErrorMessage(
            Tr(QStringLiteral("PLEASE_INPUT_GROUP_NAME"), QStringLiteral("Please input group name.")));
        GroupNameDBEdit->setFocus();
        return;
    }
    // An unchanged name stores nothing.
    if (fOpenType == 0 || name != fStoredName) {
        try {
            // nullopt for a new group, otherwise the edited group's ID; the ID returned is what
            // RecordID reports afterwards.
            fRecordID = SaveCourseGroup(
                fDatabase, fOpenType == 0 ? std::nullopt : std::optional<int>(fRecordID), name, fStage);
        } catch (const std::exception& error) {
            ShowErrorMessage(QString::fromUtf8(error.what()));
            // Returning before QDialog::accept keeps the dialog open with the typed name.
            return;
        }
    }
    QDialog::accept();
}
