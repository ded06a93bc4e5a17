#pragma once

#include "shell/ui/WindowTexts.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QString>
#include <QTabWidget>
#include <QToolBar>
#include <functional>
#include <utility>

// A tab of a window's ribbon: the row its groups are added to.
inline QHBoxLayout* RibbonPage(QTabWidget* aRibbon, const QString& aCaption)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(2, 2, 2, 2);
    aRibbon->addTab(widget, aCaption);
    return layout;
}

// A captioned group of a window's ribbon: a group box holding a tool bar of text buttons, added to
// the ribbon's row.
inline std::pair<QGroupBox*, QToolBar*> RibbonGroup(QHBoxLayout* aRibbon, const QString& aCaption)
{
    auto* group = new QGroupBox(aCaption);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* bar = new QToolBar(group);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    aRibbon->addWidget(group);
    return { group, bar };
}

// A text button of a ribbon group: an action owned by aOwner, named aName (for tests and for
// switching it by name), added to aBar and running aCommand.
inline QAction* RibbonButton(
    QObject* aOwner, QWidget* aBar, const char* aName, const QString& aText, std::function<void()> aCommand)
{
    auto* action = new QAction(aText, aOwner);
    action->setObjectName(QString::fromLatin1(aName));
    aBar->addAction(action);
    QObject::connect(action, &QAction::triggered, aOwner, std::move(aCommand));
    return action;
}

// The same, their captions texts of aTexts that follow the interface language.
inline QHBoxLayout* RibbonPage(
    TWindowTexts& aTexts, QTabWidget* aRibbon, const char* aKey, const char* aCaption)
{
    QHBoxLayout* page = RibbonPage(aRibbon, QString());
    aTexts.TabText(aRibbon, page->parentWidget(), aKey, aCaption);
    return page;
}

inline std::pair<QGroupBox*, QToolBar*> RibbonGroup(
    TWindowTexts& aTexts, QHBoxLayout* aRibbon, const char* aKey, const char* aCaption)
{
    const std::pair<QGroupBox*, QToolBar*> group = RibbonGroup(aRibbon, QString());
    aTexts.GroupTitle(group.first, aKey, aCaption);
    return group;
}

inline QAction* RibbonButton(TWindowTexts& aTexts, QObject* aOwner, QWidget* aBar, const char* aName,
    const char* aKey, const char* aText, std::function<void()> aCommand)
{
    QAction* action = RibbonButton(aOwner, aBar, aName, QString(), std::move(aCommand));
    aTexts.ActionText(action, aKey, aText);
    return action;
}
