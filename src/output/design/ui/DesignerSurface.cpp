#include "output/design/ui/DesignerSurface.h"

#include "output/design/ui/CustomPaintControl.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScrollBar>

TDesignerSurface AddDesignerSurface(QBoxLayout& aLayout, QWidget& aOwner, QWidget* aHorizontalRuler,
    QWidget* aVerticalRuler, QWidget* aCorner, const QString& aPaperName)
{
    TDesignerSurface surface;
    surface.Paper = new TCustomPaintControl(&aOwner);
    surface.Paper->setObjectName(aPaperName);
    surface.Paper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    surface.Paper->setMinimumSize(50, 50);
    surface.Paper->installEventFilter(&aOwner);
    surface.HorizontalBar = new QScrollBar(Qt::Horizontal, &aOwner);
    surface.HorizontalBar->setObjectName(QStringLiteral("HorizontalScrollBar"));
    surface.VerticalBar = new QScrollBar(Qt::Vertical, &aOwner);
    surface.VerticalBar->setObjectName(QStringLiteral("VerticalScrollBar"));
    for (QScrollBar* bar : { surface.HorizontalBar, surface.VerticalBar })
        bar->setSingleStep(10);

    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    if (aCorner) {
        grid->addWidget(aCorner, 0, 0);
        grid->addWidget(aHorizontalRuler, 0, 1);
    } else {
        grid->addWidget(aHorizontalRuler, 0, 0, 1, 2);
    }
    grid->addWidget(aVerticalRuler, 1, 0);
    grid->addWidget(surface.Paper, 1, 1);
    grid->addWidget(surface.VerticalBar, 1, 2);
    grid->addWidget(surface.HorizontalBar, 2, 1);
    aLayout.addLayout(grid, 1);
    return surface;
}
