/*
 * Builds a frameless, always-on-top splash dialog of fixed size that paints its own dark gradient
 * background, a control flag and a faint border. The white labels are laid out to the right of the
 * flag. The title and build number are filled in each time the splash is shown. The close button
 * is created hidden and accepts the dialog when clicked.
 */
#include "shell/ui/SplashScreen.h"

#include "core/base/Translations.h"
#include "shell/ProgramVersion.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

TSplashScreenForm::TSplashScreenForm(QWidget* aParent)
    : QDialog(aParent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
    , fTitleLabel(new QLabel(this))
    , fLabelBuild(new QLabel(this))
    , fTextLabel(new QLabel(this))
    , fCloseButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("SplashScreenForm"));
    // The client area is the background shape's size.
    setFixedSize(490, 220);
    fTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    fLabelBuild->setObjectName(QStringLiteral("LabelBuild"));
    fCloseButton->setObjectName(QStringLiteral("CloseButton"));
    for (QLabel* label : { fTitleLabel, fLabelBuild, fTextLabel }) {
        label->setAlignment(Qt::AlignCenter);
        // Plain text keeps a title or translation containing < from being read as markup; the
        // white WindowText colour is needed because the labels sit on dark paint.
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    QFont title = fTitleLabel->font();
    title.setBold(true);
    title.setPointSize(20);
    fTitleLabel->setFont(title);
    fTextLabel->setText(TrIn(QStringLiteral("TSplashScreenForm"), QStringLiteral("SplashTextLabel.Caption"),
        QStringLiteral("Orienteering competitions from entries to results")));
    fCloseButton->setText(TrIn(
        QStringLiteral("TSplashScreenForm"), QStringLiteral("CloseButton.Caption"), QStringLiteral("Close")));
    // Nothing in this file shows the button; while it is hidden, the layout keeps no room for it.
    fCloseButton->setVisible(false);
    connect(fCloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // The left margin of 150 starts the labels right of the flag, which ends at 36 + 90 = 126.
    layout->setContentsMargins(150, 30, 24, 16);
    layout->addStretch();
    layout->addWidget(fTitleLabel);
    layout->addWidget(fLabelBuild);
    layout->addSpacing(12);
    layout->addWidget(fTextLabel);
    layout->addStretch();
    layout->addWidget(fCloseButton, 0, Qt::AlignRight);
}

void TSplashScreenForm::showEvent(QShowEvent* aEvent)
{
    // The texts are set on every showing rather than in the constructor, so they are current at
    // each show.
    fTitleLabel->setText(ProgramTitle());
    fLabelBuild->setText(QStringLiteral("Build  ") + QString::number(ProgramBuildNumber));
    QDialog::showEvent(aEvent);
}

void TSplashScreenForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left corner (green) to the bottom-right corner
    // (blue), and it is repainted over the whole area on every paint.
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(28, 74, 48));
    background.setColorAt(1, QColor(17, 43, 66));
    painter.fillRect(rect(), background);
    // A control flag: a square cut corner to corner, white over orange.
    const QRectF flag(36, 60, 90, 90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(flag);
    QPainterPath half;
    half.moveTo(flag.topRight());
    half.lineTo(flag.bottomRight());
    half.lineTo(flag.bottomLeft());
    half.closeSubpath();
    painter.setBrush(QColor(239, 124, 0));
    painter.drawPath(half);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is adjusted by 1 and -2 so the 2-pixel, partly transparent white border lies
    // fully inside the window's edges.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
