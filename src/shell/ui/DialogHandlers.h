#pragma once

#include "core/base/Translations.h"

// The translation store's message, question and input seams shown as dialogs over the window they
// belong to (their owner's, else the active one), with plain text (texts from a translation file are
// data, never markup). Installed for the object's life into the slots that are empty; a handler
// already installed (a test's) is kept.
class TDialogHandlers
{
public:
    TDialogHandlers();
    ~TDialogHandlers();
    TDialogHandlers(const TDialogHandlers&) = delete;
    TDialogHandlers& operator=(const TDialogHandlers&) = delete;

    static void ShowMessageBox(TMsgDlgType aType, const QString& aText, QObject* aOwner);
    static TModalResult AskQuestion(
        TMsgDlgType aType, const QString& aText, TMsgDlgButtons aButtons, QObject* aOwner);
    static std::optional<QString> AskInput(
        const QString& aCaption, const QString& aPrompt, const QString& aValue);

private:
    bool fMessage = false;
    bool fQuestion = false;
    bool fInput = false;
};

// While it lives nothing is shown and nobody is asked, whatever handlers were installed: messages
// go to the program log, questions get the answer that changes nothing, input queries are
// cancelled (the translation store's behaviour without handlers). The handlers come back when it
// goes.
class TNoDialogs
{
public:
    TNoDialogs();
    ~TNoDialogs();
    TNoDialogs(const TNoDialogs&) = delete;
    TNoDialogs& operator=(const TNoDialogs&) = delete;

private:
    TMessageHandler fMessage;
    TQuestionHandler fQuestion;
    TInputHandler fInput;
};

// aText as a tool tip that is shown as typed even when it looks like markup.
QString PlainToolTip(const QString& aText);
