#pragma once

#include "core/base/Translations.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QFormLayout;
class QGroupBox;
class QTabWidget;
class QWidget;

// The texts of one window's controls, each set from the translation store when it is added and set
// again whenever the interface language changes (the main window's dispatcher), so a window that
// is open never keeps a text of the language it was made in. Readers run in the order they were
// added: one added last can lay out what the texts before it changed.
class TWindowTexts : public QObject
{
    Q_OBJECT
public:
    // aTexts: the window's scope in the store (or the main window's messages). Owned by aWindow.
    TWindowTexts(QWidget* aWindow, TScopedTexts aTexts);

    // The text of aKey in the active language.
    QString Text(const char* aKey, const char* aEnglish) const { return fTexts(aKey, aEnglish); }

    // aRead sets texts; it runs now and after every change of the language.
    void Add(std::function<void()> aRead);
    // The usual places of one text.
    void WindowTitle(QWidget* aWidget, const char* aKey, const char* aEnglish);
    void ActionText(QAction* aAction, const char* aKey, const char* aEnglish);
    void ToolTip(QObject* aActionOrWidget, const char* aKey, const char* aEnglish);
    void GroupTitle(QGroupBox* aGroup, const char* aKey, const char* aEnglish);
    void TabText(QTabWidget* aTabs, QWidget* aPage, const char* aKey, const char* aEnglish);
    // setText of a label, a button or a check box.
    void WidgetText(QWidget* aWidget, const char* aKey, const char* aEnglish);
    // aField as the next row of aLayout, behind a label of its own text.
    void FormRow(QFormLayout* aLayout, const char* aKey, const char* aEnglish, QWidget* aField);

    // Runs every reader again.
    void Read();

private:
    TScopedTexts fTexts;
    std::vector<std::function<void()>> fReaders;
};
