/*
 * Keeps translated texts in one hash keyed by language, scope and key, under a shared mutex, so
 * worker threads can read while the main thread loads texts or switches the language. Tr, TrIn and
 * TScopedTexts read the global MainTranslationStore and give the caller's default while it is
 * null. Messages, questions and input queries go to handlers kept under one mutex. Each call
 * copies its handler under the lock and calls it after releasing it, so a handler may install
 * handlers or raise another message without deadlocking. Without handlers, messages go to the
 * program log, questions get the answer that changes nothing, and input queries return nothing.
 */
#include "core/base/Translations.h"

#include "core/base/biLogger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <mutex>

TTranslationStore* MainTranslationStore = nullptr;

namespace {
// One non-recursive mutex guards all three handlers.
std::mutex HandlerLock;
TMessageHandler MessageHandler;
TQuestionHandler QuestionHandler;
TInputHandler InputHandler;

// OK gives Ok, Yes/No gives No, and any set with Cancel gives Cancel.
TModalResult NothingChangingAnswer(TMsgDlgButtons aButtons)
{
    switch (aButtons) {
    case TMsgDlgButtons::mbOK:
        return TModalResult::mrOk;
    case TMsgDlgButtons::mbYesNo:
        return TModalResult::mrNo;
    case TMsgDlgButtons::mbOKCancel:
    case TMsgDlgButtons::mbYesNoCancel:
        break;
    }
    return TModalResult::mrCancel;
}
} // namespace

QString TTranslationStore::Slot(int aLanguage, const QString& aScope, const QString& aKey)
{
    // The 0x1f control character joins the parts. Language 2, scope "TForm", key "Caption" becomes
    // "2␟TForm␟Caption", and the main scope leaves the middle empty.
    return QString::number(aLanguage) + QLatin1Char('\x1f') + aScope + QLatin1Char('\x1f') + aKey;
}

int TTranslationStore::ActiveLanguage() const
{
    std::shared_lock lock(fLock);
    return fActiveLanguage;
}

void TTranslationStore::SetActiveLanguage(int aLanguage)
{
    std::unique_lock lock(fLock);
    fActiveLanguage = aLanguage;
}

void TTranslationStore::SetText(
    int aLanguage, const QString& aScope, const QString& aKey, const QString& aText)
{
    std::unique_lock lock(fLock);
    // insert replaces a text already stored in the same slot.
    fTexts.insert(Slot(aLanguage, aScope, aKey), aText);
}

void TTranslationStore::Clear()
{
    std::unique_lock lock(fLock);
    // The active language stays as it is.
    fTexts.clear();
}

void TTranslationStore::AssignTexts(const TTranslationStore& aSource)
{
    if (&aSource == this)
        return;
    // The copy is made under the source's shared lock, which is released before this store's
    // unique lock is taken. The two locks are never held together, and readers see either the old
    // texts or the new ones, never a mix.
    QHash<QString, QString> texts;
    {
        std::shared_lock lock(aSource.fLock);
        texts = aSource.fTexts;
    }
    std::unique_lock lock(fLock);
    fTexts.swap(texts);
}

int TTranslationStore::TextCount() const
{
    std::shared_lock lock(fLock);
    return int(fTexts.size());
}

// With active language 3 and scope "TForm", the look-up order is 3/TForm, 3/main, 1/TForm, 1/main,
// then aDefault. When the active language is English, the loop stops after one pass.
QString TTranslationStore::Text(const QString& aScope, const QString& aKey, const QString& aDefault) const
{
    std::shared_lock lock(fLock);
    // A language that lacks a text shows the English one of the file, as switching through English
    // first would.
    for (int language : { fActiveLanguage, int(EnglishLanguage) }) {
        // With an empty scope, the scope look-up would hit the same slot as the main look-up, so
        // it is skipped.
        if (!aScope.isEmpty()) {
            const auto own = fTexts.constFind(Slot(language, aScope, aKey));
            if (own != fTexts.constEnd())
                return *own;
        }
        const auto main = fTexts.constFind(Slot(language, QString(), aKey));
        if (main != fTexts.constEnd())
            return *main;
        if (language == EnglishLanguage)
            break;
    }
    return aDefault;
}

QString Tr(const QString& aKey, const QString& aDefault)
{
    return MainTranslationStore ? MainTranslationStore->Text(QString(), aKey, aDefault) : aDefault;
}

QString TrIn(const QString& aScope, const QString& aKey, const QString& aDefault)
{
    return MainTranslationStore ? MainTranslationStore->Text(aScope, aKey, aDefault) : aDefault;
}

QString TScopedTexts::operator()(const char* aKey, const char* aDefault) const
{
    // Keys are read as Latin-1 and defaults as UTF-8, so English defaults with non-ASCII
    // characters keep them.
    return TrIn(fScope, QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

TMessageHandler SetMessageHandler(TMessageHandler aHandler)
{
    std::lock_guard lock(HandlerLock);
    // After the swap aHandler holds the previous handler, which is returned.
    std::swap(MessageHandler, aHandler);
    return aHandler;
}

void ShowMessage(TMsgDlgType aType, const QString& aText, QObject* aOwner)
{
    // A dialog belongs to the GUI thread: a worker's message is handed to it and shown there, in
    // order, without the worker waiting for it.
    QCoreApplication* application = QCoreApplication::instance();
    // A QPointer keeps the owner: if the window is destroyed before the queued call runs, the
    // message is shown without an owner. Without an application object, the message is shown on
    // the current thread.
    if (application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application,
            [aType, aText, owner = QPointer<QObject>(aOwner)] { ShowMessage(aType, aText, owner.data()); },
            Qt::QueuedConnection);
        return;
    }
    TMessageHandler handler;
    {
        std::lock_guard lock(HandlerLock);
        handler = MessageHandler;
    }
    if (handler) {
        handler(aType, aText, aOwner);
        return;
    }
    // Without a handler and without a logger, the message is dropped.
    if (ProgramLogger) {
        if (aType == TMsgDlgType::mtError)
            ProgramLogger->Error(aText);
        else
            ProgramLogger->Info(aText);
    }
}

TQuestionHandler SetQuestionHandler(TQuestionHandler aHandler)
{
    std::lock_guard lock(HandlerLock);
    std::swap(QuestionHandler, aHandler);
    return aHandler;
}

TModalResult MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons, QObject* aOwner)
{
    TQuestionHandler handler;
    {
        std::lock_guard lock(HandlerLock);
        handler = QuestionHandler;
    }
    // Unlike ShowMessage, the handler runs on the calling thread.
    if (handler)
        return handler(aType, aText, aButtons, aOwner);
    if (ProgramLogger)
        ProgramLogger->Info(QStringLiteral("Question answered without a dialog: ") + aText);
    return NothingChangingAnswer(aButtons);
}

TInputHandler SetInputHandler(TInputHandler aHandler)
{
    std::lock_guard lock(HandlerLock);
    std::swap(InputHandler, aHandler);
    return aHandler;
}

std::optional<QString> InputQuery(const QString& aCaption, const QString& aPrompt, const QString& aValue)
{
    TInputHandler handler;
    {
        std::lock_guard lock(HandlerLock);
        handler = InputHandler;
    }
    if (handler)
        return handler(aCaption, aPrompt, aValue);
    return std::nullopt;
}
