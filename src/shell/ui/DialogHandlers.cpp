#include "shell/ui/DialogHandlers.h"

#include "shell/ProgramVersion.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace {

QMessageBox::Icon IconOf(TMsgDlgType aType)
{
    switch (aType) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtInformation:
        break;
    }
    return QMessageBox::Information;
}

// Takes aOwn out of its slot, and only it: a handler installed over it since (a test's) stays.
template <class Handler, class Function> void RemoveOwn(Handler (*aSet)(Handler), Function* aOwn)
{
    Handler current = aSet(nullptr);
    Function* const* installed = current.template target<Function*>();
    if (!installed || *installed != aOwn)
        aSet(std::move(current));
}

// The window a box comes up over: the window its owner is in while it is shown (a dialog not yet
// shown gives way to the window it belongs to), else the active one; a box over a minimised window
// would not be seen.
QWidget* BoxParent(QObject* aOwner)
{
    QObject* object = aOwner;
    while (object && !object->isWidgetType())
        object = object->parent();
    for (auto* widget = static_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
        QWidget* window = widget->window();
        if (window->isVisible() && !window->isMinimized())
            return window;
        widget = window;
    }
    return QApplication::activeWindow();
}

} // namespace

TDialogHandlers::TDialogHandlers()
{
    // A slot that was filled gets its handler back at once: ours goes only where none was.
    if (auto previous = SetMessageHandler(&ShowMessageBox))
        SetMessageHandler(std::move(previous));
    else
        fMessage = true;
    if (auto previous = SetQuestionHandler(&AskQuestion))
        SetQuestionHandler(std::move(previous));
    else
        fQuestion = true;
    if (auto previous = SetInputHandler(&AskInput))
        SetInputHandler(std::move(previous));
    else
        fInput = true;
}

TDialogHandlers::~TDialogHandlers()
{
    if (fMessage)
        RemoveOwn(&SetMessageHandler, &ShowMessageBox);
    if (fQuestion)
        RemoveOwn(&SetQuestionHandler, &AskQuestion);
    if (fInput)
        RemoveOwn(&SetInputHandler, &AskInput);
}

TNoDialogs::TNoDialogs()
    : fMessage(SetMessageHandler(nullptr))
    , fQuestion(SetQuestionHandler(nullptr))
    , fInput(SetInputHandler(nullptr))
{
}

TNoDialogs::~TNoDialogs()
{
    SetMessageHandler(std::move(fMessage));
    SetQuestionHandler(std::move(fQuestion));
    SetInputHandler(std::move(fInput));
}

void TDialogHandlers::ShowMessageBox(TMsgDlgType aType, const QString& aText, QObject* aOwner)
{
    QMessageBox box(IconOf(aType), ProgramName, aText, QMessageBox::Ok, BoxParent(aOwner));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

TModalResult TDialogHandlers::AskQuestion(
    TMsgDlgType aType, const QString& aText, TMsgDlgButtons aButtons, QObject* aOwner)
{
    QMessageBox::StandardButtons buttons;
    switch (aButtons) {
    case TMsgDlgButtons::mbOK:
        buttons = QMessageBox::Ok;
        break;
    case TMsgDlgButtons::mbOKCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case TMsgDlgButtons::mbYesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case TMsgDlgButtons::mbYesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(IconOf(aType), ProgramName, aText, buttons, BoxParent(aOwner));
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return TModalResult::mrOk;
    case QMessageBox::Yes:
        return TModalResult::mrYes;
    case QMessageBox::No:
        return TModalResult::mrNo;
    default:
        break;
    }
    // Closing the box with Escape or its title bar changes nothing.
    return aButtons == TMsgDlgButtons::mbYesNo ? TModalResult::mrNo : TModalResult::mrCancel;
}

std::optional<QString> TDialogHandlers::AskInput(
    const QString& aCaption, const QString& aPrompt, const QString& aValue)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(aCaption);
    dialog.setLabelText(aPrompt);
    dialog.setTextValue(aValue);
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString PlainToolTip(const QString& aText)
{
    if (!Qt::mightBeRichText(aText))
        return aText;
    return QStringLiteral("<p style='white-space:pre'>") + aText.toHtmlEscaped() + QStringLiteral("</p>");
}
