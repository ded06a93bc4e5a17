#pragma once

#include <QGroupBox>
#include <QHBoxLayout>
#include <QString>
#include <QToolBar>
#include <utility>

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
