/*
 * Builds, runs and reads a warning box that asks whether a control may be unsynchronized. Creating
 * the box is kept apart from reading its answer, so code other than AskUnsyncControlQuestion can
 * show it and then pass it to UnsyncControlAnswerOf. The mark button is recognised by its object
 * name, not by a stored pointer.
 */
#include "timing/ui/UnsyncControlQuestion.h"

#include "core/base/Translations.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>

namespace {

const char* const MarkButtonName = "MarkAsUnsynchronized";

} // namespace

std::unique_ptr<QMessageBox> CreateUnsyncControlQuestion(QWidget* aParent, int aControlCode)
{
    auto box = std::make_unique<QMessageBox>(aParent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QCoreApplication::applicationName());
    box->setText(
        Tr(QStringLiteral("STR_UNSYNCHRONIZED_CONTROL"), QStringLiteral("Control %d may be unsynchronized."))
            .replace(QStringLiteral("%d"), QString::number(aControlCode)));
    QPushButton* mark = box->addButton(Tr(QStringLiteral("STR_MARK_CONTROL_AS_UNSYNCHRONIZED"),
                                           QStringLiteral("Mark control as unsynchronized")),
        QMessageBox::AcceptRole);
    // This name lets UnsyncControlAnswerOf recognise the button without a pointer to it.
    mark->setObjectName(QLatin1String(MarkButtonName));
    QPushButton* ignore = box->addButton(Tr(QStringLiteral("STR_IGNORE_UNSYNC_WARNING"),
                                             QStringLiteral("This control is OK, ignore the warning.")),
        QMessageBox::RejectRole);
    // Ignore is both the default and the escape button, so Enter or Escape leaves the control
    // unmarked.
    box->setDefaultButton(ignore);
    box->setEscapeButton(ignore);
    box->setCheckBox(
        new QCheckBox(Tr(QStringLiteral("STR_DONT_ASK_ANYMORE"), QStringLiteral("Don't ask again"))));
    return box;
}

TUnsyncControlAnswer UnsyncControlAnswerOf(const QMessageBox& aBox)
{
    TUnsyncControlAnswer answer;
    const QAbstractButton* clicked = aBox.clickedButton();
    // When no button was clicked, the answer counts as not marking.
    answer.MarkAsUnsynchronized = clicked && clicked->objectName() == QLatin1String(MarkButtonName);
    // The check box is read whichever button was clicked.
    answer.DontAskAgain = aBox.checkBox() && aBox.checkBox()->isChecked();
    return answer;
}

TUnsyncControlAnswer AskUnsyncControlQuestion(QWidget* aParent, int aControlCode)
{
    const std::unique_ptr<QMessageBox> box = CreateUnsyncControlQuestion(aParent, aControlCode);
    box->exec();
    return UnsyncControlAnswerOf(*box);
}
