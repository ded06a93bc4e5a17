#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <utility>

class QObject;

// Texts shown to the user come from the translation store: a text by key, with the English text
// given at the call site as the default. The main window's store (the empty scope) carries the
// messages of the whole program; a window whose key reads differently from the main window's
// looks it up in its own scope (the window's class name), falling back to the main scope.
//
// Languages are numbered as the settings' InterfaceLanguage: 1 English, 2 Slovenščina, 3 Dansk,
// 4 Italiano, 5 Español, 6 Hrvatski, 7 Svenska. English texts are the defaults.
class TTranslationStore
{
public:
    static constexpr int EnglishLanguage = 1;

    int ActiveLanguage() const;
    void SetActiveLanguage(int aLanguage);

    // Adds or replaces one text; the translation file loader fills the store this way.
    void SetText(int aLanguage, const QString& aScope, const QString& aKey, const QString& aText);
    void Clear();
    // Puts aSource's texts in place of this store's in one step (the active language stays), so a
    // reader never sees half of a newly loaded file.
    void AssignTexts(const TTranslationStore& aSource);
    int TextCount() const;

    // The text of aKey in the active language: the scope's own, else the main scope's; a text the
    // active language lacks is the English one of the store (scope, then main scope), else
    // aDefault.
    QString Text(const QString& aScope, const QString& aKey, const QString& aDefault) const;

private:
    static QString Slot(int aLanguage, const QString& aScope, const QString& aKey);

    mutable std::shared_mutex fLock; // worker threads read texts while the main thread may load
    int fActiveLanguage = EnglishLanguage;
    QHash<QString, QString> fTexts;
};

// The program's store, owned by the main window for the whole run; null outside it (then every
// look-up gives its default text).
extern TTranslationStore* MainTranslationStore;

// A message of the main window's store.
QString Tr(const QString& aKey, const QString& aDefault);
// A text of one window's scope.
QString TrIn(const QString& aScope, const QString& aKey, const QString& aDefault);

// The texts of one window's scope, called like a function with literal keys and English defaults:
// `const TScopedTexts Text(QStringLiteral("TMyForm")); … Text("Caption", "My window")`. Without a
// scope, the main window's messages.
class TScopedTexts
{
public:
    TScopedTexts() = default;
    explicit TScopedTexts(QString aScope)
        : fScope(std::move(aScope))
    {
    }
    QString operator()(const char* aKey, const char* aDefault) const;

private:
    QString fScope;
};

// Message dialogs of the translation store. The shell installs the handler that shows them as
// boxes with one OK button; without one they are written to the program log, so code without a
// screen (tests) never blocks on a dialog. The handler always runs on the GUI thread: a message
// from another thread is queued to it, and the worker goes on at once.
//
// aOwner: the window (or a widget or object in it) whose work the message or question is about;
// its box comes up over that window, on its screen, and is modal to it. Without one (or once it is
// gone) the box comes up over the active window. A window of its own that works while the
// organiser is in another one (the finish desk reading a card) names itself.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
using TMessageHandler = std::function<void(TMsgDlgType aType, const QString& aText, QObject* aOwner)>;
// Returns the previous handler so a caller can put it back.
TMessageHandler SetMessageHandler(TMessageHandler aHandler);
void ShowMessage(TMsgDlgType aType, const QString& aText, QObject* aOwner = nullptr);
inline void ShowErrorMessage(const QString& aText, QObject* aOwner = nullptr)
{
    ShowMessage(TMsgDlgType::mtError, aText, aOwner);
}

// Questions and input queries of the translation store. The shell installs handlers that show them
// as dialogs; tests install handlers that answer. They are asked on the GUI thread only (a worker
// hands the decision to the GUI thread). Without a handler a question gets the answer that changes
// nothing (No, or Cancel where offered; OK for a box with OK alone) and an input query is cancelled.
enum class TMsgDlgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };
enum class TModalResult { mrOk, mrCancel, mrYes, mrNo };
using TQuestionHandler = std::function<TModalResult(
    TMsgDlgType aType, const QString& aText, TMsgDlgButtons aButtons, QObject* aOwner)>;
TQuestionHandler SetQuestionHandler(TQuestionHandler aHandler);
TModalResult MessageDlg(
    const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons, QObject* aOwner = nullptr);

// The value typed, or nothing when cancelled.
using TInputHandler = std::function<std::optional<QString>(
    const QString& aCaption, const QString& aPrompt, const QString& aValue)>;
TInputHandler SetInputHandler(TInputHandler aHandler);
std::optional<QString> InputQuery(const QString& aCaption, const QString& aPrompt, const QString& aValue);
