/*
 * Keeps a list of reader closures for one window, each setting some control's text from the scoped
 * translation store; every reader runs once when added and all run again, in order, when the
 * language dispatcher reports a new language. The object is a child of the window, so the readers
 * go with it.
 */
#include "shell/ui/WindowTexts.h"

#include "shell/Languages.h"

#include <QAbstractButton>
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

TWindowTexts::TWindowTexts(QWidget* aWindow, TScopedTexts aTexts)
    : QObject(aWindow)
    , fTexts(std::move(aTexts))
{
    // Without a dispatcher at construction the texts are set only once.
    if (MainLanguageDispatcher)
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this, &TWindowTexts::Read);
}

void TWindowTexts::Add(std::function<void()> aRead)
{
    aRead();
    fReaders.push_back(std::move(aRead));
}

void TWindowTexts::WindowTitle(QWidget* aWidget, const char* aKey, const char* aEnglish)
{
    // Controls are held by QPointer so a deleted one is skipped; aKey and aEnglish are kept as
    // pointers and must stay valid as long as this object.
    Add([this, widget = QPointer(aWidget), aKey, aEnglish] {
        if (widget)
            widget->setWindowTitle(Text(aKey, aEnglish));
    });
}

void TWindowTexts::ActionText(QAction* aAction, const char* aKey, const char* aEnglish)
{
    Add([this, action = QPointer(aAction), aKey, aEnglish] {
        if (action)
            action->setText(Text(aKey, aEnglish));
    });
}

void TWindowTexts::ToolTip(QObject* aActionOrWidget, const char* aKey, const char* aEnglish)
{
    Add([this, target = QPointer(aActionOrWidget), aKey, aEnglish] {
        // A target that is neither an action nor a widget, or has been deleted, gets nothing.
        if (auto* action = qobject_cast<QAction*>(target))
            action->setToolTip(Text(aKey, aEnglish));
        else if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setToolTip(Text(aKey, aEnglish));
    });
}

void TWindowTexts::GroupTitle(QGroupBox* aGroup, const char* aKey, const char* aEnglish)
{
    Add([this, group = QPointer(aGroup), aKey, aEnglish] {
        if (group)
            group->setTitle(Text(aKey, aEnglish));
    });
}

void TWindowTexts::TabText(QTabWidget* aTabs, QWidget* aPage, const char* aKey, const char* aEnglish)
{
    // By page, not by index: tabs may be moved or hidden.
    Add([this, tabs = QPointer(aTabs), aPage, aKey, aEnglish] {
        if (const int index = tabs ? tabs->indexOf(aPage) : -1; index >= 0)
            tabs->setTabText(index, Text(aKey, aEnglish));
    });
}

void TWindowTexts::WidgetText(QWidget* aWidget, const char* aKey, const char* aEnglish)
{
    Add([this, widget = QPointer(aWidget), aKey, aEnglish] {
        // A check box is a QAbstractButton and takes the button branch; other widgets are left
        // unchanged.
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(Text(aKey, aEnglish));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(Text(aKey, aEnglish));
    });
}

void TWindowTexts::FormRow(QFormLayout* aLayout, const char* aKey, const char* aEnglish, QWidget* aField)
{
    // The label has no parent until addRow below gives it its place in the layout.
    auto* label = new QLabel;
    WidgetText(label, aKey, aEnglish);
    aLayout->addRow(label, aField);
}

void TWindowTexts::Read()
{
    for (const std::function<void()>& read : fReaders)
        read();
}
