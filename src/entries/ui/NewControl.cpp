/*
 * The single-line code dialog, with an optional tip below the box. The fields OpenType, Value and
 * AcceptMultipleControls are read in showEvent and accept, not in the constructor, so they must be
 * set before the dialog is shown. On OK, CheckControlInput decides whether the text is refused,
 * needs a question, or passes. Only a text that passes, or one whose question gets Yes, is stored
 * for Entries() and closes the dialog. Otherwise the dialog stays open with the text selected.
 */
#include "entries/ui/NewControl.h"

#include "core/base/Translations.h"
#include "entries/Courses.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewControlForm::TNewControlForm(TMainWindowServices& aServices, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
{
    const QString scope = QStringLiteral("TNewControlForm");
    setObjectName(QStringLiteral("NewControlForm"));
    setWindowTitle(TrIn(scope, QStringLiteral("NewControlForm.Caption"), QStringLiteral("New control")));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(
        new QLabel(TrIn(scope, QStringLiteral("Label1.Caption"), QStringLiteral("Control code:"))));
    ControlCodeEdit = new QLineEdit(this);
    ControlCodeEdit->setObjectName(QStringLiteral("ControlCodeEdit"));
    row->addWidget(ControlCodeEdit, 1);
    layout->addLayout(row);
    TipLabel = new QLabel(TrIn(scope, QStringLiteral("TipLabel.Caption"),
        QStringLiteral("Tip: Use comma to input multiple controls at the same time. Use semicolon to input "
                       "multiple codes for same control.")));
    TipLabel->setObjectName(QStringLiteral("TipLabel"));
    TipLabel->setWordWrap(true);
    layout->addWidget(TipLabel);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;
    // The height comes from sizeHint with the tip included; showEvent takes the tip's height off
    // again when the tip is not wanted.
    resize(360, sizeHint().height());
}

QString TNewControlForm::Text() const
{
    return ControlCodeEdit->text();
}

void TNewControlForm::showEvent(QShowEvent* aEvent)
{
    // Value is loaded here rather than in the constructor because the caller sets it after
    // construction.
    if (OpenType == 1)
        ControlCodeEdit->setText(Value);
    // isVisibleTo makes the shrink happen only once, so a second show of the same dialog does not
    // subtract the tip again. For example, a height of 150 with a 40 high tip becomes 110, unless
    // minimumSizeHint is larger.
    if (!AcceptMultipleControls && TipLabel->isVisibleTo(this)) {
        const int tip = TipLabel->sizeHint().height();
        TipLabel->hide();
        resize(width(), std::max(minimumSizeHint().height(), height() - tip));
    }
    ControlCodeEdit->setFocus();
    QDialog::showEvent(aEvent);
}

void TNewControlForm::accept()
{
    using TVerdict = TControlInputCheck::TVerdict;
    const TControlInputCheck check = CheckControlInput(ControlCodeEdit->text(), AcceptMultipleControls);
    const auto stay = [this] {
        ControlCodeEdit->setFocus();
        ControlCodeEdit->selectAll();
    };
    if (check.Verdict == TVerdict::Invalid) {
        fServices.ShowMessage(TMsgDlgType::mtError, InvalidInputText());
        stay();
        return;
    }
    // Yes is the only answer that accepts; No and Cancel both keep the dialog open just like an
    // invalid text.
    if (check.Verdict == TVerdict::AskAboutCodes
        && fServices.MessageDlg(
               InvalidCodeQuestion(check.CodesToAsk), TMsgDlgType::mtError, TMsgDlgButtons::mbYesNoCancel)
            != TModalResult::mrYes) {
        stay();
        return;
    }
    // Entries are taken over only on acceptance.
    fEntries = check.Entries;
    QDialog::accept();
}
